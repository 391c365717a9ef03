/*
 * Runs an export as a chain of steps on the event loop: the job sections in short turns, then one
 * raster worker per layer range, then a writer thread started by the last worker's completion.
 * Results from other threads are posted back with the export's id, and one that belongs to an
 * earlier export is dropped. The workers fill m_store and the writer reads it, so they never
 * overlap. Success, failure and cancelling all go through finish(), which joins the writer before
 * it clears what the writer uses.
 */
#include "slicing/OrvoExportSlice.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "core/OrvoMessageBox.h"
#include "slicing/OrvoImageSave.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceJobText.h"
#include "slicing/OrvoSliceScrambler.h"
#include "slicing/OrvoSlicingLog.h"
#include "slicing/OrvoWorkFolder.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

OrvoExportSlice::OrvoExportSlice(QObject* parent)
    : QObject(parent), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    retranslateText();
    setRasterThreadCount(ThreadCount);
}

void OrvoExportSlice::setRasterThreadCount(int threads)
{
    if (m_running)
        return;
    // Shrinking the vector destroys threads, and Qt aborts the program when a QThread is destroyed
    // while running, so they are stopped first.
    stopThreads();
    m_threads.resize(std::size_t(qMax(threads, 1)));
    for (auto& thread : m_threads)
        if (!thread)
            thread = std::make_unique<QThread>();
}

OrvoExportSlice::~OrvoExportSlice()
{
    // Raised before the waits below, since the workers and the writer look at it to leave early.
    // The writer also has to end before the members it reads are destroyed.
    m_cancel->store(true, std::memory_order_relaxed);
    stopThreads();
    joinWriter();
    removeWorkFolder();
}

void OrvoExportSlice::retranslateText()
{
    m_title = tr("Saving slice");
}

QList<QPair<int, int>> OrvoExportSlice::layerRanges(int layers, int threads)
{
    const int n = qMax(layers, 0);
    const int t = qMax(threads, 1);
    if (n <= 10 || t == 1)
        return {{0, n}};
    // The added half makes the truncated steps round to nearest on average, and the last range
    // takes what is left. 23 layers on 5 threads give s = 5.1 and the ranges 0-5, 5-10, 10-15,
    // 15-20 and 20-23, each end exclusive. The qMin calls matter with many threads: later ranges
    // then become empty instead of passing n.
    const double s = n / double(t) + 0.5;
    QList<QPair<int, int>> ranges;
    for (int i = 0; i < t - 1; ++i)
        ranges.append({qMin(int(i * s), n), qMin(int((i + 1) * s), n)});
    ranges.append({qMin(int((t - 1) * s), n), n});
    return ranges;
}

void OrvoExportSlice::startExport(QString saveFile)
{
    if (m_running)
        cancelExport();
    stopThreads();  // threads of a finished export may still be winding down
    ++m_exportId;
    // A new flag instead of clearing the old one: whoever still holds the earlier export's flag
    // keeps seeing it set.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_store.clear();
    m_finished = 0;
    m_workerFailed = false;
    m_workerError.clear();
    m_running = true;

    m_run = m_next;
    m_SavePath = saveFile;
    qCDebug(lcSlicing) << "m_SavePath = " << m_SavePath;

    m_handler = std::make_unique<OrvoDefaltProgressHandler>();
    m_handler->title = m_title;
    m_handler->stage = 1;
    m_handler->stageCount = 1;
    m_handler->beginRun();
    report(0.01f);

    QString why;
    if (!makeWorkFolder(&why)) {
        fail(OrvoSliceFileWriter::errorText(OrvoSliceFileWriter::Result::OpenFailed, m_SavePath, why));
        return;
    }
    startSectionBuild();
}

// The sections are built on this thread over several turns of the event
// loop, a few milliseconds each, so that a long job never stalls it.
void OrvoExportSlice::startSectionBuild()
{
    m_gcode = OrvoSliceJobText::beginJobGcode(m_run.info, m_run.printer, m_run.profile);
    scheduleSectionTurn();
}

void OrvoExportSlice::scheduleSectionTurn()
{
    const quint64 id = m_exportId;
    QTimer::singleShot(0, this, [this, id] { buildJobGcode(id); });
}

