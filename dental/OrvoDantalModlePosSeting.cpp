/*
 * Levels each dental model on a flat region of its mesh, reads from a rendered top view whether it
 * is an arch and how far to turn it, and has OrvoDentalLayout place the group. arrangeModels
 * drives a run: it refreshes the instance list, orients model after model through analyseInstance
 * and then lays them out by mode. The steps talk through members: recognise leaves its verdict in
 * m_currentFlag and m_turnAngle, and orientAll gathers the flags in m_recognised, index for index
 * with m_instances. The nodes are moved during the run and put back before the manager receives
 * the new poses.
 */
#include "dental/OrvoDantalModlePosSeting.h"

#include "core/OrvoDefaltProgressHandler.h"
#include "instances/InstancePose.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCollectSceneInfoVistor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QLoggingCategory>
#include <QMap>
#include <QQuaternion>

#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcDentalPose, "kestova.dental", QtWarningMsg)

namespace {

constexpr double kPosePi = 3.1415926535;
constexpr float kNormalTolerance = 0.001f;
// Compared with >, and the first corner of a run is not counted as a repeat, so a run needs seven
// equal normals in a row to be recorded.
constexpr int kMinimumRun = 5;
constexpr int kMostCandidates = 101;
constexpr int kDepthSteps = 60;
// Three degrees in radians. Sixty of these cover a half turn, which is enough because the depth of
// a box repeats after 180 degrees.
constexpr double kDepthStep = 0.05235987755833334;
constexpr float kRecognitionFar = 300.0f;
constexpr float kHalfTurnTestFar = 400.0f;
constexpr float kSmallestTurn = 10.0f;

bool poseSameNormal(const QVector3D& a, const QVector3D& b)
{
    return std::abs(a.x() - b.x()) <= kNormalTolerance && std::abs(a.y() - b.y()) <= kNormalTolerance &&
           std::abs(a.z() - b.z()) <= kNormalTolerance;
}

// A flat region: its normal, how many corners share it, and one corner of
// the region's first run. Kept together, so sorting by weight can never pair
// a normal with a corner of another region.
struct PoseCandidate
{
    QVector3D normal;
    int weight = 0;
    int sampleCorner = 0;
};

// Regions are told apart by normal alone, so parallel faces at different heights add up in one
// candidate.
void poseRecordRun(QVector<PoseCandidate>& candidates, const QVector3D& normal, int run, int corner)
{
    for (PoseCandidate& candidate : candidates) {
        if (poseSameNormal(candidate.normal, normal)) {
            candidate.weight += run;
            return;
        }
    }
    candidates.append(PoseCandidate{normal, run, corner});
}

// Compares each normal with the first one of its run, not with its neighbour, so a slowly curving
// surface cannot creep along as one long run.
QVector<PoseCandidate> poseFlatRegions(const QList<QVector3D>& normals)
{
    QVector<PoseCandidate> candidates;
    QVector3D run(0, 0, 0);
    int repeats = 0;
    for (int k = 0; k < normals.size(); ++k) {
        if (poseSameNormal(normals[k], run)) {
            ++repeats;
            continue;
        }
        // The run is closed by the first differing corner k, and the sample is taken from its
        // middle. Equal normals at corners 10 to 18 give 8 repeats and k = 19, hence corner 15.
        if (repeats > kMinimumRun)
            poseRecordRun(candidates, run, repeats, k - repeats / 2);
        repeats = 0;
        run = normals[k];
    }
    // Heaviest first, since levelOnFlatBase tries no more than kMostCandidates from the front;
    // equal weights stay in mesh order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PoseCandidate& a, const PoseCandidate& b) { return a.weight > b.weight; });
    return candidates;
}

QMatrix4x4 poseLocalToWorld(const OrvoModelInstance& instance)
{
    QMatrix4x4 matrix;
    instance.computeLocalToWorldMatrix(matrix);
    return matrix;
}

QQuaternion poseOnto(const QVector3D& from, const QVector3D& to)
{
    return QQuaternion::rotationTo(from, to);
}

// The direction in the attitude's frame that the mirror flags show as
// world -z: a model mirrored in z must be turned onto +z to lie base-down.
QVector3D poseDownInAttitudeFrame(const OrvoModelInstance& instance)
{
    const bool mirroredZ = (instance.getMirrorFlags() & OrvoModelInstance::MirrorZ) != 0;
    return QVector3D(0, 0, mirroredZ ? 1 : -1);
}

// A mirror in x or in y (not both) turns the sense of turns about z: the
// turn read from the world image is applied the other way round.
float poseTurnSense(const OrvoModelInstance& instance)
{
    const int flags = instance.getMirrorFlags();
    const bool x = (flags & OrvoModelInstance::MirrorX) != 0;
    const bool y = (flags & OrvoModelInstance::MirrorY) != 0;
    return x != y ? -1.0f : 1.0f;
}

QQuaternion poseHalfTurn()
{
    // The vectors are opposite, so many axes would fit; for a start along x Qt settles on the z
    // axis, which keeps a levelled model on its base.
    return poseOnto(QVector3D(1, 0, 0), QVector3D(-1, 0, 0));
}

QQuaternion poseTurnAboutZ(double radians)
{
    // Both directions lie in the xy plane, so the rotation between them is about z and leaves the
    // base level.
    return poseOnto(QVector3D(1, 0, 0), QVector3D(float(std::cos(radians)), float(std::sin(radians)), 0));
}

// Row of the right-most foreground pixel of the half-turn test; 0 if none.
int poseRightmostRow(const QImage& grey)
{
    int bestColumn = -1;
    int bestRow = 0;
    for (int y = 1; y <= grey.height() - 2; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 1; x <= grey.width() - 2; ++x) {
            // The strict comparison lets the topmost row win when several rows reach the same
            // column. The one-pixel border is not looked at.
            if (line[x] == OrvoArchImage::kForeground && x > bestColumn) {
                bestColumn = x;
                bestRow = y;
            }
        }
    }
    return bestRow;
}

}  // namespace

