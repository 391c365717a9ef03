// The hollow panel's thickness box and its button around a run.
#include "boolOperation/OrvoHollowUI.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Drives the thickness panel from outside, finding its controls by object name and watching its
// signals with spies, to pin the value limits, one press-to-end cycle and the enabling.
TEST(OrvoHollowUI, ThicknessStartsAtThreeAndStopsAtHalfAMillimetre)
{
    OrvoHollowUI panel;
    auto* box = panel.findChild<QDoubleSpinBox*>(QStringLiteral("_hollowValue"));
    ASSERT_TRUE(box);
    EXPECT_EQ(panel.objectName(), QStringLiteral("HollowUI"));
    EXPECT_DOUBLE_EQ(box->value(), 3.0);
    // 0.1 lies below the box's range, so the spin box clamps it to the 0.5 minimum instead of
    // refusing it and keeping 3.0.
    box->setValue(0.1);
    EXPECT_DOUBLE_EQ(box->value(), 0.5);
    EXPECT_EQ(box->suffix(), QStringLiteral(" mm"));
}

TEST(OrvoHollowUI, ButtonIsOffFromThePressUntilTheEndClosesThePanel)
{
    OrvoHollowUI panel;
    // A panel never shown already reports not visible, so without this the closing check at the
    // end would prove nothing.
    panel.show();
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("_apply"));
    auto* box = panel.findChild<QDoubleSpinBox*>(QStringLiteral("_hollowValue"));
    ASSERT_TRUE(button && box);
    QSignalSpy asked(&panel, &OrvoHollowUI::sigHollow);
    QSignalSpy ended(&panel, &OrvoHollowUI::finishHollow);
    box->setValue(2.25);
    button->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_DOUBLE_EQ(asked.first().first().toDouble(), 2.25);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(panel.isVisible());
    // The test plays the end of the run by calling the slot itself; the button stays off until
    // then.
    panel.on_hollow_finished();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(panel.isVisible());
}

TEST(OrvoHollowUI, SelectionEnablesAndDisablesTheControls)
{
    OrvoHollowUI panel;
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("_apply"));
    auto* box = panel.findChild<QDoubleSpinBox*>(QStringLiteral("_hollowValue"));
    panel.disablePanel();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    panel.enablePanel();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(box->isEnabled());
}

}  // namespace
