// The controls around jobs on an empty and a filled scene, and the model-list
// requests of the job panel.
#include "../instances/InstancesTestHelpers.h"
#include "common/CaseNames.h"

#include "app/OrvoInstanceListOperations.h"
#include "app/OrvoJobUiStates.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoSliceView.h"
#include "view/OrvoSlice3DViewer.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>

#include <QSet>

#include <functional>
#include <optional>

namespace {

using InstancesTest::makeRecords;

// Checks which buttons, menus, mouse editing and views each job routine leaves on or off, and what
// the model list's requests do to the scene. A fixture builds a root widget with bare named
// buttons, an undo stack and the state object; each test brings them to a known start, runs one
// routine and reads back the buttons and the emitted signals. Whether the scene holds models
// matters to many outcomes, so most tables carry a row for each. The manager is a singleton shared
// by all tests, so each fixture empties it and takes its undo stack back at the end.
OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

// Lets a table row name the routine; run() turns the value into the call.
enum class Routine { DisableForJob, EnableAfterJob, WhenOperate, AfterOperate };

// Apart from the routine and filled, the fields are the states expected afterwards.
struct StateCase
{
    const char* name;
    Routine routine;
    bool filled;
    bool open, undo, redo, newScene, modelTools, mouse;
    bool menus;
    std::optional<bool> slicing;  // unset: the routine leaves the slice button alone
};

void PrintTo(const StateCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"TopToolOpen", "TopToolUndo", "TopToolRedo", "TopToolNew"})
            addButton(QString::fromLatin1(name));
        for (const QString& name : OrvoJobUiStates::modelToolNames())
            addButton(name);
        // The manager and the state object get the same stack, so adding models through the
        // manager is what makes undo possible for the buttons.
        manager().setUndoStack(&stack);
        states.setUndoStack(&stack);
        // viewMouse stands for the 3D view: it changes only when the state object passes its mouse
        // setting on.
        states.setMouseEditingTarget([this](bool on) { viewMouse = on; });
    }

    void TearDown() override
    {
        manager().removeInstances(manager().instanceRecordList());
        // The stack is a member of the fixture and the manager outlives it, so the pointer has to
        // be cleared here.
        manager().setUndoStack(nullptr);
    }

    void addButton(const QString& name)
    {
        // The root owns the button through the parent link, so there is no delete.
        auto* button = new QPushButton(&root);
        button->setObjectName(name);
    }

    // findChild gives null for an unknown name and the call would crash, so ask only for names
    // that SetUp has added.
    bool enabled(const QString& name) const { return root.findChild<QWidget*>(name)->isEnabled(); }

    void setAll(bool on)
    {
        for (QWidget* w : root.findChildren<QPushButton*>())
            w->setEnabled(on);
        // This also sets viewMouse through the target, so both sides of the mouse setting start
        // equal.
        states.setMouseEditing(on);
    }

    void run(Routine routine)
    {
        switch (routine) {
        case Routine::DisableForJob:
            states.disableWorkspaceForJob();
            break;
        case Routine::EnableAfterJob:
            states.enableWorkspaceAfterJob();
            break;
        case Routine::WhenOperate:
            states.updateUIWhenBoolOperate();
            break;
        case Routine::AfterOperate:
            states.updateUIAfterBoolOperate();
            break;
        }
    }

    // The order matters: the state object holds pointers to the root and the stack, and members
    // die in reverse, so it goes first.
    QWidget root;
    QUndoStack stack;
    OrvoJobUiStates states{&root, manager()};
    bool viewMouse = true;
};

// The parameter interface is added to a plain fixture, so the TEST_F tests below can use the class
// too. Those have no parameter and must not call GetParam().
class UiStates : public StateFixture, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(UiStates, SetEveryControl)
{
    const StateCase& c = GetParam();
    // Either way undo is possible and redo is not.
    if (c.filled)
        manager().addInstancesWithUndo(makeRecords(2), false);
    else
        stack.push(new QUndoCommand);
    // Start from the opposite of what the routine should leave.
    setAll(!c.open);
    // The spies come after setAll, so they hold the routine's signals only.
    QSignalSpy menus(&states, &OrvoJobUiStates::menuBarEnabled);
    QSignalSpy slicing(&states, &OrvoJobUiStates::slicingBtnEnabled);
    run(c.routine);

