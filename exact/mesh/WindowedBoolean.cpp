#include "exact/mesh/WindowedBoolean.h"

#include "exact/ExactRandom.h"
#include "exact/FloatNarrowing.h"
#include "exact/GridArithmetic.h"
#include "exact/HugePages.h"
#include "exact/Quantisation.h"
#include "exact/SurfaceCheck.h"
#include "exact/mesh/IsctProblem.h"
#include "exact/mesh/SheetSplit.h"
#include "exact/mesh/TrianglePairCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace exact {

namespace {

constexpr std::uint32_t kNoWindowVertex = std::numeric_limits<std::uint32_t>::max();
// Far triangles among the cut ones while the result is settled, so that
// what the settling did to them can be seen.
constexpr std::uint8_t kFarMark = 0x80;
// The window reaches past the smaller operand's box by this share of its
// largest side: the triangles at the window's border are then far from
// every cut.
constexpr double kWindowMargin = 0.125;

BBox3d triangleBox(const ExactMesh& mesh, const ExactMesh::Tri& t)
{
    BBox3d box;
    for (const std::uint32_t v : {t.a, t.b, t.c}) {
        const ExactVertex& p = mesh.vertexArray[v];
        const double q[3] = {p.x, p.y, p.z};
        box.expand(q);
    }
    return box;
}

void widen(BBox3d& box, double share)
{
    double side = 0.0;
    for (int k = 0; k < 3; ++k)
        side = std::max(side, box.maxp[k] - box.minp[k]);
    for (int k = 0; k < 3; ++k) {
        box.minp[k] -= share * side;
        box.maxp[k] += share * side;
    }
}

bool sameBits(const ExactVertex& p, const ExactVertex& q) { return std::memcmp(&p, &q, sizeof p) == 0; }

bool floatVertex(const ExactVertex& p) { return isFloat(p.x) && isFloat(p.y) && isFloat(p.z); }

}  // namespace

// The cut part with the far triangles around it, on vertices of its own.
struct WindowedBoolean::Local
{
    ExactMesh mesh;
    std::uint32_t cutVertexCount = 0;         // the cut part's vertices come first
    std::vector<std::uint32_t> localOf;       // per vertex of the larger operand
    std::vector<std::uint8_t> farTaken;       // per triangle of the larger operand
    std::vector<std::array<std::uint32_t, 3>> farCorners;  // of the far triangles taken, in order
    std::vector<std::uint8_t> fresh;          // per vertex: placed by the cut
};

WindowedBoolean::WindowedBoolean(const ExactMesh& first, const ExactMesh& second)
    : m_operands{&first, &second}
    , m_large(first.triangleArray.size() >= second.triangleArray.size() ? 0 : 1)
{
    const ExactMesh& small = *m_operands[1 - m_large];
    const ExactMesh& large = *m_operands[m_large];
    if (small.triangleArray.empty() || large.triangleArray.empty())
        return;
    for (const auto& t : small.triangleArray)
        m_window.expand(triangleBox(small, t));
    widen(m_window, kWindowMargin);
    m_near.assign(large.triangleArray.size(), 0);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i)
        m_near[i] = triangleBox(large, large.triangleArray[i]).overlaps(m_window) ? 1 : 0;
    m_nearCount = std::size_t(std::count(m_near.begin(), m_near.end(), std::uint8_t(1)));
    m_farCount = large.triangleArray.size() - m_nearCount;
}

// Below that the work the window saves is about what it adds.
bool WindowedBoolean::worthwhile() const { return m_nearCount > 0 && 4 * m_farCount >= 3 * m_near.size(); }

