#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Decodes an 8-bit grey PNG with each of the two PNG libraries; an empty
// result (and 0 x 0) when the library refuses the file.
std::vector<std::uint8_t> decodeWithSpng(const QByteArray& png, int& width, int& height);
std::vector<std::uint8_t> decodeWithLibpng(const QByteArray& png, int& width, int& height);
