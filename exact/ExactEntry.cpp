#include "exact/ExactEntry.h"

#include "exact/ExactErrorLog.h"
#include "exact/ExactInputError.h"
#include "exact/ExactRandom.h"
#include "exact/HugePages.h"
#include "exact/mesh/BoolProblem.h"
#include "exact/mesh/IsctProblem.h"

#include <gmp.h>

#include <algorithm>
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

[[noreturn]] void inputError(int line, const char* message)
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

void checkSoupArrays(const ExactTriangleSoup& soup)
{
    if (soup.vertexCount >= std::numeric_limits<std::uint32_t>::max()
        || soup.triangleCount >= std::numeric_limits<std::uint32_t>::max())
        inputError(__LINE__, "mesh input to Exact routine has too many vertices or triangles.");
    if (!soup.triangleIndices || !soup.vertexCoords)
        inputError(__LINE__, "mesh input to Exact routine has a count without an array.");
    const std::size_t corners = 3 * std::size_t(soup.triangleCount);
    const std::uint32_t largest = *std::max_element(soup.triangleIndices, soup.triangleIndices + corners);
    if (largest >= soup.vertexCount)
        inputError(__LINE__, "mesh input to Exact routine has an out of range reference to a vertex.");
    const std::size_t coords = 3 * std::size_t(soup.vertexCount);
    for (std::size_t i = 0; i < coords; ++i)
        if (!std::isfinite(soup.vertexCoords[i]))
            inputError(__LINE__, "mesh input to Exact routine has a vertex coordinate that is not finite.");
}

// Rejects an operand without area: every triangle collinear, or all of it
// inside a box too small for the grid.
void checkSoupArea(const ExactTriangleSoup& soup, const std::vector<ExactTriangle>& kept)
{
    const double* xyz = soup.vertexCoords;
    ExactCross cross;
    bool anyArea = false;
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::infinity();
        hi[k] = -lo[k];
    }
    for (const ExactTriangle& t : kept) {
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

constexpr int kWholeRounds = 8;
constexpr const char* kEntryExhausted = "Ran out of tries to perturb the mesh";

// Every directed edge once, and its reverse once: closed and manifold
// along edges, consistently oriented.
bool everyEdgePaired(const ExactMesh& mesh)
{
    // Sides grouped by their lower vertex with a counting sort; in each
    // group every higher vertex must come exactly twice, once each way.
    const std::size_t vertexCount = mesh.vertexArray.size();
    std::vector<std::uint32_t> start;
    resizeAdvised(start, vertexCount + 2);
    for (const auto& t : mesh.triangleArray) {
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k)
            ++start[std::size_t(std::min(c[k], c[(k + 1) % 3])) + 2];
    }
    for (std::size_t v = 2; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<std::uint64_t> sides;
    resizeAdvised(sides, 3 * mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray) {
        const std::uint32_t c[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = c[k], to = c[(k + 1) % 3];
            sides[start[std::size_t(std::min(from, to)) + 1]++] = std::uint64_t(std::max(from, to)) << 1 | (from > to);
        }
    }
    for (std::size_t v = 0; v < vertexCount; ++v) {
        std::uint64_t* group = sides.data() + start[v];
        const std::size_t count = start[v + 1] - start[v];
        if (count % 2 != 0)
            return false;
        std::sort(group, group + count);
        for (std::size_t i = 0; i < count; i += 2)
            if ((group[i] & 1) != 0 || group[i + 1] != group[i] + 1 || (i + 2 < count && group[i + 2] >> 1 == group[i] >> 1))
                return false;
    }
    return true;
}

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

}  // namespace

void runExactOperation(ExactOperation op, const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                       ExactTriangleSoup* out, int attemptLimit)
{
    std::lock_guard<std::mutex> lock(exactEngineMutex());
    ExactRandom::engine().reseed(kOperationSeed);
    if (std::uint64_t(in0.vertexCount) + in1.vertexCount >= std::numeric_limits<std::uint32_t>::max())
        inputError(__LINE__, "mesh input to Exact routine has too many vertices or triangles.");
    ExactMesh a, b;
    loadExactTriangleSoup(in0, a);
    loadExactTriangleSoup(in1, b);
    if (emptyWithoutCutting(op, a, b)) {
        storeExactTriangleSoup(ExactMesh(), out);
        return;
    }
    if (op == Operation::Resolve) {
        resolveIntersections(a, b, attemptLimit);
        storeExactTriangleSoup(a, out);
        return;
    }
    // Closed operands must give a closed result (the symmetric difference
    // keeps both surfaces, which meet along the cut lines). Perturbation can
    // fold a sliver of an earlier cut; such a result is a failed round, and
    // the next round draws other offsets.
    const bool closed = op != Operation::SymmetricDifference && everyEdgePaired(a) && everyEdgePaired(b);
    for (int round = 0; round < kWholeRounds; ++round) {
        ExactMesh result = a;
        BoolProblem problem(result, attemptLimit);
        problem.prepare(b);
        problem.applyTriangleRule(ruleOf(op));
        if (!closed || everyEdgePaired(result)) {
            storeExactTriangleSoup(result, out);
            return;
        }
    }
    reportExactError("exact/mesh/mesh.isct", __LINE__, kEntryExhausted);
    throw std::runtime_error(kEntryExhausted);
}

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
    std::vector<ExactTriangle> triangles;
    reserveAdvised(triangles, soup.triangleCount);
    for (std::size_t t = 0; t < soup.triangleCount; ++t) {
        const std::uint32_t* corners = soup.triangleIndices + 3 * t;
        if (!hasRepeatedCorner(corners))
            triangles.push_back(ExactTriangle{corners[0], corners[1], corners[2], 0});
    }
    checkSoupArea(soup, triangles);
    std::vector<ExactVertex> vertices;
    resizeAdvised(vertices, soup.vertexCount);
    std::memcpy(vertices.data(), soup.vertexCoords, sizeof(double) * 3 * std::size_t(soup.vertexCount));
    mesh = ExactMesh(vertices, triangles);
}

void storeExactTriangleSoup(const ExactMesh& mesh, ExactTriangleSoup* out)
{
    const std::size_t tris = mesh.triangleArray.size();
    const std::size_t verts = mesh.vertexArray.size();
    auto* indices = new std::uint32_t[3 * tris];
    auto* coords = new double[3 * verts];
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
