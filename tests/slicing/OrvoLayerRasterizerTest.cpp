#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <spng.h>

#include <algorithm>
#include <set>

namespace {

OrvoPrinterProperty screen(const char* type, bool rotation)
{
    OrvoPrinterProperty p;
    p.type = QString::fromUtf8(type);
    p.width = 400;
    p.height = 240;
    p.pixelSize = 50.0f;
    p.rotation = rotation;
    return p;
}

QPolygonF square(double x0, double y0, double size)
{
    return QPolygonF({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
}

LayerContours shapes()
{
    // An off-centre square and a triangle (slanted edges give partial coverage).
    return {square(2.0, 1.0, 3.0), QPolygonF({{-6.0, -4.0}, {-1.0, -4.0}, {-6.0, 2.0}})};
}

std::set<int> greyValues(const std::vector<std::uint8_t>& pixels)
{
    return std::set<int>(pixels.begin(), pixels.end());
}

std::vector<std::uint8_t> draw(const OrvoPrinterProperty& printer, const Profile& profile,
                               const LayerContours& layer = shapes())
{
    std::vector<std::uint8_t> pixels;
    EXPECT_TRUE(OrvoLayerRasterizer(printer, profile).rasterize(layer, pixels));
    return pixels;
}

std::vector<std::uint8_t> decodeWithSpng(const QByteArray& png, int& w, int& h)
{
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.constData(), size_t(png.size()));
    spng_ihdr ihdr{};
    spng_get_ihdr(ctx, &ihdr);
    w = int(ihdr.width);
    h = int(ihdr.height);
    size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_G8, &size);
    std::vector<std::uint8_t> out(size);
    const int ret = spng_decode_image(ctx, out.data(), size, SPNG_FMT_G8, 0);
    spng_ctx_free(ctx);
    return ret == 0 ? out : std::vector<std::uint8_t>();
}

}  // namespace

TEST(OrvoLayerRasterizer, ImageSizeSwapsWithRotationAndASquareFillsExactly)
{
    for (bool rotation : {false, true}) {
        const OrvoLayerRasterizer r(screen("Other", rotation), Profile());
        EXPECT_EQ(r.imageWidth(), rotation ? 240 : 400);
        EXPECT_EQ(r.imageHeight(), rotation ? 400 : 240);
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(r.rasterize({square(-2.0, -1.0, 4.0)}, pixels));
        EXPECT_EQ(pixels.size(), 400u * 240u);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 80 * 80) << rotation;
        EXPECT_EQ(greyValues(pixels), (std::set<int>{0, 255}));
    }
}

TEST(OrvoLayerRasterizer, GreyLevelsDependOnAntiAliasingAndBlur)
{
    const struct
    {
        const char* name;
        int aa;
        int blur;
        bool onlyBlackAndWhite;
    } cases[] = {{"aa off", 0, 0, true}, {"aa off, blur 1 is radius 0", 0, 1, true},
                 {"aa off, blur 2", 0, 2, false}, {"aa on", 1, 0, false}};
    for (const auto& c : cases) {
        Profile p;
        p.antiAliasingLevel = c.aa;
        p.antiAliasingGreyLevel = 4;
        p.blur = c.blur;
        const std::set<int> values = greyValues(draw(screen("Other", false), p));
        EXPECT_EQ(values == (std::set<int>{0, 255}), c.onlyBlackAndWhite) << c.name;
        EXPECT_TRUE(values.count(255)) << c.name;
    }
}

TEST(OrvoLayerRasterizer, CoverageTableClampsTheGreyLevel)
{
    const auto off = OrvoLayerRasterizer::coverageTable(0, 3);
    EXPECT_EQ(off[127], 0);
    EXPECT_EQ(off[128], 255);
    EXPECT_EQ(OrvoLayerRasterizer::coverageTable(1, 20), OrvoLayerRasterizer::coverageTable(1, 8));
    EXPECT_EQ(OrvoLayerRasterizer::coverageTable(1, -5), OrvoLayerRasterizer::coverageTable(1, 0));
    const auto g8 = OrvoLayerRasterizer::coverageTable(1, 8);
    EXPECT_EQ(g8[0], 0);
    EXPECT_EQ(g8[255], 255);
    EXPECT_EQ(g8[128], 238);  // (128/255)^0.1 * 255 + 0.5
}

// Mirrored types flip about the image width, also when rotation has swapped it.
TEST(OrvoLayerRasterizer, TolkMirrorsAboutTheImageWidthButTolkMaxDoesNot)
{
    for (bool rotation : {false, true}) {
        const std::vector<std::uint8_t> plain = draw(screen("Other", rotation), Profile());
        const int w = rotation ? 240 : 400;
        const int h = rotation ? 400 : 240;
        std::vector<std::uint8_t> flipped(plain.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                flipped[size_t(y * w + (w - 1 - x))] = plain[size_t(y * w + x)];
        EXPECT_TRUE(draw(screen("TOLK", rotation), Profile()) == flipped) << rotation;
        EXPECT_TRUE(draw(screen("TOLK MAX", rotation), Profile()) == plain) << rotation;
    }
}

TEST(OrvoLayerRasterizer, ACancelledLayerIsNotFinished)
{
    std::atomic<bool> cancel{true};
    std::vector<std::uint8_t> pixels;
    EXPECT_FALSE(OrvoLayerRasterizer(screen("Other", false), Profile()).rasterize(shapes(), pixels, &cancel));
    EXPECT_TRUE(OrvoLayerRasterizer(screen("Other", false), Profile()).rasterize({}, pixels, &cancel));
}

TEST(OrvoPngEncoder, EncodedLayersDecodeToTheExactRaster)
{
    Profile aa;
    aa.antiAliasingLevel = 1;
    aa.blur = 2;
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> pixels;
    } cases[] = {{"empty layer", draw(screen("Other", false), Profile(), {})},
                 {"shapes", draw(screen("Other", false), Profile())},
                 {"grey shapes", draw(screen("Other", false), aa)}};
    for (const auto& c : cases) {
        const QByteArray png = OrvoPngEncoder::encodeGray8(c.pixels, 400, 240);
        ASSERT_FALSE(png.isEmpty()) << c.name;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(decodeWithSpng(png, w, h) == c.pixels) << c.name;
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 240);
        const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(image.size(), QSize(400, 240)) << c.name;
        for (int y = 0; y < 240; ++y)
            ASSERT_TRUE(std::equal(c.pixels.begin() + y * 400, c.pixels.begin() + (y + 1) * 400, image.constScanLine(y)))
                << c.name << " row " << y;
    }
    EXPECT_TRUE(OrvoPngEncoder::encodeGray8({1, 2, 3}, 2, 2).isEmpty());
}
