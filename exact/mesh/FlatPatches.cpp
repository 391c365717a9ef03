/*
 * Tidies flat regions of a cut mesh in two independent passes that edit the triangle array and its
 * parallel tag array in place. One pass deletes a vertex: it gathers the ring of triangles around
 * it, projects the ring onto two axes and clips ears until the hole is filled. The other flips the
 * side shared by two coplanar triangles when that raises the lower of their altitudes. Both take
 * exact positions, coplanarity and projection axes from the geometry object, and both settle the
 * turn of a new triangle through PlanePolygon.
 */
#include "exact/mesh/FlatPatches.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <cmath>
#include <array>
#include <unordered_map>

namespace exact {

namespace {

// The polygon around one vertex, seen on two axes: exact orientations,
// filtered on approximations relative to a grid point near it.
class PlanePolygon
{
public:
    PlanePolygon(const FlatPatchGeometry& geometry, const RationalPoint& centre, int u, int v)
        : m_geometry(geometry)
        , m_u(u)
        , m_v(v)
    {
        // The approximations are taken relative to this point so that they stay small near the
        // vertex and keep their low digits. It must be set before the first add, which reads it.
        nearestGridPoint(centre, m_origin);
    }

    // Points are addressed by the order in which they were added, from 0. Both arrays grow
    // together, so an index means the same point in each.
    void add(std::uint32_t vertex)
    {
        m_points.push_back(m_geometry.point(vertex));
        m_xy.push_back({approximateFrom(m_points.back(), m_origin, m_u), approximateFrom(m_points.back(), m_origin, m_v)});
    }

    // Callers compare the result with the turn of a triangle known to be good instead of with +1,
    // because the two axes may show the plane mirrored.
    int orient(std::size_t a, std::size_t b, std::size_t c) const
    {
        const RationalPoint* p[3] = {&m_points[a], &m_points[b], &m_points[c]};
        const double* q[3] = {m_xy[a].data(), m_xy[b].data(), m_xy[c].data()};
        return orientProjected(p, q, m_u, m_v, 1);
    }

    const double* xy(std::size_t i) const { return m_xy[i].data(); }

private:
    const FlatPatchGeometry& m_geometry;
    int m_u, m_v;
    std::int64_t m_origin[3];
    std::vector<RationalPoint> m_points;
    std::vector<std::array<double, 2>> m_xy;
};

// Knows the triangles at a vertex from two places: a packed table of the input triangles, which is
// not rebuilt, and m_extra for triangles made during the run. Replaced triangles are only flagged
// dead until run() compacts the arrays, so triangle indices stay valid in between.
class PatchRemoval
{
public:
    PatchRemoval(ExactMesh& mesh, std::vector<std::uint32_t>& tags, const FlatPatchGeometry& geometry)
        : m_tris(mesh.triangleArray)
        , m_tags(tags)
        , m_geometry(geometry)
        , m_vertexCount(mesh.vertexArray.size())
    {
        // Counts are stored one slot to the right, so that the running sum turns them into start
        // offsets. Triangles (0,1,2) and (0,2,3) give counts 2, 1, 2, 1 and offsets 0, 2, 3, 5, 6;
        // vertex 2 then owns entries 3 and 4.
        m_start.assign(m_vertexCount + 1, 0);
        for (const auto& t : m_tris)
            for (const std::uint32_t v : {t.a, t.b, t.c})
                ++m_start[v + 1];
        for (std::size_t v = 0; v < m_vertexCount; ++v)
            m_start[v + 1] += m_start[v];
        m_incident.resize(m_start.back());
        std::vector<std::uint32_t> next(m_start.begin(), m_start.end() - 1);
        for (std::uint32_t i = 0; i < m_tris.size(); ++i)
            for (const std::uint32_t v : {m_tris[i].a, m_tris[i].b, m_tris[i].c})
                m_incident[next[v]++] = i;
        m_dead.assign(m_tris.size(), 0);
    }

