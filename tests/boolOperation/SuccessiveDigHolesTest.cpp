// Holes drilled one after another by the dig-hole job, each into the model
// the last one left, all to one depth and each overlapping the last by most
// of its width: the rims and flush floors of the earlier holes are the
// hardest input the engine meets in use. Every hole the job stores must be
// closed, manifold and free of self-intersections as stored; a hole it
// cannot cut soundly even with the tool turned is refused and leaves the
// model as it was. The last model must hold the volume CGAL gives for the
// tools that were cut.
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshInput.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

using namespace booltest;

namespace {

struct HoleRow
{
    const char* name;
    double step;  // between the axes of successive holes, along x (mm)
};

void PrintTo(const HoleRow& row, std::ostream* out)
{
    CaseNames::printName(row.name, out);
}

class SuccessiveDigHoles : public ::testing::TestWithParam<HoleRow>
{
protected:
    static constexpr int kHoles = 10;
    static constexpr double kToolSize = 2.0;
    static constexpr double kDepth = 3.0;
    static constexpr float kTopZ = 40.0f;

    void SetUp() override { resetTool(); }
    void TearDown() override { resetTool(); }

    static OrvoBoolOperationHelper* helper() { return OrvoBoolOperationHelper::instance(); }
    static void resetTool()
    {
        helper()->setShape(OrvoBoolOperationHelper::Cylinder);
        helper()->slot_size_value_changed(3.0);
        helper()->slot_depth_value_changed(4.0);
        helper()->slot_save_type_value_changed(true);
        helper()->setPickedPoint(QVector3D());
        helper()->setPickedNormal(QVector3D());
        helper()->updateToolPlacement();
    }

    // The tool the job will use, in world space, as CGAL's operand.
    static SoupMesh toolOfSnapshot(const OrvoBoolOperationHelper::DigHoleRequest& request)
    {
        QList<QVector3D> vertices;
        QList<unsigned int> indices;
        helper()->shape(request.shape)->collectWorldGeometry(request.toolMatrix, vertices, indices);
        OrvoModelData data;
        data.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(vertices));
        data.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(indices));
        return soupOf(data);
    }
};

TEST_P(SuccessiveDigHoles, EveryHoleIsSoundAndTheLastHoldsCgalsVolume)
{
    // A sphere of 20 mm standing on the tray, as the job's results do.
    QSharedPointer<OrvoModelInstance> first = instanceOf(exact::test::sphereSoup(20.0, 24, 48), QVector3D(0, 0, 20));
    OrvoModelData start;
    ASSERT_TRUE(OrvoMeshInput::worldCopy(*first, start));
    const SoupMesh model = soupOf(start);
    spOrvoModelInstance current = first;
    helper()->slot_save_type_value_changed(false);
    helper()->slot_size_value_changed(kToolSize);
    helper()->slot_depth_value_changed(kDepth);
    helper()->setPickedNormal(QVector3D(0, 0, 1));
    std::vector<SoupMesh> tools;
    int retries = 0, refused = 0;
    SoupMesh last;
    for (int i = 0; i < kHoles; ++i) {
        helper()->setPickedPoint(QVector3D(float(-5.0 + GetParam().step * i), 0.0f, kTopZ));
        helper()->updateToolPlacement();
        tools.push_back(toolOfSnapshot(helper()->snapshot(current.data())));
        QSignalSpy results(helper(), &OrvoBoolOperationHelper::BoolOperateModelFinished);
        QSignalSpy failed(helper(), &OrvoBoolOperationHelper::cannotDigHole);
        ::testing::internal::CaptureStderr();
        helper()->digHole(current.data());
        ::testing::internal::GetCapturedStderr();
        retries += helper()->lastJobRetries();
        if (!failed.isEmpty()) {
            // Refused after its turns: the model stays as it was, and the
            // next tool is cut into it.
            ++refused;
            EXPECT_TRUE(results.isEmpty()) << "hole " << i;
            tools.pop_back();
            continue;
        }
        ASSERT_EQ(results.count(), 1);
        const auto items = results.first().at(0).value<OrvoModelLoader::ModelInfo>()._items;
        ASSERT_EQ(items.size(), 1) << "no plug without the keep flag";
        current = items.first()._instance;
        OrvoModelData world;
        ASSERT_TRUE(OrvoMeshInput::worldCopy(*current, world));
        last = soupOf(world);
        const exact::test::SurfaceReport report = exact::test::inspectSoup(last);
        ASSERT_TRUE(report.everyEdgeTwice && report.closed && !report.selfIntersects)
            << "hole " << i << ": " << exact::test::describe(report);
    }
    RecordProperty("retries", retries);
    RecordProperty("refused", refused);
    ASSERT_LT(refused, kHoles) << "some holes are cut";
    double expected = 0.0;
    // The exact-constructions kernel only: these floors lie flush with earlier
    // holes, where the inexact kernel's corefinement is outside its contract
    // (the sanitizer lane caught it overrunning a stack buffer there).
    ASSERT_TRUE(exact::test::cgalExactSuccessiveDifferenceVolume(model, tools, expected));
    EXPECT_NEAR(exact::test::signedVolume(last), expected, 1e-6 * exact::test::signedVolume(model));
}

// Tools 2 mm wide: a step of 0.7 mm overlaps the last hole by 65 % of its width.
INSTANTIATE_TEST_SUITE_P(DigHoleJob, SuccessiveDigHoles,
                         ::testing::Values(HoleRow{"step 0.7 mm", 0.7}, HoleRow{"step 1.1 mm", 1.1},
                                           HoleRow{"step 1.2 mm", 1.2}, HoleRow{"step 1.3 mm", 1.3}),
                         CaseNames::byName);

// The rows below take the engine minutes each, mostly on holes it cannot
// cut soundly, which the job then turns and refuses. Run them with
// --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_SlowDigHoleJob, SuccessiveDigHoles,
                         ::testing::Values(HoleRow{"step 0.1 mm", 0.1}, HoleRow{"step 0.2 mm", 0.2},
                                           HoleRow{"step 0.3 mm", 0.3}, HoleRow{"step 0.4 mm", 0.4},
                                           HoleRow{"step 0.5 mm", 0.5}, HoleRow{"step 0.6 mm", 0.6},
                                           HoleRow{"step 0.8 mm", 0.8}, HoleRow{"step 0.9 mm", 0.9},
                                           HoleRow{"step 1.0 mm", 1.0}),
                         CaseNames::byName);

}  // namespace
