/*
 * Turns a layer PNG into a small grey preview without keeping the full frame in memory on its
 * usual paths. decodeRuns walks the chunks, joins the image data and lets OrvoRunInflater push
 * runs and literal bytes into a RowSampler, which tracks its place in the scanlines and keeps only
 * the rows that Sampling asks for. When that route declines, decode falls back to
 * decodeWithLibraries, which uses the same Sampling, so both give the same size and pick the same
 * rows and columns for plain grey images.
 */
#include "slicing/OrvoPreviewDecoder.h"

#include "slicing/OrvoRunInflater.h"

#include <QtEndian>

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int MaxSide = 1 << 16;
constexpr std::size_t ChunkOverhead = 12;  // length, type, CRC
constexpr std::size_t HeaderDataBytes = 13;
constexpr quint32 MaxChunkLength = 0x7FFFFFFFu;
// The longest match deflate can code. At two bits per match a byte yields at most 4 * 258 = 1032
// bytes, so a 1000-byte stream cannot fill a 1000 x 1100 frame, which needs 1,101,100 bytes with
// its filter bytes.
constexpr std::uint64_t MaxCopy = 258;

int scaledSide(int side, float scale)
{
    // Without the lower bound a small scale would give side 0, by which Sampling divides: 3 at
    // 0.25 truncates to 0 and becomes 1.
    return qMax(1, int(float(side) * scale));
}

// Which source rows and columns the preview samples.
class Sampling
{
public:
    Sampling(int width, int height, float scale, OrvoPreviewDecoder::Mirror mirror)
        : width(width), height(height), w(scaledSide(width, scale)), h(scaledSide(height, scale)),
          vertical(mirror.vertical), direct(w == width && h == height && !mirror.horizontal),
          columns(std::size_t(w))
    {
        // The mirror only changes where a source index is stored. Width 10 at scale 0.5 gives
        // columns 0, 2, 4, 6, 8, or 8, 6, 4, 2, 0 when mirrored. The product is 64-bit because x *
        // width can pass the int range at the largest sides.
        for (int x = 0; x < w; ++x)
            columns[std::size_t(mirror.horizontal ? w - 1 - x : x)] = int(qint64(x) * width / w);
    }
    int sourceRow(int y) const { return int(qint64(y) * height / h); }
    // The preview row that source row y is written to when sampling is direct.
    int directRow(int y) const { return vertical ? h - 1 - y : y; }
    // Fills the preview row that sampled row y ends up in.
    void sampleRow(const std::uint8_t* row, int y, QImage& preview) const
    {
        uchar* out = preview.scanLine(vertical ? h - 1 - y : y);
        for (int x = 0; x < w; ++x)
            out[x] = row[std::size_t(columns[std::size_t(x)])];
    }

    const int width;
    const int height;
    const int w;
    const int h;
    const bool vertical;
    // Every source pixel lands in the preview at its own column: rows are
    // inflated straight into it, with no row buffer and no per-pixel copy.
    const bool direct;

private:
    std::vector<int> columns;
};

// Takes the inflated scanlines (filter byte 0, then the row) and keeps only
// the rows the preview samples; a filtered row or too much data stops it.
class RowSampler : public OrvoRunInflater::Sink
{
public:
    // Keeps references to the sampling and the preview and a raw pointer to the preview's pixels,
    // so both must outlive the sampler, and the preview must not be copied or reassigned while
    // rows arrive.
    RowSampler(const Sampling& sampling, QImage& preview)
        : m_s(sampling), m_preview(preview), m_row(sampling.direct ? 0 : std::size_t(sampling.width), 0),
          m_bits(preview.bits()), m_stride(std::size_t(preview.bytesPerLine()))
    {
        pointAtRow();
    }

    bool run(std::uint8_t value, std::uint64_t count) override
    {
        const std::uint64_t stride = std::uint64_t(m_s.width) + 1;
        while (count > 0) {
            if (m_source >= m_s.height)
                return false;
            // Zero runs over rows that are not sampled are skipped by arithmetic. Width 10 has a
            // stride of 11: at row 1, with row 4 wanted next and 100 zeros left, min(9, 3) = 3
            // rows go at once and 67 zeros remain. m_target needs no update, since in direct mode
            // every row is wanted and this branch is not reached.
            if (m_column == 0 && value == 0 && !m_wanted && count >= stride) {
                const std::uint64_t rows = std::min<std::uint64_t>(count / stride, std::uint64_t(nextWanted() - m_source));
                m_source += int(rows);
                count -= rows * stride;
                m_wanted = m_y < m_s.h && m_s.sourceRow(m_y) == m_source;
                continue;
            }
            if (m_column == 0) {
                if (value != 0)
                    return false;
                m_column = 1;
                --count;
                continue;
            }
            // The run is cut at the row end, so advance closes at most one row per call. Column 1
            // is the first pixel, hence the - 1 in the target address.
            const std::uint64_t span = std::min<std::uint64_t>(count, std::uint64_t(m_s.width + 1 - m_column));
            if (m_wanted)
                std::memset(m_target + m_column - 1, value, std::size_t(span));
            advance(span);
            count -= span;
        }
        return true;
    }

