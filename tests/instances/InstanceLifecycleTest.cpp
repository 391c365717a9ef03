/*
 * Exercises an instance manager's add, place, select, hide, show, delete and replace requests,
 * together with the mirror, move and rotate commands, through the undo stack they share.
 * ManagerFixture supplies the manager, that stack, the scene root, a model list, a call log and,
 * unless switched off, a support editor, and the tests compare these views after a request and
 * again after undo and redo. Supports are followed as a group and list pair that sits with the
 * support editor while a model is shown and moves into its record while it is hidden or deleted.
 * The fixed scenarios check exact lists, positions and log counts; the last test takes a snapshot
 * of the whole scene after each command of a random sequence and replays the stack against those
 * snapshots.
 */
#include "InstancesTestHelpers.h"

#include "instances/MirrorInstanceCommand.h"
#include "instances/MoveInstancesCommand.h"
#include "instances/RotateInstancesCommand.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoStateSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace InstancesTest;

namespace {

// Reads a colour from the model's own state set. A missing state set or uniform gives (-1, -1,
// -1), which no real colour equals, so a comparison in a test fails instead of dereferencing an
// end iterator.
QVector3D uniformColour(OrvoModelInstance* instance, const char* name)
{
    const auto stateSet = instance->getStateSet();
    if (!stateSet)
        return QVector3D(-1, -1, -1);
    const auto it = stateSet->getUniformList().find(QString::fromLatin1(name));
    if (it == stateSet->getUniformList().end())
        return QVector3D(-1, -1, -1);
    return it->second.uniform->getValue().value<QVector3D>();
}

// The panels react to the visible count passing between zero and one, not to every change: the
// second add must not enable them again, and hiding both models in one request disables them once.
TEST(InstanceLifecycle, PanelsFollowTheFirstAndLastModel)
{
    ManagerFixture f;
    const auto records = makeRecords(2);
    f.add({records[0]});
    f.add({records[1]});
    EXPECT_EQ(f.log.count("ui.enablePanel"), 1);
    f.manager->hideInstancesWithUndo(f.manager->instances());
    EXPECT_EQ(f.log.count("ui.disablePanel"), 1);
    // Showing one of the two hidden models is enough to enable the panels again; the other stays
    // hidden, so the delete below runs on one visible and one hidden model.
    f.manager->showInstancesWithUndo({records[1]->instance.data()});
    EXPECT_EQ(f.log.count("ui.enablePanel"), 2);
    // The log already holds one disable from the hide. Clearing it makes the count below cover the
    // delete alone.
    f.log.clear();
    f.manager->deleteAllWithUndo();
    EXPECT_EQ(f.log.count("ui.disablePanel"), 1);
}

// Placement is asked for by passing true as the second argument of add. The models added without
// it stand where their bounds were built, which lets the test prepare an exact layout.
TEST(InstanceLifecycle, PlacementAvoidsVisibleModelsAndEachOther)
{
    ManagerFixture f;
    const auto first = makeRecord(makeModel(QVector3D(20, 20, 10), QVector3D(0, 0, 5)));
    f.add({first});
    // The hidden model occupies exactly the left spot: half of one width, the gap and half of the
    // other give 10 + 4 + 10 = 24 to the left of the first model.
    const auto hidden = makeRecord(makeModel(QVector3D(20, 20, 10), QVector3D(-24, 0, 5)));
    f.add({hidden});
    f.manager->hideInstancesWithUndo({hidden->instance.data()});

    // Two new models in one call: the first takes the left spot (the hidden
    // model does not block it), the second avoids it and goes right.
    const auto a = makeRecord(makeModel(QVector3D(20, 20, 10), QVector3D(70, 30, 5)));
    // The centre height differs from that of a (7 against 5) so that the check below can tell a
    // kept z from one copied from a neighbour.
    const auto b = makeRecord(makeModel(QVector3D(20, 20, 10), QVector3D(-70, 30, 7)));
    f.add({a, b}, true);
    EXPECT_EQ(a->instance->getPosition(), QVector3D(-24, 0, 5));
    EXPECT_EQ(b->instance->getPosition(), QVector3D(24, 0, 7));  // height kept
    // The record carries its own copy of the position, which has to follow when placement moves
    // the instance.
    EXPECT_EQ(a->position, a->instance->getPosition());
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({a, b}));
}

