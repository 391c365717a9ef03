// The layer range slider: its range from the selection's height, its two
// handles under the mouse and the keys.
#include "app/OrvoDissectionSlider.h"

#include "common/CaseNames.h"
#include "scene/OrvoBoundingBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the slider through its public calls and through events sent straight to it, reading the
// range and both values after each step. The box tests give it a thickness and then boxes, from
// which it works out how many layers its range holds. The mouse tests share a fixture that shows a
// slider with range 0 to 100 and handles at 20 and 80, finds a handle's pixel through the style
// and sends press, move and release there. The key tests send one key press to a slider with the
// same values that is not shown.
OrvoBoundingBox boxTo(float top)
{
    return OrvoBoundingBox(0.0f, 0.0f, 0.0f, 10.0f, 10.0f, top);
}

// The range starts at 0 and the first box opens it fully, so maximum is expected both as the
// slider's maximum and as its upper value.
struct RangeCase
{
    const char* name;
    float top;
    float thickness;
    int maximum;
};

// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliderRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(SliderRange, TheFirstBoxShowsTheWholeRange)
{
    OrvoDissectionSlider slider;
    slider.setThickness(GetParam().thickness);
    slider.onBoundingBoxChanged(boxTo(GetParam().top));
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), GetParam().maximum);
    EXPECT_EQ(slider.lowerValue(), 0);
    EXPECT_EQ(slider.upperValue(), GetParam().maximum);
}

// 10.06 / 0.1 is 100.6 layers and has to count as 101, while 10 / 0.1 has to stay 100 although
// 0.1f is not exact. 1e30 / 0.1 fits no int, so the count must stop at MaximumLayers.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SliderRange,
    ::testing::Values(RangeCase{"10 mm at 0.1", 10.0f, 0.1f, 100}, RangeCase{"10.06 mm at 0.1", 10.06f, 0.1f, 101},
                      RangeCase{"a box of no height", 0.0f, 0.1f, 0},
                      RangeCase{"a box too tall to count", 1e30f, 0.1f, OrvoDissectionSlider::MaximumLayers}),
    CaseNames::byName);

TEST(DissectionSlider, SetThicknessTruncatesAndIgnoresNonPositiveValues)
{
    OrvoDissectionSlider slider;
    slider.setThickness(0.1f);
    slider.onBoundingBoxChanged(boxTo(10.06f));
    // The same thickness again is not a no-op: it counts anew from the known height and cuts 100.6
    // to 100, where the box before it had given 101.
    slider.setThickness(0.1f);
    EXPECT_EQ(slider.maximum(), 100) << "one less than the box rule gives";
    // NaN is in the list because it compares false with everything, so a plain test for t <= 0
    // would let it through. After each value both the range and the stored thickness must be the
    // old ones.
    for (float t : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        slider.setThickness(t);
        EXPECT_EQ(slider.maximum(), 100) << t;
        EXPECT_FLOAT_EQ(slider.thickness(), 0.1f);
    }
    // A tiny but positive thickness is accepted; the quotient is about 1e31, so the cap applies
    // here as it does for a huge box.
    slider.setThickness(1e-30f);
    EXPECT_EQ(slider.maximum(), OrvoDissectionSlider::MaximumLayers);
}

