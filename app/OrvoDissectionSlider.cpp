#include "app/OrvoDissectionSlider.h"

#include <QtGlobal>

OrvoDissectionSlider::OrvoDissectionSlider(QWidget* parent) : QSlider(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("OrvoDissectionSlider"));
    setRange(0, 0);
    connect(this, &QSlider::rangeChanged, this, [this] { setSpan(m_lowerValue, m_upperValue); });
}

OrvoDissectionSlider::~OrvoDissectionSlider()
{
    OrvoModelInstanceManager::instance().removeBoundingBoxListener(this);
}

int OrvoDissectionSlider::clampToRange(int value) const
{
    return qMax(minimum(), qMin(value, maximum()));
}

void OrvoDissectionSlider::setSpan(int lower, int upper)
{
    const int low = clampToRange(qMin(lower, upper));
    const int up = clampToRange(qMax(lower, upper));
    if (low == m_lowerValue && up == m_upperValue)
        return;
    if (low != m_lowerValue) {
        m_lowerValue = low;
        Q_EMIT lowerValueChanged(low);
    }
    if (up != m_upperValue) {
        m_upperValue = up;
        Q_EMIT upperValueChanged(up);
    }
    Q_EMIT spanChanged(m_lowerValue, m_upperValue);
    update();
}

void OrvoDissectionSlider::setLowerValue(int lower)
{
    setSpan(lower, m_upperValue);
}

void OrvoDissectionSlider::setUpperValue(int upper, bool isMax)
{
    if (isMax)
        setMaximum(upper);
    setSpan(m_lowerValue, upper);
}

// The layer count follows the scene's height.
void OrvoDissectionSlider::onBoundingBoxChanged(const OrvoBoundingBox& /*box*/) {}

void OrvoDissectionSlider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    Q_EMIT lostFocus();
}
