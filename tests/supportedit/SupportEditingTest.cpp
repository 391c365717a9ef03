// Hand editing of supports without probes: selecting chains by click and
// rubber band, the readout the panels get, the braces a press takes along,
// arrow-key turns of heads and the size edits of the edit panel, each with
// its undo step.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "supports/OrvoSupportParam.h"

#include <QtMath>

namespace {

using namespace SupportChains;

// Collects what the manager reports to the panels.
class SizesPanel : public OrvoUIDelegate
{
public:
    // Appends in the order of the calls, so last() is the newest report and an empty list means
    // that nothing was reported.
    void onSupportSizesChanged(const OrvoSupportSizes& sizes) override { reported.append(sizes); }
    QList<OrvoSupportSizes> reported;
};

// Two tray chains, a chain standing on the model and a strut share one model. A panel and a signal
// spy listen to the manager, so tests can check what is reported along with the records and the
// undo stack.
class SupportEditingTest : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        // The parameters are shared by the whole process, so they are noted before the first
        // change and written back in TearDown.
        saved = param->snapshot();
        // A head starts at this ratio times its touch radius: 0.8 * 0.5 = 0.4, the value the ratio
        // test expects back after undo.
        param->setHeadRatio(0.8f, false);
        tray = trayChain(supports, {0, 0, 10});
        other = trayChain(supports, {6, 0, 10});
        onModel = modelChain(supports, {20, 0, 12}, {20, 0, 4});
        strutChain = strut(supports, {30, 0, 10}, {30, 0, 5});
        generate(supports);
        manager.addModifyDelegate(&panel);
        // Created after generate, so signals sent while the chains are built are not counted.
        changes = std::make_unique<QSignalSpy>(&manager, &OrvoSupportManager::sig_supportChanged);
    }
    // Writes back the four parameters that the set-up and the tests change; a test that changes
    // another one has to add it here. The panel is a member of the fixture, so the manager has to
    // forget its address before the fixture is destroyed.
    void TearDown() override
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        param->setHeadRatio(saved.headRatio, false);
        param->setHeadLength(saved.headLength, false);
        param->setBodyRadius(saved.bodyRadius, false);
        param->setTouchRadius(saved.touchRadius, false);
        manager.removeModifyDelegate(&panel);
    }
    // Replaces the whole selection, entries of other models included, and pushes no undo step.
    void select(const SupportInstanceList& parts)
    {
        manager.replaceSupportSelection({{&model, spSupportInstanceList::create(parts)}});
    }
    // A model without an entry gives a null list, which is returned as an empty one, so tests need
    // no null check.
    SupportInstanceList selectedOf(OrvoModelInstance* m) const
    {
        const spSupportInstanceList list = manager.selectedSupports().value(m);
        return list ? *list : SupportInstanceList();
    }

    OrvoSupportParam::Snapshot saved;
    OrvoModelInstance model;
    ModelSupports supports{&model};
    TrayChain tray;
    TrayChain other;
    ModelChain onModel;
    StrutChain strutChain;
    SizesPanel panel;
    std::unique_ptr<QSignalSpy> changes;
};

// ---- selection -------------------------------------------------------------

TEST_F(SupportEditingTest, AClickSelectsTheWholeChainOnceAndUndoEmptiesTheSelection)
{
    manager.selectSupportInstance(tray.head.data());
    // The order is part of the check: a chain is listed from the foot upwards, whichever part was
    // clicked. Later tests use first() as the foot for this reason.
    EXPECT_EQ(selectedOf(&model), (SupportInstanceList{tray.foot, tray.body, tray.joint, tray.head, tray.touch}));
    const int steps = stack.count();
    manager.selectSupportInstance(tray.touch.data());
    EXPECT_EQ(stack.count(), steps) << "an already selected part pushes nothing";
    ASSERT_FALSE(panel.reported.isEmpty());
    // The sizes are those of the clicked chain: touch radius 0.5, head length 3, body radius 1 and
    // the ratio from the set-up.
    const OrvoSupportSizes sizes = panel.reported.last();
    EXPECT_FLOAT_EQ(sizes.touchRadius, 0.5f);
    EXPECT_FLOAT_EQ(sizes.headLength, 3.0f);
    EXPECT_FLOAT_EQ(sizes.bodyRadius, 1.0f);
    EXPECT_FLOAT_EQ(sizes.headRatio, 0.8f);
    // One undo empties the selection, because the second click on the same chain pushed no step.
    stack.undo();
    EXPECT_TRUE(manager.selectedSupports().isEmpty());
    expectInvariants("undone");
}

