/*
 * Works the side panels the way the program and the user do: selection data goes in through the
 * panel's slots, and input goes through its child widgets. What a panel asks for arrives in a
 * request log that implements the three observer interfaces, or in a signal spy. The rule behind
 * many of the checks is that showing a value is not a request, so filling or clearing the fields
 * must send nothing.
 */
#include "instances/IMoveModifyObserver.h"
#include "instances/IRotateModifyObserver.h"
#include "instances/IScaleModifyObserver.h"
#include "instances/OrvoCopyUI.h"
#include "instances/OrvoPositionWin.h"
#include "instances/OrvoRotation.h"
#include "instances/OrvoSizeSetWin.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every request a panel sends, in order.
struct RequestLog : IMoveModifyObserver, IRotateModifyObserver, IScaleModifyObserver
{
    void moveTo(const QVector3D& target) override { moves.append(target); }
    void dropToPlatform() override { ++drops; }
    void rotate(const RotateRequest& request) override { turns.append(request); }
    void resetRotation() override { ++rotationResets; }
    void scale(const ScaleRequest& request) override { scales.append(request); }
    void resetScale() override { ++scaleResets; }
    // Sums up every kind of request, so a count of zero rules out a request of the wrong kind as
    // well.
    int count() const { return moves.size() + drops + turns.size() + rotationResets + scales.size() + scaleResets; }

    QList<QVector3D> moves;
    int drops = 0;
    QList<RotateRequest> turns;
    int rotationResets = 0;
    QList<ScaleRequest> scales;
    int scaleResets = 0;
};

// The default box measures 25.4 by 50.8 by 12.7, which is 1 by 2 by 0.5 inches, so the inch
// display has round values to compare.
OrvoSelectionInfo selection(int unitKind, const OrvoBoundingBox& box = OrvoBoundingBox(0, 0, 0, 25.4f, 50.8f, 12.7f))
{
    OrvoSelectionInfo info;
    info.position = QVector3D(1, 2, 3);
    info.bound = box;
    info.scalePercent = 1.5f;
    info.unitKind = unitKind;
    return info;
}

