// The 3D text stroke on a model: the two sample hits and the horizontal
// section walked across the mesh, with a side view and the triangles under
// the samples found by the mesh's ray tree.
#include "PickFixtureHelpers.h"

#include "scene/OrvoMeshRayTree.h"
#include "view/OrvoTriangleIntersectFor3DVistor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pickfixture::sideWindowMatrix;

// Looks only at the instance's first child and dereferences the cast unchecked, so the instance
// must hold a mesh as child 0. The reference points into the instance and must not outlive it.
OrvoModelData& meshOf(OrvoModelInstance& instance)
{
    return *dynamic_cast<OrvoModelData*>(instance.getChild(0).data());
}

// The triangle the side-view pixel's ray meets first, in the instance's mesh.
int triangleUnder(OrvoModelInstance& instance, const QPoint& pixel)
{
    // Finds the triangle without the visitor under test: the pixel becomes a ray in mesh
    // coordinates and the mesh's own ray tree is asked for the first triangle on it.
    OrvoModelData& mesh = meshOf(instance);
    const auto tree = OrvoMeshRayTree::build(mesh.vertexArrayShared(), mesh.indexArrayShared());
    // Starts as the identity, since computeLocalToWorldMatrix multiplies onto the matrix it is
    // given.
    QMatrix4x4 placement;
    instance.computeLocalToWorldMatrix(placement);
    // Read from the right: window to world, then world to mesh. A mirrored or moved instance is
    // therefore searched in its plain mesh coordinates, where the tree was built.
    const QMatrix4x4 toMesh = placement.inverted() * sideWindowMatrix().inverted();
    const QVector3D start = toMesh.map(QVector3D(float(pixel.x()), float(pixel.y()), 0));
    // The pixel at depths 0 and 1 gives the two ends of the ray. The difference keeps its full
    // length, so start plus 1.0 times it is exactly the far end.
    const QVector3D end = toMesh.map(QVector3D(float(pixel.x()), float(pixel.y()), 1));
    OrvoMeshRayTree::Hit hit;
    return tree->firstHit(start, end - start, 1.0f, hit) ? hit.triangle : -1;
}

// Two parallel lists. Entries 0 and 1 are the hits of the two samples; the points walked along the
// section follow from index 2.
struct Stroke
{
    QList<QVector3D> points;
    QList<QVector3D> normals;
};

// Runs the visitor for two pixels. A negative firstTriangle means that the triangle is looked up
// under the first pixel; a caller passes one when the pixel alone would not settle which triangle
// is meant.
Stroke strokeOf(OrvoModelInstance& instance, const QPoint& first, const QPoint& second, int firstTriangle = -1)
{
    OrvoTriangleIntersectFor3DVistor visitor;
    const int a = firstTriangle >= 0 ? firstTriangle : triangleUnder(instance, first);
    const int b = triangleUnder(instance, second);
    // A function that returns a value cannot use ASSERT, so a miss is reported and the run goes
    // on. The -1 then becomes 4294967295, a code past the mesh's triangles, which yields an empty
    // stroke.
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    visitor.setTriangles(std::uint32_t(a), std::uint32_t(b));
    visitor.setRay(first);
    visitor.setSecondRay(second);
    visitor.setInverseMatrix(sideWindowMatrix());
    instance.accept(visitor);
    return {visitor.strokePoints(), visitor.strokeNormals()};
}

// Checks the walked points against a circle round the z axis. With fewer than three points the
// loop checks nothing, so callers assert the size first.
void expectOnCircle(const Stroke& stroke, float radius, float height)
{
    ASSERT_EQ(stroke.points.size(), stroke.normals.size());
    for (qsizetype k = 2; k < stroke.points.size(); ++k) {
        const QVector3D& p = stroke.points[k];
        EXPECT_NEAR(std::hypot(p.x(), p.y()), radius, 1e-4) << "point " << k;
        EXPECT_NEAR(p.z(), height, 1e-4) << "point " << k;
        // The cylinder's axis is the z axis, so the outward direction is the point itself without
        // its height. A dot product of 0.99 allows about 8 degrees between facet normal and
        // radius.
        const QVector3D outward = QVector3D(p.x(), p.y(), 0).normalized();
        EXPECT_GT(QVector3D::dotProduct(stroke.normals[k], outward), 0.99f) << "normal " << k;
    }
}

// 1024 sides keep every chord within 5e-5 of the circle of radius 10.
const MeshFileHelpers::IndexedMesh& fineCylinder()
{
    // Static, so the large mesh is built once and shared by the tests that use it. Its chord error
    // stays below the 1e-4 that expectOnCircle allows.
    static const MeshFileHelpers::IndexedMesh mesh = pickfixture::cylinderMesh(10.0f, 1024, {0.0f, 20.0f});
    return mesh;
}

TEST(TextStroke, FollowsTheCylinderAtThePointersHeight)
{
    const auto cylinder = pickfixture::instanceOf(fineCylinder());
    // Height 7 lies between the rings at 0 and 20, so the section crosses edges and meets no
    // vertex. In the side view pixel (5, 7) stands for x = 5, z = 7.
    const Stroke stroke = strokeOf(*cylinder, QPoint(0, 7), QPoint(5, 7));
    ASSERT_GT(stroke.points.size(), 2);
    EXPECT_LE(stroke.points.size(), 2 + OrvoTriangleIntersectFor3DVistor::kMaxSteps);
    EXPECT_NEAR(stroke.points[0].y(), -10.0f, 1e-3f) << "the first sample lies on the front";
    EXPECT_NEAR(stroke.points[1].x(), 5.0f, 1e-3f) << "the second sample 5 pixels to the right";
    expectOnCircle(stroke, 10.0f, 7.0f);
}

