// Transforms: local matrices, bounds and the position shortcut.
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

#include <gtest/gtest.h>

namespace {

// A drawable with known bounds. The points are mapped one by one before the box grows, so the box
// stays tight under rotation, which mapping the corners of a finished box would not ensure.
class PointsDrawable : public OrvoDrawable
{
public:
    explicit PointsDrawable(QList<QVector3D> points) : m_points(std::move(points)) {}
    OrvoBoundingBox computeBound(const QMatrix4x4& m) const override
    {
        OrvoBoundingBox box;
        for (const QVector3D& p : m_points)
            box.expandBy(m.map(p));
        return box;
    }

private:
    QList<QVector3D> m_points;
};

// Compares by component with a tolerance, since rotations leave small rounding errors that an
// exact comparison would reject.
void expectNearVector(const QVector3D& actual, const QVector3D& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5);
    EXPECT_NEAR(actual.z(), expected.z(), 1e-5);
}

}  // namespace

TEST(PositionAttitudeTransform, FreshTransformIsIdentity)
{
    OrvoPositionAttitudeTransfrom pat;
    QMatrix4x4 m;
    pat.computeLocalToWorldMatrix(m);
    EXPECT_TRUE(m.isIdentity());
    pat.addChild(QSharedPointer<PointsDrawable>::create(QList<QVector3D>{{1, 2, 3}, {-1, 0, 4}}));
    // The box takes its three minima first, then its three maxima.
    EXPECT_EQ(pat.getBound(), OrvoBoundingBox(-1, 0, 3, 1, 2, 4));
}

TEST(PositionAttitudeTransform, ScalesThenRotatesThenMoves)
{
    OrvoPositionAttitudeTransfrom pat;
    pat.setScale(QVector3D(2, 1, 1));
    pat.setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    pat.setPosition(QVector3D(10, 0, 0));
    QMatrix4x4 m;
    pat.computeLocalToWorldMatrix(m);
    // (1,0,0) is scaled to (2,0,0), turned to (0,2,0) and moved to (10,2,0). Turning before
    // scaling would end at (10,1,0), because the factor 2 applies to x alone.
    expectNearVector(m.map(QVector3D(1, 0, 0)), QVector3D(10, 2, 0));

    QMatrix4x4 parent;
    parent.translate(0, 0, 5);
    // The local matrix is multiplied onto the one passed in, so the parent's shift by 5 in z acts
    // last.
    pat.computeLocalToWorldMatrix(parent);
    expectNearVector(parent.map(QVector3D(1, 0, 0)), QVector3D(10, 2, 5));
}

TEST(PositionAttitudeTransform, WorldToLocalIgnoresTheMatrixPassedIn)
{
    OrvoPositionAttitudeTransfrom pat;
    pat.setPosition(QVector3D(1, 2, 3));
    pat.setScale(QVector3D(2, 2, 2));
    QMatrix4x4 fromIdentity;
    QMatrix4x4 fromOther;
    fromOther.rotate(33, 1, 0, 0);
    pat.computeWorldToLocalMatrix(fromIdentity);
    pat.computeWorldToLocalMatrix(fromOther);
    // Equal results from an identity and a rotated input show that the argument is overwritten,
    // unlike in the local-to-world direction. The point maps back as ((3,4,5) - (1,2,3)) / 2 =
    // (1,1,1).
    EXPECT_EQ(fromIdentity, fromOther);
    expectNearVector(fromIdentity.map(QVector3D(3, 4, 5)), QVector3D(1, 1, 1));
}

TEST(PositionAttitudeTransform, SetPositionShiftsOwnBoundAndDirtiesParents)
{
    auto parent = spOrvoGroup::create();
    auto pat = spOrvoPositionAttitudeTransfrom::create();
    pat->addChild(QSharedPointer<PointsDrawable>::create(QList<QVector3D>{{0, 0, 0}, {1, 1, 1}}));
    parent->addChild(pat);
    // Both bounds must be computed beforehand; otherwise there would be no valid box to shift and
    // no valid parent bound to invalidate.
    parent->getBound();
    pat->getBound();

    pat->setPosition(QVector3D(5, 0, 0));
    EXPECT_TRUE(pat->isBoundValid());
    EXPECT_EQ(pat->getBound(), OrvoBoundingBox(5, 0, 0, 6, 1, 1));
    EXPECT_FALSE(parent->isBoundValid());
    EXPECT_EQ(parent->getBound(), OrvoBoundingBox(5, 0, 0, 6, 1, 1));

    // Setting the same position again must not shift the box a second time. The parent, made valid
    // by the getBound call just before, is still marked dirty, so an unchanged position is no
    // shortcut for parents.
    pat->setPosition(QVector3D(5, 0, 0));
    EXPECT_EQ(pat->getBound(), OrvoBoundingBox(5, 0, 0, 6, 1, 1));
    EXPECT_FALSE(parent->isBoundValid());
}

