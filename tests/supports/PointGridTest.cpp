// Binning points into spacing cells.
#include "supports/OrvoPointGrid.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Points to bin, the wanted cell size, and the columns and rows expected from them.
struct GridCase
{
    const char* name;
    std::vector<QVector3D> points;
    float cell;
    int columns;
    int rows;
};

void PrintTo(const GridCase& c, std::ostream* out)
{
    *out << c.name;
}

class PointGridCells : public ::testing::TestWithParam<GridCase>
{
};

// Low corner of the points in XY, with z set to 0. The list must not be empty, because front()
// needs a first point.
QVector3D lo(const std::vector<QVector3D>& points)
{
    QVector3D m = points.front();
    for (const QVector3D& p : points)
        m = QVector3D(std::min(m.x(), p.x()), std::min(m.y(), p.y()), 0);
    return m;
}

// High corner, under the same rule of at least one point.
QVector3D hi(const std::vector<QVector3D>& points)
{
    QVector3D m = points.front();
    for (const QVector3D& p : points)
        m = QVector3D(std::max(m.x(), p.x()), std::max(m.y(), p.y()), 0);
    return m;
}

TEST_P(PointGridCells, EveryPointLandsInOneCell)
{
    const GridCase& c = GetParam();
    // The high corner is passed before the low one.
    OrvoPointGrid grid(c.cell, hi(c.points), lo(c.points), c.points);
    const QList<QList<int>> cells = grid.cluster();
    EXPECT_EQ(grid.columns(), c.columns);
    EXPECT_EQ(grid.rows(), c.rows);
    ASSERT_EQ(cells.size(), c.columns * c.rows);
    // Counts how often each point index turns up in the cells. A 0 would be a point lost at an
    // edge, a 2 a point put into two cells.
    std::vector<int> seen(c.points.size(), 0);
    for (const QList<int>& cell : cells) {
        for (int j : cell)
            ++seen[std::size_t(j)];
    }
    for (std::size_t j = 0; j < seen.size(); ++j)
        EXPECT_EQ(seen[j], 1) << "point " << j;
}

// A 10 x 5 span of 4.8 mm cells is 2 x 1 cells whose 4.9 mm bins leave the
// points at the low edge 0.2 mm outside; they go to the edge cells.
INSTANTIATE_TEST_SUITE_P(
    Spans, PointGridCells,
    ::testing::Values(GridCase{"TwoByOne", {{0, 0, 1}, {10, 5, 1}, {5, 2.5f, 1}, {9.9f, 0.1f, 1}}, 4.8f, 2, 1},
                      GridCase{"NarrowerThanHalfACell", {{0, 0, 1}, {1, 1, 1}, {2, 0.5f, 1}}, 4.8f, 1, 1},
                      GridCase{"OnePoint", {{3, 4, 5}}, 4.8f, 1, 1},
                      GridCase{"ThinStripAcross", {{0, 0, 0}, {20, 0.3f, 0}, {10, 0.1f, 0}}, 4.8f, 4, 1},
                      GridCase{"ExactCells", {{0, 0, 0}, {9.6f, 9.6f, 0}, {4.8f, 4.8f, 0}}, 4.8f, 2, 2}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(PointGrid, CentreIsMeanInXYAndLowestZ)
{
    // The mean is (0 + 1 + 2) / 3 = 1 in x and (0 + 2 + 1) / 3 = 1 in y, while z is the lowest of
    // 3, 2 and 4. The span of 2 is below the cell size, so there is one cell.
    const std::vector<QVector3D> points{{0, 0, 3}, {1, 2, 2}, {2, 1, 4}};
    OrvoPointGrid grid(4.8f, QVector3D(2, 2, 0), QVector3D(0, 0, 0), points);
    const QList<QList<int>> cells = grid.cluster();
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells.front(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(grid.cellCentres().front(), QVector3D(1, 1, 2));
}

TEST(PointGrid, EmptyCellsHaveAZeroCentre)
{
    const std::vector<QVector3D> points{{0, 0, 1}, {20, 0, 1}};
    OrvoPointGrid grid(4.8f, QVector3D(20, 0, 0), QVector3D(0, 0, 0), points);
    const QList<QList<int>> cells = grid.cluster();
    // A span of 20 over 4.8 is about 4.17 and gives 4 columns; the y span of 0 still gives one
    // row.
    ASSERT_EQ(cells.size(), 4);
    EXPECT_TRUE(cells[1].isEmpty());
    // A zero centre looks like a real position, so whether a cell is empty has to be read from its
    // index list.
    EXPECT_EQ(grid.cellCentres()[1], QVector3D(0, 0, 0));
    EXPECT_EQ(cells.front(), QList<int>{0});
    EXPECT_EQ(cells.back(), QList<int>{1});
}

}  // namespace
