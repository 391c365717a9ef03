#include "exact/ExactEntry.h"
#include "exact/OperandCheckAhead.h"
#include "exact/OwnedExactSoup.h"

#include "exact/ExactCorefinement.h"
#include "exact/ExactErrorLog.h"
#include "exact/ExactInputError.h"
#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/FloatNarrowing.h"
#include "exact/mesh/FlatFold.h"
#include "exact/HugePages.h"
#include "exact/ParallelChunks.h"
#include "exact/mesh/BoolProblem.h"
#include "exact/SurfaceCheck.h"
#include "exact/mesh/IsctProblem.h"
#include "exact/mesh/SheetSplit.h"
#include "exact/mesh/WindowedBoolean.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <atomic>
#include <exception>
#include <string>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace exact {

namespace {

constexpr const char* kEntryLabel = "exact/exact";
constexpr std::uint64_t kOperationSeed = 0x6b6573746f7661ull;
// Below this extent the grid of the intersection search cannot be formed.
const double kSmallestExtent = std::ldexp(1.0, -900);

[[noreturn]] void inputError(int line, const std::string& message)
{
    ExactInputError error(kEntryLabel, line, message);
    writeExactReport(error.what());
    throw error;
}

// Exact test of three collinear points: the coordinates are dyadic, so on a
// common power of two they are integers and the cross product is exact.
class ExactCross
{
public:
    ExactCross()
    {
        for (mpz_t& v : m_values)
            mpz_init(v);
        mpz_init(m_t);
        mpz_init(m_s);
    }
    ~ExactCross()
    {
        for (mpz_t& v : m_values)
            mpz_clear(v);
        mpz_clear(m_t);
        mpz_clear(m_s);
    }
    ExactCross(const ExactCross&) = delete;
    ExactCross& operator=(const ExactCross&) = delete;

    bool collinear(const double* a, const double* b, const double* c)
    {
        const double* p[3] = {a, b, c};
        int lowest = std::numeric_limits<int>::max();
        for (const double* q : p)
            for (int k = 0; k < 3; ++k)
                if (q[k] != 0.0) {
                    int e = 0;
                    std::frexp(q[k], &e);
                    lowest = std::min(lowest, e - 53);
                }
        if (lowest == std::numeric_limits<int>::max())
            return true;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                setScaled(m_values[3 * i + k], p[i][k], lowest);
        // u = b - a, v = c - a, kept in the b and c slots.
        for (int k = 0; k < 3; ++k) {
            mpz_sub(m_values[3 + k], m_values[3 + k], m_values[k]);
            mpz_sub(m_values[6 + k], m_values[6 + k], m_values[k]);
        }
        for (int k = 0; k < 3; ++k) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            mpz_mul(m_t, m_values[3 + i], m_values[6 + j]);
            mpz_mul(m_s, m_values[3 + j], m_values[6 + i]);
            if (mpz_cmp(m_t, m_s) != 0)
                return false;
        }
        return true;
    }

private:
    // v = x / 2^lowest, an integer because lowest is at or below x's last bit.
    void setScaled(mpz_t v, double x, int lowest)
    {
        if (x == 0.0) {
            mpz_set_ui(v, 0);
            return;
        }
        int e = 0;
        const double mantissa = std::ldexp(std::frexp(x, &e), 53);
        mpz_set_d(v, mantissa);
        mpz_mul_2exp(v, v, mp_bitcnt_t(e - 53 - lowest));
    }

    mpz_t m_values[9];
    mpz_t m_t;
    mpz_t m_s;
};

