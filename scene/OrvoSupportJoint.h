#pragma once

#include "scene/OrvoSupportInstance.h"

#include <QVector3D>

// Joint: the shared ball mesh, placed at the point and scaled by the radius.
class OrvoSupportJoint : public OrvoSupportInstance
{
public:
    OrvoSupportJoint(const QVector3D& position, float radius);
    OrvoSupportJoint(const OrvoSupportJoint& other);
    ~OrvoSupportJoint() override;

    void accept(OrvoNodeVistor& nv) override;

    float radius() const { return m_radius; }
    // Stores the radius and scales the ball to it.
    void setRadius(float radius);

private:
    float m_radius = 0.0f;
};
