/*
 * Removes triangles without area from an indexed mesh by rewriting corner indices; no coordinate
 * is changed or created. mergeCoincidentVertices first maps vertices of equal position to one
 * index and drops what collapses or cancels, then hands the list to foldFlatTriangles. That
 * function runs a Folder in a fixed order: welding comes first, so that a flat triangle reaching
 * the second step has three distinct places and hence a middle corner. The second step finds the
 * neighbour across the long side in a map of directed edges, splits it there, and queues halves
 * that are flat in turn.
 */
#include "exact/mesh/FlatFold.h"

#include "exact/mesh/TrianglePairCheck.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <unordered_map>

namespace exact {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Exact comparison without tolerance; 0.0 and -0.0 count as equal.
bool samePlace(const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

// q strictly between p and r, the three on one line.
bool between(const double* p, const double* q, const double* r)
{
    // On a line, the first coordinate in which the ends differ settles the order. With p =
    // (1,0,0), q = (1,2,5), r = (1,4,10), x is skipped and 0 < 2 < 4 in y gives true. Equal ends
    // give false, as does q on an end.
    for (int k = 0; k < 3; ++k)
        if (p[k] != r[k])
            return (p[k] < q[k] && q[k] < r[k]) || (r[k] < q[k] && q[k] < p[k]);
    return false;
}

// The start vertex fills the high 32 bits, so the two directions of an edge have different keys:
// (1, 2) gives 4294967298, (2, 1) gives 8589934593.
std::uint64_t directed(std::uint32_t a, std::uint32_t b) { return std::uint64_t(a) << 32 | b; }

// Follows the links to the vertex that stands for itself, shortening the path on the way. Links
// must not form a cycle; weldNeedles ensures this by linking higher numbers to lower ones.
std::uint32_t root(std::vector<std::uint32_t>& standsFor, std::uint32_t v)
{
    while (standsFor[v] != v)
        v = standsFor[v] = standsFor[standsFor[v]];
    return v;
}

// Works directly on the caller's triangle list through a reference. The edge map is filled only in
// foldCaps, because welding renumbers corners and moves triangles.
class Folder
{
public:
    Folder(std::vector<ExactMesh::Tri>& triangles, const std::vector<double>& points)
        : m_triangles(triangles)
        , m_points(points)
    {
    }

    const double* at(std::uint32_t v) const { return &m_points[3 * std::size_t(v)]; }

    bool flat(std::uint32_t t) const
    {
        const ExactMesh::Tri& tri = m_triangles[t];
        return collinearPoints(at(tri.a), at(tri.b), at(tri.c));
    }

    bool weldNeedles(std::vector<std::uint32_t>& standsFor)
    {
        bool welded = false;
        for (std::uint32_t t = 0; t < m_triangles.size(); ++t) {
            if (!flat(t))
                continue;
            const ExactMesh::Tri& tri = m_triangles[t];
            const std::uint32_t c[3] = {tri.a, tri.b, tri.c};
            for (int i = 0; i < 3; ++i)
                for (int j = i + 1; j < 3; ++j)
                    if (c[i] != c[j] && samePlace(at(c[i]), at(c[j]))) {
                        const std::uint32_t a = root(standsFor, c[i]), b = root(standsFor, c[j]);
                        if (a != b)
                            standsFor[std::max(a, b)] = std::min(a, b);
                        welded = true;
                    }
        }
        if (!welded)
            return false;
        // Once each entry points straight at its root, a single lookup per corner suffices below,
        // and the caller gets final answers instead of chains.
        for (std::uint32_t v = 0; v < standsFor.size(); ++v)
            standsFor[v] = root(standsFor, v);
        std::vector<ExactMesh::Tri> kept;
        for (ExactMesh::Tri t : m_triangles) {
            t.a = standsFor[t.a];
            t.b = standsFor[t.b];
            t.c = standsFor[t.c];
            ExactMesh::refreshRecord(t);
            if (t.a != t.b && t.b != t.c && t.a != t.c)
                kept.push_back(t);
        }
        m_triangles.swap(kept);
        return true;
    }

    // A corner on its opposite side: the triangle across that side splits
    // at the corner and the flat one goes.
    bool foldCaps()
    {
        std::vector<std::uint32_t> work;
        for (std::uint32_t t = 0; t < m_triangles.size(); ++t) {
            enter(t);
            if (flat(t))
                work.push_back(t);
        }
        m_gone.assign(m_triangles.size(), 0);
        // Splitting can yield flat triangles again, so the work needs a bound: 10 triangles allow
        // steps 0 to 56, and work left at step 57 means failure. A false return leaves the list
        // partly folded, with removed triangles still in it.
        const std::size_t limit = 4 * m_triangles.size() + 16;
        for (std::size_t step = 0; !work.empty(); ++step) {
            if (step > limit)
                return false;
            const std::uint32_t t = work.back();
            work.pop_back();
            // An entry may be out of date: since it was queued, its triangle may have been removed
            // or rewritten as half of a split.
            if (m_gone[t] || !flat(t))
                continue;
            if (!foldCap(t, work))
                return false;
        }
        // Compaction waits until the end because the work list, m_across and m_gone all refer to
        // triangles by index. Records are refreshed here too, since foldCap changes corners only.
        std::vector<ExactMesh::Tri> kept;
        for (std::uint32_t t = 0; t < m_triangles.size(); ++t)
            if (!m_gone[t]) {
                ExactMesh::refreshRecord(m_triangles[t]);
                kept.push_back(m_triangles[t]);
            }
        m_triangles.swap(kept);
        return true;
    }

private:
    // If two triangles run along the same directed edge, the one entered last holds it.
    void enter(std::uint32_t t)
    {
        const ExactMesh::Tri& tri = m_triangles[t];
        const std::uint32_t c[3] = {tri.a, tri.b, tri.c};
        for (int k = 0; k < 3; ++k)
            m_across[directed(c[k], c[(k + 1) % 3])] = t;
    }

    void leave(std::uint32_t t)
    {
        const ExactMesh::Tri& tri = m_triangles[t];
        const std::uint32_t c[3] = {tri.a, tri.b, tri.c};
        for (int k = 0; k < 3; ++k) {
            const auto it = m_across.find(directed(c[k], c[(k + 1) % 3]));
            // The entry may belong to another triangle with the same directed edge, and must then
            // stay.
            if (it != m_across.end() && it->second == t)
                m_across.erase(it);
        }
    }

    bool foldCap(std::uint32_t t, std::vector<std::uint32_t>& work)
    {
        const ExactMesh::Tri tri = m_triangles[t];
        const std::uint32_t c[3] = {tri.a, tri.b, tri.c};
        int middle = -1;
        for (int k = 0; k < 3; ++k)
            if (between(at(c[(k + 1) % 3]), at(c[k]), at(c[(k + 2) % 3])))
                middle = k;
        if (middle < 0)
            return false;
        // The side from a to b holds the middle corner m: its other
        // triangle (b, a, d) becomes (b, m, d) and (m, a, d).
        const std::uint32_t m = c[middle], a = c[(middle + 1) % 3], b = c[(middle + 2) % 3];
        // Neighbours facing the same way run along a shared side in opposite directions, so the
        // triangle across a to b is found under b to a.
        const auto it = m_across.find(directed(b, a));
        if (it == m_across.end() || m_gone[it->second])
            return false;
        const std::uint32_t other = it->second;
        const ExactMesh::Tri o = m_triangles[other];
        std::uint32_t d = kNone;
        for (const std::uint32_t v : {o.a, o.b, o.c})
            if (v != a && v != b)
                d = v;
        // leave reads the corners from m_triangles, so it must run before the slot of other is
        // overwritten.
        leave(t);
        leave(other);
        m_gone[t] = 1;
        // The neighbour has the same three vertices and faces the other way, so the two cancel and
        // their outer edges still pair up.
        if (d == m) {
            m_gone[other] = 1;
            return true;
        }
        // Both halves start as copies of the split triangle and so inherit its other data. For t =
        // (5, 1, 2) with middle 5 and neighbour (2, 1, 7), the halves are (2, 5, 7) and (5, 1, 7);
        // they take over the edges 2 to 5 and 5 to 1 from t, which keeps the surface closed.
        ExactMesh::Tri first = o, second = o;
        first.a = b;
        first.b = m;
        first.c = d;
        second.a = m;
        second.b = a;
        second.c = d;
        m_triangles[other] = first;
        m_triangles.push_back(second);
        m_gone.push_back(0);
        const auto added = std::uint32_t(m_triangles.size() - 1);
        enter(other);
        enter(added);
        for (const std::uint32_t n : {other, added})
            if (flat(n))
                work.push_back(n);
        return true;
    }

    std::vector<ExactMesh::Tri>& m_triangles;
    const std::vector<double>& m_points;
    std::unordered_map<std::uint64_t, std::uint32_t> m_across;
    // Parallel to m_triangles: each triangle appended during folding needs an entry here.
    std::vector<std::uint8_t> m_gone;
};

struct PlaceKey
{
    double x, y, z;
    bool operator==(const PlaceKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PlaceKeyHash
{
    std::size_t operator()(const PlaceKey& k) const
    {
        // std::hash gives equal doubles equal values, 0.0 and -0.0 included, so this agrees with
        // operator==. The factors make the order of the coordinates count.
        return std::hash<double>()(k.x) ^ (std::hash<double>()(k.y) * 31) ^ (std::hash<double>()(k.z) * 1009);
    }
};

// Opposed triangles cancel one for one. Of three on one vertex set, facing forward, backward,
// forward, the first two go and the third stays; sorting by set and then index makes that choice
// repeatable.
void dropCollapsed(std::vector<ExactMesh::Tri>& triangles)
{
    std::vector<ExactMesh::Tri> kept;
    kept.reserve(triangles.size());
    for (const auto& t : triangles)
        if (t.a != t.b && t.b != t.c && t.a != t.c)
            kept.push_back(t);
    const auto sorted = [](const ExactMesh::Tri& t) {
        std::array<std::uint32_t, 3> v{t.a, t.b, t.c};
        std::sort(v.begin(), v.end());
        return v;
    };
    std::vector<std::pair<std::array<std::uint32_t, 3>, std::size_t>> bySet;
    bySet.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        bySet.emplace_back(sorted(kept[i]), i);
    std::sort(bySet.begin(), bySet.end());
    // One edge decides, as both triangles have the same three distinct vertices. (1, 2, 3) and (2,
    // 1, 3) are opposite; (1, 2, 3) and (2, 3, 1) are the same turned round.
    const auto opposite = [](const ExactMesh::Tri& x, const ExactMesh::Tri& y) {
        const std::uint32_t a[3] = {x.a, x.b, x.c};
        for (int k = 0; k < 3; ++k)
            if (a[k] == y.b && a[(k + 1) % 3] == y.a)
                return true;
        return false;
    };
    std::vector<std::uint8_t> gone(kept.size(), 0);
    for (std::size_t i = 0; i < bySet.size();) {
        std::size_t j = i;
        while (j < bySet.size() && bySet[j].first == bySet[i].first)
            ++j;
        for (std::size_t p = i; p < j; ++p)
            for (std::size_t q = p + 1; q < j; ++q) {
                const std::size_t x = bySet[p].second, y = bySet[q].second;
                if (!gone[x] && !gone[y] && opposite(kept[x], kept[y]))
                    gone[x] = gone[y] = 1;
            }
        i = j;
    }
    triangles.clear();
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!gone[i])
            triangles.push_back(kept[i]);
}

}  // namespace

bool mergeCoincidentVertices(ExactMesh& mesh, const std::function<bool(std::uint32_t)>& mergeable)
{
    auto& vertices = mesh.vertexArray;
    std::unordered_map<PlaceKey, std::uint32_t, PlaceKeyHash> holder;
    std::vector<std::uint32_t> standsFor(vertices.size());
    bool merged = false;
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        standsFor[v] = v;
        // Vertices that may not merge claim their places before any other is looked up, so a
        // mergeable vertex 0 yields to a fixed vertex 4 in the same place. mergeable is asked
        // again in the second pass and must answer the same.
        if (!mergeable(v))
            holder.emplace(PlaceKey{vertices[v].x, vertices[v].y, vertices[v].z}, v);
    }
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        if (!mergeable(v))
            continue;
        const auto [it, fresh] = holder.emplace(PlaceKey{vertices[v].x, vertices[v].y, vertices[v].z}, v);
        if (!fresh) {
            // The holder always stands for itself, so no chains arise and root is not needed.
            standsFor[v] = it->second;
            merged = true;
        }
    }
    if (merged) {
        for (auto& t : mesh.triangleArray) {
            t.a = standsFor[t.a];
            t.b = standsFor[t.b];
            t.c = standsFor[t.c];
            ExactMesh::refreshRecord(t);
        }
        dropCollapsed(mesh.triangleArray);
    }
    std::vector<double> points;
    points.reserve(3 * vertices.size());
    for (const ExactVertex& v : vertices)
        points.insert(points.end(), {v.x, v.y, v.z});
    // The map is not used afterwards: the triangles are already rewritten through it, and
    // vertexArray keeps its length and numbering.
    std::vector<std::uint32_t> folded;
    return foldFlatTriangles(mesh.triangleArray, points, folded);
}

bool foldFlatTriangles(std::vector<ExactMesh::Tri>& triangles, const std::vector<double>& points,
                       std::vector<std::uint32_t>& standsFor)
{
    standsFor.resize(points.size() / 3);
    for (std::uint32_t v = 0; v < standsFor.size(); ++v)
        standsFor[v] = v;
    Folder folder(triangles, points);
    bool any = false;
    for (std::uint32_t t = 0; t < triangles.size() && !any; ++t)
        any = folder.flat(t);
    // Without a flat triangle the list stays untouched and standsFor is the identity.
    if (!any)
        return true;
    // The result can be ignored: false only means there was nothing to weld.
    folder.weldNeedles(standsFor);
    return folder.foldCaps();
}

}  // namespace exact
