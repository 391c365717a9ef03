#pragma once

#include "scene/OrvoProjector.h"

// Projects the pointer onto a sphere, the side facing the viewer; beside the
// sphere, onto the plane through its centre that faces the viewer. Free
// rotation of the selection drags over it.
class OrvoSpherePlaneProjector : public OrvoProjector
{
public:
    OrvoSpherePlaneProjector();
    ~OrvoSpherePlaneProjector() override;

    void setSphere(float x, float y, float z, float radius);
    QVector3D getCentre() const { return QVector3D(m_sphere[0], m_sphere[1], m_sphere[2]); }
    float getRadius() const { return m_sphere[3]; }

    // Always true; when even the fallback plane is parallel to the ray the
    // output is left as the caller set it.
    bool project(int x, int y, QVector3D& out) override;

private:
    float m_sphere[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
