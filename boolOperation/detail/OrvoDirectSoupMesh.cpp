/*
 * Builds a CGAL surface mesh directly from points and triangles, returning false as soon as the
 * input does not fit. Points go first: addPoints finds equal ones through a hash table of vertex
 * numbers and records which vertex each point stands for. addTriangle reads that map and counts
 * corners per vertex, and joinsClean compares the counts with the faces met round each vertex.
 * Work may come in batches, so one object stays with one mesh, whose indices its state refers to.
 * The two static tests use tables of their own.
 */
#include "boolOperation/detail/OrvoDirectSoupMesh.h"

#include "boolOperation/detail/OrvoSoupWork.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks an empty slot and also serves as directFile's "newly filed" answer, so it can't be used as
// an index.
constexpr std::uint32_t kNoVertex = ~std::uint32_t(0);

// Equal coordinates give equal bits; -0 is made +0, since they compare equal.
std::uint64_t directBits(double d)
{
    d += 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

std::uint64_t directHash(const OrvoCgalPoint& p)
{
    // Nested, so that the same coordinates in another order feed the mix differently.
    return detail::soupMix(directBits(p.x()) ^ detail::soupMix(directBits(p.y()) ^ detail::soupMix(directBits(p.z()))));
}

std::uint64_t directHash(const std::array<std::uint32_t, 3>& t)
{
    // Depends on corner order, so the caller sorts the corners first.
    return detail::soupMix((std::uint64_t(t[0]) << 32 | t[1]) ^ detail::soupMix(t[2]));
}

std::size_t directTableSize(std::size_t count)
{
    // A power of two, so that size - 1 works as a mask, and at least twice the count: 100 entries
    // need 200, so 64 grows to 256.
    std::size_t size = 64;
    while (size < 2 * count)
        size *= 2;
    return size;
}

// Files `index` by its point's value in an open-addressing table; the index
// already filed under an equal point, or kNoVertex when it was filed.
template <typename PointAt>
std::uint32_t directFile(std::vector<std::uint32_t>& slots, std::uint32_t index, const PointAt& pointAt)
{
    const std::size_t mask = slots.size() - 1;
    const OrvoCgalPoint& p = pointAt(index);
    // Has no bound of its own: it ends because a table at most half full always has an empty slot
    // to reach.
    for (std::size_t slot = std::size_t(directHash(p)) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots[slot];
        if (held == kNoVertex) {
            slots[slot] = index;
            return kNoVertex;
        }
        if (pointAt(held) == p)
            return held;
    }
}

}  // namespace

bool OrvoDirectSoupMesh::pointsDistinct(const std::vector<OrvoCgalPoint>& points)
{
    std::vector<std::uint32_t> slots(directTableSize(points.size()), kNoVertex);
    const auto pointAt = [&points](std::uint32_t i) -> const OrvoCgalPoint& { return points[i]; };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (directFile(slots, std::uint32_t(i), pointAt) != kNoVertex)
            return false;
    }
    return true;
}

bool OrvoDirectSoupMesh::trianglesDistinct(const std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    // Sorted copies make rotation and winding irrelevant: {5, 2, 9} and {9, 5, 2} both become {2,
    // 5, 9}. The caller's triangles keep their winding.
    std::vector<std::array<std::uint32_t, 3>> sorted(triangles);
    for (std::array<std::uint32_t, 3>& t : sorted)
        std::sort(t.begin(), t.end());
    std::vector<std::uint32_t> slots(directTableSize(sorted.size()), kNoVertex);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t slot = std::size_t(directHash(sorted[i])) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t held = slots[slot];
            if (held == kNoVertex) {
                slots[slot] = std::uint32_t(i);
                break;
            }
            if (sorted[held] == sorted[i])
                return false;
        }
    }
    return true;
}

