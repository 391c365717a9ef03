/*
 * Switches the main window's controls between editing, a running job, a bool operation and the
 * slice preview. Child widgets are found by object name under the root and switched directly,
 * while the rest of the window is told through signals. Three flags carry state between calls: a
 * job is running, an operation is running, and its undo macro is open. Each disabling call is
 * meant to be followed by its enabling partner, which also works out undo and redo afresh. Several
 * methods set the same control more than once, so the order of their steps decides the final
 * state.
 */
#include "app/OrvoJobUiStates.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoSliceView.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QUndoStack>
#include <QWidget>

namespace {

const QString kOpen = QStringLiteral("TopToolOpen");
const QString kUndo = QStringLiteral("TopToolUndo");
const QString kRedo = QStringLiteral("TopToolRedo");
const QString kNew = QStringLiteral("TopToolNew");
const QString kRepair = QStringLiteral("TopToolRepair");

// What coming back from the slice preview switches by scene content; the
// copy, hollow and (with models) repair buttons keep their state.
const QStringList& backTools()
{
    static const QStringList kNames{
        QStringLiteral("LeftToolMove"),      QStringLiteral("LeftToolRot"),     QStringLiteral("LeftToolSize"),
        QStringLiteral("LeftToolSupport"),   QStringLiteral("TopToolSave"),     QStringLiteral("TopToolSaveAs"),
        QStringLiteral("TopToolExportSTL"),  QStringLiteral("LeftToolText3d"),  QStringLiteral("LeftToolDentalsort"),
        QStringLiteral("LeftToolBool"),      QStringLiteral("LeftToolSplit"),
        QStringLiteral("LeftToolScanDentalReapair")};
    return kNames;
}

void setShown(QWidget* widget, bool shown)
{
    if (widget)
        widget->setVisible(shown);
}

}  // namespace

OrvoJobUiStates::OrvoJobUiStates(QWidget* root, OrvoModelInstanceManager& manager, QObject* parent)
    : QObject(parent), m_root(root), m_manager(manager)
{
}

const QStringList& OrvoJobUiStates::modelToolNames()
{
    // These strings must equal the widgets' object names letter for letter, odd spellings
    // included, because a name that is not found is skipped silently.
    static const QStringList kNames{
        QStringLiteral("LeftToolMove"),     QStringLiteral("LeftToolRot"),       QStringLiteral("LeftToolSize"),
        QStringLiteral("LeftToolSupport"),  QStringLiteral("LeftToolHollow"),    QStringLiteral("TopToolCopy"),
        QStringLiteral("TopToolSave"),      QStringLiteral("TopToolSaveAs"),     QStringLiteral("TopToolExportSTL"),
        QStringLiteral("LeftToolText3d"),   QStringLiteral("LeftToolDentalsort"), QStringLiteral("LeftToolBool"),
        QStringLiteral("LeftToolSplit"),    QStringLiteral("LeftToolScanDentalReapair"),
        QStringLiteral("TopToolRepair")};
    return kNames;
}

void OrvoJobUiStates::setMouseEditingTarget(std::function<void(bool)> target)
{
    m_mouseTarget = std::move(target);
    // A new target gets the current state at once, so one installed in the middle of a job starts
    // out right.
    if (m_mouseTarget)
        m_mouseTarget(m_mouseEditing);
}

void OrvoJobUiStates::setViews(QWidget* worldView, QWidget* slicePreview, QWidget* leftFrame)
{
    m_worldView = worldView;
    m_slicePreview = slicePreview;
    m_leftFrame = leftFrame;
}

void OrvoJobUiStates::setSliceView(OrvoSliceView* preview)
{
    m_sliceView = preview;
    // The preview is kept twice, typed for its layers and as a plain widget for showing and
    // hiding. A later setViews call replaces only the plain one.
    m_slicePreview = preview;
}

void OrvoJobUiStates::setControlEnabled(const QString& objectName, bool enabled)
{
    if (!m_root)
        return;
    // findChild searches the whole tree below the root, so a button may move to another tool bar
    // as long as it keeps its name.
    if (QWidget* control = m_root->findChild<QWidget*>(objectName))
        control->setEnabled(enabled);
}

