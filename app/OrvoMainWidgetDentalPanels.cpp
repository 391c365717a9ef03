// The dental, 3D text, scan-repair and support panels of the workspace, the
// workers behind them and the workspace's relays between the two.
#include "app/OrvoMainWidget.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoOperationModes.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "core/OrvoMessageBox.h"
#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalWin.h"
#include "dental/OrvoFontWidget.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoModelLayout.h"
#include "supportedit/OrvoSupportManager.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "view/OrvoWorldView.h"

#include <QMetaType>

void OrvoMainWidget::buildDentalTextAndSupportPanels()
{
    buildDentalPanel();
    buildFontPanel();
    createText3dWorker();
    buildScanRepairPanel();
    buildSupportPanel();
}

// The instance manager enables and fills the panel; the workspace takes it
// back before the panel dies, since the manager outlives the window.
void OrvoMainWidget::registerPanelDelegate(OrvoUIDelegate* delegate)
{
    OrvoModelInstanceManager::instance().addUIDelegate(delegate);
    if (!m_panelDelegates.contains(delegate))
        m_panelDelegates.append(delegate);
}

// The apply button calls the workspace, whose arranger runs on the GUI
// thread with the view's context; the worker-thread arranger stays idle.
void OrvoMainWidget::buildDentalPanel()
{
    m_dentalPanel = new OrvoDentalWin(this);
    m_dentalPanel->hide();
    m_dentalPanel->setArrangeFunction([this](int mode) { arrangeDentalModels(mode); });
    connect(m_dentalPanel, SIGNAL(autoArrange()), this, SLOT(startAutoArrange()));
    m_modes->setButtonPanel(OrvoOperationModes::DENTALSORT_MODE, m_dentalPanel);

    m_threadDentalArranger = new OrvoDantalModlePosSeting;
    m_threadDentalArranger->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_threadDentalArranger, &QObject::deleteLater);
    connect(m_dentalPanel, &OrvoDentalWin::ClickBtnDental, this,
            [this](int mode) { Q_EMIT clickDentalComposition(mode); });
}

void OrvoMainWidget::buildFontPanel()
{
    m_fontPanel = new OrvoFontWidget(this);
    m_fontPanel->hide();
    qRegisterMetaType<OrvoFontProperty>("OrvoFontProperty");
    qRegisterMetaType<QVector<orvoFontMatrixProperty>*>("QVector<orvoFontMatrixProperty>*");
    qRegisterMetaType<QList<orvoFontMatrixProperty>>("QList<orvoFontMatrixProperty>");
    qRegisterMetaType<OrvoModelInstance*>("OrvoModelInstance *");
    qRegisterMetaType<QVector<OrvoModelInstance*>>("QVector<OrvoModelInstance *>");
    // The delete switch asks for mode 1 when on and 0 when off.
    connect(m_fontPanel, &OrvoFontWidget::changeOperationMode, this,
            [this](bool deleteMode) { onChangeOperationMode(deleteMode ? 1 : 0); });
    OrvoFontWidget* panel = m_fontPanel;
    m_modes->setButtonPanel(OrvoOperationModes::TEXT_MODE, panel);
    m_modes->setModeHooks(OrvoOperationModes::TEXT_MODE, [panel] { panel->sendFontProperty(); });
    if (!m_worldView)
        return;
    OrvoWorldView* view = m_worldView;
    connect(view, &OrvoWorldView::ChangeFontProperty, this, &OrvoMainWidget::onChangeFontProperty);
    connect(view, &OrvoWorldView::leftBtnFontBoolOperate, view, &OrvoWorldView::onFontModeClickLTN);
    connect(m_fontPanel, SIGNAL(changeFontProperty(OrvoFontProperty)), view,
            SLOT(onChangeFontProperty(OrvoFontProperty)));
    connect(view, &OrvoWorldView::fontUnavailable, this, [this](const QString& path) {
        OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.fontUnavailable.arg(path), m_texts.okButton);
    });
    connect(view, &OrvoWorldView::text3DUnionModel, this,
            [this](QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance, const QStringList&) {
                onSelectModelForAddFont(poses, instance);
            });
}

