#include "boolOperation/OrvoModeSpliteHelper.h"

#include "boolOperation/OrvoSpliteView.h"
#include "scene/OrvoModelInstance.h"

#include <QQuaternion>

#include <cmath>

namespace {

constexpr uint32_t kPlaneHidden = 0;
constexpr uint32_t kPlaneShown = 1;
constexpr float kFaceTolerance = 1e-4f;

bool onFace(float value, float low, float high)
{
    const float toLow = value - low;
    const float toHigh = value - high;
    return (toLow > -kFaceTolerance && toLow < kFaceTolerance) || (toHigh > -kFaceTolerance && toHigh < kFaceTolerance);
}

}  // namespace

OrvoModeSpliteHelper* OrvoModeSpliteHelper::instance()
{
    static OrvoModeSpliteHelper helper;
    return &helper;
}

OrvoModeSpliteHelper::OrvoModeSpliteHelper()
    : m_planeTransform(spOrvoPositionAttitudeTransfrom::create())
{
    m_planeTransform->setNodeMask(kPlaneHidden);
}

OrvoModeSpliteHelper::~OrvoModeSpliteHelper() = default;

void OrvoModeSpliteHelper::connectSpliteView(OrvoSpliteView* panel)
{
    m_panel = panel;
}

OrvoSpliteView* OrvoModeSpliteHelper::spliteView() const
{
    return m_panel;
}

void OrvoModeSpliteHelper::runSplit()
{
    Q_EMIT spliteFinish(false);
}

void OrvoModeSpliteHelper::setInstances(const QList<OrvoModelInstance*>& instances)
{
    m_instances = instances;
}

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
    const QQuaternion turn = QQuaternion::rotationTo(m_planeNormal, normal);
    m_planeTransform->setAttitude(turn * m_planeTransform->getAttitude());
    m_planeNormal = normal;
    Q_EMIT sig_update();
}

void OrvoModeSpliteHelper::setPlanePosition(const QVector3D& position)
{
    m_planeTransform->setPosition(position);
    m_planePosition = position;
}

void OrvoModeSpliteHelper::setPlaneScale(const QVector3D& scale)
{
    m_planeTransform->setScale(scale);
    m_planeScale = scale;
}

void OrvoModeSpliteHelper::setPlaneVisible(bool visible, const QVector3D& boxMin, const QVector3D& boxMax)
{
    if (!visible) {
        m_planeTransform->setNodeMask(kPlaneHidden);
        return;
    }
    m_planeTransform->setNodeMask(kPlaneShown);
    if (!m_instances.isEmpty() && m_view && m_faceCheckPending) {
        const QVector3D& p = m_planePosition;
        if (onFace(p.z(), boxMin.z(), boxMax.z()) || onFace(p.x(), boxMin.x(), boxMax.x())
            || onFace(p.y(), boxMin.y(), boxMax.y()))
            m_planeTransform->setNodeMask(kPlaneHidden);
    }
    m_faceCheckPending = false;
}

bool OrvoModeSpliteHelper::isPlaneVisible() const
{
    return m_planeTransform->getNodeMask() != kPlaneHidden;
}

void OrvoModeSpliteHelper::rotatePlane(int axis, float angle)
{
    QQuaternion attitude;
    if (axis == 0) {
        m_angles[0] = m_angles[1] = m_angles[2] = 0.0f;
    } else {
        QQuaternion delta;
        if (axis >= 1 && axis <= 3 && !(angle == m_angles[axis - 1])) {
            const QVector3D unit(axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, axis == 3 ? 1.0f : 0.0f);
            delta = QQuaternion::fromAxisAndAngle(unit, angle - m_angles[axis - 1]);
            m_angles[axis - 1] = angle;
        }
        attitude = delta * m_planeTransform->getAttitude();
    }
    m_planeTransform->setAttitude(attitude);
    m_planeNormal = attitude.rotatedVector(QVector3D(0.0f, 0.0f, -1.0f));
    Q_EMIT sig_update();
}
