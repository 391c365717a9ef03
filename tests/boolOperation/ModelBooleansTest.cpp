// Booleans of models and tools on the worker: the exact dig hole, the exact
// union and difference with tool instances, and CGAL's differences, judged
// by CGAL (closed, every edge twice, outward, no self-intersection, volume).
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "core/OrvoProgressBar.h"
#include "io/OrvoModelLoader.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace booltest;
using exact::test::BoolOp;

namespace {

// Each test gets its own worker and loader, but the keep flag for the plug sits in a process-wide
// singleton. It is therefore set to true both before and after each test, so a test that switches
// it off can't change what a later one sees. Tests of instance booleans read their result from the
// loader's signal; tests of dig holes read it from the list they pass in.
class ModelBooleans : public ::testing::Test
{
protected:
    void SetUp() override { OrvoBoolOperationHelper::instance()->slot_save_type_value_changed(true); }
    void TearDown() override { OrvoBoolOperationHelper::instance()->slot_save_type_value_changed(true); }

    // The one model the loader built for the last boolean, in world space.
    static SoupMesh worldResultOf(const QSignalSpy& finished)
    {
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and so only compile in
        // void functions. The explicit return below does that job, since last() on an empty spy is
        // not allowed.
        EXPECT_EQ(finished.count(), 1);
        if (finished.isEmpty())
            return {};
        // Argument 0 of the signal carries the built models, argument 1 the flag that the result
        // keeps its coordinates.
        const auto info = finished.last().at(0).value<OrvoModelLoader::ModelInfo>();
        EXPECT_EQ(info._items.size(), 1);
        EXPECT_TRUE(finished.last().at(1).toBool()) << "the result keeps its coordinates";
        OrvoModelData world;
        // The instance's mesh is brought into world space first, so that a caller can compare it
        // with soups written directly in world coordinates.
        OrvoMeshInput::worldCopy(*info._items.first()._instance, world);
        return soupOf(world);
    }

    OrvoModelDataToOffFormat worker;
    OrvoModelLoader loader;
};

// The volume is signed, so a mesh wound inward gives a negative number and fails the volume checks
// even if its shape is right.
double resultVolumeOf(const SoupMesh& soup)
{
    return exact::test::signedVolume(soup);
}

TEST_F(ModelBooleans, ADigHoleLeavesTheHoledModelFirstAndThePlugSecond)
{
    OrvoModelData model, tool;
    setMesh(model, exact::test::cubeSoup(0, 0, 0, 2));
    setMesh(tool, exact::test::cubeSoup(1, 1, 1, 2));
    // The list starts with one entry, so the results must land at indices 1 and 2; a dig hole that
    // cleared the list or wrote from index 0 would be noticed.
    OrvoModelDataList results{QSharedPointer<OrvoModelData>::create()};
    QSignalSpy finished(&worker, &OrvoModelDataToOffFormat::digHoleFinish);
    ASSERT_TRUE(worker.exactblooenDigHole(model, tool, results, false));
    ASSERT_EQ(results.size(), 3) << "appended after what the list held";
    EXPECT_TRUE(isSoundSolid(soupOf(*results[1])));
    // The model spans 0 to 2 and the tool 1 to 3 on each axis. They share a cube of side 1, so the
    // plug has volume 1 and the holed model 8 - 1 = 7.
    EXPECT_NEAR(resultVolumeOf(soupOf(*results[1])), 7.0, 1e-9);
    EXPECT_TRUE(isSoundSolid(soupOf(*results[2])));
    EXPECT_NEAR(resultVolumeOf(soupOf(*results[2])), 1.0, 1e-9);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().at(0).toBool());

    // From here on the singleton says not to keep the plug; TearDown puts it back.
    OrvoBoolOperationHelper::instance()->slot_save_type_value_changed(false);
    OrvoModelDataList only;
    ASSERT_TRUE(worker.exactblooenDigHole(model, tool, only, true, true));
    ASSERT_EQ(only.size(), 1) << "no plug without the keep flag";
    // Index lists are compared, not just volumes: the same triangles must come out in the same
    // order.
    EXPECT_EQ(soupOf(*only[0]).indices, soupOf(*results[1]).indices) << "the flags do not change the hole";
}

