/*
 * Turns picked triangles and window pixels into world-space hit points and normals, and on a model
 * mesh extends two such hits into a stroke along the horizontal section through the first one.
 * Visiting an instance stores its world matrix, and for a model its mirror flags, before
 * traversing down to the mesh data that uses them. The triangles, pixels and inverse window matrix
 * must therefore be in place before the traversal starts. Support meshes yield a single hit and no
 * stroke.
 */
#include "view/OrvoTriangleIntersectFor3DVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "view/detail/OrvoNormalMap.h"

namespace {

// One crossing of the section through the edge ending at corner h.
struct Crossing
{
    QVector3D point;
    QVector3D normal;
};

}  // namespace

OrvoTriangleIntersectFor3DVistor::OrvoTriangleIntersectFor3DVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

OrvoTriangleIntersectFor3DVistor::~OrvoTriangleIntersectFor3DVistor() = default;

void OrvoTriangleIntersectFor3DVistor::apply(OrvoModelInstance& node)
{
    m_mirrorFlags = node.getMirrorFlags();
    m_currentInstance = &node;
    m_modelMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_modelMatrix);
    traverse(node);
}

void OrvoTriangleIntersectFor3DVistor::apply(OrvoSupportInstance& node)
{
    m_modelMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_modelMatrix);
    traverse(node);
}

// The sample goes into locals first, so a miss leaves the previous hit point and normal as they
// were.
void OrvoTriangleIntersectFor3DVistor::apply(OrvoSupportData& node)
{
    if (m_targetMesh && &node != m_targetMesh)
        return;
    const OrvoSupportData::VertexList* vertices = node.vertexArray();
    const OrvoSupportData::NormalList* normals = node.normalArray();
    const OrvoSupportData::IndexList* indices = node.indexArray();
    if (!vertices || !normals || !indices)
        return;
    QVector3D point, normal;
    if (!sampleHit(m_triangle, m_pixel, *vertices, *normals, *indices, point, normal))
        return;
    m_hitPoint = point;
    m_hitNormal = normal;
}

bool OrvoTriangleIntersectFor3DVistor::sampleHit(std::uint32_t triangle, const QPoint& pixel,
                                                 const QList<QVector3D>& vertices, const QList<QVector3D>& normals,
                                                 const QList<unsigned int>& indices, QVector3D& point,
                                                 QVector3D& normal) const
{
    // Computed in 64 bits, because triangle 1431655766 times 3 would wrap to 2 in 32 bits and pass
    // the range check. Triangle 4 starts at corner 12 and needs at least 15 indices.
    const qint64 c = qint64(triangle) * 3;
    if (c + 2 >= qint64(indices.size()) || c >= qint64(normals.size()))
        return false;
    const unsigned vertex = indices[qsizetype(c)];
    if (vertex >= unsigned(vertices.size()))
        return false;
    const QVector3D p = m_modelMatrix.map(vertices[vertex]);
    // Normals are looked up by corner, vertices through the index list; the triangle's first
    // corner supplies both.
    const QVector3D n = detail::mapNormal(m_modelMatrix, normals[qsizetype(c)]);
    // Window depths 0 and 1 unproject to the two ends of the pixel's line of sight, which is then
    // cut with the plane through p.
    const QVector3D nearPoint = m_inverseWindowMatrix.map(QVector3D(float(pixel.x()), float(pixel.y()), 0.0f));
    const QVector3D farPoint = m_inverseWindowMatrix.map(QVector3D(float(pixel.x()), float(pixel.y()), 1.0f));
    if (!segmentPlaneIntersection(QVector4D(n, -QVector3D::dotProduct(n, p)), nearPoint, farPoint, point))
        return false;
    normal = n;
    return true;
}

void OrvoTriangleIntersectFor3DVistor::apply(OrvoModelData& node)
{
    // This return precedes the clearing, so meshes visited after the target leave its stroke
    // alone. Without a target, each model mesh visited starts the stroke afresh.
    if (m_targetMesh && &node != m_targetMesh)
        return;
    m_strokePoints.clear();
    m_strokeNormals.clear();
    const OrvoModelData::VertexList* vertices = node.vertexArray();
    const OrvoModelData::NormalList* normals = node.normalArray();
    const OrvoModelData::IndexList* indices = node.indexArray();
    if (!vertices || !normals || !indices)
        return;
    // A sample that is no triangle of this mesh, or whose ray runs along its
    // plane, gives no stroke at all rather than points at the origin.
    if (!sampleHit(m_triangle, m_pixel, *vertices, *normals, *indices, m_hitPoint, m_hitNormal)
        || !sampleHit(m_secondTriangle, m_secondPixel, *vertices, *normals, *indices, m_secondHitPoint,
                      m_secondHitNormal))
        return;
    // The two hits come first in the lists, and walkSection relies on that: it compares each new
    // crossing with the last entry and so needs lists that are not empty.
    m_strokePoints << m_hitPoint << m_secondHitPoint;
    m_strokeNormals << m_hitNormal << m_secondHitNormal;
    walkSection(node);
}

