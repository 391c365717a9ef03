// The level-set hollowing engine: conversions, bands, parts, extraction, and
// the wall it leaves, measured by an independent oracle.
#include "BoolOperationTestHelpers.h"
#include "HollowOracleHelpers.h"
#include "SupportShapes.h"
#include "common/CaseNames.h"

#include "boolOperation/FacetMesh.h"
#include "boolOperation/HollowEngine.h"
#include "boolOperation/HollowLevelSet.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"

#include <gtest/gtest.h>

#include <openvdb/tools/Composite.h>

#include <cmath>
#include <functional>

using namespace hollowing;

namespace {

constexpr double kQuality = 0.1;
constexpr double kClosing = 0.1;
// The side of a voxel in millimetres, about 0.253, at the quality used here: voxelScaleFor gives
// 3.95 voxels per millimetre. Tolerances below are stated in it.
constexpr double kVoxel = 1.0 / 3.95;

IndexedMesh cube(const QVector3D& lo, const QVector3D& hi)
{
    return HollowOracle::toHollowMesh(MeshFileHelpers::cubeMesh(lo, hi));
}

// Every setting except the thickness is the same throughout, so the expected values below differ
// by thickness alone.
HollowParams paramsAt(double thickness)
{
    HollowParams params;
    params.thickness = thickness;
    params.quality = kQuality;
    params.closingDistance = kClosing;
    return params;
}

// The inner surface the engine makes of a closed mesh, repaired outward.
IndexedMesh innerSurfaceOf(const IndexedMesh& outer, double thickness)
{
    FacetMesh mesh(outer);
    // Hollowing works on the mesh in place. The shared vertices are built first, and after a
    // successful hollowMesh the object holds the inner surface, no longer the outer one.
    mesh.requireSharedVertices();
    EXPECT_TRUE(mesh.hollowMesh(paramsAt(thickness)));
    return mesh.indexed();
}

// Lengths are turned into voxels by the factor 3.95: a thickness of 1 mm is 3.95 and a closing
// distance of 0.1 mm is 0.395. The offset is their sum, 4.345, and the inner band is a tenth wider
// than that, 4.7795, so that the offset surface still lies within the band.
TEST(HollowEngine, ThicknessOneGivesTheBandsAndOffsetsInVoxels)
{
    EXPECT_DOUBLE_EQ(voxelScaleFor(kQuality), 3.95);
    const HollowBands bands = hollowBandsFor(1.0, 3.95, kClosing);
    EXPECT_DOUBLE_EQ(bands.thickness, 3.95);
    EXPECT_NEAR(bands.closing, 0.395, 1e-12);
    EXPECT_NEAR(bands.offset, 4.345, 1e-12);
    EXPECT_FLOAT_EQ(bands.bandWidth, 4.7795f);
    EXPECT_FLOAT_EQ(bands.firstExteriorBand, 0.395f);
}

TEST(HollowEngine, TwentyMillimetreCubeAtThicknessOneLeavesAnEighteenMillimetreCube)
{
    const auto interior = generateInterior(cube({0, 0, 0}, {20, 20, 20}), paramsAt(1.0));
    ASSERT_TRUE(interior);
    EXPECT_DOUBLE_EQ(interior->voxelScale, 3.95);
    EXPECT_DOUBLE_EQ(interior->thickness, 3.95);
    EXPECT_NEAR(interior->closingDistance, 0.395, 1e-12);
    EXPECT_FLOAT_EQ(float(interior->innerBandWidth), 4.7795f);
    // The cast is not checked at run time, so the assertion after it catches only a null grid.
    const auto grid = std::static_pointer_cast<openvdb::FloatGrid>(interior->grid);
    ASSERT_TRUE(grid);
    EXPECT_FLOAT_EQ(grid->metaValue<float>(kVoxelScaleKey), 3.95f);
    const HollowOracle::Box box = HollowOracle::boundsOf(interior->mesh);
    for (int k = 0; k < 3; ++k) {
        // A wall of 1 mm on both sides of 0 to 20 leaves 1 to 19, give or take a voxel.
        EXPECT_NEAR(box.lo[k], 1.0, kVoxel) << k;
        EXPECT_NEAR(box.hi[k], 19.0, kVoxel) << k;
    }
    EXPECT_TRUE(HollowOracle::shellsOf(interior->mesh).closedAndOriented);
}

TEST(HollowEngine, TwoDisjointShellsBecomeOneGrid)
{
    const IndexedMesh two = HollowOracle::joined(cube({0, 0, 0}, {10, 10, 10}), cube({20, 0, 0}, {30, 10, 10}));
    const auto grid = meshToLevelSet(two, openvdb::math::Transform(), 3.95, 3.0f, 3.0f, 0);
    ASSERT_TRUE(grid);
    // The extraction divides by the scale stored in the grid, so the bounds below are in
    // millimetres again, not in voxels.
    const IndexedMesh surface = levelSetToMesh(*grid, 0.0, 0.0, true);
    EXPECT_EQ(splitIntoParts(surface).size(), 2u);
    const HollowOracle::Box box = HollowOracle::boundsOf(surface);
    EXPECT_NEAR(box.lo.x(), 0.0, kVoxel);
    EXPECT_NEAR(box.hi.x(), 30.0, kVoxel);
}

// Inside out, the only part fails the volume filter and the mesh is converted
// whole; its points must go into the grid at the same scale the extraction
// divides by, or the surface comes back 3.95 times too small.
TEST(HollowEngine, InwardOnlyShellIsConvertedWholeAtTheVoxelScale)
{
    IndexedMesh inward = cube({0, 0, 0}, {20, 20, 20});
    reverseFaces(inward);
    // The test is worth something only if the shell really is inside out; otherwise it would take
    // the ordinary path.
    ASSERT_LT(signedVolume(inward), 0.0f);
    const auto grid = meshToLevelSet(inward, openvdb::math::Transform(), 3.95, 1.0f, 5.0f, 0);
    ASSERT_TRUE(grid);
    const HollowOracle::Box box = HollowOracle::boundsOf(levelSetToMesh(*grid, 0.0, 0.0, true));
    EXPECT_NEAR(box.lo.x(), 0.0, kVoxel);
    EXPECT_NEAR(box.hi.x(), 20.0, kVoxel);
}

TEST(HollowEngine, GridWithoutVoxelScaleIsReadAtScaleOne)
{
    const auto grid = meshToLevelSet(cube({0, 0, 0}, {8, 8, 8}), openvdb::math::Transform(), 1.0, 3.0f, 3.0f, 0);
    ASSERT_TRUE(grid);
    // The grid was built at scale 1, so reading it without the entry must still put the far side
    // at 8.
    grid->removeMeta(kVoxelScaleKey);
    const HollowOracle::Box box = HollowOracle::boundsOf(levelSetToMesh(*grid, 0.0, 0.0, true));
    // A voxel is one whole unit at this scale, so the tolerance is half a voxel.
    EXPECT_NEAR(box.hi.y(), 8.0, 0.5);
}

TEST(HollowEngine, QuadsSplitAlongTheirFirstDiagonalAndPointsAreScaled)
{
    const std::vector<openvdb::Vec3s> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 4}};
    // Triangles come out first, then the quad 0, 1, 2, 3 as (0, 1, 2) and (2, 3, 0), which keeps
    // its winding. The points are divided by the scale of 2, so (4, 4, 0) becomes (2, 2, 0).
    const IndexedMesh mesh = meshFromPolygons(points, {openvdb::Vec3I(0, 1, 4)}, {openvdb::Vec4I(0, 1, 2, 3)}, 2.0f);
    ASSERT_EQ(mesh.faces.size(), 3u);
    EXPECT_EQ(mesh.faces[0], (IndexedMesh::Face{0, 1, 4}));
    EXPECT_EQ(mesh.faces[1], (IndexedMesh::Face{0, 1, 2}));
    EXPECT_EQ(mesh.faces[2], (IndexedMesh::Face{2, 3, 0}));
    EXPECT_EQ(mesh.vertices[2], (IndexedMesh::Vertex{2.0f, 2.0f, 0.0f}));
}

