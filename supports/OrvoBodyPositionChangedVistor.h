#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Moves the end points of the body it is applied to.
class OrvoBodyPositionChangedVistor : public OrvoNodeVistor
{
public:
    OrvoBodyPositionChangedVistor(float radius, const QVector3D& startPoint, const QVector3D& endPoint);

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportBody& node) override;

private:
    float m_radius;  // kept for callers that pass it; the move does not use it
    QVector3D m_startPoint;
    QVector3D m_endPoint;
};