bool hasRepeatedCorner(const std::uint32_t* t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

// What is wrong with a soup's counts and arrays, or nullptr when nothing is.
const char* soupArrayFault(const ExactTriangleSoup& soup)
{
    if (soup.vertexCount >= std::numeric_limits<std::uint32_t>::max()
        || soup.triangleCount >= std::numeric_limits<std::uint32_t>::max())
        return "mesh input to Exact routine has too many vertices or triangles.";
    if (!soup.triangleIndices || !soup.vertexCoords)
        return "mesh input to Exact routine has a count without an array.";
    const std::size_t corners = 3 * std::size_t(soup.triangleCount);
    const std::uint32_t largest = *std::max_element(soup.triangleIndices, soup.triangleIndices + corners);
    if (largest >= soup.vertexCount)
        return "mesh input to Exact routine has an out of range reference to a vertex.";
    const std::size_t coords = 3 * std::size_t(soup.vertexCount);
    if (!std::all_of(soup.vertexCoords, soup.vertexCoords + coords, [](double v) { return std::isfinite(v); }))
        return "mesh input to Exact routine has a vertex coordinate that is not finite.";
    return nullptr;
}

void checkSoupArrays(const ExactTriangleSoup& soup)
{
    if (const char* fault = soupArrayFault(soup))
        inputError(__LINE__, fault);
}

// The soup's triangles (those with a repeated corner dropped) and vertices,
// filled in place: copies of arrays this large cost more in first-touch
// page faults than the filling itself.
void fillFromSoup(const ExactTriangleSoup& soup, ExactMesh& mesh)
{
    reserveAdvised(mesh.triangleArray, soup.triangleCount);
    for (std::size_t t = 0; t < soup.triangleCount; ++t) {
        const std::uint32_t* c = soup.triangleIndices + 3 * t;
        if (!hasRepeatedCorner(c))
            mesh.triangleArray.push_back(ExactMesh::Tri{ExactTriangle{c[0], c[1], c[2], 0}, c[0], c[1], c[2]});
    }
    resizeAdvised(mesh.vertexArray, soup.vertexCount);
    std::memcpy(mesh.vertexArray.data(), soup.vertexCoords, sizeof(double) * 3 * std::size_t(soup.vertexCount));
}

// Rejects an operand without area: every triangle collinear, or all of it
// inside a box too small for the grid.
void checkSoupArea(const ExactTriangleSoup& soup, const std::vector<ExactMesh::Tri>& kept)
{
    const double* xyz = soup.vertexCoords;
    ExactCross cross;
    bool anyArea = false;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::infinity();
        hi[k] = -lo[k];
    }
    for (const ExactMesh::Tri& t : kept) {
        for (const std::uint32_t v : {t.a, t.b, t.c})
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], xyz[3 * std::size_t(v) + k]);
                hi[k] = std::max(hi[k], xyz[3 * std::size_t(v) + k]);
            }
        if (!anyArea)
            anyArea = !cross.collinear(xyz + 3 * std::size_t(t.a), xyz + 3 * std::size_t(t.b),
                                       xyz + 3 * std::size_t(t.c));
    }
    if (!anyArea)
        inputError(__LINE__, "mesh input to Exact routine has only zero-area triangles.");
    double extent = 0.0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, hi[k] - lo[k]);
    if (extent < kSmallestExtent)
        inputError(__LINE__, "mesh input to Exact routine is too small to resolve.");
}

using Operation = ExactOperation;

// Results that follow from empty operands alone, with nothing to cut.
bool emptyWithoutCutting(Operation op, const ExactMesh& a, const ExactMesh& b)
{
    const bool emptyA = a.triangleArray.empty();
    const bool emptyB = b.triangleArray.empty();
    if (emptyA && emptyB)
        return true;
    if (op == Operation::Intersection)
        return emptyA || emptyB;
    if (op == Operation::Difference)
        return emptyA;
    return false;
}

// Whole operations the engine runs, moving the second operand, before it
// gives up on a boolean.
constexpr int kWholeRounds = 8;

// Every directed edge once, and its reverse once: closed and manifold
// along edges, consistently oriented.
bool everyEdgePaired(const ExactMesh& mesh) { return countEdgeFaults(mesh).everyEdgePaired(); }

BoolProblem::Rule ruleOf(Operation op)
{
    switch (op) {
    case Operation::Union:
        return &BoolProblem::unionRule;
    case Operation::Difference:
        return &BoolProblem::differenceRule;
    case Operation::Intersection:
        return &BoolProblem::intersectionRule;
    default:
        return &BoolProblem::symmetricDifferenceRule;
    }
}

// Both surfaces together, cut along all their intersections.
void resolveIntersections(ExactMesh& a, ExactMesh& b, int attemptLimit)
{
    // The second operand's label lets a flush contact resolve as an overlap.
    for (auto& t : b.triangleArray)
        t.data.boolLabel = 1;
    a.appendDisjoint(b);
    IsctProblem problem(a, attemptLimit);
    problem.findIntersectionsWithRetries();
    problem.splitAllIntersectionsAndCommit();
    for (auto& t : a.triangleArray)
        t.data.boolLabel = 0;
}