void OrvoMainWidget::createText3dWorker()
{
    m_text3d = new OrvoText3dModelInstance;
    m_text3d->setProgressParent(m_viewArea);
    m_text3d->setInstanceManager(&OrvoModelInstanceManager::instance());
    m_text3d->moveToThread(&m_workThread);
    connect(&m_workThread, &QThread::finished, m_text3d, &QObject::deleteLater);
    connect(this, &OrvoMainWidget::modelForAddFont, m_text3d, &OrvoText3dModelInstance::mergeLettersInto);
    connect(this, &OrvoMainWidget::changeModleProperty, m_text3d, &OrvoText3dModelInstance::onChangeFontProperty);
    connect(m_fontPanel, &OrvoFontWidget::sendRadioCheck, m_text3d, &OrvoText3dModelInstance::setBoolOperateType);
    connect(m_text3d, &OrvoText3dModelInstance::addlabelfailed, this, &OrvoMainWidget::onaddlabelfailed);
    // The merged model and the deletion of the labelled one are one undo
    // step: after a merge the operation ends with the deletion, which the
    // worker sends after its end of the operation.
    connect(m_text3d, &OrvoText3dModelInstance::BoolOperateModelFinished, this,
            [this](OrvoModelLoader::ModelInfo info, bool keepOriCoord) {
                m_textMergeArrived = true;
                onBoolOperateLoadingModelFinished(info, keepOriCoord);
            });
    connect(m_text3d, &OrvoText3dModelInstance::setUIstate, this, &OrvoMainWidget::updateUIWhenBoolOperate);
    connect(m_text3d, &OrvoText3dModelInstance::endUIset, this, [this](bool ok) {
        if (!m_textMergeArrived)
            updateUIAfterBoolOperate(ok);
    });
    connect(m_text3d, &OrvoText3dModelInstance::sig_DeleteSelectInstances, this,
            [this](const QList<OrvoModelInstance*>& instances) {
                deleteOperands(instances);
                m_textMergeArrived = false;
                updateUIAfterBoolOperate(true);
            });
    if (m_worldView)
        connect(m_text3d, &OrvoText3dModelInstance::addTextFinsh, m_worldView, &OrvoWorldView::onCanAddTextToModel);
}

void OrvoMainWidget::buildScanRepairPanel()
{
    m_scanRepairPanel = new OrvoScanDentalModelReapairForm(this);
    m_scanRepairPanel->hide();
    registerPanelDelegate(m_scanRepairPanel);
    OrvoScanDentalModelReapairForm* panel = m_scanRepairPanel;
    m_modes->setButtonPanel(OrvoOperationModes::SCANREPAIR_MODE, panel);
    m_modes->setModeHooks(OrvoOperationModes::SCANREPAIR_MODE, {}, [panel] { panel->onSetReferencePlane(); });
    if (!m_worldView)
        return;
    using Form = OrvoScanDentalModelReapairForm;
    OrvoWorldView* view = m_worldView;
    connect(view, &OrvoWorldView::setScanDentalBntDisable, panel, &Form::onScanDentalBtnDisable);
    connect(view, &OrvoWorldView::setPlanePos, panel, &Form::onSetPlanePos);
    connect(panel, &Form::reapairScanModel, view, &OrvoWorldView::onWigetButtonClickRepairScan);
    connect(panel, &Form::setPlanePosition, view, &OrvoWorldView::onChangeHelperPlanePosiztion);
    connect(panel, &Form::setBaseHight, view, &OrvoWorldView::onSetBaseHeight);
    connect(panel, &Form::referencePlaneSet, view, &OrvoWorldView::onReferencePlaneSet);
    connect(this, &OrvoMainWidget::referencePlaneAdjust, view, [view](int plane) { view->onReferencePlaneSet(plane != 0); });
    connect(view, &OrvoWorldView::setPlaneNormalAndPoint, panel, &Form::onSetPlaneNormalAndPoint);
    connect(view, &OrvoWorldView::scanBtnEnable, panel, &Form::on_pushButton_enable);
    using ScanOne = void (OrvoWorldView::*)(OrvoModelInstance*, float, float, QVector3D, QVector3D);
    using ScanList = void (OrvoWorldView::*)(QList<OrvoModelInstance*>, float, float, QVector3D, QVector3D);
    connect(view, static_cast<ScanOne>(&OrvoWorldView::scanDentalModelReapair), this,
            &OrvoMainWidget::onSelectScanModelForReapair);
    connect(view, static_cast<ScanList>(&OrvoWorldView::scanDentalModelListReapair), this,
            &OrvoMainWidget::onSelectScanModelListForReapair);
}

