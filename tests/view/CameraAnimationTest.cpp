// Animated camera moves: the camera callback's targets, the moves built for
// the view presets, and what a move started during another one does.
#include "scene/BasicAnimationManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoUpdateVisitor.h"
#include "scene/TemplateChannel.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoCameraDistanceUpdater.h"
#include "view/OrvoWorldViewTransfrom.h"
#include "view/UpdateOrvoWorldViewTransfrom.h"

#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include <vector>

namespace {

// Stands where the world view stands: keeps the distance it is given.
class DistanceKeeper : public OrvoCameraDistanceUpdater
{
public:
    // Keeps the last value as the start of the next move, and the whole history so that tests can
    // count how often a distance was applied.
    void applyCameraDistance(float d) override
    {
        distance = d;
        applied.push_back(d);
    }
    float distance = 500.0f;
    std::vector<float> applied;
};

// The view's animated part of the tree: a top group running the manager over
// the camera node with its "TrayAnimation" callback.
struct CameraRig {
    // The manager sits above the camera so that one traversal runs both. Tests expect a single
    // tick to show that instant's values on the camera.
    CameraRig()
    {
        top->setUpdateCallback(manager);
        top->addChild(camera);
        camera->setUpdateCallback(callback);
    }
    void move(const OrvoCameraPose& to, double now)
    {
        // The previous move is handed over together with the new goal, so that it can be taken out
        // of the manager; it is null on the first call. The start distance comes from the keeper,
        // 500 in a new rig.
        current = OrvoCameraAnimation::moveCamera(*manager, current, *camera, view.distance, to, now);
    }
    // The view's tick: traverses only while the current move plays.
    bool tick(double now)
    {
        // Whether the move plays is asked before the time advances. The first tick past the end
        // therefore still traverses and applies the final values, and the one after it returns
        // false, which ends the loops in the tests.
        if (!manager->isPlaying(current))
            return false;
        visitor.setTime(now);
        top->accept(visitor);
        return true;
    }
    QMatrix4x4 picture() const
    {
        QMatrix4x4 m;
        camera->computeLocalToWorldMatrix(m);
        return m;
    }

    // Must stay ahead of the callback, whose initialiser takes its address.
    DistanceKeeper view;
    QSharedPointer<OrvoGroup> top = QSharedPointer<OrvoGroup>::create();
    QSharedPointer<OrvoWorldViewTransfrom> camera = QSharedPointer<OrvoWorldViewTransfrom>::create();
    QSharedPointer<BasicAnimationManager> manager = QSharedPointer<BasicAnimationManager>::create();
    QSharedPointer<UpdateOrvoWorldViewTransfrom> callback =
        QSharedPointer<UpdateOrvoWorldViewTransfrom>::create(OrvoCameraAnimation::targetName(), &view);
    OrvoUpdateVisitor visitor;
    QSharedPointer<OrvoAnimation> current;
};

bool sameRotation(const QQuaternion& a, const QQuaternion& b, float eps = 1e-5f)
{
    // A quaternion and its negative are the same rotation, hence the absolute dot product. That
    // product is the cosine of half the angle between the two, so the default tolerance lets
    // through about half a degree.
    return std::abs(std::abs(QQuaternion::dotProduct(a, b)) - 1.0f) < eps;
}

float largestDifference(const QMatrix4x4& a, const QMatrix4x4& b)
{
    float worst = 0.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(a(r, c) - b(r, c)));
    }
    return worst;
}

// Degrees about X, Y and Z, with the Z turn applied first. A full 360 about X is no turn, but its
// quaternion is -1 and not 1, so results have to be compared without regard to sign.
const QVector3D TopAngles(360, 0, 180);
const QVector3D FrontAngles(270, 0, 180);