const char* operandName(int which) { return which == 0 ? "first operand" : "second operand"; }

std::string operandFaultText(int which, const SurfaceVerdict& v)
{
    const std::string name = operandName(which);
    const std::string n = std::to_string(v.count);
    switch (v.fault) {
    case SurfaceFault::DuplicateTriangles:
        return name + " of the boolean has duplicate triangles: " + n + " repeat the corners of another.";
    case SurfaceFault::Open:
        return name + " of the boolean is not closed: " + n + " edges border an odd number of triangles.";
    case SurfaceFault::Misoriented:
        return name + " of the boolean is not consistently oriented: " + n
               + " edges are run the same way by their triangles.";
    case SurfaceFault::InsideOut:
        return name + " of the boolean is inside out: its triangles face inward.";
    case SurfaceFault::SelfIntersecting:
        return name + " of the boolean intersects itself.";
    default:
        return name + " of the boolean has triangles of zero area.";
    }
}

// Closed, consistently oriented, outward, free of duplicates and of
// self-intersection: what the booleans' classification needs. An empty
// operand is the empty set and needs nothing. True when a part of an
// operand touches another in a corner or an edge of its own.
// A surface's print: its triangles, each as its corners' coordinates from
// the smallest corner on (so that the orientation counts), hashed and
// summed in two independent ways, whatever the order and the numbering.
struct SurfacePrint
{
    std::size_t triangles = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const SurfacePrint& o) const
    {
        return triangles == o.triangles && first == o.first && second == o.second;
    }
};

std::uint64_t mixBits(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The sums do not depend on the order, so slices of the triangles are
// printed on threads of their own and added.
SurfacePrint printOf(const ExactMesh& mesh)
{
    constexpr std::size_t kSlice = 1u << 16;
    const std::size_t count = mesh.triangleArray.size();
    const std::size_t slices = (count + kSlice - 1) / kSlice;
    std::vector<SurfacePrint> parts(slices);
    runParallelChunks(slices, [&](std::size_t slice) {
        SurfacePrint& part = parts[slice];
        const std::size_t end = std::min(count, (slice + 1) * kSlice);
        for (std::size_t i = slice * kSlice; i < end; ++i) {
            const auto& t = mesh.triangleArray[i];
            const ExactVertex* c[3] = {&mesh.vertexArray[t.a], &mesh.vertexArray[t.b], &mesh.vertexArray[t.c]};
            const auto before = [](const ExactVertex* p, const ExactVertex* q) {
                return std::tie(p->x, p->y, p->z) < std::tie(q->x, q->y, q->z);
            };
            const int start = before(c[1], c[0]) ? (before(c[2], c[1]) ? 2 : 1) : (before(c[2], c[0]) ? 2 : 0);
            std::uint64_t h = 0, g = 0x5bd1e995ull;
            for (int k = 0; k < 3; ++k) {
                const ExactVertex* p = c[(start + k) % 3];
                for (const double v : {p->x, p->y, p->z}) {
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &v, sizeof bits);
                    h = mixBits(h ^ bits);
                    g = mixBits(g + bits * 0x2545f4914f6cdd1dull);
                }
            }
            part.first += h;
            part.second += g;
        }
    });
    SurfacePrint print;
    print.triangles = count;
    for (const SurfacePrint& part : parts) {
        print.first += part.first;
        print.second += part.second;
    }
    return print;
}

// Surfaces this engine has judged sound lately: its last results, and
// operands that passed the operand check (a hole and its plug cut from one
// model, or a hole dug into the model the last hole left), which need no
// operand check when they come back. Held under the engine mutex.
struct CheckedSurface
{
    SurfacePrint print;
    // Whether its parts touch in corners or edges of their own; unknown for
    // a result, whose check looked at the cut alone.
    bool touchingKnown = false;
    bool touching = false;
    // Every edge run once each way: no edge of more than two triangles.
    bool paired = false;
};

struct CheckedSurfaces
{
    std::array<CheckedSurface, 6> surfaces;
    std::size_t next = 0;  // the oldest, which the next one replaces
};

