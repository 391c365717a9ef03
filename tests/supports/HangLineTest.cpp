// Overhang edges on real mesh files: the low points of downward regions and
// the points along their creased, shallow edges.
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "scene/OrvoModelData.h"
#include "supports/OrvoCollectHangLineVisitor.h"
#include "supports/OrvoTransformToWorldPointVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <cmath>
#include <functional>
#include <ostream>

using namespace supporttest;
using SupportShapes::IndexedMesh;

namespace {

// Finds overhang points from the mesh's topology alone, without drawing. One visitor first turns
// the vertices into world points; the second takes these in its constructor and walks the mesh,
// giving low points and points along overhang edges. That order is fixed, and a model that is
// moved needs both steps again. The tests compare the result with shapes whose points can be
// counted by hand, with damaged meshes, with mirrored copies and with cancelled walks.
OrvoFacePointList hangPoints(OrvoModelInstance& instance, float spacing)
{
    OrvoTransformToWorldPointVisitor world;
    instance.accept(world);
    OrvoCollectHangLineVisitor hang(world.worldPoints());
    hang.setSpacing(spacing);
    instance.accept(hang);
    return hang.hangPoints();
}

// An inverted pyramid whose side faces are each split in two along a line
// from the apex to the middle of their base edge, the halves coplanar.
IndexedMesh splitInvertedPyramid(float half, float height)
{
    IndexedMesh mesh;
    // Vertex 0 is the apex, 1 to 8 go round the rim with the corners at odd places and the edge
    // middles at even ones, and 9 is the centre of the flat top.
    mesh.vertices = {{0, 0, 0},           {-half, -half, height}, {0, -half, height}, {half, -half, height},
                     {half, 0, height},   {half, half, height},   {0, half, height},  {-half, half, height},
                     {-half, 0, height},  {0, 0, height}};
    for (unsigned k = 0; k < 8; ++k) {
        const unsigned a = 1 + k;
        // Wraps the rim round: after vertex 8 comes 1 again.
        const unsigned b = 1 + (k + 1) % 8;
        // The side takes b before a and the top a before b, so that both face outwards and run
        // along their shared rim edge in opposite directions.
        mesh.indices.append({0u, b, a});
        mesh.indices.append({9u, a, b});
    }
    return mesh;
}

// A double pyramid with its apexes off the axis: no mirror maps it onto itself.
IndexedMesh skewDoublePyramid()
{
    IndexedMesh mesh;
    // Vertex 0 is the lower apex and 5 the upper one, each with four faces. Mirroring z brings the
    // other apex to the bottom, so the low point then comes from different faces.
    mesh.vertices = {{2, 1, 0}, {-8, -9, 5}, {11, -7, 5.5f}, {9, 12, 5}, {-10, 8, 4.5f}, {-1, 2, 11}};
    mesh.indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1};
    return mesh;
}

// Applies the mirror to the vertices themselves: bit 1 turns x, 2 turns y and 4 turns z. Each
// mirrored axis turns the triangles inside out once more, so an odd number of them needs the
// winding reversed to keep the faces outward. Flags 5 mirrors x and z and keeps the winding.
IndexedMesh mirroredMesh(const IndexedMesh& mesh, int flags)
{
    IndexedMesh out = mesh;
    for (QVector3D& v : out.vertices)
        v = QVector3D(flags & 1 ? -v.x() : v.x(), flags & 2 ? -v.y() : v.y(), flags & 4 ? -v.z() : v.z());
    return OrvoModelInstance::reversesWinding(flags) ? SupportShapes::reversed(out) : out;
}

struct HangCase
{
    const char* name;
    std::function<IndexedMesh()> mesh;
    float spacing;
    // The expected total, the low point included.
    int points;
};

void PrintTo(const HangCase& c, std::ostream* out)
{
    *out << c.name;
}

class HangPointCount : public ::testing::TestWithParam<HangCase>
{
};

TEST_P(HangPointCount, MatchesTheShape)
{
    const HangCase& c = GetParam();
    const spOrvoModelInstance instance = loadInstance(c.mesh(), QString::fromLatin1(c.name), 5.0f);
    ASSERT_TRUE(instance);
    const OrvoFacePointList points = hangPoints(*instance, c.spacing);
    // Asserted, since the checks below rely on the count and read the first point.
    ASSERT_EQ(points.size(), c.points);
    if (points.isEmpty())
        return;
    // The low point comes first in the list, with a normal pointing exactly straight down; the
    // edge points follow it.
    EXPECT_EQ(points.front()->normal, QVector3D(0, 0, -1));
    EXPECT_NEAR(points.front()->position.z(), 5.0f, 1e-4f);
}