    // Vertices go in index order, and each removal works on the triangles that earlier removals
    // left behind. A refused vertex changes nothing, so with no removal the arrays need no
    // compaction.
    std::size_t run()
    {
        std::size_t removed = 0;
        for (std::uint32_t v = 0; v < m_vertexCount; ++v)
            if (m_geometry.removable(v) && removeVertex(v))
                ++removed;
        if (removed == 0)
            return 0;
        std::vector<ExactMesh::Tri> kept;
        std::vector<std::uint32_t> keptTags;
        kept.reserve(m_tris.size());
        keptTags.reserve(m_tris.size());
        for (std::size_t i = 0; i < m_tris.size(); ++i)
            if (!m_dead[i]) {
                kept.push_back(m_tris[i]);
                keptTags.push_back(m_tags[i]);
            }
        m_tris.swap(kept);
        m_tags.swap(keptTags);
        return removed;
    }

private:
    static bool hasCorner(const ExactMesh::Tri& t, std::uint32_t v) { return t.a == v || t.b == v || t.c == v; }

    // The action must not add triangles, since that could grow the list or map being walked. This
    // is why removeVertex gathers its triangles first and edits afterwards.
    template <class Action>
    void forEachIncident(std::uint32_t v, Action&& action) const
    {
        for (std::uint32_t i = m_start[v]; i < m_start[v + 1]; ++i)
            if (!m_dead[m_incident[i]])
                action(m_incident[i]);
        const auto it = m_extra.find(v);
        if (it != m_extra.end())
            for (const std::uint32_t t : it->second)
                if (!m_dead[t])
                    action(t);
    }

    // Looking at the triangles of one end is enough, since a triangle with this side has both ends
    // as corners.
    bool edgeExists(std::uint32_t a, std::uint32_t c) const
    {
        bool found = false;
        forEachIncident(a, [&](std::uint32_t t) { found = found || hasCorner(m_tris[t], c); });
        return found;
    }

    bool triangleExists(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        bool found = false;
        forEachIncident(a, [&](std::uint32_t t) { found = found || (hasCorner(m_tris[t], b) && hasCorner(m_tris[t], c)); });
        return found;
    }

    // The triangles around v, one fan closing on itself, in one plane and
    // facing one way: their far sides in order round v.
    bool linkOf(std::uint32_t v, std::vector<std::uint32_t>& around, std::vector<std::uint32_t>& polygon) const
    {
        forEachIncident(v, [&](std::uint32_t t) { around.push_back(t); });
        if (around.size() < 3)
            return false;
        const std::uint32_t tag = m_tags[around.front()];
        std::vector<std::pair<std::uint32_t, std::uint32_t>> step;  // far side, in the triangle's order
        for (const std::uint32_t t : around) {
            if (t != around.front() && !m_geometry.facingOnePlane(tag, m_tags[t]))
                return false;
            const ExactMesh::Tri& tri = m_tris[t];
            const std::uint32_t c[3] = {tri.a, tri.b, tri.c};
            for (int k = 0; k < 3; ++k)
                if (c[k] == v)
                    step.emplace_back(c[(k + 1) % 3], c[(k + 2) % 3]);
        }
        // Sorting by the first end allows the lookup below and puts repeats side by side. Two
        // sides leaving the same vertex mean that the triangles do not form a simple ring.
        std::sort(step.begin(), step.end());
        for (std::size_t i = 1; i < step.size(); ++i)
            if (step[i].first == step[i - 1].first)
                return false;
        // Follows the sides head to tail. Sides 4-7, 7-9 and 9-4 give the polygon 4, 7, 9 and end
        // at 4 again; an open fan fails because some end starts no side.
        std::uint32_t at = step.front().first;
        for (std::size_t i = 0; i < step.size(); ++i) {
            polygon.push_back(at);
            const auto it = std::lower_bound(step.begin(), step.end(), std::make_pair(at, std::uint32_t(0)));
            if (it == step.end() || it->first != at)
                return false;
            at = it->second;
        }
        return at == polygon.front();
    }