TEST(CameraMove, TheDistanceRunsLinearlyAndEndsOnTheRequestedValue)
{
    CameraRig rig;
    // Moves last 0.3 seconds. From 500 at 2.0 to 1000 at 2.3, the tick at 2.15 is halfway, 750;
    // the one at 2.31 is past the end and must hold at 1000.
    rig.move({OrvoWorldViewTransfrom::homeRotation(), QVector3D(), 1000.0f}, 2.0);
    ASSERT_TRUE(rig.tick(2.15));
    EXPECT_NEAR(rig.view.distance, 750.0f, 0.01f);
    ASSERT_TRUE(rig.tick(2.31));
    EXPECT_FLOAT_EQ(rig.view.distance, 1000.0f);
    // Ended: the tick no longer traverses, and nothing more is applied.
    EXPECT_FALSE(rig.tick(2.35));
    EXPECT_EQ(rig.view.applied.size(), 2u);
}

TEST(CameraMove, ThePresetEndsExactlyOnItsValues)
{
    CameraRig rig;
    rig.camera->setPosition(QVector3D(12, -7, 0));
    rig.move({OrvoCameraAnimation::presetRotation(TopAngles), QVector3D(0, 60, 0), 780.0f}, 0.0);
    // The ticks do all the work, so the body is empty. Step 18 is at 0.288 and step 19 at 0.304,
    // so no tick hits 0.3 itself and the exact end values depend on the overshoot being held at
    // the goal.
    for (double t = 0.016; rig.tick(t); t += 0.016) {
    }
    EXPECT_EQ(rig.camera->getPosition(), QVector3D(0, 60, 0));
    EXPECT_TRUE(sameRotation(rig.camera->getRotation(), QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 360.0f)
                                                            * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 180.0f)));
    EXPECT_FLOAT_EQ(rig.view.distance, 780.0f);

    // Home after that: exactly the picture of a reset camera.
    rig.move({OrvoCameraAnimation::presetRotation(QVector3D(295, 0, 205)), QVector3D(), 780.0f}, 1.0);
    for (double t = 1.016; rig.tick(t); t += 0.016) {
    }
    OrvoWorldViewTransfrom reset;
    QMatrix4x4 home;
    reset.computeLocalToWorldMatrix(home);
    EXPECT_LT(largestDifference(rig.picture(), home), 1e-5f);
}

TEST(CameraMove, IntermediateRotationsFollowTheSphericalPathAtUnitLength)
{
    CameraRig rig;
    const QQuaternion from = rig.camera->getRotation();
    const QQuaternion to = OrvoCameraAnimation::presetRotation(FrontAngles);
    rig.move({to, QVector3D(0, -40, 0), 500.0f}, 0.0);
    // All times lie inside the 0.3 second move, so each tick traverses; 0.1 is a third of the way.
    // Mixing the quaternions linearly without normalising would shorten them between the ends,
    // which the length check would catch.
    for (double t : {0.05, 0.1, 0.15, 0.2, 0.25}) {
        ASSERT_TRUE(rig.tick(t));
        const QQuaternion q = rig.camera->getRotation();
        EXPECT_NEAR(q.length(), 1.0f, 1e-5f) << t;
        EXPECT_TRUE(sameRotation(q, QQuaternion::slerp(from, to, float(t / 0.3)), 1e-4f)) << t;
    }
}

TEST(CameraMove, StartsFromThePictureEvenAfterAPivotWasSet)
{
    CameraRig rig;
    rig.camera->setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -30) * OrvoWorldViewTransfrom::homeRotation());
    rig.camera->setPosition(QVector3D(8, -5, 0));
    rig.camera->setRotationCentre(QVector3D(25, -10, 3));  // the rotation now sits in the baked matrix
    ASSERT_TRUE(rig.camera->getRotation().isIdentity());
    const QMatrix4x4 before = rig.picture();
    rig.move({OrvoCameraAnimation::presetRotation(TopAngles), QVector3D(0, 60, 0), 900.0f}, 5.0);
    // A tick at the very start time shows the move's first picture, which must equal the one
    // before it although the pose is now held differently: centre and baked matrix are cleared,
    // and their effect has gone into rotation and position. A baked matrix left behind would shift
    // the preset's end.
    ASSERT_TRUE(rig.tick(5.0));
    EXPECT_LT(largestDifference(rig.picture(), before), 1e-4f);
    EXPECT_EQ(rig.camera->getRotationCentre(), QVector3D());
    EXPECT_TRUE(rig.camera->getBakedMatrix().isIdentity());
}