// Models loaded one by one fill the tray around the first; those that find
// no free spot any more are reported and stand right of the others, never
// inside one.
TEST(InstanceLifecycle, PlacementStaysOnTheTrayWhenTheSpotsAroundAreTaken)
{
    ManagerFixture f;  // 200 x 100 tray
    // The loop keeps every record in placed and also collects what add returns, the records that
    // found no free spot, in reported. Every model starts at the same centre, so any spread comes
    // from placement alone.
    OrvoInstanceRecordList placed;
    OrvoInstanceRecordList reported;
    for (int i = 0; i < 30; ++i) {
        const auto record = makeRecord(makeModel(QVector3D(18, 18, 10), QVector3D(0, 0, 5)));
        reported += f.add({record}, true);
        placed.append(record);
    }
    // Rows of nine around the centre, 4 mm apart: three rows fit.
    EXPECT_EQ(reported.size(), 3);
    // Starts at the left edge of the tray and grows to the right edge of the rightmost model that
    // found a spot. Models are 18 wide with a gap of 4, so centres are 22 apart: the outermost
    // column is at 88 and ends at 97, while a tenth would not fit. In depth, rows at 0 and ±22 end
    // at 31, but one at 44 would end at 53, past the limit of 50. That makes 27 spots for 30
    // models.
    float trayRight = -100.0f;
    for (const auto& record : placed) {
        const OrvoBoundingBox b = record->instance->getBound();
        if (reported.contains(record))
            continue;
        // The tray is centred on the origin, so its limits are half of 200 and half of 100 on
        // either side.
        EXPECT_GE(b.xMin(), -100.0f);
        EXPECT_LE(b.xMax(), 100.0f);
        EXPECT_GE(b.yMin(), -50.0f);
        EXPECT_LE(b.yMax(), 50.0f);
        trayRight = std::max(trayRight, b.xMax());
    }
    for (const auto& record : reported)
        EXPECT_GE(record->instance->getBound().xMin(), trayRight + OrvoInstancePlacer::kGap);
    for (int i = 0; i < placed.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a model with itself. Reported models
        // are included, so they must keep the gap among themselves too.
        for (int j = i + 1; j < placed.size(); ++j) {
            EXPECT_TRUE(OrvoInstancePlacer::keepsGap(OrvoFootprint::ofNode(*placed[i]->instance),
                                                     OrvoFootprint::ofNode(*placed[j]->instance)))
                << i << " and " << j;
        }
    }
}

// Placement reads the build area of the current printer at every call.
TEST(InstanceLifecycle, PlacementReadsTheCurrentPrinter)
{
    ManagerFixture f;
    f.manager->setBuildAreaSource(nullptr);  // back to the printer store
    f.add({makeRecord(makeModel(QVector3D(20, 20, 10), QVector3D(0, 0, 5)))});
    // Adds a fresh tall model at the origin and returns where placement put it. The caller has to
    // undo the add before the next call, otherwise the left spot is taken and the expected
    // position no longer holds.
    const auto placeTall = [&] {
        const auto tall = makeRecord(makeModel(QVector3D(20, 20, 300), QVector3D(0, 0, 150)));
        f.add({tall}, true);
        return tall->instance->getPosition();
    };
    currentPrinterType()->setPrinterType("TOLK S");  // 192 x 120 x 380
    EXPECT_EQ(placeTall(), QVector3D(-24, 0, 150));
    f.stack.undo();
    // Too tall for this one: the height is for the shrink offer to judge, the
    // spot is still a free one.
    currentPrinterType()->setPrinterType("TOLK");  // 180 high
    EXPECT_EQ(placeTall(), QVector3D(-24, 0, 150));
    f.stack.undo();
    // A printer the store does not know has no tray: the model stands right
    // of the first one, clear of it, and is reported.
    f.manager->setBuildAreaSource([] { return QVector3D(); });
    const auto tall = makeRecord(makeModel(QVector3D(20, 20, 300), QVector3D(0, 0, 150)));
    EXPECT_EQ(f.add({tall}, true), OrvoInstanceRecordList({tall}));
    // The first model ends at x = 10, then come the gap of 4 and half of the new width, 10, which
    // puts the centre at 24. On a known tray the same model went to -24, so the side shows which
    // rule was used.
    EXPECT_NEAR(tall->instance->getPosition().x(), 24.0f, 0.01f);
    EXPECT_EQ(tall->instance->getPosition().y(), 0.0f);
}

