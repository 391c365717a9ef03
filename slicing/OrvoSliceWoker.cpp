/*
 * Turns a scene snapshot and a profile into filtered layer contours, print time and resin volume.
 * A run enters through onSlicingModel(), which sets up a cancel token around run(). There the
 * settings are checked, preprocess() cuts the meshes into layers, and layerLoop() filters and
 * merges the contours of each height into m_result. The steps stop a run by throwing a WorkStatus,
 * which run() catches and sends out as sliceWorkFailed. Cancel state and the printer and scene
 * names are shared between threads, each group under its own mutex.
 */
#include "slicing/OrvoSliceWoker.h"

#include "core/OrvoAppFolders.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoLayerFilter.h"
#include "slicing/OrvoLayerUnion.h"
#include "slicing/OrvoPrintTimeEstimator.h"
#include "slicing/OrvoShellOrientation.h"
#include "slicing/OrvoSlicingLog.h"

#include <QMutexLocker>

#include <cfloat>
#include <cmath>

namespace {

// A layer whose net area lies below single-precision epsilon is empty.
constexpr double kEmptyLayerArea = 1.1920929e-07;
constexpr qint64 kHalfEdgesPerBudgetStep = 1048576;
constexpr quint64 kMiBPerBudgetStep = 40;

}  // namespace

OrvoSliceWoker::OrvoSliceWoker(OrvoCurrentPrinterType* registry, PrinterLookup printers)
    : m_layerFilter(std::make_unique<OrvoLayerFilter>()),
      m_registry(registry ? registry : currentPrinterType()),
      m_printers(std::move(printers)),
      m_freeSpace(getDiskFreeSpaceMB)
{
    // Arguments of queued signals and slots are copied through the meta-type system, so the types
    // are registered before any run can be asked for.
    SliceInfo::registerMetaType();
    OrvoSliceScene::registerMetaType();
    qRegisterMetaType<Profile>("Profile");
    retranslateText();
    if (!m_printers) {
        // Taken here, on the creating thread, so the store never starts on the worker.
        const OrvoPrinterConfigManager* store = OrvoPrinterConfigManager::instance();
        m_printers = [store](const QString& type) { return store->getPrinterProperty(type); };
    }
    // Registering does not fill m_printerType here; currentPrinter() asks the registry at the
    // first run if no change was announced before.
    m_registry->addPrinterTypeListener(this);
}

// The registry outlives every worker; a dead listener would be called on the next printer change.
OrvoSliceWoker::~OrvoSliceWoker()
{
    m_registry->removePrinterTypeListener(this);
}

void OrvoSliceWoker::retranslateText()
{
    m_preprocessingText = tr("Preprocessing");
    m_slicingText = tr("Slicing");
}

// A null registry empties the stored type, which makes currentPrinter() ask m_registry again at
// the next run.
void OrvoSliceWoker::printerTypeChanged(OrvoCurrentPrinterType* registry)
{
    const QString type = registry ? registry->printerType() : QString();
    QMutexLocker lock(&m_namesMutex);
    m_printerType = type;
}

void OrvoSliceWoker::onNameChanged(const QString& name)
{
    QMutexLocker lock(&m_namesMutex);
    m_sceneName = name;
}

QString OrvoSliceWoker::sceneName() const
{
    QMutexLocker lock(&m_namesMutex);
    return m_sceneName;
}

quint64 OrvoSliceWoker::requiredFreeSpaceMB(qint64 halfEdges)
{
    // The division drops a started step: 1048575 half-edges need 0 MiB, and 3000000 make two whole
    // steps, so 80 MiB.
    return kMiBPerBudgetStep * quint64(halfEdges / kHalfEdgesPerBudgetStep);
}

QString OrvoSliceWoker::unusableProfileValue(const Profile& profile)
{
    const double thickness = profile.thickness;
    // Written as a negated comparison so that NaN is refused too; a plain thickness <= 0.0 would
    // let it through.
    if (!(thickness > 0.0) || !std::isfinite(thickness))
        return QStringLiteral("thickness");
    // A zero scale folds every contour onto a line: the layers would hold nothing.
    if (profile.offsetX == 0.0f || !std::isfinite(profile.offsetX))
        return QStringLiteral("offset_x");
    // Negative scales pass, since just zero, infinity and NaN are turned away.
    if (profile.offsetY == 0.0f || !std::isfinite(profile.offsetY))
        return QStringLiteral("offset_y");
    return {};
}

