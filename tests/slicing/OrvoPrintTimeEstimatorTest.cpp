/*
 * Checks the print time estimate, in whole seconds, for the two models that the printer type name
 * selects between. Cases start from one shared profile, overwrite the fields under test and
 * compare the estimate with a fixed number, a formula worked in the test or a second estimate. One
 * table pins exact times on both sides of the models' speed and height limits. A second table
 * feeds zero, negative, NaN and infinite input, where only the range of the result matters.
 */
#include "printer/Profile.h"
#include "slicing/OrvoPrintTimeEstimator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

// The profile of the worked examples: s = 300, h = hb = 6, e = 2000,
// eb = 30000, c = cb = 1000, B = 5.
Profile example()
{
    // Exposure and cooldown are in milliseconds: the 1000 and 30000 here are the 1 + 30 seconds of
    // the bottom layer sums below.
    Profile p;
    p.speed = 300;
    p.speedBottom = 300;
    p.height = 6;
    p.heightBottom = 6;
    p.exposure = 2000;
    p.exposureBottom = 30000;
    p.cooldown = 1000;
    p.cooldownBottom = 1000;
    p.bottomLayers = 5;
    return p;
}

struct TimeCase
{
    const char* name;
    const char* type;
    float speed;
    float height;
    int layers;
    int seconds;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TimeCase;
// without it a failure prints the struct as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.type << ", s " << c.speed << ", h " << c.height << ", N " << c.layers << ")";
}

class PrintTime : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(PrintTime, MatchesTheFittedModels)
{
    const TimeCase& c = GetParam();
    Profile p = example();
    p.speed = c.speed;
    p.height = p.heightBottom = c.height;
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(p, c.type, c.layers), c.seconds);
}

// Neighbouring rows straddle a limit: speed 1599 to 1600 drops the time from 4405 to 3655 s, and
// height 11 to 11.01 from 5875 to 5721 s.
const TimeCase kTimes[] = {
    {"TolkAt300", "TOLK", 300, 6, 1005, 6298},
    {"TolkLastAddendRow", "TOLK S", 1599, 6, 1005, 4405},
    {"TolkPastTheAddendTable", "TOLK", 1600, 6, 1005, 3655},
    {"OtherHeightElevenUsesRowAboveEight", "KARDO 3 ULTRA", 300, 11, 1005, 5875},
    {"OtherHeightAboveElevenUsesTopRow", "KARDO 3 ULTRA", 300, 11.01f, 1005, 5721},
    {"TolkNoLayers", "TOLK", 300, 6, 0, 0},
    {"OtherNoLayers", "KARDO 3 ULTRA", 300, 6, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, PrintTime, ::testing::ValuesIn(kTimes),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST(PrintTimeFamily, OnlyANameStartingWithTolkUsesTheSpeedModel)
{
    const Profile p = example();
    EXPECT_TRUE(OrvoPrintTimeEstimator::isTolkFamily("TOLK S"));
    EXPECT_FALSE(OrvoPrintTimeEstimator::isTolkFamily("tolk"));
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(p, "MY TOLK", 1005),
              OrvoPrintTimeEstimator::printTime(p, "KARDO 3 ULTRA", 1005));
    // Without this check the equality above would also hold if both families shared one model.
    EXPECT_NE(OrvoPrintTimeEstimator::printTime(p, "MY TOLK", 1005),
              OrvoPrintTimeEstimator::printTime(p, "TOLK", 1005));
}

TEST(PrintTimeFamily, BottomLayersOnlyWhenFewerLayersThanBottom)
{
    Profile p = example();
    // Three bottom layers: 3 x (1 + 30 + lift).
    const int tolk = OrvoPrintTimeEstimator::printTime(p, "TOLK", 3);
    // The float casts belong to the expected value, as the product is rounded to float before the
    // sum. Here k is about 0.389, the lift about 2.33 s, and 3 x 34.08 = 102.24 is cut to 102.
    const double k = std::pow(3.0, -0.982) * 1.143;
    EXPECT_EQ(tolk, int(3 * (31.0 + float(6 * float(k)) + 0.749)));
    // Other family: 2 x hb / sb minutes of lift per layer.
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(p, "KARDO 3 ULTRA", 3), int(3 * (31.0 + 2.0 * 6 / 300 * 60)));
}

// Speeds and heights the fits were never meant for still give a whole,
// non-negative number of seconds.
struct ClampCase
{
    const char* name;
    const char* type;
    float speed, speedBottom, height;
    int exposure;
    int layers;
};

void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintTimeClamp : public ::testing::TestWithParam<ClampCase>
{
};

// Converting NaN or an out-of-range value to int is undefined in C++, so the estimator has to
// bound its result before the conversion.
TEST_P(PrintTimeClamp, StaysWithinZeroAndIntMax)
{
    const ClampCase& c = GetParam();
    Profile p = example();
    p.speed = c.speed;
    p.speedBottom = c.speedBottom;
    p.height = p.heightBottom = c.height;
    p.exposure = c.exposure;
    const int seconds = OrvoPrintTimeEstimator::printTime(p, c.type, c.layers);
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, INT_MAX);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

const ClampCase kClamps[] = {
    {"TolkBelowHundred", "TOLK", 50, 300, 6, 2000, 1005},
    {"TolkZeroSpeed", "TOLK", 0, 0, 6, 2000, 1005},
    {"TolkNaNSpeed", "TOLK", kNaN, 300, 6, 2000, 1005},
    {"TolkHugeSpeed", "TOLK", 1e30f, 300, 6, 2000, 1005},
    {"OtherZeroBottomSpeedInBottomLayers", "KARDO 3 ULTRA", 300, 0, 6, 2000, 3},
    {"OtherZeroSpeeds", "KARDO 3 ULTRA", 0, 0, 2, 2000, 1005},
    {"OtherNegativeSpeedLogRow", "KARDO 3 ULTRA", -5, -5, 2, 2000, 1005},
    {"OtherInfiniteHeight", "KARDO 3 ULTRA", 300, 300, kInf, 2000, 1005},
};

INSTANTIATE_TEST_SUITE_P(Table, PrintTimeClamp, ::testing::ValuesIn(kClamps),
                         [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// The parameterised cases register as Table/PrintTimeClamp, so this plain TEST can share the name
// without using the fixture.
TEST(PrintTimeClamp, SpeedBelowHundredCountsAsTheFirstRow)
{
    Profile slow = example();
    slow.speed = 50;
    Profile hundred = example();
    hundred.speed = 100;
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(slow, "TOLK", 1005),
              OrvoPrintTimeEstimator::printTime(hundred, "TOLK", 1005));
}

// A million layers of about 2,147,483 s each come to some 2.1e12 s, a thousand times what an int
// holds.
TEST(PrintTimeClamp, OverflowSaturates)
{
    Profile p = example();
    p.exposure = INT_MAX;
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(p, "TOLK", 1000000), INT_MAX);
    EXPECT_EQ(OrvoPrintTimeEstimator::printTime(p, "KARDO 3 ULTRA", 1000000), INT_MAX);
}

}  // namespace
