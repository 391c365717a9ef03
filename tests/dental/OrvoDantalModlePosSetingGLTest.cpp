// Recognition and orientation of generated arches rendered with a real
// OpenGL context: every arch is recognised, lies on its base, and is turned
// into the standard direction (ends along x, opening toward -y).
#include "dental/OrvoDantalModlePosSeting.h"

#include "DentalTestHelpers.h"
#include "common/CaseNames.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTest>

#include <cmath>
#include <memory>
#include <ostream>

namespace {

// Rounding can push the dot product of unit vectors just past 1, where acos gives NaN, hence the
// clamp.
float degreesBetween(const QVector3D& a, const QVector3D& b)
{
    const float c = QVector3D::dotProduct(a.normalized(), b.normalized());
    return float(std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0 / M_PI);
}

class ArchGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<QOpenGLWidget>();
        view->resize(200, 200);
        view->show();
        // Skipping in SetUp also skips the test body, so a machine without OpenGL reports no
        // failure and pose is not used without a view.
        if (!QTest::qWaitForWindowExposed(view.get(), 30000) || !view->context() || !view->context()->isValid())
            GTEST_SKIP() << "no OpenGL context";
        pose.setView(view.get());
    }

    // What the arrangement does to each model before laying them out.
    void orient(OrvoModelInstance& instance, int mode = 0)
    {
        // Starts from the identity, so a turn left by an earlier call does not enter the analysis.
        instance.setAttitude(QQuaternion());
        pose.analyseInstance(instance, 0, mode);
        // The right factor acts first, so the turn is added on top of the attitude the analysis
        // left. A turn of 9 degrees is skipped, one of -25 is applied.
        if (pose.currentFlag() == OrvoDantalModlePosSeting::RecognisedArch && std::abs(pose.turnAngle()) >= 10)
            instance.setAttitude(pose.standardTurnOf(instance) * instance.getAttitude());
    }

    // Declared before pose, so the view outlives the object that was given its pointer.
    std::unique_ptr<QOpenGLWidget> view;
    OrvoDantalModlePosSeting pose;
};

struct ArchCase
{
    const char* name;
    // Degrees about z built into the mesh, which the recognition has to undo.
    float turn;
    bool upsideDown;
    // Marks the cases whose opening starts within 10 degrees of the standard direction, where a
    // looser check applies if no turn was made.
    bool nearlyStandard = false;
};