void OrvoSliceWoker::cancel()
{
    quint64 epoch = 0;
    {
        // Counting the cancel and stopping the live token happen under one lock. A run that starts
        // at the same time either sees the new epoch in beginRunToken() or has already stored the
        // token that is cancelled here.
        std::lock_guard<std::mutex> lock(m_cancelMutex);
        epoch = ++m_cancelEpoch;
        if (m_runToken)
            m_runToken->cancel();
    }
    // Behind every request queued so far; requests queued later run.
    QMetaObject::invokeMethod(this, [this, epoch] { cancelQueuedUpTo(epoch); }, Qt::QueuedConnection);
}

void OrvoSliceWoker::cancelQueuedUpTo(quint64 epoch)
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    // Markers are posted outside the lock, so two threads that cancel together may queue them in
    // either order; the maximum keeps the served epoch from going back.
    m_servedEpoch = std::max(m_servedEpoch, epoch);
}

spOrvoCancelToken OrvoSliceWoker::beginRunToken()
{
    auto token = std::make_shared<OrvoCancelToken>();
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    // After a first cancel the epoch is 1 and the served epoch 0, so a request that was already
    // waiting starts with a cancelled token. Once the marker has run, both are 1 and the next
    // request starts normally.
    if (m_cancelEpoch > m_servedEpoch)
        token->cancel();
    m_runToken = token;
    return token;
}

void OrvoSliceWoker::endRunToken()
{
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    m_runToken.reset();
}

// Returns the properties for the last announced printer type, filling the type from the registry
// if it is still empty.
OrvoPrinterProperty OrvoSliceWoker::currentPrinter()
{
    QString type;
    {
        QMutexLocker lock(&m_namesMutex);
        if (m_printerType.isEmpty())
            m_printerType = m_registry->printerType();
        type = m_printerType;
    }
    // The lookup runs on a copy of the type after the mutex is released, so a slow lookup does not
    // hold up a name change on the GUI thread.
    return m_printers(type);
}

void OrvoSliceWoker::onSlicingModel(Profile profile, OrvoSliceScene scene)
{
    const spOrvoCancelToken token = beginRunToken();
    // The cutter checks this flag during its long loops. It is taken away again before the local
    // token goes out of scope, so the cutter keeps nothing from a finished run.
    m_cutter.setCancelFlag(token->flag());
    run(profile, scene);
    m_cutter.setCancelFlag(nullptr);
    endRunToken();
}

void OrvoSliceWoker::sliceSceneOf(const OrvoModelInstanceManager& manager, const Profile& profile)
{
    // The scene is taken in the caller's thread, before anything is queued; the lambda carries its
    // own copies, so later edits do not reach this run.
    const OrvoSliceScene scene = OrvoSliceScene::take(manager);
    QMetaObject::invokeMethod(this, [this, profile, scene] { onSlicingModel(profile, scene); }, Qt::QueuedConnection);
}

void OrvoSliceWoker::run(const Profile& profile, const OrvoSliceScene& scene)
{
    // The cutter and both layer lists still hold the last run's data, also when that run failed
    // halfway, so they are emptied before anything can throw.
    m_cutter.clear();
    m_modelLayers.clear();
    m_supportLayers.clear();
    m_profile = profile;
    const OrvoBoundingBox box = scene.bound;
    const OrvoPrinterProperty printer = currentPrinter();
    const float top = box.zMax() * OrvoPrinterConfigFormat::limitOffsetZ(m_profile.offsetZ);
    // Layers above the printer's height are never cut: a scaled top of 180 on a printer with z 160
    // gives 160.
    m_maxZ = top > float(printer.z) ? double(printer.z) : double(top);

    OrvoDefaltProgressHandler progress;
    m_result.emptyLayerFound = false;
    m_result.emptyLayerZ = 0.0;
    m_result.layerCount = 0;
    // The previous run's layers go only when this run is over.
    const QList<LayerContours> previousLayers = std::exchange(m_result.layers, {});
    try {
        progress.title = m_preprocessingText;
        // The scene is judged before the settings, so a scene without models reports NoModel even
        // if the profile is unusable as well.
        if (!scene.hasModels)
            throw NoModel;
        if (scene.supportFailed)
            throw SupportPartFailed;
        checkSettings(printer);
        preprocess(scene, progress);
        progress.title = m_slicingText;
        // Slicing counts its progress as one new stage, whatever number of stages preprocess()
        // left behind.
        progress.stageCount = 1;
        progress.stage = 1;
        // Catches a cancel that came after the cutter's last check, also when there are no layers
        // for layerLoop() to check at.
        throwIfCanceled();
        layerLoop(printer, progress);
    } catch (WorkStatus status) {
        // The test keeps the ratio from dividing by zero. A run that fails in stage 1 of 2 leaves
        // the progress at 0.5.
        if (progress.stageCount > 0)
            progress.setProgress(float(progress.stage) / float(progress.stageCount));
        qCDebug(lcSlicing) << "slicing stopped with status" << int(status);
        // A cancelled run ends here too, with code 5, and m_result is not sent.
        Q_EMIT sliceWorkFailed(int(status));
        return;
    }
    // The name is read at the end, so a rename during the run still reaches the result.
    m_result.fileName = sceneName();
    Q_EMIT sliceWorkFinished(m_result);
}

