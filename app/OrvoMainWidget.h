#pragma once

#include "app/OrvoWorkspaceTexts.h"
#include "core/OrvoJobCanceller.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneWriteInfo.h"

#include <QPoint>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWidget>

#include <memory>

class OrvoJobUiStates;
class OrvoLoadResultPlacer;
class OrvoModelDataToOffFormat;
class OrvoCopyUI;
class OrvoCreateSupports;
class OrvoLoginWindow;
class OrvoModelInstanceManager;
class OrvoModelLayout;
class OrvoOneClickPrintWidget;
class OrvoOperationModes;
class OrvoPositionWin;
class OrvoProgressBar;
class OrvoRotation;
class OrvoSTLExport;
class OrvoSceneExporter;
class OrvoSizeSetWin;
class OrvoSliceView;
class OrvoSliceWoker;
class OrvoTopToolCommands;
class OrvoWorkspaceToolBars;
class OrvoWorldView;
class QPropertyAnimation;
class QPushButton;
class QUndoStack;
class RightTools;

// The workspace: the main window's central widget. It owns the undo stack,
// the view area, the tool bars, the progress bar and the one worker thread
// with the long-running workers on it.
class OrvoMainWidget : public QWidget, public OrvoJobCanceller
{
    Q_OBJECT
public:
    enum loadedFileType { ProjectFile = 1, ModelFiles = 2, SliceFile = 4 };
    Q_ENUM(loadedFileType)

    // How long the teardown waits for a running job before it gives up.
    static constexpr int kTeardownWaitMs = 5000;
    static constexpr int kUndoLimit = 8;

    explicit OrvoMainWidget(QWidget* parent = nullptr);
    ~OrvoMainWidget() override;

    // Creates and wires everything; called once.
    void build();

    OrvoModelInstanceManager* modelInstanceManager() const;
    QUndoStack* undoStack() const { return m_undoStack; }
    QThread* workThread() { return &m_workThread; }
    OrvoModelLoader* modelLoader() const { return m_loader; }
    OrvoModelDataToOffFormat* meshOperations() const { return m_meshOperations; }
    QWidget* viewArea() const { return m_viewArea; }
    // The 3D view; null where OpenGL 2.1 is missing and a placeholder stands.
    OrvoWorldView* worldView() const { return m_worldView; }
    bool openGLAvailable() const { return m_openGLAvailable; }
    int operationMode() const { return m_operationMode; }
    OrvoWorkspaceToolBars* toolBars() const { return m_toolBars; }
    OrvoOperationModes* operationModes() const { return m_modes; }
    RightTools* jobPanel() const { return m_jobPanel; }
    OrvoSliceView* sliceView() const { return m_sliceView; }
    OrvoSTLExport* stlExport() const { return m_stlExport; }
    QList<QObject*> workThreadWorkers() const;

    bool saveToolEnabled() const;
    // Whether the job panel knows a file for the scene; no job panel yet.
    bool sceneHasFile() const { return false; }

    // Registers the types that cross the worker thread, under their names.
    static void registerMetaTypes();

    void cancelAllJobs() override { cancelAllStuff(); }

    // Routes the files of one open request by suffix to their readers.
    void openFiles(QStringList files, bool keepOriCoord);
    // Asks whether to save the scene before another replaces it; true while
    // a save runs first. No project writer yet: never saves.
    bool sceneCreate(bool /*ask*/) { return false; }
    OrvoJobUiStates* jobUiStates() const { return m_uiStates; }
    const OrvoWorkspaceTexts& texts() const { return m_texts; }
    void retranslateText() { m_texts.retranslate(); }
    QString pendingProjectPath() const { return m_pendingProjectPath; }

Q_SIGNALS:
    void updateWidgetsSize();
    void hasSelectedInstance(bool hasSelection, bool flag);
    void setMainWindowToolBarVisible(bool visible);
    void menuBarEnabled(bool enabled, bool wholeMenus);
    void readModelFiles(QStringList files, bool keepOriCoord);
    void readSceneFile(QString file);
    void operationModeChanged(int mode);
    void loadFileType(OrvoMainWidget::loadedFileType type);
    void modelChanged(QString tag, bool addStar);
    void reloadLanguage(QString scope);
    void toolClicked(int id, bool checked);
    void buttonToggledDefult(int id, bool checked);
    void sig_PrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName);
    void clipPlaneSet(bool set);
    void referencePlaneAdjust(int plane);
    void m_rightButtonClicked(bool pressed);
    void writeSceneFile(OrvoDB::OrvoSceneWriteInfo info);
    void autoArrange(int oneClickPrint);
    void readOpenedFileNames(QStringList Files);
    void setUIstate();
    void canReclickReapairScanDentalModel(bool can);
    void endUIset(bool ok);