void OrvoJobUiStates::setModelToolsEnabled(bool enabled)
{
    for (const QString& name : modelToolNames())
        setControlEnabled(name, enabled);
}

void OrvoJobUiStates::setMouseEditing(bool enabled)
{
    m_mouseEditing = enabled;
    if (m_mouseTarget)
        m_mouseTarget(enabled);
}

void OrvoJobUiStates::refreshUndoRedoButtons()
{
    // Without an undo stack both buttons are disabled.
    setControlEnabled(kRedo, m_undoStack && m_undoStack->canRedo());
    setControlEnabled(kUndo, m_undoStack && m_undoStack->canUndo());
}

bool OrvoJobUiStates::sceneHasInstances() const
{
    return m_manager.hasInstances();
}

void OrvoJobUiStates::setEditing(bool enabled)
{
    setControlEnabled(kOpen, enabled);
    // Enabling does not simply switch undo and redo on: each follows what the stack can do.
    // Disabling turns both off whatever the stack holds.
    if (enabled) {
        refreshUndoRedoButtons();
    } else {
        setControlEnabled(kUndo, false);
        setControlEnabled(kRedo, false);
    }
    setMouseEditing(enabled);
}

void OrvoJobUiStates::disableWorkspaceForJob()
{
    // afterRepairCanceled reads this flag, so that a cancelled repair does not give editing back
    // during a job.
    m_jobRunning = true;
    Q_EMIT menuBarEnabled(false, true);
    setEditing(false);
    setModelToolsEnabled(false);
    setControlEnabled(kNew, false);
}

void OrvoJobUiStates::enableWorkspaceAfterJob()
{
    m_jobRunning = false;
    Q_EMIT menuBarEnabled(true, true);
    setEditing(true);
    // Model tools, New and slicing come back only if the scene has models; opening and mouse
    // editing come back in either case.
    const bool filled = sceneHasInstances();
    setModelToolsEnabled(filled);
    setControlEnabled(kNew, filled);
    Q_EMIT slicingBtnEnabled(filled);
}

void OrvoJobUiStates::openOperationMacro()
{
    // Does nothing outside an operation or when the macro is already open, so repeated calls
    // within one operation share one macro. updateUIAfterBoolOperate closes it.
    if (!m_operationRunning || m_macroOpen)
        return;
    m_manager.beginBoolOpMacro();
    m_macroOpen = true;
}

void OrvoJobUiStates::updateUIWhenBoolOperate()
{
    // Must be set before openOperationMacro is called, which otherwise returns without opening
    // anything.
    m_operationRunning = true;
    Q_EMIT setMainWindowToolBarVisible(true);
    Q_EMIT generalViewBtnEnable(false);
    Q_EMIT menuBarEnabled(false, true);
    setEditing(false);
    setModelToolsEnabled(false);
    setControlEnabled(kNew, false);
    if (m_worldView)
        m_worldView->show();
    if (m_slicePreview)
        m_slicePreview->hide();
    if (m_leftFrame)
        m_leftFrame->show();
}

void OrvoJobUiStates::updateUIAfterBoolOperate()
{
    m_operationRunning = false;
    // The macro is closed before setEditing asks about undo and redo, because a QUndoStack reports
    // neither as possible while a macro is open on it. An operation that never opened one skips
    // this.
    if (m_macroOpen) {
        m_macroOpen = false;
        m_manager.endMacro();
    }
    Q_EMIT generalViewBtnEnable(true);
    setEditing(true);
    // On purpose whatever the scene holds: the next instance change corrects them.
    setModelToolsEnabled(true);
    setControlEnabled(kNew, true);
    Q_EMIT menuBarEnabled(true, true);
    Q_EMIT buttonToggledDefult(0, true);
    Q_EMIT toolButtonsChecked(false, 0);
    if (m_root)
        m_root->update();
}

void OrvoJobUiStates::updateRightUIBeforeOperating()
{
    // Locks the slicing, saving, sending and return buttons together; updateRightUIAfterOperating
    // sets the same four again.
    Q_EMIT slicingBtnEnabled(false);
    Q_EMIT saveSliceBtnEnabled(false);
    Q_EMIT sendSliceBtnEnabled(false);
    Q_EMIT returnBtnEnabled(false);
    Q_EMIT endUIset(true);
}

