#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QVector3D>

// Moves the joint it is applied to.
class OrvoJointPositionChangedVistor : public OrvoNodeVistor
{
public:
    explicit OrvoJointPositionChangedVistor(const QVector3D& position);

    using OrvoNodeVistor::apply;
    void apply(OrvoSupportJoint& node) override;

private:
    QVector3D m_position;
};
