// The boolean table's operands.
#include "BooleanTableCases.h"

#include <algorithm>
#include <cmath>

namespace exact::test {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Frame
{
    double lo[3], hi[3];
    // The height is left out, so a thin plate still gets partners scaled to its width.
    double size() const { return std::max(hi[0] - lo[0], hi[1] - lo[1]); }
    double cx() const { return 0.5 * (lo[0] + hi[0]); }
    double cy() const { return 0.5 * (lo[1] + hi[1]); }
};

Frame frameOf(const SoupMesh& m)
{
    Frame f;
    boundsOf(m, f.lo, f.hi);
    return f;
}

// A box over the middle of the top face, from `z0` to `z1`.
SoupMesh boxAcrossTheTop(const Frame& f, double z0, double z1)
{
    // Half the box's width: an operand 20 across gets a box 12 wide.
    const double h = 0.3 * f.size();
    const double lo[3] = {f.cx() - h, f.cy() - h, z0}, hi[3] = {f.cx() + h, f.cy() + h, z1};
    return floats(boxSoup(lo, hi, 1));
}

}  // namespace

// Works on its own copy, so the caller's mesh keeps its doubles.
SoupMesh floats(SoupMesh m)
{
    m.roundToFloat();
    return m;
}

// Small enough that the whole table stays a matter of seconds.
const std::vector<TableShape>& tableShapes()
{
    // Built on the first call; a mesh is made only when its `make` is called. The names become
    // part of gtest's test names, so they must be unique and hold only letters, digits and
    // underscores.
    static const std::vector<TableShape> shapes = {
        {"Gear", [] { return floats(gearSoup(10.0, 3.0, 12)); }},
        {"Screw", [] { return floats(screwSoup(2.5, 12.0, 24, 3)); }},
        {"HexNut", [] { return floats(hexNutSoup(10.0, 4.0, 2.6, 48)); }},
        {"ThinPlateFarOut", [] { return floats(starPlateSoup(180.0, 180.0, 170.0, 10.0, 0.4)); }},
        {"Sphere", [] { return floats(flatCappedSphereSoup(8.0, 12, 24)); }},
        {"Torus", [] { return floats(flatTopTorusSoup(6.0, 2.0, 32, 8)); }},
        {"TurnedBox",
         [] {
             const double lo[3] = {0, 0, 0}, hi[3] = {8, 6, 4};
             SoupMesh box = boxSoup(lo, hi, 2);
             // Half a radian about the box's middle, which leaves its side faces parallel to no
             // axis.
             box.turnAboutVertical(4.0, 3.0, 0.5);
             return floats(box);
         }},
    };
    return shapes;
}

const std::vector<TablePartner>& tablePartners()
{
    static const std::vector<TablePartner> partners = {
        {"Itself", [](const SoupMesh& m) { return m; }, false},
        {"CopyShiftedByAFifth",
         [](const SoupMesh& m) {
             // Along the tray, a little off the x axis.
             SoupMesh c = m;
             // For an operand 20 across, d is 4 and the shift about (3.76, 1.37). Nothing moves in
             // z, so the flat tops and bottoms of both operands stay in common planes.
             const double d = frameOf(m).size() / 5.0, a = 20.0 * kDegree;
             c.translate(d * std::cos(a), d * std::sin(a), 0.0);
             return floats(c);
         },
         false},
        {"CopyTurned17Degrees",
         [](const SoupMesh& m) {
             SoupMesh c = m;
             const Frame f = frameOf(m);
             // The turn is about the vertical through the middle of the bounds, so heights stay as
             // they are and flat tops still coincide.
             c.turnAboutVertical(f.cx(), f.cy(), 17.0 * kDegree);
             return floats(c);
         },
         false},
        {"BoxStandingOnTheTop",
         [](const SoupMesh& m) {
             const Frame f = frameOf(m);
             // The box starts at the operand's highest z, so the two meet without sharing volume.
             // That is why `touchesOnly` is true, and the table test then expects an intersection
             // without triangles.
             return boxAcrossTheTop(f, f.hi[2], f.hi[2] + 0.25 * f.size());
         },
         true},
        {"BoxSunkToTheTop",
         [](const SoupMesh& m) {
             const Frame f = frameOf(m);
             // Here the top faces are flush and the box reaches down into the operand.
             return boxAcrossTheTop(f, f.hi[2] - 0.25 * f.size(), f.hi[2]);
         },
         false},
        {"CylinderThrough",
         [](const SoupMesh& m) {
             const Frame f = frameOf(m);
             // Reaches a quarter of the size past both ends, so neither cap lies in a face of the
             // operand.
             SoupMesh c = cylinderSoup(0.2 * f.size(), f.lo[2] - 0.25 * f.size(), f.hi[2] + 0.25 * f.size(), 40);
             c.translate(f.cx() + 0.07 * f.size(), f.cy() + 0.05 * f.size(), 0.0);
             return floats(c);
         },
         false},
    };
    return partners;
}

}  // namespace exact::test
