// The whole-surface crossing search, which walks the triangle tree against
// itself: a crossing is found wherever it lies, between neighbours or
// between triangles at opposite ends of the tree, and a sound surface
// shows none.
#include "exact/SurfaceCheck.h"

#include "SoupShapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace exact;
using namespace exact::test;

namespace {

struct CrossingCase
{
    const char* name;
    std::function<SoupMesh()> make;
    bool crosses;
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

// Fine enough that the walk splits into many tasks on threads.
SoupMesh fineUnitSphere() { return sphereSoup(1.0, 60, 120); }

// One vertex halfway down the sphere moved to beyond the far side: its fan
// reaches through the sphere and crosses triangles that share no node of
// the tree with it below the root.
SoupMesh withAVertexThroughTheFarSide()
{
    SoupMesh m = fineUnitSphere();
    const std::size_t v = m.coords.size() / 6;
    for (int k = 0; k < 3; ++k)
        m.coords[3 * v + std::size_t(k)] *= -1.5;
    return m;
}

SoupMesh withASmallBoxThroughItsSurface()
{
    const double lo[3] = {0.95, -0.02, -0.02}, hi[3] = {1.05, 0.02, 0.02};
    return appended(fineUnitSphere(), boxSoup(lo, hi, 1));
}

SoupMesh withACopy(double dx)
{
    SoupMesh other = fineUnitSphere();
    other.translate(dx, 0.0, 0.0);
    return appended(fineUnitSphere(), other);
}

const CrossingCase kCases[] = {
    {"FineSphere", fineUnitSphere, false},
    {"ASphereInATorussHole", [] { return appended(fineUnitSphere(), torusSoup(3.0, 0.5, 80, 40)); }, false},
    {"AVertexPushedThroughTheFarSide", withAVertexThroughTheFarSide, true},
    {"ASmallBoxThroughTheSurface", withASmallBoxThroughItsSurface, true},
    {"TwoSpheresApart", [] { return withACopy(2.5); }, false},
    {"TwoSpheresOverlapping", [] { return withACopy(1.0); }, true},
};

class SurfaceCrossing : public ::testing::TestWithParam<CrossingCase>
{
};

TEST_P(SurfaceCrossing, IsFoundWhereverItLies)
{
    const SoupMesh m = GetParam().make();
    EXPECT_EQ(surfaceIntersectsItself(m.coords, m.indices), GetParam().crosses);
}

INSTANTIATE_TEST_SUITE_P(WholeSurface, SurfaceCrossing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CrossingCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
