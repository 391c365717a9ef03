/*
 * Checks how a set of support feet becomes a base, first as flat outlines and then as a solid
 * mesh. The outline cases form a table of feet, base type and expected polygon count, with an
 * optional check on sizes, while one shared test body verifies ring direction and finite
 * coordinates. A second table feeds in unusable feet, heights and radii and expects an empty mesh.
 * The last tests build whole meshes and look at thickness, skirt width and a radius of zero. Small
 * helpers measure rings by signed area and by extent.
 */
#include "scene/OrvoSupportBaseBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

using Outlines = OrvoSupportBaseBuilder::OutlineList;

// Gives a builder with valid height and radius, so that a test sets only what it is about. The
// base type is left to the caller.
OrvoSupportBaseBuilder builder(const QList<QVector3D>& feet, float radius = 1.0f)
{
    OrvoSupportBaseBuilder b;
    b.setPoints(feet);
    b.setHeight(1.001f);
    b.setRadius(radius);
    return b;
}

// Shoelace formula: positive for a counter-clockwise ring, negative for a clockwise one. The
// modulo joins the last point to the first. For the unit square run counter-clockwise the sum is 2
// and the area 1. The products are taken in double to limit rounding.
double ringArea(const OrvoSupportBaseBuilder::Ring& ring)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QVector3D& a = ring[i];
        const QVector3D& b = ring[(i + 1) % ring.size()];
        sum += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return sum / 2.0;
}

// Packs the box into one vector, so the width is z minus x and the height is w minus y. The start
// values lie far outside the test coordinates, so the first point replaces all four.
QVector4D extentOf(const OrvoSupportBaseBuilder::Ring& ring)  // min x, min y, max x, max y
{
    QVector4D e(1e9f, 1e9f, -1e9f, -1e9f);
    for (const QVector3D& p : ring)
        e = QVector4D(std::min(e.x(), p.x()), std::min(e.y(), p.y()), std::max(e.z(), p.x()), std::max(e.w(), p.y()));
    return e;
}

// Walks all four sides at once, each from its own corner. Stopping before t reaches side leaves
// that corner to the next side, so no foot is doubled: side 40 and step 4 give 10 rounds of 4, or
// 40 feet.
QList<QVector3D> squareFrame(float side, float step)
{
    QList<QVector3D> feet;
    for (float t = 0; t < side; t += step) {
        feet << QVector3D(t, 0, 0) << QVector3D(side, t, 0) << QVector3D(side - t, side, 0)
             << QVector3D(0, side - t, 0);
    }
    return feet;
}

struct OutlineCase
{
    std::string name;
    QList<QVector3D> feet;
    int baseType;
    // Expected number of separate outlines; 0 means that nothing is built.
    int polygons;
    // Extra check for the case, or null when the count and the common checks are enough. It gets
    // the builder too, because generateBase may reduce the feet.
    std::function<void(const Outlines&, const OrvoSupportBaseBuilder&)> check;
};