TEST_F(SupportEditingTest, ClicksOnTwoModelsKeepOneChainEachAndUndoGivesTheFirstModelsBack)
{
    OrvoModelInstance second;
    ModelSupports secondSupports(&second);
    const TrayChain far = trayChain(secondSupports, {50, 0, 10});
    generate(secondSupports);
    manager.selectSupportInstance(tray.touch.data());
    manager.selectSupportInstance(far.touch.data());
    // A click on another model adds an entry next to the first one, so both chains of five parts
    // stay selected.
    EXPECT_EQ(selectedOf(&model).size(), 5);
    EXPECT_EQ(selectedOf(&second).size(), 5);
    stack.undo();
    EXPECT_EQ(selectedOf(&model).size(), 5);
    EXPECT_EQ(selectedOf(&second).size(), 5) << "undo re-applies the first model's old selection only";
}

TEST_F(SupportEditingTest, AHeadOnlyChainReportsNothingAndAStrutReportsTheParameters)
{
    ModelSupports lone(&model);
    // A chain built by hand from a touch point and a head, linked both ways, with no body or
    // anything else below. The panel must not get sizes from it.
    const auto touch = record(OrvoSupportPoint::TopTouch, {40, 0, 2}, {40, 0, 2}, 0.5f, 0.5f);
    const auto head = record(OrvoSupportPoint::TopHead, {40, 0, 2}, {40, 0, 0}, 0.4f, 1.0f);
    touch->successor = head;
    head->predecessors.append(touch);
    auto touchPart = spOrvoSupportInstance::create();
    auto headPart = spOrvoSupportInstance::create();
    touchPart->setSupportPoint(touch);
    headPart->setSupportPoint(head);
    manager.applySupportSelection(&model, spSupportInstanceList::create(SupportInstanceList{headPart, touchPart}));
    EXPECT_TRUE(panel.reported.isEmpty());

    // The chains have a head length of 3, so 2.25 in the report can only have come from the
    // parameters.
    OrvoSupportParam::instance()->setHeadLength(2.25f, false);
    manager.selectSupportInstance(strutChain.touch.data());
    // Exactly one report in total, which also confirms that the head-only chain above sent none.
    ASSERT_EQ(panel.reported.size(), 1);
    EXPECT_FLOAT_EQ(panel.reported.first().headLength, 2.25f);
    EXPECT_FLOAT_EQ(panel.reported.first().headRatio, 0.8f);
}

