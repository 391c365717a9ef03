/*
 * Assembles the workspace window and routes requests between its panels, the background workers
 * and the shared managers. build() sets up the parts in a fixed order and starts the worker thread
 * once the workers are wired. A load disables the workspace, goes to a worker by signal and comes
 * back through a finished, failed or cancelled slot, which frees the workspace and lets queued
 * files open. Mesh operations gather their edits in one undo macro kept by the UI states.
 * Cancelling raises flags, and teardown does so before it stops the thread and drops the worker
 * pointers.
 */
#include "app/OrvoMainWidget.h"

#include "app/OrvoDissectionSlider.h"
#include "app/OrvoFileRouter.h"
#include "app/OrvoHotKeys.h"
#include "app/OrvoInstanceListOperations.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoLayoutUIDelegate.h"
#include "app/OrvoLoadResultPlacer.h"
#include "core/OrvoOpenDialog.h"
#include "view/OrvoOpenGLProbe.h"
#include "app/OrvoOpenQueue.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoPrinterReconciler.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoThreadTeardown.h"
#include "app/OrvoTopToolCommands.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoButtonGroup.h"
#include "core/OrvoEventHub.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoHollowUI.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoRepairModelWnd.h"
#include "boolOperation/OrvoSpliteView.h"
#include "boolOperation/orvoHollow.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalWin.h"
#include "dental/OrvoFontWidget.h"
#include "dental/OrvoFontProperty.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "dental/OrvoText3dModelInstance.h"
#include "dental/orvoFontMatrixProperty.h"
#include "instances/OrvoCopyUI.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoModelLayout.h"
#include "instances/OrvoPositionWin.h"
#include "instances/OrvoRotation.h"
#include "instances/OrvoSizeSetWin.h"
#include "io/OrvoSTLExport.h"
#include "io/OrvoSceneExporter.h"
#include "network/OrvoLoginWindow.h"
#include "network/OrvoOneClickPrintWidget.h"
#include "network/OrvoUserInfoDlg.h"
#include "network/User.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/OrvoSliceView.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/SliceInfo.h"
#include "supportedit/OrvoSupportManager.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldView.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QDir>
#include <QSettings>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QVector>

// Warnings and above are on by default; the qCDebug lines stay silent until a logging rule enables
// them.
Q_LOGGING_CATEGORY(lcApp, "kestova.app", QtWarningMsg)

OrvoProgressBar* g_progressBar = nullptr;
// Both globals point into the current workspace. The destructor clears them just when they still
// point at its own bar, so a workspace made later keeps its pair.
QPushButton* g_cancelJobButton = nullptr;

OrvoMainWidget::OrvoMainWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvoMainWidget"));
}

OrvoMainWidget::~OrvoMainWidget()
{
    // The panel goes with this widget; the manager outlives both.
    OrvoModelInstanceManager::instance().setRightTools(nullptr);
    // The placer uses this widget as the parent of its boxes and refers to m_texts, so it goes
    // while both are still whole.
    m_placer.reset();
    releaseMeshOperationPanels();
    // The stack's clear at its deletion must not reach controls being deleted.
    if (m_undoStack)
        m_undoStack->disconnect(this);
    if (m_undoStack && m_uiStates)
        m_undoStack->disconnect(m_uiStates);
    // The bar is a child and is deleted after this body, so it must not keep a pointer to a
    // canceller that is already being destroyed.
    if (m_progressBar)
        m_progressBar->setJobCanceller(nullptr);
    stopWorkThread();
    // Each delegate is taken off both managers, because the layout delegate is registered with
    // both. The managers live on after the workspace and would otherwise call a deleted object.
    for (OrvoUIDelegate* delegate : m_panelDelegates) {
        OrvoModelInstanceManager::instance().removeUIDelegate(delegate);
        OrvoSupportManager::instance().removeModifyDelegate(delegate);
    }
    delete m_dentalArranger;
    m_dentalArranger = nullptr;
    if (g_progressBar == m_progressBar) {
        g_progressBar = nullptr;
        g_cancelJobButton = nullptr;
    }
    // The stack is a child of this widget and dies with it, while the manager goes on.
    OrvoModelInstanceManager::instance().setUndoStack(nullptr);
}

// Every cancel flag is raised before the first wait, so each wait ends as
// soon as its job looks at its flag.
void OrvoMainWidget::stopWorkThread()
{
    cancelAllStuff();
    // Off the manager's list before the thread's finish deletes the worker, or the next renamed
    // model would reach a dead listener.
    if (m_sliceWorker)
        OrvoModelInstanceManager::instance().removeNameChangedListener(m_sliceWorker);
    OrvoThreadTeardown::quitAndWait(m_workThread, QStringLiteral("the worker thread"), kTeardownWaitMs);
    // Deleted by the thread's finish.
    m_loader = nullptr;
    m_sceneExporter = nullptr;
    m_sliceWorker = nullptr;
    m_arrangeWorker = nullptr;
    m_meshOperations = nullptr;
    m_text3d = nullptr;
    m_threadDentalArranger = nullptr;
    m_repairWorker = nullptr;
    // The thread has stopped: the workers it does not delete go here.
    delete m_supportJob;
    m_supportJob = nullptr;
    // The export runs outside m_workThread and so needs its own wait. cancelAllStuff has already
    // raised its flag, and the object is deleted after the wait.
    if (m_stlExport) {
        OrvoThreadTeardown::quitAndWait(*m_stlExport, QStringLiteral("the STL export"), kTeardownWaitMs);
        delete m_stlExport;
        m_stlExport = nullptr;
    }
}

