/*
 * Checks the node that places a mesh in the scene: default state, mirroring, cached bounds,
 * copying and its part in a visit. Placement is observed through mapLocal, which sends a point
 * through the local-to-world matrix, so expected results are plain coordinates. The tests of
 * bounds and visits build a small tree of group, instance and mesh, because invalidation of a
 * parent and the node path can be seen only there.
 */
#include "MeshFixtureHelpers.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoNodeVistor.h"

#include <gtest/gtest.h>

namespace {

QVector3D mapLocal(const OrvoModelInstance& instance, const QVector3D& p)
{
    // A default QMatrix4x4 is the identity, so only the instance's own transform acts on the
    // point.
    QMatrix4x4 m;
    instance.computeLocalToWorldMatrix(m);
    return m.map(p);
}

TEST(ModelInstance, FreshInstanceHasNeutralState)
{
    const OrvoModelInstance instance;
    EXPECT_EQ(instance.getUnitScale(), 1.0f);
    EXPECT_TRUE(instance.getUnit().isEmpty());
    EXPECT_EQ(instance.getMirrorFlags(), 0);
    EXPECT_FALSE(instance.isSelected());
    EXPECT_FALSE(instance.isDefective());
    EXPECT_FALSE(instance.isClosedAtLoad());
    EXPECT_FALSE(instance.isRepaired());
    EXPECT_FALSE(instance.isBooleanResult());
    EXPECT_EQ(instance.clipColorPlane(), QVector4D());
    EXPECT_EQ(mapLocal(instance, {1, 2, 3}), QVector3D(1, 2, 3));
}

TEST(ModelInstance, MirrorsInTrayAxesAboutItsPosition)
{
    struct Case
    {
        // Bits 1, 2 and 4 mirror x, y and z. Flags 5 turn the rotated (-2, 1, 3) into (2, 1, -3),
        // and the position makes that (12, 1, -3).
        int flags;
        QVector3D expected;
        // An odd number of mirrored axes reverses the winding and an even number cancels out:
        // flags 3 keep it, flags 7 reverse it.
        bool reversed;
    };
    // Local point (1, 2, 3), rotated 90 degrees about z to (-2, 1, 3), then
    // mirrored, then moved to (10, 0, 0).
    const Case cases[] = {
        {0, {8, 1, 3}, false},  {1, {12, 1, 3}, true},   {2, {8, -1, 3}, true},
        {4, {8, 1, -3}, true},  {3, {12, -1, 3}, false}, {5, {12, 1, -3}, false},
        {6, {8, -1, -3}, false}, {7, {12, -1, -3}, true},
    };
    for (const Case& tc : cases) {
        OrvoModelInstance instance;
        instance.setPosition({10, 0, 0});
        instance.setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
        instance.setMirrorFlags(tc.flags);
        const QVector3D p = mapLocal(instance, {1, 2, 3});
        EXPECT_NEAR(p.x(), tc.expected.x(), 1e-5) << tc.flags;
        EXPECT_NEAR(p.y(), tc.expected.y(), 1e-5) << tc.flags;
        EXPECT_NEAR(p.z(), tc.expected.z(), 1e-5) << tc.flags;
        EXPECT_EQ(OrvoModelInstance::reversesWinding(tc.flags), tc.reversed) << tc.flags;

        QMatrix4x4 inverse;
        instance.computeWorldToLocalMatrix(inverse);
        // Starting from the mapped point makes the inverse undo position, mirror and rotation
        // together for each set of flags.
        const QVector3D back = inverse.map(p);
        EXPECT_NEAR(back.x(), 1, 1e-5);
        EXPECT_NEAR(back.y(), 2, 1e-5);
        EXPECT_NEAR(back.z(), 3, 1e-5);
    }

    OrvoModelInstance plain;
    plain.setPosition({10, 0, 0});
    plain.setMirrorFlags(1);
    // The mirror plane passes through the position, not the world origin, so x = 1 lands at 10 - 1
    // = 9 and not at -11.
    EXPECT_EQ(mapLocal(plain, {1, 0, 0}), QVector3D(9, 0, 0));
    plain.setMirrorFlags(0);
    EXPECT_EQ(mapLocal(plain, {1, 0, 0}), QVector3D(11, 0, 0));
}

TEST(ModelInstance, OnlyMirrorFlagsInvalidateBounds)
{
    auto root = spOrvoGroup::create();
    auto instance = spOrvoModelInstance::create();
    root->addChild(instance);
    instance->addChild(meshfixture::preparedMesh(meshfixture::cubeSoup(0, 2)));
    instance->setPosition({10, 0, 0});
    EXPECT_EQ(root->getBound(), OrvoBoundingBox(9, -1, -1, 11, 1, 1));
    // Reading the root need not fill the instance's own cache, so it is read here too; otherwise
    // it could not be expected to be valid below.
    instance->getBound();

    instance->setUnitScale(25.4f);
    instance->setClipColorPlane({0, 0, 1, 5});
    instance->setSelected(true);
    EXPECT_TRUE(root->isBoundValid());
    EXPECT_TRUE(instance->isBoundValid());

    instance->setMirrorFlags(4);
    EXPECT_FALSE(instance->isBoundValid());
    EXPECT_FALSE(root->isBoundValid());
    // Mirroring a cube centred on the position gives the same box, so only the validity checks
    // above reveal that the bounds were discarded.
    EXPECT_EQ(root->getBound(), OrvoBoundingBox(9, -1, -1, 11, 1, 1));
}

TEST(ModelInstance, CopyKeepsPlacementAndHealthButNotSelection)
{
    OrvoModelInstance source;
    source.setPosition({1, 2, 3});
    source.setScale({2, 2, 2});
    source.setName(QStringLiteral("tooth"));
    source.setUnit(QStringLiteral("inch"));
    source.setUnitScale(25.4f);
    source.setMirrorFlags(2);
    source.setSelected(true);
    source.setDefective(true);
    source.setClosedAtLoad(true);
    source.setRepaired(true);
    source.setBooleanResult(true);
    source.setClipColorPlane({1, 0, 0, 2});
    source.addChild(spOrvoModelData::create());

    const OrvoModelInstance copy(source);
    EXPECT_EQ(copy.getPosition(), QVector3D(1, 2, 3));
    EXPECT_EQ(copy.getScale(), QVector3D(2, 2, 2));
    EXPECT_EQ(copy.getName(), QStringLiteral("tooth"));
    EXPECT_EQ(copy.getUnit(), QStringLiteral("inch"));
    EXPECT_EQ(copy.getUnitScale(), 25.4f);
    EXPECT_EQ(copy.getMirrorFlags(), 2);
    EXPECT_TRUE(copy.isDefective());
    EXPECT_TRUE(copy.isClosedAtLoad());
    EXPECT_TRUE(copy.isRepaired());
    EXPECT_TRUE(copy.isBooleanResult());
    // The source was given a selection and a clip plane on purpose, so default values here show
    // that neither was carried over.
    EXPECT_FALSE(copy.isSelected());
    EXPECT_EQ(copy.clipColorPlane(), QVector4D());
    ASSERT_EQ(copy.getNumChildren(), 1u);
    // The child is shared, not cloned: both instances point to the same mesh node.
    EXPECT_EQ(copy.getChild(0), source.getChild(0));
}

class InstanceVisitor : public OrvoNodeVistor
{
public:
    InstanceVisitor() : OrvoNodeVistor(2) {}
    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& node) override
    {
        instances.push_back(&node);
        pathLength = getNodePath().size();
        // The visit goes on to the children only through this call; without it the mesh overload
        // would not be reached.
        traverse(node);
    }
    void apply(OrvoModelData& node) override { meshPathLength = getNodePath().size(); (void)node; }
    std::vector<OrvoModelInstance*> instances;
    std::size_t pathLength = 0;
    std::size_t meshPathLength = 0;
};

TEST(ModelInstance, AcceptEntersThePathAndCallsItsOwnOverload)
{
    auto root = spOrvoGroup::create();
    auto instance = spOrvoModelInstance::create();
    root->addChild(instance);
    instance->addChild(spOrvoModelData::create());
    InstanceVisitor visitor;
    root->accept(visitor);
    ASSERT_EQ(visitor.instances.size(), 1u);
    EXPECT_EQ(visitor.pathLength, 2u);
    // The mesh does not enter the path itself, so its visit still sees just the root and the
    // instance.
    EXPECT_EQ(visitor.meshPathLength, 2u);

    instance->setNodeMask(0);
    InstanceVisitor hidden;
    root->accept(hidden);
    EXPECT_TRUE(hidden.instances.empty());
}

}  // namespace
