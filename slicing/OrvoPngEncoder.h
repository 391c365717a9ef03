#pragma once

#include "slicing/OrvoLayerRaster.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

struct z_stream_s;

// Encodes 8-bit grey layer images as standard PNG (one channel, no row
// filter). Rows outside the raster's box are known zero rows and never go
// through a compressor's search:
// - Runs (the export's choice): one deflate block of runs of equal bytes
//   (OrvoRunDeflater), built straight from the box;
// - the zlib strategies: the box rows through zlib at level 6, the zero rows
//   from blocks compressed once per width, the checksums combined.
// One instance per thread.
class OrvoPngEncoder
{
public:
    enum class Strategy { Default, Filtered, Rle, Runs };

    explicit OrvoPngEncoder(Strategy strategy = Strategy::Runs);
    ~OrvoPngEncoder();
    OrvoPngEncoder(const OrvoPngEncoder&) = delete;
    OrvoPngEncoder& operator=(const OrvoPngEncoder&) = delete;

    // An empty result means the encoder failed.
    QByteArray encode(const OrvoLayerRaster& raster);

    // A whole frame through libspng at level 6 (the plain reference encoder).
    static QByteArray encodeGray8(const std::vector<std::uint8_t>& pixels, int width, int height);

private:
    QByteArray zlibStream(const OrvoLayerRaster& raster);
    bool deflateBox(const OrvoLayerRaster& raster, QByteArray& out, unsigned long& adler);
    bool run(const std::uint8_t* data, std::size_t size, int flush, QByteArray& out);
    bool appendZeroRows(int width, int rows, QByteArray& out, unsigned long& adler);
    const QByteArray* zeroBlock(int width, int log2Rows);

    Strategy m_strategy;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_ready = false;
    int m_blockWidth = -1;
    std::vector<QByteArray> m_zeroBlocks;  // 2^k zero rows each, empty until needed
    std::vector<std::uint8_t> m_rows;
};
