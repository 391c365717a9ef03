/*
 * Checks the shared support settings through their setters, getters, text lookups and snapshot.
 * The fixture puts two recording panels on the single instance, so a test sees both the stored
 * value and who was told of a change, and in which order. Refused values come from a table of
 * setter and getter pairs that one parameterised test runs through. Since the instance outlives
 * each test, TearDown writes back the commonly changed values, and a test that changes other ones
 * restores them itself. The last test reads from a second thread and checks that a notification
 * sent from there reaches no panel.
 */
#include "supports/OrvoSupportParam.h"

#include <QThread>

#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Appends its name on each call, so the log's order is the order of the calls and its size is
// their number.
struct RecordingPanel : OrvoSupportParam::OrvoSupportParamDelegate
{
    RecordingPanel(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void updateUIParam() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

// The one instance is shared: every test starts from the defaults it needs.
class SupportParam : public ::testing::Test
{
protected:
    void SetUp() override
    {
        param = OrvoSupportParam::instance();
        param->clearDelegates();
        // Panels are told in the order they are added; a test compares the log with "general"
        // before "edit".
        param->addDelegate(&general);
        param->addDelegate(&edit);
    }
    void TearDown() override
    {
        // The panels go first: they are members of the fixture and die with it, and the setters
        // below must not call them. Spacing, tilt angle, lift height and base thickness are not
        // reset here, so a test that changes one has to put it back.
        param->clearDelegates();
        param->setTouchRadius(0.5f, false);
        param->setBodyRadius(1.0f, false);
        param->setHeadLength(1.8f, false);
        param->setHeadRatio(0.5f, false);
        param->setPattern(1, false);
        param->setBaseType(2);
        param->setMode(0);
    }

    OrvoSupportParam* param = nullptr;
    // Declared before the panels because they hold a reference to it: it is built before them and
    // destroyed after them.
    std::vector<std::string> log;
    RecordingPanel general{log, "general"};
    RecordingPanel edit{log, "edit"};
};

TEST_F(SupportParam, DefaultsOfANewProcess)
{
    EXPECT_EQ(param, OrvoSupportParam::instance());
    const OrvoSupportParam::Snapshot s = param->snapshot();
    EXPECT_EQ(s.pattern, 1);
    EXPECT_EQ(s.headShape, 2);
    EXPECT_EQ(s.baseType, 2);
    EXPECT_EQ(s.mode, 0);
    EXPECT_FLOAT_EQ(s.liftHeight, 5.0f);
    EXPECT_FLOAT_EQ(s.overhangCosine, 0.5f);
    EXPECT_FLOAT_EQ(s.headRatio, 0.5f);
    EXPECT_FLOAT_EQ(s.spacing, 4.8f);
    EXPECT_FLOAT_EQ(s.touchRadius, 0.5f);
    EXPECT_FLOAT_EQ(s.headLength, 1.8f);
    EXPECT_FLOAT_EQ(s.bodyRadius, 1.0f);
    EXPECT_FLOAT_EQ(s.tiltAngle, 0.0f);
    EXPECT_FLOAT_EQ(s.baseThickness, 1.0f);
    EXPECT_TRUE(s.connection);
    EXPECT_FALSE(s.littleSupport);
    EXPECT_FALSE(s.internalSupport);
}

TEST_F(SupportParam, NegativeSizesAreIgnoredWithoutNotice)
{
    param->setTouchRadius(-0.1f, true);
    param->setHeadLength(-1.0f, true);
    EXPECT_FLOAT_EQ(param->touchRadius(), 0.5f);
    EXPECT_FLOAT_EQ(param->headLength(), 1.8f);
    EXPECT_TRUE(log.empty());
    // Zero is the lowest size accepted here, while -0.1 is refused. This one accepted call
    // accounts for both log entries, one for each panel.
    param->setBodyRadius(0.0f, true);
    EXPECT_FLOAT_EQ(param->bodyRadius(), 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"general", "edit"}));
}

