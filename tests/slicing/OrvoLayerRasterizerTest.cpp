/*
 * Draws layer contours into 8-bit grey images and checks that PNG encoding gives the same pixels
 * back. The rasterizer is built from a printer description and a profile, and yields either a
 * whole frame or only the box around the contours, which toFrame puts back into a black frame. The
 * whole frame is the reference for the box. The encoder takes either form, and its output is read
 * with independent decoders, so an error in the encoder cannot cancel itself out.
 */
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"

#include "SlicingPngHelpers.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// 400 x 240 pixels of 50 micrometres are 20 x 12 mm, or 20 pixels per millimetre. Without rotation
// the origin-centred screen runs from -10 to 10 in x and from -6 to 6 in y.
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
        // The 4 mm sides are 4 * 20 = 80 pixels long and fall on pixel borders, so no partly
        // covered pixel appears in either orientation.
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
    // The grey level is set in each case but has no effect while anti-aliasing is off. Full white
    // must survive in all of them, as the inside of a shape stays fully covered even after
    // blurring.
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
    // With anti-aliasing off the table is a plain threshold between 127 and 128. Otherwise the
    // grey level is clamped to 0 to 8. At level 8, half coverage is already nearly white: 0.502 to
    // the power 0.1 is about 0.933, times 255 is 238.0, and adding 0.5 before truncating keeps
    // 238.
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
        // Column 0 goes to w - 1 within the same row. The shapes lie off centre, so a missing flip
        // shows up.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                flipped[size_t(y * w + (w - 1 - x))] = plain[size_t(y * w + x)];
        EXPECT_TRUE(draw(screen("TOLK", rotation), Profile()) == flipped) << rotation;
        // The type has to match as a whole: a name that merely begins with TOLK is not mirrored.
        EXPECT_TRUE(draw(screen("TOLK MAX", rotation), Profile()) == plain) << rotation;
    }
}

TEST(OrvoLayerRasterizer, ACancelledLayerIsNotFinished)
{
    std::atomic<bool> cancel{true};
    std::vector<std::uint8_t> pixels;
    EXPECT_FALSE(OrvoLayerRasterizer(screen("Other", false), Profile()).rasterize(shapes(), pixels, &cancel));
    // An empty layer has no contours to draw and succeeds even with the flag set, so cancelling is
    // not a reason to fail before any work.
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
        // Rows are compared one by one because QImage aligns its scan lines to four bytes, while
        // the raster is packed without padding.
        for (int y = 0; y < 240; ++y)
            ASSERT_TRUE(std::equal(c.pixels.begin() + y * 400, c.pixels.begin() + (y + 1) * 400, image.constScanLine(y)))
                << c.name << " row " << y;
    }
    // Three bytes cannot fill 2 x 2 pixels, and the mismatch is reported as an empty result.
    EXPECT_TRUE(OrvoPngEncoder::encodeGray8({1, 2, 3}, 2, 2).isEmpty());
}

// Each case is drawn as a whole frame and as its box; the box, put back into
// a zero frame, must be the same image.
TEST(OrvoLayerRasterizer, TheBoxIsTheFrameImageCutToWhereTheContoursAre)
{
    // The frame covers -10 to 10 by -6 to 6. The square from (-12, -8) to (18, 22) covers all of
    // it, so its box is the whole frame. The one ending at x 9.95 stops one pixel short of the
    // edge, so its blur has to be cut off there. In the blurred cases the box must also take in
    // the spread around the contours, or the images would differ.
    const struct
    {
        const char* name;
        const char* type;
        bool rotation;
        int aa;
        int blur;
        LayerContours layer;
        bool wholeFrame;
    } cases[] = {
        {"shapes", "Other", false, 0, 0, shapes(), false},
        {"grey, blurred", "Other", false, 1, 2, shapes(), false},
        {"rotated, mirrored, blurred", "TOLK", true, 1, 2, shapes(), false},
        {"across every edge", "Other", false, 0, 2, {square(-12.0, -8.0, 30.0)}, true},
        {"past the left and top edges", "Other", false, 1, 2, {square(-11.0, -7.0, 2.5)}, false},
        {"one pixel from the right edge", "Other", false, 0, 2, {square(9.0, 0.0, 0.95)}, false},
        {"wholly outside", "Other", false, 1, 2, {square(30.0, 30.0, 2.0)}, false},
        {"nothing", "Other", false, 0, 2, {}, false},
    };
    for (const auto& c : cases) {
        Profile p;
        p.antiAliasingLevel = c.aa;
        p.antiAliasingGreyLevel = 3;
        p.blur = c.blur;
        const OrvoLayerRasterizer r(screen(c.type, c.rotation), p);
        std::vector<std::uint8_t> frame;
        ASSERT_TRUE(r.rasterize(c.layer, frame));
        OrvoLayerRaster box;
        ASSERT_TRUE(r.rasterizeBox(c.layer, box));
        EXPECT_EQ(box.frameWidth, r.imageWidth());
        EXPECT_EQ(box.frameHeight, r.imageHeight());
        EXPECT_TRUE(box.toFrame() == frame) << c.name;
        EXPECT_EQ(box.width * box.height == 400 * 240, c.wholeFrame) << c.name;  // else only a box was drawn
    }
    std::atomic<bool> cancel{true};
    OrvoLayerRaster box;
    EXPECT_FALSE(OrvoLayerRasterizer(screen("Other", false), Profile()).rasterizeBox(shapes(), box, &cancel));
}

