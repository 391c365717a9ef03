/*
 * Cuts the triangles of a mesh along the lines where they cross each other, working on positions
 * rounded to a grid about the mesh's centre. The constructor lays the grid;
 * findIntersectionsWithRetries then repeats attempts until one succeeds, and
 * splitAllIntersectionsAndCommit writes that attempt into the mesh, so it must come last. An
 * attempt finds edge-triangle cuts, then points where three triangles meet, snaps these points to
 * the grid, retriangulates each cut triangle and checks the pieces. A degenerate or failed attempt
 * is discarded and vertices are moved slightly before the next. The grid positions in m_quant are
 * shared by all steps, and a triangle's payload leads to its problem while it is being cut.
 */
#include "exact/mesh/IsctProblem.h"

#include "exact/ExactErrorLog.h"
#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/HugePages.h"
#include "exact/StableSort.h"
#include "exact/IsctPredicates.h"
#include "exact/ParallelChunks.h"
#include "exact/Quantisation.h"
#include "exact/accel/AABVH.h"
#include "exact/mesh/SeamCheck.h"
#include "exact/mesh/PslgTriangulation.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace exact {

namespace {

constexpr const char* kLabel = "exact/mesh/mesh.isct";
constexpr const char* kExhausted = "Ran out of tries to perturb the mesh";

void copyPoint(double* to, const double* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Corners are compared by identity, not by position: two vertices at the same place are different
// corners.
int cornerIndex(const TopoTri* tri, const TopoVert* v)
{
    for (int k = 0; k < 3; ++k)
        if (tri->cornerVertices[k] == v)
            return k;
    return -1;
}

bool hasCorner(const TopoTri* tri, const TopoVert* v) { return cornerIndex(tri, v) >= 0; }

// The first corner of a (in a's order) that is also a corner of b, or -1.
int firstSharedCorner(const TopoTri* a, const TopoTri* b)
{
    for (int k = 0; k < 3; ++k)
        if (hasCorner(b, a->cornerVertices[k]))
            return k;
    return -1;
}

// An edge is filed once, under its lower vertex index: (7,3) is looked up in list 3 for an entry
// 7. The result is null when no such edge has been filed.
TopoEdge* findTableEdge(std::vector<IsctProblem::EdgeTableList>& table, std::uint32_t i, std::uint32_t j)
{
    const std::uint32_t lo = std::min(i, j), hi = std::max(i, j);
    for (const auto& entry : table[lo])
        if (entry.first == hi)
            return entry.second;
    return nullptr;
}

std::ostream& printPoint(std::ostream& out, const double* p)
{
    return out << "[" << p[0] << "," << p[1] << "," << p[2] << "]";
}

}  // namespace

IsctProblem::IsctProblem(ExactMesh& mesh, int attemptLimit)
    : TopoCache(mesh)
    , m_attemptLimit(attemptLimit)
    , m_originalVertexCount(std::uint32_t(mesh.vertexArray.size()))
{
    // The grid must be laid first, since the rounding below depends on the centre and the scale
    // set here.
    setGridAboutCentre();
    resizeAdvised(m_quant, 3 * std::size_t(m_originalVertexCount));
    m_suspect.assign(m_originalVertexCount, 0);
    for (std::size_t i = 0; i < m_originalVertexCount; ++i) {
        const ExactVertex& v = mesh.vertexArray[i];
        m_quant[3 * i] = quantise(v.x - m_centre[0]);
        m_quant[3 * i + 1] = quantise(v.y - m_centre[1]);
        m_quant[3 * i + 2] = quantise(v.z - m_centre[2]);
    }
    // Each vertex points straight into m_quant, so moving a vertex means writing there, and the
    // array must not be resized while these pointers are in use. A null payload on a triangle
    // means that it has no problem yet.
    verts().forEach([this](TopoVert* v) { v->payload = &m_quant[3 * std::size_t(v->meshIndex)]; });
    tris().forEach([](TopoTri* t) { t->payload = nullptr; });
}

void IsctProblem::setGridAboutCentre() { layGridAboutCentre(m_mesh, m_centre); }

void IsctProblem::layGridAboutCentre(const ExactMesh& mesh, double* centre)
{
    BBox3d box;
    for (const ExactVertex& v : mesh.vertexArray) {
        const double p[3] = {v.x, v.y, v.z};
        box.expand(p);
    }
    layGridAboutCentre(box, !mesh.vertexArray.empty(), centre);
}

void IsctProblem::layGridAboutCentre(const BBox3d& box, bool any, double* centre)
{
    // The grid's step follows the mesh's extent, not its distance from the
    // origin: a model far out on the tray is resolved as finely as one at
    // the origin. The centre has few bits, and the step stays coarse enough
    // that a grid point plus the centre is again a double.
    double largest = 0.0, reach = 0.0;
    if (any)
        for (int k = 0; k < 3; ++k) {
            largest = std::max({largest, std::fabs(box.minp[k]), std::fabs(box.maxp[k])});
            reach = std::max(reach, box.maxp[k] - box.minp[k]);
        }
    // For x from 100 to 103 and y and z from 0 to 2, largest is 103, so e is 7 and coarse is
    // 2^-16. The reach of 3 gives a step of 2, the centre becomes (102, 2, 2) and the extent 2.
    // The lower bound coarse also keeps ilogb away from zero when the box is a single point.
    int e = 0;
    std::frexp(largest, &e);
    const double coarse = std::ldexp(1.0, e - 23);
    const double step = std::max(std::ldexp(1.0, std::ilogb(std::max(reach, coarse))), coarse);
    for (int k = 0; k < 3; ++k)
        centre[k] = any ? std::round(0.5 * (box.minp[k] + box.maxp[k]) / step) * step : 0.0;
    // The farthest vertex from the centre lies on a face of the box on every axis.
    double extent = 0.0;
    if (any)
        for (int k = 0; k < 3; ++k)
            extent = std::max({extent, std::fabs(box.minp[k] - centre[k]), std::fabs(box.maxp[k] - centre[k])});
    // The floor keeps the extent above zero for an empty mesh or one whose vertices all coincide
    // with the centre.
    setQuantisation(std::max(extent, std::ldexp(1.0, e - 24)));
}

IsctProblem::~IsctProblem() { resetAttempt(); }

// Moves add up over the attempts, since each starts from the positions the last one left.
// Returning means that the problems and pieces of the successful attempt are still in place for
// the commit; running out of attempts throws.
void IsctProblem::findIntersectionsWithRetries()
{
    for (m_attempts = 1; m_attempts <= m_attemptLimit; ++m_attempts) {
        if (tryFindIntersections())
            return;
        // The problems hold copies of the old positions, so they go before the vertices move. The
        // suspect marks and the record of the last search survive the reset, because perturb and
        // the next search need them.
        resetAttempt();
        // Walls that an earlier result took from a tool pushed outward lie
        // flush with the same tool pushed once: later retries push on.
        if (m_attempts <= kOutwardRetries)
            pushSecondOperandOutward();
        perturb();
        m_moved = true;
    }
    // The loop leaves the counter one past the limit; this puts it back to the number of attempts
    // made.
    m_attempts = m_attemptLimit;
    reportExactError(kLabel, __LINE__, kExhausted);
    throw std::runtime_error(kExhausted);
}

// The marks cover only the vertices the mesh had at construction, as these are the ones perturb
// can move.
void IsctProblem::markSuspect(const TopoVert* v)
{
    if (v->meshIndex < m_originalVertexCount)
        m_suspect[v->meshIndex] = 1;
}

void IsctProblem::perturb()
{
    // Only the vertices of degenerate edge-triangle configurations move when
    // there are any, so small features elsewhere (the slivers of earlier
    // cuts) keep their shape; any other failure moves every vertex.
    const bool all = std::find(m_suspect.begin(), m_suspect.end(), 1) == m_suspect.end();
    // Vertices are sorted by mesh index so that random draws are handed out in that order,
    // whatever order the pool yields. A slot stays null if no topological vertex has that index,
    // and such a position moves without the folding test.
    std::vector<TopoVert*> byIndex(m_originalVertexCount, nullptr);
    for (TopoVert* v : verts())
        if (v->meshIndex < m_originalVertexCount)
            byIndex[v->meshIndex] = v;
    for (std::size_t i = 0; i < m_originalVertexCount; ++i) {
        if (!all && !m_suspect[i])
            continue;
        moveWithoutFolding(byIndex[i], &m_quant[3 * i]);
    }
    // The marks belong to one failure. Left standing, they would keep a later failure with no
    // marks of its own from moving every vertex.
    std::fill(m_suspect.begin(), m_suspect.end(), 0);
}

namespace {

// The result is not normalised: its length is twice the triangle's area, so sums of these normals
// weigh large triangles more.
void normalOfDoubles(const double* a, const double* b, const double* c, double* n)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
}

}  // namespace

