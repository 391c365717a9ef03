/*
 * Finds the world point where a pixel's ray meets the plane of one numbered triangle. The instance
 * overloads rebuild the model matrix and then traverse, so a mesh below them is tested with its
 * own instance's transform. Both mesh overloads feed one template, which maps a corner and its
 * normal to world space and cuts the unprojected pixel ray with their plane. Triangle, pixel and
 * inverse matrix must be set before a node accepts the visitor.
 */
#include "view/OrvoTriangleIntersectVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "view/detail/OrvoNormalMap.h"

OrvoTriangleIntersectVistor::OrvoTriangleIntersectVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

OrvoTriangleIntersectVistor::~OrvoTriangleIntersectVistor() = default;

void OrvoTriangleIntersectVistor::setColor(const QColor& color)
{
    // Red is the low byte: red 5, green 1, blue 0 gives triangle 261.
    hitTriangle = std::uint32_t(color.blue()) * 65536u + std::uint32_t(color.green()) * 256u
                  + std::uint32_t(color.red());
}

void OrvoTriangleIntersectVistor::apply(OrvoModelInstance& node)
{
    // Recorded before any mesh is tested, so a non-null instance() alone does not mean a hit.
    m_currentInstance = &node;
    m_modelMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_modelMatrix);
    traverse(node);
}

void OrvoTriangleIntersectVistor::apply(OrvoSupportInstance& node)
{
    m_modelMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_modelMatrix);
    traverse(node);
}

void OrvoTriangleIntersectVistor::apply(OrvoModelData& node)
{
    intersect(node, node.vertexArray(), node.normalArray(), node.indexArray());
}

void OrvoTriangleIntersectVistor::apply(OrvoSupportData& node)
{
    intersect(node, node.vertexArray(), node.normalArray(), node.indexArray());
}

template <typename Vertices, typename Normals, typename Indices>
void OrvoTriangleIntersectVistor::intersect(const OrvoNode& mesh, const Vertices* vertices, const Normals* normals,
                                            const Indices* indices)
{
    if (m_targetMesh && &mesh != m_targetMesh)
        return;
    if (!vertices || !normals || !indices)
        return;
    // A number that is no triangle of this mesh gives no point at all.
    const qint64 c = qint64(hitTriangle) * 3;
    // Normals are stored per index entry, not per vertex: triangle 4 reads index entry 12 and
    // normal 12.
    if (c + 2 >= qint64(indices->size()) || c >= qint64(normals->size()))
        return;
    const unsigned vertex = (*indices)[qsizetype(c)];
    if (vertex >= unsigned(vertices->size()))
        return;
    const QVector3D p = m_modelMatrix.map((*vertices)[vertex]);
    // Not normalised: a scaled instance keeps the scale's effect on the length.
    const QVector3D n = detail::mapNormal(m_modelMatrix, (*normals)[qsizetype(c)]);
    // The offset scales with n, so an unnormalised normal describes the same plane.
    const QVector4D plane(n, -QVector3D::dotProduct(n, p));
    const QVector3D nearPoint = m_inverseWindowMatrix.map(QVector3D(float(m_pixel.x()), float(m_pixel.y()), 0.0f));
    const QVector3D farPoint = m_inverseWindowMatrix.map(QVector3D(float(m_pixel.x()), float(m_pixel.y()), 1.0f));
    QVector3D hit;
    if (!segmentPlaneIntersection(plane, nearPoint, farPoint, hit))
        return;
    m_hitPoint = hit;
    m_hitNormal = n;
    m_hit = true;
}