// Deleting moves the support pair out of the support editor and into the record; undo hands the
// same pair back and empties the record, so the pair never has two holders.
TEST(InstanceLifecycle, DeletingAndUndoingBringsBackTheSameSelectedModelsWithSupports)
{
    ManagerFixture f;
    const auto records = makeRecords(3);
    f.add(records);
    const auto supports = f.supports.giveSupports(records[1]->instance.data());
    QWeakPointer<OrvoModelInstance> watched = records[1]->instance;
    f.manager->selectRecordsWithUndo({records[1]->instance.data()});
    f.manager->deleteSelectedWithUndo();
    EXPECT_EQ(f.manager->instances().size(), 2);
    EXPECT_FALSE(f.supports.held.contains(records[1]->instance.data()));
    EXPECT_EQ(records[1]->supportGroup, supports.first);

    f.stack.undo();
    ASSERT_FALSE(watched.isNull());
    // Undo appends the restored record instead of putting it back at its old index: the list goes
    // from 0, 1, 2 to 0, 2 and then to 0, 2, 1.
    EXPECT_EQ(f.manager->instanceRecordList().last(), records[1]);
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({records[1]}));
    EXPECT_EQ(f.supports.held.value(records[1]->instance.data()), supports);
    EXPECT_TRUE(records[1]->supportGroup.isNull());
    EXPECT_TRUE(f.root->containsNode(records[1]->instance));
}

// Separates requests that leave the stack alone when there is nothing to do from those that push a
// command even for an empty list. Callers that count undo steps depend on this difference.
TEST(InstanceLifecycle, SelectionRequestsPushWhatTheyShould)
{
    ManagerFixture f;
    const auto records = makeRecords(3);
    f.add(records);
    // Adding may leave models selected, so the selection is emptied before the stack count is
    // taken; otherwise selecting nothing would be a real change.
    f.manager->clearSelectionWithUndo();
    const int count = f.stack.count();
    f.manager->selectOnlyWithUndo(nullptr);  // nothing selected: nothing pushed
    EXPECT_EQ(f.stack.count(), count);
    f.manager->deleteTextLetters();  // no letters: nothing pushed
    EXPECT_EQ(f.stack.count(), count);
    f.manager->deselectInstancesWithUndo({});  // empty lists still push
    f.manager->hideInstancesWithUndo({});
    EXPECT_EQ(f.stack.count(), count + 2);

    OrvoModelInstance* m0 = records[0]->instance.data();
    OrvoModelInstance* m2 = records[2]->instance.data();
    f.manager->selectOnlyWithUndo(m2);
    f.manager->addToSelectionWithUndo(m0);
    // The selection list is in the order of selecting, not in the order of the models: m2 was
    // chosen first and therefore comes before m0. Undo has to restore this order as well.
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({records[2], records[0]}));
    f.manager->deselectInstancesWithUndo({m2});
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({records[0]}));
    f.stack.undo();  // the models that stayed selected stay so
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({records[2], records[0]}));
    f.manager->deselectInstancesWithUndo({records[1]->instance.data()});  // not selected: nothing lost
    f.stack.undo();
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({records[2], records[0]}));
    f.manager->selectOnlyWithUndo(nullptr);
    EXPECT_TRUE(f.manager->selectedRecords().isEmpty());
}