void PrintTo(const ArchCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ArchTurns : public ArchGL, public ::testing::WithParamInterface<ArchCase>
{
};

TEST_P(ArchTurns, IsRecognisedLevelledAndTurnedIntoTheStandardDirection)
{
    const ArchCase& c = GetParam();
    auto arch = DentalTest::instanceOf(MeshFileHelpers::archMesh(c.turn, c.upsideDown));
    orient(*arch);
    ASSERT_EQ(pose.currentFlag(), OrvoDantalModlePosSeting::RecognisedArch);
    const QQuaternion attitude = arch->getAttitude();
    // The base normal is in mesh coordinates; turned by the attitude it must point straight down,
    // to within half a degree.
    EXPECT_LT(degreesBetween(attitude.rotatedVector(pose.baseNormal()), QVector3D(0, 0, -1)), 0.5f);
    // The opening in mesh coordinates, where the world sees it now.
    QMatrix4x4 baked;
    // The last rotation added acts first on a vector: flip about x, then turn about z. For 0
    // degrees upside down, (0, -1, 0) becomes (0, 1, 0), so the opening starts at +y in the mesh.
    baked.rotate(c.turn, 0, 0, 1);
    if (c.upsideDown)
        baked.rotate(180, 1, 0, 0);
    const QVector3D opening = attitude.rotatedVector(baked.mapVector(QVector3D(0, -1, 0)));
    if (std::abs(pose.turnAngle()) >= 10) {
        EXPECT_LT(degreesBetween(opening, QVector3D(0, -1, 0)), 3.0f) << "turn " << pose.turnAngle();
    } else if (c.nearlyStandard) {
        // Turns under 10 degrees are left alone: the opening is already close.
        EXPECT_LT(degreesBetween(opening, QVector3D(0, -1, 0)), 13.0f) << "turn " << pose.turnAngle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arches, ArchTurns,
    ::testing::Values(ArchCase{"0 degrees", 0, false, true}, ArchCase{"9 degrees", 9, false, true},
                      ArchCase{"25 degrees", 25, false}, ArchCase{"70 degrees", 70, false},
                      ArchCase{"135 degrees", 135, false}, ArchCase{"minus 120 degrees", -120, false},
                      ArchCase{"180 degrees", 180, false}, ArchCase{"0 degrees upside down", 0, true},
                      ArchCase{"25 degrees upside down", 25, true}, ArchCase{"70 degrees upside down", 70, true},
                      ArchCase{"minus 120 degrees upside down", -120, true},
                      ArchCase{"180 degrees upside down", 180, true}),
    CaseNames::byName);

struct OtherCase
{
    const char* name;
    // Lambdas without captures convert to this pointer, and the mesh is built when the test runs,
    // not when it is registered.
    MeshFileHelpers::IndexedMesh (*mesh)();
};

void PrintTo(const OtherCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class NotArches : public ArchGL, public ::testing::WithParamInterface<OtherCase>
{
};

TEST_P(NotArches, AreNotRecognised)
{
    auto model = DentalTest::instanceOf(GetParam().mesh());
    orient(*model);
    EXPECT_EQ(pose.currentFlag(), OrvoDantalModlePosSeting::NotRecognised);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NotArches,
    ::testing::Values(
        OtherCase{"box", [] { return MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 20, 10)); }},
        OtherCase{"sphere", [] { return MeshFileHelpers::sphereMesh(800, 15); }},
        OtherCase{"straight bar", [] { return MeshFileHelpers::barMesh(60, 8, 5, 20); }},
        OtherCase{"arch too large for the window",
                  [] {
                      // The same arch as the recognised 0 degree case, so the size alone makes the
                      // difference.
                      MeshFileHelpers::IndexedMesh m = MeshFileHelpers::archMesh(0, false);
                      for (QVector3D& v : m.vertices)
                          v *= 2.5f;
                      return m;
                  }}),
    CaseNames::byName);

class MirroredArch : public ArchGL, public ::testing::WithParamInterface<int>
{
};

// The mirror turns the sense of the turn (x or y) or what is down (z); the
// arch must still end base-down and opening toward -y in the world.
TEST_P(MirroredArch, EndsInTheStandardDirectionInTheWorld)
{
    auto arch = DentalTest::instanceOf(MeshFileHelpers::archMesh(70, false));
    // Set before the analysis, which must see the mirrored shape. A quaternion cannot hold a
    // mirror, so the results are checked with the world matrix.
    arch->setMirrorFlags(GetParam());
    orient(*arch);
    ASSERT_EQ(pose.currentFlag(), OrvoDantalModlePosSeting::RecognisedArch);
    QMatrix4x4 world;
    arch->computeLocalToWorldMatrix(world);
    QMatrix4x4 baked;
    baked.rotate(70, 0, 0, 1);
    const QVector3D opening = world.mapVector(baked.mapVector(QVector3D(0, -1, 0)));
    EXPECT_LT(degreesBetween(opening, QVector3D(0, -1, 0)), 3.0f) << "turn " << pose.turnAngle();
    EXPECT_LT(degreesBetween(world.mapVector(pose.baseNormal()), QVector3D(0, 0, -1)), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Flags, MirroredArch,
                         ::testing::Values(int(OrvoModelInstance::MirrorX), int(OrvoModelInstance::MirrorY),
                                           int(OrvoModelInstance::MirrorZ),
                                           int(OrvoModelInstance::MirrorX | OrvoModelInstance::MirrorY)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // gtest allows letters, digits and underscores in these names and
                             // needs them unique, which the flag value provides.
                             return "mirror_flags_" + std::to_string(info.param);
                         });

}  // namespace
