#pragma once

#include "scene/TemplateKeyframeContainer.h"

#include <algorithm>
#include <cmath>

namespace OrvoKeyLookup {
// Debug line of a search in a container without keys.
void reportEmptyContainer();
}  // namespace OrvoKeyLookup

// Finds the key interval of a time and the clamped ends shared by every
// interpolation.
template <typename TYPE, typename KEY>
class TemplateInterpolatorBase
{
public:
    using ValueType = TYPE;
    using KeyframeType = KEY;
    using Container = TemplateKeyframeContainer<KEY>;

    // Index lo of the interval lo..lo+1 holding the time (binary search over
    // ordered keys); -1 for a container without keys. A time equal to an inner
    // key k gives k - 1, whose interval ends exactly on key k.
    int getKeyIndexFromTime(const Container& keys, double time) const
    {
        const int n = static_cast<int>(keys.size());
        if (n == 0) {
            OrvoKeyLookup::reportEmptyContainer();
            return -1;
        }
        int lo = 0;
        int hi = n;
        int mid = hi / 2;
        while (mid != lo) {
            if (time > keys.at(mid).getTime())
                lo = mid;
            else
                hi = mid;
            mid = (lo + hi) / 2;
        }
        return lo;
    }

protected:
    // The key a time clamps to: the last at or after its time, the first at or
    // before its own (or for a time that is not a number); -1 when the time
    // lies strictly between them. Needs at least one key.
    static int clampedKey(const Container& keys, double time)
    {
        if (time >= keys.last().getTime())
            return static_cast<int>(keys.size()) - 1;
        if (time <= keys.first().getTime() || std::isnan(time))
            return 0;
        return -1;
    }

    // The interval of a time strictly inside the keys, kept within 0..n-2 so
    // that the key after it always exists.
    int intervalOf(const Container& keys, double time) const
    {
        const int last = static_cast<int>(keys.size()) - 2;
        return std::clamp(getKeyIndexFromTime(keys, time), 0, std::max(0, last));
    }

    static float fractionIn(const Container& keys, int i, double time)
    {
        const double t0 = keys.at(i).getTime();
        const double t1 = keys.at(i + 1).getTime();
        return static_cast<float>((time - t0) / (t1 - t0));
    }
};
