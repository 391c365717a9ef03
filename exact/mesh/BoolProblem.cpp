#include "exact/mesh/BoolProblem.h"

#include "exact/ExactRandom.h"
#include "exact/StableSort.h"
#include "exact/SurfaceCheck.h"
#include "exact/mesh/DisjointSets.h"
#include "exact/FloatNarrowing.h"
#include "exact/mesh/FlatFold.h"
#include "exact/mesh/FlatPatches.h"
#include "exact/mesh/RayCast.h"
#include "exact/mesh/SeamCheck.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace exact {

namespace {

constexpr std::uint32_t kUnassigned = std::numeric_limits<std::uint32_t>::max();

double doubleArea(const ExactMesh& mesh, std::uint32_t t)
{
    const auto& tri = mesh.triangleArray[t];
    const ExactVertex& a = mesh.vertexArray[tri.a];
    const ExactVertex& b = mesh.vertexArray[tri.b];
    const ExactVertex& c = mesh.vertexArray[tri.c];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// How many of a piece's largest triangles may serve as the ray's start
// before the piece counts as lying on the other surface.
constexpr std::size_t kReferenceTries = 8;

}  // namespace

BoolProblem::BoolProblem(ExactMesh& first, int attemptLimit)
    : m_mesh(first)
    , m_attemptLimit(attemptLimit)
{
}

BoolProblem::BoolProblem(ExactMesh& mesh, const BoolProblem& cutFrom)
    : m_mesh(mesh)
    , m_contacts(cutFrom.m_contacts)
    , m_gridBox(cutFrom.m_gridBox ? &m_wholeBox : nullptr)
    , m_wholeBox(cutFrom.m_wholeBox)
    , m_rest(cutFrom.m_rest)
    , m_restOperand(cutFrom.m_restOperand)
    , m_attemptLimit(cutFrom.m_attemptLimit)
    , m_attempts(cutFrom.m_attempts)
    , m_phases(cutFrom.m_phases)
{
}

// On the other surface, a piece facing the same way stands for both
// operands' pieces there: union and intersection keep the first one's,
// while the difference and the symmetric difference have no surface there.
// Facing the other way the two bound volumes on either side: only the
// difference keeps a surface there, the first operand's.
BoolProblem::TriCode BoolProblem::unionRule(std::uint8_t d)
{
    if (d & (kOnSameFacing | kOnOppositeFacing))
        return (d & kOnSameFacing) && (d & 1) == 0 ? Keep : Delete;
    return (d & 2) ? Delete : Keep;
}

BoolProblem::TriCode BoolProblem::differenceRule(std::uint8_t d)
{
    if (d & (kOnSameFacing | kOnOppositeFacing))
        return (d & kOnOppositeFacing) && (d & 1) == 0 ? Keep : Delete;
    if (d == 1 || d == 2)
        return Delete;
    return d == 3 ? Flip : Keep;
}

BoolProblem::TriCode BoolProblem::intersectionRule(std::uint8_t d)
{
    if (d & (kOnSameFacing | kOnOppositeFacing))
        return (d & kOnSameFacing) && (d & 1) == 0 ? Keep : Delete;
    return (d & 2) ? Keep : Delete;
}

BoolProblem::TriCode BoolProblem::symmetricDifferenceRule(std::uint8_t d)
{
    if (d & (kOnSameFacing | kOnOppositeFacing))
        return Delete;
    return (d & 2) ? Flip : Keep;
}

void BoolProblem::labelMerged(const ExactMesh& second)
{
    for (auto& t : m_mesh.triangleArray)
        t.data.boolLabel = 0;
    ExactMesh labelled = second;
    for (auto& t : labelled.triangleArray)
        t.data.boolLabel = 1;
    m_mesh.appendDisjoint(labelled);
}

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

void BoolProblem::prepare(const ExactMesh& second)
{
    m_contacts.reset();
    labelMerged(second);
    auto start = Clock::now();
    {
        IsctProblem problem(m_mesh, m_attemptLimit);
        problem.findIntersectionsWithRetries();
        m_attempts = problem.attempts();
        m_phases.search = secondsSince(start);
        start = Clock::now();
        problem.splitAllIntersectionsAndCommit();
    }
    m_phases.cut = secondsSince(start);
    start = Clock::now();
    classify();
    m_phases.classify = secondsSince(start);
}

bool BoolProblem::prepareExactly(const ExactMesh& second)
{
    m_contacts.reset();
    labelMerged(second);
    auto start = Clock::now();
    auto contacts = std::make_shared<ContactArrangement>(m_mesh, m_gridBox);
    m_attempts = 1;
    if (contacts->run() != ContactArrangement::Outcome::Cut)
        return false;
    m_contacts = std::move(contacts);
    m_phases.search = secondsSince(start);
    m_phases.cut = 0.0;
    start = Clock::now();
    classify();
    m_phases.classify = secondsSince(start);
    return true;
}

void BoolProblem::setWholePair(const BBox3d& gridBox, const RayRest& rest, std::uint8_t operand)
{
    m_wholeBox = gridBox;
    m_gridBox = &m_wholeBox;
    m_rest = rest;
    m_restOperand = operand;
}

std::uint32_t BoolProblem::inputVertexOf(std::uint32_t v) const
{
    if (!m_contacts || v >= m_cutVertexOf.size() || m_contacts->isCutPoint(m_cutVertexOf[v]))
        return kNoInputVertex;
    return m_cutVertexOf[v];
}

bool BoolProblem::isInside(std::uint32_t t, std::uint8_t operand) { return sideOf(t, operand) == RaySide::Inside; }

RaySide BoolProblem::sideOf(std::uint32_t t, std::uint8_t operand) const
{
    const auto& tri = m_mesh.triangleArray[t];
    const ExactVertex& a = m_mesh.vertexArray[tri.a];
    const ExactVertex& b = m_mesh.vertexArray[tri.b];
    const ExactVertex& c = m_mesh.vertexArray[tri.c];
    const double p[3] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
    const std::uint8_t other = std::uint8_t(operand ^ 1);
    return castRay(m_mesh, p, other, ExactRandom::engine(), other == m_restOperand ? m_rest : RayRest());
}

std::uint32_t BoolProblem::referenceTriangle(const std::vector<std::uint32_t>& piece) const
{
    std::uint32_t best = piece.front();
    double bestArea = 0.0;
    for (const std::uint32_t t : piece) {
        const double area = doubleArea(m_mesh, t);
        if (area > bestArea) {
            best = t;
            bestArea = area;
        }
    }
    return best;
}

std::uint8_t BoolProblem::edgeKind(const EGraphEntry<BoolEdata>& entry) const
{
    const auto& triangles = m_mesh.triangleArray;
    if (!m_contacts) {
        const std::uint8_t first = triangles[entry.tids[0]].data.boolLabel;
        for (const std::uint32_t t : entry.tids)
            if (triangles[t].data.boolLabel != first)
                return 1;
        return 0;
    }
    // Two triangles of each operand whose surfaces cross there make a cut
    // line; any other meeting of both, or of more than two of one, bounds
    // the pieces on either side without telling how they lie.
    std::uint32_t parents[2][2];
    std::size_t count[2] = {0, 0};
    bool onOther = false;
    for (const std::uint32_t t : entry.tids) {
        const int operand = triangles[t].data.boolLabel & 1;
        if (count[operand] < 2)
            parents[operand][count[operand]] = m_contacts->parentOf(t);
        ++count[operand];
        onOther = onOther || m_contacts->facingOf(t) != ContactArrangement::Facing::Apart;
    }
    if (count[0] == 0 || count[1] == 0)
        return count[0] + count[1] > 2 ? 2 : 0;
    if (onOther || count[0] != 2 || count[1] != 2)
        return 2;
    return m_contacts->crossAlong(parents[0][0], parents[0][1], parents[1][0], parents[1][1]) ? 1 : 2;
}

void BoolProblem::classify()
{
    auto& triangles = m_mesh.triangleArray;
    auto graph = m_mesh.createEGraphCache<BoolEdata>();
    graph.forEachEntry([&](std::uint32_t, std::uint32_t, EGraphEntry<BoolEdata>& entry) {
        entry.data.isIntersection = edgeKind(entry);
    });

    DisjointSets sets(triangles.size());
    graph.forEachEntry([&](std::uint32_t, std::uint32_t, EGraphEntry<BoolEdata>& entry) {
        if (entry.data.isIntersection == 2)
            return;
        std::uint32_t head[2] = {kUnassigned, kUnassigned};
        for (const std::uint32_t t : entry.tids) {
            const int group = entry.data.isIntersection ? (triangles[t].data.boolLabel & 1) : 0;
            if (head[group] == kUnassigned)
                head[group] = t;
            else
                sets.join(head[group], t);
        }
    });

    std::vector<std::vector<std::uint32_t>> pieces;
    std::vector<std::uint32_t> pieceOfRoot(triangles.size(), kUnassigned);
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        const std::uint32_t root = sets.find(t);
        if (pieceOfRoot[root] == kUnassigned) {
            pieceOfRoot[root] = std::uint32_t(pieces.size());
            pieces.emplace_back();
        }
        pieces[pieceOfRoot[root]].push_back(t);
    }

