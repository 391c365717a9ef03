#pragma once

#include "scene/OrvoSupportBuilder.h"

#include <QVector3D>

// Generates a head to size: an octagonal frustum along z, its start radius at
// the +z end, as long as the two points are apart.
class OrvoSupportHeadBuilder final : public OrvoSupportBuilder
{
public:
    static constexpr int kTriangles = 32;

    void setStartPoint(const QVector3D& point) { m_startPoint = point; }
    void setEndPoint(const QVector3D& point) { m_endPoint = point; }
    void setStartRadius(float radius) { m_startRadius = radius; }
    void setEndRadius(float radius) { m_endRadius = radius; }

    void setSupportData(QSharedPointer<OrvoSupportData> data) override { m_target = std::move(data); }
    // Fills the target mesh and returns it; non-finite inputs leave it empty.
    QSharedPointer<OrvoSupportData> build(int shape) override;

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_startRadius = 0.0f;
    float m_endRadius = 0.0f;
    QSharedPointer<OrvoSupportData> m_target;
};