// Compares each triangle's normal with the vertex at its present and at its former place, the
// other corners staying where they are now. The vertex must already have been moved in m_quant.
bool IsctProblem::foldsAround(const TopoVert* vertex, const double* before) const
{
    for (const TopoTri* t : vertex->triangleList) {
        double moved[3], kept[3];
        const double* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = quantPoint(t->cornerVertices[k]);
        normalOfDoubles(p[0], p[1], p[2], moved);
        for (int k = 0; k < 3; ++k)
            if (t->cornerVertices[k] == vertex)
                p[k] = before;
        normalOfDoubles(p[0], p[1], p[2], kept);
        // Written as a negation so that zero and NaN count as folds as well. A triangle that had
        // no area before the move therefore counts as folded whatever the offset.
        if (!(moved[0] * kept[0] + moved[1] * kept[1] + moved[2] * kept[2] > 0.0))
            return true;
    }
    return false;
}

// Adds to n, so the caller must pass zeros. If the normals cancel or no triangle has area, n ends
// as zero, and limitAlong then leaves an offset as drawn.
void IsctProblem::unitNormalAt(const TopoVert* vertex, double* n) const
{
    for (const TopoTri* t : vertex->triangleList) {
        double m[3];
        normalOfDoubles(quantPoint(t->cornerVertices[0]), quantPoint(t->cornerVertices[1]), quantPoint(t->cornerVertices[2]),
                 m);
        for (int k = 0; k < 3; ++k)
            n[k] += m[k];
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k)
        n[k] = length > 0.0 ? n[k] / length : 0.0;
}

void IsctProblem::limitAlong(const double* n, double* offset)
{
    // Once the second operand has been pushed out, offsets keep to at most
    // kNormalUnits along the vertex normal: flush contacts stay open for
    // several rounds, while the tangential part still breaks degeneracies.
    const double along = n[0] * offset[0] + n[1] * offset[1] + n[2] * offset[2];
    // The excess is what exceeds the allowed band along the normal. With normal (0,0,1), a limit L
    // and offset (5,3,L+4), the excess is 4 and the result (5,3,L). Rounding brings the offset
    // back to whole grid units.
    const double excess = along - std::max(-double(kNormalUnits), std::min(double(kNormalUnits), along));
    for (int k = 0; k < 3; ++k)
        offset[k] = std::round(offset[k] - excess * n[k]);
}

// Position must be the vertex's own slot in m_quant, because each trial is written there for
// foldsAround to see. Without a vertex the first draw is accepted.
void IsctProblem::moveWithoutFolding(const TopoVert* vertex, double* position)
{
    // A sliver narrower than the offset would turn over: an offset that
    // turns a triangle around the vertex by a right angle or more is halved,
    // then drawn again; the last draw stands when none fits.
    constexpr int kDraws = 4, kHalvings = 4;
    ExactRandom& random = ExactRandom::engine();
    const double before[3] = {position[0], position[1], position[2]};
    double offset[3];
    double normal[3] = {0, 0, 0};
    if (vertex && m_pushed)
        unitNormalAt(vertex, normal);
    for (int draw = 0; draw < kDraws; ++draw) {
        for (int k = 2; k >= 0; --k)
            offset[k] = double(random.symmetric(kOffsetUnits));
        limitAlong(normal, offset);
        for (int h = 0; h <= kHalvings; ++h) {
            // Truncation keeps the offset in whole units while it shrinks: 13 is tried as 13, 6,
            // 3, 1 and 0. The vertex may thus end up where it was if nothing larger fits.
            for (int k = 0; k < 3; ++k)
                position[k] = before[k] + std::trunc(offset[k] / double(1 << h)) * quantUnit;
            if (!vertex || !foldsAround(vertex, before))
                return;
        }
    }
    // None of the 20 trials fitted. The last draw is applied in full even though it folds
    // something, so that the vertex moves at all and the next attempt differs.
    for (int k = 0; k < 3; ++k)
        position[k] = before[k] + offset[k] * quantUnit;
}

// Moves each vertex of the second operand along the area-weighted normal of its triangles. From
// here on m_pushed makes perturb hold its offsets back along the normal, so that random moves do
// not undo the gap.
void IsctProblem::pushSecondOperandOutward()
{
    m_pushed = true;
    std::vector<double> normals(m_quant.size(), 0.0);
    for (TopoTri* t : tris()) {
        if (operandOf(t) == 0)
            continue;
        double n[3];
        normalOfDoubles(quantPoint(t->cornerVertices[0]), quantPoint(t->cornerVertices[1]), quantPoint(t->cornerVertices[2]),
                 n);
        for (TopoVert* corner : t->cornerVertices)
            for (int k = 0; k < 3; ++k)
                normals[3 * std::size_t(corner->meshIndex) + std::size_t(k)] += n[k];
    }
    // Later pushes draw their length, so that they do not repeat the
    // distance of an earlier result's walls.
    const double reach = 2.0 * kOffsetUnits * (m_attempts == 1 ? 1.0 : 0.5 + ExactRandom::engine().unit());
    for (std::size_t i = 0; i < m_originalVertexCount; ++i) {
        const double* n = &normals[3 * i];
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // First operand vertices collected no normal and are skipped here, as are vertices whose
        // normals cancel out.
        if (!(length > 0.0))
            continue;
        // A summed normal of (0,3,4) has length 5 and moves the vertex by 0 on x, 0.6 of the reach
        // on y and 0.8 on z, each rounded to whole units.
        for (int k = 0; k < 3; ++k)
            m_quant[3 * i + std::size_t(k)] += std::round(reach * n[k] / length) * quantUnit;
    }
}