void OrvoJobUiStates::updateRightUIAfterOperating(int source)
{
    // The source decides what is offered. SceneSlices allows slicing and saving, SlcImport saving
    // alone, and any other source neither; sending and returning are enabled for all of them.
    Q_EMIT slicingBtnEnabled(source == SceneSlices);
    Q_EMIT saveSliceBtnEnabled(source == SceneSlices || source == SlcImport);
    Q_EMIT sendSliceBtnEnabled(true);
    Q_EMIT returnBtnEnabled(true);
}

void OrvoJobUiStates::afterRepairCanceled()
{
    // A running job keeps its lock; enableWorkspaceAfterJob restores these controls when it ends.
    if (m_jobRunning)
        return;
    refreshUndoRedoButtons();
    setMouseEditing(true);
}

void OrvoJobUiStates::updateUIAfterSlicing(bool ok, bool oneClickPrint)
{
    // Success opens the preview and failure returns to the scene. The steps below run after either
    // branch, so they have the last word on the tools and the one-click button.
    if (ok)
        showSliceResult(oneClickPrint);
    else
        updateUI_Back();
    Q_EMIT generalViewBtnEnable(true);
    setEditing(true);
    setModelToolsEnabled(true);
    setControlEnabled(kNew, true);
    Q_EMIT oneClickPrintButtonReset(true);
}

void OrvoJobUiStates::showSliceResult(bool oneClickPrint)
{
    // The shown models, with the supports they carry, beside the layers.
    if (m_sliceView && m_manager.rootGroup())
    {
        const OrvoGroup::ChildList& shown = m_manager.rootGroup()->getChildren();
        // The viewer gets its own list of the node pointers, built from the root group's children
        // in their order.
        m_sliceView->setViewerModels(QList<spOrvoNode>(shown.begin(), shown.end()));
    }
    setShown(m_slicePreview, true);
    Q_EMIT menuBarEnabled(false, true);
    Q_EMIT setMainWindowToolBarVisible(false);
    setShown(m_worldView, false);
    setShown(m_leftFrame, false);
    // One-click printing goes straight on to saving and returns here, so the slicing button is not
    // switched off on that path.
    if (oneClickPrint) {
        Q_EMIT saveSliceRequested();
        return;
    }
    Q_EMIT setMainWindowToolBarVisible(false);
    Q_EMIT slicingBtnEnabled(false);
}

void OrvoJobUiStates::updateUI_Back()
{
    // The layers are dropped before the preview is hidden, so the old slices do not show when it
    // next opens.
    if (m_sliceView)
        m_sliceView->clearLayers();
    setShown(m_slicePreview, false);
    setShown(m_worldView, true);
    setShown(m_leftFrame, true);
    setShown(m_topToolBar, true);
    Q_EMIT menuBarEnabled(true, true);

    // Read once, so the slicing button and the tools below are set from the same answer.
    const bool filled = sceneHasInstances();
    Q_EMIT slicingBtnEnabled(filled);
    Q_EMIT saveSliceBtnEnabled(false);
    Q_EMIT sendSliceBtnEnabled(false);
    Q_EMIT returnBtnEnabled(false);
    Q_EMIT sliceRltVisible(false);

    setEditing(true);
    setBackTools(filled);
    resendSize();
}

void OrvoJobUiStates::setBackTools(bool filled)
{
    for (const QString& name : backTools())
        setControlEnabled(name, filled);
    // New is enabled even for an empty scene, unlike after a job, where it follows the scene
    // content.
    setControlEnabled(kNew, true);
    Q_EMIT oneClickPrintButtonReset(filled);
    // With models the repair button keeps its state; without them it is switched off and no signal
    // goes out for the view buttons.
    if (filled)
        Q_EMIT generalViewBtnEnable(true);
    else
        setControlEnabled(kRepair, false);
}

// The floating widgets are placed again for the layout the preview left.
void OrvoJobUiStates::resendSize()
{
    if (!m_root)
        return;
    // Old and new size are equal: the window has not changed, so Qt would send no resize event by
    // itself. sendEvent delivers before it returns, which lets the event live on the stack; a
    // posted event would have to be on the heap.
    QResizeEvent resize(m_root->size(), m_root->size());
    QCoreApplication::sendEvent(m_root, &resize);
    m_root->repaint();
}
