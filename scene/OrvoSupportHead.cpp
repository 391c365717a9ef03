/*
 * Gives each head a frustum mesh of its own and turns it onto the line between its two points. The
 * constructor has the builder fill m_mesh, attaches it and calls updateGeometry. That call sets
 * attitude and position only, so after a change of radius or length the mesh has to be replaced
 * through setSupportDataAndUpdate.
 */
#include "scene/OrvoSupportHead.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportHeadBuilder.h"
#include "scene/detail/OrvoSupportGeometry.h"

OrvoSupportHead::OrvoSupportHead(const QVector3D& startPoint, const QVector3D& endPoint, float startRadius,
                                 float endRadius)
    : m_startPoint(startPoint)
    , m_endPoint(endPoint)
    , m_startRadius(startRadius)
    , m_endRadius(endRadius)
    , m_mesh(QSharedPointer<OrvoSupportData>::create())
{
    OrvoSupportHeadBuilder builder;
    builder.setStartPoint(startPoint);
    builder.setEndPoint(endPoint);
    builder.setStartRadius(startRadius);
    builder.setEndRadius(endRadius);
    // The builder fills and returns this same object, so m_mesh is also the child attached below.
    builder.setSupportData(m_mesh);
    addChild(builder.build(1));
    updateGeometry();
}

OrvoSupportHead::OrvoSupportHead(const OrvoSupportHead& other) = default;
OrvoSupportHead::~OrvoSupportHead() = default;

void OrvoSupportHead::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoSupportHead::setSupportDataAndUpdate(const QSharedPointer<OrvoSupportData>& mesh)
{
    // m_mesh must still hold the old child here, or the old mesh would stay attached.
    replaceMeshChild(m_mesh, mesh);
    m_mesh = mesh;
    updateGeometry();
}

void OrvoSupportHead::updateGeometry()
{
    setAttitude(detail::attitudeAlong(m_startPoint, m_endPoint));
    setPosition((m_startPoint + m_endPoint) * 0.5f);
}
