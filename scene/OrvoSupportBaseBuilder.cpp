/*
 * Turns foot positions into a raft mesh: the feet become seed paths, Clipper inflates and unites
 * them, and each resulting outline gets caps and walls. build checks the inputs, generateBase
 * thins the foot list, triangulates it and picks seeds by base type, and extrudeOutlines makes
 * vertices and indices. Coordinates start as float millimetres, become integer grid points for
 * Clipper and return to millimetres. Feet are identified by their index in the builder's list, so
 * that list must not change between triangulation and seeding. The thinning is done in place, so a
 * later build starts from the reduced list.
 */
#include "scene/OrvoSupportBaseBuilder.h"

#include "scene/Delaunay2D.h"
#include "scene/KruskalMinimumSpanningTree.h"
#include "scene/OrvoTessellator.h"
#include "scene/OrvoTriangleIndicesFunctor.h"
#include "scene/OrvoTriangleIndicesFunctorEdge.h"
#include "scene/TriangleIndexFunctor.h"
#include "scene/detail/OrvoSceneLog.h"
#include "scene/detail/OrvoTriangleDecomposition.h"

#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using namespace ClipperLib;

namespace {

// 12.34 mm becomes 1234; areas scale by 100 x 100 = 10000.
constexpr double kUnitsPerMm = 100.0;       // Clipper works in 0.01 mm
constexpr float kCoincidentFeet = 1.0e-5f;  // feet closer than this are one foot
constexpr double kIsolatedPadRadius = 0.1;
constexpr double kPairHalfWidth = 0.2;
constexpr float kCollinearTolerance = 0.05f;
constexpr float kLongEdgeFactor = 1.5f;
constexpr double kMinHoleArea = 100.0;  // 0.01 mm², in Clipper units
constexpr double kMiterLimit = 2.0;
// Greatest gap between an arc and its chords, in grid units: 0.25 is 0.0025 mm.
constexpr double kArcTolerance = 0.25;
// Both skirt factors are multiplied by the base height, so a higher base gets a wider skirt.
constexpr float kSkirtOuter = 2.5f;
constexpr float kSkirtInner = 1.4f;

// A foot in the tray plane with its position in the builder's list.
struct Foot
{
    float x = 0.0f;
    float y = 0.0f;
    // Edges and corners are matched by this number instead of by coordinates.
    int index = -1;
};

// Packs a directed edge into one number: 1 -> 2 gives 0x100000002 and 2 -> 1 gives 0x200000001.
// Callers that want the undirected edge pass the smaller index first. The cast through 32 bits
// unsigned keeps a negative index from spilling into the upper half.
std::uint64_t edgeKey(int from, int to)
{
    return (std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to);
}

// Rounds towards minus infinity on both sides of zero: -0.123 mm becomes -13.
IntPoint floorPoint(double x, double y)
{
    return IntPoint(cInt(std::floor(x * kUnitsPerMm)), cInt(std::floor(y * kUnitsPerMm)));
}

// Rounds towards zero, unlike floorPoint: -0.123 mm becomes -12.
IntPoint truncPoint(float x, float y)
{
    return IntPoint(cInt(std::trunc(double(x) * kUnitsPerMm)), cInt(std::trunc(double(y) * kUnitsPerMm)));
}

Path hexagon(double cx, double cy, double radius)
{
    Path path;
    for (int k = 0; k < 6; ++k) {
        const double theta = k * M_PI / 3.0;
        path.push_back(floorPoint(cx + radius * std::cos(theta), cy + radius * std::sin(theta)));
    }
    // Repeats the first corner, because a path inflated as an open line would otherwise have five
    // sides instead of six.
    path.push_back(path.front());
    return path;
}

Path twoPointPath(const Foot& a, const Foot& b)
{
    return Path{floorPoint(a.x, a.y), floorPoint(b.x, b.y)};
}

float edgeLength(const Foot& a, const Foot& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

std::array<Foot, 3> cornersOf(const DelaunayTriangle<Foot>& t)
{
    return {t.p0, t.p1, t.p2};
}

// Chooses triangles in three passes: keep the compact ones and those at the rim, bring back those
// that a foot depends on, then emit the edges of what is kept as two-point seeds. The edge list
// must not be empty, since the mean length divides by its size; generateBase calls this with at
// least two edges.
void latticeSeeds(const Delaunay2D<Foot>& d, Paths& seeds)
{
    double total = 0.0;
    std::unordered_map<std::uint64_t, int> uses;
    for (const DelaunayEdge<Foot>& e : d.edges) {
        total += edgeLength(e.v, e.w);
        // Smaller index first, so both directions of an edge add to one count.
        ++uses[edgeKey(std::min(e.v.index, e.w.index), std::max(e.v.index, e.w.index))];
    }
    const float mean = float(total / double(d.edges.size()));
    const auto useCount = [&uses](const DelaunayEdge<Foot>& e) {
        return uses[edgeKey(std::min(e.v.index, e.w.index), std::max(e.v.index, e.w.index))];
    };
    const qsizetype n = d.triangles.size();
    std::vector<char> kept(std::size_t(n), 0);
    std::unordered_set<int> keptCorners;
    for (qsizetype i = 0; i < n; ++i) {
        const DelaunayTriangle<Foot>& t = d.triangles[i];
        // Where a shared edge counts 2 and a hull edge 1, a triangle with one hull edge sums to 5
        // and one with two sums to 4, so the limit picks triangles with at least two hull edges.
        const bool nearHull = useCount(t.e0) + useCount(t.e1) + useCount(t.e2) < 5;
        // With a mean of 4 mm, a triangle inside stays just if its three sides are shorter than 6
        // mm.
        const float limit = kLongEdgeFactor * mean;
        const bool short3 = edgeLength(t.e0.v, t.e0.w) < limit && edgeLength(t.e1.v, t.e1.w) < limit
                            && edgeLength(t.e2.v, t.e2.w) < limit;
        if (nearHull || short3) {
            kept[std::size_t(i)] = 1;
            for (const Foot& c : cornersOf(t))
                keptCorners.insert(c.index);
        }
    }
    // A dropped triangle comes back when it would leave one of its feet loose.
    for (qsizetype i = 0; i < n; ++i) {
        if (kept[std::size_t(i)])
            continue;
        const std::array<Foot, 3> corners = cornersOf(d.triangles[i]);
        // Corners of a triangle brought back count at once, so a later triangle is not restored
        // for the same foot.
        if (std::any_of(corners.begin(), corners.end(), [&](const Foot& c) { return !keptCorners.count(c.index); })) {
            kept[std::size_t(i)] = 1;
            for (const Foot& c : corners)
                keptCorners.insert(c.index);
        }
    }
    // Directed edges of the triangles already emitted. Neighbours wound the same way run through
    // their common edge in opposite directions, so finding the reverse means the edge is already a
    // seed: after 0-1-2, the edge 2 -> 1 of triangle 2-1-3 is skipped.
    std::unordered_set<std::uint64_t> earlier;
    for (qsizetype i = 0; i < n; ++i) {
        if (!kept[std::size_t(i)])
            continue;
        const DelaunayTriangle<Foot>& t = d.triangles[i];
        for (const DelaunayEdge<Foot>* e : {&t.e0, &t.e1, &t.e2})
            if (!earlier.count(edgeKey(e->w.index, e->v.index)))
                seeds.push_back(twoPointPath(e->v, e->w));
        // Recorded after the test loop, so a triangle is compared with earlier triangles and not
        // with its own edges.
        for (const DelaunayEdge<Foot>* e : {&t.e0, &t.e1, &t.e2})
            earlier.insert(edgeKey(e->v.index, e->w.index));
    }
}

// The hull of the triangulation as one closed path, walked over its half-edges.
void fullBoundarySeed(const Delaunay2D<Foot>& d, Paths& seeds)
{
    // Half-edge 3 * t + k runs from corner k of triangle t to the next corner, so triangle and
    // corner can be worked out from the number alone.
    const std::size_t halfEdges = std::size_t(d.triangles.size()) * 3;
    std::vector<Foot> from(halfEdges), to(halfEdges);
    std::unordered_map<std::uint64_t, int> byEnds;
    byEnds.reserve(halfEdges);
    for (std::size_t t = 0; t < std::size_t(d.triangles.size()); ++t) {
        const std::array<Foot, 3> c = cornersOf(d.triangles[qsizetype(t)]);
        for (int k = 0; k < 3; ++k) {
            from[3 * t + std::size_t(k)] = c[std::size_t(k)];
            to[3 * t + std::size_t(k)] = c[std::size_t((k + 1) % 3)];
            byEnds.emplace(edgeKey(c[std::size_t(k)].index, c[std::size_t((k + 1) % 3)].index), int(3 * t) + k);
        }
    }
    // The half-edge running the other way between the same feet, in the neighbouring triangle; -1
    // marks the hull.
    const auto twin = [&](int h) {
        const auto it = byEnds.find(edgeKey(to[std::size_t(h)].index, from[std::size_t(h)].index));
        return it == byEnds.end() ? -1 : it->second;
    };
    // Stays within the triangle: 3 -> 4 -> 5 -> 3 for triangle 1.
    const auto next = [](int h) { return (h / 3) * 3 + (h % 3 + 1) % 3; };
    int start = -1;
    for (std::size_t h = 0; h < halfEdges && start < 0; ++h)
        if (twin(int(h)) < 0)
            start = int(h);
    // Without a half-edge on the hull, as with no triangles, there is nothing to walk and no seed
    // is added.
    if (start < 0)
        return;
    Path path{truncPoint(from[std::size_t(start)].x, from[std::size_t(start)].y),
              truncPoint(to[std::size_t(start)].x, to[std::size_t(start)].y)};
    // Every step visits a half-edge; more steps than half-edges means the walk
    // went round in circles, and the hull seed is given up.
    std::size_t budget = 2 * halfEdges + 2;
    int h = start;
    while (budget > 0) {
        int n = next(h);
        // Turns around the foot where h ends, crossing from triangle to triangle until a half-edge
        // without a twin appears. That one is the next piece of the hull.
        for (int t = twin(n); t >= 0 && budget > 0; t = twin(n), --budget)
            n = next(t);
        if (budget == 0)
            break;
        --budget;
        h = n;
        if (h == start) {
            seeds.push_back(path);
            return;
        }
        // The last point added is the start of the first half-edge again, so the path comes back
        // to where it began.
        path.push_back(truncPoint(to[std::size_t(h)].x, to[std::size_t(h)].y));
    }
    qCWarning(lcScene) << "Support base: the hull walk did not close; the hull is left out";
}

// Joins the feet by a minimum spanning tree of the triangulation's edges, then leaves out tree
// edges that are long compared with the mean. Dropping one splits the base into separate parts, so
// edges to a foot with a single connection are exempt.
void spanningTreeSeeds(const Delaunay2D<Foot>& d, Paths& seeds)
{
    struct Candidate
    {
        int u, v;
        float length;
        std::int32_t weight;
    };
    std::vector<Candidate> candidates;
    std::vector<Foot> vertices;
    std::unordered_map<int, int> vertexOf;
    std::unordered_set<std::uint64_t> seen;
    // Gives feet consecutive numbers in the order they are met, which the graph uses as vertices;
    // the original indices may have gaps when some feet belong to no edge.
    const auto number = [&](const Foot& f) {
        const auto inserted = vertexOf.emplace(f.index, int(vertices.size()));
        if (inserted.second)
            vertices.push_back(f);
        return inserted.first->second;
    };
    double lengthSum = 0.0;
    for (const DelaunayEdge<Foot>& e : d.edges) {
        // An edge already seen in the opposite direction is skipped, so a shared edge enters the
        // mean and the graph once.
        const bool repeated = seen.count(edgeKey(e.w.index, e.v.index)) > 0;
        seen.insert(edgeKey(e.v.index, e.w.index));
        if (repeated)
            continue;
        const int u = number(e.v), v = number(e.w);
        const float length = edgeLength(e.v, e.w);
        // The integer weight counts tenths of a millimetre, cut off: 3.47 mm gives 34. The exact
        // length is kept beside it for the mean.
        candidates.push_back(Candidate{u, v, length, std::int32_t(length * 10.0f)});
        lengthSum += length;
    }
    if (candidates.empty())
        return;
    const float mean = float(lengthSum / double(candidates.size()));
    // Equal weights are ordered by vertex numbers, so the choice among ties does not hang on how
    // the sort happens to leave them.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.weight, a.u, a.v) < std::tie(b.weight, b.u, b.v);
    });
    MstGraph graph;
    graph.vertexCount = std::int32_t(vertices.size());
    graph.edgeCount = std::int32_t(candidates.size());
    graph.edges.reserve(qsizetype(candidates.size()));
    for (const Candidate& c : candidates)
        graph.edges.append(MstEdge{c.weight, c.u, c.v});
    QList<QPair<int, int>> tree;
    kruskalMinimumSpanningTree(graph, tree);

