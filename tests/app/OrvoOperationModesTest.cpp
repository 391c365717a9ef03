// Operation modes over a built workspace: which panel comes in or goes out,
// how, and the order of the mode announcements.
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "instances/OrvoRotation.h"

#include <gtest/gtest.h>

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// Drives the operation modes of a real main window by clicking its tool buttons or calling
// onChangeOperationMode, then reads back the mode, the announcements and the geometry of the
// panels. A mode number leads to a panel and the panel to its slide animation, so most checks go
// through that chain. Slides are not waited for: a test sets the animation's current time to its
// end, which puts the panel at rest at once. Signal spies are created after the preparing clicks,
// so they hold just the announcements under test. The parameterised tests at the end check the
// placement arithmetic without a window.
class OperationModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1280, 800);
        window->show();
        // Delivers the pending show and resize events, so that positions and widths read by the
        // tests come from a laid-out window.
        QCoreApplication::processEvents();
        // QAbstractButton::click() does nothing on a disabled button, and no test here loads a
        // model, so the tools are enabled by hand.
        workspace()->setModelToolsEnabled(true);
    }

    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    OrvoOperationModes* modes() const { return workspace()->operationModes(); }
    QPushButton* button(const char* name) const
    {
        return workspace()->toolBars()->button(QLatin1String(name));
    }
    // The animation is looked up by panel, not by mode, so this is for modes that have a panel,
    // unlike 8, 17 or -1 below.
    QPropertyAnimation* animationOf(int mode) const { return modes()->animation(modes()->panel(mode)); }

    // Flattens the first argument of each recorded signal into a list, so one comparison covers
    // the number of announcements, their values and their order.
    static QList<int> announced(const QSignalSpy& spy)
    {
        QList<int> modes;
        for (const QList<QVariant>& call : spy)
            modes << call.at(0).toInt();
        return modes;
    }

    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(OperationModes, AnotherLeftToolPassesThroughNoToolAndSlidesItsPanelIn)
{
    button("LeftToolMove")->click();
    ASSERT_EQ(workspace()->operationMode(), 2);
    // Finishes the 300 ms slide of the first panel, so the next click starts from a panel that is
    // fully in view.
    animationOf(2)->setCurrentTime(300);
    QSignalSpy modesSeen(workspace(), &OrvoMainWidget::operationModeChanged);

    button("LeftToolRot")->click();

    EXPECT_FALSE(button("LeftToolMove")->isChecked());
    EXPECT_EQ(announced(modesSeen), (QList<int>{0, 0, 0, 3})) << "once through 0 per other button of the group";
    QWidget* position = modes()->panel(2);
    // The target is read from the animation, not from the widget, because the slide has only just
    // begun. With a panel 300 wide the target x would be 5 - 300 = -295.
    EXPECT_EQ(animationOf(2)->endValue().toPoint(), QPoint(5 - position->width(), -10)) << "position slides out";
    QWidget* rotation = modes()->panel(3);
    QPropertyAnimation* slide = animationOf(3);
    EXPECT_TRUE(rotation->isVisible());
    EXPECT_EQ(slide->startValue().toPoint(), QPoint(-rotation->width(), -10));
    EXPECT_EQ(slide->endValue().toPoint(), QPoint(-10, -10));
    EXPECT_EQ(slide->duration(), 300);
}

TEST_F(OperationModes, UncheckingTheToolLeavesFivePixelsOfItsPanelInView)
{
    button("LeftToolSize")->click();
    animationOf(4)->setCurrentTime(300);
    QSignalSpy modesSeen(workspace(), &OrvoMainWidget::operationModeChanged);
    QSignalSpy clicked(workspace(), &OrvoMainWidget::toolClicked);
    button("LeftToolSize")->click();

    EXPECT_EQ(announced(modesSeen), (QList<int>{0}));
    // Stops the test here if nothing was recorded, because at(0) below needs an entry.
    ASSERT_EQ(clicked.count(), 1);
    // The arguments are the tool's own mode and its new checked state, so unchecking reports 4
    // although the workspace goes to mode 0.
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{4, false}));
    QWidget* size = modes()->panel(4);
    QPropertyAnimation* slide = animationOf(4);
    EXPECT_EQ(slide->endValue().toPoint(), QPoint(5 - size->width(), -10));
    EXPECT_EQ(slide->duration(), 200);
    // Jumps to the end by the animation's own duration, since sliding out takes 200 ms and sliding
    // in 300 ms.
    slide->setCurrentTime(slide->duration());
    EXPECT_TRUE(size->isVisible());
    EXPECT_EQ(size->x() + size->width(), 5);
}