TEST(HollowEngine, OnlyExactlyEqualVerticesMerge)
{
    const float x = 1.5f;
    IndexedMesh mesh;
    // Vertex 2 equals vertex 0 and merges into it; vertex 3 is one float step away and must stay.
    // The old numbers 0 to 4 become 0, 1, 0, 2, 3, which turns face (2, 4, 1) into (0, 3, 1) and
    // (3, 1, 4) into (2, 1, 3).
    mesh.vertices = {{x, 0, 0}, {0, 1, 0}, {x, 0, 0}, {std::nextafter(x, 2.0f), 0, 0}, {0, 0, 1}};
    mesh.faces = {{0, 1, 4}, {2, 4, 1}, {3, 1, 4}};
    EXPECT_EQ(mergeIdenticalVertices(mesh, true), 1u);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.faces[1], (IndexedMesh::Face{0, 3, 1}));
    EXPECT_EQ(mesh.faces[2], (IndexedMesh::Face{2, 1, 3}));
}

TEST(HollowEngine, UnusedVerticesAreCompactedAway)
{
    IndexedMesh mesh;
    // Vertices 0 and 3 belong to no face. The others keep their order, so 1, 2, 4 become 0, 1, 2.
    mesh.vertices = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {8, 8, 8}, {0, 1, 0}};
    mesh.faces = {{1, 2, 4}};
    EXPECT_EQ(compactVertices(mesh, true), 2u);
    EXPECT_EQ(mesh.faces[0], (IndexedMesh::Face{0, 1, 2}));
    EXPECT_EQ(mesh.vertices[2], (IndexedMesh::Vertex{0, 1, 0}));
}