// Queued signals carry copies of their arguments, which Qt can make only of types it knows. The
// names follow the spelling in the signals, since string-based connections look a type up by name.
// Called before the worker thread starts, so the types are known before a worker can answer.
void OrvoMainWidget::registerMetaTypes()
{
    qRegisterMetaType<QVector<OrvoModelInstance*>>("QVector<OrvoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    qRegisterMetaType<LoadItemArray>("LoadItemArray");
    qRegisterMetaType<OrvoModelLoader::ModelInfo>("OrvoModelLoader::ModelInfo");
    qRegisterMetaType<OrvoModelRepair::ModelInfo>("OrvoModelRepair::ModelInfo");
    qRegisterMetaType<OrvoModelLoader::SceneInfo>("OrvoModelLoader::SceneInfo");
    qRegisterMetaType<OrvoHollowRequest>("OrvoHollowRequest");
    qRegisterMetaType<Profile>("Profile");
    qRegisterMetaType<OrvoPrinterProperty>("OrvoPrinterProperty");
    qRegisterMetaType<OrvoModelInstance*>("OrvoModelInstance *");
    qRegisterMetaType<OrvoDB::OrvoSceneWriteInfo>("OrvoDB::OrvoSceneWriteInfo");
    qRegisterMetaType<SliceInfo>("SliceInfo");
    qRegisterMetaType<OrvoFontProperty>("OrvoFontProperty");
    qRegisterMetaType<QVector<orvoFontMatrixProperty>*>("QVector<orvoFontMatrixProperty>*");
}

// The order of the steps is binding. The undo stack and the job panel come first because the tool
// bar takes them; buildTopToolBar makes m_modes, with which the panel builders register;
// createWorkers connects to the one-click print panel and the slice view; connectFileButtons
// passes on the STL export that createWorkers made. A step moved ahead of what it uses would work
// with a null pointer.
void OrvoMainWidget::build()
{
    setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);"));
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(kUndoLimit);
    setAcceptDrops(true);
    m_texts.retranslate();
    m_texts.retranslateSecondHalf();

    m_topToolWidget = new QWidget(this);
    m_topToolWidget->setWindowFlags(m_topToolWidget->windowFlags() | Qt::WindowStaysOnTopHint);
    m_topToolWidget->setObjectName(QStringLiteral("topToolWidget"));
    m_jobPanel = new RightTools(this);
    m_jobPanelAnimation = new QPropertyAnimation(m_jobPanel, "pos", this);
    buildViewArea();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    m_uiStates = new OrvoJobUiStates(this, manager, this);
    m_uiStates->setUndoStack(m_undoStack);
    connect(m_uiStates, &OrvoJobUiStates::menuBarEnabled, this, &OrvoMainWidget::menuBarEnabled);
    // Listens to this widget's own signal, so it also sees what onSlcFileRead and
    // loadSliceFinished send. A switch of single entries, with wholeMenus false, leaves m_menusOff
    // as it was.
    connect(this, &OrvoMainWidget::menuBarEnabled, this, [this](bool enabled, bool wholeMenus) {
        if (wholeMenus)
            m_menusOff = !enabled;
    });
    connect(m_uiStates, &OrvoJobUiStates::setMainWindowToolBarVisible, this,
            &OrvoMainWidget::setMainWindowToolBarVisible);
    connect(m_uiStates, &OrvoJobUiStates::endUIset, this, &OrvoMainWidget::endUIset);
    // The pair of signals that begins and ends an operation's busy state. They pass through this
    // widget, so a sender needs no access to m_uiStates.
    connect(this, &OrvoMainWidget::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(this, &OrvoMainWidget::endUIset, this, &OrvoMainWidget::updateUIAfterBoolOperate);
    m_placer = std::make_unique<OrvoLoadResultPlacer>(manager, m_texts, this);
    connectWorldView();
    manager.setUndoStack(m_undoStack);
    markLogoutUnlessRemembered();
    m_loginWindow = new OrvoLoginWindow(parentWidget());
    m_loginWindow->hide();

    buildTopToolBar();
    buildTransformPanels();
    buildDentalTextAndSupportPanels();
    buildMeshOperationPanels();
    buildLeftToolFrame();
    buildProgressBar();
    m_sliceView = new OrvoSliceView(this);
    buildWorkspaceLayout();
    registerMetaTypes();
    // Brings panels and buttons in line with the initial mode, now that the panels are registered
    // with m_modes.
    onChangeOperationMode(m_operationMode);

    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    connect(sceneInfo, &OrvoSceneInfoManager::saveScene, this, &OrvoMainWidget::onSaveScene);
    sceneInfo->setInstanceManager(&manager);

    createLoader();
    createWorkers();
    connectDentalWorkers();
    // Comes after createWorkers, so the scene exporter is already connected to the panel's printer
    // and profile signals while the panel initialises.
    m_jobPanel->init();
    manager.setRightTools(m_jobPanel);
    m_sliceView->initTray();
    m_sliceView->hide();
    buildInstanceMenu();
    connectJobUiStates();
    connectJobPanel();
    connectSliceView();
    connectAccountButtons();
    connectFileButtons();
    m_workThread.start(QThread::InheritPriority);
    ensureJobButtons();
    // "ALL" is neither of the two panel names that the function treats apart, so the full pass
    // runs.
    retranslateTextSecondHalf(QStringLiteral("ALL"));
    m_loginWindow->getCloudDeviceList();
}

// The job-state buttons of the top tool bar; the tool bar's own build makes
// the real ones, so only missing ones are added here.
void OrvoMainWidget::ensureJobButtons()
{
    // Returns a button just when it had to make one. The caller then wires its own addition, while
    // a button that already existed keeps the connections its builder gave it and does not react
    // twice to one click.
    const auto ensure = [this](const char* name) -> QPushButton* {
        const QString objectName = QString::fromLatin1(name);
        if (findChild<QWidget*>(objectName))
            return nullptr;
        auto* button = new QPushButton(m_topToolWidget);
        button->setObjectName(objectName);
        return button;
    };
    ensure("TopToolOpen");
    QPushButton* open = findChild<QPushButton*>(QStringLiteral("TopToolOpen"));
    // Open is wired here in either case, unlike Undo and Redo, which are wired here just when they
    // were missing.
    connect(open, &QPushButton::clicked, this, &OrvoMainWidget::onOpenButtonClicked);
    // Opening may also come back without a job ending (Back from the slice preview).
    open->installEventFilter(this);
    if (QPushButton* undo = ensure("TopToolUndo"))
        connect(undo, &QPushButton::clicked, m_undoStack, &QUndoStack::undo);
    if (QPushButton* redo = ensure("TopToolRedo"))
        connect(redo, &QPushButton::clicked, m_undoStack, &QUndoStack::redo);
    ensure("TopToolNew");
    m_uiStates->refreshUndoRedoButtons();
    connect(m_undoStack, &QUndoStack::indexChanged, m_uiStates, [this] {
        // Edits made by a job move the stack's index too, and a refresh at that moment could
        // enable Undo in the middle of the job.
        if (!m_uiStates->jobRunning())
            m_uiStates->refreshUndoRedoButtons();
    });
}

void OrvoMainWidget::buildTopToolBar()
{
    m_toolBars = new OrvoWorkspaceToolBars(this);
    m_toolBars->buildTopToolBar(m_topToolWidget, m_viewArea, m_undoStack);
    // A step back or forth can empty the tray or fill it again, so a click sends the Slice button
    // a fresh answer on whether there is something to slice.
    for (const char* name : {"TopToolUndo", "TopToolRedo"}) {
        connect(m_toolBars->button(QLatin1String(name)), &QPushButton::clicked, m_jobPanel, [this] {
            Q_EMIT m_jobPanel->slicingBtnEnabled(OrvoModelInstanceManager::instance().hasInstances());
        });
    }
    connect(m_toolBars->topGroup(), &OrvoButtonGroup::buttonToggled, this, &OrvoMainWidget::onToolBtnToggled);
    connect(this, &OrvoMainWidget::hasSelectedInstance, m_toolBars->button(QStringLiteral("TopToolExportSTL")),
            &QPushButton::setEnabled);
    OrvoDissectionSlider* slider = m_toolBars->layerSlider();
    // String-based connections are matched at run time: after renaming a signal or slot here the
    // code still compiles, and the connection fails with a console warning.
    connect(slider, SIGNAL(lowerValueChanged(int)), this, SLOT(onSliderDownPlaneChanged(int)));
    connect(slider, SIGNAL(upperValueChanged(int)), this, SLOT(onSliderUpPlaneChanged(int)));
    connect(slider, SIGNAL(lostFocus()), this, SLOT(onSliderLostFocus()));
    connect(m_jobPanel, SIGNAL(updateThickness(float)), slider, SLOT(setThickness(float)));
    connect(m_toolBars->button(QStringLiteral("rightToolSwitch")), &QPushButton::clicked, this,
            &OrvoMainWidget::onRightBtnClicked);
    connectViewButtons();

    // Built after the tool bars, which it is given, and before the panel builders, which hand it
    // the panel for each mode.
    m_modes = new OrvoOperationModes(this, m_toolBars);
    m_modes->setJobPanel(m_jobPanel);
    connect(m_modes, &OrvoOperationModes::updateWidgetsSize, this, &OrvoMainWidget::updateWidgetsSize);
    connect(m_modes, &OrvoOperationModes::sig_PrinterInfo, this, &OrvoMainWidget::sig_PrinterInfo);
    connect(m_modes, &OrvoOperationModes::clipPlaneSet, this, &OrvoMainWidget::clipPlaneSet);
    connect(m_modes, &OrvoOperationModes::referencePlaneAdjust, this, &OrvoMainWidget::referencePlaneAdjust);
}

// The panels that edit the selection slide in beside the view; the
// duplicate panel stands under its button.
void OrvoMainWidget::buildTransformPanels()
{
    m_oneClickPrintPanel = new OrvoOneClickPrintWidget(m_viewArea);
    m_positionPanel = new OrvoPositionWin(m_viewArea);
    m_rotationPanel = new OrvoRotation(m_viewArea);
    m_sizePanel = new OrvoSizeSetWin(m_viewArea);
    m_copyPanel = new OrvoCopyUI(this);
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    m_positionPanel->setMoveObserver(&manager);
    m_rotationPanel->setRotateObserver(&manager);
    m_sizePanel->setScaleObserver(&manager);
    m_modes->setLeftPanel(OrvoOperationModes::ONEPRINT_MODE, m_oneClickPrintPanel);
    m_modes->setLeftPanel(OrvoOperationModes::MOVE_MODE, m_positionPanel);
    m_modes->setLeftPanel(OrvoOperationModes::ROTATE_MODE, m_rotationPanel);
    m_modes->setLeftPanel(OrvoOperationModes::SELECTFACE_MODE, m_rotationPanel);
    m_modes->setLeftPanel(OrvoOperationModes::SIZE_MODE, m_sizePanel);
    m_modes->setButtonPanel(OrvoOperationModes::COPY_MODE, m_copyPanel);
    // The rotation panel stands for two modes and can ask for a change of mode in two ways: the
    // first also applies the mode to the panels, the second leaves them as they are. It learns of
    // the outcome through operationModeChanged like the view does.
    connect(m_rotationPanel, &OrvoRotation::changeOperationMode, this, &OrvoMainWidget::onChangeOperationMode);
    connect(m_rotationPanel, &OrvoRotation::onlychangeOperationMode, this,
            &OrvoMainWidget::onlyChangeOperationMode);
    connect(this, &OrvoMainWidget::operationModeChanged, m_rotationPanel, &OrvoRotation::onOperationModeChanged);
    // The one-click print panel too: enabled while the tray holds a model.
    for (OrvoUIDelegate* panel : std::initializer_list<OrvoUIDelegate*>{m_positionPanel, m_rotationPanel,
                                                                         m_sizePanel, m_copyPanel,
                                                                         m_oneClickPrintPanel})
        registerPanelDelegate(panel);
    connect(m_copyPanel, &OrvoCopyUI::sendCopyModelNumber, this, &OrvoMainWidget::onCopyModelNumber);
}

// Each run copies the models selected at that moment: the copies of the
// previous run.
void OrvoMainWidget::onCopyModelNumber(int copies)
{
    qCDebug(lcApp) << "number = " << copies;
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    // With two models selected and copies = 3 the loop duplicates two models three times, which
    // adds six. Zero or a negative number does nothing.
    for (int i = 0; i < copies; ++i)
        manager.duplicateSelected();
}

void OrvoMainWidget::buildLeftToolFrame()
{
    m_toolBars->buildLeftToolFrame();
    connect(m_toolBars->leftGroup(), &OrvoButtonGroup::buttonToggled, this, &OrvoMainWidget::onToolBtnToggled);
    // Lets the UI states switch a tool by id through the same path as a click on its button.
    connect(this, &OrvoMainWidget::buttonToggledDefult, this, &OrvoMainWidget::onToolBtnToggled);
}

// The 3D view when OpenGL 2.1 is there; otherwise a plain widget holds its
// place, and no OpenGL widget is ever made (it would move the whole window
// to OpenGL composition).
void OrvoMainWidget::buildViewArea()
{
    // From here on m_viewArea is set in both cases, while m_worldView stays null without OpenGL.
    // Layout and animation use m_viewArea; what needs the real view tests m_worldView first.
    m_openGLAvailable = OrvoOpenGLProbe::isAvailable();
    if (m_openGLAvailable) {
        m_worldView = new OrvoWorldView(this);
        m_worldView->setObjectName(QStringLiteral("worldView"));
        m_viewArea = m_worldView;
    } else {
        m_viewArea = new QWidget(this);
        m_viewArea->setObjectName(QStringLiteral("worldViewPlaceholder"));
    }
    m_worldViewAnimation = new QPropertyAnimation(m_viewArea, "geometry", this);
}

// What only a real view answers: the camera presets and the layer thickness.
void OrvoMainWidget::connectViewButtons()
{
    if (!m_worldView)
        return;
    using Preset = void (OrvoWorldView::*)();
    // Pairs a button's object name with the camera method its click calls, so another preset takes
    // one more line here and a button of that name in the tool bars.
    const std::pair<const char*, Preset> presets[] = {
        {"LeftViewBtn", &OrvoWorldView::setLeftView}, {"RightViewBtn", &OrvoWorldView::setRightView},
        {"TopViewBtn", &OrvoWorldView::setTopView},   {"HomeViewBtn", &OrvoWorldView::setHomeView},
        {"FrontViewBtn", &OrvoWorldView::setFrontView},
    };
    for (const auto& [name, preset] : presets)
        connect(m_toolBars->button(QLatin1String(name)), &QPushButton::clicked, m_worldView, preset);
    m_toolBars->layerSlider()->installEventFilter(m_worldView);
    // The view compares each value with the sending slider's ends.
    OrvoDissectionSlider* slider = m_toolBars->layerSlider();
    connect(slider, SIGNAL(lowerValueChanged(int)), m_worldView, SLOT(onSliderDownPlaneChanged(int)));
    connect(slider, SIGNAL(upperValueChanged(int)), m_worldView, SLOT(onSliderUpPlaneChanged(int)));
    // The slider gets the same thickness in buildTopToolBar, so the view and the slider count
    // layers alike.
    connect(m_jobPanel, SIGNAL(updateThickness(float)), m_worldView, SLOT(setThickness(float)));
    // A saved slice file carries the view's picture of the scene as its preview.
    connect(m_jobPanel, SIGNAL(savePreviewImage(QString)), m_worldView, SLOT(savePerspectivImage(QString)));
}

void OrvoMainWidget::buildProgressBar()
{
    m_cancelJobButton = new QPushButton(this);
    m_cancelJobButton->setObjectName(QStringLiteral("cancel_job"));
    m_cancelJobButton->setWindowFlags(m_cancelJobButton->windowFlags() | Qt::WindowStaysOnTopHint);
    m_cancelJobButton->setFixedSize(15, 15);
    m_cancelJobButton->raise();
    m_progressBar = new OrvoProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedSize(400, 50);
    m_progressBar->raise();
    m_progressBar->setCancelButton(m_cancelJobButton);
    m_progressBar->setJobCanceller(this);
    m_progressBar->setMouseTracking(true);
    m_progressBar->setInfo(QString(), 0);
    // Published through setInstance and through the globals, for code that holds no pointer to the
    // workspace. Neither the bar nor its button is in a layout; placeFloatingWidgets positions
    // them at each resize.
    OrvoProgressBar::setInstance(m_progressBar);
    g_progressBar = m_progressBar;
    g_cancelJobButton = m_cancelJobButton;
}

// The 3D view and the slice preview share the middle of the row with equal stretch. One of them is
// hidden while the other is shown, so the visible one gets the whole width; with both visible they
// would split it.
void OrvoMainWidget::buildWorkspaceLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_topToolWidget);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(m_toolBars->leftFrame());
    columns->addWidget(m_viewArea, 1);
    columns->addWidget(m_sliceView, 1);
    columns->addWidget(m_jobPanel);
    outer->addLayout(columns, 1);
}

void OrvoMainWidget::buildInstanceMenu()
{
    m_toolBars->buildInstanceMenu(m_jobPanel);
}

void OrvoMainWidget::connectFileButtons()
{
    // Takes the value of m_stlExport at this moment, so createWorkers must have run before.
    m_commands = new OrvoTopToolCommands(this, OrvoModelInstanceManager::instance(), m_stlExport);
    const auto button = [this](const char* name) { return m_toolBars->button(QLatin1String(name)); };
    // clicked hands over the check state, which is false for a button that is not checkable, so
    // New reaches sceneCreate with isReadNew false.
    connect(button("TopToolNew"), &QPushButton::clicked, this, [this](bool checked) { sceneCreate(checked); });
    connect(button("TopToolSave"), &QPushButton::clicked, this, &OrvoMainWidget::sceneSave);
    connect(button("TopToolSaveAs"), &QPushButton::clicked, this, &OrvoMainWidget::sceneSaveAs);
    connect(button("TopToolExportSTL"), &QPushButton::clicked, this, &OrvoMainWidget::exportSTL);
    connect(m_toolBars->deleteAction(), &QAction::triggered, this, &OrvoMainWidget::deleteCurSelectModel);
    m_hotKeys = std::make_unique<OrvoHotKeys>(*this);
    connect(OrvoEventHub::instance(), &OrvoEventHub::keyPressed, this, &OrvoMainWidget::onHotKeyPressed);
}

