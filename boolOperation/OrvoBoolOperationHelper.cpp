/*
 * Holds the settings of the hole-digging tool, places its preview and cuts it out of a model
 * instance. Panel signals and setters change the settings under m_toolMutex, and placeToolLocked
 * turns them into the tool's transform. A job works from a snapshot, so later changes in the panel
 * do not alter it. It runs through runDigHole, digInto and digWithTurns to the worker, whose
 * meshes a loader then makes into new instances. The outcome is reported by signals, and the
 * preview is hidden through the application's event queue.
 */
#include "boolOperation/OrvoBoolOperationHelper.h"

#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoOperandPrecheck.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QtMath>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDigHole, "kestova.boolOperation.dighole", QtInfoMsg)

namespace {

constexpr uint32_t kToolHidden = 0;
constexpr uint32_t kToolShown = 1;

// The position in this table is the shape number taken by setShape and stored in a request.
const char* const kShapePaths[OrvoBoolOperationHelper::ShapeCount] = {
    ":/Resources/Cylinder.stl", ":/Resources/1cmCube.STL", ":/Resources/Hexahedron.stl"};

// The middle of the bounding box does not shift with uneven vertex density, as an average would.
// Without a valid box the origin is returned.
QVector3D digHoleCentreOf(const OrvoModelData& data)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : *data.vertexArrayShared())
        box.expandBy(v);
    return box.valid() ? box.center() : QVector3D();
}

// The largest distance of the tool's outline from its own axis, in world
// millimetres: the shapes are scaled alike across their axis.
double digHoleRimRadiusOf(const OrvoBoolModel& shape, const QMatrix4x4& toolMatrix)
{
    double local = 0.0;
    for (const QVector3D& v : *shape.model()->vertexArrayShared())
        local = std::max(local, std::hypot(double(v.x()), double(v.y())));
    // The first column is the image of the local x axis, so its length is the scale across the
    // tool, whatever the rotation. A local radius of 0.5 at scale 4 gives 2.
    return local * double(toolMatrix.column(0).toVector3D().length());
}

}  // namespace

OrvoBoolOperationHelper* OrvoBoolOperationHelper::instance()
{
    static OrvoBoolOperationHelper helper;
    return &helper;
}

OrvoBoolOperationHelper::OrvoBoolOperationHelper()
    : m_toolTransform(spOrvoPositionAttitudeTransfrom::create())
    , m_worker(std::make_unique<OrvoModelDataToOffFormat>())
    , m_precheck(std::make_unique<OrvoOperandPrecheck>())
{
    for (int i = 0; i < ShapeCount; ++i)
        m_shapes[std::size_t(i)] = spOrvoBoolModel::create(QString::fromLatin1(kShapePaths[i]));
    m_toolTransform->addChild(m_shapes[Cylinder]);
    m_toolTransform->setNodeMask(kToolHidden);
    // placeToolLocked expects its caller to hold the mutex, and the constructor keeps to that
    // rule.
    QMutexLocker lock(&m_toolMutex);
    placeToolLocked();
}

OrvoBoolOperationHelper::~OrvoBoolOperationHelper() = default;

spOrvoBoolModel OrvoBoolOperationHelper::shape(int index) const
{
    // A number outside the slots gives null, which collectShapeGeometry and digInto test for.
    return index >= 0 && index < kShapeSlots ? m_shapes[std::size_t(index)] : spOrvoBoolModel();
}

// The panel is also the context object of the connections, so Qt removes them when it is
// destroyed.
void OrvoBoolOperationHelper::connectDigHolePanel(OrvoDigHoleWidget* panel)
{
    // Stored even when null: slot_size_value_changed then falls back on the depth last set.
    m_panel = panel;
    if (!panel)
        return;
    // On the panel's (GUI) thread: the settings place the drawn shape.
    connect(panel, &OrvoDigHoleWidget::sig_depth_changed, panel, [this](double d) { slot_depth_value_changed(d); });
    connect(panel, &OrvoDigHoleWidget::sig_save_changed, panel,
            [this](bool keep) { slot_save_type_value_changed(keep); });
    connect(panel, &OrvoDigHoleWidget::sig_shape_changed, panel, [this](int i) { slot_shape_value_changed(i); });
    connect(panel, &OrvoDigHoleWidget::sig_size_changed, panel, [this](double s) { slot_size_value_changed(s); });
    connect(panel, &OrvoDigHoleWidget::hideModel, panel, [this] { setShapeState(0); });
}

OrvoDigHoleWidget* OrvoBoolOperationHelper::digHolePanel() const
{
    return m_panel;
}

