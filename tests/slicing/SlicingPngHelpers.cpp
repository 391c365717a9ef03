/*
 * Decodes a PNG held in memory to one grey byte per pixel, once through libspng and once through
 * libpng's simplified API. Both functions zero the size first and fill it in only after the whole
 * image has decoded, so a caller can tell a refusal from the size as well as from the empty
 * result.
 */
#include "SlicingPngHelpers.h"

#include <png.h>
#include <spng.h>

std::vector<std::uint8_t> decodeWithSpng(const QByteArray& png, int& width, int& height)
{
    width = height = 0;
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.constData(), size_t(png.size()));
    spng_ihdr ihdr{};
    size_t size = 0;
    std::vector<std::uint8_t> out;
    if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_G8, &size) == 0) {
        out.resize(size);
        if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_G8, 0) == 0) {
            width = int(ihdr.width);
            height = int(ihdr.height);
        } else {
            // A failed decode can leave part of the pixels written.
            out.clear();
        }
    }
    spng_ctx_free(ctx);
    return out;
}

std::vector<std::uint8_t> decodeWithLibpng(const QByteArray& png, int& width, int& height)
{
    width = height = 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.constData(), size_t(png.size())))
        return {};
    // Set before PNG_IMAGE_SIZE, which works out the byte count from this format.
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = int(image.width);
    height = int(image.height);
    return out;
}
