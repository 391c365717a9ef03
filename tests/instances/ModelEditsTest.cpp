/*
 * Checks the manager's edits of models: moves, turns, scaling, interactive drags and duplication,
 * with the undo steps they push and the supports they keep or drop. EditFixture adds one model,
 * optionally gives it supports, then notes the stack count and clears the log, so a test measures
 * only its own edits. A typical test runs an edit, looks at the box or transform and the number of
 * steps, then undoes and compares with the start. Drags go through begin, drag and end calls: the
 * model changes at each drag call, and the end call pushes the single step.
 */
#include "InstancesTestHelpers.h"

#include "tests/common/CaseNames.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace InstancesTest;

namespace {

// One model added and selected, optionally holding supports.
struct EditFixture : ManagerFixture
{
    // The default position puts a 10 mm box exactly on the tray, spanning z from 0 to 10. Supports
    // are given only when withEditor is also true, since without it the manager has no support
    // delegate.
    explicit EditFixture(const QVector3D& size = QVector3D(10, 10, 10), const QVector3D& position = QVector3D(0, 0, 5),
                         bool supported = false, bool withEditor = true)
        : ManagerFixture(withEditor)
    {
        record = makeRecord(makeModel(size, position));
        add({record});
        model = record->instance.data();
        if (supported && withEditor) {
            parts = supports.giveSupports(model);
            // giveSupports() bypasses the manager, so the selection known to the support fake is
            // set by hand to match.
            supports.selectedModels = {model};
        }
        // Taken after the add, so that steps() starts at zero; clearing the log next does the same
        // for call counts.
        base = stack.count();
        log.clear();
    }

    OrvoBoundingBox box() const { return model->getBound(); }
    // Steps pushed since the model was added.
    int steps() const { return stack.count() - base; }
    // Goes by the stack's index, which falls with each undo, whereas steps() goes by the count,
    // which undo leaves unchanged. Stopping at the base keeps the model itself in the scene.
    void undoAll()
    {
        while (stack.index() > base)
            stack.undo();
    }

    int base = 0;