// One row of the table: the setter to try, the getter that shows its effect, and the value that
// must be turned away.
struct RefusedValue
{
    const char* name;
    std::function<void(OrvoSupportParam&, float)> set;
    std::function<float(const OrvoSupportParam&)> get;
    float value;
};

// GoogleTest finds this by argument type and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const RefusedValue& c, std::ostream* os) { CaseNames::printName(c.name, os); }

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Expands to two initialisers, the comma between the lambdas separating set from get. The setter
// asks for a notification, so an empty log shows that the refusal was silent and not that the flag
// was off.
#define KESTOVA_SIZE(setter, getter) \
    [](OrvoSupportParam& p, float v) { p.setter(v, true); }, [](const OrvoSupportParam& p) { return p.getter(); }

const RefusedValue kRefusedValues[] = {
    {"head ratio not a number", KESTOVA_SIZE(setHeadRatio, headRatio), kNaN},
    {"negative head ratio", KESTOVA_SIZE(setHeadRatio, headRatio), -0.5f},
    {"head ratio above one", KESTOVA_SIZE(setHeadRatio, headRatio), 1.5f},
    {"infinite spacing", KESTOVA_SIZE(setSpacing, spacing), kInf},
    {"zero spacing", KESTOVA_SIZE(setSpacing, spacing), 0.0f},
    {"negative spacing", KESTOVA_SIZE(setSpacing, spacing), -4.8f},
    {"touch radius not a number", KESTOVA_SIZE(setTouchRadius, touchRadius), kNaN},
    {"infinite touch radius", KESTOVA_SIZE(setTouchRadius, touchRadius), kInf},
    {"infinite head length", KESTOVA_SIZE(setHeadLength, headLength), kInf},
    {"body radius not a number", KESTOVA_SIZE(setBodyRadius, bodyRadius), kNaN},
    {"tilt angle not a number", KESTOVA_SIZE(setTiltAngle, tiltAngle), kNaN},
    {"tilt of a right angle", KESTOVA_SIZE(setTiltAngle, tiltAngle), 90.0f},
    {"tilt far the other way", KESTOVA_SIZE(setTiltAngle, tiltAngle), -120.0f},
    {"negative base thickness", KESTOVA_SIZE(setBaseThickness, baseThickness), -1.0f},
    {"infinite base thickness", KESTOVA_SIZE(setBaseThickness, baseThickness), kInf},
    {"lift height not a number", [](OrvoSupportParam& p, float v) { p.setLiftHeight(v); },
     [](const OrvoSupportParam& p) { return p.liftHeight(); }, kNaN},
    {"negative lift height", [](OrvoSupportParam& p, float v) { p.setLiftHeight(v); },
     [](const OrvoSupportParam& p) { return p.liftHeight(); }, -5.0f},
};

#undef KESTOVA_SIZE

class SupportParamRefused : public SupportParam, public ::testing::WithParamInterface<RefusedValue>
{
};

// A value no support can be built from keeps the old one and tells nobody:
// a negative head ratio, for one, turns the head inside out.
TEST_P(SupportParamRefused, KeepsTheOldValueWithoutNotice)
{
    // The old value is read, not assumed. A stored NaN would also fail the comparison below, since
    // NaN is not equal even to itself.
    const float before = GetParam().get(*param);
    GetParam().set(*param, GetParam().value);
    EXPECT_EQ(GetParam().get(*param), before);
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, SupportParamRefused, ::testing::ValuesIn(kRefusedValues), CaseNames::byName);

TEST_F(SupportParam, EdgesOfTheRangesAreKept)
{
    // Both ends of the ratio's range, 0 and 1, are stored as they are; the table above has -0.5
    // and 1.5 refused.
    param->setHeadRatio(1.0f, false);
    EXPECT_FLOAT_EQ(param->headRatio(), 1.0f);
    param->setHeadRatio(0.0f, false);
    EXPECT_FLOAT_EQ(param->headRatio(), 0.0f);
    param->setTiltAngle(-30.0f, false);
    EXPECT_FLOAT_EQ(param->tiltAngle(), -30.0f);
    param->setBaseThickness(0.0f, false);
    EXPECT_FLOAT_EQ(param->baseThickness(), 0.0f);
    // TearDown leaves these two alone, so they are put back here for the tests that follow.
    param->setTiltAngle(0.0f, false);
    param->setBaseThickness(1.0f, false);
}

