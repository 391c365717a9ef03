// Deleting selected support parts: one undo step that takes the braces of a
// deleted body along, cuts every link other parts keep to what goes, and
// gives all of it back on undo.
#include "SupportManagerFixture.h"

#include <QUndoCommand>

namespace {

using namespace SupportChains;

// Three five-part chains stand 5 apart on one model, so a brace can join neighbours. The tests
// select parts straight in the manager, delete them, then compare the model's list, its scene
// group and the links between the support records across undo and redo.
class SupportDeletion : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        a = trayChain(supports, {0, 0, 10});
        b = trayChain(supports, {5, 0, 10});
        c = trayChain(supports, {10, 0, 10});
        generate(supports);
    }
    // Changes one model's entry in a copy of the current selection and writes the whole map back,
    // so calls for two models add up while a second call for the same model replaces the first.
    // Free parts go under a null model. No undo step is pushed, which the step counts below rely
    // on.
    void select(OrvoModelInstance* model, const SupportInstanceList& parts)
    {
        SupportListMap selection = manager.selectedSupports();
        selection.insert(model, spSupportInstanceList::create(parts));
        manager.replaceSupportSelection(selection);
    }
    // The list and the scene group must both hold the part; false means at least one of them has
    // let it go.
    bool shown(const spOrvoSupportInstance& part) const
    {
        return supports.list->contains(part) && supports.group->containsNode(part.data());
    }
    // Undo and redo the last step `rounds` times, checking after each.
    void cycle(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            stack.undo();
            expectInvariants("undone");
            stack.redo();
            expectInvariants("redone");
        }
    }
    OrvoModelInstance model;
    // Takes the address of model, so model must stay declared above it: members are built in this
    // order and destroyed in reverse.
    ModelSupports supports{&model};
    TrayChain a, b, c;
};

TEST_F(SupportDeletion, BodyTakesItsBraceAlongAndTheOtherBodyForgetsIt)
{
    const spOrvoSupportInstance braceAB = brace(supports, a, b);
    select(&model, {a.body});
    manager.deleteSelectedSupports();
    // The set-up leaves one step on the stack, so two means that the body and its unselected brace
    // went in a single step.
    EXPECT_EQ(stack.count(), 2);
    EXPECT_FALSE(shown(a.body));
    EXPECT_FALSE(shown(braceAB));
    EXPECT_TRUE(b.body->supportPoint()->braces.isEmpty());
    EXPECT_TRUE(manager.selectedSupports().isEmpty());
    expectInvariants("deleted");
    stack.undo();
    EXPECT_TRUE(shown(braceAB));
    // Comparing whole lists also catches a link that undo adds twice, which contains() would miss.
    EXPECT_EQ(b.body->supportPoint()->braces, QList<spOrvoSupportPoint>{braceAB->supportPoint()});
    EXPECT_EQ(a.body->supportPoint()->braces, QList<spOrvoSupportPoint>{braceAB->supportPoint()});
    EXPECT_EQ(braceAB->supportPoint()->bracedBodies.size(), 2);
    expectInvariants("undone");
    cycle(2);
}

TEST_F(SupportDeletion, TwoBodiesSharingABraceLeaveNoUnlinkBehind)
{
    const spOrvoSupportInstance braceAB = brace(supports, a, b);
    const spOrvoSupportInstance braceBC = brace(supports, b, c);
    // The brace between a and b is reached from both deleted bodies, the one between b and c from
    // b alone, while c stays and has to lose its link.
    select(&model, {a.body, b.body});
    manager.deleteSelectedSupports();
    EXPECT_FALSE(shown(braceAB));
    EXPECT_FALSE(shown(braceBC)) << "b's other brace goes with b";
    EXPECT_TRUE(c.body->supportPoint()->braces.isEmpty());
    expectInvariants("deleted");
    stack.undo();
    EXPECT_EQ(supports.list->count(braceAB), 1) << "a brace of two deleted bodies comes back once";
    EXPECT_EQ(c.body->supportPoint()->braces.size(), 1);
    expectInvariants("undone");
    cycle(3);
}

TEST_F(SupportDeletion, SelectedBraceIsCutOutInsideTheStep)
{
    const spOrvoSupportInstance braceAB = brace(supports, a, b);
    // No body goes here, so both braced bodies stay and the brace has to be unlinked from each.
    select(&model, {braceAB});
    manager.deleteSelectedSupports();
    EXPECT_TRUE(a.body->supportPoint()->braces.isEmpty());
    expectInvariants("deleted");
    stack.undo();
    EXPECT_EQ(a.body->supportPoint()->braces.size(), 1) << "undo joins the brace back";
    EXPECT_EQ(b.body->supportPoint()->braces.size(), 1);
    expectInvariants("undone");
    cycle(2);
}