// Types a value into the field and presses Enter, as the user does.
void typeInto(QDoubleSpinBox* field, const QString& text)
{
    // The line edit inside a spin box is not publicly accessible, so it is looked up as a child.
    auto* edit = field->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    field->setFocus();
    // Selecting everything makes the typed text replace the old value instead of being inserted
    // into it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct PanelTest : ::testing::Test
{
    // Both members outlive the panels, which are locals of the tests. A panel is thus destroyed
    // before its parent and detaches from it, and its observer stays valid throughout.
    QWidget parent;
    RequestLog log;
};

TEST_F(PanelTest, PositionShowsValuesWithoutEchoAndSendsAllThreeAxes)
{
    OrvoPositionWin panel(&parent);
    panel.setMoveObserver(&log);
    panel.onSelectionChanged(selection(1));
    panel.onPositionChanged(QVector3D(4, 5, 6));
    EXPECT_EQ(log.count(), 0) << "shown values are never sent back";
    EXPECT_TRUE(panel.field(0)->isEnabled());
    // Only x is edited, yet the request carries y and z as shown last, giving (30, 5, 6).
    panel.field(0)->setValue(30);
    ASSERT_EQ(log.moves.size(), 1);
    EXPECT_EQ(log.moves[0], QVector3D(30, 5, 6));
    // Centring sets x and y to zero and keeps the height.
    panel.findChild<QPushButton*>(QStringLiteral("centered_btn"))->click();
    EXPECT_EQ(log.moves.last(), QVector3D(0, 0, 6));
    panel.findChild<QPushButton*>(QStringLiteral("toplatform_btn"))->click();
    EXPECT_EQ(log.drops, 1);
    // Clearing sets the fields to zero without a request, so the two moves sent before remain the
    // only ones.
    panel.onSelectionCleared();
    EXPECT_FALSE(panel.field(0)->isEnabled());
    EXPECT_EQ(panel.field(2)->value(), 0.0);
    EXPECT_EQ(log.moves.size(), 2);
}

TEST_F(PanelTest, PositionFitsItsHeight)
{
    OrvoPositionWin panel(&parent);
    struct Case
    {
        int available;
        int scroll;
        int height;
    };
    // From 605 on the panel has its full fixed size. Below that its height is the available height
    // less 50 and the scroll area gets the height less 125, neither below zero: 604 gives 554 and
    // 479, 100 gives 50 and 0, and 20 gives 0 for both.
    for (const Case c : {Case{604, 479, 554}, Case{605, 220, 295}, Case{900, 220, 295}, Case{100, 0, 50},
                         Case{20, 0, 0}}) {
        panel.fitToHeight(c.available);
        EXPECT_EQ(panel.scrollArea()->height(), c.scroll) << c.available;
        EXPECT_EQ(panel.height(), c.height) << c.available;
    }
}

TEST_F(PanelTest, RotationFieldsAreIncrementsThatReturnToZero)
{
    OrvoRotation panel(&parent);
    panel.setRotateObserver(&log);
    panel.onSelectionChanged(selection(1));
    // Each step sends only the difference to the previous value. Three steps are three turns of 1,
    // not turns of 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        panel.field(0)->stepUp();
    ASSERT_EQ(log.turns.size(), 3);
    for (const RotateRequest& turn : log.turns) {
        EXPECT_EQ(turn.axis, 0);
        EXPECT_FLOAT_EQ(turn.delta, 1.0f);
    }
    // Emitted by hand in place of Enter or a change of focus. The field returns to zero so that
    // the next input counts from there again.
    Q_EMIT panel.field(0)->editingFinished();
    EXPECT_EQ(log.turns.size(), 3) << "clearing the fields sends nothing";
    EXPECT_EQ(panel.field(0)->value(), 0.0);
    panel.field(2)->setValue(-400);
    EXPECT_FLOAT_EQ(log.turns.last().delta, -360.0f) << "the range stops at -360";
    EXPECT_EQ(log.turns.last().axis, 2);
}

TEST_F(PanelTest, RotationTypedValueTurnsOnceAndShowsZeroAgain)
{
    // Key presses and focus need visible widgets. The panel is shown separately below because a
    // child created after its parent was shown stays hidden.
    parent.show();
    OrvoRotation panel(&parent);
    panel.setRotateObserver(&log);
    panel.onSelectionChanged(selection(1));
    panel.show();
    typeInto(panel.field(0), QStringLiteral("30"));
    // Had each key counted, 3 and then 30 would have sent turns of 3 and 27. The value must go out
    // once, when Enter is pressed.
    ASSERT_EQ(log.turns.size(), 1);
    EXPECT_FLOAT_EQ(log.turns[0].delta, 30.0f);
    EXPECT_EQ(panel.field(0)->value(), 0.0);
}

TEST_F(PanelTest, RotationWithoutSelectionLeavesOnlyFacePicking)
{
    OrvoRotation panel(&parent);
    QSignalSpy viewOnly(&panel, &OrvoRotation::onlychangeOperationMode);
    panel.onSelectionCleared();
    EXPECT_FALSE(panel.field(1)->isEnabled());
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("resetBtn"))->isEnabled());
    EXPECT_TRUE(panel.faceSelectButton()->isEnabled());
    EXPECT_EQ(panel.faceSelectButton()->objectName(), QStringLiteral("selectfaceBtn"));
    panel.faceSelectButton()->click();
    panel.faceSelectButton()->click();
    // Two clicks on the button give a single signal, which carries the rotate mode.
    ASSERT_EQ(viewOnly.count(), 1);
    EXPECT_EQ(viewOnly.first().first().toInt(), OrvoRotation::kRotateMode);
}

