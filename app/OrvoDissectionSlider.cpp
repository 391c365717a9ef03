/*
 * A vertical slider with two handles that marks a span of layers. Values, positions and drag state
 * live in the private object d; positions follow the mouse, while values are what the span signals
 * report. The layer count, and with it the maximum, comes from the top of a bounding box and the
 * layer thickness. Code sets the span through setSpan, while keys and mouse drags go through
 * d->triggerAction, the latter by way of setLowerPosition and setUpperPosition.
 */
#include "app/OrvoDissectionSlider.h"

#include "app/OrvoSpanSliderPrivate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

OrvoDissectionSlider::OrvoDissectionSlider(QWidget* parent)
    : QSlider(Qt::Vertical, parent), d(std::make_unique<OrvoSpanSliderPrivate>(this))
{
    setObjectName(QStringLiteral("OrvoDissectionSlider"));
    // setMaximum and setMinimum emit rangeChanged, so updateRange runs within those calls, before
    // the lines that follow them.
    connect(this, &QSlider::rangeChanged, d.get(), &OrvoSpanSliderPrivate::updateRange);
    connect(this, &QSlider::sliderReleased, d.get(), &OrvoSpanSliderPrivate::movePressedHandle);
}

// Leaves the manager's listener list, so that no later box change is sent to a slider that is
// gone.
OrvoDissectionSlider::~OrvoDissectionSlider()
{
    OrvoModelInstanceManager::instance().removeBoundingBoxListener(this);
}

// The stored values can be in either order while handles cross, so this and upperValue sort them.
// The position getters return the stored numbers unsorted.
int OrvoDissectionSlider::lowerValue() const
{
    return std::min(d->m_lowerValue, d->m_upperValue);
}

int OrvoDissectionSlider::upperValue() const
{
    return std::max(d->m_lowerValue, d->m_upperValue);
}

int OrvoDissectionSlider::lowerPosition() const
{
    return d->m_lowerPosition;
}

int OrvoDissectionSlider::upperPosition() const
{
    return d->m_upperPosition;
}

OrvoDissectionSlider::HandleMovementMode OrvoDissectionSlider::handleMovementMode() const
{
    return d->m_movementMode;
}

void OrvoDissectionSlider::setHandleMovementMode(HandleMovementMode mode)
{
    d->m_movementMode = mode;
}

float OrvoDissectionSlider::thickness() const
{
    return d->m_thickness;
}

float OrvoDissectionSlider::topHeight() const
{
    return d->m_topHeight;
}

// Rounds down: 10 / 4 is 2.5 and gives 2.
int OrvoDissectionSlider::layersOf(double height, double thickness)
{
    const double n = height / thickness;
    // Written as a negation so that NaN, as from 0 / 0, ends here too. The cap below comes before
    // the cast, because converting a double too large for int is undefined; a zero thickness with
    // a positive height gives infinity and so the cap.
    if (!(n > 0.0))
        return 0;
    return n >= double(MaximumLayers) ? MaximumLayers : int(n);
}

// Sorts its arguments, so (80, 20) asks for the same span as (20, 80). Value and position are set
// together, and an unchanged span emits nothing. lowerValueChanged goes out before a new upper
// value is stored, so a listener that needs both ends should use spanChanged, which comes last.
void OrvoDissectionSlider::setSpan(int lower, int upper)
{
    const int low = d->clamp(std::min(lower, upper));
    const int up = d->clamp(std::max(lower, upper));
    if (low == d->m_lowerValue && up == d->m_upperValue)
        return;
    if (low != d->m_lowerValue) {
        d->m_lowerValue = low;
        d->m_lowerPosition = low;
        Q_EMIT lowerValueChanged(low);
    }
    if (up != d->m_upperValue) {
        d->m_upperValue = up;
        d->m_upperPosition = up;
        Q_EMIT upperValueChanged(up);
    }
    Q_EMIT spanChanged(d->m_lowerValue, d->m_upperValue);
    update();
}

// A lower value above the upper one swaps the roles: with the upper at 50, setting 80 asks for the
// span 50 to 80.
void OrvoDissectionSlider::setLowerValue(int lower)
{
    setSpan(lower, d->m_upperValue);
}

void OrvoDissectionSlider::setUpperValue(int upper, bool isMax)
{
    // The maximum is raised first, so that the new value lies within the range when setSpan clamps
    // it.
    if (isMax)
        setMaximum(upper);
    setSpan(d->m_lowerValue, upper);
}

// Moves the handle, not the value. Without tracking it just repaints; with tracking, triggerAction
// is called at once unless m_blockTracking is set. The position signal is sent only while the
// slider is held down. The last argument tells whether the lower handle is the main one.
void OrvoDissectionSlider::setLowerPosition(int lower)
{
    if (d->m_lowerPosition == lower)
        return;
    d->m_lowerPosition = lower;
    if (!hasTracking())
        update();
    if (isSliderDown())
        Q_EMIT lowerPositionChanged(lower);
    if (hasTracking() && !d->m_blockTracking)
        d->triggerAction(QAbstractSlider::SliderMove, d->m_mainHandle == LowerHandle);
}

