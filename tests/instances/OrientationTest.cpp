// Automatic orientation: normal groups, the choice of the face laid on the
// platform, the tilt and the cancel.
#include "ArrangeTestHelpers.h"
#include "common/CaseNames.h"
#include "core/OrvoProgressHandler.h"
#include "instances/OrvoInstanceRedirection.h"
#include "instances/OrvoNormalGroups.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QRandomGenerator64>

#include <cmath>
#include <set>

namespace {

using MeshFileHelpers::IndexedMesh;

// One part in 2^23 is a power of two, so converting it to float for kE loses nothing and the cases
// can sit exactly on the tolerance.
constexpr double kEps = 1.0 / 8388608.0;  // 2^-23

// Records what the job reports and can cancel at a chosen fraction.
class ProbeHandler : public OrvoProgressHandler
{
public:
    // The report is stored before the cancel is raised, so the fraction that triggered a cancel is
    // itself in the list. Further reports at or above cancelAt raise it again.
    void setProgress(float fraction) override
    {
        reports.push_back(fraction);
        if (redirection && fraction >= cancelAt)
            redirection->cancel();
    }
    void showCloseButton(bool) override {}

    std::vector<float> reports;
    // Not owned. Null makes the probe a plain recorder.
    OrvoInstanceRedirection* redirection = nullptr;
    // Lies above a full fraction of 1, so nothing is cancelled until a test lowers it.
    float cancelAt = 2.0f;
};

// ---- normal groups ------------------------------------------------------------

struct GroupCase
{
    const char* name;
    std::vector<QVector3D> normals;
    std::vector<OrvoNormalGroups::Group> groups;  // in key order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GroupCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class NormalGroupTable : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(NormalGroupTable, GroupsAndKeys)
{
    OrvoNormalGroups counter;
    for (const QVector3D& n : GetParam().normals)
        counter.add(n);
    const std::vector<OrvoNormalGroups::Group> groups = counter.takeGroups();
    // Has to be an ASSERT: the loop below indexes the expected list by the size of the actual one.
    ASSERT_EQ(groups.size(), GetParam().groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // QVector3D compares its components exactly, so a key that is off by one ULP fails.
        // Positive and negative zero still compare equal, so the sign of a zero key is not
        // checked.
        EXPECT_EQ(groups[i].key, GetParam().groups[i].key) << "group " << i;
        EXPECT_EQ(groups[i].count, GetParam().groups[i].count) << "group " << i;
    }
}

const float kDown = -1.0f;
// The next float towards zero is -1 + 2^-24, half of kE away from kDown and so well inside the
// tolerance.
const float kDownUlp = std::nextafter(-1.0f, 0.0f);
const float kE = float(kEps);

// The founder of a group is its lowest member in key order, not the first one added: the first
// case adds kDownUlp before kDown and still expects kDown as key. The tolerance holds per
// component. In the case with a group between, (0.5, 0, 1) kE is about 1.12 kE from the origin in
// a straight line, yet joins it because no single component differs by more than kE.
INSTANTIATE_TEST_SUITE_P(
    OrvoNormalGroups, NormalGroupTable,
    ::testing::Values(
        GroupCase{"normals one ULP apart share a group",
                  {{0, 0, kDownUlp}, {0, 0, kDown}, {0, 0, kDownUlp}},
                  {{{0, 0, kDown}, 3}}},
        GroupCase{"normals 2^-22 apart do not",
                  {{0, 0, kDown}, {2 * kE, 0, kDown}},
                  {{{0, 0, kDown}, 1}, {{2 * kE, 0, kDown}, 1}}},
        GroupCase{"exactly 2^-23 apart is within",
                  {{kE, 0, 0}, {0, 0, 0}},
                  {{{0, 0, 0}, 2}}},
        GroupCase{"positive and negative zero share",
                  {{0, -0.0f, 1}, {0, 0, 1}},
                  {{{0, -0.0f, 1}, 2}}},
        GroupCase{"a chain joins its founder only: the third is a group of its own",
                  {{0, 0, 0}, {0.75f * kE, 0, 0}, {1.5f * kE, 0, 0}},
                  {{{0, 0, 0}, 2}, {{1.5f * kE, 0, 0}, 1}}},
        GroupCase{"a key joins the earlier group it is near, past a group between them",
                  {{0, 0, 0}, {0, 1, 0.5f * kE}, {0.5f * kE, 0, kE}},
                  {{{0, 0, 0}, 2}, {{0, 1, 0.5f * kE}, 1}}},
        GroupCase{"groups in key order: z, then y, then x",
                  {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
                  {{{0, 0, -1}, 1}, {{0, -1, 0}, 1}, {{-1, 0, 0}, 1}, {{1, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, 0, 1}, 1}}},
        GroupCase{"normals that are not finite are not counted",
                  {{NAN, 0, 1}, {0, INFINITY, 0}, {0, 0, 1}},
                  {{{0, 0, 1}, 1}}}),
    CaseNames::byName);

// ---- orientation ---------------------------------------------------------------

// A box whose +X side is split into 3^4 = 81 triangles per half.
IndexedMesh boxWithFineSide()
{
    // The +X side is the smallest of the box, 20 x 10 against 30 x 10 and 30 x 20. A choice by
    // area would therefore pick another side, and only a choice by triangle count picks this one.
    const IndexedMesh cube = MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 20, 10));
    const QList<QVector3D> normals = ArrangeTest::cornerNormals(cube);
    QList<int> side;
    for (int t = 0; t < int(cube.indices.size() / 3); ++t) {
        // The normals are stored per corner, three to a triangle, so 3 * t is the first corner of
        // triangle t.
        if (normals[3 * t].x() > 0.99f)
            side << t;
    }
    return MeshFileHelpers::fanSplitTriangles(cube, side, 4);
}

// The outward normal of the +X side as the scene shows it, from three of its
// corners under the model's transform.
QVector3D sceneNormalOfFineSide(const ArrangeSnapshot& entry)
{
    const QMatrix4x4 m = entry.linearPart();
    // The normal is rebuilt from mapped corners because a normal sent through an unevenly scaled
    // matrix need not stay perpendicular to its face. Untransformed, b - a is (0, 20, 0) and c - a
    // is (0, 0, 10), whose cross product (200, 0, 0) points along +X.
    const QVector3D a = m.map(QVector3D(30, 0, 0));
    const QVector3D b = m.map(QVector3D(30, 20, 0));
    const QVector3D c = m.map(QVector3D(30, 0, 10));
    // In this order the corners give +X unmirrored; an odd mirror reverses them.
    const QVector3D normal = QVector3D::crossProduct(b - a, c - a).normalized();
    return OrvoModelInstance::reversesWinding(entry.mirrorFlags) ? -normal : normal;
}

struct OrientCase
{
    const char* name;
    QQuaternion rotation;
    QVector3D scale;
    int mirrorFlags;
};

void PrintTo(const OrientCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FineSideTable : public ::testing::TestWithParam<OrientCase>
{
};

TEST_P(FineSideTable, TheSideOfManyTrianglesEndsFacingDown)
{
    const OrientCase& c = GetParam();
    ArrangeSnapshot entry =
        ArrangeTest::snapshotOf(boxWithFineSide(), ArrangeTest::copyKey(0), QVector3D(5, 6, 7), c.rotation, c.scale,
                                c.mirrorFlags);
    OrvoInstanceRedirection redirection;
    // The entry is turned in place, so everything checked below is read back from it. The handler
    // may be null when nobody follows the progress.
    ASSERT_TRUE(redirection.autoOrient(entry, nullptr, 0, 1));
    const QVector3D normal = sceneNormalOfFineSide(entry);
    EXPECT_NEAR(normal.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(normal.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(normal.z(), -1.0f, 1e-5f);
    EXPECT_EQ(entry.position, QVector3D(5, 6, 7)) << "orientation alone does not move the model";
}

// The mirrored cases use one or three mirrors, both odd, so each of them takes the branch that
// flips the normal in sceneNormalOfFineSide.
INSTANTIATE_TEST_SUITE_P(
    OrvoInstanceRedirection, FineSideTable,
    ::testing::Values(OrientCase{"plain", QQuaternion(), QVector3D(1, 1, 1), 0},
                      OrientCase{"already turned", QQuaternion::fromEulerAngles(20, 35, 50), QVector3D(1, 1, 1), 0},
                      OrientCase{"mirrored in x", QQuaternion::fromEulerAngles(0, 0, 30), QVector3D(1, 1, 1),
                                 OrvoModelInstance::MirrorX},
                      OrientCase{"mirrored in z", QQuaternion(), QVector3D(1, 1, 1), OrvoModelInstance::MirrorZ},
                      OrientCase{"mirrored in all three", QQuaternion::fromEulerAngles(10, 0, 70), QVector3D(1, 1, 1),
                                 7},
                      OrientCase{"scaled unevenly and turned", QQuaternion::fromEulerAngles(25, -40, 15),
                                 QVector3D(1, 3, 0.5f), 0},
                      OrientCase{"scaled unevenly, turned and mirrored", QQuaternion::fromEulerAngles(-30, 15, 60),
                                 QVector3D(2, 0.5f, 1.5f), OrvoModelInstance::MirrorY}),
    CaseNames::byName);

// The rotation is compared component by component, so it must still be the identity itself. The
// negated quaternion, which describes the same turn, would fail.
TEST(OrvoInstanceRedirection, AnUnrotatedCubeTiesAndKeepsItsRotation)
{
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(MeshFileHelpers::cubeMesh(), ArrangeTest::copyKey(0));
    OrvoInstanceRedirection redirection;
    ASSERT_TRUE(redirection.autoOrient(entry, nullptr, 0, 1));
    // Six groups of two: the first in key order, (0, 0, -1), already faces down.
    EXPECT_EQ(entry.rotation, QQuaternion());
}

// Having nothing to orient counts as success. The return value false is what the tests below
// expect of a cancelled run, so a caller can tell the two apart.
TEST(OrvoInstanceRedirection, AnEmptyMeshTurnsNothing)
{
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(IndexedMesh(), ArrangeTest::copyKey(0), QVector3D(),
                                                    QQuaternion::fromEulerAngles(10, 20, 30));
    const QQuaternion before = entry.rotation;
    OrvoInstanceRedirection redirection;
    EXPECT_TRUE(redirection.autoOrient(entry, nullptr, 0, 1));
    EXPECT_EQ(entry.rotation, before);
}

TEST(OrvoInstanceRedirection, ACancelInTheChoicePassLeavesTheModelUnturned)
{
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(boxWithFineSide(), ArrangeTest::copyKey(0));
    OrvoInstanceRedirection redirection;
    ProbeHandler handler;
    handler.stage = 1;
    handler.stageCount = 1;
    handler.redirection = &redirection;
    handler.cancelAt = 0.5f;  // the choice pass reports from one half on
    EXPECT_FALSE(redirection.autoOrient(entry, &handler, 0, 1));
    EXPECT_EQ(entry.rotation, QQuaternion());
    ASSERT_FALSE(handler.reports.empty());
    // Shows that the run got as far as the second half before it stopped. An earlier abort would
    // also leave the model unturned and would pass the checks above.
    EXPECT_GE(*std::max_element(handler.reports.begin(), handler.reports.end()), 0.5f);
    // A cancelled run ends by setting the progress back to zero. As 0 is below cancelAt, this last
    // report raises no new cancel.
    EXPECT_EQ(handler.reports.back(), 0.0f);
}

// autoOrient does not clear a pending cancel when it starts; the request stands until reset().
// Code that reuses the object after a cancel has to call reset() first, or the next model is
// refused too.
TEST(OrvoInstanceRedirection, ACancelRaisedBeforeTheCallHolds)
{
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(boxWithFineSide(), ArrangeTest::copyKey(0));
    OrvoInstanceRedirection redirection;
    redirection.cancel();
    EXPECT_FALSE(redirection.autoOrient(entry, nullptr, 0, 1)) << "a cancel between two models is not lost";
    redirection.reset();
    EXPECT_TRUE(redirection.autoOrient(entry, nullptr, 0, 1));
}

TEST(OrvoInstanceRedirection, ProgressStaysInTheModelsShare)
{
    IndexedMesh big = MeshFileHelpers::sphereMesh(200000);
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(big, ArrangeTest::copyKey(0));
    OrvoInstanceRedirection redirection;
    ProbeHandler handler;
    handler.stage = 1;
    handler.stageCount = 1;
    // Model index 2 of 4, counted from zero, owns the share from 2/4 to 3/4, which gives the
    // bounds 0.5 and 0.75 below.
    ASSERT_TRUE(redirection.autoOrient(entry, &handler, 2, 4));
    ASSERT_FALSE(handler.reports.empty());
    for (float r : handler.reports) {
        EXPECT_GE(r, 0.5f);
        EXPECT_LE(r, 0.75f);
    }
    // At most about a hundred reports per pass.
    EXPECT_LE(handler.reports.size(), 60u);
}

// R = Rz(c) Ry(b) Rx(a): b = -asin(R20), a = atan2(R21, R22), c = atan2(R10, R00).
QVector3D tiltAnglesOf(const QQuaternion& q)
{
    // The angles are unique only while b stays inside +-90 degrees, where cos(b) is positive and
    // cancels out of both atan2 calls. The tilts about Y are a few degrees, far from that limit.
    // For b = -5, R20 is sin(5) = 0.087, and the negated arcsine gives -5 again.
    const QMatrix3x3 r = q.toRotationMatrix();
    const double toDegrees = 180.0 / 3.14159265358979323846;
    return QVector3D(float(std::atan2(r(2, 1), r(2, 2)) * toDegrees), float(-std::asin(r(2, 0)) * toDegrees),
                     float(std::atan2(r(1, 0), r(0, 0)) * toDegrees));
}

TEST(OrvoInstanceRedirection, SeededTiltsStayInTheirRanges)
{
    // The fixed seed makes each run draw the same values. The lambda holds the shared pointer by
    // value, so copies of it keep the generator alive and advance one common state.
    auto generator = std::make_shared<QRandomGenerator64>(20261217u);
    OrvoInstanceRedirection redirection;
    redirection.setRandomSource([generator] { return std::uint32_t(generator->generate()); });
    std::set<int> seen[3];
    for (int i = 0; i < 10000; ++i) {
        // A fresh entry in each round keeps the tilts from adding up, so the angles read back are
        // those of a single call.
        ArrangeSnapshot entry;
        redirection.perturbRotation(entry);
        const QVector3D angles = tiltAnglesOf(entry.rotation);
        for (int axis = 0; axis < 3; ++axis) {
            const float rounded = std::round(angles[axis]);
            ASSERT_NEAR(angles[axis], rounded, 1e-3f) << "whole degrees";
            seen[axis].insert(int(rounded));
        }
    }
    // Comparing whole sets checks both directions: no angle falls outside its range, and each
    // whole degree in it does occur. With 10000 rounds, an evenly drawn value is practically
    // certain to turn up.
    EXPECT_EQ(seen[0], (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(seen[1], (std::set<int>{-6, -5, -4}));
    EXPECT_EQ(seen[2], (std::set<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(OrvoInstanceRedirection, TheTiltComesAfterTheCurrentRotation)
{
    // One draw is used per axis, in the order X, Y, Z, and counts up from the low end of that
    // axis' range: 5 + 3 = 8, -6 + 1 = -5 and 10 + 7 = 17.
    std::vector<std::uint32_t> draws{3, 1, 7};  // 8 about X, -5 about Y, 17 about Z
    std::size_t next = 0;
    OrvoInstanceRedirection redirection;
    redirection.setRandomSource([&] { return draws[next++ % draws.size()]; });
    ArrangeSnapshot entry;
    // A turn about a slanted axis does not commute with the tilt, so applying the two in the wrong
    // order changes the result.
    entry.rotation = QQuaternion::fromAxisAndAngle(1, 1, 0, 40);
    redirection.perturbRotation(entry);
    // If the new rotation is tilt * old, multiplying by the inverse of old on the right leaves the
    // bare tilt. With old * tilt the product would be a tilt about turned axes, and the angles
    // would not match.
    const QVector3D angles = tiltAnglesOf(entry.rotation * QQuaternion::fromAxisAndAngle(1, 1, 0, 40).inverted());
    EXPECT_NEAR(angles.x(), 8.0f, 1e-3f);
    EXPECT_NEAR(angles.y(), -5.0f, 1e-3f);
    EXPECT_NEAR(angles.z(), 17.0f, 1e-3f);
}

}  // namespace
