// Booleans of printed parts against themselves, moved copies and boxes
// that touch them, judged by CGAL's corefinement on its exact kernel; and
// operands the booleans refuse, each with its own message.
#include "BooleanRuns.h"
#include "BooleanTableCases.h"
#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/ExactInputError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

// The result is closed with every edge between two opposite triangles,
// stays free of crossings and zero-area triangles in float, and encloses
// the volume of the exact corefinement (or `analytic`, where that cannot
// be a manifold) to within 1e-9 of the larger operand's, beyond what its
// cut points' floats may move it (the result is stored in float, and is
// checked as stored). The engine gives it itself: neither by moving an
// operand nor through CGAL's corefinement.
constexpr double kVolumeTolerance = 1e-9;

void expectExactResult(BoolOp op, const SoupMesh& a, const SoupMesh& b, double analytic = NAN,
                       double tolerance = kVolumeTolerance)
{
    OwnedSoup out;
    const std::uint64_t corefined = exactCorefinementCount(), perturbed = perturbedBooleanCount();
    ::testing::internal::CaptureStderr();
    try {
        runBoolean(op, a, b, &out.soup);
    } catch (const std::exception& e) {
        ::testing::internal::GetCapturedStderr();
        FAIL() << "refused: " << e.what();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(exactCorefinementCount(), corefined) << "taken by the corefinement";
    EXPECT_EQ(perturbedBooleanCount(), perturbed) << "resolved by moving the second operand";
    const SoupMesh result = copyOf(out.soup);
    double expected = analytic;
    if (std::isnan(expected)) {
        ASSERT_TRUE(cgalExactBooleanVolume(op, a, b, expected)) << "CGAL refused the operands";
    }
    const SurfaceReport report = inspectSoup(result);
    const StoredReport stored = inspectStored(result);
    EXPECT_TRUE(report.everyEdgeTwice) << describe(report);
    EXPECT_EQ(stored.zeroArea, 0u);
    EXPECT_EQ(stored.crossings, 0u);
    EXPECT_NEAR(signedVolume(result), expected, tolerance * largerVolume(a, b) + floatStorageAllowance(result, a, b))
        << describe(report);
}

struct Row
{
    TableShape shape;
    TablePartner partner;
    BoolOp op;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.shape.name << " " << opName(r.op) << " " << r.partner.name; }

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const TableShape& shape : tableShapes())
        for (const TablePartner& partner : tablePartners())
            for (const BoolOp op : {BoolOp::Union, BoolOp::Difference, BoolOp::Intersection})
                all.push_back(Row{shape, partner, op});
    return all;
}

class BooleanTable : public ::testing::TestWithParam<Row>
{
};

TEST_P(BooleanTable, GivesTheExactResult)
{
    const TableShape& shape = GetParam().shape;
    const TablePartner& partner = GetParam().partner;
    const BoolOp op = GetParam().op;
    const SoupMesh a = shape.make();
    const SoupMesh b = partner.make(a);
    // A with itself is A, or nothing for the difference (CGAL takes most of a
    // minute to confirm it on the gear).
    const bool itself = std::string(partner.name) == "Itself";
    expectExactResult(op, a, b, itself ? (op == BoolOp::Difference ? 0.0 : signedVolume(a)) : NAN);
    // A − A and the meeting of operands that only touch are the empty set:
    // no triangle at all, not a sliver.
    const bool emptySet = (itself && op == BoolOp::Difference) || (partner.touchesOnly && op == BoolOp::Intersection);
    if (emptySet) {
        OwnedSoup out;
        runBoolean(op, a, b, &out.soup);
        EXPECT_EQ(out.soup.triangleCount, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Booleans, BooleanTable, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.shape.name) + "_" + opName(info.param.op) + "_"
                                    + info.param.partner.name;
                         });

// Cubes sharing an edge: their union cannot be manifold for CGAL, so the
// volumes are given.
TEST(BooleanTableEdges, CubesSharingAnEdgeInBothOrders)
{
    const SoupMesh a = cubeSoup(0, 0, 0, 1), b = cubeSoup(1, 1, 0, 1);
    const double volumes[3] = {2.0, 1.0, 0.0};
    for (const BoolOp op : {BoolOp::Union, BoolOp::Difference, BoolOp::Intersection}) {
        SCOPED_TRACE(opName(op));
        expectExactResult(op, a, b, volumes[int(op)]);
        expectExactResult(op, b, a, volumes[int(op)]);
    }
}

// The two cubes in one soup are one operand whose parts touch (CGAL takes
// that for a self-intersection, so the volumes are given), crossed by a
// bar (of 0.84375) that holds 0.2109375 of each cube; all corners are
// floats, as a model's are.
TEST(BooleanTableEdges, PartsTouchingAlongAnEdgeInOneOperandInBothPositions)
{
    const SoupMesh parts = appended(cubeSoup(0, 0, 0, 1), cubeSoup(1, 1, 0, 1));
    const double lo[3] = {0.25, 0.25, 0.25}, hi[3] = {1.75, 1.75, 0.625};
    const SoupMesh bar = boxSoup(lo, hi, 1);
    const double partsFirst[3] = {2.421875, 1.578125, 0.421875}, barFirst[3] = {2.421875, 0.421875, 0.421875};
    for (const BoolOp op : {BoolOp::Union, BoolOp::Difference, BoolOp::Intersection}) {
        SCOPED_TRACE(opName(op));
        expectExactResult(op, parts, bar, partsFirst[int(op)]);
        expectExactResult(op, bar, parts, barFirst[int(op)]);
    }
}

