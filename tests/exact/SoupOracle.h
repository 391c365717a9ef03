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
// The same on CGAL's exact-constructions kernel: the exact result, measured
// from its corners rounded to doubles.
bool cgalExactBooleanVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume);

// The soup as the program stores it, every coordinate narrowed to float.
struct StoredReport
{
    // Triangles whose corners lie on one line, before the narrowing or once
    // narrowed (a sliver the narrowing flattens has no area as stored).
    std::size_t zeroArea = 0;
    // Pairs of triangles that meet other than in corners at the same place
    // or along the edge between two such corners (coincident ones included).
    std::size_t crossings = 0;
};

StoredReport inspectStored(const SoupMesh& soup);

// The volume left after CGAL cuts the tools out of the model one after
// another; false when CGAL refuses a step.
bool cgalSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume);
// The same on CGAL's exact-constructions kernel, which also takes the floors
// and rims flush with those of earlier holes that the other refuses.
bool cgalExactSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools,
                                         double& volume);

std::string describe(const SurfaceReport& r);

}  // namespace exact::test
