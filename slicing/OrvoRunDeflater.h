#pragma once

#include "slicing/OrvoLayerRaster.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// The zlib stream of a layer image's PNG scanlines (filter byte 0, then the
// row) as one deflate block of runs: each run of equal bytes is a literal
// and copies at distance 1, under Huffman codes built for this image. Runs
// are found only inside the raster's box; the zero rows and row margins
// around it cost a few symbols each and are never scanned, so the work
// follows what the layer holds rather than the frame size.
class OrvoRunDeflater
{
public:
    // Header, one final dynamic block, Adler-32. Empty for an empty frame.
    static QByteArray zlibStream(const OrvoLayerRaster& raster);

    // Canonical code lengths for the frequencies, none longer than limit;
    // unused symbols get 0. At least two symbols get a length.
    static std::vector<std::uint8_t> codeLengths(const std::vector<std::uint32_t>& freq, int limit);
};
