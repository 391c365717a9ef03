#pragma once

#include "scene/TemplateInterpolatorBase.h"

#include <QQuaternion>

// Spherical interpolation of rotations between keys; the ends clamp as the
// linear interpolation does.
template <typename TYPE, typename KEY>
class TemplateSphericalLinearInterpolator : public TemplateInterpolatorBase<TYPE, KEY>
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
        return QQuaternion::slerp(keys.at(i).getValue(), keys.at(i + 1).getValue(), f);
    }
};
