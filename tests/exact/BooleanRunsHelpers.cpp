/*
 * Runs one engine boolean on two test meshes and leaves the result's arrays with the caller's
 * record. OwnedSoup frees them when it goes out of scope, so a test must copy what it wants to
 * keep.
 */
#include "BooleanRuns.h"

#include "exact/ExactEntry.h"

#include <algorithm>
#include <cmath>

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
    // Indexed by int(op), so the order must follow BoolOp's values: 2 picks Intersection.
    const ExactOperation ops[4] = {ExactOperation::Union, ExactOperation::Difference, ExactOperation::Intersection,
                                   ExactOperation::SymmetricDifference};
    runExactOperation(ops[int(op)], a.soup(), b.soup(), out);
}

double largerVolume(const SoupMesh& a, const SoupMesh& b)
{
    return std::max(std::fabs(signedVolume(a)), std::fabs(signedVolume(b)));
}

}  // namespace exact::test
