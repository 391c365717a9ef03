/*
 * Hangs the shared mesh under a node of its own, so instances differ in transform and radius and
 * not in geometry.
 */
#include "scene/OrvoTouchSupportInstance.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportTouchPointBuilder.h"

OrvoTouchSupportInstance::OrvoTouchSupportInstance(const QVector3D& position, float radius)
{
    setPosition(position);
    setRadius(radius);
    auto builder = QSharedPointer<OrvoSupportTouchPointBuilder>::create();
    addChild(builder->build(1));
}

OrvoTouchSupportInstance::OrvoTouchSupportInstance(const OrvoTouchSupportInstance& other) = default;
OrvoTouchSupportInstance::~OrvoTouchSupportInstance() = default;

void OrvoTouchSupportInstance::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    // A named local, so that it lives until apply has returned.
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoTouchSupportInstance::setRadius(float radius)
{
    m_radius = radius;
    // With a ball of radius 1.05, a value of 2 gives about 2.1.
    setScale(QVector3D(radius, radius, radius));
}
