/*
 * Places one column by transform alone: the mesh comes from the builder, which gives each body of
 * a shape the same one, so size and direction go into this node's scale, attitude and position,
 * not into vertices.
 */
#include "scene/OrvoSupportBody.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportBodyBuilder.h"
#include "scene/detail/OrvoSupportGeometry.h"

OrvoSupportBody::OrvoSupportBody(int shape, const QVector3D& startPoint, const QVector3D& endPoint, float radius)
    : m_startPoint(startPoint)
    , m_endPoint(endPoint)
    , m_diameter(2.0f * radius)
    , m_shape(shape)
{
    auto builder = QSharedPointer<OrvoSupportBodyBuilder>::create();
    addChild(builder->build(shape));
    updateGeometry();
}

OrvoSupportBody::OrvoSupportBody(const OrvoSupportBody& other) = default;
OrvoSupportBody::~OrvoSupportBody() = default;

void OrvoSupportBody::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoSupportBody::updateGeometry()
{
    // With start (0, 0, 10), end (0, 0, 4) and radius 0.5 the scale is (1, 1, 6) and the position
    // (0, 0, 7).
    const float length = detail::segmentLength(m_startPoint, m_endPoint);
    setScale(QVector3D(m_diameter, m_diameter, length));
    setAttitude(detail::attitudeAlong(m_startPoint, m_endPoint));
    setPosition((m_startPoint + m_endPoint) * 0.5f);
}
