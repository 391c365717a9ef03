#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Moves the touch point it is applied to.
class OrvoTouchPointPositionChangedVistor : public OrvoNodeVistor
{
public:
    explicit OrvoTouchPointPositionChangedVistor(const QVector3D& position);

    using OrvoNodeVistor::apply;
    void apply(OrvoTouchSupportInstance& node) override;

private:
    QVector3D m_position;
};