TEST_F(OperationModes, HandEditingOfSupportsLocksTheSceneToolsUntilItEnds)
{
    const char* const locked[] = {"TopToolNew", "TopToolOpen", "TopToolUndo", "TopToolRedo",
                                  "LeftToolMove", "TopToolExportSTL", "TopToolRepair"};
    workspace()->onChangeOperationMode(6);
    for (const char* name : locked)
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // Going from 6 to 5 ends the lock. Undo and redo are expected to be enabled too, although this
    // test has edited nothing.
    workspace()->onChangeOperationMode(5);
    for (const char* name : locked)
        EXPECT_TRUE(button(name)->isEnabled()) << name << " comes back whatever it was before";
}

TEST_F(OperationModes, ModesWithoutAPanelMoveNothingAndAreStillAnnounced)
{
    button("LeftToolMove")->click();
    QWidget* position = modes()->panel(2);
    // The panel must be at rest before its position is stored; a slide still running could move it
    // and blur the comparison.
    animationOf(2)->setCurrentTime(300);
    const QPoint before = position->pos();
    for (int mode : {8, 17, -1}) {
        // A new spy for each mode keeps the lists apart. The expected list has one entry, so no 0
        // is announced in between, unlike a change of tool by button.
        QSignalSpy modesSeen(workspace(), &OrvoMainWidget::operationModeChanged);
        workspace()->onChangeOperationMode(mode);
        EXPECT_EQ(announced(modesSeen), (QList<int>{mode}));
        EXPECT_EQ(workspace()->operationMode(), mode);
        EXPECT_EQ(position->pos(), before) << mode;
    }
}

TEST_F(OperationModes, FaceSelectionPinsTheRotationPanelAndEndsWithoutASecondSlide)
{
    button("LeftToolRot")->click();
    QPropertyAnimation* slide = animationOf(3);
    slide->setCurrentTime(300);
    // The cast is unchecked: it relies on the panel of mode 3 being an OrvoRotation.
    auto* rotation = static_cast<OrvoRotation*>(modes()->panel(3));

    rotation->faceSelectButton()->click();
    EXPECT_EQ(workspace()->operationMode(), 9);
    EXPECT_EQ(rotation->pos(), QPoint(-10, -10));
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);

    // Leaving face picking returns straight to 3 without passing through 0. A stopped animation
    // shows that the panel was not sent through another slide-in.
    QSignalSpy modesSeen(workspace(), &OrvoMainWidget::operationModeChanged);
    rotation->faceSelectButton()->click();
    EXPECT_EQ(announced(modesSeen), (QList<int>{3}));
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped) << "the panel stays where it is";
    EXPECT_EQ(rotation->pos(), QPoint(-10, -10));

    // Enters face picking again, so that the change to mode 2 has a checked button to release.
    rotation->faceSelectButton()->click();
    workspace()->onChangeOperationMode(2);
    EXPECT_FALSE(rotation->faceSelectButton()->isChecked()) << "another tool ends face picking";
}

TEST_F(OperationModes, DefaultToggleUnchecksBothSetsAndEndsInNoTool)
{
    button("LeftToolSupport")->click();
    // setChecked emits toggled but not clicked, so this checks the button without a user's click.
    button("TopToolCopy")->setChecked(true);
    Q_EMIT workspace()->buttonToggledDefult(0, true);
    EXPECT_EQ(workspace()->operationMode(), 0);
    EXPECT_FALSE(button("LeftToolSupport")->isChecked());
    EXPECT_FALSE(button("TopToolCopy")->isChecked());
}

TEST_F(OperationModes, EveryToolButtonAsksForItsOwnMode)
{
    const std::pair<const char*, int> tools[] = {
        {"LeftToolMove", 2}, {"LeftToolRot", 3}, {"LeftToolSize", 4}, {"LeftToolSupport", 5},
        {"LeftToolText3d", 7}, {"LeftToolBool", 10}, {"LeftToolSplit", 11}, {"LeftToolDentalsort", 12},
        {"LeftToolScanDentalReapair", 13}, {"LeftToolHollow", 14}, {"TopToolCopy", 15}, {"TopToolRepair", 16},
    };
    // Nothing is unchecked between the clicks, so each tool also has to take over from the one
    // before it, across both tool bars.
    for (const auto& [name, mode] : tools) {
        button(name)->click();
        EXPECT_EQ(workspace()->operationMode(), mode) << name;
        EXPECT_TRUE(button(name)->isChecked()) << name;
    }
    // The loop ended with this button checked, so a second click unchecks it and leaves no tool.
    button("TopToolRepair")->click();
    EXPECT_EQ(workspace()->operationMode(), 0);
}

