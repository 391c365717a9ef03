/*
 * Sorts points into a flat grid over x and y and gives each occupied cell a representative point.
 * cluster sizes the grid from the box, puts each point's index into one cell, then fills
 * m_cellCentres in the same cell order as the returned lists. Height plays no part in the sorting.
 */
#include "supports/OrvoPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBinSlack = 0.1f;
constexpr float kLowestStart = 999.0f;
// Keeps the cell table of a degenerate call (a cell size tiny beside the
// extent) within memory.
constexpr double kMaxCellsPerAxis = 1 << 15;

}  // namespace

OrvoPointGrid::OrvoPointGrid(float cellSize, const QVector3D& maxCorner, const QVector3D& minCorner,
                             std::vector<QVector3D> points)
    : m_cellSize(cellSize)
    , m_max(maxCorner)
    , m_min(minCorner)
    , m_points(std::move(points))
{
}

// Rounds to the nearest whole count, so an extent of 10 with cells of 3 gives 3; a zero, negative
// or NaN result becomes 1.
int OrvoPointGrid::cellCount(float extent, float cell)
{
    const double n = std::floor(double(extent) / double(cell) + 0.5);
    if (!(n >= 1.0))
        return 1;
    return int(std::min(n, kMaxCellsPerAxis));
}

int OrvoPointGrid::binOf(float offset, float width, int count)
{
    const double bin = std::floor(double(offset) / double(width));
    // Points before the first bin, or with a NaN offset, go into bin 0, and those past the end
    // into the last, so no point is dropped.
    if (!(bin >= 0.0))
        return 0;
    return int(std::min(bin, double(count - 1)));
}

QList<QList<int>> OrvoPointGrid::cluster()
{
    const float spanX = m_max.x() - m_min.x();
    const float spanY = m_max.y() - m_min.y();
    const bool usable = m_cellSize > 0.0f && std::isfinite(m_cellSize);
    m_columns = usable ? cellCount(spanX, m_cellSize) : 1;
    m_rows = usable ? cellCount(spanY, m_cellSize) : 1;
    // Centres the grid on the box: a span of 10 with 3 cells of 3 leaves 0.5 on each side. The
    // margin is negative when the count was rounded up.
    const float marginX = (spanX - float(m_columns) * m_cellSize) * 0.5f;
    const float marginY = (spanY - float(m_rows) * m_cellSize) * 0.5f;
    const float width = m_cellSize + kBinSlack;

    QList<QList<int>> cells(qsizetype(m_columns) * m_rows);
    for (int j = 0; j < int(m_points.size()); ++j) {
        const QVector3D& p = m_points[std::size_t(j)];
        const int ix = usable ? binOf(p.x() - m_min.x() - marginX, width, m_columns) : 0;
        const int iy = usable ? binOf(p.y() - m_min.y() - marginY, width, m_rows) : 0;
        cells[ix + qsizetype(m_columns) * iy].append(j);
    }

    // Empty cells keep this zero vector, so check the matching index list before using a centre.
    m_cellCentres.assign(std::size_t(cells.size()), QVector3D(0.0f, 0.0f, 0.0f));
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QList<int>& members = cells[c];
        if (members.isEmpty())
            continue;
        double sx = 0.0;
        double sy = 0.0;
        float lowest = kLowestStart;
        for (int j : members) {
            const QVector3D& p = m_points[std::size_t(j)];
            sx += p.x();
            sy += p.y();
            lowest = std::min(lowest, p.z());
        }
        m_cellCentres[std::size_t(c)] =
            QVector3D(float(sx / members.size()), float(sy / members.size()), lowest);
    }
    return cells;
}
