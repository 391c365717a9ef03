// The cut tool: the plane's turns, moves, sides and face check on the GUI
// thread, and runs that replace each model by its pieces or change nothing.
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoSpliteView.h"
#include "core/OrvoProgressBar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace booltest;

namespace {

// Turns the start normal (0, 0, -1) by the right-hand rule about X: 30 degrees gives about (0,
// 0.5, -0.866) and 90 gives (0, 1, 0).
QVector3D turnedDown(float degreesAboutX)
{
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), degreesAboutX).rotatedVector(QVector3D(0, 0, -1));
}

// The helper is one shared instance, so a plane, mask or model list left by one test would reach
// the next. Resetting on both sides of each test keeps the cases independent of their order.
class PlaneCutHelper : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static OrvoModeSpliteHelper* helper() { return OrvoModeSpliteHelper::instance(); }
    static void reset()
    {
        OrvoModeSpliteHelper* h = helper();
        h->connectSpliteView(nullptr);
        // The helper is given raw pointers while the shared pointers live in the test bodies, so
        // the list must not carry over to another test.
        h->setInstances({});
        // Axis 0 drops the angles that rotatePlane measures the next turn against. With 30 degrees
        // left over, a test asking for 30 would see no turn at all.
        h->rotatePlane(0, 0.0f);
        h->slot_init();
        h->setPlanePosition(QVector3D());
        h->setPlaneScale(QVector3D(1, 1, 1));
        h->setPlaneVisible(false, QVector3D(), QVector3D());
        // Both boxes on give mask 3, the value from which the side tests count.
        h->slot_top_checkbox_stateChanged(true);
        h->slot_bottom_checkbox_stateChanged(true);
        h->setView(nullptr);
    }
    // A 20 mm cube standing on the tray at (0, 0).
    static QSharedPointer<OrvoModelInstance> cube(float x = 0.0f, float height = 20.0f)
    {
        // The footprint is 20 by 20, so a piece of height h has a volume of 400 h. The base stays
        // at z = 0 for any height.
        return instanceOf(box(QVector3D(-10, -10, 0), QVector3D(10, 10, height)), QVector3D(x, 0, 0));
    }
};

TEST_F(PlaneCutHelper, TheRotationBoxesTurnAboutWorldAxesOnlyByWhatChanged)
{
    QSignalSpy updates(helper(), &OrvoModeSpliteHelper::sig_update);
    helper()->rotatePlane(1, 30.0f);
    // The angle given is a total, not a step: 30 is already held for axis 1, so the difference is
    // 0.
    helper()->rotatePlane(1, 30.0f);
    EXPECT_LT((helper()->planeNormal() - turnedDown(30.0f)).length(), 1e-5f) << "30 twice turns once";
    helper()->rotatePlane(1, 10.0f);
    EXPECT_LT((helper()->planeNormal() - turnedDown(10.0f)).length(), 1e-5f) << "back by 20 degrees";
    helper()->rotatePlane(3, 90.0f);
    // The turn about Z comes on top of the one about X and gives about (-0.174, 0, -0.985).
    // Applied before the X turn, it would leave (0, 0, -1) as it was and the normal would still be
    // turnedDown(10).
    const QVector3D turnedAboutZ =
        QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 90.0f).rotatedVector(turnedDown(10.0f));
    EXPECT_LT((helper()->planeNormal() - turnedAboutZ).length(), 1e-5f) << "about the world axis, after X";

    // A NaN must not be stored as the angle either, or later differences for this axis would be
    // NaN too.
    helper()->rotatePlane(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_LT((helper()->planeNormal() - turnedAboutZ).length(), 1e-5f) << "a NaN turns nothing";
    helper()->rotatePlane(0, 0.0f);
    EXPECT_EQ(helper()->planeAttitude(), QQuaternion());
    EXPECT_EQ(helper()->planeNormal(), QVector3D(0, 0, -1));
    // A full 30 degrees from the start attitude proves the reset: had the 10 degrees still been
    // held, this call would turn by 20 only.
    helper()->rotatePlane(1, 30.0f);
    EXPECT_LT((helper()->planeNormal() - turnedDown(30.0f)).length(), 1e-5f) << "axis 0 forgot the angles";
    EXPECT_EQ(updates.count(), 7) << "every call redraws, NaN and axis 0 included";
}