    spOrvoInstanceRecord record;
    OrvoModelInstance* model = nullptr;
    // The pair handed out at setup. Comparing it with the held pair compares pointers, so a
    // rebuilt but equal-looking set of supports would fail.
    QPair<spOrvoGroup, spSupportInstanceList> parts;
};

// Stricter than the vector's own comparison, which treats 0.0 and -0.0 as equal. Copying the
// components into arrays keeps the check independent of how the vector class lays out its memory.
bool sameBytes(const QVector3D& a, const QVector3D& b)
{
    const float x[3] = {a.x(), a.y(), a.z()};
    const float y[3] = {b.x(), b.y(), b.z()};
    return std::memcmp(x, y, sizeof x) == 0;
}

// ---- moveTo ----------------------------------------------------------------

struct MoveCase
{
    const char* name;
    QVector3D size;
    QVector3D position;
    // x and y give the wanted centre of the selection's box, while z gives the height of its
    // lowest point.
    QVector3D target;
    float expectedMinX;
    float expectedMaxX;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class MoveToTable : public ::testing::TestWithParam<MoveCase>
{
};

// With a 20 mm wide box sent to x = 1000, the right side stops at 200 and the left at 180. A box
// centred at 195 already reaches 205, beyond the limit, so it goes the whole way and spans 990 to
// 1010. Undo is compared exactly, because it has to return the old position and not a recomputed
// one.
TEST_P(MoveToTable, PutsTheSelectionWhereAsked)
{
    const MoveCase& c = GetParam();
    EditFixture f(c.size, c.position);
    f.manager->moveTo(c.target);
    EXPECT_NEAR(f.box().xMin(), c.expectedMinX, 1e-4f);
    EXPECT_NEAR(f.box().xMax(), c.expectedMaxX, 1e-4f);
    EXPECT_NEAR(f.box().zMin(), c.target.z(), 1e-4f);
    EXPECT_EQ(f.steps(), 1);
    f.stack.undo();
    EXPECT_EQ(f.model->getPosition(), c.position);
}

// The build area is 200 x 100: the limits are x = +-200, not the tray edge at 100.
INSTANTIATE_TEST_SUITE_P(
    ModelEdits, MoveToTable,
    ::testing::Values(MoveCase{"box from 10 to 30 sent to the centre", {20, 10, 10}, {20, 0, 5}, {0, 0, 0}, -10, 10},
                      MoveCase{"lowest point to the asked height", {20, 10, 10}, {20, 0, 5}, {0, 0, 7}, -10, 10},
                      MoveCase{"stops at the full width", {20, 10, 10}, {0, 0, 5}, {1000, 0, 0}, 180, 200},
                      MoveCase{"an overhanging selection moves freely", {20, 10, 10}, {195, 0, 5}, {1000, 0, 0},
                               990, 1010}),
    CaseNames::byName);

TEST(ModelEdits, MoveKeepsSupportsOnlyForHeightChangesBelowATenthOfAMillimetre)
{
    struct Case
    {
        float z;
        bool kept;
    };
    // The box starts with its lowest point at 0, so z is directly the change in height. 0.005
    // keeps the supports and 0.01 loses them, which places the threshold between those two values.
    // The sideways move of 5 is the same in all cases and does not cost the supports.
    for (const Case c : {Case{0.005f, true}, Case{0.0f, true}, Case{0.01f, false}, Case{5.0f, false}}) {
        EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
        f.manager->moveTo(QVector3D(5, 0, c.z));
        EXPECT_EQ(f.supports.held.contains(f.model), c.kept) << "height " << c.z;
        f.stack.undo();
        EXPECT_EQ(f.supports.held.value(f.model), f.parts) << "undo gives the same supports back, height " << c.z;
    }
}

// The first box spans z from 5 to 15 and has to come down by 5; the second spans -3 to 7 and has
// to rise by 3. One common shift for the whole selection could not bring both to zero.
TEST(ModelEdits, DropToPlatformLowersAndRaisesEachModelByItsOwnLowestPoint)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 10), true);
    const auto low = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(40, 0, 2)));
    f.add({low});
    f.manager->selectInstancesNow({f.model, low->instance.data()});
    // Read after the second add and the selection, so that only the drop is counted.
    const int before = f.steps();
    f.manager->dropToPlatform();
    EXPECT_EQ(f.steps(), before + 1);
    EXPECT_NEAR(f.box().zMin(), 0.0f, 1e-5f);
    EXPECT_NEAR(low->instance->getBound().zMin(), 0.0f, 1e-5f);
    EXPECT_FALSE(f.supports.held.contains(f.model)) << "a drop loses the supports";
    f.stack.undo();
    EXPECT_EQ(f.model->getPosition(), QVector3D(0, 0, 10));
    EXPECT_EQ(low->instance->getPosition(), QVector3D(40, 0, 2));
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
}

TEST(ModelEdits, MoveThenDropGivesLowestPointZero)
{
    EditFixture f;
    f.manager->moveTo(QVector3D(0, 0, 5));
    EXPECT_NEAR(f.box().zMin(), 5.0f, 1e-5f);
    f.manager->dropToPlatform();
    EXPECT_NEAR(f.box().zMin(), 0.0f, 1e-5f);
}

// ---- rotate ----------------------------------------------------------------

TEST(ModelEdits, RotationAboutZKeepsSupportsAndHeightOtherAxesDropBoth)
{
    // The box is 30 high and centred at 20, so it floats 5 above the tray. That gap makes an
    // unwanted drop visible as a changed position.
    EditFixture z(QVector3D(10, 20, 30), QVector3D(0, 0, 20), true);
    z.manager->rotate(RotateRequest{2, 90.0f});
    EXPECT_EQ(z.supports.held.value(z.model), z.parts);
    EXPECT_EQ(z.model->getPosition(), QVector3D(0, 0, 20)) << "no drop under kept supports";

    // A quarter turn about x makes the 20 mm side the height. Around the old centre the box would
    // span 10 to 30, so a lowest point of 0 proves the drop. Undo has to bring back supports,
    // position and attitude together.
    EditFixture x(QVector3D(10, 20, 30), QVector3D(0, 0, 20), true);
    x.manager->rotate(RotateRequest{0, 90.0f});
    EXPECT_FALSE(x.supports.held.contains(x.model));
    EXPECT_NEAR(x.box().zMin(), 0.0f, 1e-4f) << "dropped onto the tray";
    x.stack.undo();
    EXPECT_EQ(x.supports.held.value(x.model), x.parts);
    EXPECT_EQ(x.model->getPosition(), QVector3D(0, 0, 20));
    EXPECT_EQ(x.model->getAttitude(), QQuaternion());
}