    std::vector<int> degree(vertices.size(), 0);
    for (const auto& e : tree) {
        ++degree[std::size_t(e.first)];
        ++degree[std::size_t(e.second)];
    }
    using Pair = std::pair<int, int>;
    std::map<Pair, std::pair<float, bool>> info;  // length, long
    std::vector<std::set<Pair>> incident(vertices.size());
    for (const auto& e : tree) {
        const Pair p(e.first, e.second);
        const float length = edgeLength(vertices[std::size_t(p.first)], vertices[std::size_t(p.second)]);
        const bool leaf = degree[std::size_t(p.first)] == 1 || degree[std::size_t(p.second)] == 1;
        // With a mean of 4 mm, an edge of 7 mm is long, since 7 > 6, unless one of its ends has
        // degree 1. The mean covers the distinct triangulation edges, not just those of the tree.
        info[p] = {length, length > kLongEdgeFactor * mean && !leaf};
        incident[std::size_t(p.first)].insert(p);
        incident[std::size_t(p.second)].insert(p);
    }
    // The greatest other tree edge still present at a vertex; null when none.
    const auto neighbour = [&](int vertex, const Pair& self) -> const std::pair<float, bool>* {
        // Greatest here means by the pair of vertex numbers, which is the set's order, and not by
        // length.
        const std::set<Pair>& at = incident[std::size_t(vertex)];
        for (auto it = at.rbegin(); it != at.rend(); ++it)
            if (*it != self)
                return &info[*it];
        return nullptr;
    };
    for (const auto& e : tree) {
        const Pair p(e.first, e.second);
        const auto [length, isLong] = info[p];
        if (isLong) {
            const auto* a = neighbour(p.first, p);
            const auto* b = neighbour(p.second, p);
            const bool aLong = a && a->second, bLong = b && b->second;
            // A long edge goes when neither neighbour is long or when it is longer than a long
            // one. A 7 mm edge between short neighbours is dropped; beside a long one of 8 mm and
            // a short one it stays.
            if ((!aLong && !bLong) || (aLong && length > a->first) || (bLong && length > b->first)) {
                // Taken out at both ends, so edges tested later no longer see it as a neighbour.
                // The outcome therefore depends on the order of the tree.
                incident[std::size_t(p.first)].erase(p);
                incident[std::size_t(p.second)].erase(p);
                continue;
            }
        }
        seeds.push_back(twoPointPath(vertices[std::size_t(p.first)], vertices[std::size_t(p.second)]));
    }
}

