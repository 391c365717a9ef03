// The cut panel and the dig-hole panel on their own: their start state, the
// signals their boxes send, and the selection's effect on their controls.
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoSpliteView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <cmath>

namespace {

// Finds a control by its object name. A failed lookup is recorded under that name and the null
// pointer still returned, because gtest's fatal assertions cannot be used in a function that
// returns a value.
template <typename T>
T* childOf(QWidget& panel, const char* name)
{
    T* child = panel.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(child) << name;
    return child;
}

const char* const kSpliteBoxes[] = {"doubleSpinBox_pos_x", "doubleSpinBox_pos_y", "doubleSpinBox_pos_z",
                                    "doubleSpinBox_x_axis", "doubleSpinBox_y_axis", "doubleSpinBox_z_axis"};

class CutPanel : public ::testing::Test
{
protected:
    QPushButton* cut() { return childOf<QPushButton>(panel, "_splitBtn"); }
    QDoubleSpinBox* box(const char* name) { return childOf<QDoubleSpinBox>(panel, name); }
    // A click is sent even when the button is already checked, where setChecked would change
    // nothing and stay silent. The three-point test relies on this to choose the current mode a
    // second time.
    void choosePlane() { childOf<QRadioButton>(panel, "radioButton_2")->click(); }
    void chooseThreePoints() { childOf<QRadioButton>(panel, "radioButton")->click(); }

