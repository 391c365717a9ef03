// How generated supports become a model's supports and leave again: pending
// until the run's command, one undo step per run, nothing pushed for an
// empty run, no null entries, no group drawn twice; the bounds the instance
// manager and the slicer read.
#include "SupportManagerFixture.h"

#include "scene/OrvoSupportBase.h"
#include "supports/OrvoSupportParam.h"

#include <QUndoCommand>

#include <limits>
#include <memory>

namespace {

using namespace SupportChains;

// Records which ends of a run the panels heard of.
class RecordingPanel : public OrvoUIDelegate
{
public:
    void onSupportGenerationCancelled() override { ends << QStringLiteral("cancelled"); }
    void onSupportGenerationFinished() override { ends << QStringLiteral("finished"); }
    QStringList ends;
};

TEST_F(SupportManagerTest, TwoModelsAreOneStepUndoneAndRedoneTogether)
{
    OrvoModelInstance a, b;
    ModelSupports sa(&a), sb(&b);
    trayChain(sa, {0, 0, 10});
    trayChain(sb, {20, 0, 10});
    trayChain(sb, {25, 0, 10});
    manager.onAddSupportsToInstance(&a, sa.group, sa.list);
    manager.onAddSupportsToInstance(&b, sb.group, sb.list);
    EXPECT_EQ(root->getNumChildren(), 0u) << "pending supports are not in the scene yet";
    manager.onGenerateSupportCommand();
    manager.onGenerateSupportFinish();
    EXPECT_TRUE(manager.pendingGroups().isEmpty());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(manager.supportLists().value(&b)->size(), 10);
    expectInvariants("generated");

    stack.undo();
    EXPECT_EQ(root->getNumChildren(), 0u);
    EXPECT_TRUE(manager.supportGroups().isEmpty());
    EXPECT_TRUE(manager.supportLists().isEmpty());
    EXPECT_TRUE(manager.selectedModelGroups().isEmpty());
    expectInvariants("undone");
    stack.redo();
    EXPECT_EQ(root->getNumChildren(), 2u);
    EXPECT_EQ(manager.supportGroups().value(&b), sb.group);
    expectInvariants("redone");
}

TEST_F(SupportManagerTest, EmptyRunPushesNothingAndKeepsTheOldestStep)
{
    for (int i = 0; i < 8; ++i)
        stack.push(new QUndoCommand(QStringLiteral("step %1").arg(i)));
    manager.onGenerateSupportCommand();
    manager.onGenerateSupportFinish();
    EXPECT_EQ(stack.count(), 8);
    EXPECT_EQ(stack.text(0), QStringLiteral("step 0"));
}

TEST_F(SupportManagerTest, FinishedAndCancelledRunsTellEveryPanelAndLeaveNothingPending)
{
    RecordingPanel first, second;
    manager.addModifyDelegate(&first);
    manager.addModifyDelegate(&second);
    OrvoModelInstance a;
    ModelSupports sa(&a);
    trayChain(sa, {0, 0, 10});
    manager.onAddSupportsToInstance(&a, sa.group, sa.list);
    manager.onCancelSupportTask();
    // A late command of the cancelled run finds nothing pending.
    manager.onGenerateSupportCommand();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(root->getNumChildren(), 0u);
    EXPECT_TRUE(manager.supportGroups().isEmpty());
    manager.onGenerateSupportFinish();
    EXPECT_EQ(first.ends, QStringList({"cancelled", "finished"}));
    EXPECT_EQ(second.ends, first.ends);
}

// A run that never ended (its window closed) left supports waiting for a
// model that has since left the scene: a later run hands over only its own,
// and no entry names the model that is gone.
TEST_F(SupportManagerTest, AModelThatLeftTheSceneIsGivenNoSupportsOfAnUnendedRun)
{
    auto gone = std::make_unique<OrvoModelInstance>();
    ModelSupports stale(gone.get());
    trayChain(stale, {0, 0, 10});
    manager.onAddSupportsToInstance(gone.get(), stale.group, stale.list);
    manager.removeSupportsOfInstance(gone.get());
    EXPECT_TRUE(manager.pendingGroups().isEmpty());
    EXPECT_TRUE(manager.pendingLists().isEmpty());
    const OrvoModelInstance* goneKey = gone.get();
    gone.reset();
    OrvoModelInstance b;
    ModelSupports sb(&b);
    trayChain(sb, {5, 0, 10});
    generate(sb);
    EXPECT_EQ(manager.supportGroups().keys(), QList<OrvoModelInstance*>({&b}));
    EXPECT_FALSE(manager.supportLists().contains(const_cast<OrvoModelInstance*>(goneKey)));
    EXPECT_FALSE(root->containsNode(stale.group.data())) << "the stale group is not drawn";
    expectInvariants("later run");
}

// The earlier group of a model leaves the scene when a later run replaces
// it, so it is neither drawn nor sliced twice; one undo gives it back.
TEST_F(SupportManagerTest, LaterRunReplacesTheModelsSupportsInOneStep)
{
    OrvoModelInstance a;
    ModelSupports first(&a), second(&a);
    trayChain(first, {0, 0, 10});
    trayChain(second, {0, 0, 10});
    trayChain(second, {4, 0, 10});
    generate(first);
    generate(second);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_FALSE(root->containsNode(first.group.data()));
    EXPECT_TRUE(root->containsNode(second.group.data()));
    expectInvariants("replaced");
    stack.undo();
    EXPECT_TRUE(root->containsNode(first.group.data()));
    EXPECT_FALSE(root->containsNode(second.group.data()));
    EXPECT_EQ(manager.supportLists().value(&a), first.list);
    expectInvariants("replacement undone");
    stack.redo();
    expectInvariants("replacement redone");
}

// A run that hands a group without a list stores no null list: the group is
// drawn, but there is nothing to follow or to slice by list.
TEST_F(SupportManagerTest, GroupWithoutListKeepsNoNullEntry)
{
    OrvoModelInstance a;
    ModelSupports sa(&a);
    trayChain(sa, {0, 0, 10});
    manager.onAddSupportsToInstance(&a, sa.group, spSupportInstanceList());
    manager.onGenerateSupportCommand();
    EXPECT_TRUE(root->containsNode(sa.group.data()));
    EXPECT_FALSE(manager.supportLists().contains(&a));
    const QVector3D before = sa.chains[0].touch->getPosition();
    manager.onSelectedModelMoved(&a, {10, 0, 0});
    manager.onSelectedModelRotated(&a, QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    EXPECT_EQ(sa.chains[0].touch->getPosition(), before) << "not followed";
    manager.setOperationMode(OrvoSupportManager::kSupportEditMode);
    manager.onEndEditSupport();
    EXPECT_FALSE(manager.supportLists().contains(&a));
}

TEST_F(SupportManagerTest, RemovalPushesOneStepOnlyWhenAModelHasSupports)
{
    OrvoModelInstance a, bare;
    ModelSupports sa(&a);
    trayChain(sa, {0, 0, 10});
    generate(sa);
    manager.removeSupportsOfInstances({&bare});
    EXPECT_EQ(stack.count(), 1) << "nothing to remove, nothing pushed";
    manager.deleteSupportInstances();
    EXPECT_EQ(stack.count(), 1) << "no free parts, nothing pushed";
    manager.removeSupportsOfInstances({&a, &bare});
    EXPECT_EQ(stack.count(), 2);
    EXPECT_TRUE(manager.supportGroups().isEmpty());
    EXPECT_EQ(root->getNumChildren(), 0u);
    stack.undo();
    EXPECT_EQ(manager.supportGroups().value(&a), sa.group);
    expectInvariants("removal undone");
}

// What the instance manager does when it hides, shows or re-adds a model.
TEST_F(SupportManagerTest, HidingAndShowingAModelTakesItsGroupAlong)
{
    OrvoModelInstance a;
    ModelSupports sa(&a), other(&a);
    trayChain(sa, {0, 0, 10});
    trayChain(other, {3, 0, 10});
    generate(sa);
    spOrvoGroup group;
    spSupportInstanceList list;
    OrvoModelInstance bare;
    manager.getSupportsOfInstance(&bare, group, list);
    EXPECT_FALSE(group || list) << "a model without supports leaves the outputs alone";
    manager.getSupportsOfInstance(&a, group, list);
    ASSERT_EQ(group, sa.group);
    manager.removeSupportsOfInstance(&a);
    manager.removeSupportsOfInstance(&a);
    EXPECT_EQ(root->getNumChildren(), 0u);
    EXPECT_TRUE(manager.supportGroups().isEmpty());
    manager.addSupportsOfInstance(&a, group, list);
    manager.addSupportsOfInstance(&a, other.group, other.list);
    EXPECT_EQ(manager.supportGroups().value(&a), sa.group) << "a model that has supports keeps them";
    EXPECT_EQ(root->getNumChildren(), 1u);
    expectInvariants("shown again");
}

TEST_F(SupportManagerTest, EmptyBoundsAreTheLargestFloatSentinels)
{
    constexpr float big = std::numeric_limits<float>::max();
    const OrvoBoundingBox all = manager.allSupportsBound();
    EXPECT_EQ(all, OrvoBoundingBox(big, big, big, -big, -big, -big));
    OrvoModelInstance a, bare;
    ModelSupports sa(&a);
    trayChain(sa, {5, 6, 10});
    generate(sa);
    const OrvoBoundingBox selected = manager.selectedSupportsBound();
    EXPECT_LE(selected.xMin(), 5.0f);
    EXPECT_GE(selected.zMax(), 10.0f);
    EXPECT_EQ(manager.allSupportsBound(), selected);
    manager.onSupportsOfInstancesCopied({&bare});
    EXPECT_TRUE(manager.selectedModelGroups().isEmpty());
    EXPECT_EQ(manager.selectedSupportsBound(), OrvoBoundingBox(big, big, big, -big, -big, -big));
    // An empty group adds nothing rather than the whole float range.
    OrvoModelInstance b;
    ModelSupports empty(&b);
    generate(empty);
    EXPECT_EQ(manager.allSupportsBound(), selected);
}

TEST_F(SupportManagerTest, BaseBoxSpansTheOutlinesOrStaysInverted)
{
    const float thickness = OrvoSupportParam::instance()->baseThickness();
    OrvoModelInstance a;
    ModelSupports sa(&a);
    trayChain(sa, {-4, 2, 10});
    trayChain(sa, {6, -3, 10});
    generate(sa);
    QVector3D min, max;
    manager.supportsBoundingBox(min, max);
    EXPECT_EQ(min, QVector3D(9999, 9999, 0));
    EXPECT_EQ(max, QVector3D(-9999, -9999, thickness));
    base(sa, 2);
    manager.supportsBoundingBox(min, max);
    EXPECT_EQ(min, QVector3D(-4, -3, 0));
    EXPECT_EQ(max, QVector3D(6, 2, thickness));
}

TEST_F(SupportManagerTest, SupportsOfAModelWithoutSupportsAreNewEachTimeAndNotKept)
{
    OrvoModelInstance bare;
    const spSupportInstanceList first = manager.supportsOfInstance(&bare);
    const spSupportInstanceList second = manager.supportsOfInstance(&bare);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(manager.supportLists().isEmpty());
    OrvoModelInstance a;
    ModelSupports sa(&a);
    trayChain(sa, {0, 0, 10});
    generate(sa);
    EXPECT_EQ(manager.supportsOfInstance(&a), sa.list);
    EXPECT_EQ(manager.supportListsOfInstances().value(&a), sa.list);
}

}  // namespace
