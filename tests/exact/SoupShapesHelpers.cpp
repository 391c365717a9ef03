/*
 * Builds triangle meshes as flat index and coordinate arrays, and moves, joins and measures them.
 * Shape functions turn their parameters into profiles, rings or grids of points, and the triangles
 * are wound to face outward. Neighbouring triangles share vertex indices, which closes the
 * surface, so seams wrap back to the first column instead of adding points. The transforms change
 * coordinates in place and leave the indices alone, so connectivity survives them. signedVolume
 * depends on the winding set during building.
 */
#include "SoupShapes.h"

#include "exact/FloatNarrowing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace exact::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cuts the quad along a-c, both halves keeping its turn, so callers must pass the corners
// counter-clockwise as seen from outside.
void addQuad(SoupMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Does not look for an equal point: callers must reuse the returned index where triangles share a
// vertex. The third point leaves 9 coordinates and returns 9 / 3 - 1 = 2.
std::uint32_t addPoint(SoupMesh& m, double x, double y, double z)
{
    m.coords.insert(m.coords.end(), {x, y, z});
    return std::uint32_t(m.coords.size() / 3 - 1);
}

// Closes a surface of revolution given by `rings + 1` profile points
// (pole to pole) swept around z.
SoupMesh revolve(const std::vector<std::pair<double, double>>& profile, int segments, bool poles)
{
    // Profile pairs are (radius, z) and must run upward; the reverse order would turn the
    // triangles inward. With poles, 2 bands and 4 segments give 6 points and 8 triangles.
    SoupMesh m;
    const int rings = int(profile.size()) - 1;
    std::vector<std::vector<std::uint32_t>> grid(profile.size());
    for (int i = 0; i <= rings; ++i) {
        const double r = profile[std::size_t(i)].first, z = profile[std::size_t(i)].second;
        if (poles && (i == 0 || i == rings)) {
            // One point, its index repeated along the row so that the loop below can treat the row
            // like the others. The radius is forced to zero, as cos(-pi/2) in doubles is not
            // exactly that.
            grid[std::size_t(i)].assign(std::size_t(segments), addPoint(m, 0.0, 0.0, z));
            continue;
        }
        for (int j = 0; j < segments; ++j) {
            const double a = 2.0 * kPi * j / segments;
            grid[std::size_t(i)].push_back(addPoint(m, r * std::cos(a), r * std::sin(a), z));
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int k = (j + 1) % segments;
            const std::uint32_t a = grid[std::size_t(i)][std::size_t(j)], b = grid[std::size_t(i)][std::size_t(k)];
            const std::uint32_t c = grid[std::size_t(i + 1)][std::size_t(k)], d = grid[std::size_t(i + 1)][std::size_t(j)];
            // In a pole's row two corners are one vertex, a and b at the bottom, c and d at the
            // top; the triangle holding both would have no area and is left out.
            if (a != b)
                m.indices.insert(m.indices.end(), {a, b, c});
            if (c != d)
                m.indices.insert(m.indices.end(), {a, c, d});
        }
    return m;
}

// Rings of the same number of points (x, y per point, counter-clockwise
// seen from above) stacked at heights `z`, bottom to top, closed by flat
// fans about each end ring's centre. Each ring must be star-shaped about
// (cx, cy), and a ring at the height of the one below must lie outside it.
SoupMesh stackRings(const std::vector<std::vector<std::pair<double, double>>>& rings, const std::vector<double>& z,
                    double cx, double cy)
{
    // Between rings at equal heights the quads from the inner to the outer one face down, like the
    // underside of a screw's head; this is why the upper ring must be the outer. Each ring needs
    // as many points as the first, and its own entry in z.
    SoupMesh m;
    const std::size_t n = rings.front().size();
    std::vector<std::vector<std::uint32_t>> ids(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (const auto& [x, y] : rings[i])
            ids[i].push_back(addPoint(m, x, y, z[i]));
    const std::uint32_t bottom = addPoint(m, cx, cy, z.front());
    const std::uint32_t top = addPoint(m, cx, cy, z.back());
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = (j + 1) % n;
        // From above, the bottom fan turns clockwise and the top fan counter-clockwise, so they
        // face down and up. With the walls, 2 rings of 12 points give 48 triangles.
        m.indices.insert(m.indices.end(), {bottom, ids.front()[k], ids.front()[j]});
        m.indices.insert(m.indices.end(), {top, ids.back()[j], ids.back()[k]});
        for (std::size_t i = 0; i + 1 < rings.size(); ++i)
            addQuad(m, ids[i][j], ids[i][k], ids[i + 1][k], ids[i + 1][j]);
    }
    return m;
}

// turn counts steps, not radians: with n = 8, 0.5 shifts the points by 22.5 degrees.
std::vector<std::pair<double, double>> circleRing(double cx, double cy, double radius, int n, double turn = 0.0)
{
    std::vector<std::pair<double, double>> ring;
    for (int j = 0; j < n; ++j) {
        const double a = 2.0 * kPi * (j + turn) / n;
        ring.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return ring;
}

}  // namespace

void SoupMesh::translate(double x, double y, double z)
{
    for (std::size_t i = 0; i < coords.size(); i += 3) {
        coords[i] += x;
        coords[i + 1] += y;
        coords[i + 2] += z;
    }
}

// Builds Rodrigues' matrix for the normalised axis, which must not have zero length: the division
// would spread NaN into the coordinates.
void SoupMesh::rotate(double ax, double ay, double az, double angle)
{
    const double l = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= l;
    ay /= l;
    az /= l;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double r[3][3] = {{t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
                            {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
                            {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c}};
    for (std::size_t i = 0; i < coords.size(); i += 3) {
        const double p[3] = {coords[i], coords[i + 1], coords[i + 2]};
        for (int k = 0; k < 3; ++k)
            coords[i + std::size_t(k)] = r[k][0] * p[0] + r[k][1] * p[1] + r[k][2] * p[2];
    }
}

// Scales about the origin, so an off-centre model also moves. A negative factor mirrors the model
// and leaves its triangles facing inward.
void SoupMesh::scale(double s)
{
    for (double& v : coords)
        v *= s;
}

// Needs n of at least 1 and lo below hi on each axis. Faces get their own points first and are
// welded afterwards: from 0 to 1 with n = 1, 24 points become 8, under 12 triangles.
SoupMesh boxSoup(const double lo[3], const double hi[3], int n)
{
    SoupMesh m;
    // Each face: a grid over (u, v) with the third axis fixed; outward normals.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // In this cyclic order u cross v points along +axis, so a, b, c, d faces outward on
            // the hi side and the reverse order on the lo side.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<std::uint32_t> ids;
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    double p[3];
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
                    p[v] = lo[v] + (hi[v] - lo[v]) * j / n;
                    ids.push_back(addPoint(m, p[0], p[1], p[2]));
                }
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const std::uint32_t a = ids[std::size_t(i * (n + 1) + j)], b = ids[std::size_t((i + 1) * (n + 1) + j)];
                    const std::uint32_t c = ids[std::size_t((i + 1) * (n + 1) + j + 1)], d = ids[std::size_t(i * (n + 1) + j + 1)];
                    if (side)
                        addQuad(m, a, b, c, d);
                    else
                        addQuad(m, a, d, c, b);
                }
        }
    // Weld the duplicated edge points.
    SoupMesh welded;
    std::vector<std::uint32_t> map(m.coords.size() / 3);
    for (std::size_t i = 0; i < map.size(); ++i) {
        // Starts as the index a new point would get; if unchanged after the scan, there was no
        // match. Equality is exact, and the time grows with the square of the point count.
        std::uint32_t found = std::uint32_t(welded.coords.size() / 3);
        for (std::size_t j = 0; j < welded.coords.size(); j += 3)
            if (welded.coords[j] == m.coords[3 * i] && welded.coords[j + 1] == m.coords[3 * i + 1]
                && welded.coords[j + 2] == m.coords[3 * i + 2]) {
                found = std::uint32_t(j / 3);
                break;
            }
        if (found == welded.coords.size() / 3)
            addPoint(welded, m.coords[3 * i], m.coords[3 * i + 1], m.coords[3 * i + 2]);
        map[i] = found;
    }
    for (const std::uint32_t i : m.indices)
        welded.indices.push_back(map[i]);
    return welded;
}

SoupMesh cubeSoup(double x0, double y0, double z0, double size, int n)
{
    const double lo[3] = {x0, y0, z0};
    const double hi[3] = {x0 + size, y0 + size, z0 + size};
    return boxSoup(lo, hi, n);
}

// Latitudes run from the south pole up, as revolve needs. With fewer than 2 rings both rows are
// poles and no triangle is left.
SoupMesh sphereSoup(double radius, int rings, int segments)
{
    std::vector<std::pair<double, double>> profile;
    for (int i = 0; i <= rings; ++i) {
        const double a = kPi * i / rings - kPi / 2;
        profile.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return revolve(profile, segments, true);
}

SoupMesh bumpySphereSoup(double radius, int rings, int segments)
{
    SoupMesh m = sphereSoup(radius, rings, segments);
    for (std::size_t i = 0; i < m.coords.size(); i += 3) {
        const double x = m.coords[i], y = m.coords[i + 1], z = m.coords[i + 2];
        // The factor stays within 0.95 to 1.05 and slides each vertex along its ray from the
        // centre, so triangles keep to their own cones and cannot cross.
        const double f = 1.0 + 0.05 * std::sin(7.0 * x / radius) * std::sin(5.0 * y / radius) * std::cos(3.0 * z / radius);
        m.coords[i] *= f;
        m.coords[i + 1] *= f;
        m.coords[i + 2] *= f;
    }
    return m;
}

namespace {

// A torus about z whose tube's section starts `turn` of a step round.
SoupMesh turnedTorusSoup(double major, double minor, int n, int m, double turn)
{
    // Points are stored section by section, m in each, the numbering id relies on. minor must stay
    // below major, or the tube would meet itself.
    SoupMesh s;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const double u = 2.0 * kPi * i / n, v = 2.0 * kPi * (j + turn) / m;
            const double r = major + minor * std::cos(v);
            addPoint(s, r * std::cos(u), r * std::sin(u), minor * std::sin(v));
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            // Both indices wrap to close the surface: with n = 8 and m = 6, id(8, 6) is vertex 0
            // again.
            const auto id = [&](int a, int b) { return std::uint32_t(((a + n) % n) * m + (b + m) % m); };
            addQuad(s, id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
        }
    return s;
}

}  // namespace

SoupMesh torusSoup(double major, double minor, int n, int m) { return turnedTorusSoup(major, minor, n, m, 0.0); }

SoupMesh cylinderSoup(double radius, double z0, double z1, int segments)
{
    // The zero-radius ends become the cap centres. z0 must be below z1 for outward triangles; 8
    // segments give 18 points and 32 triangles.
    return revolve({{0.0, z0}, {radius, z0}, {radius, z1}, {0.0, z1}}, segments, true);
}

double signedVolume(const SoupMesh& soup)
{
    // Relative to the first vertex, so models far from the origin lose no
    // digits.
    double sum = 0.0;
    if (soup.coords.empty())
        return 0.0;
    const double* o = soup.coords.data();
    for (std::size_t t = 0; t < soup.indices.size(); t += 3) {
        const double* pa = &soup.coords[3 * std::size_t(soup.indices[t])];
        const double* pb = &soup.coords[3 * std::size_t(soup.indices[t + 1])];
        const double* pc = &soup.coords[3 * std::size_t(soup.indices[t + 2])];
        const double a[3] = {pa[0] - o[0], pa[1] - o[1], pa[2] - o[2]};
        const double b[3] = {pb[0] - o[0], pb[1] - o[1], pb[2] - o[2]};
        const double c[3] = {pc[0] - o[0], pc[1] - o[1], pc[2] - o[2]};
        // Six times the signed volume of the tetrahedron from o to the triangle. For a unit cube
        // the faces touching o add nothing and the other six triangles add 1 each: 6 / 6 = 1.
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6.0;
}

SoupMesh copyOf(const ExactTriangleSoup& soup)
{
    SoupMesh m;
    // Counts are widened before multiplying, so that three times a large 32-bit count does not
    // wrap.
    m.indices.assign(soup.triangleIndices, soup.triangleIndices + 3 * std::size_t(soup.triangleCount));
    m.coords.assign(soup.vertexCoords, soup.vertexCoords + 3 * std::size_t(soup.vertexCount));
    return m;
}

}  // namespace exact::test

namespace exact::test {

// z is left untouched, so level faces stay level; rotate about z could shift heights, since its (1
// - c) + c may round away from 1.
void SoupMesh::turnAboutVertical(double cx, double cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (std::size_t i = 0; i < coords.size(); i += 3) {
        const double x = coords[i] - cx, y = coords[i + 1] - cy;
        coords[i] = cx + c * x - s * y;
        coords[i + 1] = cy + s * x + c * y;
    }
}

void SoupMesh::roundToFloat()
{
    // Vertices that land on the same float are not merged, so their triangles can lose their area.
    for (double& v : coords)
        v = exact::nearestFloat(v);
}

SoupMesh gearSoup(double radius, double thickness, int teeth)
{
    // Four points a tooth: root, flank, tip, flank; the outline is
    // star-shaped about the axis, so the faces are fans.
    std::vector<std::pair<double, double>> outline;
    const double root = 0.8 * radius;
    for (int t = 0; t < teeth; ++t)
        for (int k = 0; k < 4; ++k) {
            // With 10 teeth the points lie 9 degrees apart, at 0.8, 1, 1 and 0.8 of radius; the
            // gap to the next tooth's first point is the valley.
            const double a = 2.0 * kPi * (t + 0.25 * k) / teeth;
            const double r = (k == 0 || k == 3) ? root : radius;
            outline.emplace_back(r * std::cos(a), r * std::sin(a));
        }
    return stackRings({outline, outline}, {0.0, thickness}, 0.0, 0.0);
}

SoupMesh screwSoup(double radius, double length, int segments, int turns)
{
    // A shaft whose radius follows a helical thread, a flat-topped head.
    constexpr int kRowsPerTurn = 6;
    const double pitch = length / turns;
    std::vector<std::vector<std::pair<double, double>>> rings;
    std::vector<double> z;
    for (int row = 0; row <= turns * kRowsPerTurn; ++row) {
        const double h = length * row / (turns * kRowsPerTurn);
        std::vector<std::pair<double, double>> ring;
        for (int j = 0; j < segments; ++j) {
            const double a = 2.0 * kPi * j / segments;
            // The phase drops by 1 per turn round and rises by 1 per pitch upward, so equal phases
            // trace a helix. floor also handles negative phases: at h = 0, a quarter round, -0.25
            // becomes 0.75 and r is 0.925 * radius. The wave is 1 at both ends of the fraction, so
            // the seam has no step.
            const double phase = h / pitch - double(j) / segments;
            const double r = radius * (0.85 + 0.15 * std::fabs(2.0 * (phase - std::floor(phase)) - 1.0));
            ring.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        rings.push_back(ring);
        z.push_back(h);
    }
    // The wider first ring sits where the shaft ends, so the quads between them form the head's
    // flat underside.
    for (const double h : {length, length + 0.6 * radius * 2.0}) {
        rings.push_back(circleRing(0.0, 0.0, 1.8 * radius, segments));
        z.push_back(h);
    }
    return stackRings(rings, z, 0.0, 0.0);
}

SoupMesh hexNutSoup(double width, double height, double hole, int segments)
{
    // The hexagon sampled at the hole's angles (segments a multiple of 6,
    // so its corners are among them); quads join the two outlines.
    SoupMesh m;
    const double apothem = 0.5 * width;
    std::vector<std::uint32_t> outer[2], inner[2];
    for (int level = 0; level < 2; ++level)
        for (int j = 0; j < segments; ++j) {
            const double a = 2.0 * kPi * j / segments;
            // The angle of the nearest flat's normal: 30, 90 degrees and so on. At the corner a =
            // 0, round(-0.5) is -1 and flat is -30 degrees; the other choice, 30, would give the
            // same r, as cosine is even.
            const double flat = std::round((a - kPi / 6.0) / (kPi / 3.0)) * (kPi / 3.0) + kPi / 6.0;
            const double r = apothem / std::cos(a - flat);
            const double z = level * height;
            outer[level].push_back(addPoint(m, r * std::cos(a), r * std::sin(a), z));
            inner[level].push_back(addPoint(m, hole * std::cos(a), hole * std::sin(a), z));
        }
    for (int j = 0; j < segments; ++j) {
        const std::size_t a = std::size_t(j), b = std::size_t((j + 1) % segments);
        // Outer wall, hole wall, top, bottom. The hole's wall runs from b to a so that it faces
        // the axis, away from the material; hole must stay below half of width.
        addQuad(m, outer[0][a], outer[0][b], outer[1][b], outer[1][a]);
        addQuad(m, inner[0][b], inner[0][a], inner[1][a], inner[1][b]);
        addQuad(m, inner[1][a], outer[1][a], outer[1][b], inner[1][b]);
        addQuad(m, inner[0][b], outer[0][b], outer[0][a], inner[0][a]);
    }
    return m;
}

SoupMesh starPlateSoup(double cx, double cy, double z0, double radius, double thickness)
{
    // A five-pointed star, each side split in four so that the faces hold
    // more triangles than its corners alone.
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < 10; ++k) {
        const double a = kPi / 2.0 + 2.0 * kPi * k / 10.0;
        const double r = k % 2 == 0 ? radius : 0.45 * radius;
        corners.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    std::vector<std::pair<double, double>> outline;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const auto& p = corners[k];
        const auto& q = corners[(k + 1) % corners.size()];
        // s stops at 3 because the end corner opens the next side. The 10 sides give 40 points
        // without duplicates.
        for (int s = 0; s < 4; ++s)
            outline.emplace_back(p.first + (q.first - p.first) * s / 4.0, p.second + (q.second - p.second) * s / 4.0);
    }
    return stackRings({outline, outline}, {z0, z0 + thickness}, cx, cy);
}

SoupMesh flatCappedSphereSoup(double radius, int rings, int segments)
{
    std::vector<std::vector<std::pair<double, double>>> stack;
    std::vector<double> z;
    for (int i = 0; i < rings; ++i) {
        // Mid-band latitudes skip the poles: 4 rings lie at -67.5, -22.5, 22.5 and 67.5 degrees,
        // and stackRings caps the end circles.
        const double a = kPi * (i + 0.5) / rings - kPi / 2.0;
        stack.push_back(circleRing(0.0, 0.0, radius * std::cos(a), segments));
        z.push_back(radius * std::sin(a));
    }
    return stackRings(stack, z, 0.0, 0.0);
}

// With m = 8, samples at 67.5 and 112.5 degrees have equal height up to rounding, and the band
// between them is the flat top.
SoupMesh flatTopTorusSoup(double major, double minor, int n, int m)
{
    // The tube's section turned by half a step: with m even, its top and its
    // bottom are flat bands.
    return turnedTorusSoup(major, minor, n, m, 0.5);
}

SoupMesh appended(const SoupMesh& a, const SoupMesh& b)
{
    SoupMesh m = a;
    // With 8 vertices in a, b's index 0 becomes 8. Nothing is welded, so signedVolume counts
    // overlapping parts twice.
    const auto offset = std::uint32_t(a.coords.size() / 3);
    m.coords.insert(m.coords.end(), b.coords.begin(), b.coords.end());
    for (const std::uint32_t v : b.indices)
        m.indices.push_back(v + offset);
    return m;
}

void boundsOf(const SoupMesh& soup, double lo[3], double hi[3])
{
    // An empty soup keeps these inverted bounds, lo at +infinity and hi at -infinity.
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::infinity();
        hi[k] = -lo[k];
    }
    for (std::size_t i = 0; i < soup.coords.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], soup.coords[i]);
        hi[i % 3] = std::max(hi[i % 3], soup.coords[i]);
    }
}

}  // namespace exact::test