double signedArea(const Path& path)
{
    return Area(path);
}

// The sign of the turn a -> b -> c (> 0 counter-clockwise), exact on the grid.
int turn(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    // The cross product is taken in 128 bits so that products of two 64-bit grid differences keep
    // their exact sign. (0,0), (1,0), (1,1) gives 1, a left turn.
    const __int128 value = __int128(b.X - a.X) * (c.Y - a.Y) - __int128(b.Y - a.Y) * (c.X - a.X);
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Drops repeated points and points on the line through their neighbours, so
// that no cap triangle of the outline can have zero area.
Path withoutCollinearPoints(Path path)
{
    bool dropped = true;
    // Removing a point gives its neighbours new neighbours, and a point already passed may now be
    // in line, so passes repeat until one drops nothing. Three points are the least that is left.
    while (dropped && path.size() > 3) {
        dropped = false;
        for (std::size_t i = 0; i < path.size() && path.size() > 3;) {
            const IntPoint& prev = path[(i + path.size() - 1) % path.size()];
            const IntPoint& next = path[(i + 1) % path.size()];
            if (turn(prev, path[i], next) == 0) {
                // The index stays put, because the following point has moved into this place.
                path.erase(path.begin() + std::ptrdiff_t(i));
                dropped = true;
            } else {
                ++i;
            }
        }
    }
    return path;
}

// The counter-clockwise convex hull of the path, without collinear points.
Path convexHull(Path points)
{
    std::sort(points.begin(), points.end(),
              [](const IntPoint& a, const IntPoint& b) { return std::tie(a.X, a.Y) < std::tie(b.X, b.Y); });
    // Equal points must be gone before the sweeps, and sorting has put them side by side. Fewer
    // than three distinct points come back as they are, and the caller turns them down by their
    // count.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    Path hull(2 * points.size());
    std::size_t k = 0;
    // First sweep, left to right, builds the lower chain. A point that makes no left turn is taken
    // off again, and the test <= 0 removes points on a straight line as well.
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // Second sweep, right to left, builds the upper chain. It starts at the last point but one,
    // since the last already ends the lower chain, and the limit keeps it from taking points off
    // that chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second sweep ends on the first point again, so that repeat is cut. Points all on one
    // line leave two, which the caller rejects.
    hull.resize(k - 1);
    return hull;
}

OrvoSupportBaseBuilder::Ring ringOf(const Path& path)
{
    OrvoSupportBaseBuilder::Ring ring;
    ring.reserve(qsizetype(path.size()));
    for (const IntPoint& p : path)
        ring.append(QVector3D(float(double(p.X) / kUnitsPerMm), float(double(p.Y) / kUnitsPerMm), 0.0f));
    return ring;
}

// Joins two rings of equal length by a closed band of quads, point i of one to point i of the
// other. Lists of different length, or with fewer than two points, add nothing. Which way the band
// faces follows from the order of the arguments.
void appendWall(const QList<uint>& upper, const QList<uint>& lower, QList<uint>& indices)
{
    const qsizetype m = upper.size();
    if (m < 2 || lower.size() != m)
        return;
    QList<uint> strip;
    strip.reserve(2 * m + 2);
    for (qsizetype i = 0; i < m; ++i)
        strip << upper[i] << lower[i];
    // Repeating the first pair closes the band: 4 points per ring give 10 strip indices and 4
    // quads.
    strip << upper[0] << lower[0];
    TriangleIndexFunctor<OrvoTriangleIndicesFunctorEdge> collect;
    collect.drawElements(detail::kModeQuadStrip, int(strip.size()), strip.constData());
    indices.append(collect.indices);
}

QList<uint> indexRun(uint first, qsizetype count)
{
    QList<uint> run;
    run.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        run.append(first + uint(i));
    return run;
}

// Twice the area of a cap triangle below which it counts as having none.
constexpr double kNoArea = 2.0e-9;  // mm²

// Looks at x and y alone and drops the sign, so height and winding do not matter. (0,0), (2,0),
// (5,0) gives 0.
double twiceArea(const QList<QVector3D>& v, uint a, uint b, uint c)
{
    return std::fabs(double(v[b].x() - v[a].x()) * double(v[c].y() - v[a].y()) -
                     double(v[b].y() - v[a].y()) * double(v[c].x() - v[a].x()));
}

// Flips one cap triangle without area with its neighbour across its longest
// side, so that the two become two triangles with area; false when there is
// none left that can be flipped.
bool flipOneTriangleWithoutArea(const QList<QVector3D>& v, QList<uint>& tri)
{
    const qsizetype count = tri.size() / 3;
    const auto length = [&v](uint a, uint b) { return (v[a] - v[b]).toVector2D().lengthSquared(); };
    // Neighbours with the same winding hold their common side in opposite directions, so looking
    // up the reversed side finds the triangle across it.
    std::map<std::pair<uint, uint>, qsizetype> owner;  // directed edge -> triangle
    for (qsizetype t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            owner[{tri[3 * t + k], tri[3 * t + (k + 1) % 3]}] = t;
    for (qsizetype t = 0; t < count; ++t) {
        uint* c = &tri[3 * t];
        if (twiceArea(v, c[0], c[1], c[2]) >= kNoArea)
            continue;
        int k = 0;  // the middle point, opposite the longest side
        for (int j = 1; j < 3; ++j)
            if (length(c[(j + 1) % 3], c[(j + 2) % 3]) > length(c[(k + 1) % 3], c[(k + 2) % 3]))
                k = j;
        // Starting from m keeps the cyclic order of the corners, so the side opposite m runs p ->
        // q here and q -> p in the neighbour.
        const uint m = c[k], p = c[(k + 1) % 3], q = c[(k + 2) % 3];
        const auto across = owner.find({q, p});
        // A longest side on the rim of the cap has no partner to flip with, so this triangle is
        // passed over.
        if (across == owner.end())
            continue;
        uint* n = &tri[3 * across->second];
        const uint d = n[0] != q && n[0] != p ? n[0] : (n[1] != q && n[1] != p ? n[1] : n[2]);
        // A flip that would make another triangle without area is refused, so each flip lowers
        // their number and the caller's loop comes to an end.
        if (twiceArea(v, m, p, d) < kNoArea || twiceArea(v, m, d, q) < kNoArea)
            continue;
        // Both new triangles keep the old winding. With m (2,0), p (5,0), q (0,0) and d (3,4),
        // twice the areas go from 0 and 20 to 12 and 8, so the covered surface is the same.
        c[0] = m, c[1] = p, c[2] = d;
        n[0] = m, n[1] = d, n[2] = q;
        // Stops after one flip because the owner table no longer fits the triangles; the next call
        // builds it anew.
        return true;
    }
    return false;
}

// The tessellator may join three points of one line into a triangle (points
// on one sweep line). Each flip takes one such triangle away.
void flipTrianglesWithoutArea(const QList<QVector3D>& v, QList<uint>& tri)
{
    while (flipOneTriangleWithoutArea(v, tri)) {
    }
}

// ----- the skirt of a full base: the outline grown by one distance on every side

// The round corner a grown ring puts at one outline point: the direction its
// arc starts in, its sweep, and how many steps it takes.
struct Corner
{
    double start = 0.0;
    double sweep = 0.0;
    int steps = 0;  // 0: one point, the corner is too flat for an arc
};

constexpr double kFlatCornerChord = 1.0e-3;  // mm

// Asks for a strict left turn at each point, so a point in line with its neighbours already fails.
// It tests the float coordinates, which may judge a very flat corner differently from the exact
// grid test used for the hull.
bool convexCounterClockwise(const QList<QVector3D>& v, const QList<uint>& ring)
{
    const qsizetype m = ring.size();
    for (qsizetype i = 0; i < m; ++i) {
        const QVector3D a = v[ring[(i + m - 1) % m]], b = v[ring[i]], c = v[ring[(i + 1) % m]];
        if (double(b.x() - a.x()) * double(c.y() - b.y()) - double(b.y() - a.y()) * double(c.x() - b.x()) <= 0.0)
            return false;
    }
    return m >= 3;
}

double outwardAngle(const QVector3D& from, const QVector3D& to)
{
    // The outward side of a counter-clockwise edge (dx, dy) is (dy, -dx). The edge (0,0) -> (1,0)
    // gives -90 degrees, which points down, away from a ring lying above it.
    return std::atan2(-double(to.x() - from.x()), double(to.y() - from.y()));
}

// The corners of a convex counter-clockwise ring, with steps fine enough for
// arcs of the largest distance it is grown by (Clipper's arc tolerance).
std::vector<Corner> cornersOfRing(const QList<QVector3D>& v, const QList<uint>& ring, double largestDistance)
{
    const double tolerance = kArcTolerance / kUnitsPerMm;
    // Angle whose chord stays within the tolerance of the arc. At 1.25 mm it is 2 * acos(1 -
    // 0.0025 / 1.25), about 0.1265 rad. Distances no larger than the tolerance take half a turn,
    // which keeps the argument of acos in range.
    const double step = largestDistance > tolerance ? 2.0 * std::acos(1.0 - tolerance / largestDistance) : M_PI;
    const qsizetype m = ring.size();
    std::vector<Corner> corners(static_cast<std::size_t>(m));
    for (qsizetype i = 0; i < m; ++i) {
        const QVector3D prev = v[ring[(i + m - 1) % m]], here = v[ring[i]], next = v[ring[(i + 1) % m]];
        Corner& c = corners[std::size_t(i)];
        c.start = outwardAngle(prev, here);
        // Brings the difference into one turn and then above zero: from 180 to -90 degrees the raw
        // value is -270, which becomes a sweep of 90.
        c.sweep = std::remainder(outwardAngle(here, next) - c.start, 2.0 * M_PI);
        if (c.sweep < 0.0)
            c.sweep += 2.0 * M_PI;
        // A right angle at a step of 0.1265 rad takes ceil(12.4) = 13 steps. A corner whose arc is
        // shorter than 0.001 mm gets 0, so that no sliver triangles arise.
        c.steps = c.sweep * largestDistance < kFlatCornerChord ? 0 : std::max(1, int(std::ceil(c.sweep / step)));
    }
    return corners;
}

// Appends the ring grown by `distance` at height z: per outline point the
// points of its corner, in order. Rings grown with one corner table match
// point for point.
QList<QList<uint>> grownRing(QList<QVector3D>& v, const QList<uint>& ring, const std::vector<Corner>& corners,
                             double distance, float z)
{
    QList<QList<uint>> result;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        // Copied by value, since the appends below may move the storage of v.
        const QVector3D centre = v[ring[i]];
        const Corner& c = corners[std::size_t(i)];
        QList<uint> arc;
        // An arc of n steps yields n + 1 points with both ends included; a corner of 0 steps
        // yields one point halfway through its sweep.
        for (int k = 0; k <= c.steps; ++k) {
            const double angle = c.steps == 0 ? c.start + c.sweep / 2 : c.start + c.sweep * k / c.steps;
            arc.append(uint(v.size()));
            v.append(QVector3D(float(centre.x() + distance * std::cos(angle)),
                               float(centre.y() + distance * std::sin(angle)), z));
        }
        result.append(arc);
    }
    return result;
}

void addTriangle(QList<uint>& indices, uint a, uint b, uint c, bool flip)
{
    if (flip)
        indices << a << c << b;
    else
        indices << a << b << c;
}

// The band between an outline ring and a ring grown from it: a fan to each
// corner's arc and a quad along each edge. Faces outward and down for a
// grown ring above the outline; `up` turns them for one at the same height.
void stitchToGrown(const QList<uint>& ring, const QList<QList<uint>>& grown, bool up, QList<uint>& indices)
{
    const qsizetype m = ring.size();
    for (qsizetype i = 0; i < m; ++i) {
        const QList<uint>& arc = grown[i];
        // The fan has one triangle per step, and none for a corner of a single point.
        for (qsizetype k = 0; k + 1 < arc.size(); ++k)
            addTriangle(indices, ring[i], arc[k + 1], arc[k], up);
        const qsizetype n = (i + 1) % m;
        // The two triangles of the edge quad reach from the last point of this corner's arc to the
        // first point of the next one, so the bands close around the ring.
        addTriangle(indices, ring[i], ring[n], grown[n].front(), up);
        addTriangle(indices, ring[i], grown[n].front(), arc.back(), up);
    }
}

// The flat band between two rings grown from one outline, inner first.
void stitchGrownRings(const QList<QList<uint>>& inner, const QList<QList<uint>>& outer, QList<uint>& indices)
{
    QList<uint> a, b;
    for (const QList<uint>& arc : inner)
        a.append(arc);
    for (const QList<uint>& arc : outer)
        b.append(arc);
    // Pairs points by position, so both rings must come from the same corner table; the count of
    // the inner one is used for both.
    for (qsizetype j = 0; j < a.size(); ++j) {
        const qsizetype n = (j + 1) % a.size();
        indices << a[j] << b[n] << a[n];
        indices << a[j] << b[j] << b[n];
    }
}

// Inflates the seeds and merges them into one tree. Thousands of seeds are
// inflated and merged in batches along x first: one sweep over all of them
// keeps too many edges active at once, and merging the merged batches gives
// the same union.
void inflateAndMerge(Paths seeds, JoinType join, EndType end, double distance, PolyTree& tree)
{
    constexpr std::size_t kBatch = 256;
    Paths parts;
    if (seeds.size() <= kBatch) {
        ClipperOffset offset(kMiterLimit, kArcTolerance);
        offset.AddPaths(seeds, join, end);
        offset.Execute(parts, distance);
    } else {
        // Sorting by the first point puts seeds that lie close along x into one batch. It reads
        // front(), so no seed may be empty.
        std::sort(seeds.begin(), seeds.end(), [](const Path& a, const Path& b) {
            return std::tie(a.front().X, a.front().Y) < std::tie(b.front().X, b.front().Y);
        });
        // 600 seeds make batches of 256, 256 and 88; the end is capped at the number of seeds.
        for (std::size_t first = 0; first < seeds.size(); first += kBatch) {
            const Paths batch(seeds.begin() + std::ptrdiff_t(first),
                              seeds.begin() + std::ptrdiff_t(std::min(seeds.size(), first + kBatch)));
            ClipperOffset offset(kMiterLimit, kArcTolerance);
            offset.AddPaths(batch, join, end);
            Paths inflated;
            offset.Execute(inflated, distance);
            Clipper merge;
            merge.AddPaths(inflated, ptSubject, true);
            Paths merged;
            merge.Execute(ctUnion, merged, pftNonZero, pftNonZero);
            parts.insert(parts.end(), merged.begin(), merged.end());
        }
    }
    // Unites the parts across batches and delivers a tree, whose nesting of outlines and holes
    // collectPolyTreeOutlines relies on.
    Clipper merge;
    merge.AddPaths(parts, ptSubject, true);
    merge.Execute(ctUnion, tree, pftNonZero, pftNonZero);
}

}  // namespace