    // All tests come before the first change to the mesh, so a return of false leaves it
    // untouched. On success a ring of n triangles becomes n - 2, for example 5 become 3.
    bool removeVertex(std::uint32_t v)
    {
        std::vector<std::uint32_t> around, polygon;
        if (!linkOf(v, around, polygon))
            return false;
        const std::uint32_t tag = m_tags[around.front()];
        int u = 0, w = 1;
        m_geometry.axesOf(tag, u, w);
        PlanePolygon plane(m_geometry, m_geometry.point(v), u, w);
        for (const std::uint32_t p : polygon)
            plane.add(p);
        // The vertex itself is added last, so polygon corners keep their own indices and it gets
        // index polygon.size().
        plane.add(v);
        const std::size_t centre = polygon.size();
        // The turn of one existing triangle is the reference that each new triangle must match to
        // face the same way. Zero means it is flat on these axes and gives no reference.
        const int turn = plane.orient(centre, 0, 1);
        if (turn == 0)
            return false;
        std::vector<std::size_t> left(polygon.size());
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = i;
        std::vector<std::array<std::uint32_t, 3>> made;
        const auto pendingEdge = [&](std::uint32_t a, std::uint32_t c) {
            for (const auto& m : made)
                if ((m[0] == a || m[1] == a || m[2] == a) && (m[0] == c || m[1] == c || m[2] == c))
                    return true;
            return false;
        };
        while (left.size() > 3) {
            bool clipped = false;
            for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
                const std::size_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
                if (plane.orient(a, b, c) != turn)
                    continue;
                bool empty = true;
                for (const std::size_t j : left) {
                    if (j == a || j == b || j == c)
                        continue;
                    // A corner on the border of the ear counts as inside too, since clipping there
                    // would leave a triangle touching that corner along its side.
                    if (plane.orient(a, b, j) * turn >= 0 && plane.orient(b, c, j) * turn >= 0
                        && plane.orient(c, a, j) * turn >= 0) {
                        empty = false;
                        break;
                    }
                }
                // The new diagonal must not exist yet, neither in the live mesh nor among the
                // triangles planned here, or more than two triangles could end up sharing it.
                if (!empty || edgeExists(polygon[a], polygon[c]) || pendingEdge(polygon[a], polygon[c]))
                    continue;
                made.push_back({polygon[a], polygon[b], polygon[c]});
                left.erase(left.begin() + std::ptrdiff_t(i));
                clipped = true;
            }
            // No ear could be cut in a whole round, so further rounds would fail in the same way.
            if (!clipped)
                return false;
        }
        // The last three corners need no new diagonal, but their triangle may already exist on the
        // far side of the ring and would then be doubled.
        if (plane.orient(left[0], left[1], left[2]) != turn
            || triangleExists(polygon[left[0]], polygon[left[1]], polygon[left[2]]))
            return false;
        made.push_back({polygon[left[0]], polygon[left[1]], polygon[left[2]]});
        // Copied by value, because the push_back calls below can move the array. The new triangles
        // inherit the rest of this record, and their own corners are set before it is refreshed.
        const ExactTriangle record = m_tris[around.front()].data;
        for (const std::uint32_t t : around)
            m_dead[t] = 1;
        for (const auto& m : made) {
            ExactMesh::Tri t{record, m[0], m[1], m[2]};
            ExactMesh::refreshRecord(t);
            // The triangle, tag and dead arrays must grow together, as one index serves all three.
            // The packed table is fixed, so the new index is filed under m_extra.
            const auto index = std::uint32_t(m_tris.size());
            m_tris.push_back(t);
            m_tags.push_back(tag);
            m_dead.push_back(0);
            for (const std::uint32_t corner : m)
                m_extra[corner].push_back(index);
        }
        return true;
    }

    std::vector<ExactMesh::Tri>& m_tris;
    std::vector<std::uint32_t>& m_tags;
    const FlatPatchGeometry& m_geometry;
    std::size_t m_vertexCount;
    std::vector<std::uint32_t> m_start, m_incident;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_extra;
    std::vector<std::uint8_t> m_dead;
};

// Lawson flips inside flat patches, near the removable vertices.
class PatchFlips
{
public:
    // Marks all corners of triangles that have a removable corner, then enters each triangle
    // touching a marked vertex. A side with a marked end therefore has all its triangles in the
    // table, which lets tryFlip detect a third triangle or an existing diagonal.
    PatchFlips(ExactMesh& mesh, std::vector<std::uint32_t>& tags, const FlatPatchGeometry& geometry)
        : m_tris(mesh.triangleArray)
        , m_tags(tags)
        , m_geometry(geometry)
    {
        std::vector<std::uint8_t> near(mesh.vertexArray.size(), 0);
        for (const auto& t : m_tris)
            if (geometry.removable(t.a) || geometry.removable(t.b) || geometry.removable(t.c))
                near[t.a] = near[t.b] = near[t.c] = 1;
        for (std::uint32_t i = 0; i < m_tris.size(); ++i) {
            const auto& t = m_tris[i];
            if (!near[t.a] && !near[t.b] && !near[t.c])
                continue;
            const std::uint32_t c[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k)
                enter(c[k], c[(k + 1) % 3], i);
        }
    }

