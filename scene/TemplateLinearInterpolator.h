#pragma once

#include "scene/TemplateInterpolatorBase.h"

// Straight-line interpolation between keys, component by component (float,
// QVector3D); times before the first or after the last key give that key.
template <typename TYPE, typename KEY>
class TemplateLinearInterpolator : public TemplateInterpolatorBase<TYPE, KEY>
{
    using Base = TemplateInterpolatorBase<TYPE, KEY>;

public:
    // The container must hold at least one key.
    TYPE getValue(const typename Base::Container& keys, double time) const
    {
        const int clamped = Base::clampedKey(keys, time);
        if (clamped >= 0)
            return keys.at(clamped).getValue();
        const int i = Base::intervalOf(keys, time);
        const float f = Base::fractionIn(keys, i, time);
        return keys.at(i).getValue() * (1.0f - f) + keys.at(i + 1).getValue() * f;
    }
};
