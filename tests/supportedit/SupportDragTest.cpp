// Dragging the end of a support chain: each kind of pressed end to each kind
// of end, as one undo step whose undo gives the press back and whose redo
// gives the drag's end; a chain dropped beyond the tray is deleted and comes
// back whole on undo.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "supports/OrvoSupportParam.h"

namespace {

using namespace SupportChains;

// Which end of a chain is pressed: the touch point or foot of the tray chain, or the lower
// attachment of the chain that stands on the model.
enum class Press { Touch, Foot, LowerTouch };
enum class End { OnModel, OnTray };

// One drag: the pressed end, what it is dropped on, the drop point with its aim, and the type
// expected below the body afterwards.
struct DragCase
{
    const char* name;
    Press press;
    End end;
    QVector3D point;
    QVector3D aim;
    int lowerType;  // the type below the body after the drag
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DragCase.
void PrintTo(const DragCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportDragTest : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        // The parameters are one shared instance, so the thickness is fixed here before any chain
        // is built and does not depend on an earlier test.
        OrvoSupportParam::instance()->setBaseThickness(1.0f, false);
        tray = trayChain(supports, {0, 0, 10});
        other = trayChain(supports, {6, 0, 10});
        // The upper end touches at z 12 and the lower attachment sits at (20, 0, 4), the place
        // undo is checked against below.
        onModel = modelChain(supports, {20, 0, 12}, {20, 0, 4});
        generate(supports);
    }
    // What a drag's geometry was at one moment. The fixture's bodies end on
    // their feet's tops, a refit 0.001 below them: within the tolerance.
    struct Shape
    {
        QVector3D top;
        QVector3D headEnd;
        QVector3D bodyEnd;
        int lowerType = 0;
        // A head end that is 0.001 off fails against 1e-4, while a body end that is 0.001 off
        // passes against 2e-3. The type below the body must match exactly.
        bool operator==(const Shape& o) const
        {
            return (top - o.top).length() < 1e-4f && (headEnd - o.headEnd).length() < 1e-4f &&
                   (bodyEnd - o.bodyEnd).length() < 2e-3f && lowerType == o.lowerType;
        }
    };
    // Copies the values, so a Shape stays as it was while the drag goes on changing the records.
    // From the body it goes down by successor and up through the first joint to the first head; a
    // missing neighbour leaves zeros, and further branches are not looked at.
    Shape shapeOf(const spOrvoSupportPoint& body) const
    {
        Shape s;
        s.bodyEnd = body->endPoint;
        s.lowerType = body->successor.toStrongRef() ? body->successor.toStrongRef()->type : 0;
        const spOrvoSupportPoint joint = body->predecessors.value(0);
        const spOrvoSupportPoint head = joint ? joint->predecessors.value(0) : spOrvoSupportPoint();
        if (head) {
            s.top = head->startPoint;
            s.headEnd = head->endPoint;
        }
        return s;
    }
    spOrvoSupportInstance pressed(Press p) const
    {
        switch (p) {
        case Press::Touch: return tray.touch;
        case Press::Foot: return tray.foot;
        case Press::LowerTouch: return onModel.lowerTouch;
        }
        return {};
    }
    OrvoModelInstance model;
    ModelSupports supports{&model};
    TrayChain tray;
    TrayChain other;
    ModelChain onModel;
};

// Adds the parameter to the shared fixture through WithParamInterface, so the TEST_F cases below
// can use the same chains without one.
class SupportDrag : public SupportDragTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(SupportDrag, UndoGivesThePressBackAndRedoTheDragsEnd)
{
    const DragCase& c = GetParam();
    const spOrvoSupportInstance part = pressed(c.press);
    // The body is the fixed point of the comparison: it stays in the chain while the part below it
    // may change from a foot to a joint or back.
    const spOrvoSupportPoint body = (c.press == Press::LowerTouch ? onModel.body : tray.body)->supportPoint();
    const Shape before = shapeOf(body);
    // Notes the chain before anything moves; the drag calls and the undo both build on it.
    manager.capturePressedChain(part.data());
    QVector3D aim = c.aim;
    // A refused drag ends the test here, as the release and the shapes after it would then say
    // nothing.
    if (c.end == End::OnModel)
        ASSERT_TRUE(manager.dragPartOverModel(&model, c.point, aim));
    else
        manager.dragSelectedSupports(c.point, true);
    // Counted after the moves and before the release, so the one new step has to come from the
    // release.
    const int steps = stack.count();
    manager.deleteOrMoveSelectedSupports(c.point, aim, c.end == End::OnModel, c.point);
    EXPECT_EQ(stack.count(), steps + 1);
    const Shape after = shapeOf(body);
    EXPECT_EQ(after.lowerType, c.lowerType);
    expectInvariants("dragged");
    // The bound the manager keeps is compared with one measured afresh, after the drag and again
    // after undo and redo, so a stale value shows up in any of the three.
    EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "the bound follows the drag";
    stack.undo();
    EXPECT_TRUE(shapeOf(body) == before) << "undo gives the press back";
    expectInvariants("undone");
    EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "undone";
    stack.redo();
    EXPECT_TRUE(shapeOf(body) == after) << "redo gives the drag's end";
    expectInvariants("redone");
    EXPECT_EQ(manager.allSupportsBound(), measuredSupportsBound()) << "redone";
    // A second undo shows that the redo did not overwrite the state the step goes back to.
    stack.undo();
    EXPECT_TRUE(shapeOf(body) == before);
}

// Upper ends aim down and lower ends aim up. Two cases change what is below the body: a foot
// dropped on the model becomes a bottom joint, and an attachment dropped on the tray becomes a
// foot. The other three keep their type.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportDrag,
    ::testing::Values(DragCase{"an upper end over the model", Press::Touch, End::OnModel, {2, 1, 11}, {0, 0, -1},
                               OrvoSupportPoint::Foot},
                      DragCase{"a foot over the tray", Press::Foot, End::OnTray, {3, 4, 0}, {0, 0, 1},
                               OrvoSupportPoint::Foot},
                      DragCase{"a foot onto the model", Press::Foot, End::OnModel, {1, 0, 3}, {0, 0, 1},
                               OrvoSupportPoint::BottomJoint},
                      DragCase{"an attachment over the model", Press::LowerTouch, End::OnModel, {22, 0, 4},
                               {0, 0, 1}, OrvoSupportPoint::BottomJoint},
                      DragCase{"an attachment onto the tray", Press::LowerTouch, End::OnTray, {21, 2, 0},
                               {0, 0, 1}, OrvoSupportPoint::Foot}),
    CaseNames::byName);