    std::size_t run()
    {
        std::vector<std::uint64_t> work;
        for (const auto& [key, pair] : m_sides)
            if (pair[1] != kNoTriangle)
                work.push_back(key);
        // The map's iteration order is unspecified; sorting makes the sequence of flips depend on
        // the mesh alone.
        std::sort(work.begin(), work.end());
        std::size_t flips = 0;
        // Altitudes are approximate and a flip queues four sides again, so a cap guarantees an
        // end: 10 starting sides allow 144 flips.
        const std::size_t limit = 8 * work.size() + 64;
        while (!work.empty() && flips < limit) {
            const std::uint64_t key = work.back();
            work.pop_back();
            if (tryFlip(key, work))
                ++flips;
        }
        return flips;
    }

private:
    static constexpr std::uint32_t kNoTriangle = 0xffffffffu;

    // The smaller index goes into the high half, so both directions of a side share one key: (7,3)
    // and (3,7) both give 3 above 7.
    static std::uint64_t keyOf(std::uint32_t a, std::uint32_t b)
    {
        return std::uint64_t(std::min(a, b)) << 32 | std::max(a, b);
    }

    // The table has room for two triangles per side. A third puts the side on the crowded list,
    // and tryFlip then leaves it alone.
    void enter(std::uint32_t a, std::uint32_t b, std::uint32_t t)
    {
        auto& pair = m_sides.try_emplace(keyOf(a, b), std::array<std::uint32_t, 2>{kNoTriangle, kNoTriangle}).first->second;
        if (pair[0] == kNoTriangle)
            pair[0] = t;
        else if (pair[1] == kNoTriangle)
            pair[1] = t;
        else
            m_crowded.push_back(keyOf(a, b));
    }

    void replace(std::uint32_t a, std::uint32_t b, std::uint32_t from, std::uint32_t to)
    {
        const auto it = m_sides.find(keyOf(a, b));
        if (it == m_sides.end())
            return;
        for (std::uint32_t& t : it->second)
            if (t == from)
                t = to;
    }

    // The corner of t that is neither a nor b.
    std::uint32_t farCorner(std::uint32_t t, std::uint32_t a, std::uint32_t b) const
    {
        for (const std::uint32_t v : {m_tris[t].a, m_tris[t].b, m_tris[t].c})
            if (v != a && v != b)
                return v;
        return kNoTriangle;
    }

    // Whether t runs from a to b.
    bool runs(std::uint32_t t, std::uint32_t a, std::uint32_t b) const
    {
        const std::uint32_t c[3] = {m_tris[t].a, m_tris[t].b, m_tris[t].c};
        for (int k = 0; k < 3; ++k)
            if (c[k] == a && c[(k + 1) % 3] == b)
                return true;
        return false;
    }

