#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Encodes 8-bit grey rasters as PNG (one channel, deflate level 6).
class OrvoPngEncoder
{
public:
    // An empty result means the encoder failed.
    static QByteArray encodeGray8(const std::vector<std::uint8_t>& pixels, int width, int height);
};
