/*
 * Maps key presses to workspace actions through a table built once in the constructor. handle
 * scans the table from the top and stops at the first match, so the order of insertion decides
 * between rows that share a key. Actions call the workspace directly or go through a tool bar
 * button found by name. The rows hold references to the workspace and to this object, so both must
 * stay in place while the rows are used.
 */
#include "app/OrvoHotKeys.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoInstanceListOperations.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "instances/OrvoModelInstanceManager.h"
#include "slicing/RightTools/RightTools.h"
#include "view/OrvoWorldView.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

OrvoHotKeys::OrvoHotKeys(OrvoMainWidget& workspace) : m_workspace(workspace)
{
    // Combinations go in first: Ctrl+S must meet the save row before the letter row for S, which
    // takes any modifiers. Reversed, Ctrl+S would toggle the size tool.
    addCombinations();
    addLetters();
}

bool OrvoHotKeys::handle(const QKeyEvent& event)
{
    if (!m_workspace.isVisible())
        return false;
    // The keypad flag says where a key is, not what the user holds.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    const bool busy = m_workspace.keysHeld();
    for (const Row& row : m_rows) {
        if (row.key == event.key() && (row.anyModifiers || row.modifiers == held)) {
            // A match that may not run now ends the search, so a blocked combination cannot fall
            // through to a letter row with the same key.
            if (busy && !row.whileBusy)
                return false;
            row.act();
            return true;
        }
    }
    return false;
}

void OrvoHotKeys::addCombinations()
{
    OrvoMainWidget& w = m_workspace;
    // Wraps a camera preset as an action. The view is fetched at each key press, so a view that
    // does not exist yet is skipped.
    auto view = [&w](void (OrvoWorldView::*preset)()) {
        return [&w, preset] {
            if (OrvoWorldView* v = w.worldView())
                (v->*preset)();
        };
    };
    add(Qt::Key_A, kCtrl, [] { OrvoModelInstanceManager::instance().selectAllWithUndo(); });
    // The camera only changes the picture: it may move while a job runs.
    add(Qt::Key_L, kCtrl, view(&OrvoWorldView::setLeftView), true);
    add(Qt::Key_R, kCtrl, view(&OrvoWorldView::setRightView), true);
    add(Qt::Key_T, kCtrl, view(&OrvoWorldView::setTopView), true);
    add(Qt::Key_P, kCtrl, view(&OrvoWorldView::setHomeView), true);
    add(Qt::Key_B, kCtrl, view(&OrvoWorldView::setFrontView), true);
    add(Qt::Key_A, kCtrlShift, [] { OrvoModelInstanceManager::instance().clearSelectionWithUndo(); });
    add(Qt::Key_D, kCtrl, [&w] { w.jobPanel()->procInstancesCopy(); });
    add(Qt::Key_X, kCtrlShift, [&w] { w.jobPanel()->procInstancesMirror_x(); });
    add(Qt::Key_Y, kCtrlShift, [&w] { w.jobPanel()->procInstancesMirror_y(); });
    add(Qt::Key_Z, kCtrlShift, [&w] { w.jobPanel()->procInstancesMirror_z(); });
    add(Qt::Key_S, kCtrlShift, [this] { clickButton("TopToolSaveAs"); });
    add(Qt::Key_N, kCtrl, [this] { clickButton("TopToolNew"); });
    add(Qt::Key_Q, kCtrl, [&w] { w.cancelAllStuff(); }, true);
    add(Qt::Key_S, kCtrl, [&w] { w.sceneSave(); });
    add(Qt::Key_O, kCtrl, [&w] { w.onOpenButtonClicked(); });
    add(Qt::Key_Y, kCtrl, [&w] { w.on_redobtn_clicked(); });
    add(Qt::Key_Z, kCtrl, [&w] { w.on_undobtn_clicked(); });
}

void OrvoHotKeys::addLetters()
{
    addAnyModifiers(Qt::Key_M, [this] { clickIfEnabled("LeftToolMove"); });
    addAnyModifiers(Qt::Key_R, [this] { clickIfEnabled("LeftToolRot"); });
    addAnyModifiers(Qt::Key_S, [this] { toggleIfEnabled("LeftToolSize"); });
    // This row needs Ctrl exactly; no letter row uses E, so its place among them does not matter.
    add(Qt::Key_E, kCtrl, [this] { clickButton("TopToolExportSTL"); });
    addAnyModifiers(Qt::Key_G, [this] { toggleIfEnabled("LeftToolSupport"); });
    addAnyModifiers(Qt::Key_Delete, [this] { deleteSelection(); });
}

void OrvoHotKeys::add(int key, Qt::KeyboardModifiers modifiers, std::function<void()> act, bool whileBusy)
{
    m_rows.append({key, modifiers, false, whileBusy, std::move(act)});
}

void OrvoHotKeys::addAnyModifiers(int key, std::function<void()> act)
{
    // NoModifier is only a filler here, since the any-modifiers flag skips that comparison. Letter
    // rows do not run while the workspace is busy.
    m_rows.append({key, Qt::NoModifier, true, false, std::move(act)});
}

// The button's clicked signal, as the tool bar's connections expect it.
void OrvoHotKeys::clickButton(const char* name)
{
    // Emitting the signal instead of calling click() leaves the button's enabled and checked
    // states out of it.
    if (QPushButton* button = m_workspace.toolBars()->button(QLatin1String(name)))
        Q_EMIT button->clicked(false);
}

void OrvoHotKeys::clickIfEnabled(const char* name)
{
    QPushButton* button = m_workspace.toolBars()->button(QLatin1String(name));
    if (button && button->isEnabled())
        button->click();
}

// The click reaches the tool button group, which switches the mode.
void OrvoHotKeys::toggleIfEnabled(const char* name)
{
    QPushButton* button = m_workspace.toolBars()->button(QLatin1String(name));
    if (!button || !button->isEnabled())
        return;
    // The new state is worked out before the signal, because a connected slot may change the
    // button. Setting it afterwards makes the button end in the state that was announced.
    const bool checked = !button->isChecked();
    Q_EMIT button->clicked(checked);
    button->setChecked(checked);
}

// Supports and letters delete their own selection in their modes.
void OrvoHotKeys::deleteSelection()
{
    // In a blocked mode nothing is deleted here, yet handle still reports the key as matched.
    if (!OrvoInstanceListOperations::deleteBlockedIn(m_workspace.operationMode()))
        m_workspace.deleteCurSelectModel();
}
