/*
 * Runs the move, rotate, scale, arrange and mirror commands on real model instances through a
 * manager, with test helpers recording what the support editor, the panel and the scene are told.
 * Most cases fill a command's before and after data, push it on the fixture's undo stack and
 * compare pose, held supports and call log after push, undo and redo. The recurring question is
 * whether supports follow the model, or are dropped and later given back as the same objects. The
 * last two cases call the manager's notifications directly, with and without a support editor.
 */
#include "InstancesTestHelpers.h"

#include "instances/ArrangeInstancesCommand.h"
#include "instances/MirrorInstanceCommand.h"
#include "instances/MoveInstancesCommand.h"
#include "instances/RotateInstancesCommand.h"
#include "instances/ScaleInstancesCommand.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

using namespace InstancesTest;

namespace {

// One model of 10 mm resting on the tray at x = 10, optionally with supports.
struct TransformFixture : ManagerFixture
{
    // The centre at z = 5 puts the underside of the 10 mm cube at 5 - 5 = 0, which is the tray.
    explicit TransformFixture(bool supported, bool withEditor = true) : ManagerFixture(withEditor)
    {
        record = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(10, 0, 5)));
        add({record});
        model = record->instance.data();
        if (supported)
            parts = supports.giveSupports(model);
        // Adding the model and its supports may log calls too. Clearing here lets a case compare
        // the log with just what its own commands caused.
        log.clear();
    }

    // Keeps the instance alive; model is a raw pointer into it.
    spOrvoInstanceRecord record;
    OrvoModelInstance* model = nullptr;
    QPair<spOrvoGroup, spSupportInstanceList> parts;
};

// Kept means the same group and list are in the data before and after the change, Dropped that
// there are none afterwards.
enum class Supports { Kept, Dropped };

// Reads the current position as the old one, so it must be called before the command is pushed and
// after any setPosition() in the case.
MoveCommandData moveData(TransformFixture& f, const QVector3D& to, Supports kind)
{
    MoveCommandData data;
    data.positionsBefore.insert(f.model, f.model->getPosition());
    data.positionsAfter.insert(f.model, to);
    data.groupsBefore.insert(f.model, f.parts.first);
    data.listsBefore.insert(f.model, f.parts.second);
    // Dropped supports are simply missing from the after maps here, while rotateData enters null
    // pointers for them. Between them the cases cover both ways of saying "no supports".
    if (kind == Supports::Kept) {
        data.groupsAfter.insert(f.model, f.parts.first);
        data.listsAfter.insert(f.model, f.parts.second);
    }
    return data;
}

RotateCommandData rotateData(TransformFixture& f, const QQuaternion& to, Supports kind)
{
    RotateCommandData data;
    data.rotationsBefore.insert(f.model, f.model->getAttitude());
    data.rotationsAfter.insert(f.model, to);
    data.groupsBefore.insert(f.model, f.parts.first);
    data.listsBefore.insert(f.model, f.parts.second);
    data.groupsAfter.insert(f.model, kind == Supports::Kept ? f.parts.first : spOrvoGroup());
    data.listsAfter.insert(f.model, kind == Supports::Kept ? f.parts.second : spSupportInstanceList());
    // Recorded separately, because a rotation may also lower the model onto the tray and turning
    // it back would not undo that.
    data.positionsToRestore.insert(f.model, f.model->getPosition());
    return data;
}

TEST(TransformCommands, MoveWithKeptSupportsMovesThemBothWays)
{
    TransformFixture f(true);
    f.stack.push(new MoveInstancesCommand(f.manager.get(), moveData(f, QVector3D(30, 5, 5), Supports::Kept)));
    EXPECT_EQ(f.model->getPosition(), QVector3D(30, 5, 5));
    f.stack.undo();
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 5));
    f.stack.redo();
    ASSERT_EQ(f.supports.moves.size(), 3);
    // Supports are told the difference, not the target: (30, 5, 5) - (10, 0, 5) = (20, 5, 0). Undo
    // sends its negative, and redo the first value again.
    EXPECT_EQ(f.supports.moves[0].second, QVector3D(20, 5, 0));
    EXPECT_EQ(f.supports.moves[1].second, QVector3D(-20, -5, 0));
    EXPECT_EQ(f.supports.moves[2].second, QVector3D(20, 5, 0));
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    // The panel gets z = 0 while the model's own position has z = 5, which matches the height of
    // the cube's underside.
    EXPECT_EQ(f.panel.lastPosition, QVector3D(30, 5, 0));
}