// Hiding detaches a model from the scene but does not take it out of reach of select all, and the
// result follows the order of the records.
TEST(InstanceLifecycle, SelectAllIncludesHiddenModels)
{
    ManagerFixture f;
    const auto records = makeRecords(3);
    f.add(records);
    f.manager->hideInstancesWithUndo({records[0]->instance.data()});
    f.manager->clearSelectionWithUndo();
    f.manager->selectAllWithUndo();
    EXPECT_EQ(f.manager->selectedRecords(), records);
}

TEST(InstanceLifecycle, SelectingHighlightsAndSyncsTheModelList)
{
    ManagerFixture f;
    const auto records = makeRecords(2);
    f.add(records);
    const QVector3D selected(0.0f, 163.0f / 255.0f, 224.0f / 255.0f);
    const QVector3D normal(97.0f / 255.0f, 155.0f / 255.0f, 168.0f / 255.0f);
    // Selecting the first model and then the second forces a highlight to be taken away as well as
    // given, so the colours, the flags on record and instance, and the rows of the model list are
    // checked in both directions.
    f.manager->selectOnlyWithUndo(records[0]->instance.data());
    f.manager->selectOnlyWithUndo(records[1]->instance.data());
    for (const char* uniform : {"material.ambient", "material.diffuse"}) {
        EXPECT_EQ(uniformColour(records[0]->instance.data(), uniform), normal);
        EXPECT_EQ(uniformColour(records[1]->instance.data(), uniform), selected);
    }
    EXPECT_FALSE(records[0]->selected);
    EXPECT_FALSE(records[0]->instance->isSelected());
    EXPECT_TRUE(records[1]->instance->isSelected());
    EXPECT_FALSE(f.modelList.rows.value(records[0]->instance.data()).selected);
    EXPECT_TRUE(f.modelList.rows.value(records[1]->instance.data()).selected);
}

// Both "letter" and "3dfont_modle" mark a model as a letter, in exactly this spelling. The
// ordinary model stands between them in the list, so the removal has to skip an entry rather than
// cut a range.
TEST(InstanceLifecycle, DeleteTextLettersTakesOnlyLetters)
{
    ManagerFixture f;
    const auto letter = makeRecord(makeModel(QVector3D(2, 2, 2), QVector3D(), "letter"));
    const auto font = makeRecord(makeModel(QVector3D(2, 2, 2), QVector3D(), "3dfont_modle"));
    const auto model = makeRecord(makeModel(QVector3D(2, 2, 2), QVector3D(), "gear"));
    f.add({letter, model, font});
    f.manager->deleteTextLetters();
    EXPECT_EQ(f.manager->instanceRecordList(), OrvoInstanceRecordList({model}));
}

// Only the selected model is replaced; the unselected one stays and comes first in the list, with
// the new model after it.
TEST(InstanceLifecycle, ReplaceDeletesTheSelectionAndSelectsTheNewModels)
{
    ManagerFixture f;
    const auto old = makeRecords(2);
    f.add(old);
    f.manager->selectOnlyWithUndo(old[0]->instance.data());
    const auto fresh = makeRecords(1);
    f.manager->replaceInstances(fresh);
    EXPECT_EQ(f.manager->instanceRecordList(), OrvoInstanceRecordList({old[1], fresh[0]}));
    EXPECT_EQ(f.manager->selectedRecords(), fresh);
    // Three undos lead back to the state before the replacement. The deleted model returns at the
    // end of the list, hence old[1] before old[0], and is selected again.
    f.stack.undo();
    f.stack.undo();
    f.stack.undo();
    EXPECT_EQ(f.manager->instanceRecordList(), OrvoInstanceRecordList({old[1], old[0]}));
    EXPECT_EQ(f.manager->selectedRecords(), OrvoInstanceRecordList({old[0]}));
}

