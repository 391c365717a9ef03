#include "BooleanRuns.h"

#include "exact/ExactEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace exact::test {

OwnedSoup::~OwnedSoup()
{
    delete[] soup.triangleIndices;
    delete[] soup.vertexCoords;
}

const char* opName(BoolOp op)
{
    switch (op) {
    case BoolOp::Union:
        return "Union";
    case BoolOp::Difference:
        return "Difference";
    case BoolOp::Intersection:
        return "Intersection";
    default:
        return "SymmetricDifference";
    }
}

void PrintTo(BoolOp op, std::ostream* os)
{
    *os << opName(op);
}

void runBoolean(BoolOp op, const SoupMesh& a, const SoupMesh& b, ExactTriangleSoup* out)
{
    const ExactOperation ops[4] = {ExactOperation::Union, ExactOperation::Difference, ExactOperation::Intersection,
                                   ExactOperation::SymmetricDifference};
    runExactOperation(ops[int(op)], a.soup(), b.soup(), out);
}

double largerVolume(const SoupMesh& a, const SoupMesh& b)
{
    return std::max(std::fabs(signedVolume(a)), std::fabs(signedVolume(b)));
}

double floatStorageAllowance(const SoupMesh& result, const SoupMesh& a, const SoupMesh& b)
{
    std::set<std::array<double, 3>> corners;
    for (const SoupMesh* m : {&a, &b})
        for (std::size_t i = 0; i < m->coords.size(); i += 3)
            corners.insert({m->coords[i], m->coords[i + 1], m->coords[i + 2]});
    const auto reach = [&](std::uint32_t v) {
        const double* p = &result.coords[3 * std::size_t(v)];
        if (corners.count({p[0], p[1], p[2]}))
            return 0.0;
        const float largest = float(std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}));
        const double step = double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - double(largest);
        return 2.0 * std::sqrt(3.0) * step;
    };
    double allowance = 0.0;
    for (std::size_t t = 0; t < result.indices.size(); t += 3) {
        const std::uint32_t v[3] = {result.indices[t], result.indices[t + 1], result.indices[t + 2]};
        const double farthest = std::max({reach(v[0]), reach(v[1]), reach(v[2])});
        if (farthest == 0.0)
            continue;
        const double* p = &result.coords[3 * std::size_t(v[0])];
        const double* q = &result.coords[3 * std::size_t(v[1])];
        const double* r = &result.coords[3 * std::size_t(v[2])];
        const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        allowance += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * farthest;
    }
    return allowance;
}

}  // namespace exact::test
