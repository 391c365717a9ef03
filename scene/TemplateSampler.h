#pragma once

#include "scene/OrvoSampler.h"
#include "scene/TemplateKeyframeContainer.h"
#include "scene/TemplateLinearInterpolator.h"
#include "scene/TemplateSphericalLinearInterpolator.h"

#include <QQuaternion>
#include <QVector3D>

// A key list and the interpolation that samples it.
template <class I>
class TemplateSampler : public OrvoSampler
{
public:
    using InterpolatorType = I;
    using ValueType = typename I::ValueType;
    using KeyframeContainerType = TemplateKeyframeContainer<typename I::KeyframeType>;

    QSharedPointer<KeyframeContainer> getKeyframeContainer() const override { return m_keyframes; }
    const QSharedPointer<KeyframeContainerType>& getKeyframeContainerTyped() const { return m_keyframes; }

    // Never null: an empty, unnamed key list is made on first request.
    QSharedPointer<KeyframeContainerType> getOrCreateKeyframeContainer()
    {
        if (!m_keyframes)
            m_keyframes = QSharedPointer<KeyframeContainerType>::create();
        return m_keyframes;
    }

    // The value at a time; false (and nothing written) without keys.
    bool getValueAt(double time, ValueType& result) const
    {
        if (!m_keyframes || m_keyframes->isEmpty())
            return false;
        result = m_interpolator.getValue(*m_keyframes, time);
        return true;
    }

    // First and last key time; 0 without keys.
    double getStartTime() const
    {
        return hasKeys() ? m_keyframes->first().getTime() : 0.0;
    }
    double getEndTime() const
    {
        return hasKeys() ? m_keyframes->last().getTime() : 0.0;
    }

private:
    bool hasKeys() const { return m_keyframes && !m_keyframes->isEmpty(); }

    I m_interpolator;
    QSharedPointer<KeyframeContainerType> m_keyframes;
};

using OrvoFloatLinearSampler = TemplateSampler<TemplateLinearInterpolator<float, float>>;
using OrvoVec3LinearSampler = TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>;
using OrvoQuatSphericalLinearSampler =
    TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>;
