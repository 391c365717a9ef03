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
    // Rotation about the vertical line through (cx, cy); heights stay exact.
    void turnAboutVertical(double cx, double cy, double angle);
    // Every coordinate to the nearest float, as the program's models hold them.
    void roundToFloat();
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

// Shapes of printed parts, each with a flat top face.
// A spur gear about z from z = 0 up: `teeth` teeth reaching `radius`.
SoupMesh gearSoup(double radius, double thickness, int teeth);
// A threaded shaft of `length` from z = 0 up and a round head on top.
SoupMesh screwSoup(double radius, double length, int segments, int turns);
// A hexagonal nut across flats `width` with a round hole, from z = 0 up.
SoupMesh hexNutSoup(double width, double height, double hole, int segments);
// A star-shaped plate about (cx, cy) from z0 up.
SoupMesh starPlateSoup(double cx, double cy, double z0, double radius, double thickness);
// A sphere whose poles are cut by flat faces at the middle of the end bands.
SoupMesh flatCappedSphereSoup(double radius, int rings, int segments);
// A torus about z whose top and bottom are flat bands (m even).
SoupMesh flatTopTorusSoup(double major, double minor, int n, int m);

// Both soups in one, b's vertices after a's.
SoupMesh appended(const SoupMesh& a, const SoupMesh& b);
void boundsOf(const SoupMesh& soup, double lo[3], double hi[3]);

// The enclosed volume by the divergence theorem (signed: negative when
// the triangles face inward).
double signedVolume(const SoupMesh& soup);

// The soup of a result record, copied.
SoupMesh copyOf(const ExactTriangleSoup& soup);

}  // namespace exact::test
