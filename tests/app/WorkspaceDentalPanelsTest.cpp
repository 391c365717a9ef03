// The dental, 3D text, scan-repair and support panels in the built
// workspace: which thread serves each request, the modes that show them,
// how each worker request ends, and the managers letting go of the panels.
#include "common/TestEnvironment.h"
#include "../instances/InstancesTestHelpers.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "slicing/RightTools/RightTools.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoMessageBox.h"
#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalWin.h"
#include "dental/OrvoFontWidget.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoOneClickPrintWidget.h"
#include "supportedit/OrvoSupportManager.h"
#include "supportedit/OrvoSupportUIContainer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using InstancesTest::makeModel;
using InstancesTest::makeRecord;

OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return TestEnvironment::waitFor(done, ms);
}

class DentalPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox&) {
            ++boxes;
            return 1;
        });
        window = std::make_unique<OrvoMainWindow>();
        window->init();
    }

    void TearDown() override
    {
        manager().removeInstances(manager().instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
        OrvoMessageBox::setAnswerProvider({});
    }

    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    QPushButton* tool(const char* name) const { return workspace()->toolBars()->button(QLatin1String(name)); }

    void addModel() { manager().addInstancesInPlace({makeRecord(makeModel(QVector3D(10, 10, 10)), "/m/a.stl")}); }

    std::unique_ptr<OrvoMainWindow> window;
    int boxes = 0;
};

// Records where and how often one arranger ran.
struct ArrangerWatch
{
    explicit ArrangerWatch(OrvoDantalModlePosSeting* arranger)
    {
        QObject::connect(
            arranger, &OrvoDantalModlePosSeting::arrangeFinished, arranger,
            [this](int mode) {
                thread.store(QThread::currentThread());
                lastMode.store(mode);
                ++runs;
            },
            Qt::DirectConnection);
    }
    std::atomic<QThread*> thread{nullptr};
    std::atomic<int> lastMode{-1};
    std::atomic<int> runs{0};
};

TEST_F(DentalPanels, ApplyArrangesOnTheGuiThreadInOneUndoStepAndTheWorkerArrangerStaysIdle)
{
    ASSERT_NE(workspace()->threadDentalArranger(), workspace()->dentalArranger());
    ArrangerWatch worker(workspace()->threadDentalArranger());
    ArrangerWatch gui(workspace()->dentalArranger());

    Q_EMIT workspace()->dentalPanel()->ClickBtnDental(2);
    addModel();
    addModel();
    const int steps = workspace()->undoStack()->count();
    workspace()->dentalPanel()->uprightButton()->click();
    workspace()->dentalPanel()->applyButton()->click();
    EXPECT_EQ(gui.runs.load(), 1) << "the apply button is served at once, not queued";
    EXPECT_EQ(gui.thread.load(), QThread::currentThread());
    EXPECT_EQ(gui.lastMode.load(), 1);
    EXPECT_EQ(manager().selectedInstances().size(), 2) << "every model is selected after the arrangement";
    EXPECT_EQ(workspace()->undoStack()->count(), steps + 1) << "the arrangement is one undo step";

    waitFor([] { return false; }, 50);
    EXPECT_EQ(worker.runs.load(), 0) << "nothing reaches the worker-thread arranger";
}

TEST_F(DentalPanels, ApplyWithoutAModeArrangesNothing)
{
    ArrangerWatch gui(workspace()->dentalArranger());
    workspace()->dentalPanel()->lyingButton()->click();  // unchecks the checked mode
    ASSERT_EQ(workspace()->dentalPanel()->mode(), OrvoDentalWin::kNoMode);
    workspace()->dentalPanel()->onStandBtnClicked(false);
    EXPECT_EQ(gui.runs.load(), 0);
}