TEST(TransformCommands, DroppedSupportsComeBackOnUndoEvenAfterTheEditorForgotThem)
{
    TransformFixture f(true);
    const QWeakPointer<OrvoGroup> group = f.parts.first;
    const QWeakPointer<SupportInstanceList> list = f.parts.second;
    f.stack.push(new MoveInstancesCommand(f.manager.get(), moveData(f, QVector3D(10, 0, 25), Supports::Dropped)));
    EXPECT_FALSE(f.supports.held.contains(f.model));
    // The weak pointers cannot keep the supports alive, so the assertion below holds only if the
    // command owns strong references of its own.
    f.parts = {};  // from here on only the command holds them
    ASSERT_FALSE(group.isNull());
    f.stack.undo();
    EXPECT_EQ(f.supports.held.value(f.model).first, group.toStrongRef());
    EXPECT_EQ(f.supports.held.value(f.model).second, list.toStrongRef());
    f.stack.redo();
    EXPECT_FALSE(f.supports.held.contains(f.model));
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 25));
}

TEST(TransformCommands, RotationWithoutSupportsDropsOntoTheTrayAndUndoRestoresThePosition)
{
    TransformFixture f(false);
    // Set before rotateData runs, so z = 20 is the height that undo must bring back, not the
    // resting height of 5.
    f.model->setPosition(QVector3D(10, 0, 20));  // floating
    const QQuaternion tilt = QQuaternion::fromAxisAndAngle(1, 0, 0, 45);
    f.stack.push(new RotateInstancesCommand(f.manager.get(), rotateData(f, tilt, Supports::Dropped)));
    EXPECT_EQ(f.model->getAttitude(), tilt);
    // Tilted by 45 degrees, the cube reaches 5 * sqrt(2), about 7.07, below its centre, so the
    // centre has to come down from 20 to about 7.07.
    EXPECT_NEAR(f.model->getBound().zMin(), 0.0f, 1e-4f);
    f.stack.undo();
    EXPECT_EQ(f.model->getAttitude(), QQuaternion());
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 20));
    f.stack.redo();
    EXPECT_NEAR(f.model->getBound().zMin(), 0.0f, 1e-4f);
}

// With kept supports the model stays at z = 20, since dropping it would separate it from the
// supports that hold it there.
TEST(TransformCommands, RotationWithKeptSupportsTurnsThemAndDoesNotDrop)
{
    TransformFixture f(true);
    f.model->setPosition(QVector3D(10, 0, 20));
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    f.stack.push(new RotateInstancesCommand(f.manager.get(), rotateData(f, turn, Supports::Kept)));
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 20));
    f.stack.undo();
    ASSERT_EQ(f.supports.turns.size(), 2);
    EXPECT_TRUE(qFuzzyCompare(f.supports.turns[0].second, turn));
    // The model starts unrotated, so the supports get the full turn on redo and its inverse on
    // undo.
    EXPECT_TRUE(qFuzzyCompare(f.supports.turns[1].second, turn.inverted()));
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
}

TEST(TransformCommands, RotationThatDropsSupportsGivesTheSameOnesBack)
{
    TransformFixture f(true);
    const QQuaternion tilt = QQuaternion::fromAxisAndAngle(0, 1, 0, 90);
    f.stack.push(new RotateInstancesCommand(f.manager.get(), rotateData(f, tilt, Supports::Dropped)));
    EXPECT_FALSE(f.supports.held.contains(f.model));
    f.stack.undo();
    // Compares the shared pointers, so equal but newly made supports would fail.
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    EXPECT_EQ(f.supports.selectedModels, QList<OrvoModelInstance*>({f.model}));
}

TEST(TransformCommands, ScaleDropsOntoTheTrayAndUndoRestoresTheRecordedPosition)
{
    TransformFixture f(true);
    f.model->setUnit(QStringLiteral("millimeter"));
    ScaleCommandData data;
    data.scalesBefore.insert(f.model, QVector3D(1, 1, 1));
    data.scalesAfter.insert(f.model, QVector3D(3, 3, 3));
    data.unitsBefore.insert(f.model, {1.0f, QStringLiteral("millimeter")});
    // The factor 3 appears both here and in scalesAfter. The scale must end up as 3 and not 3 * 3
    // = 9, because the node scale already includes the unit.
    data.unitsAfter.insert(f.model, {3.0f, QStringLiteral("inch")});
    data.groupsBefore.insert(f.model, f.parts.first);
    data.listsBefore.insert(f.model, f.parts.second);
    data.groupsAfter.insert(f.model, spOrvoGroup());
    // At scale 3 the cube is 30 mm high and its centre must rise to 15 to rest on the tray. Undo
    // therefore needs this recorded position as well as the old scale.
    data.positionsToRestore.insert(f.model, QVector3D(10, 0, 5));
    data.percentBefore = 1.0f;
    data.percentAfter = 3.0f;
    f.stack.push(new ScaleInstancesCommand(f.manager.get(), data));
    EXPECT_EQ(f.model->getScale(), QVector3D(3, 3, 3));  // the node scale itself, unit included
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("inch"));
    EXPECT_NEAR(f.model->getBound().zMin(), 0.0f, 1e-4f);
    EXPECT_FALSE(f.supports.held.contains(f.model));
    EXPECT_FLOAT_EQ(f.manager->scalePercent(), 3.0f);
    f.stack.undo();
    EXPECT_EQ(f.model->getScale(), QVector3D(1, 1, 1));
    EXPECT_EQ(f.model->getUnit(), QStringLiteral("millimeter"));
    EXPECT_FLOAT_EQ(f.model->getUnitScale(), 1.0f);
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 5));
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    EXPECT_FLOAT_EQ(f.panel.lastSize.scalePercent, 1.0f);
}