void OrvoExportSlice::buildJobGcode(quint64 exportId)
{
    if (exportId != m_exportId || !m_running)
        return;  // cancelled or replaced while building
    QElapsedTimer turn;
    turn.start();
    // The clock is read once per batch of layers, so a turn can run past its limit by the length
    // of one batch.
    while (!m_gcode.complete() && turn.elapsed() < kSectionTurnMs) {
        if (!OrvoSliceJobText::continueJobGcode(m_gcode, kLayersPerClockRead)) {
            // An empty message means no error box; exportFailed is still emitted.
            fail(QString());
            return;
        }
    }
    if (m_gcode.complete())
        sectionsBuilt();
    else
        scheduleSectionTurn();
}

void OrvoExportSlice::sectionsBuilt()
{
    m_gcodeUnits = OrvoSliceScrambler(OrvoSliceScrambler::Set::Gcode)
                       .scrambleSection(OrvoSliceFileWriter::GcodeMarker, OrvoSliceJobText::finishJobGcode(m_gcode));
    m_gcode = {};
    report(0.02f);
    buildTaskXml();
    report(0.03f);
    // The preview slot stores into the process-wide store while the signal is
    // emitted; the entry moves into this export's own store right after.
    layerImageStore()->clear();
    // The slot has to run during the emit. Through a queued connection the preview would reach the
    // shared store only after takePreview() has emptied it.
    Q_EMIT savePreviewImage(m_workDir + QStringLiteral("/preview.png"));
    takePreview();
    startImageWorkers();
}

void OrvoExportSlice::buildTaskXml()
{
    const QString xml = OrvoSliceJobText::buildTaskXml(m_run.info, m_run.printer, m_run.profile);
    m_taskUnits =
        OrvoSliceScrambler(OrvoSliceScrambler::Set::Task).scrambleSection(OrvoSliceFileWriter::TaskMarker, xml);
}

void OrvoExportSlice::takePreview()
{
    for (LayerImageEntry& entry : layerImageStore()->takeSorted())
        m_store.add(std::move(entry));
}

