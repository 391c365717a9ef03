/*
 * Keeps a triangle mesh as two plain lists, points and corner indices, so that it can be cut and
 * moved without keeping up any connectivity. One of the assign overloads fills the lists from
 * model data or from a CGAL mesh; clip and transform then rework them in place. toModelDataAndMesh
 * writes the lists out as model data and as a connected mesh with the same numbering. It also
 * starts a fresh m_direct, which appendToMesh goes on using, so appending belongs after it and on
 * the same mesh.
 */
#include "boolOperation/OrvoScanSoup.h"

#include "scene/OrvoModelData.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Marks a point that no kept triangle uses while clip renumbers; as the largest 32-bit value it
// lies above the real indices.
constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);

// Angle at b between the directions to a and c, from 0 to pi. Taking atan2 of the cross product's
// length and the dot product needs no normalising: at a right angle the dot product is 0 and the
// result is pi/2.
double soupAngle(const OrvoCgalPoint& a, const OrvoCgalPoint& b, const OrvoCgalPoint& c)
{
    const OrvoCgalKernel::Vector_3 u = a - b, v = c - b;
    return std::atan2(std::sqrt(CGAL::cross_product(u, v).squared_length()), u * v);
}

OrvoCgalPoint soupPointOf(const QVector3D& v)
{
    return OrvoCgalPoint(double(v.x()), double(v.y()), double(v.z()));
}

}  // namespace

// The lists are filled whatever the result. False tells the caller that a triangle repeats a
// corner, or that the point or triangle check failed.
bool OrvoScanSoup::assign(const OrvoModelData& data)
{
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    m_points.clear();
    m_points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices)
        m_points.push_back(soupPointOf(v));
    m_triangles.clear();
    m_triangles.reserve(std::size_t(indices.size() / 3));
    bool clean = true;
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const Triangle triangle{indices[t], indices[t + 1], indices[t + 2]};
        clean = clean && triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2];
        // Stored even with a repeated corner, so triangle t of the soup stays triangle t of the
        // index list.
        m_triangles.push_back(triangle);
    }
    return clean && OrvoDirectSoupMesh::pointsDistinct(m_points) && OrvoDirectSoupMesh::trianglesDistinct(m_triangles);
}

void OrvoScanSoup::assign(const OrvoCgalMesh& mesh)
{
    // Sized by num_vertices, which also counts removed vertices, because it is indexed by raw
    // vertex number. The points are packed: with vertices 0, 1 and 3 left, vertex 3 becomes point
    // 2.
    std::vector<std::uint32_t> renumbered(mesh.num_vertices(), 0);
    m_points.clear();
    m_points.reserve(mesh.number_of_vertices());
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        renumbered[std::size_t(v)] = std::uint32_t(m_points.size());
        m_points.push_back(mesh.point(v));
    }
    m_triangles.clear();
    m_triangles.reserve(mesh.number_of_faces());
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        Triangle triangle{};
        int k = 0;
        for (OrvoCgalMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            if (k < 3)
                triangle[std::size_t(k)] = renumbered[std::size_t(v)];
            ++k;
        }
        // Faces with more than three corners are dropped, not split; k counts past 3 just to
        // detect them.
        if (k == 3)
            m_triangles.push_back(triangle);
    }
}

