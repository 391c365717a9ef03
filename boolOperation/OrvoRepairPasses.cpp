#include "boolOperation/OrvoRepairPasses.h"

#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoPointGrid.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace {

// End points of chained open edges closer than this are one corner.
constexpr float kOrvoLoopJoinDistance = 1.1920929e-7f;
constexpr int kOrvoStitchSweeps = 6;
constexpr float kOrvoStitchToleranceStep = 1e-5f;

// Heron's formula over the side lengths, in the order a-b, b-c, c-a.
float orvoHeronArea(float x, float y, float z)
{
    const float s = (x + y + z) / 2.0f;
    return std::sqrt(s * (s - x) * (s - y) * (s - z));
}

// The kernel's triangles turned, if need be, so that each rim edge runs
// from a loop position to the next one, as the table's triangles do: the
// winding that closes the hole consistently with the mesh around it.
void orvoOrientLikeTheLoop(std::vector<OrvoRepairPasses::Triangle>& triangles, int m)
{
    for (const OrvoRepairPasses::Triangle& t : triangles) {
        for (int c = 0; c < 3; ++c) {
            const int from = t[std::size_t(c)], to = t[std::size_t((c + 1) % 3)];
            if (to == (from + 1) % m)
                return;
            if (from == (to + 1) % m) {
                for (OrvoRepairPasses::Triangle& flipped : triangles)
                    std::swap(flipped[1], flipped[2]);
                return;
            }
        }
    }
}

}  // namespace

OrvoRepairPasses::OrvoRepairPasses(Progress progress, const std::atomic<bool>* stop)
    : m_progress(std::move(progress))
    , m_stop(stop)
{
}

void OrvoRepairPasses::report(float fraction) const
{
    if (m_progress)
        m_progress(fraction);
}

OrvoRepairPasses::Result OrvoRepairPasses::run(const OrvoModelData& source)
{
    if (!OrvoMeshInput::isUsable(source) || OrvoMeshInput::isEmpty(source) || !load(source))
        return Result::Refused;
    collectShells();
    collectDuplicateFaces();
    collectNonManifoldFaces();
    collectOpenEdges();
    if (stopped() || !stitchOpenEdges())
        return Result::Stopped;
    deleteBadFaces();
    traceHoleLoops();
    if (!fillHoles())
        return Result::Stopped;
    m_loops.clear();
    m_openEdges.clear();
    finish(source);
    return Result::Repaired;
}

// The topology is built afresh from the copied lists, so that no walk of the
// model's own records on the GUI thread is raced. Triangles with a repeated
// corner get no records from the builder; they are dropped first, so that
// record 3t + c stays corner c of triangle t of the index list.
bool OrvoRepairPasses::load(const OrvoModelData& source)
{
    m_vertices = source.vertexListCopy();
    const QSharedPointer<QList<unsigned int>> indices = source.indexArrayShared();
    m_indices.reserve(indices->size());
    for (qsizetype t = 0; t + 2 < indices->size(); t += 3) {
        const unsigned int a = indices->at(t), b = indices->at(t + 1), c = indices->at(t + 2);
        if (a != b && b != c && a != c)
            m_indices << a << b << c;
    }
    if (m_indices.isEmpty())
        return false;
    OrvoModelData work;
    work.setVertexArray(QSharedPointer<QList<QVector3D>>::create(m_vertices));
    work.setIndexArray(QSharedPointer<QList<unsigned int>>::create(m_indices));
    QMultiMap<unsigned int, int> repeated;
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    topology.setOutput(&m_records, &repeated);
    work.acceptFunctor(topology);
    if (m_records.size() != std::size_t(m_indices.size()))
        return false;
    for (auto it = repeated.cbegin(); it != repeated.cend(); ++it)
        m_repeated[it.key()].push_back(it.value());
    m_isBad.assign(m_records.size() / 3, 0);
    return true;
}

void OrvoRepairPasses::markTriangle(int h)
{
    mark(h);
    mark(next(h));
    mark(next(next(h)));
}

