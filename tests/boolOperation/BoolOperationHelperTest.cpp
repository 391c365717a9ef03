// The dig-hole front end: its shapes, the tool settings and placement, and
// the dig-hole job from a snapshot of the tool to the loader's result.
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoOperandPrecheck.h"
#include "exact/ExactEntry.h"
#include "exact/OperandCheckAhead.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cmath>
#include <future>
#include <mutex>

using namespace booltest;

namespace {

// The area of the regular 64-gon of the cylinder with corners on a circle
// of the given radius.
double cylinderArea(double radius)
{
    return 32.0 * radius * radius * std::sin(2.0 * M_PI / 64.0);
}

class DigHoleFrontEnd : public ::testing::Test
{
protected:
    void SetUp() override { resetTool(); }
    void TearDown() override { resetTool(); }

    static void resetTool()
    {
        helper()->setShape(OrvoBoolOperationHelper::Cylinder);
        helper()->slot_size_value_changed(3.0);
        helper()->slot_depth_value_changed(4.0);
        helper()->slot_save_type_value_changed(true);
        helper()->setPickedPoint(QVector3D());
        helper()->setPickedNormal(QVector3D());
        helper()->updateToolPlacement();
        helper()->setShapeState(0);
    }
    static OrvoBoolOperationHelper* helper() { return OrvoBoolOperationHelper::instance(); }

    // The current shape as the job would collect it.
    static SoupMesh placedTool()
    {
        QMatrix4x4 matrix;
        helper()->toolLocalToWorld(matrix);
        QList<QVector3D> vertices;
        QList<unsigned int> indices;
        helper()->collectShapeGeometry(matrix, vertices, indices);
        OrvoModelData data;
        data.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(vertices));
        data.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(indices));
        return soupOf(data);
    }
};

TEST_F(DigHoleFrontEnd, EveryShapeIsAClosedOutwardUnitSolidCentredOnItsBox)
{
    for (int i = 0; i < OrvoBoolOperationHelper::ShapeCount; ++i) {
        const spOrvoBoolModel shape = helper()->shape(i);
        ASSERT_TRUE(shape);
        const SoupMesh soup = soupOf(*shape->model());
        EXPECT_TRUE(isSoundSolid(soup)) << "shape " << i;
        double lo[3], hi[3];
        exact::test::boundsOf(soup, lo, hi);
        EXPECT_NEAR(hi[0] - lo[0], 1.0, 1e-6) << "one unit wide";
        EXPECT_NEAR(hi[2] - lo[2], 1.0, 1e-6) << "one unit high";
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(lo[axis] + hi[axis], 0.0, 1e-6) << "centred, shape " << i;
    }
    EXPECT_NEAR(exact::test::signedVolume(soupOf(*helper()->shape(0)->model())), cylinderArea(0.5), 1e-6);
    EXPECT_FALSE(helper()->shape(3)) << "the slots beyond the three shapes are empty";
}

