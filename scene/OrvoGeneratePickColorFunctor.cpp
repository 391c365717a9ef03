/*
 * Splits a number into three bytes, lowest in red, and looks each up in a table built on first
 * use; 0x010203 gives 3/255, 2/255 and 1/255.
 */
#include "scene/OrvoGeneratePickColorFunctor.h"

#include <array>

namespace {

// The same floats QColor::redF() and friends give for 8-bit components.
std::array<float, 256> makeComponentTable()
{
    std::array<float, 256> table{};
    // 255 * 0x101 is 65535, so the highest byte gives exactly 1.
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<float>(c * 0x101) / 65535.0f;
    return table;
}

}  // namespace

QVector4D OrvoGeneratePickColorFunctor::pickColor(std::uint32_t code)
{
    static const std::array<float, 256> component = makeComponentTable();
    return QVector4D(component[code & 0xFFu], component[(code >> 8) & 0xFFu],
                     component[(code >> 16) & 0xFFu], 1.0f);
}
