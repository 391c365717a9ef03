// The main window's menu bar on a real workspace: what each menu holds, the
// entries that press tool buttons (also disabled ones), the tool toggles,
// the enabled states the workspace drives, the recent files and examples,
// and keys that act once, and not while a job runs.
#include "../instances/InstancesTestHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "common/WindowFocus.h"

#include "app/OrvoHotKeys.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoOpenDialog.h"
#include "core/OrvoSaveDialog.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoRecentFiles.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// The file dialogs and message boxes are replaced by process-wide hooks that answer at once, so
// nothing modal can stop a test. The models and the recent-files list are process-wide too, which
// is why SetUp and TearDown deal with them besides the window.
class MainWindowMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty name is the answer of a cancelled dialog, so no file is written; the caption is
        // kept so that tests can count the dialogs asked for.
        OrvoSaveDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
            dialogs << caption;
            return QString();
        });
        OrvoOpenDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
            dialogs << caption;
            return QList<QUrl>();
        });
        OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
        // The recent files outlive a window, so the stored list is reset before the new window
        // fills its menu from it.
        OrvoRecentFiles::loadRecentFiles().addRecentFile(QString());
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        // A window without a stored place starts maximised; that state has to go before a fixed
        // size can hold.
        window->setWindowState(Qt::WindowNoState);
        window->resize(1280, 800);
    }

    void TearDown() override
    {
        // The models live in a process-wide manager and would turn up in the next test. They are
        // removed while the window that follows the manager still exists.
        manager().removeInstances(manager().instanceRecordList());
        window.reset();
        OrvoRecentFiles::loadRecentFiles().addRecentFile(QString());
        // The two askers capture this fixture, so they must not outlive it. They are reset after
        // the window is gone, which leaves dialogs and prompts answered while it closes.
        OrvoSaveDialog::setAsker({});
        OrvoOpenDialog::setAsker({});
        OrvoMessageBox::setAnswerProvider({});
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    QPushButton* button(const char* name) const { return workspace()->toolBars()->button(QLatin1String(name)); }
    QAction* action(const char* name) const { return window->menuAction(QLatin1String(name)); }

    // Leaves two models with the last one as the whole selection, and the controls in the state
    // that follows a finished job. Tests that need both selected call a select-all themselves.
    void addTwoModels()
    {
        manager().addInstancesWithUndo({InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(5, 5, 5))),
                                        InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(6, 6, 6)))},
                                       false);
        manager().selectOnlyWithUndo(manager().instances().last());
        workspace()->enableWorkspaceAfterJob();
        QCoreApplication::processEvents();
    }

    // Qt delivers a shortcut only in the active window, so the key tests have to show the window
    // and hold the focus before they send a key.
    void showActive()
    {
        window->show();
        ASSERT_TRUE(TestEnvironment::holdFocus(window.get()));
    }

    std::unique_ptr<OrvoMainWindow> window;
    QStringList dialogs;
};

// ---- what the menus hold ---------------------------------------------------

struct MenuEntryCase
{
    const char* name;
    const char* action;
    const char* text;
    // An empty text means that the entry has no shortcut.
    const char* keys;
    bool checkable;
    // The state right after init(), before any tool or view setting is used.
    bool checked;
};

void PrintTo(const MenuEntryCase& e, std::ostream* out)
{
    CaseNames::printName(e.name, out);
}