// ---- Operands the booleans refuse ----------------------------------------

struct BadOperand
{
    const char* name;
    std::function<SoupMesh()> make;
    const char* fault;  // the message after "first operand" / "second operand"
};

void PrintTo(const BadOperand& c, std::ostream* os) { *os << c.name; }

SoupMesh gear() { return floats(gearSoup(10.0, 3.0, 24)); }

SoupMesh turnedInsideOut(SoupMesh m)
{
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        std::swap(m.indices[t], m.indices[t + 1]);
    return m;
}

SoupMesh withOverlappingCopy(const SoupMesh& m)
{
    SoupMesh other = m;
    other.translate(0.5, 0.2, 0.1);
    return appended(m, other);
}

// The gear with a notch, as the engine gives it: a result it remembers as
// checked, which must not let a changed copy of it through unchecked.
SoupMesh notchedGear()
{
    OwnedSoup out;
    runBoolean(BoolOp::Difference, gear(), cubeSoup(8, -1, -1, 4), &out.soup);
    return copyOf(out.soup);
}

// The gear once cut, so that the engine remembers it as checked, with a
// small box crossing its top face far from where the other operand meets
// it: a changed copy of a checked operand.
SoupMesh checkedGearWithAFarCrossing()
{
    OwnedSoup out;
    runBoolean(BoolOp::Difference, gear(), cubeSoup(-2, -2, -2, 4), &out.soup);
    const double lo[3] = {-6.5, -0.5, 2.5}, hi[3] = {-5.5, 0.5, 3.5};
    return appended(gear(), boxSoup(lo, hi, 1));
}

const BadOperand kBadOperands[] = {
    {"GearWithTrianglesRemoved",
     [] {
         SoupMesh m = gear();
         m.indices.erase(m.indices.begin() + 30, m.indices.begin() + 30 + 3 * 25);
         return m;
     },
     " of the boolean is not closed: "},
    {"EverySecondTriangleFlipped",
     [] {
         SoupMesh m = gear();
         for (std::size_t t = 0; t < m.indices.size(); t += 6)
             std::swap(m.indices[t], m.indices[t + 1]);
         return m;
     },
     " of the boolean is not consistently oriented: "},
    {"InsideOut", [] { return turnedInsideOut(gear()); },
     " of the boolean is inside out: its triangles face inward."},
    {"ATriangleTwice",
     [] {
         SoupMesh m = gear();
         m.indices.insert(m.indices.end(), {m.indices[3], m.indices[5], m.indices[4]});
         m.indices.insert(m.indices.end(), {m.indices[3], m.indices[4], m.indices[5]});
         return m;
     },
     " of the boolean has duplicate triangles: "},
    {"AResultOfTheEngineTurnedInsideOut", [] { return turnedInsideOut(notchedGear()); },
     " of the boolean is inside out: its triangles face inward."},
    {"AResultOfTheEngineWithAnotherOverlappingIt", [] { return withOverlappingCopy(notchedGear()); },
     " of the boolean intersects itself."},
    {"ACheckedOperandWithACrossingFarFromTheOther", checkedGearWithAFarCrossing,
     " of the boolean intersects itself."},
    {"TwoOverlappingSpheresInOneSoup", [] { return withOverlappingCopy(sphereSoup(1.0, 8, 16)); },
     " of the boolean intersects itself."},
};

class RefusedOperand : public ::testing::TestWithParam<std::tuple<BadOperand, int>>
{
};

TEST_P(RefusedOperand, NamesTheOperandAndTheFaultAndWritesNoResult)
{
    const auto& [bad, position] = GetParam();
    const SoupMesh good = cubeSoup(-2, -2, -2, 4);
    const SoupMesh wrong = bad.make();
    for (const BoolOp op : {BoolOp::Union, BoolOp::Difference, BoolOp::Intersection, BoolOp::SymmetricDifference}) {
        ExactTriangleSoup out{0, 0, nullptr, nullptr};
        ::testing::internal::CaptureStderr();
        try {
            runBoolean(op, position == 0 ? wrong : good, position == 0 ? good : wrong, &out);
            ::testing::internal::GetCapturedStderr();
            ADD_FAILURE() << opName(op) << ": accepted";
            delete[] out.triangleIndices;
            delete[] out.vertexCoords;
            continue;
        } catch (const ExactInputError& e) {
            const std::string err = ::testing::internal::GetCapturedStderr();
            const std::string expected = std::string(position == 0 ? "first operand" : "second operand") + bad.fault;
            EXPECT_EQ(e.message().rfind(expected, 0), 0u) << e.message();
            EXPECT_EQ(std::string(e.what()).rfind("error at exact/exact, line #", 0), 0u) << e.what();
            EXPECT_EQ(err, std::string(e.what()) + "\n");
        }
        EXPECT_EQ(out.triangleIndices, nullptr);
        EXPECT_EQ(out.vertexCoords, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Booleans, RefusedOperand,
                         ::testing::Combine(::testing::ValuesIn(kBadOperands), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<BadOperand, int>>& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == 0 ? "_First" : "_Second");
                         });

}  // namespace
