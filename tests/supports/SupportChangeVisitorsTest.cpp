/*
 * Sends change visitors to support nodes through accept() and checks the values, position and
 * scale that result. Bodies, feet, joints and touch balls are updated at once, while a new head or
 * foot mesh is only handed back by result() and takes effect once the caller installs it with
 * setSupportDataAndUpdate(). A visitor meant for another kind of node must leave the node as it
 * was. The nodes are built directly, without a scene or a GL context.
 */
#include "supports/OrvoBodyPositionChangedVistor.h"
#include "supports/OrvoBodyRadiusChangedVistor.h"
#include "supports/OrvoFootDataChangedVistor.h"
#include "supports/OrvoFootPositionChangedVistor.h"
#include "supports/OrvoHeadChangedVistor.h"
#include "supports/OrvoJointPositionChangedVistor.h"
#include "supports/OrvoJointRadiusChangedVistor.h"
#include "supports/OrvoTouchPointPositionChangedVistor.h"
#include "supports/OrvoTouchPointRadiusChangedVistor.h"

#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportFootBuilder.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportChangeVisitors, BodyMoveAndResize)
{
    OrvoSupportBody body(2, QVector3D(0, 0, 4), QVector3D(0, 0, 0), 1.0f);
    // The body is placed at the middle of its two ends and stretched to their distance: ends at z
    // = 8 and z = 2 give position 5 and z scale 6. The 9.0 passed first must not change the
    // diameter, which stays 2.0.
    OrvoBodyPositionChangedVistor move(9.0f, QVector3D(2, 0, 8), QVector3D(2, 0, 2));
    body.accept(move);
    EXPECT_EQ(body.getPosition(), QVector3D(2, 0, 5));
    EXPECT_FLOAT_EQ(body.getScale().z(), 6.0f);
    EXPECT_FLOAT_EQ(body.diameter(), 2.0f);

    OrvoBodyRadiusChangedVistor resize(0.4f, QVector3D(), QVector3D());
    body.accept(resize);
    EXPECT_FLOAT_EQ(body.diameter(), 0.8f);
    EXPECT_FLOAT_EQ(body.getScale().x(), 0.8f);
}

TEST(SupportChangeVisitors, FootResizeRescalesAtOnce)
{
    OrvoSupportFoot foot(1, QVector3D(0, 0, 1), QVector3D(0, 0, 0), 1.0f);
    // The body's radius visitor serves the foot as well: radius 0.6 gives a diameter and x scale
    // of 1.2.
    OrvoBodyRadiusChangedVistor resize(0.6f, QVector3D(), QVector3D());
    foot.accept(resize);
    EXPECT_FLOAT_EQ(foot.diameter(), 1.2f);
    EXPECT_FLOAT_EQ(foot.getScale().x(), 1.2f);
    OrvoFootPositionChangedVistor move(QVector3D(5, 5, 2), QVector3D(5, 5, 0));
    foot.accept(move);
    EXPECT_EQ(foot.getPosition(), QVector3D(5, 5, 1));
}

TEST(SupportChangeVisitors, OtherKindsAreLeftAlone)
{
    OrvoSupportBody body(2, QVector3D(0, 0, 4), QVector3D(0, 0, 0), 1.0f);
    // Kept to show below that the child is still the same mesh and not a rebuilt one.
    const auto mesh = body.getChild(0);
    OrvoFootPositionChangedVistor footMove(QVector3D(9, 9, 9), QVector3D(9, 9, 0));
    OrvoJointPositionChangedVistor jointMove(QVector3D(7, 7, 7));
    body.accept(footMove);
    body.accept(jointMove);
    EXPECT_EQ(body.startPoint(), QVector3D(0, 0, 4));
    EXPECT_EQ(body.getPosition(), QVector3D(0, 0, 2));
    EXPECT_EQ(body.getChild(0), mesh);
}

