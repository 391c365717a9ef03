// The main window's menu bar: File, Edit, View and Help. Most entries press
// a workspace tool button by emitting its clicked signal, so they act even
// while the button itself is disabled.
#include "app/OrvoMainWindow.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoConstants.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoRecentFiles.h"
#include "slicing/RightTools/RightTools.h"
#include "view/OrvoWorldView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>

namespace {

// Operation modes that changeMenuStatus follows, and their Edit entries.
struct MenuToolOfMode
{
    // Compared with the id that arrives from the workspace's toolClicked signal; an id without a
    // row in the table leaves the menu as it is.
    int id;
    const char* action;
};
constexpr MenuToolOfMode kMenuToolsOfModes[] = {
    {2, "actionPosition"}, {3, "actionRotation"}, {4, "actionSize"}, {5, "actionSupports"}};

// The entries that need a selection.
constexpr const char* kMenuSelectionActions[] = {"actionExportSTL",     "actionDuplicateSelected",
                                                 "actionMirrorXSelected", "actionMirrorYSelected",
                                                 "actionMirrorZSelected", "actionDeleteSelected",
                                                 "actionDeselectAll"};

struct MenuLanguage
{
    // Passed to loadLanguage and appended to "actionLanguage_" as the entry's object name, so it
    // must stay unique in the table.
    const char* name;
    const char* entry;  // shown in its own language, never translated
};
// createViewMenu decodes the entries with QString::fromUtf8, so these literals must be compiled as
// UTF-8.
constexpr MenuLanguage kMenuLanguages[] = {{"english", "English"}, {"chinese", "中文"},
                                           {"spanish", "Español"}, {"russian", "Русский"},
                                           {"german", "Deutsch"},  {"turkish", "Türkçe"}};

// A path shown as a menu text: plain, with "&" kept as a character.
QString menuTextOfPath(const QString& path)
{
    // The replacement works in place, so it needs a copy of the const argument. "R&D.stl" becomes
    // "R&&D.stl", which Qt draws as "R&D.stl"; a single "&" would be taken as the mark of a
    // shortcut letter.
    QString text = path;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// The window, not the menu, is the parent, so the action lives as long as the window and
// menuAction can find it by its object name. It has no text yet.
QAction* OrvoMainWindow::addMenuAction(QMenu* menu, const char* objectName, bool checkable)
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(objectName));
    action->setCheckable(checkable);
    menu->addAction(action);
    return action;
}

// Searches all children of the window and returns null if none has the name. The callers here use
// the result unchecked, so a name must match the one given at creation letter for letter.
QAction* OrvoMainWindow::menuAction(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

// Must run once and after m_mainWidget is set, since connectMenuActions calls into it straight
// away. The steps depend on each other: menus first, then their entries, then the lookups by name
// and the connections, and the texts last.
void OrvoMainWindow::createMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuMainToolBar"));
    setMenuBar(bar);
    // The order fixes the positions in m_topMenus: 0 File, 1 Edit, 2 View, 3 Help. The four create
    // methods fetch their menu by these numbers.
    for (const char* name : {"fileMenu", "editMenu", "checkMenu", "helpMenu"}) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        bar->addMenu(menu);
        m_topMenus.append(menu);
    }
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createHelpMenu();
    // Only possible once all entries exist: an earlier lookup would store null pointers, which
    // applyActionStates would then dereference.
    for (const char* name : kMenuSelectionActions)
        m_selectionActions.append(menuAction(QLatin1String(name)));
    connectMenuActions();
    connectViewActions();
    retranslateUi();
}