OrvoDantalModlePosSeting::OrvoDantalModlePosSeting() : QObject(nullptr), OrvoNodeVistor(TRAVERSE_NONE) {}

OrvoDantalModlePosSeting::~OrvoDantalModlePosSeting() = default;

OrvoModelData* OrvoDantalModlePosSeting::meshOf(OrvoModelInstance& instance)
{
    OrvoCollectSceneInfoVistor collect;
    instance.accept(collect);
    const OrvoCollectSceneInfoVistor::MeshMap meshes = collect.getResult();
    for (auto it = meshes.constBegin(); it != meshes.constEnd(); ++it) {
        OrvoModelData* mesh = it.key();
        // Normals are not demanded here; levelOnFlatBase checks for them itself.
        if (mesh && mesh->vertexArray() && mesh->indexArray() && !mesh->indexArray()->isEmpty())
            return mesh;
    }
    return nullptr;
}

void OrvoDantalModlePosSeting::levelOnFlatBase(OrvoModelInstance& instance)
{
    instance.setAttitude(QQuaternion());
    m_baseNormal = QVector3D();
    OrvoModelData* mesh = meshOf(instance);
    if (!mesh || !mesh->normalArray())
        return;
    const QList<QVector3D>& normals = *mesh->normalArray();
    const QList<QVector3D>& vertices = *mesh->vertexArray();
    const QList<unsigned int>& indices = *mesh->indexArray();
    const QVector<PoseCandidate> candidates = poseFlatRegions(normals);
    QVector3D chosen(0, 0, 0);
    float previousHeight = 0;
    const QVector3D down = poseDownInAttitudeFrame(instance);
    // Tries the regions as base one by one and keeps the one that makes the model lowest. Each
    // trial starts from the identity attitude, so the heights can be compared.
    for (int i = 0; i < candidates.size() && i < kMostCandidates; ++i) {
        const PoseCandidate& candidate = candidates[i];
        instance.setAttitude(poseOnto(candidate.normal, down));
        const QMatrix4x4 matrix = poseLocalToWorld(instance);
        const OrvoBoundingBox box = instance.getBound();
        const float centreZ = (box.zMin() + box.zMax()) / 2;
        const float height = box.zMax() - box.zMin();
        const int corner = candidate.sampleCorner;
        // A corner that does not lead to a vertex falls back to the local origin as sample point,
        // so no array is read out of range.
        const bool sampled = corner < indices.size() && int(indices[corner]) < vertices.size();
        const QVector3D v = sampled ? vertices[int(indices[corner])] : QVector3D();
        const QVector3D p = matrix.map(v);
        // The first region is taken as it is; a later one must be at least 0.01 lower than the
        // last accepted. After 20.0, a height of 19.995 is passed over and 19.9 is taken.
        const bool accept = previousHeight - height >= 0.01f || previousHeight == 0;
        instance.setAttitude(QQuaternion());
        if (!accept)
            continue;
        const float tolerance = previousHeight == 0 ? 0 : std::abs((previousHeight - height) / 2);
        previousHeight = height;
        chosen = candidate.normal;
        const float s = std::abs(centreZ - p.z());
        if (std::abs(s - tolerance) < 0.001f)
            continue;
        // The region may be the top face seen from inside: flip it when its
        // sample point sits where the base would be after the turn.
        qCDebug(lcDentalPose) << "iiiiiiiiiiiiiiii2" << s << height / 2;
        // Compares the sample's distance from mid-height with half the height. In a box from 0 to
        // 20 a sample on the top or bottom face has s = 10 and e = 0, while one inside gives a
        // negative e.
        const float e = s - height / 2;
        if (e >= 0 || std::abs(e) <= 0.1f) {
            if (std::abs(p.z() - height) < 0.001f) {
                qCDebug(lcDentalPose) << "iiiiiiiiiiiiiiii53";
                chosen = -candidate.normal;
            }
        } else {
            const float u = std::abs(std::abs(v.z() - p.z()) - matrix(2, 3));
            if (u <= 0.001f) {
                if (std::abs(e) > 1 && std::abs(e) < 5) {
                    qCDebug(lcDentalPose) << "iiiiiiiiiiiiiiii52";
                    chosen = -candidate.normal;
                }
            } else if (std::abs(e) < 5) {
                chosen = -candidate.normal;
            }
        }
    }
    // A single region has no rival to be weighed against, so a flip made in the loop is dropped
    // and its own normal is used.
    if (candidates.size() == 1)
        chosen = candidates.first().normal;
    m_baseNormal = chosen;
    // Without any flat region the model keeps the identity attitude, as a null normal gives no
    // direction to turn from.
    instance.setAttitude(chosen.isNull() ? QQuaternion() : poseOnto(chosen, down));
}