TEST_F(PanelTest, SizeShowsInchesAndSendsTheUnitFactor)
{
    OrvoSizeSetWin panel(&parent);
    panel.setScaleObserver(&log);
    panel.onSelectionChanged(selection(0));
    EXPECT_EQ(log.count(), 0);
    EXPECT_TRUE(panel.inchButton()->isChecked());
    EXPECT_EQ(panel.field(0)->suffix(), QStringLiteral("  in"));
    // The box is in millimetres and the field in inches: 25.4 / 25.4 = 1.
    EXPECT_DOUBLE_EQ(panel.field(0)->value(), 1.0);
    EXPECT_DOUBLE_EQ(panel.field(1)->value(), 2.0);
    EXPECT_DOUBLE_EQ(panel.scaleField()->value(), 1.5);
    panel.field(0)->setValue(2);
    ASSERT_EQ(log.scales.size(), 1);
    // Kind 2 is an edited size on one axis. The value stays in the displayed unit and the factor
    // travels with it, so 2 inches go out as 2 and 25.4.
    EXPECT_EQ(log.scales[0].kind, 2);
    EXPECT_EQ(log.scales[0].axis, 0);
    EXPECT_FLOAT_EQ(log.scales[0].value, 2.0f);
    EXPECT_FLOAT_EQ(log.scales[0].unitFactor, 25.4f);
    panel.inchButton()->click();
    EXPECT_EQ(log.scales.size(), 2) << "clicking the unit already shown still sends";
    EXPECT_EQ(log.scales.last().kind, 0);
}

TEST_F(PanelTest, SizeDisablesForMixedUnits)
{
    OrvoSizeSetWin panel(&parent);
    panel.setScaleObserver(&log);
    // Kind 2 has no single unit to show, so neither unit button is checked and the suffix is left
    // with its two spaces only.
    panel.onSelectionChanged(selection(2));
    EXPECT_FALSE(panel.field(0)->isEnabled());
    EXPECT_FALSE(panel.inchButton()->isChecked());
    EXPECT_FALSE(panel.millimetreButton()->isChecked());
    EXPECT_EQ(panel.field(0)->suffix(), QStringLiteral("  "));
    EXPECT_EQ(log.count(), 0);
}

// The unit switch carries the scale field's value: with a decimal comma the
// displayed "1,500" must still mean 1.5.
TEST_F(PanelTest, SizeUnitSwitchReadsTheScaleValueInAnyLocale)
{
    // Holds the current default locale so that it can be put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        // Widgets take the default locale when they are created, so the panel is built after the
        // switch. The block destroys it before the old locale returns.
        OrvoSizeSetWin panel(&parent);
        panel.setScaleObserver(&log);
        panel.onSelectionChanged(selection(1));
        panel.millimetreButton()->click();
        ASSERT_EQ(log.scales.size(), 1);
        // Switching to millimetres is kind 1. Axis 3 is none of the three size fields, and the
        // value is the overall scale.
        EXPECT_EQ(log.scales[0].kind, 1);
        EXPECT_EQ(log.scales[0].axis, 3);
        EXPECT_FLOAT_EQ(log.scales[0].value, 1.5f);
    }
    QLocale::setDefault(previous);
}

TEST_F(PanelTest, SizeRangesAndClearedState)
{
    OrvoSizeSetWin panel(&parent);
    EXPECT_DOUBLE_EQ(panel.scaleField()->minimum(), 0.001);
    EXPECT_EQ(panel.scaleField()->decimals(), 3);
    EXPECT_DOUBLE_EQ(panel.field(2)->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(panel.field(2)->maximum(), 1000.0);
    panel.setScaleObserver(&log);
    panel.onSelectionCleared();
    EXPECT_FALSE(panel.scaleField()->isEnabled());
    // A cleared size field shows its minimum, as zero lies outside its range.
    EXPECT_DOUBLE_EQ(panel.field(0)->value(), 0.01);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(PanelTest, DuplicateCountStaysWithinOneToTen)
{
    OrvoCopyUI panel(&parent);
    QSignalSpy sent(&panel, &OrvoCopyUI::sendCopyModelNumber);
    // Values beyond the range are pulled to the nearest limit: 50 becomes 10 and 0 becomes 1.
    panel.countField()->setValue(50);
    EXPECT_EQ(panel.countField()->value(), 10);
    panel.countField()->setValue(0);
    EXPECT_EQ(panel.countField()->value(), 1);
    // The number has to survive a cleared selection, as it is the one sent after the next
    // selection.
    panel.countField()->setValue(3);
    panel.onSelectionCleared();
    EXPECT_FALSE(panel.copyButton()->isEnabled());
    EXPECT_FALSE(panel.countField()->isEnabled());
    panel.onSelectionChanged(selection(1));
    panel.copyButton()->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.first().first().toInt(), 3);
}

}  // namespace