void OrvoRepairPasses::clearMarks()
{
    for (OrvoEdgeRecord& record : m_records)
        record.visited = 0;
}

float OrvoRepairPasses::distance(int a, int b) const
{
    return m_vertices[a].distanceToPoint(m_vertices[b]);
}

std::array<int, 3> OrvoRepairPasses::triangleOf(int h) const
{
    return {endVertex(h), endVertex(next(h)), endVertex(next(next(h)))};
}

void OrvoRepairPasses::addBadFace(int face)
{
    if (m_isBad[std::size_t(face)])
        return;
    m_isBad[std::size_t(face)] = 1;
    m_badFaces.push_back(unsigned(face));
}

// Breadth first over the opposite links, so that a large shell needs no
// deep recursion.
void OrvoRepairPasses::collectShells()
{
    clearMarks();
    const std::size_t count = m_records.size();
    std::size_t finished = 0;
    int lastPercent = 0;
    std::deque<int> queue;
    for (std::size_t start = 0; start < count; ++start) {
        if (marked(int(start)))
            continue;
        markTriangle(int(start));
        std::vector<int> shell;
        queue.push_back(int(start));
        while (!queue.empty()) {
            const int percent = int(double(finished + shell.size()) * 100.0 / double(count));
            if (percent > lastPercent) {
                lastPercent = percent;
                report(float(percent) * 0.2f / 100.0f);
            }
            const int h = queue.front();
            queue.pop_front();
            const int corners[3] = {h, next(h), next(next(h))};
            for (int corner : corners)
                shell.push_back(corner);
            for (int corner : corners) {
                const int opposite = m_records[std::size_t(corner)].twin;
                if (opposite >= 0 && !marked(opposite)) {
                    markTriangle(opposite);
                    queue.push_back(opposite);
                }
            }
        }
        finished += shell.size();
        m_shells.push_back(std::move(shell));
    }
    m_figures.shells = int(m_shells.size());
    clearMarks();
}

// A later copy of a triangle runs along the same directed edges, so it is
// filed in the repeated-edge map under the first copy's half-edges.
void OrvoRepairPasses::collectDuplicateFaces()
{
    for (auto& [key, values] : m_repeated) {
        std::vector<int> group{int(key)};
        group.insert(group.end(), values.begin(), values.end());
        for (std::size_t i = 0; i < group.size(); ++i) {
            const std::array<int, 3> first = triangleOf(group[i]);
            for (std::size_t j = i + 1; j < group.size(); ++j) {
                const std::array<int, 3> later = triangleOf(group[j]);
                const bool same = later == first || later == std::array<int, 3>{first[1], first[2], first[0]}
                                  || later == std::array<int, 3>{first[2], first[0], first[1]};
                if (!same)
                    continue;
                addBadFace(group[j] / 3);
                mark(group[j]);
                values.erase(std::remove(values.begin(), values.end(), group[j]), values.end());
            }
        }
    }
}

// A triangle whose three edges all run the same way as other triangles'
// edges, and which has no opposite on any of them, lies on the surface
// without belonging to it (a flipped copy, a triangle across a fan).
void OrvoRepairPasses::collectNonManifoldFaces()
{
    std::vector<char> repeated(m_records.size(), 0);
    for (const auto& [key, values] : m_repeated) {
        repeated[key] = 1;
        for (int value : values)
            repeated[std::size_t(value)] = 1;
    }
    const auto open = [this](int h) { return m_records[std::size_t(h)].twin < 0; };
    for (auto it = m_repeated.begin(); it != m_repeated.end(); ++it) {
        std::vector<int> group{int(it->first)};
        group.insert(group.end(), it->second.begin(), it->second.end());
        for (int h : group) {
            if (marked(h))
                continue;
            const int h2 = next(h), h3 = next(h2);
            if (!repeated[std::size_t(h2)] || !repeated[std::size_t(h3)] || !open(h) || !open(h2) || !open(h3))
                continue;
            addBadFace(h / 3);
            mark(h);
            if (h == int(it->first))
                it->second.clear();
            else
                it->second.erase(std::remove(it->second.begin(), it->second.end(), h), it->second.end());
        }
    }
    m_repeated.clear();
}