TEST_F(SupportEditingTest, ARubberBandSelectsChainsFromAboveTheirBranchingPoint)
{
    // A second head resting on tray's joint: the chain branches there.
    const auto branchTouch = record(OrvoSupportPoint::TopTouch, {1, 0, 9}, {1, 0, 9}, 0.5f, 0.5f);
    // Ends at (0, 0, 7), where tray's joint sits: its top is at z 10 and its head is 3 long.
    const auto branchHead = record(OrvoSupportPoint::TopHead, {1, 0, 9}, {0, 0, 7}, 0.4f, 1.0f);
    const spOrvoSupportPoint joint = tray.joint->supportPoint();
    branchTouch->successor = branchHead;
    branchHead->predecessors.append(branchTouch);
    branchHead->successor = joint;
    joint->predecessors.append(branchHead);
    auto branchPart = spOrvoSupportInstance::create();
    branchPart->setSupportPoint(branchHead);
    branchPart->setModelInstance(&model);
    // The record has to point back to its part for the selection to find it. The touch point above
    // gets no part, which is why it is missing from the expected lists.
    branchHead->instance = branchPart;

    // The band holds the branch's head and the body of the other chain. The branch is taken from
    // above the joint, so tray's trunk stays out; the other chain has no branching and is taken
    // whole.
    manager.selectChainsInRubberBand({branchPart.data(), other.body.data()});
    EXPECT_EQ(selectedOf(&model), (SupportInstanceList{branchPart, other.foot, other.body, other.joint, other.head,
                                                       other.touch}));
    // Two parts of the same trunk are in the band. Expected are tray's five parts plus the
    // branch's head, six in all, with none listed twice.
    manager.selectChainsInRubberBand({tray.body.data(), tray.foot.data()});
    EXPECT_EQ(selectedOf(&model).size(), 6) << "the trunk and all its branches, once";
    EXPECT_TRUE(selectedOf(&model).contains(branchPart));

    manager.selectChainsInRubberBand({});
    EXPECT_TRUE(manager.selectedSupports().isEmpty());
    // The local copy hides the fixture's counter of the same name, so the counter is read through
    // this.
    const int draws = this->draws.count;
    manager.selectChainsInRubberBand({});
    EXPECT_EQ(this->draws.count, draws) << "nothing selected, nothing to do";
    joint->predecessors.removeAll(branchHead);
}

TEST_F(SupportEditingTest, TheRubberBandsStepUndoesToTheSelectionBeforeIt)
{
    manager.selectSupportInstance(tray.touch.data());
    // Comes between the click and the band, so the selection standing here, tray's chain, is the
    // one that undo has to bring back.
    manager.onEndRefresh();
    manager.selectChainsInRubberBand({other.touch.data()});
    // The band changes the selection without a step of its own; this call makes it one that can be
    // undone.
    manager.pushBoxSelection();
    EXPECT_EQ(selectedOf(&model).first(), other.foot);
    stack.undo();
    EXPECT_EQ(selectedOf(&model).first(), tray.foot);
    stack.redo();
    EXPECT_EQ(selectedOf(&model).first(), other.foot);
}

TEST_F(SupportEditingTest, BracesOfThePressedChainAreFiledOnceHoweverOftenTheDragMoves)
{
    const spOrvoSupportInstance braceAB = brace(supports, tray, other);
    manager.capturePressedChain(tray.touch.data());
    // Called twice, as a drag would on each move; the brace must still be filed once.
    manager.mapBracesToOtherEnds();
    manager.mapBracesToOtherEnds();
    // Looked up by the body at the far end of the brace, the one that does not belong to the
    // pressed chain.
    const spSupportInstanceList filed = manager.pressBraceLinks().value(other.body.data());
    ASSERT_TRUE(filed);
    EXPECT_EQ(*filed, SupportInstanceList{braceAB});

    // A release that moved nothing puts the braces back, each once.
    supports.group->removeChild(braceAB.data());
    // The brace has just been taken out of the group by hand. Finishing twice shows that the
    // second call does not add it again.
    manager.finishPartDrag({}, {0, 0, 1}, false, {});
    manager.finishPartDrag({}, {0, 0, 1}, false, {});
    int inGroup = 0;
    // Adds 1 for each child that is the brace; containsNode would say yes to a duplicate too.
    for (const spOrvoNode& child : supports.group->getChildren())
        inGroup += child == braceAB;
    EXPECT_EQ(inGroup, 1);
}

// ---- nudges ----------------------------------------------------------------

struct NudgeCase
{
    const char* name;
    int kind;
    QVector3D direction;
    QVector3D axis;
};