TEST_F(OperationModes, CheckingATopToolUnchecksTheLeftSet)
{
    button("LeftToolMove")->click();
    button("TopToolCopy")->click();
    EXPECT_FALSE(button("LeftToolMove")->isChecked());
    EXPECT_EQ(workspace()->operationMode(), 15);
    button("LeftToolSize")->click();
    EXPECT_FALSE(button("TopToolCopy")->isChecked());
}

TEST_F(OperationModes, DuplicatePanelStandsUnderItsButtonAndGoesAway)
{
    button("TopToolCopy")->click();
    QWidget* copy = modes()->panel(15);
    animationOf(15)->setCurrentTime(300);
    const QPoint anchor = button("TopToolCopy")->pos();
    EXPECT_TRUE(copy->isVisible());
    // The same rule as underButton: 40 right of the button's left edge is the centre line, and 70
    // below its top is the panel's top.
    EXPECT_EQ(copy->pos(), QPoint(int(anchor.x() + 40 - copy->width() * 0.5), anchor.y() + 70));
    button("TopToolCopy")->click();
    EXPECT_FALSE(copy->isVisible());
}

TEST_F(OperationModes, SupportModeNamesThePrinterFirst)
{
    QSignalSpy info(workspace(), &OrvoMainWidget::sig_PrinterInfo);
    QSignalSpy sizes(workspace(), &OrvoMainWidget::updateWidgetsSize);
    workspace()->onChangeOperationMode(5);
    // Exact counts, so a repeated emission on entering the mode fails as well as a missing one.
    EXPECT_EQ(info.count(), 1);
    EXPECT_EQ(sizes.count(), 1);
}

TEST_F(OperationModes, TakingPanelsAwayResetsTheCutAndScanPlanes)
{
    QSignalSpy clip(workspace(), &OrvoMainWidget::clipPlaneSet);
    QSignalSpy plane(workspace(), &OrvoMainWidget::referencePlaneAdjust);
    QWidget scanPanel(workspace());
    QWidget splitPanel(workspace());
    scanPanel.resize(200, 100);
    splitPanel.resize(200, 100);
    modes()->setButtonPanel(13, &scanPanel);
    modes()->setButtonPanel(11, &splitPanel);
    workspace()->onChangeOperationMode(11);
    workspace()->onChangeOperationMode(13);
    workspace()->onChangeOperationMode(0);
    EXPECT_FALSE(splitPanel.isVisible());
    EXPECT_FALSE(scanPanel.isVisible());
    ASSERT_GE(clip.count(), 1);
    // The last emission is what counts, as the switches between the modes may emit others before
    // it. The count is asserted first because last() needs a non-empty list.
    EXPECT_EQ(clip.last(), QList<QVariant>{false});
    ASSERT_GE(plane.count(), 1);
    EXPECT_EQ(plane.last(), QList<QVariant>{0});
}

struct UnderButtonCase
{
    const char* name;
    int anchorX;
    int panelWidth;
    int workspaceWidth;
    bool keepInside;
    int expectedX;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const UnderButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnderButton : public ::testing::TestWithParam<UnderButtonCase>
{
};

TEST_P(UnderButton, CentresOnTheButtonAndKeepsOnlySomePanelsInside)
{
    const UnderButtonCase& c = GetParam();
    const QPoint place = OrvoOperationModes::underButton(QPoint(c.anchorX, 0), c.panelWidth, c.workspaceWidth,
                                                         c.keepInside);
    // The button's y is 0 in all cases, so the expected y is the fixed drop of 70.
    EXPECT_EQ(place, QPoint(c.expectedX, 70));
}

// x is anchor + 40 - width / 2, cut to an integer: 400 + 40 - 100.5 = 339.5 gives 339. For 1100
// and width 500 it is 890, and the right edge 1390 passes 1280; keepInside pulls it back to 1280 -
// 500 = 780, otherwise 890 stands. Names are single words because GoogleTest allows no spaces in
// them.
INSTANTIATE_TEST_SUITE_P(
    Placements, UnderButton,
    ::testing::Values(UnderButtonCase{"Centred", 400, 200, 1280, false, 340},
                      UnderButtonCase{"OddWidthTruncates", 400, 201, 1280, false, 339},
                      UnderButtonCase{"WideLabelPanelKeptInside", 1100, 500, 1280, true, 780},
                      UnderButtonCase{"WideCutPanelMayStandOutside", 1100, 500, 1280, false, 890},
                      UnderButtonCase{"FitsWithoutMoving", 600, 300, 1280, true, 490}),
    [](const ::testing::TestParamInfo<UnderButtonCase>& info) { return std::string(info.param.name); });

}  // namespace