    EXPECT_EQ(enabled(QStringLiteral("TopToolOpen")), c.open);
    EXPECT_EQ(enabled(QStringLiteral("TopToolUndo")), c.undo);
    EXPECT_EQ(enabled(QStringLiteral("TopToolRedo")), c.redo);
    EXPECT_EQ(enabled(QStringLiteral("TopToolNew")), c.newScene);
    for (const QString& tool : OrvoJobUiStates::modelToolNames())
        EXPECT_EQ(enabled(tool), c.modelTools) << tool.toStdString();
    EXPECT_EQ(states.mouseEditing(), c.mouse);
    // The flag in the state object and the one passed to the view are checked apart, as either
    // could change without the other.
    EXPECT_EQ(viewMouse, c.mouse) << "the view follows";
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toBool(), c.menus);
    EXPECT_TRUE(menus.at(0).at(1).toBool());
    // An unset value is a check of its own: the routine must not send the signal at all, neither
    // true nor false.
    if (c.slicing) {
        ASSERT_EQ(slicing.count(), 1);
        EXPECT_EQ(slicing.at(0).at(0).toBool(), *c.slicing);
    } else {
        EXPECT_EQ(slicing.count(), 0);
    }
}

// After filled, a row reads open, undo, redo, new, model tools, mouse, menus and the slice button.
// Job end looks at the scene: empty leaves new, the model tools and slicing off. Operation end
// does not, so new and the model tools come on even with no models, and the slice button is left
// alone.
INSTANTIATE_TEST_SUITE_P(
    Routines, UiStates,
    ::testing::Values(
        StateCase{"job start on an empty scene", Routine::DisableForJob, false, false, false, false, false, false,
                  false, false, std::nullopt},
        StateCase{"job start on a filled scene", Routine::DisableForJob, true, false, false, false, false, false, false,
                  false, std::nullopt},
        StateCase{"job end on an empty scene", Routine::EnableAfterJob, false, true, true, false, false, false, true,
                  true, false},
        StateCase{"job end on a filled scene", Routine::EnableAfterJob, true, true, true, false, true, true, true, true,
                  true},
        StateCase{"operation start on an empty scene", Routine::WhenOperate, false, false, false, false, false, false,
                  false, false, std::nullopt},
        StateCase{"operation start on a filled scene", Routine::WhenOperate, true, false, false, false, false, false,
                  false, false, std::nullopt},
        StateCase{"operation end on an empty scene still enables the model tools", Routine::AfterOperate, false, true,
                  true, false, true, true, true, true, std::nullopt},
        StateCase{"operation end on a filled scene", Routine::AfterOperate, true, true, true, false, true, true, true,
                  true, std::nullopt}),
    CaseNames::byName);

TEST_F(UiStates, ACancelledRepairLeavesUndoAndMouseToARunningLoad)
{
    manager().addInstancesWithUndo(makeRecords(1), false);
    states.disableWorkspaceForJob();
    // The job started above still runs, so the cancelled repair must not give undo and the mouse
    // back; that is left to enableWorkspaceAfterJob().
    states.afterRepairCanceled();
    EXPECT_FALSE(enabled(QStringLiteral("TopToolUndo")));
    EXPECT_FALSE(states.mouseEditing());
    states.enableWorkspaceAfterJob();
    EXPECT_TRUE(enabled(QStringLiteral("TopToolUndo")));
    EXPECT_TRUE(states.mouseEditing());

    // With no job running the repair's end gives them back.
    setAll(false);
    // The same call now has to enable both, since the job has ended and setAll has just switched
    // everything off.
    states.afterRepairCanceled();
    EXPECT_TRUE(enabled(QStringLiteral("TopToolUndo")));
    EXPECT_TRUE(states.mouseEditing());
}