void OrvoMainWindow::createFileMenu()
{
    QMenu* file = m_topMenus.at(0);
    addMenuAction(file, "actionNew");
    addMenuAction(file, "actionOpen");
    // The window owns the submenus, so they go with it.
    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    // The action that stands for the submenu in File is kept, because its enabled state is set
    // apart from that of the other entries.
    m_recentAction = file->addMenu(m_recentMenu);
    m_recentAction->setObjectName(QStringLiteral("actionOpenRecent"));
    m_examplesMenu = new QMenu(this);
    m_examplesMenu->setObjectName(QStringLiteral("examplesMenu"));
    m_examplesAction = file->addMenu(m_examplesMenu);
    m_examplesAction->setObjectName(QStringLiteral("actionExamples"));
    addMenuAction(file, "actionSave");
    addMenuAction(file, "actionSaveAs");
    addMenuAction(file, "actionExportSTL");
    addMenuAction(file, "actionExit");
    // The examples are listed right away; the recent files are left to rebuildRecentMenu.
    rebuildExamplesMenu();
}

void OrvoMainWindow::createEditMenu()
{
    QMenu* edit = m_topMenus.at(1);
    addMenuAction(edit, "actionUndo");
    addMenuAction(edit, "actionRedo");
    // These four are checkable because they mirror the checked state of their tool buttons.
    for (const char* name : {"actionSize", "actionRotation", "actionPosition", "actionSupports"})
        addMenuAction(edit, name, true);
    for (const char* name : {"actionSelectAll", "actionDeselectAll", "actionDuplicateSelected",
                             "actionDeleteSelected", "actionMirrorXSelected", "actionMirrorYSelected",
                             "actionMirrorZSelected"})
        addMenuAction(edit, name);
}

void OrvoMainWindow::createViewMenu()
{
    QMenu* view = m_topMenus.at(2);
    for (const char* name : {"actionPerspectiveView", "actionLeftView", "actionRightView", "actionTopView",
                             "actionFrontView"})
        addMenuAction(view, name);
    // The marks are set before connectViewActions connects anything, so these starting values do
    // not reach the world view.
    for (const char* name : {"actionShowManipulator", "actionShowSidePanel", "actionShowToolbar"})
        addMenuAction(view, name, true)->setChecked(true);
    m_languageMenu = new QMenu(this);
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    m_languageAction = view->addMenu(m_languageMenu);
    m_languageAction->setObjectName(QStringLiteral("actionLanguage"));
    for (const MenuLanguage& language : kMenuLanguages) {
        // These actions sit one level below the View menu, where the walk over the top menus' own
        // entries does not reach them. They are therefore also collected in m_languageActions, so
        // that applyActionStates can switch them.
        auto* action = new QAction(QString::fromUtf8(language.entry), this);
        action->setObjectName(QStringLiteral("actionLanguage_") + QLatin1String(language.name));
        const QString name = QLatin1String(language.name);
        connect(action, &QAction::triggered, this, [this, name] { loadLanguage(QStringLiteral("ALL"), name); });
        m_languageMenu->addAction(action);
        m_languageActions.append(action);
    }
    addMenuAction(view, "actionBuildPlatformLite", true);
}

void OrvoMainWindow::createHelpMenu()
{
    QMenu* help = m_topMenus.at(3);
    for (const char* name : {"actionAbout", "actionOnlineHelp", "actionReleaseNotes", "actionWhatsNew",
                             "actionCheckForUpdates"})
        addMenuAction(help, name);
    connect(menuAction(QStringLiteral("actionAbout")), &QAction::triggered, this, &OrvoMainWindow::showAbout);
    connect(menuAction(QStringLiteral("actionOnlineHelp")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(OrvoConst::UrlSupport)); });
    connect(menuAction(QStringLiteral("actionReleaseNotes")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(OrvoConst::UrlVersionNotes)); });
    connect(menuAction(QStringLiteral("actionWhatsNew")), &QAction::triggered, this, &OrvoMainWindow::showWhatsNew);
    connect(menuAction(QStringLiteral("actionCheckForUpdates")), &QAction::triggered, this,
            &OrvoMainWindow::startUpdateCheck);
}

