#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QSlider>

// The layer range slider beside the view: two values, the lowest and the
// highest layer shown. Until its two handles are drawn it is a plain
// vertical slider that keeps the span and reports changes of either end.
class OrvoDissectionSlider : public QSlider, public OrvoModelInstanceManager::OnBoundingBoxChangedListener
{
    Q_OBJECT
public:
    explicit OrvoDissectionSlider(QWidget* parent);
    ~OrvoDissectionSlider() override;

    int lowerValue() const { return m_lowerValue; }
    int upperValue() const { return m_upperValue; }
    float thickness() const { return m_thickness; }

    void onBoundingBoxChanged(const OrvoBoundingBox& box) override;

Q_SIGNALS:
    void spanChanged(int lower, int upper);
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    void lostFocus();

public Q_SLOTS:
    void setLowerValue(int lower);
    void setUpperValue(int upper, bool isMax);
    void setUpperValue(int upper) { setUpperValue(upper, false); }
    void setSpan(int lower, int upper);
    void setThickness(float thickness) { m_thickness = thickness; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int clampToRange(int value) const;

    int m_lowerValue = 0;
    int m_upperValue = 0;
    float m_thickness = 0.05f;
};
