/*
 * Runs the scene's query and placement visitors over small trees of box meshes and checks what
 * they gather or move. Two helpers build the trees: one makes a mesh from two corners, the other
 * wraps it in a placed instance, or leaves the instance empty when given no mesh. The collecting
 * visitors are checked for which mesh or instance they report, and the moving ones for new
 * positions, vertices and bounds. Empty and invalid boxes get their own tests, because a shift
 * computed from them would be meaningless.
 */
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoCollectSceneInfoVistor.h"
#include "scene/OrvoComputeInstanceBoundVistor.h"
#include "scene/OrvoFloorInstanceVistor.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoModelZVisitor.h"

#include "MeshFixtureHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A box mesh spanning lo..hi.
spOrvoModelData boxMesh(const QVector3D& lo, const QVector3D& hi)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    // Bit 0 picks x, bit 1 picks y and bit 2 picks z, so corner 5 is (hi.x, lo.y, hi.z). The index
    // list refers to corners by position, so this order must not change.
    for (int bits = 0; bits < 8; ++bits)
        vertices->append(QVector3D(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(),
                                   bits & 4 ? hi.z() : lo.z()));
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(vertices);
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(meshfixture::cubeIndices()));
    return mesh;
}

// A null mesh gives an instance without children, whose bound is therefore empty. The tests use
// this for the edge cases.
QSharedPointer<OrvoModelInstance> instanceOf(const spOrvoModelData& mesh, const QVector3D& position = {})
{
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    if (mesh)
        instance->addChild(mesh);
    instance->setPosition(position);
    return instance;
}

}  // namespace

// The visitor reports one mesh only. It starts as null and is overwritten at each mesh met, so
// with two meshes the second is returned.
TEST(CollectModelVisitor, FindsTheMeshOfAnInstanceOrNull)
{
    auto empty = instanceOf(nullptr);
    OrvoCollectModelVisitor none;
    empty->accept(none);
    EXPECT_EQ(none.getModelData(), nullptr);

    auto first = boxMesh({0, 0, 0}, {1, 1, 1});
    auto second = boxMesh({0, 0, 0}, {2, 2, 2});
    auto instance = instanceOf(first);
    instance->addChild(second);
    OrvoCollectModelVisitor both;
    instance->accept(both);
    EXPECT_EQ(both.getModelData(), second.data()) << "the last mesh met wins";
}

// The result is keyed by mesh object, not by geometry: the two boxes are equal in shape but still
// get separate entries. The instances under one mesh keep the order of the tree, here a before c.
TEST(CollectSceneInfoVistor, SharedMeshListsItsInstancesInVisitingOrder)
{
    auto shared = boxMesh({0, 0, 0}, {1, 1, 1});
    auto own = boxMesh({0, 0, 0}, {1, 1, 1});
    auto a = instanceOf(shared);
    auto b = instanceOf(own);
    auto c = instanceOf(shared);
    OrvoGroup root;
    root.addChild(a);
    root.addChild(b);
    root.addChild(c);

    OrvoCollectSceneInfoVistor visitor;
    root.accept(visitor);
    const auto result = visitor.getResult();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result.value(shared.data()), (QList<OrvoModelInstance*>{a.data(), c.data()}));
    EXPECT_EQ(result.value(own.data()), (QList<OrvoModelInstance*>{b.data()}));

    // Reset empties the visitor, while the result taken earlier by value is untouched.
    visitor.reset();
    EXPECT_TRUE(visitor.getResult().isEmpty());
    EXPECT_EQ(result.size(), 2) << "a copy taken before reset keeps its entries";
}

// The stray mesh comes after the instance on purpose. The visitor must forget its current instance
// on leaving it, or the stray would be listed under the instance before it.
TEST(CollectSceneInfoVistor, StrayMeshAfterAnInstanceIsNotFiledUnderIt_RestoresCurrentInstance)
{
    auto placed = boxMesh({0, 0, 0}, {1, 1, 1});
    auto stray = boxMesh({0, 0, 0}, {1, 1, 1});
    auto instance = instanceOf(placed);
    OrvoGroup root;
    root.addChild(instance);
    root.addChild(stray);

    OrvoCollectSceneInfoVistor visitor;
    root.accept(visitor);
    const auto result = visitor.getResult();
    EXPECT_EQ(result.value(placed.data()), (QList<OrvoModelInstance*>{instance.data()}));
    EXPECT_FALSE(result.contains(stray.data()));
}

struct FloorCase
{
    const char* name;
    float zMin;
    float zMax;
    // Lowest z after the visit, which is 0 for each start position: a box from 5 to 20 moves down
    // by 5, and one from -3 to 2 moves up by 3.
    float expectedMin;
};

void PrintTo(const FloorCase& c, std::ostream* out)
{
    *out << c.name << " z " << c.zMin << ".." << c.zMax;
}

class FloorInstance : public ::testing::TestWithParam<FloorCase>
{
};

TEST_P(FloorInstance, LowestPointEndsOnTheTray)
{
    const FloorCase& c = GetParam();
    // Starts away from the origin in x and y, to show that only the height changes.
    auto instance = instanceOf(boxMesh({-1, -1, c.zMin}, {1, 1, c.zMax}), QVector3D(4, 5, 0));
    OrvoGroup parent;
    parent.addChild(instance);
    OrvoFloorInstanceVistor floor;
    // The visitor is sent to the instance itself, not to the parent, yet the parent's bound has to
    // follow.
    instance->accept(floor);
    const OrvoBoundingBox bound = instance->getBound();
    EXPECT_FLOAT_EQ(bound.zMin(), c.expectedMin);
    EXPECT_FLOAT_EQ(bound.zMax() - bound.zMin(), c.zMax - c.zMin);
    EXPECT_EQ(instance->getPosition().toVector2D(), QVector2D(4, 5));
    EXPECT_FLOAT_EQ(parent.getBound().zMin(), c.expectedMin) << "the parent's bound follows";
}

