#include "app/OrvoMainWidget.h"

#include "app/OrvoOpenGLProbe.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include <QCoreApplication>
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

    buildTopToolBar();
    buildViewArea();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.setUndoStack(m_undoStack);
    markLogoutUnlessRemembered();
    buildProgressBar();
    registerMetaTypes();
    onChangeOperationMode(m_operationMode);

    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    connect(sceneInfo, &OrvoSceneInfoManager::saveScene, this, &OrvoMainWidget::onSaveScene);
    sceneInfo->setInstanceManager(&manager);

    createLoader();
    m_workThread.start(QThread::InheritPriority);
    layoutChildren();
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

// The 3D view goes here; until it exists a plain widget holds its place, and
// without OpenGL 2.1 the place stays plain for good.
void OrvoMainWidget::buildViewArea()
{
    m_openGLAvailable = OrvoOpenGLProbe::isAvailable();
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

OrvoModelInstanceManager* OrvoMainWidget::modelInstanceManager() const
{
    return &OrvoModelInstanceManager::instance();
}

bool OrvoMainWidget::saveToolEnabled() const
{
    return m_saveButton && m_saveButton->isEnabled();
}

void OrvoMainWidget::cancelAllStuff()
{
    if (m_loader)
        m_loader->cancel();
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

void OrvoMainWidget::onLoadingModelFinished(OrvoModelLoader::ModelInfo /*info*/, bool /*keepOriCoord*/) {}
void OrvoMainWidget::onLoadSceneFinished(OrvoModelLoader::SceneInfo /*info*/) {}
void OrvoMainWidget::onBoolOperateLoadingModelFinished(OrvoModelLoader::ModelInfo /*info*/, bool /*keepOriCoord*/) {}
void OrvoMainWidget::onLoadingCanceled() {}
void OrvoMainWidget::onLoadingFailed() {}
