/*
 * Runs the model instance manager inside a fixture whose panels, listeners and support editor
 * write what they are told into one shared log. A test sets up a scene, performs a manager
 * operation and then compares either the log or the state the manager reports. The order tests
 * compare the whole call list, so an extra, missing or swapped call fails them. Set-up steps are
 * logged as well, which is why the log is often cleared just before the operation of interest.
 */
#include "InstancesTestHelpers.h"

#include "scene/OrvoModelInstance.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <limits>

using namespace InstancesTest;

namespace {

// One refresh of the selection box: the support editor is asked for its part first, and the
// listener hears the result last. The expectations append the three calls as a block, so nothing
// may slip in between them.
const QStringList kSelectionBound{"support.selectedSupportsBound", "onSelected", "selectionBound.onBoundingBoxChanged"};
// The same for the scene box. Hiding and showing expect only the second of these calls, without
// the question to the support editor.
const QStringList kSceneBound{"support.allSupportsBound", "sceneBound.onBoundingBoxChanged"};

// The order in which one model entering an empty scene is announced: other
// subsystems rely on it, so it is spelled out call by call.
TEST(ModelInstanceManagerOrder, AddingAnnouncesInTheFixedOrder)
{
    ManagerFixture f;
    // The spy has to be connected before the add, as the signal is emitted while the commands run.
    QSignalSpy selectionSignal(f.manager.get(), &OrvoModelInstanceManager::hasSelectedInstanceNow);
    const auto record = makeRecord(makeModel(QVector3D(10, 10, 10)), "/models/gear.stl");
    f.add({record});

    QStringList expected;
    // AddInstanceCommand
    expected << "ui.enablePanel"
             << "list.addModelItem gear"
             << "support.onSupportsOfInstancesCopied 0";
    // The model is in the scene but not selected yet, so this first refresh still tells the panel
    // that the selection is empty.
    expected << kSelectionBound << "ui.onSelectionCleared";
    // The selection box is refreshed a second time after the scene box. The repetition is part of
    // the expected order.
    expected << kSceneBound << kSelectionBound;
    // The title keeps the suffix of the source file while the file name drops it: gear.stl against
    // gear.
    expected << "title.onNameChanged gear.stl"
             << "fileName.onNameChanged gear"
             << "onSceneDirty"
             << "requestDraw";
    // SelectInstanceCommand
    expected << "list.syncModelSelection 1"
             << "support.onSupportsOfInstancesCopied 1";
    // Only now does the panel hear of a selection. This second command leaves the scene box, the
    // names and the dirty state alone.
    expected << kSelectionBound << "ui.onSelectionChanged" << "requestDraw";
    EXPECT_EQ(f.log.calls, expected);
    // Adding and selecting together emit the signal once, although the panel was told of a cleared
    // selection in between.
    ASSERT_EQ(selectionSignal.count(), 1);
    EXPECT_EQ(selectionSignal.first().at(0).toBool(), true);
    EXPECT_EQ(selectionSignal.first().at(1).toBool(), false);
}

TEST(ModelInstanceManagerOrder, RemovingTheLastModelAnnouncesInTheFixedOrder)
{
    ManagerFixture f;
    const auto record = makeRecord(makeModel(QVector3D(10, 10, 10)), "/models/gear.stl");
    f.add({record});
    f.supports.giveSupports(record->instance.data());
    // Deletion starts with nothing selected. Clearing the log afterwards keeps the calls of the
    // deselection itself out of the comparison.
    f.manager->clearSelectionWithUndo();
    f.log.clear();

    f.manager->deleteAllWithUndo();
    // The supports are fetched while the editor still holds them; the list entry goes next, and
    // only then are they removed.
    QStringList expected{"support.getSupportsOfInstance", "list.removeModelItem gear",
                         "support.removeSupportsOfInstance", "support.onSupportsOfInstancesCopied 0",
                         "ui.disablePanel"};
    expected << kSelectionBound << "ui.onSelectionCleared" << kSceneBound << kSelectionBound;
    // With no model left both names are announced as empty strings, hence the entries that end in
    // a space.
    expected << "title.onNameChanged " << "fileName.onNameChanged " << "onSceneDirty" << "requestDraw";
    EXPECT_EQ(f.log.calls, expected);
}

// Passing the manager's own list (as "remove everything" callers do) removes
// every model, although the list shrinks while they are taken out.
TEST(ModelInstanceManager, RemovingItsOwnListRemovesEveryModel)
{
    ManagerFixture f;
    OrvoInstanceRecordList records;
    for (int i = 0; i < 3; ++i)
        records << makeRecord(makeModel(QVector3D(10, 10, 10)), QStringLiteral("/models/part%1.stl").arg(i));
    f.add(records);
    f.manager->selectInstances(records);
    ASSERT_EQ(f.manager->instanceRecordList().size(), 3);

    // With models A, B and C, an index walk over the shrinking list would take out A, then C,
    // which has moved to index 1, and leave B behind.
    f.manager->removeInstances(f.manager->instanceRecordList());
    EXPECT_TRUE(f.manager->instanceRecordList().isEmpty());
    // The scene graph has to let go of the models too, not just the record list.
    EXPECT_EQ(f.root->getNumChildren(), 0u);

    f.add(records);
    f.manager->selectInstances(records);
    // The same holds for the list of selected records. The records themselves survive removal, so
    // they could be added again above.
    f.manager->removeInstances(f.manager->selectedRecords());
    EXPECT_TRUE(f.manager->instanceRecordList().isEmpty());
}

// Hiding, showing, selecting and deselecting, each from a scene of two
// selected models of which the first has supports.
TEST(ModelInstanceManagerOrder, VisibilityAndSelectionChangesAnnounceInTheFixedOrder)
{
    struct OrderCase
    {
        const char* name;
        // Gets the raw pointers of the first and second model. The records in the loop below keep
        // both alive during the call.
        std::function<void(ManagerFixture&, OrvoModelInstance*, OrvoModelInstance*)> act;
        QStringList expected;
    };
    // Both models have the same source path, so the title names it once. The tail has no
    // onSceneDirty: changing visibility does not mark the scene as changed.
    const QStringList tail{"title.onNameChanged part.stl", "fileName.onNameChanged part", "requestDraw"};
    // A hidden model stays selected, so hiding still reports the supports of 2 instances.
    // Selecting only the second model first drops the two selected ones, one call each, and then
    // selects it, which gives the 0, 0, 1 sequence. Selecting and deselecting announce neither
    // names nor a scene box.
    const QList<OrderCase> cases{
        {"hide",
         [](ManagerFixture& f, OrvoModelInstance* a, OrvoModelInstance*) { f.manager->hideInstancesWithUndo({a}); },
         QStringList{"support.getSupportsOfInstance", "list.setModelItemsVisible 0", "support.removeSupportsOfInstance",
                     "support.onSupportsOfInstancesCopied 2", "sceneBound.onBoundingBoxChanged"}
             + kSelectionBound + tail},
        {"show",
         [](ManagerFixture& f, OrvoModelInstance* a, OrvoModelInstance*) {
             // The model has to be hidden before it can be shown; the log is cleared so that only
             // the showing is compared.
             f.manager->hideInstancesWithUndo({a});
             f.log.clear();
             f.manager->showInstancesWithUndo({a});
         },
         QStringList{"support.addSupportsOfInstance", "list.setModelItemsVisible 2", "sceneBound.onBoundingBoxChanged",
                     "ui.enablePanel"}
             + kSelectionBound + tail},
        {"select",
         [](ManagerFixture& f, OrvoModelInstance*, OrvoModelInstance* b) { f.manager->selectOnlyWithUndo(b); },
         QStringList{"list.syncModelSelection 0", "list.syncModelSelection 0", "list.syncModelSelection 1",
                     "support.onSupportsOfInstancesCopied 1"}
             + kSelectionBound + QStringList{"ui.onSelectionChanged", "requestDraw"}},
        {"deselect",
         [](ManagerFixture& f, OrvoModelInstance* a, OrvoModelInstance*) { f.manager->deselectInstancesWithUndo({a}); },
         QStringList{"list.syncModelSelection 0", "support.onSupportsOfInstancesCopied 1"} + kSelectionBound
             + QStringList{"ui.onSelectionChanged", "requestDraw"}},
    };
    for (const OrderCase& c : cases) {
        // Each case gets its own fixture, so the hidden or deselected state of one cannot leak
        // into the next.
        ManagerFixture f;
        const auto a = makeRecord(makeModel(QVector3D(10, 10, 10)));
        const auto b = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(20, 0, 0)));
        f.add({a, b});
        // Only the first model has supports, which is why hiding and showing it involve the
        // support editor.
        f.supports.giveSupports(a->instance.data());
        f.log.clear();
        c.act(f, a->instance.data(), b->instance.data());
        EXPECT_EQ(f.log.calls, c.expected) << c.name;
    }
}

