// A snapshot whose sizes are not positive numbers makes nothing.
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoCreateSupports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using namespace supporttest;

namespace {

// One way to make a valid snapshot unusable: spoil changes a copy of the defaults, so a refusal
// can be traced to the one value it touched.
struct BadCase
{
    const char* name;
    std::function<void(OrvoSupportParam::Snapshot&)> spoil;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the object's raw
// bytes.
void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedParameters : public ::testing::TestWithParam<BadCase>
{
};

// The check must refuse the snapshot, and each step must refuse it too, even though the steps
// before it threw. Callers therefore cannot get past bad sizes by catching one exception and going
// on.
TEST_P(RefusedParameters, EveryStepThrowsAndNothingIsBuilt)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    GetParam().spoil(p);
    EXPECT_FALSE(OrvoCreateSupportStrategy::usableParameters(p));
    const spOrvoModelInstance instance = loadInstance(SupportShapes::invertedPyramid(10, 5), "pyramid", 5.0f);
    OrvoCreateSupportStrategy strategy(p);
    strategy.setModelInstance(instance.data());
    const std::function<void()> steps[] = {
        [&] { strategy.collectWorldPoints(); },    [&] { strategy.collectHangLinePoints(); },
        [&] { strategy.clusterHangLinePoints(); }, [&] { strategy.generateFacePoints(); },
        [&] { strategy.placeSupports(); }};
    for (const auto& step : steps) {
        try {
            step();
            ADD_FAILURE() << "a step ran";
        } catch (OrvoCreateSupports::WorkStatus status) {
            EXPECT_EQ(status, OrvoCreateSupports::BadParameters);
        }
    }
    // A step that threw only after storing something would be caught here.
    EXPECT_TRUE(strategy.worldPoints().isEmpty());
    EXPECT_TRUE(strategy.candidatePoints().isEmpty());
    EXPECT_TRUE(strategy.supportPoints().isEmpty());
}

// NaN compares false with everything, so a test such as spacing <= 0 does not catch it, and
// infinity passes a test for being positive. Both need their own cases.
const float kNotANumber = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Sizes, RefusedParameters,
    ::testing::Values(BadCase{"ZeroSpacing", [](auto& p) { p.spacing = 0; }},
                      BadCase{"NegativeSpacing", [](auto& p) { p.spacing = -4.8f; }},
                      BadCase{"NaNSpacing", [](auto& p) { p.spacing = kNotANumber; }},
                      BadCase{"InfiniteSpacing", [](auto& p) { p.spacing = kInfinity; }},
                      BadCase{"ZeroTouchRadius", [](auto& p) { p.touchRadius = 0; }},
                      BadCase{"NegativeBodyRadius", [](auto& p) { p.bodyRadius = -1; }},
                      BadCase{"NaNHeadLength", [](auto& p) { p.headLength = kNotANumber; }},
                      BadCase{"ZeroHeadLength", [](auto& p) { p.headLength = 0; }}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Collecting and clustering must work with no GL context, while the two probing steps must report
// ProbesUnavailable.
TEST(StrategyWithoutContext, GlStepsStopWithTheProbeStatus)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::invertedPyramid(10, 5), "pyramid", 5.0f);
    OrvoCreateSupportStrategy strategy(defaultParameters());
    strategy.setModelInstance(instance.data());
    strategy.collectWorldPoints();
    strategy.collectHangLinePoints();
    strategy.clusterHangLinePoints();
    // The expected 1 + 4 * 2 = 9 candidates come from the three steps above alone, before any
    // probing.
    EXPECT_EQ(strategy.candidatePoints().size(), 1 + 4 * 2);
    for (const auto& step : {std::function<void()>([&] { strategy.generateFacePoints(); }),
                             std::function<void()>([&] { strategy.placeSupports(); })}) {
        try {
            step();
            ADD_FAILURE() << "a GL step ran without a context";
        } catch (OrvoCreateSupports::WorkStatus status) {
            EXPECT_EQ(status, OrvoCreateSupports::ProbesUnavailable);
        }
    }
}

}  // namespace