void OrvoRepairPasses::collectOpenEdges()
{
    for (const std::vector<int>& shell : m_shells) {
        std::vector<int> open;
        for (int h : shell) {
            if (!marked(h) && m_records[std::size_t(h)].twin < 0)
                open.push_back(h);
        }
        // One open half-edge alone can neither be stitched nor close a loop.
        if (open.size() >= 2)
            m_openEdges.push_back(std::move(open));
    }
    m_shells.clear();
    m_shells.shrink_to_fit();
}

// Six sweeps with a tolerance growing from 1e-5 to 6e-5, so that the closest
// pairs are stitched before looser ones can take their ends.
bool OrvoRepairPasses::stitchOpenEdges()
{
    float tolerance = kOrvoStitchToleranceStep;
    for (int sweep = 0; sweep < kOrvoStitchSweeps; ++sweep) {
        report(float(sweep) / float(kOrvoStitchSweeps) * 0.2f + 0.2f);
        if (stopped())
            return false;
        stitchSweep(tolerance, sweep);
        tolerance += kOrvoStitchToleranceStep;
    }
    applyVertexUnion();
    return true;
}

// Each open edge, in the list's order, is stitched to the first later one
// still open whose ends meet its own; the grid of start points keeps the
// search to the edges around its end.
void OrvoRepairPasses::stitchSweep(float tolerance, int sweep)
{
    for (std::vector<int>& list : m_openEdges) {
        const OrvoPointGrid starts(startPointsOf(list), tolerance);
        std::vector<char> open(list.size(), 1);
        for (std::size_t p = 0; p < list.size(); ++p) {
            if (!open[p])
                continue;
            std::size_t partner = list.size();
            starts.forEachNear(m_vertices[endVertex(list[p])], [&](int q) {
                const auto at = std::size_t(q);
                if (at > p && at < partner && open[at] && areOpenEdgePartners(list[p], list[at], tolerance))
                    partner = at;
            });
            if (partner == list.size())
                continue;
            stitchPair(list[p], list[partner]);
            open[p] = open[partner] = 0;
            ++m_figures.stitchedInSweep[std::size_t(sweep)];
        }
        std::size_t kept = 0;
        for (std::size_t p = 0; p < list.size(); ++p) {
            if (open[p])
                list[kept++] = list[p];
        }
        list.resize(kept);
    }
}

std::vector<QVector3D> OrvoRepairPasses::startPointsOf(const std::vector<int>& list) const
{
    std::vector<QVector3D> points;
    points.reserve(list.size());
    for (int h : list)
        points.push_back(m_vertices[startVertex(h)]);
    return points;
}

bool OrvoRepairPasses::areOpenEdgePartners(int h1, int h2, float tolerance) const
{
    return distance(endVertex(h1), startVertex(h2)) < tolerance && distance(endVertex(h2), startVertex(h1)) < tolerance;
}

void OrvoRepairPasses::stitchPair(int h1, int h2)
{
    const int s1 = startVertex(h1), e1 = endVertex(h1);
    const int s2 = startVertex(h2), e2 = endVertex(h2);
    if (e1 != s2)
        uniteVertices(e1, s2);
    if (e2 != s1)
        uniteVertices(e2, s1);
    m_records[std::size_t(h1)].twin = h2;
    m_records[std::size_t(h2)].twin = h1;
}

// Union by size; on equal sizes the second set goes under the first.
void OrvoRepairPasses::uniteVertices(int a, int b)
{
    for (int v : {a, b}) {
        if (m_union.find(v) == m_union.end())
            m_union.emplace(v, UnionNode{1, v});
    }
    const int ra = representativeOf(a), rb = representativeOf(b);
    if (ra == rb)
        return;
    UnionNode& na = m_union[ra];
    UnionNode& nb = m_union[rb];
    if (na.size < nb.size) {
        na.parent = rb;
        nb.size += na.size;
    } else {
        nb.parent = ra;
        na.size += nb.size;
    }
}

