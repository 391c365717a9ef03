#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoPreviewDecoder.h"
#include "slicing/OrvoRunDeflater.h"
#include "slicing/OrvoRunInflater.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Collects the whole output, as bytes, up to a cap.
class CollectingSink : public OrvoRunInflater::Sink
{
public:
    std::vector<std::uint8_t> out;
    bool run(std::uint8_t value, std::uint64_t count) override
    {
        if (out.size() + count > Cap)
            return false;
        out.insert(out.end(), std::size_t(count), value);
        return true;
    }
    bool bytes(const std::uint8_t* data, std::size_t count) override
    {
        if (out.size() + count > Cap)
            return false;
        out.insert(out.end(), data, data + count);
        return true;
    }

private:
    static constexpr std::size_t Cap = 8u << 20;
};

std::optional<std::vector<std::uint8_t>> ownInflate(const QByteArray& z)
{
    CollectingSink sink;
    if (!OrvoRunInflater::inflate(reinterpret_cast<const std::uint8_t*>(z.constData()), std::size_t(z.size()), sink))
        return std::nullopt;
    return sink.out;
}

// zlib on the raw deflate data between header and checksum; empty when it
// refuses it or leaves bytes over.
std::optional<std::vector<std::uint8_t>> zlibRawInflate(const QByteArray& body)
{
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK)
        return std::nullopt;
    // A deflate symbol pair yields at most 258 bytes for 2 bits.
    const std::size_t room = std::size_t(body.size()) * 1032 + 1024;
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[room]);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    zs.avail_in = uInt(body.size());
    zs.next_out = out.get();
    zs.avail_out = uInt(room);
    const int ret = inflate(&zs, Z_FINISH);
    const bool whole = ret == Z_STREAM_END && zs.avail_in == 0;
    const std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (!whole)
        return std::nullopt;
    return std::vector<std::uint8_t>(out.get(), out.get() + produced);
}

QByteArray withChecksum(QByteArray z, const std::vector<std::uint8_t>& data)
{
    const uLong sum = adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size()));
    qToBigEndian(quint32(sum), z.data() + z.size() - 4);
    return z;
}

QByteArray zlibCompress(const std::vector<std::uint8_t>& data, int level, int strategy)
{
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), '\0');
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// A w x h layer whose box holds a disc; grey edges when `grey`.
OrvoLayerRaster discLayer(int frameWidth, int frameHeight, int x, int y, int size, bool grey)
{
    OrvoLayerRaster r;
    r.frameWidth = frameWidth;
    r.frameHeight = frameHeight;
    r.x = x;
    r.y = y;
    r.width = r.height = size;
    r.pixels.resize(std::size_t(size) * std::size_t(size));
    const double c = (size - 1) / 2.0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const double d = std::hypot(i - c, j - c) - size / 2.5;
            const double v = grey ? std::clamp(0.5 - d / 3.0, 0.0, 1.0) : (d < 0 ? 1.0 : 0.0);
            r.pixels[std::size_t(j * size + i)] = std::uint8_t(std::lround(255 * v));
        }
    return r;
}

std::vector<std::uint8_t> scanlines(const OrvoLayerRaster& r)
{
    const std::vector<std::uint8_t> frame = r.toFrame();
    std::vector<std::uint8_t> out;
    for (int y = 0; y < r.frameHeight; ++y) {
        out.push_back(0);
        out.insert(out.end(), frame.begin() + std::ptrdiff_t(y) * r.frameWidth,
                   frame.begin() + std::ptrdiff_t(y + 1) * r.frameWidth);
    }
    return out;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char word[4];
    qToBigEndian(quint32(data.size()), word);
    png.append(word, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), word);
    png.append(word, 4);
}

// A grey PNG around the zlib stream, cut into `parts` IDAT chunks.
QByteArray pngOf(int width, int height, const QByteArray& z, int parts = 1)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    appendChunk(png, "IHDR", header);
    const int step = int(z.size() + parts - 1) / parts;
    for (int at = 0; at < z.size(); at += step)
        appendChunk(png, "IDAT", z.mid(at, step));
    appendChunk(png, "IEND", {});
    return png;
}

// Flips one bit of the deflate data; when zlib still takes the data, the
// checksum is made to match, so only the inflate itself can tell them apart.
struct Mutant
{
    QByteArray z;
    std::optional<std::vector<std::uint8_t>> expected;
};