CheckedSurfaces& checkedSurfaces()
{
    static CheckedSurfaces checked;
    return checked;
}

void rememberChecked(const SurfacePrint& print, bool touchingKnown, bool touching, bool paired)
{
    if (print.triangles == 0)
        return;
    CheckedSurfaces& checked = checkedSurfaces();
    for (CheckedSurface& s : checked.surfaces)
        if (s.print == print) {
            if (touchingKnown && !s.touchingKnown)
                s = CheckedSurface{print, true, touching, paired || s.paired};
            s.paired = s.paired || paired;
            return;
        }
    checked.surfaces[checked.next] = CheckedSurface{print, touchingKnown, touching, paired};
    checked.next = (checked.next + 1) % checked.surfaces.size();
}

void rememberResult(const ExactMesh& mesh, bool paired) { rememberChecked(printOf(mesh), false, false, paired); }

const CheckedSurface* checkedBefore(const SurfacePrint& print)
{
    for (const CheckedSurface& s : checkedSurfaces().surfaces)
        if (s.print.triangles != 0 && s.print == print)
            return &s;
    return nullptr;
}

std::atomic<std::uint64_t> g_operandChecks{0};

// Operands judged sound before (see CheckedSurfaces) are not checked again;
// where that leaves open whether a result's parts touch, `unknownTouching`
// is set. Without it every operand is checked in full. `paired` (when
// given) tells of each operand whether every edge is known to be run once
// each way.
bool checkOperands(const ExactMesh& a, const ExactMesh& b, bool* unknownTouching = nullptr, bool* paired = nullptr)
{
    const ExactMesh* operands[2] = {&a, &b};
    bool touching = false;
    for (int which = 0; which < 2; ++which) {
        if (operands[which]->triangleArray.empty())
            continue;
        const SurfacePrint print = printOf(*operands[which]);
        if (unknownTouching)
            if (const CheckedSurface* known = checkedBefore(print)) {
                if (paired)
                    paired[which] = known->paired;
                if (known->touchingKnown)
                    touching = touching || known->touching;
                else
                    *unknownTouching = true;
                continue;
            }
        const SurfaceVerdict verdict = checkOperand(*operands[which]);
        ++g_operandChecks;
        if (!verdict)
            inputError(__LINE__, operandFaultText(which, verdict));
        touching = touching || verdict.touchesItself;
        if (paired)
            paired[which] = !verdict.crowdedEdges;
        rememberChecked(print, true, verdict.touchesItself, !verdict.crowdedEdges);
    }
    return touching;
}

