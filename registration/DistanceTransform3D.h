#pragma once

#include <cstdint>
#include <vector>

namespace ps {

// One grid cell: offset in cells to the nearest seed (component magnitudes)
// and its length, in model units once the build has finished.
struct DistanceCell
{
    std::int16_t vx;
    std::int16_t vy;
    std::int16_t vz;
    float dist;
};

// Cubic grid over the model answering nearest-model-point distances in
// constant time (vector-propagation distance transform).
class DistanceTransform3D
{
public:
    static constexpr std::int16_t kFar = 32767;
    static constexpr int kMaxSize = 512;

    int size = 50;
    double expandFactor = 2.0;
    double scale = 0.0;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0, zMin = 0.0, zMax = 0.0;

    // Throws RegistrationError for no points, a size outside 1..512, non-finite
    // coordinates or points that all coincide (a cube of edge 0).
    void build(const double *x, const double *y, const double *z, int count);
    float distance(double x, double y, double z) const
    {
        return distanceAt((x - xMin) * scale + 0.5, (y - yMin) * scale + 0.5, (z - zMin) * scale + 0.5);
    }
    // The same for a point given in grid units, (v - min) * scale + 0.5 per
    // axis: the bound evaluations, which spend most of their time here, add
    // a centre's and a point's grid units instead of converting each sum.
    float distanceAt(double tx, double ty, double tz) const
    {
        if (tx >= 0.0 && ty >= 0.0 && tz >= 0.0 && tx < m_n && ty < m_n && tz < m_n)
            return m_distances[index(int(tx), int(ty), int(tz))];
        return clampedDistance(tx, ty, tz);
    }

    const DistanceCell &cell(int ix, int iy, int iz) const { return m_cells[index(ix, iy, iz)]; }
    bool isBuilt() const { return !m_cells.empty(); }
    std::size_t byteSize() const { return m_cells.size() * sizeof(DistanceCell) + m_distances.size() * sizeof(float); }

private:
    std::size_t index(int ix, int iy, int iz) const
    {
        return (std::size_t(iz) * std::size_t(m_n) + std::size_t(iy)) * std::size_t(m_n) + std::size_t(ix);
    }
    float clampedDistance(double tx, double ty, double tz) const;
    void layCube(const double *x, const double *y, const double *z, int count);
    void seed(const double *x, const double *y, const double *z, int count);
    void sweep();
    template <int N>
    void evaluate(int x, int y, int z, const int (&mask)[N][3]);

    int m_n = 0;
    std::vector<DistanceCell> m_cells;
    // The cells' distances alone, a third of the cells' size: the bound
    // evaluations read only these, and so the grid stays in a core's cache.
    std::vector<float> m_distances;
};

} // namespace ps
