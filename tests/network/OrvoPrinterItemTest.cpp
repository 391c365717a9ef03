// The printer row and the printer selector box, offscreen.
#include "network/OrvoMachineComboBox.h"
#include "network/OrvoPrinterItem.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks what a printer row and the printer selector box show and signal, using real widgets and
// simulated mouse presses. Each test builds its own widget, reaches the inner buttons and labels
// by object name, changes the row through its setters and then reads back the resulting style
// sheet, pixmap or text. Rows are shown before visibility is tested, because Qt reports a child of
// a hidden parent as not visible. The press tests set up their signal spies before pressing, as a
// spy records nothing that was emitted earlier.
TEST(OrvoPrinterItem, AFreshRowShowsTheFormDefaultsWithTheCloudButtonHidden)
{
    OrvoPrinterItem item;
    item.show();
    EXPECT_EQ(item.objectName(), QStringLiteral("OrvoPrinterItem"));
    EXPECT_EQ(item.printerName(), QStringLiteral("TextLabel"));
    EXPECT_EQ(item.printerIp(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(item.printerSn().isEmpty());
    auto* button = item.findChild<QPushButton*>(QStringLiteral("pushButton"));
    ASSERT_NE(button, nullptr);
    // The row itself is already shown, so this can only come from the button being hidden on its
    // own.
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(item.isCloudBound());
    EXPECT_EQ(button->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/image/unBindCloud.png);}"));
    EXPECT_EQ(item.minimumSize(), QSize(251, 30));
    EXPECT_EQ(item.maximumSize(), QSize(339, 250));
}

TEST(OrvoPrinterItem, CloudLookVisibilityAndLinkIconFollowTheirSetters)
{
    OrvoPrinterItem item;
    item.show();
    auto* button = item.findChild<QPushButton*>(QStringLiteral("pushButton"));
    auto* link = item.findChild<QLabel*>(QStringLiteral("network"));
    // Stops here if an object name has changed, before the pointers are used below.
    ASSERT_TRUE(button && link);
    item.setButtonVisible(true);
    item.setCloudBindIcon(true);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->styleSheet(),
              QStringLiteral("QPushButton{background-image: url(:/image/bindCloud.png);background-position:center;}"));
    item.setIconVisible(false);
    EXPECT_FALSE(link->isVisible());
    item.setLinkState(true);
    EXPECT_TRUE(item.linkState());
    // Compared as images, since QImage compares the pixels. The null checks below matter because
    // one missing icon would still differ from the other.
    const QImage yes = link->pixmap().toImage();
    item.setLinkState(false);
    EXPECT_FALSE(item.linkState());
    const QImage no = link->pixmap().toImage();
    EXPECT_FALSE(yes.isNull());
    EXPECT_FALSE(no.isNull());
    EXPECT_NE(yes, no);
}

TEST(OrvoPrinterItem, NamesFromPrintersAreShownAsPlainText)
{
    OrvoPrinterItem item;
    // The object name is spelled this way in the form, and the lookup needs it exactly.
    auto* label = item.findChild<QLabel*>(QStringLiteral("prinerName"));
    ASSERT_NE(label, nullptr);
    item.setPrinterName(QStringLiteral("<img src=x>lab"));
    // A QLabel left on its automatic text format would render a name containing tags as rich text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(item.printerName(), QStringLiteral("<img src=x>lab"));
}

struct PressCase
{
    const char* label;
    Qt::MouseButton button;
    // At most one of the two flags is set; with both false the press must leave the style sheet as
    // it was.
    bool selects;
    bool unselects;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }

class OrvoPrinterItemPress : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(OrvoPrinterItemPress, LeftSelectsRightUnselectsOthersChangeNothing)
{
    const PressCase c = GetParam();
    OrvoPrinterItem item;
    item.setPrinterName(QStringLiteral("lab"));
    item.show();
    // A recognisable style put in beforehand shows whether a press left the row alone or restyled
    // it.
    const QString before = QStringLiteral("before");
    item.setStyleSheet(before);
    QSignalSpy selected(&item, &OrvoPrinterItem::sigSelectPrinter);
    QTest::mousePress(&item, c.button, Qt::NoModifier, QPoint(10, 10));
    if (c.selects) {
        EXPECT_EQ(item.styleSheet(), OrvoPrinterItem::selectedStyle());
        ASSERT_EQ(selected.count(), 1);
        // The signal carries the name set above, which is how a receiver learns which row was
        // pressed.
        EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("lab"));
    } else {
        EXPECT_EQ(selected.count(), 0);
        EXPECT_EQ(item.styleSheet(), c.unselects ? OrvoPrinterItem::unselectedStyle() : before);
    }
}

const PressCase kPresses[] = {
    {"Left", Qt::LeftButton, true, false},
    {"Right", Qt::RightButton, false, true},
    {"Middle", Qt::MiddleButton, false, false},
};

INSTANTIATE_TEST_SUITE_P(Buttons, OrvoPrinterItemPress, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(OrvoMachineComboBox, ReportsLeftPressesAndStillOpensItsList)
{
    OrvoMachineComboBox box;
    box.addItems({QStringLiteral("lab"), QStringLiteral("Virtual Printer")});
    box.show();
    QSignalSpy clicked(&box, &OrvoMachineComboBox::clicked);
    // The right press comes first, so the single click counted afterwards belongs to the left
    // press alone.
    QTest::mousePress(&box, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mousePress(&box, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Reporting the press must not replace the box's normal handling, so the list still has to
    // appear; the wait allows for it opening a little later.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.view()->isVisible(); }, 1000));
    // The list is a popup window of its own and is closed before the box goes out of scope.
    box.hidePopup();
}

}  // namespace