// Each triangle as its corners' coordinates, starting at the smallest corner
// so that the orientation stays, sorted.
std::vector<std::array<double, 9>> orientedTriangles(const ExactMesh& mesh)
{
    std::vector<std::array<double, 9>> out;
    reserveAdvised(out, mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray) {
        std::array<std::array<double, 3>, 3> c;
        const std::uint32_t idx[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k)
            c[std::size_t(k)] = {mesh.vertexArray[idx[k]].x, mesh.vertexArray[idx[k]].y, mesh.vertexArray[idx[k]].z};
        const auto first = std::size_t(std::min_element(c.begin(), c.end()) - c.begin());
        std::array<double, 9> row;
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 3; ++j)
                row[3 * k + j] = c[(first + k) % 3][j];
        out.push_back(row);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The same surface, triangle for triangle, whatever the vertex numbering.
bool sameSurface(const ExactMesh& a, const ExactMesh& b)
{
    return a.triangleArray.size() == b.triangleArray.size() && orientedTriangles(a) == orientedTriangles(b);
}

enum class Outcome { Sound, Undecided, Unsound };

struct Attempt
{
    Outcome outcome = Outcome::Undecided;
    std::string cause;  // why an unsound result was not kept
};

// Results that did not come from the exact cut hold doubles: they take
// their floats, vertices that land on one become one, and what that
// collapses or flattens goes, before they are judged.
bool narrowToFloats(ExactMesh& result)
{
    for (ExactVertex& v : result.vertexArray)
        v = ExactVertex{nearestFloat(v.x), nearestFloat(v.y), nearestFloat(v.z)};
    return mergeCoincidentVertices(result, [](std::uint32_t) { return true; });
}

// A result is kept when it is closed (every edge once each way), has no
// zero-area triangles and stays free of self-intersection once narrowed
// to float, as the program stores it. The symmetric difference keeps both
// surfaces, which meet along the cut lines.
Attempt judged(Operation op, ExactMesh& result)
{
    const bool closed = op != Operation::SymmetricDifference;
    if (closed && !everyEdgePaired(result))
        return {Outcome::Unsound, "its result is not a closed, consistently oriented surface"};
    const SurfaceVerdict stored = checkStoredResult(result, closed);
    if (stored.fault == SurfaceFault::ZeroArea)
        return {Outcome::Unsound, "its result has triangles of zero area"};
    if (!stored)
        return {Outcome::Unsound, "its result intersects itself in single precision"};
    return {Outcome::Sound, {}};
}

// An exact cut's result, before it is stored: sound in the precision it is
// stored in (vertices that narrowing would make cross take neighbouring
// floats), then with a vertex of its own for every sheet where it touches
// itself, and closed.
Attempt settled(Operation op, ExactMesh& result, const std::vector<std::uint8_t>& cutPoints)
{
    const bool closed = op != Operation::SymmetricDifference;
    const SurfaceVerdict stored = checkStoredResult(result, closed, &cutPoints);
    if (stored.fault == SurfaceFault::ZeroArea)
        return {Outcome::Unsound, "its result has triangles of zero area"};
    if (!stored)
        return {Outcome::Unsound, "its result intersects itself in single precision"};
    splitTouchingSheets(result);
    if (closed && !everyEdgePaired(result))
        return {Outcome::Unsound, "its result is not a closed, consistently oriented surface"};
    return {Outcome::Sound, {}};
}

// A result judged sound as stored; a closed one is remembered as checked,
// with whether every edge was seen run once each way.
void storeChecked(Operation op, const ExactMesh& result, ExactTriangleSoup* out, bool paired = false)
{
    storeExactTriangleSoup(result, out);
    if (op != Operation::SymmetricDifference)
        rememberResult(result, paired);
}

std::atomic<std::uint64_t> g_corefinements{0};
std::atomic<std::uint64_t> g_perturbed{0};
std::atomic<std::uint64_t> g_windowed{0};

// A small operand against a large one is cut near the small one alone
// where that gives the whole cut's result; false where the window does not
// apply or declines, with the generator as the whole cut expects it.
// The larger operand's edges must be known to be run once each way: the
// far triangles pass into the result without the sheet split.
bool windowedBoolean(Operation op, const ExactMesh& a, const ExactMesh& b, const bool* paired, ExactTriangleSoup* out)
{
    if (op == Operation::SymmetricDifference)
        return false;
    WindowedBoolean window(a, b);
    if (!window.worthwhile() || !paired[window.largerOperand()])
        return false;
    ExactMesh result;
    if (!window.run(ruleOf(op), result)) {
        ExactRandom::engine().reseed(kOperationSeed);
        return false;
    }
    ++g_windowed;
    storeChecked(op, result, out, true);
    return true;
}

// The booleans: the engine's exact cut first, which decides every contact
// (touching, flush, coplanar) without moving anything. Operands it cannot
// take (triangles without area on the grid) go the older way, moving the
// second operand out of touching or coplanar contacts; where neither gives
// a sound result, CGAL's exact corefinement, so that a correct result
// replaces the refusal.
void runBoolean(Operation op, const ExactMesh& a, const ExactMesh& b, ExactTriangleSoup* out, int attemptLimit)
{
    // The corefinement takes parts that touch for an intersection.
    bool touchingUnknown = false;
    bool paired[2] = {false, false};
    bool partsTouch = checkOperands(a, b, &touchingUnknown, paired);
    if (sameSurface(a, b)) {
        const bool keep = op == Operation::Union || op == Operation::Intersection;
        storeExactTriangleSoup(keep ? a : ExactMesh(), out);
        return;
    }
    if (windowedBoolean(op, a, b, paired, out))
        return;
    const bool closed = op != Operation::SymmetricDifference;
    ExactMesh result = a;
    {
        BoolProblem problem(result);
        if (problem.prepareExactly(b)) {
            problem.applyTriangleRule(ruleOf(op));
            if (problem.settleCutPoints() && settled(op, result, problem.cutPointFlags()).outcome == Outcome::Sound) {
                storeChecked(op, result, out, closed);
                return;
            }
        }
    }
    std::exception_ptr exhausted;
    try {
        for (int round = 0; round < kWholeRounds; ++round) {
            result = a;
            BoolProblem problem(result, attemptLimit);
            problem.prepare(b);
            problem.applyTriangleRule(ruleOf(op));
            if ((!closed || everyEdgePaired(result)) && narrowToFloats(result)
                && judged(op, result).outcome == Outcome::Sound) {
                ++g_perturbed;
                storeChecked(op, result, out);
                return;
            }
        }
    } catch (const ExactInternalError&) {
        throw;
    } catch (const std::runtime_error&) {
        exhausted = std::current_exception();
    }
    if (touchingUnknown)
        partsTouch = checkOperands(a, b);
    if (!partsTouch && corefineExactly(op, a, b, result) && narrowToFloats(result)
        && judged(op, result).outcome == Outcome::Sound) {
        ++g_corefinements;
        storeChecked(op, result, out);
        return;
    }
    if (exhausted)
        std::rethrow_exception(exhausted);
    inputError(__LINE__, "boolean could not be resolved: its result is not a closed, consistently oriented surface.");
}

}  // namespace