// Follows the section from triangle to triangle through twin edges, appending one point per
// crossed edge. It ends where no edge crosses, at an edge without a twin, on coming back in
// through the start corner, or after kMaxSteps.
void OrvoTriangleIntersectFor3DVistor::walkSection(const OrvoModelData& mesh)
{
    OrvoModelData::EdgeTopology* edges = mesh.getEdgeTopology();
    const OrvoModelData::VertexList& vertices = *mesh.vertexArray();
    if (!edges)
        return;
    const qint64 corners = qint64(edges->size());
    const bool mirrored = OrvoModelInstance::reversesWinding(m_mirrorFlags);
    const float height = m_hitPoint.z();
    auto validCorner = [&](qint64 c) { return c >= 0 && c < corners; };
    auto world = [&](qint64 corner, QVector3D& out) {
        const std::int32_t v = (*edges)[std::size_t(corner)].vertex;
        if (v < 0 || v >= vertices.size())
            return false;
        out = m_modelMatrix.map(vertices[v]);
        return true;
    };
    // The section crosses the edge ending at corner h: it rises through the
    // height, or falls through it on a mirrored model.
    auto crossing = [&](qint64 h, Crossing& out) {
        const qint64 next = (*edges)[std::size_t(h)].next;
        if (!validCorner(next) || !validCorner((*edges)[std::size_t(next)].next))
            return false;
        const qint64 previous = (*edges)[std::size_t(next)].next;
        QVector3D u, v, w;
        if (!world(previous, u) || !world(h, v) || !world(next, w))
            return false;
        // The half-open test gives a vertex lying exactly at the height to one side only and
        // rejects level edges, so the division below never meets a zero. Accepting one direction
        // keeps the walk from turning back, since a consistently wound neighbour runs the shared
        // edge the other way.
        const bool crosses = mirrored ? (v.z() <= height && height < u.z()) : (u.z() <= height && height < v.z());
        if (!crosses)
            return false;
        // Measured from v towards u: with u at 2, v at 6 and height 3, s is 0.75. The point takes
        // the height itself as z, so no rounding builds up along the stroke.
        const float s = (height - v.z()) / (u.z() - v.z());
        out.point = QVector3D(v.x() + (u.x() - v.x()) * s, v.y() + (u.y() - v.y()) * s, height);
        // Equals the cross product of v - u and w - u, the face normal for this winding; mirroring
        // reverses the winding, hence the sign change below.
        out.normal = QVector3D::crossProduct(v - w, w - u).normalized();
        if (mirrored)
            out.normal = -out.normal;
        return true;
    };
    const qint64 start = qint64(m_triangle) * 3;
    if (!validCorner(start))
        return;
    qint64 a = start;
    for (int step = 0; step < kMaxSteps; ++step) {
        qint64 h = (*edges)[std::size_t(a)].next;
        bool crossed = false;
        bool open = false;
        // Later steps came in through the edge of a, which cannot cross again;
        // the first triangle's edge of corner 0 is as good as the others.
        const int edgesToTry = step == 0 ? 3 : 2;
        for (int tries = 0; tries < edgesToTry && validCorner(h); ++tries) {
            Crossing found;
            if (crossing(h, found)) {
                // Neighbouring triangles can give the same point when the section passes through a
                // vertex; it is dropped only if the normal matches too, so a change of facet is
                // kept.
                const bool repeat = found.point == m_strokePoints.last() && found.normal == m_strokeNormals.last();
                if (!repeat) {
                    m_strokePoints.append(found.point);
                    m_strokeNormals.append(found.normal);
                }
                OrvoEdgeRecord& edge = (*edges)[std::size_t(h)];
                // The mark goes into the topology obtained from the mesh, and this walk does not
                // reset it.
                edge.visited = 1;
                open = edge.twin < 0;
                // The twin is the same edge seen from the neighbouring triangle, where the next
                // step begins.
                a = edge.twin;
                crossed = true;
                break;
            }
            h = (*edges)[std::size_t(h)].next;
        }
        if (!crossed || open || !validCorner(a) || a == start)
            return;
    }
}
