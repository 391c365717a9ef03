/*
 * Keeps the process-wide quantisation grid, whose scale is a power of two, and snaps values onto
 * it.
 */
#include "exact/Quantisation.h"

#include "exact/ExactInternalError.h"

#include <cmath>

namespace exact {

double quantScale = 1.0;
double quantUnit = 1.0;

namespace {

constexpr double kInt32Limit = 2147483648.0;  // 2^31

}  // namespace

void setQuantisation(double maxMagnitude)
{
    int e = 0;
    std::frexp(maxMagnitude, &e);
    // For 100, frexp gives e = 7, so the scale is 2^22 and 100 becomes 419430400, below 2^29.
    quantScale = std::ldexp(1.0, 29 - e);
    quantUnit = std::ldexp(1.0, e - 29);
}

double quantise(double v)
{
    const double scaled = v * quantScale;
    EXACT_ENSURE(std::fabs(scaled) < kInt32Limit);
    return double(std::int32_t(scaled)) * quantUnit;
}

void gridCoordinateOutOfRange(int line)
{
    ensureFailed("exact/Quantisation.h", line, "std::fabs(scaled) < kGridCoordinateLimit");
}

}  // namespace exact
