// Plane cuts of model data and of placed instances by CGAL's clipping.
#include "BoolOperationTestHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoModelDataToOffFormat.h"

#include <gtest/gtest.h>

using namespace booltest;

namespace {

// The sign follows the triangle order: a part whose faces point inward counts as negative and
// cannot pass for a right one.
double cutVolumeOf(const OrvoModelData& data)
{
    return exact::test::signedVolume(soupOf(data));
}

double topOf(const OrvoModelData& data)
{
    double lo[3], hi[3];
    exact::test::boundsOf(soupOf(data), lo, hi);
    return hi[2];
}

TEST(PlaneCut, BothSidesOfABoxAreClosedPartsTheOneOppositeTheNormalFirst)
{
    OrvoModelDataToOffFormat worker;
    OrvoModelData box;
    setMesh(box, exact::test::cubeSoup(0, 0, 0, 2, 3));
    // The normal points up here, so the part opposite it is the lower one: 2 x 2 x 0.7 = 2.8, with
    // 5.2 left above, 8 in all.
    QVector3D normal(0, 0, 1), point(1, 1, 0.7f);
    const OrvoModelDataList parts = worker.QieFen(normal, point, box, 3);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(isSoundSolid(soupOf(*parts[0])));
    EXPECT_TRUE(isSoundSolid(soupOf(*parts[1])));
    EXPECT_NEAR(topOf(*parts[0]), 0.7, 1e-6) << "the part below the plane first";
    EXPECT_NEAR(topOf(*parts[1]), 2.0, 1e-6);
    EXPECT_NEAR(cutVolumeOf(*parts[0]) + cutVolumeOf(*parts[1]), 8.0, 8e-6);
    EXPECT_EQ(normal, QVector3D(0, 0, 1)) << "the caller's normal is not turned";

    OrvoModelData second;
    setMesh(second, exact::test::cubeSoup(0, 0, 0, 2, 3));
    // Worker and normal are used again on purpose. Had the first call left the normal reversed,
    // side 1 would now give the upper part with its top at 2.0 instead of 0.7.
    const OrvoModelDataList again = worker.QieFen(normal, point, second, 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_NEAR(topOf(*again[0]), 0.7, 1e-6) << "the next model is cut on the same plane";
}

// Cuts that give no parts at all.
struct NoPartsCase
{
    const char* name;
    // A zero vector has no direction and so describes no plane.
    QVector3D normal;
    // A mask in which 1 keeps the part opposite the normal and 2 the other, so 3 keeps both.
    int side;
    bool selfIntersecting;
};

void PrintTo(const NoPartsCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class CutWithoutParts : public ::testing::TestWithParam<NoPartsCase>
{
};

TEST_P(CutWithoutParts, GivesAnEmptyListAndKeepsTheNormal)
{
    const NoPartsCase& c = GetParam();
    OrvoModelDataToOffFormat worker;
    OrvoModelData model;
    // The cubes span 0 to 2 and 1 to 3 on each axis, so their surfaces cross between 1 and 2. They
    // are joined as one soup without being merged.
    setMesh(model, c.selfIntersecting ? exact::test::appended(exact::test::cubeSoup(0, 0, 0, 2),
                                                              exact::test::cubeSoup(1, 1, 1, 2))
                                      : exact::test::cubeSoup(0, 0, 0, 2));
    // The plane at z = 1.5 passes through the crossing region, so the empty result does not come
    // from a plane that misses.
    QVector3D normal = c.normal, point(1, 1, 1.5f);
    EXPECT_TRUE(worker.QieFen(normal, point, model, c.side).isEmpty());
    EXPECT_EQ(normal, c.normal);
}

// Side 0 picks no part, and 4 has neither of the two bits that do.
INSTANTIATE_TEST_SUITE_P(PlaneCut, CutWithoutParts,
                         ::testing::Values(NoPartsCase{"side 0", QVector3D(0, 0, 1), 0, false},
                                           NoPartsCase{"side 4", QVector3D(0, 0, 1), 4, false},
                                           NoPartsCase{"a missing plane", QVector3D(), 3, false},
                                           NoPartsCase{"a self-intersecting mesh the clip refuses", QVector3D(0, 0, 1), 3, true}),
                         CaseNames::byName);

TEST(PlaneCut, APlaneThatMissesKeepsTheWholeModelOrNothing)
{
    OrvoModelDataToOffFormat worker;
    OrvoModelData box;
    setMesh(box, exact::test::cubeSoup(0, 0, 0, 2));
    QVector3D normal(0, 0, 1), above(0, 0, 5);
    const OrvoModelDataList parts = worker.QieFen(normal, above, box, 3);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_NEAR(cutVolumeOf(*parts[0]), 8.0, 1e-9);
    // The empty part keeps its place in the list, so index 0 and 1 still stand for the same sides.
    // With mask 3, a count of two does not mean that the plane met the model.
    EXPECT_TRUE(parts[1]->indexArray()->isEmpty());
}

TEST(PlaneCut, AnOpenMeshIsCutOpenWithoutCaps)
{
    OrvoModelDataToOffFormat worker;
    SoupMesh open = exact::test::cubeSoup(0, 0, 0, 2, 2);
    // Six indices are two triangles, and their loss leaves a hole in the surface.
    open.indices.resize(open.indices.size() - 6);
    OrvoModelData model;
    setMesh(model, open);
    QVector3D normal(0, 0, 1), point(1, 1, 0.5f);
    const OrvoModelDataList parts = worker.QieFen(normal, point, model, 3);
    ASSERT_EQ(parts.size(), 2);
    for (const auto& part : parts) {
        const exact::test::SurfaceReport report = exact::test::inspectSoup(soupOf(*part));
        // Both parts must be open, including one that the hole does not touch, because the cut
        // itself gets no cap.
        EXPECT_FALSE(report.closed);
        // An empty part must not pass for an open one.
        EXPECT_GT(report.triangles, 0u);
    }
}

TEST(PlaneCut, BothPartsOfAPlacedInstanceAreInWorldCoordinates)
{
    OrvoModelDataToOffFormat worker;
    auto instance = instanceOf(exact::test::cubeSoup(-1, -1, -1, 2), QVector3D(10, 0, 1));
    // The doubled height puts the box at z = -1 to 3 and x = 9 to 11, with a volume of 2 x 2 x 4 =
    // 16. The plane at z = 1 halves it into two parts of 8.
    instance->setScale(QVector3D(1, 1, 2));
    // Mirroring one axis reverses the triangle order, so the parts come out with a positive volume
    // only if the order is turned back.
    instance->setMirrorFlags(OrvoModelInstance::MirrorX);
    QVector3D normal(0, 0, 1), point(10, 0, 1);
    const OrvoModelDataList parts = worker.QieFen1(normal, point, instance.data(), 3);
    ASSERT_EQ(parts.size(), 2);
    for (const auto& part : parts) {
        EXPECT_TRUE(isSoundSolid(soupOf(*part))) << "the mirrored model's parts still face outward";
        EXPECT_NEAR(cutVolumeOf(*part), 8.0, 1e-5);
        double lo[3], hi[3];
        exact::test::boundsOf(soupOf(*part), lo, hi);
        // A left edge at 9 and not at -1 shows that the placement is already in the vertices, so
        // it must not be applied to the parts again.
        EXPECT_NEAR(lo[0], 9.0, 1e-6);
    }
    EXPECT_NEAR(topOf(*parts[0]), 1.0, 1e-6);
    EXPECT_NEAR(topOf(*parts[1]), 3.0, 1e-6);
}

}  // namespace
