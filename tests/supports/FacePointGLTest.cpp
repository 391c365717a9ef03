// Face points of real meshes drawn from below in a real GL context.
#include "SupportOracle.h"
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "supports/OrvoCollectFacePoint.h"

#include <gtest/gtest.h>

#include <QQuaternion>

#include <cmath>

using namespace supporttest;
using SupportShapes::IndexedMesh;

namespace {

// Draws real meshes through one collector and checks the face points that come back: their number,
// their place and their normals. collect passes the parameters in, lets the model instance take
// the collector as a visitor and returns the points. The image size and pass count that a test
// reads afterwards belong to its latest run. The collector lasts for a whole test, so a cancel set
// on it carries over into the next collect call.
class FacePointGL : public ProbeGLFixture
{
protected:
    OrvoFacePointList collect(OrvoModelInstance& instance, bool internal = false)
    {
        // Set anew on each call, so one test can run the same collector with and without internal
        // supports.
        collector.setParameters(4.8f, 0.5f, internal);
        instance.accept(collector);
        EXPECT_FALSE(collector.failed()) << collector.failure().toStdString();
        return collector.facePoints();
    }

    OrvoCollectFacePoint collector;
};

TEST_F(FacePointGL, LiftedPlateGivesOnePointPerCellFacingDown)
{
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(20, 10, 2), "plate", 5.0f);
    const OrvoFacePointList points = collect(*plate);
    // The image keeps the plate's 2:1 footprint: 180 pixels over 20 mm is 9 pixels per mm.
    EXPECT_EQ(collector.imageSize(), QSize(180, 90));
    EXPECT_EQ(collector.passes(), 1);
    // Hits span 19.8 x 9.8 mm: 4 x 2 cells of 4.8 mm.
    ASSERT_EQ(points.size(), 8);
    for (const spOrvoFacePoint& p : points) {
        EXPECT_LT((p->normal - QVector3D(0, 0, -1)).length(), 1e-5f);
        EXPECT_NEAR(p->position.z(), 5.0f, 1e-4f);
    }
}

TEST_F(FacePointGL, TilesGiveTheSamePoints)
{
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(20, 10, 2), "tiled", 5.0f);
    const OrvoFacePointList whole = collect(*plate);
    // The limit is static and reaches every collector, so the reference is collected before it is
    // set, and it goes back to 0 straight after the tiled run.
    OrvoCollectFacePoint::setTileLimit(64);
    OrvoCollectFacePoint tiled;
    tiled.setParameters(4.8f, 0.5f, false);
    plate->accept(tiled);
    OrvoCollectFacePoint::setTileLimit(0);
    // 180 pixels in tiles of 64 need 3 columns, 90 pixels need 2 rows.
    EXPECT_EQ(tiled.tiles(), 3 * 2);
    const OrvoFacePointList points = tiled.facePoints();
    ASSERT_EQ(points.size(), whole.size());
    // Points are paired by index, so tiling must keep their order too. 0.21 mm is just under two
    // pixels at 9 pixels per mm.
    for (int i = 0; i < points.size(); ++i)
        EXPECT_LT((points[i]->position - whole[i]->position).length(), 0.21f) << i;
}

TEST_F(FacePointGL, SteepFaceIsSeenButGivesNoPoints)
{
    // The plate turned 70 degrees about y: its bottom looks 70 degrees away
    // from straight down, one side 20 degrees.
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 1, 0, 70);
    // cos 70 is 0.34, below the 0.5 that collect passes; the side's cos 20 is 0.94, above it. So
    // only the side may give points.
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(20, 10, 2), "steep", 5.0f, 0, turn);
    const QVector3D bottom = turn.rotatedVector(QVector3D(0, 0, -1));
    const OrvoFacePointList points = collect(*plate);
    ASSERT_FALSE(points.isEmpty());
    // The side's normal stands at a right angle to the bottom's, 1.41 away from it, so 0.1 tells
    // them apart clearly.
    for (const spOrvoFacePoint& p : points)
        EXPECT_GT((p->normal - bottom).length(), 0.1f);
}

