#include "MeshFixtureHelpers.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/TriangleIndexFunctor.h"

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CountTriangles
{
    void operator()(unsigned int, unsigned int, unsigned int) { ++count; }
    int count = 0;
};

TEST(ModelData, PreparedCubeHasOneEntryPerCornerInEveryCornerList)
{
    bool closed = false;
    const spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup(10.0f, 30.0f), &closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(cube->vertexArray()->size(), 8);
    ASSERT_EQ(cube->indexArray()->size(), 36);
    EXPECT_EQ(cube->triangleCount(), 12);
    EXPECT_EQ(cube->normalArray()->size(), 36);
    EXPECT_EQ(cube->colorArray()->size(), 36);
    EXPECT_EQ(cube->pickedArray()->size(), 36);
    EXPECT_EQ(cube->getEdgeTopology()->size(), 36u);
    EXPECT_TRUE(cube->getExtraTopology()->isEmpty());
    EXPECT_EQ(*cube->getFaceArray(), (std::vector<unsigned int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33}));
    EXPECT_EQ(cube->getFaceArrayShared().data(), cube->getFaceArray());
    EXPECT_EQ((*cube->colorArray())[3], QVector4D(1.0f / 255.0f, 0, 0, 1));
    EXPECT_EQ((*cube->normalArray())[0], QVector3D(0, 0, -1));
    // Centred: the cube spanned 10..30 on every axis.
    EXPECT_EQ(cube->getBoundingBox(), OrvoBoundingBox(-10, -10, -10, 10, 10, 10));
    EXPECT_TRUE(cube->isPickable());
}

TEST(ModelData, CentringGrowsTheStoredBoxAndMovesOnlyOnce)
{
    OrvoModelData data;
    data.setVertexArray(QSharedPointer<QList<QVector3D>>::create(
        QList<QVector3D>{{10, 0, 4}, {30, 2, 6}, {20, 1, 5}}));
    data.centerToOrigin();
    EXPECT_EQ(*data.vertexArray(), (QList<QVector3D>{{-10, -1, -1}, {10, 1, 1}, {0, 0, 0}}));
    EXPECT_EQ(data.getBoundingBox(), OrvoBoundingBox(-10, -1, -1, 10, 1, 1));
    data.centerToOrigin();
    EXPECT_EQ(data.vertexArray()->at(0), QVector3D(-10, -1, -1));

    OrvoModelData kept;
    kept.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{1, 1, 1}, {2, 2, 2}}));
    kept.updateBoundingBox();
    kept.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{5, 5, 5}}));
    kept.updateBoundingBox();
    EXPECT_EQ(kept.getBoundingBox(), OrvoBoundingBox(1, 1, 1, 5, 5, 5));
}

TEST(ModelData, ComputeBoundMapsVerticesAndFollowsNewVertexLists)
{
    OrvoModelData empty;
    EXPECT_FALSE(empty.computeBound(QMatrix4x4()).valid());
    EXPECT_FALSE(empty.getBound().valid());

    spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup());
    QMatrix4x4 m;
    m.translate(5, 0, 0);
    m.scale(2);
    EXPECT_EQ(cube->computeBound(m), OrvoBoundingBox(3, -2, -2, 7, 2, 2));
    QMatrix4x4 projective;
    projective.setRow(3, QVector4D(0, 0, 0, 2));  // w = 2 halves every point
    EXPECT_EQ(cube->computeBound(projective), OrvoBoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));

    EXPECT_EQ(cube->getBound(), OrvoBoundingBox(-1, -1, -1, 1, 1, 1));
    cube->setVertexArray(QSharedPointer<QList<QVector3D>>::create(meshfixture::cubeCorners(0, 4)));
    EXPECT_EQ(cube->getBound(), OrvoBoundingBox(0, 0, 0, 4, 4, 4));
}