// Far triangles the whole cut would settle itself: without area on the
// grid (folded away) or in doubles (refused as stored), and corners that
// are no floats (narrowed).
bool WindowedBoolean::farTrianglesPlain(const double* centre) const
{
    const ExactMesh& large = *m_operands[m_large];
    std::vector<std::int64_t> grid(3 * large.vertexArray.size());
    for (std::size_t v = 0; v < large.vertexArray.size(); ++v) {
        const ExactVertex& p = large.vertexArray[v];
        if (!floatVertex(p))
            return false;
        const double q[3] = {p.x - centre[0], p.y - centre[1], p.z - centre[2]};
        for (int k = 0; k < 3; ++k)
            grid[3 * v + std::size_t(k)] = std::int64_t(quantise(q[k]) * quantScale);
    }
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i) {
        if (m_near[i])
            continue;
        const auto& t = large.triangleArray[i];
        std::int64_t n[3];
        normalOf(&grid[3 * std::size_t(t.a)], &grid[3 * std::size_t(t.b)], &grid[3 * std::size_t(t.c)], n);
        if (n[0] == 0 && n[1] == 0 && n[2] == 0)
            return false;
        const ExactVertex* c[3] = {&large.vertexArray[t.a], &large.vertexArray[t.b], &large.vertexArray[t.c]};
        const double p[3][3] = {{c[0]->x, c[0]->y, c[0]->z}, {c[1]->x, c[1]->y, c[1]->z}, {c[2]->x, c[2]->y, c[2]->z}};
        if (collinearPoints(p[0], p[1], p[2]))
            return false;
    }
    return true;
}

// The larger operand's near triangles on the vertices they use, in the
// order of the operand's own numbering; `subOf` maps its vertices there.
void WindowedBoolean::buildOperands(ExactMesh& nearPart, std::vector<std::uint32_t>& subOf) const
{
    const ExactMesh& large = *m_operands[m_large];
    subOf.assign(large.vertexArray.size(), kNoWindowVertex);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i)
        if (m_near[i]) {
            const auto& t = large.triangleArray[i];
            for (const std::uint32_t v : {t.a, t.b, t.c})
                subOf[v] = 0;
        }
    nearPart = ExactMesh();
    for (std::uint32_t v = 0; v < large.vertexArray.size(); ++v)
        if (subOf[v] == 0) {
            subOf[v] = std::uint32_t(nearPart.vertexArray.size());
            nearPart.vertexArray.push_back(large.vertexArray[v]);
        }
    nearPart.triangleArray.reserve(m_nearCount);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i)
        if (m_near[i]) {
            const auto& t = large.triangleArray[i];
            ExactMesh::Tri copy{ExactTriangle{0, 0, 0, 0}, subOf[t.a], subOf[t.b], subOf[t.c]};
            ExactMesh::refreshRecord(copy);
            nearPart.triangleArray.push_back(copy);
        }
}

// Joins to the cut part the far triangles that the settling could meet:
// those on a vertex of the near triangles and those near the cut part.
// False where a vertex they share with the cut part did not come through
// the cut untouched.
bool WindowedBoolean::keepFar(Local& local, const std::vector<std::uint32_t>& resultOf)
{
    const ExactMesh& large = *m_operands[m_large];
    const std::size_t vertexCount = large.vertexArray.size();
    local.localOf.assign(vertexCount, kNoWindowVertex);
    std::vector<std::uint8_t> onNear(vertexCount, 0), onFar(vertexCount, 0);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i) {
        const auto& t = large.triangleArray[i];
        std::vector<std::uint8_t>& on = m_near[i] ? onNear : onFar;
        on[t.a] = on[t.b] = on[t.c] = 1;
    }
    // The border's vertices, which far triangles share with the cut part.
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (!onNear[v] || !onFar[v])
            continue;
        const std::uint32_t r = resultOf[v];
        if (r == kNoWindowVertex || local.fresh[r] || !sameBits(local.mesh.vertexArray[r], large.vertexArray[v]))
            return false;
        local.localOf[v] = r;
    }
    BBox3d reach;
    for (const auto& t : local.mesh.triangleArray)
        reach.expand(triangleBox(local.mesh, t));
    widen(reach, 2 * kWindowMargin);
    local.farTaken.assign(large.triangleArray.size(), 0);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i) {
        if (m_near[i])
            continue;
        const auto& t = large.triangleArray[i];
        const bool border = onNear[t.a] || onNear[t.b] || onNear[t.c];
        if (!border && !triangleBox(large, t).overlaps(reach))
            continue;
        std::array<std::uint32_t, 3> corners;
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            std::uint32_t& at = local.localOf[c[k]];
            if (at == kNoWindowVertex) {
                at = std::uint32_t(local.mesh.vertexArray.size());
                local.mesh.vertexArray.push_back(large.vertexArray[c[k]]);
                local.fresh.push_back(0);
            }
            corners[std::size_t(k)] = at;
        }
        ExactMesh::Tri copy{ExactTriangle{0, 0, 0, kFarMark}, corners[0], corners[1], corners[2]};
        ExactMesh::refreshRecord(copy);
        local.mesh.triangleArray.push_back(copy);
        local.farCorners.push_back(corners);
        local.farTaken[i] = 1;
    }
    return true;
}

