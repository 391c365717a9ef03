#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Gives the joint it is applied to a new radius (and scale).
class OrvoJointRadiusChangedVistor : public OrvoNodeVistor
{
public:
    explicit OrvoJointRadiusChangedVistor(float radius);

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportJoint& node) override;

private:
    float m_radius;
};