// A turn about a world axis multiplies from the left, so the expected value applies the x turn
// first and then the z turn. Turning about the model's own axes would give the opposite order and
// another attitude.
TEST(ModelEdits, SuccessiveTurnsComposeInWorldAxes)
{
    EditFixture f;
    f.manager->rotate(RotateRequest{0, 90.0f});
    f.manager->rotate(RotateRequest{2, 90.0f});
    const QQuaternion expected =
        QQuaternion::fromAxisAndAngle(0, 0, 1, 90.0f) * QQuaternion::fromAxisAndAngle(1, 0, 0, 90.0f);
    // A dot product of 1 means the two unit quaternions match within rounding; it spares a
    // comparison of single components.
    EXPECT_NEAR(QQuaternion::dotProduct(f.model->getAttitude(), expected), 1.0f, 1e-5f);
    EXPECT_EQ(f.steps(), 2);
}

TEST(ModelEdits, AnUnknownAxisKeepsTheRotationButDropsTheSupports)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
    // Axis 3 is none of x, y and z. The request still counts as an edit: it pushes one step and
    // takes the path that drops supports, although the attitude stays as it was.
    f.manager->rotate(RotateRequest{3, 45.0f});
    EXPECT_EQ(f.model->getAttitude(), QQuaternion());
    EXPECT_FALSE(f.supports.held.contains(f.model));
    EXPECT_EQ(f.steps(), 1);
}

// The turn, the reset and the alignment make three steps. A null model is turned away before a
// step is pushed, so the count stays at three.
TEST(ModelEdits, ResetRotationAndFaceAlignmentAreOneStepEach)
{
    EditFixture f;
    f.manager->rotate(RotateRequest{1, 30.0f});
    f.manager->resetRotation();
    EXPECT_EQ(f.model->getAttitude(), QQuaternion());
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(1, 0, 0, 180.0f);
    f.manager->alignFaceToPlane(f.model, turn);
    EXPECT_NEAR(QQuaternion::dotProduct(f.model->getAttitude(), turn), 1.0f, 1e-5f);
    EXPECT_NEAR(f.box().zMin(), 0.0f, 1e-4f);
    EXPECT_EQ(f.steps(), 3);
    f.manager->alignFaceToPlane(nullptr, turn);
    EXPECT_EQ(f.steps(), 3);
}

// ---- scale -----------------------------------------------------------------

ScaleRequest sizeRequest(int axis, float value, float unitFactor = 1.0f)
{
    // For axes 0 to 2 the tests expect the box to measure value times unitFactor along that axis
    // afterwards; a value of 1 with a factor of 25.4 asks for 25.4 mm.
    ScaleRequest request;
    request.kind = 2;
    request.axis = axis;
    request.value = value;
    request.unitFactor = unitFactor;
    return request;
}

ScaleRequest unitRequest(int kind, float value = 1.0f)
{
    // Axis 3 stands for no single axis here. With kind 0 the request switches a millimetre model
    // to inches, which multiplies its scale by 25.4.
    ScaleRequest request;
    request.kind = kind;
    request.axis = 3;
    request.value = value;
    return request;
}

