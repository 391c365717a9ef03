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

constexpr double kUnitsPerMm = 100.0;       // Clipper works in 0.01 mm
constexpr float kCoincidentFeet = 1.0e-5f;  // feet closer than this are one foot
constexpr double kIsolatedPadRadius = 0.1;
constexpr double kPairHalfWidth = 0.2;
constexpr float kCollinearTolerance = 0.05f;
constexpr float kLongEdgeFactor = 1.5f;
constexpr double kMinHoleArea = 100.0;  // 0.01 mm², in Clipper units
constexpr double kMiterLimit = 2.0;
constexpr double kArcTolerance = 0.25;
constexpr float kSkirtOuter = 2.5f;
constexpr float kSkirtInner = 1.4f;

// A foot in the tray plane with its position in the builder's list.
struct Foot
{
    float x = 0.0f;
    float y = 0.0f;
    int index = -1;
};

std::uint64_t edgeKey(int from, int to)
{
    return (std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to);
}

IntPoint floorPoint(double x, double y)
{
    return IntPoint(cInt(std::floor(x * kUnitsPerMm)), cInt(std::floor(y * kUnitsPerMm)));
}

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

void latticeSeeds(const Delaunay2D<Foot>& d, Paths& seeds)
{
    double total = 0.0;
    std::unordered_map<std::uint64_t, int> uses;
    for (const DelaunayEdge<Foot>& e : d.edges) {
        total += edgeLength(e.v, e.w);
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
        const bool nearHull = useCount(t.e0) + useCount(t.e1) + useCount(t.e2) < 5;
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
        if (std::any_of(corners.begin(), corners.end(), [&](const Foot& c) { return !keptCorners.count(c.index); })) {
            kept[std::size_t(i)] = 1;
            for (const Foot& c : corners)
                keptCorners.insert(c.index);
        }
    }
    std::unordered_set<std::uint64_t> earlier;
    for (qsizetype i = 0; i < n; ++i) {
        if (!kept[std::size_t(i)])
            continue;
        const DelaunayTriangle<Foot>& t = d.triangles[i];
        for (const DelaunayEdge<Foot>* e : {&t.e0, &t.e1, &t.e2})
            if (!earlier.count(edgeKey(e->w.index, e->v.index)))
                seeds.push_back(twoPointPath(e->v, e->w));
        for (const DelaunayEdge<Foot>* e : {&t.e0, &t.e1, &t.e2})
            earlier.insert(edgeKey(e->v.index, e->w.index));
    }
}

// The hull of the triangulation as one closed path, walked over its half-edges.
void fullBoundarySeed(const Delaunay2D<Foot>& d, Paths& seeds)
{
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
    const auto twin = [&](int h) {
        const auto it = byEnds.find(edgeKey(to[std::size_t(h)].index, from[std::size_t(h)].index));
        return it == byEnds.end() ? -1 : it->second;
    };
    const auto next = [](int h) { return (h / 3) * 3 + (h % 3 + 1) % 3; };
    int start = -1;
    for (std::size_t h = 0; h < halfEdges && start < 0; ++h)
        if (twin(int(h)) < 0)
            start = int(h);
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
        path.push_back(truncPoint(to[std::size_t(h)].x, to[std::size_t(h)].y));
    }
    qCWarning(lcScene) << "Support base: the hull walk did not close; the hull is left out";
}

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
    const auto number = [&](const Foot& f) {
        const auto inserted = vertexOf.emplace(f.index, int(vertices.size()));
        if (inserted.second)
            vertices.push_back(f);
        return inserted.first->second;
    };
    double lengthSum = 0.0;
    for (const DelaunayEdge<Foot>& e : d.edges) {
        const bool repeated = seen.count(edgeKey(e.w.index, e.v.index)) > 0;
        seen.insert(edgeKey(e.v.index, e.w.index));
        if (repeated)
            continue;
        const int u = number(e.v), v = number(e.w);
        const float length = edgeLength(e.v, e.w);
        candidates.push_back(Candidate{u, v, length, std::int32_t(length * 10.0f)});
        lengthSum += length;
    }
    if (candidates.empty())
        return;
    const float mean = float(lengthSum / double(candidates.size()));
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
        info[p] = {length, length > kLongEdgeFactor * mean && !leaf};
        incident[std::size_t(p.first)].insert(p);
        incident[std::size_t(p.second)].insert(p);
    }
    // The greatest other tree edge still present at a vertex; null when none.
    const auto neighbour = [&](int vertex, const Pair& self) -> const std::pair<float, bool>* {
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
            if ((!aLong && !bLong) || (aLong && length > a->first) || (bLong && length > b->first)) {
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

OrvoSupportBaseBuilder::Ring ringOf(const Path& path)
{
    OrvoSupportBaseBuilder::Ring ring;
    ring.reserve(qsizetype(path.size()));
    for (const IntPoint& p : path)
        ring.append(QVector3D(float(double(p.X) / kUnitsPerMm), float(double(p.Y) / kUnitsPerMm), 0.0f));
    return ring;
}

void appendWall(const QList<uint>& upper, const QList<uint>& lower, QList<uint>& indices)
{
    const qsizetype m = upper.size();
    if (m < 2 || lower.size() != m)
        return;
    QList<uint> strip;
    strip.reserve(2 * m + 2);
    for (qsizetype i = 0; i < m; ++i)
        strip << upper[i] << lower[i];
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
        std::sort(seeds.begin(), seeds.end(), [](const Path& a, const Path& b) {
            return std::tie(a.front().X, a.front().Y) < std::tie(b.front().X, b.front().Y);
        });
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
    Clipper merge;
    merge.AddPaths(parts, ptSubject, true);
    merge.Execute(ctUnion, tree, pftNonZero, pftNonZero);
}

}  // namespace

QSharedPointer<OrvoSupportData> OrvoSupportBaseBuilder::build(int)
{
    m_inputsAccepted = validInputs();
    if (!m_inputsAccepted) {
        qCWarning(lcScene) << "Support base refused: height" << m_height << "radius" << m_radius
                           << "or a foot position is out of range";
        return m_target;
    }
    if (!m_target)
        return m_target;
    const OutlineList outlines = generateBase(m_baseType);
    if (outlines.isEmpty())
        return m_target;
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create();
    auto indices = QSharedPointer<OrvoSupportData::IndexList>::create();
    extrudeOutlines(outlines, m_baseType, *vertices, *indices);
    m_target->setVertexArray(vertices);
    m_target->setIndexArray(indices);
    m_target->finishMesh();
    return m_target;
}

bool OrvoSupportBaseBuilder::validInputs() const
{
    if (!std::isfinite(m_height) || m_height <= 0.0f || !std::isfinite(m_radius) || m_radius < 0.0f)
        return false;
    return std::all_of(m_points.begin(), m_points.end(), [](const QVector3D& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z())
               && std::fabs(p.x()) <= kMaxCoordinate && std::fabs(p.y()) <= kMaxCoordinate;
    });
}