QSharedPointer<OrvoSupportData> OrvoSupportBaseBuilder::build(int)
{
    // Stored before the first return, so inputsAccepted tells a refusal apart from a mesh that
    // stays untouched for another reason, such as an empty foot list.
    m_inputsAccepted = validInputs();
    if (!m_inputsAccepted) {
        qCWarning(lcScene) << "Support base refused: height" << m_height << "radius" << m_radius
                           << "or a foot position is out of range";
        return m_target;
    }
    if (!m_target)
        return m_target;
    const OutlineList outlines = generateBase(m_baseType);
    // No outline leaves the target's arrays as they were.
    if (outlines.isEmpty())
        return m_target;
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create();
    auto indices = QSharedPointer<OrvoSupportData::IndexList>::create();
    extrudeOutlines(outlines, m_baseType, *vertices, *indices);
    m_target->setVertexArray(vertices);
    m_target->setIndexArray(indices);
    // Comes after both arrays are set, so that it works on the new mesh.
    m_target->finishMesh();
    return m_target;
}

bool OrvoSupportBaseBuilder::validInputs() const
{
    // Height must be above zero, while a radius of zero is accepted.
    if (!std::isfinite(m_height) || m_height <= 0.0f || !std::isfinite(m_radius) || m_radius < 0.0f)
        return false;
    // An empty list passes here and ends later without outlines. The bound on x and y also keeps
    // the conversions to grid integers in range; z just has to be finite, as the base does not use
    // it.
    return std::all_of(m_points.begin(), m_points.end(), [](const QVector3D& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z())
               && std::fabs(p.x()) <= kMaxCoordinate && std::fabs(p.y()) <= kMaxCoordinate;
    });
}

