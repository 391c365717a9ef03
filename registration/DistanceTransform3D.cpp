/*
 * Fills a cube of cells around the model points with distances to the nearest point, so that a
 * query becomes one table lookup. The build fixes the cube and its scale, seeds the cells that
 * hold points with zero vectors, then passes those vectors from cell to cell in two sweeps.
 * Lengths are counted in cells until the end of the build, which converts them to model units.
 * Queries need a finished build.
 */
#include "registration/DistanceTransform3D.h"

#include "registration/RegistrationError.h"

#include <cmath>
#include <string>

namespace ps {

namespace {

constexpr DistanceCell kFarCell{DistanceTransform3D::kFar, DistanceTransform3D::kFar,
                                DistanceTransform3D::kFar, 32767.0f};

// Candidate offsets (dx, dy, dz) of each mask, in comparison order; the
// cell's own vector is the entry (9, 9, 9).
constexpr int kOwn = 9;
// Reaches only cells an ascending scan has already updated: layer x - 1, row y - 1 and cell z - 1.
// The backward masks mirror this for descending scans.
constexpr int kForwardX[14][3] = {{-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {-1, 0, -1}, {-1, 0, 0},
                                  {-1, 0, 1}, {-1, 1, -1}, {-1, 1, 0}, {-1, 1, 1}, {0, -1, -1},
                                  {0, -1, 0}, {0, -1, 1}, {kOwn, kOwn, kOwn}, {0, 0, -1}};
constexpr int kBackwardX[14][3] = {{1, -1, -1}, {1, -1, 0}, {1, -1, 1}, {1, 0, -1}, {1, 0, 0},
                                   {1, 0, 1}, {1, 1, -1}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1},
                                   {0, 1, 1}, {0, 1, 0}, {kOwn, kOwn, kOwn}, {0, 1, -1}};
constexpr int kForwardY[5][3] = {{0, -1, -1}, {0, -1, 0}, {0, -1, 1}, {kOwn, kOwn, kOwn}, {0, 0, -1}};
constexpr int kBackwardY[5][3] = {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {kOwn, kOwn, kOwn}, {0, 1, -1}};
constexpr int kForwardZ[2][3] = {{0, 0, -1}, {kOwn, kOwn, kOwn}};
constexpr int kBackwardZ[2][3] = {{0, 0, 1}, {kOwn, kOwn, kOwn}};

// Far-away queries are clamped before the conversion so it stays defined.
int cellIndexAt(double t)
{
    // The negated comparison also catches a NaN, which then counts as far below the grid.
    if (!(t > -1e9))
        t = -1e9;
    else if (t > 1e9)
        t = 1e9;
    return int(std::trunc(t));
}

bool isFar(const DistanceCell &c)
{
    return c.vx == DistanceTransform3D::kFar && c.vy == DistanceTransform3D::kFar
        && c.vz == DistanceTransform3D::kFar;
}

} // namespace

void DistanceTransform3D::build(const double *x, const double *y, const double *z, int count)
{
    if (count < 1)
        throw RegistrationError("ERROR: Cannot build a distance grid from no points");
    if (size < 1 || size > kMaxSize)
        throw RegistrationError("ERROR: Distance grid size " + std::to_string(size) + " is outside 1.."
                                + std::to_string(kMaxSize));
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i]))
            throw RegistrationError("ERROR: Distance grid points must be finite");
    }
    layCube(x, y, z, count);
    // Indexing goes by m_n, the edge of the allocated cells, while callers may change size between
    // builds. An equal edge keeps the allocation, but old seeds must be wiped.
    if (m_n != size) {
        m_n = size;
        m_cells.assign(std::size_t(m_n) * std::size_t(m_n) * std::size_t(m_n), kFarCell);
    } else {
        std::fill(m_cells.begin(), m_cells.end(), kFarCell);
    }
    seed(x, y, z, count);
    sweep();
    m_distances.resize(m_cells.size());
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        DistanceCell &c = m_cells[i];
        // Vectors count cells: at a scale of 2.5 cells per unit, a length of 5 becomes 2 model
        // units.
        const double d = double(c.dist) / scale;
        c.dist = d < 0.0 ? 0.0f : float(d);
        m_distances[i] = c.dist;
    }
}

