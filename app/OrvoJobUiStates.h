#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>

#include <functional>

class OrvoModelInstanceManager;
class OrvoSliceView;

class QWidget;

// The workspace's controls around jobs: what a running job disables and what
// its end enables again from the scene's content. Buttons are found by object
// name below the root, so a control that does not exist is simply skipped.
// GUI thread only.
class OrvoJobUiStates : public QObject
{
    Q_OBJECT
public:
    // Where the slice preview's picture comes from.
    enum SliceSource { SceneSlices = 0, SlcImport = 1, SliceFile = 2 };

    OrvoJobUiStates(QWidget* root, OrvoModelInstanceManager& manager, QObject* parent = nullptr);

    void setUndoStack(QUndoStack* stack) { m_undoStack = stack; }
    void setMouseEditingTarget(std::function<void(bool)> target);
    // The three widgets an operation brings to the front; any may be null.
    void setViews(QWidget* worldView, QWidget* slicePreview, QWidget* leftFrame);
    // The slice preview, which also becomes the preview widget of setViews,
    // and the top tool bar that coming back from it shows again.
    void setSliceView(OrvoSliceView* preview);
    void setTopToolBar(QWidget* bar) { m_topToolBar = bar; }

    // The buttons that act on models, switched together.
    static const QStringList& modelToolNames();

    // A load or a save holds the workspace from its start to its end.
    bool jobRunning() const { return m_jobRunning; }
    bool mouseEditing() const { return m_mouseEditing; }

    void disableWorkspaceForJob();
    void enableWorkspaceAfterJob();
    void updateUIWhenBoolOperate();
    void updateUIAfterBoolOperate();
    void updateRightUIBeforeOperating();
    void updateRightUIAfterOperating(int source);
    // The end of a slicing run: its layers in the preview, or back to the
    // 3D view when it failed; during a one-click print the save follows.
    void updateUIAfterSlicing(bool ok, bool oneClickPrint);
    // From the slice preview back to the 3D view, the tools by scene content.
    void updateUI_Back();
    // The end of a cancelled repair: undo and mouse editing come back unless
    // a load or save still holds the workspace.
    void afterRepairCanceled();
    // The edits of one mesh operation (operands deleted, results added) go
    // into one undo macro, opened by the first edit and closed by its end.
    void openOperationMacro();
    bool operationRunning() const { return m_operationRunning; }
    // Whether the running operation has edited the scene (its macro is open).
    bool operationEditedScene() const { return m_macroOpen; }

    void refreshUndoRedoButtons();
    void setModelToolsEnabled(bool enabled);
    void setMouseEditing(bool enabled);
    void setControlEnabled(const QString& objectName, bool enabled);

Q_SIGNALS:
    void menuBarEnabled(bool enabled, bool wholeMenus);
    void setMainWindowToolBarVisible(bool visible);
    void slicingBtnEnabled(bool enabled);
    void saveSliceBtnEnabled(bool enabled);
    void sendSliceBtnEnabled(bool enabled);
    void returnBtnEnabled(bool enabled);
    void generalViewBtnEnable(bool enabled);
    void buttonToggledDefult(int id, bool checked);
    void endUIset(bool ok);
    void sliceRltVisible(bool visible);
    void oneClickPrintButtonReset(bool enabled);
    void saveSliceRequested();
    void toolButtonsChecked(bool checked, int mode);

private:
    void setEditing(bool enabled);
    bool sceneHasInstances() const;
    void showSliceResult(bool oneClickPrint);
    void setBackTools(bool filled);
    void resendSize();

    QPointer<QWidget> m_root;
    OrvoModelInstanceManager& m_manager;
    QPointer<QUndoStack> m_undoStack;
    QPointer<QWidget> m_worldView;
    QPointer<QWidget> m_slicePreview;
    QPointer<QWidget> m_leftFrame;
    QPointer<QWidget> m_topToolBar;
    QPointer<OrvoSliceView> m_sliceView;
    std::function<void(bool)> m_mouseTarget;
    bool m_mouseEditing = true;
    bool m_jobRunning = false;
    bool m_operationRunning = false;
    bool m_macroOpen = false;
};
