#pragma once

#include "scene/OrvoSupportInstance.h"

#include <QVector3D>

// Column between two points: the shared unit column mesh of its shape,
// stretched from the end point to the start point.
class OrvoSupportBody : public OrvoSupportInstance
{
public:
    OrvoSupportBody(int shape, const QVector3D& startPoint, const QVector3D& endPoint, float radius);
    OrvoSupportBody(const OrvoSupportBody& other);
    ~OrvoSupportBody() override;

    void accept(OrvoNodeVistor& nv) override;

    QVector3D startPoint() const { return m_startPoint; }
    void setFirstPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setSecondPoint(const QVector3D& point) { m_endPoint = point; }
    float diameter() const { return m_diameter; }
    float radius() const { return m_diameter * 0.5f; }
    void setRadius(float value) { m_diameter = value; }
    void setBodyRadius(float radius) { m_diameter = 2.0f * radius; }
    // The shape code asked for, kept even where the mesh fell back to another.
    int shape() const { return m_shape; }

    // Scale (d, d, L), +z turned onto start - end, centred between the points.
    void updateGeometry();

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_diameter = 0.0f;
    int m_shape = 0;
};