void OrvoSupportBaseBuilder::mergeCoincidentPoints()
{
    // Cells as wide as the merge distance: a near foot lies in one of the 3 x 3
    // cells around a foot.
    const auto cell = [](float c) { return std::int64_t(std::floor(double(c) / kCoincidentFeet)); };
    const auto key = [](std::int64_t cx, std::int64_t cy) {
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

void OrvoSupportBaseBuilder::dropCollinearPoints()
{
    const qsizetype n = m_points.size();
    std::vector<char> marked(std::size_t(n), 0);
    const auto flat = [this](qsizetype i) { return QVector3D(m_points[i].x(), m_points[i].y(), 0.0f); };
    for (qsizetype j = 0; j + 2 < n; ++j) {
        const QVector3D a = flat(j) - flat(j + 1), b = flat(j) - flat(j + 2);
        const QVector3D an = a.normalized(), bn = b.normalized();
        if ((an - bn).length() < kCollinearTolerance) {
            marked[std::size_t(a.length() > b.length() ? j + 2 : j + 1)] = 1;
        } else if ((an + bn).length() < kCollinearTolerance) {
            marked[std::size_t(j)] = 1;
        } else {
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
    mergeCoincidentPoints();
    if ((baseType == Lattice || baseType == Full) && m_points.size() > 2)
        dropCollinearPoints();

    Paths seeds;
    const qsizetype n = m_points.size();
    if (n > 2) {
        QList<Foot> feet;
        feet.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            feet.append(Foot{m_points[i].x(), m_points[i].y(), int(i)});
        const Delaunay2D<Foot> triangulation = delaunay2D(feet);
        std::vector<char> corner(std::size_t(n), 0);
        for (const DelaunayTriangle<Foot>& t : triangulation.triangles)
            for (const Foot& c : cornersOf(t))
                corner[std::size_t(c.index)] = 1;
        for (qsizetype i = 0; i < n; ++i)
            if (!corner[std::size_t(i)])
                seeds.push_back(hexagon(m_points[i].x(), m_points[i].y(), kIsolatedPadRadius));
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
        const double mx = -dy / length * kPairHalfWidth, my = dx / length * kPairHalfWidth;
        seeds.push_back(Path{floorPoint(p0.x() + mx, p0.y() + my), floorPoint(p1.x() + mx, p1.y() + my),
                             floorPoint(p1.x() - mx, p1.y() - my), floorPoint(p0.x() - mx, p0.y() - my)});
    } else {
        seeds.push_back(hexagon(m_points[0].x(), m_points[0].y(), kIsolatedPadRadius));
    }

    JoinType join = jtRound;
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
        return result;
    }
    PolyTree tree;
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
            difference.AddPaths(Paths(group.begin() + 1, group.end()), ptClip, true);
            difference.Execute(ctDifference, paths, pftNonZero, pftNonZero);
        }
        // Clipper does not order its output: the outer ring (positive area) goes first.
        std::stable_partition(paths.begin(), paths.end(), [](const Path& p) { return signedArea(p) > 0.0; });
        Polygon polygon;
        for (const Path& path : paths) {
            const double area = signedArea(path);
            if (area > -kMinHoleArea && area < 0.0)
                continue;
            if (path.size() < 3)
                continue;
            polygon.append(ringOf(path));
            if (baseType == Full)
                break;
        }
        if (!polygon.isEmpty())
            result.append(polygon);
    }
    return result;
}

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
        // Points the tessellator added lie on the bottom too.
        const uint b = uint(v->size());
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
            if (r > 0 || baseType == Linear) {
                appendWall(topOf(ring), ring, tri);
                continue;
            }
            // The outer ring of a lattice or full base slopes out to a skirt.
            float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
            for (uint i : ring) {
                minX = std::min(minX, (*v)[i].x());
                maxX = std::max(maxX, (*v)[i].x());
                minY = std::min(minY, (*v)[i].y());
                maxY = std::max(maxY, (*v)[i].y());
            }
            const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, dx = maxX - minX, dy = maxY - minY;
            const auto enlarged = [&](float k) {
                const float sx = dx > 0.0f ? (k * h + dx) / dx : 1.0f;
                const float sy = dy > 0.0f ? (k * h + dy) / dy : 1.0f;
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
        const uint offset = uint(vertices.size());
        for (uint i : std::as_const(tri))
            indices.append(i + offset);
        vertices.append(*v);
    }
}
