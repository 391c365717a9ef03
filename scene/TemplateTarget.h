#pragma once

#include "scene/OrvoTarget.h"

#include <QQuaternion>

// An animated value of type T and the weights blended into it this update.
template <typename T>
class TemplateTarget : public OrvoTarget
{
public:
    TemplateTarget() = default;
    explicit TemplateTarget(const T& value) : m_value(value) {}

    const T& getValue() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

    // Blends a sample in by weight and priority.
    void update(float weight, const T& sample, int priority)
    {
        const float t = blendFactor(weight, priority);
        if (t < 0.0f)
            m_value = sample;
        else if (t > 0.0f)
            blend(sample, t);
    }

private:
    void blend(const T& sample, float t) { m_value = m_value * (1.0f - t) + sample * t; }

    T m_value{};
};

// Rotations take the shorter arc (q and -q are one rotation) and stay unit length.
template <>
inline void TemplateTarget<QQuaternion>::blend(const QQuaternion& sample, float t)
{
    const float sampleFactor = QQuaternion::dotProduct(m_value, sample) < 0.0f ? -t : t;
    m_value = m_value * (1.0f - t) + sample * sampleFactor;
    const float lengthSquared = m_value.lengthSquared();
    if (lengthSquared != 1.0f && lengthSquared != 0.0f)
        m_value.normalize();
}
