#pragma once

#include "scene/OrvoChannel.h"
#include "scene/TemplateSampler.h"
#include "scene/TemplateTarget.h"

// A channel over one sampler type; its target holds the sampler's value type.
template <class S>
class TemplateChannel : public OrvoChannel
{
public:
    using SamplerType = S;
    using UsingType = typename S::ValueType;
    using TargetType = TemplateTarget<UsingType>;

    // Weights below this (compared in double) leave the target alone.
    static constexpr double MinimumWeight = 0.0001;

    // An unlinked channel, or one without keys, is skipped.
    void update(double time, float weight, int priority) override
    {
        if (double(weight) < MinimumWeight || !m_target || !m_sampler)
            return;
        UsingType sample;
        if (m_sampler->getValueAt(time, sample))
            m_target->update(weight, sample, priority);
    }

    void reset() override
    {
        if (m_target)
            m_target->reset();
    }

    QSharedPointer<OrvoTarget> getTarget() const override { return m_target; }
    const QSharedPointer<TargetType>& getTargetTyped() const { return m_target; }

    // A target of another value type is not taken (null stored, false returned).
    bool setTarget(const QSharedPointer<OrvoTarget>& target) override
    {
        m_target = target.template dynamicCast<TargetType>();
        return m_target == target;
    }

    S* getSampler() const override { return m_sampler.data(); }
    S* getOrCreateSampler()
    {
        if (!m_sampler)
            m_sampler = QSharedPointer<S>::create();
        return m_sampler.data();
    }

    double getStartTime() const override { return m_sampler ? m_sampler->getStartTime() : 0.0; }
    double getEndTime() const override { return m_sampler ? m_sampler->getEndTime() : 0.0; }

private:
    QSharedPointer<TargetType> m_target;
    QSharedPointer<S> m_sampler;
};

using OrvoFloatLinearChannel = TemplateChannel<OrvoFloatLinearSampler>;
using OrvoVec3LinearChannel = TemplateChannel<OrvoVec3LinearSampler>;
using OrvoQuatSphericalLinearChannel = TemplateChannel<OrvoQuatSphericalLinearSampler>;
