/*
 * Checks the run-based deflate code at two levels: the Huffman code lengths given to symbol
 * frequencies, and whole PNG frames encoded with the Runs strategy. Lengths are judged on their
 * own, since completeness and the limit need no bit stream. The frames go through two separate
 * decoders and are compared with the raster's own expansion.
 */
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoRunDeflater.h"

#include "SlicingPngHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Kraft sum of the used lengths: exactly 1 for a complete prefix code.
double kraft(const std::vector<std::uint8_t>& lengths)
{
    // Negative powers of two of this size add without rounding, so a comparison with 1.0 is
    // meaningful: lengths 1, 2, 2 give 0.5 + 0.25 + 0.25.
    double sum = 0.0;
    for (std::uint8_t l : lengths)
        if (l > 0)
            sum += std::ldexp(1.0, -int(l));
    return sum;
}

}  // namespace

TEST(OrvoRunDeflater, CodeLengthsAreCompleteAndKeepTheirLimit)
{
    std::vector<std::uint32_t> fibonacci(30);
    fibonacci[0] = fibonacci[1] = 1;
    for (std::size_t i = 2; i < fibonacci.size(); ++i)
        fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];  // an unlimited tree would be 29 deep
    const struct
    {
        const char* name;
        std::vector<std::uint32_t> freq;
        int limit;
    } cases[] = {{"fibonacci, 15", fibonacci, 15},
                 {"fibonacci, 7", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
                 {"one symbol", {0, 0, 5, 0}, 15},
                 {"two symbols", {3, 0, 0, 9}, 15},
                 {"none used", {0, 0, 0}, 7}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> lengths = OrvoRunDeflater::codeLengths(c.freq, c.limit);
        ASSERT_EQ(lengths.size(), c.freq.size()) << c.name;
        EXPECT_DOUBLE_EQ(kraft(lengths), 1.0) << c.name;
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_LE(lengths[s], c.limit) << c.name;
            // Only used symbols must have a code. Unused ones may get one too, and with a single
            // used symbol they have to: one code of length 1 sums to just 0.5.
            if (c.freq[s] > 0) {
                EXPECT_GT(lengths[s], 0) << c.name << " symbol " << s;
            }
        }
    }
}

// Frames whose runs are far longer than one copy, and a box of short runs
// on every edge; each must decode to the same frame with both libraries.
TEST(OrvoRunDeflater, LongRunsAndShortRunsDecodeExactly)
{
    OrvoLayerRaster empty;
    empty.frameWidth = 3000;
    empty.frameHeight = 3100;  // one run of 9.3 million zeros
    OrvoLayerRaster stripes;
    stripes.frameWidth = 257;
    stripes.frameHeight = 9;
    stripes.x = 0;
    stripes.y = 0;
    stripes.width = 257;
    stripes.height = 9;
    for (int i = 0; i < 257 * 9; ++i)
        stripes.pixels.push_back(std::uint8_t((i / 3) % 2 ? 255 : (i % 7) * 30));
    // The copy keeps the 257 by 9 box and moves it so that it ends exactly at the right and bottom
    // edges: 443 + 257 = 700 and 11 + 9 = 20.
    OrvoLayerRaster white = stripes;
    white.frameWidth = 700;
    white.frameHeight = 20;
    white.x = 443;
    white.y = 11;
    white.pixels.assign(white.pixels.size(), 255);
    for (const OrvoLayerRaster* raster : {&empty, &stripes, &white}) {
        OrvoPngEncoder encoder(OrvoPngEncoder::Strategy::Runs);
        const QByteArray png = encoder.encode(*raster);
        ASSERT_FALSE(png.isEmpty());
        const std::vector<std::uint8_t> frame = raster->toFrame();
        int w = 0;
        int h = 0;
        EXPECT_TRUE(decodeWithLibpng(png, w, h) == frame) << raster->frameWidth;
        EXPECT_EQ(w, raster->frameWidth);
        EXPECT_TRUE(decodeWithSpng(png, w, h) == frame) << raster->frameWidth;
        EXPECT_EQ(h, raster->frameHeight);
    }
}