// Arranging sets complete poses. Supports follow only for the model that has an entry in the group
// maps; the loose one is just placed.
TEST(TransformCommands, ArrangeMovesSupportedModelsWithTheirSupportsOnly)
{
    TransformFixture f(true);
    const auto loose = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(-10, 0, 5)));
    f.add({loose});
    f.log.clear();
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    ArrangeCommandData data;
    data.posesBefore.insert(f.model, {f.model->getPosition(), f.model->getAttitude()});
    data.posesAfter.insert(f.model, {QVector3D(40, 20, 5), turn});
    data.posesBefore.insert(loose->instance.data(), {loose->instance->getPosition(), QQuaternion()});
    // At z = 9 the underside hangs at 4, so a drop onto the tray would show up as a changed
    // position.
    data.posesAfter.insert(loose->instance.data(), {QVector3D(-40, 20, 9), turn});
    data.groupsBefore.insert(f.model, f.parts.first);
    data.groupsAfter = data.groupsBefore;
    f.stack.push(new ArrangeInstancesCommand(f.manager.get(), data));
    EXPECT_EQ(loose->instance->getPosition(), QVector3D(-40, 20, 9));  // no drop onto the tray
    ASSERT_EQ(f.supports.moves.size(), 1);
    EXPECT_EQ(f.supports.moves[0].first, f.model);
    EXPECT_EQ(f.supports.moves[0].second, QVector3D(30, 20, 0));
    // The editor is told of the turn before the shift. The filter keeps only the calls on the
    // selected model, and mid() takes the first two.
    EXPECT_EQ(f.log.matching("support.onSelectedModel").mid(0, 2),
              QStringList({"support.onSelectedModelRotated", "support.onSelectedModelMoved"}));
    f.stack.undo();
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 5));
    EXPECT_EQ(loose->instance->getAttitude(), QQuaternion());
    EXPECT_EQ(f.supports.moves.last().second, QVector3D(-30, -20, 0));
}

// Data without entries changes no model, yet each push still marks the scene dirty and asks for a
// redraw once, hence 4 of each.
TEST(TransformCommands, EmptyPayloadsStillRefresh)
{
    TransformFixture f(false);
    f.stack.push(new MoveInstancesCommand(f.manager.get(), MoveCommandData()));
    f.stack.push(new RotateInstancesCommand(f.manager.get(), RotateCommandData()));
    f.stack.push(new ScaleInstancesCommand(f.manager.get(), ScaleCommandData()));
    f.stack.push(new ArrangeInstancesCommand(f.manager.get(), ArrangeCommandData()));
    EXPECT_EQ(f.log.count("onSceneDirty"), 4);
    EXPECT_EQ(f.log.count("requestDraw"), 4);
    EXPECT_EQ(f.model->getPosition(), QVector3D(10, 0, 5));
}

// The axis number is also the flag it toggles: 1 for X and 2 for Y. Supports stay held here and
// are mirrored point by point.
TEST(TransformCommands, MirrorAboutXOrYTogglesAndMirrorsTheSupportsBack)
{
    for (int axis : {1, 2}) {
        TransformFixture f(true);
        // Different x and y show which coordinate is used as the mirror plane: 10 for X, 7 for Y.
        f.model->setPosition(QVector3D(10, 7, 5));
        f.stack.push(new MirrorInstanceCommand(f.manager.get(), {f.record}, axis));
        EXPECT_EQ(f.model->getMirrorFlags(), axis);
        f.stack.undo();
        EXPECT_EQ(f.model->getMirrorFlags(), 0);
        const auto& mirrored = axis == 1 ? f.supports.mirroredX : f.supports.mirroredY;
        // Undo mirrors the same points a second time, which brings them back, so two parts give 2
        // + 2 = 4 entries.
        ASSERT_EQ(mirrored.size(), 4);  // two parts, twice
        EXPECT_EQ(mirrored[0].first, f.parts.second->at(0)->supportPoint());
        EXPECT_EQ(mirrored[1].first, f.parts.second->at(1)->supportPoint());
        EXPECT_FLOAT_EQ(mirrored[0].second, axis == 1 ? 10.0f : 7.0f);
        EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    }
}