// The button's clicked(false), as if it were pressed, whatever its state.
void OrvoMainWindow::emitToolClicked(const char* buttonName)
{
    // A name without a button does nothing. Emitting the signal runs the connected slots but
    // leaves the button's own checked state alone.
    if (QPushButton* button = m_mainWidget->toolBars()->button(QLatin1String(buttonName)))
        Q_EMIT button->clicked(false);
}

// Qt has already flipped the entry's check mark when triggered arrives, so the mark is corrected
// here from the button. Example: with button and entry both checked, choosing the entry unchecks
// it, "on" becomes false, the slots get clicked(false), and button and entry both end unchecked.
void OrvoMainWindow::toggleTool(QAction* action, const char* buttonName)
{
    QPushButton* button = m_mainWidget->toolBars()->button(QLatin1String(buttonName));
    if (!button || !button->isEnabled()) {
        action->setChecked(false);
        return;
    }
    const bool on = !button->isChecked();
    // The signal goes out before the button changes, so slots must take the new state from the
    // argument; isChecked() still gives the old one.
    Q_EMIT button->clicked(on);
    button->setChecked(on);
    // Read back instead of using "on", because a button in an exclusive group can refuse to be
    // unchecked.
    action->setChecked(button->isChecked());
}

void OrvoMainWindow::connectMenuActions()
{
    // Looks up the entry by name and ties the connection to the window's lifetime.
    const auto onTrigger = [this](const char* name, auto&& act) {
        connect(menuAction(QLatin1String(name)), &QAction::triggered, this, act);
    };
    const std::pair<const char*, const char*> pressed[] = {
        {"actionNew", "TopToolNew"},       {"actionOpen", "TopToolOpen"}, {"actionSave", "TopToolSave"},
        {"actionSaveAs", "TopToolSaveAs"}, {"actionExportSTL", "TopToolExportSTL"},
        {"actionUndo", "TopToolUndo"},     {"actionRedo", "TopToolRedo"}};
    // The init capture is needed because C++17 lambdas cannot capture a structured binding
    // directly. The copied pointer refers to a string literal, so it stays valid after the array
    // is gone.
    for (const auto& [action, button] : pressed)
        onTrigger(action, [this, button = button] { emitToolClicked(button); });
    onTrigger("actionExit", [this] { close(); });
    const std::pair<const char*, const char*> tools[] = {{"actionSize", "LeftToolSize"},
                                                         {"actionRotation", "LeftToolRot"},
                                                         {"actionPosition", "LeftToolMove"},
                                                         {"actionSupports", "LeftToolSupport"}};
    // The action itself is captured as well, since toggleTool has to correct its check mark.
    for (const auto& [action, button] : tools) {
        QAction* a = menuAction(QLatin1String(action));
        onTrigger(action, [this, a, button = button] { toggleTool(a, button); });
    }
    // The lambdas capture the singleton through this reference, so they stay valid after the
    // method returns.
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    onTrigger("actionSelectAll", [&manager] { manager.selectAllWithUndo(); });
    onTrigger("actionDeselectAll", [&manager] { manager.clearSelectionWithUndo(); });
    // The pointer is fetched once and kept by the four lambdas below, so the job panel must
    // already exist here and outlive the menu entries.
    RightTools* jobPanel = m_mainWidget->jobPanel();
    onTrigger("actionDuplicateSelected", [jobPanel] { jobPanel->procInstancesCopy(); });
    onTrigger("actionDeleteSelected", [this] { m_mainWidget->deleteCurSelectModel(); });
    onTrigger("actionMirrorXSelected", [jobPanel] { jobPanel->procInstancesMirror_x(); });
    onTrigger("actionMirrorYSelected", [jobPanel] { jobPanel->procInstancesMirror_y(); });
    onTrigger("actionMirrorZSelected", [jobPanel] { jobPanel->procInstancesMirror_z(); });

    connect(m_mainWidget, &OrvoMainWidget::readOpenedFileNames, this, &OrvoMainWindow::addOpenedFilesRecord);
    // String-based connections are matched only at run time: after a change to one of these
    // signatures the code still compiles, and Qt merely prints a warning.
    connect(m_mainWidget, SIGNAL(toolClicked(int,bool)), this, SLOT(changeMenuStatus(int,bool)));
    connect(m_mainWidget, SIGNAL(m_rightButtonClicked(bool)), this, SLOT(changeShowSidePanelStatus(bool)));
    // Both signals supply both arguments, because a connection by member pointer does not use
    // default arguments. The second argument decides which of the two flags setMenusEnabled
    // changes.
    connect(this, &OrvoMainWindow::menuBarEnabled, this, &OrvoMainWindow::setMenusEnabled);
    connect(&manager, &OrvoModelInstanceManager::hasSelectedInstanceNow, this, &OrvoMainWindow::setMenusEnabled);
}

