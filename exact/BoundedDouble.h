// A double together with a bound on the magnitudes that went into it: the
// same expression over the inputs' absolute values, every subtraction an
// addition. The filters compare |value| against bound × a rounding factor.
//
// Value and bound travel in one two-lane vector, so each operation on the
// pair is one vector instruction (plus a sign flip for differences).
#pragma once

#include <cmath>

namespace exact {

struct BoundedDouble
{
    typedef double Pair __attribute__((vector_size(16)));

    Pair vb;  // {value, bound}

    static BoundedDouble input(double v) { return {Pair{v, std::fabs(v)}}; }

    double value() const { return vb[0]; }
    double bound() const { return vb[1]; }

    // NaN is never certain: the comparison fails.
    bool certain(double factor) const { return std::fabs(vb[0]) > vb[1] * factor; }
};

inline BoundedDouble operator*(BoundedDouble a, BoundedDouble b)
{
    return {a.vb * b.vb};
}

inline BoundedDouble operator+(BoundedDouble a, BoundedDouble b)
{
    return {a.vb + b.vb};
}

inline BoundedDouble operator-(BoundedDouble a)
{
    return {a.vb * BoundedDouble::Pair{-1.0, 1.0}};
}

inline BoundedDouble operator-(BoundedDouble a, BoundedDouble b)
{
    return {a.vb + (-b).vb};
}

}  // namespace exact
