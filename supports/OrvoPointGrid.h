#pragma once

#include <QList>
#include <QVector3D>

#include <vector>

// Bins points into square cells of the XY plane: as many whole cells as fit
// the points' extent (at least one column and one row), centred on it, each
// 0.1 mm wider than the cell size so that neighbours overlap a little. A
// point beyond the outer cells goes to the nearest edge cell.
class OrvoPointGrid
{
public:
    OrvoPointGrid(float cellSize, const QVector3D& maxCorner, const QVector3D& minCorner,
                  std::vector<QVector3D> points);

    // One list of point indices per cell (cell ix + columns x iy), in point
    // order; fills the cell centres: (mean x, mean y, lowest z) of a cell's
    // points, (0, 0, 0) for an empty cell.
    QList<QList<int>> cluster();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const std::vector<QVector3D>& cellCentres() const { return m_cellCentres; }

private:
    static int cellCount(float extent, float cell);
    static int binOf(float offset, float width, int count);

    float m_cellSize;
    QVector3D m_max;
    QVector3D m_min;
    std::vector<QVector3D> m_points;
    std::vector<QVector3D> m_cellCentres;
    int m_columns = 1;
    int m_rows = 1;
};