void PrintTo(const OutlineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupportBaseOutlines : public ::testing::TestWithParam<OutlineCase>
{
};

TEST_P(SupportBaseOutlines, Shape)
{
    const OutlineCase& c = GetParam();
    OrvoSupportBaseBuilder b = builder(c.feet);
    const Outlines outlines = b.generateBase(c.baseType);
    // Must stop the test on a mismatch, since the checks in the table index the first polygon
    // without looking.
    ASSERT_EQ(outlines.size(), c.polygons);
    for (const auto& polygon : outlines) {
        ASSERT_FALSE(polygon.isEmpty());
        // The sign of the area tells the rings apart: the outer ring runs counter-clockwise and
        // holes clockwise. The bound of -0.01 for holes also rules out slivers.
        EXPECT_GT(ringArea(polygon.first()), 0.0) << "outer ring first";
        for (qsizetype r = 1; r < polygon.size(); ++r)
            EXPECT_LT(ringArea(polygon[r]), -0.01) << "holes run the other way and are not tiny";
        for (const auto& ring : polygon)
            for (const QVector3D& p : ring)
                ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    }
    if (c.check)
        c.check(outlines, b);
}

// Each case varies the feet or the base type under the same radius of 1. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
const OutlineCase kOutlines[] = {
    {"one_foot_full_is_a_disc_of_radius_2_1", {{10, 10, 0}}, OrvoSupportBaseBuilder::Full, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder&) {
         // The diameter is 2 x 2.1 = 4.2 and the area about 13.85. The outline is made of straight
         // segments, so it only comes close to the circle.
         const QVector4D e = extentOf(o[0][0]);
         EXPECT_NEAR(e.z() - e.x(), 4.2, 0.05);
         EXPECT_NEAR(ringArea(o[0][0]), M_PI * 2.1 * 2.1, 0.3);
     }},
    {"two_feet_linear_is_a_capsule_4_4_wide", {{0, 0, 0}, {10, 0, 0}}, OrvoSupportBaseBuilder::Linear, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder&) {
         const QVector4D e = extentOf(o[0][0]);
         EXPECT_NEAR(e.w() - e.y(), 4.4, 0.05);
         // Round ends at the open seed's two ends only: 10 + 2 x 2 long.
         EXPECT_NEAR(e.z() - e.x(), 14.0, 0.05);
     }},
    {"three_feet_on_a_line_full_drop_the_middle", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, OrvoSupportBaseBuilder::Full, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder& b) {
         // points() shows the feet left after generateBase, not those passed in: the middle one
         // adds nothing to a full base on a line.
         EXPECT_EQ(b.points(), (QList<QVector3D>{{0, 0, 0}, {10, 0, 0}}));
         EXPECT_NEAR(extentOf(o[0][0]).w() - extentOf(o[0][0]).y(), 4.4, 0.05);
     }},
    {"three_feet_on_a_line_linear_get_merged_pads", {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}},
     OrvoSupportBaseBuilder::Linear, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder& b) {
         // Here all three feet stay, and the width is 4.2, that of single pads of radius 2.1, not
         // the 4.4 of the capsule. Feet 3 apart have overlapping pads that merge into one; in the
         // next case they are 10 apart and remain three.
         EXPECT_EQ(b.points().size(), 3);
         EXPECT_NEAR(extentOf(o[0][0]).w() - extentOf(o[0][0]).y(), 4.2, 0.05);
     }},
    {"three_feet_on_a_line_linear_far_apart_stay_apart", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
     OrvoSupportBaseBuilder::Linear, 3, nullptr},
    {"two_clusters_linear_drop_the_long_edge",
     {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {40, 0, 0}, {42, 0, 0}, {40, 2, 0}, {42, 2, 0}},
     OrvoSupportBaseBuilder::Linear, 2, nullptr},
    {"square_full_is_the_inflated_square", {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}},
     OrvoSupportBaseBuilder::Full, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder&) {
         // The square grows by 2 on each side, from 20 to 24. Rounding its corners takes off (4 -
         // pi) x 4, about 3.43, which leaves about 572.57.
         EXPECT_EQ(o[0].size(), 1);
         const double expected = 24.0 * 24.0 - (4.0 - M_PI) * 2.0 * 2.0;
         EXPECT_NEAR(ringArea(o[0][0]), expected, 0.5);
     }},
    {"frame_lattice_keeps_its_hole", squareFrame(40, 4), OrvoSupportBaseBuilder::Lattice, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder&) { EXPECT_GE(o[0].size(), 2); }},
    {"frame_full_never_keeps_holes", squareFrame(40, 4), OrvoSupportBaseBuilder::Full, 1,
     [](const Outlines& o, const OrvoSupportBaseBuilder&) { EXPECT_EQ(o[0].size(), 1); }},
    {"coincident_feet_merge", {{5, 5, 0}, {5, 5, 0}, {5.000001f, 5, 0}}, OrvoSupportBaseBuilder::Linear, 1,
     [](const Outlines&, const OrvoSupportBaseBuilder& b) { EXPECT_EQ(b.points().size(), 1); }},
    {"coincident_pair_beside_a_third", {{0, 0, 0}, {0, 0, 0}, {8, 0, 0}}, OrvoSupportBaseBuilder::Full, 1,
     [](const Outlines&, const OrvoSupportBaseBuilder& b) { EXPECT_EQ(b.points().size(), 2); }},
    {"point_type_builds_nothing", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, OrvoSupportBaseBuilder::Point, 0, nullptr},
    {"unknown_type_builds_nothing", {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, 0, 0, nullptr},
    {"no_feet_build_nothing", {}, OrvoSupportBaseBuilder::Full, 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, SupportBaseOutlines, ::testing::ValuesIn(kOutlines),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) { return info.param.name; });

