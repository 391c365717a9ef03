// Levelling on the flat base, the minimum-depth turn and the whole run on
// the instance manager, without a view: no model is recognised then, and
// every one takes the fallback orientation.
#include "dental/OrvoDantalModlePosSeting.h"

#include "DentalTestHelpers.h"
#include "common/CaseNames.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <cmath>
#include <ostream>

using DentalTest::Face;

namespace {

// Gives the angle in degrees. Rounding can push the dot product of two unit vectors slightly past
// 1, where acos returns NaN, so the value is clamped first. A null vector normalises to null and
// gives a dot product of 0, hence 90 degrees, so a missing base normal fails the small limits used
// below.
float angleBetween(const QVector3D& a, const QVector3D& b)
{
    const float c = QVector3D::dotProduct(a.normalized(), b.normalized());
    return float(std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0 / M_PI);
}

// Where the levelled model's base normal points in the world.
QVector3D worldBaseNormal(const OrvoDantalModlePosSeting& pose, const OrvoModelInstance& instance)
{
    // The normal is kept in mesh coordinates, so the instance's present attitude carries it into
    // the world. Call this after levelling, since the attitude is read at the time of the call.
    return instance.getAttitude().rotatedVector(pose.baseNormal());
}

// ---- levelling --------------------------------------------------------------

struct LevelCase
{
    const char* name;
    float turn;
    bool upsideDown;
    // The turn about the vertical does not change this value; turning the arch upside down flips
    // its sign.
    QVector3D baseNormal;  // in mesh coordinates
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside LevelCase; otherwise
// a failing case would be printed as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class Levelling : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(Levelling, PutsTheArchOnItsFlatBase)
{
    auto arch = DentalTest::instanceOf(MeshFileHelpers::archMesh(GetParam().turn, GetParam().upsideDown));
    OrvoDantalModlePosSeting pose;
    pose.levelOnFlatBase(*arch);
    // The first check shows that the right face was chosen, the second that the attitude really
    // brings it down. Choosing the opposite face would be 180 degrees off in the first, and a
    // choice that was not applied would show up in the second for the upside-down arches.
    EXPECT_LT(angleBetween(pose.baseNormal(), GetParam().baseNormal), 0.01f);
    EXPECT_LT(angleBetween(worldBaseNormal(pose, *arch), QVector3D(0, 0, -1)), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Arches, Levelling,
                         ::testing::Values(LevelCase{"base down stays", 0, false, {0, 0, -1}},
                                           LevelCase{"base down turned 70 degrees", 70, false, {0, 0, -1}},
                                           LevelCase{"base up is turned over", 0, true, {0, 0, 1}},
                                           LevelCase{"base up turned minus 120 degrees", -120, true, {0, 0, 1}}),
                         CaseNames::byName);

// A 20 x 20 x 10 box below z = 0 whose top (6 triangles, one run of 18
// corners) outweighs its bottom (two runs of 9), every side 2 triangles.
std::vector<Face> topHeavyBox()
{
    // The box spans z = -10 to 0, with its top in the plane z = 0.
    const float h = 10;
    // The ring holds the four corners of the face and the middles of two opposite sides, so six
    // triangles cover the whole square. Taking only from..to lets a caller spread one face over
    // separate stretches of the list. The winding gives a normal along u x v.
    auto fan = [](std::vector<Face>& out, QVector3D c, QVector3D u, QVector3D v, int from, int to) {
        // Six triangles around the face centre c, spanned by u and v.
        const QVector3D ring[6] = {c + u, c + u + v, c - u + v, c - u, c - u - v, c + u - v};
        // The modulo closes the ring: triangle 5 runs from ring[5] back to ring[0].
        for (int k = from; k < to; ++k)
            out.push_back({c, ring[k], ring[(k + 1) % 6]});
    };
    std::vector<Face> faces;
    const QVector3D bottom(0, 0, -h), top(0, 0, 0);
    const QVector3D ux(10, 0, 0), uy(0, 10, 0);
    // Splits the quad along a-c. The corners run anticlockwise seen from outside, so the normals
    // point outwards.
    auto side = [&](QVector3D a, QVector3D b, QVector3D c, QVector3D d) {
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
    };
    // Passing uy before ux makes the normal uy x ux = -z, which is outwards for the bottom. These
    // are faces 0 to 2.
    fan(faces, bottom, uy, ux, 0, 3);
    // This side has to stand between the two halves of the bottom. It breaks them into two runs of
    // three triangles, 9 corners each; written next to each other they would form one run of 18
    // and equal the top.
    side({10, -10, -h}, {10, 10, -h}, {10, 10, 0}, {10, -10, 0});
    fan(faces, bottom, uy, ux, 3, 6);
    side({-10, 10, -h}, {-10, -10, -h}, {-10, -10, 0}, {-10, 10, 0});
    // All six triangles in a row with normal +z make the single run of 18 corners.
    fan(faces, top, ux, uy, 0, 6);
    side({10, 10, -h}, {-10, 10, -h}, {-10, 10, 0}, {10, 10, 0});
    side({-10, -10, -h}, {10, -10, -h}, {10, -10, 0}, {-10, -10, 0});
    return faces;
}

TEST(LevellingCandidates, EachRegionIsTestedWithItsOwnCorner)
{
    // Sorted apart, the top's normal would be read with a bottom corner that
    // lands at the box top after the turn, and the box would be flipped back.
    auto box = DentalTest::instanceOfFaces(topHeavyBox());
    OrvoDantalModlePosSeting pose;
    pose.levelOnFlatBase(*box);
    // The expected +z is the top face, whose 18 corners beat either bottom run of 9. The next
    // check then needs the box to be turned over, so that this normal ends up pointing at the
    // tray.
    EXPECT_LT(angleBetween(pose.baseNormal(), QVector3D(0, 0, 1)), 0.01f);
    EXPECT_LT(angleBetween(worldBaseNormal(pose, *box), QVector3D(0, 0, -1)), 0.01f);
}

TEST(LevellingCandidates, WithoutARunOfMoreThanFiveCornersTheModelIsNotTurned)
{
    auto cube = DentalTest::boxInstance(QVector3D(10, 20, 30));
    // Starting from a tilted attitude matters: the identity expected below then shows that
    // levelling clears an earlier turn even when it finds no base. From an untouched attitude the
    // check would pass without any work done.
    cube->setAttitude(QQuaternion::fromAxisAndAngle(QVector3D(1, 1, 0), 30));
    OrvoDantalModlePosSeting pose;
    pose.levelOnFlatBase(*cube);
    // A null normal is how a caller can tell that no flat base was found.
    EXPECT_TRUE(pose.baseNormal().isNull());
    EXPECT_TRUE(cube->getAttitude().isIdentity());
}

TEST(LevellingCandidates, ALoneCandidateIsTakenWhateverTheFlipTestSays)
{
    // Only the top is one run; placed high, its corner lands at z = height
    // after the turn, which alone would flip the choice.
    std::vector<Face> faces = topHeavyBox();
    // Faces 0 to 2 are the first half of the bottom, so this takes its last triangle and leaves
    // two, which is 6 corners.
    faces.erase(faces.begin() + 2);  // the bottom's runs drop to 6 corners each
    // The index counts in the list already shortened by one: the second half now sits at 4 to 6,
    // and 5 is its middle triangle. Swapping the two erasures would remove different faces.
    faces.erase(faces.begin() + 5);
    auto box = DentalTest::instanceOfFaces(faces);
    box->setPosition(QVector3D(0, 0, 30));
    OrvoDantalModlePosSeting pose;
    pose.levelOnFlatBase(*box);
    EXPECT_LT(angleBetween(pose.baseNormal(), QVector3D(0, 0, 1)), 0.01f);
}

TEST(LevellingCandidates, AnInstanceWithoutAMeshIsLeftAlone)
{
    OrvoModelInstance empty;
    OrvoDantalModlePosSeting pose;
    // Without a mesh there are no faces to compare, so the call has to return with the normal
    // still null.
    pose.levelOnFlatBase(empty);
    EXPECT_TRUE(pose.baseNormal().isNull());
    EXPECT_EQ(OrvoDantalModlePosSeting::meshOf(empty), nullptr);
}

// ---- minimum depth ----------------------------------------------------------

TEST(MinimumDepth, ABarTurnedBy33DegreesEndsAlongX)
{
    // At 33 degrees the bar's box is about 60 sin 33 + 8 cos 33 = 39.4 mm deep and 54.7 mm wide.
    // The least depth, 8 mm, is reached when the long side lies along x.
    auto bar = DentalTest::instanceOf(MeshFileHelpers::barMesh(60, 8, 5, 33));
    OrvoDantalModlePosSeting pose;
    pose.orientByMinimumDepth(*bar);
    const OrvoBoundingBox box = bar->getBound();
    // A leftover angle adds about 60 times its sine to the depth, so 0.05 mm allows less than 0.05
    // degrees of error.
    EXPECT_NEAR(box.yMax() - box.yMin(), 8.0f, 0.05f);
    EXPECT_NEAR(box.xMax() - box.xMin(), 60.0f, 0.05f);
}

TEST(MinimumDepth, AtZeroDegreesTheSearchTurnsNothing)
{
    auto bar = DentalTest::instanceOf(MeshFileHelpers::barMesh(60, 8, 5, 0));
    OrvoDantalModlePosSeting pose;
    pose.orientByMinimumDepth(*bar);
    // The search comes back to the start; without a view there is no test
    // image and so no half turn either.
    const QVector3D x = bar->getAttitude().rotatedVector(QVector3D(1, 0, 0));
    // The sign matters here: a half turn about z would give -1, yet leave the bar's extents as
    // they were. The z axis is checked as well, because a roll about x would not change this
    // component.
    EXPECT_NEAR(x.x(), 1.0f, 1e-4f);
    EXPECT_NEAR(bar->getAttitude().rotatedVector(QVector3D(0, 0, 1)).z(), 1.0f, 1e-4f);
}

// ---- the run on the manager -------------------------------------------------

class DentalRun : public ::testing::Test
{
protected:
    // The manager is a single object shared by every test in the program, so the fixture lends it
    // its own undo stack and a fixed tray and takes both back in TearDown.
    void SetUp() override
    {
        manager().setUndoStack(&stack);
        manager().setBuildAreaSource([] { return QVector3D(192, 120, 200); });
        pose.setManager(&manager());
    }
    void TearDown() override
    {
        // The scene is emptied so that the next test starts without models. The stack pointer must
        // then be cleared, because the stack is a member that dies with the fixture while the
        // manager lives on.
        manager().removeInstances(manager().instanceRecordList());
        manager().setUndoStack(nullptr);
        manager().setBuildAreaSource({});
    }
    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    // Returns the instance it was given, so that a test can place it after it has joined the
    // scene. Such a placement goes straight to the instance and is part of the starting pose, not
    // of the run.
    QSharedPointer<OrvoModelInstance> add(const QSharedPointer<OrvoModelInstance>& instance)
    {
        auto record = spOrvoInstanceRecord::create();
        record->instance = instance;
        record->sourcePath = QStringLiteral("/m/model.stl");
        manager().addInstancesInPlace({record});
        return instance;
    }
    struct Pose
    {
        QVector3D position;
        QQuaternion attitude;
    };
    // Lists the poses in the manager's order; two snapshots can be compared by index as long as no
    // model is added or removed between them.
    QList<Pose> poses() const
    {
        QList<Pose> out;
        for (OrvoModelInstance* instance : manager().instances())
            out.append({instance->getPosition(), instance->getAttitude()});
        return out;
    }
    // Qt compares vectors and quaternions exactly here, without a tolerance. Undo and redo
    // therefore have to restore the very same values; poses recomputed with a rounding difference
    // would fail.
    static bool samePoses(const QList<Pose>& a, const QList<Pose>& b)
    {
        // Checked first, because the loop indexes b with a's length.
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].attitude != b[i].attitude)
                return false;
        return true;
    }

