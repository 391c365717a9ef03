/*
 * Checks the mesh node alone and inside a group: its lists and topology, box and centring,
 * flipping, copying, functor and visitor traversal, and a list installed from a worker thread.
 * Several tests let the fixture turn a triangle soup into an indexed mesh, then compare its lists
 * with values worked out by hand. Meshes that number their vertices differently are compared by
 * sorted positions, with topologyByPosition feeding sameTopology. Other tests build a bare node
 * and install just the lists they need, because an absent list is part of what they check.
 */
#include "MeshFixtureHelpers.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/TriangleIndexFunctor.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The count is read through the functor built on this type and adds up over repeated acceptFunctor
// calls, since nothing resets it.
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
    // Welding merges the 36 soup corners into 8 distinct positions, while the index list keeps one
    // entry per corner: 12 triangles * 3 = 36.
    ASSERT_EQ(cube->vertexArray()->size(), 8);
    ASSERT_EQ(cube->indexArray()->size(), 36);
    EXPECT_EQ(cube->triangleCount(), 12);
    // Normals and colours run parallel to the corners, not to the 8 vertices, so faces that meet
    // at a vertex can each keep their own normal there.
    EXPECT_EQ(cube->normalArray()->size(), 36);
    EXPECT_EQ(cube->colorArray()->size(), 36);
    EXPECT_EQ(cube->pickedArray()->size(), 36);
    EXPECT_EQ(cube->getEdgeTopology()->size(), 36u);
    EXPECT_TRUE(cube->getExtraTopology()->isEmpty());
    // Each entry is the place of a triangle's first corner in the index list, so triangle 4 starts
    // at 4 * 3 = 12.
    EXPECT_EQ(*cube->getFaceArray(), (std::vector<unsigned int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33}));
    EXPECT_EQ(cube->getFaceArrayShared().data(), cube->getFaceArray());
    // Corner 3 is the first corner of triangle 1, and its red channel holds one step of 1/255.
    EXPECT_EQ((*cube->colorArray())[3], QVector4D(1.0f / 255.0f, 0, 0, 1));
    EXPECT_EQ((*cube->normalArray())[0], QVector3D(0, 0, -1));
    // Centred: the cube spanned 10..30 on every axis.
    EXPECT_EQ(cube->getBoundingBox(), OrvoBoundingBox(-10, -10, -10, 10, 10, 10));
    EXPECT_TRUE(cube->isPickable());
}

using Position = std::tuple<float, float, float>;
// A corner's triangle read from that corner on, by position.
using CornerTriangle = std::array<Position, 3>;

// Every corner's triangle with its twin's (all-zero for an open edge), by
// position only, so that meshes numbered differently compare alike.
std::vector<std::pair<CornerTriangle, CornerTriangle>> topologyByPosition(const OrvoModelData& mesh)
{
    // Corner c owns records[c]. Its vertex indexes the vertex list, while next and twin are corner
    // numbers that index the records again.
    const std::vector<OrvoEdgeRecord>& records = *mesh.getEdgeTopology();
    const QList<QVector3D>& vertices = *mesh.vertexArray();
    auto at = [&](std::int32_t corner) {
        const QVector3D& p = vertices[records[std::size_t(corner)].vertex];
        return Position(p.x(), p.y(), p.z());
    };
    auto triangleFrom = [&](std::int32_t corner) {
        const std::int32_t next = records[std::size_t(corner)].next;
        // Following next twice keeps the starting corner first and preserves the winding, so one
        // triangle appears three times, as (A, B, C), (B, C, A) and (C, A, B).
        return CornerTriangle{at(corner), at(next), at(records[std::size_t(next)].next)};
    };
    std::vector<std::pair<CornerTriangle, CornerTriangle>> out;
    for (std::size_t c = 0; c < records.size(); ++c) {
        const std::int32_t twin = records[c].twin;
        // The sign is tested first because a negative twin must not be used as an index into the
        // records.
        out.emplace_back(triangleFrom(std::int32_t(c)), twin < 0 ? CornerTriangle{} : triangleFrom(twin));
    }
    // Corner numbers depend on the order of the triangles; sorting by position gives both meshes a
    // common order. Duplicates stay, so a doubled corner still shows up.
    std::sort(out.begin(), out.end());
    return out;
}

::testing::AssertionResult sameTopology(const OrvoModelData& actual, const OrvoModelData& expected)
{
    const auto a = topologyByPosition(actual), e = topologyByPosition(expected);
    // The mismatch call below reads as many elements from e as a holds, so the sizes must agree
    // before it runs.
    if (a.size() != e.size())
        return ::testing::AssertionFailure() << a.size() << " corners, expected " << e.size();
    const auto differs = std::mismatch(a.begin(), a.end(), e.begin());
    if (differs.first == a.end())
        return ::testing::AssertionSuccess();
    // The position comes from the expected mesh. With equal sizes, a difference before the end of
    // a is also before the end of e, so it can be dereferenced.
    const Position& p = differs.second->first[0];
    return ::testing::AssertionFailure() << "the corner at (" << std::get<0>(p) << ", " << std::get<1>(p) << ", "
                                         << std::get<2>(p) << ") differs in its triangle or twin";
}

