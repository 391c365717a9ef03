#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Moves the end points of the foot it is applied to.
class OrvoFootPositionChangedVistor : public OrvoNodeVistor
{
public:
    OrvoFootPositionChangedVistor(const QVector3D& startPoint, const QVector3D& endPoint);

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportFoot& node) override;

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
};