// Keeps the first foot of each cluster and preserves the order of the list. A foot is compared
// with kept feet alone: at x 0, 0.8e-5 and 1.6e-5 the second merges into the first, and the third
// stays because it is 1.6e-5 away from it.
void OrvoSupportBaseBuilder::mergeCoincidentPoints()
{
    // Cells as wide as the merge distance: a near foot lies in one of the 3 x 3
    // cells around a foot.
    const auto cell = [](float c) { return std::int64_t(std::floor(double(c) / kCoincidentFeet)); };
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        // Different cells may share a key. That costs some extra comparisons but merges nothing by
        // mistake, since the coordinates are compared below.
        return std::uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cy);
    };
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
    QList<QVector3D> kept;
    kept.reserve(m_points.size());
    for (const QVector3D& p : std::as_const(m_points)) {
        const std::int64_t cx = cell(p.x()), cy = cell(p.y());
        bool near = false;
        for (std::int64_t dx = -1; dx <= 1 && !near; ++dx) {
            for (std::int64_t dy = -1; dy <= 1 && !near; ++dy) {
                const auto it = cells.find(key(cx + dx, cy + dy));
                if (it == cells.end())
                    continue;
                for (int k : it->second) {
                    const QVector3D& q = kept[k];
                    if (std::fabs(q.x() - p.x()) < kCoincidentFeet && std::fabs(q.y() - p.y()) < kCoincidentFeet) {
                        near = true;
                        break;
                    }
                }
            }
        }
        if (near)
            continue;
        cells[key(cx, cy)].push_back(int(kept.size()));
        kept.append(p);
    }
    m_points = kept;
}