TEST_F(DigHoleFrontEnd, TheToolReachesTheDepthBelowThePointAndTheMarginAboveIt)
{
    EXPECT_EQ(helper()->toolScale(), QVector3D(3, 3, 4.5f));
    EXPECT_FLOAT_EQ(helper()->toolOffset(), 1.75f);
    helper()->slot_depth_value_changed(2.0);
    EXPECT_EQ(helper()->toolScale(), QVector3D(3, 3, 2.5f));
    EXPECT_FLOAT_EQ(helper()->toolOffset(), 0.75f);
    helper()->slot_size_value_changed(4.0);
    EXPECT_EQ(helper()->toolScale(), QVector3D(4, 4, 2.5f)) << "a new size keeps the depth";

    // Picked on a model scaled twice: the normal has length 2.
    helper()->setPickedPoint(QVector3D(3, 4, 10));
    helper()->setPickedNormal(QVector3D(0, 0, 2));
    helper()->updateToolPlacement();
    double lo[3], hi[3];
    exact::test::boundsOf(placedTool(), lo, hi);
    EXPECT_NEAR(lo[2], 8.0, 1e-5) << "the depth below the point";
    EXPECT_NEAR(hi[2], 10.5, 1e-5) << "the margin above it";
    EXPECT_NEAR(hi[0] - lo[0], 4.0, 1e-5);
    EXPECT_NEAR(lo[0] + hi[0], 6.0, 1e-5);

    // Along a slanted normal the tool's axis follows it.
    const QVector3D slanted = QVector3D(1, 0, 1).normalized();
    helper()->setPickedNormal(3.0f * slanted);
    helper()->updateToolPlacement();
    const QVector3D centre = helper()->shapeTransform()->getPosition();
    EXPECT_NEAR((QVector3D(3, 4, 10) - centre).length(), 0.75f, 1e-5f);
    EXPECT_NEAR(QVector3D::dotProduct((QVector3D(3, 4, 10) - centre).normalized(), slanted), 1.0f, 1e-5f);
}

TEST_F(DigHoleFrontEnd, TheCurrentShapeOrAnIndexBeyondTheShapesChangesNothing)
{
    helper()->setShapeState(1);
    helper()->setShape(OrvoBoolOperationHelper::Cylinder);
    helper()->setShape(3);
    helper()->setShape(-1);
    EXPECT_EQ(helper()->currentShape(), 0);
    EXPECT_TRUE(helper()->shapeState()) << "the shown cylinder stays";
    ASSERT_EQ(helper()->shapeTransform()->getNumChildren(), 1u);

    helper()->slot_shape_value_changed(OrvoBoolOperationHelper::HexagonalPrism);
    EXPECT_EQ(helper()->currentShape(), 2);
    EXPECT_FALSE(helper()->shape(0)->isShown()) << "the old shape is hidden";
    ASSERT_EQ(helper()->shapeTransform()->getNumChildren(), 1u);
    EXPECT_EQ(helper()->shapeTransform()->getChild(0), helper()->shape(2));
    EXPECT_FALSE(helper()->shapeState()) << "the new shape shows when the view asks";
}

// ---- the dig-hole job ---------------------------------------------------------

struct JobSignals
{
    explicit JobSignals(OrvoBoolOperationHelper* h)
        : results(h, &OrvoBoolOperationHelper::BoolOperateModelFinished)
        , deletions(h, &OrvoBoolOperationHelper::sig_DeleteSelectInstances)
        , finished(h, &OrvoBoolOperationHelper::digHoleFinish)
        , failed(h, &OrvoBoolOperationHelper::cannotDigHole)
    {
    }
    QList<SoupMesh> worldResults() const
    {
        QList<SoupMesh> meshes;
        if (results.isEmpty())
            return meshes;
        for (const auto& item : results.last().at(0).value<OrvoModelLoader::ModelInfo>()._items) {
            OrvoModelData world;
            OrvoMeshInput::worldCopy(*item._instance, world);
            meshes << soupOf(world);
        }
        return meshes;
    }
    QSignalSpy results, deletions, finished, failed;
};

class DigHoleJob : public DigHoleFrontEnd
{
protected:
    void SetUp() override
    {
        DigHoleFrontEnd::SetUp();
        cube = instanceOf(exact::test::cubeSoup(-10, -10, -10, 20), QVector3D(0, 0, 10));
    }
    void pickTopCentre()
    {
        helper()->setPickedPoint(QVector3D(0, 0, 20));
        helper()->setPickedNormal(QVector3D(0, 0, 1));
        helper()->updateToolPlacement();
    }
    QSharedPointer<OrvoModelInstance> cube;
};

