#include "app/OrvoMainWidget.h"

#include "app/OrvoFileRouter.h"
#include "app/OrvoInstanceListOperations.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoLoadResultPlacer.h"
#include "app/OrvoOpenDialog.h"
#include "app/OrvoOpenGLProbe.h"
#include "app/OrvoSceneInfoManager.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "view/OrvoWorldView.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>
#include <QVector>

#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcApp, "kestova.app", QtWarningMsg)

OrvoProgressBar* g_progressBar = nullptr;
QPushButton* g_cancelJobButton = nullptr;

OrvoMainWidget::OrvoMainWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrvoMainWidget"));
}

OrvoMainWidget::~OrvoMainWidget()
{
    m_placer.reset();
    // The stack's clear at its deletion must not reach controls being deleted.
    if (m_undoStack)
        m_undoStack->disconnect(this);
    if (m_undoStack && m_uiStates)
        m_undoStack->disconnect(m_uiStates);
    if (m_progressBar)
        m_progressBar->setJobCanceller(nullptr);
    stopWorkThread();
    if (g_progressBar == m_progressBar) {
        g_progressBar = nullptr;
        g_cancelJobButton = nullptr;
    }
    OrvoModelInstanceManager::instance().setUndoStack(nullptr);
}

void OrvoMainWidget::stopWorkThread()
{
    cancelAllStuff();
    m_workThread.quit();
    QElapsedTimer clock;
    clock.start();
    if (m_workThread.wait(kTeardownWaitMs)) {
        m_loader = nullptr;  // deleted by the thread's finish
        m_meshOperations = nullptr;
        return;
    }
    // A job that never looks at its cancel flag: keep the settings and end
    // the process rather than hang or kill the thread in the middle of a write.
    qCCritical(lcApp) << "The running job did not stop within" << clock.elapsed()
                      << "ms after it was cancelled; the program ends now.";
    QSettings().sync();
    std::fflush(nullptr);
    std::quick_exit(0);
}