void OrvoSliceWoker::checkSettings(const OrvoPrinterProperty& printer) const
{
    const double thickness = m_profile.thickness;
    // A thickness that no longer moves the plane at the top would never end the layers.
    const bool profileUsable = unusableProfileValue(m_profile).isEmpty() && m_maxZ + thickness > m_maxZ;
    const bool screenUsable = printer.width > 0 && printer.height > 0 && printer.z > 0 && printer.pixelSize > 0.0f &&
                              std::isfinite(printer.pixelSize);
    // A NaN in m_maxZ makes the height comparison above false, so such a box is refused here as
    // well, before any slab is built.
    if (!profileUsable || !screenUsable) {
        qCWarning(lcSlicing) << "slicing refused: thickness" << thickness << "offset_x" << m_profile.offsetX
                             << "offset_y" << m_profile.offsetY << "printer" << printer.type << printer.width << "x"
                             << printer.height << "z" << printer.z << "pixel" << printer.pixelSize;
        throw InvalidSettings;
    }
}

void OrvoSliceWoker::throwIfCanceled() const
{
    // Outside a run there is no token and the call does nothing. The lock is released as the
    // exception leaves.
    std::lock_guard<std::mutex> lock(m_cancelMutex);
    if (m_runToken && m_runToken->isCanceled())
        throw Canceled;
}

void OrvoSliceWoker::collectEntries(const OrvoSliceScene& scene, OrvoCollectSliceInfoVisitor& visitor)
{
    for (const OrvoSliceScenePart& part : scene.models)
        visitor.models.append(visitor.entryOf(part));
    for (const OrvoSliceScenePart& part : scene.supports)
        visitor.supports.append(visitor.entryOf(part));
    visitor.defective = scene.defective;
}

void OrvoSliceWoker::preprocess(const OrvoSliceScene& scene, OrvoProgressHandler& progress)
{
    const double thickness = m_profile.thickness;
    // Half a layer or less gives nothing to cut: with a thickness of 0.05, a height of 0.02
    // returns here and the run goes on without contours.
    if (m_maxZ <= thickness / 2.0)
        return;
    // Built once for the whole run, so index i means the same height for every model and for the
    // supports.
    m_cutter.buildSlabs(thickness, m_maxZ);

    OrvoCollectSliceInfoVisitor visitor;
    // Must come before collectEntries(), which makes the entries in the visitor's frame.
    visitor.setZScale(m_profile.offsetZ);
    collectEntries(scene, visitor);
    m_defective = visitor.defective;

    qint64 halfEdges = 0;
    for (const auto* list : {&visitor.models, &visitor.supports})
        for (const OrvoSliceCutEntry& entry : *list)
            halfEdges += entry.halfEdgeCount();
    // Tested before the first cut, so a full disk is reported without the long work.
    checkFreeSpace(halfEdges);

    progress.stageCount = visitor.supports.isEmpty() ? 1 : 2;
    progress.stage = 1;
    cutModels(visitor.models, progress);
    cutSupports(visitor.supports, progress);
}

void OrvoSliceWoker::checkFreeSpace(qint64 halfEdges) const
{
    const quint64 required = requiredFreeSpaceMB(halfEdges);
    // Below one whole step the disk is not asked at all. Otherwise free space equal to the need is
    // enough.
    if (required == 0)
        return;
    const quint64 available = m_freeSpace(getDir(QStringLiteral("CREATE_DIR")));
    if (required > available)
        throw NotEnoughDiskSpace;
}

void OrvoSliceWoker::cutModels(const QList<OrvoSliceCutEntry>& models, OrvoProgressHandler& progress)
{
    const int n = int(models.size());
    m_modelLayers.reserve(std::size_t(n));
    for (int j = 0; j < n; ++j) {
        // Orienting the shells changes the entry, so it works on a copy of the constant list's
        // element.
        OrvoSliceCutEntry model = models[j];
        // A false return from either step is taken as a cancel and ends the run.
        if (!OrvoShellOrientation::orient(model, m_cutter.cancelFlag()) ||
            !m_cutter.bucketEdges(model, &progress, j, n))
            throw Canceled;
        QList<LayerContours> layers;
        if (!m_cutter.cutMesh(model, layers, &progress, j, n))
            throw Canceled;
        m_modelLayers.push_back(std::move(layers));
    }
}

