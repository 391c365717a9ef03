#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QSlider>
#include <QStyle>

#include <memory>

class OrvoSpanSliderPrivate;
class QStyleOptionSlider;

// The layer range slider beside the view: two handles, the lowest and the
// highest layer of the selection shown. Values run from 0 to the layer count
// of the selection's height at the layer thickness.
class OrvoDissectionSlider : public QSlider, public OrvoModelInstanceManager::OnBoundingBoxChangedListener
{
    Q_OBJECT
    Q_PROPERTY(int lowerValue READ lowerValue WRITE setLowerValue)
    Q_PROPERTY(int upperValue READ upperValue WRITE setUpperValue)
    Q_PROPERTY(int lowerPosition READ lowerPosition WRITE setLowerPosition)
    Q_PROPERTY(int upperPosition READ upperPosition WRITE setUpperPosition)
    Q_PROPERTY(HandleMovementMode handleMovementMode READ handleMovementMode WRITE setHandleMovementMode)

public:
    enum SpanHandle { NoHandle = 0, LowerHandle = 1, UpperHandle = 2 };
    enum HandleMovementMode { FreeMovement = 0, NoCrossing = 1, NoOverlapping = 2 };
    Q_ENUM(HandleMovementMode)

    // Largest layer count the slider takes.
    static constexpr int MaximumLayers = 1000000;

    explicit OrvoDissectionSlider(QWidget* parent = nullptr);
    ~OrvoDissectionSlider() override;

    int lowerValue() const;
    int upperValue() const;
    int lowerPosition() const;
    int upperPosition() const;
    HandleMovementMode handleMovementMode() const;
    void setHandleMovementMode(HandleMovementMode mode);
    float thickness() const;
    float topHeight() const;

    void onBoundingBoxChanged(const OrvoBoundingBox& box) override;

    // Layers of a height at a thickness: clamped to [0, MaximumLayers].
    static int layersOf(double height, double thickness);

Q_SIGNALS:
    void spanChanged(int lower, int upper);
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    void lowerPositionChanged(int lower);
    void upperPositionChanged(int upper);
    void sliderPressed(OrvoDissectionSlider::SpanHandle handle);
    void lostFocus();

public Q_SLOTS:
    void setLowerValue(int lower);
    void setUpperValue(int upper, bool isMax);
    void setUpperValue(int upper) { setUpperValue(upper, false); }
    void setSpan(int lower, int upper);
    void setLowerPosition(int lower);
    void setUpperPosition(int upper);
    void setThickness(float thickness);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class OrvoSpanSliderPrivate;
    std::unique_ptr<OrvoSpanSliderPrivate> d;
};
