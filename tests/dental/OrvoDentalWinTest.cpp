// The dental layout panel: the start/cancel toggle of the general
// arrangement and its reset, the exclusive mode buttons and Apply.
#include "dental/OrvoDentalWin.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Drives the real panel with its own buttons. The arrange function is replaced by one that records
// the mode, so Apply can be tested without a scene.
class DentalWin : public ::testing::Test
{
protected:
    DentalWin()
    {
        panel.setArrangeFunction([this](int mode) { applied.append(mode); });
    }
    OrvoDentalWin panel{nullptr};
    QList<int> applied;
};

TEST_F(DentalWin, AutoArrangeStartsCancelsAndStartsAgain)
{
    QSignalSpy starts(&panel, &OrvoDentalWin::autoArrange);
    QSignalSpy cancels(&panel, &OrvoDentalWin::cancelLayout);
    QSignalSpy spacing(&panel, &OrvoDentalWin::postModelSpaceValue);
    QSignalSpy texts(&panel, &OrvoDentalWin::reloadLanguage);
    // Setting the value already sends the spacing once, so the spy is cleared; the counts below
    // then cover the presses alone.
    panel.spacingBox()->setValue(3.5);
    spacing.clear();
    QStringList order;
    // Separate spies cannot show the order between two signals, so both write into one list.
    QObject::connect(&panel, &OrvoDentalWin::postModelSpaceValue, &panel, [&] { order << "spacing"; });
    QObject::connect(&panel, &OrvoDentalWin::autoArrange, &panel, [&] { order << "start"; });
    // The presses start, cancel and start again. That gives two starts and one cancel, and the
    // spacing goes out with the starts only.
    panel.autoArrangeButton()->click();
    panel.autoArrangeButton()->click();
    panel.autoArrangeButton()->click();
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(cancels.count(), 1);
    ASSERT_EQ(spacing.count(), 2);
    EXPECT_DOUBLE_EQ(spacing.at(0).at(0).toDouble(), 3.5);
    EXPECT_EQ(order, QStringList({"spacing", "start", "spacing", "start"})) << "the spacing goes before the start";
    // The label text is announced on all three presses, the cancel included.
    ASSERT_EQ(texts.count(), 3);
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("Position"));
}

TEST_F(DentalWin, ARunThatEndsByItselfLetsTheNextPressStartAgain)
{
    QSignalSpy starts(&panel, &OrvoDentalWin::autoArrange);
    QSignalSpy cancels(&panel, &OrvoDentalWin::cancelLayout);
    panel.autoArrangeButton()->click();
    // False means that the next press would cancel. The end of the run has to set it back, or the
    // following press would cancel a run that is already over.
    EXPECT_FALSE(panel.arrangeNext());
    panel.onAutoArrangeEnded();
    panel.autoArrangeButton()->click();
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(cancels.count(), 0) << "no cancel of a run that is over";
}

TEST_F(DentalWin, TheSpacingIsSentAtOnceWithinItsRange)
{
    QSignalSpy spacing(&panel, &OrvoDentalWin::postModelSpaceValue);
    panel.spacingBox()->setValue(7);
    // Out-of-range values are clamped before they are sent: 0.1 becomes 0.5 and 80 becomes 50.
    // Each of the three settings changes the stored value, so each sends one signal.
    panel.spacingBox()->setValue(0.1);
    panel.spacingBox()->setValue(80);
    ASSERT_EQ(spacing.count(), 3);
    EXPECT_DOUBLE_EQ(spacing.at(0).at(0).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(spacing.at(1).at(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(spacing.at(2).at(0).toDouble(), 50.0);
    EXPECT_TRUE(applied.isEmpty()) << "the dental layout never reads the spacing";
}

TEST_F(DentalWin, ModeButtonsAreExclusiveAndApplyNeedsOne)
{
    QPushButton* lying = panel.lyingButton();
    QPushButton* upright = panel.uprightButton();
    EXPECT_TRUE(lying->isChecked());
    EXPECT_FALSE(upright->isChecked());
    EXPECT_EQ(panel.mode(), OrvoDentalWin::kLying);
    upright->click();
    EXPECT_FALSE(lying->isChecked());
    EXPECT_EQ(panel.mode(), OrvoDentalWin::kUpright);
    EXPECT_TRUE(panel.applyButton()->isEnabled());
    panel.applyButton()->click();
    // The two buttons exclude each other but still allow neither to be checked, and Apply is
    // disabled in that state.
    upright->click();  // unchecks the checked one
    EXPECT_EQ(panel.mode(), OrvoDentalWin::kNoMode);
    EXPECT_FALSE(panel.applyButton()->isEnabled());
    // Calls the handler past the disabled button. With no mode chosen it must not arrange, which
    // is why the list below holds two entries and not three.
    panel.onStandBtnClicked(false);  // only reachable programmatically now
    lying->click();
    EXPECT_TRUE(panel.applyButton()->isEnabled());
    panel.applyButton()->click();
    EXPECT_EQ(applied, QList<int>({OrvoDentalWin::kUpright, OrvoDentalWin::kLying}));
}

TEST_F(DentalWin, ACheckedApplyDoesNothing)
{
    // Lying is chosen from the start, so the checked argument alone is what stops the run.
    panel.onStandBtnClicked(true);
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(DentalWin, FormMatchesItsLayout)
{
    EXPECT_EQ(panel.panelType(), 9);
    EXPECT_EQ(panel.width(), OrvoDentalWin::kWidth);
    EXPECT_EQ(panel.autoArrangeButton()->objectName(), QStringLiteral("AutoArrange_btn"));
    EXPECT_EQ(panel.applyButton()->objectName(), QStringLiteral("dentalstand_btn"));
    EXPECT_EQ(panel.lyingButton()->size(), QSize(120, 70));
    EXPECT_TRUE(panel.uprightButton()->text().isEmpty());
    EXPECT_EQ(panel.spacingBox()->suffix(), QStringLiteral("  mm"));
    EXPECT_DOUBLE_EQ(panel.spacingBox()->value(), 2.0);
    // With tracking off, a typed number is sent when the entry is finished rather than at every
    // key.
    EXPECT_FALSE(panel.spacingBox()->keyboardTracking());
    EXPECT_EQ(panel.autoArrangeButton()->text(), QStringLiteral("Auto Arrange"));
}

}  // namespace