// Duplicates are kept, so two meshes match only with the same number of vertices at each position,
// however they are numbered.
std::vector<Position> positionsOf(const OrvoModelData& mesh)
{
    std::vector<Position> out;
    for (const QVector3D& p : *mesh.vertexArray())
        out.emplace_back(p.x(), p.y(), p.z());
    std::sort(out.begin(), out.end());
    return out;
}

// Takes three consecutive points as a triangle and passes their centroid to dropAt. Triangles are
// kept or dropped whole and in order; one or two points left over at the end are ignored.
QList<QVector3D> withoutTriangles(const QList<QVector3D>& soup, const std::function<bool(const QVector3D&)>& dropAt)
{
    QList<QVector3D> kept;
    for (qsizetype i = 0; i + 2 < soup.size(); i += 3) {
        if (!dropAt((soup[i] + soup[i + 1] + soup[i + 2]) / 3.0f))
            kept << soup[i] << soup[i + 1] << soup[i + 2];
    }
    return kept;
}

// Large enough that a shuffled copy is welded and linked as a whole, not one
// triangle at a time.
constexpr int kSlabCells = 110;

// The edit is applied to the ordered and to the shuffled soup alike, so it must choose triangles
// by position, not by index. The closed flag is the result expected from both.
struct OrderCase
{
    const char* name;
    std::function<QList<QVector3D>(const QList<QVector3D>&)> edit;
    bool closed;
};

TEST(ModelData, ShuffledSoupPreparesToTheTopologyOfTheOrderedOne)
{
    const OrderCase cases[] = {
        {"closed slab", [](const QList<QVector3D>& soup) { return soup; }, true},
        {"slab with a hole in its top",
         [](const QList<QVector3D>& soup) {
             // A triangle with its centroid at (5.3, 4.7, 2) is dropped; one at (6.5, 5, 2) stays
             // because x is 1.5 away, and so does anything at z = 1 or below.
             return withoutTriangles(soup, [](const QVector3D& c) {
                 return c.z() > 1.0f && std::abs(c.x() - 5.0f) < 1.0f && std::abs(c.y() - 5.0f) < 1.0f;
             });
         },
         false},
    };
    for (const OrderCase& c : cases) {
        bool orderedClosed = false, shuffledClosed = false;
        const spOrvoModelData ordered =
            meshfixture::preparedMesh(c.edit(meshfixture::slabSoup(kSlabCells, false)), &orderedClosed);
        const spOrvoModelData shuffled =
            meshfixture::preparedMesh(c.edit(meshfixture::slabSoup(kSlabCells, true)), &shuffledClosed);
        ASSERT_EQ(shuffled->triangleCount(), ordered->triangleCount()) << c.name;
        EXPECT_EQ(orderedClosed, c.closed) << c.name;
        EXPECT_EQ(shuffledClosed, c.closed) << c.name;
        EXPECT_TRUE(shuffled->getExtraTopology()->isEmpty()) << c.name;
        // Positions are compared separately because the topology check walks corners and would not
        // notice a vertex that no triangle uses.
        EXPECT_EQ(positionsOf(*shuffled), positionsOf(*ordered)) << c.name;
        EXPECT_TRUE(sameTopology(*shuffled, *ordered)) << c.name;
    }
}

TEST(ModelData, CentringGrowsTheStoredBoxAndMovesOnlyOnce)
{
    OrvoModelData data;
    data.setVertexArray(QSharedPointer<QList<QVector3D>>::create(
        QList<QVector3D>{{10, 0, 4}, {30, 2, 6}, {20, 1, 5}}));
    // The box is 10..30, 0..2 and 4..6, so its centre (20, 1, 5) is subtracted and (10, 0, 4)
    // becomes (-10, -1, -1).
    data.centerToOrigin();
    EXPECT_EQ(*data.vertexArray(), (QList<QVector3D>{{-10, -1, -1}, {10, 1, 1}, {0, 0, 0}}));
    EXPECT_EQ(data.getBoundingBox(), OrvoBoundingBox(-10, -1, -1, 10, 1, 1));
    data.centerToOrigin();
    EXPECT_EQ(data.vertexArray()->at(0), QVector3D(-10, -1, -1));

    OrvoModelData kept;
    kept.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{1, 1, 1}, {2, 2, 2}}));
    kept.updateBoundingBox();
    kept.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{5, 5, 5}}));
    // The stored box grows and is not replaced: its minimum (1, 1, 1) survives from the first list
    // although the new one holds only (5, 5, 5).
    kept.updateBoundingBox();
    EXPECT_EQ(kept.getBoundingBox(), OrvoBoundingBox(1, 1, 1, 5, 5, 5));
}