TEST(ModelInstanceManagerOrder, SupportChangeRefreshesBoundsThenEachPanel)
{
    ManagerFixture f;
    RecordingUIDelegate second(f.log, "ui2");
    f.manager->addUIDelegate(&second);
    f.log.clear();
    f.manager->onSupportChanged();
    // The scene box comes before the selection box here.
    QStringList expected = kSceneBound + kSelectionBound;
    // Each panel gets size and position together before the next panel is told anything, in the
    // order of registration.
    expected << "ui.onSizeChanged" << "ui.onPositionChanged" << "ui2.onSizeChanged" << "ui2.onPositionChanged"
             << "onSceneDirty" << "requestDraw";
    EXPECT_EQ(f.log.calls, expected);
}

TEST(ModelInstanceManager, APanelTakenBackIsToldNothingMore)
{
    ManagerFixture f;
    auto second = std::make_unique<RecordingUIDelegate>(f.log, "ui2");
    f.manager->addUIDelegate(second.get());
    f.manager->removeUIDelegate(second.get());
    // The panel is destroyed, not just unregistered: a pointer kept by the manager would now lead
    // to a dead object in the calls below.
    second.reset();
    f.log.clear();
    f.manager->onSupportChanged();
    f.add({makeRecord(makeModel(QVector3D(10, 10, 10)))});
    EXPECT_TRUE(f.log.matching("ui2.").isEmpty());
    EXPECT_FALSE(f.log.matching("ui.").isEmpty()) << "the other panel is still told";
}