// Texts are compared exactly, so the space at the end of "Show Side Panel " counts. The three
// entries that start checked stand for parts that are visible at the start.
const MenuEntryCase kMenuEntries[] = {
    {"File New", "actionNew", "New", "Ctrl+N", false, false},
    {"File Open", "actionOpen", "Open", "Ctrl+O", false, false},
    {"File Open Recent", "actionOpenRecent", "Open Recent", "", false, false},
    {"File Examples", "actionExamples", "Examples", "", false, false},
    {"File Save", "actionSave", "Save", "Ctrl+S", false, false},
    {"File Save as", "actionSaveAs", "Save as", "Ctrl+Shift+S", false, false},
    {"File Export STL", "actionExportSTL", "Export STL", "Ctrl+E", false, false},
    {"File Exit", "actionExit", "Exit", "Alt+F4", false, false},
    {"Edit Undo", "actionUndo", "Undo", "Ctrl+Z", false, false},
    {"Edit Redo", "actionRedo", "Redo", "Ctrl+Y", false, false},
    {"Edit Size", "actionSize", "Size", "S", true, false},
    {"Edit Rotation", "actionRotation", "Rotation", "R", true, false},
    {"Edit Position", "actionPosition", "Position", "M", true, false},
    {"Edit Supports", "actionSupports", "Supports", "G", true, false},
    {"Edit Select All", "actionSelectAll", "Select All", "Ctrl+A", false, false},
    {"Edit Deselect All", "actionDeselectAll", "Deselect All", "Ctrl+Shift+A", false, false},
    {"Edit Duplicate", "actionDuplicateSelected", "Duplicate Selected", "Ctrl+D", false, false},
    {"Edit Delete", "actionDeleteSelected", "Delete Selected", "Del", false, false},
    {"Edit Mirror X", "actionMirrorXSelected", "Mirror X Selected", "Ctrl+Shift+X", false, false},
    {"Edit Mirror Y", "actionMirrorYSelected", "Mirror Y Selected", "Ctrl+Shift+Y", false, false},
    {"Edit Mirror Z", "actionMirrorZSelected", "Mirror Z Selected", "Ctrl+Shift+Z", false, false},
    {"View Perspective", "actionPerspectiveView", "Perspective View", "Ctrl+P", false, false},
    {"View Left", "actionLeftView", "Left View", "Ctrl+L", false, false},
    {"View Right", "actionRightView", "Right View", "Ctrl+R", false, false},
    {"View Top", "actionTopView", "Top View", "Ctrl+T", false, false},
    {"View Front", "actionFrontView", "Front View", "Ctrl+B", false, false},
    {"View Show Manipulator", "actionShowManipulator", "Show Manipulator", "", true, true},
    {"View Show Side Panel", "actionShowSidePanel", "Show Side Panel ", "", true, true},
    {"View Show Toolbar", "actionShowToolbar", "Show Toolbar", "", true, true},
    {"View Language", "actionLanguage", "Language", "", false, false},
    {"View Build Platform lite", "actionBuildPlatformLite", "Build Platform-lite", "", true, false},
    {"Help About", "actionAbout", "About ORVO Vevazavi", "", false, false},
    {"Help Online Help", "actionOnlineHelp", "Online Help", "", false, false},
    {"Help Release Notes", "actionReleaseNotes", "Release Notes", "", false, false},
    {"Help What's New", "actionWhatsNew", "What's New", "", false, false},
    {"Help Check For Updates", "actionCheckForUpdates", "Check For Updates", "", false, false},
};

// Every row runs as a test of its own with a new window, so a check mark changed by one row cannot
// reach another.
class MenuEntries : public MainWindowMenus, public ::testing::WithParamInterface<MenuEntryCase> {};

TEST_P(MenuEntries, CarryTheirTextShortcutAndCheckState)
{
    const MenuEntryCase& e = GetParam();
    QAction* a = action(e.action);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(e.text));
    // The text is parsed first, so keys are compared and not spellings. An empty text gives an
    // empty sequence, which equals the shortcut of an action without one; those rows thus prove
    // that no key is set.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.keys)));
    EXPECT_EQ(a->isCheckable(), e.checkable);
    EXPECT_EQ(a->isChecked(), e.checked);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuEntries, ::testing::ValuesIn(kMenuEntries), CaseNames::byName);

TEST_F(MainWindowMenus, TheBarHoldsFourMenusInOrderAndTheLanguagesInTheirOwnWords)
{
    QMenuBar* bar = window->menuBar();
    EXPECT_EQ(bar->objectName(), QStringLiteral("MenuMainToolBar"));
    QStringList titles;
    QStringList names;
    for (QMenu* menu : window->topMenus()) {
        titles << menu->title();
        names << menu->objectName();
        // The parent is the window, not the menu bar, so the window's destruction takes the menus
        // with it.
        EXPECT_EQ(menu->parent(), window.get());
    }
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Help"}));
    EXPECT_EQ(names, (QStringList{"fileMenu", "editMenu", "checkMenu", "helpMenu"}));
    QStringList help;
    for (QAction* a : window->topMenus().at(3)->actions())
        help << a->text();
    EXPECT_EQ(help, (QStringList{"About ORVO Vevazavi", "Online Help", "Release Notes", "What's New",
                                 "Check For Updates"}));
    QStringList languages;
    for (QAction* a : window->languageMenu()->actions())
        languages << a->text();
    // Each language is written in its own words, whatever language is in force. The order matters
    // too: English has to stay first for code that picks it by position.
    EXPECT_EQ(languages, (QStringList{QStringLiteral("English"), QStringLiteral("中文"), QStringLiteral("Español"),
                                      QStringLiteral("Русский"), QStringLiteral("Deutsch"),
                                      QStringLiteral("Türkçe")}));
    // Every submenu and action belongs to the window, so none outlives it.
    for (QMenu* sub : {window->recentMenu(), window->examplesMenu(), window->languageMenu()})
        EXPECT_EQ(sub->parent(), window.get());
}