void OrvoMainWidget::registerMetaTypes()
{
    qRegisterMetaType<QVector<OrvoModelInstance*>>("QVector<OrvoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    qRegisterMetaType<LoadItemArray>("LoadItemArray");
    qRegisterMetaType<OrvoModelLoader::ModelInfo>("OrvoModelLoader::ModelInfo");
    qRegisterMetaType<OrvoModelLoader::SceneInfo>("OrvoModelLoader::SceneInfo");
    qRegisterMetaType<Profile>("Profile");
    qRegisterMetaType<OrvoPrinterProperty>("OrvoPrinterProperty");
    qRegisterMetaType<OrvoModelInstance*>("OrvoModelInstance *");
}

void OrvoMainWidget::build()
{
    setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);"));
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(kUndoLimit);
    setAcceptDrops(true);
    m_texts.retranslate();
    m_texts.retranslateSecondHalf();

    buildTopToolBar();
    buildViewArea();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    m_uiStates = new OrvoJobUiStates(this, manager, this);
    m_uiStates->setUndoStack(m_undoStack);
    connect(m_uiStates, &OrvoJobUiStates::menuBarEnabled, this, &OrvoMainWidget::menuBarEnabled);
    connect(m_uiStates, &OrvoJobUiStates::setMainWindowToolBarVisible, this,
            &OrvoMainWidget::setMainWindowToolBarVisible);
    connect(m_uiStates, &OrvoJobUiStates::endUIset, this, &OrvoMainWidget::endUIset);
    connect(this, &OrvoMainWidget::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(this, &OrvoMainWidget::endUIset, this, &OrvoMainWidget::updateUIAfterBoolOperate);
    m_placer = std::make_unique<OrvoLoadResultPlacer>(manager, m_texts, this);
    connectWorldView();
    manager.setUndoStack(m_undoStack);
    markLogoutUnlessRemembered();
    buildProgressBar();
    registerMetaTypes();
    onChangeOperationMode(m_operationMode);

    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    connect(sceneInfo, &OrvoSceneInfoManager::saveScene, this, &OrvoMainWidget::onSaveScene);
    sceneInfo->setInstanceManager(&manager);

    createLoader();
    createMeshOperations();
    m_workThread.start(QThread::InheritPriority);
    ensureJobButtons();
    layoutChildren();
}

// The job-state buttons of the top tool bar; the tool bar's own build makes
// the real ones, so only missing ones are added here.
void OrvoMainWidget::ensureJobButtons()
{
    const auto ensure = [this](const char* name) -> QPushButton* {
        const QString objectName = QString::fromLatin1(name);
        if (findChild<QWidget*>(objectName))
            return nullptr;
        auto* button = new QPushButton(m_topToolWidget);
        button->setObjectName(objectName);
        return button;
    };
    if (QPushButton* open = ensure("TopToolOpen"))
        connect(open, &QPushButton::clicked, this, &OrvoMainWidget::onOpenButtonClicked);
    if (QPushButton* undo = ensure("TopToolUndo"))
        connect(undo, &QPushButton::clicked, m_undoStack, &QUndoStack::undo);
    if (QPushButton* redo = ensure("TopToolRedo"))
        connect(redo, &QPushButton::clicked, m_undoStack, &QUndoStack::redo);
    ensure("TopToolNew");
    m_uiStates->refreshUndoRedoButtons();
    connect(m_undoStack, &QUndoStack::indexChanged, m_uiStates, [this] {
        if (!m_uiStates->jobRunning())
            m_uiStates->refreshUndoRedoButtons();
    });
}

void OrvoMainWidget::buildTopToolBar()
{
    m_topToolWidget = new QWidget(this);
    m_topToolWidget->setWindowFlags(m_topToolWidget->windowFlags() | Qt::WindowStaysOnTopHint);
    m_topToolWidget->setObjectName(QStringLiteral("topToolWidget"));
    m_saveButton = new QPushButton(m_topToolWidget);
    m_saveButton->setObjectName(QStringLiteral("TopToolSave"));
    m_saveButton->setEnabled(false);
}

// Without OpenGL 2.1 a plain widget holds the view's place for good.
void OrvoMainWidget::buildViewArea()
{
    m_openGLAvailable = OrvoOpenGLProbe::isAvailable();
    if (m_openGLAvailable) {
        m_worldView = new OrvoWorldView(this);
        m_worldView->setObjectName(QStringLiteral("worldView"));
        m_viewArea = m_worldView;
        return;
    }
    m_viewArea = new QWidget(this);
    m_viewArea->setObjectName(QStringLiteral("worldViewPlaceholder"));
}

void OrvoMainWidget::buildProgressBar()
{
    m_progressBar = new OrvoProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_cancelJobButton = new QPushButton(this);
    m_cancelJobButton->setObjectName(QStringLiteral("cancel_job"));
    m_progressBar->setCancelButton(m_cancelJobButton);
    m_progressBar->setJobCanceller(this);
    m_progressBar->setMouseTracking(true);
    OrvoProgressBar::setInstance(m_progressBar);
    g_progressBar = m_progressBar;
    g_cancelJobButton = m_cancelJobButton;
}

void OrvoMainWidget::markLogoutUnlessRemembered()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("USERINFO"));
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
    connect(m_loader, &OrvoModelLoader::loadSceneFinished, this, [this] { Q_EMIT loadFileType(ProjectFile); });
    connect(m_loader, &OrvoModelLoader::loadModelFinished, this, [this] { Q_EMIT loadFileType(ModelFiles); });
    connect(m_loader, &OrvoModelLoader::loadModelFinished, this, &OrvoMainWidget::onLoadingModelFinished);
    connect(m_loader, &OrvoModelLoader::loadSceneFinished, this, &OrvoMainWidget::onLoadSceneFinished);
    connect(m_loader, &OrvoModelLoader::taskCanceled, this, &OrvoMainWidget::onLoadingCanceled);
    connect(m_loader, &OrvoModelLoader::loadedFailed, this, &OrvoMainWidget::onLoadingFailed);
    connect(m_loader, &OrvoModelLoader::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
}

