/*
 * Turns a camera change into a short animation between two poses. moveCamera stops and unregisters
 * the running move, reads the camera's present pose, has build make three two-key channels from it
 * to the new pose, then registers and plays the result. A pose's rotation comes out of the
 * camera's matrix through quaternionFromMatrix, while presetRotation makes one from two angles.
 */
#include "view/OrvoCameraAnimation.h"

#include "scene/BasicAnimationManager.h"
#include "scene/TemplateChannel.h"
#include "view/OrvoWorldViewTransfrom.h"

#include <array>

namespace {

template <class Channel, typename T>
QSharedPointer<Channel> keyedChannel(const QString& name, const T& start, const T& end)
{
    auto channel = QSharedPointer<Channel>::create();
    channel->setName(name);
    channel->setTargetName(OrvoCameraAnimation::targetName());
    auto keys = channel->getOrCreateSampler()->getOrCreateKeyframeContainer();
    // Key times run from 0 and not from the clock; build gives the clock time to the animation
    // through setStartTime.
    keys->append(TemplateKeyframe<T>(0.0, start));
    keys->append(TemplateKeyframe<T>(OrvoCameraAnimation::MoveSeconds, end));
    return channel;
}

// Quaternion of a rotation matrix by its largest diagonal candidate (ties keep the earlier one).
int largestCandidate(const std::array<float, 4>& c)
{
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (c[i] > c[best])
            best = i;
    }
    return best;
}

}  // namespace

QQuaternion quaternionFromMatrix(const QMatrix4x4& m)
{
    const float m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
    // For a pure rotation these are four times the squares of w, x, y and z. They add up to 4, so
    // the largest is at least 1 and the chosen case does not rest on a value near zero.
    const std::array<float, 4> c{1 + m00 + m11 + m22, 1 + m00 - m11 - m22, 1 - m00 + m11 - m22,
                                 1 - m00 - m11 + m22};
    QQuaternion q;
    // Each case holds the quaternion multiplied by four times its largest part, which normalize
    // takes out again. A half turn about Z gives c = {0, 0, 0, 4}, so the default case yields (0,
    // 0, 0, 4) and then (0, 0, 0, 1).
    switch (largestCandidate(c)) {
    case 0:
        q = QQuaternion(c[0], m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1));
        break;
    case 1:
        q = QQuaternion(m(2, 1) - m(1, 2), c[1], m(0, 1) + m(1, 0), m(0, 2) + m(2, 0));
        break;
    case 2:
        q = QQuaternion(m(0, 2) - m(2, 0), m(0, 1) + m(1, 0), c[2], m(1, 2) + m(2, 1));
        break;
    default:
        q = QQuaternion(m(1, 0) - m(0, 1), m(0, 2) + m(2, 0), m(1, 2) + m(2, 1), c[3]);
        break;
    }
    q.normalize();
    return q;
}

QString OrvoCameraAnimation::targetName()
{
    return QStringLiteral("TrayAnimation");
}

OrvoCameraPose OrvoCameraAnimation::currentPose(const OrvoWorldViewTransfrom& camera, float distance)
{
    QMatrix4x4 local;
    camera.computeLocalToWorldMatrix(local);
    return {quaternionFromMatrix(local), local.column(3).toVector3D(), distance};
}

QQuaternion OrvoCameraAnimation::presetRotation(const QVector3D& angles)
{
    // The right factor acts first: with x and z both 90, the X axis goes to Y and then to Z.
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), angles.x())
           * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), angles.z());
}

QSharedPointer<OrvoAnimation> OrvoCameraAnimation::build(const OrvoCameraPose& from, const OrvoCameraPose& to,
                                                         double startSeconds)
{
    auto move = QSharedPointer<OrvoAnimation>::create();
    move->setPlayMode(OrvoAnimation::PlayOnce);
    move->addChannel(keyedChannel<OrvoVec3LinearChannel>(QStringLiteral("position"), from.position, to.position));
    move->addChannel(keyedChannel<OrvoQuatSphericalLinearChannel>(QStringLiteral("rotate"), from.rotation,
                                                                  to.rotation));
    move->addChannel(keyedChannel<OrvoFloatLinearChannel>(QStringLiteral("cameraDistance"), from.distance,
                                                          to.distance));
    move->setStartTime(startSeconds);
    return move;
}

QSharedPointer<OrvoAnimation> OrvoCameraAnimation::moveCamera(BasicAnimationManager& manager,
                                                              const QSharedPointer<OrvoAnimation>& running,
                                                              const OrvoWorldViewTransfrom& camera, float distance,
                                                              const OrvoCameraPose& to, double startSeconds)
{
    if (running) {
        manager.stopAnimation(running);
        manager.unregisterAnimation(running);
    }
    // The pose is read after the stop, so the new move starts from where the old one left the
    // camera.
    const QSharedPointer<OrvoAnimation> move = build(currentPose(camera, distance), to, startSeconds);
    manager.registerAnimation(move);
    manager.playAnimation(move, 0, 1.0f);
    return move;
}
