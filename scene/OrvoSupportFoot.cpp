/*
 * Stands a shared foot mesh between two points by scale and position alone. The constructor and
 * setSupportDataAndUpdate attach a mesh and then call updateGeometry, which derives the transform.
 * The point and size setters only store, so updateGeometry has to follow them.
 */
#include "scene/OrvoSupportFoot.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportFootBuilder.h"
#include "scene/detail/OrvoSupportGeometry.h"

OrvoSupportFoot::OrvoSupportFoot(int shape, const QVector3D& startPoint, const QVector3D& endPoint, float radius)
    : m_startPoint(startPoint)
    , m_endPoint(endPoint)
    , m_diameter(2.0f * radius)
    , m_shape(shape)
{
    auto builder = QSharedPointer<OrvoSupportFootBuilder>::create();
    m_mesh = builder->build(shape);
    addChild(m_mesh);
    updateGeometry();
}

OrvoSupportFoot::OrvoSupportFoot(const OrvoSupportFoot& other) = default;
OrvoSupportFoot::~OrvoSupportFoot() = default;

void OrvoSupportFoot::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoSupportFoot::setSupportDataAndUpdate(const QSharedPointer<OrvoSupportData>& mesh)
{
    // The node may have moved since its points were set; without this step updateGeometry would
    // pull it back to the old x and y.
    const QVector3D here = getPosition();
    m_startPoint.setX(here.x());
    m_startPoint.setY(here.y());
    m_endPoint.setX(here.x());
    m_endPoint.setY(here.y());
    replaceMeshChild(m_mesh, mesh);
    m_mesh = mesh;
    updateGeometry();
}

void OrvoSupportFoot::updateGeometry()
{
    const float length = detail::segmentLength(m_startPoint, m_endPoint);
    // Radius 2 with points (0, 0, 0) and (0, 0, 10) gives scale (4, 4, 10) and position (0, 0, 5).
    setScale(QVector3D(m_diameter, m_diameter, length));
    setPosition((m_startPoint + m_endPoint) * 0.5f);
}