TEST(ModelEdits, SizeRequestsScaleUniformlyToTheSizeWithSupports)
{
    EditFixture f(QVector3D(10, 10, 40), QVector3D(0, 0, 20), true);
    // Going from 40 to 20 in height means a factor of 0.5, and the other two axes take the same
    // factor. Around its centre at 20 the shrunken box would float from 10 to 30, so the last
    // check also shows that it is dropped.
    f.manager->scale(sizeRequest(2, 20.0f));
    EXPECT_EQ(f.model->getScale(), QVector3D(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(f.supports.held.contains(f.model));
    EXPECT_NEAR(f.box().zMin(), 0.0f, 1e-4f);

    EditFixture inch(QVector3D(10, 10, 40), QVector3D(0, 0, 20));
    inch.manager->scale(sizeRequest(2, 1.0f, 25.4f));
    EXPECT_NEAR(inch.box().zMax() - inch.box().zMin(), 25.4f, 1e-3f);
}

TEST(ModelEdits, InchesTwiceConvertOnce)
{
    EditFixture f;
    f.model->setUnit(QStringLiteral("millimeter"));
    f.manager->scale(unitRequest(0));
    EXPECT_NEAR(f.model->getScale().x(), 25.4f, 1e-4f);
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("inch"));
    // The second request passes the current percentage back in. The model's unit is already inch,
    // so the scale stays 25.4; a second conversion would make it about 645.
    f.manager->scale(unitRequest(0, f.manager->scalePercent()));
    EXPECT_NEAR(f.model->getScale().x(), 25.4f, 1e-4f);
}

// An inch switch and its undo give back the very bytes of the scale and the
// unit name; redo gives the switched state again.
TEST(ModelEdits, UndoOfAnInchSwitchRestoresTheExactScaleAndTheUnit)
{
    EditFixture f;
    f.model->setUnit(QStringLiteral("millimeter"));
    // Uneven values without an exact binary form: multiplying by 25.4 and dividing back could miss
    // them by a last bit, so the test passes only if the old scale was stored. Setting scale and
    // unit directly pushes no step.
    f.model->setScale(QVector3D(0.3f, 0.7f, 1.1f));
    const QVector3D start = f.model->getScale();
    f.manager->scale(unitRequest(0));
    const QVector3D inches = f.model->getScale();
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("inch"));
    f.stack.undo();
    EXPECT_TRUE(sameBytes(f.model->getScale(), start));
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("millimeter"));
    f.stack.redo();
    EXPECT_TRUE(sameBytes(f.model->getScale(), inches));
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("inch"));
    f.stack.undo();
    EXPECT_TRUE(sameBytes(f.model->getScale(), start));
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("millimeter"));
    // A later plain scale of the restored model is not converted again.
    f.manager->scale(sizeRequest(0, 20.0f));
    // The restored model is 3 mm wide and must end at 20. If the inch state had survived the undo
    // and been applied again, the width would be 508.
    EXPECT_NEAR(f.box().xMax() - f.box().xMin(), 20.0f, 1e-3f);
}

TEST(ModelEdits, ResetScaleNeedsExactlyOneModel)
{
    EditFixture f;
    // Doubles the 10 mm box, so the reset has something to take back.
    f.manager->scale(sizeRequest(0, 20.0f));
    f.manager->updatePanels();
    f.manager->resetScale();
    EXPECT_NEAR(f.model->getScale().x(), 1.0f, 1e-5f);
    const auto other = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(50, 0, 5)));
    f.add({other});
    f.manager->selectInstancesNow({f.model, other->instance.data()});
    // With two models selected the reset pushes nothing, so the count before it must still hold
    // afterwards.
    const int before = f.steps();
    f.manager->resetScale();
    EXPECT_EQ(f.steps(), before);
}

struct RefusedScale
{
    const char* name;
    QVector3D size;
    ScaleRequest request;
    float scalePercent;  // forced before the request; NaN leaves it
};