namespace {

// Every edge between two vertices below `limit` run once each way.
bool edgesPairedBelow(const ExactMesh& mesh, std::uint32_t limit)
{
    std::vector<std::uint64_t> sides;
    sides.reserve(3 * mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray) {
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = c[k], to = c[(k + 1) % 3];
            if (from >= limit || to >= limit)
                continue;
            sides.push_back((std::uint64_t(std::min(from, to)) << 32 | std::max(from, to)) << 1 | (from > to));
        }
    }
    std::sort(sides.begin(), sides.end());
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        while (j < sides.size() && sides[j] >> 1 == sides[i] >> 1)
            ++j;
        if (j - i != 2 || (sides[i] & 1) == (sides[i + 1] & 1))
            return false;
        i = j;
    }
    return true;
}

}  // namespace

// The checks the whole result takes as stored, on the cut part with the far
// triangles around it; the far ones must come through unchanged.
bool WindowedBoolean::settleLocal(Local& local, bool farKept)
{
    ExactMesh& mesh = local.mesh;
    const SurfaceVerdict stored = checkStoredResult(mesh, true, &local.fresh);
    if (!stored)
        return false;
    if (splitTouchingSheets(mesh) != 0)
        return false;
    if (!farKept)
        return countEdgeFaults(mesh).everyEdgePaired();
    const ExactMesh& large = *m_operands[m_large];
    std::size_t next = 0;
    for (const auto& t : mesh.triangleArray) {
        if (t.data.boolLabel != kFarMark)
            continue;
        if (next == local.farCorners.size() || local.farCorners[next] != std::array<std::uint32_t, 3>{t.a, t.b, t.c})
            return false;
        ++next;
    }
    if (next != local.farCorners.size())
        return false;
    for (std::uint32_t v = 0; v < large.vertexArray.size(); ++v) {
        const std::uint32_t at = local.localOf[v];
        if (at != kNoWindowVertex && !sameBits(mesh.vertexArray[at], large.vertexArray[v]))
            return false;
    }
    return edgesPairedBelow(mesh, local.cutVertexCount);
}

void WindowedBoolean::assemble(Local& local, ExactMesh& result) const
{
    const ExactMesh& large = *m_operands[m_large];
    for (auto& t : local.mesh.triangleArray)
        t.data.boolLabel = 0;
    std::size_t farLeft = 0;
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i)
        farLeft += m_near[i] || local.farTaken[i] ? 0 : 1;
    reserveAdvised(local.mesh.vertexArray, local.mesh.vertexArray.size() + large.vertexArray.size());
    reserveAdvised(local.mesh.triangleArray, local.mesh.triangleArray.size() + farLeft);
    for (std::size_t i = 0; i < large.triangleArray.size(); ++i) {
        if (m_near[i] || local.farTaken[i])
            continue;
        const auto& t = large.triangleArray[i];
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        std::uint32_t corners[3];
        for (int k = 0; k < 3; ++k) {
            std::uint32_t& at = local.localOf[c[k]];
            if (at == kNoWindowVertex) {
                at = std::uint32_t(local.mesh.vertexArray.size());
                local.mesh.vertexArray.push_back(large.vertexArray[c[k]]);
            }
            corners[k] = at;
        }
        ExactMesh::Tri copy{ExactTriangle{0, 0, 0, 0}, corners[0], corners[1], corners[2]};
        ExactMesh::refreshRecord(copy);
        local.mesh.triangleArray.push_back(copy);
    }
    result = std::move(local.mesh);
}

// The window's operands cut and classified once, before any rule.
struct WindowedBoolean::Cut
{
    BBox3d gridBox;
    ExactMesh nearPart;
    std::vector<std::uint32_t> subOf;
    ExactMesh mesh;  // the cut pair, classified
};