void OrvoMainWidget::connectWorldView()
{
    if (!m_worldView)
        return;
    OrvoWorldView* view = m_worldView;
    m_uiStates->setViews(view, nullptr, nullptr);
    m_uiStates->setMouseEditingTarget([view](bool on) { view->setMouseEditing(on); });
    connect(view, &OrvoWorldView::hasSelectedInstance, this, &OrvoMainWidget::hasSelectedInstance);
    connect(view, &OrvoWorldView::errorAboutOpenGL, this, &OrvoMainWidget::promptErrorAboutOpengl);
    connect(this, &OrvoMainWidget::operationModeChanged, view, &OrvoWorldView::onOperationModeChanged);
    connect(view, &OrvoWorldView::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(this, &OrvoMainWidget::canReclickReapairScanDentalModel, view,
            &OrvoWorldView::onCanReclickReapairScanDentalModel);
}

// Its quitWorkThread stays unconnected: the thread ends only at teardown.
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
    connect(m_meshOperations, &OrvoModelDataToOffFormat::sig_DeleteSelectInstances, this,
            &OrvoMainWidget::deleteOperands);
    connect(m_meshOperations, &OrvoModelDataToOffFormat::BoolOperateModelFinished, this,
            &OrvoMainWidget::onBoolOperateLoadingModelFinished);
}

void OrvoMainWidget::onReapairScanDentalModelFinsh(bool ok)
{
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
    return m_saveButton && m_saveButton->isEnabled();
}

// Flags only: every job stops at its next poll and ends through its own signal.
void OrvoMainWidget::cancelAllStuff()
{
    m_oneClickPrint = false;
    const OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    if (m_uiStates && manager.hasInstances() && manager.hasSelection()) {
        Q_EMIT m_uiStates->generalViewBtnEnable(true);
        Q_EMIT m_uiStates->slicingBtnEnabled(true);
    }
    // The repair worker's cancel signal reaches this at once.
    repairFailed();
    if (m_meshOperations)
        m_meshOperations->cancel();
    if (m_loader)
        m_loader->cancel();
}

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
    QSettings().setValue(QStringLiteral("WorkingDir"), OrvoFileRouter::workingDirOf(file));
}

bool OrvoMainWidget::openAvailable() const
{
    if (m_uiStates && m_uiStates->jobRunning())
        return false;
    const QWidget* open = findChild<QWidget*>(QStringLiteral("TopToolOpen"));
    return !open || open->isEnabled();
}

void OrvoMainWidget::openFiles(QStringList files, bool keepOriCoord)
{
    if (files.isEmpty())
        return;
    // Every way in (dialog, drop, shortcut, hand-over) meets the same guard.
    if (!openAvailable()) {
        warn(m_texts.warningTitle, m_texts.busyText);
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
    case OrvoFileRouter::Action::OpenSlcFile:
        qCWarning(lcApp) << "No slice preview in this build to read" << route.files.first();
        Q_EMIT readOpenedFileNames(route.files);
        return;
    case OrvoFileRouter::Action::OpenSliceFile:
        qCWarning(lcApp) << "No slice preview in this build to read" << route.files.first();
        Q_EMIT loadFileType(SliceFile);
        Q_EMIT readOpenedFileNames(route.files);
        return;
    case OrvoFileRouter::Action::OpenProject:
        recordWorkingDir(route.files.first());
        if (sceneCreate(true)) {
            m_pendingProjectPath = route.files.first();
            return;
        }
        disableWorkspaceForJob();
        Q_EMIT readSceneFile(route.files.first());
        Q_EMIT readOpenedFileNames(route.files);
        return;
    case OrvoFileRouter::Action::OpenModels:
        recordWorkingDir(route.files.first());
        disableWorkspaceForJob();
        Q_EMIT readModelFiles(route.files, keepOriCoord);
        Q_EMIT readOpenedFileNames(route.files);
        return;
    }
}

