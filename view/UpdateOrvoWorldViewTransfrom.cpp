/*
 * Carries an animated camera move from channels to the camera. linkChannel() has to come first: it
 * picks a target by the channel's name and hands it to the channel. operator() then reads the same
 * shared targets on each update and applies those that were written.
 */
#include "view/UpdateOrvoWorldViewTransfrom.h"

#include "scene/OrvoChannel.h"
#include "scene/OrvoUpdateVisitor.h"
#include "view/OrvoCameraDistanceUpdater.h"
#include "view/OrvoWorldViewTransfrom.h"
#include "view/detail/OrvoViewLog.h"

UpdateOrvoWorldViewTransfrom::UpdateOrvoWorldViewTransfrom(const QString& name,
                                                           OrvoCameraDistanceUpdater* worldView)
    : m_rotate(QSharedPointer<TemplateTarget<QQuaternion>>::create(QQuaternion()))
    , m_position(QSharedPointer<TemplateTarget<QVector3D>>::create(QVector3D()))
    , m_cameraDistance(QSharedPointer<TemplateTarget<float>>::create(0.0f))
    , m_worldView(worldView)
{
    setName(name);
}

UpdateOrvoWorldViewTransfrom::~UpdateOrvoWorldViewTransfrom() = default;

QSharedPointer<OrvoTarget> UpdateOrvoWorldViewTransfrom::targetNamed(const QString& channelName) const
{
    // Names must match exactly, case included; any other name gives a null pointer, which
    // linkChannel() turns into false.
    if (channelName == QLatin1String("rotate"))
        return m_rotate;
    if (channelName == QLatin1String("position"))
        return m_position;
    if (channelName == QLatin1String("cameraDistance"))
        return m_cameraDistance;
    return {};
}

bool UpdateOrvoWorldViewTransfrom::linkChannel(OrvoChannel* channel)
{
    if (!channel)
        return false;
    const QSharedPointer<OrvoTarget> target = targetNamed(channel->getName());
    if (!target) {
        qCDebug(lcView) << "do not contains a valid symbolic name for channel.";
        return false;
    }
    return channel->setTarget(target);
}

void UpdateOrvoWorldViewTransfrom::operator()(OrvoNode* node, OrvoNodeVistor* nv)
{
    // Only an update visitor may move the camera; for other visitors nothing is applied.
    if (!nv || !nv->asUpdateVisitor())
        return;
    // A value no channel wrote in this update (no move reached it) is not
    // applied, so a stray traversal never snaps the camera to the targets'
    // start values (identity, distance 0).
    if (auto* camera = dynamic_cast<OrvoWorldViewTransfrom*>(node)) {
        // setRotation() also drops the camera's baked matrix and pivot, so the animated value
        // replaces earlier turns instead of adding to them.
        if (m_rotate->hasContribution())
            camera->setRotation(m_rotate->getValue());
        if (m_position->hasContribution())
            camera->setPosition(m_position->getValue());
    }
    // This stands outside the camera branch, so the distance is applied even when the node is not
    // an OrvoWorldViewTransfrom.
    if (m_worldView && m_cameraDistance->hasContribution())
        m_worldView->applyCameraDistance(m_cameraDistance->getValue());
}
