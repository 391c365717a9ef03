#include "boolOperation/OrvoScanSoup.h"

#include "scene/OrvoModelData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

constexpr std::uint32_t kNoSlot = ~std::uint32_t(0);

std::uint64_t soupMix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Equal coordinates give equal bits; -0 is made +0, since they compare equal.
std::uint32_t soupBits(float f)
{
    f += 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::uint64_t soupHash(const QVector3D& p)
{
    return soupMix((std::uint64_t(soupBits(p.x())) << 32 | soupBits(p.y())) ^ soupMix(soupBits(p.z())));
}

std::uint64_t soupHash(const OrvoScanSoup::Triangle& t)
{
    return soupMix((std::uint64_t(t[0]) << 32 | t[1]) ^ soupMix(t[2]));
}

OrvoScanSoup::Triangle soupSorted(OrvoScanSoup::Triangle t)
{
    std::sort(t.begin(), t.end());
    return t;
}

// Open addressing over indices into `values`: a slot table at most half
// full, so that a probe ends soon.
template <typename Value>
class SoupSlots
{
public:
    SoupSlots(std::vector<std::uint32_t>& slots, const std::vector<Value>& values) : m_slots(slots), m_values(values) {}

    void reset(std::size_t count)
    {
        std::size_t size = 64;
        while (size < 2 * count)
            size *= 2;
        m_slots.assign(size, kNoSlot);
    }

    // False when an equal value is there already.
    bool insert(std::uint32_t index)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::size_t(soupHash(m_values[index])) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t held = m_slots[slot];
            if (held == kNoSlot) {
                m_slots[slot] = index;
                return true;
            }
            if (m_values[held] == m_values[index])
                return false;
        }
    }

private:
    std::vector<std::uint32_t>& m_slots;
    const std::vector<Value>& m_values;
};

bool soupPointsDistinct(std::vector<std::uint32_t>& slots, const std::vector<QVector3D>& points)
{
    SoupSlots<QVector3D> table(slots, points);
    table.reset(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!table.insert(std::uint32_t(i)))
            return false;
    }
    return true;
}

bool soupTrianglesDistinct(const std::vector<OrvoScanSoup::Triangle>& triangles)
{
    std::vector<OrvoScanSoup::Triangle> sorted;
    sorted.reserve(triangles.size());
    for (const OrvoScanSoup::Triangle& t : triangles)
        sorted.push_back(soupSorted(t));
    std::vector<std::uint32_t> slots;
    SoupSlots<OrvoScanSoup::Triangle> table(slots, sorted);
    table.reset(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (!table.insert(std::uint32_t(i)))
            return false;
    }
    return true;
}

double soupAngle(const OrvoCgalPoint& a, const OrvoCgalPoint& b, const OrvoCgalPoint& c)
{
    const OrvoCgalKernel::Vector_3 u = a - b, v = c - b;
    return std::atan2(std::sqrt(CGAL::cross_product(u, v).squared_length()), u * v);
}

// Whether each vertex's faces form one fan: circulating around it meets as
// many faces as it has corners.
bool soupFansWhole(const OrvoCgalMesh& mesh, const std::vector<std::uint32_t>& corners,
                   const std::vector<std::uint32_t>& vertices)
{
    for (std::uint32_t index : vertices) {
        const OrvoCgalMesh::Vertex_index v(index);
        const OrvoCgalMesh::Halfedge_index start = mesh.halfedge(v);
        if (start == OrvoCgalMesh::null_halfedge())
            return false;
        std::uint32_t met = 0;
        OrvoCgalMesh::Halfedge_index h = start;
        do {
            if (!mesh.is_border(h))
                ++met;
            h = mesh.opposite(mesh.next(h));
        } while (h != start);
        if (met != corners[index])
            return false;
    }
    return true;
}

OrvoCgalPoint soupPointOf(const QVector3D& v)
{
    return OrvoCgalPoint(double(v.x()), double(v.y()), double(v.z()));
}

}  // namespace

bool OrvoScanSoup::assign(const OrvoModelData& data)
{
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    m_points.clear();
    m_points.reserve(std::size_t(vertices.size()));
    std::vector<QVector3D> rounded(vertices.begin(), vertices.end());
    for (const QVector3D& v : vertices)
        m_points.push_back(soupPointOf(v));
    m_triangles.clear();
    m_triangles.reserve(std::size_t(indices.size() / 3));
    bool clean = true;
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const Triangle triangle{indices[t], indices[t + 1], indices[t + 2]};
        clean = clean && triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2];
        m_triangles.push_back(triangle);
    }
    std::vector<std::uint32_t> slots;
    return clean && soupPointsDistinct(slots, rounded) && soupTrianglesDistinct(m_triangles);
}