// Remove-all goes to the instance manager, support edits to the support
// editor; both managers tell the panel about the scene and support jobs.
void OrvoMainWidget::buildSupportPanel()
{
    m_supportPanel = new OrvoSupportUIContainer(m_viewArea);
    m_modes->setLeftPanel(OrvoOperationModes::SUPPORT_MODE, m_supportPanel);
    m_modes->setLeftPanel(OrvoOperationModes::SUPPORTEDIT_MODE, m_supportPanel);
    m_supportPanel->hide();
    connect(m_supportPanel, &OrvoSupportUIContainer::updateWidgetSize, this, &OrvoMainWidget::updateWidgetsSize);
    connect(m_supportPanel, &OrvoSupportUIContainer::reloadLanguage, this, &OrvoMainWidget::reloadLanguage);
    Q_EMIT updateWidgetsSize();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    OrvoSupportManager& supports = OrvoSupportManager::instance();
    m_supportPanel->setRemoveAllTarget(&manager);
    m_supportPanel->setSupportModifyObserver(&supports);
    registerPanelDelegate(m_supportPanel);
    supports.addModifyDelegate(m_supportPanel);
    connect(m_supportPanel, &OrvoSupportUIContainer::changeOperationMode, this, &OrvoMainWidget::onChangeOperationMode);
    connect(m_supportPanel, &OrvoSupportUIContainer::sig_startGenerateSupport, this,
            &OrvoMainWidget::onContextConstructed);
    // The job states switch the general support controls with the others.
    connect(m_uiStates, &OrvoJobUiStates::generalViewBtnEnable, m_supportPanel,
            &OrvoSupportUIContainer::generalViewBtnEnable);
    connect(this, &OrvoMainWidget::sig_PrinterInfo, m_supportPanel, &OrvoSupportUIContainer::updatePrinterInfo);
}

// Once the arrange and mesh-operations workers exist: the dental panel's
// spacing and cancel reach the arrange job, the scan-repair requests the mesh
// worker, and the GUI-thread arranger takes the panel's direct calls.
void OrvoMainWidget::connectDentalWorkers()
{
    m_dentalArranger = new OrvoDantalModlePosSeting;
    m_dentalArranger->setManager(&OrvoModelInstanceManager::instance());
    m_dentalArranger->setView(m_worldView);
    if (m_arrangeWorker) {
        connect(m_dentalPanel, SIGNAL(postModelSpaceValue(double)), m_arrangeWorker, SLOT(setModelSpance(double)));
        // Only an atomic flag: set at once, not queued behind the running arrangement.
        connect(m_dentalPanel, SIGNAL(cancelLayout()), m_arrangeWorker, SLOT(cancelAutoArrange()),
                Qt::DirectConnection);
    }
    if (!m_meshOperations)
        return;
    connect(this, &OrvoMainWidget::scanDentalModelForReapair, m_meshOperations,
            &OrvoModelDataToOffFormat::repairScanModelAndFairHole);
    connect(this, &OrvoMainWidget::scanDentalModelListForReapair, m_meshOperations,
            &OrvoModelDataToOffFormat::repairScanModelListAndFairHole);
}

// Refused while a job runs: the job works on the very nodes the layout moves.
void OrvoMainWidget::arrangeDentalModels(int mode)
{
    if (!m_dentalArranger || m_arrangeRunning || (m_uiStates && m_uiStates->jobRunning()))
        return;
    m_dentalArranger->arrangeModels(mode);
    m_viewArea->update();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.selectInstancesNow(manager.instances());
}

void OrvoMainWidget::startAutoArrange()
{
    runAutoArrange(m_oneClickPrint ? OrvoModelLayout::kOrientMode : 0);
}

// The job works on snapshots taken here, so the workspace stays busy until
// its result is applied: no edit can slip in between.
void OrvoMainWidget::runAutoArrange(int mode)
{
    if (!m_arrangeWorker || m_arrangeRunning)
        return;
    if (m_uiStates && m_uiStates->jobRunning()) {
        warn(m_texts.warningTitle, m_texts.busyText);
        return;
    }
    m_arrangeRunning = true;
    disableWorkspaceForJob();
    m_arrangeWorker->prepareRunFromScene();
    Q_EMIT autoArrange(mode);
}

void OrvoMainWidget::onChangeFontProperty(OrvoFontProperty fontProperty)
{
    Q_EMIT changeModleProperty(fontProperty);
}

void OrvoMainWidget::onSelectModelForAddFont(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance)
{
    Q_EMIT modelForAddFont(poses ? *poses : QList<orvoFontMatrixProperty>(), instance);
    Q_EMIT setUIstate();
}

// A failed label leaves the operation state too, or the tools stay off.
void OrvoMainWidget::onaddlabelfailed()
{
    OrvoMessageBox::showWarning(window(), m_texts.warningTitle, m_texts.labelFailed, m_texts.okButton);
    updateUIAfterBoolOperate(false);
}

void OrvoMainWidget::onSelectScanModelForReapair(OrvoModelInstance* instance, float z, float baseHeight,
                                                 QVector3D normal, QVector3D point)
{
    Q_EMIT scanDentalModelForReapair(instance, z, baseHeight, normal, point);
    Q_EMIT setUIstate();
}

void OrvoMainWidget::onSelectScanModelListForReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight,
                                                     QVector3D normal, QVector3D point)
{
    Q_EMIT scanDentalModelListForReapair(instances, z, baseHeight, normal, point);
    Q_EMIT setUIstate();
}