void OrvoBoolOperationHelper::setShapeState(int state)
{
    QMutexLocker lock(&m_toolMutex);
    const spOrvoBoolModel& current = m_shapes[std::size_t(m_currentShape)];
    if (!current)
        return;
    // The flag governs the shape's own draw and the node mask the transform above it, so both have
    // to change together for the tool to appear.
    current->setShown(state != 0);
    current->setHighlighted(false);
    m_toolTransform->setNodeMask(state ? kToolShown : kToolHidden);
}

bool OrvoBoolOperationHelper::shapeState() const
{
    QMutexLocker lock(&m_toolMutex);
    const spOrvoBoolModel& current = m_shapes[std::size_t(m_currentShape)];
    return current && current->isShown();
}

int OrvoBoolOperationHelper::currentShape() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_currentShape;
}

QVector3D OrvoBoolOperationHelper::toolScale() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_toolScale;
}

float OrvoBoolOperationHelper::toolOffset() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_toolOffset;
}

bool OrvoBoolOperationHelper::keepsPlug() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_keepPlug;
}

void OrvoBoolOperationHelper::collectShapeGeometry(const QMatrix4x4& matrix, QList<QVector3D>& vertices,
                                                   QList<unsigned int>& indices) const
{
    // The mutex is held just while the number is read; mapping the vertices, the longer work,
    // happens without it.
    spOrvoBoolModel current = shape(currentShape());
    if (current)
        current->collectWorldGeometry(matrix, vertices, indices);
}

void OrvoBoolOperationHelper::toolLocalToWorld(QMatrix4x4& matrix) const
{
    QMutexLocker lock(&m_toolMutex);
    // Starting from identity keeps whatever the caller passed in out of the result.
    matrix = QMatrix4x4();
    m_toolTransform->computeLocalToWorldMatrix(matrix);
}

// Changes the transform but not the picked point or offset, so the next placeToolLocked overwrites
// it. The same holds for setToolAttitude and setToolScale; the latter leaves m_toolScale, which
// snapshot checks, as it was.
void OrvoBoolOperationHelper::setToolPosition(const QVector3D& position)
{
    QMutexLocker lock(&m_toolMutex);
    m_toolTransform->setPosition(position);
}

void OrvoBoolOperationHelper::setToolAttitude(const QQuaternion& attitude)
{
    QMutexLocker lock(&m_toolMutex);
    m_toolTransform->setAttitude(attitude);
}

void OrvoBoolOperationHelper::setToolScale(const QVector3D& scale)
{
    QMutexLocker lock(&m_toolMutex);
    m_toolTransform->setScale(scale);
}

void OrvoBoolOperationHelper::setShape(int index)
{
    QMutexLocker lock(&m_toolMutex);
    if (index < 0 || index >= ShapeCount || index == m_currentShape)
        return;
    qCDebug(lcDigHole) << "i = " << index << "current model = " << m_currentShape;
    const spOrvoBoolModel& current = m_shapes[std::size_t(m_currentShape)];
    // The outgoing shape is hidden before it is detached. The incoming one is not shown here; that
    // takes a call to setShapeState.
    current->setShown(false);
    m_toolTransform->removeChild(current);
    m_toolTransform->addChild(m_shapes[std::size_t(index)]);
    m_currentShape = index;
}

// Merely stored, like the normal: the tool moves when updateToolPlacement or one of the settings
// slots places it again.
void OrvoBoolOperationHelper::setPickedPoint(const QVector3D& point)
{
    QMutexLocker lock(&m_toolMutex);
    m_pickedPoint = point;
}

void OrvoBoolOperationHelper::setPickedNormal(const QVector3D& normal)
{
    QMutexLocker lock(&m_toolMutex);
    m_pickedNormal = normal;
}

QVector3D OrvoBoolOperationHelper::pickedPoint() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_pickedPoint;
}

QVector3D OrvoBoolOperationHelper::pickedNormal() const
{
    QMutexLocker lock(&m_toolMutex);
    return m_pickedNormal;
}

void OrvoBoolOperationHelper::updateToolPlacement()
{
    QMutexLocker lock(&m_toolMutex);
    placeToolLocked();
}

// A scaled model's picked normal is not of unit length; the tool must still
// reach exactly its depth.
void OrvoBoolOperationHelper::placeToolLocked()
{
    const QVector3D normal = m_pickedNormal.normalized();
    // Moves the tool's centre from the picked point into the model, against the normal.
    m_toolTransform->setPosition(m_pickedPoint - m_toolOffset * normal);
    // A zero normal stays zero when normalized, so the tool then sits unturned at the picked point
    // itself.
    m_toolTransform->setAttitude(normal.isNull() ? QQuaternion() : QQuaternion::rotationTo(referenceAxis(), normal));
    m_toolTransform->setScale(m_toolScale);
}