TEST(CameraMove, APresetStartedMidMoveGoesOnFromThePictureAndNeverJumpsBack)
{
    CameraRig rig;
    rig.move({OrvoCameraAnimation::presetRotation(FrontAngles), QVector3D(0, -40, 0), 1000.0f}, 0.0);
    // A third of the way through the first move: the distance is about 666.7 and the position
    // about (0, -13.3, 0).
    ASSERT_TRUE(rig.tick(0.1));
    const QMatrix4x4 midway = rig.picture();
    const QVector3D midPosition = rig.camera->getPosition();
    const float midDistance = rig.view.distance;
    const QSharedPointer<OrvoAnimation> first = rig.current;

    rig.move({OrvoCameraAnimation::presetRotation(TopAngles), QVector3D(0, 60, 0), 600.0f}, 0.1);
    // Stopping the first move is not enough. Left registered, it would remain in the manager
    // beside the new move, which drives the same camera.
    EXPECT_FALSE(rig.manager->isPlaying(first));
    EXPECT_FALSE(rig.manager->isRegistered(first));
    ASSERT_TRUE(rig.tick(0.1));
    EXPECT_LT(largestDifference(rig.picture(), midway), 1e-4f);
    EXPECT_FLOAT_EQ(rig.view.distance, midDistance);

    // Only the new move drives the camera from here: a third of the way at 0.2.
    ASSERT_TRUE(rig.tick(0.2));
    // The second move counts from where the first was interrupted, so y goes from about -13.3 to
    // 11.1 and the distance from 666.7 to about 644.4.
    const QVector3D expected = midPosition + (QVector3D(0, 60, 0) - midPosition) / 3.0f;
    EXPECT_LT((rig.camera->getPosition() - expected).length(), 1e-3f);
    EXPECT_NEAR(rig.view.distance, midDistance + (600.0f - midDistance) / 3.0f, 0.01f);

    ASSERT_TRUE(rig.tick(0.41));
    EXPECT_EQ(rig.camera->getPosition(), QVector3D(0, 60, 0));
    EXPECT_FLOAT_EQ(rig.view.distance, 600.0f);
    EXPECT_FALSE(rig.tick(0.43));
}

TEST(CameraCallback, ATraversalWithoutAMoveLeavesTheCameraAlone)
{
    CameraRig rig;
    rig.camera->setPosition(QVector3D(3, 4, 0));
    rig.visitor.setTime(1.0);
    // Traverses directly, because tick() does not traverse when no move is playing.
    rig.top->accept(rig.visitor);
    EXPECT_EQ(rig.camera->getPosition(), QVector3D(3, 4, 0));
    EXPECT_TRUE(sameRotation(rig.camera->getRotation(), OrvoWorldViewTransfrom::homeRotation()));
    EXPECT_TRUE(rig.view.applied.empty());

    // The same after a move has ended.
    rig.move({QQuaternion(), QVector3D(1, 1, 0), 800.0f}, 1.0);
    // One tick beyond the end at 1.3 finishes the move and applies the distance once. The position
    // set by hand afterwards must survive, so the callback may not write the finished move's
    // values again.
    rig.tick(1.5);
    rig.camera->setPosition(QVector3D(9, 9, 0));
    rig.visitor.setTime(2.0);
    rig.top->accept(rig.visitor);
    EXPECT_EQ(rig.camera->getPosition(), QVector3D(9, 9, 0));
    EXPECT_EQ(rig.view.applied.size(), 1u);
}

TEST(CameraCallback, OnANodeThatIsNoCameraOnlyTheDistanceIsApplied)
{
    DistanceKeeper view;
    UpdateOrvoWorldViewTransfrom callback(QStringLiteral("TrayAnimation"), &view);
    // Values go straight into the targets, with no channel or manager involved. The group cannot
    // take the rotation, but the distance goes to the view and does not depend on the node.
    callback.cameraDistanceTarget()->update(1.0f, 321.0f, 0);
    callback.rotateTarget()->update(1.0f, QQuaternion::fromAxisAndAngle(0, 0, 1, 40), 0);
    OrvoGroup plain;
    OrvoUpdateVisitor visitor;
    callback(&plain, &visitor);
    EXPECT_EQ(view.applied, std::vector<float>{321.0f});
    // Without a visitor nothing is applied, so the count stays at one.
    callback(&plain, nullptr);
    EXPECT_EQ(view.applied.size(), 1u);

    // The reverse case: with no view to receive a distance, the camera node still gets its
    // position.
    UpdateOrvoWorldViewTransfrom withoutView(QStringLiteral("TrayAnimation"), nullptr);
    withoutView.positionTarget()->update(1.0f, QVector3D(5, 0, 0), 0);
    OrvoWorldViewTransfrom camera;
    withoutView(&camera, &visitor);
    EXPECT_EQ(camera.getPosition(), QVector3D(5, 0, 0));
}