namespace {

// One operation on loaded operands, from a freshly seeded generator.
void runLoaded(Operation op, ExactMesh& a, ExactMesh& b, ExactTriangleSoup* out, int attemptLimit)
{
    ExactRandom::engine().reseed(kOperationSeed);
    if (emptyWithoutCutting(op, a, b)) {
        storeExactTriangleSoup(ExactMesh(), out);
        return;
    }
    if (op == Operation::Resolve) {
        resolveIntersections(a, b, attemptLimit);
        storeExactTriangleSoup(a, out);
        return;
    }
    runBoolean(op, a, b, out, attemptLimit);
}

void loadOperands(const ExactTriangleSoup& in0, const ExactTriangleSoup& in1, ExactMesh& a, ExactMesh& b)
{
    if (std::uint64_t(in0.vertexCount) + in1.vertexCount >= std::numeric_limits<std::uint32_t>::max())
        inputError(__LINE__, "mesh input to Exact routine has too many vertices or triangles.");
    loadExactTriangleSoup(in0, a);
    loadExactTriangleSoup(in1, b);
}

std::atomic<std::uint64_t> g_sharedCuts{0};

// Both results from one cut of the window near the smaller operand, each
// checked and stored as its own operation would check and store it; a
// result the window does not give comes from its own operation, in the
// order the two would run.
void runDifferenceAndIntersection(ExactMesh& a, ExactMesh& b, OwnedExactSoup* outs, int attemptLimit)
{
    constexpr Operation kOps[2] = {Operation::Difference, Operation::Intersection};
    bool given[2] = {false, false};
    ExactMesh results[2];
    ExactRandom::engine().reseed(kOperationSeed);
    if (!a.triangleArray.empty() && !b.triangleArray.empty()) {
        bool touchingUnknown = false;
        bool paired[2] = {false, false};
        checkOperands(a, b, &touchingUnknown, paired);
        WindowedBoolean window(a, b);
        if (!sameSurface(a, b) && window.worthwhile() && paired[window.largerOperand()]) {
            const BoolProblem::Rule rules[2] = {ruleOf(kOps[0]), ruleOf(kOps[1])};
            window.runEach(rules, 2, results, given);
        }
    }
    if (given[0] && given[1])
        ++g_sharedCuts;
    for (int i = 0; i < 2; ++i) {
        if (!given[i]) {
            runLoaded(kOps[i], a, b, &outs[i].soup, attemptLimit);
            continue;
        }
        ++g_windowed;
        storeChecked(kOps[i], results[i], &outs[i].soup, true);
    }
}

}  // namespace

void runExactOperation(ExactOperation op, const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                       ExactTriangleSoup* out, int attemptLimit)
{
    std::lock_guard<std::mutex> lock(exactEngineMutex());
    ExactRandom::engine().reseed(kOperationSeed);
    ExactMesh a, b;
    loadOperands(in0, in1, a, b);
    runLoaded(op, a, b, out, attemptLimit);
}

