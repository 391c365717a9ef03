#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Gives the body or foot it is applied to a new radius.
class OrvoBodyRadiusChangedVistor : public OrvoNodeVistor
{
public:
    OrvoBodyRadiusChangedVistor(float radius, const QVector3D& startPoint, const QVector3D& endPoint);

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportFoot& node) override;
    void apply(OrvoSupportBody& node) override;

private:
    float m_radius;
    // Kept for callers that pass them; the resize does not use them.
    QVector3D m_startPoint;
    QVector3D m_endPoint;
};
