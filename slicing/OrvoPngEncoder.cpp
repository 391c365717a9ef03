#include "slicing/OrvoPngEncoder.h"

#include "slicing/OrvoSlicingLog.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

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
    std::free(png);
    return bytes;
}
