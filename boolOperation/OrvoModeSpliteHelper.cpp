/*
 * Moves a cutting plane from a panel's signals and cuts the chosen model instances with it.
 * Position, normal and side mask are kept beside the drawn plane node, and a split reads those
 * values rather than the node. Each split first copies them with the instance list and names into
 * a request, clears the list and then works from the copy. Every instance is cut in world
 * coordinates, and the pieces of all of them go to the loader in one call. One instance that
 * yields no piece ends the run before anything is built or deleted.
 */
#include "boolOperation/OrvoModeSpliteHelper.h"

#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoModelWorldCoordVisitor.h"
#include "boolOperation/OrvoSpliteView.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kCutPlaneHidden = 0;
constexpr uint32_t kCutPlaneShown = 1;
// An absolute distance in the box's own units, with both ends excluded: a plane exactly this far
// from a face does not count as on it.
constexpr float kCutPlaneFaceTolerance = 1e-4f;
// Both ways out of a run report this value as their last progress, so the bar ends full even when
// the cut was given up after the first stage.
constexpr int kCutStages = 5;
const char* const kCutPlaneResource = ":/Resources/qiefen_plane.STL";

// True when the value lies within the tolerance of either bound, inside or outside the box. With
// bounds 0 and 20, 20.00005 is on a face and 10 is not.
bool cutPlaneOnFace(float value, float low, float high)
{
    const float toLow = value - low;
    const float toHigh = value - high;
    return (toLow > -kCutPlaneFaceTolerance && toLow < kCutPlaneFaceTolerance)
           || (toHigh > -kCutPlaneFaceTolerance && toHigh < kCutPlaneFaceTolerance);
}

// Fewer than three indices cannot make a triangle. The null tests come first because each later
// test dereferences what the earlier one checked.
bool cutPieceIsEmpty(const QSharedPointer<OrvoModelData>& piece)
{
    return !piece || !piece->indexArrayShared() || piece->indexArrayShared()->size() < 3
           || !piece->vertexArrayShared() || piece->vertexArrayShared()->isEmpty();
}

// Runs on the GUI thread: at once when called there, else queued.
template <typename Function>
void onCutGuiThread(Function function)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        function();
        return;
    }
    // The function runs after this call has returned, so it must capture by value whatever would
    // not outlive the caller.
    QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

}  // namespace

// ---- the plane node -----------------------------------------------------------

OrvoModeSpliteHelper::CutPlaneNode::CutPlaneNode()
    : m_drawable(spOrvoBoolModel::create(QString::fromLatin1(kCutPlaneResource)))
    , m_transform(spOrvoPositionAttitudeTransfrom::create())
{
    m_transform->addChild(m_drawable);
    m_transform->setNodeMask(kCutPlaneHidden);
}

// Once shown, the plane draws dark and blended in.
void OrvoModeSpliteHelper::CutPlaneNode::setVisible(bool visible)
{
    // The drawable's flag and the node's mask change together here; isVisible reads only the flag.
    m_drawable->setShown(visible);
    m_drawable->setHighlighted(true);
    m_transform->setNodeMask(visible ? kCutPlaneShown : kCutPlaneHidden);
}

bool OrvoModeSpliteHelper::CutPlaneNode::isVisible() const
{
    return m_drawable->isShown();
}

// ---- the helper -----------------------------------------------------------------

OrvoModeSpliteHelper* OrvoModeSpliteHelper::instance()
{
    // Built on the first call and shared by all callers until the program exits.
    static OrvoModeSpliteHelper helper;
    return &helper;
}

OrvoModeSpliteHelper::OrvoModeSpliteHelper()
    : m_worker(std::make_unique<OrvoModelDataToOffFormat>())
    , m_progressTitle(tr("Splitting Model..."))
{
    // Qt needs the type registered before a queued connection can carry a request as an argument.
    qRegisterMetaType<OrvoModeSpliteHelper::SplitRequest>();
}

// Defined here, where the worker's full type is included, because the unique_ptr deletes it.
OrvoModeSpliteHelper::~OrvoModeSpliteHelper() = default;