// The order matters: triple points are looked for among the segments that edge cuts created,
// snapping needs all cut points to exist, and retriangulation reads the snapped positions. On
// false the half-built problems remain until the caller resets them.
bool IsctProblem::tryFindIntersections()
{
    degenerateCount = 0;
    m_degenerate = false;
    if (!findEdgeTriangleCuts() || !findTripleCuts())
        return false;
    // A segment may still lack its second end here, and splitting it later reads both ends.
    m_problems.forEach([this](TriangleProblem* p) { consolidate(p); });
    snapCutPoints();
    bool ok = true;
    m_problems.forEach([&](TriangleProblem* p) {
        // The pool's loop cannot be left early, so the flag skips the remaining problems after the
        // first failure.
        if (ok && !retriangulate(p)) {
            markProblemSuspect(p);
            ok = false;
        }
    });
    return ok && piecesKeepOrientation() && piecesAreClean();
}

namespace {

// A position as whole grid steps, so that equality is exact and does not depend on floating-point
// noise.
struct GridKey
{
    std::int64_t x, y, z;
    bool operator==(const GridKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct GridKeyHash
{
    std::size_t operator()(const GridKey& k) const
    {
        // Unsigned, so that the products wrap instead of overflowing.
        return std::size_t(std::uint64_t(k.x) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(k.y) * 0xc2b2ae3d27d4eb4full ^
                           std::uint64_t(k.z) * 0x165667b19e3779f9ull);
    }
};

GridKey gridKey(const double* p)
{
    return GridKey{std::int64_t(std::round(p[0] * quantScale)), std::int64_t(std::round(p[1] * quantScale)),
                   std::int64_t(std::round(p[2] * quantScale))};
}

// The reverse of gridKey, apart from the rounding done there: a position that goes through both
// lands on the grid.
void positionOf(const GridKey& k, double* p)
{
    p[0] = double(k.x) * quantUnit;
    p[1] = double(k.y) * quantUnit;
    p[2] = double(k.z) * quantUnit;
}

double squaredDistance(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The untaken grid point nearest to `p` within `reach` units per axis of
// its own; false when all are taken.
template <class Taken>
bool nearestFreeGridPoint(const Taken& taken, const double* p, int reach, GridKey& found)
{
    const GridKey key = gridKey(p);
    double bestDistance = std::numeric_limits<double>::infinity();
    // Scans a cube of (2 * reach + 1)^3 points, 27 for a reach of 1. The strict comparison below
    // keeps the first of equally near points, so the result is repeatable.
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dz = -reach; dz <= reach; ++dz) {
                const GridKey k{key.x + dx, key.y + dy, key.z + dz};
                if (taken.count(k))
                    continue;
                double q[3];
                positionOf(k, q);
                const double d = squaredDistance(p, q);
                if (d < bestDistance) {
                    bestDistance = d;
                    found = k;
                }
            }
    return bestDistance < std::numeric_limits<double>::infinity();
}

}  // namespace

void IsctProblem::snapCutPoints()
{
    // Every copy of a cut point takes the position its vertex will have: a
    // grid point of its own, so that the result, read again on the same
    // grid, is the surface checked here. A cut point whose nearest grid
    // point is taken (by another cut point or a corner of a cut triangle)
    // goes to the nearest free one within kSnapReach units, as merged points
    // cannot be triangulated; with none free it keeps its own position.
    std::unordered_map<GridKey, int, GridKeyHash> taken;
    m_problems.forEach([&](TriangleProblem* p) {
        for (const OrigVertType* corner : p->corners)
            taken[gridKey(corner->position)] = 2;
    });
    std::vector<std::pair<GluePointMarker*, GridKey>> keyed;
    m_glues.forEach([&](GluePointMarker* glue) {
        keyed.emplace_back(glue, gridKey(glue->copies[0]->position));
        ++taken[keyed.back().second];
    });
    // All copies must get the same position. Those of a triple point were computed separately in
    // each triangle and may differ in their last digits.
    const auto place = [](GluePointMarker* glue, const GridKey& key) {
        double position[3];
        positionOf(key, position);
        for (IsctVertType* copy : glue->copies)
            copyPoint(copy->position, position);
    };
    std::vector<GluePointMarker*> crowded;
    for (const auto& [glue, key] : keyed) {
        if (taken[key] == 1)
            place(glue, key);
        else
            crowded.push_back(glue);
    }
    // Points with a grid point to themselves were settled first, so a displaced one cannot take
    // their place. Each grid point given out here is marked at once to keep the next from choosing
    // it.
    for (GluePointMarker* glue : crowded) {
        GridKey free{};
        if (!nearestFreeGridPoint(taken, glue->copies[0]->position, kSnapReach, free))
            continue;
        taken[free] = 2;
        place(glue, free);
    }
}

// Hands the result of this attempt, as it would be committed, to the clash test. Without any cut
// triangle there are no pieces, and the answer is true.
bool IsctProblem::piecesAreClean()
{
    if (m_problems.size() == 0)
        return true;
    // The positions of the original vertices come first, so their mesh indices stay valid. Cut
    // points follow, one entry per glue point, so that pieces of different triangles share an
    // index where they meet.
    std::vector<double> points(m_quant);
    std::unordered_map<const GluePointMarker*, std::uint32_t> glueIndex;
    // Uncut triangles away from every piece cannot clash with one.
    BBox3d reach;
    for (const GluePointMarker* glue : m_glues) {
        const double* position = glue->copies[0]->position;
        glueIndex.emplace(glue, std::uint32_t(points.size() / 3));
        points.insert(points.end(), position, position + 3);
        reach.expand(position);
    }
    for (const TriangleProblem* p : m_problems)
        reach.expand(triangleBox(p->cutTriangle));
    std::vector<CheckedTriangle> triangles;
    std::vector<const TopoTri*> uncut;
    for (const TopoTri* t : tris())
        if (!t->payload && reach.overlaps(triangleBox(t))) {
            triangles.push_back(CheckedTriangle{
                {t->cornerVertices[0]->meshIndex, t->cornerVertices[1]->meshIndex, t->cornerVertices[2]->meshIndex}});
            uncut.push_back(t);
        }
    // Uncut triangles lie before this index and pieces from it on. Both the test and the handling
    // of a clash tell them apart by it.
    const std::size_t firstPiece = triangles.size();
    std::vector<const TriangleProblem*> problemOfPiece;
    for (const TriangleProblem* p : m_problems)
        for (const GenericTriType* piece : p->pieces) {
            CheckedTriangle c;
            for (int k = 0; k < 3; ++k) {
                // A cut point has no mesh vertex before the commit, so its index comes from the
                // glue point; an original corner already has one.
                const auto* cut = dynamic_cast<const IsctVertType*>(piece->corners[k]);
                c.v[k] = cut ? glueIndex.at(cut->gluePoint) : piece->corners[k]->concrete->meshIndex;
            }
            triangles.push_back(c);
            problemOfPiece.push_back(p);
        }
    std::pair<std::size_t, std::size_t> clash;
    if (exact::piecesAreClean(points, triangles, firstPiece, &clash))
        return true;
    // The next perturbation moves what lies around the clash.
    for (const std::size_t t : {clash.first, clash.second}) {
        if (t >= firstPiece)
            markProblemSuspect(problemOfPiece[t - firstPiece]);
        else
            for (const TopoVert* v : uncut[t]->cornerVertices)
                markSuspect(v);
    }
    return false;
}

// Tests that each edge has at most one triangle running along it in each direction. Four triangles
// on an edge fail, since one direction must then repeat. Perturbation leaves connectivity alone,
// so the answer is kept for later attempts; a negative value means not asked yet.
bool IsctProblem::meshIsOriented()
{
    if (m_oriented < 0) {
        m_oriented = 1;
        for (const TopoEdge* e : edges()) {
            int forward = 0, backward = 0;
            for (const TopoTri* t : e->triangleList) {
                const int k = cornerIndex(t, e->endVertices[0]);
                if (t->cornerVertices[(k + 1) % 3] == e->endVertices[1])
                    ++forward;
                else
                    ++backward;
            }
            if (forward > 1 || backward > 1) {
                m_oriented = 0;
                break;
            }
        }
    }
    return m_oriented == 1;
}

namespace {

int sharedCorners(const TopoTri* a, const TopoTri* b)
{
    int shared = 0;
    for (const TopoVert* v : a->cornerVertices)
        shared += hasCorner(b, v) ? 1 : 0;
    return shared;
}

// Whether a cut point or corner lies on triangle t by construction.
bool lies(const GenericVertType* v, const TopoTri* t)
{
    // Answers from how the point was made, not from coordinates, which have been rounded. A cut
    // point lies on the triangles recorded as meeting there and on those sharing the edge that
    // pierced.
    const auto* cut = dynamic_cast<const IsctVertType*>(v);
    if (!cut)
        return hasCorner(t, v->concrete);
    const GluePointMarker* glue = cut->gluePoint;
    for (const TopoTri* m : glue->meetingTriangles)
        if (m == t)
            return true;
    if (glue->piercingEdge)
        for (const TopoTri* m : glue->piercingEdge->triangleList)
            if (m == t)
                return true;
    return false;
}

}  // namespace

bool IsctProblem::piecesKeepOrientation()
{
    // On a mesh that is not consistently oriented a repeated direction proves nothing, so the
    // check is skipped and passes.
    if (m_problems.size() == 0 || !meshIsOriented())
        return true;
    // Pieces of an oriented surface traverse an edge that ends at a cut
    // point at most once in each direction, except along the cut between
    // two triangles, which both hold. Any other repeat is a folded piece.
    struct DirectedEdge
    {
        const void* from;
        const void* to;
        const GenericVertType* ends[2];
        TriangleProblem* problem;
    };
    // Copies of one cut point differ from triangle to triangle, so the glue point stands for all
    // of them. Without this the same edge seen from two triangles would not compare equal.
    auto key = [](const GenericVertType* v) -> const void* {
        const auto* cut = dynamic_cast<const IsctVertType*>(v);
        return cut ? static_cast<const void*>(cut->gluePoint) : static_cast<const void*>(v->concrete);
    };
    std::vector<DirectedEdge> directed;
    for (TriangleProblem* p : m_problems)
        for (const GenericTriType* piece : p->pieces)
            for (int k = 0; k < 3; ++k) {
                const GenericVertType* a = piece->corners[k];
                const GenericVertType* b = piece->corners[(k + 1) % 3];
                // Edges between two original vertices are left out; the test is about edges that
                // end at a cut point, which have no mesh vertex yet.
                if (!a->concrete || !b->concrete)
                    directed.push_back(DirectedEdge{key(a), key(b), {a, b}, p});
            }
    auto less = [](const DirectedEdge& x, const DirectedEdge& y) {
        return std::less<const void*>()(x.from, y.from)
            || (x.from == y.from && std::less<const void*>()(x.to, y.to));
    };
    std::sort(directed.begin(), directed.end(), less);
    bool oriented = true;
    for (std::size_t i = 0; i + 1 < directed.size(); ++i) {
        const DirectedEdge& x = directed[i];
        const DirectedEdge& y = directed[i + 1];
        if (x.from != y.from || x.to != y.to)
            continue;
        const TopoTri* tx = x.problem->cutTriangle;
        const TopoTri* ty = y.problem->cutTriangle;
        // Triangles with a common side cannot cross each other.
        const bool alongCut = x.problem != y.problem && sharedCorners(tx, ty) < 2 && lies(x.ends[0], ty)
            && lies(x.ends[1], ty) && lies(y.ends[0], tx) && lies(y.ends[1], tx);
        if (alongCut)
            continue;
        oriented = false;
        // The loop goes on after a fold, so that the next perturbation moves the vertices around
        // all the folds found, not just the first.
        markProblemSuspect(x.problem);
        markProblemSuspect(y.problem);
    }
    return oriented;
}

void IsctProblem::markProblemSuspect(const TriangleProblem* problem)
{
    // Everything that meets the problem's triangle moves on the next
    // perturbation; when that includes the other operand, only the second
    // operand's vertices move, as for a degenerate pair across them.
    std::vector<const TopoVert*> involved;
    const int own = operandOf(problem->cutTriangle);
    bool mixed = false;
    const auto addTriangle = [&](const TopoTri* t) {
        mixed = mixed || operandOf(t) != own;
        involved.insert(involved.end(), std::begin(t->cornerVertices), std::end(t->cornerVertices));
    };
    addTriangle(problem->cutTriangle);
    for (const IsctEdgeType* cut : problem->intersectionEdges)
        addTriangle(cut->otherTriangle);
    // The glue points name the piercing edge and the triangles that meet there. They still lead to
    // the neighbours after retriangulate has emptied the list of cut segments.
    for (const IsctVertType* v : problem->intersectionVertices) {
        const GluePointMarker* glue = v->gluePoint;
        if (const TopoEdge* edge = glue->piercingEdge) {
            mixed = mixed || operandOf(edge->triangleList[0]) != own;
            involved.insert(involved.end(), std::begin(edge->endVertices), std::end(edge->endVertices));
        }
        for (const TopoTri* t : glue->meetingTriangles)
            if (t)
                addTriangle(t);
    }
    markSuspects(involved.data(), involved.size(), mixed);
}

void IsctProblem::markSuspects(const TopoVert* const* vertices, std::size_t count, bool mixed)
{
    // In a mixed group only vertices of the second operand are marked. A vertex may be listed
    // several times, which does no harm because marking it again changes nothing.
    for (std::size_t i = 0; i < count; ++i)
        if (!mixed || vertexOperand(vertices[i]) == 1)
            markSuspect(vertices[i]);
}

// Payloads are cleared while the problems still exist; otherwise triangles would point into
// emptied pools and problemOf would return a stale problem. After a commit the cut triangles are
// gone and their pointers null, hence the test.
void IsctProblem::resetAttempt()
{
    m_problems.forEach([](TriangleProblem* p) {
        if (p->cutTriangle)
            p->cutTriangle->payload = nullptr;
    });
    m_glues.clear();
    m_problems.clear();
    m_isctVerts.clear();
    m_origVerts.clear();
    m_isctEdges.clear();
    m_origEdges.clear();
    m_splitEdges.clear();
    m_pieces.clear();
}

BBox3d IsctProblem::edgeBox(const TopoEdge* e) const
{
    BBox3d box;
    box.expand(quantPoint(e->endVertices[0]));
    box.expand(quantPoint(e->endVertices[1]));
    return box;
}

GeomBlob<TopoEdge*> IsctProblem::blobOf(TopoEdge* e) const
{
    GeomBlob<TopoEdge*> blob;
    blob.box = edgeBox(e);
    for (int k = 0; k < 3; ++k)
        blob.point[k] = 0.5 * (blob.box.minp[k] + blob.box.maxp[k]);
    blob.id = e;
    return blob;
}

// The tree is built once, on the first attempt, and is only refitted to the new positions
// afterwards. It stays null for a mesh without edges, which callers treat as having nothing to
// cut.
void IsctProblem::prepareEdgeTree()
{
    if (m_edgeTree) {
        // The edges stay the same over the attempts; only positions move.
        m_edgeTree->refit([this](const TopoEdge* e) { return edgeBox(e); });
        return;
    }
    std::vector<TopoEdge*> all;
    reserveAdvised(all, edges().size());
    for (TopoEdge* e : edges())
        all.push_back(e);
    if (!all.empty())
        m_edgeTree = std::make_unique<AABVH<TopoEdge*>>(
            std::uint32_t(all.size()), [&](std::uint32_t i) { return blobOf(all[i]); }, ExactRandom::engine());
}

bool IsctProblem::findEdgeTriangleCuts()
{
    prepareEdgeTree();
    if (!m_edgeTree)
        return true;
    std::vector<std::pair<TopoEdge*, TopoTri*>> earlier;
    earlier.swap(m_hits);
    // The first search, or one after an interruption, looks at everything. Later ones can rely on
    // the pairs in the previous hits and on the positions recorded for them.
    const bool ok = m_searched.empty() ? searchEverywhere() : searchAroundMoves(earlier);
    // An interrupted search leaves pairs unseen: the next one starts afresh.
    if (ok)
        m_searched = m_quant;
    else
        m_searched.clear();
    // A search that met degenerate pairs is still complete, so its record stays usable although
    // the attempt fails.
    return ok && !m_degenerate;
}

const std::vector<TopoTri*>& IsctProblem::trianglesInTreeOrder()
{
    // Triangles go in the tree's order of their edges, so that consecutive
    // queries walk the same nodes. Refits keep that order.
    if (!m_treeOrder.empty())
        return m_treeOrder;
    reserveAdvised(m_treeOrder, tris().size());
    // A triangle is reached through each of its edges; the flag lets it in at the first and keeps
    // it from being searched again.
    std::vector<std::uint8_t> taken(m_mesh.triangleArray.size(), 0);
    for (std::uint32_t position = 0; position < m_edgeTree->size(); ++position)
        for (TopoTri* t : m_edgeTree->blob(position).id->triangleList)
            if (!taken[t->meshIndex]) {
                taken[t->meshIndex] = 1;
                m_treeOrder.push_back(t);
            }
    return m_treeOrder;
}

bool IsctProblem::searchEverywhere()
{
    return searchTriangles(trianglesInTreeOrder(), [](const TopoTri*, const TopoEdge*) { return true; });
}

bool IsctProblem::searchAroundMoves(const std::vector<std::pair<TopoEdge*, TopoTri*>>& earlier)
{
    // Pairs whose corners all kept their places give the answers of the
    // last search: only its cuts and degenerate pairs are visited again.
    std::vector<std::uint8_t> moved(m_originalVertexCount, 0);
    for (std::size_t i = 0; i < m_originalVertexCount; ++i) {
        const double* p = &m_quant[3 * i];
        const double* q = &m_searched[3 * i];
        moved[i] = p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
    const auto edgeMoved = [&](const TopoEdge* e) {
        return moved[e->endVertices[0]->meshIndex] || moved[e->endVertices[1]->meshIndex];
    };
    BBox3d reach;  // of the moved edges: still triangles elsewhere meet none of them
    for (const TopoEdge* e : edges())
        if (edgeMoved(e))
            reach.expand(edgeBox(e));
    const auto triangleMoved = [&](const TopoTri* t) {
        return moved[t->cornerVertices[0]->meshIndex] || moved[t->cornerVertices[1]->meshIndex] ||
               moved[t->cornerVertices[2]->meshIndex];
    };
    // These pairs have neither side moved, while the search below accepts a pair only if its edge
    // or its triangle moved. No pair is therefore handled twice, which would create a second glue
    // point for the same cut.
    for (const auto& [edge, tri] : earlier)
        if (!edgeMoved(edge) && !triangleMoved(tri) && !edgeTriangleStep(edge, tri))
            return false;
    // A moved triangle meets every edge anew, a still one only the moved
    // edges, and only near the moved vertices.
    return searchTriangles(trianglesInTreeOrder(), [&](const TopoTri* t, const TopoEdge* e) {
        if (triangleMoved(t))
            return true;
        if (!e)
            return reach.overlaps(triangleBox(t));
        return edgeMoved(e);
    });
}

template <class Wanted>
bool IsctProblem::searchTriangles(const std::vector<TopoTri*>& order, Wanted&& wanted)
{
    // The emptiness tests only read positions: helper threads run them per
    // run of triangles and keep the pairs that cut or touch. Every other
    // pair leaves the search unchanged, so stepping through the kept pairs
    // in order gives what a single thread would.
    constexpr std::size_t kChunk = 4096;
    // Rounds up so that the last, shorter run is included: 10000 triangles make 3 runs, the third
    // ending at 10000. Each run writes to its own list, so the threads need no lock and the order
    // of the pairs does not depend on timing.
    const std::size_t chunks = (order.size() + kChunk - 1) / kChunk;
    std::vector<std::vector<std::pair<TopoEdge*, TopoTri*>>> kept(chunks);
    runParallelChunks(chunks, [&](std::size_t chunk) {
        const std::size_t end = std::min(order.size(), (chunk + 1) * kChunk);
        for (std::size_t i = chunk * kChunk; i < end; ++i)
            if (wanted(order[i], nullptr))
                collectCuttingEdges(order[i], wanted, kept[chunk]);
    });
    for (const auto& pairs : kept)
        for (const auto& [edge, tri] : pairs)
            if (!edgeTriangleStep(edge, tri))
                return false;
    return true;
}

BBox3d IsctProblem::triangleBox(const TopoTri* t) const
{
    BBox3d box;
    for (const TopoVert* corner : t->cornerVertices)
        box.expand(quantPoint(corner));
    return box;
}

TriEdgeQuery IsctProblem::queryOf(const TopoEdge* edge, const TopoTri* tri) const
{
    TriEdgeQuery q;
    for (int k = 0; k < 3; ++k)
        copyPoint(q.tri[k], quantPoint(tri->cornerVertices[k]));
    copyPoint(q.edge[0], quantPoint(edge->endVertices[0]));
    copyPoint(q.edge[1], quantPoint(edge->endVertices[1]));
    return q;
}

template <class Wanted>
void IsctProblem::collectCuttingEdges(TopoTri* t, Wanted& wanted, std::vector<std::pair<TopoEdge*, TopoTri*>>& out) const
{
    m_edgeTree->query(triangleBox(t), [&](TopoEdge* e) {
        // Edges that share a corner with the triangle touch it there by construction and would be
        // reported as degenerate. Segments that end at such a corner are completed in consolidate.
        if (hasCorner(t, e->endVertices[0]) || hasCorner(t, e->endVertices[1]) || !wanted(t, e))
            return;
        // The count is reset for each pair so that it speaks for this pair alone, and once more
        // after the query so that nothing carries over.
        degenerateCount = 0;
        if (!isTriEdgeIsctEmpty(queryOf(e, t)) || degenerateCount > 0)
            out.emplace_back(e, t);
    });
    degenerateCount = 0;
}

// Runs on one thread and repeats the test, because the outcome changes shared state. A degenerate
// pair returns true to let the search go on and is remembered in m_degenerate; false is returned
// only when computing the point itself turns out degenerate.
bool IsctProblem::edgeTriangleStep(TopoEdge* edge, TopoTri* tri)
{
    if (hasCorner(tri, edge->endVertices[0]) || hasCorner(tri, edge->endVertices[1]))
        return true;
    const TriEdgeQuery q = queryOf(edge, tri);
    const bool empty = isTriEdgeIsctEmpty(q);
    if (degenerateCount > 0) {
        // Note the vertices and go on: the next perturbation moves only
        // the vertices of all degenerate configurations found. Of a pair
        // across the operands only the second operand's side moves: the
        // first is often an earlier result whose slivers an offset folds.
        const TopoVert* involved[5] = {edge->endVertices[0], edge->endVertices[1], tri->cornerVertices[0],
                                       tri->cornerVertices[1], tri->cornerVertices[2]};
        const bool mixed = operandOf(edge->triangleList[0]) != operandOf(tri);
        markSuspects(involved, 5, mixed);
        m_degenerate = true;
        degenerateCount = 0;
        m_hits.emplace_back(edge, tri);
        return true;
    }
    if (empty)
        return true;
    // Recorded so that the next search can revisit the pair without a query if none of its corners
    // move.
    m_hits.emplace_back(edge, tri);
    const IsctPoint p = triEdgeIsctPoint(q);
    const double position[3] = {p.x, p.y, p.z};

    GluePointMarker* glue = m_glues.create();
    glue->isEdgeTriangle = 1;
    glue->piercingEdge = edge;
    glue->meetingTriangles[0] = tri;
    TriangleProblem* pierced = problemOf(tri);
    // One cut yields a copy inside the pierced triangle and one on the rim of each triangle at the
    // edge. With two triangles on the edge that makes three copies, two segment ends in the
    // pierced triangle and one in each neighbour.
    IsctVertType* inner = newCutPoint(pierced, glue, position, 0);
    for (TopoTri* u : edge->triangleList)
        addCutEdge(pierced, inner, u);
    for (TopoTri* u : edge->triangleList) {
        TriangleProblem* problem = problemOf(u);
        IsctVertType* copy = newCutPoint(problem, glue, position, 1);
        for (OrigEdgeType* side : problem->sides)
            if (side->concrete == edge) {
                side->interior.push_back(copy);
                copy->edgeList.push_back(side);
            }
        addCutEdge(problem, copy, tri);
    }
    return degenerateCount < 1;
}

// Looks for three triangles that cross pairwise and tests whether they meet in a point. It relies
// on the segments from the edge search, which record each crossing in both triangles.
bool IsctProblem::findTripleCuts()
{
    struct Triple
    {
        TopoTri* r;
        TopoTri* s;
        TopoTri* q;
    };
    std::vector<Triple> triples;
    for (TriangleProblem* p : m_problems) {
        const auto& cuts = p->intersectionEdges;
        const std::uint32_t self = p->cutTriangle->meshIndex;
        for (std::uint32_t i = 0; i < cuts.size(); ++i)
            for (std::uint32_t j = i + 1; j < cuts.size(); ++j) {
                TopoTri* t1 = cuts[i]->otherTriangle;
                TopoTri* t2 = cuts[j]->otherTriangle;
                // Only the triangle with the lowest mesh index reports a triple. Of triangles 2, 5
                // and 9, which all cross each other, just the problem of 2 lists it, so that one
                // glue point is made.
                if (self >= t1->meshIndex || self >= t2->meshIndex || !t1->payload)
                    continue;
                for (IsctEdgeType* other : static_cast<TriangleProblem*>(t1->payload)->intersectionEdges)
                    if (other->otherTriangle == t2) {
                        triples.push_back(Triple{p->cutTriangle, t1, t2});
                        break;
                    }
            }
    }
    for (const Triple& t : triples) {
        // Three triangles with this corner in common already meet in an existing vertex, so no new
        // point is wanted.
        const int shared = firstSharedCorner(t.r, t.s);
        if (shared >= 0 && hasCorner(t.q, t.r->cornerVertices[shared]))
            continue;
        TriTriTriQuery query;
        const TopoTri* three[3] = {t.r, t.s, t.q};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                copyPoint(query.tri[i][k], quantPoint(three[i]->cornerVertices[k]));
        if (isTriTriTriIsctEmpty(query))
            continue;
        // Nothing is marked as suspect here, so the next perturbation moves every vertex.
        if (degenerateCount > 0)
            return false;
        GluePointMarker* glue = m_glues.create();
        glue->meetingTriangles[0] = t.r;
        glue->meetingTriangles[1] = t.s;
        glue->meetingTriangles[2] = t.q;
        addTriplePoint(problemOf(t.r), glue, t.s, t.q);
        addTriplePoint(problemOf(t.s), glue, t.r, t.q);
        addTriplePoint(problemOf(t.q), glue, t.r, t.s);
    }
    return degenerateCount < 1;
}

// Creates the problem on first demand and finds it through the payload afterwards, so a triangle
// has at most one per attempt. Corners get copies of the positions, which is why a problem must
// not outlive a perturbation.
TriangleProblem* IsctProblem::problemOf(TopoTri* tri)
{
    if (tri->payload)
        return static_cast<TriangleProblem*>(tri->payload);
    TriangleProblem* p = m_problems.create();
    p->cutTriangle = tri;
    tri->payload = p;
    for (int k = 0; k < 3; ++k) {
        OrigVertType* corner = m_origVerts.create();
        corner->concrete = tri->cornerVertices[k];
        copyPoint(corner->position, quantPoint(tri->cornerVertices[k]));
        corner->boundary = 1;
        p->corners[k] = corner;
    }
    for (int k = 0; k < 3; ++k) {
        OrigEdgeType* side = m_origEdges.create();
        side->concrete = tri->sideEdges[k];
        side->boundary = 1;
        side->ends[0] = p->corners[(k + 1) % 3];
        side->ends[1] = p->corners[(k + 2) % 3];
        side->ends[0]->edgeList.push_back(side);
        side->ends[1]->edgeList.push_back(side);
        p->sides[k] = side;
    }
    return p;
}

// Registers the point with both its glue point and its problem. Snapping reaches it through the
// first, retriangulation through the second.
IsctVertType* IsctProblem::newCutPoint(TriangleProblem* problem, GluePointMarker* glue, const double* position,
                                       std::uint8_t boundary)
{
    IsctVertType* v = m_isctVerts.create();
    copyPoint(v->position, position);
    v->boundary = boundary;
    v->gluePoint = glue;
    glue->copies.push_back(v);
    problem->intersectionVertices.push_back(v);
    return v;
}

// The first call for a pair of triangles opens their segment and the second closes it. A third end
// for the same pair would contradict two flat triangles crossing in one segment, so the check
// stops it.
void IsctProblem::addCutEdge(TriangleProblem* problem, IsctVertType* v, TopoTri* other)
{
    for (IsctEdgeType* e : problem->intersectionEdges)
        if (e->otherTriangle == other) {
            EXACT_ENSURE_AT(kLabel, e->ends[1] == nullptr);
            e->ends[1] = v;
            v->edgeList.push_back(e);
            return;
        }
    IsctEdgeType* e = m_isctEdges.create();
    e->ends[0] = v;
    e->otherTriangle = other;
    v->edgeList.push_back(e);
    problem->intersectionEdges.push_back(e);
}

// The point goes into the interior of both cut segments that cross in this triangle, so that split
// later breaks each of them there. Its position is computed with this triangle first and unified
// with the other copies when snapping.
void IsctProblem::addTriplePoint(TriangleProblem* problem, GluePointMarker* glue, TopoTri* t0, TopoTri* t1)
{
    TriTriTriQuery query;
    const TopoTri* three[3] = {problem->cutTriangle, t0, t1};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            copyPoint(query.tri[i][k], quantPoint(three[i]->cornerVertices[k]));
    const IsctPoint p = triTriTriIsctPoint(query);
    const double position[3] = {p.x, p.y, p.z};
    IsctVertType* v = newCutPoint(problem, glue, position, 0);
    for (IsctEdgeType* e : problem->intersectionEdges)
        if (e->otherTriangle == t0 || e->otherTriangle == t1) {
            e->interior.push_back(v);
            v->edgeList.push_back(e);
        }
}

void IsctProblem::consolidate(TriangleProblem* problem)
{
    const TopoTri* the_tri = problem->cutTriangle;
    EXACT_ENSURE_AT(kLabel, the_tri);
    for (IsctEdgeType* e : problem->intersectionEdges) {
        if (e->ends[1])
            continue;
        // Triangles that share a corner and cross have a segment running from that corner to one
        // cut point. The edge search skips edges at shared corners, so only one end was found and
        // the corner supplies the other.
        const int shared = firstSharedCorner(the_tri, e->otherTriangle);
        GenericVertType* vert = shared >= 0 ? problem->corners[shared] : nullptr;
        if (!vert)
            dumpUnfinishedEdge(e, problem);
        EXACT_ENSURE_AT(kLabel, vert);
        e->ends[1] = vert;
        vert->edgeList.push_back(e);
    }
}

// Prints the segment, both triangles and their positions to standard output just before the
// failing check, as the state is lost after it.
void IsctProblem::dumpUnfinishedEdge(const IsctEdgeType* edge, const TriangleProblem* problem) const
{
    auto describe = [this](std::ostream& out, const TopoTri* t) {
        out << "ref(" << t->meshIndex << ") v(3):";
        for (const TopoVert* v : t->cornerVertices)
            out << static_cast<const void*>(v) << "(" << v->meshIndex << ");";
        out << " e(3):";
        for (const TopoEdge* e : t->sideEdges)
            out << static_cast<const void*>(e) << ";";
        (void)this;
    };
    std::ostream& out = std::cout;
    out << "the  edge is " << static_cast<const void*>(edge->ends[0]) << ",  "
        << static_cast<const void*>(edge->ends[1]) << "\n";
    const auto* first = dynamic_cast<const IsctVertType*>(edge->ends[0]);
    out << "   " << (first && first->gluePoint && first->gluePoint->isEdgeTriangle ? 1 : 0) << "\n";
    out << "the   tri is " << static_cast<const void*>(problem->cutTriangle) << ": ";
    describe(out, problem->cutTriangle);
    out << "\nother tri is " << static_cast<const void*>(edge->otherTriangle) << ": ";
    describe(out, edge->otherTriangle);
    out << "\ncoordinates for triangles\nthe tri\n";
    const TopoTri* both[2] = {problem->cutTriangle, edge->otherTriangle};
    for (const TopoTri* t : both)
        for (const TopoVert* v : t->cornerVertices)
            printPoint(out, quantPoint(v)) << "\n";
    out << "degen count:" << degenerateCount << "\nexact count: " << exactTestCount << std::endl;
}

SplitEdgeType* IsctProblem::newSplitEdge(GenericVertType* a, GenericVertType* b, std::uint8_t boundary)
{
    SplitEdgeType* e = m_splitEdges.create();
    e->ends[0] = a;
    e->ends[1] = b;
    e->boundary = boundary;
    a->edgeList.push_back(e);
    b->edgeList.push_back(e);
    return e;
}

// Points keep lists of their edges, so the edge is taken out of these before its memory returns to
// the pool. Only cut segments and sides of a cut triangle may be passed; anything else fails the
// check.
void IsctProblem::release(GenericEdgeType* edge)
{
    for (GenericVertType* end : edge->ends)
        end->edgeList.remove(edge);
    for (IsctVertType* v : edge->interior)
        v->edgeList.remove(edge);
    if (auto* cut = dynamic_cast<IsctEdgeType*>(edge)) {
        m_isctEdges.release(cut);
        return;
    }
    auto* oe = dynamic_cast<OrigEdgeType*>(edge);
    EXACT_ENSURE_AT(kLabel, oe);
    m_origEdges.release(oe);
}

// Appends the pieces of an edge to out: n interior points give n + 1 pieces, and an edge without
// any is passed on as it is. A divided edge is released, so the caller must drop its own pointer
// to it.
void IsctProblem::split(GenericEdgeType* edge, std::vector<GenericEdgeType*>& out)
{
    if (edge->interior.empty()) {
        out.push_back(edge);
        return;
    }
    GenericVertType* a = edge->ends[0];
    GenericVertType* b = edge->ends[1];
    std::vector<GenericVertType*> chain;
    chain.push_back(a);
    chain.insert(chain.end(), edge->interior.begin(), edge->interior.end());
    if (chain.size() > 2) {
        double d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = std::fabs(b->position[k] - a->position[k]);
        // Points on a line are in order along any axis on which it extends, and the longest extent
        // separates them best. From 0 to -8 with points at -6 and -2, s is -1 and the keys are 6
        // and 2, so -2 comes first.
        const int axis = (d[0] > d[1] && d[0] > d[2]) ? 0 : (d[1] > d[2] ? 1 : 2);
        const double s = b->position[axis] - a->position[axis] > 0.0 ? 1.0 : -1.0;
        stableSort(chain.begin() + 1, chain.end(), [axis, s](const GenericVertType* p, const GenericVertType* q) {
            return s * p->position[axis] < s * q->position[axis];
        });
    }
    chain.push_back(b);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        out.push_back(newSplitEdge(chain[i], chain[i + 1], edge->boundary));
    release(edge);
}

bool IsctProblem::retriangulate(TriangleProblem* problem)
{
    // The corners take indices 0 to 2 and the cut points follow. The triangulation names points by
    // this index alone, so the vector must keep its order until the pieces are made.
    std::vector<GenericVertType*> points(problem->corners, problem->corners + 3);
    points.insert(points.end(), problem->intersectionVertices.begin(), problem->intersectionVertices.end());
    for (std::uint32_t i = 0; i < points.size(); ++i)
        points[i]->localIndex = i;
    std::vector<GenericEdgeType*> edgeList;
    for (OrigEdgeType*& side : problem->sides) {
        split(side, edgeList);
        // split may have released the side, so the pointer is dropped; the list of cut segments is
        // emptied below for the same reason.
        side = nullptr;
    }
    for (IsctEdgeType* cut : problem->intersectionEdges)
        split(cut, edgeList);
    problem->intersectionEdges.clear();

    const double* c0 = points[0]->position;
    const double* c1 = points[1]->position;
    const double* c2 = points[2]->position;
    const double u[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    const double v[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // Drops the axis along which the normal is longest, which gives the projection with the
    // largest area and cannot collapse a triangle that has any.
    int drop = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) > std::fabs(n[drop]))
            drop = k;
    const int ax = (drop + 1) % 3, ay = (drop + 2) % 3;
    // Mirrors one axis when the triangle would appear clockwise. For a normal of (0,0,-5) x and y
    // are kept and y is negated, so the corners run counterclockwise and pieces wound that way
    // face as the whole triangle does.
    const double sign = n[drop] < 0.0 ? -1.0 : 1.0;

    PslgInput input;
    input.points.reserve(2 * points.size());
    for (const GenericVertType* p : points) {
        input.points.push_back(p->position[ax]);
        input.points.push_back(sign * p->position[ay]);
    }
    for (std::uint32_t i = 0; i < edgeList.size(); ++i) {
        GenericEdgeType* e = edgeList[i];
        e->localIndex = i;
        input.segments.push_back(e->ends[0]->localIndex);
        input.segments.push_back(e->ends[1]->localIndex);
        input.segmentMarkers.push_back(e->boundary);
    }
    std::vector<std::uint32_t> triangles;
    // The problem has already lost its original sides and segments at this point, so it cannot be
    // tried again; the caller discards the attempt.
    if (!triangulatePslg(input, triangles))
        return false;
    // Every point must be a corner of some piece, or the surface would tear.
    std::vector<bool> used(points.size(), false);
    for (const std::uint32_t i : triangles)
        used[i] = true;
    if (std::find(used.begin(), used.end(), false) != used.end())
        return false;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        GenericTriType* piece = m_pieces.create();
        for (int k = 0; k < 3; ++k)
            piece->corners[k] = points[triangles[t + std::size_t(k)]];
        problem->pieces.push_back(piece);
    }
    return true;
}

// Turns the pieces of one problem into mesh triangles and removes the triangle they replace. Every
// cut point must have its mesh vertex by now, and the table must have a list for each vertex
// index.
void IsctProblem::makePieceTriangles(TriangleProblem* problem, std::vector<EdgeTableList>& table)
{
    TopoTri* parent = problem->cutTriangle;
    // Copied by value, since the array grows in the loop and may move. All pieces inherit this
    // label.
    const std::uint8_t label = m_mesh.triangleArray[parent->meshIndex].data.boolLabel;
    for (GenericTriType* piece : problem->pieces) {
        const auto index = std::uint32_t(m_mesh.triangleArray.size());
        m_mesh.triangleArray.push_back(ExactMesh::Tri{ExactTriangle{0, 0, 0, label}, 0, 0, 0});
        TopoTri* t = newTri();
        t->meshIndex = index;
        t->payload = nullptr;
        std::uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            TopoVert* v = piece->corners[k]->concrete;
            t->cornerVertices[k] = v;
            v->triangleList.push_back(t);
            corner[k] = v->meshIndex;
        }
        // The reference is taken only after the push_back above, which could have invalidated an
        // earlier one.
        ExactMesh::Tri& mt = m_mesh.triangleArray[index];
        mt.a = corner[0];
        mt.b = corner[1];
        mt.c = corner[2];
        ExactMesh::refreshRecord(mt);
        for (int k = 0; k < 3; ++k) {
            TopoVert* p = t->cornerVertices[(k + 1) % 3];
            TopoVert* q = t->cornerVertices[(k + 2) % 3];
            // Side k lies opposite corner k, as in the problems. The table is shared by all
            // problems, so pieces of different cut triangles that meet along an edge are joined to
            // the same one.
            TopoEdge* edge = findTableEdge(table, p->meshIndex, q->meshIndex);
            if (!edge) {
                edge = newEdge();
                edge->endVertices[0] = p;
                edge->endVertices[1] = q;
                p->edgeList.push_back(edge);
                q->edgeList.push_back(edge);
                table[std::min(p->meshIndex, q->meshIndex)].push_back(
                    std::make_pair(std::max(p->meshIndex, q->meshIndex), edge));
            }
            edge->triangleList.push_back(t);
            t->sideEdges[k] = edge;
        }
    }
    parent->payload = nullptr;
    // Cleared so that the reset after the commit does not write to the deleted triangle.
    problem->cutTriangle = nullptr;
    deleteTriangle(parent);
}

// Needs a successful attempt, or one that found no cuts. The problems are used up here, and the
// pools are emptied before the topology is written back.
void IsctProblem::splitAllIntersectionsAndCommit()
{
    // A mesh that was neither moved nor cut keeps its vertices bit for bit. Otherwise all original
    // vertices take their grid positions, moved back by the centre, since the cuts were computed
    // for those.
    if (m_moved || m_problems.size() > 0)
        for (std::size_t i = 0; i < m_originalVertexCount; ++i)
            m_mesh.vertexArray[i] = ExactVertex{m_quant[3 * i] + m_centre[0], m_quant[3 * i + 1] + m_centre[1],
                                                m_quant[3 * i + 2] + m_centre[2]};
    // One mesh vertex is made per glue point and given to all its copies, which is what joins the
    // pieces of neighbouring triangles. This must precede the table, whose size is the final
    // number of vertices.
    m_glues.forEach([this](GluePointMarker* glue) {
        EXACT_ENSURE_AT(kLabel, glue->copies.size() > 0);
        const double* p = glue->copies[0]->position;
        const auto index = std::uint32_t(m_mesh.vertexArray.size());
        m_mesh.vertexArray.push_back(ExactVertex{p[0] + m_centre[0], p[1] + m_centre[1], p[2] + m_centre[2]});
        TopoVert* v = newVert();
        v->meshIndex = index;
        v->payload = nullptr;
        for (IsctVertType* copy : glue->copies)
            copy->concrete = v;
    });
    std::vector<EdgeTableList> table(m_mesh.vertexArray.size());
    m_problems.forEach([&](TriangleProblem* p) { makePieceTriangles(p, table); });
    // Each remaining cut segment and split piece must have become an edge of some triangle. If one
    // is missing, the surface would not be divided along the cut.
    auto check = [&](GenericEdgeType* edge) {
        TopoEdge* e = findTableEdge(table, edge->ends[0]->concrete->meshIndex, edge->ends[1]->concrete->meshIndex);
        EXACT_ENSURE_AT(kLabel, e);
    };
    m_isctEdges.forEach(check);
    m_splitEdges.forEach(check);
    resetAttempt();
    commitToMesh();
}

}  // namespace exact
