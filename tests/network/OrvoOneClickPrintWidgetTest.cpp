// The one-click print panel: a press ticks and locks its button until the
// workspace hands it back; the scene switches the whole panel.
#include "network/OrvoOneClickPrintWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Follows one full cycle: press, lock, a reset that keeps the lock, a reset that lifts it, and a
// second press.
TEST(OneClickPrint, APressLocksTheButtonUntilItIsHandedBack)
{
    OrvoOneClickPrintWidget panel(nullptr);
    QSignalSpy asks(&panel, &OrvoOneClickPrintWidget::OkBtnClicked);
    QSignalSpy texts(&panel, &OrvoOneClickPrintWidget::reloadLanguage);
    QPushButton* button = panel.okButton();
    button->click();
    EXPECT_EQ(asks.count(), 1);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_EQ(texts.count(), 1);
    // The signal carries a text key, not the caption that the button shows.
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("OneQuickPrint"));
    button->click();
    EXPECT_EQ(asks.count(), 1) << "a disabled button takes no second press";

    // With false the button stays ticked and locked; only true unticks it, enables it and restores
    // its caption.
    panel.resetButton(false);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(button->isEnabled());
    panel.resetButton(true);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Quick Print"));
    button->click();
    EXPECT_EQ(asks.count(), 2);
}

// startOneClickPrint() locks the button as a press does. In Qt, enabling a parent does not enable
// a child that was disabled explicitly, so the lock must survive the panel being switched off and
// on.
TEST(OneClickPrint, TheSceneEnablesAndDisablesThePanel)
{
    OrvoOneClickPrintWidget panel(nullptr);
    panel.startOneClickPrint();
    panel.disablePanel();
    EXPECT_FALSE(panel.isEnabled());
    panel.enablePanel();
    EXPECT_TRUE(panel.isEnabled());
    // Only resetButton(true) may lift this lock.
    EXPECT_FALSE(panel.okButton()->isEnabled()) << "the button keeps its own state";
}

TEST(OneClickPrint, FormMatchesItsLayout)
{
    OrvoOneClickPrintWidget panel(nullptr);
    EXPECT_EQ(panel.objectName(), QStringLiteral("OrvoOnePrintWid"));
    EXPECT_EQ(panel.okButton()->objectName(), QStringLiteral("pushButton_OK"));
    EXPECT_EQ(panel.size(), QSize(300, 160));
    // Equal minimum and maximum sizes keep the user from resizing the panel.
    EXPECT_EQ(panel.minimumSize(), panel.maximumSize());
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.okButton()->isCheckable());
    EXPECT_GE(panel.okButton()->minimumWidth(), 220);
    // The panel must not show itself; its owner decides when it appears.
    EXPECT_TRUE(panel.isHidden());
    auto* title = panel.findChild<QLabel*>(QStringLiteral("title_label"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("One Click Print"));
}

}  // namespace