TEST(DissectionSlider, DeselectingKeepsAndTheTopHandleFollowsTheTop)
{
    OrvoDissectionSlider slider;
    slider.setThickness(0.1f);
    slider.onBoundingBoxChanged(boxTo(10.0f));
    // Created after the first box, so the signals that box caused are not in the counts below.
    QSignalSpy upper(&slider, &OrvoDissectionSlider::upperValueChanged);
    // An empty selection delivers an inverted box.
    slider.onBoundingBoxChanged(OrvoBoundingBox());
    EXPECT_EQ(slider.maximum(), 100);
    EXPECT_EQ(slider.upperValue(), 100);
    EXPECT_EQ(upper.count(), 0);

    // 5 / 0.1 gives 50 layers. The upper handle stood at the old top of 100, so it moves to 50 and
    // announces that once.
    slider.onBoundingBoxChanged(boxTo(5.0f));
    EXPECT_EQ(slider.maximum(), 50);
    EXPECT_EQ(slider.upperValue(), 50);
    ASSERT_EQ(upper.count(), 1);
    EXPECT_EQ(upper.first().first().toInt(), 50);

    // Below the top the handle stays while it fits.
    slider.setUpperValue(30);
    // The handle at 30 was below the old top of 50, so growing to 80 layers leaves it where it is.
    slider.onBoundingBoxChanged(boxTo(8.0f));
    EXPECT_EQ(slider.maximum(), 80);
    EXPECT_EQ(slider.upperValue(), 30);
}

// A shown slider in the Fusion style, whose handles the tests can hit.
class SliderMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        style.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        slider.setStyle(style.get());
        slider.resize(24, 300);
        slider.setRange(0, 100);
        slider.setSpan(20, 80);
        slider.show();
        // The handle positions come from the laid out widget, so no event is sent before the
        // window is exposed. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider, 30000));
    }
    // The centre of a handle at a value.
    QPoint handleAt(int value) const
    {
        // Rebuilds the option a vertical slider hands its style, with the wanted value in place of
        // the real one, so the style itself says where the handle would be. upsideDown must follow
        // invertedAppearance, or the positions would be mirrored top to bottom.
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = Qt::Vertical;
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = value;
        option.sliderValue = value;
        option.upsideDown = !slider.invertedAppearance();
        option.subControls = QStyle::SC_SliderHandle | QStyle::SC_SliderGroove;
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
    }
    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
    {
        // The event names the left button even for moves; what is held down is told by buttons,
        // which is NoButton for the release.
        QMouseEvent event(type, QPointF(at), slider.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&slider, &event);
    }
    // QWidget::setStyle takes no ownership, so the fixture keeps the style. It stands before the
    // slider because members die in reverse order and the slider must go first.
    std::unique_ptr<QStyle> style;
    OrvoDissectionSlider slider;
};

TEST_F(SliderMouse, APressWithoutMovementAnnouncesTheHandleAndItsValueOnce)
{
    // All three signals write to one list, so the comparison covers their order and number, and a
    // stray lower value signal would show up too.
    QList<QString> order;
    QObject::connect(&slider, &OrvoDissectionSlider::sliderPressed, [&](OrvoDissectionSlider::SpanHandle h) {
        order << QStringLiteral("pressed %1").arg(int(h));
    });
    QObject::connect(&slider, &OrvoDissectionSlider::upperValueChanged,
                     [&](int v) { order << QStringLiteral("upper %1").arg(v); });
    QObject::connect(&slider, &OrvoDissectionSlider::lowerValueChanged,
                     [&](int v) { order << QStringLiteral("lower %1").arg(v); });
    send(QEvent::MouseButtonPress, handleAt(80), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handleAt(80), Qt::NoButton);
    EXPECT_EQ(order, QStringList({QStringLiteral("pressed 2"), QStringLiteral("upper 80")}));
    EXPECT_EQ(slider.lowerValue(), 20);
    EXPECT_EQ(slider.upperValue(), 80);
}

TEST_F(SliderMouse, InFreeMovementADraggedHandleSwapsRolesPastTheOther)
{
    send(QEvent::MouseButtonPress, handleAt(20), Qt::LeftButton);
    send(QEvent::MouseMove, handleAt(79), Qt::LeftButton);
    EXPECT_EQ(slider.lowerValue(), 79);
    EXPECT_EQ(slider.upperValue(), 80);
    // From 79 the pointer crosses the upper value of 80. The handle left behind keeps 79, the last
    // lower value, and the dragged one carries 81 on as the upper value.
    send(QEvent::MouseMove, handleAt(81), Qt::LeftButton);
    EXPECT_EQ(slider.lowerValue(), 79) << "the lower value stays below the dragged handle";
    EXPECT_EQ(slider.upperValue(), 81);
    // The dragged handle goes on as the upper one.
    send(QEvent::MouseMove, handleAt(90), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handleAt(90), Qt::NoButton);
    EXPECT_EQ(slider.lowerValue(), 79);
    EXPECT_EQ(slider.upperValue(), 90);
}