TEST_F(PlaneCutHelper, NormalInitAndInitRotate)
{
    // Setting a normal also finds an attitude that carries the start normal (0, 0, -1) onto it,
    // which the turned vector below checks.
    helper()->setPlaneNormal(QVector3D(1, 0, 0));
    EXPECT_EQ(helper()->planeNormal(), QVector3D(1, 0, 0));
    EXPECT_LT((helper()->planeAttitude().rotatedVector(QVector3D(0, 0, -1)) - QVector3D(1, 0, 0)).length(), 1e-5f);
    // Only the attitude goes back here, so attitude and normal no longer describe the same turn
    // until one of them is set anew.
    helper()->setInitRotate();
    EXPECT_EQ(helper()->planeAttitude(), QQuaternion());
    EXPECT_EQ(helper()->planeNormal(), QVector3D(1, 0, 0)) << "setInitRotate keeps the normal";
    helper()->setPlaneNormal(QVector3D(0, 1, 0));
    // The spy is made after setPlaneNormal, so it hears slot_init alone, which resets attitude and
    // normal without asking for a redraw.
    QSignalSpy updates(helper(), &OrvoModeSpliteHelper::sig_update);
    helper()->slot_init();
    EXPECT_EQ(helper()->planeAttitude(), QQuaternion());
    EXPECT_EQ(helper()->planeNormal(), QVector3D(0, 0, -1));
    EXPECT_TRUE(updates.isEmpty());
}

// Each box adds or takes away its own bit once.
TEST_F(PlaneCutHelper, TheSideBoxesSetTheirOwnBitOfTheMask)
{
    // Bit 1 belongs to the bottom box and bit 2 to the top box; reset has switched both on.
    EXPECT_EQ(helper()->sideMask(), 3);
    helper()->slot_bottom_checkbox_stateChanged(false);
    EXPECT_EQ(helper()->sideMask(), 2);
    // A repeated "off" must clear the bit, not subtract it: 2 - 1 would give 1 and swap the sides.
    helper()->slot_bottom_checkbox_stateChanged(false);
    EXPECT_EQ(helper()->sideMask(), 2);
    helper()->slot_top_checkbox_stateChanged(false);
    EXPECT_EQ(helper()->sideMask(), 0);
    helper()->slot_bottom_checkbox_stateChanged(true);
    EXPECT_EQ(helper()->sideMask(), 1);
    // A repeated "on" must not add the bit again, since 1 + 1 would select the other side.
    helper()->slot_bottom_checkbox_stateChanged(true);
    EXPECT_EQ(helper()->sideMask(), 1);
    helper()->slot_top_checkbox_stateChanged(true);
    EXPECT_EQ(helper()->sideMask(), 3);
}

TEST_F(PlaneCutHelper, PanelMovesWithoutModelsChangeNothingAndADepthRecentres)
{
    // The list is empty after reset, so there is no box to place the plane in, and all three slots
    // must leave the position and the hidden state alone.
    helper()->setPlanePosition(QVector3D(1, 2, 3));
    helper()->slot_depth_changed(5.0f);
    helper()->slot_x_changed(7.0f);
    helper()->slot_y_changed(8.0f);
    EXPECT_EQ(helper()->planePosition(), QVector3D(1, 2, 3));
    EXPECT_FALSE(helper()->isPlaneVisible());

    // This box spans 20 to 40 in X, -10 to 10 in Y and 0 to 20 in Z, so its centre in X and Y is
    // (30, 0).
    QSharedPointer<OrvoModelInstance> model = cube(30.0f);
    helper()->setInstances({model.data()});
    // X and Y each replace their own coordinate and keep the depth of 3 set before the models
    // came.
    helper()->slot_x_changed(25.0f);
    helper()->slot_y_changed(-3.0f);
    EXPECT_EQ(helper()->planePosition(), QVector3D(25, -3, 3));
    helper()->slot_depth_changed(5.0f);
    EXPECT_EQ(helper()->planePosition(), QVector3D(30, 0, 5)) << "the box's centre, whatever X and Y held";
    EXPECT_TRUE(helper()->isPlaneVisible());
    // The transform has to follow the position, or the plane would be drawn elsewhere than it
    // cuts.
    EXPECT_EQ(helper()->planeTransform()->getPosition(), QVector3D(30, 0, 5));
}

