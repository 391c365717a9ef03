/*
 * Drives the widgets with synthetic mouse events and style sheets, then reads the outcome from
 * signal spies, press counters and pixels of a grabbed image. The sprite tests start from a shown,
 * enabled button with a freshly written three-frame PNG; red, green and blue mean normal, pressed
 * and disabled, so one pixel tells the state drawn. The group tests start from three unchecked
 * buttons with ids 10, 11 and 12 and read id and checked state from the arguments of
 * buttonToggled.
 */
#include "core/OrvoButtonGroup.h"
#include "core/OrvoFrameWidget.h"
#include "core/OrvoPushButton.h"
#include "core/OrvoTextButton.h"
#include "core/OrvoWidget.h"

#include "common/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Stands in for the 3D view behind a panel.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

QRgb centreOf(QWidget& widget)
{
    // Grabbing renders the widget whether it is shown or not. Taking the centre from the image's
    // own size keeps it right when device pixels outnumber widget pixels.
    const QImage shot = widget.grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2);
}

TEST(OrvoWidget, SwallowsMouseAndDrawsTheDarkPanel)
{
    PressRecorder view;
    view.resize(300, 300);
    // The control case: this child shows that an ignored press does reach the recorder, so an
    // unchanged count after the panel's clicks means the panel took them.
    auto* plain = new QWidget(&view);
    plain->setGeometry(0, 0, 100, 100);
    auto* panel = new OrvoFrameWidget(&view);
    panel->setGeometry(150, 150, 100, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30000));

    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_EQ(view.presses, 1);  // a plain child lets the press through
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(view.presses, 1);

    EXPECT_EQ(panel->minimumSize(), QSize(50, 50));
    EXPECT_EQ(centreOf(*panel), qRgb(51, 51, 51));
}

TEST(OrvoWidget, StyleSheetBackgroundIsDrawn)
{
    OrvoWidget panel;
    panel.resize(80, 80);
    panel.setStyleSheet(QStringLiteral("background-color: rgb(200, 10, 10);"));
    const QImage shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixel(3, 3), qRgb(200, 10, 10));
}

// A 60 x 15 sprite: red, green and blue frames of 20 columns each.
QString writeSprite()
{
    // The image starts uninitialised; the three rectangles together cover its 60 columns, so no
    // random pixel is left.
    QImage sprite(60, 15, QImage::Format_ARGB32);
    QPainter painter(&sprite);
    painter.fillRect(0, 0, 20, 15, Qt::red);
    painter.fillRect(20, 0, 20, 15, Qt::green);
    painter.fillRect(40, 0, 20, 15, Qt::blue);
    painter.end();
    const QString path = TestEnvironment::makeTempDir(QStringLiteral("sprite")) + QStringLiteral("/button.png");
    // ASSERT_TRUE needs a function returning void, so a failed save is reported here and the path
    // is still returned.
    EXPECT_TRUE(sprite.save(path));
    return path;
}

class SpriteButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        button = new OrvoPushButton(window.get());
        button->setPixmapPath(writeSprite());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
    }

    // Owns the button as its Qt parent, so the raw pointer below must not be deleted.
    std::unique_ptr<QWidget> window;
    OrvoPushButton* button = nullptr;
};

TEST_F(SpriteButtonTest, IsOneFrameLargeAndDrawsItsStateFromExistingFrames)
{
    EXPECT_EQ(button->size(), QSize(20, 15));
    EXPECT_EQ(centreOf(*button), qRgb(255, 0, 0));

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 7));
    EXPECT_EQ(centreOf(*button), qRgb(0, 255, 0));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 7));
    EXPECT_EQ(centreOf(*button), qRgb(255, 0, 0));

    button->setButtonEnabled(false);
    EXPECT_EQ(centreOf(*button), qRgb(0, 0, 255));
    button->setButtonEnabled(true);
    EXPECT_EQ(centreOf(*button), qRgb(255, 0, 0));
}