    // Does the same walk as run for differing bytes. It has no whole-row shortcut, because each
    // filter byte has to be looked at.
    bool bytes(const std::uint8_t* data, std::size_t count) override
    {
        while (count > 0) {
            if (m_source >= m_s.height)
                return false;
            if (m_column == 0) {
                if (*data != 0)
                    return false;
                m_column = 1;
                ++data;
                --count;
                continue;
            }
            const std::size_t span = std::min<std::size_t>(count, std::size_t(m_s.width + 1 - m_column));
            if (m_wanted)
                std::memcpy(m_target + m_column - 1, data, span);
            advance(span);
            data += span;
            count -= span;
        }
        return true;
    }

    // Catches a stream that ends early, even in the middle of a row; surplus data has already been
    // refused by run or bytes.
    bool complete() const { return m_source == m_s.height && m_column == 0 && m_y == m_s.h; }

private:
    int nextWanted() const { return m_y < m_s.h ? m_s.sourceRow(m_y) : m_s.height; }

    // Closes the row once its last pixel is in. When scaling up, one source row serves several
    // preview rows, so the loop copies it until m_y needs a later one: 2 rows scaled to 4 use
    // source rows 0, 0, 1, 1.
    void advance(std::uint64_t span)
    {
        m_column += int(span);
        if (m_column <= m_s.width)
            return;
        if (m_s.direct)
            m_y = m_source + 1;
        else
            for (; m_wanted && m_y < m_s.h && m_s.sourceRow(m_y) == m_source; ++m_y)
                m_s.sampleRow(m_row.data(), m_y, m_preview);
        ++m_source;
        m_column = 0;
        m_wanted = m_y < m_s.h && m_s.sourceRow(m_y) == m_source;
        pointAtRow();
    }

    // Where the bytes of the current source row go.
    void pointAtRow()
    {
        // After the last row there is no direct target: directRow would give -1 in a flipped
        // preview, so the pointer falls back to the row buffer.
        m_target = m_s.direct && m_source < m_s.height ? m_bits + std::size_t(m_s.directRow(m_source)) * m_stride
                                                       : m_row.data();
    }

    const Sampling& m_s;
    QImage& m_preview;
    std::vector<std::uint8_t> m_row;
    std::uint8_t* const m_bits;
    const std::size_t m_stride;
    std::uint8_t* m_target = nullptr;
    int m_source = 0;  // scanline being filled
    int m_column = 0;  // 0: its filter byte is next
    int m_y = 0;       // next preview row
    bool m_wanted = true;
};

struct Chunk
{
    const std::uint8_t* type;
    const std::uint8_t* data;
    quint32 length;
};