void OrvoDissectionSlider::setUpperPosition(int upper)
{
    if (d->m_upperPosition == upper)
        return;
    d->m_upperPosition = upper;
    if (!hasTracking())
        update();
    if (isSliderDown())
        Q_EMIT upperPositionChanged(upper);
    if (hasTracking() && !d->m_blockTracking)
        d->triggerAction(QAbstractSlider::SliderMove, d->m_mainHandle == UpperHandle);
}

// A thickness that is not a positive number would leave no layer count.
void OrvoDissectionSlider::setThickness(float thickness)
{
    if (!std::isfinite(thickness) || thickness <= 0.0f)
        return;
    d->m_thickness = thickness;
    // The quotient is already the layer count, so layersOf with a thickness of 1 just rounds it
    // down and caps it.
    setMaximum(layersOf(double(d->m_topHeight / thickness), 1.0));
}

// Fits the range to a new box. A handle resting at an end of the range moves along with that end.
void OrvoDissectionSlider::onBoundingBoxChanged(const OrvoBoundingBox& box)
{
    // An empty selection gives an inverted box: nothing changes.
    if (!(box.xMax() >= box.xMin()) || !(box.yMax() >= box.yMin()) || !(box.zMax() >= box.zMin()))
        return;
    d->m_topHeight = box.zMax();
    // Keeps the division below away from zero and from very thin layers.
    if (d->m_thickness < 0.01f)
        d->m_thickness = 0.1f;
    const double t = double(d->m_thickness);
    // Equals height / thickness + 0.5, so the cast rounds to the nearest layer: with a thickness
    // of 4, a height of 10 gives 3.0 and thus 3, and a height of 9 gives 2.75 and thus 2.
    const double layers = (double(box.zMax()) - t * 0.5) / t + 1.0;
    const int n = layers > 0.0 ? (layers >= double(MaximumLayers) ? MaximumLayers : int(layers)) : 0;
    // The first valid box opens the span over the whole range.
    if (!d->m_rangeSet) {
        setMaximum(n);
        setSpan(d->m_lowerValue, n);
        setSpan(0, d->m_upperValue);
        d->m_rangeSet = true;
    }
    // With maximum and upper position both at 100 and n at 120, the handle goes to 120. A handle
    // at 60 skips this, and just the range changes below.
    if (maximum() == d->m_upperPosition) {
        setMaximum(n);
        setSpan(d->m_lowerValue, n);
    }
    if (minimum() == d->m_lowerPosition)
        setSpan(0, d->m_upperValue);
    setMaximum(n);
    setMinimum(0);
}

// Arrow keys along the slider move the main handle, those across it the other one: on a vertical
// slider, Up and Down against Left and Right. Home addresses the lower handle and End the upper
// one, whichever is the main one. Other keys are marked ignored so that the parent can use them.
void OrvoDissectionSlider::keyPressEvent(QKeyEvent* event)
{
    QSlider::keyPressEvent(event);
    bool main = true;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
        main = orientation() == Qt::Horizontal;
        action = !invertedAppearance() ? SliderSingleStepSub : SliderSingleStepAdd;
        break;
    case Qt::Key_Right:
        main = orientation() == Qt::Horizontal;
        action = !invertedAppearance() ? SliderSingleStepAdd : SliderSingleStepSub;
        break;
    case Qt::Key_Up:
        main = orientation() == Qt::Vertical;
        action = invertedControls() ? SliderSingleStepSub : SliderSingleStepAdd;
        break;
    case Qt::Key_Down:
        main = orientation() == Qt::Vertical;
        action = invertedControls() ? SliderSingleStepAdd : SliderSingleStepSub;
        break;
    case Qt::Key_Home:
        main = d->m_mainHandle == LowerHandle;
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        main = d->m_mainHandle == UpperHandle;
        action = SliderToMaximum;
        break;
    default:
        event->ignore();
        break;
    }
    if (action != SliderNoAction)
        d->triggerAction(action, main);
}

void OrvoDissectionSlider::mousePressEvent(QMouseEvent* event)
{
    // An empty range leaves nothing to drag. The XOR is non-zero when another button is already
    // down: left alone gives 1 ^ 1 = 0, while right pressed with left held gives 3 ^ 2 = 1.
    if (minimum() == maximum() || (event->buttons() ^ event->button())) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The upper handle is tried first and the lower one only if that missed, so one press takes
    // one handle.
    d->handleMousePress(pos, d->m_upperPressed, d->m_upperValue, UpperHandle);
    if (d->m_upperPressed != QStyle::SC_SliderHandle)
        d->handleMousePress(pos, d->m_lowerPressed, d->m_lowerValue, LowerHandle);
    if (d->m_upperPressed == QStyle::SC_SliderHandle)
        Q_EMIT upperValueChanged(d->m_upperValue);
    if (d->m_lowerPressed == QStyle::SC_SliderHandle)
        Q_EMIT lowerValueChanged(d->m_lowerValue);
    d->m_firstMove = true;
    event->accept();
}