TEST_F(UiStates, OperationEndUnchecksTheToolsAndAsksForModeZero)
{
    QSignalSpy toggled(&states, &OrvoJobUiStates::buttonToggledDefult);
    QSignalSpy general(&states, &OrvoJobUiStates::generalViewBtnEnable);
    QSignalSpy unchecked(&states, &OrvoJobUiStates::toolButtonsChecked);
    states.updateUIAfterBoolOperate();
    ASSERT_EQ(unchecked.count(), 1);
    EXPECT_FALSE(unchecked.at(0).at(0).toBool());
    EXPECT_EQ(unchecked.at(0).at(1).toInt(), 0) << "both tool sets";
    ASSERT_EQ(toggled.count(), 1);
    // Button 0 is sent together with true, so the tools are unchecked while mode zero is checked.
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(toggled.at(0).at(1).toBool());
    ASSERT_EQ(general.count(), 1);
    EXPECT_TRUE(general.at(0).at(0).toBool());
}

TEST_F(UiStates, JobPanelButtonsFollowTheSliceSource)
{
    struct Expect { int source; bool slicing, save; };
    // Source 0 allows slicing and saving, 1 saving alone and 2 neither, while sending and going
    // back stay possible for all three.
    for (const Expect e : {Expect{0, true, true}, Expect{1, false, true}, Expect{2, false, false}}) {
        // New spies in each pass keep at(0) on the current source; with shared ones it would go on
        // reading the signal for source 0.
        QSignalSpy slicing(&states, &OrvoJobUiStates::slicingBtnEnabled);
        QSignalSpy save(&states, &OrvoJobUiStates::saveSliceBtnEnabled);
        QSignalSpy send(&states, &OrvoJobUiStates::sendSliceBtnEnabled);
        QSignalSpy back(&states, &OrvoJobUiStates::returnBtnEnabled);
        states.updateRightUIAfterOperating(e.source);
        EXPECT_EQ(slicing.at(0).at(0).toBool(), e.slicing) << e.source;
        EXPECT_EQ(save.at(0).at(0).toBool(), e.save) << e.source;
        EXPECT_TRUE(send.at(0).at(0).toBool());
        EXPECT_TRUE(back.at(0).at(0).toBool());
    }
    QSignalSpy ended(&states, &OrvoJobUiStates::endUIset);
    QSignalSpy slicing(&states, &OrvoJobUiStates::slicingBtnEnabled);
    states.updateRightUIBeforeOperating();
    EXPECT_FALSE(slicing.at(0).at(0).toBool());
    EXPECT_EQ(ended.count(), 1);
}

// ---- around the slice preview ---------------------------------------------

enum class SliceRoutine { SlicedOk, SlicedOneClick, SlicingFailed, Back };

// Controls named in `on` end enabled, in `off` disabled; every other control
// keeps the state it had, whichever that was.
struct SliceCase
{
    const char* name;
    SliceRoutine routine;
    bool filled;
    // Button names separated by spaces, which the test splits. A name in neither list must keep
    // its state, and on is looked up before off.
    const char* on;
    const char* off;
    bool previewShown;
    bool menus;
    std::optional<bool> slicing;  // last value sent to the Slice button; unset: none sent
    int toolBarHidden;            // times the main window's tool bar is asked to hide
    bool saveRequested;
    bool oneClickButton;          // last value the one-click print button is reset to
};