// Stretches the half extents of the bounding box by expandFactor and uses the widest axis as the
// edge for all three, which keeps the cells cubic. Points spanning 0 to 10 with a factor of 2 give
// an axis from -5 to 15; a size of 50 then makes the scale 2.5.
void DistanceTransform3D::layCube(const double *x, const double *y, const double *z, int count)
{
    double lo[3] = {x[0], y[0], z[0]};
    double hi[3] = {x[0], y[0], z[0]};
    for (int i = 1; i < count; ++i) {
        const double p[3] = {x[i], y[i], z[i]};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    double centre[3], extent[3];
    for (int a = 0; a < 3; ++a) {
        centre[a] = (hi[a] + lo[a]) * 0.5;
        const double h = (hi[a] - centre[a]) * expandFactor;
        extent[a] = (centre[a] + h) - (centre[a] - h);
    }
    const double r = std::max(std::max(extent[0], extent[1]), extent[2]);
    if (!(r > 0.0) || !std::isfinite(r))
        throw RegistrationError("ERROR: Distance grid points all coincide");
    xMin = centre[0] - r * 0.5;
    xMax = centre[0] + r * 0.5;
    yMin = centre[1] - r * 0.5;
    yMax = centre[1] + r * 0.5;
    zMin = centre[2] - r * 0.5;
    zMax = centre[2] + r * 0.5;
    scale = double(size) / r;
    if (!std::isfinite(scale))
        throw RegistrationError("ERROR: Distance grid points all coincide");
}

void DistanceTransform3D::seed(const double *x, const double *y, const double *z, int count)
{
    for (int i = 0; i < count; ++i) {
        const int ix = cellIndexAt((x[i] - xMin) * scale + 0.5);
        const int iy = cellIndexAt((y[i] - yMin) * scale + 0.5);
        const int iz = cellIndexAt((z[i] - zMin) * scale + 0.5);
        if (ix >= 0 && ix < m_n && iy >= 0 && iy < m_n && iz >= 0 && iz < m_n)
            m_cells[index(ix, iy, iz)] = DistanceCell{0, 0, 0, 0.0f};
    }
}

// Replaces a cell's vector by the shortest candidate of the mask. A neighbour's vector grows by
// the step to it: (2, 0, 1) seen across (-1, 0, 0) becomes (3, 0, 1), length about 3.16. On a tie
// the earlier entry stays.
template <int N>
void DistanceTransform3D::evaluate(int x, int y, int z, const int (&mask)[N][3])
{
    DistanceCell &self = m_cells[index(x, y, z)];
    float best = 32767.0f;
    int bx = kFar, by = kFar, bz = kFar;
    for (int k = 0; k < N; ++k) {
        int cx, cy, cz;
        if (mask[k][0] == kOwn) {
            if (isFar(self))
                continue;
            cx = self.vx;
            cy = self.vy;
            cz = self.vz;
        } else {
            const int nx = x + mask[k][0], ny = y + mask[k][1], nz = z + mask[k][2];
            if (nx < 0 || nx >= m_n || ny < 0 || ny >= m_n || nz < 0 || nz >= m_n)
                continue;
            const DistanceCell &nb = m_cells[index(nx, ny, nz)];
            if (isFar(nb))
                continue;
            cx = nb.vx + std::abs(mask[k][0]);
            cy = nb.vy + std::abs(mask[k][1]);
            cz = nb.vz + std::abs(mask[k][2]);
        }
        const float len = float(std::sqrt(double(cx) * cx + double(cy) * cy + double(cz) * cz));
        if (len < best) {
            best = len;
            bx = cx;
            by = cy;
            bz = cz;
        }
    }
    // A length below 32767 bounds the components too, so narrowing to 16 bits loses nothing and
    // cannot produce the far marker.
    if (best < 32767.0f)
        self = DistanceCell{std::int16_t(bx), std::int16_t(by), std::int16_t(bz), best};
    else
        self = kFarCell;
}

// Cells are updated in place, so the loop directions must agree with the masks, which read
// neighbours the scan has already visited. The first pass carries vectors towards larger x, the
// second back; the inner runs up and down y and z spread them within a layer.
void DistanceTransform3D::sweep()
{
    const int n = m_n;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z)
                evaluate(x, y, z, kForwardX);
            for (int z = n - 1; z >= 0; --z)
                evaluate(x, y, z, kBackwardZ);
        }
        for (int y = n - 1; y >= 0; --y) {
            for (int z = n - 1; z >= 0; --z)
                evaluate(x, y, z, kBackwardY);
            for (int z = 0; z < n; ++z)
                evaluate(x, y, z, kForwardZ);
        }
    }
    for (int x = n - 1; x >= 0; --x) {
        for (int y = n - 1; y >= 0; --y) {
            for (int z = n - 1; z >= 0; --z)
                evaluate(x, y, z, kBackwardX);
            for (int z = 0; z < n; ++z)
                evaluate(x, y, z, kForwardZ);
        }
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z)
                evaluate(x, y, z, kForwardY);
            for (int z = n - 1; z >= 0; --z)
                evaluate(x, y, z, kBackwardZ);
        }
    }
}

// The bits of j pick the values: j = 5, binary 101, takes x[1], y[0] and z[1].
void DistanceTransform3D::distancesAtPairs(const double x[2], const double y[2], const double z[2], float out[8]) const
{
    for (int j = 0; j < 8; ++j)
        out[j] = distanceAt(x[j & 1], y[(j >> 1) & 1], z[j >> 2]);
}

// Moves an outside index to the border cell and adds the length of the overshoot in model units.
// With 50 cells, index 53 reads cell 49 with an overshoot of 4, and index -2 reads cell 0 with -2,
// whose sign vanishes in the square.
float DistanceTransform3D::clampedDistance(double tx, double ty, double tz) const
{
    int idx[3] = {cellIndexAt(tx), cellIndexAt(ty), cellIndexAt(tz)};
    if (idx[0] >= 0 && idx[0] < m_n && idx[1] >= 0 && idx[1] < m_n && idx[2] >= 0 && idx[2] < m_n)
        return m_distances[index(idx[0], idx[1], idx[2])];
    double over[3];
    for (int a = 0; a < 3; ++a) {
        if (idx[a] >= m_n) {
            over[a] = idx[a] - m_n + 1;
            idx[a] = m_n - 1;
        } else if (idx[a] <= -1) {
            over[a] = idx[a];
            idx[a] = 0;
        } else {
            over[a] = 0;
        }
    }
    const double d = std::sqrt(over[0] * over[0] + over[1] * over[1] + over[2] * over[2]) / scale;
    return float(d + m_distances[index(idx[0], idx[1], idx[2])]);
}

} // namespace ps