// The caller holds the mutex and calls placeToolLocked afterwards to make the depth take effect.
void OrvoBoolOperationHelper::setDepthLocked(double depth)
{
    // The margin m lets the tool stick out of the surface. For depth 10 and a centred mesh one
    // unit long, the length is 10 + m and the offset 5 - m/2, so the tool reaches from 10 below
    // the picked point to m above it.
    m_toolScale.setZ(float(depth) + kMargin);
    m_toolOffset = m_toolScale.z() / 2.0f - kMargin;
}

void OrvoBoolOperationHelper::slot_depth_value_changed(double depth)
{
    {
        // The block releases the mutex before sig_update goes out, so a directly connected
        // receiver can call the locking getters.
        QMutexLocker lock(&m_toolMutex);
        setDepthLocked(depth);
        placeToolLocked();
    }
    Q_EMIT sig_update();
}

// The depth is the one the panel shows (its start value before any change),
// or without a panel the one last set.
void OrvoBoolOperationHelper::slot_size_value_changed(double size)
{
    const double panelDepth = m_panel ? m_panel->depth() : -1.0;
    {
        QMutexLocker lock(&m_toolMutex);
        m_toolScale.setX(float(size));
        m_toolScale.setY(float(size));
        // Taking the margin off the current length recovers the depth that setDepthLocked was last
        // given. This also applies when the panel reports zero or less.
        setDepthLocked(panelDepth > 0.0 ? panelDepth : double(m_toolScale.z() - kMargin));
        placeToolLocked();
    }
    Q_EMIT sig_update();
}

void OrvoBoolOperationHelper::slot_shape_value_changed(int shape)
{
    // Both calls lock for themselves, so no lock is held here. A number that setShape refuses
    // still leads to a fresh placement and an update.
    setShape(shape);
    updateToolPlacement();
    Q_EMIT sig_update();
}

void OrvoBoolOperationHelper::slot_save_type_value_changed(bool keepPlug)
{
    {
        QMutexLocker lock(&m_toolMutex);
        m_keepPlug = keepPlug;
    }
    Q_EMIT sig_update();
}

OrvoBoolOperationHelper::DigHoleRequest OrvoBoolOperationHelper::snapshot(OrvoModelInstance* instance) const
{
    DigHoleRequest request;
    {
        // One lock spans all the tool's settings, so the matrix, shape and plug choice belong to
        // the same moment.
        QMutexLocker lock(&m_toolMutex);
        request.shape = m_currentShape;
        m_toolTransform->computeLocalToWorldMatrix(request.toolMatrix);
        request.keepPlug = m_keepPlug;
        // Without a picked normal or with a scale that is not positive there is no hole to cut,
        // and digInto refuses the request.
        request.placed = !m_pickedNormal.isNull() && m_toolScale.x() > 0.0f && m_toolScale.y() > 0.0f
                         && m_toolScale.z() > 0.0f;
    }
    if (instance) {
        const spOrvoInstanceRecord record = OrvoModelInstanceManager::instance().recordOf(instance);
        // The source path is preferred as the name; the instance's own name serves when there is
        // no record or its path is empty.
        request.name = record && !record->sourcePath.isEmpty() ? record->sourcePath : instance->getName();
    }
    return request;
}

void OrvoBoolOperationHelper::requestDigHole(OrvoModelInstance* instance)
{
    // Taken at the time of the call, while the job itself waits in the queue of this object's
    // thread. The instance is passed as a bare pointer and must live until the job has run.
    const DigHoleRequest request = snapshot(instance);
    QMetaObject::invokeMethod(
        this, [this, instance, request] { runDigHole(instance, request); }, Qt::QueuedConnection);
}

void OrvoBoolOperationHelper::checkAhead(OrvoModelInstance* instance)
{
    if (instance)
        m_precheck->checkAhead(*instance);
}

bool OrvoBoolOperationHelper::keepsPlugForJob() const
{
    // A negative value means that no job is running and the current setting applies. During a job
    // its own choice counts, even if the panel has changed since.
    const int job = m_jobKeepPlug.load();
    return job < 0 ? keepsPlug() : job != 0;
}

// Runs the job on the calling thread and returns when it is over, unlike requestDigHole.
void OrvoBoolOperationHelper::digHole(OrvoModelInstance* instance)
{
    runDigHole(instance, snapshot(instance));
}

void OrvoBoolOperationHelper::runDigHole(OrvoModelInstance* instance, const DigHoleRequest& request)
{
    if (!instance)
        return;
    m_precheck->settleBefore(*instance);
    m_jobKeepPlug.store(request.keepPlug ? 1 : 0);
    const bool dug = digInto(*instance, request);
    m_jobKeepPlug.store(-1);
    hideToolOnGuiThread();
    if (dug) {
        // The old instance is offered for deletion after its replacements have been built, so a
        // failure cannot lose the model.
        Q_EMIT sig_DeleteSelectInstances({instance});
        Q_EMIT digHoleFinish(true);
        return;
    }
    // A failed hole leaves the model as it was; the view re-arms all the same.
    Q_EMIT digHoleFinish(true);
    Q_EMIT cannotDigHole();
}