// Three faces on one edge: every run must pick the same neighbour.
TEST(HollowEngine, FaceNeighboursAreTheSameOnEveryRun)
{
    const IndexedMesh box = cube({0, 0, 0}, {1, 1, 1});
    const auto neighbours = faceNeighbours(box);
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        for (int j = 0; j < 3; ++j) {
            const std::int32_t k = neighbours[i][std::size_t(j)];
            // The cube is closed, so each edge has a neighbour, and being neighbours must hold
            // both ways.
            ASSERT_GE(k, 0);
            const auto& back = neighbours[std::size_t(k)];
            EXPECT_NE(std::find(back.begin(), back.end(), std::int32_t(i)), back.end());
        }
    }
    IndexedMesh fin;
    fin.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    // Face 0 runs the edge from 0 to 1, and the other three run it back, so all three could fill
    // the same slot. The expected pick is the one with the lowest number, face 1.
    fin.faces = {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}, {1, 0, 2}};
    const auto first = faceNeighbours(fin);
    EXPECT_EQ(first[0][0], 1);
    for (int run = 0; run < 50; ++run)
        ASSERT_EQ(faceNeighbours(fin), first);
}

TEST(HollowEngine, PartsComeOutInOrderOfTheirLowestFace)
{
    // The first cube in the face list lies farther along x, so the expected order can come only
    // from the faces, not from the position.
    const IndexedMesh two = HollowOracle::joined(cube({5, 0, 0}, {6, 1, 1}), cube({0, 0, 0}, {1, 1, 1}));
    const auto parts = splitIntoParts(two);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].vertices.size(), 8u);
    EXPECT_GE(HollowOracle::boundsOf(parts[0]).lo.x(), 5.0f);
    EXPECT_NEAR(signedVolume(parts[1]), 1.0f, 1e-5f);
    EXPECT_EQ(splitIntoParts(IndexedMesh()).size(), 0u);
}

TEST(HollowEngine, EmptyOrTooThinMeshIsLeftAsItWas)
{
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    FacetMesh empty{IndexedMesh()};
    EXPECT_FALSE(empty.hollowMesh(paramsAt(1.0)));
    EXPECT_EQ(empty.facetCount(), 0);

    FacetMesh thin(cube({0, 0, 0}, {4, 4, 4}));
    thin.requireSharedVertices();
    // Walls of 3 mm on both sides need 6 mm, and the cube has only 4. The call reports failure and
    // the 12 facets stay.
    EXPECT_FALSE(thin.hollowMesh(paramsAt(3.0)));
    EXPECT_EQ(thin.facetCount(), 12);
}

// A stop at each of the pipeline's checks ends it with nothing.
TEST(HollowEngine, StopAtAnyStageGivesNoInterior)
{
    const IndexedMesh box = cube({0, 0, 0}, {10, 10, 10});
    // The query says stop from the given call onwards. The last round also shows that the pipeline
    // asks at least four times, since with fewer questions it would finish and return an interior.
    for (int stopAt = 1; stopAt <= 4; ++stopAt) {
        int asked = 0;
        JobController controller;
        std::vector<unsigned> reported;
        controller.statusReport = [&reported](unsigned percent, const std::string&) { reported.push_back(percent); };
        controller.stopQuery = [&asked, stopAt] { return ++asked >= stopAt; };
        EXPECT_FALSE(hollowPipeline(box, controller, 1.0, 3.95, kClosing)) << stopAt;
        // A full run reports four times, at 0, 30, 70 and 100, so fewer reports mean that it ended
        // early.
        EXPECT_LT(reported.size(), 4u) << stopAt;
    }
    JobController never;
    std::vector<unsigned> reported;
    never.statusReport = [&reported](unsigned percent, const std::string&) { reported.push_back(percent); };
    EXPECT_TRUE(hollowPipeline(box, never, 1.0, 3.95, kClosing));
    EXPECT_EQ(reported, (std::vector<unsigned>{0, 30, 70, 100}));
}