// Keeps what lies on the plane's negative side or on the plane itself. The cut is left open: no
// triangles are added to cover it.
void OrvoScanSoup::clip(const OrvoCgalKernel::Plane_3& plane)
{
    const auto n = std::uint32_t(m_points.size());
    std::vector<signed char> side(n);
    for (std::uint32_t i = 0; i < n; ++i)
        side[i] = static_cast<signed char>(plane.oriented_side(m_points[i]));
    const auto value = [&plane](const OrvoCgalPoint& p) {
        return plane.a() * p.x() + plane.b() * p.y() + plane.c() * p.z() + plane.d();
    };
    // One crossing point per edge, computed from its lower corner so that
    // both triangles of the edge get the same point; numbered after the
    // existing points until the renumbering below.
    std::vector<OrvoCgalPoint> crossings;
    std::unordered_map<std::uint64_t, std::uint32_t> crossingOf;
    const auto crossing = [&](std::uint32_t u, std::uint32_t v) {
        const std::uint32_t lo = std::min(u, v), hi = std::max(u, v);
        // The key holds the lower index in the upper 32 bits and the higher one below. The number
        // offered is the slot the push below will fill, shifted by n; an edge met before keeps its
        // first number.
        const auto [at, added] = crossingOf.try_emplace(std::uint64_t(lo) << 32 | hi, n + std::uint32_t(crossings.size()));
        if (added) {
            const OrvoCgalPoint& p = m_points[lo];
            const OrvoCgalPoint& q = m_points[hi];
            const double dp = value(p), dq = value(q);
            // Fraction of the way from p to q where the value reaches zero: dp = -1 and dq = 3
            // give -1 / -4 = 0.25. The plane's normal need not have unit length, since its scale
            // cancels. The clamp keeps a rounded result on the edge, and equal values take the
            // midpoint instead of dividing by zero.
            const double t = dp != dq ? std::clamp(dp / (dp - dq), 0.0, 1.0) : 0.5;
            crossings.push_back(p + t * (q - p));
        }
        return at->second;
    };
    // The reference may point into crossings, which a further crossing() call can reallocate, so
    // make those calls first.
    const auto point = [&](std::uint32_t i) -> const OrvoCgalPoint& { return i < n ? m_points[i] : crossings[i - n]; };
    std::vector<Triangle> kept;
    kept.reserve(m_triangles.size());
    for (const Triangle& t : m_triangles) {
        const int s[3] = {side[t[0]], side[t[1]], side[t[2]]};
        const int negatives = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
        const int positives = (s[0] > 0) + (s[1] > 0) + (s[2] > 0);
        // This test comes first, so a triangle lying wholly in the plane is kept, while one that
        // only touches the plane from the positive side is dropped below.
        if (positives == 0) {
            kept.push_back(t);
            continue;
        }
        if (negatives == 0)
            continue;
        // r is the corner that is alone on its side (or on the plane).
        const int alone = negatives + positives == 2 ? 0 : negatives == 1 ? -1 : 1;
        // Both signs occur here, so two non-zero sides mean one corner on the plane. Sides 1, -1,
        // 1 give alone = -1 and r = 1. Taking b and c cyclically after a preserves the winding.
        const int r = s[0] == alone ? 0 : s[1] == alone ? 1 : 2;
        const std::uint32_t a = t[std::size_t(r)], b = t[std::size_t((r + 1) % 3)], c = t[std::size_t((r + 2) % 3)];
        if (alone == 0) {
            const std::uint32_t x = crossing(b, c);
            // The plane passes through a and x, and the half holding the negative one of b and c
            // stays.
            kept.push_back(side[b] < 0 ? Triangle{a, b, x} : Triangle{a, x, c});
        } else if (alone < 0) {
            kept.push_back({a, crossing(a, b), crossing(c, a)});
        } else {
            // b, c, then the crossings on c-a and a-b: a quadrangle in the
            // triangle's plane, split where the empty-circle test says.
            const std::uint32_t q[4] = {b, c, crossing(c, a), crossing(a, b)};
            // Sums the angles at the opposite corners q[1] and q[3]. Above pi, say 100 + 100
            // degrees, the diagonal joins these two; otherwise, a tie included, it joins q[0] and
            // q[2].
            const bool bd = soupAngle(point(q[0]), point(q[1]), point(q[2])) +
                                soupAngle(point(q[2]), point(q[3]), point(q[0])) >
                            M_PI;
            if (bd) {
                kept.push_back({q[0], q[1], q[3]});
                kept.push_back({q[1], q[2], q[3]});
            } else {
                kept.push_back({q[0], q[1], q[2]});
                kept.push_back({q[0], q[2], q[3]});
            }
        }
    }
    std::vector<std::uint32_t> renumbered(n + crossings.size(), kNoSlot);
    for (const Triangle& t : kept) {
        for (std::uint32_t i : t)
            renumbered[i] = 0;
    }
    std::vector<OrvoCgalPoint> points;
    points.reserve(n + crossings.size());
    // Numbers the used points in ascending old order, so surviving original points come before the
    // crossings. If 0, 2 and 5 are used, they become 0, 1 and 2.
    for (std::uint32_t i = 0; i < renumbered.size(); ++i) {
        if (renumbered[i] == kNoSlot)
            continue;
        renumbered[i] = std::uint32_t(points.size());
        points.push_back(point(i));
    }
    for (Triangle& t : kept) {
        for (std::uint32_t& i : t)
            i = renumbered[i];
    }
    // Replaced only now, because point() reads m_points up to the end of the renumbering.
    m_points = std::move(points);
    m_triangles = std::move(kept);
}