int OrvoRepairPasses::representativeOf(int v) const
{
    auto it = m_union.find(v);
    while (it != m_union.end() && it->second.parent != v) {
        v = it->second.parent;
        it = m_union.find(v);
    }
    return v;
}

// Every corner of a united vertex takes its set's representative, in the
// records and in the index list alike; the vertex list is not compacted.
void OrvoRepairPasses::applyVertexUnion()
{
    if (m_union.empty())
        return;
    for (std::size_t h = 0; h < m_records.size(); ++h) {
        const int v = m_records[h].vertex;
        if (m_union.find(v) == m_union.end())
            continue;
        const int r = representativeOf(v);
        if (r == v)
            continue;
        m_records[h].vertex = r;
        m_indices[qsizetype(h)] = unsigned(r);
    }
    m_union.clear();
}

// The records stay as they are: the loops are traced on them, and the
// topology is built afresh from the triangles once the holes are closed.
void OrvoRepairPasses::deleteBadFaces()
{
    m_figures.badFaces = int(m_badFaces.size());
    if (m_badFaces.empty())
        return;
    QList<unsigned int> kept;
    kept.reserve(m_indices.size() - qsizetype(3 * m_badFaces.size()));
    for (qsizetype t = 0; t < m_indices.size() / 3; ++t) {
        if (!m_isBad[std::size_t(t)])
            kept << m_indices[3 * t] << m_indices[3 * t + 1] << m_indices[3 * t + 2];
    }
    m_indices = std::move(kept);
    m_badFaces.clear();
}

// Chains each open-edge list's half-edges end to start, from the first edge
// still unchained; each link is the first later edge in the list that starts
// where the chain ends. A loop lists its half-edges in the reverse of their
// walking order.
void OrvoRepairPasses::traceHoleLoops()
{
    for (const std::vector<int>& list : m_openEdges) {
        const OrvoPointGrid starts(startPointsOf(list), kOrvoLoopJoinDistance);
        std::vector<char> unchained(list.size(), 1);
        for (std::size_t head = 0; head < list.size(); ++head) {
            if (!unchained[head])
                continue;
            report(0.4f);
            unchained[head] = 0;
            std::vector<int> chain{list[head]};
            for (;;) {
                const int end = endVertex(chain.back());
                std::size_t link = list.size();
                starts.forEachNear(m_vertices[end], [&](int q) {
                    const auto at = std::size_t(q);
                    if (at < link && unchained[at] && distance(end, startVertex(list[at])) < kOrvoLoopJoinDistance)
                        link = at;
                });
                if (link == list.size())
                    break;
                unchained[link] = 0;
                chain.push_back(list[link]);
            }
            std::reverse(chain.begin(), chain.end());
            m_loops.push_back(std::move(chain));
        }
    }
    m_figures.loops = int(m_loops.size());
}

bool OrvoRepairPasses::fillHoles()
{
    const std::size_t n = m_loops.size();
    for (std::size_t i = 0; i < n; ++i) {
        report(float(i) / float(n) * 0.3f + 0.7f);
        if (stopped())
            return false;
        fillLoop(m_loops[i]);
    }
    return true;
}

void OrvoRepairPasses::fillLoop(const std::vector<int>& loop)
{
    if (loop.size() < 3)
        return;
    std::vector<QVector3D> corners;
    corners.reserve(loop.size());
    for (int h : loop)
        corners.push_back(m_vertices[endVertex(h)]);
    const std::vector<Triangle> triangles = closeLoop(corners);
    if (int(loop.size()) <= kLongestTableLoop)
        ++m_figures.loopsByTable;
    else if (triangles.empty())
        ++m_figures.loopsLeftOpen;
    else
        ++m_figures.loopsByKernel;
    for (const Triangle& t : triangles)
        addHoleTriangle(endVertex(loop[std::size_t(t[0])]), endVertex(loop[std::size_t(t[1])]),
                        endVertex(loop[std::size_t(t[2])]));
}