TEST(PositionAttitudeTransform, AttitudeAndScaleRecomputeTheBound)
{
    auto pat = spOrvoPositionAttitudeTransfrom::create();
    pat->addChild(QSharedPointer<PointsDrawable>::create(QList<QVector3D>{{0, 0, 0}, {1, 2, 3}}));
    pat->getBound();
    pat->setScale(QVector3D(2, 2, 2));
    EXPECT_FALSE(pat->isBoundValid());
    EXPECT_EQ(pat->getBound(), OrvoBoundingBox(0, 0, 0, 2, 4, 6));
    // Half a turn about z takes the scaled corner (2,4,6) to about (-2,-4,6), hence the tolerance.
    pat->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 180));
    const OrvoBoundingBox box = pat->getBound();
    EXPECT_NEAR(box.xMin(), -2, 1e-5);
    EXPECT_NEAR(box.yMin(), -4, 1e-5);
    EXPECT_NEAR(box.zMax(), 6, 1e-5);
}

TEST(Transform, NestedTransformsComposeIntoTheOuterBound)
{
    auto outer = spOrvoPositionAttitudeTransfrom::create();
    auto inner = spOrvoPositionAttitudeTransfrom::create();
    outer->setPosition(QVector3D(10, 0, 0));
    inner->setScale(QVector3D(3, 3, 3));
    inner->addChild(QSharedPointer<PointsDrawable>::create(QList<QVector3D>{{0, 0, 0}, {1, 1, 1}}));
    outer->addChild(inner);
    // The inner scale acts before the outer move: 1 * 3 + 10 = 13. In the reverse order the move
    // would be scaled too and x would start at 30.
    EXPECT_EQ(outer->getBound(), OrvoBoundingBox(10, 0, 0, 13, 3, 3));
}

TEST(Drawable, WithoutBoundOverrideContributesNothing)
{
    OrvoGroup group;
    group.addChild(spOrvoDrawable::create());
    group.addChild(QSharedPointer<PointsDrawable>::create(QList<QVector3D>{{1, 1, 1}}));
    // A plain drawable has to give an empty box, not a point at the origin, which would stretch
    // the group's box to (0,0,0).
    EXPECT_EQ(group.getBound(), OrvoBoundingBox(1, 1, 1, 1, 1, 1));
}

TEST(BillBoard, FacingMatrixPlacesTheSquareAtItsPositionInScreenUnits)
{
    OrvoBillBoard billboard;
    billboard.setPosition(QVector3D(1, 2, 3));
    billboard.setScale(2.0f);
    billboard.setOffset(QVector3D(5, 0, 0));
    QMatrix4x4 modelView;
    EXPECT_TRUE(billboard.computeMatrix(modelView));
    // The offset is added before scaling: x is (-5 + 5) * 2 + 1 = 1 and y is 5 * 2 + 2 = 12.
    expectNearVector(modelView.map(QVector3D(-5, 5, 0)), QVector3D(1, 12, 3));

    // A rotated view is undone: the square stays screen-aligned.
    QMatrix4x4 rotated;
    rotated.rotate(90, 0, 0, 1);
    billboard.setOffset(QVector3D());
    billboard.setScale(1.0f);
    QMatrix4x4 turned = rotated;
    billboard.computeMatrix(turned);
    // Subtracting the mapped origin removes the translation, leaving the direction of the square's
    // x axis.
    expectNearVector(turned.map(QVector3D(1, 0, 0)) - turned.map(QVector3D(0, 0, 0)), QVector3D(1, 0, 0));
}