// The repairs of a long hollowing can be stopped between their steps: a box
// with its top missing, stopped at each step in turn, stays unrepaired (admesh)
// or as it was (the geometry kernel); unstopped, both close it.
TEST(HollowEngine, RepairsStopBetweenTheirSteps)
{
    IndexedMesh open = cube({0, 0, 0}, {10, 10, 10});
    // One triangle goes, which leaves 11 facets and a single triangular hole.
    open.faces.pop_back();
    int steps = 0;
    {
        FacetMesh mesh(open);
        // The counter only grows from 0, so the answer is never to stop; the lambda just counts
        // how often the repair asks. That count then drives the loop below, which stops at each of
        // those questions in turn.
        mesh.requireSharedVertices([&steps] { return ++steps < 0; });
        ASSERT_TRUE(mesh.isRepaired());
        EXPECT_EQ(mesh.facetCount(), 12) << "the hole is filled";
        ASSERT_GE(steps, 4) << "the checks, the nearby checks, the filling and the normals";
    }
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        FacetMesh mesh(open);
        int asked = 0;
        mesh.requireSharedVertices([&asked, stopAt] { return ++asked >= stopAt; });
        EXPECT_FALSE(mesh.isRepaired()) << stopAt;
        EXPECT_TRUE(mesh.indexed().empty()) << stopAt;
        // A repair that went on to ask again after being told to stop would push the count past
        // stopAt.
        EXPECT_EQ(asked, stopAt) << "nothing runs after the stop";
    }

    // The open box takes the kernel's soup repair; the closed one is sound
    // and goes straight to the mesh, with fewer steps to stop between.
    exact::test::SoupMesh openSoup = exact::test::cubeSoup(0, 0, 0, 10);
    // Three indices are one triangle, so the open soup has 33 of the cube's 36.
    openSoup.indices.resize(openSoup.indices.size() - 3);
    const exact::test::SoupMesh closedSoup = exact::test::cubeSoup(0, 0, 0, 10);
    for (const auto& [soup, leastSteps] : {std::pair{openSoup, 4}, std::pair{closedSoup, 2}}) {
        // The counter is shared by both soups and must start again from zero, or the second loop
        // would run past the questions actually asked.
        steps = 0;
        {
            OrvoModelData data;
            booltest::setMesh(data, soup);
            EXPECT_TRUE(OrvoModelDataToOffFormat::repairModelData(data, [&steps] { return ++steps < 0; })) << "closed";
            // Both soups end with 12 triangles: the open one gains the triangle that closes it,
            // the closed one keeps its own.
            EXPECT_EQ(data.indexArray()->size(), 36);
            ASSERT_GE(steps, leastSteps) << "the soup's repair and orientation, the mesh, the hole";
        }
        for (int stopAt = 1; stopAt <= steps; ++stopAt) {
            OrvoModelData data;
            booltest::setMesh(data, soup);
            int asked = 0;
            EXPECT_FALSE(OrvoModelDataToOffFormat::repairModelData(data, [&asked, stopAt] { return ++asked >= stopAt; }))
                << stopAt;
            // For the open soup this means 33 indices, so a stop at a late step must not leave a
            // filled hole behind in the data.
            EXPECT_EQ(data.indexArray()->size(), qsizetype(soup.indices.size())) << "left as it was";
            EXPECT_EQ(data.vertexArray()->size(), 8);
        }
    }
}

TEST(HollowEngine, FacetMeshRepairTurnsAnInsideOutShellOutward)
{
    IndexedMesh inward = cube({0, 0, 0}, {10, 10, 10});
    reverseFaces(inward);
    FacetMesh mesh(inward);
    mesh.requireSharedVertices();
    EXPECT_TRUE(mesh.isRepaired());
    EXPECT_NEAR(mesh.stats().volume, 1000.0f, 1e-2f);
    EXPECT_EQ(mesh.indexed().vertices.size(), 8u);
    // The volume is taken a second time from the indexed mesh, so a repair that corrected only the
    // stored figure would not pass. Its sign shows that the faces point outward.
    EXPECT_NEAR(HollowOracle::signedVolume(mesh.indexed()), 1000.0, 1e-2);
}