void PrintTo(const NudgeCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// headTiltAxis is static, so these cases need neither a manager nor any chains.
class SupportNudgeAxis : public ::testing::TestWithParam<NudgeCase>
{
};

TEST_P(SupportNudgeAxis, TheKeyAndTheSignsOfTheDirectionGiveTheAxis)
{
    const NudgeCase& c = GetParam();
    // Starts as the zero vector, which is also what the case with a direction that is not a number
    // expects at the end.
    QVector3D axis;
    OrvoSupportManager::headTiltAxis(c.kind, axis, c.direction);
    EXPECT_EQ(axis, c.axis);
}

// The axes are not normalised, and each one stands at a right angle to its direction: (1, 1, 1)
// and (0, 1, -1) give 0 + 1 - 1 = 0. On a vertical head, opposite keys give opposite axes.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportNudgeAxis,
    ::testing::Values(NudgeCase{"up on a vertical head", 0, {0, 0, 1}, {-1, 0, 0}},
                      NudgeCase{"down on a vertical head", 1, {0, 0, 1}, {1, 0, 0}},
                      NudgeCase{"up on a leaning head", 0, {1, 0, 1}, {0, -1, 0}},
                      NudgeCase{"left on a vertical head", 2, {0, 0, 1}, {0, 1, 0}},
                      NudgeCase{"right on a vertical head", 3, {0, 0, 1}, {0, -1, 0}},
                      NudgeCase{"left with x and y positive", 2, {1, 1, 1}, {0, 1, -1}},
                      NudgeCase{"right with x positive and y negative", 3, {1, -1, 1}, {0, 1, 1}},
                      NudgeCase{"left with x negative and y zero", 2, {-1, 0, 1}, {-1, 0, -1}},
                      NudgeCase{"right with x and y negative", 3, {-1, -1, 1}, {1, 0, 1}},
                      NudgeCase{"no axis for a direction that is not a number", 0, {std::nanf(""), 0, 1}, {}}),
    CaseNames::byName);

TEST_F(SupportEditingTest, UpAndLeftTurnAVerticalHeadFiveDegreesAndUndoTurnsItBack)
{
    const spOrvoSupportPoint head = tray.head->supportPoint();
    const float L = head->length;
    // A copy, since the nudge writes to the record itself.
    const QVector3D end = head->endPoint;
    select({tray.head});
    manager.nudgeSelectedUp();
    // The head hangs down from its start. Turning (0, 0, -L) by 5 degrees about (-1, 0, 0) moves
    // the end by -L * sin(5) in y, about 0.26 for a length of 3. The length must not change.
    EXPECT_NEAR(head->endPoint.y(), end.y() - L * std::sin(qDegreesToRadians(5.0f)), 1e-5);
    EXPECT_NEAR((head->endPoint - head->startPoint).length(), L, 1e-5);
    // Joint and body both begin at the head's end, so both have to follow it or the chain comes
    // apart.
    EXPECT_EQ(tray.joint->supportPoint()->startPoint, head->endPoint);
    EXPECT_EQ(tray.body->supportPoint()->startPoint, head->endPoint);
    EXPECT_EQ(changes->count(), 1);
    stack.undo();
    EXPECT_NEAR((head->endPoint - end).length(), 0.0f, 1e-5);
    EXPECT_EQ(tray.body->supportPoint()->startPoint, head->endPoint);
    // The undo made the head vertical again, so the same formula now holds for x, with (0, 1, 0)
    // as the axis.
    manager.nudgeSelectedLeft();
    EXPECT_NEAR(head->endPoint.x(), end.x() - L * std::sin(qDegreesToRadians(5.0f)), 1e-5);
    expectInvariants("nudged");
}

TEST_F(SupportEditingTest, NudgesInARowAreOneStepAndAnEmptySelectionOnlyRedraws)
{
    const int before = stack.count();
    const int draws = this->draws.count;
    // Nothing is selected yet: no step is pushed, but one redraw is still asked for.
    manager.nudgeSelectedUp();
    EXPECT_EQ(stack.count(), before);
    EXPECT_EQ(this->draws.count, draws + 1);
    // The chain of this touch point does have a head, but a nudge turns selected heads and does
    // not search the chain for one.
    select({tray.touch});
    manager.nudgeSelectedUp();
    EXPECT_EQ(stack.count(), before) << "a selection without an upper head turns nothing";

    const QVector3D end = tray.head->supportPoint()->endPoint;
    select({tray.head});
    // Three turns of 5 degrees merge into one step, so the single undo below has to take back all
    // 15.
    for (int i = 0; i < 3; ++i)
        manager.nudgeSelectedDown();
    EXPECT_EQ(stack.count(), before + 1);
    stack.undo();
    EXPECT_NEAR((tray.head->supportPoint()->endPoint - end).length(), 0.0f, 1e-5);
}