TEST(ModelData, ComputeBoundMapsVerticesAndFollowsNewVertexLists)
{
    OrvoModelData empty;
    // Without vertices the result must be an invalid box, not a point at the origin.
    EXPECT_FALSE(empty.computeBound(QMatrix4x4()).valid());
    EXPECT_FALSE(empty.getBound().valid());

    spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup());
    QMatrix4x4 m;
    m.translate(5, 0, 0);
    m.scale(2);
    // The scale acts before the translation, so x runs from -1 * 2 + 5 = 3 to 1 * 2 + 5 = 7, while
    // y and z run from -2 to 2.
    EXPECT_EQ(cube->computeBound(m), OrvoBoundingBox(3, -2, -2, 7, 2, 2));
    QMatrix4x4 projective;
    projective.setRow(3, QVector4D(0, 0, 0, 2));  // w = 2 halves every point
    EXPECT_EQ(cube->computeBound(projective), OrvoBoundingBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));

    EXPECT_EQ(cube->getBound(), OrvoBoundingBox(-1, -1, -1, 1, 1, 1));
    // The bound has just been read, so installing a new list must discard it. Unlike the stored
    // box above, getBound then follows the new vertices alone.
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
    // Neither call may report a triangle: the first had no lists at all, the second had indices
    // but no vertices to go with them.
    EXPECT_EQ(counter.count, 0);
    data.setVertexArray(QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    data.acceptFunctor(counter);
    EXPECT_EQ(counter.count, 1);
}

TEST(ModelData, FlipTwiceRestoresAndFlipsWithoutGeometryOnlyToggle)
{
    spOrvoModelData cube = meshfixture::preparedMesh(meshfixture::cubeSoup());
    // Copied by value, so the comparisons below hold their meaning even if flipping edits the
    // lists in place.
    const QList<unsigned int> indices = *cube->indexArray();
    const QList<QVector3D> normals = *cube->normalArray();
    const std::vector<OrvoEdgeRecord> topology = *cube->getEdgeTopology();

    cube->flipFaces();
    EXPECT_TRUE(cube->isFlipped());
    // The second and third corners swap, turning (a, b, c) into (a, c, b), so the first corner of
    // the triangle stays where it was.
    EXPECT_EQ(cube->indexArray()->mid(0, 3), (QList<unsigned int>{indices[0], indices[2], indices[1]}));
    // The normal is negated together with the winding, which keeps the two in agreement.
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
    // These comparisons are between pointers, not contents: both nodes must hold the same list
    // objects, so an edit in place would show in both.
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
    // The node is now the sole owner of the list. The new pointer has the same address but a
    // separate count and a deleter that does nothing, so a setter that swapped it in would free
    // the list and keep a dangling pointer. It has to recognise the address it already holds.
    data.setVertexArray(QSharedPointer<QList<QVector3D>>(data.vertexArray(), [](QList<QVector3D>*) {}));
    EXPECT_EQ(data.vertexArray()->at(0), QVector3D(1, 2, 3));
}

// Records what a visit reached and the node path at that moment.
class RecordingVisitor : public OrvoNodeVistor
{
public:
    RecordingVisitor() : OrvoNodeVistor(2) {}
    using OrvoNodeVistor::apply;
    // Declaring one overload of apply would hide the inherited ones, so the using-declaration
    // above brings them back.
    void apply(OrvoModelData& node) override
    {
        meshes.push_back(&node);
        pathLength = getNodePath().size();
    }
    std::vector<OrvoModelData*> meshes;
    // No path here gets this long, so a visit that never happened cannot pass for a real length.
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
    // A fresh visitor keeps the mesh recorded by the first visit out of this check.
    RecordingVisitor hidden;
    group->accept(hidden);
    EXPECT_TRUE(hidden.meshes.empty());
}

TEST(ModelData, WorkersInstallListsIntoMeshesNeverDrawn)
{
    OrvoModelData data;
    bool installed = false;
    // A plain thread, whose join ThreadSanitizer sees (a QThread's wait is
    // hidden inside Qt).
    std::thread worker([&] {
        installed = data.setIndexArray(QSharedPointer<QList<unsigned int>>::create(QList<unsigned int>{0, 1, 2}));
    });
    // The join orders the worker's write to installed before the read below, so no lock or atomic
    // is needed.
    worker.join();
    EXPECT_TRUE(installed);
    // The count comes from the indices, 3 / 3 = 1, with no vertex list installed.
    EXPECT_EQ(data.triangleCount(), 1);
}

}  // namespace