void PrintTo(const RefusedScale& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class RefusedScaleTable : public ::testing::TestWithParam<RefusedScale>
{
};

TEST_P(RefusedScaleTable, PushesNothingAndLeavesTheModel)
{
    const RefusedScale& c = GetParam();
    EditFixture f(c.size, QVector3D(0, 0, 5));
    // NaN equals nothing, not even itself, so the marker for "leave the percentage alone" can only
    // be recognised with isnan().
    if (!std::isnan(c.scalePercent)) {
        // A drag that ran the percentage down to zero.
        f.manager->beginInteractiveScale();
        // A drag factor is floored at 0.1, so this drag cannot bring the percentage to zero by
        // itself; the updateAfterScale() call below passes the zero in.
        f.manager->dragScaleSelection(QVector3D(1, 1, 1) * c.scalePercent);
        f.manager->endInteractiveScale();
        f.manager->updateAfterScale(c.scalePercent);
    }
    // Scale and step count are read after the optional drag, whose own effects must not be taken
    // for those of the refused request.
    const QVector3D scale = f.model->getScale();
    const int before = f.steps();
    f.manager->scale(c.request);
    EXPECT_EQ(f.steps(), before);
    EXPECT_EQ(f.model->getScale(), scale);
}

// Used in two roles: as the marker in scalePercent and as the bad value of one of the cases.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Bringing a box of zero height to 10 would need 10 / 0, and an infinite unit factor turns a size
// of 5 into infinity. Only the second case has a finite scalePercent and so runs the drag first.
INSTANTIATE_TEST_SUITE_P(
    ModelEdits, RefusedScaleTable,
    ::testing::Values(RefusedScale{"a flat model along its zero extent", {10, 10, 0}, sizeRequest(2, 10.0f), kNaN},
                      RefusedScale{"a factor while the percentage is zero", {10, 10, 10}, sizeRequest(3, 2.0f), 0.0f},
                      RefusedScale{"a non-finite value", {10, 10, 10}, sizeRequest(0, kNaN), kNaN},
                      RefusedScale{"an infinite unit factor", {10, 10, 10},
                                   sizeRequest(0, 5.0f, std::numeric_limits<float>::infinity()), kNaN}),
    CaseNames::byName);

// ---- requests that find nothing to edit ------------------------------------

TEST(ModelEdits, AnEmptySelectionPushesNoStepOffTheStack)
{
    EditFixture f;
    f.stack.setUndoLimit(8);
    f.manager->moveTo(QVector3D(30, 0, 0));
    f.manager->clearSelectionWithUndo();
    // Clearing the selection goes through the undo stack itself, so the count is read after it.
    // From here on the requests have no model to work on.
    const int before = f.steps();
    f.manager->moveTo(QVector3D(1, 2, 3));
    f.manager->dropToPlatform();
    f.manager->duplicateSelected();
    f.manager->mirror(1);
    f.manager->rotate(RotateRequest{0, 10.0f});
    f.manager->resetRotation();
    f.manager->scale(sizeRequest(0, 5.0f));
    f.manager->resetScale();
    f.manager->setSelectionElevation(4.0f);
    EXPECT_EQ(f.steps(), before);
    // An unchanged record count shows that duplicating with nothing selected added no model
    // either.
    EXPECT_EQ(f.manager->instanceRecordList().size(), 1);
}

// The bare instance has no mesh, hence no extent to place or measure. In a mixed selection the
// edits pass over it and still reach the box; when it is selected alone, nothing is left to edit
// and no step is pushed.
TEST(ModelEdits, AModelWithoutABoxIsSkippedByMovesAndScales)
{
    EditFixture f;
    auto empty = makeRecord(QSharedPointer<OrvoModelInstance>::create());
    f.add({empty});
    f.manager->selectInstancesNow({f.model, empty->instance.data()});
    f.manager->moveTo(QVector3D(30, 0, 0));
    EXPECT_NEAR(f.model->getPosition().x(), 30.0f, 1e-5f);
    EXPECT_EQ(empty->instance->getPosition(), QVector3D());
    f.manager->scale(sizeRequest(0, 20.0f));
    EXPECT_EQ(empty->instance->getScale(), QVector3D(1, 1, 1));
    f.manager->selectInstancesNow({empty->instance.data()});
    const int before = f.steps();
    f.manager->moveTo(QVector3D(1, 1, 1));
    f.manager->scale(sizeRequest(0, 20.0f));
    f.manager->dropToPlatform();
    EXPECT_EQ(f.steps(), before);
}

// The last constructor argument leaves the manager without a support delegate, so an edit that
// called it unchecked would crash here. The edits are chosen to cover both turns that drop
// supports and turns that keep them, as well as the three kinds of drag.
TEST(ModelEdits, EveryEditRunsWithoutASupportEditor)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), false, false);
    f.manager->moveTo(QVector3D(10, 0, 2));
    f.manager->dropToPlatform();
    f.manager->rotate(RotateRequest{0, 30.0f});
    f.manager->rotate(RotateRequest{2, 30.0f});
    f.manager->scale(sizeRequest(0, 20.0f));
    f.manager->scale(unitRequest(0));
    f.manager->duplicateSelected();
    f.manager->beginInteractiveMove();
    f.manager->dragMoveSelection(1, 1);
    f.manager->endInteractiveMove();
    f.manager->beginInteractiveRotate();
    f.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(0, 0, 1, 10), true);
    f.manager->endInteractiveRotate();
    f.manager->beginInteractiveScale();
    f.manager->dragScaleSelection(QVector3D(2, 2, 2));
    f.manager->endInteractiveScale();
    // Winds back to the state just after the add, which also takes the duplicate out, so one
    // record remains.
    f.undoAll();
    EXPECT_EQ(f.model->getPosition(), QVector3D(0, 0, 5));
    EXPECT_EQ(f.manager->instanceRecordList().size(), 1);
}