// Global because Qt's message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_debugLines;

void keepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        g_debugLines.append(message);
}

TEST(CameraCallback, LinksChannelsByNameAndValueType)
{
    g_debugLines.clear();
    // Debug output of a category is dropped unless enabled, and the refusal is checked through
    // that output.
    QLoggingCategory::setFilterRules(QStringLiteral("kestova.view.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);

    UpdateOrvoWorldViewTransfrom callback(QStringLiteral("TrayAnimation"), nullptr);
    OrvoFloatLinearChannel distance;
    distance.setName(QStringLiteral("cameraDistance"));
    // A known name with the wrong value type: the rotation target holds a quaternion, so a float
    // channel must be refused and left without a target.
    OrvoFloatLinearChannel rotateAsFloat;
    rotateAsFloat.setName(QStringLiteral("rotate"));
    OrvoVec3LinearChannel unknown;
    unknown.setName(QStringLiteral("Position"));
    const bool linkedDistance = callback.linkChannel(&distance);
    const bool linkedRotate = callback.linkChannel(&rotateAsFloat);
    const bool linkedUnknown = callback.linkChannel(&unknown);

    // The links were stored as plain results so that the previous handler is back before any
    // expectation is checked.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_TRUE(linkedDistance);
    EXPECT_EQ(distance.getTarget(), callback.cameraDistanceTarget());
    EXPECT_FALSE(linkedRotate);
    EXPECT_TRUE(rotateAsFloat.getTarget().isNull());
    EXPECT_FALSE(linkedUnknown);
    // Two channels were refused, yet exactly one line is expected. The text is compared literally,
    // so its wording has to stay as it is.
    EXPECT_EQ(g_debugLines, QStringList{"do not contains a valid symbolic name for channel."});
}

struct RotationCase {
    const char* name;
    QQuaternion rotation;
};

// Found by GoogleTest through the namespace of the type, so it must stay beside RotationCase.
void PrintTo(const RotationCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class MatrixRotation : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(MatrixRotation, GivesBackTheUnitQuaternionOfTheRotationPart)
{
    const QQuaternion q = GetParam().rotation;
    QMatrix4x4 m(q.toRotationMatrix());
    m.setColumn(3, QVector4D(40, -3, 7, 1));  // the translation plays no part
    const QQuaternion back = quaternionFromMatrix(m);
    EXPECT_NEAR(back.length(), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(back, q)) << back.scalar() << " " << back.x() << " " << back.y() << " " << back.z();
}

// The half turns are the hard cases: the scalar part is 0 there, so a conversion that divides by
// it fails, and each axis makes a different component the largest. The oblique case has a negative
// scalar, cos 125 degrees or about -0.57, so the result may come back with the opposite sign.
INSTANTIATE_TEST_SUITE_P(
    Rotations, MatrixRotation,
    ::testing::Values(RotationCase{"identity", QQuaternion()},
                      RotationCase{"quarter about x", QQuaternion::fromAxisAndAngle(1, 0, 0, 90)},
                      RotationCase{"half about x", QQuaternion::fromAxisAndAngle(1, 0, 0, 180)},
                      RotationCase{"half about y", QQuaternion::fromAxisAndAngle(0, 1, 0, 180)},
                      RotationCase{"half about z", QQuaternion::fromAxisAndAngle(0, 0, 1, 180)},
                      RotationCase{"home", OrvoWorldViewTransfrom::homeRotation()},
                      RotationCase{"oblique", QQuaternion::fromAxisAndAngle(QVector3D(1, 2, 3).normalized(), 250)}),
    CaseNames::byName);

}  // namespace