// Direct connections: the panel's edits change the plane on the GUI thread,
// where the view places and draws it.
void OrvoModeSpliteHelper::connectSpliteView(OrvoSpliteView* panel)
{
    // Call it once per panel: a second call with the same one would connect each signal again, and
    // every edit would then run twice. A null panel only clears the pointer.
    m_panel = panel;
    if (!panel)
        return;
    connect(panel, &OrvoSpliteView::sig_attitu_valueChanged, this, &OrvoModeSpliteHelper::slot_attadio_changed,
            Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_topCheckBox_StateChanged, this,
            &OrvoModeSpliteHelper::slot_top_checkbox_stateChanged, Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_bottomCheckBox_StateChanged, this,
            &OrvoModeSpliteHelper::slot_bottom_checkbox_stateChanged, Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_depth_valueChanged, this, &OrvoModeSpliteHelper::slot_depth_changed,
            Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_x_valueChanged, this, &OrvoModeSpliteHelper::slot_x_changed,
            Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_y_valueChanged, this, &OrvoModeSpliteHelper::slot_y_changed,
            Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_spliteBtn_clicked, this, &OrvoModeSpliteHelper::slot_splitBtn_clicked,
            Qt::DirectConnection);
    connect(panel, &OrvoSpliteView::sig_spliteView_reset, this, &OrvoModeSpliteHelper::setInitRotate,
            Qt::DirectConnection);
    // With the panel as context, the connection ends when the panel is destroyed. Only the drawing
    // is hidden; position and normal stay for the next showing.
    connect(panel, &OrvoSpliteView::hidePlane, panel, [this] {
        m_plane.setVisible(false);
        Q_EMIT sig_update();
    });
}

OrvoSpliteView* OrvoModeSpliteHelper::spliteView() const
{
    return m_panel;
}

void OrvoModeSpliteHelper::setInstances(const QList<OrvoModelInstance*>& instances)
{
    m_instances = instances;
    const OrvoBoundingBox bound = instancesBound();
    // Without a valid box, as with an empty list, the panel keeps its former range. A box from z 0
    // to 20 gives the range 0 to 20.
    if (m_panel && bound.valid())
        m_panel->setDepthRange(0.0f, bound.zMax() - bound.zMin());
}

// Null instances and invalid boxes are left out of the union, so the result is invalid when none
// contributes; test valid() before relying on its extents.
OrvoBoundingBox OrvoModeSpliteHelper::instancesBound() const
{
    OrvoBoundingBox bound;
    for (OrvoModelInstance* instance : m_instances) {
        if (!instance)
            continue;
        const OrvoBoundingBox box = instance->getBound();
        if (box.valid())
            bound.expandBy(box);
    }
    return bound;
}

void OrvoModeSpliteHelper::setPlaneNormal(const QVector3D& normal)
{
    // The shortest turn from the old normal to the new one, applied after the present attitude, so
    // m_planeNormal must still hold the old value here. From (0,0,-1) to (1,0,0) this is a quarter
    // turn about -y.
    const QQuaternion turn = QQuaternion::rotationTo(m_planeNormal, normal);
    m_plane.setAttitude(turn * m_plane.attitude());
    m_planeNormal = normal;
    Q_EMIT sig_update();
}

// Emits no update, unlike setPlaneNormal, so a caller that wants a redraw must ask for it.
void OrvoModeSpliteHelper::setPlanePosition(const QVector3D& position)
{
    m_plane.setPosition(position);
    m_planePosition = position;
}

void OrvoModeSpliteHelper::setPlaneScale(const QVector3D& scale)
{
    m_plane.setScale(scale);
    m_planeScale = scale;
}

void OrvoModeSpliteHelper::setPlaneVisible(bool visible, const QVector3D& boxMin, const QVector3D& boxMax)
{
    if (!visible) {
        m_plane.setVisible(false);
        return;
    }
    m_plane.setVisible(true);
    // A plane resting on a face of the box is hidden again, which also disables the split button.
    // The test compares the position's coordinates only, whatever the plane's tilt. With z from 0
    // to 20, a depth of 20 hides it and 10 leaves it shown.
    if (!m_instances.isEmpty() && m_view && m_faceCheckPending) {
        const QVector3D& p = m_planePosition;
        if (cutPlaneOnFace(p.z(), boxMin.z(), boxMax.z()) || cutPlaneOnFace(p.x(), boxMin.x(), boxMax.x())
            || cutPlaneOnFace(p.y(), boxMin.y(), boxMax.y()))
            m_plane.setVisible(false);
    }
    // The check is done once per move from the panel; later calls show the plane without it until
    // the next move. A call that hides returns earlier and leaves the check pending.
    m_faceCheckPending = false;
}

bool OrvoModeSpliteHelper::isPlaneVisible() const
{
    return m_plane.isVisible();
}