// Turns the model itself through 60 attitudes, notes the one with the least depth along y, returns
// to it and then decides between it and its opposite from a render.
void OrvoDantalModlePosSeting::orientByMinimumDepth(OrvoModelInstance& instance)
{
    const QQuaternion step = poseTurnAboutZ(kDepthStep);
    float best = 0;
    int bestIndex = 0;
    for (int k = 0; k < kDepthSteps; ++k) {
        const float depth = OrvoDentalLayout::depthOf(instance);
        // Zero stands for "nothing measured yet". Depth is read before the step, so index k
        // belongs to a turn of k * 3 degrees from the start.
        if (best == 0) {
            best = depth;
        } else if (depth < best) {
            best = depth;
            bestIndex = k;
        }
        OrvoDentalLayout::turn(instance, step);
    }
    // The loop ends 180 degrees from the start; this half turn closes the circle, so the best
    // index can be applied from the starting attitude. Index 20 then means 60 degrees.
    OrvoDentalLayout::turn(instance, poseHalfTurn());
    OrvoDentalLayout::turn(instance, poseTurnAboutZ(bestIndex * 3 * kPosePi / 180));
    const QImage render = m_renderer.render(instance, kHalfTurnTestFar);
    const QImage small = render.isNull() ? QImage()
                                         : render.scaled(int(render.width() * 0.5), int(render.height() * 0.5),
                                                         Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage grey = OrvoArchImage::toGreyImage(small);
    // The box depth is the same for two opposite attitudes, so the silhouette decides. Rows count
    // downwards: if the right-most pixel lies in the upper half, the model is turned round.
    if (poseRightmostRow(grey) < grey.width() / 2)
        OrvoDentalLayout::turn(instance, poseHalfTurn());
}

void OrvoDantalModlePosSeting::orientAndTurn(OrvoModelInstance& instance)
{
    orientByMinimumDepth(instance);
    // A quarter turn about z swaps width and depth, so the least depth just found becomes the
    // width.
    OrvoDentalLayout::turn(instance, poseOnto(QVector3D(1, 0, 0), QVector3D(0, -1, 0)));
}

QImage OrvoDantalModlePosSeting::skeletonOf(const QImage& render)
{
    // Fast scaling picks existing pixels and does not blend them, so silhouette edges get no
    // in-between greys.
    const QImage small = render.scaled(int(render.width() * 0.8), int(render.height() * 0.8), Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation);
    QImage grey = OrvoArchImage::toGreyImage(small);
    // Dilation comes before thinning, so that small gaps are closed while the shape is still
    // thick; afterwards they would split the skeleton.
    OrvoArchImage::dilateImage(grey);
    OrvoArchImage::thinImage(grey);
    return grey;
}

void OrvoDantalModlePosSeting::count(OrvoArchImage::Verdict verdict)
{
    // Each analysed model raises one counter, and OrvoDentalLayout chooses its lying arrangement
    // by these totals.
    switch (verdict) {
    case OrvoArchImage::Verdict::Arch:
        ++m_counts.arches;
        break;
    case OrvoArchImage::Verdict::FewEnds:
        ++m_counts.fewEnds;
        break;
    case OrvoArchImage::Verdict::ManyEnds:
        ++m_counts.manyEnds;
        break;
    }
}

// A failed render yields a default Recognition, whose verdict is FewEnds, so the model counts as
// unrecognised and sends the lying layout down its mixed path. The turn angle is written for an
// arch alone.
void OrvoDantalModlePosSeting::recognise(OrvoModelInstance& instance)
{
    m_localToWorld = poseLocalToWorld(instance);
    const QImage render = m_renderer.render(instance, kRecognitionFar);
    m_localToWorld.setToIdentity();
    // No framebuffer, no silhouette: the model is simply not recognised.
    const OrvoArchImage::Recognition result =
        render.isNull() ? OrvoArchImage::Recognition() : OrvoArchImage::estimateArchAngle(skeletonOf(render));
    count(result.verdict);
    m_currentFlag = result.isArch() ? RecognisedArch : NotRecognised;
    if (result.isArch())
        m_turnAngle = result.turnAngle;
}

void OrvoDantalModlePosSeting::analyseInstance(OrvoModelInstance& instance, int index, int mode)
{
    Q_UNUSED(index);
    // Cleared first, because recognise leaves it untouched for a model that is no arch.
    m_turnAngle = 0;
    levelOnFlatBase(instance);
    recognise(instance);
    // An arch leaves here with its turn not yet applied; orientAll does that from m_turnAngle.
    if (m_currentFlag == RecognisedArch)
        return;
    orientByMinimumDepth(instance);
    if (mode != 0)
        orientAndTurn(instance);
    // On a tray 200 deep, a model still deeper than 100 after the steps above is searched and
    // turned again.
    if (OrvoDentalLayout::depthOf(instance) > m_buildArea.y() / 2)
        orientAndTurn(instance);
}

QQuaternion OrvoDantalModlePosSeting::standardTurnOf(const OrvoModelInstance& instance) const
{
    // An angle of 30 becomes -30 under a mirror in x alone, and stays 30 when x and y are both
    // mirrored.
    return QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), poseTurnSense(instance) * m_turnAngle);
}

