// The workspace's tool bars: layer label, account buttons, undo buttons,
// the instance menu and where the floating widgets go.
#include "../instances/InstancesTestHelpers.h"

#include "app/OrvoDissectionSlider.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/User.h"
#include "slicing/RightTools/RightTools.h"

#include "network/NetworkTestHelpers.h"
#include "network/OrvoCloudToken.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>

namespace {

struct LayerLabelCase
{
    // The instantiation below uses this as the test's suffix, so it must be unique in the table
    // and hold letters and digits only.
    const char* name;
    float thickness;
    int layer;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayerLabelCase.
void PrintTo(const LayerLabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerLabel : public ::testing::TestWithParam<LayerLabelCase>
{
};

TEST_P(LayerLabel, ShowsHeightWithThreeDecimalsOverTheLayer)
{
    const LayerLabelCase& c = GetParam();
    EXPECT_EQ(OrvoWorkspaceToolBars::layerLabelText(c.thickness, c.layer), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LayerLabel,
    ::testing::Values(LayerLabelCase{"TwentyFifthLayer", 0.05f, 25, "1.250\n25"},
                      LayerLabelCase{"Bottom", 0.05f, 0, "0.000\n0"},
                      LayerLabelCase{"HalfRoundsAwayFromZero", 0.125f, 1, "0.130\n1"},
                      LayerLabelCase{"HalfRoundsAwayFromZeroOdd", 0.125f, 3, "0.380\n3"},
                      LayerLabelCase{"FinerThanHundredthsIsCut", 0.001f, 3, "0.000\n3"}),
    [](const ::testing::TestParamInfo<LayerLabelCase>& info) { return std::string(info.param.name); });

TEST(LayerLabelGeometry, FollowsTheHandleAndStaysAtTheFootWithoutLayers)
{
    const QRect bar(1000, 13, 83, 600);
    const QRect slider(23, 80, 20, 400);
    // The slider's rectangle is relative to the bar, so their offsets add up: x = 1000 + 23 - 45 =
    // 978, and at value 50 of 100 y = 13 + 80 + 400 * (1 - 0.5) - 10 = 283.
    EXPECT_EQ(OrvoWorkspaceToolBars::layerLabelGeometry(bar, slider, 50, 100), QRect(978, 283, 40, 30));
    EXPECT_EQ(OrvoWorkspaceToolBars::layerLabelGeometry(bar, slider, 100, 100), QRect(978, 83, 40, 30));
    EXPECT_EQ(OrvoWorkspaceToolBars::layerLabelGeometry(bar, slider, 0, 0), QRect(978, 483, 40, 30))
        << "an empty slider puts the label at its foot, not at a division by zero";
}

// Runs a real main window for each test. User and the instance manager are process-wide singletons
// that outlive it, so TearDown() signs out and removes the instances; otherwise they would reach
// the next test.
class ToolBars : public ::testing::Test
{
protected:
    void SetUp() override { open(); }

    void TearDown() override
    {
        User::instance().signOut();
        manager().removeInstances(manager().instanceRecordList());
        window.reset();
    }

    void open()
    {
        // The old window is destroyed first; the assignment alone would build the new one while
        // the old still exists.
        window.reset();
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1280, 800);
        window->show();
        // Delivers the pending show and resize events, so that the tests read settled visibility
        // and geometry.
        QCoreApplication::processEvents();
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    QPushButton* button(const char* name) const
    {
        return workspace()->toolBars()->button(QLatin1String(name));
    }

    std::unique_ptr<OrvoMainWindow> window;
};

struct AccountCase
{
    const char* name;
    bool remember;
    bool logout;
    bool userHasToken;
    bool settingsHaveToken;
    bool signedIn;
};

void PrintTo(const AccountCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes its parameter through WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside that of ToolBars.
class AccountButtons : public ToolBars, public ::testing::WithParamInterface<AccountCase>
{
protected:
    // Leaves the window unopened: the test has to write its settings first and then calls open()
    // itself. TearDown() is still the inherited one.
    void SetUp() override {}
};

TEST_P(AccountButtons, ShowSignInUnlessTheCloudUserIsRemembered)
{
    const AccountCase& c = GetParam();
    {
        QSettings settings;
        // Clears what an earlier case stored, since userToken is written by just one of them.
        settings.remove(QStringLiteral("USERINFO"));
        settings.beginGroup(QStringLiteral("USERINFO"));
        settings.setValue(QStringLiteral("userID"), QStringLiteral("42"));
        settings.setValue(QStringLiteral("username"), QStringLiteral("ana"));
        settings.setValue(QStringLiteral("isRemeber"), c.remember);
        settings.setValue(QStringLiteral("logout"), c.logout);
        if (c.settingsHaveToken)
            settings.setValue(QStringLiteral("userToken"), QStringLiteral("plain-token"));
    }
    if (c.userHasToken)
        User::instance().signIn(42, QStringLiteral("stored-token"), QStringLiteral("ana"));
    // The sign-in window reads the token from the credential store, which an
    // earlier version's plain settings token moves into.
    const auto store = std::make_shared<MemoryCredentialStore>();
    OrvoCloudToken::setStore(store);
    open();
    OrvoCloudToken::setStore(nullptr);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("USERINFO/userToken")));
    // A token is expected in the store only if it came from the plain settings; the User's
    // "stored-token" must not turn up here.
    EXPECT_EQ(store->secrets.value(QStringLiteral("userToken")),
              c.settingsHaveToken ? QStringLiteral("plain-token") : QString());
    EXPECT_EQ(button("LeftToolLogin")->isVisible(), !c.signedIn);
    EXPECT_EQ(button("LeftToolLoginUser")->isVisible(), c.signedIn);
    // Opening the window without a sign-in must leave logout set. NotRememberedDespiteToken wrote
    // false above, so in that case the true value has to come from the start-up itself.
    if (c.signedIn)
        EXPECT_EQ(button("LeftToolLoginUser")->toolTip(), QStringLiteral("ana"));
    else
        EXPECT_TRUE(QSettings().value(QStringLiteral("USERINFO/logout")).toBool());
}

// Being signed in takes remember true, logout false and a token from either place. The second and
// third rows each break just one of these conditions.
INSTANTIATE_TEST_SUITE_P(
    States, AccountButtons,
    ::testing::Values(AccountCase{"Remembered", true, false, true, false, true},
                      AccountCase{"NotRememberedDespiteToken", false, false, true, false, false},
                      AccountCase{"LoggedOut", true, true, true, false, false},
                      AccountCase{"TokenInPlainSettingsMovesToTheStore", true, false, false, true, true}),
    [](const ::testing::TestParamInfo<AccountCase>& info) { return std::string(info.param.name); });

TEST_F(ToolBars, UndoAndRedoFollowTheStack)
{
    EXPECT_FALSE(button("TopToolUndo")->isEnabled());
    EXPECT_FALSE(button("TopToolRedo")->isEnabled());
    workspace()->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    EXPECT_TRUE(button("TopToolUndo")->isEnabled());
    // Made after the push, so the count of one belongs to the undo click alone.
    QSignalSpy slicing(workspace()->jobPanel(), &RightTools::slicingBtnEnabled);
    button("TopToolUndo")->click();
    EXPECT_FALSE(button("TopToolUndo")->isEnabled());
    EXPECT_TRUE(button("TopToolRedo")->isEnabled());
    ASSERT_EQ(slicing.count(), 1);
    EXPECT_EQ(slicing.at(0), QList<QVariant>{false}) << "an empty scene cannot be sliced";
    // Turns the buttons off although the stack can still redo; refreshUndoRedoButtons() then
    // brings the state back in line with the stack.
    workspace()->disableUndoRedoButtons();
    EXPECT_FALSE(button("TopToolRedo")->isEnabled());
    workspace()->refreshUndoRedoButtons();
    EXPECT_TRUE(button("TopToolRedo")->isEnabled());
}

TEST_F(ToolBars, CheckedStateOfOneSetOrBoth)
{
    struct Case
    {
        int mode;
        bool leftCleared;
        bool topCleared;
    };
    // Mode 0 clears both sets, 7 just the left one and 3 just the top one. Each round checks both
    // buttons again, since the round before has cleared at least one.
    for (const Case& c : {Case{0, true, true}, Case{7, true, false}, Case{3, false, true}}) {
        for (const char* name : {"LeftToolMove", "TopToolCopy"})
            button(name)->setChecked(true);
        workspace()->setToolButtonsChecked(false, c.mode);
        EXPECT_EQ(!button("LeftToolMove")->isChecked(), c.leftCleared) << c.mode;
        EXPECT_EQ(!button("TopToolCopy")->isChecked(), c.topCleared) << c.mode;
    }
}

TEST_F(ToolBars, InstanceMenuActsOnTheSelectionAndOpensOnlyWithOne)
{
    workspace()->on_Rightbtn_clicked(QPoint(10, 10));  // nothing selected: returns, no modal menu
    manager().addInstancesInPlace(
        {InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(5, 5, 5)), QStringLiteral("/m/a.stl"))});
    ASSERT_FALSE(manager().selectedInstances().isEmpty());
    QSignalSpy operations(workspace()->jobPanel(), &RightTools::opereteModelInstances);
    const QList<QAction*> actions = workspace()->toolBars()->instanceActions();
    ASSERT_EQ(actions.size(), 7);
    const std::pair<QString, int> expected[] = {
        {QStringLiteral("To Platform"), 7}, {QStringLiteral("Centered"), 8}, {QStringLiteral("Duplicate"), 2},
        {QStringLiteral("Mirror X"), 4}, {QStringLiteral("Mirror Y"), 5}, {QStringLiteral("Mirror Z"), 6},
    };
    // Stops before the seventh action, Delete, of which only the text is checked. Triggering the
    // actions directly keeps the modal menu closed.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->text(), expected[i].first);
        actions[i]->trigger();
        ASSERT_EQ(operations.count(), i + 1);
        EXPECT_EQ(operations.at(i).at(1).toInt(), expected[i].second) << expected[i].first.toStdString();
        EXPECT_EQ(operations.at(i).at(0).value<QVector<OrvoModelInstance*>>().size(), 1);
    }
    EXPECT_EQ(actions[6]->text(), QStringLiteral("Delete"));
}