// Thins the list just when each run of three consecutive feet lies on a line, marking the middle
// foot of each run.
void OrvoSupportBaseBuilder::dropCollinearPoints()
{
    const qsizetype n = m_points.size();
    std::vector<char> marked(std::size_t(n), 0);
    const auto flat = [this](qsizetype i) { return QVector3D(m_points[i].x(), m_points[i].y(), 0.0f); };
    for (qsizetype j = 0; j + 2 < n; ++j) {
        const QVector3D a = flat(j) - flat(j + 1), b = flat(j) - flat(j + 2);
        const QVector3D an = a.normalized(), bn = b.normalized();
        if ((an - bn).length() < kCollinearTolerance) {
            // Both directions agree, so foot j is at an end and the nearer of the other two is the
            // middle. For x 0, 1, 3 the lengths are 1 and 3, and j + 1 is marked.
            marked[std::size_t(a.length() > b.length() ? j + 2 : j + 1)] = 1;
        } else if ((an + bn).length() < kCollinearTolerance) {
            // Opposite directions put foot j between the other two.
            marked[std::size_t(j)] = 1;
        } else {
            // One run off the line means the feet span an area, so earlier marks are withdrawn and
            // the list stays whole.
            std::fill(marked.begin(), marked.end(), 0);
            break;
        }
    }
    QList<QVector3D> kept;
    for (qsizetype i = 0; i < n; ++i)
        if (!marked[std::size_t(i)])
            kept.append(m_points[i]);
    m_points = kept;
}