TEST(ModelInstanceManagerOrder, RefreshesAfterTransformAndScale)
{
    ManagerFixture f;
    f.log.clear();
    f.manager->updateAfterChange();
    // Here the selection box is refreshed before the scene box, the reverse of a support change.
    QStringList expected = kSelectionBound + kSceneBound;
    expected << "ui.onPositionChanged" << "onSceneDirty" << "requestDraw";
    EXPECT_EQ(f.log.calls, expected);

    f.log.clear();
    // A scale change reports the size instead of the position, and the factor is passed on and
    // stored as given, without conversion.
    f.manager->updateAfterScale(2.5f);
    expected = kSelectionBound + kSceneBound;
    expected << "ui.onSizeChanged" << "onSceneDirty" << "requestDraw";
    EXPECT_EQ(f.log.calls, expected);
    EXPECT_FLOAT_EQ(f.panel.lastSize.scalePercent, 2.5f);
    EXPECT_FLOAT_EQ(f.manager->scalePercent(), 2.5f);
}

TEST(ModelInstanceManager, RegisteringTwiceNotifiesOnce)
{
    ManagerFixture f;
    // The fixture has registered these objects already. Adding the same pointer again must leave
    // one entry, or each announcement below would arrive twice.
    f.manager->addUIDelegate(&f.panel);
    f.manager->addTrayCollisionListener(&f.listeners.sceneBound);
    f.manager->addBoundingBoxListener(&f.listeners.selectionBound);
    f.manager->addSceneDirtyListener(&f.listeners);
    f.manager->addNameChangedListener(&f.listeners.fileName);
    // A null panel has to be ignored on registration, as the add below calls every registered
    // panel.
    f.manager->addUIDelegate(nullptr);
    f.log.clear();
    f.add({makeRecord(makeModel(QVector3D(10, 10, 10)))});
    EXPECT_EQ(f.log.count("ui.enablePanel"), 1);
    EXPECT_EQ(f.log.count("onSceneDirty"), 1);
    EXPECT_EQ(f.log.count("fileName.onNameChanged part"), 1);
    EXPECT_EQ(f.log.matching("sceneBound.").size(), 1);
}

TEST(ModelInstanceManager, BoundsStartEmptyAndIgnoreInvalidBoxes)
{
    ManagerFixture f;
    constexpr float kMax = std::numeric_limits<float>::max();
    // The empty box is inverted: its minimum is the largest float and its maximum the smallest, so
    // the first box merged into it replaces all six values.
    EXPECT_EQ(f.manager->sceneBound(), OrvoBoundingBox(kMax, kMax, kMax, -kMax, -kMax, -kMax));
    // The scale is -1 until one has been set.
    EXPECT_FLOAT_EQ(f.manager->scalePercent(), -1.0f);
    // Refreshing an empty scene still notifies the listener, which receives a default box.
    f.manager->updateSceneBound();
    EXPECT_EQ(f.listeners.sceneBound.last, OrvoBoundingBox());

    // A model without a mesh has an invalid box and adds nothing.
    const auto empty = makeRecord(QSharedPointer<OrvoModelInstance>::create());
    const auto box = makeRecord(makeModel(QVector3D(10, 20, 30), QVector3D(5, 0, 15)));
    f.add({empty, box});
    // The position is the centre of the model: x is 5 ± 5, y is 0 ± 10 and z is 15 ± 15.
    const OrvoBoundingBox expected(0, -10, 0, 10, 10, 30);
    EXPECT_EQ(f.manager->sceneBoundingBox(), expected);
    EXPECT_EQ(f.manager->selectionBoundingBox(), expected);
    EXPECT_EQ(f.manager->selectionBound(), expected);
}