void PrintTo(const SliceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Neighbouring string literals join into one, so the space at the end of each piece keeps the last
// name apart from the next. ALL_MODEL_TOOLS has none at its end and therefore has to come last.
#define EDITING "TopToolOpen TopToolUndo TopToolNew "
#define NO_REDO "TopToolRedo "
#define ALL_MODEL_TOOLS                                                                                           \
    "LeftToolMove LeftToolRot LeftToolSize LeftToolSupport LeftToolHollow TopToolCopy TopToolSave TopToolSaveAs " \
    "TopToolExportSTL LeftToolText3d LeftToolDentalsort LeftToolBool LeftToolSplit LeftToolScanDentalReapair "  \
    "TopToolRepair"
// The model tools without LeftToolHollow, TopToolCopy and TopToolRepair. It ends with a space
// because one row puts another name after it.
#define BACK_TOOLS                                                                                                \
    "LeftToolMove LeftToolRot LeftToolSize LeftToolSupport TopToolSave TopToolSaveAs TopToolExportSTL "          \
    "LeftToolText3d LeftToolDentalsort LeftToolBool LeftToolSplit LeftToolScanDentalReapair "

class SliceStates : public StateFixture, public ::testing::WithParamInterface<SliceCase>
{
protected:
    void SetUp() override
    {
        // The base part comes first: it adds the buttons and hands over the undo stack that the
        // checks rely on.
        StateFixture::SetUp();
        preview.setParent(&root);
        world.setParent(&root);
        left.setParent(&root);
        top.setParent(&root);
        states.setViews(&world, nullptr, &left);
        states.setSliceView(&preview);
        states.setTopToolBar(&top);
    }

    void runSlice(SliceRoutine routine)
    {
        // The first argument says whether slicing worked, the second whether it belongs to a
        // one-click print.
        switch (routine) {
        case SliceRoutine::SlicedOk:
            states.updateUIAfterSlicing(true, false);
            break;
        case SliceRoutine::SlicedOneClick:
            states.updateUIAfterSlicing(true, true);
            break;
        case SliceRoutine::SlicingFailed:
            states.updateUIAfterSlicing(false, false);
            break;
        case SliceRoutine::Back:
            states.updateUI_Back();
            break;
        }
    }

    // The root is their parent but must not delete them. Members of the derived class die before
    // those of the base, so each widget leaves the root before the root itself goes.
    QWidget world;
    QWidget left;
    QWidget top;
    OrvoSliceView preview{nullptr};
};

TEST_P(SliceStates, SetEveryControl)
{
    const SliceCase& c = GetParam();
    if (c.filled)
        manager().addInstancesWithUndo(makeRecords(2), false);
    else
        stack.push(new QUndoCommand);
    const QStringList on = QString::fromLatin1(c.on).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList off = QString::fromLatin1(c.off).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One start state could not tell a button that was left alone from one that was set to the
    // same value, so each row runs from both.
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "from everything on" : "from everything off");
        setAll(start);
        // The preview holds the layers of a run when it goes back.
        QList<spOrvoNode> models;
        // Empty for a row without models, in which case the preview is expected to show none in
        // either direction.
        for (const spOrvoInstanceRecord& record : manager().instanceRecordList())
            models.append(record->instance);
        preview.setViewerModels(models);
        // Each view starts the other way round from where the routine leaves it.
        preview.setVisible(!c.previewShown);
        for (QWidget* w : {&world, &left, &top})
            w->setVisible(c.previewShown);
        // Created inside the loop and after the start states are set, so each pass counts its own
        // signals.
        QSignalSpy menus(&states, &OrvoJobUiStates::menuBarEnabled);
        QSignalSpy slicing(&states, &OrvoJobUiStates::slicingBtnEnabled);
        QSignalSpy bar(&states, &OrvoJobUiStates::setMainWindowToolBarVisible);
        QSignalSpy save(&states, &OrvoJobUiStates::saveSliceRequested);
        QSignalSpy oneClick(&states, &OrvoJobUiStates::oneClickPrintButtonReset);
        QSignalSpy general(&states, &OrvoJobUiStates::generalViewBtnEnable);
        QSignalSpy result(&states, &OrvoJobUiStates::sliceRltVisible);
        runSlice(c.routine);

        for (QPushButton* button : root.findChildren<QPushButton*>()) {
            const QString name = button->objectName();
            // Example: TopToolCopy is in neither list of the back rows, so it must be off after
            // the first pass and on after the second.
            const bool expected = on.contains(name) ? true : off.contains(name) ? false : start;
            EXPECT_EQ(button->isEnabled(), expected) << name.toStdString();
        }
        // Nothing has been undone in either scene, so redo has to be off even in the pass that
        // began with every button on.
        EXPECT_FALSE(enabled(QStringLiteral("TopToolRedo")));
        EXPECT_TRUE(states.mouseEditing());
        EXPECT_TRUE(viewMouse);
        // The root is never shown, so isVisible() would be false for every child. isVisibleTo()
        // tells whether the child would show together with the root.
        EXPECT_EQ(preview.isVisibleTo(&root), c.previewShown);
        EXPECT_EQ(world.isVisibleTo(&root), !c.previewShown);
        EXPECT_EQ(left.isVisibleTo(&root), !c.previewShown);
        // Shown: the scene's models (those set above); back: none.
        const unsigned shownModels = c.previewShown ? unsigned(models.size()) : 0u;
        EXPECT_EQ(preview.viewer3D()->modelsGroup()->getNumChildren(), shownModels);
        if (!c.previewShown) {
            EXPECT_TRUE(top.isVisibleTo(&root)) << "back shows the top tool bar";
            ASSERT_EQ(result.count(), 1);
            EXPECT_FALSE(result.at(0).at(0).toBool()) << "the slice result area goes";
        }
        ASSERT_EQ(menus.count(), 1);
        EXPECT_EQ(menus.at(0).at(0).toBool(), c.menus);
        if (c.slicing) {
            // Only the last value counts, as a routine may send the signal more than once on its
            // way to the final state.
            ASSERT_FALSE(slicing.isEmpty());
            EXPECT_EQ(slicing.last().at(0).toBool(), *c.slicing);
        } else {
            EXPECT_TRUE(slicing.isEmpty());
        }
        int hidden = 0;
        // Only signals with false ask to hide the bar; requests to show it add nothing to the
        // count.
        for (const QList<QVariant>& args : bar)
            hidden += args.at(0).toBool() ? 0 : 1;
        EXPECT_EQ(hidden, c.toolBarHidden);
        EXPECT_EQ(save.count(), c.saveRequested ? 1 : 0);
        ASSERT_FALSE(oneClick.isEmpty());
        EXPECT_EQ(oneClick.last().at(0).toBool(), c.oneClickButton);
        // Going back to an empty scene is left out because no value is fixed for this signal
        // there.
        if (c.routine != SliceRoutine::Back || c.filled) {
            ASSERT_FALSE(general.isEmpty());
            EXPECT_TRUE(general.last().at(0).toBool());
        }
    }
}