bool WindowedBoolean::cutWindow(Cut& cut)
{
    // The whole pair's grid, as the cut of the merged operands lays it.
    for (const ExactMesh* operand : m_operands)
        for (const ExactVertex& v : operand->vertexArray) {
            const double p[3] = {v.x, v.y, v.z};
            cut.gridBox.expand(p);
        }
    double centre[3];
    IsctProblem::layGridAboutCentre(cut.gridBox, true, centre);
    if (!farTrianglesPlain(centre))
        return false;
    buildOperands(cut.nearPart, cut.subOf);
    cut.mesh = m_large == 0 ? cut.nearPart : *m_operands[0];
    return true;
}

// One rule on the cut that `problem` prepared in `local.mesh`.
bool WindowedBoolean::finish(const Cut& cut, BoolProblem& problem, Local& local, BoolProblem::Rule rule,
                             ExactMesh& result)
{
    const bool farKept = rule(std::uint8_t(m_large)) == BoolProblem::Keep;
    const ExactMesh& large = *m_operands[m_large];
    const ExactMesh& second = m_large == 1 ? cut.nearPart : *m_operands[1];
    problem.applyTriangleRule(rule);
    if (!problem.settleCutPoints())
        return false;
    local.fresh = problem.cutPointFlags();
    local.cutVertexCount = std::uint32_t(local.mesh.vertexArray.size());

    // Per vertex of the larger operand, the vertex of the cut part it is.
    const std::uint32_t offset = m_large == 0 ? 0 : std::uint32_t(m_operands[0]->vertexArray.size());
    std::vector<std::uint32_t> resultOfSub(
        offset + cut.nearPart.vertexArray.size() + (m_large == 0 ? second.vertexArray.size() : 0), kNoWindowVertex);
    for (std::uint32_t r = 0; r < local.cutVertexCount; ++r) {
        const std::uint32_t input = problem.inputVertexOf(r);
        if (input != BoolProblem::kNoInputVertex && input < resultOfSub.size())
            resultOfSub[input] = r;
    }
    std::vector<std::uint32_t> resultOf(large.vertexArray.size(), kNoWindowVertex);
    for (std::uint32_t v = 0; v < large.vertexArray.size(); ++v)
        if (cut.subOf[v] != kNoWindowVertex)
            resultOf[v] = resultOfSub[offset + cut.subOf[v]];

    if (farKept && !keepFar(local, resultOf))
        return false;
    if (!settleLocal(local, farKept))
        return false;
    if (!farKept) {
        result = std::move(local.mesh);
        return true;
    }
    assemble(local, result);
    return true;
}

bool WindowedBoolean::run(BoolProblem::Rule rule, ExactMesh& result)
{
    bool given = false;
    runEach(&rule, 1, &result, &given);
    return given;
}

void WindowedBoolean::runEach(const BoolProblem::Rule* rules, std::size_t count, ExactMesh* results, bool* given)
{
    std::fill(given, given + count, false);
    // A rule that flips the far triangles leaves nothing to pass through.
    std::vector<std::uint8_t> applies(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        applies[i] = rules[i](std::uint8_t(m_large)) != BoolProblem::Flip;
    if (!worthwhile() || std::count(applies.begin(), applies.end(), std::uint8_t(1)) == 0)
        return;
    Cut cut;
    if (!cutWindow(cut))
        return;
    const ExactMesh& second = m_large == 1 ? cut.nearPart : *m_operands[1];
    BoolProblem problem(cut.mesh);
    problem.setWholePair(cut.gridBox, RayRest{m_operands[m_large], &m_near}, std::uint8_t(m_large));
    if (!problem.prepareExactly(second))
        return;
    // Each rule starts from the classified cut and the generator as the
    // classification left them; the last one takes the cut itself.
    const ExactRandom drawn = ExactRandom::engine();
    std::size_t last = count;
    for (std::size_t i = 0; i < count; ++i)
        last = applies[i] ? i : last;
    for (std::size_t i = 0; i < count; ++i) {
        if (!applies[i])
            continue;
        ExactRandom::engine() = drawn;
        Local local;
        local.mesh = i == last ? std::move(cut.mesh) : cut.mesh;
        BoolProblem onCut(local.mesh, problem);
        given[i] = finish(cut, onCut, local, rules[i], results[i]);
    }
}

}  // namespace exact
