/*
 * Checks the distance grid built around a point set: its geometry, its lookups and the input it
 * refuses. Most tests share a two-point grid whose cube and seed cells can be computed by hand.
 * Single lookups are tested first and then serve as the reference for the versions that return
 * eight corners at once. A random cloud is compared cell by cell with a brute-force search over
 * the seeds.
 */
#include "registration/DistanceTransform3D.h"
#include "registration/RegistrationError.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using ps::DistanceTransform3D;

namespace {

// The size must be set before build(), which lays out the grid from it. The points lie one unit
// apart on the x axis.
DistanceTransform3D twoPointGrid()
{
    const double x[] = {0.0, 1.0}, y[] = {0.0, 0.0}, z[] = {0.0, 0.0};
    DistanceTransform3D grid;
    grid.size = 50;
    grid.build(x, y, z, 2);
    return grid;
}

} // namespace

TEST(DistanceTransform3D, TwoPointsLayTheDocumentedCubeAndSeeds)
{
    const DistanceTransform3D grid = twoPointGrid();
    EXPECT_DOUBLE_EQ(grid.xMin, -0.5);
    EXPECT_DOUBLE_EQ(grid.xMax, 1.5);
    EXPECT_DOUBLE_EQ(grid.yMin, -1.0);
    EXPECT_DOUBLE_EQ(grid.zMax, 1.0);
    // The cube has side 2, twice the points' extent of 1, and is centred on them at (0.5, 0, 0);
    // 50 cells over 2 units give 25 cells per unit.
    EXPECT_DOUBLE_EQ(grid.scale, 25.0);
    // The seed cell is (x - xMin) * scale + 0.5, truncated: (0 + 0.5) * 25 + 0.5 = 13 for the
    // first point and 38 for the second. On y and z, 25.5 truncates to 25.
    EXPECT_EQ(grid.cell(13, 25, 25).dist, 0.0f);
    EXPECT_EQ(grid.cell(38, 25, 25).dist, 0.0f);
    EXPECT_EQ(sizeof(ps::DistanceCell), 12u);
    // 50 * 50 * 50 = 125000 cells, each costing its 12 bytes and four more.
    EXPECT_EQ(grid.byteSize(), 125000u * (12u + 4u));
}

TEST(DistanceTransform3D, LookupsInsideAndOutsideTheGrid)
{
    const DistanceTransform3D grid = twoPointGrid();
    const struct
    {
        double x, y, z;
        float expected;
    } cases[] = {
        {0.04, 0.0, 0.0, 0.04f},
        {0.04, 0.04, 0.0, float(std::sqrt(2.0) / 25.0)},
        {3.0, 0.0, 0.0, 2.0f},
        {0.0, 0.0, 0.0, 0.0f},
    };
    // One cell is 1/25 = 0.04 wide, so the first query is one cell from a seed and the second one
    // diagonal step. The query at x = 3 lies outside the cube, 2 away from the point at x = 1.
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(grid.distance(c.x, c.y, c.z), c.expected) << c.x << ", " << c.y << ", " << c.z;
    // Far queries stay defined and grow with the distance.
    EXPECT_GT(grid.distance(1e12, 0, 0), 1000.0f);
    // 1e300 exceeds the range of both int and float, so the lookup has to limit it before
    // converting.
    EXPECT_TRUE(std::isfinite(grid.distance(-1e300, 1e300, 0)));
}

TEST(DistanceTransform3D, GridUnitsJustBelowZeroReadTheFirstCell)
{
    // A unit in (-1, 0) truncates to cell 0, as the clamped lookup places it;
    // from -1 on, the distance grows past the border.
    const DistanceTransform3D grid = twoPointGrid();
    // The middle of cell 25, well away from the borders, so only the axis under test matters.
    const double inside = 25.5;
    for (double t : {-0.0, -0.25, -0.999})
        for (int axis = 0; axis < 3; ++axis) {
            double at[3] = {inside, inside, inside}, first[3] = {inside, inside, inside};
            at[axis] = t;
            first[axis] = 0.5;
            EXPECT_EQ(grid.distanceAt(at[0], at[1], at[2]), grid.distanceAt(first[0], first[1], first[2]))
                << "unit " << t << " on axis " << axis;
        }
    EXPECT_GT(grid.distanceAt(-1.0, inside, inside), grid.distanceAt(0.5, inside, inside));
    // With 50 cells the last is 49, so unit 50.0 is the first position past the upper border and
    // 49.5 is still inside.
    EXPECT_GT(grid.distanceAt(50.0, inside, inside), grid.distanceAt(49.5, inside, inside));
}