TEST_F(ToolBars, FloatingWidgetsFollowTheWorkspaceSize)
{
    OrvoMainWidget* area = workspace();
    const int jobWidth = area->jobPanel()->width();
    // Centred in the space left of the job panel, then 30 further left: an area 1280 wide with a
    // panel of 300 would give 640 - 200 - 150 - 30 = 260.
    const int x = int(area->width() * 0.5 - 400 * 0.5 - jobWidth * 0.5 - 30);
    EXPECT_EQ(g_progressBar->pos(), QPoint(x, area->height() - 50));
    // QRect::right() is left + width - 1, so the cancel button starts on the progress bar's last
    // pixel column, at x + 399 for a width of 400.
    EXPECT_EQ(g_cancelJobButton->pos(), QPoint(g_progressBar->geometry().right(), area->height() - 50));
    EXPECT_EQ(g_progressBar->size(), QSize(400, 50));

    QWidget* view = area->viewArea();
    QWidget* bar = area->toolBars()->viewSelector();
    EXPECT_EQ(bar->geometry(), QRect(view->width() - 83, 13, 83, view->height() - 120));
    // Relative to the bar: with a view 700 high the bar is 580 high and the slider 460, so it runs
    // from 80 to 540 and ends 40 above the bar's foot.
    EXPECT_EQ(area->toolBars()->layerSlider()->geometry(), QRect(23, 80, 20, view->height() - 240));
    QPushButton* rightSwitch = button("rightToolSwitch");
    EXPECT_EQ(rightSwitch->pos(), QPoint(bar->width() - rightSwitch->width(), bar->height() / 2));
}

