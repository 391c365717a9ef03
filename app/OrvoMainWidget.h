#pragma once

#include "app/OrvoOpenQueue.h"
#include "app/OrvoSettingsWriter.h"
#include "app/OrvoWorkspaceTexts.h"
#include "boolOperation/OrvoHollowRequest.h"
#include "boolOperation/OrvoModelRepair.h"
#include "core/OrvoJobCanceller.h"
#include "dental/OrvoFontProperty.h"
#include "dental/orvoFontMatrixProperty.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneWriteInfo.h"
#include "slicing/SliceInfo.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QThread>
#include <QVector3D>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class OrvoBoolOperationHelper;
class OrvoDigHoleWidget;
class OrvoHollowUI;
class OrvoHotKeys;
class QKeyEvent;
class OrvoJobUiStates;
class OrvoModeSpliteHelper;
class OrvoRepairModelWnd;
class OrvoSpliteView;
class orvoHollow;
class OrvoLoadResultPlacer;
class OrvoModelDataToOffFormat;
class OrvoCopyUI;
class OrvoCreateSupports;
class OrvoDantalModlePosSeting;
class OrvoDentalWin;
class OrvoFontWidget;
class OrvoScanDentalModelReapairForm;
class OrvoSupportUIContainer;
class OrvoText3dModelInstance;
class OrvoUIDelegate;
class OrvoLayoutUIDelegate;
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
    OrvoModelRepair* repairWorker() const { return m_repairWorker; }
    OrvoBoolOperationHelper* boolHelper() const { return m_boolHelper; }
    OrvoModeSpliteHelper* splitHelper() const { return m_splitHelper; }
    orvoHollow* hollowWorker() const { return m_hollowWorker; }
    OrvoDigHoleWidget* digHolePanel() const { return m_digHolePanel; }
    OrvoSpliteView* splitPanel() const { return m_splitPanel; }
    OrvoRepairModelWnd* repairPanel() const { return m_repairPanel; }
    OrvoHollowUI* hollowPanel() const { return m_hollowPanel; }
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
    // The workers the workspace owns on its thread; the process-wide tools are not among them.
    QList<QObject*> workThreadWorkers() const;
    OrvoDentalWin* dentalPanel() const { return m_dentalPanel; }
    OrvoModelLayout* arrangeWorker() const { return m_arrangeWorker; }
    OrvoFontWidget* fontPanel() const { return m_fontPanel; }
    OrvoScanDentalModelReapairForm* scanRepairPanel() const { return m_scanRepairPanel; }
    OrvoSupportUIContainer* supportPanel() const { return m_supportPanel; }
    OrvoText3dModelInstance* text3d() const { return m_text3d; }
    // The arranger on the worker thread (the dental panel's buttons) and
    // the one on the GUI thread (the panel's direct call).
    OrvoDantalModlePosSeting* threadDentalArranger() const { return m_threadDentalArranger; }
    OrvoDantalModlePosSeting* dentalArranger() const { return m_dentalArranger; }
    // Lays the dental models out on the GUI thread, then selects them all.
    void arrangeDentalModels(int mode);

    bool saveToolEnabled() const;
    // Whether the scene has a project file.
    bool sceneHasFile() const;

    // Registers the types that cross the worker thread, under their names.
    static void registerMetaTypes();

    void cancelAllJobs() override { cancelAllStuff(); }

    // Routes the files of one open request by suffix to their readers; while
    // a job runs they are queued and opened, in order, when it has ended.
    void openFiles(QStringList files, bool keepOriCoord);
    int queuedOpenRequests() const { return m_openQueue.size(); }
    // Asks whether to save the scene before another replaces it, then
    // clears it; true while a save runs first (with isReadNew the pending
    // project is opened after it).
    bool sceneCreate(bool isReadNew = false);
    OrvoTopToolCommands* commands() const { return m_commands; }
    OrvoJobUiStates* jobUiStates() const { return m_uiStates; }
    // While the menus are off for a job (or the slice preview), the hot
    // keys that would change the scene wait.
    bool keysHeld() const { return m_menusOff; }
    OrvoHotKeys* hotKeys() const { return m_hotKeys.get(); }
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
    // Dental, 3D text and scan-repair requests to the workers.
    void clickDentalComposition(int mode);
    // The poses travel as a copy: the view refills its list on the next move.
    void modelForAddFont(QList<orvoFontMatrixProperty> poses, OrvoModelInstance* instance);
    void changeModleProperty(OrvoFontProperty fontProperty);
    void scanDentalModelForReapair(OrvoModelInstance* instance, float z, float baseHeight, QVector3D normal,
                                   QVector3D point);
    void scanDentalModelListForReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight,
                                       QVector3D normal, QVector3D point);
    // The own repair of the selected models, and the items its kernel repair takes.
    void repair();
    void setModelInstance(OrvoModelRepair::ModelInfo failedItems);
    // Mesh-operation tools: dig hole, cut, hollow.
    void canDigHoleModel(bool can);
    void canSpliteModel(bool can);
    // The thickness and the selection as it stood when Hollow was pressed.
    void Hollow(double thickness, OrvoHollowRequest request);

    // The job panel, the slice preview, the account buttons and the tool relays.
    void loadSceneFileFinished(QString printerName, QString profileName);
    void loadOcodeFileFinished(QString printerName, QString profileName);
    void clearPoint(bool set);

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
    void deleteCutOperands(QList<OrvoModelInstance *> instances);
    void onReapairScanDentalModelFinsh(bool ok);
    void onCannotReapairScanDentalModel();
    void startAutoArrange();
    // Hands the arrange job the shown models and the tray, then starts it;
    // mode 1 lays every model on its largest flat side first.
    void runAutoArrange(int mode);
    void onChangeFontProperty(OrvoFontProperty fontProperty);
    void onSelectModelForAddFont(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance);
    void onaddlabelfailed();
    void onSelectScanModelForReapair(OrvoModelInstance* instance, float z, float baseHeight,
                                     QVector3D normal = QVector3D(0.0f, 0.0f, -1.0f), QVector3D point = QVector3D());
    void onSelectScanModelListForReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight,
                                         QVector3D normal = QVector3D(0.0f, 0.0f, -1.0f),
                                         QVector3D point = QVector3D());
    // Ends and failures of the dig-hole, cut, repair and hollow tools.
    void onDigHoleFinish(bool ok);
    void onSpliteFinish(bool ok);
    void onCannotDigHole();
    void onCannotsplit();
    void onHollow(double thickness);
    void onHollowErrText();
    void onHollowWarning(QString text);
    void repairFinished(OrvoModelRepair::ModelInfo repairedItems);

    // The job panel, the slice preview, the account buttons and the tool relays.
    void loadSliceFinished(SliceInfo info);
    void updateUIAfterSlicing(bool ok);
    void updateUI_Back();
    void updateRightUIAfterOperating();
    void updateUIAfterSendSlice();
    void undo_redoStatusChanged(bool possible);
    void onLoginBtnClicked();
    void onLogoutBtbClicked();
    void onCloudBtnClicked();
    void setFontPosAttiScale(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance);
    void onSetCurrentView();
    // Every key press of the main window, through the event hub.
    void onHotKeyPressed(QKeyEvent* event);
    // The job panel's printer choice, passed on to the support panel in its mode.
    void updatePrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName);

    void writeSceneFinished();
    void writeSceneFailed(QString reason);
    void writeSceneCanceled();
    void sceneClear();
    // Makes the printer and profile of a read project known to the printer
    // configuration, then has the job panel select them.
    void updatePrinterFileInfo(OrvoModelLoader::SceneInfo info, bool isProject);
    // Selects the job panel's profiles that start with a requested material.
    void checkMaterial(QStringList materials);
    void writeSTLFileFinished();
    // Starts a support generation for the selection; false when none could start.
    bool onContextConstructed();
    // Delegate calls at the end of a generation, finished or not.
    void supportGenerationEnded(bool finished);
    void oneClickPrintStart();
    void procRedirectedProgress(int percent);
    void procLayoutInstances();
    void cancelProcLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Re-arms the dig-hole or cut tool at the end of its operation.
    void rearmTool(const std::function<void()>& rearm);
    void ensureJobButtons();
    void endArrangeBusyState();
    void warn(const QString& title, const QString& text);
    bool openAvailable() const;
    void recordWorkingDir(const QString& file);
    void scheduleQueuedOpens();
    void openQueuedFiles();
    void buildTopToolBar();
    void buildViewArea();
    void connectViewButtons();
    void buildTransformPanels();
    void buildDentalTextAndSupportPanels();
    void buildDentalPanel();
    void buildFontPanel();
    void createText3dWorker();
    void buildScanRepairPanel();
    void buildSupportPanel();
    void connectDentalWorkers();
    void registerPanelDelegate(OrvoUIDelegate* delegate);
    void onCopyModelNumber(int copies);
    void buildLeftToolFrame();
    void buildProgressBar();
    void buildWorkspaceLayout();
    void buildInstanceMenu();
    void connectFileButtons();
    void retranslateWorkers();
    void createLoader();
    void createWorkers();
    void createMeshOperations();
    void buildMeshOperationPanels();
    void createRepairWorker();
    void buildDigHolePanel();
    void buildSplitPanel();
    void buildRepairPanel();
    void buildHollowPanel();
    void connectMeshOperationEnds();
    void releaseMeshOperationPanels();
    void moveToWorkThread(QObject* worker);
    void connectWorldView();
    void connectJobPanel();
    void connectSliceView();
    void connectAccountButtons();
    void connectJobUiStates();
    void onJobPanelSlideFinished();
    void onSlcFileRead(float thickness, float layers);
    void onSliceFileWritten(const QString& path);
    void onSignedIn();
    void logOut();
    void markLogoutUnlessRemembered();
    void placeFloatingWidgets();
    void endOneClickPrint();
    void continueOneClickPrintWithSlicing();