// ---- drags -----------------------------------------------------------------

TEST(ModelEdits, AClickWithoutMovementPushesNothing)
{
    EditFixture f;
    f.manager->beginInteractiveMove();
    f.manager->endInteractiveMove();
    f.manager->beginInteractiveRotate();
    f.manager->endInteractiveRotate();
    f.manager->beginInteractiveScale();
    f.manager->endInteractiveScale();
    f.manager->snapshotSelection();
    f.manager->commitSelectionChange();
    EXPECT_EQ(f.steps(), 0);
}

TEST(ModelEdits, DragStepsShowAtOnceMarkDirtyAndBecomeOneStep)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
    // Move steps add up: (3, 0) and (2, 1) lead to (5, 1). The dirty mark is counted once per
    // step, and the fixture's cleared log makes that count exact. Undo must go back to the
    // position at the press, not to the one between the two steps.
    f.manager->beginInteractiveMove();
    f.manager->dragMoveSelection(3, 0);
    f.manager->dragMoveSelection(2, 1);
    EXPECT_EQ(f.model->getPosition(), QVector3D(5, 1, 5));
    EXPECT_EQ(f.steps(), 0) << "the stack is untouched during the drag";
    EXPECT_EQ(f.log.count("onSceneDirty"), 2);
    EXPECT_EQ(f.supports.held.value(f.model), f.parts) << "the supports follow a move";
    f.manager->endInteractiveMove();
    EXPECT_EQ(f.steps(), 1);
    f.stack.undo();
    EXPECT_EQ(f.model->getPosition(), QVector3D(0, 0, 5));
    f.stack.redo();
    EXPECT_EQ(f.model->getPosition(), QVector3D(5, 1, 5));
}

TEST(ModelEdits, ArrowNudgesMoveAtOnceMarkDirtyAndPushNothing)
{
    EditFixture f;
    // The same call as in a drag, but without begin and end around it, so no start state is
    // recorded. The model moves and the scene is marked dirty, while undo knows nothing of the
    // nudge.
    f.manager->dragMoveSelection(1, 0);
    f.manager->dragMoveSelection(0, -1);
    EXPECT_EQ(f.model->getPosition(), QVector3D(1, -1, 5));
    EXPECT_EQ(f.log.count("onSceneDirty"), 2);
    EXPECT_EQ(f.steps(), 0);
}

TEST(ModelEdits, AMoveDragStopsAtTheLimitUnlessAlreadyOutside)
{
    EditFixture f(QVector3D(20, 10, 10), QVector3D(0, 0, 5));
    f.manager->beginInteractiveMove();
    // The box is 20 wide, so its right side at 200 means the centre has stopped at 190.
    f.manager->dragMoveSelection(500, 0);
    EXPECT_NEAR(f.box().xMax(), 200.0f, 1e-4f);
    f.manager->endInteractiveMove();
    f.model->setPosition(QVector3D(195, 0, 5));
    f.manager->selectInstancesNow({f.model});  // refreshes the boxes
    // Centred at 195 the box already reaches 205. The limit no longer applies, and 195 + 500 + 10
    // puts the right side at 705.
    f.manager->dragMoveSelection(500, 0);
    EXPECT_NEAR(f.box().xMax(), 705.0f, 1e-3f);
}