TEST_F(DigHoleJob, DrillsTheHoleKeepsThePlugAndNamesTheSourceForRemoval)
{
    helper()->slot_size_value_changed(4.0);
    helper()->slot_depth_value_changed(5.0);
    pickTopCentre();
    JobSignals spy(helper());
    helper()->digHole(cube.data());
    ASSERT_TRUE(spy.failed.isEmpty());
    const QList<SoupMesh> meshes = spy.worldResults();
    ASSERT_EQ(meshes.size(), 2);
    const double area = cylinderArea(2.0);
    EXPECT_TRUE(isSoundSolid(meshes[0]));
    EXPECT_NEAR(exact::test::signedVolume(meshes[0]), 8000.0 - 5.0 * area, 1e-6 * 8000.0);
    EXPECT_TRUE(isSoundSolid(meshes[1]));
    EXPECT_NEAR(exact::test::signedVolume(meshes[1]), 5.0 * area, 1e-5 * 5.0 * area);
    double lo[3], hi[3];
    exact::test::boundsOf(meshes[0], lo, hi);
    EXPECT_NEAR(lo[0], -10.0, 1e-5) << "the holed model stays in place";
    EXPECT_NEAR(hi[2], 20.0, 1e-5);
    ASSERT_EQ(spy.deletions.count(), 1);
    EXPECT_EQ(spy.deletions.first().at(0).value<QList<OrvoModelInstance*>>(), QList<OrvoModelInstance*>{cube.data()});
    ASSERT_EQ(spy.finished.count(), 1);
    EXPECT_TRUE(spy.finished.first().at(0).toBool());
    const auto items = spy.results.last().at(0).value<OrvoModelLoader::ModelInfo>()._items;
    EXPECT_FALSE(items.first()._instance->isDefective()) << "a closed result needs no repair";
    EXPECT_FALSE(items.first()._instance->isBooleanResult());
}

TEST_F(DigHoleJob, WithoutTheKeepFlagOnlyTheHoledModelComes)
{
    helper()->slot_save_type_value_changed(false);
    pickTopCentre();
    JobSignals spy(helper());
    helper()->digHole(cube.data());
    EXPECT_EQ(spy.worldResults().size(), 1);
    EXPECT_EQ(spy.deletions.count(), 1);
}

// Jobs that fail: the model stays as it was, the end re-arms the view and
// the failure is announced.
struct FailedJobCase
{
    const char* name;
    std::function<void(OrvoBoolOperationHelper*)> setUp;
};

void PrintTo(const FailedJobCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FailedDigHoleJob : public DigHoleJob, public ::testing::WithParamInterface<FailedJobCase>
{
};

TEST_P(FailedDigHoleJob, ChangesNothingAndSaysSo)
{
    pickTopCentre();
    GetParam().setUp(helper());
    const SoupMesh before = soupOf(*OrvoMeshInput::modelDataOf(*cube));
    JobSignals spy(helper());
    helper()->digHole(cube.data());
    EXPECT_TRUE(spy.results.isEmpty());
    EXPECT_TRUE(spy.deletions.isEmpty());
    ASSERT_EQ(spy.finished.count(), 1);
    EXPECT_TRUE(spy.finished.first().at(0).toBool());
    EXPECT_EQ(spy.failed.count(), 1);
    EXPECT_FALSE(cube->isDefective()) << "a sound model is not marked for repair";
    EXPECT_EQ(soupOf(*OrvoMeshInput::modelDataOf(*cube)).coords, before.coords);
}

INSTANTIATE_TEST_SUITE_P(
    DigHoleJob, FailedDigHoleJob,
    ::testing::Values(FailedJobCase{"a tool that swallows the model",
                                    [](OrvoBoolOperationHelper* h) {
                                        h->slot_size_value_changed(50.0);
                                        h->slot_depth_value_changed(50.0);
                                    }},
                      FailedJobCase{"a zero normal",
                                    [](OrvoBoolOperationHelper* h) {
                                        h->setPickedNormal(QVector3D());
                                        h->updateToolPlacement();
                                    }},
                      FailedJobCase{"a tool of no size", [](OrvoBoolOperationHelper* h) { h->slot_size_value_changed(0.0); }}),
    CaseNames::byName);

TEST_F(DigHoleJob, AClickHandsTheJobTheToolAsItStoodThen)
{
    pickTopCentre();
    JobSignals spy(helper());
    helper()->requestDigHole(cube.data());
    // Changed after the click: the queued job must not see it.
    helper()->slot_size_value_changed(50.0);
    helper()->slot_depth_value_changed(50.0);
    helper()->slot_save_type_value_changed(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.finished.isEmpty(); }, 20000));
    EXPECT_TRUE(spy.failed.isEmpty());
    EXPECT_EQ(spy.worldResults().size(), 2);
}