// Hiding twice, showing, undoing and redoing never lets the hidden set drift
// from what is actually detached, and never holds a record twice.
TEST(InstanceLifecycle, HiddenSetStaysInStepAcrossUndoAndRedo)
{
    ManagerFixture f;
    const auto records = makeRecords(3);
    f.add(records);
    const auto supports = f.supports.giveSupports(records[0]->instance.data());
    OrvoModelInstance* m0 = records[0]->instance.data();
    OrvoModelInstance* m1 = records[1]->instance.data();
    f.manager->hideInstancesWithUndo({m0});
    // m0 is already hidden and is also named twice here, so m1 is the only model this request
    // really changes. The command has to remember just that one, or undoing it would bring m0 back
    // too early.
    f.manager->hideInstancesWithUndo({m0, m1, m0});
    EXPECT_EQ(f.manager->hiddenRecords(), OrvoInstanceRecordList({records[0], records[1]}));
    f.manager->showInstancesWithUndo({m0});
    EXPECT_EQ(f.manager->hiddenRecords(), OrvoInstanceRecordList({records[1]}));
    EXPECT_EQ(f.supports.held.value(m0), supports);
    EXPECT_TRUE(f.modelList.rows.value(m0).ticked);
    EXPECT_FALSE(f.modelList.rows.value(m1).ticked);

    f.stack.undo();  // m0 hidden again, with its supports parked in the record
    EXPECT_EQ(f.manager->hiddenRecords().size(), 2);
    EXPECT_FALSE(f.root->containsNode(records[0]->instance));
    EXPECT_EQ(records[0]->supportGroup, supports.first);
    f.stack.undo();  // only m1's hide is undone: m0 stays hidden by the first request
    EXPECT_EQ(f.manager->hiddenRecords(), OrvoInstanceRecordList({records[0]}));
    EXPECT_TRUE(f.root->containsNode(records[1]->instance));
    EXPECT_FALSE(f.root->containsNode(records[0]->instance));
    f.stack.undo();
    EXPECT_TRUE(f.manager->hiddenRecords().isEmpty());
    EXPECT_EQ(f.root->getNumChildren(), 3u);
    EXPECT_EQ(f.supports.held.value(m0), supports);
    // Replays hide, hide and show. Only m1 ends up hidden, so two of the three models are attached
    // to the root.
    for (int i = 0; i < 3; ++i)
        f.stack.redo();
    EXPECT_EQ(f.manager->hiddenRecords(), OrvoInstanceRecordList({records[1]}));
    EXPECT_EQ(f.root->getNumChildren(), 2u);
    EXPECT_TRUE(f.manager->visibleInstances().contains(records[0]->instance));
}

// Undoing a delete restores the state just before it, not a visible model: the record returns to
// the hidden set, stays detached with its supports parked, and its row is unticked.
TEST(InstanceLifecycle, DeletingAHiddenModelAndUndoingKeepsItHidden)
{
    ManagerFixture f;
    const auto records = makeRecords(2);
    f.add(records);
    const auto supports = f.supports.giveSupports(records[0]->instance.data());
    f.manager->hideInstancesWithUndo({records[0]->instance.data()});
    f.manager->deleteAllWithUndo();
    EXPECT_TRUE(f.manager->hiddenRecords().isEmpty());
    f.stack.undo();
    EXPECT_EQ(f.manager->hiddenRecords(), OrvoInstanceRecordList({records[0]}));
    EXPECT_FALSE(f.root->containsNode(records[0]->instance));
    EXPECT_EQ(records[0]->supportGroup, supports.first);
    EXPECT_FALSE(f.modelList.rows.value(records[0]->instance.data()).ticked);
    f.stack.undo();  // undo the hide: the same supports come back
    EXPECT_EQ(f.supports.held.value(records[0]->instance.data()), supports);
}