// Models without a mesh are left out: nothing to level, render or place.
void OrvoDantalModlePosSeting::refreshInstanceList()
{
    m_instances.clear();
    if (!m_manager)
        return;
    for (OrvoModelInstance* instance : m_manager->instances())
        if (instance && meshOf(*instance))
            m_instances.append(instance);
}

void OrvoDantalModlePosSeting::orientAll(int mode)
{
    for (int i = 0; i < m_instances.size(); ++i) {
        OrvoModelInstance& instance = *m_instances[i];
        instance.setAttitude(QQuaternion());
        analyseInstance(instance, i, mode);
        // Appended for every model, before the skip below, because the layout reads the flags by
        // instance index.
        m_recognised.append(m_currentFlag);
        if (m_currentFlag != RecognisedArch)
            continue;
        OrvoDentalLayout::dropToFloor(instance);
        // Smaller turns are left alone: 7 degrees stays as it is, while 10 or -12 is applied.
        if (m_turnAngle <= -kSmallestTurn || m_turnAngle >= kSmallestTurn)
            OrvoDentalLayout::turn(instance, standardTurnOf(instance));
    }
}

void OrvoDantalModlePosSeting::layOut(int mode)
{
    auto progress = std::make_unique<OrvoDefaltProgressHandler>();
    progress->title = QStringLiteral("dental model ");
    progress->stage = 1;
    progress->stageCount = 5;
    // The run is short and synchronous: nothing to cancel.
    progress->showCloseButton(false);
    OrvoDentalLayout layout(m_instances, m_recognised, m_counts, m_buildArea);
    if (mode == 0) {
        progress->setStageProgress(1);
        progress->setStageProgress(2);
        progress->setStageProgress(3);
        layout.arrangeLying();
    } else {
        progress->setStageProgress(2);
        layout.arrangeUpright();
    }
    progress->setStageProgress(5);
}

