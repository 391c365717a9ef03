// CGAL as the judge of boolean results: what a soup is as a surface, and the
// volume CGAL's corefinement gives for the same operation.
#pragma once

#include "SoupShapes.h"

#include <string>
#include <vector>

namespace exact::test {

enum class BoolOp { Union, Difference, Intersection, SymmetricDifference };

struct SurfaceReport
{
    bool builds = false;        // a manifold surface mesh could be made of the soup
    bool closed = false;
    bool selfIntersects = false;
    bool outward = false;
    bool everyEdgeTwice = false;  // every edge has exactly two opposite triangles
    double volume = 0.0;
    std::size_t triangles = 0;
};

SurfaceReport inspectSoup(const SoupMesh& soup);

// CGAL's corefinement result volume; false when CGAL refuses the operands.
bool cgalBooleanVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume);

// The volume left after CGAL cuts the tools out of the model one after
// another; false when CGAL refuses a step.
bool cgalSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume);

std::string describe(const SurfaceReport& r);

}  // namespace exact::test