// The angle is the panel's absolute value in degrees for axis 1, 2 or 3 (x, y, z), and axis 0
// resets all three along with the attitude. Other axis values leave the attitude unchanged.
void OrvoModeSpliteHelper::rotatePlane(int axis, float angle)
{
    QQuaternion attitude;
    if (axis == 0) {
        m_angles[0] = m_angles[1] = m_angles[2] = 0.0f;
    } else {
        QQuaternion delta;
        // A NaN counts as a change but turns nothing and is not kept: a NaN
        // turn would leave the plane without an attitude for good.
        if (axis >= 1 && axis <= 3 && !(angle == m_angles[axis - 1]) && std::isfinite(angle)) {
            const QVector3D unit(axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, axis == 3 ? 1.0f : 0.0f);
            // Only the difference from the last angle is turned: going from 30 to 45 adds 15
            // degrees. Multiplied on the left, it turns about the fixed axes, so the order of
            // edits across axes matters.
            delta = QQuaternion::fromAxisAndAngle(unit, angle - m_angles[axis - 1]);
            m_angles[axis - 1] = angle;
        }
        attitude = delta * m_plane.attitude();
    }
    m_plane.setAttitude(attitude);
    // The unturned plane faces -z, so the normal is derived afresh from the attitude instead of
    // being turned step by step. After 90 degrees about x it is (0,1,0).
    m_planeNormal = attitude.rotatedVector(QVector3D(0.0f, 0.0f, -1.0f));
    Q_EMIT sig_update();
}

void OrvoModeSpliteHelper::slot_depth_changed(float z)
{
    movePlaneFromPanel(2, z);
}

void OrvoModeSpliteHelper::slot_x_changed(float x)
{
    movePlaneFromPanel(0, x);
}

void OrvoModeSpliteHelper::slot_y_changed(float y)
{
    movePlaneFromPanel(1, y);
}

// A new depth re-centres the plane on the models' box; X and Y move only
// their own coordinate.
void OrvoModeSpliteHelper::movePlaneFromPanel(int coordinate, float value)
{
    // A split request empties the list, so panel moves are ignored until setInstances is called
    // again.
    if (m_instances.isEmpty())
        return;
    const OrvoBoundingBox bound = instancesBound();
    if (coordinate == 2) {
        m_planePosition = QVector3D((bound.xMin() + bound.xMax()) * 0.5f, (bound.yMin() + bound.yMax()) * 0.5f, value);
    } else {
        m_planePosition[coordinate] = value;
    }
    m_plane.setPosition(m_planePosition);
    // Must be set before the next call, which consumes it, and after the position is stored, which
    // the check reads.
    m_faceCheckPending = true;
    setPlaneVisible(true, bound.minimum(), bound.maximum());
    Q_EMIT sig_update();
}

void OrvoModeSpliteHelper::slot_bottom_checkbox_stateChanged(bool on)
{
    // The mask holds 1 for the bottom and 2 for the top. The guards make a repeated state
    // harmless: 2 becomes 3 when switched on, and a second "on" leaves 3.
    if (on && (m_sideMask == 0 || m_sideMask == 2))
        m_sideMask += 1;
    else if (!on && (m_sideMask == 1 || m_sideMask == 3))
        m_sideMask -= 1;
}

void OrvoModeSpliteHelper::slot_top_checkbox_stateChanged(bool on)
{
    if (on && m_sideMask <= 1)
        m_sideMask += 2;
    else if (!on && m_sideMask > 1)
        m_sideMask -= 2;
}

void OrvoModeSpliteHelper::slot_splitBtn_clicked()
{
    // A hidden plane, including one hidden for lying on a face, makes the click do nothing.
    if (!m_instances.isEmpty() && isPlaneVisible())
        requestSplit();
}

void OrvoModeSpliteHelper::setInitRotate()
{
    m_plane.setAttitude(QQuaternion());
}

void OrvoModeSpliteHelper::slot_init()
{
    m_plane.setAttitude(QQuaternion());
    m_planeNormal = QVector3D(0.0f, 0.0f, -1.0f);
}

OrvoModeSpliteHelper::SplitRequest OrvoModeSpliteHelper::snapshot() const
{
    SplitRequest request;
    request.normal = m_planeNormal;
    request.position = m_planePosition;
    request.sideMask = m_sideMask;
    request.instances = m_instances;
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    for (OrvoModelInstance* instance : m_instances) {
        const spOrvoInstanceRecord record = instance ? manager.recordOf(instance) : spOrvoInstanceRecord();
        // One name is added per instance, even for a null one, so names and instances share their
        // indices. The record's source path is preferred, then the instance's own name.
        request.names << (record && !record->sourcePath.isEmpty() ? record->sourcePath
                                                                 : (instance ? instance->getName() : QString()));
    }
    return request;
}

void OrvoModeSpliteHelper::requestSplit()
{
    const SplitRequest request = snapshot();
    // Cleared only after the snapshot has copied it. From here a second click finds no instances
    // and starts nothing.
    m_instances.clear();
    Q_EMIT setUIstate();
    // Queued, so this returns before the cutting starts; the request is captured by value because
    // the local one is gone by then.
    QMetaObject::invokeMethod(
        this, [this, request] { runSplitRequest(request); }, Qt::QueuedConnection);
}