TEST(OrvoPngEncoder, BoxEncodingDecodesExactlyWithBothLibraries)
{
    Profile aa;
    aa.antiAliasingLevel = 1;
    aa.blur = 2;
    const OrvoLayerRasterizer plain(screen("Other", false), Profile());
    const OrvoLayerRasterizer grey(screen("Other", false), aa);
    auto boxOf = [](const OrvoLayerRasterizer& r, const LayerContours& layer) {
        OrvoLayerRaster box;
        EXPECT_TRUE(r.rasterizeBox(layer, box));
        return box;
    };
    OrvoLayerRaster full = boxOf(plain, {square(-12.0, -8.0, 30.0)});
    // The copy keeps the geometry of the full box, so only the pixel values change and toFrame
    // still fits.
    OrvoLayerRaster noise = full;  // incompressible box rows
    for (std::size_t i = 0; i < noise.pixels.size(); ++i)
        noise.pixels[i] = std::uint8_t((i * 2654435761u) >> 13);
    // A single pixel in the far corner, at index 239 * 400 + 399 = 95999 of the frame. All rows
    // above it and the 399 pixels before it are black and have to be supplied by the encoder.
    OrvoLayerRaster oneRow;
    oneRow.frameWidth = 400;
    oneRow.frameHeight = 240;
    oneRow.x = 399;
    oneRow.y = 239;
    oneRow.width = oneRow.height = 1;
    oneRow.pixels = {77};
    const struct
    {
        const char* name;
        OrvoLayerRaster raster;
    } cases[] = {{"empty layer", boxOf(plain, {})},
                 {"shapes", boxOf(plain, shapes())},
                 {"grey shapes", boxOf(grey, shapes())},
                 {"top rows", boxOf(grey, {square(-3.0, -7.0, 1.0)})},
                 {"bottom rows", boxOf(grey, {square(-3.0, 5.5, 1.0)})},
                 {"whole frame", full},
                 {"noise", noise},
                 {"last pixel", oneRow}};
    for (auto strategy : {OrvoPngEncoder::Strategy::Runs, OrvoPngEncoder::Strategy::Rle,
                          OrvoPngEncoder::Strategy::Default, OrvoPngEncoder::Strategy::Filtered}) {
        // Reuse means that nothing left from one case may leak into the next, even as the boxes
        // change from empty to the whole frame and down to one pixel.
        OrvoPngEncoder encoder(strategy);  // one encoder for every case, as a worker uses it
        for (const auto& c : cases) {
            const QByteArray png = encoder.encode(c.raster);
            ASSERT_FALSE(png.isEmpty()) << c.name;
            const std::vector<std::uint8_t> frame = c.raster.toFrame();
            int w = 0;
            int h = 0;
            EXPECT_TRUE(decodeWithSpng(png, w, h) == frame) << c.name << " " << int(strategy);
            EXPECT_EQ(QSize(w, h), QSize(400, 240));
            EXPECT_TRUE(decodeWithLibpng(png, w, h) == frame) << c.name << " " << int(strategy);
            EXPECT_EQ(QSize(w, h), QSize(400, 240));
        }
    }
    // Each bad raster differs from the valid one in a single respect. Here 400 + 1 exceeds the
    // frame width; after the reset, the box still claims one pixel but holds none.
    OrvoLayerRaster bad = oneRow;
    bad.x = 400;  // box outside the frame
    EXPECT_TRUE(OrvoPngEncoder().encode(bad).isEmpty());
    bad = oneRow;
    bad.pixels.clear();
    EXPECT_TRUE(OrvoPngEncoder().encode(bad).isEmpty());
}