void OrvoMainWidget::onOpenButtonClicked()
{
    if (!openAvailable()) {
        warn(m_texts.warningTitle, m_texts.busyText);
        return;
    }
    const QList<QUrl> urls = OrvoOpenDialog::ask(window(), m_texts.openCaption, m_texts.openFilter);
    QStringList files;
    for (const QUrl& url : urls) {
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
        event->ignore();
        warn(m_texts.warningTitle, m_texts.busyText);
        return;
    }
    const QStringList files = OrvoFileRouter::localFiles(event->mimeData()->urls());
    event->acceptProposedAction();
    // Opened once the drop has ended, so the drag source is not held by our boxes.
    QTimer::singleShot(0, this, [this, files] { openFiles(files, false); });
}

void OrvoMainWidget::disableWorkspaceForJob()
{
    m_uiStates->disableWorkspaceForJob();
}

void OrvoMainWidget::enableWorkspaceAfterJob()
{
    m_uiStates->enableWorkspaceAfterJob();
}

void OrvoMainWidget::updateUIWhenBoolOperate()
{
    m_uiStates->updateUIWhenBoolOperate();
}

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
    if (code == OrvoInstanceListOperations::Delete)
        Q_EMIT m_uiStates->slicingBtnEnabled(manager.hasInstances());
}

void OrvoMainWidget::procSelectOrNotSelectInstance(QVector<OrvoModelInstance*> instances, int /*code*/)
{
    OrvoModelInstanceManager::instance().selectRecordsWithUndo(instances);
}

void OrvoMainWidget::deleteOperands(QList<OrvoModelInstance*> instances)
{
    if (instances.isEmpty())
        return;
    m_uiStates->openOperationMacro();
    OrvoModelInstanceManager::instance().deleteInstancesWithUndo(instances);
}

void OrvoMainWidget::promptErrorAboutOpengl()
{
    OrvoMessageBox::showError(nullptr, tr("OpenGL Error"),
                              tr("Your OpenGL version is too low to display the graph. OpenGL 2.1 or higher is "
                                 "required. Please upgrade graphical drivers."),
                              tr("OK"));
}

void OrvoMainWidget::onChangeOperationMode(int mode)
{
    m_operationMode = mode;
    Q_EMIT operationModeChanged(mode);
}

void OrvoMainWidget::setTopToolBarVisible(bool visible)
{
    if (m_topToolWidget)
        m_topToolWidget->setVisible(visible);
}

void OrvoMainWidget::onSliderLostFocus() {}

void OrvoMainWidget::onMainWidgetSizeChanged(int /*height*/)
{
    layoutChildren();
}

void OrvoMainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void OrvoMainWidget::layoutChildren()
{
    constexpr int kTopBarHeight = 60;
    constexpr int kBarWidth = 400;
    if (m_topToolWidget)
        m_topToolWidget->setGeometry(0, 0, width(), kTopBarHeight);
    if (m_viewArea)
        m_viewArea->setGeometry(0, kTopBarHeight, width(), qMax(0, height() - kTopBarHeight));
    if (m_progressBar) {
        m_progressBar->resize(kBarWidth, m_progressBar->height());
        m_progressBar->placeAt((width() - kBarWidth) / 2, height() - 2 * m_progressBar->height());
    }
}

// No project writer yet: the save cannot happen, so a save asked for by the
// close prompt is given up and the window stays open.
void OrvoMainWidget::onSaveScene()
{
    OrvoSceneInfoManager::instance()->onSaveAbandoned();
}

void OrvoMainWidget::onLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord)
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
    m_placer->placeLoaded(info._items, keepOriCoord);
    enableWorkspaceAfterJob();
}

// No project reader yet: the loader reports every project as failed.
void OrvoMainWidget::onLoadSceneFinished(OrvoModelLoader::SceneInfo /*info*/)
{
    enableWorkspaceAfterJob();
}

void OrvoMainWidget::onBoolOperateLoadingModelFinished(OrvoModelLoader::ModelInfo info, bool keepOriCoord)
{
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
    onLoadingCanceled();
    updateUIAfterBoolOperate();
}

void OrvoMainWidget::onLoadingFailed()
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 0);
    OrvoMessageBox::showError(this, m_texts.fileErrorTitle, m_texts.corruptFile, m_texts.okButton);
    enableWorkspaceAfterJob();
}
