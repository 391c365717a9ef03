// The grow drag's five commands on the real manager: push, undo, redo and
// undo again, with the bookkeeping checked after every step. Every redo
// may run again on parts already in place, and every part ends in one
// place.
#include "SupportGrowFixture.h"

#include "instances/CustomDragAttachSupportCommand.h"
#include "instances/CustomDragConnectionCommand.h"
#include "instances/CustomDragDettachModelCommand.h"
#include "instances/CustomDragLittleSupportCommand.h"
#include "instances/CustomDragSingleSupportCommand.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supportedit/DragAttachRecord.h"
#include "supportedit/DragConnectionRecord.h"

namespace {

using namespace SupportChains;

class SupportGrowCommands : public SupportGrowTest
{
protected:
    // Undo and redo the last step twice, checking after each.
    void cycle(const char* what)
    {
        for (int i = 0; i < 2; ++i) {
            stack.undo();
            expectInvariants(what);
            stack.redo();
            expectInvariants(what);
        }
    }
    // A grown body with no place yet, its part built as the drag builds it.
    spOrvoSupportInstance grownBody(const QVector3D& from, const QVector3D& to, OrvoModelInstance* owner)
    {
        const spOrvoSupportPoint r = record(OrvoSupportPoint::Body, from, to, 1.0f, 1.0f);
        r->direction = OrvoSupportGrowDrag::normalized(to - from);
        OrvoGeneralSupportFactory1 factory;
        const spOrvoSupportInstance part = factory.createBody(1, from, to, 1.0f);
        part->setSupportPoint(r);
        part->setModelInstance(owner);
        r->instance = part;
        root->addChild(part);
        return part;
    }
    spOrvoSupportInstance grownFoot(const spOrvoSupportInstance& body, OrvoModelInstance* owner)
    {
        const spOrvoSupportPoint b = body->supportPoint();
        const QVector3D top(b->endPoint.x(), b->endPoint.y(), 1.5f);
        const spOrvoSupportPoint r = record(OrvoSupportPoint::Foot, top, {top.x(), top.y(), 0}, 1.0f, 1.0f);
        OrvoGeneralSupportFactory1 factory;
        const spOrvoSupportInstance part = factory.createFoot(1, top, {top.x(), top.y(), 0}, 1.0f);
        part->setSupportPoint(r);
        part->setModelInstance(owner);
        r->instance = part;
        b->successor = r;
        r->predecessors.append(b);
        root->addChild(part);
        return part;
    }
};

// The model had no supports: the undo takes its entries away again, the
// redo makes a new group under the scene root with the touch point first.
TEST_F(SupportGrowCommands, SingleSupportOnAModelWithoutSupportsErasesItsEntriesOnUndo)
{
    ModelSupports scratch(&modelA);
    const TrayChain chain = trayChain(scratch, {0, 0, 10});
    auto list = spSupportInstanceList::create();
    for (const spOrvoSupportInstance& part : chain.parts()) {
        scratch.group->removeChild(part.data());
        root->addChild(part);
        list->append(part);
    }
    stack.push(new CustomDragSingleSupportCommand(&manager, {{&modelA, list}}));
    expectInvariants("pushed");
    ASSERT_TRUE(manager.supportGroups().contains(&modelA));
    EXPECT_EQ(manager.supportGroups().value(&modelA)->getChildren().front().data(), chain.touch.data());
    EXPECT_EQ(manager.supportLists().value(&modelA)->size(), 5);
    stack.undo();
    expectInvariants("undone");
    EXPECT_FALSE(manager.supportGroups().contains(&modelA));
    EXPECT_FALSE(manager.supportLists().contains(&modelA));
    EXPECT_EQ(root->getChildren().size(), 0);
    stack.redo();
    expectInvariants("redone");
    EXPECT_EQ(manager.supportLists().value(&modelA)->size(), 5);
    EXPECT_TRUE(root->containsNode(manager.supportGroups().value(&modelA).data()));
    cycle("cycled");
    EXPECT_EQ(manager.supportLists().value(&modelA)->size(), 5);
}

// A brace grown between two free columns: undone, it is neither drawn nor
// free and neither column lists it; redone, all three hold it again.
TEST_F(SupportGrowCommands, ConnectionBetweenTwoFreeSupports)
{
    const TrayChain a = freeChain({0, 0, 10});
    const TrayChain b = freeChain({6, 0, 10});
    const spOrvoSupportInstance brace = grownBody({0, 0, 5}, {6, 0, 4}, nullptr);
    brace->supportPoint()->type = OrvoSupportPoint::Brace;
    auto record = QSharedPointer<DragConnectionRecord>::create();
    record->brace = brace->supportPoint();
    record->source = a.body->supportPoint();
    record->target = b.body->supportPoint();
    stack.push(new CustomDragConnectionCommand(&manager, record));
    expectInvariants("pushed");
    EXPECT_TRUE(manager.freeSupports()->contains(brace));
    EXPECT_EQ(a.body->supportPoint()->braces.size(), 1);
    EXPECT_EQ(brace->supportPoint()->bracedBodies.size(), 2);
    stack.undo();
    expectInvariants("undone");
    EXPECT_FALSE(manager.freeSupports()->contains(brace));
    EXPECT_FALSE(root->containsNode(brace.data()));
    EXPECT_TRUE(a.body->supportPoint()->braces.isEmpty());
    EXPECT_TRUE(b.body->supportPoint()->braces.isEmpty());
    cycle("cycled");
    EXPECT_EQ(a.body->supportPoint()->braces.size(), 1);
    EXPECT_EQ(b.body->supportPoint()->braces.size(), 1);
    EXPECT_EQ(brace->supportPoint()->bracedBodies.size(), 2);
    EXPECT_EQ(manager.freeSupports()->count(brace), 1);
}

// From a support of the model to a free one: the free chain joins the
// model (and leaves the free parts); the undo makes it free again.
TEST_F(SupportGrowCommands, ConnectionFromAModelsSupportTakesTheFreeChainAlong)
{
    const TrayChain a = trayChain(supportsA, {0, 0, 10});
    generate(supportsA);
    stack.clear();
    const TrayChain b = freeChain({6, 0, 10});
    const spOrvoSupportInstance brace = grownBody({0, 0, 5}, {6, 0, 4}, &modelA);
    brace->supportPoint()->type = OrvoSupportPoint::Brace;
    auto record = QSharedPointer<DragConnectionRecord>::create();
    record->brace = brace->supportPoint();
    record->source = a.body->supportPoint();
    record->sourceModel = &modelA;
    record->target = b.body->supportPoint();
    stack.push(new CustomDragConnectionCommand(&manager, record));
    expectInvariants("pushed");
    for (const spOrvoSupportInstance& part : b.parts()) {
        EXPECT_EQ(placeOf(part, &modelA), "model");
        EXPECT_FALSE(manager.freeSupports()->contains(part));
    }
    EXPECT_EQ(placeOf(brace, &modelA), "model");
    stack.undo();
    expectInvariants("undone");
    for (const spOrvoSupportInstance& part : b.parts()) {
        EXPECT_EQ(placeOf(part, &modelA), "free");
        EXPECT_EQ(part->modelInstance(), nullptr);
        EXPECT_TRUE(root->containsNode(part.data()));
    }
    EXPECT_EQ(placeOf(brace, &modelA), "gone");
    cycle("cycled");
}

// The body's lower end is set 0.001 below its foot's top, and a redo after
// an undo links the body to its foot again.
TEST_F(SupportGrowCommands, AttachOnAFootSetsTheBodyOnItAndRelinksAfterUndo)
{
    const TrayChain source = trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    stack.clear();
    const spOrvoSupportInstance body = grownBody({0, 0, 6}, {3, 0, 1}, &modelA);
    const spOrvoSupportInstance foot = grownFoot(body, &modelA);
    auto parts = spSupportInstanceList::create(SupportInstanceList{body, foot});
    auto record = QSharedPointer<DragAttachRecord>::create();
    record->newModel = &modelA;
    record->oldModel = &modelA;
    record->body = body->supportPoint();
    record->source = source.body->supportPoint();
    record->grownParts = parts;
    record->lowerRecord = foot->supportPoint();
    stack.push(new CustomDragAttachSupportCommand(&manager, record));
    expectInvariants("pushed");
    EXPECT_FLOAT_EQ(body->supportPoint()->endPoint.z(), 1.499f);
    EXPECT_EQ(body->supportPoint()->endPoint.x(), 3.0f);
    EXPECT_EQ(placeOf(body, &modelA), "model");
    stack.undo();
    expectInvariants("undone");
    EXPECT_FALSE(body->supportPoint()->successor.toStrongRef());
    EXPECT_EQ(placeOf(foot, &modelA), "gone");
    stack.redo();
    expectInvariants("redone");
    EXPECT_EQ(body->supportPoint()->successor.toStrongRef(), foot->supportPoint());
    SupportInstanceList chain;
    OrvoSupportManager::collectChainInstances(body->supportPoint(), chain);
    EXPECT_EQ(chain, (SupportInstanceList{foot, body}));
    cycle("cycled");
}

// A branch grown from a model's support down to the tray stands on no
// model: it is registered with the model it grows from, not left drawn
// in no list.
TEST_F(SupportGrowCommands, BranchToTheTrayFromAModelsSupportStaysWithThatModel)
{
    const TrayChain source = trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    stack.clear();
    const spOrvoSupportInstance body = grownBody({0, 0, 6}, {3, 0, 1}, nullptr);
    auto parts = spSupportInstanceList::create(SupportInstanceList{body});
    auto record = QSharedPointer<DragAttachRecord>::create();
    record->oldModel = &modelA;
    record->body = body->supportPoint();
    record->source = source.body->supportPoint();
    record->grownParts = parts;
    stack.push(new CustomDragAttachSupportCommand(&manager, record));
    expectInvariants("pushed");
    EXPECT_EQ(placeOf(body, &modelA), "model");
    stack.undo();
    expectInvariants("undone");
    EXPECT_EQ(placeOf(body, &modelA), "gone");
    cycle("cycled");
}

// Each part in one place: a part of the tray column that names a model
// goes to that model only; a free one is free only, however often redone.
TEST_F(SupportGrowCommands, DettachPutsEachPartInOnePlace)
{
    trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    stack.clear();
    const spOrvoSupportInstance free = grownBody({5, 0, 3}, {5, 0, 1}, nullptr);
    const spOrvoSupportInstance owned = grownBody({9, 0, 3}, {9, 0, 1}, &modelA);
    auto parts = spSupportInstanceList::create(SupportInstanceList{free, owned});
    stack.push(new CustomDragDettachModelCommand(&manager, parts));
    expectInvariants("pushed");
    cycle("cycled");
    EXPECT_EQ(placeOf(free, nullptr), "free");
    EXPECT_EQ(placeOf(owned, &modelA), "model");
    EXPECT_EQ(manager.freeSupports()->count(free), 1);
    stack.undo();
    expectInvariants("undone");
    EXPECT_EQ(placeOf(free, nullptr), "gone");
    EXPECT_EQ(placeOf(owned, &modelA), "gone");
}

// A little support whose parts name no model becomes free rather than
// staying drawn in no list; one whose parts name a model joins it.
TEST_F(SupportGrowCommands, LittleSupportJoinsTheModelItsPartsNameOrBecomesFree)
{
    trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    stack.clear();
    const spOrvoSupportInstance lone = grownBody({5, 0, 3}, {5, 0, 1}, nullptr);
    stack.push(new CustomDragLittleSupportCommand(&manager, spSupportInstanceList::create(SupportInstanceList{lone})));
    expectInvariants("pushed free");
    EXPECT_EQ(placeOf(lone, nullptr), "free");
    cycle("cycled free");
    const spOrvoSupportInstance owned = grownBody({9, 0, 3}, {9, 0, 1}, &modelA);
    stack.push(new CustomDragLittleSupportCommand(&manager, spSupportInstanceList::create(SupportInstanceList{owned})));
    expectInvariants("pushed owned");
    EXPECT_EQ(placeOf(owned, &modelA), "model");
    cycle("cycled owned");
    stack.undo();
    EXPECT_EQ(placeOf(owned, &modelA), "gone");
    EXPECT_TRUE(manager.supportLists().contains(&modelA));
}

}  // namespace