TEST(HollowEngine, BandEstimateGrowsWithAreaAndBand)
{
    const IndexedMesh small = cube({0, 0, 0}, {10, 10, 10});
    const IndexedMesh large = cube({0, 0, 0}, {100, 100, 100});
    // The larger cube has 100 times the surface, 60,000 against 600. Asking for a factor of 50
    // leaves room for parts of the estimate that do not grow with the area.
    EXPECT_GT(estimatedGridBytes(large, paramsAt(2.0)), 50.0 * estimatedGridBytes(small, paramsAt(2.0)));
    EXPECT_GT(estimatedGridBytes(small, paramsAt(4.0)), estimatedGridBytes(small, paramsAt(1.0)));
    EXPECT_GT(gridMemoryBudget(), 0.0);
}

// The wall the hollowing leaves, measured from 20,000 points of the inner
// surface to the outer one: never thinner than the thickness less a voxel;
// on these shapes the median within half a voxel, the maximum within one.
struct WallCase
{
    const char* name;
    // A function rather than a mesh, so that the shape is built when its test runs and not when
    // the cases are registered.
    std::function<IndexedMesh()> shape;
    double thickness;
};

// gtest finds this through the namespace of WallCase, so it must stay beside the type. Failures
// then show the case by its name.
void PrintTo(const WallCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class HollowWall : public ::testing::TestWithParam<WallCase>
{
};

TEST_P(HollowWall, IsTheThicknessWithinAVoxel)
{
    const WallCase& c = GetParam();
    const IndexedMesh outer = c.shape();
    const IndexedMesh inner = innerSurfaceOf(outer, c.thickness);
    // Checked before the measurements, which need a surface to take their points from.
    ASSERT_FALSE(inner.empty());
    const HollowOracle::Shells shells = HollowOracle::shellsOf(inner);
    EXPECT_TRUE(shells.closedAndOriented);
    EXPECT_EQ(shells.count, 1);
    EXPECT_GT(HollowOracle::signedVolume(inner), 0.0);
    EXPECT_LT(HollowOracle::signedVolume(inner), HollowOracle::signedVolume(outer));
    const auto spread = HollowOracle::spreadOf(HollowOracle::distancesTo(outer, HollowOracle::samplePoints(inner, 20000)));
    // At 2 mm the bounds are about 1.75 for the thinnest point, 1.87 to 2.13 for the median and
    // 2.25 for the thickest.
    EXPECT_GE(spread.min, c.thickness - kVoxel);
    EXPECT_NEAR(spread.median, c.thickness, 0.5 * kVoxel);
    EXPECT_LE(spread.max, c.thickness + kVoxel);
}

// The case names contain spaces, which gtest does not accept in a test's name, so byName has to
// supply the names.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HollowWall,
    ::testing::Values(WallCase{"sphere of radius 15 at 2 mm",
                               [] { return HollowOracle::toHollowMesh(MeshFileHelpers::sphereMesh(20000, 15.0f)); }, 2.0},
                      WallCase{"box of 20 by 16 by 12 at 1.5 mm",
                               [] { return cube({0, 0, 0}, {20, 16, 12}); }, 1.5},
                      WallCase{"bumpy shape at 2 mm",
                               [] { return HollowOracle::toHollowMesh(SupportShapes::bumpyShape(20000, 12.0f)); }, 2.0}),
    CaseNames::byName);

// The interior the pipeline cuts from the grid rebuilt at the offset with a
// band just past the closing distance, against the one cut from the grid
// rebuilt with the wide band of the first conversion. Inside the narrow band
// both hold the same distances, so the surfaces must coincide to a small part
// of a voxel.
class HollowNarrowRebuild : public ::testing::TestWithParam<WallCase>
{
};

// Repeats the pipeline's steps with the wide band throughout. The level set is rebuilt at the
// offset, which is the thickness plus the closing distance, and the surface is then taken the
// closing distance further out, so it ends at the thickness: at 1 mm, 4.345 - 0.395 = 3.95 voxels.
// If the pipeline's order or bands change, this must still describe the same surface.
IndexedMesh interiorByTheWideBand(const IndexedMesh& mesh, double thickness)
{
    const double s = voxelScaleFor(kQuality);
    const HollowBands bands = hollowBandsFor(thickness, s, kClosing);
    auto grid = meshToLevelSet(mesh, openvdb::math::Transform(), s, bands.firstExteriorBand, bands.bandWidth, 0);
    EXPECT_TRUE(grid);
    // A failed conversion is recorded above and yields an empty mesh, on which the caller then
    // stops.
    if (!grid)
        return {};
    grid = rebuildLevelSet(*grid, float(-bands.offset), bands.bandWidth, bands.bandWidth);
    return levelSetToMesh(*grid, bands.closing, 0.0, true);
}

