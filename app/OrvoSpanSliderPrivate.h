/*
 * Declares the working state of a two-handled slider and the operations on it. The fields are
 * public, so the slider can read and write them directly; code that does so must keep each value
 * and its position consistent, because drawing uses both.
 */
#pragma once

#include "app/OrvoDissectionSlider.h"

#include <QAbstractSlider>
#include <QObject>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;

// The two values and handle positions of the layer range slider, and what
// its handles do under the mouse and the keys.
class OrvoSpanSliderPrivate : public QObject
{
    Q_OBJECT
public:
    using SpanHandle = OrvoDissectionSlider::SpanHandle;

    explicit OrvoSpanSliderPrivate(OrvoDissectionSlider* slider);

    // Without a handle argument the option describes the upper handle, which suffices where only
    // the groove or the handle's size is needed.
    void initStyleOption(QStyleOptionSlider* option, SpanHandle handle = OrvoDissectionSlider::UpperHandle) const;
    int pick(const QPoint& point) const;
    int pixelPosToRangeValue(int pos) const;
    void handleMousePress(const QPoint& pos, QStyle::SubControl& control, int value, SpanHandle handle);
    void drawHandle(QPainter* painter, SpanHandle handle) const;
    void setupPainter(QPainter* painter, Qt::Orientation orientation, qreal x1, qreal y1, qreal x2, qreal y2) const;
    void drawSpan(QPainter* painter, const QRect& rect) const;
    void triggerAction(QAbstractSlider::SliderAction action, bool main);
    void swapControls();
    int clamp(int value) const;

    int m_lowerValue = 0;
    int m_upperValue = 0;
    // Where the handle is drawn; it may differ from m_lowerValue until movePressedHandle passes it
    // to setSpan.
    int m_lowerPosition = 0;
    int m_upperPosition = 0;
    int m_pressOffset = 0;
    int m_pressValue = 0;
    SpanHandle m_lastPressed = OrvoDissectionSlider::NoHandle;
    // The end that triggerAction moves when called with main set; swapControls flips it.
    SpanHandle m_mainHandle = OrvoDissectionSlider::LowerHandle;
    // The part of the lower handle found under the last press; drawHandle paints it sunken when
    // this is SC_SliderHandle.
    QStyle::SubControl m_lowerPressed = QStyle::SC_None;
    QStyle::SubControl m_upperPressed = QStyle::SC_None;
    OrvoDissectionSlider::HandleMovementMode m_movementMode = OrvoDissectionSlider::FreeMovement;
    bool m_firstMove = false;
    bool m_blockTracking = false;
    float m_thickness = 0.1f;
    float m_topHeight = 10.0f;
    // Whether a first valid bounding box has set the whole range.
    bool m_rangeSet = false;
    OrvoDissectionSlider* m_slider = nullptr;

public Q_SLOTS:
    void updateRange(int min, int max);
    void movePressedHandle();
};