// After the two name lists come preview, menus, slicing, tool bar hides, save request and
// one-click button. A plain run asks twice for the tool bar to hide and switches slicing off; a
// one-click run asks once, sends no slicing state and requests the save. Failure keeps the preview
// away and allows slicing only if there are models. Back on an empty scene is the one row that
// leaves the one-click button off.
INSTANTIATE_TEST_SUITE_P(
    Routines, SliceStates,
    ::testing::Values(
        SliceCase{"sliced, filled scene", SliceRoutine::SlicedOk, true, EDITING ALL_MODEL_TOOLS, NO_REDO, true, false,
                  false, 2, false, true},
        SliceCase{"sliced, empty scene", SliceRoutine::SlicedOk, false, EDITING ALL_MODEL_TOOLS, NO_REDO, true, false,
                  false, 2, false, true},
        SliceCase{"sliced in a one-click print: the save follows", SliceRoutine::SlicedOneClick, true,
                  EDITING ALL_MODEL_TOOLS, NO_REDO, true, false, std::nullopt, 1, true, true},
        SliceCase{"slicing failed, filled scene", SliceRoutine::SlicingFailed, true, EDITING ALL_MODEL_TOOLS, NO_REDO,
                  false, true, true, 0, false, true},
        SliceCase{"slicing failed, empty scene", SliceRoutine::SlicingFailed, false, EDITING ALL_MODEL_TOOLS, NO_REDO,
                  false, true, false, 0, false, true},
        SliceCase{"back, filled scene: copy, hollow and repair keep their state", SliceRoutine::Back, true,
                  EDITING BACK_TOOLS, NO_REDO, false, true, true, 0, false, true},
        SliceCase{"back, empty scene: new stays, save, export and repair go", SliceRoutine::Back, false, EDITING,
                  NO_REDO BACK_TOOLS "TopToolRepair", false, true, false, 0, false, false}),
    CaseNames::byName);