void OrvoScanSoup::transform(const CGAL::Aff_transformation_3<OrvoCgalKernel>& turn)
{
    for (OrvoCgalPoint& p : m_points)
        p = turn.transform(p);
}

bool OrvoScanSoup::toModelDataAndMesh(OrvoModelData& data, OrvoCgalMesh& mesh)
{
    mesh.clear();
    m_direct = OrvoDirectSoupMesh();
    std::vector<OrvoCgalPoint> rounded;
    rounded.reserve(m_points.size());
    // Rounded to float first, so that the mesh is built on exactly the coordinates the model data
    // will store. Points that differ only beyond float precision coincide here, before addPoints
    // sees them.
    for (const OrvoCgalPoint& p : m_points)
        rounded.emplace_back(double(float(p.x())), double(float(p.y())), double(float(p.z())));
    // In a closed mesh each triangle accounts for one and a half edges: 12 triangles reserve 18 +
    // 3 = 21.
    mesh.reserve(OrvoCgalMesh::size_type(rounded.size()), OrvoCgalMesh::size_type(3 * m_triangles.size() / 2 + 3),
                 OrvoCgalMesh::size_type(m_triangles.size()));
    bool joined = m_direct.addPoints(mesh, rounded, OrvoDirectSoupMesh::EqualPoints::Refuse);
    for (std::size_t t = 0; joined && t < m_triangles.size(); ++t)
        joined = m_direct.addTriangle(mesh, m_triangles[t][0], m_triangles[t][1], m_triangles[t][2]);
    // On failure the mesh is left empty and data is untouched, as its lists are set only after
    // this point.
    if (!joined || !m_direct.joinsClean(mesh, OrvoDirectSoupMesh::UnusedPoints::Refuse)) {
        mesh.clear();
        return false;
    }
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    vertices->reserve(qsizetype(rounded.size()));
    for (const OrvoCgalPoint& p : rounded)
        vertices->append(QVector3D(float(p.x()), float(p.y()), float(p.z())));
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    indices->reserve(qsizetype(3 * m_triangles.size()));
    for (const Triangle& t : m_triangles)
        *indices << t[0] << t[1] << t[2];
    data.setVertexArray(vertices);
    // One entry per index, so three per triangle.
    data.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(indices->size()));
    data.setIndexArray(indices);
    return true;
}

bool OrvoScanSoup::appendToMesh(const OrvoModelData& data, int firstVertex, int firstTriangle, OrvoCgalMesh& mesh)
{
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    // New vertices must start exactly where the mesh's numbering ends, so that an index in data is
    // also the vertex number in the mesh.
    if (firstVertex != int(mesh.num_vertices()) || firstVertex > vertices.size()
        || 3 * qsizetype(firstTriangle) > indices.size())
        return false;
    std::vector<Triangle> added;
    for (qsizetype t = 3 * qsizetype(firstTriangle); t + 2 < indices.size(); t += 3) {
        const Triangle triangle{indices[t], indices[t + 1], indices[t + 2]};
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2])
            continue;
        // The range check runs over all added triangles before the mesh is changed, so a refusal
        // here leaves it as it was. Triangles with a repeated corner have already been skipped,
        // whatever their indices.
        if (*std::max_element(triangle.begin(), triangle.end()) >= std::uint32_t(vertices.size()))
            return false;
        added.push_back(triangle);
    }
    std::vector<OrvoCgalPoint> points;
    points.reserve(std::size_t(vertices.size() - firstVertex));
    for (qsizetype i = firstVertex; i < vertices.size(); ++i)
        points.push_back(soupPointOf(vertices[i]));
    // From here on a false return does not undo what was already added to the mesh.
    if (!m_direct.addPoints(mesh, points, OrvoDirectSoupMesh::EqualPoints::Refuse))
        return false;
    for (const Triangle& t : added) {
        if (!m_direct.addTriangle(mesh, t[0], t[1], t[2]))
            return false;
    }
    return m_direct.joinsClean(mesh, OrvoDirectSoupMesh::UnusedPoints::Refuse);
}

OrvoScanSoup::Polygons OrvoScanSoup::polygons() const
{
    Polygons out;
    out.reserve(m_triangles.size());
    for (const Triangle& t : m_triangles)
        out.push_back({t[0], t[1], t[2]});
    return out;
}