void OrvoSliceWoker::cutSupports(const QList<OrvoSliceCutEntry>& supports, OrvoProgressHandler& progress)
{
    if (supports.isEmpty())
        return;
    progress.stage = 2;
    const int m = int(supports.size());
    for (int j = 0; j < m; ++j) {
        progress.setStageProgress(float(j) / float(m));
        // Unlike the models, all supports go into the one list m_supportLayers, and their shells
        // are not oriented first.
        if (!m_cutter.bucketEdges(supports[j]) || !m_cutter.cutMesh(supports[j], m_supportLayers))
            throw Canceled;
    }
}

// Called anew for each layer, because layerLoop() leaves supportPass switched on after the
// supports of the layer before.
void OrvoSliceWoker::setLayerSettings()
{
    OrvoLayerFilter& filter = *m_layerFilter;
    filter.shrinkIn = float(m_profile.shrinkIn);
    filter.shrinkOut = float(m_profile.shrinkOut);
    filter.shrinkInBottom = float(m_profile.shrinkInBottom);
    filter.shrinkOutBottom = float(m_profile.shrinkOutBottom);
    filter.bottomLayers = m_profile.bottomLayers;
    filter.transitionLayers = m_profile.transitionLayers;
    // XY scaling happens in the filter, while the Z scale was already given to the visitor before
    // cutting.
    filter.scaleTransform = QTransform::fromScale(m_profile.offsetX, m_profile.offsetY);
    filter.supportPass = false;
    filter.areaSum = 0.0;
}

void OrvoSliceWoker::layerLoop(const OrvoPrinterProperty& printer, OrvoProgressHandler& progress)
{
    m_result.printTime = 0;
    m_result.volume = 0.0f;
    OrvoLayerFilter& filter = *m_layerFilter;
    filter.pixelSize = int(printer.pixelSize);
    filter.width = printer.width;
    filter.height = printer.height;

    const std::vector<double>& heights = m_cutter.layerHeights();
    const double thickness = m_profile.thickness;
    QList<LayerContours> layers;
    layers.reserve(qsizetype(heights.size()));
    float reported = 0.0f;
    for (int i = 0; i < int(heights.size()); ++i) {
        throwIfCanceled();
        const double z = heights[std::size_t(i)];
        setLayerSettings();
        LayerContours layer;
        for (const QList<LayerContours>& model : m_modelLayers) {
            // A model's list may be shorter than the list of heights; it then adds nothing to the
            // upper layers.
            if (i < model.size())
                layer.append(filter.filter(model[i], m_defective, i));
        }
        if (i < m_supportLayers.size()) {
            // Set after all models are filtered; any model filtered later in this layer would be
            // treated as a support.
            filter.supportPass = true;
            layer.append(filter.filter(m_supportLayers[i], m_defective, i));
        }
        // What the layer image fills: overlapping shells, models and
        // supports count once, and a shell's winding cannot make it negative.
        const double area = OrvoLayerUnion::area(layer);
        filter.areaSum = 0.0;
        // Area times thickness, divided by 1000 after the loop: 1000 layers of area 200 at 0.05
        // add up to 10000 and end as 10.
        m_result.volume = float(m_result.volume + area * thickness);
        // Keeps the lowest empty layer only; later ones leave the recorded height alone.
        if (!m_result.emptyLayerFound && area < kEmptyLayerArea) {
            m_result.emptyLayerFound = true;
            m_result.emptyLayerZ = z;
        }
        // Empty layers are kept as well, so the position in the list still matches the height
        // index and the layer count.
        layers.append(std::move(layer));

        const float p = float(z / m_maxZ);
        // Reports only after more than 0.01 of progress: in steps of 0.004 the first report comes
        // at 0.012.
        if (p - reported > 0.01f) {
            progress.setStageProgress(p);
            reported = p;
        }
        // The step test above can skip the last layers, so a layer within one thickness of the top
        // reports the full stage.
        if (m_maxZ - z <= thickness)
            progress.setStageProgress(1.0f);
    }
    m_result.printTime = OrvoPrintTimeEstimator::printTime(m_profile, printer.type, int(layers.size()));
    m_result.layerCount = int(layers.size());
    m_result.volume = m_result.volume / 1000.0f;
    m_result.maxZ = float(m_maxZ);
    m_result.layers = std::move(layers);
}