// Turns the mouse position into a slider position, limits it by the movement mode and passes it to
// the pressed handle.
void OrvoDissectionSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (d->m_lowerPressed != QStyle::SC_SliderHandle && d->m_upperPressed != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    QStyleOptionSlider option;
    d->initStyleOption(&option);
    const int m = style()->pixelMetric(QStyle::PM_MaximumDragDistance, &option, this);
    const QPoint pos = event->position().toPoint();
    int newPosition = d->pixelPosToRangeValue(d->pick(pos) - d->m_pressOffset);
    // A pointer further than m pixels outside the widget puts the handle back to its value at the
    // press; a negative m switches this off.
    if (m >= 0) {
        const QRect r = rect().adjusted(-m, -m, m, m);
        if (!r.contains(pos))
            newPosition = d->m_pressValue;
    }
    // A press on two equal values lands on the upper handle; moving down
    // first makes it the lower one.
    if (d->m_firstMove) {
        if (d->m_lowerValue == d->m_upperValue && newPosition < lowerValue()) {
            d->swapControls();
            d->m_firstMove = false;
        } else if (d->m_lowerValue != d->m_upperValue) {
            d->m_firstMove = false;
        }
    }
    if (d->m_lowerPressed == QStyle::SC_SliderHandle) {
        // With the upper value at 50, the lower handle stops at 50 under NoCrossing and at 49
        // under NoOverlapping.
        if (d->m_movementMode == NoCrossing)
            newPosition = std::min(newPosition, upperValue());
        else if (d->m_movementMode == NoOverlapping)
            newPosition = std::min(newPosition, upperValue() - 1);
        // Once past the other handle, the controls swap and the drag goes on as the upper handle.
        // The branch for the upper handle below mirrors this.
        if (d->m_movementMode == FreeMovement && newPosition > d->m_upperValue) {
            d->swapControls();
            setUpperPosition(newPosition);
        } else {
            setLowerPosition(newPosition);
        }
    } else if (d->m_upperPressed == QStyle::SC_SliderHandle) {
        if (d->m_movementMode == NoCrossing)
            newPosition = std::max(newPosition, lowerValue());
        else if (d->m_movementMode == NoOverlapping)
            newPosition = std::max(newPosition, lowerValue() + 1);
        if (d->m_movementMode == FreeMovement && newPosition < d->m_lowerValue) {
            d->swapControls();
            setLowerPosition(newPosition);
        } else {
            setUpperPosition(newPosition);
        }
    }
    event->accept();
}

void OrvoDissectionSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // Emits sliderReleased if the slider was down, which runs movePressedHandle. The pressed marks
    // are cleared afterwards, so they are still set during that call.
    setSliderDown(false);
    d->m_lowerPressed = QStyle::SC_None;
    d->m_upperPressed = QStyle::SC_None;
    update();
}

void OrvoDissectionSlider::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    // Groove and tick marks.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove is drawn once for both handles, with a neutral position and no handle among the
    // sub-controls.
    option.sliderValue = 0;
    option.sliderPosition = 0;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);

    // Handle centres.
    option.sliderPosition = d->m_lowerPosition;
    const QRect lower = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int lowerCentre = d->pick(lower.center());
    option.sliderPosition = d->m_upperPosition;
    const QRect upper = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int upperCentre = d->pick(upper.center());

    // The span between them.
    const int minimum = std::min(lowerCentre, upperCentre);
    // Sorted, because on a vertical slider the higher value usually has the smaller y, and QRect
    // needs its corners in order.
    const int maximum = std::max(lowerCentre, upperCentre);
    const QPoint c = QRect(lower.center(), upper.center()).center();
    QRect span;
    // QRect includes both corner points, so -2 to +1 around the centre makes a bar four pixels
    // thick.
    if (orientation() == Qt::Horizontal)
        span = QRect(QPoint(minimum, c.y() - 2), QPoint(maximum, c.y() + 1));
    else
        span = QRect(QPoint(c.x() - 2, minimum), QPoint(c.x() + 1, maximum));
    d->drawSpan(&painter, span);

    // The handle pressed last lies on top.
    if (d->m_lastPressed == LowerHandle) {
        d->drawHandle(&painter, UpperHandle);
        d->drawHandle(&painter, LowerHandle);
    } else {
        d->drawHandle(&painter, LowerHandle);
        d->drawHandle(&painter, UpperHandle);
    }
}

void OrvoDissectionSlider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    Q_EMIT lostFocus();
}
