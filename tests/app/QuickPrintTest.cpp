// Quick Print on a real workspace with the arranger that keeps the models
// where they stand: the start selects every model and asks for an
// arrangement with orientation, the arrangement's end sets the support
// parameters, and every end of the chain before slicing resets the button
// and clears the run, so later manual steps do not continue it.
#include "../instances/InstancesTestHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "supports/OrvoSupportParam.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

class QuickPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox&) {
            ++boxes;
            return 1;
        });
        saved = OrvoSupportParam::instance()->snapshot();
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        manager().addInstancesWithUndo(InstancesTest::makeRecords(3), false);
        manager().selectOnlyWithUndo(manager().instances().first());
        workspace()->enableWorkspaceAfterJob();
    }

    void TearDown() override
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        param->setBodyRadius(saved.bodyRadius, false);
        param->setHeadRatio(saved.headRatio, false);
        param->setTouchRadius(saved.touchRadius, false);
        param->setHeadLength(saved.headLength, false);
        param->setLiftHeight(saved.liftHeight);
        param->setBaseThickness(saved.baseThickness, false);
        manager().removeInstances(manager().instanceRecordList());
        window.reset();
        OrvoMessageBox::setAnswerProvider({});
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    QPushButton* okButton() const { return workspace()->findChild<QWidget*>(QStringLiteral("OrvoOnePrintWid"))->findChild<QPushButton*>(QStringLiteral("pushButton_OK")); }

    std::unique_ptr<OrvoMainWindow> window;
    OrvoSupportParam::Snapshot saved{};
    int boxes = 0;
};

TEST_F(QuickPrint, StartsWithEveryModelSelectedAndAnArrangementWithOrientation)
{
    QSignalSpy arrange(workspace(), &OrvoMainWidget::autoArrange);
    okButton()->click();
    ASSERT_EQ(arrange.count(), 1);
    EXPECT_EQ(arrange.first().at(0).toInt(), 1);
    EXPECT_EQ(manager().selectedInstances().size(), 3);
    EXPECT_TRUE(workspace()->oneClickPrintRunning());
    // A second press while the run goes on starts nothing more.
    workspace()->oneClickPrintStart();
    EXPECT_EQ(arrange.count(), 1);
}

TEST_F(QuickPrint, TheArrangementsEndSetsTheSupportParameters)
{
    workspace()->oneClickPrintStart();
    // The arranger answers on the worker thread; the support run cannot
    // start without a 3D view, which ends the chain.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !workspace()->oneClickPrintRunning(); }, 10000));
    const OrvoSupportParam::Snapshot now = OrvoSupportParam::instance()->snapshot();
    EXPECT_FLOAT_EQ(now.bodyRadius, 1.0f);
    EXPECT_FLOAT_EQ(now.headRatio, 0.8f);
    EXPECT_FLOAT_EQ(now.touchRadius, 0.5f);
    EXPECT_FLOAT_EQ(now.headLength, 3.0f);
    EXPECT_FLOAT_EQ(now.liftHeight, 5.0f);
    EXPECT_FLOAT_EQ(now.baseThickness, 1.0f);
    EXPECT_TRUE(okButton()->isEnabled());
    EXPECT_FALSE(okButton()->isChecked());
}

TEST_F(QuickPrint, ACancelledArrangementResetsTheButtonAndEndsTheRun)
{
    okButton()->setChecked(true);
    okButton()->setEnabled(false);
    workspace()->oneClickPrintStart();
    workspace()->cancelProcLayout();
    EXPECT_FALSE(workspace()->oneClickPrintRunning());
    EXPECT_TRUE(okButton()->isEnabled());
    EXPECT_FALSE(okButton()->isChecked());

    // A manual arrangement afterwards is no Quick Print: nothing is set.
    OrvoSupportParam::instance()->setBodyRadius(2.5f, false);
    workspace()->procLayoutInstances();
    EXPECT_FLOAT_EQ(OrvoSupportParam::instance()->snapshot().bodyRadius, 2.5f);
}

TEST_F(QuickPrint, CancelEndsTheRun)
{
    workspace()->oneClickPrintStart();
    workspace()->cancelAllStuff();
    EXPECT_FALSE(workspace()->oneClickPrintRunning());
}

}  // namespace
