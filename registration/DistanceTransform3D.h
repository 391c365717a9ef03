#pragma once

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        // A unit in (-1, 0) truncates to cell 0, where the clamped lookup
        // lands as well; anything else outside the grid takes that lookup.
        const int ix = truncated(tx), iy = truncated(ty), iz = truncated(tz);
        const unsigned n = unsigned(m_n);
        if ((unsigned(ix) < n) & (unsigned(iy) < n) & (unsigned(iz) < n))
            return m_distances[index(ix, iy, iz)];
        return clampedDistance(tx, ty, tz);
    }

    // distanceAt for the eight points that take one of two values on each
    // axis: out[j] is the distance at (x[j & 1], y[(j >> 1) & 1], z[j >> 2]).
    // The eight children of a translation cube share their coordinates so,
    // and six conversions serve all of them.
    void distancesAtPairs(const double x[2], const double y[2], const double z[2], float out[8]) const;
#if defined(__SSE2__)
    // The same, as out[0..3] and out[4..7] in two registers.
    void distancesAtPairs(const double x[2], const double y[2], const double z[2], __m128 &low, __m128 &high) const
    {
        const int ix0 = truncated(x[0]), ix1 = truncated(x[1]);
        const int iy0 = truncated(y[0]), iy1 = truncated(y[1]);
        const int iz0 = truncated(z[0]), iz1 = truncated(z[1]);
        const unsigned n = unsigned(m_n);
        if (!((unsigned(ix0) < n) & (unsigned(ix1) < n) & (unsigned(iy0) < n) & (unsigned(iy1) < n)
              & (unsigned(iz0) < n) & (unsigned(iz1) < n))) {
            float out[8];
            distancesAtPairs(x, y, z, out);
            low = _mm_loadu_ps(out);
            high = _mm_loadu_ps(out + 4);
            return;
        }
        const std::size_t rows = std::size_t(m_n);
        const std::size_t z0 = std::size_t(iz0) * rows, z1 = std::size_t(iz1) * rows;
        const float *r00 = m_distances.data() + (z0 + std::size_t(iy0)) * rows;
        const float *r01 = m_distances.data() + (z0 + std::size_t(iy1)) * rows;
        const float *r10 = m_distances.data() + (z1 + std::size_t(iy0)) * rows;
        const float *r11 = m_distances.data() + (z1 + std::size_t(iy1)) * rows;
        const std::size_t x0 = std::size_t(ix0), x1 = std::size_t(ix1);
        low = _mm_setr_ps(r00[x0], r00[x1], r01[x0], r01[x1]);
        high = _mm_setr_ps(r10[x0], r10[x1], r11[x0], r11[x1]);
    }
#endif

    const DistanceCell &cell(int ix, int iy, int iz) const { return m_cells[index(ix, iy, iz)]; }
    bool isBuilt() const { return !m_cells.empty(); }
    std::size_t byteSize() const { return m_cells.size() * sizeof(DistanceCell) + m_distances.size() * sizeof(float); }

private:
    // Truncation towards zero; a value outside the int range gives one
    // outside the grid instead of undefined behaviour.
    static int truncated(double t)
    {
#if defined(__SSE2__)
        return _mm_cvttsd_si32(_mm_set_sd(t));
#else
        return t > -2147483648.0 && t < 2147483647.0 ? int(t) : -1;
#endif
    }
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
