// The difference and the intersection of one pair from one cut: each result
// must be, byte for byte, the one its own operation gives, whether the two
// share the cut near the smaller operand or fall back to two operations.
#include "BooleanRuns.h"
#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/ExactInputError.h"
#include "exact/OperandCheckAhead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

using namespace exact;
using namespace exact::test;

namespace {

SoupMesh inFloats(SoupMesh m)
{
    m.roundToFloat();
    return m;
}

SoupMesh floatSphere20() { return inFloats(sphereSoup(20.0, 60, 120)); }

SoupMesh floatCylinderAt(double x, double y, double radius, double z0, double z1)
{
    SoupMesh tool = cylinderSoup(radius, z0, z1, 32);
    tool.translate(x, y, 0.0);
    return inFloats(tool);
}

// A fine box whose top face a tool meets flush.
SoupMesh fineFloatBox()
{
    const double lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
    return inFloats(boxSoup(lo, hi, 32));
}

bool sameSoupBytes(const ExactTriangleSoup& x, const ExactTriangleSoup& y)
{
    if (x.triangleCount != y.triangleCount || x.vertexCount != y.vertexCount)
        return false;
    if (x.triangleCount == 0)
        return true;
    return std::memcmp(x.triangleIndices, y.triangleIndices, sizeof(std::uint32_t) * 3 * x.triangleCount) == 0
           && std::memcmp(x.vertexCoords, y.vertexCoords, sizeof(double) * 3 * x.vertexCount) == 0;
}

struct SharedCutCase
{
    std::string name;
    std::function<SoupMesh()> model;
    std::function<SoupMesh()> tool;
    // Whether both results come from one cut near the tool.
    bool shared;
};

void PrintTo(const SharedCutCase& c, std::ostream* os) { *os << c.name; }

class DifferenceAndIntersection : public ::testing::TestWithParam<SharedCutCase>
{
};

TEST_P(DifferenceAndIntersection, GivesTheResultsOfTheTwoOperations)
{
    const SharedCutCase& c = GetParam();
    const SoupMesh model = c.model();
    const SoupMesh tool = c.tool();
    OwnedSoup difference, intersection;
    const std::uint64_t windowedBefore = windowedBooleanCount();
    runBoolean(BoolOp::Difference, model, tool, &difference.soup);
    runBoolean(BoolOp::Intersection, model, tool, &intersection.soup);
    const std::uint64_t windowedApart = windowedBooleanCount() - windowedBefore;

    OwnedSoup holed, plug;
    const std::uint64_t sharedBefore = sharedCutBooleanCount();
    const std::uint64_t windowedTogetherBefore = windowedBooleanCount();
    ASSERT_NO_THROW(runExactDifferenceAndIntersection(model.soup(), tool.soup(), &holed.soup, &plug.soup));
    EXPECT_EQ(sharedCutBooleanCount() - sharedBefore, c.shared ? 1u : 0u);
    EXPECT_EQ(windowedBooleanCount() - windowedTogetherBefore, windowedApart) << "each result cut the same way";
    EXPECT_TRUE(sameSoupBytes(holed.soup, difference.soup)) << "the difference";
    EXPECT_TRUE(sameSoupBytes(plug.soup, intersection.soup)) << "the intersection";
}

const SharedCutCase kSharedCutCases[] = {
    {"HoleThroughTheSurface", floatSphere20, [] { return floatCylinderAt(3, 2, 1.0, 15, 25); }, true},
    {"ToolFlushWithAFace", fineFloatBox, [] { return floatCylinderAt(3, 2, 1.0, 7, 10); }, true},
    {"CavityTouchingNothing", floatSphere20, [] { return inFloats(cubeSoup(-0.5, -0.5, 18.9, 1.0)); }, true},
    // No window: the tool misses, swallows, is as large, or the model holds
    // doubles that the whole cut narrows.
    {"ToolThatMisses", floatSphere20, [] { return floatCylinderAt(40, 0, 1.0, 0, 5); }, false},
    {"ToolThatSwallows", [] { return inFloats(sphereSoup(2.0, 12, 24)); }, [] { return floatCylinderAt(0, 0, 5, -5, 5); },
     false},
    {"OperandsOfOneSize", [] { return inFloats(sphereSoup(2.0, 12, 24)); },
     [] {
         SoupMesh other = inFloats(sphereSoup(2.0, 12, 24));
         other.translate(1.0, 0.5, 0.25);
         return other;
     },
     false},
    {"ModelOfDoubles", [] { return sphereSoup(20.0, 60, 120); }, [] { return floatCylinderAt(3, 2, 1.0, 15, 25); },
     false},
    {"ToolIsTheModel", [] { return inFloats(sphereSoup(2.0, 12, 24)); }, [] { return inFloats(sphereSoup(2.0, 12, 24)); },
     false},
};

INSTANTIATE_TEST_SUITE_P(ExactBoolean, DifferenceAndIntersection, ::testing::ValuesIn(kSharedCutCases),
                         [](const ::testing::TestParamInfo<SharedCutCase>& info) { return info.param.name; });

// An open model is refused as the difference refuses it, and neither
// record is written.
TEST(DifferenceAndIntersection, AnOperandRefusedWritesNeitherRecord)
{
    SoupMesh open = floatSphere20();
    open.indices.resize(open.indices.size() - 3);
    const SoupMesh tool = floatCylinderAt(3, 2, 1.0, 15, 25);
    std::string alone;
    try {
        OwnedSoup out;
        runBoolean(BoolOp::Difference, open, tool, &out.soup);
    } catch (const ExactInputError& error) {
        alone = error.what();
    }
    ASSERT_FALSE(alone.empty());
    OwnedSoup holed, plug;
    try {
        runExactDifferenceAndIntersection(open.soup(), tool.soup(), &holed.soup, &plug.soup);
        ADD_FAILURE() << "an open model was cut";
    } catch (const ExactInputError& error) {
        EXPECT_EQ(std::string(error.what()), alone);
    }
    EXPECT_EQ(holed.soup.triangleIndices, nullptr);
    EXPECT_EQ(plug.soup.triangleIndices, nullptr);
}

// Both results are remembered as checked: the next hole into the holed
// model checks only its new tool.
TEST(DifferenceAndIntersection, TheNextHoleIntoTheResultChecksOnlyItsTool)
{
    const SoupMesh model = floatSphere20();
    OwnedSoup holed, plug;
    runExactDifferenceAndIntersection(model.soup(), floatCylinderAt(3, 2, 1.0, 15, 25).soup(), &holed.soup, &plug.soup);
    const SoupMesh next = copyOf(holed.soup);
    const std::uint64_t checksBefore = operandCheckCount();
    OwnedSoup second;
    runBoolean(BoolOp::Difference, next, floatCylinderAt(-3, -2, 1.0, 15, 25), &second.soup);
    EXPECT_EQ(operandCheckCount() - checksBefore, 1u);
    OwnedSoup again;
    runBoolean(BoolOp::Difference, copyOf(plug.soup), floatCylinderAt(3, 2, 0.5, 15, 25), &again.soup);
    EXPECT_EQ(operandCheckCount() - checksBefore, 2u) << "the plug too";
}

}  // namespace