void OrvoMainWidget::onHotKeyPressed(QKeyEvent* event)
{
    if (event && m_hotKeys)
        m_hotKeys->handle(*event);
}

void OrvoMainWidget::sceneSave()
{
    m_commands->sceneSave();
}

void OrvoMainWidget::sceneSaveAs()
{
    m_commands->sceneSaveAs();
}

void OrvoMainWidget::exportSTL()
{
    m_commands->exportSTL();
}

void OrvoMainWidget::deleteCurSelectModel()
{
    m_commands->deleteCurSelectModel(m_operationMode);
}

// Two names refresh a single panel each and return; other values run the full pass. That pass uses
// the panels without testing them, so it has to wait until the builders in build() are through.
void OrvoMainWidget::retranslateTextSecondHalf(QString which)
{
    if (which == QLatin1String("Position")) {
        m_positionPanel->retranslateUi();
        return;
    }
    if (which == QLatin1String("OneQuickPrint")) {
        m_oneClickPrintPanel->retranslateUi();
        return;
    }
    m_sliceView->retranslateText();
    m_texts.retranslate();
    retranslateWorkers();
    m_toolBars->userInfoDialog()->retranslate();
    m_oneClickPrintPanel->retranslateUi();
    m_sizePanel->retranslateUi();
    m_rotationPanel->retranslateUi();
    m_positionPanel->retranslateUi();
    m_supportPanel->retranslateAll();
    m_copyPanel->retranslateUi();
    m_scanRepairPanel->retranslateUi();
    m_hollowPanel->retranslateUi();
    m_digHolePanel->retranslateUi();
    m_splitPanel->retranslateUi();
    m_fontPanel->retranslateUi();
    m_dentalPanel->retranslateUi();
    m_repairPanel->retranslateUi();
    m_toolBars->retranslate();
    m_texts.retranslateSecondHalf();
}

// The workers read their texts while they run: each takes the new ones on
// its own thread.
void OrvoMainWidget::retranslateWorkers()
{
    // The worker is the context object, so the call is queued to its thread and needs no lock. It
    // is carried out once that thread's event loop is free, and the pointer is captured by value,
    // so the call does not read this widget's members from another thread.
    if (m_supportJob)
        QMetaObject::invokeMethod(m_supportJob, [job = m_supportJob] { job->retranslateUI(); });
    if (m_loader)
        QMetaObject::invokeMethod(m_loader, [loader = m_loader] { loader->retranslateText(); });
    if (m_sliceWorker)
        QMetaObject::invokeMethod(m_sliceWorker, [worker = m_sliceWorker] { worker->retranslateText(); });
    if (m_arrangeWorker)
        QMetaObject::invokeMethod(m_arrangeWorker, [worker = m_arrangeWorker] { worker->retranslate(); });
}

void OrvoMainWidget::markLogoutUnlessRemembered()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("USERINFO"));
    // The key is spelled as the settings hold it; changing the spelling would lose the choice
    // already stored. Without an entry the user counts as not remembered and starts logged out.
    if (!settings.value(QStringLiteral("isRemeber"), false).toBool())
        settings.setValue(QStringLiteral("logout"), true);
    settings.endGroup();
}

void OrvoMainWidget::createLoader()
{
    m_loader = new OrvoModelLoader;
    m_loader->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(this, &OrvoMainWidget::readModelFiles, m_loader, &OrvoModelLoader::loadModels);
    connect(this, &OrvoMainWidget::readSceneFile, m_loader, &OrvoModelLoader::loadScene);
    // The path is kept so that onLoadingFailed can name the project. A read of model files clears
    // it, or a later failure there would name the wrong file.
    connect(this, &OrvoMainWidget::readSceneFile, this, [this](const QString& file) { m_readingProject = file; });
    connect(this, &OrvoMainWidget::readModelFiles, this, [this] { m_readingProject.clear(); });
    // Connected ahead of the handlers below. Slots on one thread are served in the order of
    // connection, so listeners learn the kind of file before the models are placed.
    connect(m_loader, &OrvoModelLoader::loadSceneFinished, this, [this] { Q_EMIT loadFileType(ProjectFile); });
    connect(m_loader, &OrvoModelLoader::loadModelFinished, this, [this] { Q_EMIT loadFileType(ModelFiles); });
    connect(m_loader, &OrvoModelLoader::loadModelFinished, this, &OrvoMainWidget::onLoadingModelFinished);
    connect(m_loader, &OrvoModelLoader::loadSceneFinished, this, &OrvoMainWidget::onLoadSceneFinished);
    connect(m_loader, &OrvoModelLoader::taskCanceled, this, &OrvoMainWidget::onLoadingCanceled);
    connect(m_loader, &OrvoModelLoader::loadedFailed, this, &OrvoMainWidget::onLoadingFailed);
    // Computed meshes take another path than loaded files: they join an operation's undo macro and
    // skip the inch question.
    connect(m_loader, &OrvoModelLoader::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
}

void OrvoMainWidget::connectWorldView()
{
    if (!m_worldView)
        return;
    OrvoWorldView* view = m_worldView;
    // The left frame does not exist yet. connectJobUiStates repeats the call later with the frame
    // added.
    m_uiStates->setViews(view, nullptr, nullptr);
    m_uiStates->setMouseEditingTarget([view](bool on) { view->setMouseEditing(on); });
    // Passed on as this widget's own signal, to which buildTopToolBar ties the Export STL button.
    connect(view, &OrvoWorldView::hasSelectedInstance, this, &OrvoMainWidget::hasSelectedInstance);
    connect(view, &OrvoWorldView::errorAboutOpenGL, this, &OrvoMainWidget::promptErrorAboutOpengl);
    connect(this, &OrvoMainWidget::operationModeChanged, view, &OrvoWorldView::onOperationModeChanged);
    connect(view, &OrvoWorldView::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(this, &OrvoMainWidget::canReclickReapairScanDentalModel, view,
            &OrvoWorldView::onCanReclickReapairScanDentalModel);
    connect(view, SIGNAL(rightBtnClicked(QPoint)), this, SLOT(on_Rightbtn_clicked(QPoint)));
    connect(this, &OrvoMainWidget::clearPoint, view, &OrvoWorldView::onClipPlaneSet);
}

void OrvoMainWidget::createMeshOperations()
{
    m_meshOperations = new OrvoModelDataToOffFormat;
    m_meshOperations->setInstanceManager(&OrvoModelInstanceManager::instance());
    m_meshOperations->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_meshOperations, &QObject::deleteLater);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::reapairScanDentalModelFinsh, this,
            &OrvoMainWidget::onReapairScanDentalModelFinsh);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::cannotReapairScanDentalModel, this,
            &OrvoMainWidget::onCannotReapairScanDentalModel);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::taskCanceled, this, &OrvoMainWidget::onOperationCanceled);
    // An operation changes the scene in two parts, first the operands deleted and then the results
    // added. Both slots ask for the operation macro, whichever comes first opens it, and one Undo
    // takes both parts back.
    connect(m_meshOperations, &OrvoModelDataToOffFormat::sig_DeleteSelectInstances, this,
            &OrvoMainWidget::deleteOperands);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
}

// ---- mesh-operation panels: dig hole, cut, repair, hollow -------------------

void OrvoMainWidget::buildMeshOperationPanels()
{
    // The two workers come first, because buildRepairPanel connects to both of them.
    // connectMeshOperationEnds follows the builders, since it ties together the helpers and panels
    // they create.
    createRepairWorker();
    createMeshOperations();
    buildDigHolePanel();
    buildSplitPanel();
    buildRepairPanel();
    buildHollowPanel();
    connectMeshOperationEnds();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    // The repair and hollow panels were registered by their own builders.
    // releaseMeshOperationPanels takes the four off again, so a panel registered here belongs in
    // its list too.
    manager.addUIDelegate(m_digHolePanel);
    manager.addUIDelegate(m_splitPanel);
}

// The panels die with the workspace; the process-wide manager must not call them.
void OrvoMainWidget::releaseMeshOperationPanels()
{
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    for (OrvoUIDelegate* panel : std::initializer_list<OrvoUIDelegate*>{m_digHolePanel, m_splitPanel,
                                                                         m_repairPanel, m_hollowPanel}) {
        if (panel)
            manager.removeUIDelegate(panel);
    }
}

// A process-wide worker is left without a thread when an earlier workspace's
// thread is gone; it can then only be taken back to this thread first.
void OrvoMainWidget::moveToWorkThread(QObject* worker)
{
    if (!worker->thread())
        worker->moveToThread(QThread::currentThread());
    // Qt lets an object be pushed from the calling thread to another but not pulled from a running
    // one, so this must be called on the thread where the worker lives now.
    worker->moveToThread(&m_workThread);
}

void OrvoMainWidget::createRepairWorker()
{
    m_repairWorker = new OrvoModelRepair;
    m_repairWorker->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_repairWorker, &QObject::deleteLater);
    connect(m_repairWorker, &OrvoModelRepair::repairFinished, this, &OrvoMainWidget::repairFinished);
    // cancelAllStuff emits this signal itself from the GUI thread. That is the receiver's thread,
    // so the slot then runs directly, although the sender lives on the worker thread.
    connect(m_repairWorker, &OrvoModelRepair::cancelRepairTask, this, &OrvoMainWidget::repairFailed);
    // The own repair is reached by these and by name only; no control sends
    // them. The copies it repairs are taken here, before the request is queued.
    OrvoModelRepair* worker = m_repairWorker;
    // With this widget as context the lambda runs during the emit, while the next connection is
    // queued to the worker's thread. Connected in the other order, the worker could start before
    // its copies are ready.
    connect(this, &OrvoMainWidget::repair, this, [worker] { worker->prepareRepairFromSelection(); });
    connect(this, &OrvoMainWidget::repair, m_repairWorker, &OrvoModelRepair::repair);
    connect(this, &OrvoMainWidget::setModelInstance, m_repairWorker, &OrvoModelRepair::setModelInstance);
}

void OrvoMainWidget::buildDigHolePanel()
{
    m_digHolePanel = new OrvoDigHoleWidget(this);
    m_digHolePanel->hide();
    // The helper is shared by the whole process and is not deleted with the workspace. It is
    // connected to the panel first and moved to the worker thread afterwards. Without OpenGL it
    // gets a null view.
    m_boolHelper = OrvoBoolOperationHelper::instance();
    m_boolHelper->connectDigHolePanel(m_digHolePanel);
    moveToWorkThread(m_boolHelper);
    m_boolHelper->setView(m_worldView);
    m_modes->setButtonPanel(OrvoOperationModes::DIGHOLE_MODE, m_digHolePanel);
    // A model selected as the tool comes up is checked for the engine at
    // once, before the pointer reaches it.
    OrvoBoolOperationHelper* helper = m_boolHelper;
    m_modes->setModeHooks(OrvoOperationModes::DIGHOLE_MODE, [helper] {
        // The check ahead needs one clear target; with no model or several selected nothing is
        // prepared.
        const QList<OrvoModelInstance*> selected = OrvoModelInstanceManager::instance().selectedInstances();
        if (selected.size() == 1)
            helper->checkAhead(selected.first());
    });
}