TEST_F(ToolBars, JobPanelSwitchSlidesTheViewToFullWidthAndBack)
{
    OrvoMainWidget* area = workspace();
    const int top = button("TopToolNew")->parentWidget()->height();
    ASSERT_EQ(top, OrvoWorkspaceToolBars::kTopBarHeight);
    const int w = area->width();
    const int h = area->height();
    const int left = area->toolBars()->leftFrame()->width();
    const int job = area->jobPanel()->width();
    QSignalSpy switched(area, &OrvoMainWidget::m_rightButtonClicked);

    area->onRightBtnClicked(true);
    QPropertyAnimation* geometry = nullptr;
    // The end value of the animation is checked, so the test need not wait for the slide to
    // finish.
    for (QPropertyAnimation* animation : area->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (animation->targetObject() == area->viewArea() && animation->propertyName() == "geometry")
            geometry = animation;
    }
    ASSERT_NE(geometry, nullptr);
    // With the switch on, the end width is the full w, with neither the left frame nor the job
    // panel taken off, and the height leaves out the top bar.
    EXPECT_EQ(geometry->endValue().toRect(), QRect(left, top, w, h - top));
    EXPECT_EQ(geometry->duration(), 200);
    EXPECT_EQ(geometry->easingCurve().type(), QEasingCurve::InSine);

    area->onRightBtnClicked(false);
    EXPECT_EQ(geometry->endValue().toRect(), QRect(left, top, w - left - job, h)) << "height H, not H - bar";
    EXPECT_EQ(switched.count(), 2);
}

TEST_F(ToolBars, LayerLabelAppearsWithAHandleAndGoesWithTheFocus)
{
    OrvoDissectionSlider* slider = workspace()->toolBars()->layerSlider();
    QLabel* label = workspace()->toolBars()->layerSliderLabel();
    // Set before the value, because the label's height depends on it: 40 * 0.05 = 2.000.
    slider->setThickness(0.05f);
    slider->setUpperValue(40, true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("2.000\n40"));
    workspace()->onSliderLostFocus();
    EXPECT_FALSE(label->isVisible());
}

}  // namespace