    // Triangles on the other operand's surface are decided by the way the
    // two face; no ray starts from them and none spreads into them.
    std::vector<std::uint8_t> visited(triangles.size(), 0);
    if (m_contacts)
        for (std::uint32_t t = 0; t < triangles.size(); ++t) {
            const ContactArrangement::Facing facing = m_contacts->facingOf(t);
            if (facing == ContactArrangement::Facing::Apart)
                continue;
            triangles[t].data.boolLabel |= facing == ContactArrangement::Facing::Same ? kOnSameFacing : kOnOppositeFacing;
            visited[t] = 1;
        }
    std::deque<std::uint32_t> queue;
    for (auto& piece : pieces) {
        piece.erase(std::remove_if(piece.begin(), piece.end(), [&](std::uint32_t t) { return visited[t] != 0; }),
                    piece.end());
        if (piece.empty())
            continue;
        std::uint32_t ref = referenceTriangle(piece);
        const std::uint8_t operand = triangles[ref].data.boolLabel & 1;
        RaySide side = sideOf(ref, operand);
        if (side == RaySide::OnSurface) {
            // The centre lies on the other surface; start from another
            // large triangle of the piece.
            std::vector<std::uint32_t> byArea(piece);
            stableSort(byArea.begin(), byArea.end(), [this](std::uint32_t a, std::uint32_t b) {
                return doubleArea(m_mesh, a) > doubleArea(m_mesh, b);
            });
            for (std::size_t i = 0; i < byArea.size() && i < kReferenceTries && side == RaySide::OnSurface; ++i) {
                ref = byArea[i];
                side = sideOf(ref, operand);
            }
        }
        if (side == RaySide::Inside)
            triangles[ref].data.boolLabel |= 2;
        visited[ref] = 1;
        queue.push_back(ref);
        while (!queue.empty()) {
            const std::uint32_t t = queue.front();
            queue.pop_front();
            const std::uint32_t corner[3] = {triangles[t].a, triangles[t].b, triangles[t].c};
            for (int k = 0; k < 3; ++k) {
                auto& entry = graph(corner[k], corner[(k + 1) % 3]);
                if (entry.data.isIntersection == 2)
                    continue;
                const std::uint8_t s = (triangles[t].data.boolLabel & 2) ^ (entry.data.isIntersection ? 2 : 0);
                for (const std::uint32_t n : entry.tids) {
                    if (visited[n] || (triangles[n].data.boolLabel & 1) != operand)
                        continue;
                    triangles[n].data.boolLabel |= s;
                    visited[n] = 1;
                    queue.push_back(n);
                }
            }
        }
    }
}