    // A new stack for each test, so its count starts at 0.
    QUndoStack stack;
    OrvoDantalModlePosSeting pose;
};

TEST_F(DentalRun, AnEmptySceneMovesNothingAndMakesNoStep)
{
    // Both modes are run, since each must return early without pushing an empty step.
    pose.arrangeModels(0);
    pose.arrangeModels(1);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(pose.recognisedFlags().isEmpty());
}

TEST_F(DentalRun, OneApplyIsOneUndoStepAndUndoBringsBackEveryPose)
{
    add(DentalTest::boxInstance(QVector3D(40, 20, 10)))->setPosition(QVector3D(30, 30, 5));
    add(DentalTest::instanceOf(MeshFileHelpers::sphereMesh(400, 12)))->setPosition(QVector3D(-30, 10, 12));
    add(DentalTest::instanceOf(MeshFileHelpers::barMesh(60, 8, 5, 33)));
    const QList<Pose> before = poses();
    // Adding the models may have left steps of its own, so the run is measured against this count.
    const int steps = stack.count();
    pose.arrangeModels(0);
    // An assertion rather than an expectation: with any other number of steps, the undo below
    // would not take back exactly one run.
    ASSERT_EQ(stack.count(), steps + 1);
    // One flag for each model; 1 stands for a model that was not recognised.
    EXPECT_EQ(pose.recognisedFlags(), QVector<int>({1, 1, 1})) << "no view, nothing recognised";
    const QList<Pose> arranged = poses();
    // Guards the undo check below, which would pass trivially if the run had moved nothing.
    EXPECT_FALSE(samePoses(before, arranged));
    for (OrvoModelInstance* instance : manager().instances())
        EXPECT_NEAR(instance->getBound().zMin(), 0.0f, 1e-3f) << "every model stands on the tray";
    stack.undo();
    EXPECT_TRUE(samePoses(before, poses()));
    stack.redo();
    EXPECT_TRUE(samePoses(arranged, poses()));
    // Goes back to the starting poses, so that the second run begins from the same scene as the
    // first.
    stack.undo();
    pose.arrangeModels(0);
    EXPECT_TRUE(samePoses(arranged, poses())) << "the same scene gives the same poses";
}

TEST_F(DentalRun, TheTrayIsReadAtEachApply)
{
    add(DentalTest::boxInstance(QVector3D(40, 20, 10)));
    pose.arrangeModels(1);
    EXPECT_EQ(pose.buildArea(), QVector3D(192, 120, 200));
    // Replacing the source is not enough to change buildArea(); the new size has to be picked up
    // by the next run. A size kept from the first run would fail here.
    manager().setBuildAreaSource([] { return QVector3D(300, 200, 150); });
    pose.arrangeModels(1);
    EXPECT_EQ(pose.buildArea(), QVector3D(300, 200, 150));
}

TEST_F(DentalRun, AModelWithoutAMeshIsNotMoved)
{
    auto empty = add(QSharedPointer<OrvoModelInstance>::create());
    empty->setPosition(QVector3D(7, 8, 9));
    add(DentalTest::boxInstance(QVector3D(40, 20, 10)));
    pose.arrangeModels(0);
    EXPECT_EQ(empty->getPosition(), QVector3D(7, 8, 9));
    // Two models are in the scene but one flag is stored: the model without a mesh is left out of
    // the flags, so they cannot be matched by index to the manager's list.
    EXPECT_EQ(pose.recognisedFlags().size(), 1);
}

}  // namespace