// An apex edge of the 10 x 5 pyramid is 15 mm long, 70.5 degrees from +z,
// and spans 14.14 mm across.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HangPointCount,
    ::testing::Values(HangCase{"BoxOnOneFace", [] { return MeshFileHelpers::cubeMesh(); }, 4.8f, 0},
                      HangCase{"PyramidApexAndEdges", [] { return SupportShapes::invertedPyramid(10, 5); }, 4.8f,
                               1 + 4 * 2},
                      HangCase{"PyramidEdgeAsLongAsSpacing", [] { return SupportShapes::invertedPyramid(10, 5); },
                               15.0f, 1},
                      HangCase{"PyramidExtentWithinSpacing", [] { return SupportShapes::invertedPyramid(10, 5); },
                               14.2f, 1},
                      HangCase{"PyramidSteepEdges", [] { return SupportShapes::invertedPyramid(10, 20); }, 4.8f, 1},
                      HangCase{"CoplanarHalvesAddNothing", [] { return splitInvertedPyramid(10, 5); }, 4.8f,
                               1 + 4 * 2},
                      HangCase{"ApexOnOpenBoundary",
                               [] {
                                   IndexedMesh m = SupportShapes::invertedPyramid(10, 5);
                                   // Taking out the first triangle leaves a hole in the surface.
                                   // The expected count is 0, so the edges give no points either.
                                   m.indices.remove(0, 3);
                                   return m;
                               },
                               4.8f, 0}),
    [](const ::testing::TestParamInfo<HangCase>& info) { return std::string(info.param.name); });

TEST(HangPoints, EdgePointsAreEvenlySpacedWithTheSummedNormals)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::invertedPyramid(10, 5), "pyramid", 5.0f);
    const OrvoFacePointList points = hangPoints(*instance, 4.8f);
    // Each of the four edges is 15 mm long; at a spacing of 4.8 it is cut into 3 parts with 2
    // points between them, so 1 + 4 * 2 = 9.
    ASSERT_EQ(points.size(), 9);
    const QVector3D apex = points.front()->position;
    for (int i = 1; i < points.size(); ++i) {
        const QVector3D offset = points[i]->position - apex;
        // One third or two thirds along an edge of 15 mm.
        const float along = offset.length();
        EXPECT_TRUE(std::fabs(along - 5.0f) < 1e-3f || std::fabs(along - 10.0f) < 1e-3f) << along;
        // The two side normals summed: length 2 sin of half the dihedral, pointing down and outwards.
        EXPECT_LT(points[i]->normal.z(), -0.5f);
        // Neighbouring sides have the normals (0, -0.447, -0.894) and (0.447, 0, -0.894), which
        // add up to (0.447, -0.447, -1.789). Along the edge towards (10, -10) the first point lies
        // (3.33, -3.33) across, and the product is about 2.98.
        EXPECT_GT(QVector3D::dotProduct(points[i]->normal, QVector3D(offset.x(), offset.y(), 0)), 0.0f);
    }
}

TEST(HangPoints, MeshStaysByteEqual)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::bumpyShape(4000, 10), "bumpy", 5.0f);
    OrvoModelData* mesh = meshOf(*instance);
    // These are copies of the contents. Keeping the shared pointers instead would compare the mesh
    // with itself and hide a change made in place.
    const auto edges = *mesh->getEdgeTopology();
    const auto faces = *mesh->getFaceArray();
    const auto vertices = *mesh->vertexArray();
    EXPECT_FALSE(hangPoints(*instance, 4.8f).isEmpty());
    // The sizes must agree first, because memcmp reads the same number of bytes from both tables.
    ASSERT_EQ(mesh->getEdgeTopology()->size(), edges.size());
    EXPECT_EQ(0, std::memcmp(mesh->getEdgeTopology()->data(), edges.data(), edges.size() * sizeof(OrvoEdgeRecord)));
    EXPECT_EQ(*mesh->getFaceArray(), faces);
    EXPECT_EQ(*mesh->vertexArray(), vertices);
}

TEST(HangPoints, MeshWithoutTopologyOrFacesGivesNone)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::invertedPyramid(10, 5), "bare", 5.0f);
    OrvoModelData* mesh = meshOf(*instance);
    mesh->setFaceArray(QSharedPointer<OrvoModelData::FaceArray>::create());
    EXPECT_TRUE(hangPoints(*instance, 4.8f).isEmpty());
    // The faces are already empty here, so this second check runs without faces and without
    // topology.
    mesh->setEdgeTopology({});
    EXPECT_TRUE(hangPoints(*instance, 4.8f).isEmpty());
}

TEST(HangPoints, FacesOutsideTheTablesAreSkipped)
{
    const spOrvoModelInstance instance = loadInstance(SupportShapes::invertedPyramid(10, 5), "broken", 5.0f);
    OrvoModelData* mesh = meshOf(*instance);
    // A copy with two entries added. The real faces remain, so the pyramid must still give its
    // full 9 points.
    auto faces = QSharedPointer<OrvoModelData::FaceArray>::create(*mesh->getFaceArray());
    faces->push_back(1u << 30);
    // The largest 32-bit value: adding 1 to it wraps round to 0, so a range check made after such
    // an addition would let it through.
    faces->push_back(~0u);
    mesh->setFaceArray(faces);
    EXPECT_EQ(hangPoints(*instance, 4.8f).size(), 9);
}