    OrvoSpliteView panel;
};

TEST_F(CutPanel, StartsInThreePointModeWithEveryBoxOffAndTheSideBoxesHidden)
{
    EXPECT_EQ(panel.objectName(), QStringLiteral("OrvoSpliteView"));
    EXPECT_EQ(panel.size(), QSize(330, 232));
    EXPECT_TRUE(childOf<QRadioButton>(panel, "radioButton")->isChecked());
    EXPECT_TRUE(panel.threePointMode());
    EXPECT_FALSE(panel.pointsSet());
    for (const char* name : kSpliteBoxes)
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_z")->singleStep(), 0.1);
    // The lowest depth, 0.01, is also the value that marks a plane as not yet placed.
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_z")->minimum(), 0.01);
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_x")->maximum(), 95.0);
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_y")->minimum(), -60.0);
    // isHidden reads the widget's own flag. The panel is never shown here, so isVisible would be
    // false for the other children too and prove nothing.
    EXPECT_TRUE(childOf<QCheckBox>(panel, "_top")->isHidden());
    EXPECT_TRUE(childOf<QCheckBox>(panel, "_bottom")->isHidden());
    EXPECT_EQ(cut()->text(), QStringLiteral("Cut"));
}

TEST_F(CutPanel, APlaneNeverPlacedIsNotCutEvenAfterTheDepthRangeOpensToZero)
{
    choosePlane();
    // The argument is empty, yet the call alone counts as a selection: in plane mode it opens the
    // cut button.
    panel.onSelectionChanged({});
    ASSERT_TRUE(cut()->isEnabled());
    for (const char* name : kSpliteBoxes)
        EXPECT_TRUE(box(name)->isEnabled()) << name;
    // The range is asked to start at 0, yet a depth of 0.01 must still count as not placed.
    panel.setDepthRange(0.0f, 20.0f);
    QSignalSpy requests(&panel, &OrvoSpliteView::sig_spliteBtn_clicked);
    QSignalSpy busy(&panel, &OrvoSpliteView::canSpliteModel);
    box("doubleSpinBox_pos_z")->setValue(0.01);
    cut()->click();
    EXPECT_TRUE(requests.isEmpty()) << "0.01 means not placed";
    EXPECT_TRUE(busy.isEmpty());

    box("doubleSpinBox_pos_z")->setValue(10.0);
    cut()->click();
    EXPECT_EQ(requests.count(), 1);
    ASSERT_EQ(busy.count(), 1);
    // An accepted cut sends false and turns the button off, so a second click cannot ask for the
    // same cut again.
    EXPECT_FALSE(busy.first().at(0).toBool());
    EXPECT_FALSE(cut()->isEnabled()) << "off until the selection or the mode changes";
    // In plane mode a false here does not hold the button off: the next selection change turns it
    // back on.
    panel.onSpliteBtnEnable(false);
    EXPECT_FALSE(cut()->isEnabled());
    panel.onSelectionChanged({});
    EXPECT_TRUE(cut()->isEnabled());
}

// The picked point goes in as Z, then X, then Y; each box clamps and sends
// only a change.
TEST_F(CutPanel, APickedPointFillsZThenXThenYClampedToTheTray)
{
    choosePlane();
    panel.setDepthRange(0.0f, 50.0f);
    QStringList order;
    QList<float> values;
    // The receiver is the context of the three connections and is declared after the lists they
    // write to. It is destroyed first, which ends the connections before the captured lists go.
    QObject receiver;
    QObject::connect(&panel, &OrvoSpliteView::sig_depth_valueChanged, &receiver, [&](float v) {
        order << QStringLiteral("z");
        values << v;
    });
    QObject::connect(&panel, &OrvoSpliteView::sig_x_valueChanged, &receiver, [&](float v) {
        order << QStringLiteral("x");
        values << v;
    });
    QObject::connect(&panel, &OrvoSpliteView::sig_y_valueChanged, &receiver, [&](float v) {
        order << QStringLiteral("y");
        values << v;
    });
    // The x box ends at 95, so 120 arrives as 95, while -7 and 12.5 lie within their ranges and
    // pass unchanged.
    panel.onSetPlanePos2(QVector3D(120.0f, -7.0f, 12.5f));
    EXPECT_EQ(order, (QStringList{QStringLiteral("z"), QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(values, (QList<float>{12.5f, 95.0f, -7.0f}));
    // 100 is clamped to 95 as well, which the box already holds, so not even x sends a signal.
    panel.onSetPlanePos2(QVector3D(100.0f, -7.0f, 12.5f));
    EXPECT_EQ(order.size(), 3) << "nothing changed: nothing sent";
}

TEST_F(CutPanel, ARotationBoxSendsItsAxisAndOnlyChanges)
{
    choosePlane();
    QSignalSpy turns(&panel, &OrvoSpliteView::sig_attitu_valueChanged);
    box("doubleSpinBox_y_axis")->setValue(30.0);
    box("doubleSpinBox_y_axis")->setValue(30.0);
    // The axis is sent as a number, 2 for y and 3 for z. The repeated 30 sends nothing, and -400
    // stops at the box's limit of -360, so three calls give two signals.
    box("doubleSpinBox_z_axis")->setValue(-400.0);
    ASSERT_EQ(turns.count(), 2);
    EXPECT_EQ(turns[0].at(0).toInt(), 2);
    EXPECT_FLOAT_EQ(turns[0].at(1).toFloat(), 30.0f);
    EXPECT_EQ(turns[1].at(0).toInt(), 3);
    EXPECT_FLOAT_EQ(turns[1].at(1).toFloat(), -360.0f);
}

// Two states are at work: whether the button is on, and whether the points are set. Choosing the
// mode turns off only the first, so the next selection change can open the button again without
// new points.
TEST_F(CutPanel, InThreePointModeCutOpensOnlyOnceThePointsAreSet)
{
    panel.onSelectionChanged({});
    EXPECT_FALSE(cut()->isEnabled());
    panel.onSpliteBtnEnable(true);
    EXPECT_TRUE(cut()->isEnabled());
    QSignalSpy mode(&panel, &OrvoSpliteView::clipPlaneSet);
    chooseThreePoints();
    EXPECT_FALSE(cut()->isEnabled()) << "choosing the mode again starts over";
    panel.onSelectionChanged({});
    EXPECT_TRUE(cut()->isEnabled()) << "the points stay set";
    ASSERT_EQ(mode.count(), 1);
    EXPECT_TRUE(mode.first().at(0).toBool());
    // The argument is the opposite of the current mode, so an implementation that merely passed it
    // on would send false and fail.
    panel.onSetClipPlane(false);
    EXPECT_TRUE(mode.last().at(0).toBool()) << "the panel's own mode, not the argument";
}

TEST_F(CutPanel, ClearingTheSelectionHidesThePlaneAndResetAsksForTheStartAttitude)
{
    choosePlane();
    panel.onSelectionChanged({});
    QSignalSpy hide(&panel, &OrvoSpliteView::hidePlane);
    panel.onSelectionCleared();
    EXPECT_FALSE(cut()->isEnabled());
    EXPECT_EQ(hide.count(), 1);

    // Both values are set before the spies exist, so the signals counted below come from the reset
    // alone. Of the three rotation boxes only x is away from zero, hence one turn.
    box("doubleSpinBox_x_axis")->setValue(20.0);
    box("doubleSpinBox_pos_x")->setValue(5.0);
    QSignalSpy init(&panel, &OrvoSpliteView::sig_init);
    QSignalSpy turns(&panel, &OrvoSpliteView::sig_attitu_valueChanged);
    panel.resetValues();
    EXPECT_EQ(init.count(), 1);
    EXPECT_EQ(turns.count(), 1) << "only the box that held a value reports";
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_x")->value(), 0.0);
    // No setDepthRange call came before, so the box still starts at 0.01 and cannot go down to 0.
    EXPECT_DOUBLE_EQ(box("doubleSpinBox_pos_z")->value(), 0.01) << "clamped to the box";
}

TEST_F(CutPanel, TheSideBoxesReportCheckedAsTrue)
{
    QSignalSpy top(&panel, &OrvoSpliteView::sig_topCheckBox_StateChanged);
    QSignalSpy bottom(&panel, &OrvoSpliteView::sig_bottomCheckBox_StateChanged);
    // This sends a signal only if the box was checked before, so the counts below also show that
    // both side boxes start checked.
    childOf<QCheckBox>(panel, "_top")->setChecked(false);
    childOf<QCheckBox>(panel, "_bottom")->setChecked(false);
    childOf<QCheckBox>(panel, "_bottom")->setChecked(true);
    ASSERT_EQ(top.count(), 1);
    EXPECT_FALSE(top.first().at(0).toBool());
    ASSERT_EQ(bottom.count(), 2);
    EXPECT_TRUE(bottom.last().at(0).toBool());
}

// ---- the dig-hole panel ---------------------------------------------------------

class DigHolePanel : public ::testing::Test
{
protected:
    // The helper is a shared instance, so its start settings are put back for the tests that
    // follow. The panel is detached first: it dies with the fixture while the helper lives on, and
    // a size change would otherwise read the depth from the connected panel.
    void TearDown() override
    {
        OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
        helper->connectDigHolePanel(nullptr);
        helper->slot_size_value_changed(3.0);
        helper->slot_depth_value_changed(4.0);
        helper->slot_save_type_value_changed(true);
        helper->setShape(OrvoBoolOperationHelper::Cylinder);
    }
    QDoubleSpinBox* sizeBox() { return childOf<QDoubleSpinBox>(panel, "_sizeSpin"); }
    QDoubleSpinBox* depthBox() { return childOf<QDoubleSpinBox>(panel, "_depthSpin"); }
    QComboBox* shapes() { return childOf<QComboBox>(panel, "_shapeComb"); }
    QCheckBox* keep() { return childOf<QCheckBox>(panel, "_saveHoleCheckBox"); }

    OrvoDigHoleWidget panel;
};

TEST_F(DigHolePanel, StartsWithTheToolsStartSettings)
{
    EXPECT_EQ(panel.objectName(), QStringLiteral("OrvoDigHoleWidget"));
    EXPECT_DOUBLE_EQ(sizeBox()->value(), 3.0);
    EXPECT_DOUBLE_EQ(depthBox()->value(), 4.0);
    EXPECT_DOUBLE_EQ(panel.depth(), 4.0);
    EXPECT_TRUE(keep()->isChecked());
    ASSERT_EQ(shapes()->count(), 3);
    EXPECT_EQ(shapes()->currentIndex(), 0);
    EXPECT_EQ(shapes()->itemText(2), QStringLiteral("Hexahedron"));
    // The suffix starts with two spaces and has one after retranslateUi; both spellings are
    // pinned.
    EXPECT_EQ(sizeBox()->suffix(), QStringLiteral("  mm"));
    EXPECT_EQ(depthBox()->suffix(), QStringLiteral("  mm"));
    panel.retranslateUi();
    EXPECT_EQ(sizeBox()->suffix(), QStringLiteral(" mm")) << "after a change of language";
    EXPECT_EQ(depthBox()->suffix(), QStringLiteral(" mm"));
}

// The tool reads the panel's depth on a size change: the depth box's start
// value before the user ever touched it.
TEST_F(DigHolePanel, TheToolTakesItsSettingsFromThePanel)
{
    OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
    // The helper's own depth is set apart from the panel's 4. Had the size change below used it,
    // the scale would end in 9.5 instead of 4.5.
    helper->slot_depth_value_changed(9.0);
    helper->connectDigHolePanel(&panel);
    sizeBox()->setValue(2.0);
    EXPECT_EQ(helper->toolScale(), QVector3D(2.0f, 2.0f, 4.5f)) << "depth 4 and the margin";
    depthBox()->setValue(3.0);
    // The size fills x and y, and the depth gets a margin of 0.5 in z: 3 becomes 3.5.
    EXPECT_EQ(helper->toolScale(), QVector3D(2.0f, 2.0f, 3.5f));
    keep()->setChecked(false);
    EXPECT_FALSE(helper->keepsPlug());
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it itself.
    Q_EMIT shapes()->activated(1);
    EXPECT_EQ(helper->currentShape(), OrvoBoolOperationHelper::Cube);
}

TEST_F(DigHolePanel, EveryActivationIsSentEvenOfTheCurrentShape)
{
    QSignalSpy shape(&panel, &OrvoDigHoleWidget::sig_shape_changed);
    QSignalSpy kept(&panel, &OrvoDigHoleWidget::sig_save_changed);
    // Index 0 is already current. The panel must pass on both activations, unlike the number
    // boxes, which stay silent when nothing changes.
    Q_EMIT shapes()->activated(0);
    Q_EMIT shapes()->activated(0);
    EXPECT_EQ(shape.count(), 2);
    keep()->setChecked(false);
    ASSERT_EQ(kept.count(), 1);
    EXPECT_FALSE(kept.first().at(0).toBool());
}

TEST_F(DigHolePanel, ClearingTheSelectionTurnsOffItsFourControlsAndHidesTheTool)
{
    QSignalSpy hide(&panel, &OrvoDigHoleWidget::hideModel);
    panel.onSelectionCleared();
    EXPECT_EQ(hide.count(), 1);
    for (QWidget* control : std::initializer_list<QWidget*>{sizeBox(), depthBox(), shapes(), keep()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // As in the cut panel, an empty argument is enough to turn the controls on again.
    panel.onSelectionChanged({});
    for (QWidget* control : std::initializer_list<QWidget*>{sizeBox(), depthBox(), shapes(), keep()})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

}  // namespace
