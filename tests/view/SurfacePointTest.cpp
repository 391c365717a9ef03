// The surface point on a known triangle: the pixel's ray against the plane of
// the triangle's first corner, in world coordinates.
#include "PickFixtureHelpers.h"

#include "scene/TransfromVisitor.h"
#include "view/OrvoTriangleIntersectVistor.h"

#include <gtest/gtest.h>

namespace {

using pickfixture::sideWindowMatrix;

// The box [0, 10]^3; its triangles 4 and 5 (cubeMesh order) face -y.
QSharedPointer<OrvoModelInstance> box()
{
    return pickfixture::instanceOf(MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10)));
}

// The first triangle of the box facing the direction.
int faceTriangle(OrvoModelInstance& instance, const QVector3D& direction)
{
    auto* mesh = dynamic_cast<OrvoModelData*>(instance.getChild(0).data());
    const QList<QVector3D>& normals = *mesh->normalArray();
    for (int t = 0; t * 3 < int(normals.size()); ++t) {
        if (QVector3D::dotProduct(normals[t * 3], direction) > 0.99f)
            return t;
    }
    return -1;
}

struct Hit
{
    bool ok = false;
    QVector3D point;
    QVector3D normal;
};

Hit hitOn(OrvoModelInstance& instance, int triangle, const QPoint& pixel)
{
    OrvoTriangleIntersectVistor visitor;
    visitor.setTriangle(std::uint32_t(triangle));
    visitor.setRay(pixel);
    visitor.setInverseMatrix(sideWindowMatrix());
    instance.accept(visitor);
    return {visitor.hasHit(), visitor.hitPoint(), visitor.hitNormal()};
}

TEST(SurfacePoint, TheFrontFaceOfABoxWhereTheRayMeetsIt)
{
    const auto instance = box();
    instance->setPosition(QVector3D(-3, 2, 1));
    const Hit hit = hitOn(*instance, faceTriangle(*instance, QVector3D(0, -1, 0)), QPoint(4, 6));
    ASSERT_TRUE(hit.ok);
    EXPECT_NEAR((hit.point - QVector3D(4, 2, 6)).length(), 0.0f, 1e-3f);
    EXPECT_NEAR((hit.normal - QVector3D(0, -1, 0)).length(), 0.0f, 1e-6f);
}

TEST(SurfacePoint, NormalsFollowMirrorAndScale)
{
    struct Case
    {
        const char* name;
        int mirror;
        QVector3D scale;
        QVector3D meshNormal;      // of the face whose normal is checked
        QVector3D worldDirection;  // where it must point afterwards
        float length;
    };
    const Case cases[] = {
        // Mirrored in y the mesh's +y face is in front and still faces out.
        {"mirrored in y", OrvoModelInstance::MirrorY, QVector3D(1, 1, 1), QVector3D(0, 1, 0), QVector3D(0, -1, 0),
         1.0f},
        // The normal matrix of a scale by 2 along y halves the normal.
        {"stretched along y", 0, QVector3D(1, 2, 1), QVector3D(0, -1, 0), QVector3D(0, -1, 0), 0.5f},
        {"stretched across", 0, QVector3D(4, 1, 1), QVector3D(0, -1, 0), QVector3D(0, -1, 0), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto instance = box();
        instance->setMirrorFlags(c.mirror);
        instance->setScale(c.scale);
        const Hit hit = hitOn(*instance, faceTriangle(*instance, c.meshNormal), QPoint(1, 2));
        ASSERT_TRUE(hit.ok);
        EXPECT_GT(QVector3D::dotProduct(hit.normal.normalized(), c.worldDirection), 0.999f);
        EXPECT_NEAR(hit.normal.length(), c.length, 1e-5f);
    }
}

TEST(SurfacePoint, NoPointForACodeOutsideTheListsOrARayAlongThePlane)
{
    const auto instance = box();
    struct Case
    {
        const char* name;
        int triangle;
    };
    const Case cases[] = {
        {"a code past the triangles", 12},
        {"a code far past them", 0xFFFFFE},
        // The top face, seen edge-on from the side.
        {"the ray runs along the plane", faceTriangle(*instance, QVector3D(0, 0, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(hitOn(*instance, c.triangle, QPoint(4, 10)).ok) << "never a point at the origin";
    }
}

TEST(PathMatrix, TheTransformVisitorGathersAPathRootFirst)
{
    auto root = spOrvoGroup::create();
    auto outer = spOrvoPositionAttitudeTransfrom::create();
    auto inner = spOrvoPositionAttitudeTransfrom::create();
    auto leaf = spOrvoGroup::create();
    outer->setPosition(QVector3D(5, 0, 0));
    outer->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    inner->setScale(QVector3D(2, 2, 2));
    root->addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
    OrvoNodePath path;
    leaf->firstParentalNodePath(path);
    ASSERT_EQ(path, (OrvoNodePath{root.data(), outer.data(), inner.data(), leaf.data()}));
    QMatrix4x4 gathered;
    TransfromVisitor toWorld(&gathered, TransfromVisitor::LocalToWorld);
    for (OrvoNode* node : path)
        node->accept(toWorld);
    QMatrix4x4 expected;
    outer->computeLocalToWorldMatrix(expected);
    inner->computeLocalToWorldMatrix(expected);
    EXPECT_TRUE(qFuzzyCompare(gathered, expected));
    QMatrix4x4 back;
    TransfromVisitor toLocal(&back, TransfromVisitor::WorldToLocal);
    outer->accept(toLocal);
    // Outer's inverse undoes outer's part of the path, leaving inner's.
    QMatrix4x4 innerLocal;
    inner->computeLocalToWorldMatrix(innerLocal);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((back * gathered).constData()[i], innerLocal.constData()[i], 1e-5f);
    auto lonely = spOrvoGroup::create();
    lonely->firstParentalNodePath(path);
    EXPECT_EQ(path, (OrvoNodePath{lonely.data()})) << "a root is its own path";
}

}  // namespace
