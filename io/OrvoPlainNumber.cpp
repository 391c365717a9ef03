/*
 * Reads short numeric text without allocating, and reports refusal by returning false with the
 * caller's value untouched. The two readers are independent and keep no state; toFloat checks
 * length and characters before parsing.
 */
#include "io/OrvoPlainNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Leaves out the letters of "inf" and "nan", which from_chars would accept, and '+', so "1e+5" is
// refused.
bool isPlainFloatChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
}

}  // namespace

bool OrvoPlainNumber::toUnsigned(std::string_view text, std::uint32_t& value)
{
    // Nine digits never overflow 32 bits.
    if (text.empty() || text.size() > 9)
        return false;
    std::uint32_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + std::uint32_t(c - '0');
    }
    value = result;
    return true;
}

bool OrvoPlainNumber::toFloat(std::string_view text, float& value)
{
    if (text.empty() || text.size() > std::size_t(kMaxFloatLength))
        return false;
    for (const char c : text) {
        if (!isPlainFloatChar(c))
            return false;
    }
    double d = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, d);
    // Parsing stops at the first unusable character: "1.5-2" yields 1.5 but is refused for the
    // rest.
    if (error != std::errc() || stop != end)
        return false;
    // Values outside float's range, and those that underflow to zero, go to Qt
    // for its verdict.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return false;
    const float f = float(d);
    if (d != 0 && f == 0)
        return false;
    value = f;
    return true;
}