void BoolProblem::applyTriangleRule(Rule rule)
{
    auto& vertices = m_mesh.vertexArray;
    auto& triangles = m_mesh.triangleArray;
    std::vector<std::uint8_t> used(vertices.size(), 0);  // 1: by any triangle, 2: by a kept one
    std::size_t kept = 0;
    m_planeTags.clear();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        ExactMesh::Tri t = triangles[i];
        for (const std::uint32_t v : {t.a, t.b, t.c})
            used[v] |= 1;
        const TriCode code = rule(t.data.boolLabel);
        if (code == Delete)
            continue;
        if (code == Flip)
            std::swap(t.a, t.b);
        if (m_contacts)
            m_planeTags.push_back(2 * m_contacts->parentOf(std::uint32_t(i)) + (code == Flip ? 1 : 0));
        for (const std::uint32_t v : {t.a, t.b, t.c})
            used[v] |= 2;
        triangles[kept++] = t;
    }
    triangles.resize(kept);
    std::vector<std::uint32_t> map(vertices.size(), kUnassigned);
    m_cutVertexOf.clear();
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        if (used[i] == 1)
            continue;
        map[i] = next;
        if (m_contacts)
            m_cutVertexOf.push_back(i);
        vertices[next++] = vertices[i];
    }
    vertices.resize(next);
    for (auto& t : triangles) {
        t.a = map[t.a];
        t.b = map[t.b];
        t.c = map[t.c];
        ExactMesh::refreshRecord(t);
    }
}