TEST_F(SliderMouse, OnEqualValuesAPressTakesTheUpperHandleAndMovingDownMakesItTheLower)
{
    slider.setSpan(50, 50);
    QSignalSpy pressed(&slider, &OrvoDissectionSlider::sliderPressed);
    send(QEvent::MouseButtonPress, handleAt(50), Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first().value<OrvoDissectionSlider::SpanHandle>(), OrvoDissectionSlider::UpperHandle);
    // The press took the upper handle, but a move to 30 would put it below the other, so 30
    // becomes the lower value and 50 stays as the upper.
    send(QEvent::MouseMove, handleAt(30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handleAt(30), Qt::NoButton);
    EXPECT_EQ(slider.lowerValue(), 30);
    EXPECT_EQ(slider.upperValue(), 50);
}

TEST_F(SliderMouse, BeyondTheDragDistanceTheHandleGoesBackToItsPressValue)
{
    // The Windows style reports a maximum drag distance; Fusion has none.
    style.reset(QStyleFactory::create(QStringLiteral("Windows")));
    slider.setStyle(style.get());
    QStyleOptionSlider option;
    option.initFrom(&slider);
    const int m = slider.style()->pixelMetric(QStyle::PM_MaximumDragDistance, &option, &slider);
    if (m < 0)
        GTEST_SKIP() << "the style has no drag distance";
    send(QEvent::MouseButtonPress, handleAt(80), Qt::LeftButton);
    send(QEvent::MouseMove, handleAt(60), Qt::LeftButton);
    EXPECT_EQ(slider.upperValue(), 60);
    // Adding the full width, the drag distance and 10 pixels puts the point outside the limit
    // wherever the handle's centre lies across the widget.
    send(QEvent::MouseMove, handleAt(60) + QPoint(slider.width() + m + 10, 0), Qt::LeftButton);
    EXPECT_EQ(slider.upperValue(), 80) << "back at the value of the press";
    send(QEvent::MouseMove, handleAt(70), Qt::LeftButton);
    EXPECT_EQ(slider.upperValue(), 70) << "inside again it follows";
    send(QEvent::MouseButtonRelease, handleAt(70), Qt::NoButton);
}

// Both values are listed for each key, so a key that moves the wrong handle, or both, fails.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    int lower;
    int upper;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliderKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(SliderKeys, MoveTheirHandle)
{
    OrvoDissectionSlider slider;
    slider.setRange(0, 100);
    slider.setSpan(20, 80);
    QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &press);
    EXPECT_EQ(slider.lowerValue(), GetParam().lower);
    EXPECT_EQ(slider.upperValue(), GetParam().upper);
}

// Up, Down and Home belong to the lower handle, Right, Left and End to the upper. From 20 and 80,
// Up gives 21 and 80, Right gives 20 and 81.
INSTANTIATE_TEST_SUITE_P(Keys, SliderKeys,
                         ::testing::Values(KeyCase{"Up steps the lower value up", Qt::Key_Up, 21, 80},
                                           KeyCase{"Down steps the lower value down", Qt::Key_Down, 19, 80},
                                           KeyCase{"Right steps the upper value up", Qt::Key_Right, 20, 81},
                                           KeyCase{"Left steps the upper value down", Qt::Key_Left, 20, 79},
                                           KeyCase{"Home takes the lower handle to the minimum", Qt::Key_Home, 0, 80},
                                           KeyCase{"End takes the upper handle to the maximum", Qt::Key_End, 20, 100}),
                         CaseNames::byName);

}  // namespace
