/*
 * Keeps a two-handled slider's state in step with what is drawn and clicked. Each end has a
 * position, where its handle is drawn, and a value; the style option for one handle is built from
 * that pair, and drawing, hit tests and the pixel conversion start from such an option. Step
 * actions go through triggerAction, which limits the new value by the movement mode, moves a
 * handle through the slider's setters and then hands both ends to setSpan. movePressedHandle takes
 * the same path for a dragged handle, and swapControls exchanges the ends when one handle passes
 * the other.
 */
#include "app/OrvoSpanSliderPrivate.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStylePainter>

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

const QColor SpanColour(0, 163, 224);

}  // namespace

// The slider is stored but not made the QObject parent, so Qt's parent cleanup does not delete
// this object along with it.
OrvoSpanSliderPrivate::OrvoSpanSliderPrivate(OrvoDissectionSlider* slider) : m_slider(slider) {}

// With a range of 0 to 50, 60 becomes 50 and -3 becomes 0.
int OrvoSpanSliderPrivate::clamp(int value) const
{
    return std::max(m_slider->minimum(), std::min(value, m_slider->maximum()));
}

void OrvoSpanSliderPrivate::initStyleOption(QStyleOptionSlider* option, SpanHandle handle) const
{
    // Runs first, so that the single position and value of an ordinary slider are replaced below
    // by those of the chosen handle.
    m_slider->initStyleOption(option);
    option->sliderPosition = handle == OrvoDissectionSlider::LowerHandle ? m_lowerPosition : m_upperPosition;
    option->sliderValue = handle == OrvoDissectionSlider::LowerHandle ? m_lowerValue : m_upperValue;
}

int OrvoSpanSliderPrivate::pick(const QPoint& point) const
{
    return m_slider->orientation() == Qt::Horizontal ? point.x() : point.y();
}

// Treats pos as the wanted place of the handle's leading edge, so the usable travel is the groove
// less one handle length. A groove 100 pixels wide at x 0 with a 10 pixel handle gives end = 99 -
// 10 + 1 = 90; in a range of 0 to 100, pos 45 then yields 50, and pixels beyond either end yield
// the range limits.
int OrvoSpanSliderPrivate::pixelPosToRangeValue(int pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle* style = m_slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, m_slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_slider);
    int length = 0;
    int start = 0;
    int end = 0;
    if (m_slider->orientation() == Qt::Horizontal) {
        length = handle.width();
        start = groove.x();
        end = groove.right() - length + 1;
    } else {
        length = handle.height();
        start = groove.y();
        end = groove.bottom() - length + 1;
    }
    return QStyle::sliderValueFromPosition(m_slider->minimum(), m_slider->maximum(), pos - start, end - start,
                                           option.upsideDown);
}

// Tests the press against one handle only, so the caller names the handle and passes its pressed
// state as control and its value as value. Press data changes only on a hit, while control takes
// the hit result either way.
void OrvoSpanSliderPrivate::handleMousePress(const QPoint& pos, QStyle::SubControl& control, int value,
                                             SpanHandle handle)
{
    QStyleOptionSlider option;
    initStyleOption(&option, handle);
    const QStyle* style = m_slider->style();
    const QStyle::SubControl hit = style->hitTestComplexControl(QStyle::CC_Slider, &option, pos, m_slider);
    const QRect rect = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_slider);
    if (hit == QStyle::SC_SliderHandle) {
        m_pressValue = value;
        // The distance along the slider's axis from the handle's leading edge to the pointer: a
        // press at x 43 on a handle starting at x 40 stores 3.
        m_pressOffset = pick(pos - rect.topLeft());
        m_lastPressed = handle;
        m_slider->setSliderDown(true);
        Q_EMIT m_slider->sliderPressed(handle);
    }
    // Repaints the handle's area only when the part under the pointer differs from the one
    // recorded before.
    if (hit != control)
        m_slider->update(rect);
    control = hit;
}

void OrvoSpanSliderPrivate::setupPainter(QPainter* painter, Qt::Orientation orientation, qreal x1, qreal y1, qreal x2,
                                         qreal y2) const
{
    QLinearGradient gradient(x1, y1, x2, y2);
    // With a single colour stop the gradient has this colour over its whole length.
    gradient.setColorAt(0, SpanColour);
    Q_UNUSED(orientation);
    painter->setBrush(gradient);
    // A pen of width 0 is cosmetic in Qt: the outline stays one pixel wide under any painter
    // scale.
    painter->setPen(QPen(m_slider->palette().color(QPalette::Dark), 0));
}

void OrvoSpanSliderPrivate::drawSpan(QPainter* painter, const QRect& rect) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // An outlined drawRect covers one pixel more to the right and below than the rectangle's size,
    // so the groove is cut by one pixel at its far end to keep the span's outline inside it.
    QRect groove = m_slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, m_slider);
    if (option.orientation == Qt::Horizontal)
        groove.adjust(0, 0, -1, 0);
    else
        groove.adjust(0, 0, 0, -1);
    if (option.orientation == Qt::Horizontal)
        setupPainter(painter, option.orientation, groove.center().x(), groove.top(), groove.center().x(),
                     groove.bottom());
    else
        setupPainter(painter, option.orientation, groove.left(), groove.center().y(), groove.right(),
                     groove.center().y());
    painter->drawRect(rect.intersected(groove));
}