std::vector<std::uint8_t> BoolProblem::cutPointFlags() const
{
    std::vector<std::uint8_t> flags(m_mesh.vertexArray.size(), 1);
    if (m_contacts)
        for (std::size_t v = 0; v < flags.size() && v < m_cutVertexOf.size(); ++v)
            flags[v] = m_contacts->isCutPoint(m_cutVertexOf[v]) || m_contacts->cornerMoved(m_cutVertexOf[v]) ? 1 : 0;
    return flags;
}

namespace {

// The cut as the flat-patch removal sees it.
class CutPatchGeometry : public FlatPatchGeometry
{
public:
    CutPatchGeometry(const ContactArrangement& contacts, const std::vector<std::uint32_t>& cutVertexOf)
        : m_contacts(contacts)
        , m_cutVertexOf(cutVertexOf)
    {
    }
    bool removable(std::uint32_t v) const override { return m_contacts.isCutPoint(m_cutVertexOf[v]); }
    RationalPoint point(std::uint32_t v) const override { return m_contacts.gridPoint(m_cutVertexOf[v]); }
    bool facingOnePlane(std::uint32_t s, std::uint32_t t) const override
    {
        return m_contacts.facingOnePlane(s >> 1, (s & 1) != 0, t >> 1, (t & 1) != 0);
    }
    void axesOf(std::uint32_t tag, int& u, int& v) const override
    {
        const Projection p = m_contacts.projectionOfParent(tag >> 1);
        u = p.u;
        v = p.v;
    }

private:
    const ContactArrangement& m_contacts;
    const std::vector<std::uint32_t>& m_cutVertexOf;
};

// The floats within two steps of a position on each axis, nearest first.
std::vector<std::array<double, 3>> floatsAround(const ExactVertex& p)
{
    constexpr int kReach = 2, kSide = 2 * kReach + 1;
    const double at[3] = {p.x, p.y, p.z};
    std::vector<std::pair<double, std::array<double, 3>>> byDistance;
    byDistance.reserve(kSide * kSide * kSide);
    for (int step = 0; step < kSide * kSide * kSide; ++step) {
        std::array<double, 3> q;
        double d = 0.0;
        for (int k = 0; k < 3; ++k) {
            const int offset = (step / (k == 0 ? 1 : k == 1 ? kSide : kSide * kSide)) % kSide - kReach;
            q[std::size_t(k)] = floatStep(at[k], offset);
            d += (q[std::size_t(k)] - at[k]) * (q[std::size_t(k)] - at[k]);
        }
        byDistance.emplace_back(d, q);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::array<double, 3>> places;
    places.reserve(byDistance.size());
    for (const auto& [d, q] : byDistance)
        places.push_back(q);
    return places;
}

ExactVertex narrowed(const ExactVertex& v) { return ExactVertex{nearestFloat(v.x), nearestFloat(v.y), nearestFloat(v.z)}; }

// The plan's moves on the mesh's vertices; the mesh is left as it was
// when they do not make it sound.
bool moveVerticesApart(ExactMesh& mesh, const MovePlan& plan)
{
    auto& vertices = mesh.vertexArray;
    std::vector<double> points;
    points.reserve(3 * vertices.size());
    for (const ExactVertex& v : vertices)
        points.insert(points.end(), {v.x, v.y, v.z});
    std::vector<std::uint32_t> corners;
    corners.reserve(3 * mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray)
        corners.insert(corners.end(), {t.a, t.b, t.c});
    std::vector<std::uint32_t> moved;
    if (!moveApart(points, corners, plan, &moved))
        return false;
    for (const std::uint32_t v : moved)
        vertices[v] = ExactVertex{points[3 * std::size_t(v)], points[3 * std::size_t(v) + 1], points[3 * std::size_t(v) + 2]};
    return true;
}

// Floats at most two steps apart on every axis.
bool floatsAdjacent(const ExactVertex& p, const ExactVertex& q)
{
    constexpr int kSteps = 2;
    const double a[3] = {p.x, p.y, p.z}, b[3] = {q.x, q.y, q.z};
    for (int k = 0; k < 3; ++k)
        if (floatStep(std::min(a[k], b[k]), kSteps) < std::max(a[k], b[k]))
            return false;
    return true;
}

// Each cut point that shares an edge with a vertex a float step or two
// away takes that vertex's place and becomes it; what that collapses goes
// and what it flattens folds away. False when no cut point is that close
// or the folding fails.
bool joinCloseCutPoints(ExactMesh& mesh, const std::function<bool(std::uint32_t)>& isCut)
{
    auto& vertices = mesh.vertexArray;
    bool joined = false;
    // A chain of close cut points ends on one place after a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        bool again = false;
        for (const auto& t : mesh.triangleArray) {
            const std::uint32_t c[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t u = c[k], v = c[(k + 1) % 3];
                for (const auto [from, to] : {std::make_pair(u, v), std::make_pair(v, u)}) {
                    const ExactVertex& p = vertices[from];
                    const ExactVertex& q = vertices[to];
                    if (!isCut(from) || (p.x == q.x && p.y == q.y && p.z == q.z) || !floatsAdjacent(p, q))
                        continue;
                    vertices[from] = q;
                    again = true;
                    break;
                }
            }
        }
        joined = joined || again;
        if (!again)
            break;
    }
    return joined && mergeCoincidentVertices(mesh, isCut);
}

}  // namespace