// The keep flag against where the tool stands: the entries appended, the
// holed model first and the plug second, or nothing at all. With the plug
// kept both come from one cut where the model is fine enough for a window
// near the tool; either way they must be the two booleans' own results.
struct KeepCase
{
    const char* name;
    bool keep;
    SoupMesh (*tool)();
    // Also the exact size expected of the result list, which starts out empty in this test.
    int entries;       // -1: the dig hole fails
    double holed;      // volume of the first entry
    double plug;       // volume of the second entry
    SoupMesh (*model)() = nullptr;  // the 2 mm cube when not given
    // Checked against the engine's count of shared cuts, since the meshes are meant to be the same
    // either way and can't show which path ran.
    bool oneCut = false;            // both results from one cut
};

// gtest finds this overload by argument type and uses it to name the case in a failure message;
// without it the struct would be printed as raw bytes.
void PrintTo(const KeepCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Spans 1 to 3 on each axis and so overlaps the 0 to 2 model in a unit cube: plug 1, holed model
// 7.
SoupMesh touchingTool()
{
    return exact::test::cubeSoup(1, 1, 1, 2);
}

// Spans 5 to 6, clear of the model. The difference is the whole model with volume 8 and the
// intersection is empty.
SoupMesh missingTool()
{
    return exact::test::cubeSoup(5, 5, 5, 1);
}

// Spans -1 to 3 and contains the whole model, so the difference is empty and there is no holed
// model to append.
SoupMesh swallowingTool()
{
    return exact::test::cubeSoup(-1, -1, -1, 4);
}

// Spans 1.5 to 2.5, so the overlap has side 0.5: the plug is 0.5 cubed = 0.125 and the holed model
// 8 - 0.125 = 7.875.
SoupMesh cornerTool()
{
    return exact::test::cubeSoup(1.5, 1.5, 1.5, 1);
}

// Its top lies in the model's top face.
SoupMesh flushTool()
{
    // Spans 0.5 to 1.5 in x and y and 1 to 2 in z, so it lies wholly inside the model with both
    // tops at z = 2. The coplanar faces are the hard part; the volumes are simply 1 and 7.
    return exact::test::cubeSoup(0.5, 0.5, 1, 1);
}

// The same 0 to 2 box as the default model, only with more triangles, so the expected volumes
// carry over unchanged.
SoupMesh fineCube()
{
    const double lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    return exact::test::boxSoup(lo, hi, 16);
}

// The difference and the intersection of the pair as two booleans.
OrvoModelDataList separateBooleans(OrvoModelData& model, OrvoModelData& tool)
{
    ExactMeshBridge bridge;
    OrvoOwnedExactSoup a, b;
    bridge.modelDataToExactMesh(model, &a.soup);
    bridge.modelDataToExactMesh(tool, &b.soup);
    OrvoModelDataList results;
    // Difference before intersection, the order in which a dig hole appends its results, so that
    // index i means the same in both lists.
    for (const int op : {ExactMeshBridge::Difference, ExactMeshBridge::Intersection}) {
        OrvoOwnedExactSoup out;
        bridge.exactBoolean(a.soup, b.soup, &out.soup, op);
        // An empty result is skipped, as the dig hole skips an empty plug. With a swallowing tool
        // this would put the intersection first, but the test returns before it compares such a
        // case.
        if (out.soup.triangleCount == 0)
            continue;
        results << QSharedPointer<OrvoModelData>::create();
        bridge.exactMeshToModelData(&out.soup, *results.last());
    }
    return results;
}

// Takes WithParamInterface rather than TestWithParam, because ModelBooleans already derives from
// ::testing::Test and a second Test base would be ambiguous.
class DigHoleKeep : public ModelBooleans, public ::testing::WithParamInterface<KeepCase>
{
};

TEST_P(DigHoleKeep, AppendsTheHoledModelThenThePlugOrNothing)
{
    const KeepCase& c = GetParam();
    OrvoBoolOperationHelper::instance()->slot_save_type_value_changed(c.keep);
    OrvoModelData model, tool;
    setMesh(model, c.model ? c.model() : exact::test::cubeSoup(0, 0, 0, 2));
    setMesh(tool, c.tool());
    OrvoModelDataList results;
    // The count runs on for the whole process, so only its growth during this one call says
    // anything.
    const std::uint64_t sharedBefore = exact::sharedCutBooleanCount();
    ::testing::internal::CaptureStderr();
    // Standard error is captured around the call and dropped, which keeps the output of cases that
    // are meant to fail out of the test log.
    const bool dug = worker.exactblooenDigHole(model, tool, results, false);
    ::testing::internal::GetCapturedStderr();
    // Stands before the branch for failures, so that a failing case is held to its expected count
    // too.
    EXPECT_EQ(exact::sharedCutBooleanCount() - sharedBefore, c.oneCut ? 1u : 0u);
    if (c.entries < 0) {
        EXPECT_FALSE(dug);
        EXPECT_TRUE(results.isEmpty()) << "never an empty model";
        // The reason must be Refused as well, so that a caller who reads it can tell this failure
        // from others.
        EXPECT_EQ(worker.lastDigHoleFailure(), OrvoModelDataToOffFormat::DigHoleFailure::Refused)
            << "nothing a turned tool would change";
        return;
    }
    ASSERT_TRUE(dug);
    ASSERT_EQ(results.size(), c.entries);
    EXPECT_TRUE(isSoundSolid(soupOf(*results[0])));
    EXPECT_NEAR(resultVolumeOf(soupOf(*results[0])), c.holed, 1e-9);
    if (c.entries == 2) {
        EXPECT_TRUE(isSoundSolid(soupOf(*results[1])));
        EXPECT_NEAR(resultVolumeOf(soupOf(*results[1])), c.plug, 1e-9);
    }
    const OrvoModelDataList apart = separateBooleans(model, tool);
    // At least as many, not equal: without the keep flag the dig hole gives one entry, while the
    // separate booleans still give the plug as a second.
    ASSERT_GE(apart.size(), results.size());
    for (int i = 0; i < results.size(); ++i) {
        // Coordinates are compared exactly, with no tolerance, so the shared cut must match the
        // separate booleans down to the order of vertices and triangles.
        EXPECT_EQ(soupOf(*results[i]).coords, soupOf(*apart[i]).coords) << i;
        EXPECT_EQ(soupOf(*results[i]).indices, soupOf(*apart[i]).indices) << i;
    }
}

// One cut is expected only where the plug is kept, the model is the fine cube and both results
// have volume. Cases that leave out the last fields get the 2 mm cube and no shared cut.
INSTANTIATE_TEST_SUITE_P(
    ModelBooleans, DigHoleKeep,
    ::testing::Values(KeepCase{"kept, a tool in a corner", true, touchingTool, 2, 7.0, 1.0},
                      KeepCase{"not kept, a tool in a corner", false, touchingTool, 1, 7.0, 0.0},
                      // The empty plug is not appended.
                      KeepCase{"kept, a tool that misses", true, missingTool, 1, 8.0, 0.0},
                      KeepCase{"not kept, a tool that misses", false, missingTool, 1, 8.0, 0.0},
                      KeepCase{"kept, a tool that swallows the model", true, swallowingTool, -1, 0.0, 0.0},
                      KeepCase{"not kept, a tool that swallows the model", false, swallowingTool, -1, 0.0, 0.0},
                      KeepCase{"kept, a tool in a corner of a fine cube", true, cornerTool, 2, 7.875, 0.125, fineCube, true},
                      KeepCase{"not kept, a tool in a corner of a fine cube", false, cornerTool, 1, 7.875, 0.0,
                               fineCube},
                      KeepCase{"kept, a tool flush with a face of a fine cube", true, flushTool, 2, 7.0, 1.0, fineCube, true},
                      KeepCase{"kept, a tool that misses a fine cube", true, missingTool, 1, 8.0, 0.0, fineCube},
                      KeepCase{"kept, a tool that swallows a fine cube", true, swallowingTool, -1, 0.0, 0.0,
                               fineCube}),
    CaseNames::byName);

// Both overloads, whatever repair and labeled hold, cut the same hole.
TEST_F(ModelBooleans, TheOverloadsAndTheirFlagsCutTheSameHole)
{
    OrvoModelData model, tool;
    setMesh(model, exact::test::sphereSoup(2.0, 12, 24));
    setMesh(tool, exact::test::cylinderSoup(0.5, 1.0, 3.0, 16));
    OrvoModelDataList reference;
    // The shorter overload sets the reference. SetUp left the keep flag on, so a plug is compared
    // along with the hole below.
    ASSERT_TRUE(worker.exactblooenDigHole(model, tool, reference, false));
    for (const bool repair : {false, true}) {
        for (const bool labeled : {false, true}) {
            OrvoModelDataList results;
            ASSERT_TRUE(worker.exactblooenDigHole(model, tool, results, repair, labeled));
            ASSERT_EQ(results.size(), reference.size());
            for (int i = 0; i < results.size(); ++i) {
                EXPECT_EQ(soupOf(*results[i]).coords, soupOf(*reference[i]).coords) << repair << labeled << i;
                EXPECT_EQ(soupOf(*results[i]).indices, soupOf(*reference[i]).indices) << repair << labeled << i;
            }
        }
    }
}

TEST_F(ModelBooleans, ADigHoleReportsItsStagesUnderItsTitle)
{
    OrvoProgressBar bar;
    // The progress bar is reached through a global pointer, here to an object on this test's
    // stack.
    OrvoProgressBar::setInstance(&bar);
    QList<int> seen;
    QString title;
    QObject::connect(&bar, &OrvoProgressBar::reported, &bar, [&](const QString& info, int percent) {
        seen << percent;
        title = info;
    });
    OrvoModelData model, tool;
    setMesh(model, exact::test::cubeSoup(0, 0, 0, 2));
    setMesh(tool, exact::test::cubeSoup(1, 1, 1, 2));
    OrvoModelDataList results;
    ASSERT_TRUE(worker.exactblooenDigHole(model, tool, results, false));
    // Lets the event loop run for 50 ms, so that reports delivered through it arrive before the
    // list is compared.
    QTest::qWait(50);
    // The pointer must be cleared before the bar goes out of scope, or later progress reports
    // would go to a destroyed object.
    OrvoProgressBar::setInstance(nullptr);
    // The whole list is compared, so a missing, repeated or reordered stage fails as well.
    EXPECT_EQ(seen, (QList<int>{20, 60, 80, 100}));
    EXPECT_EQ(title, QStringLiteral("Digging Hole..."));
}

// Dig holes that must fail and leave the caller's list as it was.
struct FailedHoleCase
{
    const char* name;
    // Runs after the valid pair of cubes is set up, so each case spoils just the one thing its
    // name gives.
    std::function<void(OrvoModelData& model, OrvoModelData& tool, OrvoModelDataToOffFormat& worker)> make;
};

void PrintTo(const FailedHoleCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FailedDigHole : public ModelBooleans, public ::testing::WithParamInterface<FailedHoleCase>
{
};

TEST_P(FailedDigHole, ReturnsFalseAndAppendsNothing)
{
    OrvoModelData model, tool;
    setMesh(model, exact::test::cubeSoup(0, 0, 0, 2));
    setMesh(tool, exact::test::cubeSoup(1, 1, 1, 2));
    GetParam().make(model, tool, worker);
    // One entry beforehand makes the difference between an untouched list and a cleared one
    // visible.
    OrvoModelDataList results{QSharedPointer<OrvoModelData>::create()};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(worker.exactblooenDigHole(model, tool, results, false));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(results.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ModelBooleans, FailedDigHole,
    ::testing::Values(
        FailedHoleCase{"a tool that swallows the model",
                       [](OrvoModelData&, OrvoModelData& t, OrvoModelDataToOffFormat&) {
                           setMesh(t, exact::test::cubeSoup(-1, -1, -1, 4));
                       }},
        FailedHoleCase{"an open model the engine refuses",
                       [](OrvoModelData& m, OrvoModelData&, OrvoModelDataToOffFormat&) {
                           // Thirty indices make ten triangles, fewer than the twelve that a
                           // closed triangulated box needs, so the surface has an opening.
                           m.indexArray()->resize(30);
                       }},
        FailedHoleCase{"a self-intersecting model the engine refuses",
                       [](OrvoModelData& m, OrvoModelData&, OrvoModelDataToOffFormat&) {
                           // Each cube is closed by itself, but they span 0 to 2 and 1 to 3, so
                           // their faces cross inside the one joined mesh.
                           setMesh(m, exact::test::appended(exact::test::cubeSoup(0, 0, 0, 2),
                                                            exact::test::cubeSoup(1, 1, 1, 2)));
                       }},
        FailedHoleCase{"a tool without triangles",
                       [](OrvoModelData&, OrvoModelData& t, OrvoModelDataToOffFormat&) { t.indexArray()->clear(); }},
        FailedHoleCase{"an index beyond the vertices",
                       [](OrvoModelData& m, OrvoModelData&, OrvoModelDataToOffFormat&) { (*m.indexArray())[4] = 99; }}),
    CaseNames::byName);

// The engine's exhaustion error is a runtime error like its refusals: the
// attempt limit a worker sets reaches the engine.
TEST_F(ModelBooleans, TheWorkersAttemptLimitReachesTheEngine)
{
    // The cubes span 0 to 1 and 1 to 2 in x and so meet in the full face at x = 1.
    const SoupMesh a = exact::test::cubeSoup(0, 0, 0, 1), b = exact::test::cubeSoup(1, 0, 0, 1);
    // The limit is set on the bridge of this test's own worker, so it ends with the test.
    worker.exactBridge().setAttemptLimit(1);
    ExactTriangleSoup out{0, 0, nullptr, nullptr};
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(worker.exactBridge().exactBoolean(a.soup(), b.soup(), &out, ExactMeshBridge::ResolveIntersections),
                 std::runtime_error);
    ::testing::internal::GetCapturedStderr();
    // The output was null going in and must still be null after the throw, so the caller has
    // nothing to free.
    EXPECT_EQ(out.triangleIndices, nullptr);
}

TEST_F(ModelBooleans, AUnionMatchesCgalAndCarriesTheLabelFlag)
{
    // The instances are placed by position while the reference soups are written in world space.
    // The model's -1 to 1 moved by (5, 0, 1) gives 4 to 6, -1 to 1 and 0 to 2; the tool's z range
    // moved by 2.5 gives 1.5 to 3.5.
    auto model = instanceOf(exact::test::cubeSoup(-1, -1, -1, 2), QVector3D(5, 0, 1));
    auto tool = instanceOf(exact::test::cylinderSoup(0.5, -1, 1, 24), QVector3D(5, 0, 2.5));
    SoupMesh worldModel = exact::test::cubeSoup(4, -1, 0, 2);
    SoupMesh worldTool = exact::test::cylinderSoup(0.5, 1.5, 3.5, 24);
    worldTool.translate(5, 0, 0);
    double expected = 0.0;
    ASSERT_TRUE(exact::test::cgalBooleanVolume(BoolOp::Union, worldModel, worldTool, expected));

    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    ASSERT_TRUE(worker.boolUnionOfObject(model.data(), {tool.data()}, &loader));
    const SoupMesh result = worldResultOf(finished);
    EXPECT_TRUE(isSoundSolid(result)) << "a true union: no inner faces";
    EXPECT_NEAR(resultVolumeOf(result), expected, 1e-5 * expected);
    double lo[3], hi[3];
    exact::test::boundsOf(result, lo, hi);
    // The lower bound is the model's bottom at z = 0 and the upper one the tool's top at 3.5; a
    // result centred again on its own box would miss both.
    EXPECT_NEAR(lo[2], 0.0, 1e-6) << "the result stays where the model was";
    EXPECT_NEAR(hi[2], 3.5, 1e-6);
    const auto item = finished.last().at(0).value<OrvoModelLoader::ModelInfo>()._items.first();
    EXPECT_TRUE(item._instance->isBooleanResult());
    EXPECT_FALSE(item._instance->isDefective()) << "a closed result is sound";
}

TEST_F(ModelBooleans, OverlappingToolsAreUnitedBeforeTheExactDifference)
{
    auto model = instanceOf(exact::test::cubeSoup(0, 0, 0, 4));
    auto first = instanceOf(exact::test::cubeSoup(0, 0, 0, 2), QVector3D(3, 2, 2));
    auto second = instanceOf(exact::test::cubeSoup(0, 0, 0, 2), QVector3D(3.5, 2.5, 2.5));
    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    ASSERT_TRUE(worker.boolDiffOfObject_exact(model.data(), {first.data(), second.data()}, &loader));
    const SoupMesh result = worldResultOf(finished);
    EXPECT_TRUE(isSoundSolid(result));
    double expected = 0.0;
    // Subtracting the tools one after the other removes the same volume as subtracting their
    // union, which gives a reference that needs no union.
    ASSERT_TRUE(exact::test::cgalSuccessiveDifferenceVolume(
        exact::test::cubeSoup(0, 0, 0, 4),
        {exact::test::cubeSoup(3, 2, 2, 2), exact::test::cubeSoup(3.5, 2.5, 2.5, 2)}, expected));
    EXPECT_NEAR(resultVolumeOf(result), expected, 1e-6 * expected);

    // A new spy, because the first already holds the signal of the exact difference.
    QSignalSpy cgal(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    EXPECT_FALSE(worker.boolDiffOfObject(model.data(), {first.data(), second.data()}, &loader))
        << "CGAL meets the joined, self-intersecting tools and refuses";
    EXPECT_TRUE(cgal.isEmpty());
}

// Instance booleans that give false and hand nothing to the loader.
struct RefusedCase
{
    const char* name;
    int slot;  // 0 CGAL difference, 1 exact difference, 2 exact union
    bool noTools;
    bool noLoader;
    bool swallowing;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class RefusedBoolean : public ModelBooleans, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedBoolean, HandsNothingToTheLoader)
{
    const RefusedCase& c = GetParam();
    auto model = instanceOf(exact::test::cubeSoup(0, 0, 0, 2));
    // Unless the case swallows the model, the shapes are a valid overlapping pair, so the missing
    // tools or loader are the only reason to refuse.
    auto tool = instanceOf(c.swallowing ? exact::test::cubeSoup(-1, -1, -1, 4) : exact::test::cubeSoup(1, 1, 1, 2));
    QList<OrvoModelInstance*> tools;
    if (!c.noTools)
        tools << tool.data();
    OrvoModelLoader* target = c.noLoader ? nullptr : &loader;
    // Watches the fixture's loader even when the worker is given null.
    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    bool done = true;
    if (c.slot == 0)
        done = worker.boolDiffOfObject(model.data(), tools, target);
    else if (c.slot == 1)
        done = worker.boolDiffOfObject_exact(model.data(), tools, target);
    else
        done = worker.boolUnionOfObject(model.data(), tools, target);
    EXPECT_FALSE(done);
    EXPECT_TRUE(finished.isEmpty());
}

// The union has no swallowing case: uniting a model with a tool around it leaves the tool, not
// nothing.
INSTANTIATE_TEST_SUITE_P(ModelBooleans, RefusedBoolean,
                         ::testing::Values(RefusedCase{"a CGAL difference without tools", 0, true, false, false},
                                           RefusedCase{"an exact difference without tools", 1, true, false, false},
                                           RefusedCase{"a union without tools", 2, true, false, false},
                                           RefusedCase{"an exact difference without a loader", 1, false, true, false},
                                           RefusedCase{"a CGAL difference that leaves nothing", 0, false, false, true},
                                           RefusedCase{"an exact difference that leaves nothing", 1, false, false,
                                                       true}),
                         CaseNames::byName);

// A cube whose bottom centre is pushed up through its top: the bottom's
// triangles cross the top ones.
SoupMesh selfIntersectingModel()
{
    // The last argument splits the faces so that a vertex sits at the bottom's centre, (1, 1, 0).
    SoupMesh soup = exact::test::cubeSoup(0, 0, 0, 2, 2);
    for (std::size_t i = 0; i < soup.coords.size(); i += 3) {
        // Exact comparison works because 0, 1 and 2 are exact in floating point. The loop goes
        // through all vertices, so every copy of the point moves to 2.5, above the top at 2, and
        // the bottom doesn't tear.
        if (soup.coords[i] == 1.0 && soup.coords[i + 1] == 1.0 && soup.coords[i + 2] == 0.0)
            soup.coords[i + 2] = 2.5;
    }
    return soup;
}

// The cleaning takes the first face of every crossing pair out and closes
// the holes that leaves; a mesh without crossings keeps even its holes.
TEST_F(ModelBooleans, CleaningRemovesCrossingFacesAndLeavesSoundMeshesAlone)
{
    OrvoCgalMesh crossing;
    ASSERT_TRUE(modelDataToPolygonSoupMesh(*modelDataOf(selfIntersectingModel()), crossing, QMatrix4x4()));
    const auto before = crossing.number_of_faces();
    removeSelfIntersectionsAndFillHoles(nullptr, crossing);
    // Only a change is asked for: faces are both removed and added, so the count may go either
    // way.
    EXPECT_NE(crossing.number_of_faces(), before);
    EXPECT_TRUE(CGAL::is_closed(crossing)) << "every hole the removal made is filled";

    SoupMesh open = exact::test::cubeSoup(0, 0, 0, 2, 2);
    // Dropping the last three indices removes one triangle and leaves a hole without any crossing.
    open.indices.resize(open.indices.size() - 3);
    OrvoCgalMesh sound;
    ASSERT_TRUE(modelDataToSurfaceMesh(*modelDataOf(open), sound));
    const auto faces = sound.number_of_faces();
    removeSelfIntersectionsAndFillHoles(nullptr, sound);
    EXPECT_EQ(sound.number_of_faces(), faces);
    EXPECT_FALSE(CGAL::is_closed(sound)) << "its hole stays";
}

TEST_F(ModelBooleans, AProcessedSelfIntersectingModelIsNotCleanedAndCgalRefusesIt)
{
    auto tool = instanceOf(exact::test::cubeSoup(0.5, 0.5, 1.5, 1));
    auto processed = instanceOf(selfIntersectingModel());
    // Together the two marks say that the model already came out of a boolean. The worker then
    // skips the cleaning, the crossing faces reach CGAL, and the difference is refused.
    processed->setDefective(true);
    processed->setBooleanResult(true);
    QSignalSpy finished(&loader, &OrvoModelLoader::BoolOperateModelFinished);
    EXPECT_FALSE(worker.boolDiffOfObject(processed.data(), {tool.data()}, &loader));
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(ModelBooleans, ACgalDigHoleKeepsThePlugSecondAndRefusesAResultOfFewFaces)
{
    OrvoModelData model, tool;
    setMesh(model, exact::test::cubeSoup(0, 0, 0, 2));
    setMesh(tool, exact::test::cubeSoup(1, 1, 1, 2));
    OrvoModelDataList results;
    QSignalSpy finished(&worker, &OrvoModelDataToOffFormat::digHoleFinish);
    ASSERT_TRUE(worker.boolOperationOfTowObject(model, tool, results, false));
    ASSERT_EQ(results.size(), 2);
    EXPECT_NEAR(resultVolumeOf(soupOf(*results[0])), 7.0, 1e-9);
    EXPECT_NEAR(resultVolumeOf(soupOf(*results[1])), 1.0, 1e-9);
    EXPECT_TRUE(isSoundSolid(soupOf(*results[1])));

    // A tetrahedron left untouched has four faces: too few for a result.
    SoupMesh tetra;
    tetra.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Four faces wound outward; the first, 0 2 1, lies in z = 0 and faces down.
    tetra.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    OrvoModelData small, far;
    setMesh(small, tetra);
    // Spans 5 to 6 and misses the tetrahedron, so the difference is the tetrahedron itself with
    // its four faces.
    setMesh(far, exact::test::cubeSoup(5, 5, 5, 1));
    OrvoModelDataList none;
    EXPECT_FALSE(worker.boolOperationOfTowObject(small, far, none, false));
    EXPECT_TRUE(none.isEmpty());
    ASSERT_EQ(finished.count(), 2) << "the end comes in every case that reached the boolean";
    // The signal carries true although the call returned false. It marks the end of the run, so
    // success has to be read from the return value.
    EXPECT_TRUE(finished.last().at(0).toBool());
}

}  // namespace