OrvoSupportBaseBuilder::OutlineList OrvoSupportBaseBuilder::generateBase(int baseType)
{
    OutlineList result;
    if (m_points.isEmpty())
        return result;
    // Must come first: two equal feet would give a zero direction in the line test and a zero
    // length in the two-foot case, which divides by it.
    mergeCoincidentPoints();
    if ((baseType == Lattice || baseType == Full) && m_points.size() > 2)
        dropCollinearPoints();

    Paths seeds;
    // Counted after the thinning, so a row of feet can end up in the two-foot case.
    const qsizetype n = m_points.size();
    if (n > 2) {
        QList<Foot> feet;
        feet.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            feet.append(Foot{m_points[i].x(), m_points[i].y(), int(i)});
        const Delaunay2D<Foot> triangulation = delaunay2D(feet);
        // Feet that are a corner of no triangle would be missing from the seeds, so each gets a
        // small pad of its own.
        std::vector<char> corner(std::size_t(n), 0);
        for (const DelaunayTriangle<Foot>& t : triangulation.triangles)
            for (const Foot& c : cornersOf(t))
                corner[std::size_t(c.index)] = 1;
        for (qsizetype i = 0; i < n; ++i)
            if (!corner[std::size_t(i)])
                seeds.push_back(hexagon(m_points[i].x(), m_points[i].y(), kIsolatedPadRadius));
        // Also guards the mean lengths in the seed functions against dividing by zero.
        if (triangulation.edges.size() > 1) {
            if (baseType == Lattice)
                latticeSeeds(triangulation, seeds);
            else if (baseType == Full)
                fullBoundarySeed(triangulation, seeds);
            else
                spanningTreeSeeds(triangulation, seeds);
        }
    } else if (n == 2) {
        const QVector3D p0 = m_points[0], p1 = m_points[1];
        const double dx = double(p1.x()) - p0.x(), dy = double(p1.y()) - p0.y();
        const double length = std::sqrt(dx * dx + dy * dy);
        // Half the bar's width, at right angles to the line between the feet: for (0,0) and (3,4)
        // it is (-0.16, 0.12), which has length 0.2.
        const double mx = -dy / length * kPairHalfWidth, my = dx / length * kPairHalfWidth;
        seeds.push_back(Path{floorPoint(p0.x() + mx, p0.y() + my), floorPoint(p1.x() + mx, p1.y() + my),
                             floorPoint(p1.x() - mx, p1.y() - my), floorPoint(p0.x() - mx, p0.y() - my)});
    } else {
        seeds.push_back(hexagon(m_points[0].x(), m_points[0].y(), kIsolatedPadRadius));
    }

    JoinType join = jtRound;
    // The end type decides how a seed is read: as an open line, as a closed line thickened on both
    // sides, or as a filled polygon that grows outwards.
    EndType end = etOpenRound;
    switch (baseType) {
    case Linear:
        end = etOpenRound;
        break;
    case Lattice:
        end = etClosedLine;
        break;
    case Full:
        end = etClosedPolygon;
        break;
    default:
        // A type not listed gives no outlines, and build then leaves the mesh alone.
        return result;
    }
    PolyTree tree;
    // A radius of 0.5 mm inflates the seeds by 2 x 0.5 x 100 = 100 units, or 1 mm.
    inflateAndMerge(std::move(seeds), join, end, 2.0 * double(m_radius) * kUnitsPerMm, tree);
    std::vector<ClipperGroup> groups;
    collectPolyTreeOutlines(tree, groups);

    for (const ClipperGroup& group : groups) {
        Paths paths;
        if (group.size() == 1) {
            paths = group;
        } else {
            Clipper difference;
            difference.AddPath(group.front(), ptSubject, true);
            // Cuts the holes out of the outer contour, which also makes Clipper give outer rings
            // and holes opposite signs of area, as the sorting below needs.
            difference.AddPaths(Paths(group.begin() + 1, group.end()), ptClip, true);
            difference.Execute(ctDifference, paths, pftNonZero, pftNonZero);
        }
        // Clipper does not order its output: the outer ring (positive area) goes first.
        std::stable_partition(paths.begin(), paths.end(), [](const Path& p) { return signedArea(p) > 0.0; });
        Polygon polygon;
        for (const Path& path : paths) {
            const double area = signedArea(path);
            // Skips tiny holes: 9 x 9 units is -81 and goes, 10 x 10 is -100 and stays. Outer
            // rings are positive and pass.
            if (area > -kMinHoleArea && area < 0.0)
                continue;
            // A full base is the hull of its feet, grown: its outline is
            // convex but for the grid's rounding, which the hull takes out.
            const Path ring = baseType == Full ? convexHull(path) : withoutCollinearPoints(path);
            if (ring.size() < 3)
                continue;
            polygon.append(ringOf(ring));
            // A full base takes its first usable ring and leaves out holes.
            if (baseType == Full)
                break;
        }
        if (!polygon.isEmpty())
            result.append(polygon);
    }
    return result;
}

