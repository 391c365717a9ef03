/*
 * Lets the builder fill a mesh on construction, hangs the result under the node and derives the
 * node's position from the box around the feet.
 */
#include "scene/OrvoSupportBase.h"

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportBaseBuilder.h"

OrvoSupportBase::OrvoSupportBase(const QList<QVector3D>& points, const QVector3D& centre, int baseType,
                                 float height, float radius)
    : m_mesh(QSharedPointer<OrvoSupportData>::create())
    , m_points(points)
    , m_centre(centre)
    , m_baseType(baseType)
    , m_height(height)
    , m_radius(radius)
{
    OrvoSupportBaseBuilder builder;
    builder.setPoints(points);
    builder.setBaseType(baseType);
    builder.setHeight(height);
    builder.setRadius(radius);
    builder.setSupportData(m_mesh);
    addChild(builder.build(1));
    // Read after build, which is what sets it.
    m_built = builder.inputsAccepted();
    // Replaces the centre passed in by the one computed from the points.
    updateGeometry();
}

OrvoSupportBase::OrvoSupportBase(const OrvoSupportBase& other) = default;
OrvoSupportBase::~OrvoSupportBase() = default;

void OrvoSupportBase::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoSupportBase::setSupportData(const QSharedPointer<OrvoSupportData>& mesh)
{
    // The old mesh is handed over here, so the member may change just afterwards.
    replaceMeshChild(m_mesh, mesh);
    m_mesh = mesh;
    updateGeometry();
}

void OrvoSupportBase::updateGeometry()
{
    OrvoBoundingBox box;
    for (const QVector3D& p : std::as_const(m_points))
        box.expandBy(p);
    m_centre = box.valid() ? box.center() : QVector3D();
    const bool slab = m_baseType == 2 || m_baseType == 3 || m_baseType == 4;
    // Height 2 gives z 1.0 for type 3 and z 1.4 for type 1.
    setPosition(QVector3D(m_centre.x(), m_centre.y(), m_height * (slab ? 0.5f : 0.7f)));
}