TEST(TextStroke, AMirroredModelWalksFallingEdgesWithOutwardNormals)
{
    const auto cylinder = pickfixture::instanceOf(fineCylinder());
    cylinder->setMirrorFlags(OrvoModelInstance::MirrorX);
    // The mirror turns mesh x = 5 into world x = -5, so the second sample moves left to make the
    // same step on the mesh as in the unmirrored test.
    const Stroke stroke = strokeOf(*cylinder, QPoint(0, 7), QPoint(-5, 7));
    ASSERT_GT(stroke.points.size(), 2);
    EXPECT_LE(stroke.points.size(), 2 + OrvoTriangleIntersectFor3DVistor::kMaxSteps);
    expectOnCircle(stroke, 10.0f, 7.0f);
}

TEST(TextStroke, AnOpenEdgeEndsTheWalkOnIt)
{
    const int segments = 64;
    const int gap = 3;
    // The hole lies between corners 3 and 4, at 16.875 and 22.5 degrees, well away from the front
    // at -90 degrees where the stroke starts.
    const auto tube = pickfixture::instanceOf(pickfixture::openTubeMesh(10.0f, segments, 20.0f, gap));
    const Stroke stroke = strokeOf(*tube, QPoint(0, 7), QPoint(5, 7));
    ASSERT_GT(stroke.points.size(), 2);
    // A full turn would cross two edges per side, the upright and the diagonal: 128 points and the
    // 2 samples make 130.
    EXPECT_LT(stroke.points.size(), 2 + 2 * segments) << "it does not go round";
    // The last point lies on one of the two edges beside the hole.
    const QVector3D last = stroke.points.last();
    auto corner = [&](int s) {
        const double phi = 2 * M_PI * s / segments;
        return QVector2D(float(10 * std::cos(phi)), float(10 * std::sin(phi)));
    };
    // Either edge of the hole is accepted, so the check does not depend on the direction of the
    // walk. Only x and y are compared, as both edges are upright.
    const float toNearerEdge = std::min((last.toVector2D() - corner(gap)).length(),
                                        (last.toVector2D() - corner(gap + 1)).length());
    EXPECT_LT(toNearerEdge, 1e-4f);
}

TEST(TextStroke, AVertexAtTheHeightIsStoredOnceOnAFlatFaceTwiceOnACorner)
{
    // A square tower, two side quads per face, a ring exactly at z = 10.
    const QList<QVector2D> square{{-10, -10}, {0, -10}, {10, -10}, {10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}};
    const auto tower = pickfixture::instanceOf(pickfixture::prismMesh(square, {0.0f, 10.0f, 20.0f}));
    // Start in the upper row (the lower row has no edge rising through 10).
    const int upper = triangleUnder(*tower, QPoint(-5, 15));
    // Pixel height 10 lies on the ring shared by both rows, so the first triangle is passed in
    // instead of being looked up there.
    const Stroke stroke = strokeOf(*tower, QPoint(-5, 10), QPoint(0, 10), upper);
    ASSERT_GT(stroke.points.size(), 10);
    EXPECT_LE(stroke.points.size(), 2 + OrvoTriangleIntersectFor3DVistor::kMaxSteps);
    for (qsizetype k = 2; k < stroke.points.size(); ++k) {
        const QVector3D& p = stroke.points[k];
        // Exact comparison is meant: the section runs through vertices whose height is 10 in the
        // mesh.
        EXPECT_EQ(p.z(), 10.0f);
        const bool corner = std::abs(p.x()) == 10.0f && std::abs(p.y()) == 10.0f;
        // Index 2 is left out because its predecessor is the second sample, not a walked point.
        // That sample lies at (0, -10, 10), itself a face's middle vertex, and may equal the first
        // walked point.
        const bool repeat = k > 2 && p == stroke.points[k - 1];
        if (repeat) {
            EXPECT_TRUE(corner) << "only a corner is stored twice, at " << k;
            // The two entries of a corner carry the normals of the two faces that meet there.
            EXPECT_NE(stroke.normals[k], stroke.normals[k - 1]);
        }
        if (!corner && k > 2) {
            EXPECT_NE(p, stroke.points[k - 1]) << "a face's middle vertex is stored once";
        }
    }
}

TEST(TextStroke, ASampleThatIsNoTriangleOrRunsAlongItsPlaneGivesNoStroke)
{
    const auto cylinder = pickfixture::instanceOf(pickfixture::cylinderMesh(10.0f, 64, {0.0f, 20.0f}));
    struct Case
    {
        const char* name;
        std::uint32_t first;
        QPoint firstPixel;
    };
    // A good triangle for the second sample, so that the first sample alone decides each case.
    const int front = triangleUnder(*cylinder, QPoint(0, 7));
    const Case cases[] = {
        {"a code past the mesh's triangles", 1u << 20, QPoint(0, 7)},
        // The top cap's plane, seen edge-on by the side view.
        {"a ray along the triangle's plane", std::uint32_t(meshOf(*cylinder).indexArray()->size() / 3 - 1),
         QPoint(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvoTriangleIntersectFor3DVistor visitor;
        visitor.setTriangles(c.first, std::uint32_t(front));
        visitor.setRay(c.firstPixel);
        visitor.setSecondRay(QPoint(0, 7));
        visitor.setInverseMatrix(sideWindowMatrix());
        cylinder->accept(visitor);
        // One bad sample empties both lists; the valid second sample leaves no partial stroke.
        EXPECT_TRUE(visitor.strokePoints().isEmpty());
        EXPECT_TRUE(visitor.strokeNormals().isEmpty());
    }
}

}  // namespace