void OrvoSpanSliderPrivate::drawHandle(QPainter* painter, SpanHandle handle) const
{
    QStyleOptionSlider option;
    initStyleOption(&option, handle);
    // Limits the style to the handle; otherwise each call could paint the groove again over the
    // span.
    option.subControls = QStyle::SC_SliderHandle;
    const QStyle::SubControl pressed = handle == OrvoDissectionSlider::LowerHandle ? m_lowerPressed : m_upperPressed;
    if (pressed == QStyle::SC_SliderHandle) {
        option.activeSubControls = pressed;
        option.state |= QStyle::State_Sunken;
    }
    m_slider->style()->drawComplexControl(QStyle::CC_Slider, &option, painter, m_slider);
}

// The main flag picks the handle relative to m_mainHandle: with LowerHandle as the main one, main
// = true acts on the lower end and false on the upper. SliderMove and SliderNoAction compute no
// value, so for them the two setSpan calls at the end are the whole effect.
void OrvoSpanSliderPrivate::triggerAction(QAbstractSlider::SliderAction action, bool main)
{
    int value = 0;
    bool move = true;
    const int minimum = m_slider->minimum();
    const int maximum = m_slider->maximum();
    bool upper = (main && m_mainHandle == OrvoDissectionSlider::UpperHandle) ||
                 (!main && m_mainHandle == OrvoDissectionSlider::LowerHandle);
    const int current = upper ? m_upperValue : m_lowerValue;
    // Stays set while the handle positions are changed, and is cleared before the positions go to
    // setSpan.
    m_blockTracking = true;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        value = clamp(current + m_slider->singleStep());
        break;
    case QAbstractSlider::SliderSingleStepSub:
        value = clamp(current - m_slider->singleStep());
        break;
    case QAbstractSlider::SliderToMinimum:
        value = minimum;
        break;
    case QAbstractSlider::SliderToMaximum:
        value = maximum;
        break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderNoAction:
        move = false;
        break;
    default:
        qCWarning(lcApp) << "OrvoSpanSliderPrivate::triggerAction: Unknown action";
        upper = false;
        value = 0;
        break;
    }
    const bool lowerMove = !upper;
    // The lower end may meet the upper value under NoCrossing but stays one below it under
    // NoOverlapping: with the upper value at 10, a step to 12 is cut to 10 or 9. Under
    // FreeMovement 12 lies past the upper value, so the ends change roles and the upper position
    // takes it.
    if (move && lowerMove) {
        if (m_movementMode == OrvoDissectionSlider::NoCrossing)
            value = std::min(value, m_upperValue);
        else if (m_movementMode == OrvoDissectionSlider::NoOverlapping)
            value = std::min(value, m_upperValue - 1);
        if (m_movementMode == OrvoDissectionSlider::FreeMovement && value > m_upperValue) {
            swapControls();
            m_slider->setUpperPosition(value);
        } else {
            m_slider->setLowerPosition(value);
        }
    } else if (move) {
        if (m_movementMode == OrvoDissectionSlider::NoCrossing)
            value = std::max(value, m_lowerValue);
        else if (m_movementMode == OrvoDissectionSlider::NoOverlapping)
            value = std::max(value, m_lowerValue + 1);
        if (m_movementMode == OrvoDissectionSlider::FreeMovement && value < m_lowerValue) {
            swapControls();
            m_slider->setLowerPosition(value);
        } else {
            m_slider->setUpperPosition(value);
        }
    }
    m_blockTracking = false;
    // Passes on one end at a time: first the new lower position beside the present upper value,
    // then the resulting lower value beside the new upper position.
    m_slider->setSpan(m_lowerPosition, m_upperValue);
    m_slider->setSpan(m_lowerValue, m_upperPosition);
}

// The handle roles flip along with the values, so a handle being dragged or stepped stays the same
// one on screen after it passes the other. The positions are not exchanged here; triggerAction
// sets the moved one straight afterwards.
void OrvoSpanSliderPrivate::swapControls()
{
    std::swap(m_lowerValue, m_upperValue);
    std::swap(m_lowerPressed, m_upperPressed);
    m_lastPressed = m_lastPressed == OrvoDissectionSlider::LowerHandle ? OrvoDissectionSlider::UpperHandle
                                                                       : OrvoDissectionSlider::LowerHandle;
    m_mainHandle = m_mainHandle == OrvoDissectionSlider::LowerHandle ? OrvoDissectionSlider::UpperHandle
                                                                     : OrvoDissectionSlider::LowerHandle;
}

void OrvoSpanSliderPrivate::updateRange(int /*min*/, int /*max*/)
{
    // Pulls both values into the changed range.
    m_slider->setSpan(m_lowerValue, m_upperValue);
}

// Does nothing while the pressed handle's position equals its value, or when no handle has been
// pressed. The comparison with m_mainHandle makes triggerAction resolve to the pressed handle.
void OrvoSpanSliderPrivate::movePressedHandle()
{
    if (m_lastPressed == OrvoDissectionSlider::LowerHandle && m_lowerPosition != m_lowerValue)
        triggerAction(QAbstractSlider::SliderMove, m_mainHandle == OrvoDissectionSlider::LowerHandle);
    else if (m_lastPressed == OrvoDissectionSlider::UpperHandle && m_upperPosition != m_upperValue)
        triggerAction(QAbstractSlider::SliderMove, m_mainHandle == OrvoDissectionSlider::UpperHandle);
}