TEST_F(UiStates, BackResizesTheWorkspaceForItsFloatingWidgets)
{
    // Counts the resize events that reach the root and returns false, so the events still arrive
    // there.
    struct Watch : QObject
    {
        int resizes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            resizes += event->type() == QEvent::Resize;
            return false;
        }
    } watch;
    // The size is set before the filter is installed, so this resize cannot be counted. The single
    // event expected below has to come from updateUI_Back().
    root.resize(300, 200);
    root.installEventFilter(&watch);
    states.updateUI_Back();
    EXPECT_EQ(watch.resizes, 1);
}

// ---- model-list requests ---------------------------------------------------

struct ListCase
{
    const char* name;
    int code;
    int mode;
    // Records left in the manager out of the two each test adds; hidden models are listed apart,
    // so hiding one leaves this at 2.
    int remaining;
    int hidden;
    // Expected on the listed model alone; the other one must stay at 0 in every row.
    int mirrorFlags;
    int undoSteps;
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ListRequests : public ::testing::TestWithParam<ListCase>
{
protected:
    void SetUp() override { manager().setUndoStack(&stack); }
    void TearDown() override
    {
        manager().removeInstances(manager().instanceRecordList());
        manager().setUndoStack(nullptr);
    }
    // Declared in the fixture so that it outlives the test body; TearDown detaches it before it
    // goes.
    QUndoStack stack;
};

TEST_P(ListRequests, ActOnExactlyTheListedModelsInOneStep)
{
    const ListCase& c = GetParam();
    const OrvoInstanceRecordList records = makeRecords(2);
    manager().addInstancesWithUndo(records, false);
    // Still read after code 3 has taken its model out of the manager, so records has to stay in
    // scope to the end of the test.
    OrvoModelInstance* first = records.first()->instance.data();
    // Showing can be seen only on a hidden model, so the rows that should show start by hiding it.
    // Code 42 lies above Centered and takes this path too.
    if (c.code == OrvoInstanceListOperations::Show || c.code > OrvoInstanceListOperations::Centered)
        manager().hideInstancesWithUndo({first});
    // Taken after the hiding above, so that set-up step is not counted as part of the request.
    const int before = stack.count();
    OrvoInstanceListOperations::apply(manager(), {first}, c.code, c.mode);
    EXPECT_EQ(manager().instanceRecordList().size(), c.remaining);
    EXPECT_EQ(manager().hiddenRecords().size(), c.hidden);
    EXPECT_EQ(first->getMirrorFlags(), c.mirrorFlags);
    EXPECT_EQ(records.last()->instance->getMirrorFlags(), 0) << "the unlisted model stays";
    EXPECT_EQ(stack.count() - before, c.undoSteps);
}

// Codes 4, 5 and 6 set one bit each, giving flags 1, 2 and 4. Deleting leaves one record and one
// undo step, but in modes 6, 7 and 8 it must do nothing: two records stay and the stack does not
// grow. An unknown code such as 42 acts like 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, ListRequests,
    ::testing::Values(ListCase{"0 shows", 0, 0, 2, 0, 0, 1}, ListCase{"1 hides", 1, 0, 2, 1, 0, 1},
                      ListCase{"3 deletes in one step", 3, 0, 1, 0, 0, 1},
                      ListCase{"3 deletes nothing while editing supports", 3, 6, 2, 0, 0, 0},
                      ListCase{"3 deletes nothing in mode 7", 3, 7, 2, 0, 0, 0},
                      ListCase{"3 deletes nothing in mode 8", 3, 8, 2, 0, 0, 0},
                      ListCase{"4 mirrors x", 4, 0, 2, 0, 1, 1}, ListCase{"5 mirrors y", 5, 0, 2, 0, 2, 1},
                      ListCase{"6 mirrors z", 6, 0, 2, 0, 4, 1}, ListCase{"an unknown code shows", 42, 0, 2, 0, 0, 1}),
    CaseNames::byName);

}  // namespace