// Short loops by the minimum-area table; long ones by the kernel, or left
// open when it finds nothing.
std::vector<OrvoRepairPasses::Triangle> OrvoRepairPasses::closeLoop(const std::vector<QVector3D>& corners)
{
    const int m = int(corners.size());
    if (m < 3)
        return {};
    if (m <= kLongestTableLoop)
        return minimumAreaFill(corners);
    std::vector<Triangle> triangles = triangulateLoopByKernel(corners);
    orvoOrientLikeTheLoop(triangles, m);
    return triangles;
}

void OrvoRepairPasses::addHoleTriangle(int a, int b, int c)
{
    if (a == b || b == c || a == c)
        return;
    if (distance(a, b) < kShortestHoleSide || distance(b, c) < kShortestHoleSide
        || distance(c, a) < kShortestHoleSide)
        return;
    m_indices << unsigned(a) << unsigned(b) << unsigned(c);
    ++m_figures.trianglesAdded;
}

float OrvoRepairPasses::triangleArea(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    return orvoHeronArea(a.distanceToPoint(b), b.distanceToPoint(c), c.distanceToPoint(a));
}

std::vector<OrvoRepairPasses::Triangle> OrvoRepairPasses::minimumAreaFill(const std::vector<QVector3D>& loop)
{
    const int m = int(loop.size());
    std::vector<Triangle> triangles;
    if (m < 3)
        return triangles;
    const auto at = [m](int p, int q) { return std::size_t(p) * std::size_t(m) + std::size_t(q); };
    // Each side length once: the table reads every pair of corners many times.
    std::vector<float> side(std::size_t(m) * std::size_t(m), 0.0f);
    for (int p = 0; p < m; ++p) {
        for (int q = p + 1; q < m; ++q)
            side[at(p, q)] = loop[std::size_t(p)].distanceToPoint(loop[std::size_t(q)]);
    }
    std::vector<float> weight(std::size_t(m) * std::size_t(m), 0.0f);
    std::vector<int> split(std::size_t(m) * std::size_t(m), -1);
    for (int gap = 2; gap < m; ++gap) {
        for (int p = 0; p + gap < m; ++p) {
            const int q = p + gap;
            float best = std::numeric_limits<float>::max();
            for (int k = p + 1; k < q; ++k) {
                const float candidate = orvoHeronArea(side[at(p, k)], side[at(k, q)], side[at(p, q)])
                                        + weight[at(p, k)] + weight[at(k, q)];
                if (candidate < best) {
                    best = candidate;
                    split[at(p, q)] = k;
                }
            }
            weight[at(p, q)] = best;
        }
    }
    // Each span's triangle, then its left part, then its right part.
    std::vector<std::pair<int, int>> spans{{0, m - 1}};
    while (!spans.empty()) {
        const auto [p, q] = spans.back();
        spans.pop_back();
        if (q - p <= 1)
            continue;
        const int k = split[at(p, q)];
        if (k < 0)
            continue;
        triangles.push_back({p, k, q});
        spans.emplace_back(k, q);
        spans.emplace_back(p, k);
    }
    return triangles;
}

void OrvoRepairPasses::finish(const OrvoModelData& source)
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_result = QSharedPointer<OrvoModelData>::create();
    m_result->setVertexArray(QSharedPointer<QList<QVector3D>>::create(std::move(m_vertices)));
    m_result->setIndexArray(QSharedPointer<QList<unsigned int>>::create(std::move(m_indices)));
    m_result->setUnit(source.getUnit());
    m_closed = deriveMeshLists(*m_result);
    m_result->updateBoundingBox();
    m_centreShift = m_result->getBoundingBox().center();
    m_result->centerToOrigin();
}
