#pragma once

#include <cstdint>
#include <string_view>

// Quick reading of the plain number forms that fill XML mesh files: digits
// only, or a plain decimal with an optional exponent.  Each accepts exactly
// what Qt's C-locale parse reads to the same value, and refuses the rest, so a
// caller can hand refused text to Qt and keep Qt's verdict on every form.
class OrvoPlainNumber {
public:
    // One to nine decimal digits, nothing else.
    static bool toUnsigned(std::string_view text, std::uint32_t& value);
    // A plain decimal within float's range; read as double and narrowed as Qt does.
    static bool toFloat(std::string_view text, float& value);

    // Longest text toFloat() takes.
    static constexpr int kMaxFloatLength = 48;
};