TEST_F(DentalPanels, TheOneClickPrintPanelFollowsTheScene)
{
    auto* oneClick = workspace()->findChild<OrvoOneClickPrintWidget*>();
    ASSERT_NE(oneClick, nullptr);
    addModel();
    EXPECT_TRUE(oneClick->isEnabled());
    manager().removeInstances(manager().instanceRecordList());
    EXPECT_FALSE(oneClick->isEnabled()) << "removing the last model disables the panel";
    addModel();
    EXPECT_TRUE(oneClick->isEnabled());
}

TEST_F(DentalPanels, AFinishedAutoArrangeLetsTheNextPressStartAgain)
{
    addModel();
    QSignalSpy starts(workspace(), &OrvoMainWidget::autoArrange);
    QSignalSpy cancels(workspace()->dentalPanel(), &OrvoDentalWin::cancelLayout);
    workspace()->dentalPanel()->autoArrangeButton()->click();
    ASSERT_EQ(starts.count(), 1);
    ASSERT_TRUE(waitFor([&] { return workspace()->dentalPanel()->arrangeNext(); }, 10000))
        << "the run's end resets the button";
    workspace()->dentalPanel()->autoArrangeButton()->click();
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(cancels.count(), 0);
}

TEST_F(DentalPanels, AutoArrangeButtonStartsTheArrangeJobThenCancelsIt)
{
    QSignalSpy starts(workspace(), &OrvoMainWidget::autoArrange);
    QSignalSpy cancels(workspace()->dentalPanel(), &OrvoDentalWin::cancelLayout);
    auto* button = workspace()->dentalPanel()->findChild<QPushButton*>(QStringLiteral("AutoArrange_btn"));
    button->click();
    ASSERT_EQ(starts.count(), 1);
    EXPECT_EQ(starts.at(0).at(0).toInt(), 0) << "not a one-click print run";
    button->click();
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(cancels.count(), 1);
}

TEST_F(DentalPanels, TextPanelDeleteSwitchSendsModeOneThenZero)
{
    QSignalSpy modes(workspace(), &OrvoMainWidget::operationModeChanged);
    Q_EMIT workspace()->fontPanel()->changeOperationMode(true);
    EXPECT_EQ(workspace()->operationMode(), 1);
    Q_EMIT workspace()->fontPanel()->changeOperationMode(false);
    EXPECT_EQ(workspace()->operationMode(), 0);
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(modes.at(1).at(0).toInt(), 0);
}

struct ToolPanelCase
{
    const char* name;
    int mode;
    std::function<QWidget*(OrvoMainWidget*)> panel;
};

void PrintTo(const ToolPanelCase& c, std::ostream* os)
{
    *os << c.name << " (mode " << c.mode << ")";
}

class ToolPanel : public DentalPanels, public ::testing::WithParamInterface<ToolPanelCase>
{
};

// Each tool shows its own panel, and leaving the tool takes it away again.
TEST_P(ToolPanel, ToolShowsItsPanelAndNoneTakesItAway)
{
    QWidget* panel = GetParam().panel(workspace());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    workspace()->onToolBtnToggled(GetParam().mode, true);
    EXPECT_TRUE(panel->isVisibleTo(panel->parentWidget()));
    EXPECT_EQ(workspace()->operationModes()->panel(GetParam().mode), panel);
    EXPECT_NE(workspace()->operationModes()->animation(panel), nullptr);
    waitFor([] { return false; }, OrvoOperationModes::kSlideInMs + 100);
    workspace()->onToolBtnToggled(GetParam().mode, false);
    // A loaded machine runs the slide late: wait for its end, not its length.
    const auto gone = [panel] {
        return !panel->isVisibleTo(panel->parentWidget()) ||
               panel->x() == OrvoOperationModes::kEdgeLeftVisible - panel->width();
    };
    EXPECT_TRUE(waitFor(gone, OrvoOperationModes::kSlideOutMs + 10000)) << "at x " << panel->x();
}