TEST_F(SpriteButtonTest, ClicksOnlyOnAReleaseInside)
{
    const struct
    {
        const char* name;
        Qt::MouseButton mouse;
        // In button coordinates: x 0 to 19 and y 0 to 14 are inside, so (19, 14) is the last pixel
        // that still clicks.
        QPoint release;
        bool enabled;
        int clicks;
    } cases[] = {
        {"left inside", Qt::LeftButton, QPoint(10, 7), true, 1},
        {"right inside", Qt::RightButton, QPoint(19, 14), true, 1},
        {"left outside", Qt::LeftButton, QPoint(60, 7), true, 0},
        {"right outside", Qt::RightButton, QPoint(10, -4), true, 0},
        {"disabled", Qt::RightButton, QPoint(10, 7), false, 0},
    };
    for (const auto& c : cases) {
        button->setButtonEnabled(c.enabled);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mousePress(button, c.mouse, {}, QPoint(10, 7));
        QTest::mouseRelease(button, c.mouse, {}, c.release);
        ASSERT_EQ(clicked.count(), c.clicks) << c.name;
        if (c.clicks == 1) {
            EXPECT_FALSE(clicked.at(0).at(0).toBool()) << c.name;
        }
        EXPECT_EQ(button->stateIndex(), c.enabled ? OrvoPushButton::StateNormal : OrvoPushButton::StateDisabled)
            << c.name;
    }
}

TEST_F(SpriteButtonTest, MissingImageLeavesTheButtonAsItWas)
{
    button->setPixmapPath(QStringLiteral("/no/such/button.png"));
    EXPECT_EQ(button->size(), QSize(20, 15));
    EXPECT_EQ(centreOf(*button), qRgb(255, 0, 0));
}

TEST(OrvoTextButton, ThemeStylesItByClassName)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    OrvoTextButton button;
    button.setStyleSheet(QString::fromUtf8(theme.readAll()));
    // A blank label keeps glyphs off the centre pixel, which then shows the background colour.
    button.setText(QStringLiteral(" "));
    button.resize(80, 30);
    EXPECT_EQ(centreOf(button), qRgb(0, 161, 223));
}

class ButtonGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QPushButton(&window);
            buttons[i]->setCheckable(true);
            group.addButton(buttons[i], 10 + i);
        }
    }

    // Destroyed after the group, in reverse order of declaration, and takes its child buttons with
    // it.
    QWidget window;
    QPushButton* buttons[3] = {};
    OrvoButtonGroup group;
};

TEST_F(ButtonGroupTest, CheckingOneUnchecksTheOthersAndReportsItLast)
{
    buttons[1]->setChecked(true);
    QSignalSpy toggled(&group, &OrvoButtonGroup::buttonToggled);
    // Button 2 was unchecked already, yet it is reported too: 11 and 12 with false in either
    // order, then 10 with true.
    buttons[0]->click();
    ASSERT_EQ(toggled.count(), 3);
    QList<int> unchecked;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(toggled.at(i).at(1).toBool());
        unchecked << toggled.at(i).at(0).toInt();
    }
    std::sort(unchecked.begin(), unchecked.end());
    EXPECT_EQ(unchecked, QList<int>({11, 12}));
    EXPECT_EQ(toggled.at(2).at(0).toInt(), 10);
    EXPECT_TRUE(toggled.at(2).at(1).toBool());
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    EXPECT_FALSE(buttons[2]->isChecked());

    toggled.clear();
    // A second click unchecks the button and leaves none checked, so the group does not force a
    // choice; 10 with false is the single report.
    buttons[0]->click();
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 10);
    EXPECT_FALSE(toggled.at(0).at(1).toBool());
}

TEST_F(ButtonGroupTest, AddingTwiceKeepsTheFirstIdAndOneConnection)
{
    group.addButton(buttons[2], 99);
    // Checked before the spy exists, so the click unchecks it and gives one report. A doubled
    // connection would give two, and id 99 would mean the second call had replaced the first.
    buttons[2]->setChecked(true);
    QSignalSpy toggled(&group, &OrvoButtonGroup::buttonToggled);
    buttons[2]->click();
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 12);
}

TEST_F(ButtonGroupTest, DestroyedButtonLeavesTheGroup)
{
    // Deleting a child also takes it out of its parent, so the window will not delete it again.
    // The group then reports the two buttons left.
    delete buttons[1];
    QSignalSpy toggled(&group, &OrvoButtonGroup::buttonToggled);
    buttons[0]->click();
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 12);
    EXPECT_EQ(toggled.at(1).at(0).toInt(), 10);
}

}  // namespace