bool BoolProblem::settleCutPoints()
{
    if (!m_contacts)
        return true;
    auto& vertices = m_mesh.vertexArray;
    auto& triangles = m_mesh.triangleArray;
    const CutPatchGeometry patches(*m_contacts, m_cutVertexOf);
    removeFlatPatchPoints(m_mesh, m_planeTags, patches);
    flipFlatPatchSlivers(m_mesh, m_planeTags, patches);
    const auto isCut = [&](std::uint32_t v) { return m_contacts->isCutPoint(m_cutVertexOf[v]); };
    // The floats the result is stored in. Corners that the narrowing moves
    // (operands of doubles) are checked with the cut points.
    std::vector<std::uint8_t> changed(vertices.size(), 0);
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        const ExactVertex at = isCut(v) ? m_contacts->exactPosition(m_cutVertexOf[v]) : vertices[v];
        const ExactVertex f = narrowed(at);
        changed[v] = isCut(v) || m_contacts->cornerMoved(m_cutVertexOf[v]) || f.x != at.x || f.y != at.y || f.z != at.z;
        vertices[v] = f;
    }
    // Cut points that the floats put where another vertex is become that
    // vertex (a corner of an operand before a cut point); what that
    // collapses goes, and what it flattens folds away.
    if (!mergeCoincidentVertices(m_mesh, isCut))
        return false;
    // Where rounding still makes pieces cross or lose their area, their cut
    // points try the floats around their exact positions.
    MovePlan plan;
    plan.focus = &changed;
    plan.rounds = 6;
    plan.flatIsFault = true;
    plan.lastTogether = false;
    // Corners of an operand's parts that touch are vertices of their own.
    plan.sharedByIndex = false;
    // Corners that took their grid points may go back to where they came from.
    plan.movable = [&](std::uint32_t v) { return isCut(v) || m_contacts->cornerMoved(m_cutVertexOf[v]); };
    plan.places = [&](std::uint32_t v) {
        if (!isCut(v)) {
            const ExactVertex& p = m_contacts->inputPosition(m_cutVertexOf[v]);
            return std::vector<std::array<double, 3>>{{p.x, p.y, p.z}};
        }
        return floatsAround(m_contacts->exactPosition(m_cutVertexOf[v]));
    };
    // Cut points within a float step or two of a neighbour (cut lines that
    // meet at a shallow angle near an earlier cut) may find no float apart
    // from it: they then become that neighbour, and the moves run again.
    if (!moveVerticesApart(m_mesh, plan) && !(joinCloseCutPoints(m_mesh, isCut) && moveVerticesApart(m_mesh, plan)))
        return false;
    // Vertices left without triangles go.
    std::vector<std::uint32_t> map(vertices.size(), kUnassigned);
    for (const auto& t : triangles)
        for (const std::uint32_t v : {t.a, t.b, t.c})
            map[v] = 0;
    std::uint32_t next = 0;
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        if (map[v] == kUnassigned)
            continue;
        map[v] = next;
        vertices[next] = vertices[v];
        m_cutVertexOf[next] = m_cutVertexOf[v];
        ++next;
    }
    vertices.resize(next);
    m_cutVertexOf.resize(next);
    for (auto& t : triangles) {
        t.a = map[t.a];
        t.b = map[t.b];
        t.c = map[t.c];
        ExactMesh::refreshRecord(t);
    }
    return true;
}

}  // namespace exact
