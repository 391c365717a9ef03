#pragma once

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"

#include <QVector3D>

// Foot under a column: the shared foot mesh of its shape, always upright,
// its wide end down.
class OrvoSupportFoot : public OrvoSupportInstance
{
public:
    OrvoSupportFoot(int shape, const QVector3D& startPoint, const QVector3D& endPoint, float radius);
    OrvoSupportFoot(const OrvoSupportFoot& other);
    ~OrvoSupportFoot() override;

    void accept(OrvoNodeVistor& nv) override;

    QVector3D startPoint() const { return m_startPoint; }
    void setFirstPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setSecondPoint(const QVector3D& point) { m_endPoint = point; }
    float diameter() const { return m_diameter; }
    float radius() const { return m_diameter * 0.5f; }
    void setRadius(float value) { m_diameter = value; }
    void setBodyRadius(float radius) { m_diameter = 2.0f * radius; }
    int shape() const { return m_shape; }
    QSharedPointer<OrvoSupportData> supportData() const { return m_mesh; }

    // Moves both end points under the foot's position (their z stays), takes
    // the mesh as its child and re-derives the transform.
    void setSupportDataAndUpdate(const QSharedPointer<OrvoSupportData>& mesh);
    // Scale (d, d, L), centred between the points; the attitude stays identity.
    void updateGeometry();

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_diameter = 0.0f;
    QSharedPointer<OrvoSupportData> m_mesh;
    int m_shape = 0;
};