TEST_P(HollowNarrowRebuild, CutsTheSameInteriorAsTheWideBand)
{
    const WallCase& c = GetParam();
    const IndexedMesh outer = c.shape();
    const auto narrow = hollowPipeline(outer, JobController(), c.thickness, voxelScaleFor(kQuality), kClosing);
    ASSERT_TRUE(narrow);
    const IndexedMesh wide = interiorByTheWideBand(outer, c.thickness);
    ASSERT_FALSE(wide.empty());
    // Measured in both directions, because a surface lacking a whole region could still have all
    // its own points close to the other one.
    const auto there = HollowOracle::spreadOf(HollowOracle::distancesTo(wide, HollowOracle::samplePoints(narrow->mesh, 5000)));
    const auto back = HollowOracle::spreadOf(HollowOracle::distancesTo(narrow->mesh, HollowOracle::samplePoints(wide, 5000)));
    // A tenth of a voxel is about 0.025 mm, far tighter than the wall tests, since both surfaces
    // come from the same conversion and extraction.
    EXPECT_LE(there.max, 0.1 * kVoxel);
    EXPECT_LE(back.max, 0.1 * kVoxel);
    // The volumes are signed, so this also fails if one of the surfaces is turned inside out.
    EXPECT_NEAR(HollowOracle::signedVolume(narrow->mesh), HollowOracle::signedVolume(wide),
                1e-3 * std::abs(HollowOracle::signedVolume(wide)));
}

// Beyond the three shapes of the wall test, these cases bring in a torus, two separate shells and
// two shells that run through each other between x = 6 and x = 14 with their z faces in the same
// planes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HollowNarrowRebuild,
    ::testing::Values(
        WallCase{"sphere of radius 15 at 2 mm",
                         [] { return HollowOracle::toHollowMesh(MeshFileHelpers::sphereMesh(20000, 15.0f)); }, 2.0},
        WallCase{"bumpy shape at 2 mm",
                         [] { return HollowOracle::toHollowMesh(SupportShapes::bumpyShape(20000, 12.0f)); }, 2.0},
        WallCase{"box of 20 by 16 by 12 at 1.5 mm", [] { return cube({0, 0, 0}, {20, 16, 12}); }, 1.5},
        WallCase{"torus at 3 mm",
                         [] { return HollowOracle::toHollowMesh(SupportShapes::torus(12.0f, 6.0f, 160, 80)); }, 3.0},
        WallCase{"two boxes apart at 1 mm",
                         [] { return HollowOracle::joined(cube({0, 0, 0}, {10, 10, 10}), cube({20, 0, 0}, {30, 10, 10})); },
                         1.0},
        WallCase{"two crossing boxes at 1 mm",
                         [] { return HollowOracle::joined(cube({0, 0, 0}, {20, 8, 8}), cube({6, -6, 0}, {14, 14, 8})); },
                         1.0}),
    CaseNames::byName);

// A torus has saddle regions where the inner offset curves both ways and
// the closing rounds it: the wall may thicken there but must never thin.
TEST(HollowEngine, WallOfATorusNeverThins)
{
    const IndexedMesh outer = HollowOracle::toHollowMesh(SupportShapes::torus(12.0f, 6.0f, 160, 80));
    const IndexedMesh inner = innerSurfaceOf(outer, 2.0);
    const auto spread = HollowOracle::spreadOf(HollowOracle::distancesTo(outer, HollowOracle::samplePoints(inner, 20000)));
    EXPECT_GE(spread.min, 2.0 - kVoxel);
    // The upper bound is one voxel looser than in the wall test, about 2.51 mm, and the median is
    // not checked; the lower bound is the same, about 1.75 mm.
    EXPECT_LE(spread.max, 2.0 + 2 * kVoxel);
    const HollowOracle::Shells shells = HollowOracle::shellsOf(inner);
    EXPECT_TRUE(shells.closedAndOriented);
    EXPECT_EQ(shells.count, 1);
}

}  // namespace
