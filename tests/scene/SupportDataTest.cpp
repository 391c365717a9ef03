/*
 * Checks how a support mesh is read from binary STL and finished into welded, indexed arrays. Good
 * resources must give fixed triangle and vertex counts in a box centred on the origin, while
 * damaged bytes, written to a temporary file, must be refused with the previous mesh left in
 * place. Finishing a triangle soup is compared with the separate functors for welding, edge
 * linking and pick colours, so the two routes cannot drift apart. The last tests trace welding and
 * dropping on a tiny mesh and the bound under a matrix.
 */
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct ResourceCase
{
    std::string name;
    QString path;
    int triangles;
    int vertices;
    QVector3D extent;  // size of the box after centring
};

void PrintTo(const ResourceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupportResource : public ::testing::TestWithParam<ResourceCase>
{
};

// The counts cross-check each other: in a closed mesh without holes through it, vertices =
// triangles / 2 + 2, as in 28 / 2 + 2 = 16 or 104 / 2 + 2 = 54. A seam left unwelded raises the
// vertex count and breaks this.
TEST_P(SupportResource, LoadsWeldedAndCentred)
{
    const ResourceCase& c = GetParam();
    OrvoSupportData mesh;
    ASSERT_TRUE(mesh.loadStl(c.path));
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    EXPECT_EQ(mesh.vertexArray()->size(), c.vertices);
    // Normals and colours are stored per corner, three to a triangle, while vertices are shared
    // between triangles, so these sizes do not follow the vertex count.
    EXPECT_EQ(mesh.normalArray()->size(), 3 * c.triangles);
    EXPECT_EQ(mesh.colorArray()->size(), 3 * c.triangles);
    EXPECT_EQ(mesh.topology()->size(), std::size_t(3 * c.triangles));
    const OrvoBoundingBox& box = mesh.boundBox();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.maximum()[axis] - box.minimum()[axis], c.extent[axis], 1e-3) << "axis " << axis;
        EXPECT_NEAR(box.maximum()[axis] + box.minimum()[axis], 0.0f, 1e-5) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resources, SupportResource,
    ::testing::Values(ResourceCase{"cross_column", ":/Resources/SUPPORT_Body.STL", 44, 24, {1, 1, 1}},
                      ResourceCase{"octagonal_column", ":/Resources/SUPPORT_Body_Octagon.STL", 28, 16, {1, 1, 1}},
                      ResourceCase{"cross_foot", ":/Resources/SUPPORT_Foot.STL", 44, 24, {3, 3, 1}},
                      ResourceCase{"octagonal_foot", ":/Resources/SUPPORT_Foot_Octagon.STL", 28, 16, {2, 2, 1}},
                      ResourceCase{"touch_ball", ":/Resources/SUPPORT_Touch.stl", 104, 54, {1.968f, 1.983f, 2.1f}},
                      ResourceCase{"joint_ball", ":/Resources/SUPPORT_Joint.stl", 112, 58, {2, 2, 2}}),
    [](const ::testing::TestParamInfo<ResourceCase>& info) { return info.param.name; });

QByteArray resourceBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the facet count of a binary STL, a little-endian 32-bit number right after the
// 80-byte header. The caller must pass at least 84 bytes.
void setCount(QByteArray& bytes, quint32 count)
{
    qToLittleEndian(count, bytes.data() + 80);
}

struct BadFileCase
{
    std::string name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupportStlRefused : public ::testing::TestWithParam<BadFileCase>
{
};

// Loads a good mesh first and then the damaged file into the same object, so a loader that clears
// or fills its arrays before it has finished checking fails here.
TEST_P(SupportStlRefused, LeavesTheMeshAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.stl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes());
    file.close();

    OrvoSupportData mesh;
    ASSERT_TRUE(mesh.loadStl(":/Resources/SUPPORT_Body_Octagon.STL"));
    // A copy by value, because comparing through the pointer would miss a change made in place.
    const QList<QVector3D> before = *mesh.vertexArray();
    EXPECT_FALSE(mesh.loadStl(path));
    EXPECT_EQ(*mesh.vertexArray(), before);
    EXPECT_EQ(mesh.triangleCount(), 28);
}