// Children of the given node are outer contours, their children are holes, and whatever lies
// inside a hole is an outer contour again. Each group holds one outer contour followed by its own
// holes.
void OrvoSupportBaseBuilder::collectPolyTreeOutlines(const PolyNode& node, std::vector<ClipperGroup>& groups)
{
    for (const PolyNode* child : node.Childs) {
        ClipperGroup group{child->Contour};
        for (const PolyNode* hole : child->Childs)
            group.push_back(hole->Contour);
        for (const PolyNode* hole : child->Childs)
            collectPolyTreeOutlines(*hole, groups);
        groups.push_back(group);
    }
}

void OrvoSupportBaseBuilder::extrudeOutlines(const OutlineList& outlines, int baseType, QList<QVector3D>& vertices,
                                             QList<uint>& indices) const
{
    const float h = m_height;
    for (const Polygon& polygon : outlines) {
        // Each polygon gets its own vertex list, so indices start at 0 and the top copy of a
        // bottom point is found by adding one constant.
        auto v = QSharedPointer<QList<QVector3D>>::create();
        QList<uint> tri;
        QList<QSharedPointer<QList<uint>>> contours;
        QList<QList<uint>> bottomRings;
        for (const Ring& ring : polygon) {
            const uint first = uint(v->size());
            for (const QVector3D& p : ring)
                v->append(QVector3D(p.x(), p.y(), 0.0f));
            bottomRings.append(indexRun(first, ring.size()));
            contours.append(QSharedPointer<QList<uint>>::create(bottomRings.back()));
        }
        OrvoTessellator tessellator;
        tessellator.tessellate(v, contours);
        TriangleIndexFunctor<OrvoTriangleIndicesFunctor> bottom;
        for (const OrvoTessellator::Primitive& p : tessellator.primitives())
            bottom.drawElements(unsigned(p.mode), int(p.indices->size()), p.indices->constData());
        // Done before the top is made, so both caps share the repaired triangles.
        flipTrianglesWithoutArea(*v, bottom.indices);
        // Points the tessellator added lie on the bottom too.
        const uint b = uint(v->size());
        // The top copies follow directly behind the bottom, point i at i + b. Skirt points may be
        // appended just after this, or that relation breaks.
        for (uint i = 0; i < b; ++i)
            v->append(QVector3D((*v)[i].x(), (*v)[i].y(), h));
        tri.append(bottom.indices);
        for (qsizetype t = 0; t + 2 < bottom.indices.size(); t += 3)
            tri << bottom.indices[t] + b << bottom.indices[t + 2] + b << bottom.indices[t + 1] + b;

        const auto topOf = [b](const QList<uint>& ring) {
            QList<uint> top;
            top.reserve(ring.size());
            for (uint i : ring)
                top.append(i + b);
            return top;
        };
        for (qsizetype r = 0; r < bottomRings.size(); ++r) {
            const QList<uint>& ring = bottomRings[r];
            // Holes get straight walls for each base type, and a linear base has no skirt on its
            // outer ring either.
            if (r > 0 || baseType == Linear) {
                appendWall(topOf(ring), ring, tri);
                continue;
            }
            // The outer ring of a lattice or full base slopes out to a skirt,
            // k x height wider than the outline at the top. A convex (full)
            // outline is grown by k x height / 2 on every side, so the skirt
            // always holds it; a lattice outline is scaled about its box.
            if (baseType == Full && convexCounterClockwise(*v, ring)) {
                // Height 2 grows the outline by 2.5 mm for the skirt and by 1.4 mm for the ring
                // between.
                const double outer = double(kSkirtOuter) * h / 2, inner = double(kSkirtInner) * h / 2;
                const std::vector<Corner> corners = cornersOfRing(*v, ring, outer);
                const QList<QList<uint>> skirt = grownRing(*v, ring, corners, outer, h);
                const QList<QList<uint>> middle = grownRing(*v, ring, corners, inner, h);
                // Three bands close the side: bottom outline up to the skirt, skirt in to the
                // middle ring, middle ring in to the top outline. The last two lie flat at height
                // h.
                stitchToGrown(ring, skirt, false, tri);
                stitchGrownRings(middle, skirt, tri);
                stitchToGrown(topOf(ring), middle, true, tri);
                continue;
            }
            float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
            for (uint i : ring) {
                minX = std::min(minX, (*v)[i].x());
                maxX = std::max(maxX, (*v)[i].x());
                minY = std::min(minY, (*v)[i].y());
                maxY = std::max(maxY, (*v)[i].y());
            }
            const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, dx = maxX - minX, dy = maxY - minY;
            const auto enlarged = [&](float k) {
                // A box 10 mm wide with height 2 and k 2.5 scales by (5 + 10) / 10 = 1.5, to 15
                // mm. A box without extent keeps scale 1, which avoids dividing by zero.
                const float sx = dx > 0.0f ? (k * h + dx) / dx : 1.0f;
                const float sy = dy > 0.0f ? (k * h + dy) / dy : 1.0f;
                // The index run is taken before the points are appended, while the size still
                // names the first new one.
                QList<uint> out = indexRun(uint(v->size()), ring.size());
                for (uint i : ring) {
                    const QVector3D p = (*v)[i];
                    v->append(QVector3D(cx + (p.x() - cx) * sx, cy + (p.y() - cy) * sy, h));
                }
                return out;
            };
            const QList<uint> skirt = enlarged(kSkirtOuter);
            appendWall(skirt, ring, tri);
            const QList<uint> middle = enlarged(kSkirtInner);
            appendWall(middle, skirt, tri);
            appendWall(topOf(ring), middle, tri);
        }
        // Read before the polygon's vertices are added: after a first polygon of 100 points, index
        // 0 of the second becomes 100.
        const uint offset = uint(vertices.size());
        for (uint i : std::as_const(tri))
            indices.append(i + offset);
        vertices.append(*v);
    }
}