bool OrvoDirectSoupMesh::addPoints(OrvoCgalMesh& mesh, const std::vector<OrvoCgalPoint>& points, EqualPoints equal,
                                   const std::vector<char>* used)
{
    // Vertex numbers are point numbers: the mesh holds only what was added here.
    const std::size_t first = mesh.num_vertices();
    // Removing a vertex in joinsClean leaves garbage in the mesh, so points can't be added after
    // that.
    if (first != m_vertexOf.size() || mesh.has_garbage())
        return false;
    // All vertices go in before any is filed, because pointAt hands out references into the mesh's
    // point storage, which adding a vertex may move.
    for (const OrvoCgalPoint& p : points)
        mesh.add_vertex(p);
    const auto pointAt = [&mesh](std::uint32_t i) -> const OrvoCgalPoint& {
        return mesh.point(OrvoCgalMesh::Vertex_index(i));
    };
    // Counts every new point as distinct, so the table can't pass half full midway. With 128
    // slots, 40 held and 30 new, 140 exceeds 128 and the table grows to 256.
    if (2 * (m_held + points.size()) > m_slots.size()) {
        // Grown to hold them all, the vertices filed so far filed again.
        std::vector<std::uint32_t> filed;
        filed.reserve(m_held);
        for (std::uint32_t held : m_slots) {
            if (held != kNoVertex)
                filed.push_back(held);
        }
        m_slots.assign(directTableSize(m_held + points.size()), kNoVertex);
        // The filed vertices differ in value, so each finds an empty slot and the result needs no
        // look.
        for (std::uint32_t held : filed)
            directFile(m_slots, held, pointAt);
    }
    m_vertexOf.reserve(first + points.size());
    m_corners.resize(first + points.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto vertex = std::uint32_t(first + i);
        std::uint32_t at = vertex;
        // An unmarked point keeps its own vertex and is not filed, so later points don't merge
        // into it either.
        if (!used || (*used)[i]) {
            // A merged point's own vertex stays in the mesh without corners, and joinsClean then
            // treats it as unused.
            const std::uint32_t earlier = directFile(m_slots, vertex, pointAt);
            if (earlier == kNoVertex)
                ++m_held;
            else if (equal == EqualPoints::Refuse)
                return false;
            else
                at = earlier;
        }
        m_vertexOf.push_back(at);
    }
    return true;
}

bool OrvoDirectSoupMesh::addTriangle(OrvoCgalMesh& mesh, std::size_t a, std::size_t b, std::size_t c)
{
    if (std::max({a, b, c}) >= m_vertexOf.size())
        return false;
    const std::uint32_t v[3] = {m_vertexOf[a], m_vertexOf[b], m_vertexOf[c]};
    if (mesh.add_face(OrvoCgalMesh::Vertex_index(v[0]), OrvoCgalMesh::Vertex_index(v[1]),
                      OrvoCgalMesh::Vertex_index(v[2])) == OrvoCgalMesh::null_face())
        return false;
    for (std::uint32_t i : v) {
        ++m_corners[i];
        // Newer vertices are left out because joinsClean walks all of them anyway. Repeats are
        // allowed here and removed there.
        if (i < m_checkedVertices)
            m_touched.push_back(i);
    }
    return true;
}

// Circulating round the vertex meets as many faces as it has corners.
bool OrvoDirectSoupMesh::fanWhole(const OrvoCgalMesh& mesh, std::uint32_t vertex) const
{
    const OrvoCgalMesh::Halfedge_index start = mesh.halfedge(OrvoCgalMesh::Vertex_index(vertex));
    if (start == OrvoCgalMesh::null_halfedge())
        return false;
    std::uint32_t met = 0;
    OrvoCgalMesh::Halfedge_index h = start;
    // h points at the vertex, next(h) leaves it, and the opposite of that points at it again.
    // Border halfedges are gaps without a face, so they aren't counted.
    do {
        if (!mesh.is_border(h))
            ++met;
        h = mesh.opposite(mesh.next(h));
    } while (h != start);
    return met == m_corners[vertex];
}

bool OrvoDirectSoupMesh::joinsClean(OrvoCgalMesh& mesh, UnusedPoints unused)
{
    const auto faces = std::uint32_t(mesh.number_of_faces());
    // Starting at the new faces is enough: a new face lying on an old one finds it across its own
    // edges.
    for (std::uint32_t index = m_checkedFaces; index < faces; ++index) {
        const OrvoCgalMesh::Halfedge_index h = mesh.halfedge(OrvoCgalMesh::Face_index(index));
        const OrvoCgalMesh::Face_index back = mesh.face(mesh.opposite(h));
        // The null test comes first, since a lone triangle has the same null face across all three
        // edges.
        if (back != OrvoCgalMesh::null_face() && back == mesh.face(mesh.opposite(mesh.next(h)))
            && back == mesh.face(mesh.opposite(mesh.prev(h))))
            return false;
    }
    std::sort(m_touched.begin(), m_touched.end());
    m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
    for (std::uint32_t vertex : m_touched) {
        if (!fanWhole(mesh, vertex))
            return false;
    }
    m_touched.clear();
    const auto vertices = std::uint32_t(m_vertexOf.size());
    for (std::uint32_t vertex = m_checkedVertices; vertex < vertices; ++vertex) {
        if (m_corners[vertex] == 0) {
            if (unused == UnusedPoints::Refuse)
                return false;
            // Only marks the vertex as removed, so the indices still to be visited don't shift.
            mesh.remove_vertex(OrvoCgalMesh::Vertex_index(vertex));
        } else if (!fanWhole(mesh, vertex)) {
            return false;
        }
    }
    // From here on, these vertices are checked again only when addTriangle lists them in
    // m_touched.
    m_checkedVertices = vertices;
    m_checkedFaces = faces;
    return true;
}