// Without a support editor every request, undo and redo still works.
TEST(InstanceLifecycle, WorksWithoutASupportEditor)
{
    // Passing false builds the fixture without a support editor. The requests below cover the
    // paths that would hand supports over, and the log must show no support call at the end.
    ManagerFixture f(false);
    const auto records = makeRecords(3);
    f.add(records, true);
    OrvoModelInstance* m0 = records[0]->instance.data();
    f.manager->hideInstancesWithUndo({m0});
    f.manager->showInstancesWithUndo({m0});
    f.manager->deselectInstancesWithUndo({m0});
    f.stack.push(new MirrorInstanceCommand(f.manager.get(), records, 4));
    f.stack.push(new MirrorInstanceCommand(f.manager.get(), records, 1));
    f.manager->deleteSelectedWithUndo();
    f.manager->deleteAllWithUndo();
    // Goes all the way down and up again, so each command runs its undo and a second redo without
    // an editor. The last command deletes everything, which is why no instance may be left at the
    // top.
    while (f.stack.canUndo())
        f.stack.undo();
    while (f.stack.canRedo())
        f.stack.redo();
    EXPECT_TRUE(f.manager->instances().isEmpty());
    EXPECT_TRUE(f.log.matching("support.").isEmpty());
}

// A random run of requests and commands; undoing and redoing, in any
// alternation, gives back exactly the state after each step.
TEST(InstanceLifecycle, UndoAndRedoRestoreExactlyWhatWasThere)
{
    ManagerFixture f;
    // The fixed seed makes a failure repeatable. The generator's output is laid down by the C++
    // standard, and plain modulo is used on it because the standard distributions may give
    // different numbers on different libraries.
    std::mt19937 random(20261215u);
    // Gives a number from 0 to n - 1. n must be above zero, since the modulo would otherwise
    // divide by zero.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Takes each instance with a chance of one half. The result can be empty, so requests and
    // commands with nothing to act on are part of the run.
    const auto someInstances = [&] {
        QList<OrvoModelInstance*> chosen;
        for (OrvoModelInstance* instance : f.manager->instances()) {
            if (pick(2) == 0)
                chosen.append(instance);
        }
        return chosen;
    };
    const auto anyRecords = [&] {
        OrvoInstanceRecordList chosen;
        for (const auto& record : f.manager->instanceRecordList()) {
            if (pick(2) == 0)
                chosen.append(record);
        }
        return chosen;
    };
    // The position in this list is the step kind printed on failure: 0 adds models, 9 mirrors, 10
    // moves and 11 rotates. Adding or removing an entry changes the range passed to pick, and with
    // it the whole random sequence.
    const QList<std::function<void()>> steps{
        [&] {
            // Some arrive with supports, as a project's models do.
            const auto records = makeRecords(1 + pick(2), QVector3D(12, 12, 12));
            for (const auto& record : records) {
                if (pick(2) == 0) {
                    record->supportGroup = spOrvoGroup::create();
                    record->supportList = spSupportInstanceList::create();
                }
            }
            f.add(records, true);
        },
        [&] { f.manager->deleteSelectedWithUndo(); },
        [&] { f.manager->deleteInstancesWithUndo(someInstances()); },
        [&] { f.manager->selectRecordsWithUndo(someInstances()); },
        [&] { f.manager->selectAllWithUndo(); },
        [&] { f.manager->clearSelectionWithUndo(); },
        [&] { f.manager->deselectInstancesWithUndo(someInstances()); },
        [&] { f.manager->hideInstancesWithUndo(someInstances()); },
        [&] { f.manager->showInstancesWithUndo(someInstances()); },
        [&] {
            const int axes[] = {1, 2, 4};
            f.stack.push(new MirrorInstanceCommand(f.manager.get(), anyRecords(), axes[pick(3)]));
        },
        [&] {
            MoveCommandData data;
            for (OrvoModelInstance* instance : someInstances()) {
                // Declared inside the loop so that each instance starts with empty pointers and
                // cannot inherit the supports of the one before.
                spOrvoGroup group;
                spSupportInstanceList list;
                f.manager->supportsOfInstance(instance, group, list);
                data.positionsBefore.insert(instance, instance->getPosition());
                // The x shift runs from -4 to 4 and can be zero, but y always grows by 3, so every
                // chosen model really moves. The height stays as it was.
                data.positionsAfter.insert(instance, instance->getPosition() + QVector3D(pick(9) - 4, 3, 0));
                data.groupsBefore.insert(instance, group);
                data.listsBefore.insert(instance, list);
                // A model whose supports are dropped gets no entry in the after maps at all, while
                // the before maps still hold the pair that undo needs.
                if (pick(2) == 0) {  // keep or drop the supports
                    data.groupsAfter.insert(instance, group);
                    data.listsAfter.insert(instance, list);
                }
            }
            f.stack.push(new MoveInstancesCommand(f.manager.get(), data));
        },
        [&] {
            RotateCommandData data;
            for (OrvoModelInstance* instance : someInstances()) {
                spOrvoGroup group;
                spSupportInstanceList list;
                f.manager->supportsOfInstance(instance, group, list);
                data.rotationsBefore.insert(instance, instance->getAttitude());
                // Turns by 0, 90, 180 or 270 degrees about z. Multiplying from the left applies
                // the turn after the existing attitude, and the zero case puts an unchanged model
                // through the command.
                data.rotationsAfter.insert(
                    instance, QQuaternion::fromAxisAndAngle(0, 0, 1, 90.0f * pick(4)) * instance->getAttitude());
                data.groupsBefore.insert(instance, group);
                data.listsBefore.insert(instance, list);
                data.groupsAfter.insert(instance, group);
                data.listsAfter.insert(instance, list);
                // Read before the command is pushed, so it is the position the model had before
                // the turn.
                data.positionsToRestore.insert(instance, instance->getPosition());
            }
            f.stack.push(new RotateInstancesCommand(f.manager.get(), data));
        },
    };

    for (int run = 0; run < 4; ++run) {
        // Clearing drops the history without undoing it. A later run therefore starts from the
        // scene the previous one left behind, not from an empty one.
        f.stack.clear();
        // states.at(i) is the scene at stack index i, and stepsTaken.at(i) is the step that led
        // there. Index 0 is the starting scene, which no step produced, hence the -1.
        QList<SceneState> states{SceneState::of(f)};
        QList<int> stepsTaken{-1};
        for (int i = 0; i < 40; ++i) {
            const int before = f.stack.index();
            const int step = pick(steps.size());
            steps.at(step)();
            // A step that pushed nothing has not moved the index and gets no entry; recording it
            // would shift every later state against the stack.
            if (f.stack.index() != before) {
                states.append(SceneState::of(f));
                stepsTaken.append(step);
            }
        }
        // Holds only if each recorded step pushed exactly one command. If 3 of the 40 steps push
        // nothing, there are 38 states and the index is 37. A step pushing two commands would
        // break the match, and the comparisons below would mean nothing.
        ASSERT_EQ(states.size(), f.stack.index() + 1);
        // The second pass undoes commands that have already been redone, which catches a redo that
        // restores the scene but spoils what the command remembers for its next undo.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = f.stack.index(); i > 0; --i) {
                f.stack.undo();
                ASSERT_EQ(SceneState::of(f), states.at(i - 1))
                    << "undo of step kind " << stepsTaken.at(i) << " to " << i - 1 << ": " << SceneState::of(f).differences(states.at(i - 1)).toStdString();
            }
            for (int i = 1; i < states.size(); ++i) {
                f.stack.redo();
                ASSERT_EQ(SceneState::of(f), states.at(i))
                    << "redo to " << i << ": " << SceneState::of(f).differences(states.at(i)).toStdString();
            }
        }
        // Short alternations in the middle of the stack.
        for (int k = 0; k < 10; ++k) {
            // Jumps to any index from 0 to the top, running as many undos or redos as lie between,
            // so direction changes happen at arbitrary points.
            f.stack.setIndex(pick(states.size()));
            ASSERT_EQ(SceneState::of(f), states.at(f.stack.index())) << "jump to " << f.stack.index();
        }
        // Returns to the top so that the next run, which clears the stack first, continues from
        // the scene with all commands applied.
        f.stack.setIndex(states.size() - 1);
    }
}

}  // namespace