// Mirroring about Z removes the supports. The command is given only the record, so it has to take
// them from the editor itself to return them on undo.
TEST(TransformCommands, MirrorAboutZKeepsTheSupportsForUndo)
{
    TransformFixture f(true);
    f.stack.push(new MirrorInstanceCommand(f.manager.get(), {f.record}, 4));
    EXPECT_EQ(f.model->getMirrorFlags(), 4);
    EXPECT_FALSE(f.supports.held.contains(f.model));
    f.stack.undo();
    EXPECT_EQ(f.model->getMirrorFlags(), 0);
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    // A second round shows that the supports are still available after the first undo has handed
    // them back.
    f.stack.redo();
    EXPECT_FALSE(f.supports.held.contains(f.model));
    f.stack.undo();
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
}

TEST(TransformCommands, MirrorRefreshesTheBoundsAfterToggling)
{
    TransformFixture f(false);
    // The 3 is not read as X and Y combined (1 + 2). The refresh still runs in full, so the log
    // holds the refresh calls alone.
    f.stack.push(new MirrorInstanceCommand(f.manager.get(), {f.record}, 3));  // no such axis: no flag changes
    EXPECT_EQ(f.model->getMirrorFlags(), 0);
    // The order is part of the check. The scene bound is updated twice, once at the start and
    // again after the selection and support bounds.
    QStringList expected{"sceneBound.onBoundingBoxChanged", "support.selectedSupportsBound", "onSelected",
                         "selectionBound.onBoundingBoxChanged", "support.allSupportsBound",
                         "sceneBound.onBoundingBoxChanged", "requestDraw"};
    EXPECT_EQ(f.log.calls, expected);
}

TEST(SupportNotifications, TellTheEditorAndTheSceneState)
{
    TransformFixture f(true);
    // A separate pair, so the check after notifyMovedWithSupports can tell a real exchange from
    // the old supports being left in place.
    const auto other = qMakePair(spOrvoGroup::create(), spSupportInstanceList::create());
    f.manager->notifyTransformStart(f.model);
    EXPECT_FALSE(f.supports.held.contains(f.model));
    f.manager->applyTransformUndo(f.model, f.parts.first, f.parts.second);
    EXPECT_EQ(f.supports.held.value(f.model), f.parts);
    f.log.clear();
    // The old supports go and the new ones arrive before the move is reported, so the editor
    // applies the move while it already holds the new ones.
    f.manager->notifyMovedWithSupports(f.model, QVector3D(1, 2, 3), other.first, other.second);
    EXPECT_EQ(f.log.calls, QStringList({"support.removeSupportsOfInstance", "support.addSupportsOfInstance",
                                        "support.onSelectedModelMoved"}));
    EXPECT_EQ(f.supports.held.value(f.model), other);
    f.log.clear();
    // Moving and rotating without an exchange each tell the editor first and then mark the scene
    // dirty.
    f.manager->notifyMoved(f.model, QVector3D(1, 0, 0));
    f.manager->notifyRotated(f.model, QQuaternion());
    EXPECT_EQ(f.log.calls, QStringList({"support.onSelectedModelMoved", "onSceneDirty",
                                        "support.onSelectedModelRotated", "onSceneDirty"}));
}

// The second argument builds the fixture without a support editor. The five calls must get by
// without one and together leave three onSceneDirty entries and no support call.
TEST(SupportNotifications, WithoutAnEditorTheSceneStateIsStillTold)
{
    TransformFixture f(false, false);
    f.manager->notifyMoved(f.model, QVector3D(1, 0, 0));
    f.manager->notifyRotated(f.model, QQuaternion());
    f.manager->applyTransformUndo(f.model, spOrvoGroup::create(), spSupportInstanceList::create());
    f.manager->notifyTransformStart(f.model);
    f.manager->notifyMovedWithSupports(f.model, QVector3D(), {}, {});
    EXPECT_EQ(f.log.calls, QStringList({"onSceneDirty", "onSceneDirty", "onSceneDirty"}));
}

}  // namespace