const BadFileCase kBadFiles[] = {
    {"header_only", [] { return resourceBytes(":/Resources/SUPPORT_Joint.stl").left(80); }},
    {"one_facet_short",
     [] {
         const QByteArray b = resourceBytes(":/Resources/SUPPORT_Joint.stl");
         // One binary facet takes 50 bytes. The count field still includes the facet cut off here.
         return b.left(b.size() - 50);
     }},
    // 0xFFFFFFFF facets would wrap a 32-bit size check to a small number.
    {"count_that_wraps_32_bits",
     [] {
         QByteArray b = resourceBytes(":/Resources/SUPPORT_Joint.stl");
         // In 32 bits 0xFFFFFFFF * 50 + 84 wraps to 34, which is less than this file's size, so
         // the needed size has to be worked out in 64 bits.
         setCount(b, 0xFFFFFFFFu);
         return b;
     }},
    {"count_that_wraps_to_the_file_size",
     [] {
         QByteArray b = resourceBytes(":/Resources/SUPPORT_Joint.stl");
         // count * 50 + 84 overflows 32 bits to exactly the file's size.
         const quint64 target = quint64(b.size()) + (quint64(1) << 32) - 84;
         setCount(b, target % 50 == 0 ? quint32(target / 50) : 0xFFFFFFFFu);
         return b;
     }},
    {"nan_coordinate",
     [] {
         QByteArray b = resourceBytes(":/Resources/SUPPORT_Joint.stl");
         const float nan = std::numeric_limits<float>::quiet_NaN();
         // Skips the 84 bytes of header and count and the 12 bytes of the facet normal, so the NaN
         // becomes the x of the first corner.
         std::memcpy(b.data() + 84 + 12, &nan, sizeof nan);
         return b;
     }},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, SupportStlRefused, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST(SupportData, MissingFileIsRefusedAndLeavesAnEmptyMesh)
{
    OrvoSupportData mesh;
    EXPECT_FALSE(mesh.loadStl(":/Resources/no-such-part.stl"));
    EXPECT_TRUE(mesh.isEmpty());
    EXPECT_EQ(mesh.vertexArray(), nullptr);
}

TEST(SupportData, ReadsOnlyTheFacetsItsCountNames)
{
    QByteArray b = resourceBytes(":/Resources/SUPPORT_Joint.stl");
    b.append(QByteArray(50 * 3, '\x7f'));  // trailing junk after the last counted facet
    QTemporaryDir dir;
    QFile file(dir.filePath("part.stl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
    file.close();
    OrvoSupportData mesh;
    ASSERT_TRUE(mesh.loadStl(file.fileName()));
    EXPECT_EQ(mesh.triangleCount(), 112);
}

// The small-mesh path must give exactly what the mesh functors give.
TEST(SupportData, FinishingMatchesTheMeshFunctors)
{
    for (const char* path : {":/Resources/SUPPORT_Joint.stl", ":/Resources/SUPPORT_Foot.STL"}) {
        SCOPED_TRACE(path);
        OrvoSupportData loaded;
        ASSERT_TRUE(loaded.loadStl(path));
        // Re-expand the loaded mesh into a soup with a duplicated corner run.
        auto soup = QSharedPointer<QList<QVector3D>>::create();
        auto soupIndices = QSharedPointer<QList<uint>>::create();
        for (uint i : *loaded.indexArray()) {
            soupIndices->append(uint(soup->size()));
            soup->append((*loaded.vertexArray())[i]);
        }
        OrvoSupportData mesh;
        mesh.setVertexArray(soup);
        mesh.setIndexArray(soupIndices);

        QList<QVector3D> weldedVertices;
        QList<uint> weldedIndices;
        TriangleFunctor<OrvoUnifyVertFunctor> unify;
        unify.setOutput(&weldedVertices, &weldedIndices);
        // Has to run before finishMesh(), which welds the mesh's own arrays; afterwards the
        // functor would find nothing left to merge.
        mesh.acceptFunctor(unify);

        mesh.finishMesh();
        EXPECT_EQ(*mesh.indexArray(), weldedIndices);
        ASSERT_EQ(mesh.vertexArray()->size(), weldedVertices.size());

        std::vector<OrvoEdgeRecord> records;
        TriangleIndexFunctor<OrvoTopologyFunctor> link;
        link.setOutput(&records, nullptr);
        mesh.acceptFunctor(link);
        ASSERT_EQ(mesh.topology()->size(), records.size());
        for (std::size_t r = 0; r < records.size(); ++r) {
            EXPECT_EQ((*mesh.topology())[r].vertex, records[r].vertex);
            EXPECT_EQ((*mesh.topology())[r].twin, records[r].twin);
            EXPECT_EQ((*mesh.topology())[r].next, records[r].next);
        }
        // Colours come three per triangle, so entry 15 is the first corner of triangle 5.
        EXPECT_EQ((*mesh.colorArray())[3 * 5], OrvoGeneratePickColorFunctor::pickColor(5));
    }
}

// The second triangle reuses vertex 0 for its first corner and (0, 1, 0) for its second, and adds
// (0, 0, 1). The last triangle goes, which leaves two triangles and four vertices, with no
// leftover for the point at 2e-7.
TEST(SupportData, FinishingDropsDegenerateTrianglesAndReusesCloseVertices)
{
    auto vertices = QSharedPointer<QList<QVector3D>>::create(QList<QVector3D>{
        {0, 0, 0}, {1, 0, 0}, {0, 1, 0},                  // kept
        {1e-8f, 0, 0}, {0, 1, 0}, {0, 0, 1},              // first corner welds to vertex 0
        {0, 0, 0}, {2e-7f, 0, 0}, {0, 0, 1}});            // an edge of 2e-7 is dropped
    auto indices = QSharedPointer<QList<uint>>::create(QList<uint>{0, 1, 2, 3, 4, 5, 6, 7, 8});
    OrvoSupportData mesh;
    mesh.setVertexArray(vertices);
    mesh.setIndexArray(indices);
    mesh.finishMesh();
    EXPECT_EQ(mesh.triangleCount(), 2);
    EXPECT_EQ(mesh.vertexArray()->size(), 4);
    EXPECT_EQ((*mesh.indexArray())[3], 0u);
}

TEST(SupportData, BoundFollowsTheMatrixAndIsEmptyWithoutVertices)
{
    OrvoSupportData empty;
    EXPECT_FALSE(empty.computeBound(QMatrix4x4()).valid());
    OrvoSupportData mesh;
    ASSERT_TRUE(mesh.loadStl(":/Resources/SUPPORT_Body_Octagon.STL"));
    QMatrix4x4 m;
    // The scale is applied to the points first and the translation after it. The column spans -0.5
    // to 0.5, so its least x is 10 - 0.5 * 2 = 9 and its greatest z is 0.5 * 4 = 2.
    m.translate(10, 0, 0);
    m.scale(2, 2, 4);
    const OrvoBoundingBox box = mesh.computeBound(m);
    EXPECT_NEAR(box.xMin(), 9.0f, 1e-5);
    EXPECT_NEAR(box.zMax(), 2.0f, 1e-5);
}

}  // namespace