TEST_F(SupportEditingTest, ABraceOnTheJointIsCutByANudgeAndComesBackOnUndo)
{
    TrayChain jointHost;
    // brace() joins the body fields of two chains, so a chain that has just this field set is
    // enough to hang the brace on the joint.
    jointHost.body = tray.joint;  // the brace hangs on the joint
    const spOrvoSupportInstance braceJ = brace(supports, jointHost, other);
    const spOrvoSupportPoint braceRecord = braceJ->supportPoint();
    select({tray.head});
    // The joint moves along with the head's end, so a brace on it is removed within the nudge's
    // step, from the list, the scene group and both ends' link lists.
    manager.nudgeSelectedUp();
    EXPECT_FALSE(supports.list->contains(braceJ));
    EXPECT_FALSE(supports.group->containsNode(braceJ.data()));
    EXPECT_TRUE(tray.joint->supportPoint()->braces.isEmpty());
    EXPECT_TRUE(other.body->supportPoint()->braces.isEmpty());
    expectInvariants("cut");
    stack.undo();
    EXPECT_TRUE(supports.list->contains(braceJ));
    EXPECT_EQ(tray.joint->supportPoint()->braces, QList<spOrvoSupportPoint>{braceRecord});
    EXPECT_EQ(other.body->supportPoint()->braces, QList<spOrvoSupportPoint>{braceRecord});
    // The brace's own list of bodies has to be complete again too, not just the bodies' lists of
    // braces.
    EXPECT_EQ(braceRecord->bracedBodies.size(), 2);
    expectInvariants("joined");
    stack.redo();
    EXPECT_FALSE(supports.list->contains(braceJ));
}

// ---- size edits ------------------------------------------------------------

TEST_F(SupportEditingTest, HeadLengthStepsWithoutAStartAreOneStepAndTheEndPushesNothing)
{
    OrvoSupportParam* param = OrvoSupportParam::instance();
    const spOrvoSupportPoint head = tray.head->supportPoint();
    const float original = head->length;
    select({tray.head});
    const int before = stack.count();
    // No start call comes first, so the first step has to note the old length itself, and the
    // later ones join its undo step. The parameter is set before each edit.
    for (float length : {3.5f, 4.0f, 4.5f, 5.0f, 5.5f}) {
        param->setHeadLength(length, false);
        manager.onEditHeadLength(length);
    }
    // The five edits are on the stack already as one step, so the end must not add a second.
    manager.onEndEditSupportHeadLength();
    EXPECT_EQ(stack.count(), before + 1);
    EXPECT_NEAR(head->length, 5.5f, 1e-5);
    stack.undo();
    // Back to the length before the first edit and not to the 5.0 of the step before the last.
    EXPECT_NEAR(head->length, original, 1e-5);
    EXPECT_EQ(tray.joint->supportPoint()->startPoint, head->endPoint) << "the joint stays attached";
    EXPECT_EQ(tray.body->supportPoint()->startPoint, head->endPoint);
    expectInvariants("undone");
}