// Leaving a left-hand tool before its panel has slid all the way in still
// takes the panel away: it must not stay half on screen.
TEST_F(DentalPanels, LeavingTheSupportToolMidSlideTakesItsPanelAway)
{
    QWidget* panel = workspace()->supportPanel();
    ASSERT_NE(panel, nullptr);
    workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
    ASSERT_LT(panel->x(), -10) << "the slide-in has not begun";
    workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, false);
    const auto gone = [panel] {
        return !panel->isVisibleTo(panel->parentWidget()) ||
               panel->x() == OrvoOperationModes::kEdgeLeftVisible - panel->width();
    };
    EXPECT_TRUE(waitFor(gone, OrvoOperationModes::kSlideOutMs + 10000)) << "at x " << panel->x();
}

INSTANTIATE_TEST_SUITE_P(
    Workspace, ToolPanel,
    ::testing::Values(
        ToolPanelCase{"Dental", OrvoOperationModes::DENTALSORT_MODE,
                      [](OrvoMainWidget* w) -> QWidget* { return w->dentalPanel(); }},
        ToolPanelCase{"Text", OrvoOperationModes::TEXT_MODE,
                      [](OrvoMainWidget* w) -> QWidget* { return w->fontPanel(); }},
        ToolPanelCase{"ScanRepair", OrvoOperationModes::SCANREPAIR_MODE,
                      [](OrvoMainWidget* w) -> QWidget* { return w->scanRepairPanel(); }},
        ToolPanelCase{"Support", OrvoOperationModes::SUPPORT_MODE,
                      [](OrvoMainWidget* w) -> QWidget* { return w->supportPanel(); }}),
    [](const ::testing::TestParamInfo<ToolPanelCase>& info) { return std::string(info.param.name); });

TEST_F(DentalPanels, OpeningTheTextToolSendsTheCurrentFontToTheWorkers)
{
    QSignalSpy sent(workspace()->fontPanel(), &OrvoFontWidget::changeFontProperty);
    workspace()->onToolBtnToggled(OrvoOperationModes::TEXT_MODE, true);
    ASSERT_EQ(sent.count(), 1) << "even when nothing was changed";
    EXPECT_EQ(sent.at(0).at(0).value<OrvoFontProperty>().fontFile, "simhei.ttf");
}

TEST_F(DentalPanels, OpeningTheScanRepairToolReannouncesThePlaneMode)
{
    QSignalSpy planes(workspace()->scanRepairPanel(), &OrvoScanDentalModelReapairForm::referencePlaneSet);
    workspace()->onToolBtnToggled(OrvoOperationModes::SCANREPAIR_MODE, true);
    ASSERT_EQ(planes.count(), 1);
    EXPECT_TRUE(planes.at(0).at(0).toBool());
}

TEST_F(DentalPanels, SupportHandEditingSwitchesBetweenModesSixAndFive)
{
    workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
    auto* edit = workspace()->supportPanel()->findChild<QPushButton*>(QStringLiteral("m_pBtnEditSupport"));
    auto* apply = workspace()->supportPanel()->findChild<QPushButton*>(QStringLiteral("m_pBtnApplyEditSupport"));
    ASSERT_TRUE(edit && apply);
    edit->click();
    EXPECT_EQ(workspace()->operationMode(), OrvoOperationModes::SUPPORTEDIT_MODE);
    EXPECT_EQ(workspace()->supportPanel()->pos(), QPoint(-10, OrvoOperationModes::kLeftPanelY)) << "pinned";
    EXPECT_FALSE(tool("TopToolOpen")->isEnabled());
    apply->click();
    EXPECT_EQ(workspace()->operationMode(), OrvoOperationModes::SUPPORT_MODE);
    EXPECT_TRUE(tool("TopToolOpen")->isEnabled());
}

