// A small tool against a large model: the engine cuts near the tool alone
// where the model's far triangles can pass through untouched. The results
// are judged by CGAL as every boolean is; the far triangles must come
// through bit for bit, and parts of either operand away from the cut must
// still be found inside or outside the other.
#include "BooleanRuns.h"
#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>

using namespace exact;
using namespace exact::test;

namespace {

using OrientedTriangle = std::array<double, 9>;

// Each triangle by its corners, from its smallest corner on, so that the
// orientation counts and the numbering does not.
std::multiset<OrientedTriangle> orientedTriangles(const SoupMesh& m)
{
    std::multiset<OrientedTriangle> out;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::array<std::array<double, 3>, 3> c;
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 3; ++j)
                c[k][j] = m.coords[3 * std::size_t(m.indices[t + k]) + j];
        const auto first = std::size_t(std::min_element(c.begin(), c.end()) - c.begin());
        OrientedTriangle row;
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 3; ++j)
                row[3 * k + j] = c[(first + k) % 3][j];
        out.insert(row);
    }
    return out;
}

// The model's triangles whose boxes stay `clearance` away from the tool's box.
SoupMesh farTriangles(const SoupMesh& model, const SoupMesh& tool, double clearance)
{
    double lo[3], hi[3];
    boundsOf(tool, lo, hi);
    SoupMesh far = model;
    far.indices.clear();
    for (std::size_t t = 0; t < model.indices.size(); t += 3) {
        bool misses = false;
        for (int k = 0; k < 3; ++k) {
            double tlo = INFINITY, thi = -INFINITY;
            for (std::size_t c = 0; c < 3; ++c) {
                const double v = model.coords[3 * std::size_t(model.indices[t + c]) + std::size_t(k)];
                tlo = std::min(tlo, v);
                thi = std::max(thi, v);
            }
            misses = misses || thi < lo[k] - clearance || tlo > hi[k] + clearance;
        }
        if (misses)
            far.indices.insert(far.indices.end(), model.indices.begin() + std::ptrdiff_t(t),
                               model.indices.begin() + std::ptrdiff_t(t + 3));
    }
    return far;
}

SoupMesh floats(SoupMesh m)
{
    m.roundToFloat();
    return m;
}

SoupMesh fineSphere() { return floats(sphereSoup(20.0, 60, 120)); }

SoupMesh holeTool()
{
    SoupMesh tool = cylinderSoup(1.0, 15.0, 25.0, 32);
    tool.translate(3.0, 2.0, 0.0);
    return floats(tool);
}