// Cuts at once on the calling thread and returns when the run is over, without emitting
// setUIstate.
void OrvoModeSpliteHelper::runSplit()
{
    const SplitRequest request = snapshot();
    m_instances.clear();
    runSplitRequest(request);
}

// The plane is the GUI thread's: a run hands its hiding back there.
void OrvoModeSpliteHelper::endRunOnGuiThread(bool hidePlane)
{
    onCutGuiThread([this, hidePlane] {
        if (hidePlane)
            m_plane.setVisible(false);
        Q_EMIT sig_update();
    });
}

void OrvoModeSpliteHelper::runSplitRequest(const OrvoModeSpliteHelper::SplitRequest& request)
{
    OrvoDefaltProgressHandler progress;
    progress.title = m_progressTitle;
    progress.stage = 1;
    progress.stageCount = kCutStages;
    progress.showCloseButton(false);
    progress.setStageProgress(1.0f);
    QList<QSharedPointer<OrvoModelData>> parts;
    QList<OrvoModelInstance*> processed;
    // An empty list or a null entry refuses the whole run. The dereference in the loop and the
    // first() further down rely on this.
    bool cut = !request.instances.isEmpty() && !request.instances.contains(nullptr);
    for (OrvoModelInstance* instance : request.instances) {
        if (!cut)
            break;
        const QList<QSharedPointer<OrvoModelData>> pieces = cutInstance(*instance, request);
        // A model with no piece stops the run: nothing is added or deleted.
        cut = !pieces.isEmpty();
        parts += pieces;
        processed << instance;
    }
    // Pieces already cut from earlier instances are dropped with the local list. spliteFinish
    // carries true on both ways out, so cannotSplit is what tells a refusal from a success.
    if (!cut) {
        endRunOnGuiThread(true);
        Q_EMIT spliteFinish(true);
        Q_EMIT cannotSplit();
        progress.setStageProgress(float(kCutStages));
        return;
    }
    progress.setStageProgress(2.0f);
    {
        OrvoModelLoader loader;
        // Direct, so the loader's signal is passed on during the build, while the loader, local to
        // this block, still exists.
        connect(&loader, &OrvoModelLoader::BoolOperateModelFinished, this,
                &OrvoModeSpliteHelper::BoolOperateModelFinished, Qt::DirectConnection);
        QVector3D start = request.instances.first()->getPosition();
        // A closed piece is a sound model; an open one is marked for repair.
        loader.buildInstancesFromMeshes(parts, true, start, request.names, false, QQuaternion(1, 0, 0, 0),
                                        QVector3D(1, 1, 1));
    }
    parts.clear();
    // The workspace deletes the cut models and their supports in the same
    // undo step as the pieces, on the GUI thread.
    Q_EMIT sig_DeleteSpliteSelectInstances(processed);
    endRunOnGuiThread(true);
    Q_EMIT spliteFinish(true);
    progress.setStageProgress(float(kCutStages));
}

// The model in world coordinates, cut by the snapshot's plane. A plane beside
// the model leaves an empty side, which is no piece: an empty model would be
// invisible and still be saved and sliced.
QList<QSharedPointer<OrvoModelData>> OrvoModeSpliteHelper::cutInstance(OrvoModelInstance& instance,
                                                                       const SplitRequest& request)
{
    OrvoModelWorldCoordVisitor visitor(OrvoModelWorldCoordVisitor::PositionsOnly);
    instance.accept(visitor);
    OrvoModelData world;
    world.setVertexArray(visitor.vertices());
    world.setIndexArray(visitor.indices());
    // Asked for only when all three hold: the instance was open when loaded, is defective, and
    // came from a boolean operation.
    const bool needTopology =
        !instance.isClosedAtLoad() && instance.isDefective() && instance.isBooleanResult();
    // Local copies leave the request as it was taken, so each instance is cut by the same plane.
    QVector3D normal = request.normal;
    QVector3D position = request.position;
    QList<QSharedPointer<OrvoModelData>> pieces =
        m_worker->QieFen(normal, position, world, request.sideMask, needTopology);
    // The remaining pieces keep their order. If none remains, the empty list makes runSplitRequest
    // give up the run.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), cutPieceIsEmpty), pieces.end());
    // The loader makes every piece's picked flags anew; held while the next
    // model is cut, they would only add to the run's peak.
    for (const QSharedPointer<OrvoModelData>& piece : pieces)
        piece->setPickedFlags({});
    return pieces;
}
