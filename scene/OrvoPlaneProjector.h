#pragma once

#include "scene/OrvoProjector.h"

#include <QVector4D>

// Projects the pointer onto the plane a·x + b·y + c·z + d = 0 seen from its
// front side (the normal (a, b, c) facing the viewer).
class OrvoPlaneProjector : public OrvoProjector
{
public:
    // Rays within this much of parallel (|n·D|, D the unnormalised near-to-far
    // ray in scene units) are refused.
    static constexpr double kParallelLimit = 50.0;

    OrvoPlaneProjector();
    ~OrvoPlaneProjector() override;

    void setPlane(const QVector4D& plane) { m_plane = plane; }
    const QVector4D& getPlane() const { return m_plane; }

    // False for a plane facing away or a ray nearly parallel to it; the
    // output is then the ray's point closest to the scene origin.
    bool project(int x, int y, QVector3D& out) override;
    // Writes both the plane hit and the ray's point closest to the origin.
    virtual bool projectWithClosest(int x, int y, QVector3D& hit, QVector3D& closest);

private:
    QVector4D m_plane;
};