bool OrvoBoolOperationHelper::digInto(OrvoModelInstance& instance, const DigHoleRequest& request)
{
    const spOrvoBoolModel shape = this->shape(request.shape);
    if (!request.placed || !shape)
        return false;
    OrvoModelData model;
    // The copy is in world coordinates, as is the tool matrix, so the two meshes can be cut
    // against each other directly.
    if (!OrvoMeshInput::worldCopy(instance, model))
        return false;
    OrvoModelDataList results;
    if (!digWithTurns(instance, shape, request.toolMatrix, model, results))
        return false;
    OrvoModelLoader loader;
    // The loader lives just for this call, so its signal is passed on directly while it is still
    // building.
    connect(&loader, &OrvoModelLoader::BoolOperateModelFinished, this,
            &OrvoBoolOperationHelper::BoolOperateModelFinished, Qt::DirectConnection);
    // Needs at least one mesh after a successful cut. The meshes are already in world coordinates,
    // hence the identity rotation and unit scale below.
    QVector3D position = digHoleCentreOf(*results.first());
    // Each result is judged by its own closedness.
    const QList<spOrvoModelInstance> built = loader.buildInstancesFromMeshes(
        results, true, position, {request.name}, false, QQuaternion(), QVector3D(1.0f, 1.0f, 1.0f));
    // Fewer instances than meshes counts as failure, and runDigHole then keeps the original.
    return built.size() == results.size();
}

// The engine runs out of ways to cut some placements (rims and floors flush
// with those of an earlier hole); the same hole turned by a few micrometres
// about the tool's axis is a different problem for it.
bool OrvoBoolOperationHelper::digWithTurns(OrvoModelInstance& instance, const spOrvoBoolModel& shape,
                                           const QMatrix4x4& toolMatrix, OrvoModelData& model,
                                           OrvoModelDataList& results)
{
    m_lastJobRetries.store(0);
    const double rim = digHoleRimRadiusOf(*shape, toolMatrix);
    for (int turn = 0; turn <= kTurnRetries; ++turn) {
        // Turn 0 is the placement as requested. Later turns start from that same matrix, so
        // rounding does not build up from try to try.
        const QMatrix4x4 matrix = turnedToolMatrix(*shape, toolMatrix, turn);
        auto toolVertices = QSharedPointer<OrvoModelData::VertexList>::create();
        auto toolIndices = QSharedPointer<OrvoModelData::IndexList>::create();
        shape->collectWorldGeometry(matrix, *toolVertices, *toolIndices);
        OrvoModelData tool;
        tool.setVertexArray(toolVertices);
        tool.setIndexArray(toolIndices);
        if (m_worker->exactblooenDigHole(model, tool, results, instance.isDefective(), instance.isBooleanResult()))
            return true;
        // Other failures would not change with a turn, and without a rim radius the turned matrix
        // would equal the first one.
        if (m_worker->lastDigHoleFailure() != OrvoModelDataToOffFormat::DigHoleFailure::Unresolved || rim <= 0.0
            || turn == kTurnRetries)
            return false;
        m_lastJobRetries.store(turn + 1);
        qCInfo(lcDigHole) << "hole not resolved; turning the tool, try" << turn + 1;
    }
    return false;
}

QMatrix4x4 OrvoBoolOperationHelper::turnedToolMatrix(const OrvoBoolModel& shape, const QMatrix4x4& toolMatrix,
                                                     int turn)
{
    const double rim = digHoleRimRadiusOf(shape, toolMatrix);
    QMatrix4x4 matrix = toolMatrix;
    // Arc length over radius gives the angle, so turn 2 moves the rim by two steps whatever the
    // tool's size. The rotation is applied before the tool's scale and placement, which makes it a
    // turn about the tool's own axis.
    if (turn > 0 && rim > 0.0)
        matrix.rotate(float(qRadiansToDegrees(turn * kTurnStepMm / rim)), 0.0f, 0.0f, 1.0f);
    return matrix;
}

void OrvoBoolOperationHelper::hideToolOnGuiThread()
{
    QObject* gui = QCoreApplication::instance();
    if (!gui)
        return;
    // Queued even when already on the GUI thread, so the tool disappears after the current event
    // has been handled.
    QMetaObject::invokeMethod(
        gui,
        [this] {
            setShapeState(0);
            Q_EMIT sig_update();
        },
        Qt::QueuedConnection);
}