// Walks the chunks of a PNG, checking each CRC.
class ChunkReader
{
public:
    ChunkReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool next(Chunk& chunk)
    {
        // m_pos never passes m_size, so the subtraction cannot wrap, provided the caller has
        // checked that the 8 signature bytes are there. Comparing the length with what is left,
        // rather than adding it to m_pos, avoids overflow.
        if (m_size - m_pos < ChunkOverhead)
            return false;
        const quint32 length = qFromBigEndian<quint32>(m_data + m_pos);
        if (length > MaxChunkLength || length > m_size - m_pos - ChunkOverhead)
            return false;
        const std::uint8_t* type = m_data + m_pos + 4;
        const quint32 crc = qFromBigEndian<quint32>(type + 4 + length);
        if (crc32(0, type, uInt(length + 4)) != crc)
            return false;
        chunk = {type, type + 4, length};
        m_pos += ChunkOverhead + length;
        return true;
    }
    bool atEnd() const { return m_pos == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 8;  // after the signature
};

bool isType(const Chunk& chunk, const char* type)
{
    return std::memcmp(chunk.type, type, 4) == 0;
}

// 8-bit grey, deflate, the standard filter set, no interlace.
bool readsAsPlainGrey(const Chunk& header, int& width, int& height)
{
    if (!isType(header, "IHDR") || header.length != HeaderDataBytes)
        return false;
    const quint32 w = qFromBigEndian<quint32>(header.data);
    const quint32 h = qFromBigEndian<quint32>(header.data + 4);
    static const std::uint8_t plainGrey[] = {8, 0, 0, 0, 0};
    if (w == 0 || h == 0 || w > quint32(MaxSide) || h > quint32(MaxSide) ||
        std::memcmp(header.data + 8, plainGrey, sizeof plainGrey) != 0)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

}  // namespace

QImage OrvoPreviewDecoder::decode(const QByteArray& png, float scale, Mirror mirror)
{
    QImage preview;
    switch (decodeRuns(png, scale, preview, mirror)) {
    case Route::Decoded:
        return preview;
    case Route::Damaged:
        return QImage();
    case Route::NotTaken:
        break;
    }
    return decodeWithLibraries(png, scale, mirror);
}

OrvoPreviewDecoder::Route OrvoPreviewDecoder::decodeRuns(const QByteArray& png, float scale, QImage& preview,
                                                         Mirror mirror)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.constData());
    const std::size_t size = std::size_t(png.size());
    if (size < sizeof signature || std::memcmp(bytes, signature, sizeof signature) != 0)
        return Route::NotTaken;
    // Every chunk up to IEND must be whole and pass its CRC: the libraries
    // stop reading once they have the rows and would miss a damaged one.
    ChunkReader chunks(bytes, size);
    Chunk chunk{};
    if (!chunks.next(chunk))
        return Route::Damaged;
    int width = 0;
    int height = 0;
    const bool plainGrey = readsAsPlainGrey(chunk, width, height);
    std::vector<Chunk> data;
    bool otherChunks = false;
    for (;;) {
        if (!chunks.next(chunk))
            return Route::Damaged;
        if (isType(chunk, "IEND"))
            break;
        if (isType(chunk, "IDAT"))
            data.push_back(chunk);
        else
            otherChunks = true;
    }
    // Ours: only IDAT chunks, then IEND and nothing after it.
    if (!plainGrey || otherChunks || data.empty() || chunk.length != 0 || !chunks.atEnd())
        return Route::NotTaken;
    // A zlib stream may be split at any byte over several IDAT chunks, so those are joined first;
    // a single chunk is read in place from png.
    std::vector<std::uint8_t> joined;
    const std::uint8_t* stream = data.front().data;
    std::size_t streamSize = data.front().length;
    if (data.size() > 1) {
        for (const Chunk& c : data)
            joined.insert(joined.end(), c.data, c.data + c.length);
        stream = joined.data();
        streamSize = joined.size();
    }
    // Deflate yields at most 258 bytes per two bits: no preview for data that
    // cannot hold the frame.
    if (std::uint64_t(height) * std::uint64_t(width + 1) > std::uint64_t(streamSize) * 4 * MaxCopy)
        return Route::Damaged;
    const Sampling sampling(width, height, scale, mirror);
    QImage image(sampling.w, sampling.h, QImage::Format_Grayscale8);
    if (image.isNull())
        return Route::NotTaken;
    RowSampler sampler(sampling, image);
    // A failure here is not called damage: the chunks passed their CRCs, so the libraries get to
    // try the stream. The partly filled image is dropped and preview stays as it was.
    if (!OrvoRunInflater::inflate(stream, streamSize, sampler) || !sampler.complete())
        return Route::NotTaken;
    preview = image;
    return Route::Decoded;
}

QImage OrvoPreviewDecoder::decodeWithLibraries(const QByteArray& png, float scale, Mirror mirror)
{
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_ihdr ihdr{};
    if (!ctx || spng_set_image_limits(ctx.get(), MaxSide, MaxSide) != 0 ||
        spng_set_png_buffer(ctx.get(), png.constData(), std::size_t(png.size())) != 0 ||
        spng_get_ihdr(ctx.get(), &ihdr) != 0)
        return {};
    const Sampling sampling(int(ihdr.width), int(ihdr.height), scale, mirror);
    if (ihdr.color_type != SPNG_COLOR_TYPE_GRAYSCALE || ihdr.bit_depth != 8 || ihdr.interlace_method != 0) {
        // QImage decodes the whole picture here, so scaling and mirroring are applied to the
        // finished image instead of while sampling.
        const QImage image = QImage::fromData(png, "PNG");
        if (image.isNull())
            return {};
        return image.scaled(sampling.w, sampling.h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .mirrored(mirror.horizontal, mirror.vertical);
    }
    QImage preview(sampling.w, sampling.h, QImage::Format_Grayscale8);
    if (preview.isNull() || spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_G8, SPNG_DECODE_PROGRESSIVE) != 0)
        return {};
    std::vector<std::uint8_t> row(std::size_t(sampling.width), 0);
    int y = 0;
    // sourceRow never decreases as y grows, so one pass is enough, and it stops once the last
    // preview row is filled: 10 rows at half scale end after source row 8.
    for (int source = 0; source < sampling.height && y < sampling.h; ++source) {
        const int ret = spng_decode_row(ctx.get(), row.data(), row.size());
        // libspng reports the last row with SPNG_EOI, which counts as success only there.
        if (ret != 0 && !(ret == SPNG_EOI && source == sampling.height - 1))
            return {};
        for (; y < sampling.h && sampling.sourceRow(y) == source; ++y)
            sampling.sampleRow(row.data(), y, preview);
    }
    return y == sampling.h ? preview : QImage();
}