public Q_SLOTS:
    void cancelAllStuff();
    void promptErrorAboutOpengl();
    void onChangeOperationMode(int mode);
    void onlyChangeOperationMode(int mode);
    void onToolBtnToggled(int id, bool checked);
    void hideOperationPanels();
    void setToolButtonsChecked(bool checked, int mode);
    void setModelToolsEnabled(bool enabled);
    void setTopToolBarVisible(bool visible);
    void on_Rightbtn_clicked(QPoint pos);
    void onRightBtnClicked(bool pressed);
    void onSliderDownPlaneChanged(int layer);
    void onSliderUpPlaneChanged(int layer);
    void onSliderLostFocus();
    void changeRedoStatus(bool enabled);
    void changeUndoStatus(bool enabled);
    void refreshUndoRedoButtons();
    void disableUndoRedoButtons();
    void on_undobtn_clicked();
    void on_redobtn_clicked();
    void updateWorldView();
    void onMainWidgetSizeChanged(int height);
    void onSaveScene();
    void sceneSave();
    void sceneSaveAs();
    void exportSTL();
    void deleteCurSelectModel();
    // Texts in the current language; "Position" and "OneQuickPrint" reach
    // only their panel, any other scope everything.
    void retranslateTextSecondHalf(QString which);

    void onLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord);
    void onLoadSceneFinished(OrvoModelLoader::SceneInfo info);
    void onBoolOperateLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord);
    void onLoadingCanceled();
    void onLoadingFailed();
    // A cancelled mesh operation ends the operation state as well as the job.
    void onOperationCanceled();
    void repairFailed();

    void onOpenButtonClicked();
    void disableWorkspaceForJob();
    void enableWorkspaceAfterJob();
    void updateUIWhenBoolOperate();
    void updateUIAfterBoolOperate(bool ok = true);
    void updateRightUIBeforeOperating();
    void updateUIBeforeExportSlice();
    void procOpereteModelInstances(QVector<OrvoModelInstance *> instances, int code);
    void procSelectOrNotSelectInstance(QVector<OrvoModelInstance *> instances, int code);
    void deleteOperands(QList<OrvoModelInstance *> instances);
    void onReapairScanDentalModelFinsh(bool ok);
    void onCannotReapairScanDentalModel();

    void writeSceneFinished();
    void writeSceneFailed();
    void writeSTLFileFinished();
    void onContextConstructed();
    void procRedirectedProgress(int percent);
    void procLayoutInstances();
    void cancelProcLayout();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ensureJobButtons();
    void warn(const QString& title, const QString& text);
    bool openAvailable() const;
    void recordWorkingDir(const QString& file);
    void buildTopToolBar();
    void buildViewArea();
    void connectViewButtons();
    void buildTransformPanels();
    void buildLeftToolFrame();
    void buildProgressBar();
    void buildWorkspaceLayout();
    void buildInstanceMenu();
    void connectFileButtons();
    void retranslateWorkers();
    void createLoader();
    void createWorkers();
    void createMeshOperations();
    void connectWorldView();
    void markLogoutUnlessRemembered();
    void placeFloatingWidgets();
    void stopWorkThread();

    QWidget* m_topToolWidget = nullptr;
    QWidget* m_viewArea = nullptr;
    OrvoWorldView* m_worldView = nullptr;
    QPropertyAnimation* m_worldViewAnimation = nullptr;
    RightTools* m_jobPanel = nullptr;
    QPropertyAnimation* m_jobPanelAnimation = nullptr;
    OrvoSliceView* m_sliceView = nullptr;
    OrvoLoginWindow* m_loginWindow = nullptr;
    OrvoWorkspaceToolBars* m_toolBars = nullptr;
    OrvoOperationModes* m_modes = nullptr;
    OrvoPositionWin* m_positionPanel = nullptr;
    OrvoRotation* m_rotationPanel = nullptr;
    OrvoSizeSetWin* m_sizePanel = nullptr;
    OrvoCopyUI* m_copyPanel = nullptr;
    OrvoOneClickPrintWidget* m_oneClickPrintPanel = nullptr;
    OrvoSceneExporter* m_sceneExporter = nullptr;
    OrvoCreateSupports* m_supportJob = nullptr;
    OrvoSliceWoker* m_sliceWorker = nullptr;
    OrvoModelLayout* m_arrangeWorker = nullptr;
    OrvoSTLExport* m_stlExport = nullptr;
    QUndoStack* m_undoStack = nullptr;
    OrvoProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelJobButton = nullptr;
    OrvoModelLoader* m_loader = nullptr;
    OrvoModelDataToOffFormat* m_meshOperations = nullptr;
    OrvoWorkspaceTexts m_texts;
    OrvoJobUiStates* m_uiStates = nullptr;
    std::unique_ptr<OrvoLoadResultPlacer> m_placer;
    OrvoTopToolCommands* m_commands = nullptr;
    QString m_pendingProjectPath;
    int m_operationMode = 0;
    bool m_openGLAvailable = false;
    bool m_oneClickPrint = false;
    QThread m_workThread;
};

// The workspace's progress bar and its cancel button (null until built).
extern OrvoProgressBar* g_progressBar;
extern QPushButton* g_cancelJobButton;