// Puts the points in an order that depends on their positions alone, by x, then y, then z, so that
// two meshes walked in different orders can be compared.
std::vector<QVector3D> sortedPositions(const OrvoFacePointList& points)
{
    std::vector<QVector3D> out;
    for (const spOrvoFacePoint& p : points)
        out.push_back(p->position);
    std::sort(out.begin(), out.end(), [](const QVector3D& a, const QVector3D& b) {
        return std::make_tuple(a.x(), a.y(), a.z()) < std::make_tuple(b.x(), b.y(), b.z());
    });
    return out;
}

// A Cancel is seen inside both walks, not only after them: each stops early,
// says so, and keeps only what it had.
TEST(HangPoints, ACancelStopsTheWalksPartway)
{
    // A large mesh, so that a walk which stops early is clearly shorter than a full one.
    const spOrvoModelInstance instance = loadInstance(SupportShapes::bumpyShape(40000, 12), "cancelwalk", 5.0f);
    const OrvoCancelFlag flag = makeCancelFlag();
    const auto walk = [&](OrvoTransformToWorldPointVisitor& world, OrvoCollectHangLineVisitor& hang) {
        world.setCancelFlag(flag);
        instance->accept(world);
        // A close spacing, so that the overhang edges carry many points.
        hang.setSpacing(0.25f);
        hang.setCancelFlag(flag);
        instance->accept(hang);
    };
    OrvoTransformToWorldPointVisitor world;
    instance->accept(world);
    // Collected without a flag. Both hang visitors get this full list, so the stopped one falls
    // short through its own check and not because its input was cut.
    const QList<QVector3D> all = world.worldPoints();
    OrvoTransformToWorldPointVisitor fullWorld;
    OrvoCollectHangLineVisitor full(all);
    // The flag is still 0 here: carrying one must not change the result.
    walk(fullWorld, full);
    EXPECT_FALSE(fullWorld.cancelled());
    EXPECT_FALSE(full.cancelled());
    EXPECT_EQ(fullWorld.worldPoints(), all);
    // Without enough points in the full run, the comparison at the end would prove nothing.
    ASSERT_GT(full.hangPoints().size(), 10);

    // Raised before the walks begin, so each has to notice it while still going through the mesh.
    flag->store(1);
    OrvoTransformToWorldPointVisitor stoppedWorld;
    OrvoCollectHangLineVisitor stopped(all);
    walk(stoppedWorld, stopped);
    EXPECT_TRUE(stoppedWorld.cancelled());
    EXPECT_LT(stoppedWorld.worldPoints().size(), all.size());
    EXPECT_TRUE(stopped.cancelled());
    EXPECT_LT(stopped.hangPoints().size(), full.hangPoints().size());
}

class MirroredHangPoints : public ::testing::TestWithParam<int>
{
};

// A mirroring instance finds what the mirrored mesh finds unmirrored: odd
// flags reverse the winding, even ones keep it.
TEST_P(MirroredHangPoints, EqualThoseOfTheMirroredMesh)
{
    const int flags = GetParam();
    // The flags are part of the name, so each parameter loads its model under a name of its own.
    const spOrvoModelInstance mirrored = loadInstance(skewDoublePyramid(), QStringLiteral("skew%1").arg(flags), -1,
                                                      flags);
    const spOrvoModelInstance plain =
        loadInstance(mirroredMesh(skewDoublePyramid(), flags), QStringLiteral("skewm%1").arg(flags));
    // Both at the same place.
    const QVector3D shift = mirrored->computeBound(QMatrix4x4()).minimum() - plain->computeBound(QMatrix4x4()).minimum();
    // Moves the plain model until the lower corners of both bounds meet. This has to happen before
    // hangPoints, which works on world positions.
    plain->setPosition(plain->getPosition() + shift);
    const std::vector<QVector3D> a = sortedPositions(hangPoints(*mirrored, 2.0f));
    const std::vector<QVector3D> b = sortedPositions(hangPoints(*plain, 2.0f));
    // Two empty lists would agree with each other and pass for the wrong reason.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_LT((a[i] - b[i]).length(), 1e-3f) << i;
}

// 1 to 7 are all the ways to mirror at least one of three axes. 1, 2, 4 and 7 mirror an odd number
// of them, 3, 5 and 6 an even number.
INSTANTIATE_TEST_SUITE_P(Flags, MirroredHangPoints, ::testing::Values(1, 2, 3, 4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The name also tells the winding, as in Flags1Reversing, so a
                             // failure shows at once which group it belongs to.
                             return "Flags" + std::to_string(info.param) +
                                    (OrvoModelInstance::reversesWinding(info.param) ? "Reversing" : "Keeping");
                         });

}  // namespace