TEST_F(FacePointGL, NarrowOverhangKeepsOnePoint)
{
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(2, 2, 1), "narrow", 5.0f);
    EXPECT_EQ(collect(*plate).size(), 1);
}

TEST_F(FacePointGL, ThinWallHasAnImage)
{
    // At 9 pixels per mm the wall is about a quarter of a pixel thick; the width must still come
    // out as 1, not 0.
    const spOrvoModelInstance wall = loadInstance(SupportShapes::plate(0.03f, 10, 10), "wall", 5.0f);
    collect(*wall);
    EXPECT_EQ(collector.imageSize().width(), 1);
}

TEST_F(FacePointGL, HollowBoxTakesTwoPassesWithInternalSupports)
{
    const spOrvoModelInstance hollow = loadInstance(SupportShapes::hollowBox(10, 2), "hollow", 5.0f);
    const auto heights = [](const OrvoFacePointList& points) {
        QSet<int> z;
        // Rounding to whole millimetres merges 4.9999 and 5.0001 into 5, so the sets can be
        // compared exactly.
        for (const spOrvoFacePoint& p : points)
            z.insert(int(std::lround(p->position.z())));
        return z;
    };
    EXPECT_EQ(heights(collect(*hollow, false)), QSet<int>{5});
    EXPECT_EQ(collector.passes(), 1);
    // The cavity's ceiling lies 18 mm up (the box is 20 mm, its wall 2).
    EXPECT_EQ(heights(collect(*hollow, true)), (QSet<int>{5, 23}));
    EXPECT_GE(collector.passes(), 2);
}

TEST_F(FacePointGL, MirroredModelGivesPointsOnItsUnderside)
{
    const IndexedMesh mesh = SupportShapes::bumpyShape(6000, 15);
    const spOrvoModelInstance plain = loadInstance(mesh, "plainbumpy", 5.0f);
    const int plainCount = int(collect(*plain).size());
    // 1 and 2 mirror one axis, 3 mirrors two and 7 all three, so both reversed and kept windings
    // are drawn.
    for (const int flags : {1, 2, 3, 7}) {
        const spOrvoModelInstance mirrored = loadInstance(mesh, QStringLiteral("mirrored%1").arg(flags), 5.0f, flags);
        const OrvoFacePointList points = collect(*mirrored);
        const SupportOracle oracle(loadedMesh(*mirrored), worldOf(*mirrored));
        EXPECT_NEAR(double(points.size()), double(plainCount), 0.2 * plainCount) << flags;
        for (const spOrvoFacePoint& p : points)
            EXPECT_LT(oracle.distanceToDownwardFaces(p->position), 0.05) << flags;
    }
}

TEST_F(FacePointGL, FlippedMeshGivesTheSamePoints)
{
    const spOrvoModelInstance model = loadInstance(SupportShapes::bumpyShape(6000, 15), "flipped", 5.0f);
    const int before = int(collect(*model).size());
    meshOf(*model)->flipFaces();
    // Flipped faces turn their normals up: the underside now faces inwards.
    EXPECT_NE(int(collect(*model).size()), 0);
    // The second flip restores the mesh, so the count must match exactly; faces remembered from
    // the flipped state would show here.
    meshOf(*model)->flipFaces();
    EXPECT_EQ(int(collect(*model).size()), before);
}

TEST_F(FacePointGL, MeshWithoutNormalsOrFacesGivesNone)
{
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(20, 10, 2), "bare", 5.0f);
    OrvoModelData* mesh = meshOf(*plate);
    mesh->setNormalArray({});
    EXPECT_TRUE(collect(*plate).isEmpty());
    // The normals are still gone at this point, so the second check runs with neither array.
    mesh->setFaceArray({});
    EXPECT_TRUE(collect(*plate).isEmpty());
}

TEST_F(FacePointGL, CancelEndsTheRunWithoutPoints)
{
    const spOrvoModelInstance plate = loadInstance(SupportShapes::plate(20, 10, 2), "cancel", 5.0f);
    collector.setCancel(true);
    EXPECT_TRUE(collect(*plate).isEmpty());
    collector.setCancel(false);
    EXPECT_FALSE(collect(*plate).isEmpty());
}

}  // namespace