Mutant flipBit(const QByteArray& z, int bit)
{
    Mutant m{z, std::nullopt};
    m.z[2 + bit / 8] = char(m.z[2 + bit / 8] ^ (1 << (bit % 8)));
    m.expected = zlibRawInflate(m.z.mid(2, m.z.size() - 6));
    if (m.expected)
        m.z = withChecksum(m.z, *m.expected);
    return m;
}

struct StreamCase
{
    const char* name;
    QByteArray z;
};

std::vector<StreamCase> validStreams()
{
    const OrvoLayerRaster bw = discLayer(61, 23, 20, 2, 19, false);
    const OrvoLayerRaster grey = discLayer(61, 23, 20, 2, 19, true);
    const std::vector<std::uint8_t> text = [] {
        const std::string s = "layer 12: G1 Z0.600 F60; G4 P2000; M106 S255; layer 13: G1 Z0.650 F60; ";
        return std::vector<std::uint8_t>(s.begin(), s.end());
    }();
    // Runs longer than the window, then copies from the far end of it.
    std::vector<std::uint8_t> far(40000, 0);
    std::vector<std::uint8_t> pattern;
    for (int i = 0; i < 300; ++i)
        pattern.push_back(std::uint8_t((i * 7919) % 251));
    far.insert(far.end(), pattern.begin(), pattern.end());
    far.insert(far.end(), 32000, 0);
    far.insert(far.end(), pattern.begin(), pattern.end());
    OrvoLayerRaster empty = bw;
    empty.width = empty.height = 0;
    empty.pixels.clear();
    return {{"run-length deflate, black and white", OrvoRunDeflater::zlibStream(bw)},
            {"run-length deflate, grey", OrvoRunDeflater::zlibStream(grey)},
            {"run-length deflate, empty frame", OrvoRunDeflater::zlibStream(empty)},
            {"zlib default, grey", zlibCompress(scanlines(grey), 6, Z_DEFAULT_STRATEGY)},
            {"zlib fixed codes, text", zlibCompress(text, 9, Z_FIXED)},
            {"zlib stored, text", zlibCompress(text, 0, Z_DEFAULT_STRATEGY)},
            {"zlib run-length, black and white", zlibCompress(scanlines(bw), 6, Z_RLE)},
            {"zlib default, long runs and far copies", zlibCompress(far, 6, Z_DEFAULT_STRATEGY)}};
}

}  // namespace

// Every stream is checked against zlib, then again with each bit of its
// deflate data flipped: what zlib refuses must be refused, what it takes
// must come out the same.
TEST(OrvoRunInflater, AgreesWithZlibOnValidAndOneBitDamagedStreams)
{
    for (const StreamCase& c : validStreams()) {
        SCOPED_TRACE(c.name);
        const auto reference = zlibRawInflate(c.z.mid(2, c.z.size() - 6));
        ASSERT_TRUE(reference);
        const auto own = ownInflate(c.z);
        ASSERT_TRUE(own);
        EXPECT_EQ(*own, *reference);
        // The first few hundred bytes hold the code tables.
        const int bits = 8 * std::min(400, int(c.z.size()) - 6);
        for (int bit = 0; bit < bits; ++bit) {
            const Mutant m = flipBit(c.z, bit);
            const auto mine = ownInflate(m.z);
            ASSERT_EQ(mine.has_value(), m.expected.has_value()) << "bit " << bit;
            if (mine) {
                ASSERT_EQ(*mine, *m.expected) << "bit " << bit;
            }
        }
    }
}

TEST(OrvoRunInflater, RefusesWhatFollowsOrFrames)
{
    const QByteArray z = OrvoRunDeflater::zlibStream(discLayer(40, 10, 5, 1, 8, false));
    ASSERT_TRUE(ownInflate(z));
    QByteArray badSum = z;
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
    QByteArray smallWindow = z;
    smallWindow[0] = char(0x68);
    smallWindow[1] = char(0x81);  // 8 KiB window, header check still right
    const struct
    {
        const char* name;
        QByteArray z;
    } cases[] = {{"checksum", badSum},
                 {"byte after the checksum", z + QByteArray(1, '\0')},
                 {"window other than 32 KiB", smallWindow},
                 {"header check", QByteArray::fromHex("7800") + z.mid(2)},
                 {"preset dictionary", QByteArray::fromHex("78bb") + z.mid(2)},
                 {"empty", QByteArray()}};
    for (const auto& c : cases)
        EXPECT_FALSE(ownInflate(c.z)) << c.name;
    for (int size = 0; size < z.size(); ++size)
        EXPECT_FALSE(ownInflate(z.left(size))) << "cut at " << size;
}

