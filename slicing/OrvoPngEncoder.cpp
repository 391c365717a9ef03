/*
 * Turns a layer raster, a box of grey pixels inside an otherwise zero frame, into a PNG held in
 * memory. encode checks the box against the frame, gets one zlib stream from OrvoRunDeflater or
 * from the class's own zlib path, and wraps it in chunks. The zlib path joins separately
 * compressed pieces: zero rows above, box rows, zero rows below. Each piece starts from a reset
 * deflate state and ends on a byte boundary, while one running Adler-32 follows the uncompressed
 * bytes.
 */
#include "slicing/OrvoPngEncoder.h"

#include "slicing/OrvoRunDeflater.h"
#include "slicing/OrvoSlicingLog.h"

#include <QtEndian>

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int Level = 6;
constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr int MaxLog2Rows = 31;

int zlibStrategy(OrvoPngEncoder::Strategy strategy)
{
    switch (strategy) {
    case OrvoPngEncoder::Strategy::Filtered:
        return Z_FILTERED;
    case OrvoPngEncoder::Strategy::Rle:
        return Z_RLE;
    case OrvoPngEncoder::Strategy::Default:
    case OrvoPngEncoder::Strategy::Runs:
        break;
    }
    return Z_DEFAULT_STRATEGY;
}

// The checksum of `count` more zero bytes: its sum part is unchanged.
uLong addZeros(uLong adler, std::size_t count)
{
    if (count == 0)
        return adler;
    // Over n zero bytes the low half of Adler-32 keeps its start value 1 and the high half adds
    // that 1 n times, modulo 65521. For 3 zeros the word is 0x00030001, found without touching the
    // bytes.
    const uLong zeros = ((uLong(count % 65521u)) << 16) | 1u;
    return adler32_combine(adler, zeros, z_off_t(count));
}

void appendChunkWord(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendChunkWord(out, quint32(data.size()));
    const qsizetype at = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at), uInt(data.size() + 4));
    appendChunkWord(out, quint32(crc));
}

}  // namespace

OrvoPngEncoder::OrvoPngEncoder(Strategy strategy) : m_strategy(strategy), m_stream(std::make_unique<z_stream>())
{
    *m_stream = z_stream{};
    // Negative window bits ask for raw deflate with a 32 KiB window: zlib writes no header or
    // checksum, because zlibStream adds them once around all the pieces.
    m_ready = deflateInit2(m_stream.get(), Level, Z_DEFLATED, -15, 8, zlibStrategy(strategy)) == Z_OK;
}

OrvoPngEncoder::~OrvoPngEncoder()
{
    if (m_ready)
        deflateEnd(m_stream.get());
}

// Appends the output in steps of 64 KiB and trims the unused tail. A completely filled step may
// mean that more is pending, so the loop goes on until a round leaves space. Such a round can
// return Z_BUF_ERROR when nothing was left, which is no failure.
bool OrvoPngEncoder::run(const std::uint8_t* data, std::size_t size, int flush, QByteArray& out)
{
    z_stream& zs = *m_stream;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    do {
        const qsizetype at = out.size();
        out.resize(at + qsizetype(ChunkBytes));
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        zs.avail_out = uInt(ChunkBytes);
        const int ret = deflate(&zs, flush);
        out.resize(out.size() - qsizetype(zs.avail_out));
        if (ret == Z_STREAM_ERROR)
            return false;
    } while (zs.avail_out == 0 || zs.avail_in > 0);
    return true;
}

// The rows of the box, whole frame width, through deflate; ends byte-aligned.
bool OrvoPngEncoder::deflateBox(const OrvoLayerRaster& raster, QByteArray& out, uLong& adler)
{
    if (deflateReset(m_stream.get()) != Z_OK)
        return false;
    const std::size_t stride = std::size_t(raster.frameWidth) + 1;
    const int batch = int(std::max<std::size_t>(1, ChunkBytes / stride));
    // Zeroed once for all batches: only the box columns are overwritten below, so the filter bytes
    // and both margins stay zero while the rows are reused.
    m_rows.assign(stride * std::size_t(batch), 0);
    // The left margin includes the filter byte. With a 10-pixel frame and a 4-pixel box at x 3,
    // left is 4 and right is 3, which with the box make the stride of 11.
    const std::size_t left = std::size_t(raster.x) + 1;
    const std::size_t right = std::size_t(raster.frameWidth - raster.x - raster.width);
    for (int row = 0; row < raster.height; row += batch) {
        const int n = std::min(batch, raster.height - row);
        for (int r = 0; r < n; ++r) {
            const std::uint8_t* src = raster.pixels.data() + std::size_t(row + r) * std::size_t(raster.width);
            std::copy_n(src, raster.width, m_rows.begin() + std::ptrdiff_t(std::size_t(r) * stride + left));
            adler = addZeros(adler, left);
            adler = adler32(adler, src, uInt(raster.width));
            adler = addZeros(adler, right);
        }
        if (!run(m_rows.data(), stride * std::size_t(n), Z_NO_FLUSH, out))
            return false;
    }
    return run(nullptr, 0, Z_SYNC_FLUSH, out);
}