TEST(DistanceTransform3D, PairLookupsGiveTheEightSingleLookups)
{
    // The eight corners of each case: inside, across the lower and the upper
    // border, below zero by less than a cell, and beyond the int range.
    const DistanceTransform3D grid = twoPointGrid();
    const struct
    {
        const char *name;
        double x[2], y[2], z[2];
    } cases[] = {
        {"inside", {3.2, 40.7}, {25.5, 26.1}, {10.0, 12.9}},
        {"across the lower border", {-0.5, 0.5}, {-3.0, 7.0}, {25.0, 25.0}},
        {"across the upper border", {48.5, 52.0}, {25.0, 49.99}, {50.0, 49.0}},
        {"beyond the int range", {3e9, -3e9}, {25.0, 1e300}, {25.0, -1e300}},
    };
    for (const auto &c : cases) {
        float pairs[8];
        grid.distancesAtPairs(c.x, c.y, c.z, pairs);
#if defined(__SSE2__)
        // The register form must give the same eight values: corners 0 to 3 in low and 4 to 7 in
        // high. They are stored unaligned because a plain float array need not start on a 16-byte
        // boundary.
        __m128 low, high;
        grid.distancesAtPairs(c.x, c.y, c.z, low, high);
        float registers[8];
        _mm_storeu_ps(registers, low);
        _mm_storeu_ps(registers + 4, high);
#endif
        for (int j = 0; j < 8; ++j) {
            // The bits of j pick the corner: bit 0 selects x, bit 1 y and bit 2 z. Corner 5
            // (binary 101) is x[1], y[0], z[1]. The comparisons are exact, so every form must
            // round alike.
            const float single = grid.distanceAt(c.x[j & 1], c.y[(j >> 1) & 1], c.z[j >> 2]);
            EXPECT_TRUE(std::isfinite(single)) << c.name << ", corner " << j;
            EXPECT_EQ(pairs[j], single) << c.name << ", corner " << j;
#if defined(__SSE2__)
            EXPECT_EQ(registers[j], single) << c.name << ", corner " << j << " in registers";
#endif
        }
    }
}

TEST(DistanceTransform3D, CellsStayWithinAQuarterCellOfTheirNearestSeed)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::vector<double> x(60), y(60), z(60);
    for (int i = 0; i < 60; ++i) {
        x[i] = coord(rng);
        y[i] = coord(rng) * 0.5;
        z[i] = coord(rng) * 0.25;
    }
    DistanceTransform3D grid;
    grid.size = 20;
    grid.build(x.data(), y.data(), z.data(), 60);
    std::vector<std::array<int, 3>> seeds;
    // Repeats the grid's own rounding to seed cells. The reference distances are measured between
    // cells, not from the original points, so a different rounding here would shift them.
    for (int i = 0; i < 60; ++i)
        seeds.push_back({int(std::trunc((x[i] - grid.xMin) * grid.scale + 0.5)),
                         int(std::trunc((y[i] - grid.yMin) * grid.scale + 0.5)),
                         int(std::trunc((z[i] - grid.zMin) * grid.scale + 0.5))});
    for (int cz = 0; cz < 20; ++cz)
        for (int cy = 0; cy < 20; ++cy)
            for (int cx = 0; cx < 20; ++cx) {
                double best = 1e9;
                for (const auto &s : seeds)
                    best = std::min(best, std::sqrt(double(s[0] - cx) * (s[0] - cx) + double(s[1] - cy) * (s[1] - cy)
                                                    + double(s[2] - cz) * (s[2] - cz)));
                // Stored distances are in the units of the points; multiplying by scale turns them
                // into cells, the unit of best.
                const double cells = double(grid.cell(cx, cy, cz).dist) * grid.scale;
                // The transform may overestimate by up to a quarter cell but must not fall below
                // the true distance, apart from float rounding.
                EXPECT_GE(cells, best - 1e-4);
                EXPECT_LE(cells, best + 0.25);
            }
}

TEST(DistanceTransform3D, RefusesInputItCannotGrid)
{
    // Each array serves as x, y and z alike, so "two" means (0, 0, 0) and (1, 1, 1). One point or
    // two coinciding ones have no extent from which a scale could be derived. Comparisons with NaN
    // are false, so a minimum and maximum scan alone can pass over it.
    const double one[] = {0.0}, two[] = {0.0, 1.0}, same[] = {2.0, 2.0};
    const double nan[] = {0.0, std::numeric_limits<double>::quiet_NaN()};
    const struct
    {
        const char *name;
        int size;
        const double *x;
        int count;
    } cases[] = {
        {"no points", 50, two, 0},
        {"size 0", 0, two, 2},
        {"size 513", 513, two, 2},
        {"one point", 50, one, 1},
        {"coinciding points", 50, same, 2},
        {"not a number", 50, nan, 2},
    };
    for (const auto &c : cases) {
        DistanceTransform3D grid;
        grid.size = c.size;
        EXPECT_THROW(grid.build(c.x, c.x, c.x, c.count), ps::RegistrationError) << c.name;
    }
}