void OrvoScanSoup::assign(const OrvoCgalMesh& mesh)
{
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
        if (k == 3)
            m_triangles.push_back(triangle);
    }
}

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
        const auto [at, added] = crossingOf.try_emplace(std::uint64_t(lo) << 32 | hi, n + std::uint32_t(crossings.size()));
        if (added) {
            const OrvoCgalPoint& p = m_points[lo];
            const OrvoCgalPoint& q = m_points[hi];
            const double dp = value(p), dq = value(q);
            const double t = dp != dq ? std::clamp(dp / (dp - dq), 0.0, 1.0) : 0.5;
            crossings.push_back(p + t * (q - p));
        }
        return at->second;
    };
    const auto point = [&](std::uint32_t i) -> const OrvoCgalPoint& { return i < n ? m_points[i] : crossings[i - n]; };
    std::vector<Triangle> kept;
    kept.reserve(m_triangles.size());
    for (const Triangle& t : m_triangles) {
        const int s[3] = {side[t[0]], side[t[1]], side[t[2]]};
        const int negatives = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
        const int positives = (s[0] > 0) + (s[1] > 0) + (s[2] > 0);
        if (positives == 0) {
            kept.push_back(t);
            continue;
        }
        if (negatives == 0)
            continue;
        // r is the corner that is alone on its side (or on the plane).
        const int alone = negatives + positives == 2 ? 0 : negatives == 1 ? -1 : 1;
        const int r = s[0] == alone ? 0 : s[1] == alone ? 1 : 2;
        const std::uint32_t a = t[std::size_t(r)], b = t[std::size_t((r + 1) % 3)], c = t[std::size_t((r + 2) % 3)];
        if (alone == 0) {
            const std::uint32_t x = crossing(b, c);
            kept.push_back(side[b] < 0 ? Triangle{a, b, x} : Triangle{a, x, c});
        } else if (alone < 0) {
            kept.push_back({a, crossing(a, b), crossing(c, a)});
        } else {
            // b, c, then the crossings on c-a and a-b: a quadrangle in the
            // triangle's plane, split where the empty-circle test says.
            const std::uint32_t q[4] = {b, c, crossing(c, a), crossing(a, b)};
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
    m_rounded.clear();
    m_rounded.reserve(m_points.size());
    for (const OrvoCgalPoint& p : m_points)
        m_rounded.emplace_back(float(p.x()), float(p.y()), float(p.z()));
    if (!soupPointsDistinct(m_pointSlots, m_rounded))
        return false;
    const std::size_t n = m_rounded.size();
    mesh.reserve(OrvoCgalMesh::size_type(n), OrvoCgalMesh::size_type(3 * m_triangles.size() / 2 + 3),
                 OrvoCgalMesh::size_type(m_triangles.size()));
    for (const QVector3D& v : m_rounded)
        mesh.add_vertex(soupPointOf(v));
    m_corners.assign(n, 0);
    for (const Triangle& t : m_triangles) {
        const OrvoCgalMesh::Face_index f = mesh.add_face(OrvoCgalMesh::Vertex_index(t[0]), OrvoCgalMesh::Vertex_index(t[1]),
                                                         OrvoCgalMesh::Vertex_index(t[2]));
        if (f == OrvoCgalMesh::null_face()) {
            mesh.clear();
            return false;
        }
        for (std::uint32_t i : t)
            ++m_corners[i];
    }
    std::vector<std::uint32_t> everyVertex(n);
    for (std::size_t i = 0; i < n; ++i)
        everyVertex[i] = std::uint32_t(i);
    if (!soupFansWhole(mesh, m_corners, everyVertex)) {
        mesh.clear();
        return false;
    }
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create(m_rounded.begin(), m_rounded.end());
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    indices->reserve(qsizetype(3 * m_triangles.size()));
    for (const Triangle& t : m_triangles)
        *indices << t[0] << t[1] << t[2];
    data.setVertexArray(vertices);
    data.setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(indices->size()));
    data.setIndexArray(indices);
    return true;
}

bool OrvoScanSoup::appendToMesh(const OrvoModelData& data, int firstVertex, int firstTriangle, OrvoCgalMesh& mesh)
{
    const OrvoModelData::VertexList& vertices = *data.vertexArrayShared();
    const OrvoModelData::IndexList& indices = *data.indexArrayShared();
    if (firstVertex != int(m_rounded.size()) || firstVertex != int(mesh.number_of_vertices()) ||
        firstVertex > vertices.size() || 3 * qsizetype(firstTriangle) > indices.size())
        return false;
    SoupSlots<QVector3D> table(m_pointSlots, m_rounded);
    if (m_pointSlots.size() < 2 * std::size_t(vertices.size())) {
        m_rounded.insert(m_rounded.end(), vertices.begin() + firstVertex, vertices.end());
        if (!soupPointsDistinct(m_pointSlots, m_rounded))
            return false;
    } else {
        for (qsizetype i = firstVertex; i < vertices.size(); ++i) {
            m_rounded.push_back(vertices[i]);
            if (!table.insert(std::uint32_t(i)))
                return false;
        }
    }
    std::vector<Triangle> added;
    for (qsizetype t = 3 * qsizetype(firstTriangle); t + 2 < indices.size(); t += 3) {
        const Triangle triangle{indices[t], indices[t + 1], indices[t + 2]};
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2])
            continue;
        if (*std::max_element(triangle.begin(), triangle.end()) >= std::uint32_t(vertices.size()))
            return false;
        added.push_back(triangle);
    }
    if (!soupTrianglesDistinct(added))
        return false;
    for (qsizetype i = firstVertex; i < vertices.size(); ++i)
        mesh.add_vertex(soupPointOf(vertices[i]));
    m_corners.resize(std::size_t(vertices.size()), 0);
    std::vector<std::uint32_t> touched;
    for (const Triangle& t : added) {
        const OrvoCgalMesh::Face_index f = mesh.add_face(OrvoCgalMesh::Vertex_index(t[0]), OrvoCgalMesh::Vertex_index(t[1]),
                                                         OrvoCgalMesh::Vertex_index(t[2]));
        if (f == OrvoCgalMesh::null_face())
            return false;
        for (std::uint32_t i : t) {
            ++m_corners[i];
            touched.push_back(i);
        }
    }
    for (qsizetype i = firstVertex; i < vertices.size(); ++i)
        touched.push_back(std::uint32_t(i));
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return soupFansWhole(mesh, m_corners, touched);
}

OrvoScanSoup::Polygons OrvoScanSoup::polygons() const
{
    Polygons out;
    out.reserve(m_triangles.size());
    for (const Triangle& t : m_triangles)
        out.push_back({t[0], t[1], t[2]});
    return out;
}