TEST(ModelInstanceManager, SceneAndSelectionBoundsIncludeSupports)
{
    ManagerFixture f;
    // A centre at z 5 with a height of 10 puts the underside at z 0, and that is the z the panels
    // are given as position.
    const auto record = makeRecord(makeModel(QVector3D(10, 10, 10), QVector3D(0, 0, 5)));
    f.supports.giveSupports(record->instance.data());
    // Reaches far beyond the model towards negative x only. The union with the model's -5 to 5
    // therefore runs from -20 to 5, while the other sides come from the model.
    f.supports.supportBox = OrvoBoundingBox(-20, -1, 0, 1, 1, 1);
    f.add({record});
    EXPECT_EQ(f.manager->sceneBound(), OrvoBoundingBox(-20, -5, 0, 5, 5, 10));
    EXPECT_EQ(f.manager->selectionBoundWithSupports(), OrvoBoundingBox(-20, -5, 0, 5, 5, 10));
    EXPECT_EQ(f.manager->selectionBound(), OrvoBoundingBox(-5, -5, 0, 5, 5, 10));
    // The panels get the position of the model alone and the size with supports.
    EXPECT_EQ(f.panel.lastInfo.position, QVector3D(0, 0, 0));
    EXPECT_EQ(f.panel.lastInfo.bound, f.manager->selectionBoundWithSupports());
    // Selecting fills lastInfo, but lastSize arrives through the support change. The width is 5 -
    // (-20) = 25.
    f.manager->onSupportChanged();
    EXPECT_FLOAT_EQ(f.panel.lastSize.width, 25.0f);
    EXPECT_FLOAT_EQ(f.panel.lastSize.height, 10.0f);
}

TEST(ModelInstanceManager, PanelsGetUnitKindAndScale)
{
    struct UnitCase
    {
        QStringList units;
        int kind;
    };
    // Kind 1 stands for millimetres and 0 for inches. Any other unit gives 2, and so does a
    // mixture, whichever unit comes first; several models with the same unit keep its kind.
    const QList<UnitCase> cases{{{"millimeter"}, 1}, {{"inch"}, 0},          {{"feet"}, 2},
                                {{"inch", "inch"}, 0}, {{"inch", "millimeter"}, 2}, {{"millimeter", "inch"}, 2}};
    for (const UnitCase& c : cases) {
        ManagerFixture f;
        OrvoInstanceRecordList records;
        for (const QString& unit : c.units) {
            auto model = makeModel(QVector3D(10, 10, 10));
            model->setUnit(unit);
            // Three different factors show which one is reported: a single model gives its x
            // factor, 2, and several models give 1.
            model->setScale(QVector3D(2, 3, 4));
            records.append(makeRecord(model));
        }
        f.add(records);
        EXPECT_EQ(f.panel.lastInfo.unitKind, c.kind) << c.units.join(",").toStdString();
        EXPECT_FLOAT_EQ(f.panel.lastInfo.scalePercent, c.units.size() == 1 ? 2.0f : 1.0f);
    }
}

TEST(ModelInstanceManager, NamesFollowModelsAndProject)
{
    ManagerFixture f;
    const auto a = makeRecord(makeModel(QVector3D(10, 10, 10)), "/m/a.stl");
    // Same path as the first model, so it must add nothing to either name.
    const auto a2 = makeRecord(makeModel(QVector3D(10, 10, 10)), "/m/a.stl");
    const auto b = makeRecord(makeModel(QVector3D(10, 10, 10)), "/m/b.stl");
    f.add({a, a2, b});
    EXPECT_EQ(f.listeners.title.last, "a.stl, b.stl");
    EXPECT_EQ(f.listeners.fileName.last, "a_b");
    f.manager->hideInstancesWithUndo({b->instance.data()});
    EXPECT_EQ(f.listeners.title.last, "a.stl, b.stl");  // hidden models still count
    // Once the scene has a project file, its name replaces the model names in both places.
    f.manager->setSceneFileName("/p/job.oprj");
    EXPECT_EQ(f.listeners.title.last, "job.oprj");
    EXPECT_EQ(f.listeners.fileName.last, "job");
    EXPECT_EQ(f.manager->scenePath(), "/p/job.oprj");
}

