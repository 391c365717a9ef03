#pragma once

#include <cstdint>

namespace exact {

// The per-triangle record. Its a, b, c mirror the mesh triangle's indices,
// which are the ones every stage reads and writes; the mesh refreshes the
// copies whenever it changes its own.
struct ExactTriangle
{
    std::uint32_t a, b, c;
    // bit 0: operand the triangle came from; bit 1: inside the other operand
    std::uint8_t boolLabel;
};

}  // namespace exact