void OrvoMainWidget::buildSplitPanel()
{
    m_splitPanel = new OrvoSpliteView(this);
    m_splitPanel->hide();
    m_splitHelper = OrvoModeSpliteHelper::instance();
    m_splitHelper->connectSpliteView(m_splitPanel);
    moveToWorkThread(m_splitHelper);
    m_splitHelper->setView(m_worldView);
    connect(m_splitPanel, &OrvoSpliteView::sig_init, m_splitHelper, &OrvoModeSpliteHelper::slot_init);
    if (m_worldView)
        connect(m_splitPanel, &OrvoSpliteView::clipPlaneSet, m_worldView, &OrvoWorldView::onClipPlaneSet);
    m_modes->setButtonPanel(OrvoOperationModes::SPLIT_MODE, m_splitPanel);
    OrvoSpliteView* panel = m_splitPanel;
    m_modes->setModeHooks(
        OrvoOperationModes::SPLIT_MODE,
        [panel] {
            // The values are reset before the signal goes out, so its receivers find the fresh
            // ones.
            panel->resetValues();
            Q_EMIT panel->sig_spliteView_reset();
        },
        [panel] { panel->onSetClipPlane(true); });
}

void OrvoMainWidget::buildRepairPanel()
{
    m_repairPanel = new OrvoRepairModelWnd(this);
    m_repairPanel->hide();
    OrvoModelInstanceManager::instance().addUIDelegate(m_repairPanel);
    // There are two repair engines, and each has the same pair of connections: one that takes the
    // copies on the GUI thread during the emit, then one queued to the worker. Keep that order in
    // both pairs.
    OrvoModelRepair* repairWorker = m_repairWorker;
    connect(m_repairPanel, &OrvoRepairModelWnd::sigRepairModel, this,
            [repairWorker] { repairWorker->prepareRepairFromSelection(); });
    connect(m_repairPanel, &OrvoRepairModelWnd::sigRepairModel, m_repairWorker, &OrvoModelRepair::repair);
    // The copies are taken here, before the request is queued to the worker.
    OrvoModelDataToOffFormat* meshOperations = m_meshOperations;
    connect(m_repairPanel, &OrvoRepairModelWnd::sigCGALRepairModel, this,
            [meshOperations] { meshOperations->prepareRepairFromSelection(); });
    connect(m_repairPanel, &OrvoRepairModelWnd::sigCGALRepairModel, m_meshOperations,
            &OrvoModelDataToOffFormat::repairModel);
    // The worker's end goes to the panel and not to the UI states. The operation's busy state is
    // released by the panel's finishRepairModel, connected below.
    connect(m_meshOperations, &OrvoModelDataToOffFormat::repairFinish, m_repairPanel,
            &OrvoRepairModelWnd::onRepairModel_Finished);
    connect(m_repairPanel, &OrvoRepairModelWnd::finishRepairModel, this, &OrvoMainWidget::updateUIAfterBoolOperate);
    connect(m_repairPanel, &OrvoRepairModelWnd::updateWorldView, this, &OrvoMainWidget::updateWorldView);
    m_modes->setButtonPanel(OrvoOperationModes::REPAIR_MODE, m_repairPanel);
    OrvoRepairModelWnd* panel = m_repairPanel;
    m_modes->setModeHooks(OrvoOperationModes::REPAIR_MODE, [panel] { panel->updateButtonState(); });
}

void OrvoMainWidget::buildHollowPanel()
{
    m_hollowPanel = new OrvoHollowUI(this);
    m_hollowPanel->hide();
    OrvoModelInstanceManager::instance().addUIDelegate(m_hollowPanel);
    m_hollowWorker = orvoHollow::instance();
    moveToWorkThread(m_hollowWorker);
    // The panel sends a thickness alone. onHollow adds a copy of the selection and a cancel handle
    // and sends them on through Hollow, so the worker is not connected to the panel's request
    // directly.
    connect(m_hollowPanel, &OrvoHollowUI::sigHollow, this, &OrvoMainWidget::onHollow);
    connect(this, &OrvoMainWidget::Hollow, m_hollowWorker, &orvoHollow::start_hollow);
    connect(m_hollowWorker, &orvoHollow::sig_hollowFinished, m_hollowPanel, &OrvoHollowUI::on_hollow_finished);
    connect(m_hollowWorker, &orvoHollow::sig_hollowFailed, this, &OrvoMainWidget::onHollowErrText);
    connect(m_hollowWorker, &orvoHollow::sig_hollowWarning, this, &OrvoMainWidget::onHollowWarning);
    connect(m_hollowWorker, &orvoHollow::taskCanceled, this, &OrvoMainWidget::onOperationCanceled);
    connect(m_hollowPanel, &OrvoHollowUI::finishHollow, this, &OrvoMainWidget::updateUIAfterBoolOperate);
    m_modes->setButtonPanel(OrvoOperationModes::HOLLOW_MODE, m_hollowPanel);
}

// Results, operand deletions, ends and failures of the tools, and the view's
// requests to them.
void OrvoMainWidget::connectMeshOperationEnds()
{
    connect(m_boolHelper, &OrvoBoolOperationHelper::sig_DeleteSelectInstances, this,
            &OrvoMainWidget::deleteOperands);
    connect(m_hollowWorker, &orvoHollow::sig_DeleteSelectInstances, this, &OrvoMainWidget::deleteOperands);
    // The cut has a slot of its own because its operands lose their supports as well; the other
    // tools share deleteOperands.
    connect(m_splitHelper, &OrvoModeSpliteHelper::sig_DeleteSpliteSelectInstances, this,
            &OrvoMainWidget::deleteCutOperands);
    connect(m_splitHelper, &OrvoModeSpliteHelper::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(m_boolHelper, &OrvoBoolOperationHelper::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
    connect(m_splitHelper, &OrvoModeSpliteHelper::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
    connect(m_hollowWorker, &orvoHollow::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
    connect(m_splitHelper, &OrvoModeSpliteHelper::spliteFinish, this, &OrvoMainWidget::onSpliteFinish);
    connect(m_boolHelper, &OrvoBoolOperationHelper::digHoleFinish, this, &OrvoMainWidget::onDigHoleFinish);
    // These slots show a box and leave the UI states alone. Releasing the workspace stays with the
    // finish signals above, so a tool that fails has to send its finish as well.
    connect(m_boolHelper, &OrvoBoolOperationHelper::cannotDigHole, this, &OrvoMainWidget::onCannotDigHole);
    connect(m_splitHelper, &OrvoModeSpliteHelper::cannotSplit, this, &OrvoMainWidget::onCannotsplit);
    if (!m_worldView)
        return;
    OrvoWorldView* view = m_worldView;
    // The cut takes its snapshot of the plane here, on the GUI thread.
    OrvoModeSpliteHelper* splitter = m_splitHelper;
    // The helper itself is not the receiver here. The lambda runs on this widget's thread, so
    // requestSplit is called directly and not queued to the thread the helper lives on.
    connect(view, &OrvoWorldView::BoolSplite1, this, [splitter] { splitter->requestSplit(); });
    // The click hands the job a snapshot of the tool taken here, on the GUI thread.
    OrvoBoolOperationHelper* helper = m_boolHelper;
    connect(view, &OrvoWorldView::BoolDigHole, this, [helper](OrvoModelInstance* instance) {
        helper->requestDigHole(instance);
    });
    connect(view, &OrvoWorldView::setPlanePos2, m_splitPanel, &OrvoSpliteView::onSetPlanePos2);
    connect(view, &OrvoWorldView::setSpliteBntDisable, m_splitPanel, &OrvoSpliteView::onSpliteBtnDisable);
    connect(m_splitPanel, &OrvoSpliteView::canSpliteModel, view, &OrvoWorldView::onSpliteModle);
    connect(view, &OrvoWorldView::clipBtnEnable, m_splitPanel, &OrvoSpliteView::onSpliteBtnEnable);
    // The way back to the view: rearmTool emits these two signals after an operation, and the view
    // gets ready for the next pick.
    connect(this, &OrvoMainWidget::canDigHoleModel, view, &OrvoWorldView::onDigHoleModle);
    connect(this, &OrvoMainWidget::canSpliteModel, view, &OrvoWorldView::onSpliteModle);
}

void OrvoMainWidget::onDigHoleFinish(bool ok)
{
    // Re-armed before the end is announced. endUIset closes the operation's macro, and a selection
    // cleared after that would become an undo step of its own.
    rearmTool([this, ok] { Q_EMIT canDigHoleModel(ok); });
    // Sent as true whatever ok says. updateUIAfterBoolOperate does not read the value, and the
    // outcome has already gone to the view.
    Q_EMIT endUIset(true);
}

void OrvoMainWidget::onSpliteFinish(bool ok)
{
    // Same order as after a dug hole: the clear of the selection has to fall inside the macro that
    // endUIset closes.
    rearmTool([this, ok] { Q_EMIT canSpliteModel(ok); });
    Q_EMIT endUIset(true);
}

// The view re-arms a tool with the selection cleared, so that the user picks
// the target again; after an operation that edited the scene the clear is
// part of its one undo step. An operation that added nothing changed
// nothing: the tool re-arms on the same selection and no undo step is left,
// which would otherwise only give the selection back and push a real step
// out of the short undo stack.
void OrvoMainWidget::rearmTool(const std::function<void()>& rearm)
{
    if (m_uiStates->operationEditedScene()) {
        rearm();
        return;
    }
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    // The selection is cleared here without an undo step, so the view finds nothing selected and
    // has nothing to record. The raw pointers remain valid meanwhile, since this branch runs just
    // when the operation has not edited the scene.
    const QList<OrvoModelInstance*> kept = manager.selectedInstances();
    manager.selectInstancesNow({});
    rearm();
    manager.selectInstancesNow(kept);
}

void OrvoMainWidget::onCannotDigHole()
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.digHoleFailed, m_texts.okButton);
}

void OrvoMainWidget::onCannotsplit()
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.splitFailed, m_texts.okButton);
}

void OrvoMainWidget::onHollowErrText()
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.hollowFailed, m_texts.okButton);
}

void OrvoMainWidget::onHollowWarning(QString text)
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, text, m_texts.okButton);
}

// Announces the hollow tool without making it the stored mode.
void OrvoMainWidget::onHollow(double thickness)
{
    // The worker must not read the GUI's selection: it gets its own copy.
    OrvoHollowRequest request = OrvoHollowRequest::ofSelection(OrvoModelInstanceManager::instance());
    // cancelAllStuff needs a handle on the run. The request that goes to the worker carries the
    // same one, so raising it here is seen there.
    m_hollowCancel = request.cancel;
    // The worker can start at once, yet its answers are queued to this thread and wait until this
    // function has returned. The busy state set below is therefore in place before an end can
    // arrive.
    Q_EMIT Hollow(thickness, request);
    Q_EMIT operationModeChanged(OrvoOperationModes::HOLLOW_MODE);
    Q_EMIT setUIstate();
}

void OrvoMainWidget::repairFinished(OrvoModelRepair::ModelInfo repairedItems)
{
    m_uiStates->setMouseEditing(true);
    // Placed before the workspace is enabled, because the tools come back according to what the
    // scene holds at that moment.
    m_placer->placeRepaired(repairedItems._items, repairedItems._inPlace);
    enableWorkspaceAfterJob();
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
}

void OrvoMainWidget::onReapairScanDentalModelFinsh(bool ok)
{
    // The view hears whether the scan repair worked; the end is then announced as for the other
    // tools. The selection is left alone here, unlike after a cut or a hole.
    Q_EMIT canReclickReapairScanDentalModel(ok);
    Q_EMIT endUIset(true);
}

void OrvoMainWidget::onCannotReapairScanDentalModel()
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.repairFailed, m_texts.okButton);
}

OrvoModelInstanceManager* OrvoMainWidget::modelInstanceManager() const
{
    return &OrvoModelInstanceManager::instance();
}

bool OrvoMainWidget::saveToolEnabled() const
{
    return m_toolBars && m_toolBars->button(QStringLiteral("TopToolSave"))->isEnabled();
}