// ---- entries that press a tool button ---------------------------------------

struct ButtonEntryCase
{
    const char* name;
    const char* action;
    // The object name of the tool button whose clicked signal the entry has to send.
    const char* button;
};

void PrintTo(const ButtonEntryCase& e, std::ostream* out)
{
    CaseNames::printName(e.name, out);
}

const ButtonEntryCase kButtonEntries[] = {
    {"New", "actionNew", "TopToolNew"},
    {"Open", "actionOpen", "TopToolOpen"},
    {"Save", "actionSave", "TopToolSave"},
    {"Save as", "actionSaveAs", "TopToolSaveAs"},
    {"Export STL", "actionExportSTL", "TopToolExportSTL"},
    {"Undo", "actionUndo", "TopToolUndo"},
    {"Redo", "actionRedo", "TopToolRedo"},
};

class ButtonEntries : public MainWindowMenus, public ::testing::WithParamInterface<ButtonEntryCase> {};

TEST_P(ButtonEntries, EmitTheButtonsClickedAlsoWhileItIsDisabled)
{
    QPushButton* b = button(GetParam().button);
    ASSERT_NE(b, nullptr);
    // Export STL is one of the seven entries that wait for a selection, and a disabled QAction
    // ignores trigger(). Without this call its row would see no signal at all.
    window->setMenusEnabled(true, false);  // as with a selection
    // QPushButton::click() does nothing on a disabled button. The second signal can therefore come
    // only if the entry emits clicked itself.
    QSignalSpy clicked(b, &QPushButton::clicked);
    for (bool enabled : {true, false}) {
        b->setEnabled(enabled);
        action(GetParam().action)->trigger();
        // The spy keeps counting over both rounds: 1 after the enabled one, 2 after the disabled
        // one.
        ASSERT_EQ(clicked.count(), enabled ? 1 : 2);
        EXPECT_FALSE(clicked.last().at(0).toBool());
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, ButtonEntries, ::testing::ValuesIn(kButtonEntries), CaseNames::byName);

TEST_F(MainWindowMenus, ShowSidePanelRespectsTheSwitchAndFollowsIt)
{
    QPushButton* sidePanelSwitch = button("rightToolSwitch");
    QSignalSpy clicked(sidePanelSwitch, &QPushButton::clicked);
    sidePanelSwitch->setEnabled(false);
    action("actionShowSidePanel")->trigger();
    // Unlike the entries in kButtonEntries, this one leaves a disabled button alone.
    EXPECT_EQ(clicked.count(), 0);
    sidePanelSwitch->setEnabled(true);
    action("actionShowSidePanel")->trigger();
    EXPECT_EQ(clicked.count(), 1);
    // The switch is on while the panel is hidden.
    window->changeShowSidePanelStatus(true);
    EXPECT_FALSE(action("actionShowSidePanel")->isChecked());
    window->changeShowSidePanelStatus(false);
    EXPECT_TRUE(action("actionShowSidePanel")->isChecked());
}

struct ToolEntryCase
{
    const char* name;
    const char* action;
    const char* button;
    // The value operationMode() reports while the tool is open; changeMenuStatus() takes the same
    // number as its id.
    int mode;
};

void PrintTo(const ToolEntryCase& e, std::ostream* out)
{
    CaseNames::printName(e.name, out);
}

const ToolEntryCase kToolEntries[] = {
    {"Size", "actionSize", "LeftToolSize", 4},
    {"Rotation", "actionRotation", "LeftToolRot", 3},
    {"Position", "actionPosition", "LeftToolMove", 2},
    {"Supports", "actionSupports", "LeftToolSupport", 5},
};

class ToolEntries : public MainWindowMenus, public ::testing::WithParamInterface<ToolEntryCase> {};

// Runs the tool through three triggers: one refused while the button is disabled, one that opens
// it and one that closes it. Entry, button and operation mode have to agree after each.
TEST_P(ToolEntries, ToggleTheirToolOnlyWhileItsButtonIsEnabled)
{
    addTwoModels();
    QPushButton* b = button(GetParam().button);
    QAction* a = action(GetParam().action);
    b->setEnabled(false);
    // trigger() flips a checkable action before its handler runs, so the mark is briefly on.
    // Finding it off afterwards shows that the handler took it back.
    a->trigger();
    EXPECT_FALSE(a->isChecked()) << "a disabled tool only switches its entry off";
    EXPECT_FALSE(b->isChecked());
    // Mode 0 means that no tool is open.
    EXPECT_EQ(workspace()->operationMode(), 0);

    b->setEnabled(true);
    a->trigger();
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(workspace()->operationMode(), GetParam().mode);
    a->trigger();
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(workspace()->operationMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, ToolEntries, ::testing::ValuesIn(kToolEntries), CaseNames::byName);

TEST_F(MainWindowMenus, ChangeMenuStatusChecksTheToolOfIdsTwoToFiveOnly)
{
    for (const ToolEntryCase& e : kToolEntries) {
        // The rows carry the ids 2 to 5, and each pass ends with the entry unchecked. The loop
        // below relies on that: a mark found there must come from a foreign id.
        window->changeMenuStatus(e.mode, true);
        EXPECT_TRUE(action(e.action)->isChecked()) << e.name;
        window->changeMenuStatus(e.mode, false);
        EXPECT_FALSE(action(e.action)->isChecked()) << e.name;
    }
    // Ids 1 and 6 are the direct neighbours of the valid range, and -1 covers a negative id. All
    // of them have to be ignored without touching a mark.
    for (int other : {0, 1, 6, 7, 16, -1}) {
        window->changeMenuStatus(other, true);
        for (const ToolEntryCase& e : kToolEntries)
            EXPECT_FALSE(action(e.action)->isChecked()) << "id " << other << " " << e.name;
    }
}

TEST_F(MainWindowMenus, ShowToolbarFollowsTheBarNotItsCheckMark)
{
    // isVisible() is true only when the parents are shown as well, so the window has to be open.
    window->show();
    QWidget* bar = workspace()->findChild<QWidget*>(QStringLiteral("topToolWidget"));
    ASSERT_TRUE(bar->isVisible());
    action("actionShowToolbar")->trigger();
    EXPECT_FALSE(bar->isVisible());
    workspace()->setTopToolBarVisible(false);  // hidden by the workspace while the entry says hidden
    action("actionShowToolbar")->trigger();
    EXPECT_TRUE(bar->isVisible());
    // Here the mark and the bar disagree: the bar is hidden while the entry stays checked. The
    // next trigger flips the mark to off, and a handler that obeyed the mark would keep the bar
    // hidden; it has to look at the bar and show it.
    workspace()->setTopToolBarVisible(false);
    EXPECT_TRUE(action("actionShowToolbar")->isChecked());
    action("actionShowToolbar")->trigger();
    EXPECT_TRUE(bar->isVisible()) << "the bar hidden by the workspace comes back whatever the mark says";
}

// These entries act on selected models, so their enabled state follows the selection. Select All
// is not among them, as it must work with nothing selected.
const char* const kSelectionEntries[] = {"actionExportSTL",       "actionDuplicateSelected", "actionMirrorXSelected",
                                          "actionMirrorYSelected", "actionMirrorZSelected",   "actionDeleteSelected",
                                          "actionDeselectAll"};

TEST_F(MainWindowMenus, SetMenusEnabledSwitchesWholeMenusOrTheSevenSelectionEntries)
{
    // After init, with nothing selected, the seven wait for a selection.
    for (const char* name : kSelectionEntries)
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("actionSelectAll")->isEnabled());

    // The sequence ends with true on purpose: the whole-menu switch below then starts from seven
    // enabled entries, and the later check can tell whether that state was kept.
    for (bool on : {true, false, true}) {
        window->setMenusEnabled(on, false);
        for (const char* name : kSelectionEntries)
            EXPECT_EQ(action(name)->isEnabled(), on) << name;
        EXPECT_TRUE(action("actionSave")->isEnabled()) << "only the seven follow the selection";
        for (QMenu* menu : window->topMenus())
            EXPECT_TRUE(menu->isEnabled());
    }
    // With true as the second argument the call switches the four menus and their actions, not
    // just the seven.
    window->setMenusEnabled(false, true);
    for (QMenu* menu : window->topMenus())
        EXPECT_FALSE(menu->isEnabled());
    // The actions are checked besides their menus because a shortcut belongs to the action. The
    // list mixes ordinary entries with one of the seven.
    for (const char* name : {"actionSave", "actionUndo", "actionNew", "actionLeftView", "actionDeselectAll"})
        EXPECT_FALSE(action(name)->isEnabled()) << name << ": its key must not act during a job";
    window->setMenusEnabled(true, true);
    for (const char* name : kSelectionEntries)
        EXPECT_TRUE(action(name)->isEnabled()) << name << " keeps the selection's state";

    // The selection drives the seven through the manager.
    addTwoModels();
    // From here on no setMenusEnabled() call is made by the test; the entries have to follow the
    // manager's selection by themselves.
    manager().clearSelectionWithUndo();
    EXPECT_FALSE(action("actionExportSTL")->isEnabled());
    manager().selectAllWithUndo();
    EXPECT_TRUE(action("actionExportSTL")->isEnabled());
}

TEST_F(MainWindowMenus, EditEntriesReachTheSelection)
{
    // The number of models goes from 2 to 4 by the duplicate, back to 2 by one undo, and to 1 by
    // the final delete.
    addTwoModels();
    QUndoStack* stack = workspace()->undoStack();
    action("actionSelectAll")->trigger();
    EXPECT_EQ(manager().selectedInstances().size(), 2);
    action("actionDuplicateSelected")->trigger();
    EXPECT_EQ(manager().instances().size(), 4);
    // One step takes both copies away. The mirror that follows must find the first model selected,
    // or its flags would stay unset.
    stack->undo();
    action("actionMirrorXSelected")->trigger();
    EXPECT_EQ(manager().instances().first()->getMirrorFlags(), OrvoModelInstance::MirrorX);
    action("actionDeselectAll")->trigger();
    EXPECT_TRUE(manager().selectedInstances().isEmpty());
    // Exactly one model is selected again, so the delete has to leave the other.
    manager().selectOnlyWithUndo(manager().instances().first());
    action("actionDeleteSelected")->trigger();
    EXPECT_EQ(manager().instances().size(), 1);
}

// ---- recent files and examples ----------------------------------------------

QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

TEST_F(MainWindowMenus, OpenRecentListsFilesNewestFirstAndClearMenuEmptiesIt)
{
    EXPECT_EQ(entryTexts(window->recentMenu()), QStringList{QStringLiteral("Clear Menu")});
    // Files of one call count as opened in the order given, so the last one ends up on top:
    // R&D.stl stands above a.stl.
    window->addOpenedFilesRecord({QStringLiteral("/m/a.stl"), QStringLiteral("/m/R&D.stl")});
    window->addOpenedFilesRecord({QStringLiteral("/m/b.stl")});
    EXPECT_EQ(entryTexts(window->recentMenu()),
              (QStringList{"/m/b.stl", "/m/R&&D.stl", "/m/a.stl", "Clear Menu"}))
        << "paths are plain texts: an & is no mnemonic";
    // The file is already in the list. It moves from the third place to the first, which pushes
    // b.stl to index 1, the entry triggered below.
    window->addOpenedFilesRecord({QStringLiteral("/m/a.stl")});
    EXPECT_EQ(entryTexts(window->recentMenu()).first(), QStringLiteral("/m/a.stl")) << "re-opened goes to the top";

    // An entry whose file is gone is still offered; opening it goes to the workspace.
    QSignalSpy reads(workspace(), &OrvoMainWidget::readModelFiles);
    window->recentMenu()->actions().at(1)->trigger();
    ASSERT_EQ(reads.count(), 1);
    EXPECT_EQ(reads.first().at(0).toStringList(), QStringList{QStringLiteral("/m/b.stl")});
    // Puts the controls back to their state after a job, so that the rest of the test works on a
    // usable menu.
    workspace()->enableWorkspaceAfterJob();

    // Clearing removes the Clear Menu entry as well. The empty submenu is then disabled through
    // its action until the next file is recorded.
    window->findChild<QAction*>(QStringLiteral("actionClearMenu"))->trigger();
    EXPECT_TRUE(window->recentMenu()->actions().isEmpty());
    EXPECT_FALSE(action("actionOpenRecent")->isEnabled());
    EXPECT_TRUE(OrvoRecentFiles::loadRecentFiles().entries().isEmpty());
    window->addOpenedFilesRecord({QStringLiteral("/m/c.stl")});
    EXPECT_TRUE(action("actionOpenRecent")->isEnabled());
}

TEST_F(MainWindowMenus, OpenRecentSurvivesTheWindow)
{
    window->addOpenedFilesRecord({QStringLiteral("/m/a.stl"), QStringLiteral("/m/b.stl")});
    window.reset();
    window = std::make_unique<OrvoMainWindow>();
    window->init();
    EXPECT_EQ(entryTexts(window->recentMenu()), (QStringList{"/m/b.stl", "/m/a.stl", "Clear Menu"}));
    // Reads the file again with a new object, so the check covers what was written and not what is
    // in memory. The file keeps the oldest first, the reverse of the menu's order.
    OrvoRecentFiles reread(OrvoRecentFiles::defaultPath());
    ASSERT_TRUE(reread.readRecentFiles());
    EXPECT_EQ(reread.entries(), (QStringList{"/m/a.stl", "/m/b.stl"}));
}

TEST_F(MainWindowMenus, ExamplesOpenTheBuiltInModels)
{
    EXPECT_EQ(entryTexts(window->examplesMenu()),
              (QStringList{QStringLiteral("Cylindrical Column.stl"), QStringLiteral("Rook.stl")}));
    QSignalSpy reads(workspace(), &OrvoMainWidget::readModelFiles);
    // Index 1 is Rook.stl. The menu shows the bare file name, while the request carries the full
    // resource path.
    window->examplesMenu()->actions().at(1)->trigger();
    ASSERT_EQ(reads.count(), 1);
    EXPECT_EQ(reads.first().at(0).toStringList(), QStringList{QStringLiteral(":/Examples/Rook.stl")});
    EXPECT_FALSE(reads.first().at(1).toBool());
}

// ---- keys --------------------------------------------------------------------

TEST_F(MainWindowMenus, AShortcutActsOnceEvenWhileItsButtonIsDisabled)
{
    addTwoModels();
    showActive();
    QSignalSpy saveAs(button("TopToolSaveAs"), &QPushButton::clicked);
    // The key belongs to the menu action, so a disabled tool button must not stop it.
    button("TopToolSaveAs")->setEnabled(false);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Exactly one is the point. If button and action both claimed the key, Qt would treat it as
    // ambiguous and trigger neither; if both handled it, the count would be 2.
    EXPECT_EQ(saveAs.count(), 1);
    EXPECT_EQ(dialogs.size(), 1);

    manager().selectAllWithUndo();
    // With both models selected the number goes from 2 to 4; a key handled twice would give more
    // than that.
    const int before = manager().instances().size();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(manager().instances().size(), 2 * before) << "Ctrl+D duplicates once";
}

// While a job runs only Ctrl+Q and the camera presets act: the rest would
// change the scene under the job.
TEST_F(MainWindowMenus, KeysThatChangeTheSceneWaitWhileAJobRuns)
{
    addTwoModels();
    showActive();
    QUndoStack* stack = workspace()->undoStack();
    workspace()->disableWorkspaceForJob();
    // Taken after the workspace is locked, so the steps of the set-up do not count. The index
    // falls with an undo and rises with a new command, so an unchanged value rules out both.
    const int steps = stack->index();
    // The keys cover the file dialogs, undo, duplicate, delete, select all, export and the
    // position tool. Each would leave a trace in the checks below, such as a dialog caption,
    // another model count or operation mode 2.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_S, Qt::ControlModifier}, {Qt::Key_O, Qt::ControlModifier}, {Qt::Key_N, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_D, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_M, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(window.get(), key, modifiers);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(manager().instances().size(), 2);
    EXPECT_EQ(stack->index(), steps);
    EXPECT_EQ(workspace()->operationMode(), 0);
    workspace()->enableWorkspaceAfterJob();
    // Only the last model has been selected since addTwoModels(). Had Ctrl+A got through during
    // the job, this key would remove both models and leave 0 instead of 1.
    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_EQ(manager().instances().size(), 1) << "after the job the keys act again";
}

}  // namespace