// The check of the model runs ahead while the tool is armed on it: the job
// then checks the tool alone. A model moved after its check is another
// surface and is checked at the click as before.
TEST_F(DigHoleJob, AModelCheckedAheadIsCheckedAgainOnlyIfItChangedMeanwhile)
{
    const auto dig = [this](OrvoModelInstance& model, float x) {
        helper()->setPickedPoint(QVector3D(x, 0, 20));
        helper()->setPickedNormal(QVector3D(0, 0, 1));
        helper()->updateToolPlacement();
        JobSignals spy(helper());
        const std::uint64_t before = exact::operandCheckCount();
        helper()->digHole(&model);
        EXPECT_TRUE(spy.failed.isEmpty());
        const QList<SoupMesh> meshes = spy.worldResults();
        EXPECT_EQ(meshes.size(), 2);
        for (const SoupMesh& m : meshes)
            EXPECT_TRUE(isSoundSolid(m));
        return exact::operandCheckCount() - before;
    };
    cube->setPosition(QVector3D(41.25f, 0, 10));
    helper()->checkAhead(cube.data());
    ASSERT_TRUE(helper()->precheck().waitUntilIdle(20000));
    cube->setPosition(QVector3D(41.5f, 0, 10));
    EXPECT_EQ(dig(*cube, 41.5f), 2u) << "the moved model is checked at the click";

    const auto other = instanceOf(exact::test::cubeSoup(-10, -10, -10, 20), QVector3D(43.75f, 0, 10));
    const std::uint64_t soundBefore = helper()->precheck().soundChecks();
    helper()->checkAhead(other.data());
    helper()->checkAhead(other.data());
    ASSERT_TRUE(helper()->precheck().waitUntilIdle(20000));
    EXPECT_EQ(helper()->precheck().soundChecks(), soundBefore + 1) << "a second request for it does nothing";
    EXPECT_EQ(dig(*other, 43.75f), 1u) << "only the tool is checked";
}

// A job on another model neither waits for a check ahead nor lets it
// finish: here the check cannot even start (a boolean elsewhere holds the
// engine), and the job's settling still returns at once.
TEST(OperandPrecheck, AJobOnAnotherModelStopsTheCheckWithoutWaitingForIt)
{
    OrvoOperandPrecheck precheck;
    const auto first = instanceOf(exact::test::cubeSoup(-10, -10, -10, 20), QVector3D(61.25f, 0, 10));
    const auto second = instanceOf(exact::test::cubeSoup(-10, -10, -10, 20), QVector3D(63.75f, 0, 10));
    std::unique_lock<std::mutex> engine(exact::exactEngineMutex());
    precheck.checkAhead(*first);
    auto settled = std::async(std::launch::async, [&] { precheck.settleBefore(*second); });
    EXPECT_EQ(settled.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    engine.unlock();
    settled.wait();
    ASSERT_TRUE(precheck.waitUntilIdle(20000));
    EXPECT_EQ(precheck.soundChecks(), 0u) << "the stopped check remembers nothing";
}

TEST_F(DigHoleJob, ANullInstanceIsIgnored)
{
    JobSignals spy(helper());
    helper()->digHole(nullptr);
    EXPECT_TRUE(spy.finished.isEmpty());
    EXPECT_TRUE(spy.failed.isEmpty());
}

}  // namespace