// Flags only: every job stops at its next poll and ends through its own signal.
void OrvoMainWidget::cancelAllStuff()
{
    // Cleared first: a support run that ends after this must not go on to the slicing step of a
    // one-click print.
    m_oneClickPrint = false;
    const OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    // The print and slice buttons come back at once, without waiting for the job, provided that a
    // model is there and selected.
    if (m_uiStates && manager.hasInstances() && manager.hasSelection()) {
        Q_EMIT m_uiStates->generalViewBtnEnable(true);
        Q_EMIT m_uiStates->oneClickPrintButtonReset(true);
        Q_EMIT m_uiStates->slicingBtnEnabled(true);
    }
    // The workers are tested one by one because the destructor comes through here too, through
    // stopWorkThread, and may find some of them not created.
    if (m_arrangeWorker)
        m_arrangeWorker->cancelRedirection();
    // The repair worker's cancel signal reaches repairFailed at once.
    if (m_repairWorker)
        Q_EMIT m_repairWorker->cancelRepairTask();
    else
        repairFailed();
    if (m_meshOperations)
        m_meshOperations->requestStop();
    if (m_hollowCancel)
        m_hollowCancel->cancel();
    if (m_loader)
        m_loader->cancel();
    if (m_sceneExporter)
        m_sceneExporter->cancel();
    if (m_supportJob)
        m_supportJob->setCancel(1);
    if (m_sliceWorker)
        m_sliceWorker->cancel();
    if (m_jobPanel)
        m_jobPanel->cancelExport();
    if (m_stlExport)
        m_stlExport->cancel();
    if (m_sliceView)
        m_sliceView->cancelLoad();
}

// Runs at each cancelAllStuff, whether or not a repair is under way. It therefore resets the bar
// and leaves the decision about undo and mouse editing to afterRepairCanceled.
void OrvoMainWidget::repairFailed()
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 0);
    if (m_uiStates)
        m_uiStates->afterRepairCanceled();
}

void OrvoMainWidget::warn(const QString& title, const QString& text)
{
    OrvoMessageBox::showWarning(this, title, text, m_texts.okButton);
}

void OrvoMainWidget::recordWorkingDir(const QString& file)
{
    m_settingsWriter.setValue(QStringLiteral("WorkingDir"), OrvoFileRouter::workingDirOf(file));
}

// Both signs count: a running job, and an Open button that something else has disabled. If there
// is no such button, nothing stands against opening.
bool OrvoMainWidget::openAvailable() const
{
    if (m_uiStates && m_uiStates->jobRunning())
        return false;
    const QWidget* open = findChild<QWidget*>(QStringLiteral("TopToolOpen"));
    return !open || open->isEnabled();
}

// The common way in for the open dialog, drops and the queue. The router picks one action for the
// whole list, and mixed or excess files end in one box. keepOriCoord matters for model files and,
// through the queue, for their later opening; the other kinds do not use it.
void OrvoMainWidget::openFiles(QStringList files, bool keepOriCoord)
{
    if (files.isEmpty())
        return;
    // Files that come while a job runs (a hand-over, the dialog's answer, a
    // drop that was taken before the job began) wait for its end; a box of
    // the job may be open, and a second box over it helps nobody.
    if (!openAvailable()) {
        m_openQueue.enqueue(files, keepOriCoord);
        return;
    }
    const OrvoFileRouter::Route route = OrvoFileRouter::route(files);
    setFocus(Qt::OtherFocusReason);
    switch (route.action) {
    case OrvoFileRouter::Action::Nothing:
        return;
    case OrvoFileRouter::Action::TooManySlcFiles:
        warn(m_texts.errorTitle, m_texts.multipleSlcFiles);
        return;
    case OrvoFileRouter::Action::TooManySliceFiles:
        warn(m_texts.errorTitle, m_texts.multipleSliceFiles);
        return;
    case OrvoFileRouter::Action::TooManyProjects:
        warn(m_texts.errorTitle, m_texts.multipleProjects);
        return;
    // The mode goes to the job panel and the preview before loading starts, so both know the
    // source when the result arrives in onSlcFileRead. The workspace is not put into its job state
    // for this.
    case OrvoFileRouter::Action::OpenSlcFile:
        m_jobPanel->setCurrentLoadedFileMode(ReviewSlcFile);
        m_sliceView->clearLayers();
        m_sliceView->initTray();
        m_sliceView->setLoadMode(ReviewSlcFile);
        m_sliceView->openJobFile(route.files.first());
        m_sliceView->startLoad();
        Q_EMIT readOpenedFileNames(route.files);
        return;
    // Same sequence as for an SLC file, except that the tray is not set up again here and the type
    // is announced through loadFileType.
    case OrvoFileRouter::Action::OpenSliceFile:
        m_jobPanel->setCurrentLoadedFileMode(ReviewSliceFile);
        m_sliceView->clearLayers();
        m_sliceView->setLoadMode(ReviewSliceFile);
        m_sliceView->openJobFile(route.files.first());
        m_sliceView->startLoad();
        Q_EMIT loadFileType(SliceFile);
        Q_EMIT readOpenedFileNames(route.files);
        return;
    case OrvoFileRouter::Action::OpenProject:
        recordWorkingDir(route.files.first());
        // Kept for the write that may come first; a closed box opens nothing.
        m_pendingProjectPath = route.files.first();
        // Cleared alone lets the read go on. If the scene is being saved first, this call ends
        // here and the path waits in m_pendingProjectPath.
        if (m_commands->askBeforeReplace(true) != OrvoTopToolCommands::Replace::Cleared)
            return;
        // From here until the read ends openAvailable() says no, and files that arrive meanwhile
        // are queued.
        disableWorkspaceForJob();
        Q_EMIT readSceneFile(route.files.first());
        Q_EMIT readOpenedFileNames(route.files);
        return;
    case OrvoFileRouter::Action::OpenModels:
        recordWorkingDir(route.files.first());
        // Model files join the scene and do not replace it, so the question about unsaved work is
        // not asked.
        disableWorkspaceForJob();
        Q_EMIT readModelFiles(route.files, keepOriCoord);
        Q_EMIT readOpenedFileNames(route.files);
        return;
    }
}

void OrvoMainWidget::onOpenButtonClicked()
{
    // Tested before the dialog appears, to tell the user right away. openFiles tests again, since
    // a job may begin while the dialog is open; the chosen files are then queued.
    if (!openAvailable()) {
        warn(m_texts.warningTitle, m_texts.busyText);
        return;
    }
    const QList<QUrl> urls = OrvoOpenDialog::ask(window(), m_texts.openCaption, m_texts.openFilter);
    QStringList files;
    for (const QUrl& url : urls) {
        // Addresses that are not local files are dropped. A cancelled dialog gives an empty list,
        // with which openFiles returns at once.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    openFiles(files, false);
}

void OrvoMainWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (OrvoFileRouter::acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void OrvoMainWidget::dropEvent(QDropEvent* event)
{
    if (!openAvailable()) {
        // A drop during a job is refused and not queued, unlike files that reach openFiles by
        // another way.
        event->ignore();
        warn(m_texts.warningTitle, m_texts.busyText);
        return;
    }
    // The paths are read now, because the event and its data do not outlast this call, while the
    // opening itself is put off.
    const QStringList files = OrvoFileRouter::localFiles(event->mimeData()->urls());
    event->acceptProposedAction();
    // Opened once the drop has ended, so the drag source is not held by our boxes.
    QTimer::singleShot(0, this, [this, files] { openFiles(files, false); });
}

void OrvoMainWidget::disableWorkspaceForJob()
{
    m_uiStates->disableWorkspaceForJob();
}

// Ends of jobs come through here and do not call m_uiStates directly, since this also wakes the
// queue of waiting files.
void OrvoMainWidget::enableWorkspaceAfterJob()
{
    m_uiStates->enableWorkspaceAfterJob();
    scheduleQueuedOpens();
}

// After the handler that ended the job has returned, so its boxes are closed.
void OrvoMainWidget::scheduleQueuedOpens()
{
    if (!m_openQueue.isEmpty())
        QTimer::singleShot(0, this, &OrvoMainWidget::openQueuedFiles);
}

void OrvoMainWidget::openQueuedFiles()
{
    // Tested again because time has passed since the timer was set. The job's end and the enabled
    // Open button can each schedule a call, and the second one then finds an empty queue or a new
    // job and leaves.
    if (m_openQueue.isEmpty() || !openAvailable())
        return;
    // One request per turn. With two batches of models waiting, the first starts a load,
    // openAvailable() turns false, and the second stays queued until that load ends.
    const OrvoOpenQueue::Request next = m_openQueue.takeNext();
    openFiles(next.files, next.keepOriCoord);
    // What opened without a job (a slice file) leaves the rest free to follow.
    if (openAvailable())
        scheduleQueuedOpens();
}

void OrvoMainWidget::updateUIWhenBoolOperate()
{
    m_uiStates->updateUIWhenBoolOperate();
}

// The outcome is not looked at: a failed operation frees the workspace just like a finished one.
void OrvoMainWidget::updateUIAfterBoolOperate(bool /*ok*/)
{
    m_uiStates->updateUIAfterBoolOperate();
}

void OrvoMainWidget::updateRightUIBeforeOperating()
{
    m_uiStates->updateRightUIBeforeOperating();
}

void OrvoMainWidget::updateUIBeforeExportSlice()
{
    m_uiStates->updateRightUIBeforeOperating();
}

void OrvoMainWidget::procOpereteModelInstances(QVector<OrvoModelInstance*> instances, int code)
{
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    OrvoInstanceListOperations::apply(manager, instances, code, m_operationMode);
    // Deleting from the list can empty the tray, and without a model there is nothing to slice.
    if (code == OrvoInstanceListOperations::Delete)
        Q_EMIT m_uiStates->slicingBtnEnabled(manager.hasInstances());
}

void OrvoMainWidget::procSelectOrNotSelectInstance(QVector<OrvoModelInstance*> instances, int /*code*/)
{
    // Rows without a model send null.
    instances.removeAll(nullptr);
    OrvoModelInstanceManager::instance().selectRecordsWithUndo(instances);
}

void OrvoMainWidget::deleteOperands(QList<OrvoModelInstance*> instances)
{
    // An empty list must not open the macro. rearmTool takes an open macro as the sign that the
    // operation edited the scene, and would then let an empty step into the undo stack.
    if (instances.isEmpty())
        return;
    m_uiStates->openOperationMacro();
    OrvoModelInstanceManager::instance().deleteInstancesWithUndo(instances);
}

// The cut models' supports go first, so that one Undo brings back the models
// and their supports with them.
void OrvoMainWidget::deleteCutOperands(QList<OrvoModelInstance*> instances)
{
    if (instances.isEmpty())
        return;
    m_uiStates->openOperationMacro();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.removeSupportsOfInstances(instances);
    manager.deleteInstancesWithUndo(instances);
}

void OrvoMainWidget::promptErrorAboutOpengl()
{
    OrvoMessageBox::showError(nullptr, tr("OpenGL Error"),
                              tr("Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is "
                                 "required. Please upgrade graphical drivers."),
                              tr("OK"));
}

// The mode is stored first, so that code called from applyMode or by the signal already sees the
// new one. The panels are switched before the view and the rotation panel are told.
void OrvoMainWidget::onChangeOperationMode(int mode)
{
    m_operationMode = mode;
    m_modes->applyMode(mode);
    Q_EMIT operationModeChanged(mode);
}

// Like onChangeOperationMode but without applyMode: the panels on screen stay as they are. The
// rotation panel asks for it through onlychangeOperationMode.
void OrvoMainWidget::onlyChangeOperationMode(int mode)
{
    m_operationMode = mode;
    Q_EMIT operationModeChanged(mode);
}

void OrvoMainWidget::onToolBtnToggled(int id, bool checked)
{
    if (checked) {
        // The other tools are released before the new mode is applied. A released button can come
        // back through this slot with checked false and set mode 0, which would wipe out a mode
        // applied earlier.
        setToolButtonsChecked(false, id);
        onChangeOperationMode(id);
    } else {
        // Releasing a tool's button returns to mode 0, the state without a tool.
        onChangeOperationMode(0);
    }
    Q_EMIT toolClicked(id, checked);
}

void OrvoMainWidget::hideOperationPanels()
{
    m_modes->hideOperationPanels();
}

void OrvoMainWidget::setToolButtonsChecked(bool checked, int mode)
{
    m_toolBars->setToolButtonsChecked(checked, mode);
}

void OrvoMainWidget::setModelToolsEnabled(bool enabled)
{
    m_toolBars->setModelToolsEnabled(enabled);
}

void OrvoMainWidget::setTopToolBarVisible(bool visible)
{
    if (m_topToolWidget)
        m_topToolWidget->setVisible(visible);
}

void OrvoMainWidget::on_Rightbtn_clicked(QPoint pos)
{
    // The menu acts on the selection, so without one it does not open.
    if (OrvoModelInstanceManager::instance().selectedInstances().isEmpty())
        return;
    QMenu* menu = m_toolBars->instanceMenu();
    menu->setGeometry(pos.x(), pos.y(), 50, 20);
    menu->exec();
}

// Slides the job panel out (pressed) or back in, the view and its bar with it.
void OrvoMainWidget::onRightBtnClicked(bool pressed)
{
    m_toolBars->hideLayerLabel();
    m_sliceView->hideLayNumLabel();
    Q_EMIT m_rightButtonClicked(pressed);
    // A hidden tool bar takes no height in the layout, so the slide then starts at the top edge.
    const int top = m_topToolWidget->isVisible() ? m_topToolWidget->height() : 0;
    const int w = width();
    const int h = height();
    const int left = m_toolBars->leftFrame()->width();
    const int job = m_jobPanel->width();
    const QRect view = m_viewArea->geometry();
    QWidget* bar = m_toolBars->viewSelector();
    QPropertyAnimation* barAnimation = m_toolBars->viewSelectorAnimation();
    // In a window 1400 wide with a panel of 300, a pressed switch moves the panel from x = 1100 to
    // 1400, out of sight, and a released one brings it back.
    m_jobPanelAnimation->setStartValue(QPoint(pressed ? w - job : w, top));
    m_jobPanelAnimation->setEndValue(QPoint(pressed ? w : w - job, top));
    // These rectangles serve the slide itself. At its end onJobPanelSlideFinished hides or shows
    // the panel, and the layout shares out the width.
    m_worldViewAnimation->setStartValue(QRect(left, top, view.width(), view.height()));
    m_worldViewAnimation->setEndValue(pressed ? QRect(left, top, w, h - top) : QRect(left, top, w - left - job, h));
    barAnimation->setStartValue(bar->pos());
    barAnimation->setEndValue(bar->pos() + QPoint(pressed ? job : -job, 0));
    // The three animations share curve and duration, so the edges of panel, view and bar stay
    // together while they move.
    for (QPropertyAnimation* animation : {m_jobPanelAnimation, m_worldViewAnimation, barAnimation}) {
        animation->setEasingCurve(QEasingCurve::InSine);
        animation->setDuration(200);
        animation->start();
    }
}

void OrvoMainWidget::onSliderDownPlaneChanged(int layer)
{
    m_toolBars->showLayerLabel(layer);
}

// Both handles write to one label, so it shows the layer of the handle moved last.
void OrvoMainWidget::onSliderUpPlaneChanged(int layer)
{
    m_toolBars->showLayerLabel(layer);
}

void OrvoMainWidget::onSliderLostFocus()
{
    m_toolBars->hideLayerLabel();
    m_sliceView->hideLayNumLabel();
}

void OrvoMainWidget::changeRedoStatus(bool enabled)
{
    m_toolBars->changeRedoStatus(enabled);
}

void OrvoMainWidget::changeUndoStatus(bool enabled)
{
    m_toolBars->changeUndoStatus(enabled);
}

void OrvoMainWidget::refreshUndoRedoButtons()
{
    m_toolBars->refreshUndoRedoButtons();
}

void OrvoMainWidget::disableUndoRedoButtons()
{
    m_toolBars->disableUndoRedoButtons();
}

void OrvoMainWidget::on_undobtn_clicked()
{
    m_undoStack->undo();
}

void OrvoMainWidget::on_redobtn_clicked()
{
    m_undoStack->redo();
}

void OrvoMainWidget::updateWorldView()
{
    m_viewArea->update();
}

// The support and position panels fit the window height; the job panel's
// own layout keeps its action buttons in view.
void OrvoMainWidget::onMainWidgetSizeChanged(int height)
{
    if (m_supportPanel)
        Q_EMIT m_supportPanel->mainWidgetSizeChanged(height);
    m_positionPanel->fitToHeight(height);
}

// ensureJobButtons installs this on the Open button. The event comes on disabling as well, hence
// the look at the new state. The base class's answer is returned, so the event still reaches the
// button.
bool OrvoMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && watched->objectName() == QLatin1String("TopToolOpen")
        && static_cast<QWidget*>(watched)->isEnabled())
        scheduleQueuedOpens();
    return QWidget::eventFilter(watched, event);
}

void OrvoMainWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
}

void OrvoMainWidget::resizeEvent(QResizeEvent* event)
{
    placeFloatingWidgets();
    QWidget::resizeEvent(event);
}

void OrvoMainWidget::placeFloatingWidgets()
{
    if (width() > 0 && m_progressBar) {
        // Centred in the width left of the job panel, then moved 30 further left: a window of
        // 1400, a bar of 400 and a panel of 300 give 700 - 200 - 150 - 30 = 320.
        const int x = static_cast<int>(width() * 0.5 - m_progressBar->width() * 0.5 - m_jobPanel->width() * 0.5 - 30);
        m_progressBar->move(x, height() - 50);
        // Follows the bar's new position, so the bar has to be moved first.
        m_cancelJobButton->move(m_progressBar->geometry().right(), height() - 50);
    }
    if (m_viewArea && m_viewArea->width() > 0)
        m_toolBars->placeOverView(m_viewArea->size());
}

void OrvoMainWidget::onSaveScene()
{
    m_commands->onSaveScene();
}

void OrvoMainWidget::onLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord)
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
    // The placer may ask questions or report files. The workspace is still held while those boxes
    // are open, so files that arrive then are queued.
    m_placer->placeLoaded(info._items, keepOriCoord);
    enableWorkspaceAfterJob();
}

void OrvoMainWidget::onLoadSceneFinished(OrvoModelLoader::SceneInfo info)
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
    m_readingProject.clear();
    // Set before the models are placed, so the scene already carries its file when they arrive.
    OrvoModelInstanceManager::instance().setSceneFileName(info._scenePath);
    m_placer->placeProject(info._items);
    enableWorkspaceAfterJob();
    // Comes after placing and enabling, so that changes noted by those steps do not make a freshly
    // opened project count as edited.
    OrvoSceneInfoManager::instance()->clearDirty();
    updatePrinterFileInfo(info, true);
}

bool OrvoMainWidget::sceneHasFile() const
{
    return !OrvoModelInstanceManager::instance().scenePath().isEmpty();
}

// True means that a save has begun and the scene has not been replaced yet. Other answers, a scene
// already cleared included, give false.
bool OrvoMainWidget::sceneCreate(bool isReadNew)
{
    return m_commands->askBeforeReplace(isReadNew) == OrvoTopToolCommands::Replace::Saving;
}

void OrvoMainWidget::sceneClear()
{
    m_commands->sceneClear();
}

void OrvoMainWidget::updatePrinterFileInfo(OrvoModelLoader::SceneInfo info, bool isProject)
{
    OrvoPrinterReconciler reconciler(parentWidget() ? parentWidget() : this, m_jobPanel ? m_jobPanel->manufacturer() : QString());
    const std::optional<OrvoPrinterReconciler::Choice> choice =
        reconciler.reconcile(info._printerProperty, info._profile, info._manufacturer);
    // Without a choice there is nothing to switch to, and the panel keeps its printer and profile.
    if (!choice)
        return;
    // Both signals lead to the same method of the job panel; they differ in its last argument,
    // true for a project and false for a slice file.
    if (isProject)
        Q_EMIT loadSceneFileFinished(choice->printerType, choice->profileName);
    else
        Q_EMIT loadOcodeFileFinished(choice->printerType, choice->profileName);
}

void OrvoMainWidget::checkMaterial(QStringList materials)
{
    if (!m_jobPanel)
        return;
    OrvoPrinterReconciler::checkMaterial(*m_jobPanel, materials);
}

void OrvoMainWidget::onBoolOperateLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord)
{
    // If the operands were deleted before, the macro is open already and the results join it. It
    // is not closed here: the operation's own end does that through updateUIAfterBoolOperate.
    m_uiStates->openOperationMacro();
    m_placer->placeComputed(info._items, keepOriCoord);
    enableWorkspaceAfterJob();
}

void OrvoMainWidget::onLoadingCanceled()
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 0);
    enableWorkspaceAfterJob();
}

void OrvoMainWidget::onOperationCanceled()
{
    // A load's cleanup resets the bar and the workspace but knows nothing of the operation. The
    // second call ends that state too, and with it a macro that may have been opened.
    onLoadingCanceled();
    updateUIAfterBoolOperate();
}

void OrvoMainWidget::onLoadingFailed()
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 0);
    // A project read knows its file and names it; a failed read of model files shows the bare
    // text.
    const QString text = m_readingProject.isEmpty()
                             ? m_texts.corruptFile
                             : m_texts.corruptFile + QLatin1Char('\n') + QDir::toNativeSeparators(m_readingProject);
    // Cleared before the box opens, since other slots can run while it waits. The workspace stays
    // held until the box is closed, so waiting files do not open behind it.
    m_readingProject.clear();
    OrvoMessageBox::showError(this, m_texts.fileErrorTitle, text, m_texts.okButton);
    enableWorkspaceAfterJob();
}

void OrvoMainWidget::writeSceneFinished()
{
    m_commands->writeSceneFinished();
}

void OrvoMainWidget::writeSceneFailed(QString reason)
{
    m_commands->writeSceneFailed(reason);
}

void OrvoMainWidget::writeSceneCanceled()
{
    m_commands->writeSceneCanceled();
}

// createWorkers connects the cancelled signal here as well, so both ends of an export finish the
// bar in the same way.
void OrvoMainWidget::writeSTLFileFinished()
{
    m_commands->writeSTLFileFinished();
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
}

// Generate: a context sharing the view's, for the job's probes on the worker
// thread (deleted there), and the selected models, held until the run ends.
bool OrvoMainWidget::onContextConstructed()
{
    // Refuses a second start while a run is under way, as the models and the context belong to
    // that run. Without a 3D view there is no context to share.
    if (!m_supportJob || !m_worldView || m_supportRunning)
        return false;
    // Tested before a context is made, so a bad setting ends here with nothing to clean up.
    if (!OrvoCreateSupportStrategy::usableParameters(OrvoSupportParam::instance()->snapshot())) {
        warn(m_texts.warningTitle, OrvoCreateSupports::failureText(OrvoCreateSupports::BadParameters));
        return false;
    }
    QOpenGLContext* share = m_worldView->context();
    if (!share) {
        warn(m_texts.warningTitle, OrvoCreateSupports::failureText(OrvoCreateSupports::ProbesUnavailable));
        return false;
    }
    auto* made = new QOpenGLContext;
    // Created with the view's format and share context, both of which have to be set before
    // create().
    made->setFormat(share->format());
    made->setShareContext(share);
    if (!made->create()) {
        // The context still belongs to this thread and can be deleted directly. After the move
        // below that is no longer allowed, which is why the shared pointer uses deleteLater.
        delete made;
        warn(m_texts.warningTitle, OrvoCreateSupports::failureText(OrvoCreateSupports::ProbesUnavailable));
        return false;
    }
    // A context can be made current only on the thread it belongs to, so it moves before the job
    // uses it.
    made->moveToThread(&m_workThread);
    const QSharedPointer<QOpenGLContext> context(made, &QObject::deleteLater);
    // An offscreen surface has to be created on the GUI thread, although the worker is the one to
    // use it. It takes the context's format so that the two go together.
    const auto surface = QSharedPointer<QOffscreenSurface>::create();
    surface->setFormat(made->format());
    surface->create();

    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    const QList<OrvoModelInstance*> selected = manager.selectedInstances();
    // The selection gives plain pointers, this list shared ones. Walking the shared list yields
    // owning pointers to the selected models, which keep them alive for the run; a selected model
    // that is not visible is left out.
    for (const spOrvoModelInstance& model : manager.visibleInstances()) {
        if (selected.contains(model.data()))
            m_supportRunModels.append(model);
    }
    QList<OrvoModelInstance*> models;
    for (const spOrvoModelInstance& model : std::as_const(m_supportRunModels))
        models.append(model.data());
    // Set before the start signal, because supportGenerationEnded ignores an end while the flag is
    // down.
    m_supportRunning = true;
    disableWorkspaceForJob();
    if (m_supportPanel)
        Q_EMIT m_supportPanel->generalViewBtnEnable(false);
    // The inputs are handed over before the start signal. That signal is queued to the worker
    // thread, so the job finds models, context and surface in place when it begins.
    m_supportJob->setModelInstances(models);
    m_supportJob->setContext(context);
    m_supportJob->setSurface(surface);
    Q_EMIT OrvoSupportManager::instance().sig_startGenerateSupport();
    return true;
}

