// Closed, outward-oriented triangle soups for the boolean tests and
// benchmarks.
#pragma once

#include "exact/ExactTriangleSoup.h"

#include <cstdint>
#include <vector>

namespace exact::test {

struct SoupMesh
{
    std::vector<std::uint32_t> indices;
    std::vector<double> coords;

    ExactTriangleSoup soup() const
    {
        return ExactTriangleSoup{std::uint32_t(indices.size() / 3), std::uint32_t(coords.size() / 3),
                                 const_cast<std::uint32_t*>(indices.data()), const_cast<double*>(coords.data())};
    }
    void translate(double x, double y, double z);
    // Rotation about the axis (unnormalised) through the origin.
    void rotate(double ax, double ay, double az, double angle);
    void scale(double s);
};

// The box [lo, hi], each face split into n × n squares of two triangles.
SoupMesh boxSoup(const double lo[3], const double hi[3], int n = 1);
SoupMesh cubeSoup(double x0, double y0, double z0, double size, int n = 1);
// A UV sphere: `rings` latitude bands, `segments` around.
SoupMesh sphereSoup(double radius, int rings, int segments);
// A torus about z.
SoupMesh torusSoup(double major, double minor, int n, int m);
// A closed cylinder along z from z0 to z1.
SoupMesh cylinderSoup(double radius, double z0, double z1, int segments);
// A sphere whose radius varies with direction, for the large benchmarks.
SoupMesh bumpySphereSoup(double radius, int rings, int segments);

// The enclosed volume by the divergence theorem (signed: negative when
// the triangles face inward).
double signedVolume(const SoupMesh& soup);

// The soup of a result record, copied.
SoupMesh copyOf(const ExactTriangleSoup& soup);

}  // namespace exact::test
