#pragma once

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"

#include <QVector3D>

// Head at a contact: its own frustum mesh, generated at true size, turned so
// that its start-radius end lies on the start point.
class OrvoSupportHead : public OrvoSupportInstance
{
public:
    OrvoSupportHead(const QVector3D& startPoint, const QVector3D& endPoint, float startRadius, float endRadius);
    OrvoSupportHead(const OrvoSupportHead& other);
    ~OrvoSupportHead() override;

    void accept(OrvoNodeVistor& nv) override;

    QVector3D startPoint() const { return m_startPoint; }
    void setFirstPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setSecondPoint(const QVector3D& point) { m_endPoint = point; }
    // The start radius (the name is shared with bodies and feet).
    float diameter() const { return m_startRadius; }
    float radius() const { return m_startRadius * 0.5f; }
    void setRadius(float value) { m_startRadius = value; }
    void setBodyRadius(float radius) { m_startRadius = 2.0f * radius; }
    float secondRadius() const { return m_endRadius; }
    void setSecondRadius(float radius) { m_endRadius = radius; }
    QSharedPointer<OrvoSupportData> supportData() const { return m_mesh; }

    // Takes the mesh as its child in place of the current one, then
    // re-derives the transform.
    void setSupportDataAndUpdate(const QSharedPointer<OrvoSupportData>& mesh);
    // +z turned onto start - end, centred between the points, unit scale.
    void updateGeometry();

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_startRadius = 0.0f;
    float m_endRadius = 0.0f;
    QSharedPointer<OrvoSupportData> m_mesh;
};