void OrvoMainWidget::supportGenerationEnded(bool finished)
{
    // Lets the first end of a run through and drops repeats, or ends that belong to no run started
    // here.
    if (!m_supportRunning)
        return;
    m_supportRunning = false;
    // The run is over, so the shared pointers that kept its models alive are let go.
    m_supportRunModels.clear();
    enableWorkspaceAfterJob();
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
    m_uiStates->setMouseEditing(true);
    // cancelAllStuff clears the flag before it stops the job, so a run stopped that way leaves
    // here. The cancelled branch below is for runs that end early with the flag still up.
    if (!m_oneClickPrint)
        return;
    if (finished)
        continueOneClickPrintWithSlicing();
    else
        endOneClickPrint();
}

// Outside a job only: a job's own end sets the tools from the scene.
void OrvoMainWidget::onSceneFilled(bool filled)
{
    if (m_uiStates->jobRunning() || m_uiStates->operationRunning())
        return;
    setModelToolsEnabled(filled);
    if (filled)
        m_uiStates->setControlEnabled(QStringLiteral("TopToolNew"), true);
    else
        m_uiStates->setControlEnabled(QStringLiteral("TopToolOpen"), true);
    Q_EMIT m_jobPanel->slicingBtnEnabled(filled);
}
void OrvoMainWidget::endArrangeBusyState()
{
    // The flag makes a second call do nothing, so the paths that end an arrangement can call this
    // without asking whether another one did.
    if (!m_arrangeRunning)
        return;
    m_arrangeRunning = false;
    if (m_dentalPanel)
        m_dentalPanel->onAutoArrangeEnded();
    enableWorkspaceAfterJob();
}

QList<QObject*> OrvoMainWidget::workThreadWorkers() const
{
    // The workers that this widget creates for the thread. The hole, cut and hollow helpers run
    // there too but are shared by the process and are not listed. After stopWorkThread the entries
    // are null.
    return {m_loader,         m_sceneExporter, m_supportJob,           m_sliceWorker, m_arrangeWorker,
            m_meshOperations, m_text3d,        m_threadDentalArranger, m_repairWorker};
}

// The workers run one job at a time on the worker thread; each is wired
// before the thread starts. The STL export runs on a thread of its own.
void OrvoMainWidget::createWorkers()
{
    m_stlExport = new OrvoSTLExport;
    connect(m_stlExport, SIGNAL(writeFileFinished()), this, SLOT(writeSTLFileFinished()));
    connect(m_stlExport, SIGNAL(writeFileCanceled()), this, SLOT(writeSTLFileFinished()));
    connect(m_stlExport, &OrvoSTLExport::writeFileFailed, this,
            [this](const QString& reason) { m_commands->writeSTLFileFailed(reason); });

    // Not tied to the thread's finished signal, unlike the exporter below: stopWorkThread deletes
    // this worker itself once the thread has stopped.
    m_supportJob = new OrvoCreateSupports;
    m_supportJob->moveToThread(&m_workThread);
    OrvoSupportManager& supports = OrvoSupportManager::instance();
    // The manager emits on the GUI thread; the queued delivery runs the generation on the worker
    // thread and lets onContextConstructed return at once.
    connect(&supports, &OrvoSupportManager::sig_startGenerateSupport, m_supportJob, &OrvoCreateSupports::createSupport,
            Qt::QueuedConnection);
    connect(m_supportJob, &OrvoCreateSupports::sig_addInstanceSupport, &supports,
            &OrvoSupportManager::onAddSupportsToInstance);
    connect(m_supportJob, &OrvoCreateSupports::sig_generateCommand, &supports,
            &OrvoSupportManager::onGenerateSupportCommand);
    connect(m_supportJob, &OrvoCreateSupports::sig_generateFinish, &supports,
            &OrvoSupportManager::onGenerateSupportFinish);
    connect(m_supportJob, &OrvoCreateSupports::sig_cancelSupportTask, &supports,
            &OrvoSupportManager::onCancelSupportTask);
    // The run's end reaches the workspace through its delegate, after the manager took the result.
    m_layoutDelegate = std::make_unique<OrvoLayoutUIDelegate>(this);
    registerPanelDelegate(m_layoutDelegate.get());
    // The registration above brings the calls when the scene fills or empties, this one the end of
    // a support run.
    supports.addModifyDelegate(m_layoutDelegate.get());
    connect(m_supportJob, &OrvoCreateSupports::sig_generateFailed, this,
            [this](const QString& text) { warn(m_texts.warningTitle, text); });

    m_sceneExporter = new OrvoSceneExporter;
    m_sceneExporter->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_sceneExporter, &QObject::deleteLater);
    connect(this, &OrvoMainWidget::writeSceneFile, m_sceneExporter, &OrvoSceneExporter::onWriteSceneFile);
    connect(m_sceneExporter, &OrvoSceneExporter::writeFileFinished, this, &OrvoMainWidget::writeSceneFinished);
    connect(m_sceneExporter, &OrvoSceneExporter::writeFileFailed, this, &OrvoMainWidget::writeSceneFailed);
    connect(m_sceneExporter, &OrvoSceneExporter::writeFileCanceled, this, &OrvoMainWidget::writeSceneCanceled);
    // Queued to the exporter's thread like the write request itself, so a printer change sent
    // before a save is taken in before that save runs.
    connect(m_jobPanel, &RightTools::sig_PrinterInfo, m_sceneExporter, &OrvoSceneExporter::setPrinterInfo);
    connect(m_jobPanel, SIGNAL(updateProfile(Profile)), m_sceneExporter, SLOT(setProfile(Profile)));
    connect(m_jobPanel, SIGNAL(updatePrinterProperty(OrvoPrinterProperty)), m_sceneExporter,
            SLOT(setPrinterProperty(OrvoPrinterProperty)));

    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    m_sliceWorker = new OrvoSliceWoker;
    manager.addNameChangedListener(m_sliceWorker);
    m_sliceWorker->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_sliceWorker, &QObject::deleteLater);
    // The scene is taken here, on the GUI thread, when the slice is asked
    // for; the worker slices that copy while the user goes on editing.
    connect(m_jobPanel, &RightTools::slicingModel, this,
            [this](Profile profile) { m_sliceWorker->sliceSceneOf(OrvoModelInstanceManager::instance(), profile); });
    // Before the panel takes the result, so that the after-slicing state,
    // which the panel's answer sets, has the last word on the Slice button.
    connect(m_sliceWorker, &OrvoSliceWoker::sliceWorkFinished, m_jobPanel, [this] {
        Q_EMIT m_jobPanel->saveSliceBtnEnabled(true);
        Q_EMIT m_jobPanel->sendSliceBtnEnabled(true);
        Q_EMIT m_jobPanel->returnBtnEnabled(true);
        Q_EMIT m_jobPanel->sliceRLTVisible(true);
        Q_EMIT m_jobPanel->slicingBtnEnabled(true);
    });
    // Panel and preview both take the finished slices, the panel first, since slots are served in
    // the order of connection.
    connect(m_sliceWorker, &OrvoSliceWoker::sliceWorkFinished, m_jobPanel, &RightTools::onSliceWorkFinished);
    connect(m_sliceWorker, &OrvoSliceWoker::sliceWorkFinished, m_sliceView, &OrvoSliceView::onSliceWorkFinished);
    connect(m_sliceWorker, &OrvoSliceWoker::sliceWorkFailed, m_jobPanel, &RightTools::onSliceWorkFailed);

    m_arrangeWorker = new OrvoModelLayout;
    m_arrangeWorker->setInstanceManager(&manager);
    m_arrangeWorker->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_arrangeWorker, &QObject::deleteLater);
    // Only an atomic flag: set at once, not queued behind the running arrangement.
    connect(m_oneClickPrintPanel, SIGNAL(CancelLayout()), m_arrangeWorker, SLOT(cancelAutoArrange()),
            Qt::DirectConnection);
    connect(m_oneClickPrintPanel, SIGNAL(OkBtnClicked()), this, SLOT(oneClickPrintStart()));
    // The arranger sends these from the worker thread and the slots belong to this widget, so they
    // run on the GUI thread.
    connect(m_arrangeWorker, SIGNAL(emitRedirectedProgress(int)), this, SLOT(procRedirectedProgress(int)));
    connect(m_arrangeWorker, SIGNAL(emitStartLayoutInstances()), this, SLOT(procLayoutInstances()));
    connect(m_arrangeWorker, SIGNAL(cancelTask()), this, SLOT(cancelProcLayout()));
    connect(this, &OrvoMainWidget::autoArrange, m_arrangeWorker, &OrvoModelLayout::startAutoArrange);
}

// ---- job panel, slice preview, account buttons and tool relays -------------

// The job-panel buttons, the one-click print button and the tool buttons
// follow the UI states.
void OrvoMainWidget::connectJobUiStates()
{
    // Replaces the call made in connectWorldView, now with the left frame, and supplies the
    // placeholder when there is no 3D view. setSliceView has to come after it, because the null
    // passed here would take the preview away again.
    m_uiStates->setViews(m_viewArea, nullptr, m_toolBars->leftFrame());
    m_uiStates->setSliceView(m_sliceView);
    m_uiStates->setTopToolBar(m_topToolWidget);
    // These targets are signals of the panel, not slots: a state sent by m_uiStates goes out again
    // as the panel's own and reaches whatever listens there.
    connect(m_uiStates, &OrvoJobUiStates::slicingBtnEnabled, m_jobPanel, &RightTools::slicingBtnEnabled);
    connect(m_uiStates, &OrvoJobUiStates::saveSliceBtnEnabled, m_jobPanel, &RightTools::saveSliceBtnEnabled);
    connect(m_uiStates, &OrvoJobUiStates::sendSliceBtnEnabled, m_jobPanel, &RightTools::sendSliceBtnEnabled);
    connect(m_uiStates, &OrvoJobUiStates::returnBtnEnabled, m_jobPanel, &RightTools::returnBtnEnabled);
    connect(m_uiStates, &OrvoJobUiStates::sliceRltVisible, m_jobPanel, &RightTools::setSliceRltUI);
    connect(m_uiStates, &OrvoJobUiStates::saveSliceRequested, m_jobPanel,
            &RightTools::on_pushButton_saveSlice_clicked);
    connect(m_uiStates, &OrvoJobUiStates::oneClickPrintButtonReset, m_oneClickPrintPanel,
            &OrvoOneClickPrintWidget::resetButton);
    connect(m_uiStates, &OrvoJobUiStates::toolButtonsChecked, this, &OrvoMainWidget::setToolButtonsChecked);
    connect(m_uiStates, &OrvoJobUiStates::buttonToggledDefult, this, &OrvoMainWidget::buttonToggledDefult);
}

