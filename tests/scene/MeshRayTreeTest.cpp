// The ray tree of a mesh against a scan of every triangle, and its life on
// the mesh: built on a worker, published once ready, retired with the lists.
#include "MeshFileHelpers.h"

#include "scene/OrvoMeshRayTree.h"
#include "scene/OrvoModelData.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Lists = std::pair<QSharedPointer<const QList<QVector3D>>, QSharedPointer<const QList<unsigned int>>>;

// Copies both lists into shared read-only ones, so a tree built from them does not depend on the
// IndexedMesh living on or staying unchanged.
Lists listsOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    return {QSharedPointer<const QList<QVector3D>>::create(mesh.vertices),
            QSharedPointer<const QList<unsigned int>>::create(mesh.indices)};
}

// Triangles strewn through a box, many of them crossing.
MeshFileHelpers::IndexedMesh soup(int triangles, unsigned seed)
{
    // A fixed seed gives the same sequence in each run with the same library, so a failing
    // triangle or segment can be met again.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    // Each corner lies up to 3 from its centre along each axis, so a triangle can span up to 6 in
    // a region 40 wide and 5000 of them crowd into each other.
    std::uniform_real_distribution<float> size(-3.0f, 3.0f);
    MeshFileHelpers::IndexedMesh mesh;
    for (int t = 0; t < triangles; ++t) {
        const QVector3D c(place(random), place(random), place(random));
        for (int k = 0; k < 3; ++k) {
            // The index is taken before the append, so it names the vertex added on the next line.
            // Triangles share no corners here: triangle t owns vertices 3t to 3t + 2.
            mesh.indices.append(unsigned(mesh.vertices.size()));
            mesh.vertices.append(c + QVector3D(size(random), size(random), size(random)));
        }
    }
    return mesh;
}

// Segments from outside the box through it, in every direction.
template <typename Check>
void forRandomSegments(unsigned seed, int count, Check check)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        QVector3D direction(unit(random), unit(random), unit(random));
        direction.normalize();
        const QVector3D across(unit(random) * 15.0f, unit(random) * 15.0f, unit(random) * 15.0f);
        // The start lies 60 behind the chosen point and the segment is 120 long, so it passes that
        // point exactly halfway, at 0.5 of its length.
        const QVector3D start = across - 60.0f * direction;
        check(start, 120.0f * direction);
    }
}

// One mesh to compare on, with the name that SCOPED_TRACE adds to a failure message.
struct TreeCase
{
    const char* name;
    MeshFileHelpers::IndexedMesh mesh;
};

// Asks the tree and the plain scan the same question for 2000 segments a mesh. The scan is the
// reference: both must agree on hit or miss, on the triangle number and on the distance.
TEST(MeshRayTree, AgreesWithAScanOfEveryTriangle)
{
    MeshFileHelpers::IndexedMesh twice = MeshFileHelpers::sphereMesh(2000, 12.0f);
    // Every triangle twice: equal depths go to the lower number.
    const qsizetype n = twice.indices.size();
    // The old count is read before the loop, because the list grows while it runs. The copy of
    // triangle i gets the number i + n / 3, so a tie resolved towards the copy shows up as a wrong
    // number.
    for (qsizetype i = 0; i < n; ++i)
        twice.indices.append(twice.indices[i]);
    const TreeCase cases[] = {
        {"sphere", MeshFileHelpers::sphereMesh(20000, 18.0f)},
        {"crossing soup", soup(5000, 3)},
        {"every triangle twice", twice},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Lists lists = listsOf(c.mesh);
        const auto tree = OrvoMeshRayTree::build(lists.first, lists.second, 3);
        ASSERT_EQ(tree->triangleCount(), int(c.mesh.indices.size() / 3));
        int hits = 0;
        // An ASSERT inside this lambda leaves only the lambda, so the segments after a failed one
        // are still checked.
        forRandomSegments(11, 2000, [&](const QVector3D& start, const QVector3D& direction) {
            OrvoMeshRayTree::Hit fromTree, fromScan;
            const bool treeHit = tree->firstHit(start, direction, 1.0f, fromTree);
            ASSERT_EQ(treeHit, tree->firstHitByScan(start, direction, 1.0f, fromScan));
            if (!treeHit)
                return;
            ++hits;
            EXPECT_EQ(fromTree.triangle, fromScan.triangle);
            EXPECT_FLOAT_EQ(fromTree.t, fromScan.t);
        });
        // Without a floor on the hits the comparison could pass on segments that nearly all miss,
        // where there is no triangle or distance to compare.
        EXPECT_GT(hits, 500);
    }
}

