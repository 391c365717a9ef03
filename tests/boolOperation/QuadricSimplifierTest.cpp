// The lossless simplifier: what it collapses, what it must leave, and that
// the surface stays where it was.
#include "HollowOracleHelpers.h"

#include "boolOperation/QuadricSimplifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace hollowing;

namespace {

// How far a vertex may sit off the other surface: float rounding of its coordinates.
double simplifierBound(const IndexedMesh::Vertex& v)
{
    const double largest = std::max({std::abs(double(v[0])), std::abs(double(v[1])), std::abs(double(v[2])), 1.0});
    return largest * std::ldexp(1.0, -20);
}

std::vector<QVector3D> simplifierPointsOf(const IndexedMesh& mesh)
{
    std::vector<QVector3D> points;
    for (const auto& v : mesh.vertices)
        points.emplace_back(v[0], v[1], v[2]);
    return points;
}

// Every vertex of `from` lies on `onto`.
void expectVerticesOnSurface(const IndexedMesh& from, const IndexedMesh& onto)
{
    const std::vector<double> d = HollowOracle::distancesTo(onto, simplifierPointsOf(from));
    for (std::size_t i = 0; i < d.size(); ++i)
        ASSERT_LE(d[i], simplifierBound(from.vertices[i])) << "vertex " << i;
}

TEST(QuadricSimplifier, CurvedSurfaceKeepsItsFacesAndLosesOnlyUnusedVertices)
{
    IndexedMesh sphere = HollowOracle::toHollowMesh(MeshFileHelpers::sphereMesh(2000, 10.0f));
    const IndexedMesh before = sphere;
    sphere.vertices.push_back({50.0f, 50.0f, 50.0f});
    simplifyMeshLossless(sphere);
    EXPECT_EQ(sphere.faces, before.faces);
    EXPECT_EQ(sphere.vertices, before.vertices);
}

// The plate's flat sides merge into fewer triangles; its box, area and
// volume stay, and each surface holds the other's vertices.
TEST(QuadricSimplifier, TessellatedPlateCollapsesWithoutChangingItsSurface)
{
    const IndexedMesh plate = HollowOracle::tessellatedBox({-20, -15, -1}, {20, 15, 1}, 8);
    IndexedMesh simplified = plate;
    const int passes = simplifyMeshLossless(simplified);
    EXPECT_GE(passes, 2);
    EXPECT_LT(simplified.faces.size(), plate.faces.size() / 4);
    const HollowOracle::Box a = HollowOracle::boundsOf(plate);
    const HollowOracle::Box b = HollowOracle::boundsOf(simplified);
    EXPECT_EQ(a.lo, b.lo);
    EXPECT_EQ(a.hi, b.hi);
    EXPECT_NEAR(HollowOracle::area(simplified), HollowOracle::area(plate), 1e-6 * HollowOracle::area(plate));
    EXPECT_NEAR(HollowOracle::signedVolume(simplified), HollowOracle::signedVolume(plate),
                1e-6 * HollowOracle::signedVolume(plate));
    EXPECT_TRUE(HollowOracle::shellsOf(simplified).closedAndOriented);
    expectVerticesOnSurface(simplified, plate);
    expectVerticesOnSurface(plate, simplified);
}

// A flat fan: the centre is an inner vertex, the rim is border. Rim edges
// collapse to their midpoints; no edge from the rim to the centre collapses,
// so the centre stays exactly where it was; and the last rim collapses, which
// would fold the remaining triangles onto a line or over, are refused.
TEST(QuadricSimplifier, BorderEdgesCollapseToTheirMidpointsAndNeverIntoInnerVertices)
{
    IndexedMesh fan;
    fan.vertices.push_back({0.0f, 0.0f, 0.0f});
    const int rim = 6;
    for (int k = 0; k < rim; ++k) {
        const double a = 2.0 * M_PI * k / rim;
        fan.vertices.push_back({float(std::cos(a)), float(std::sin(a)), 0.0f});
    }
    for (int k = 0; k < rim; ++k)
        fan.faces.push_back({0, 1 + k, 1 + (k + 1) % rim});
    const IndexedMesh before = fan;
    simplifyMeshLossless(fan);
    ASSERT_FALSE(fan.faces.empty());
    EXPECT_LT(fan.faces.size(), before.faces.size());
    EXPECT_EQ(fan.vertices.front(), before.vertices.front());
    const auto& r0 = before.vertices[1];
    const auto& r1 = before.vertices[2];
    const IndexedMesh::Vertex midpoint{(r0[0] + r1[0]) * 0.5f, (r0[1] + r1[1]) * 0.5f, 0.0f};
    EXPECT_NE(std::find(fan.vertices.begin(), fan.vertices.end(), midpoint), fan.vertices.end());
    for (const auto& f : fan.faces)
        EXPECT_NE(std::find(f.begin(), f.end(), 0), f.end()) << "every remaining face still holds the centre";
}

TEST(QuadricSimplifier, MeshWithoutFacesCompactsToNoVertices)
{
    IndexedMesh mesh;
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(simplifyMeshLossless(mesh), 1);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.faces.empty());
}

}  // namespace