struct WindowCase
{
    std::string name;
    std::function<SoupMesh()> model;
    std::function<SoupMesh()> tool;
    BoolOp op;
    // Whether the engine cuts near the tool alone.
    bool windowed;
    // Whether the model's far triangles belong to the result.
    bool farKept;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class SmallToolIntoLargeModel : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(SmallToolIntoLargeModel, GivesCgalsResultWithTheFarTrianglesUntouched)
{
    const WindowCase& c = GetParam();
    const SoupMesh model = c.model();
    const SoupMesh tool = c.tool();
    const std::uint64_t windowedBefore = windowedBooleanCount();
    OwnedSoup out;
    ASSERT_NO_THROW(runBoolean(c.op, model, tool, &out.soup));
    EXPECT_EQ(windowedBooleanCount() - windowedBefore, c.windowed ? 1u : 0u);

    const SoupMesh result = copyOf(out.soup);
    const SurfaceReport report = inspectSoup(result);
    EXPECT_TRUE(report.builds && report.closed && report.everyEdgeTwice && report.outward) << describe(report);
    EXPECT_FALSE(report.selfIntersects) << describe(report);
    double expected = 0.0;
    ASSERT_TRUE(cgalBooleanVolume(c.op, model, tool, expected));
    EXPECT_NEAR(report.volume, expected, 1e-6 * largerVolume(model, tool) + floatStorageAllowance(result, model, tool));

    const std::multiset<OrientedTriangle> kept = orientedTriangles(result);
    const std::multiset<OrientedTriangle> far = orientedTriangles(farTriangles(model, tool, 4.0));
    ASSERT_FALSE(far.empty());
    std::size_t found = 0;
    for (const OrientedTriangle& t : far)
        found += kept.count(t) > 0 ? 1 : 0;
    EXPECT_EQ(found, c.farKept ? far.size() : 0u);
}

// Two spheres side by side, the tool cut into the first.
SoupMesh twoSpheres()
{
    SoupMesh second = sphereSoup(20.0, 60, 120);
    second.translate(50.0, 0.0, 0.0);
    return floats(appended(sphereSoup(20.0, 60, 120), second));
}

// A cube just inside the sphere's surface on the given axis and side,
// touching nothing: its side is known only from the model's far triangles,
// which nearly every ray from it meets. (The rays' directions are drawn
// the same way in each operation: the cubes on opposite sides make sure
// some rays miss the triangles near the cube.)
std::function<SoupMesh()> cubeUnderTheSurface(int axis, double side)
{
    return [axis, side] {
        double lo[3] = {-0.5, -0.5, -0.5};
        lo[axis] = side > 0 ? 18.9 : -19.9;
        return floats(cubeSoup(lo[0], lo[1], lo[2], 1.0));
    };
}

const WindowCase kWindowCases[] = {
    {"HoleIntoAFloatSphere", fineSphere, holeTool, BoolOp::Difference, true, true},
    {"PlugOfAFloatSphere", fineSphere, holeTool, BoolOp::Intersection, true, false},
    {"ToolUnitedWithAFloatSphere", fineSphere, holeTool, BoolOp::Union, true, true},
    {"HoleIntoOneOfTwoSpheres", twoSpheres, holeTool, BoolOp::Difference, true, true},
    {"PlugOfOneOfTwoSpheres", twoSpheres, holeTool, BoolOp::Intersection, true, false},
    {"CavityUnderTheSurfaceOnPlusX", fineSphere, cubeUnderTheSurface(0, 1), BoolOp::Difference, true, true},
    {"CavityUnderTheSurfaceOnMinusX", fineSphere, cubeUnderTheSurface(0, -1), BoolOp::Difference, true, true},
    {"CavityUnderTheSurfaceOnMinusY", fineSphere, cubeUnderTheSurface(1, -1), BoolOp::Difference, true, true},
    {"CubeUnderTheSurfaceKeptOnPlusZ", fineSphere, cubeUnderTheSurface(2, 1), BoolOp::Intersection, true, false},
    {"CubeUnderTheSurfaceKeptOnMinusZ", fineSphere, cubeUnderTheSurface(2, -1), BoolOp::Intersection, true, false},
};

INSTANTIATE_TEST_SUITE_P(ExactBoolean, SmallToolIntoLargeModel, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// The large operand second: the tool minus the model keeps the part of the
// tool outside it, and the model's far triangles go.
TEST(SmallToolIntoLargeModel, TheToolMinusTheModelKeepsTheToolsOuterPart)
{
    const SoupMesh model = fineSphere();
    const SoupMesh tool = holeTool();
    const std::uint64_t windowedBefore = windowedBooleanCount();
    OwnedSoup out;
    ASSERT_NO_THROW(runBoolean(BoolOp::Difference, tool, model, &out.soup));
    EXPECT_EQ(windowedBooleanCount() - windowedBefore, 1u);
    const SoupMesh result = copyOf(out.soup);
    const SurfaceReport report = inspectSoup(result);
    EXPECT_TRUE(report.builds && report.closed && report.everyEdgeTwice && !report.selfIntersects) << describe(report);
    double expected = 0.0;
    ASSERT_TRUE(cgalBooleanVolume(BoolOp::Difference, tool, model, expected));
    EXPECT_NEAR(report.volume, expected, 1e-6 * largerVolume(model, tool) + floatStorageAllowance(result, tool, model));
}

// A model of doubles needs every vertex narrowed to float, far ones too,
// which the cut of the whole pair does.
TEST(SmallToolIntoLargeModel, AModelOfDoublesIsCutWholeAndStoredInFloats)
{
    const SoupMesh model = sphereSoup(20.0, 60, 120);
    const std::uint64_t windowedBefore = windowedBooleanCount();
    OwnedSoup out;
    ASSERT_NO_THROW(runBoolean(BoolOp::Difference, model, holeTool(), &out.soup));
    EXPECT_EQ(windowedBooleanCount(), windowedBefore);
    const SoupMesh result = copyOf(out.soup);
    EXPECT_TRUE(std::all_of(result.coords.begin(), result.coords.end(), [](double v) { return float(v) == v; }));
    EXPECT_TRUE(inspectSoup(result).closed);
}

}  // namespace
