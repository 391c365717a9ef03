// The dental, 3D text and scan-repair rows between the real world view and
// the workspace, its panels and workers, under a real OpenGL context.
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "dental/OrvoFontWidget.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "instances/OrvoModelInstanceManager.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

QStringList g_connectWarnings;

void recordConnectWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("QObject::connect")))
        g_connectWarnings << message;
}

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return TestEnvironment::waitFor(done, ms);
}

class DentalViewRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestEnvironment::hasGlDisplay())
            GTEST_SKIP() << "needs a display";
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox&) {
            ++boxes;
            return 1;
        });
        g_connectWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordConnectWarnings);
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        qInstallMessageHandler(previous);
        view = window->mainWidget()->worldView();
        if (!view)
            GTEST_SKIP() << "no OpenGL 2.1 here";
    }

    void TearDown() override
    {
        OrvoModelInstanceManager::instance().removeInstances(OrvoModelInstanceManager::instance().instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
        OrvoMessageBox::setAnswerProvider({});
    }

    OrvoMainWidget* workspace() const { return window->mainWidget(); }

    std::unique_ptr<OrvoMainWindow> window;
    OrvoWorldView* view = nullptr;
    int boxes = 0;
};

// The rows by name (panel to view, dental panel to workspace) resolve too.
TEST_F(DentalViewRows, BuildWithTheViewMakesNoFailedConnections)
{
    EXPECT_TRUE(g_connectWarnings.isEmpty()) << g_connectWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DentalViewRows, FontChangeOfTheViewReachesTheTextWorker)
{
    QSignalSpy toWorker(workspace(), &OrvoMainWidget::changeModleProperty);
    OrvoFontProperty property;
    property.fontFile = QStringLiteral("stcaiyun.ttf");
    property.text = QStringLiteral("AB");
    Q_EMIT view->ChangeFontProperty(property);
    ASSERT_EQ(toWorker.count(), 1);
    EXPECT_EQ(toWorker.at(0).at(0).value<OrvoFontProperty>().text, "AB");
}

// The view refills its pose list on the next move: the request carries a copy.
// A click on no model ends the operation without a warning.
TEST_F(DentalViewRows, TextClickStartsOneMergeWithACopyOfThePosesThatEndsOnce)
{
    QSignalSpy merges(workspace(), &OrvoMainWidget::modelForAddFont);
    QList<orvoFontMatrixProperty> poses{orvoFontMatrixProperty{}, orvoFontMatrixProperty{}};
    poses[1].position = QVector3D(1, 2, 3);
    Q_EMIT view->text3DUnionModel(&poses, nullptr, {QStringLiteral("A"), QStringLiteral("B")});
    poses.clear();
    ASSERT_EQ(merges.count(), 1);
    const auto sent = merges.at(0).at(0).value<QList<orvoFontMatrixProperty>>();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].position, QVector3D(1, 2, 3));
    EXPECT_TRUE(workspace()->jobUiStates()->operationRunning());
    EXPECT_TRUE(waitFor([&] { return !workspace()->jobUiStates()->operationRunning(); }));
    EXPECT_EQ(boxes, 0);
}

TEST_F(DentalViewRows, ScanRepairRequestOfTheViewKeepsItsPlane)
{
    QSignalSpy requests(workspace(), &OrvoMainWidget::scanDentalModelForReapair);
    Q_EMIT view->scanDentalModelReapair(nullptr, 2.0f, 6.0f, QVector3D(0, 1, 0), QVector3D(1, 2, 3));
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(3).value<QVector3D>(), QVector3D(0, 1, 0));
    EXPECT_EQ(requests.at(0).at(4).value<QVector3D>(), QVector3D(1, 2, 3));
    EXPECT_TRUE(waitFor([&] { return !workspace()->jobUiStates()->operationRunning(); }));
}

TEST_F(DentalViewRows, ViewDrivesTheScanRepairPanel)
{
    OrvoScanDentalModelReapairForm* panel = workspace()->scanRepairPanel();
    auto* repair = panel->findChild<QPushButton*>(QStringLiteral("pushButton"));
    Q_EMIT view->scanBtnEnable(true);
    EXPECT_TRUE(repair->isEnabled());
    Q_EMIT view->setScanDentalBntDisable();
    EXPECT_FALSE(repair->isEnabled());

    QSignalSpy heights(panel, &OrvoScanDentalModelReapairForm::setPlanePosition);
    Q_EMIT view->setPlanePos(3.5f);
    ASSERT_EQ(heights.count(), 1);
    EXPECT_FLOAT_EQ(heights.at(0).at(0).toFloat(), 3.5f);

    QSignalSpy asks(panel, &OrvoScanDentalModelReapairForm::reapairScanModel);
    Q_EMIT view->setPlaneNormalAndPoint(QVector3D(0, 0, 1), QVector3D(4, 5, 6));
    Q_EMIT view->scanBtnEnable(true);
    repair->click();
    ASSERT_EQ(asks.count(), 1);
    EXPECT_EQ(asks.at(0).at(3).value<QVector3D>(), QVector3D(4, 5, 6)) << "three points: the reported plane";
    EXPECT_FALSE(repair->isEnabled()) << "off until the view enables it again";
}

}  // namespace