void OrvoMainWindow::connectViewActions()
{
    OrvoWorldView* view = m_mainWidget->worldView();
    const std::pair<const char*, void (OrvoWorldView::*)()> presets[] = {
        {"actionPerspectiveView", &OrvoWorldView::setHomeView}, {"actionLeftView", &OrvoWorldView::setLeftView},
        {"actionRightView", &OrvoWorldView::setRightView},      {"actionTopView", &OrvoWorldView::setTopView},
        {"actionFrontView", &OrvoWorldView::setFrontView}};
    // Without a world view, the camera, manipulator and platform entries stay unconnected, while
    // the two entries after this block still work.
    if (view) {
        for (const auto& [action, preset] : presets)
            connect(menuAction(QLatin1String(action)), &QAction::triggered, view, preset);
        // toggled also fires when code changes the check mark, so the view follows in that case
        // too; triggered would report only the user's choice.
        connect(menuAction(QStringLiteral("actionShowManipulator")), &QAction::toggled, view,
                &OrvoWorldView::setManipulator);
        connect(menuAction(QStringLiteral("actionBuildPlatformLite")), &QAction::toggled, view,
                [view](bool on) {
                    view->clearTrayVariantFlag(false);
                    view->onSetMiniTray(on ? 1 : 0);
                },
                Qt::DirectConnection);
    }
    // Unlike the other entries, this one respects the switch's state.
    connect(menuAction(QStringLiteral("actionShowSidePanel")), &QAction::triggered, this, [this] {
        // click() has no effect on a disabled button. The check mark is set separately, by
        // changeShowSidePanelStatus.
        if (QPushButton* sidePanelSwitch = m_mainWidget->toolBars()->button(QStringLiteral("rightToolSwitch")))
            sidePanelSwitch->click();
    });
    // The workspace may hide the bar itself (for the slice preview): the
    // bar's own state decides, not the check mark.
    connect(menuAction(QStringLiteral("actionShowToolbar")), &QAction::triggered, this, [this] {
        // isHidden() is true only if the bar itself was hidden. isVisible() would also be false
        // while a parent is hidden, and the choice would then go the wrong way.
        if (QWidget* bar = m_mainWidget->findChild<QWidget*>(QStringLiteral("topToolWidget")))
            m_mainWidget->setTopToolBarVisible(bar->isHidden());
    });
}

// Besides returning the names, appends each path to m_exampleFiles, so that both lists share their
// indices. The caller must empty m_exampleFiles first.
QStringList OrvoMainWindow::listExamples()
{
    QStringList names;
    const QFileInfoList entries = QDir(QStringLiteral(":/Examples")).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        m_exampleFiles.append(entry.absoluteFilePath());
        names.append(entry.completeBaseName() + QLatin1Char('.') + entry.completeSuffix());
    }
    return names;
}