// A plane moved onto a face of the box (or within 1e-4 of it) is hidden.
struct FaceCase
{
    const char* name;
    // 0 moves the plane in X and 1 in Y; any other value goes through the depth slot.
    int coordinate;
    // Floats near 20 lie about 2e-6 apart, so offsets of 0.5e-4 and 2e-4 stay distinct on either
    // side of the 1e-4 limit.
    float value;
    bool shown;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// FaceCase; without it a failed case is printed as raw bytes.
void PrintTo(const FaceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PlaneOnAFace : public PlaneCutHelper, public ::testing::WithParamInterface<FaceCase>
{
};

TEST_P(PlaneOnAFace, IsHiddenWithinATenthOfAMicrometre)
{
    const FaceCase& c = GetParam();
    QSharedPointer<OrvoModelInstance> model = cube();
    QObject view;
    helper()->setView(&view);
    helper()->setInstances({model.data()});
    // Halfway up the cube the plane is at (0, 0, 10), 10 mm from each face, so the single move
    // that follows decides alone whether it is hidden.
    helper()->slot_depth_changed(10.0f);
    ASSERT_TRUE(helper()->isPlaneVisible());
    if (c.coordinate == 0)
        helper()->slot_x_changed(c.value);
    else if (c.coordinate == 1)
        helper()->slot_y_changed(c.value);
    else
        helper()->slot_depth_changed(c.value);
    EXPECT_EQ(helper()->isPlaneVisible(), c.shown);
    // Cut does nothing while the plane is hidden.
    QSignalSpy finished(helper(), &OrvoModeSpliteHelper::spliteFinish);
    helper()->slot_splitBtn_clicked();
    // The click only queues the run, so the event loop has to turn before spliteFinish can arrive.
    QCoreApplication::processEvents();
    // spliteFinish also ends runs that fail, so this tells whether a run took place, not whether
    // it cut anything. That matters for a plane just below the bottom face, which is shown but
    // misses the cube.
    EXPECT_EQ(finished.isEmpty(), !c.shown);
    // The view is a local object and the helper outlives it, so the pointer is taken back first.
    helper()->setView(nullptr);
}

// Only the distance to a face counts, not the side: 0.5e-4 hides the plane inside and outside the
// box, and 2e-4 shows it on both sides.
INSTANTIATE_TEST_SUITE_P(
    PlaneCutHelper, PlaneOnAFace,
    ::testing::Values(FaceCase{"top face plus 0.5e-4", 2, 20.00005f, false},
                      FaceCase{"top face minus 0.5e-4", 2, 19.99995f, false},
                      FaceCase{"top face minus 2e-4", 2, 19.9998f, true},
                      FaceCase{"bottom face plus 0.5e-4", 2, 0.00005f, false},
                      FaceCase{"bottom face plus 2e-4", 2, 0.0002f, true},
                      FaceCase{"bottom face minus 2e-4", 2, -0.0002f, true},
                      FaceCase{"left face plus 0.5e-4", 0, -9.99995f, false},
                      FaceCase{"left face plus 2e-4", 0, -9.9998f, true},
                      FaceCase{"right face minus 0.5e-4", 0, 9.99995f, false},
                      FaceCase{"right face plus 2e-4", 0, 10.0002f, true},
                      FaceCase{"front face plus 0.5e-4", 1, -9.99995f, false},
                      FaceCase{"front face minus 2e-4", 1, -10.0002f, true},
                      FaceCase{"back face minus 0.5e-4", 1, 9.99995f, false},
                      FaceCase{"back face minus 2e-4", 1, 9.9998f, true}),
    CaseNames::byName);

// ---- runs -----------------------------------------------------------------------

struct RunSignals
{
    // A spy records from its construction on, so this must be built after the set-up calls and
    // before the run.
    explicit RunSignals(OrvoModeSpliteHelper* h)
        : results(h, &OrvoModeSpliteHelper::BoolOperateModelFinished)
        , deletions(h, &OrvoModeSpliteHelper::sig_DeleteSpliteSelectInstances)
        , finished(h, &OrvoModeSpliteHelper::spliteFinish)
        , failed(h, &OrvoModeSpliteHelper::cannotSplit)
    {
    }
    // Reads the last result signal and gives an empty list when none came, so a failed run shows
    // up as a wrong piece count.
    QList<SoupMesh> pieces() const
    {
        QList<SoupMesh> meshes;
        if (results.isEmpty())
            return meshes;
        // Binding the loop to the member _items keeps the temporary ModelInfo alive until the loop
        // ends.
        for (const auto& item : results.last().at(0).value<OrvoModelLoader::ModelInfo>()._items) {
            OrvoModelData world;
            // The instance's placement is applied to the mesh, so heights and volumes can be
            // compared in tray coordinates.
            OrvoMeshInput::worldCopy(*item._instance, world);
            meshes << soupOf(world);
        }
        return meshes;
    }
    QSignalSpy results, deletions, finished, failed;
};

double heightOf(const SoupMesh& soup)
{
    double lo[3], hi[3];
    exact::test::boundsOf(soup, lo, hi);
    return hi[2] - lo[2];
}

// Two models, one plane: each becomes its two pieces, the upper one (the
// side opposite the start normal) first, then both are listed for deletion.
TEST_F(PlaneCutHelper, TwoModelsAreCutByOnePlanePiecesOnTheSameSides)
{
    QSharedPointer<OrvoModelInstance> tall = cube(0.0f, 20.0f), low = cube(40.0f, 8.0f);
    helper()->setInstances({tall.data(), low.data()});
    // The plane has no edges: placed at X = 0 it also cuts the model standing at X = 40.
    helper()->setPlanePosition(QVector3D(0, 0, 5));
    RunSignals spy(helper());
    // runSplit works within the call, unlike the button, and does not ask for a visible plane, so
    // the spies can be read at once.
    helper()->runSplit();
    ASSERT_TRUE(spy.failed.isEmpty());
    const QList<SoupMesh> pieces = spy.pieces();
    ASSERT_EQ(pieces.size(), 4);
    // At z = 5 the 20 mm model gives 20 - 5 = 15 above and 5 below, the 8 mm model 8 - 5 = 3 and
    // 5.
    const double heights[4] = {15.0, 5.0, 3.0, 5.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(isSoundSolid(pieces[i])) << i;
        EXPECT_NEAR(heightOf(pieces[i]), heights[i], 1e-5) << i;
        // The volume is signed, so a piece with its faces turned inward fails here even if its
        // size is right. The allowance is 0.008 cubic mm.
        EXPECT_NEAR(exact::test::signedVolume(pieces[i]), 400.0 * heights[i], 1e-6 * 8000.0) << i;
    }
    const auto items = spy.results.last().at(0).value<OrvoModelLoader::ModelInfo>()._items;
    EXPECT_FALSE(items.first()._instance->isDefective()) << "a closed piece needs no repair";
    EXPECT_TRUE(spy.results.last().at(1).toBool()) << "the pieces keep their coordinates";
    ASSERT_EQ(spy.deletions.count(), 1);
    // The helper only names the models to delete, in the order they were given; the test's shared
    // pointers still own them.
    EXPECT_EQ(spy.deletions.first().at(0).value<QList<OrvoModelInstance*>>(),
              (QList<OrvoModelInstance*>{tall.data(), low.data()}));
    ASSERT_EQ(spy.finished.count(), 1);
    EXPECT_TRUE(spy.finished.first().at(0).toBool());
    EXPECT_TRUE(helper()->instances().isEmpty()) << "the next cut needs new models";
}

TEST_F(PlaneCutHelper, OneSideKeepsOnlyItsPiece)
{
    QSharedPointer<OrvoModelInstance> model = cube();
    helper()->setInstances({model.data()});
    helper()->setPlanePosition(QVector3D(0, 0, 5));
    // The mask is now 1, the part opposite the normal. The start normal points down, so that is
    // the upper part, 20 - 5 = 15 high.
    helper()->slot_top_checkbox_stateChanged(false);
    RunSignals spy(helper());
    helper()->runSplit();
    const QList<SoupMesh> pieces = spy.pieces();
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_NEAR(heightOf(pieces[0]), 15.0, 1e-5) << "bit 1 keeps the part opposite the normal";
}

// Runs that change nothing: no piece added, no model listed, the warning.
struct FailedRunCase
{
    const char* name;
    float secondModelX;  // where the second model stands; NaN for none
    QVector3D plane;
};

void PrintTo(const FailedRunCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FailedCutRun : public PlaneCutHelper, public ::testing::WithParamInterface<FailedRunCase>
{
};

TEST_P(FailedCutRun, AddsNothingDeletesNothingAndSaysSo)
{
    const FailedRunCase& c = GetParam();
    QSharedPointer<OrvoModelInstance> first = cube(0.0f, 20.0f);
    // The second cube is always built, and a NaN becomes 0 to give it a valid place, but it joins
    // the list only when the case asks for it.
    QSharedPointer<OrvoModelInstance> second = cube(std::isnan(c.secondModelX) ? 0.0f : c.secondModelX, 4.0f);
    QList<OrvoModelInstance*> models{first.data()};
    if (!std::isnan(c.secondModelX))
        models << second.data();
    helper()->setInstances(models);
    helper()->setPlanePosition(c.plane);
    // Shown on purpose, so that the last check proves that the run itself hides the plane.
    helper()->setPlaneVisible(true, QVector3D(), QVector3D());
    // Mask 1 asks only for what lies above the plane, which is nothing for a model that ends below
    // it.
    helper()->slot_top_checkbox_stateChanged(false);
    RunSignals spy(helper());
    helper()->runSplit();
    // In the two-model case the first cube does yield a piece; it must be held back because the
    // second yields none.
    EXPECT_TRUE(spy.results.isEmpty());
    EXPECT_TRUE(spy.deletions.isEmpty());
    ASSERT_EQ(spy.finished.count(), 1);
    // The flag is true after a failure as well, so only cannotSplit tells a failed run from a good
    // one.
    EXPECT_TRUE(spy.finished.first().at(0).toBool()) << "the view re-arms";
    EXPECT_EQ(spy.failed.count(), 1);
    EXPECT_FALSE(helper()->isPlaneVisible());
}

// At z = 10 the first cube keeps 10 mm above the plane and the second, 4 mm high, keeps none. At z
// = 25 even the 20 mm cube is missed.
INSTANTIATE_TEST_SUITE_P(
    PlaneCutHelper, FailedCutRun,
    ::testing::Values(
        // The upper side of the second model above the plane is empty.
        FailedRunCase{"a plane above the second model", 40.0f, QVector3D(0, 0, 10)},
        FailedRunCase{"a plane above the only model", std::numeric_limits<float>::quiet_NaN(),
                      QVector3D(0, 0, 25)}),
    CaseNames::byName);

TEST_F(PlaneCutHelper, ARunWithoutModelsEndsWithTheWarning)
{
    RunSignals spy(helper());
    helper()->runSplit();
    EXPECT_EQ(spy.finished.count(), 1);
    EXPECT_EQ(spy.failed.count(), 1);
    EXPECT_TRUE(spy.results.isEmpty());
}

// The request takes the plane as it stands; later edits on the GUI thread
// do not reach the queued run.
TEST_F(PlaneCutHelper, ARequestCutsWithThePlaneAsItStoodThen)
{
    QSharedPointer<OrvoModelInstance> model = cube();
    helper()->setInstances({model.data()});
    helper()->setPlanePosition(QVector3D(0, 0, 5));
    // The button does nothing while the plane is hidden, so it must be shown before the click.
    helper()->setPlaneVisible(true, QVector3D(), QVector3D());
    RunSignals spy(helper());
    QSignalSpy started(helper(), &OrvoModeSpliteHelper::setUIstate);
    helper()->slot_splitBtn_clicked();
    // setUIstate comes within the click itself, while the cut still waits in the queue.
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(spy.finished.isEmpty()) << "queued";
    // Had the run read these values, the cut would fail or give other pieces: the plane is now far
    // above the cube and upright, and the mask is 1.
    helper()->setPlanePosition(QVector3D(0, 0, 50));
    helper()->rotatePlane(1, 90.0f);
    helper()->slot_top_checkbox_stateChanged(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.finished.isEmpty(); }, 20000));
    const QList<SoupMesh> pieces = spy.pieces();
    // Two pieces show that the mask of 3 was taken with the request, and heights of 15 and 5 show
    // the same for position and attitude.
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_NEAR(heightOf(pieces[0]), 15.0, 1e-5);
    EXPECT_NEAR(heightOf(pieces[1]), 5.0, 1e-5);
}

TEST_F(PlaneCutHelper, ARunReportsItsStagesUnderItsOwnTitle)
{
    OrvoProgressBar bar;
    // The bar is a local object set as the shared instance, so it must be unset before the test
    // returns.
    OrvoProgressBar::setInstance(&bar);
    QList<int> seen;
    QStringList titles;
    QObject::connect(&bar, &OrvoProgressBar::reported, &bar, [&](const QString& info, int percent) {
        seen << percent;
        titles << info;
    });
    QSharedPointer<OrvoModelInstance> model = cube();
    helper()->setInstances({model.data()});
    helper()->setPlanePosition(QVector3D(0, 0, 5));
    helper()->runSplit();
    // Events run for a while before the bar is detached, so reports that pass through the event
    // loop still reach the lambda.
    QTest::qWait(50);
    // This stands before the assertions because a failed ASSERT returns at once and would leave
    // the shared pointer on a dead bar.
    OrvoProgressBar::setInstance(nullptr);
    ASSERT_FALSE(seen.isEmpty());
    // Only the first, one middle and the last value are fixed, so further stages may be added
    // between 20 and 100.
    EXPECT_EQ(seen.first(), 20);
    EXPECT_TRUE(seen.contains(40));
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(titles.contains(QStringLiteral("Splitting Model...")));
}

}  // namespace
