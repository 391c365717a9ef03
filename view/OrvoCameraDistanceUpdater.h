#pragma once

// Receives the animated camera distance (the world view): sets it, keeps it as
// the last distance and schedules a repaint.
class OrvoCameraDistanceUpdater
{
public:
    virtual ~OrvoCameraDistanceUpdater() = default;

    virtual void applyCameraDistance(float distance) = 0;
};
