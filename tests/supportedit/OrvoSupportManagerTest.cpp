// How generated supports become a model's supports: pending until the run's
// command, one undo step per run, nothing pushed for an empty run.
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportManager.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

struct Fixture
{
    Fixture()
    {
        manager.setSceneRoot(root);
        manager.setUndoStack(&stack);
        stack.setUndoLimit(8);
    }
    QSharedPointer<OrvoSceneNode> root = QSharedPointer<OrvoSceneNode>::create();
    QUndoStack stack;
    OrvoSupportManager manager;
};

spSupportInstanceList listOf(int parts)
{
    auto list = spSupportInstanceList::create();
    for (int i = 0; i < parts; ++i)
        list->append(spOrvoSupportInstance::create());
    return list;
}

TEST(SupportManagerGeneration, OneRunIsOneUndoStep)
{
    Fixture f;
    OrvoModelInstance a;
    OrvoModelInstance b;
    const spOrvoGroup ga = spOrvoGroup::create();
    const spOrvoGroup gb = spOrvoGroup::create();
    f.manager.onAddSupportsToInstance(&a, ga, listOf(3));
    f.manager.onAddSupportsToInstance(&b, gb, listOf(2));
    EXPECT_EQ(f.root->getNumChildren(), 0u) << "pending supports are not in the scene yet";
    f.manager.onGenerateSupportCommand();
    f.manager.onGenerateSupportFinish();
    EXPECT_TRUE(f.manager.pendingGroups().isEmpty());
    EXPECT_EQ(f.stack.count(), 1);
    EXPECT_TRUE(f.root->containsNode(ga.data()));
    EXPECT_TRUE(f.root->containsNode(gb.data()));
    EXPECT_EQ(f.manager.supportLists().value(&a)->size(), 3);

    f.stack.undo();
    EXPECT_EQ(f.root->getNumChildren(), 0u);
    EXPECT_TRUE(f.manager.supportGroups().isEmpty());
    f.stack.redo();
    EXPECT_EQ(f.root->getNumChildren(), 2u);
    EXPECT_EQ(f.manager.supportGroups().value(&b), gb);
}

TEST(SupportManagerGeneration, EmptyRunPushesNothingAndKeepsTheOldestStep)
{
    Fixture f;
    for (int i = 0; i < 8; ++i)
        f.stack.push(new QUndoCommand(QStringLiteral("step %1").arg(i)));
    f.manager.onGenerateSupportCommand();
    f.manager.onGenerateSupportFinish();
    EXPECT_EQ(f.stack.count(), 8);
    EXPECT_EQ(f.stack.text(0), QStringLiteral("step 0"));
}

TEST(SupportManagerGeneration, CancelledRunLeavesNothing)
{
    Fixture f;
    OrvoModelInstance a;
    f.manager.onAddSupportsToInstance(&a, spOrvoGroup::create(), listOf(1));
    f.manager.onCancelSupportTask();
    // A late command of the cancelled run finds nothing pending.
    f.manager.onGenerateSupportCommand();
    EXPECT_EQ(f.stack.count(), 0);
    EXPECT_EQ(f.root->getNumChildren(), 0u);
    EXPECT_TRUE(f.manager.supportGroups().isEmpty());
}

TEST(SupportManagerGeneration, LaterRunOfTheSameModelReplacesItsSupportsAndUndoesBack)
{
    Fixture f;
    OrvoModelInstance a;
    const spOrvoGroup first = spOrvoGroup::create();
    const spOrvoGroup second = spOrvoGroup::create();
    f.manager.onAddSupportsToInstance(&a, first, listOf(1));
    f.manager.onGenerateSupportCommand();
    f.manager.onGenerateSupportFinish();
    f.manager.onAddSupportsToInstance(&a, second, listOf(2));
    f.manager.onGenerateSupportCommand();
    f.manager.onGenerateSupportFinish();
    EXPECT_EQ(f.manager.supportGroups().value(&a), second);
    f.stack.undo();
    EXPECT_FALSE(f.root->containsNode(second.data()));
    EXPECT_TRUE(f.root->containsNode(first.data()));
}

}  // namespace