TEST(MeshRayTree, TheFilterPassesOverHitsItRefuses)
{
    const Lists lists = listsOf(MeshFileHelpers::sphereMesh(4000, 10.0f));
    const auto tree = OrvoMeshRayTree::build(lists.first, lists.second);
    // The segment runs from z = 40 down to z = -40, slightly off the axis. It enters the sphere of
    // radius 10 near 0.375 of its length and leaves near 0.625; at the limit of 0.3 used last it
    // has only reached z = 16.
    const QVector3D start(0.5f, 0.3f, 40.0f);
    const QVector3D direction(0, 0, -80.0f);
    // Keep only what lies below z = 0: the far side of the sphere.
    const OrvoMeshRayTree::HitFilter below = [&](int, float t) { return (start + t * direction).z() < 0.0f; };
    OrvoMeshRayTree::Hit near, far, scanned;
    ASSERT_TRUE(tree->firstHit(start, direction, 1.0f, near));
    // The near side must be refused and the search carried on past it. Stopping at the first
    // triangle met, and filtering only then, would report a miss.
    ASSERT_TRUE(tree->firstHit(start, direction, 1.0f, far, below));
    ASSERT_TRUE(tree->firstHitByScan(start, direction, 1.0f, scanned, below));
    // The tolerance leaves room for the flat triangles, which lie slightly inside the true sphere,
    // and for the small offset from the axis.
    EXPECT_NEAR((start + near.t * direction).z(), 10.0f, 0.05f);
    EXPECT_NEAR((start + far.t * direction).z(), -10.0f, 0.05f);
    EXPECT_EQ(far.triangle, scanned.triangle);
    // Nothing is kept: no hit, even though the segment meets the sphere.
    OrvoMeshRayTree::Hit none;
    EXPECT_FALSE(tree->firstHit(start, direction, 1.0f, none, [](int, float) { return false; }));
    // The segment ends before the sphere.
    EXPECT_FALSE(tree->firstHit(start, direction, 0.3f, none));
}

// A triangle that cannot be used must not shift the numbers of those after it, since callers look
// triangles up by their place in the index list.
TEST(MeshRayTree, BrokenTrianglesAreLeftOutAndKeepTheirNumbers)
{
    MeshFileHelpers::IndexedMesh mesh = MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(10, 10, 10));
    const qsizetype cubeTriangles = mesh.indices.size() / 3;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh.vertices.append(QVector3D(nan, 5, 5));
    const unsigned bad = unsigned(mesh.vertices.size() - 1);
    // In front of the cube's top: one corner past the vertices, one NaN corner.
    mesh.vertices.append({QVector3D(-5, -5, 12), QVector3D(15, -5, 12), QVector3D(5, 15, 12)});
    const unsigned a = bad + 1;
    // Three triangles follow the cube's: the first names vertex 999, the second uses the NaN
    // corner, the third is whole. Their numbers are cubeTriangles, cubeTriangles + 1 and
    // cubeTriangles + 2.
    mesh.indices.append({a, a + 1, 999u, a, bad, a + 2, a, a + 1, a + 2});
    const Lists lists = listsOf(mesh);
    const auto tree = OrvoMeshRayTree::build(lists.first, lists.second);
    // The count covers the triangles the tree kept, so two of the three added ones are missing
    // from it, though the numbering still counts them.
    EXPECT_EQ(tree->triangleCount(), int(cubeTriangles) + 1);
    OrvoMeshRayTree::Hit hit;
    // Going down from z = 20 over a length of 30, the segment meets the whole triangle at z = 12,
    // after 8 / 30 of its length, and so before the cube.
    ASSERT_TRUE(tree->firstHit(QVector3D(5, 5, 20), QVector3D(0, 0, -30), 1.0f, hit));
    EXPECT_EQ(hit.triangle, int(cubeTriangles) + 2) << "the whole triangle in front, numbered in the list";
}

// Coinciding centres give a split by position nothing to divide, so the build has to end by some
// other rule. Null lists must still give a tree object, one that answers with a miss.
TEST(MeshRayTree, DegenerateInputBuildsAndQueries)
{
    // Ten thousand copies of one triangle: every centre coincides.
    MeshFileHelpers::IndexedMesh stack;
    stack.vertices = {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)};
    for (int i = 0; i < 10000; ++i)
        stack.indices.append({0u, 1u, 2u});
    const Lists lists = listsOf(stack);
    const auto tree = OrvoMeshRayTree::build(lists.first, lists.second);
    OrvoMeshRayTree::Hit hit;
    ASSERT_TRUE(tree->firstHit(QVector3D(0.2f, 0.2f, 5), QVector3D(0, 0, -10), 1.0f, hit));
    // All the copies are hit at the same depth, halfway along, so the lowest number wins.
    EXPECT_EQ(hit.triangle, 0);
    const auto empty = OrvoMeshRayTree::build({}, {});
    EXPECT_FALSE(empty->firstHit(QVector3D(), QVector3D(0, 0, 1), 1.0f, hit));
}

