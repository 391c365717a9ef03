#include "SoupShapes.h"

#include <cmath>

namespace exact::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

void addQuad(SoupMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

std::uint32_t addPoint(SoupMesh& m, double x, double y, double z)
{
    m.coords.insert(m.coords.end(), {x, y, z});
    return std::uint32_t(m.coords.size() / 3 - 1);
}

// Closes a surface of revolution given by `rings + 1` profile points
// (pole to pole) swept around z.
SoupMesh revolve(const std::vector<std::pair<double, double>>& profile, int segments, bool poles)
{
    SoupMesh m;
    const int rings = int(profile.size()) - 1;
    std::vector<std::vector<std::uint32_t>> grid(profile.size());
    for (int i = 0; i <= rings; ++i) {
        const double r = profile[std::size_t(i)].first, z = profile[std::size_t(i)].second;
        if (poles && (i == 0 || i == rings)) {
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
            if (a != b)
                m.indices.insert(m.indices.end(), {a, b, c});
            if (c != d)
                m.indices.insert(m.indices.end(), {a, c, d});
        }
    return m;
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

void SoupMesh::scale(double s)
{
    for (double& v : coords)
        v *= s;
}

SoupMesh boxSoup(const double lo[3], const double hi[3], int n)
{
    SoupMesh m;
    // Each face: a grid over (u, v) with the third axis fixed; outward normals.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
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
        const double f = 1.0 + 0.05 * std::sin(7.0 * x / radius) * std::sin(5.0 * y / radius) * std::cos(3.0 * z / radius);
        m.coords[i] *= f;
        m.coords[i + 1] *= f;
        m.coords[i + 2] *= f;
    }
    return m;
}

SoupMesh torusSoup(double major, double minor, int n, int m)
{
    SoupMesh s;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const double u = 2.0 * kPi * i / n, v = 2.0 * kPi * j / m;
            const double r = major + minor * std::cos(v);
            addPoint(s, r * std::cos(u), r * std::sin(u), minor * std::sin(v));
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const auto id = [&](int a, int b) { return std::uint32_t(((a + n) % n) * m + (b + m) % m); };
            addQuad(s, id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
        }
    return s;
}

SoupMesh cylinderSoup(double radius, double z0, double z1, int segments)
{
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
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6.0;
}

SoupMesh copyOf(const ExactTriangleSoup& soup)
{
    SoupMesh m;
    m.indices.assign(soup.triangleIndices, soup.triangleIndices + 3 * std::size_t(soup.triangleCount));
    m.coords.assign(soup.vertexCoords, soup.vertexCoords + 3 * std::size_t(soup.vertexCount));
    return m;
}

}  // namespace exact::test
