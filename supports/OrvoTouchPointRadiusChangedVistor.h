#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Gives the touch point it is applied to a new radius (and scale).
class OrvoTouchPointRadiusChangedVistor : public OrvoNodeVistor
{
public:
    explicit OrvoTouchPointRadiusChangedVistor(float radius);

    using OrvoNodeVistor::apply;
    void apply(OrvoTouchSupportInstance& node) override;

private:
    float m_radius;
};
