// Layer PNGs built around the input: its first two bytes give the frame
// (1..64 pixels each way), the rest is raw deflate data. CRCs are right, and
// so is the checksum whenever zlib takes the data, so the fuzzer gets past
// them into the inflate. Whatever the reader's own inflater takes, zlib must
// take with the same bytes, and its preview must equal libspng's.
#include "FuzzSupport.h"
#include "slicing/OrvoPreviewDecoder.h"
#include "slicing/OrvoRunInflater.h"

#include <QtEndian>

#include <zlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Far more than any 64 x 64 frame, small enough to keep each run quick.
constexpr std::size_t Cap = 256u << 10;

class CollectingSink : public OrvoRunInflater::Sink
{
public:
    std::vector<std::uint8_t> out;
    bool run(std::uint8_t value, std::uint64_t count) override
    {
        if (count > Cap - out.size())
            return false;
        out.insert(out.end(), std::size_t(count), value);
        return true;
    }
    bool bytes(const std::uint8_t* data, std::size_t count) override
    {
        if (count > Cap - out.size())
            return false;
        out.insert(out.end(), data, data + count);
        return true;
    }
};

std::optional<std::vector<std::uint8_t>> zlibRawInflate(const std::uint8_t* data, std::size_t size)
{
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK)
        return std::nullopt;
    static const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[Cap]);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = out.get();
    zs.avail_out = uInt(Cap);
    const bool whole = inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.avail_in == 0;
    const std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (!whole)
        return std::nullopt;
    return std::vector<std::uint8_t>(out.get(), out.get() + produced);
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    appendBigEndian(png, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

QByteArray greyPng(int width, int height, const QByteArray& z)
{
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(QByteArray::fromHex("0800000000"));
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", z);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    if (size < 2)
        return 0;
    const int width = data[0] % 64 + 1;
    const int height = data[1] % 64 + 1;
    const std::uint8_t* body = data + 2;
    const std::size_t bodySize = size - 2;
    const auto expected = zlibRawInflate(body, bodySize);
    QByteArray z = QByteArray::fromHex("789c") + QByteArray(reinterpret_cast<const char*>(body), qsizetype(bodySize));
    appendBigEndian(z, expected ? quint32(adler32(adler32(0, nullptr, 0), expected->data(), uInt(expected->size()))) : 0u);

    CollectingSink sink;
    if (OrvoRunInflater::inflate(reinterpret_cast<const std::uint8_t*>(z.constData()), std::size_t(z.size()), sink) &&
        (!expected || sink.out != *expected))
        std::abort();

    const QByteArray png = greyPng(width, height, z);
    QImage fast;
    if (OrvoPreviewDecoder::decodeRuns(png, 1.0f, fast) == OrvoPreviewDecoder::Route::Decoded &&
        !(fast == OrvoPreviewDecoder::decodeWithLibraries(png, 1.0f)))
        std::abort();
    OrvoPreviewDecoder::decode(png, 0.3f, {true, true});
    return 0;
}