void OrvoExportSlice::startImageWorkers()
{
    const QList<QPair<int, int>> ranges = layerRanges(int(m_run.info.layers.size()), rasterThreadCount());
    m_workerCount = int(ranges.size());
    OrvoLayerRasterizer rasterizer(m_run.printer, m_run.profile);
    if (m_run.transform)
        rasterizer.setTransform(*m_run.transform);
    const quint64 id = m_exportId;
    for (int i = 0; i < m_workerCount; ++i) {
        // There are never more ranges than threads: layerRanges() returns either a single range or
        // one per thread.
        QThread& thread = *m_threads[std::size_t(i)];
        auto* worker = new OrvoImageSave(m_run.info.layers, rasterizer, &m_store);
        // Only the worker on the last thread reports, so that values from several ranges do not
        // mix.
        worker->setProgressRole(i == rasterThreadCount() - 1);
        worker->setCancelFlag(m_cancel);
        worker->setSpoolPath(m_workDir + QStringLiteral("/layers%1.spool").arg(i));
        worker->moveToThread(&thread);
        connect(worker, &OrvoImageSave::startgen, worker, &OrvoImageSave::startGenImages, Qt::QueuedConnection);
        // Maps the worker's share to the span from 0.03 to 0.97: half done gives 0.50. Being a
        // direct connection, this calls report() on the raster thread.
        connect(
            worker, &OrvoImageSave::process, worker, [this](float f) { report(0.03f + 0.94f * f); },
            Qt::DirectConnection);
        connect(
            worker, &OrvoImageSave::completedThread, worker,
            [this, worker, id] {
                // The result is read on the worker's own thread while the worker still exists;
                // only copies travel to this object's thread, as the worker may be deleted before
                // they arrive.
                const bool ok = worker->succeeded();
                const QString reason = worker->errorString();
                QMetaObject::invokeMethod(
                    this, [this, id, ok, reason] { workerCompleted(id, ok, reason); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        connect(worker, &OrvoImageSave::finishedThread, &thread, &QThread::quit, Qt::DirectConnection);
        // Deleting the worker also drops its connections, so the threads, which are reused by
        // later exports, do not gather old ones.
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        // The signal is queued, so the layers are rasterised on the worker's thread once its event
        // loop runs.
        Q_EMIT worker->startgen(ranges[i].first, ranges[i].second);
    }
}

void OrvoExportSlice::workerCompleted(quint64 exportId, bool ok, const QString& reason)
{
    if (exportId != m_exportId || !m_running)
        return;  // a worker of an export that was cancelled or replaced
    // Only the first failure's reason is kept for the message.
    if (!ok && !m_workerFailed)
        m_workerError = reason;
    if (!ok)
        m_workerFailed = true;
    // A failed worker counts as well; otherwise the last completion would never be reached and the
    // export would not end.
    startPackage();
}

void OrvoExportSlice::startPackage()
{
    // Once the count is full, each worker has made its last entry in m_store, so the writer can
    // have it to itself.
    if (!m_running || ++m_finished < m_workerCount)
        return;
    qCDebug(lcSlicing) << "start package";
    if (m_workerFailed) {
        fail(OrvoSliceFileWriter::errorText(OrvoSliceFileWriter::Result::RecordFailed, m_SavePath, m_workerError));
        return;
    }
    startWriter();
}

// The write takes the store; the GUI thread only waits for its result.
void OrvoExportSlice::startWriter()
{
    const quint64 id = m_exportId;
    const QString path = m_SavePath;
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    // Path, id and flag are captured as copies, but the units and m_store are used through this.
    // They must not change until joinWriter() has returned.
    m_writeThread.reset(QThread::create([this, id, path, cancel] {
        OrvoSliceFileWriter writer(m_taskUnits, m_gcodeUnits);
        writer.setProgress([this](float value) { report(value); });
        writer.setCancelFlag(cancel.get());
        const OrvoSliceFileWriter::Result result = writer.writeFile(path, m_store);
        const QString reason = writer.errorString();
        QMetaObject::invokeMethod(
            this, [this, id, result, reason] { writerCompleted(id, result, reason); }, Qt::QueuedConnection);
    }));
    m_writeThread->start();
}

void OrvoExportSlice::writerCompleted(quint64 exportId, OrvoSliceFileWriter::Result result, const QString& reason)
{
    if (exportId != m_exportId || !m_running)
        return;  // cancelled or replaced while writing
    // The result was posted from inside the thread's function, so the thread may not have ended
    // yet.
    joinWriter();
    if (result != OrvoSliceFileWriter::Result::Ok) {
        fail(OrvoSliceFileWriter::errorText(result, m_SavePath, reason));
        return;
    }
    const QString path = m_SavePath;
    // At this point the export still counts as running and its working folder exists; when
    // exportSuccessful comes, both are over.
    Q_EMIT compressFinished(path);
    finish();
    report(1.0f);
    Q_EMIT exportSuccessful(path);
}

void OrvoExportSlice::joinWriter()
{
    if (!m_writeThread)
        return;
    m_writeThread->wait();
    m_writeThread.reset();
}

void OrvoExportSlice::fail(const QString& message)
{
    // Ends the export before the box and the signal, so isExporting() is already false when they
    // come.
    finish();
    if (m_handler)
        m_handler->title.clear();
    report(1.0f);
    if (!message.isEmpty())
        OrvoMessageBox::showError(nullptr, tr("Error"), message, tr("OK"));
    Q_EMIT exportFailed();
}

void OrvoExportSlice::cancelExport()
{
    // The flag comes before the wait in stopThreads(); without it that wait would last until the
    // workers had finished their whole ranges.
    m_cancel->store(true, std::memory_order_relaxed);
    stopThreads();
    ++m_exportId;  // completions already queued no longer count
    if (m_running)
        finish();
}

void OrvoExportSlice::finish()
{
    // The writer reads m_store, whose entries point to spool files in the working folder, so it
    // must have ended before either is removed.
    joinWriter();
    m_gcode = {};
    m_running = false;
    m_store.clear();
    removeWorkFolder();
}

void OrvoExportSlice::report(float value)
{
    // Raster and writer threads come through here too. The handler is replaced only in
    // startExport(), after those of the previous export have stopped.
    if (m_handler)
        m_handler->setProgress(value);
    if (m_observer)
        m_observer(value);
}

void OrvoExportSlice::stopThreads()
{
    for (auto& thread : m_threads) {
        if (!thread->isRunning())
            continue;
        thread->requestInterruption();
        // quit() ends the event loop only after the running slot returns, so wait() lasts as long
        // as that slot still needs.
        thread->quit();
        thread->wait();
    }
}

bool OrvoExportSlice::makeWorkFolder(QString* error)
{
    m_workFolder = OrvoWorkFolder::create(getDir(QStringLiteral("CREATE_DIR")), error);
    if (!m_workFolder)
        return false;
    m_workDir = m_workFolder->path();
    return true;
}

void OrvoExportSlice::removeWorkFolder()
{
    m_workFolder.reset();
    m_workDir.clear();
}