TEST(ModelEdits, UndoOfADragRestoresThePressTimeValuesOfTheModelsSelectedThen)
{
    EditFixture f;
    const auto other = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(40, 0, 5)));
    f.add({other});
    f.manager->selectInstancesNow({f.model});
    f.manager->beginInteractiveRotate();
    // Unlike move steps, rotation steps do not add up: 20 and then 50 degrees give 50, not 70.
    // Each call sets the attitude from the one held at the press.
    f.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(0, 0, 1, 20), true);
    f.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(0, 0, 1, 50), true);
    EXPECT_NEAR(QQuaternion::dotProduct(f.model->getAttitude(), QQuaternion::fromAxisAndAngle(0, 0, 1, 50)), 1.0f,
                1e-5f)
        << "the rotation is the whole turn since the press";
    f.manager->endInteractiveRotate();
    f.stack.undo();
    EXPECT_EQ(f.model->getAttitude(), QQuaternion());
    // The second model was in the scene but not selected at the press, so neither the drag nor its
    // undo may touch it.
    EXPECT_EQ(other->instance->getAttitude(), QQuaternion());
    EXPECT_EQ(other->instance->getPosition(), QVector3D(40, 0, 5));
}

TEST(ModelEdits, AFreeRotationDropsTheSupportsAtTheFirstStepAndUndoGivesTheSameBack)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
    f.manager->beginInteractiveRotate();
    // The last argument is false for a free turn, which no longer fits the supports under the
    // model. They go at the first step, and the second step must not remove them again, hence the
    // count of one.
    f.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(1, 0, 0, 10), false);
    EXPECT_FALSE(f.supports.held.contains(f.model));
    f.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(1, 0, 0, 20), false);
    EXPECT_EQ(f.log.count("support.removeSupportsOfInstance"), 1);
    f.manager->endInteractiveRotate();
    f.stack.undo();
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);

    EditFixture ring(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
    ring.manager->beginInteractiveRotate();
    // With true, the turn is about the vertical axis and supports stay. The support fake must then
    // be told of the rotation, which is what a non-empty list of turns shows.
    ring.manager->dragRotateSelection(QQuaternion::fromAxisAndAngle(0, 0, 1, 10), true);
    ring.manager->endInteractiveRotate();
    EXPECT_EQ(ring.supports.held.value(ring.model), ring.parts) << "the vertical ring keeps them";
    EXPECT_FALSE(ring.supports.turns.isEmpty());
}

TEST(ModelEdits, ScaleDragFactorsMultiplyAndAreFlooredAtATenth)
{
    EditFixture f(QVector3D(10, 10, 10), QVector3D(0, 0, 5), true);
    f.manager->updatePanels();
    f.manager->beginInteractiveScale();
    // 70 px right, then 70 px left: 1 + 70/70 and 1 - 70/70.
    f.manager->dragScaleSelection(QVector3D(2, 2, 2));
    EXPECT_FALSE(f.supports.held.contains(f.model)) << "a scale drag drops the supports at once";
    // The factor of 0 is raised to 0.1 before it multiplies the current scale: 1 x 2 x 0.1 = 0.2.
    // Without the floor the scale would become zero, and no later factor could bring the model
    // back.
    f.manager->dragScaleSelection(QVector3D(0, 0, 0));
    EXPECT_NEAR(f.model->getScale().x(), 0.2f, 1e-6f);
    EXPECT_GT(f.model->getScale().z(), 0.0f);
    EXPECT_NE(f.model->getScale(), QVector3D(1, 1, 1));
    EXPECT_NEAR(f.manager->scalePercent(), 0.2f, 1e-6f);
    EXPECT_EQ(f.steps(), 0);
    f.manager->endInteractiveScale();
    EXPECT_EQ(f.steps(), 1);
    f.stack.undo();
    EXPECT_EQ(f.model->getScale(), QVector3D(1, 1, 1));
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    // The percentage is state of the manager beside the model's scale, so undo has to restore
    // both.
    EXPECT_FLOAT_EQ(f.manager->scalePercent(), 1.0f);
}

