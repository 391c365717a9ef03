/*
 * Turns a selection change into gizmo state: onSelected() takes the centre of the selection's
 * bounding box and passes it to the transform and, through setIndicatorsActive(), to both handles;
 * each of these pointers is checked and may be null.
 */
#include "view/TrackBallUpdater.h"

TrackBallUpdater::TrackBallUpdater(const spOrvoTrackBall& trackBall, const spOrvoPositionAttitudeTransfrom& transform)
    : m_trackBall(trackBall), m_transform(transform)
{
}

void TrackBallUpdater::setIndicators(const spOrvoBillBoard& moveIndicator, const spOrvoBillBoard& scaleIndicator)
{
    // New handles get their state and position at the next onSelected() call.
    m_moveIndicator = moveIndicator;
    m_scaleIndicator = scaleIndicator;
}

void TrackBallUpdater::onSelected(OrvoModelInstanceManager* manager)
{
    if (!manager || !manager->hasSelection()) {
        if (m_trackBall)
            m_trackBall->setHasSelection(false);
        setIndicatorsActive(false, QVector3D());
        return;
    }
    const OrvoBoundingBox box = manager->selectionBoundingBox();
    const QVector3D centre = box.center();
    if (m_trackBall)
        m_trackBall->setHasSelection(true);
    if (m_transform)
        m_transform->setPosition(centre);
    setIndicatorsActive(true, centre);
}

void TrackBallUpdater::setIndicatorsActive(bool active, const QVector3D& centre)
{
    for (const spOrvoBillBoard& b : {m_moveIndicator, m_scaleIndicator}) {
        if (!b)
            continue;
        b->setActive(active);
        // A handle that is switched off keeps its last position.
        if (active)
            b->setPosition(centre);
    }
}