public:
    // The instance manager's delegate calls: models came (true) or the last went.
    void onSceneFilled(bool filled);
    bool oneClickPrintRunning() const { return m_oneClickPrint; }

private:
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
    // The models of the generation run under way, held until it ends.
    QList<QSharedPointer<OrvoModelInstance>> m_supportRunModels;
    bool m_supportRunning = false;
    OrvoSliceWoker* m_sliceWorker = nullptr;
    OrvoModelLayout* m_arrangeWorker = nullptr;
    bool m_arrangeRunning = false;
    OrvoSTLExport* m_stlExport = nullptr;
    QUndoStack* m_undoStack = nullptr;
    OrvoProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelJobButton = nullptr;
    OrvoModelLoader* m_loader = nullptr;
    OrvoModelDataToOffFormat* m_meshOperations = nullptr;
    // Mesh-operation panels and their workers; the helpers and the hollowing
    // worker are the process's own and outlive the workspace.
    OrvoDigHoleWidget* m_digHolePanel = nullptr;
    OrvoSpliteView* m_splitPanel = nullptr;
    OrvoRepairModelWnd* m_repairPanel = nullptr;
    OrvoHollowUI* m_hollowPanel = nullptr;
    OrvoModelRepair* m_repairWorker = nullptr;
    OrvoBoolOperationHelper* m_boolHelper = nullptr;
    OrvoModeSpliteHelper* m_splitHelper = nullptr;
    orvoHollow* m_hollowWorker = nullptr;
    // The cancel state of the hollowing last asked for.
    spOrvoCancelToken m_hollowCancel;
    OrvoWorkspaceTexts m_texts;
    OrvoJobUiStates* m_uiStates = nullptr;
    std::unique_ptr<OrvoLoadResultPlacer> m_placer;
    OrvoTopToolCommands* m_commands = nullptr;
    std::unique_ptr<OrvoHotKeys> m_hotKeys;
    QString m_pendingProjectPath;
    // The project being read, named when the read fails.
    QString m_readingProject;
    OrvoOpenQueue m_openQueue;
    // Settings recorded on the way to a load, synced off the GUI thread.
    OrvoSettingsWriter m_settingsWriter;
    int m_operationMode = 0;
    bool m_openGLAvailable = false;
    bool m_oneClickPrint = false;
    bool m_menusOff = false;
    QThread m_workThread;

    // Dental, 3D text and support panels and their workers.
    OrvoDentalWin* m_dentalPanel = nullptr;
    OrvoFontWidget* m_fontPanel = nullptr;
    OrvoScanDentalModelReapairForm* m_scanRepairPanel = nullptr;
    OrvoSupportUIContainer* m_supportPanel = nullptr;
    OrvoText3dModelInstance* m_text3d = nullptr;
    bool m_textMergeArrived = false;
    OrvoDantalModlePosSeting* m_threadDentalArranger = nullptr;
    OrvoDantalModlePosSeting* m_dentalArranger = nullptr;
    QList<OrvoUIDelegate*> m_panelDelegates;
    std::unique_ptr<OrvoLayoutUIDelegate> m_layoutDelegate;
    // Job panel, slice preview and account buttons.
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_userButton = nullptr;
    QPushButton* m_cloudButton = nullptr;
    QList<orvoFontMatrixProperty>* m_fontMatrices = nullptr;
};

// The workspace's progress bar and its cancel button (null until built).
extern OrvoProgressBar* g_progressBar;
extern QPushButton* g_cancelJobButton;
