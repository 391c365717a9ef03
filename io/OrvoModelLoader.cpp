/*
 * Takes meshes from files, projects or memory through one chain: read, weld corners into shared
 * vertices, check triangles, build normals, pick colours, faces and topology, then wrap the result
 * in instances. A job opens with beginJob(), which gives the importers and the member functors its
 * cancel token. Those functors are state shared by all jobs, so one loader can run only one job at
 * a time. A step stops by throwing a status, which unwinds to the job and becomes a signal or an
 * empty or false result. The order is fixed, as later steps read the lists that the weld and the
 * check install.
 */
#include "io/OrvoModelLoader.h"

#include "exact/HugePages.h"
#include "io/detail/OrvoIoLog.h"

#include "core/OrvoConstants.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "io/Orvo3MFImporter.h"
#include "io/OrvoAMFImporter.h"
#include "io/OrvoJobStatus.h"
#include "io/OrvoOBJImporter.h"
#include "io/OrvoSTLImporter.h"
#include "io/OrvoSceneImporter.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoFloorInstanceVistor.h"
#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoModelZVisitor.h"
#include "scene/OrvoTriangleCheckFunctor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <new>
#include <future>

namespace {

using VertexList = OrvoModelData::VertexList;
using IndexList = OrvoModelData::IndexList;

// Gives the importers and functors back their handler however a call ends.
class HandlerScope {
public:
    // The handler must outlive this object, since the setter's targets keep the raw pointer until
    // the destructor passes them null.
    HandlerScope(std::function<void(OrvoProgressHandler*)> set, OrvoProgressHandler* handler)
        : m_set(std::move(set))
    {
        m_set(handler);
    }
    ~HandlerScope() { m_set(nullptr); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    std::function<void(OrvoProgressHandler*)> m_set;
};

void setStage(OrvoProgressHandler* handler, int stage)
{
    // A null handler is allowed and means that nobody is watching the progress.
    if (handler)
        handler->stage = stage;
}

// Lowers models loaded together by the lowest point of their union, keeping
// their relative heights.
void restLoadedOnTray(const OrvoModelLoader::LoadItemArray& items, const OrvoBoundingBox& overall)
{
    // Every item gets the same union box, so all of them move by one common amount; a box per item
    // would put each model on the tray by itself and lose the relative heights.
    OrvoModelZVisitor lower;
    lower.box = overall;
    for (const OrvoModelLoader::LoadItem& item : items) {
        // Files that failed to load are in the list too, without an instance.
        if (item._instance)
            item._instance->accept(lower);
    }
}

// Bounding box of the vertex list alone.
OrvoBoundingBox boxOf(const OrvoModelData& modelData)
{
    // Vertices that no triangle names count as well. With no list or an empty one the box comes
    // back unexpanded, which loadOne() tests with valid().
    OrvoBoundingBox box;
    if (const VertexList* vertices = modelData.vertexArray()) {
        for (const QVector3D& v : *vertices)
            box.expandBy(v);
    }
    return box;
}

// Whether the triangle check would keep every triangle: whole triangles
// only, each naming three distinct vertices of the list.
bool keepsEveryTriangle(const OrvoModelData& modelData)
{
    const VertexList* vertices = modelData.vertexArray();
    const IndexList* indices = modelData.indexArray();
    // Empty lists and a broken corner count, such as 7 indices (7 % 3 = 1), are left to the check
    // functor. The early return also guarantees whole triples for the loop below.
    if (!vertices || vertices->isEmpty() || !indices || indices->isEmpty() || indices->size() % 3 != 0)
        return false;
    const auto limit = static_cast<unsigned int>(vertices->size());
    const unsigned int* corner = indices->constData();
    const unsigned int* end = corner + indices->size();
    for (; corner != end; corner += 3) {
        const unsigned int a = corner[0], b = corner[1], c = corner[2];
        // With 8 vertices the limit is 8, so (0, 1, 8) fails on range and (0, 1, 1) on a repeated
        // corner. One such triangle is enough to send the whole mesh through the functor.
        if (a >= limit || b >= limit || c >= limit || a == b || b == c || a == c)
            return false;
    }
    return true;
}

// Runs the functor over the lists, then resets it whether or not it finished.
template <typename Functor, typename Reset>
void applyThenReset(const OrvoModelData& modelData, Functor& functor, Reset&& reset)
{
    // The statuses are enums, not std::exception, so only a catch-all sees each of them.
    // Rethrowing after the reset lets the status travel on to OrvoJobStatus::completes().
    try {
        modelData.acceptFunctor(functor);
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

spOrvoModelInstance makeInstance(const spOrvoModelData& modelData, const QString& unit)
{
    spOrvoModelInstance instance = spOrvoModelInstance::create();
    instance->addChild(modelData);
    instance->setUnit(unit);
    return instance;
}

// The support instances and the support group stay empty here; readProject() fills them in for
// project objects.
OrvoModelLoader::LoadItem loadedItem(const spOrvoModelInstance& instance, const QString& name, bool closed)
{
    OrvoModelLoader::LoadItem item;
    item._instance = instance;
    item._name = name;
    item._closed = closed;
    item._loaded = true;
    return item;
}

// Only plain files are opened: a FIFO or a device would block the worker on
// its first read, and a dangling link has nothing to read.
bool isRegularFile(const QString& path)
{
    // QFileInfo follows symbolic links, so a link to a plain file passes, while a dangling one
    // does not exist.
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        return true;
    qCWarning(lcIo) << "Loading Error:" << path << "  is not a regular file.";
    return false;
}

}  // namespace

OrvoModelLoader::OrvoModelLoader(QObject* parent)
    : QObject(parent), m_progressTitle(tr("Loading"))
{
    // The order is the priority: importerFor() takes the first importer that accepts a path.
    m_importers.push_back(std::make_unique<OrvoSTLImporter>());
    m_importers.push_back(std::make_unique<OrvoOBJImporter>());
    m_importers.push_back(std::make_unique<Orvo3MFImporter>());
    m_importers.push_back(std::make_unique<OrvoAMFImporter>());
}

OrvoModelLoader::~OrvoModelLoader() = default;

void OrvoModelLoader::retranslateText()
{
    // A load that is already running keeps its title; the new one is picked up when the next load
    // creates its handler.
    m_progressTitle = tr("Loading");
}

void OrvoModelLoader::cancel()
{
    // beginJob() replaces m_job on the job's thread, so the pointer may be used here only under
    // the lock. It is null until the first job begins, and a cancel then does nothing.
    const std::lock_guard<std::mutex> lock(m_jobMutex);
    if (m_job)
        m_job->cancel();
}

void OrvoModelLoader::beginJob(JobKind kind)
{
    spOrvoCancelToken token =
        kind == JobKind::CurrentLoad ? BaseImporter::beginCurrentLoad() : std::make_shared<OrvoCancelToken>();
    // A fresh token per job keeps a cancel meant for an earlier job from stopping this one.
    for (const auto& importer : m_importers)
        importer->setCancelToken(token);
    for (detail::OrvoRunControl* functor : runControls())
        functor->setCancelFlag(token->flag());
    const std::lock_guard<std::mutex> lock(m_jobMutex);
    // The move empties token, so it has to follow the last use above. From here on cancel()
    // reaches this job.
    m_job = std::move(token);
}

std::array<detail::OrvoRunControl*, 6> OrvoModelLoader::runControls()
{
    // A functor left out of this list would not get the job's cancel flag and would run on after a
    // cancel.
    return {&m_weldFunctor, &m_topologyFunctor, &m_checkFunctor, &m_normalFunctor, &m_colorFunctor, &m_faceFunctor};
}

void OrvoModelLoader::throwIfCanceled() const
{
    // Covers the gaps between steps, where no importer or functor is running to notice the cancel.
    if (m_job && m_job->isCanceled())
        throw LoaderCanceled;
}

BaseImporter* OrvoModelLoader::importerFor(const QString& path) const
{
    for (const auto& importer : m_importers) {
        if (importer->canRead(path))
            return importer.get();
    }
    return nullptr;
}

void OrvoModelLoader::setProgressHandler(OrvoProgressHandler* handler)
{
    // Of the functors, only the weld and the topology report progress. The steps that
    // finishPreparation() runs on a second thread get no handler, so they do not compete with the
    // topology for it.
    for (const auto& importer : m_importers)
        importer->setProgressHandler(handler);
    m_weldFunctor.setProgressHandler(handler);
    m_topologyFunctor.setProgressHandler(handler);
}

void OrvoModelLoader::weld(OrvoModelData& modelData)
{
    // Welding keeps the corners, so the GL storage can be allocated beside the
    // rest of the preparation; should the triangle check drop some, the first
    // draw allocates anew.
    modelData.reserveBuffers();
    // The result goes into new lists because the functor is still reading the old ones while it
    // writes.
    auto vertices = QSharedPointer<VertexList>::create();
    auto indices = QSharedPointer<IndexList>::create();
    const qsizetype corners = modelData.indexArray() ? modelData.indexArray()->size() : 0;
    // A closed mesh has about half as many vertices as triangles.
    vertices->reserve(corners / 6 + 16);
    // One index per corner is exact for a weld that keeps all corners. For a cube, 12 triangles
    // give 36 indices, and the vertex estimate is 36 / 6 + 16 = 22 for 8 real vertices.
    indices->reserve(corners);
    m_weldFunctor.setOutput(vertices.data(), indices.data());
    m_weldFunctor.reserve(std::size_t(corners / 6 + 16));
    // The functor holds raw pointers to the two lists, which are released when a cancel unwinds
    // this method, so the reset has to drop the pointers on that path too.
    applyThenReset(modelData, m_weldFunctor, [this] {
        m_weldFunctor.clear();
        m_weldFunctor.setOutput(nullptr, nullptr);
    });
    // Reached only when the weld finished: after a cancel the mesh still has the lists it came
    // with.
    modelData.setVertexArray(vertices);
    modelData.setIndexArray(indices);
}

void OrvoModelLoader::checkTriangles(OrvoModelData& modelData)
{
    // Meshes that mesh operations computed have no triangle to drop: their
    // index list stays as it is and only gets its flags.
    if (keepsEveryTriangle(modelData)) {
        const qsizetype corners = modelData.indexArray()->size();
        modelData.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(corners));
        return;
    }
    // This path always installs new lists, so after it the mesh has an index list and a flag list
    // even if both are empty.
    auto indices = QSharedPointer<IndexList>::create();
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    const qsizetype corners = modelData.indexArray() ? modelData.indexArray()->size() : 0;
    // Room for the case that nothing is dropped; the check can only shorten the list.
    indices->reserve(corners);
    picked->reserve(corners);
    m_checkFunctor.setOutput(indices.data(), picked.data());
    applyThenReset(modelData, m_checkFunctor, [this] { m_checkFunctor.setOutput(nullptr, nullptr); });
    modelData.setIndexArray(indices);
    modelData.setPickedFlags(picked);
}

QSharedPointer<OrvoModelData::NormalList> OrvoModelLoader::generateNormals(const OrvoModelData& modelData)
{
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    normals->reserve(modelData.indexArray() ? modelData.indexArray()->size() : 0);
    // The advice covers the reserved memory, so it must follow reserve() and use the capacity, as
    // the size is still 0. For 3,000,000 corners that is 36 MB of 12-byte normals.
    exact::adviseHugePages(normals->data(), sizeof(QVector3D) * std::size_t(normals->capacity()));
    m_normalFunctor.setOutput(normals.data());
    applyThenReset(modelData, m_normalFunctor, [this] { m_normalFunctor.setOutput(nullptr); });
    return normals;
}

QSharedPointer<OrvoModelData::ColorList> OrvoModelLoader::generatePickColors(const OrvoModelData& modelData)
{
    auto colors = QSharedPointer<OrvoModelData::ColorList>::create();
    colors->reserve(modelData.indexArray() ? modelData.indexArray()->size() : 0);
    exact::adviseHugePages(colors->data(), sizeof(QVector4D) * std::size_t(colors->capacity()));
    m_colorFunctor.setOutput(colors.data());
    // The functor is a member and keeps its state between meshes, so the numbering and the
    // exhausted flag have to start over for each one.
    m_colorFunctor.counter = 0;
    m_colorFunctor.codesExhausted = false;
    applyThenReset(modelData, m_colorFunctor, [this] { m_colorFunctor.setOutput(nullptr); });
    return colors;
}

bool OrvoModelLoader::buildTopology(const OrvoModelData& modelData, QSharedPointer<OrvoModelData::EdgeTopology>& edges,
                                    QSharedPointer<OrvoModelData::ExtraTopology>& extra)
{
    edges = QSharedPointer<OrvoModelData::EdgeTopology>::create();
    extra = QSharedPointer<OrvoModelData::ExtraTopology>::create();
    m_topologyFunctor.setOutput(edges.data(), extra.data());
    m_topologyFunctor.reserve(std::size_t(modelData.triangleCount()));
    bool closed = false;
    applyThenReset(modelData, m_topologyFunctor, [&] {
        // Read the result before reset() clears the functor. When a cancel brings us here the
        // value is dropped, as the exception leaves the method.
        closed = m_topologyFunctor.isClosed();
        m_topologyFunctor.reset();
    });
    return closed;
}

QSharedPointer<OrvoModelData::FaceArray> OrvoModelLoader::generateFaceArray(const OrvoModelData& modelData)
{
    auto faces = QSharedPointer<OrvoModelData::FaceArray>::create();
    faces->reserve(std::size_t(modelData.triangleCount()));
    m_faceFunctor.setOutput(faces);
    applyThenReset(modelData, m_faceFunctor, [this] { m_faceFunctor.setOutput(nullptr); });
    return faces;
}

bool OrvoModelLoader::finishPreparation(OrvoModelData& modelData)
{
    // Last chance to stop before a second thread is started.
    throwIfCanceled();
    // Normals, pick colours and faces only read the lists, as the topology does:
    // they run beside it, and every list is installed once both are done.
    QSharedPointer<OrvoModelData::NormalList> normals;
    QSharedPointer<OrvoModelData::ColorList> colors;
    QSharedPointer<OrvoModelData::FaceArray> faces;
    // std::launch::async forces a real thread; the default policy may defer the work until get(),
    // one after the other with the topology. The two sides use different member functors, so
    // neither disturbs the other's output.
    std::future<void> side = std::async(std::launch::async, [&] {
        normals = generateNormals(modelData);
        colors = generatePickColors(modelData);
        faces = generateFaceArray(modelData);
    });
    QSharedPointer<OrvoModelData::EdgeTopology> edges;
    QSharedPointer<OrvoModelData::ExtraTopology> extra;
    bool closed = false;
    try {
        closed = buildTopology(modelData, edges, extra);
    } catch (...) {
        // The side task writes to the locals above and uses this object's functors, so it must
        // have ended before the exception unwinds them or another job starts.
        side.wait();
        throw;
    }
    // Rethrows whatever stopped the side task, such as running out of memory, before any list is
    // installed, so the mesh never gets only part of them.
    side.get();
    modelData.setNormalArray(normals);
    modelData.setColorArray(colors);
    modelData.setEdgeTopology(edges);
    modelData.setExtraTopology(extra);
    modelData.setFaceArray(faces);
    // The first draw then only copies: the GUI thread is spared the layout.
    modelData.prepareDrawData();
    return closed;
}

bool OrvoModelLoader::prepareEach(const QList<spOrvoModelData>& meshes,
                                  const std::function<void(int, const spOrvoModelData&, bool)>& use)
{
    for (int i = 0; i < int(meshes.size()); ++i) {
        // A null mesh is skipped but still uses up its number, so use() gets the position in the
        // caller's list and names stay matched.
        const spOrvoModelData& mesh = meshes[i];
        if (!mesh)
            continue;
        bool closed = false;
        const bool done = OrvoJobStatus::completes([&] {
            checkTriangles(*mesh);
            // Moved before finishPreparation(), so that the draw data is laid out from the final
            // coordinates.
            mesh->centerToOrigin();
            closed = finishPreparation(*mesh);
        });
        if (!done) {
            // Meshes finished before the cancel have already gone to use(); they are not taken
            // back.
            Q_EMIT taskCanceled();
            return false;
        }
        use(i, mesh, closed);
    }
    return true;
}

void OrvoModelLoader::loadModels(QStringList modelNames, bool keepOriCoord)
{
    beginJob(JobKind::CurrentLoad);
    auto handler = std::make_unique<OrvoDefaltProgressHandler>();
    handler->title = m_progressTitle;
    // Three stages per file: reading, welding and checking, then preparing. With two files there
    // are six, and the second file (k = 1) passes through 4, 5 and 6.
    handler->stageCount = 3 * int(modelNames.size());
    handler->stage = 0;
    // Declared after the handler and so destroyed first: the importers and functors let go of the
    // pointer before the handler is deleted.
    HandlerScope scope([this](OrvoProgressHandler* h) { setProgressHandler(h); }, handler.get());

    ModelInfo info;
    OrvoBoundingBox overall;
    const bool done = OrvoJobStatus::completes([&] {
        // A file that fails still adds an item, with _loaded false, and the batch goes on. A
        // cancel ends the whole batch, and models already loaded are dropped with info.
        for (int k = 0; k < modelNames.size(); ++k)
            info._items.append(loadOneGuarded(modelNames[k], k, handler.get(), keepOriCoord, overall));
    });
    if (!done) {
        Q_EMIT taskCanceled();
        return;
    }
    // Has to wait for the last file, because the lowest point of the union is not known earlier.
    if (keepOriCoord && !info._items.isEmpty())
        restLoadedOnTray(info._items, overall);
    Q_EMIT loadModelFinished(info, keepOriCoord);
}

OrvoModelLoader::LoadItem OrvoModelLoader::loadOneGuarded(const QString& name, int k, OrvoProgressHandler* handler,
                                                          bool keepOriCoord, OrvoBoundingBox& overall)
{
    try {
        return loadOne(name, k, handler, keepOriCoord, overall);
    } catch (const std::bad_alloc&) {
        // A file too large for this machine fails alone; the lists built for it are released.
        qCCritical(lcIo) << "Loading Error:" << name << "  needs more memory than is available.";
        setStage(handler, 3 * k + 3);
        // A new item, so nothing half filled by loadOne() gets out: _loaded is false and there is
        // no instance.
        LoadItem item;
        item._name = name;
        return item;
    }
}

OrvoModelLoader::LoadItem OrvoModelLoader::loadOne(const QString& name, int k, OrvoProgressHandler* handler,
                                                   bool keepOriCoord, OrvoBoundingBox& overall)
{
    LoadItem item;
    item._name = name;
    BaseImporter* importer = isRegularFile(name) ? importerFor(name) : nullptr;
    if (!importer) {
        qCWarning(lcIo) << "No importer reads" << name;
        // A file that ends early jumps to its last stage, which keeps the stages of the following
        // files in step.
        setStage(handler, 3 * k + 3);
        return item;
    }
    setStage(handler, 3 * k + 1);
    auto modelData = spOrvoModelData::create();
    try {
        importer->loadModel(name, *modelData);
    } catch (BaseImporter::ImportStatus status) {
        // Only a cancel goes on to loadModels() and stops the batch; any other status means that
        // this one file could not be read.
        if (status == BaseImporter::ImportCanceled)
            throw;
        setStage(handler, 3 * k + 3);
        return item;
    }
    throwIfCanceled();
    setStage(handler, 3 * k + 2);
    weld(*modelData);
    checkTriangles(*modelData);
    if (modelData->triangleCount() == 0) {
        // Nothing printable survived: report the file instead of placing an empty model.
        qCWarning(lcIo) << "Loading Error:" << name << "  holds no usable triangle.";
        setStage(handler, 3 * k + 3);
        return item;
    }
    item._loaded = true;
    if (keepOriCoord) {
        // The model keeps its file coordinates and only adds its box to the union; loadModels()
        // lowers all models together at the end.
        const OrvoBoundingBox box = boxOf(*modelData);
        if (box.valid())
            overall.expandBy(box);
    } else {
        modelData->centerToOrigin();
    }
    setStage(handler, 3 * k + 3);
    item._closed = finishPreparation(*modelData);
    item._instance = makeInstance(modelData, modelData->getUnit());
    if (!keepOriCoord) {
        // A centred model is put on the floor by itself, while kept coordinates are left for the
        // common step.
        OrvoFloorInstanceVistor floor;
        item._instance->accept(floor);
    }
    return item;
}

void OrvoModelLoader::loadScene(QString sceneName)
{
    beginJob(JobKind::CurrentLoad);
    QFile file(sceneName);
    // The file type is tested first, so open() is never tried on a FIFO or a device.
    if (!isRegularFile(sceneName) || !file.open(QIODevice::ReadOnly)) {
        qCCritical(lcIo) << "Loading scene Error:" << sceneName << "  cannot be opened.";
        // The workspace waits for an answer; an unopenable project is a failed one.
        Q_EMIT loadedFailed();
        return;
    }
    const QByteArray head = file.read(5);
    file.close();
    // Projects that begin with these five bytes are turned down without being parsed. A shorter
    // file gives a shorter head, which cannot match.
    if (head == "scene") {
        Q_EMIT loadedFailed();
        return;
    }
    auto handler = std::make_unique<OrvoDefaltProgressHandler>();
    handler->title = m_progressTitle;
    handler->stageCount = 2;
    handler->stage = 1;
    HandlerScope scope([this](OrvoProgressHandler* h) { setProgressHandler(h); }, handler.get());
    SceneInfo info;
    bool failed = false;
    const bool done = OrvoJobStatus::completes([&] {
        try {
            info = readProject(sceneName, *handler);
        } catch (LoaderStatus status) {
            // The cancel is thrown on to completes() and ends as taskCanceled, while a failure is
            // kept in the flag and ends as loadedFailed. The listeners can thus tell the two
            // apart.
            if (status == LoaderCanceled)
                throw;
            failed = true;
        } catch (const std::bad_alloc&) {
            qCCritical(lcIo) << "Loading Error:" << sceneName << "  needs more memory than is available.";
            failed = true;
        }
    });
    if (!done) {
        Q_EMIT taskCanceled();
        return;
    }
    if (failed) {
        Q_EMIT loadedFailed();
        return;
    }
    // Each way out of this method sends exactly one signal, so a new early return needs one as
    // well.
    Q_EMIT loadSceneFinished(info);
}

OrvoModelLoader::SceneInfo OrvoModelLoader::readProject(const QString& sceneName, OrvoProgressHandler& handler)
{
    // This importer is not one of m_importers, so beginJob() and the handler scope do not reach
    // it; it needs the token and the handler set by hand.
    OrvoSceneImporter importer;
    importer.setProgressHandler(&handler);
    {
        const std::lock_guard<std::mutex> lock(m_jobMutex);
        importer.setCancelToken(m_job);
    }
    const OrvoProjectData project = importer.load(sceneName);
    handler.stage = 2;
    SceneInfo info;
    const int n = int(project.models.size());
    for (int i = 0; i < n; ++i) {
        const OrvoProjectModel& model = project.models[i];
        weld(*model.mesh);
        checkTriangles(*model.mesh);
        // A model without triangles is left out together with its objects; the rest of the project
        // still loads.
        if (model.mesh->triangleCount() == 0) {
            qCWarning(lcIo) << "Loading Error:" << sceneName << "  model" << model.name << "holds no usable triangle.";
            continue;
        }
        const bool closed = finishPreparation(*model.mesh);
        // The mesh is prepared once, and all objects placed from it share its closed state.
        for (const OrvoSceneObject& object : model.objects) {
            LoadItem item = loadedItem(object.instance, model.name, closed);
            item._supportInstances = object.supportInstances;
            item._supportGroup = object.supportGroup;
            info._items.append(item);
        }
    }
    info._printerProperty = project.printerProperty;
    info._profile = project.profile;
    info._scenePath = sceneName;
    info._printModelType = project.printModelType;
    info._manufacturer = project.manufacturer;
    return info;
}

QString OrvoModelLoader::modelName(int i, int n, const QStringList& names)
{
    const int m = int(names.size());
    QString name;
    if (m == 0) {
        name = QStringLiteral("untitled");
    } else if (n == 1) {
        name = names.first();
    } else if (n == m) {
        name = names.at(i);
    } else if (i / 2 < m) {
        // Neighbouring meshes share a name in pairs, told apart by a digit before the first dot.
        // Names a.stl and b.stl for four meshes give a0.stl, a1.stl, b0.stl and b1.stl; a name
        // without a dot stays the same for both.
        name = names.at(i / 2);
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.insert(dot, QString::number(i % 2));
    } else {
        // More meshes than two per name: with one name and three meshes, i = 2 gives 2 / 2 = 1,
        // which is past the list.
        name = QStringLiteral("untitled");
    }
    return name.isEmpty() ? QStringLiteral("test") : name;
}

QList<spOrvoModelInstance> OrvoModelLoader::buildInstancesFromMeshes(const QList<spOrvoModelData>& meshes,
                                                                     bool markClosed, QVector3D& position,
                                                                     const QStringList& names, bool booleanResult,
                                                                     const QQuaternion& attitude,
                                                                     const QVector3D& scale)
{
    beginJob(JobKind::Private);
    const OrvoPrinterProperty property =
        OrvoPrinterConfigManager::instance()->getPrinterProperty(currentPrinterType()->printerType());
    const float width = property.buildArea().x();
    QList<spOrvoModelInstance> built;
    ModelInfo info;
    const int n = int(meshes.size());
    const bool done = prepareEach(meshes, [&](int i, const spOrvoModelData& mesh, bool meshClosed) {
        const QString name = modelName(i, n, names);
        spOrvoModelInstance instance = makeInstance(mesh, OrvoConst::UnitMillimeter);
        instance->setName(name);
        // Each mesh is judged on its own: an open one must not taint the next.
        const bool closed = markClosed && meshClosed;
        instance->setDefective(!closed);
        instance->setClosedAtLoad(closed);
        instance->setBooleanResult(booleanResult);

        const OrvoBoundingBox bound = instance->getBound();
        const float size = bound.valid() ? bound.xMax() - bound.xMin() : 0.0f;
        // Past half the build width the row starts again from the left. With width 200 and size
        // 40, x = 120 becomes 20 - 100 + 10 = -70.
        if (position.x() > width / 2)
            position.setX(size / 2 - width / 2 + 10);
        instance->setPosition(position);
        // The caller's position is advanced, so a later call continues the row: from -70 with size
        // 40 the next x is -70 + 20 + 20 = -30.
        position.setX(position.x() + size / 2 + 20);
        instance->setAttitude(attitude);
        instance->setScale(scale);
        OrvoFloorInstanceVistor floor;
        // Comes after position, attitude and scale, so that the visitor meets the instance in its
        // final pose.
        instance->accept(floor);
        // The item carries the measured state even where markClosed is false and the instance
        // itself is marked defective.
        info._items.append(loadedItem(instance, name, meshClosed));
        built.append(instance);
    });
    // After a cancel the caller still gets the instances built so far, but
    // BoolOperateModelFinished is not sent.
    if (!done)
        return built;
    Q_EMIT BoolOperateModelFinished(info, true);
    return built;
}

void OrvoModelLoader::buildInstancesFromList(const QList<spOrvoModelData>& meshes, const QStringList& names,
                                             bool closedMesh)
{
    beginJob(JobKind::Private);
    ModelInfo info;
    const int n = int(meshes.size());
    const bool done = prepareEach(meshes, [&](int i, const spOrvoModelData& mesh, bool closed) {
        spOrvoModelInstance instance = makeInstance(mesh, OrvoConst::UnitMillimeter);
        // The defective mark follows the measured topology, the closed-at-load mark the caller's
        // argument, so the two can differ.
        instance->setDefective(!closed);
        instance->setClosedAtLoad(closedMesh);
        info._items.append(loadedItem(instance, modelName(i, n, names), closed));
    });
    if (!done)
        return;
    Q_EMIT BoolOperateModelFinished(info, true);
}

spOrvoModelData OrvoModelLoader::loadModelFile(const QString& path)
{
    beginJob(JobKind::Private);
    BaseImporter* importer = isRegularFile(path) ? importerFor(path) : nullptr;
    if (!importer)
        return spOrvoModelData();
    auto modelData = spOrvoModelData::create();
    // No signal is sent from here: an unreadable file and a cancel both give the caller a null
    // pointer, while running out of memory passes through as an exception.
    const bool done = OrvoJobStatus::completes([&] {
        importer->loadModel(path, *modelData);
        weld(*modelData);
        checkTriangles(*modelData);
        modelData->centerToOrigin();
        finishPreparation(*modelData);
    });
    return done ? modelData : spOrvoModelData();
}

bool OrvoModelLoader::loadIntoModelData(const QString& path, OrvoModelData& modelData)
{
    beginJob(JobKind::Private);
    BaseImporter* importer = isRegularFile(path) ? importerFor(path) : nullptr;
    if (!importer)
        return false;
    try {
        importer->loadModel(path, modelData);
    } catch (BaseImporter::ImportStatus) {
        // Unreadable or cancelled: nothing was read, so there is nothing to weld.
        return false;
    }
    // Only the weld runs here, so the caller gets shared vertices and indices but no triangle
    // check, normals or topology. If it is cancelled, modelData keeps the lists as they were read.
    if (!OrvoJobStatus::completes([&] { weld(modelData); })) {
        Q_EMIT taskCanceled();
        return false;
    }
    return true;
}
