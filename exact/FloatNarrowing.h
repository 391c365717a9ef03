// Narrowing a coordinate to float, as the program stores it, kept in the
// code: GCC 12 with -frounding-math (which CGAL's predicates need) takes
// double(float(v)) for v itself where several fields are narrowed at once,
// so the narrowing passes through a barrier the optimiser cannot see into.
#pragma once

namespace exact {

// The nearest float to v, as a double.
inline double nearestFloat(double v)
{
    float f = static_cast<float>(v);
    __asm__("" : "+x"(f));
    return static_cast<double>(f);
}

inline bool isFloat(double v) { return nearestFloat(v) == v; }

}  // namespace exact
