#pragma once

#include "scene/AnimationUpdateCallback.h"
#include "scene/OrvoNodeCallBack.h"
#include "scene/TemplateTarget.h"

#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

class OrvoCameraDistanceUpdater;

// Applies an animated camera move: channels "rotate", "position" and
// "cameraDistance" that name this callback are linked to its three targets;
// each update the blended values go to the camera transform it is installed
// on and the distance to the world view.
class UpdateOrvoWorldViewTransfrom : public AnimationUpdateCallback<OrvoNodeCallBack>
{
public:
    // The world view is not owned and may be null.
    UpdateOrvoWorldViewTransfrom(const QString& name, OrvoCameraDistanceUpdater* worldView);
    ~UpdateOrvoWorldViewTransfrom() override;

    bool linkChannel(OrvoChannel* channel) override;
    void operator()(OrvoNode* node, OrvoNodeVistor* nv) override;

    const QSharedPointer<TemplateTarget<QQuaternion>>& rotateTarget() const { return m_rotate; }
    const QSharedPointer<TemplateTarget<QVector3D>>& positionTarget() const { return m_position; }
    const QSharedPointer<TemplateTarget<float>>& cameraDistanceTarget() const { return m_cameraDistance; }

private:
    QSharedPointer<OrvoTarget> targetNamed(const QString& channelName) const;

    QSharedPointer<TemplateTarget<QQuaternion>> m_rotate;
    QSharedPointer<TemplateTarget<QVector3D>> m_position;
    QSharedPointer<TemplateTarget<float>> m_cameraDistance;
    OrvoCameraDistanceUpdater* m_worldView;
};