// The poses are worked out on the nodes, then put back and handed to the
// manager as one arrangement step: undo brings back poses and supports
// together, and the manager's records follow.
void OrvoDantalModlePosSeting::arrangeModels(int mode)
{
    refreshInstanceList();
    // Flags are appended and counters incremented during the run, so leftovers from an earlier one
    // would shift the indices and falsify the totals.
    m_recognised.clear();
    m_counts = OrvoDentalLayout::Counts();
    // Needed before orientAll, since analyseInstance measures against half of this depth.
    if (m_manager)
        m_buildArea = m_manager->buildArea();
    // Taken before the first change of attitude; these are the poses the nodes go back to further
    // down.
    QMap<OrvoModelInstance*, InstancePose> before;
    for (OrvoModelInstance* instance : std::as_const(m_instances))
        before.insert(instance, InstancePose{instance->getPosition(), instance->getAttitude()});
    orientAll(mode);
    layOut(mode);
    QMap<OrvoModelInstance*, InstancePose> after;
    for (OrvoModelInstance* instance : std::as_const(m_instances)) {
        after.insert(instance, InstancePose{instance->getPosition(), instance->getAttitude()});
        instance->setAttitude(before.value(instance).rotation);
        instance->setPosition(before.value(instance).position);
    }
    if (m_manager && !after.isEmpty())
        m_manager->arrangeInstances(after, true);
    // Sent even when there was no model to arrange, so listeners hear of the end of each run.
    Q_EMIT arrangeFinished(mode);
}