TEST_F(SupportDragTest, ADragOverAnotherModelIsRefused)
{
    // The pressed chain belongs to model, so a hit on this one must return false and leave the
    // touch point where it was.
    OrvoModelInstance stranger;
    manager.capturePressedChain(tray.touch.data());
    const QVector3D top = tray.touch->supportPoint()->startPoint;
    QVector3D aim(0, 0, -1);
    EXPECT_FALSE(manager.dragPartOverModel(&stranger, {50, 0, 5}, aim));
    EXPECT_EQ(tray.touch->supportPoint()->startPoint, top);
}

TEST_F(SupportDragTest, AnUpwardAimAtAnUpperEndIsRefused)
{
    manager.capturePressedChain(tray.touch.data());
    // The first case in the table above has an upper end accepted with the aim pointing down; here
    // the sign is turned round.
    QVector3D aim(0, 0, 1);
    EXPECT_FALSE(manager.dragPartOverModel(&model, {1, 0, 9}, aim));
}

TEST_F(SupportDragTest, AFootDroppedBeyondTheTrayDeletesTheChainAndUndoGivesItBackWhole)
{
    const spOrvoSupportPoint body = tray.body->supportPoint();
    const Shape before = shapeOf(body);
    manager.capturePressedChain(tray.foot.data());
    // The false flag says that the point is not over the tray. The foot leaves the list during the
    // drag, before any undo step exists.
    manager.dragSelectedSupports({3, 0, -5}, false);
    EXPECT_FALSE(supports.list->contains(tray.foot)) << "beyond the tray the foot vanishes";
    EXPECT_EQ(body->endPoint, QVector3D(3, 0, -5)) << "the body hangs at the cursor";
    manager.dragSelectedSupports({2, 0, 0}, true);
    EXPECT_TRUE(supports.list->contains(tray.foot)) << "the same foot comes back over the tray";
    manager.dragSelectedSupports({3, 0, -5}, false);
    // Taken with the foot already gone, so the deletion of the whole chain has to fit in one step.
    const int steps = stack.count();
    manager.deleteOrMoveSelectedSupports({3, 0, -5}, {0, 0, 1}, false, {2, 0, 0});
    EXPECT_EQ(stack.count(), steps + 1);
    for (const spOrvoSupportInstance& part : tray.parts())
        EXPECT_FALSE(supports.list->contains(part));
    expectInvariants("deleted");
    stack.undo();
    for (const spOrvoSupportInstance& part : tray.parts())
        EXPECT_TRUE(supports.list->contains(part));
    // The shape dates from before the press, so undo has to skip the hanging end at (3, 0, -5) as
    // well as the stop at (2, 0, 0).
    EXPECT_TRUE(shapeOf(body) == before) << "the chain comes back as it was before the drag";
    // Shape compares just the type below the body; this checks that it is the very same foot.
    EXPECT_EQ(body->successor.toStrongRef(), tray.foot->supportPoint());
    expectInvariants("undone");
}