// Returns 2^log2Rows compressed zero scanlines, built on first use. The content depends on the row
// length, so a new width drops the whole cache, and with it the blocks that earlier returned
// pointers refer to.
const QByteArray* OrvoPngEncoder::zeroBlock(int width, int log2Rows)
{
    if (width != m_blockWidth) {
        m_zeroBlocks.assign(MaxLog2Rows, QByteArray());
        m_blockWidth = width;
    }
    QByteArray& block = m_zeroBlocks[std::size_t(log2Rows)];
    if (!block.isEmpty())
        return &block;
    // After a reset the block holds no references to earlier data, so its bytes fit at any
    // byte-aligned point between other blocks.
    if (deflateReset(m_stream.get()) != Z_OK)
        return nullptr;
    std::vector<std::uint8_t> zeros(ChunkBytes, 0);
    std::size_t remaining = (std::size_t(width) + 1) << log2Rows;
    while (remaining > 0) {
        const std::size_t n = std::min(remaining, zeros.size());
        if (!run(zeros.data(), n, Z_NO_FLUSH, block))
            return nullptr;
        remaining -= n;
    }
    if (!run(nullptr, 0, Z_SYNC_FLUSH, block))
        return nullptr;
    return &block;
}

bool OrvoPngEncoder::appendZeroRows(int width, int rows, QByteArray& out, uLong& adler)
{
    // The set bits of rows pick the blocks: 5 rows are the 4-row block followed by the 1-row
    // block, and 0 rows append nothing. Bits 0 to 30 cover every positive int.
    for (int k = MaxLog2Rows - 1; k >= 0; --k) {
        if (!(rows & (1 << k)))
            continue;
        const QByteArray* block = zeroBlock(width, k);
        if (!block)
            return false;
        out.append(*block);
    }
    adler = addZeros(adler, (std::size_t(width) + 1) * std::size_t(rows));
    return true;
}

QByteArray OrvoPngEncoder::zlibStream(const OrvoLayerRaster& raster)
{
    const int w = raster.frameWidth;
    const int h = raster.frameHeight;
    QByteArray z = QByteArray::fromHex("789c");  // deflate, 32K window, default level
    uLong adler = adler32(0, nullptr, 0);
    const int top = raster.isEmpty() ? h : raster.y;
    if (!appendZeroRows(w, top, z, adler))
        return {};
    if (!raster.isEmpty()) {
        if (!deflateBox(raster, z, adler) || !appendZeroRows(w, h - raster.y - raster.height, z, adler))
            return {};
    }
    z.append(QByteArray::fromHex("0300"));  // an empty final block
    appendChunkWord(z, quint32(adler));
    return z;
}

QByteArray OrvoPngEncoder::encode(const OrvoLayerRaster& raster)
{
    const int w = raster.frameWidth;
    const int h = raster.frameHeight;
    // deflateBox copies by these numbers without checking them again, so a box that leaves the
    // frame or a pixel count that does not match it is refused here.
    const bool boxInside = raster.isEmpty() ||
                           (raster.x >= 0 && raster.y >= 0 && raster.x + raster.width <= w &&
                            raster.y + raster.height <= h &&
                            raster.pixels.size() == std::size_t(raster.width) * std::size_t(raster.height));
    if (!m_ready || w <= 0 || h <= 0 || !boxInside)
        return {};
    const QByteArray z = m_strategy == Strategy::Runs ? OrvoRunDeflater::zlibStream(raster) : zlibStream(raster);
    if (z.isEmpty())
        return {};

    QByteArray ihdr;
    appendChunkWord(ihdr, quint32(w));
    appendChunkWord(ihdr, quint32(h));
    ihdr.append(QByteArray::fromHex("0800000000"));  // 8-bit grey, deflate, no filter method, no interlace
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray OrvoPngEncoder::encodeGray8(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height))
        return {};
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!ctx)
        return {};
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 6);
    spng_ihdr ihdr{};
    ihdr.width = std::uint32_t(width);
    ihdr.height = std::uint32_t(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0)
        return {};
    int ret = spng_encode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (ret != 0) {
        qCWarning(lcSlicing) << "PNG encoding failed:" << spng_strerror(ret);
        return {};
    }
    std::size_t size = 0;
    void* png = spng_get_png_buffer(ctx.get(), &size, &ret);
    if (!png || ret != 0)
        return {};
    QByteArray bytes(static_cast<const char*>(png), qsizetype(size));
    // libspng passes ownership of its malloc'ed buffer to the caller, so it is freed once copied.
    std::free(png);
    return bytes;
}