TEST(SupportChangeVisitors, BallsMoveAndResize)
{
    OrvoSupportJoint joint(QVector3D(1, 1, 1), 1.0f);
    OrvoTouchSupportInstance touch(QVector3D(2, 2, 2), 0.5f);
    OrvoJointPositionChangedVistor jointMove(QVector3D(3, 3, 3));
    OrvoJointRadiusChangedVistor jointSize(1.5f);
    OrvoTouchPointPositionChangedVistor touchMove(QVector3D(4, 4, 4));
    OrvoTouchPointRadiusChangedVistor touchSize(0.25f);
    // Each visitor goes to both balls. The touch visitors come last, so a joint still at (3, 3, 3)
    // shows that they passed it over.
    for (OrvoNodeVistor* v : std::initializer_list<OrvoNodeVistor*>{&jointMove, &jointSize, &touchMove, &touchSize}) {
        joint.accept(*v);
        touch.accept(*v);
    }
    EXPECT_EQ(joint.getPosition(), QVector3D(3, 3, 3));
    // A ball is scaled by its radius, unlike the body and foot, whose x scale is the diameter.
    EXPECT_EQ(joint.getScale(), QVector3D(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(touch.getPosition(), QVector3D(4, 4, 4));
    EXPECT_FLOAT_EQ(touch.radius(), 0.25f);
}

TEST(SupportChangeVisitors, HeadGetsValuesAndANewMeshButMovesOnlyWhenInstalled)
{
    OrvoSupportHead head(QVector3D(0, 0, 10), QVector3D(0, 0, 8), 0.25f, 1.0f);
    head.setEditFlag(true);
    // Holding the old mesh keeps its address from being reused, so the comparison with the new one
    // below is reliable.
    const QSharedPointer<OrvoSupportData> oldMesh = head.supportData();
    const QVector3D oldPosition = head.getPosition();
    OrvoHeadChangedVistor change(QVector3D(5, 0, 12), QVector3D(5, 0, 9), 0.3f, 0.9f);
    head.accept(change);
    EXPECT_EQ(head.startPoint(), QVector3D(5, 0, 12));
    // The head returns the 0.3 it was given unchanged, whereas a body doubles its radius.
    EXPECT_FLOAT_EQ(head.diameter(), 0.3f);
    EXPECT_FLOAT_EQ(head.secondRadius(), 0.9f);
    EXPECT_TRUE(head.editFlag());
    EXPECT_EQ(head.getPosition(), oldPosition);
    ASSERT_TRUE(change.result());
    EXPECT_NE(change.result(), oldMesh);
    EXPECT_EQ(change.result()->triangleCount(), 32);
    EXPECT_FALSE(change.result()->areBuffersBuilt());
    // The new ends are 12 - 9 = 3 apart and the mesh is centred on its origin, so it reaches up to
    // 1.5.
    EXPECT_NEAR(change.result()->boundBox().zMax(), 1.5f, 1e-5);

    // Installing the mesh also moves the head to the middle of its new ends, (12 + 9) / 2 = 10.5,
    // and replaces the old child instead of adding a second.
    head.setSupportDataAndUpdate(change.result());
    EXPECT_EQ(head.getPosition(), QVector3D(5, 0, 10.5f));
    ASSERT_EQ(head.getNumChildren(), 1u);
    EXPECT_EQ(head.getChild(0), change.result());
}

TEST(SupportChangeVisitors, FootMeshByShape)
{
    OrvoSupportFoot foot(1, QVector3D(0, 0, 1), QVector3D(0, 0, 0), 1.0f);
    OrvoFootDataChangedVistor change;
    change.setShape(0);
    foot.accept(change);
    OrvoSupportFootBuilder builder;
    // Separate build(0) calls compare equal, so feet of one shape share a mesh.
    EXPECT_EQ(change.result(), builder.build(0));
    foot.setSupportDataAndUpdate(change.result());
    EXPECT_EQ(foot.supportData(), builder.build(0));
    // Installing a mesh does not touch the shape number: the foot keeps the 1 it was built with
    // while showing the mesh of shape 0.
    EXPECT_EQ(foot.shape(), 1);

    // A joint stripped of its children gives the visitor nothing to work on, so result() must stay
    // empty.
    OrvoSupportJoint bare(QVector3D(), 1.0f);
    bare.removeChildren(0, bare.getNumChildren());
    OrvoFootDataChangedVistor none;
    bare.accept(none);
    EXPECT_FALSE(none.result());
}

}  // namespace