// Gives the mesh its own copies of the two lists, since some tests edit them in place. Normals,
// colours and flags stay unset.
spOrvoModelData meshOf(const MeshFileHelpers::IndexedMesh& m)
{
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(QSharedPointer<QList<QVector3D>>::create(m.vertices));
    mesh->setIndexArray(QSharedPointer<QList<unsigned int>>::create(m.indices));
    return mesh;
}

// Requests the tree, waits until the global thread pool is idle and returns what the mesh has
// published by then. This relies on the build running in that pool; the result can be null.
std::shared_ptr<const OrvoMeshRayTree> builtTree(OrvoModelData& mesh)
{
    mesh.requestRayTree();
    QThreadPool::globalInstance()->waitForDone();
    return mesh.rayTree();
}

TEST(MeshRayTreeOnAMesh, IsPublishedByTheWorkerAndRetiredWithItsLists)
{
    const spOrvoModelData mesh = meshOf(MeshFileHelpers::cubeMesh());
    EXPECT_EQ(mesh->rayTree(), nullptr) << "nothing before it is asked for";
    const auto first = builtTree(*mesh);
    ASSERT_NE(first, nullptr);
    // The identity of the list is compared, not its contents: the tree must refer to the very list
    // the mesh holds.
    EXPECT_EQ(first->vertices(), mesh->vertexArray());
    EXPECT_EQ(builtTree(*mesh), first) << "a second request keeps it";

    struct Edit
    {
        const char* name;
        std::function<void(OrvoModelData&)> apply;
    };
    const Edit edits[] = {
        {"new vertex list", [](OrvoModelData& m) {
             // The new list has equal contents, so it is the replacement itself that must retire
             // the tree, with no comparison of values.
             m.setVertexArray(QSharedPointer<QList<QVector3D>>::create(*m.vertexArray()));
         }},
        {"new index list", [](OrvoModelData& m) {
             m.setIndexArray(QSharedPointer<QList<unsigned int>>::create(*m.indexArray()));
         }},
        {"moved in place", [](OrvoModelData& m) { m.translateVertices(QVector3D(1, 0, 0)); }},
        {"edited in place and announced", [](OrvoModelData& m) {
             (*m.vertexArray())[0] = QVector3D(-3, -3, -3);
             // A write through the list pointer passes no setter, so the mesh learns of it only
             // from this call.
             m.invalidateBuffers();
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each edit starts with a published tree, otherwise the null check after it would prove
        // nothing.
        ASSERT_NE(builtTree(*mesh), nullptr);
        edit.apply(*mesh);
        EXPECT_EQ(mesh->rayTree(), nullptr) << "the tree of the old lists is retired";
        const auto rebuilt = builtTree(*mesh);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->vertices(), mesh->vertexArray());
    }
    // Colours and normals leave the geometry, and so the tree, as it was.
    const auto kept = builtTree(*mesh);
    mesh->setColorArray(QSharedPointer<QList<QVector4D>>::create());
    EXPECT_EQ(mesh->rayTree(), kept);
}

TEST(MeshRayTreeOnAMesh, AMeshGoneBeforeItsTreeIsLeftAlone)
{
    {
        // The mesh is made large so that it is likely to be gone while its build is still waiting
        // or running. Nothing is asserted for it: the worker just has to finish without touching
        // the dead mesh.
        const spOrvoModelData mesh = meshOf(MeshFileHelpers::sphereMesh(200000, 10.0f));
        mesh->requestRayTree();
    }
    QThreadPool::globalInstance()->waitForDone();
    const spOrvoModelData mesh = meshOf(MeshFileHelpers::cubeMesh());
    mesh->requestRayTree();
    // The lists are swapped with the build possibly still under way. If the tree came first, the
    // swap retires it; if it comes later, it belongs to old lists and must not be published.
    // Either way the result is null.
    mesh->setVertexArray(QSharedPointer<QList<QVector3D>>::create(*mesh->vertexArray()));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(mesh->rayTree(), nullptr) << "a tree of replaced lists never answers";
}

}  // namespace
