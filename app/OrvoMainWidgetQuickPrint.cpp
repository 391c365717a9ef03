// Quick Print: arrange every model, support them with fixed parameters and
// slice them, each step started by the end of the one before. Every end of
// the chain (slicing done, a step cancelled or failed, Cancel) clears the
// run, so that a later manual step does not continue it.
#include "app/OrvoMainWidget.h"

#include "app/OrvoJobUiStates.h"
#include "core/OrvoProgressBar.h"
#include "dental/OrvoDentalWin.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoModelLayout.h"
#include "network/OrvoOneClickPrintWidget.h"
#include "slicing/RightTools/RightTools.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "supports/OrvoSupportParam.h"

#include <QPushButton>

namespace {

// The support parameters of a Quick Print run.
constexpr float kQuickBodyRadius = 1.0f;
constexpr float kQuickHeadRatio = 0.8f;
constexpr float kQuickTouchRadius = 0.5f;
constexpr float kQuickHeadLength = 3.0f;
constexpr float kQuickLiftHeight = 5.0f;
constexpr float kQuickBaseThickness = 1.0f;
constexpr float kQuickModelHeight = 5.0f;

}  // namespace

void OrvoMainWidget::oneClickPrintStart()
{
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    if (!manager.hasInstances() || m_oneClickPrint)
        return;
    m_oneClickPrint = true;
    manager.selectAllWithUndo();
    runAutoArrange(OrvoModelLayout::kOrientMode);
    if (!m_arrangeRunning)
        endOneClickPrint();
}

void OrvoMainWidget::endOneClickPrint()
{
    m_oneClickPrint = false;
    if (m_oneClickPrintPanel)
        m_oneClickPrintPanel->resetButton(true);
}

void OrvoMainWidget::procRedirectedProgress(int percent)
{
    if (m_progressBar)
        m_progressBar->setInfo(m_texts.autoArrange, percent);
}

// The job has ended, arranged or stopped: what it found becomes one undo
// step (a stopped run brings an empty result), and a Quick Print run goes on
// to its supports.
void OrvoMainWidget::procLayoutInstances()
{
    OrvoModelInstanceManager::instance().arrangeInstances(m_arrangeWorker->arrangeResult());
    endArrangeBusyState();
    if (m_progressBar) {
        m_progressBar->setInfo(m_texts.autoArrange, 100);
        m_progressBar->setInfo(QString(), 100);
    }
    m_viewArea->update();
    if (m_worldView)
        m_worldView->update();
    if (!m_oneClickPrint) {
        if (auto* arrange = m_dentalPanel->findChild<QPushButton*>(QStringLiteral("AutoArrange_btn")))
            arrange->setEnabled(true);
        Q_EMIT m_dentalPanel->reloadLanguage(QStringLiteral("Position"));
        return;
    }
    OrvoSupportParam* param = OrvoSupportParam::instance();
    param->setBodyRadius(kQuickBodyRadius, true);
    param->setHeadRatio(kQuickHeadRatio, true);
    param->setTouchRadius(kQuickTouchRadius, true);
    param->setHeadLength(kQuickHeadLength, true);
    param->setLiftHeight(kQuickLiftHeight);
    param->setBaseThickness(kQuickBaseThickness, true);
    m_supportPanel->onModelHeightChanged(kQuickModelHeight);
    if (!onContextConstructed())
        endOneClickPrint();
}

void OrvoMainWidget::cancelProcLayout()
{
    if (m_progressBar)
        m_progressBar->setInfo(QString(), 100);
    endArrangeBusyState();
    endOneClickPrint();
}

void OrvoMainWidget::continueOneClickPrintWithSlicing()
{
    Q_EMIT setMainWindowToolBarVisible(true);
    if (m_supportPanel)
        Q_EMIT m_supportPanel->generalViewBtnEnable(false);
    // The steps of an operation's start, without making it one: slicing ends
    // through the job panel, which gives the controls back.
    Q_EMIT menuBarEnabled(false, true);
    m_uiStates->setControlEnabled(QStringLiteral("TopToolOpen"), false);
    m_uiStates->setControlEnabled(QStringLiteral("TopToolUndo"), false);
    m_uiStates->setControlEnabled(QStringLiteral("TopToolRedo"), false);
    m_uiStates->setMouseEditing(false);
    m_uiStates->setModelToolsEnabled(false);
    m_uiStates->setControlEnabled(QStringLiteral("TopToolNew"), false);
    m_sliceView->hide();
    m_viewArea->show();
    m_toolBars->leftFrame()->show();
    Q_EMIT m_jobPanel->slicingModel(m_jobPanel->currentProfile());
}
