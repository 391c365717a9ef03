// The operand check run ahead of a boolean: a surface it finds sound is not
// checked again by a boolean given that very surface; one it refuses, a
// changed copy of a checked one, and a check stopped early leave the
// boolean to check (and refuse) as it always does, and the check ahead
// itself reports nothing.
#include "BooleanRuns.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/OperandCheckAhead.h"
#include "exact/ExactInputError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

using namespace exact;
using namespace exact::test;

namespace {

// A sphere placed by `shift` apart from every other in the process, so that
// the engine has not met it before.
SoupMesh freshSphere(double shift)
{
    SoupMesh m = sphereSoup(10.0, 24, 48);
    m.translate(shift, 0.25 * shift, 0.0);
    m.roundToFloat();
    return m;
}

// A drill through the sphere's top at its centre.
SoupMesh drillInto(const SoupMesh& sphere)
{
    double lo[3], hi[3];
    boundsOf(sphere, lo, hi);
    SoupMesh tool = cylinderSoup(1.5, 5.0, 15.0, 32);
    tool.translate(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    tool.roundToFloat();
    return tool;
}

bool checkAheadQuietly(const SoupMesh& m, bool stopFirst, std::string& printed)
{
    std::atomic<bool> stop{stopFirst};
    ::testing::internal::CaptureStderr();
    const bool sound = checkOperandAhead(m.soup(), stop);
    printed = ::testing::internal::GetCapturedStderr();
    return sound;
}

// Operand checks the boolean of `model` minus its drill ran; its refusal
// text, if it refused.
std::uint64_t checksOfTheHole(const SoupMesh& model, std::string& refusal)
{
    const std::uint64_t before = operandCheckCount();
    exact::test::OwnedSoup out;
    ::testing::internal::CaptureStderr();
    try {
        runBoolean(BoolOp::Difference, model, drillInto(model), &out.soup);
    } catch (const ExactInputError& e) {
        refusal = e.message();
    }
    ::testing::internal::GetCapturedStderr();
    return operandCheckCount() - before;
}

TEST(OperandCheckAhead, ASoundSurfaceIsNotCheckedAgainByTheBooleanNorByASecondCheck)
{
    const SoupMesh sphere = freshSphere(101.0);
    std::string printed;
    ASSERT_TRUE(checkAheadQuietly(sphere, false, printed));
    EXPECT_EQ(printed, "");
    const std::uint64_t before = operandCheckCount();
    EXPECT_TRUE(checkAheadQuietly(sphere, false, printed));
    EXPECT_EQ(operandCheckCount(), before) << "a known surface needs no second check";
    std::string refusal;
    EXPECT_EQ(checksOfTheHole(sphere, refusal), 1u) << "only the drill is checked";
    EXPECT_EQ(refusal, "");
}

struct UncheckedCase
{
    const char* name;
    std::function<SoupMesh()> checkedAhead;  // what the check ahead is given
    std::function<SoupMesh()> cut;           // what the boolean then cuts
    bool stopFirst;
    bool knownSoundAhead;  // what the check ahead answers
    const char* refusal;  // the start of the boolean's refusal, or "" for none
};

void PrintTo(const UncheckedCase& c, std::ostream* os) { *os << c.name; }

SoupMesh withOneVertexMoved(SoupMesh m)
{
    // A vertex halfway down the list raised by 10 µm: still sound, another surface.
    const std::size_t v = m.coords.size() / 6;
    m.coords[3 * v + 2] += 0.01;
    m.roundToFloat();
    return m;
}

SoupMesh twoOverlappingSpheres()
{
    SoupMesh other = freshSphere(205.0);
    other.translate(3.0, 0.0, 0.0);
    return appended(freshSphere(205.0), other);
}

SoupMesh openSphere()
{
    SoupMesh m = freshSphere(207.0);
    m.indices.erase(m.indices.begin() + 300, m.indices.begin() + 330);
    return m;
}

const UncheckedCase kUncheckedCases[] = {
    {"StoppedBeforeItsEnd", [] { return freshSphere(201.0); }, [] { return freshSphere(201.0); }, true, false, ""},
    {"AChangedCopyOfTheCheckedSurface", [] { return freshSphere(203.0); },
     [] { return withOneVertexMoved(freshSphere(203.0)); }, false, true, ""},
    {"ASelfIntersectingSurface", twoOverlappingSpheres, twoOverlappingSpheres, false, false,
     "first operand of the boolean intersects itself."},
    {"AnOpenSurface", openSphere, openSphere, false, false, "first operand of the boolean is not closed: "},
};

class OperandCheckAheadLeavesTheCheck : public ::testing::TestWithParam<UncheckedCase>
{
};

TEST_P(OperandCheckAheadLeavesTheCheck, ToTheBooleanAndReportsNothing)
{
    const UncheckedCase& c = GetParam();
    std::string printed;
    EXPECT_EQ(checkAheadQuietly(c.checkedAhead(), c.stopFirst, printed), c.knownSoundAhead);
    EXPECT_EQ(printed, "");
    std::string refusal;
    const std::uint64_t checks = checksOfTheHole(c.cut(), refusal);
    if (std::string(c.refusal).empty()) {
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(checks, 2u) << "both operands are checked";
    } else {
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Booleans, OperandCheckAheadLeavesTheCheck, ::testing::ValuesIn(kUncheckedCases),
                         [](const ::testing::TestParamInfo<UncheckedCase>& info) { return info.param.name; });

// The check ahead runs outside the engine's lock: booleans on another
// thread go on meanwhile, and its answer still counts afterwards.
TEST(OperandCheckAhead, RunsBesideBooleansOnAnotherThread)
{
    SoupMesh large = sphereSoup(20.0, 200, 400);
    large.translate(301.0, 0.0, 0.0);
    large.roundToFloat();
    std::atomic<bool> stop{false};
    bool sound = false;
    std::thread ahead([&] { sound = checkOperandAhead(large.soup(), stop); });
    for (int i = 0; i < 3; ++i) {
        std::string refusal;
        checksOfTheHole(freshSphere(311.0 + i), refusal);
        EXPECT_EQ(refusal, "");
    }
    ahead.join();
    ASSERT_TRUE(sound);
    std::string refusal;
    EXPECT_EQ(checksOfTheHole(large, refusal), 1u);
    EXPECT_EQ(refusal, "");
}

}  // namespace
