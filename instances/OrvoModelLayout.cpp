/*
 * Runs an arrange job in two phases: an optional orientation of each snapshot, then packing on the
 * bed. prepareRun stores the input under the mutex, startAutoArrange consumes it through run, and
 * the outcome waits in m_result until arrangeResult copies it. Prepare before starting, since a
 * run without prepared input works on an empty list.
 */
#include "instances/OrvoModelLayout.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoBedArrangement.h"
#include "instances/OrvoInstanceRedirection.h"
#include "instances/OrvoModelInstanceManager.h"

#include <QMutexLocker>
#include <QRandomGenerator64>

#include <cmath>

OrvoModelLayout::OrvoModelLayout(QObject* parent)
    : QObject(parent), m_redirection(std::make_unique<OrvoInstanceRedirection>())
{
    retranslate();
}

// Defined here because unique_ptr needs the complete OrvoInstanceRedirection type to delete it.
OrvoModelLayout::~OrvoModelLayout() = default;

void OrvoModelLayout::retranslate()
{
    // Both texts are translated before locking, so the mutex is held only for the two assignments.
    const QString arrange = tr("Auto Arrange");
    const QString orient = tr("Redirection");
    QMutexLocker lock(&m_mutex);
    m_arrangeTitle = arrange;
    m_orientTitle = orient;
}

void OrvoModelLayout::prepareRun(ArrangeSnapshotList snapshots, const QSizeF& bed)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pending = Pending{std::move(snapshots), bed, true};
    }
    m_redirection->reset();
    m_running.store(true);
}

void OrvoModelLayout::prepareRunFromScene()
{
    if (!m_instanceManager) {
        // Without a manager an empty run is still prepared, so a following start does not reuse
        // older snapshots.
        prepareRun({}, QSizeF());
        return;
    }
    const QVector3D area = m_instanceManager->buildArea();
    prepareRun(ArrangeSnapshot::ofScene(*m_instanceManager), QSizeF(area.x(), area.y()));
}

void OrvoModelLayout::setTiltSeed(quint64 seed)
{
    QMutexLocker lock(&m_mutex);
    m_tiltSeed = seed;
}

OrvoModelLayout::ResultMap OrvoModelLayout::arrangeResult() const
{
    QMutexLocker lock(&m_mutex);
    // The caller gets its own copy, which stays valid when the next run clears m_result.
    return m_result;
}

void OrvoModelLayout::setResult(ResultMap result)
{
    QMutexLocker lock(&m_mutex);
    m_result = std::move(result);
}

void OrvoModelLayout::cancelRedirection()
{
    m_redirection->cancel();
}

void OrvoModelLayout::setModelSpance(double spacing)
{
    if (std::isfinite(spacing) && spacing > 0.0)
        m_spacing.store(spacing);
}

void OrvoModelLayout::onPackProgress(unsigned remaining)
{
    const unsigned n = unsigned(m_runSize.load());
    // The guard avoids dividing by zero. With n = 4, remaining 3 gives (100 - 100) / 4 = 0 and
    // remaining 0 gives (400 - 100) / 4 = 75.
    if (n > 0)
        Q_EMIT emitRedirectedProgress(int(((n - remaining) * 100u - 100u) / n));
}

OrvoModelLayout::Pending OrvoModelLayout::takePending()
{
    QMutexLocker lock(&m_mutex);
    Pending pending = std::move(m_pending);
    // Moving leaves the prepared flag set, so it is reset here; otherwise the next unprepared
    // start would not raise m_running.
    m_pending = Pending();
    return pending;
}

void OrvoModelLayout::startAutoArrange(int mode)
{
    {
        // A prepared run raised the flag when it was handed over; raising it
        // here again would lose a cancel sent since.
        QMutexLocker lock(&m_mutex);
        if (!m_pending.prepared)
            m_running.store(true);
    }
    // The spacing is read once, so a change during the run counts only for the next one.
    run(mode, m_spacing.load());
}

bool OrvoModelLayout::orientAll(ArrangeSnapshotList& entries, OrvoProgressHandler& progress)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_tiltSeed) {
            // A fresh generator per run repeats the same sequence for the same seed. The shared
            // pointer keeps it alive inside the callback after this block ends.
            auto generator = std::make_shared<QRandomGenerator64>(*m_tiltSeed);
            m_redirection->setRandomSource([generator] { return std::uint32_t(generator->generate()); });
        } else {
            m_redirection->setRandomSource({});
        }
    }
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        if (!m_redirection->autoOrient(entries[i], &progress, i, n))
            return false;
        m_redirection->perturbRotation(entries[i]);
        entries[i].dropToFloor();
        progress.setStageProgress(float(i + 1) / float(n));
        // A stop leaves the loop but still returns true; run then checks isStopped itself. False
        // is reserved for a failed autoOrient, which run reports through cancelTask.
        if (isStopped())
            break;
    }
    return true;
}

void OrvoModelLayout::run(int mode, double spacing)
{
    Pending pending = takePending();
    // Cleared first, so that any early exit leaves an empty result instead of the previous run's
    // poses.
    setResult({});
    ArrangeSnapshotList entries = std::move(pending.snapshots);
    m_runSize.store(int(entries.size()));
    OrvoDefaltProgressHandler progress;
    {
        QMutexLocker lock(&m_mutex);
        progress.title = m_orientTitle;
    }
    progress.stage = 1;
    progress.stageCount = 1;
    progress.beginRun();
    progress.setStageProgress(0.01f);

    if (mode == kOrientMode && !orientAll(entries, progress)) {
        Q_EMIT cancelTask();
        return;
    }
    // A stop during the orientation ends the run with nothing to apply.
    if (isStopped()) {
        Q_EMIT emitStartLayoutInstances();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        progress.title = m_arrangeTitle;
    }
    progress.setStageProgress(0.01f);

    ResultMap placed;
    const bool arranged = OrvoBedArrangement::arrangeInstancesOnBed(
        entries, pending.bed, placed, spacing, [this](unsigned remaining) { onPackProgress(remaining); },
        [this] { return isStopped(); });
    if (arranged) {
        ResultMap result;
        // The orientation applies to every model, packed or not.
        if (mode == kOrientMode) {
            for (const ArrangeSnapshot& entry : std::as_const(entries))
                result.insert(entry.instance, entry.pose());
        }
        // Inserted last, so a packed pose replaces the orientation-only pose under the same key.
        for (auto it = placed.constBegin(); it != placed.constEnd(); ++it)
            result.insert(it.key(), it.value());
        setResult(std::move(result));
    }
    Q_EMIT emitStartLayoutInstances();
}
