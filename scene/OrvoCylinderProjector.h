#pragma once

#include "scene/OrvoProjector.h"

#include <QQuaternion>
#include <QVector4D>

// Rotation about one trackball ring. The cylinder around the ring's axis
// only chooses a plane: the one through the centre across the axis while the
// view looks nearly along it, otherwise the plane along the axis that touches
// the cylinder on the far side. The pointer lands on that plane.
class OrvoCylinderProjector : public OrvoProjector
{
public:
    OrvoCylinderProjector();
    ~OrvoCylinderProjector() override;

    void setCylinder(float x, float y, float z, float radius, float height);
    // 0, 1, 2: the X, Y or Z axis; any other mode keeps the axis.
    void setAxisMode(int mode);

    // Always true; a ray parallel to the chosen plane leaves the output alone.
    bool project(int x, int y, QVector3D& out) override;
    // The turn from the previous to the current point, both projected by this
    // projector's last project call.
    QQuaternion rotationBetween(const QVector3D& previous, const QVector3D& current) const;

    QVector3D getCentre() const { return m_centre; }
    float getRadius() const { return m_radius; }
    float getHeight() const { return m_height; }
    QVector3D getAxis() const { return m_axis; }
    QVector4D getTargetPlane() const { return m_targetPlane; }
    bool isTangentMode() const { return m_tangentMode; }
    QVector3D getTangentStart() const { return m_tangentStart; }
    QVector3D getTangentEnd() const { return m_tangentEnd; }

    // Rays closer to the axis than about 18.4 degrees (|axis x ray|^2 below
    // this) use the plane across the axis.
    static constexpr float kAlongAxisLimit = 0.1f;
    // Degrees turned per radius of travel across the tangent line.
    static constexpr float kTangentDegreesPerRadius = 20.0f;

private:
    QVector3D m_centre;
    float m_radius = 1.0f;
    float m_height = 1.0f;
    QVector3D m_tangentStart;
    QVector3D m_tangentEnd;
    QVector4D m_targetPlane;
    bool m_tangentMode = false;
    QVector3D m_axis{0.0f, 0.0f, 1.0f};
};