TEST(ModelData, AcceptFunctorNeedsVerticesAndIndices)
{
    TriangleIndexFunctor<CountTriangles> counter;
    OrvoModelData data;
    data.acceptFunctor(counter);
    data.setIndexArray(QSharedPointer<QList<unsigned int>>::create(QList<unsigned int>{0, 1, 2}));
    data.acceptFunctor(counter);
    EXPECT_EQ(counter.count, 0);
    data.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    data.acceptFunctor(counter);
    EXPECT_EQ(counter.count, 1);
}

TEST(ModelData, FlipTwiceRestoresAndFlipsWithoutGeometryOnlyToggle)
{
    spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup());
    const QList<unsigned int> indices = *cube->indexArray();
    const QList<QVector3D> normals = *cube->normalArray();
    const std::vector<OrvoEdgeRecord> topology = *cube->getEdgeTopology();

    cube->flipFaces();
    EXPECT_TRUE(cube->isFlipped());
    EXPECT_EQ(cube->indexArray()->mid(0, 3), (QList<unsigned int>{indices[0], indices[2], indices[1]}));
    EXPECT_EQ(cube->normalArray()->at(0), -normals[0]);
    EXPECT_EQ(cube->getEdgeTopology()->size(), topology.size());
    cube->flipFaces();
    EXPECT_FALSE(cube->isFlipped());
    EXPECT_EQ(*cube->indexArray(), indices);
    EXPECT_EQ(*cube->normalArray(), normals);

    OrvoModelData empty;
    empty.flipFaces();
    EXPECT_TRUE(empty.isFlipped());
}

TEST(ModelData, CopiesShareEveryList)
{
    spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup());
    cube->setUnit(QStringLiteral("inch"));
    const OrvoModelData copy(*cube);
    EXPECT_EQ(copy.vertexArray(), cube->vertexArray());
    EXPECT_EQ(copy.indexArray(), cube->indexArray());
    EXPECT_EQ(copy.getEdgeTopology(), cube->getEdgeTopology());
    EXPECT_EQ(copy.getFaceArray(), cube->getFaceArray());
    EXPECT_EQ(copy.getUnit(), QStringLiteral("inch"));
    EXPECT_EQ(copy.getNumParents(), 0u);
}

TEST(ModelData, SettingTheHeldListIsSafe)
{
    OrvoModelData data;
    auto list = QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{1, 2, 3}});
    data.setVertexArray(list);
    list.reset();
    data.setVertexArray(QSharedPointer<QList<QVector3D>>(data.vertexArray(), [](QList<QVector3D>*) {}));
    EXPECT_EQ(data.vertexArray()->at(0), QVector3D(1, 2, 3));
}

// Records what a visit reached and the node path at that moment.
class RecordingVisitor : public OrvoNodeVistor
{
public:
    RecordingVisitor() : OrvoNodeVistor(2) {}
    using OrvoNodeVistor::apply;
    void apply(OrvoModelData& node) override
    {
        meshes.push_back(&node);
        pathLength = getNodePath().size();
    }
    std::vector<OrvoModelData*> meshes;
    std::size_t pathLength = 99;
};

TEST(ModelData, AcceptTestsTheMaskButStaysOffTheNodePath)
{
    auto group = spOrvoGroup::create();
    auto data = spOrvoModelData::create();
    group->addChild(data);
    RecordingVisitor visitor;
    group->accept(visitor);
    ASSERT_EQ(visitor.meshes, std::vector<OrvoModelData*>{data.data()});
    EXPECT_EQ(visitor.pathLength, 1u);  // only the group

    data->setNodeMask(0);
    RecordingVisitor hidden;
    group->accept(hidden);
    EXPECT_TRUE(hidden.meshes.empty());
}

TEST(ModelData, WorkersInstallListsIntoMeshesNeverDrawn)
{
    OrvoModelData data;
    bool installed = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        installed = data.setIndexArray(QSharedPointer<QList<unsigned int>>::create(QList<unsigned int>{0, 1, 2}));
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(installed);
    EXPECT_EQ(data.triangleCount(), 1);
}

}  // namespace