void OrvoMainWidget::connectJobPanel()
{
    connect(m_jobPanelAnimation, &QPropertyAnimation::finished, m_jobPanelAnimation,
            [this] { onJobPanelSlideFinished(); });
    connect(m_jobPanel, SIGNAL(opereteModelInstances(QVector<OrvoModelInstance*>,int)), this,
            SLOT(procOpereteModelInstances(QVector<OrvoModelInstance*>,int)));
    connect(m_jobPanel, &RightTools::selectOrNotSelectModelItem, this, &OrvoMainWidget::procSelectOrNotSelectInstance);
    connect(m_jobPanel, &RightTools::updateUI_beforeSlicing, this, &OrvoMainWidget::updateRightUIBeforeOperating);
    // Either repair engine can change whether a model still needs repair, so both refresh the
    // panel.
    connect(m_repairWorker, &OrvoModelRepair::repairFinish1, m_jobPanel, &RightTools::refresh_NeedRetopo);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::repairFinish1, m_jobPanel, &RightTools::refresh_NeedRetopo);
    connect(m_jobPanel, &RightTools::updateInfo_afterSlicing, m_sliceView, &OrvoSliceView::updateInfo);
    connect(m_jobPanel, &RightTools::updateUI_afterSlicing, this, &OrvoMainWidget::updateUIAfterSlicing);
    connect(m_jobPanel, &RightTools::updateUI_beforeExportSlice, this, &OrvoMainWidget::updateUIBeforeExportSlice);
    connect(m_jobPanel, &RightTools::updateUI_afterExportSlice, this, &OrvoMainWidget::updateRightUIAfterOperating);
    connect(m_jobPanel, &RightTools::updateUIAfterSendSlice, this, &OrvoMainWidget::updateUIAfterSendSlice);
    connect(m_jobPanel, &RightTools::updateUI_back, this, &OrvoMainWidget::updateUI_Back);
    connect(m_jobPanel, &RightTools::sig_PrinterInfo, this, &OrvoMainWidget::updatePrinterInfo);
    // Both directions lead to one slot, because a step that can be undone and one that can be
    // redone each mean that the scene has changed.
    connect(m_undoStack, SIGNAL(canRedoChanged(bool)), this, SLOT(undo_redoStatusChanged(bool)));
    connect(m_undoStack, SIGNAL(canUndoChanged(bool)), this, SLOT(undo_redoStatusChanged(bool)));
    RightTools* panel = m_jobPanel;
    connect(this, &OrvoMainWidget::loadSceneFileFinished, panel, [panel](QString printer, QString profile) {
        panel->onLoadSceneOrOcodeUpdateViewShowInfo(printer, profile, true);
    });
    connect(this, &OrvoMainWidget::loadOcodeFileFinished, panel, [panel](QString printer, QString profile) {
        panel->onLoadSceneOrOcodeUpdateViewShowInfo(printer, profile, false);
    });
    connect(panel, &RightTools::saveSLCAsOcode, this, [this](Profile profile) { m_sliceView->setProfile(profile); });
    connect(panel, &RightTools::updateCloudState, this, [this] { m_loginWindow->getCloudDeviceList(); });
    connect(m_loginWindow, &OrvoLoginWindow::sig_updatePrinterList, panel, &RightTools::updatePrinterItems);
    connect(m_loginWindow, &OrvoLoginWindow::sig_updatePrinterList, this,
            [this](QMap<QString, QString>, bool signedIn) {
                // A list sent while signed out, or after a logout that the
                // settings keep, must not show a signed-in user.
                const bool loggedOut = QSettings().value(QStringLiteral("USERINFO/logout"), true).toBool();
                // Without a stored entry loggedOut is true, so the user button appears just when
                // the list says signed in and the settings agree.
                if (signedIn && !loggedOut)
                    onSignedIn();
            });
}

void OrvoMainWidget::connectSliceView()
{
    // Mind the names: the preview's loadSliceFinished brings a profile for the panel, while its
    // loadOcodeFinished, with the slice data, is what calls this widget's loadSliceFinished.
    connect(m_sliceView, &OrvoSliceView::loadSliceFinished, this,
            [this](Profile profile) { m_jobPanel->setProfileInfo(profile); });
    connect(m_sliceView, &OrvoSliceView::loadOcodeFinished, this, &OrvoMainWidget::loadSliceFinished);
    connect(m_sliceView, &OrvoSliceView::loadSLCFinished, this,
            [this](float thickness, float layers) { onSlcFileRead(thickness, layers); });
    connect(m_sliceView, &OrvoSliceView::exportSuccessful, this,
            [this](QString path) { onSliceFileWritten(path); });
    // A conversion that wrote nothing returns the panel to its state after a save.
    connect(m_sliceView, &OrvoSliceView::exportFailed, m_jobPanel, &RightTools::exportSliceFailed);
    if (m_worldView)
        connect(m_sliceView, &OrvoSliceView::savePreviewImage, m_worldView, &OrvoWorldView::savePerspectivImage);
}

void OrvoMainWidget::connectAccountButtons()
{
    m_loginButton = m_toolBars->button(QStringLiteral("LeftToolLogin"));
    m_userButton = m_toolBars->button(QStringLiteral("LeftToolLoginUser"));
    m_cloudButton = m_toolBars->button(QStringLiteral("LeftToolCloud"));
    connect(m_loginButton, SIGNAL(clicked()), this, SLOT(onLoginBtnClicked()));
    connect(m_userButton, SIGNAL(clicked()), this, SLOT(onLogoutBtbClicked()));
    connect(m_cloudButton, SIGNAL(clicked()), this, SLOT(onCloudBtnClicked()));
}

// Whatever the direction of the slide, the switch says where the panel ends.
void OrvoMainWidget::onJobPanelSlideFinished()
{
    const QPushButton* rightSwitch = m_toolBars->button(QStringLiteral("rightToolSwitch"));
    m_jobPanel->setVisible(!(rightSwitch && rightSwitch->isChecked()));
}

// An SLC import shows its contours in the preview, ready to be saved or sent.
void OrvoMainWidget::onSlcFileRead(float thickness, float layers)
{
    // The preview takes the place of the 3D view and its tools. updateUI_Back is the way out,
    // which is why the return button is enabled below.
    m_toolBars->leftFrame()->hide();
    m_sliceView->show();
    m_viewArea->hide();
    m_jobPanel->setSLCInfo(thickness, layers);
    Q_EMIT m_jobPanel->sliceRLTVisible(true);
    Q_EMIT menuBarEnabled(false, true);
    Q_EMIT setMainWindowToolBarVisible(false);
    // Imported contours are already layers, so there is nothing to slice, while sending and saving
    // are possible at once.
    Q_EMIT m_jobPanel->slicingBtnEnabled(false);
    Q_EMIT m_jobPanel->sendSliceBtnEnabled(true);
    Q_EMIT m_jobPanel->saveSliceBtnEnabled(true);
    Q_EMIT m_jobPanel->returnBtnEnabled(true);
}

void OrvoMainWidget::onSliceFileWritten(const QString& path)
{
    m_jobPanel->exportSliceSuccessful(path);
    // The panel's file mode is set to match what the preview shows. Sources other than these two
    // leave it unchanged.
    switch (m_sliceView->currentSource()) {
    case OrvoSliceView::SceneSlices:
        m_jobPanel->setCurrentLoadedFileMode(ReviewScene);
        break;
    case OrvoSliceView::SlcFile:
        m_jobPanel->setCurrentLoadedFileMode(ReviewSlcFile);
        break;
    default:
        break;
    }
}

void OrvoMainWidget::loadSliceFinished(SliceInfo info)
{
    // The device is selected before the job's data is shown, so the panel already stands on the
    // printer that belongs to the slices.
    m_jobPanel->selectDeviceType(m_sliceView->printerProperty().type);
    m_jobPanel->setModelListEnable(false);
    m_viewArea->hide();
    m_toolBars->leftFrame()->hide();
    Q_EMIT menuBarEnabled(false, true);
    Q_EMIT setMainWindowToolBarVisible(false);
    m_jobPanel->setOcodeTaskInfo(info);
    Q_EMIT m_jobPanel->returnBtnEnabled(true);
    Q_EMIT m_jobPanel->sendSliceBtnEnabled(true);
    m_sliceView->show();
}

void OrvoMainWidget::updateUIAfterSlicing(bool ok)
{
    m_uiStates->updateUIAfterSlicing(ok, m_oneClickPrint);
    // Cleared whatever the result. A flag left up would make the next slicing by hand continue
    // with a save.
    m_oneClickPrint = false;
}

void OrvoMainWidget::updateUI_Back()
{
    m_uiStates->updateUI_Back();
    if (OrvoModelInstanceManager::instance().hasInstances())
        m_oneClickPrint = false;
}

void OrvoMainWidget::updateRightUIAfterOperating()
{
    // The source crosses as a plain number, so the preview's values must agree with SliceSource: 0
    // for the scene, 1 for an SLC import, 2 for a slice file.
    m_uiStates->updateRightUIAfterOperating(m_sliceView->currentSource());
}

void OrvoMainWidget::updateUIAfterSendSlice()
{
    updateRightUIAfterOperating();
}

void OrvoMainWidget::undo_redoStatusChanged(bool possible)
{
    // A change to "not possible", as when the stack is cleared, is no edit and is ignored. If the
    // project already counts as unsaved, no further notice goes out.
    if (possible && m_jobPanel->isProjectSaved())
        Q_EMIT modelChanged(QStringLiteral("modelChanged"), true);
}

void OrvoMainWidget::onLoginBtnClicked()
{
    // -1 stands for nobody signed in, and the login window opens; otherwise the click shows the
    // user's details.
    if (User::instance().customerId() == -1)
        m_loginWindow->show();
    else
        m_toolBars->userInfoAction()->trigger();
}

void OrvoMainWidget::onLogoutBtbClicked()
{
    QMenu menu;
    auto* logout = new QAction(tr("logout"), this);
    connect(logout, &QAction::triggered, this, &OrvoMainWidget::logOut);
    menu.addAction(logout);
    menu.setGeometry(x() + 60, y() + height() - 30, 50, 20);
    menu.exec();
    // The action is a child of this widget and not of the menu, so without this a new one would
    // stay behind after each click. exec() has returned, so a chosen logout has already been
    // carried out.
    delete logout;
}

void OrvoMainWidget::logOut()
{
    m_loginWindow->on_pushButton_logout_clicked();
    m_loginButton->show();
    m_userButton->hide();
}

void OrvoMainWidget::onSignedIn()
{
    m_loginButton->hide();
    m_userButton->show();
    m_userButton->setToolTip(QSettings().value(QStringLiteral("USERINFO/username")).toString());
}

void OrvoMainWidget::onCloudBtnClicked()
{
    m_loginWindow->on_cloud_clicked();
}

// Stores the pointer without copying the list, so the list has to stay alive for as long as
// m_fontMatrices is used.
void OrvoMainWidget::setFontPosAttiScale(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* /*instance*/)
{
    m_fontMatrices = poses;
}

void OrvoMainWidget::updatePrinterInfo(QString type, QString serialNumber, QString manufacturer, QString profileName)
{
    // A printer change matters here to the support tool, so in other modes it is not passed on.
    // m_modes has its own connection to sig_PrinterInfo.
    if (m_operationMode == OrvoOperationModes::SUPPORT_MODE)
        Q_EMIT sig_PrinterInfo(type, serialNumber, manufacturer, profileName);
}

// The 3D-text worker lives on the worker thread: it takes the pointer there.
void OrvoMainWidget::onSetCurrentView()
{
    if (!m_text3d)
        return;
    // Read on this thread and captured by value, so the worker does not touch m_worldView itself.
    // Without OpenGL the worker receives null.
    QObject* view = m_worldView;
    QMetaObject::invokeMethod(m_text3d, [worker = m_text3d, view] { worker->setProgressParent(view); });
}