TEST_F(SupportParam, NotifyFlagDecides)
{
    param->setSpacing(3.0f, false);
    param->setTiltAngle(10.0f, false);
    EXPECT_TRUE(log.empty());
    // One notification with two panels gives two entries. The three setters after it take no flag
    // and add nothing, so the count stays at 2.
    param->setHeadRatio(0.8f, true);
    EXPECT_EQ(log.size(), 2u);
    param->setHeadShape(2);
    param->setBaseType(4);
    param->setLiftHeight(3.0f);
    EXPECT_EQ(log.size(), 2u);
    param->setSpacing(4.8f, false);
    param->setTiltAngle(0.0f, false);
    param->setLiftHeight(5.0f);
}

TEST_F(SupportParam, TextsSelectCodes)
{
    param->setHeadRatioByText("0.7", false);
    EXPECT_FLOAT_EQ(param->headRatio(), 0.7f);
    // The percent form is what the option table displays, not what the setter reads: the ratio
    // becomes 0, which is in range and so replaces 0.7.
    param->setHeadRatioByText("70%", false);
    EXPECT_FLOAT_EQ(param->headRatio(), 0.0f);
    param->setBaseTypeByText("Full", false);
    EXPECT_EQ(param->baseType(), 4);
    // Moves away from the default pattern silently, so that choosing "Single" next is a real
    // change and the only one that adds to the log.
    param->setPatternByText("Tree", false);
    param->setPatternByText("Single", true);
    EXPECT_EQ(param->pattern(), 1);
    EXPECT_EQ(log.size(), 2u);
    param->setModeByText("Advanced");
    EXPECT_EQ(param->mode(), 1);
    // A text from no table changes nothing and tells nobody.
    param->setBaseTypeByText("full", true);
    param->setPatternByText("", true);
    // The lookup is exact: "full" does not match "Full", so the base type stays 4 even though a
    // notification was asked for.
    EXPECT_EQ(param->baseType(), 4);
    EXPECT_EQ(param->pattern(), 1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SupportParam, OptionTables)
{
    EXPECT_EQ(param->baseTypeNames(), (QStringList{"Point", "Linear", "Full"}));
    EXPECT_EQ(param->patternNames(), (QStringList{"Tree", "Single"}));
    EXPECT_EQ(param->headShapeNames(), QStringList{"Octagon"});
    // Codes are not list positions: 2 and 4 have names, but 3 between them has none and gives an
    // empty text.
    EXPECT_TRUE(param->baseTypeName(3).isEmpty());
    EXPECT_EQ(param->baseTypeName(2), "Linear");
    EXPECT_EQ(param->patternName(0), "Tree");
    EXPECT_EQ(param->modeTable().value(1), "Advanced");
    EXPECT_EQ(param->headRatioTable().value("0.8"), "80%");
    EXPECT_EQ(param->headRatioTable().size(), 6);
}

// A generation run reads on the worker while the panels write on the GUI thread.
TEST_F(SupportParam, WorkerReadsWhatTheGuiThreadWrote)
{
    // Written before the thread starts, and seen is read only after wait() returns, so the two
    // threads never touch seen at the same time.
    param->setBodyRadius(1.25f, false);
    float seen = 0.0f;
    std::vector<std::string> workerLog;
    QThread* worker = QThread::create([&] {
        seen = param->snapshot().bodyRadius;
        param->notifyDelegates();  // refused off the GUI thread
    });
    worker->start();
    worker->wait();
    // Deleted only after wait(), since a QThread must not be destroyed while it runs; the lambda
    // also refers to locals of this test.
    delete worker;
    EXPECT_FLOAT_EQ(seen, 1.25f);
    EXPECT_TRUE(log.empty());
}

}  // namespace