TEST(ModelEdits, ARubberBandEndingOnTheSameSetPushesNothing)
{
    EditFixture f;
    const auto other = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(40, 0, 5)));
    f.add({other});
    f.manager->selectInstancesNow({f.model, other->instance.data()});
    const int before = f.steps();
    // selectInstancesNow() changes the selection without a step. Snapshot and commit around it
    // decide whether the change is worth one, and they compare sets: the same two models in
    // reverse order push nothing.
    f.manager->snapshotSelection();
    f.manager->selectInstancesNow({other->instance.data(), f.model});
    f.manager->commitSelectionChange();
    EXPECT_EQ(f.steps(), before);
    f.manager->snapshotSelection();
    // Dropping one model from the selection is a real change, so this commit pushes one step, and
    // undo selects both again.
    f.manager->selectInstancesNow({f.model});
    f.manager->commitSelectionChange();
    EXPECT_EQ(f.steps(), before + 1);
    f.stack.undo();
    EXPECT_EQ(f.manager->selectedRecords().size(), 2);
}

// ---- duplicate -------------------------------------------------------------

bool overlapInPlan(const OrvoBoundingBox& a, const OrvoBoundingBox& b)
{
    // Boxes overlap only if their ranges cross in both x and y; height is ignored. The strict
    // comparisons let boxes that merely touch, such as 0 to 10 and 10 to 20, count as apart.
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(ModelEdits, DuplicatingTwoModelsMakesTwoSelectedCopiesApartInOneStep)
{
    EditFixture f;
    const auto other = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(30, 0, 5)));
    f.add({other});
    f.manager->selectInstancesNow({f.model, other->instance.data()});
    const int before = f.steps();
    f.manager->duplicateSelected();
    ASSERT_EQ(f.manager->instanceRecordList().size(), 4);
    EXPECT_EQ(f.steps(), before + 1);
    OrvoInstanceRecordList copies = f.manager->selectedRecords();
    ASSERT_EQ(copies.size(), 2);
    QList<OrvoBoundingBox> boxes;
    for (const auto& record : f.manager->instanceRecordList())
        boxes.append(record->instance->getBound());
    // Compares each pair once, six for four models, so copies are checked against each other as
    // well as against the sources.
    for (int i = 0; i < boxes.size(); ++i) {
        for (int j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlapInPlan(boxes[i], boxes[j])) << i << " and " << j;
    }
    const OrvoInstanceRecordList sources = {f.record, other};
    // Copies are expected in the order of their sources, which lets index i pair them. Equal child
    // pointers mean the mesh is shared, not copied.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copies[i]->instance, sources[i]->instance);
        EXPECT_EQ(copies[i]->instance->getChild(0), sources[i]->instance->getChild(0)) << "the copy shares the mesh";
    }
    // A weak pointer watches the copy without owning it. The list of copies holds strong
    // references and has to be emptied, or the test itself would keep the copy alive.
    const QWeakPointer<OrvoModelInstance> weak = copies.first()->instance;
    copies.clear();
    f.stack.undo();
    EXPECT_EQ(f.manager->instanceRecordList().size(), 2);
    // Pushing a new step after the undo discards the undone duplicate from the stack, and clearing
    // the stack then releases the remaining commands. If the copy still exists after that,
    // something outside the stack holds it.
    f.manager->deleteAllWithUndo();
    f.stack.clear();
    EXPECT_TRUE(weak.isNull()) << "nothing keeps a removed copy alive";
}

TEST(ModelEdits, ACountOfThreeCopiesTheCopiesOfEachRun)
{
    EditFixture f;
    // After a run only the new copy is selected, so the next run copies that one: 1 + 3 = 4
    // models. If the sources stayed selected as well, the number would double each time and reach
    // 8.
    for (int i = 0; i < 3; ++i)
        f.manager->duplicateSelected();
    EXPECT_EQ(f.manager->instanceRecordList().size(), 4);
    EXPECT_EQ(f.steps(), 3);
}

}  // namespace
