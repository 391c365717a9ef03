// A double together with a bound on the magnitudes that went into it: the
// same expression over the inputs' absolute values, every subtraction an
// addition. The filters compare |value| against bound × a rounding factor.
#pragma once

#include <cmath>

namespace exact {

struct BoundedDouble
{
    double value;
    double bound;

    static BoundedDouble input(double v) { return {v, std::fabs(v)}; }

    // NaN is never certain: the comparison fails.
    bool certain(double factor) const { return std::fabs(value) > bound * factor; }
};

inline BoundedDouble operator*(BoundedDouble a, BoundedDouble b)
{
    return {a.value * b.value, a.bound * b.bound};
}

inline BoundedDouble operator+(BoundedDouble a, BoundedDouble b)
{
    return {a.value + b.value, a.bound + b.bound};
}

inline BoundedDouble operator-(BoundedDouble a, BoundedDouble b)
{
    return {a.value - b.value, a.bound + b.bound};
}

inline BoundedDouble operator-(BoundedDouble a)
{
    return {-a.value, a.bound};
}

}  // namespace exact