void runExactDifferenceAndIntersection(const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                                       ExactTriangleSoup* difference, ExactTriangleSoup* intersection,
                                       int attemptLimit)
{
    std::lock_guard<std::mutex> lock(exactEngineMutex());
    ExactRandom::engine().reseed(kOperationSeed);
    ExactMesh a, b;
    loadOperands(in0, in1, a, b);
    OwnedExactSoup outs[2];
    runDifferenceAndIntersection(a, b, outs, attemptLimit);
    outs[0].handTo(difference);
    outs[1].handTo(intersection);
}

std::uint64_t sharedCutBooleanCount() { return g_sharedCuts; }

std::uint64_t exactCorefinementCount() { return g_corefinements; }

std::uint64_t perturbedBooleanCount() { return g_perturbed; }

std::uint64_t windowedBooleanCount() { return g_windowed; }

std::mutex& exactEngineMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

void loadExactTriangleSoup(const ExactTriangleSoup& soup, ExactMesh& mesh)
{
    mesh = ExactMesh();
    if (soup.vertexCount == 0 || soup.triangleCount == 0) {
        reportExactError(kEntryLabel, __LINE__, "empty mesh input to Exact routine.");
        return;
    }
    checkSoupArrays(soup);
    ExactMesh loaded;
    fillFromSoup(soup, loaded);
    checkSoupArea(soup, loaded.triangleArray);
    mesh = std::move(loaded);
}

bool checkOperandAhead(const ExactTriangleSoup& soup, const std::atomic<bool>& stop)
{
    if (soup.vertexCount == 0 || soup.triangleCount == 0 || soupArrayFault(soup))
        return false;
    ExactMesh mesh;
    fillFromSoup(soup, mesh);
    if (mesh.triangleArray.empty())
        return false;
    const SurfacePrint print = printOf(mesh);
    {
        std::lock_guard<std::mutex> lock(exactEngineMutex());
        const CheckedSurface* known = checkedBefore(print);
        if (known && known->touchingKnown)
            return true;
    }
    const SurfaceVerdict verdict = checkOperand(mesh, &stop);
    if (verdict.stopped || !verdict)
        return false;
    ++g_operandChecks;
    std::lock_guard<std::mutex> lock(exactEngineMutex());
    rememberChecked(print, true, verdict.touchesItself, !verdict.crowdedEdges);
    return true;
}

std::uint64_t operandCheckCount() { return g_operandChecks; }

void storeExactTriangleSoup(const ExactMesh& mesh, ExactTriangleSoup* out)
{
    const std::size_t tris = mesh.triangleArray.size();
    const std::size_t verts = mesh.vertexArray.size();
    auto* indices = new std::uint32_t[3 * tris];
    auto* coords = new double[3 * verts];
    adviseHugePages(indices, sizeof(std::uint32_t) * 3 * tris);
    adviseHugePages(coords, sizeof(double) * 3 * verts);
    for (std::size_t i = 0; i < tris; ++i) {
        const auto& t = mesh.triangleArray[i];
        indices[3 * i] = t.a;
        indices[3 * i + 1] = t.b;
        indices[3 * i + 2] = t.c;
    }
    for (std::size_t i = 0; i < verts; ++i) {
        coords[3 * i] = mesh.vertexArray[i].x;
        coords[3 * i + 1] = mesh.vertexArray[i].y;
        coords[3 * i + 2] = mesh.vertexArray[i].z;
    }
    out->triangleCount = std::uint32_t(tris);
    out->vertexCount = std::uint32_t(verts);
    out->triangleIndices = indices;
    out->vertexCoords = coords;
}

void runExactUnion(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out)
{
    runExactOperation(Operation::Union, in0, in1, out);
}

void runExactDifference(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out)
{
    runExactOperation(Operation::Difference, in0, in1, out);
}

void runExactIntersection(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out)
{
    runExactOperation(Operation::Intersection, in0, in1, out);
}

void runExactSymmetricDifference(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out)
{
    runExactOperation(Operation::SymmetricDifference, in0, in1, out);
}

void runExactResolveIntersections(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out)
{
    runExactOperation(Operation::Resolve, in0, in1, out);
}

}  // namespace exact