TEST_F(SupportDeletion, PartsOfTwoModelsGoBackToTheirOwnModels)
{
    OrvoModelInstance second;
    ModelSupports other(&second);
    const TrayChain d = trayChain(other, {30, 0, 10});
    generate(other);
    select(&model, {a.touch, a.head});
    select(&second, {d.foot});
    manager.deleteSelectedSupports();
    // Three chains of five parts make 15, less the touch point and head gives 13; the second model
    // keeps 4 of its 5.
    EXPECT_EQ(supports.list->size(), 13);
    EXPECT_EQ(other.list->size(), 4);
    stack.undo();
    EXPECT_TRUE(shown(a.touch));
    EXPECT_TRUE(other.list->contains(d.foot) && other.group->containsNode(d.foot.data()));
    EXPECT_FALSE(supports.list->contains(d.foot));
    expectInvariants("undone");
    cycle(2);
}

// A kept neighbour forgets the deleted part both ways; a neighbour deleted
// with it keeps its link, since both come back together.
TEST_F(SupportDeletion, LowerLinkIsCutWhenTheNeighbourStaysAndKeptWhenItGoesToo)
{
    select(&model, {a.head});
    manager.deleteSelectedSupports();
    // The test still holds the deleted part, so its record can be read while it is off the model.
    const spOrvoSupportPoint head = a.head->supportPoint();
    EXPECT_TRUE(head->successor.isNull());
    EXPECT_FALSE(a.joint->supportPoint()->predecessors.contains(head));
    EXPECT_TRUE(a.touch->supportPoint()->successor.isNull()) << "the touch point above forgets it as well";
    expectInvariants("head deleted");
    stack.undo();
    // successor is a weak pointer towards the tray and has to be lifted to a strong one before
    // comparing; predecessors holds the opposite direction. Undo has to restore both.
    EXPECT_EQ(head->successor.toStrongRef(), a.joint->supportPoint());
    EXPECT_TRUE(a.joint->supportPoint()->predecessors.contains(head));
    EXPECT_EQ(a.touch->supportPoint()->successor.toStrongRef(), head);
    expectInvariants("head back");

    select(&model, {b.joint, b.body});
    manager.deleteSelectedSupports();
    // Joint and body went together, so the link between them survives, but the body's link to its
    // foot is cut because the foot stays.
    EXPECT_EQ(b.joint->supportPoint()->successor.toStrongRef(), b.body->supportPoint());
    EXPECT_TRUE(b.body->supportPoint()->successor.isNull());
    expectInvariants("joint and body deleted");
    cycle(2);
}

TEST_F(SupportDeletion, FreePartStaysOneEntryOverThreeCycles)
{
    const spOrvoSupportInstance free = freeJoint({40, 40, 5});
    manager.addFreeSupport(free);
    select(nullptr, {free});
    manager.deleteSelectedSupports();
    EXPECT_TRUE(manager.freeSupports()->isEmpty());
    EXPECT_FALSE(root->containsNode(free.data()));
    // Counting entries instead of asking contains() shows a part that each undo would file once
    // more.
    for (int i = 0; i < 3; ++i) {
        stack.undo();
        EXPECT_EQ(manager.freeSupports()->count(free), 1);
        expectInvariants("free part back");
        stack.redo();
        EXPECT_EQ(manager.freeSupports()->count(free), 0);
        expectInvariants("free part gone");
    }
    stack.undo();
    // The undo just before put the part back, so there is something to delete. This push also
    // discards the undone first deletion, so the next undo belongs to this step.
    manager.deleteSupportInstances();
    EXPECT_TRUE(manager.freeSupports()->isEmpty());
    stack.undo();
    EXPECT_EQ(manager.freeSupports()->count(free), 1) << "deleting all free parts undoes too";
    expectInvariants("all free parts back");
}

// Deleted parts leave the selection, so undo gives them back unhighlighted.
TEST_F(SupportDeletion, PartsComeBackWithTheLookOfUnselectedParts)
{
    using Look = OrvoSupportManager::Look;
    manager.setOperationMode(OrvoSupportManager::kSupportEditMode);
    const SupportInstanceList parts = a.parts();
    for (const spOrvoSupportInstance& part : parts)
        part->setTransparency(1.0f);
    select(&model, parts);
    manager.highlightParts(parts);
    manager.deleteSelectedSupports();
    // The second round undoes after a redo, where a look remembered from the selected state would
    // show up again.
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        for (const spOrvoSupportInstance& part : parts) {
            // The touch point is expected in the plain look and the other four parts in the
            // transparent one, compared by the state set the manager hands out for each.
            const Look unselected = part == a.touch ? Look::Normal : Look::NormalTransparent;
            EXPECT_EQ(part->getStateSet(), manager.stateSetOf(unselected)) << "round " << round;
        }
        stack.redo();
    }
}

TEST_F(SupportDeletion, EmptySelectionPushesNothing)
{
    for (int i = 0; i < 7; ++i)
        stack.push(new QUndoCommand(QStringLiteral("step %1").arg(i)));
    // A stack with an undo limit drops its oldest step on a push and keeps its count, so the text
    // of the bottom step is checked as well as the count.
    const QString oldest = stack.text(0);
    manager.deleteSelectedSupports();
    // Covers a model entry with an empty list, after the call above covered a selection without
    // entries.
    select(&model, {});
    manager.deleteSelectedSupports();
    // Seven dummy steps and the one from the set-up.
    EXPECT_EQ(stack.count(), 8);
    EXPECT_EQ(stack.text(0), oldest) << "no real step was pushed off the stack";
}

}  // namespace
