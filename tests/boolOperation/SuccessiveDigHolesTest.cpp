// Holes drilled one after another by the dig-hole job, each into the model
// the last one left, all to one depth and each overlapping the last by most
// of its width: the rims and flush floors of the earlier holes are the
// hardest input the engine meets in use. Every hole must be cut, closed,
// manifold and free of self-intersections as stored, and remove what CGAL's
// exact difference of the same model and tool removes.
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

    // The tool the job cut with, in world space, as CGAL's operand.
    static SoupMesh toolOfSnapshot(const OrvoBoolOperationHelper::DigHoleRequest& request, int turns)
    {
        QList<QVector3D> vertices;
        QList<unsigned int> indices;
        const spOrvoBoolModel shape = helper()->shape(request.shape);
        // A placement the engine could not resolve was cut with the tool turned.
        shape->collectWorldGeometry(OrvoBoolOperationHelper::turnedToolMatrix(*shape, request.toolMatrix, turns),
                                    vertices, indices);
        OrvoModelData data;
        data.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(vertices));
        data.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(indices));
        return soupOf(data);
    }
};

TEST_P(SuccessiveDigHoles, EveryHoleIsCutSoundlyAndRemovesWhatCgalRemoves)
{
    // A sphere of 20 mm standing on the tray, as the job's results do.
    spOrvoModelInstance current = instanceOf(exact::test::sphereSoup(20.0, 24, 48), QVector3D(0, 0, 20));
    helper()->slot_save_type_value_changed(false);
    helper()->slot_size_value_changed(kToolSize);
    helper()->slot_depth_value_changed(kDepth);
    helper()->setPickedNormal(QVector3D(0, 0, 1));
    int retries = 0;
    for (int i = 0; i < kHoles; ++i) {
        OrvoModelData before;
        ASSERT_TRUE(OrvoMeshInput::worldCopy(*current, before));
        const SoupMesh model = soupOf(before);
        helper()->setPickedPoint(QVector3D(float(-5.0 + GetParam().step * i), 0.0f, kTopZ));
        helper()->updateToolPlacement();
        const OrvoBoolOperationHelper::DigHoleRequest request = helper()->snapshot(current.data());
        QSignalSpy results(helper(), &OrvoBoolOperationHelper::BoolOperateModelFinished);
        QSignalSpy failed(helper(), &OrvoBoolOperationHelper::cannotDigHole);
        ::testing::internal::CaptureStderr();
        helper()->digHole(current.data());
        ::testing::internal::GetCapturedStderr();
        retries += helper()->lastJobRetries();
        const SoupMesh tool = toolOfSnapshot(request, helper()->lastJobRetries());
        ASSERT_TRUE(failed.isEmpty()) << "hole " << i << " refused";
        ASSERT_EQ(results.count(), 1);
        const auto items = results.first().at(0).value<OrvoModelLoader::ModelInfo>()._items;
        ASSERT_EQ(items.size(), 1) << "no plug without the keep flag";
        current = items.first()._instance;
        OrvoModelData world;
        ASSERT_TRUE(OrvoMeshInput::worldCopy(*current, world));
        const SoupMesh holed = soupOf(world);
        const exact::test::SurfaceReport report = exact::test::inspectSoup(holed);
        ASSERT_TRUE(report.everyEdgeTwice && report.closed && !report.selfIntersects)
            << "hole " << i << ": " << exact::test::describe(report);
        // Each hole against the exact difference of the very operands the job
        // cut (the exact-constructions kernel: the floors lie flush with
        // earlier holes, outside the inexact kernel's contract).
        double expected = 0.0;
        ASSERT_TRUE(exact::test::cgalExactBooleanVolume(exact::test::BoolOp::Difference, model, tool, expected))
            << "hole " << i;
        EXPECT_NEAR(exact::test::signedVolume(holed), expected, 1e-6 * exact::test::signedVolume(model)) << "hole " << i;
    }
    RecordProperty("retries", retries);
}

// Tools 2 mm wide: a step of 0.7 mm overlaps the last hole by 65 % of its width.
INSTANTIATE_TEST_SUITE_P(DigHoleJob, SuccessiveDigHoles,
                         ::testing::Values(HoleRow{"step 0.1 mm", 0.1}, HoleRow{"step 0.2 mm", 0.2},
                                           HoleRow{"step 0.3 mm", 0.3}, HoleRow{"step 0.4 mm", 0.4},
                                           HoleRow{"step 0.5 mm", 0.5}, HoleRow{"step 0.6 mm", 0.6},
                                           HoleRow{"step 0.7 mm", 0.7}, HoleRow{"step 0.8 mm", 0.8},
                                           HoleRow{"step 0.9 mm", 0.9}, HoleRow{"step 1.0 mm", 1.0},
                                           HoleRow{"step 1.1 mm", 1.1}, HoleRow{"step 1.2 mm", 1.2},
                                           HoleRow{"step 1.3 mm", 1.3}),
                         CaseNames::byName);

}  // namespace