INSTANTIATE_TEST_SUITE_P(Bounds, FloorInstance,
                         ::testing::Values(FloorCase{"Above", 5, 20, 0}, FloorCase{"Below", -3, 2, 0},
                                           FloorCase{"OnTray", 0, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a mesh there is no lowest point to bring down to 0, so the instance must be left alone.
TEST(FloorInstanceVistor, EmptyBoundStaysWhereItIs_InsteadOfFallingToMinusFloatMax)
{
    auto instance = instanceOf(nullptr, QVector3D(1, 2, 3));
    OrvoFloorInstanceVistor floor;
    instance->accept(floor);
    EXPECT_EQ(instance->getPosition(), QVector3D(1, 2, 3));
}

// The shift comes from the shared box, not from each model's own. The boxes reach from 2 to 4 and
// from 3 to 9, so the shared minimum is 2 and both move down by 2, to 0..2 and 1..7. Flooring each
// by itself would lose the gap of 1 between them.
TEST(ModelZVisitor, ModelsLoadedTogetherKeepTheirRelativeHeights)
{
    auto low = boxMesh({0, 0, 2}, {1, 1, 4});
    auto high = boxMesh({0, 0, 3}, {1, 1, 9});
    // The shared box below is read from the boxes stored in the meshes, so those must be current
    // first.
    low->updateBoundingBox();
    high->updateBoundingBox();
    auto a = instanceOf(low);
    auto b = instanceOf(high);
    OrvoGroup root;
    root.addChild(a);
    root.addChild(b);
    // Reading the bound before the move gives the tree a chance to cache it, which the check for 7
    // afterwards relies on to catch a stale value.
    EXPECT_FLOAT_EQ(root.getBound().zMax(), 9.0f);

    OrvoModelZVisitor visitor;
    visitor.box = low->getBoundingBox();
    visitor.box.expandBy(high->getBoundingBox());
    a->accept(visitor);
    b->accept(visitor);

    EXPECT_FLOAT_EQ(a->getBound().zMin(), 0.0f);
    EXPECT_FLOAT_EQ(a->getBound().zMax(), 2.0f);
    EXPECT_FLOAT_EQ(b->getBound().zMin(), 1.0f);
    EXPECT_FLOAT_EQ(b->getBound().zMax(), 7.0f);
    EXPECT_FLOAT_EQ(root.getBound().zMax(), 7.0f) << "cached bounds up the tree went stale";
    // The stored box moves with the vertices instead of spanning both places.
    EXPECT_EQ(low->getBoundingBox(), OrvoBoundingBox(0, 0, 0, 1, 1, 2));
    EXPECT_EQ(high->getBoundingBox(), OrvoBoundingBox(0, 0, 1, 1, 1, 7));
    EXPECT_EQ(low->vertexArray()->at(0).toVector2D(), QVector2D(0, 0)) << "x and y stay";
}

TEST(ModelZVisitor, InvalidBoxMovesNothing_InsteadOfShiftingByFloatMax)
{
    auto mesh = boxMesh({0, 0, 2}, {1, 1, 4});
    auto instance = instanceOf(mesh);
    // A copy of the list, not of the pointer: the visitor edits vertices in place, and a shared
    // pointer would show the edited ones.
    const OrvoModelData::VertexList before = *mesh->vertexArray();
    OrvoModelZVisitor visitor;
    // The visitor's box was never set here, so this run covers the default box; the next one
    // covers a box with swapped heights.
    instance->accept(visitor);
    EXPECT_EQ(*mesh->vertexArray(), before);
    visitor.box = OrvoBoundingBox(0, 0, 5, 1, 1, 3);  // max below min
    instance->accept(visitor);
    EXPECT_EQ(*mesh->vertexArray(), before);
}

// The first box lands at x 9..11, y -1..1, z 0..2 and the second at x -11..-9, y 2..4, z 1..6.
// Their union is (-11, -1, 0) to (11, 4, 6). The empty instance at 100 must not stretch it,
// although it has a position.
TEST(ComputeInstanceBoundVistor, UnitesInstanceBoundsAndSkipsEmptyOnes)
{
    OrvoGroup root;
    OrvoComputeInstanceBoundVistor visitor;
    root.accept(visitor);
    EXPECT_FALSE(visitor.boundingBox().valid()) << "no instances: the empty box";

    root.addChild(instanceOf(boxMesh({-1, -1, 0}, {1, 1, 2}), QVector3D(10, 0, 0)));
    root.addChild(instanceOf(boxMesh({-1, -1, 0}, {1, 1, 5}), QVector3D(-10, 3, 1)));
    root.addChild(instanceOf(nullptr, QVector3D(100, 100, 100)));
    root.accept(visitor);
    EXPECT_EQ(visitor.boundingBox(), OrvoBoundingBox(-11, -1, 0, 11, 4, 6));

    visitor.reset();
    EXPECT_FALSE(visitor.boundingBox().valid());
}