// The sampled preview of each layer image equals the libraries' decode, for
// several scales, and the export's encodings take the fast route.
TEST(OrvoPreviewDecoder, ExportEncodingsMatchTheLibrariesAtEveryScale)
{
    OrvoLayerRaster empty;
    empty.frameWidth = 97;
    empty.frameHeight = 45;
    OrvoLayerRaster full = discLayer(31, 31, 0, 0, 31, false);
    std::fill(full.pixels.begin(), full.pixels.end(), 255);
    const struct
    {
        const char* name;
        OrvoLayerRaster raster;
        OrvoPngEncoder::Strategy strategy;
    } cases[] = {{"disc, runs", discLayer(97, 45, 30, 3, 40, false), OrvoPngEncoder::Strategy::Runs},
                 {"disc at the corner, runs", discLayer(97, 45, 57, 5, 40, false), OrvoPngEncoder::Strategy::Runs},
                 {"grey disc, zlib default", discLayer(97, 45, 30, 3, 40, true), OrvoPngEncoder::Strategy::Default},
                 {"grey disc, zlib run-length", discLayer(97, 45, 30, 3, 40, true), OrvoPngEncoder::Strategy::Rle},
                 {"empty frame, runs", empty, OrvoPngEncoder::Strategy::Runs},
                 {"empty frame, zlib default", empty, OrvoPngEncoder::Strategy::Default},
                 {"white frame, runs", full, OrvoPngEncoder::Strategy::Runs}};
    for (const auto& c : cases) {
        OrvoPngEncoder encoder(c.strategy);
        const QByteArray png = encoder.encode(c.raster);
        ASSERT_FALSE(png.isEmpty()) << c.name;
        for (float scale : {1.0f, 0.3f, 0.15f, 0.05f, 0.001f}) {
            SCOPED_TRACE(std::string(c.name) + ", scale " + std::to_string(scale));
            QImage fast;
            ASSERT_EQ(OrvoPreviewDecoder::decodeRuns(png, scale, fast), OrvoPreviewDecoder::Route::Decoded);
            const QImage reference = OrvoPreviewDecoder::decodeWithLibraries(png, scale);
            ASSERT_FALSE(reference.isNull());
            EXPECT_EQ(fast.size(), reference.size());
            EXPECT_TRUE(fast == reference);
        }
        // Flipped while sampled, as QImage would flip the preview; at scale 1
        // an upright or only vertically flipped frame is inflated straight
        // into the image, the other way through the row buffer.
        for (const float scale : {0.3f, 1.0f}) {
            for (const bool horizontal : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", flipped at scale " + std::to_string(scale));
                QImage flipped;
                const OrvoPreviewDecoder::Mirror mirror{horizontal, true};
                ASSERT_EQ(OrvoPreviewDecoder::decodeRuns(png, scale, flipped, mirror),
                          OrvoPreviewDecoder::Route::Decoded);
                const QImage reference = OrvoPreviewDecoder::decodeWithLibraries(png, scale);
                EXPECT_TRUE(flipped == reference.mirrored(horizontal, true));
                EXPECT_TRUE(OrvoPreviewDecoder::decodeWithLibraries(png, scale, mirror)
                            == reference.mirrored(horizontal, true));
            }
        }
        // At scale 1 the preview is the frame itself.
        QImage whole;
        ASSERT_EQ(OrvoPreviewDecoder::decodeRuns(png, 1.0f, whole), OrvoPreviewDecoder::Route::Decoded);
        const std::vector<std::uint8_t> frame = c.raster.toFrame();
        for (int y = 0; y < whole.height(); ++y)
            ASSERT_EQ(0, std::memcmp(whole.constScanLine(y), frame.data() + std::size_t(y) * std::size_t(whole.width()),
                                     std::size_t(whole.width())))
                << c.name << ", row " << y;
    }
}

