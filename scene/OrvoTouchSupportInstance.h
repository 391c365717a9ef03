#pragma once

#include "scene/OrvoSupportInstance.h"

#include <QVector3D>

// Touch point: the shared ball mesh, placed at the point and scaled by the radius.
class OrvoTouchSupportInstance : public OrvoSupportInstance
{
public:
    OrvoTouchSupportInstance(const QVector3D& position, float radius);
    OrvoTouchSupportInstance(const OrvoTouchSupportInstance& other);
    ~OrvoTouchSupportInstance() override;

    void accept(OrvoNodeVistor& nv) override;

    float radius() const { return m_radius; }
    // Stores the radius and scales the ball to it.
    void setRadius(float radius);

private:
    float m_radius = 0.0f;
};
