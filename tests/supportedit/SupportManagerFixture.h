// A support manager on its own scene root and bounded undo stack, with the
// invariant check every table runs after each step.
#pragma once

#include "SupportChains.h"
#include "SupportInvariants.h"

#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportManager.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

// Counts the manager's redraw requests.
class CountingDraw : public OrvoModelInstanceManager::RequestDrawCallBack
{
public:
    void requestDraw() override { ++count; }
    int count = 0;
};

class SupportManagerTest : public ::testing::Test
{
protected:
    SupportManagerTest()
    {
        manager.setSceneRoot(root);
        manager.setUndoStack(&stack);
        manager.setRequestDrawCallBack(&draws);
        stack.setUndoLimit(8);
    }

    // The model's supports handed over as a generation run does, one step.
    void generate(SupportChains::ModelSupports& supports)
    {
        manager.onAddSupportsToInstance(supports.model, supports.group, supports.list);
        manager.onGenerateSupportCommand();
        manager.onGenerateSupportFinish();
    }

    void expectInvariants(const char* step, bool allowProvisional = false)
    {
        const QStringList faults = SupportInvariants::violations(manager, allowProvisional);
        EXPECT_TRUE(faults.isEmpty()) << step << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }

    // Every model's supports measured afresh, vertex by vertex: what the
    // manager's bound must agree with.
    OrvoBoundingBox measuredSupportsBound() const
    {
        OrvoBoundingBox box;
        for (const spOrvoGroup& group : manager.supportGroups()) {
            const OrvoBoundingBox bound = group ? group->computeBound(QMatrix4x4()) : OrvoBoundingBox();
            if (bound.valid())
                box.expandBy(bound);
        }
        return box;
    }

    QSharedPointer<OrvoSceneNode> root = QSharedPointer<OrvoSceneNode>::create();
    QUndoStack stack;
    CountingDraw draws;
    OrvoSupportManager manager;
};