TEST_F(SupportDragTest, AnAttachmentDroppedBeyondTheTrayComesBackWithItsHeadOnUndo)
{
    const spOrvoSupportPoint body = onModel.body->supportPoint();
    manager.capturePressedChain(onModel.lowerTouch.data());
    QVector3D aim(0, 0, 1);
    // The attachment first moves to x 22 and then leaves the tray. Undo must go back to x 20,
    // where it was pressed, and not to the last valid place.
    manager.dragPartOverModel(&model, {22, 0, 4}, aim);
    manager.dragSelectedSupports({25, 0, -3}, false);
    EXPECT_FALSE(supports.list->contains(onModel.lowerHead));
    manager.deleteOrMoveSelectedSupports({25, 0, -3}, {0, 0, 1}, false, {});
    EXPECT_FALSE(supports.list->contains(onModel.body));
    stack.undo();
    for (const spOrvoSupportInstance& part : onModel.parts())
        EXPECT_TRUE(supports.list->contains(part));
    EXPECT_EQ(onModel.lowerHead->supportPoint()->startPoint, QVector3D(20, 0, 4)) << "the press's own place";
    // Exact equality: the body has to end right where the restored lower joint begins.
    EXPECT_EQ(body->endPoint, onModel.lowerJoint->supportPoint()->startPoint);
    expectInvariants("undone");
}

TEST_F(SupportDragTest, TheDraggedChainsBracesGoAndUndoGivesBothLinksBack)
{
    const spOrvoSupportInstance braceAB = brace(supports, tray, other);
    const spOrvoSupportPoint braceRecord = braceAB->supportPoint();
    manager.capturePressedChain(tray.touch.data());
    QVector3D aim(0, 0, -1);
    manager.dragPartOverModel(&model, {1, 0, 11}, aim);
    // Files the braces of the pressed chain under the body at their other end, before the release
    // that takes them away.
    manager.mapBracesToOtherEnds();
    manager.deleteOrMoveSelectedSupports({1, 0, 11}, aim, true, {});
    EXPECT_FALSE(supports.list->contains(braceAB));
    EXPECT_TRUE(tray.body->supportPoint()->braces.isEmpty());
    EXPECT_TRUE(other.body->supportPoint()->braces.isEmpty());
    expectInvariants("dragged");
    stack.undo();
    EXPECT_TRUE(supports.list->contains(braceAB));
    // The same record must be back in both bodies' lists, once each.
    EXPECT_EQ(tray.body->supportPoint()->braces, QList<spOrvoSupportPoint>{braceRecord});
    EXPECT_EQ(other.body->supportPoint()->braces, QList<spOrvoSupportPoint>{braceRecord});
    expectInvariants("undone");
}

TEST_F(SupportDragTest, AnUpperEndReleasedBeyondTheTrayStaysWhereItIs)
{
    manager.capturePressedChain(tray.touch.data());
    const QVector3D top = tray.touch->supportPoint()->startPoint;
    // A foot or attachment released out here takes its chain along; an upper end neither moves nor
    // deletes anything.
    manager.dragSelectedSupports({0, 0, -4}, false);
    manager.deleteOrMoveSelectedSupports({0, 0, -4}, {0, 0, 1}, false, {});
    EXPECT_EQ(tray.touch->supportPoint()->startPoint, top);
    EXPECT_TRUE(supports.list->contains(tray.touch));
}

}  // namespace