TEST_F(SupportEditingTest, BodyRadiusStepsAreOneStepHoldingTheRadiiFromBefore)
{
    OrvoSupportParam* param = OrvoSupportParam::instance();
    // Joints are selected here, not bodies: the edit has to find the body from any part of its
    // chain, on the tray as well as on the model.
    manager.replaceSupportSelection({{&model, spSupportInstanceList::create(SupportInstanceList{
                                                  tray.joint, onModel.joint})}});
    const int before = stack.count();
    manager.onStartEditSupportBodyRadius();
    // The noted radii are kept under a touch point, for a chain on the model its lower one,
    // although the value is that of the body.
    EXPECT_FLOAT_EQ(manager.bodyRadiusSnapshot().value(onModel.lowerTouch.data()), 1.0f)
        << "a chain on the model keeps its body radius, not its touch point's";
    // Three changes between start and end make one step, which goes back to the radii noted at the
    // start.
    for (float radius : {1.2f, 1.4f, 1.6f}) {
        param->setBodyRadius(radius, false);
        manager.onEditSupportBodyRadius(radius);
    }
    manager.onEndEditSupportBodyRadius();
    EXPECT_EQ(stack.count(), before + 1);
    EXPECT_FLOAT_EQ(tray.body->supportPoint()->startRadius, 1.6f);
    EXPECT_FLOAT_EQ(onModel.body->supportPoint()->startRadius, 1.6f);
    stack.undo();
    EXPECT_FLOAT_EQ(tray.body->supportPoint()->startRadius, 1.0f);
    EXPECT_FLOAT_EQ(onModel.body->supportPoint()->startRadius, 1.0f);
    // The lower head and the foot meet the body, so their radii there change with it and have to
    // come back as well.
    EXPECT_FLOAT_EQ(onModel.lowerHead->supportPoint()->endRadius, 1.0f);
    EXPECT_FLOAT_EQ(tray.foot->supportPoint()->startRadius, 1.0f);
    // The first end used up the noted radii, so a second one finds nothing to push.
    manager.onEndEditSupportBodyRadius();
    EXPECT_EQ(stack.count(), before + 1) << "an end with nothing noted pushes nothing";
}

TEST_F(SupportEditingTest, ARatioChangeReachesTheHeadsOfBothChainKinds)
{
    select({tray.touch, onModel.lowerTouch});
    // Takes the old ratio and the new one. With a touch radius of 0.5, a head's start goes from
    // 0.8 * 0.5 = 0.4 to 0.6 * 0.5 = 0.3, on upper and lower heads alike.
    manager.onEditSupportTouchHeadRate(0.8f, 0.6f);
    EXPECT_FLOAT_EQ(tray.head->supportPoint()->startRadius, 0.3f);
    EXPECT_FLOAT_EQ(onModel.lowerHead->supportPoint()->startRadius, 0.3f);
    ASSERT_FALSE(panel.reported.isEmpty());
    // The test itself leaves the ratio parameter at 0.8, so the 0.6 in the report stems from the
    // call.
    EXPECT_FLOAT_EQ(panel.reported.last().headRatio, 0.6f);
    stack.undo();
    EXPECT_FLOAT_EQ(tray.head->supportPoint()->startRadius, 0.4f);
    EXPECT_FLOAT_EQ(onModel.lowerHead->supportPoint()->startRadius, 0.4f);
}

TEST_F(SupportEditingTest, ATouchPointStepTakesItsOwnSnapshotAndReportsTheChain)
{
    OrvoSupportParam* param = OrvoSupportParam::instance();
    select({tray.touch});
    param->setTouchRadius(0.7f, false);
    // Again without a start call, so the old radius has to be noted in this call for the undo
    // below.
    manager.onEditTouchPointSize(0.7f);
    EXPECT_FLOAT_EQ(tray.touch->supportPoint()->startRadius, 0.7f);
    // The head's start follows the touch point through the ratio: 0.8 * 0.7 = 0.56.
    EXPECT_FLOAT_EQ(tray.head->supportPoint()->startRadius, 0.8f * 0.7f);
    ASSERT_FALSE(panel.reported.isEmpty());
    EXPECT_FLOAT_EQ(panel.reported.last().touchRadius, 0.7f);
    // The report covers the whole chain, so head length and body radius come along unchanged.
    EXPECT_FLOAT_EQ(panel.reported.last().headLength, 3.0f);
    EXPECT_FLOAT_EQ(panel.reported.last().bodyRadius, 1.0f);
    stack.undo();
    EXPECT_FLOAT_EQ(tray.touch->supportPoint()->startRadius, 0.5f);
    // The edit and its undo each have to announce a change; more signals than that are accepted.
    EXPECT_GE(changes->count(), 2);
}

}  // namespace
