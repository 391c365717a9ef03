// The quantisation grid of the exact engine. The intersection search sets the
// scale once per problem; the predicates read it.
//
// Process-wide and unguarded: used only inside an engine operation, which
// runs under the engine's one mutex.
#pragma once

#include <cstdint>

namespace exact {

// quantScale = 2^(29 - e), quantUnit = 2^(e - 29), e the frexp exponent of
// the largest coordinate magnitude.
extern double quantScale;
extern double quantUnit;

// Grid coordinates that enter the predicates stay below this magnitude; the
// fixed limb widths of the exact tests hold up to it.
constexpr double kGridCoordinateLimit = 1073741824.0;  // 2^30

void setQuantisation(double maxMagnitude);

// v on the grid: v × quantScale truncated toward zero to 32 bits, times
// quantUnit.
double quantise(double v);

[[noreturn]] void gridCoordinateOutOfRange(int line);

// v × quantScale truncated toward zero; an ExactInternalError unless its
// magnitude is below kGridCoordinateLimit.
inline std::int32_t gridCoordinate(double v)
{
    const double scaled = v * quantScale;
    if (!(scaled < kGridCoordinateLimit && scaled > -kGridCoordinateLimit))
        gridCoordinateOutOfRange(__LINE__);
    return std::int32_t(scaled);
}

}  // namespace exact