    // A popped key may be out of date, since earlier flips can have removed its side, so
    // everything is looked up again. False means that nothing changed.
    bool tryFlip(std::uint64_t key, std::vector<std::uint64_t>& work)
    {
        if (std::find(m_crowded.begin(), m_crowded.end(), key) != m_crowded.end())
            return false;
        const auto it = m_sides.find(key);
        if (it == m_sides.end() || it->second[1] == kNoTriangle)
            return false;
        std::uint32_t t1 = it->second[0], t2 = it->second[1];
        std::uint32_t p = std::uint32_t(key >> 32), q = std::uint32_t(key);
        // Names the ends so that t1 runs p to q. The neighbour must then run q to p, otherwise the
        // two do not face consistently.
        if (!runs(t1, p, q))
            std::swap(p, q);
        if (!runs(t1, p, q) || !runs(t2, q, p))
            return false;
        const std::uint32_t r = farCorner(t1, p, q), s = farCorner(t2, p, q);
        if (r == kNoTriangle || s == kNoTriangle || r == s || m_sides.count(keyOf(r, s)))
            return false;
        if (!m_geometry.removable(p) && !m_geometry.removable(q) && !m_geometry.removable(r) && !m_geometry.removable(s))
            return false;
        if (!m_geometry.facingOnePlane(m_tags[t1], m_tags[t2]))
            return false;
        int u = 0, v = 1;
        m_geometry.axesOf(m_tags[t1], u, v);
        PlanePolygon plane(m_geometry, m_geometry.point(p), u, v);
        for (const std::uint32_t x : {p, q, r, s})
            plane.add(x);
        // 0 p, 1 q, 2 r, 3 s: t1 = (p, q, r), t2 = (q, p, s).
        const int turn = plane.orient(0, 1, 2);
        // Equal altitudes do not flip, which keeps a square from flipping back and forth. For p
        // (0,0), q (10,0), r (5,1), s (5,-1) the altitude rises from 1 to about 1.96, so the side
        // flips.
        if (turn == 0 || lowestAltitude(plane, {{0, 1, 2}, {1, 0, 3}}) >= lowestAltitude(plane, {{0, 3, 2}, {3, 1, 2}}))
            return false;
        // Both new triangles keep the old turn only if the quadrilateral is strictly convex. This
        // is decided exactly, unlike the altitudes.
        if (plane.orient(0, 3, 2) != turn || plane.orient(3, 1, 2) != turn)
            return false;
        // t1 becomes (p, s, r), t2 (s, q, r).
        m_sides.erase(key);
        // Only these two outer sides change owner: q-r passes to t2 and p-s to t1. Sides r-p and
        // s-q stay with the triangle they had.
        replace(q, r, t1, t2);
        replace(p, s, t2, t1);
        m_tris[t1].a = p;
        m_tris[t1].b = s;
        m_tris[t1].c = r;
        m_tris[t2].a = s;
        m_tris[t2].b = q;
        m_tris[t2].c = r;
        m_tags[t2] = m_tags[t1];
        ExactMesh::refreshRecord(m_tris[t1]);
        ExactMesh::refreshRecord(m_tris[t2]);
        m_sides[keyOf(r, s)] = {t1, t2};
        // The outer sides now face a different far corner, so a flip refused before may have
        // become worthwhile.
        for (const auto& [a, b] : {std::pair{p, s}, std::pair{s, q}, std::pair{q, r}, std::pair{r, p}})
            work.push_back(keyOf(a, b));
        return true;
    }

    // The lower altitude (twice the area over the longest side) of two
    // triangles of the plane's points, approximately: the one rounding to
    // float may turn over first.
    static double lowestAltitude(const PlanePolygon& plane, std::initializer_list<std::array<std::size_t, 3>> triangles)
    {
        double lowest = std::numeric_limits<double>::infinity();
        for (const auto& t : triangles) {
            const double* p[3] = {plane.xy(t[0]), plane.xy(t[1]), plane.xy(t[2])};
            const double area2 = std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]));
            double longest = 0.0;
            for (int k = 0; k < 3; ++k)
                longest = std::max(longest, std::hypot(p[(k + 1) % 3][0] - p[k][0], p[(k + 1) % 3][1] - p[k][1]));
            // A triangle whose points coincide counts as altitude 0, the worst value, and the
            // division by zero is avoided.
            lowest = std::min(lowest, longest > 0.0 ? area2 / longest : 0.0);
        }
        return lowest;
    }

    std::vector<ExactMesh::Tri>& m_tris;
    std::vector<std::uint32_t>& m_tags;
    const FlatPatchGeometry& m_geometry;
    std::unordered_map<std::uint64_t, std::array<std::uint32_t, 2>> m_sides;
    std::vector<std::uint64_t> m_crowded;
};

}  // namespace

std::size_t flipFlatPatchSlivers(ExactMesh& mesh, std::vector<std::uint32_t>& planeTags,
                                 const FlatPatchGeometry& geometry)
{
    return PatchFlips(mesh, planeTags, geometry).run();
}

std::size_t removeFlatPatchPoints(ExactMesh& mesh, std::vector<std::uint32_t>& planeTags,
                                  const FlatPatchGeometry& geometry)
{
    return PatchRemoval(mesh, planeTags, geometry).run();
}

}  // namespace exact