void OrvoMainWindow::rebuildExamplesMenu()
{
    m_examplesMenu->clear();
    // Without this, listExamples would append behind the paths of the previous run, and index i
    // would read the old ones.
    m_exampleFiles.clear();
    const QStringList names = listExamples();
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = m_examplesMenu->addAction(menuTextOfPath(names.at(i)));
        // Copied into the lambda, so the entry does not depend on m_exampleFiles after a later
        // rebuild.
        const QString file = m_exampleFiles.at(i);
        connect(action, &QAction::triggered, this, [this, file] { m_mainWidget->openFiles({file}, false); });
    }
}

void OrvoMainWindow::rebuildRecentMenu()
{
    // Allows a call before createFileMenu has built the submenu.
    if (!m_recentMenu)
        return;
    const QStringList& entries = OrvoRecentFiles::loadRecentFiles().entries();
    m_recentMenu->clear();
    // Walks the stored list backwards: entries A, B, C are shown as C, B, A, followed by the clear
    // entry.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString path = *it;
        QAction* action = m_recentMenu->addAction(menuTextOfPath(path));
        // A file that is gone stays listed; opening it names it.
        connect(action, &QAction::triggered, this, [this, path] { m_mainWidget->openFiles({path}, false); });
    }
    QAction* clear = m_recentMenu->addAction(m_clearMenuText);
    clear->setObjectName(QStringLiteral("actionClearMenu"));
    connect(clear, &QAction::triggered, this, [this] {
        m_recentMenu->clear();
        OrvoRecentFiles::loadRecentFiles().addRecentFile(QString());
        // The submenu stays disabled until addOpenedFilesRecord enables it for the next opened
        // file.
        m_recentAction->setEnabled(false);
    });
}

void OrvoMainWindow::addOpenedFilesRecord(QStringList files)
{
    OrvoRecentFiles& recent = OrvoRecentFiles::loadRecentFiles();
    for (const QString& file : files) {
        recent.addRecentFile(file);
        // Inside the loop, so that an empty list does not enable the submenu.
        m_recentAction->setEnabled(true);
    }
    rebuildRecentMenu();
}

// Keeps two independent flags, one for the whole menus and one for the selection entries. If the
// menus are locked while something is selected, unlocking them later brings the selection entries
// back without a new selection signal.
void OrvoMainWindow::setMenusEnabled(bool enabled, bool wholeMenus)
{
    if (wholeMenus)
        m_menusEnabled = enabled;
    else
        m_selectionActionsEnabled = enabled;
    applyActionStates();
}

// The order matters: the first loop also enables the selection entries, and the last loop narrows
// them again. With menus on and no selection, Select All ends enabled and Delete ends disabled.
void OrvoMainWindow::applyActionStates()
{
    for (QMenu* menu : std::as_const(m_topMenus)) {
        menu->setEnabled(m_menusEnabled);
        for (QAction* action : menu->actions()) {
            // The recent files entry is enabled and disabled by the code that records and clears
            // those files, so it must not be overwritten here.
            if (action != m_recentAction)
                action->setEnabled(m_menusEnabled);
        }
    }
    for (QAction* action : std::as_const(m_languageActions))
        action->setEnabled(m_menusEnabled);
    for (QAction* action : std::as_const(m_selectionActions))
        action->setEnabled(m_menusEnabled && m_selectionActionsEnabled);
}

// Mirrors a tool's state in its entry: id 4 with true checks "actionSize". setChecked emits
// toggled but not triggered, so this does not call toggleTool again.
void OrvoMainWindow::changeMenuStatus(int id, bool state)
{
    for (const MenuToolOfMode& tool : kMenuToolsOfModes) {
        if (tool.id != id)
            continue;
        QAction* action = menuAction(QLatin1String(tool.action));
        action->setCheckable(true);
        action->setChecked(state);
    }
}

// The switch is on while the side panel is hidden.
void OrvoMainWindow::changeShowSidePanelStatus(bool state)
{
    // The entry listens to triggered, which setChecked does not emit, so the switch is not clicked
    // a second time.
    menuAction(QStringLiteral("actionShowSidePanel"))->setChecked(!state);
}


