#pragma once

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoTrackBall.h"

// Puts the rotate gizmo and the move and scale handles at the centre of the
// selection after every selection change, or switches them off without one.
// It never repaints by itself.
class TrackBallUpdater : public OrvoModelInstanceManager::OnSelectedListener
{
public:
    TrackBallUpdater(const spOrvoTrackBall& trackBall, const spOrvoPositionAttitudeTransfrom& transform);

    void setIndicators(const spOrvoBillBoard& moveIndicator, const spOrvoBillBoard& scaleIndicator);
    void onSelected(OrvoModelInstanceManager* manager) override;

private:
    void setIndicatorsActive(bool active, const QVector3D& centre);

    spOrvoTrackBall m_trackBall;
    spOrvoPositionAttitudeTransfrom m_transform;
    spOrvoBillBoard m_moveIndicator;
    spOrvoBillBoard m_scaleIndicator;
};