TEST_F(DentalPanels, SupportPanelSizeAndLanguageGoBothWaysWithTheMainWindow)
{
    QSignalSpy sizes(workspace(), &OrvoMainWidget::updateWidgetsSize);
    QSignalSpy languages(workspace(), &OrvoMainWidget::reloadLanguage);
    Q_EMIT workspace()->supportPanel()->updateWidgetSize();
    Q_EMIT workspace()->supportPanel()->reloadLanguage(QStringLiteral("Support"));
    EXPECT_EQ(sizes.count(), 1);
    ASSERT_EQ(languages.count(), 1);
    EXPECT_EQ(languages.at(0).at(0).toString(), "Support");

    QSignalSpy heights(workspace()->supportPanel(), &OrvoSupportUIContainer::mainWidgetSizeChanged);
    workspace()->onMainWidgetSizeChanged(700);
    ASSERT_EQ(heights.count(), 1) << "the panel fits the window height";
    EXPECT_EQ(heights.at(0).at(0).toInt(), 700);
}

TEST_F(DentalPanels, SupportControlsFollowTheOperationStateAndTheSupportJob)
{
    auto* generate = workspace()->supportPanel()->findChild<QPushButton*>(QStringLiteral("m_pBtnGenerateSupport"));
    workspace()->updateUIWhenBoolOperate();
    EXPECT_FALSE(generate->isEnabled());
    workspace()->updateUIAfterBoolOperate();
    EXPECT_TRUE(generate->isEnabled());

    QSignalSpy general(workspace()->supportPanel(), &OrvoSupportUIContainer::generalViewBtnEnable);
    OrvoSupportManager::instance().onGenerateSupportFinish();
    OrvoSupportManager::instance().onCancelSupportTask();
    ASSERT_EQ(general.count(), 2) << "the support manager tells the panel both ends";
    EXPECT_TRUE(general.at(1).at(0).toBool());
}

TEST_F(DentalPanels, SupportToolHandsThePrinterInfoToTheSupportPanel)
{
    Q_EMIT workspace()->sig_PrinterInfo(QStringLiteral("TOLK"), QStringLiteral("123"), QStringLiteral("ORVO"),
                                        QStringLiteral("Resin 50um"));
    EXPECT_EQ(workspace()->supportPanel()->printerInfo(),
              QStringList({QStringLiteral("TOLK"), QStringLiteral("123"), QStringLiteral("ORVO"),
                           QStringLiteral("Resin 50um")}));
}

TEST_F(DentalPanels, JobPanelPrinterChoiceReachesTheSupportPanelOnlyInSupportMode)
{
    const QStringList info{QStringLiteral("TOLK S"), QStringLiteral("7"), QStringLiteral("ORVO"),
                           QStringLiteral("Grey 50um")};
    const struct
    {
        int mode;
        bool passed;
    } rows[] = {{OrvoOperationModes::MOVE_MODE, false}, {OrvoOperationModes::SUPPORT_MODE, true}};
    for (const auto& row : rows) {
        workspace()->onlyChangeOperationMode(row.mode);
        QSignalSpy passed(workspace(), &OrvoMainWidget::sig_PrinterInfo);
        Q_EMIT workspace()->jobPanel()->sig_PrinterInfo(info[0], info[1], info[2], info[3]);
        EXPECT_EQ(passed.count(), row.passed ? 1 : 0) << "mode " << row.mode;
        if (row.passed) {
            EXPECT_EQ(workspace()->supportPanel()->printerInfo(), info);
        }
    }
    workspace()->onlyChangeOperationMode(OrvoOperationModes::NONE_MODE);
}

TEST_F(DentalPanels, SupportPanelRemovesAllThroughTheInstanceManager)
{
    EXPECT_EQ(workspace()->supportPanel()->removeAllTarget(), static_cast<ISupportModifyObserver*>(&manager()));
    EXPECT_EQ(workspace()->supportPanel()->supportModifyObserver(),
              static_cast<ISupportModifyObserver*>(&OrvoSupportManager::instance()));
}