// PNGs the fast route does not take still decode the old way.
TEST(OrvoPreviewDecoder, OtherPngsGoToTheLibraries)
{
    const OrvoLayerRaster disc = discLayer(64, 20, 10, 1, 18, true);
    const std::vector<std::uint8_t> frame = disc.toFrame();
    const QByteArray z = OrvoRunDeflater::zlibStream(disc);
    QImage colour(40, 20, QImage::Format_RGB32);
    colour.fill(Qt::white);
    QByteArray qtPng;
    {
        QBuffer buffer(&qtPng);
        buffer.open(QIODevice::WriteOnly);
        colour.save(&buffer, "PNG");
    }
    QByteArray badCrc = pngOf(64, 20, z);
    badCrc[badCrc.size() - 20] = char(badCrc[badCrc.size() - 20] ^ 0x40);  // inside IDAT
    // Whether libspng makes something of a wrong height is its own business;
    // a chunk that fails its CRC is damaged, whatever libspng would make of it.
    enum Outcome { Decodes, Null, AsTheLibrariesSay, Damaged };
    using Route = OrvoPreviewDecoder::Route;
    const struct
    {
        const char* name;
        QByteArray png;
        Outcome outcome;
    } cases[] = {{"libspng, adaptive filters", OrvoPngEncoder::encodeGray8(frame, 64, 20), Decodes},
                 {"colour", qtPng, Decodes},
                 {"not a PNG", QByteArray("\x89PNG not really"), Null},
                 {"wrong height", pngOf(64, 21, z), AsTheLibrariesSay},
                 {"damaged data, CRC kept", badCrc, Damaged},
                 {"cut short", pngOf(64, 20, z).left(40), Damaged}};
    for (const auto& c : cases) {
        QImage fast;
        EXPECT_EQ(OrvoPreviewDecoder::decodeRuns(c.png, 0.5f, fast) == Route::Damaged, c.outcome == Damaged)
            << c.name;
        EXPECT_TRUE(fast.isNull()) << c.name;
        const QImage preview = OrvoPreviewDecoder::decode(c.png, 0.5f);
        if (c.outcome == Damaged) {
            EXPECT_TRUE(preview.isNull()) << c.name;
            continue;
        }
        if (c.outcome != AsTheLibrariesSay) {
            EXPECT_EQ(preview.isNull(), c.outcome == Null) << c.name;
        }
        EXPECT_TRUE(preview == OrvoPreviewDecoder::decodeWithLibraries(c.png, 0.5f)) << c.name;
    }
    // Data split over several IDAT chunks is one stream.
    QImage split;
    ASSERT_EQ(OrvoPreviewDecoder::decodeRuns(pngOf(64, 20, z, 3), 0.5f, split), OrvoPreviewDecoder::Route::Decoded);
    EXPECT_TRUE(split == OrvoPreviewDecoder::decodeWithLibraries(pngOf(64, 20, z), 0.5f));
}

// Layer PNGs with one bit of their data flipped, CRC and checksum made to
// match: whenever the fast route takes one, libspng must see the same image.
TEST(OrvoPreviewDecoder, DamagedLayerImagesNeverDisagreeWithLibspng)
{
    const OrvoLayerRaster raster = discLayer(33, 9, 6, 1, 7, false);
    const QByteArray z = OrvoRunDeflater::zlibStream(raster);
    int taken = 0;
    for (int bit = 0; bit < 8 * (z.size() - 6); ++bit) {
        const Mutant m = flipBit(z, bit);
        const QByteArray png = pngOf(raster.frameWidth, raster.frameHeight, m.z);
        QImage fast;
        const QImage reference = OrvoPreviewDecoder::decodeWithLibraries(png, 1.0f);
        if (OrvoPreviewDecoder::decodeRuns(png, 1.0f, fast) == OrvoPreviewDecoder::Route::Decoded) {
            ++taken;
            ASSERT_FALSE(reference.isNull()) << "bit " << bit;
            ASSERT_TRUE(fast == reference) << "bit " << bit;
        }
        EXPECT_TRUE(OrvoPreviewDecoder::decode(png, 1.0f) == reference) << "bit " << bit;
    }
    EXPECT_GT(taken, 0);  // some flips only change pixels
}