TEST(ModelInstanceManager, QueriesSeeHiddenModelsOnlyWhereTheyShould)
{
    ManagerFixture f;
    const auto records = makeRecords(2);
    f.add(records);
    f.manager->hideInstancesWithUndo(f.manager->instances());
    // Counts visible models only, unlike instances(), which goes on listing the hidden ones.
    EXPECT_FALSE(f.manager->hasInstances());
    EXPECT_EQ(f.manager->instances().size(), 2);
    EXPECT_TRUE(f.manager->visibleInstances().isEmpty());
    // Computed from all models, hidden ones included, whereas the stored sceneBound() was left
    // invalid by the hiding.
    EXPECT_TRUE(f.manager->sceneBoundingBox().valid());
    EXPECT_FALSE(f.manager->sceneBound().valid());
    // An explicit refresh takes the hidden models in again, so the stored box depends on which of
    // the two steps ran last.
    f.manager->updateSceneBound();
    EXPECT_EQ(f.manager->sceneBound(), f.manager->sceneBoundingBox());
    // The very record that was added comes back, not an equal copy; a null model gives a null
    // record.
    EXPECT_EQ(f.manager->recordOf(records[1]->instance.data()), records[1]);
    EXPECT_TRUE(f.manager->recordOf(nullptr).isNull());
    // Both are still selected while hidden.
    EXPECT_EQ(f.manager->selectedInstances().size(), 2);
    EXPECT_TRUE(f.manager->hasSelection());
}

TEST(ModelInstanceManager, SupportRemovalRequestsGoToTheEditor)
{
    ManagerFixture f;
    const auto records = makeRecords(3);
    f.add(records);
    // Two of the three models are selected, so the counts in the log tell the requests apart: 2
    // for the selection, 3 for all, 1 for the explicit list.
    f.manager->selectRecordsWithUndo({records[2]->instance.data(), records[0]->instance.data()});
    f.log.clear();
    f.manager->removeSupportsOfSelection();
    // Removing all supports is the only request that is followed by deleteSupportInstances.
    f.manager->removeAllSupports();
    f.manager->removeSupportsOfInstances({records[1]->instance.data()});
    EXPECT_EQ(f.log.calls, QStringList({"support.removeSupportsOfInstances 2", "support.removeSupportsOfInstances 3",
                                        "support.deleteSupportInstances", "support.removeSupportsOfInstances 1"}));

    // On a fixture built with false the same three requests leave nothing in the log, not even a
    // redraw.
    ManagerFixture bare(false);
    bare.add(makeRecords(2));
    bare.log.clear();
    bare.manager->removeAllSupports();
    bare.manager->removeSupportsOfSelection();
    bare.manager->removeSupportsOfInstances(bare.manager->instances());
    EXPECT_TRUE(bare.log.calls.isEmpty());
}

TEST(ModelInstanceManager, BoolOpMacroIsOneUndoStep)
{
    ManagerFixture f;
    f.add(makeRecords(2));
    // Taken after the set-up, so only the macro counts as new.
    const int before = f.stack.count();
    f.manager->beginBoolOpMacro();
    // Deleting and adding push commands of their own. Inside the macro they become its children
    // and do not raise the count one by one.
    f.manager->deleteSelectedWithUndo();
    f.add(makeRecords(1));
    f.manager->endMacro();
    EXPECT_EQ(f.stack.count(), before + 1);
    // The stack index starts at zero, so the old count is the index of the macro.
    EXPECT_EQ(f.stack.text(before), "boolOp");
    // One undo takes the added model out and brings both deleted ones back, selected as before.
    f.stack.undo();
    EXPECT_EQ(f.manager->instances().size(), 2);
    EXPECT_EQ(f.manager->selectedRecords().size(), 2);
}

TEST(ModelInstanceManager, ProcessWideManagerIsOneObject)
{
    // Compares addresses, so a function that returned a new or copied manager each time would
    // fail.
    EXPECT_EQ(&OrvoModelInstanceManager::instance(), &OrvoModelInstanceManager::instance());
}

}  // namespace