// The managers outlive the window: a scene change or a support job end after
// the window has gone must not reach its panels.
TEST_F(DentalPanels, ManagersLetGoOfThePanelsWithTheWindow)
{
    OrvoUIDelegate* scanPanel = workspace()->scanRepairPanel();
    OrvoUIDelegate* supportPanel = workspace()->supportPanel();
    EXPECT_TRUE(manager().hasUIDelegate(scanPanel));
    EXPECT_TRUE(manager().hasUIDelegate(supportPanel));
    window.reset();
    EXPECT_FALSE(manager().hasUIDelegate(scanPanel));
    EXPECT_FALSE(manager().hasUIDelegate(supportPanel));
    addModel();
    OrvoSupportManager::instance().onGenerateSupportFinish();
    manager().removeInstances(manager().instanceRecordList());
}

TEST_F(DentalPanels, TextMergeRequestEndsOnceAndGivesTheToolsBack)
{
    OrvoText3dModelInstance* text3d = workspace()->text3d();
    ASSERT_EQ(text3d->thread(), workspace()->workThread());
    addModel();
    QSignalSpy failed(text3d, &OrvoText3dModelInstance::addlabelfailed);
    QSignalSpy finished(text3d, &OrvoText3dModelInstance::BoolOperateModelFinished);
    QList<orvoFontMatrixProperty> poses{orvoFontMatrixProperty{}};
    workspace()->onSelectModelForAddFont(&poses, manager().instances().first());
    EXPECT_TRUE(workspace()->jobUiStates()->operationRunning());
    EXPECT_FALSE(tool("LeftToolText3d")->isEnabled()) << "the tools are off while the merge runs";
    ASSERT_TRUE(waitFor([&] { return boxes == 1; }));
    waitFor([] { return false; }, 50);
    EXPECT_EQ(failed.count() + finished.count(), 1);
    EXPECT_EQ(boxes, 1) << "one \"Label Failed\" warning";
    EXPECT_FALSE(workspace()->jobUiStates()->operationRunning());
    EXPECT_TRUE(tool("LeftToolText3d")->isEnabled());
    EXPECT_EQ(manager().instances().size(), 1) << "a failed merge leaves the scene as it was";
}

TEST_F(DentalPanels, LetterUnionOrDifferenceReachesTheWorker)
{
    OrvoText3dModelInstance* text3d = workspace()->text3d();
    EXPECT_TRUE(text3d->unitesLetters());
    Q_EMIT workspace()->fontPanel()->sendRadioCheck(false);
    EXPECT_TRUE(waitFor([&] { return !text3d->unitesLetters(); }));
    Q_EMIT workspace()->fontPanel()->sendRadioCheck(true);
    EXPECT_TRUE(waitFor([&] { return text3d->unitesLetters(); }));
}

TEST_F(DentalPanels, ShortScanRepairRequestFacesDownThroughTheOriginAndEndsTheOperation)
{
    addModel();
    OrvoModelInstance* model = manager().instances().first();
    QSignalSpy requests(workspace(), &OrvoMainWidget::scanDentalModelForReapair);
    workspace()->onSelectScanModelForReapair(model, 1.5f, 6.0f);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(3).value<QVector3D>(), QVector3D(0, 0, -1));
    EXPECT_EQ(requests.at(0).at(4).value<QVector3D>(), QVector3D(0, 0, 0));
    EXPECT_TRUE(workspace()->jobUiStates()->operationRunning());
    // The worker has no repair yet: it ends the request as cancelled.
    EXPECT_TRUE(waitFor([&] { return !workspace()->jobUiStates()->operationRunning(); }));
    EXPECT_TRUE(tool("LeftToolScanDentalReapair")->isEnabled());
    EXPECT_TRUE(workspace()->supportPanel()->findChild<QPushButton*>(QStringLiteral("m_pBtnGenerateSupport"))->isEnabled())
        << "a cancelled operation gives the support controls back too";

    QSignalSpy lists(workspace(), &OrvoMainWidget::scanDentalModelListForReapair);
    workspace()->onSelectScanModelListForReapair({model}, 1.5f, 6.0f);
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.at(0).at(3).value<QVector3D>(), QVector3D(0, 0, -1));
    EXPECT_TRUE(waitFor([&] { return !workspace()->jobUiStates()->operationRunning(); }));
}

}  // namespace