// One input per case is bad and the others are usable, so a refusal can be traced to that value.
struct RefusedCase
{
    std::string name;
    QList<QVector3D> feet;
    float height;
    float radius;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupportBaseRefused : public ::testing::TestWithParam<RefusedCase>
{
};

// Project files reach the builder: bad values give an empty mesh and a false status.
TEST_P(SupportBaseRefused, LeavesTheMeshEmpty)
{
    const RefusedCase& c = GetParam();
    OrvoSupportBaseBuilder b;
    b.setPoints(c.feet);
    // A valid base type, so that an empty mesh cannot be blamed on the type.
    b.setBaseType(OrvoSupportBaseBuilder::Full);
    b.setHeight(c.height);
    b.setRadius(c.radius);
    auto mesh = QSharedPointer<OrvoSupportData>::create();
    b.setSupportData(mesh);
    // The mesh handed in is returned even when the input is refused, so callers have to ask
    // inputsAccepted for the outcome.
    EXPECT_EQ(b.build(1), mesh);
    EXPECT_FALSE(b.inputsAccepted());
    EXPECT_TRUE(mesh->isEmpty());
}

// NaN compares false with everything, so a plain test for height <= 0 would let it through; it
// needs its own case.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const QList<QVector3D> kTriangle{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};

// The far foot is a finite number and is still refused, so there is a limit on coordinates as well
// as the test for NaN and infinity.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SupportBaseRefused,
    ::testing::Values(RefusedCase{"zero_height", kTriangle, 0.0f, 1.0f},
                      RefusedCase{"negative_height", kTriangle, -1.0f, 1.0f},
                      RefusedCase{"nan_height", kTriangle, kNaN, 1.0f},
                      RefusedCase{"negative_radius", kTriangle, 1.0f, -0.5f},
                      RefusedCase{"infinite_radius", kTriangle, 1.0f, kInf},
                      RefusedCase{"nan_foot", {{0, 0, 0}, {kNaN, 0, 0}, {0, 10, 0}}, 1.0f, 1.0f},
                      RefusedCase{"far_foot", {{0, 0, 0}, {2e6f, 0, 0}, {0, 10, 0}}, 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(SupportBaseBuilder, SlabIsAsThickAsItsHeightAndCentred)
{
    OrvoSupportBaseBuilder b = builder({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}});
    b.setBaseType(OrvoSupportBaseBuilder::Full);
    // Replaces the helper's height of 1.001. The slab is centred on z = 0, so 2.5 gives -1.25 to
    // 1.25.
    b.setHeight(2.5f);
    auto mesh = QSharedPointer<OrvoSupportData>::create();
    b.setSupportData(mesh);
    b.build(1);
    // The bounds below mean something only for a mesh that was built, so the test stops here
    // otherwise.
    ASSERT_TRUE(b.inputsAccepted());
    ASSERT_FALSE(mesh->isEmpty());
    EXPECT_NEAR(mesh->boundBox().zMin(), -1.25f, 1e-5);
    EXPECT_NEAR(mesh->boundBox().zMax(), 1.25f, 1e-5);
    // The skirt reaches 2.5 x height beyond the outline's box at the top.
    EXPECT_NEAR(mesh->boundBox().xMax() - mesh->boundBox().xMin(), 24.0f + 2.5f * 2.5f, 0.05f);
    // Normals are stored per triangle corner, three for each triangle, not one per shared vertex.
    EXPECT_EQ(mesh->normalArray()->size(), 3 * mesh->triangleCount());
}

// Zero is the smallest radius accepted; the table above refuses -0.5. It must not lead to a
// division that leaves NaN or infinity in the vertices.
TEST(SupportBaseBuilder, ZeroRadiusFullBaseStaysFinite)
{
    OrvoSupportBaseBuilder b = builder({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, 0.0f);
    b.setBaseType(OrvoSupportBaseBuilder::Full);
    auto mesh = QSharedPointer<OrvoSupportData>::create();
    b.setSupportData(mesh);
    b.build(1);
    EXPECT_TRUE(b.inputsAccepted());
    for (const QVector3D& v : *mesh->vertexArray())
        ASSERT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()));
}

}  // namespace
