/*
 * Pins down how support parts turn points and radii into a mesh plus a transform, and how parts
 * and their records refer to each other. Columns of one shape share a mesh and carry their size in
 * the scale, whereas a head builds its size into its own mesh. The factory tests make the same
 * kinds of part through a common interface. The record tests then follow ownership: a part is
 * given its record, the record points back at the part, and dropping the group and the list must
 * free them.
 */
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportBodyBuilder.h"
#include "scene/OrvoSupportBuilder.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportFootBuilder.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"

#include <QMetaType>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace {

constexpr float kSupportEps = 1e-5f;

void expectNear(const QVector3D& actual, const QVector3D& expected, float eps = kSupportEps)
{
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
    EXPECT_NEAR(actual.z(), expected.z(), eps);
}

// Where the part's transform puts a point of its mesh.
QVector3D placed(const OrvoPositionAttitudeTransfrom& part, const QVector3D& local)
{
    QMatrix4x4 m;
    part.computeLocalToWorldMatrix(m);
    return m.map(local);
}

spOrvoSupportPoint record(int type)
{
    auto point = spOrvoSupportPoint::create();
    point->type = type;
    return point;
}

TEST(SupportBody, RunsFromTheEndPointToTheStartPoint)
{
    const QVector3D start(3, 4, 10), end(1, 2, 2);
    OrvoSupportBody body(1, start, end, 0.8f);
    EXPECT_FLOAT_EQ(body.diameter(), 1.6f);
    EXPECT_FLOAT_EQ(body.radius(), 0.8f);
    // The offset is (2, 2, 8), about 8.49 long. That becomes the z scale, while x and y carry the
    // diameter, because the mesh is one unit in each direction.
    const float length = (start - end).length();
    expectNear(body.getScale(), QVector3D(1.6f, 1.6f, length));
    // The unit column spans -0.5..0.5: its +z end lands on the start point.
    expectNear(placed(body, QVector3D(0, 0, 0.5f)), start, 1e-4f);
    expectNear(placed(body, QVector3D(0, 0, -0.5f)), end, 1e-4f);
}

// With no direction between the ends, no rotation can be derived from them; the part must fall
// back to identity and not to NaN.
TEST(SupportBody, CoincidentEndsGiveAFlatColumnWithIdentityAttitude)
{
    OrvoSupportBody body(2, QVector3D(1, 1, 1), QVector3D(1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(body.getScale().z(), 0.0f);
    EXPECT_EQ(body.getAttitude(), QQuaternion());
    expectNear(body.getPosition(), QVector3D(1, 1, 1));
}

// The position is the midpoint of the ends, so it moves from z = 2 to z = 5 once updateGeometry()
// runs. Until then a caller that only used the setters still sees the old placement.
TEST(SupportBody, SettersWaitForUpdateGeometry)
{
    OrvoSupportBody body(1, QVector3D(0, 0, 4), QVector3D(0, 0, 0), 0.5f);
    body.setFirstPoint(QVector3D(0, 0, 10));
    body.setBodyRadius(0.8f);
    expectNear(body.getPosition(), QVector3D(0, 0, 2));
    EXPECT_FLOAT_EQ(body.getScale().x(), 1.0f);
    body.updateGeometry();
    expectNear(body.getPosition(), QVector3D(0, 0, 5));
    EXPECT_FLOAT_EQ(body.getScale().x(), 1.6f);
}

// Unlike a column, a foot does not tilt. Its z scale is still the slanted distance, sqrt(4 + 16)
// or about 4.47, and not the height of 4, and its position is the midpoint.
TEST(SupportFoot, StaysUprightBetweenSlantedPoints)
{
    const QVector3D start(2, 0, 4), end(0, 0, 0);
    OrvoSupportFoot foot(1, start, end, 1.0f);
    EXPECT_EQ(foot.getAttitude(), QQuaternion());
    expectNear(foot.getScale(), QVector3D(2, 2, (start - end).length()));
    expectNear(foot.getPosition(), QVector3D(1, 0, 2));
}

TEST(SupportFoot, NewMeshMovesTheEndsUnderThePositionAndKeepsTheShape)
{
    OrvoSupportFoot foot(1, QVector3D(2, 3, 4), QVector3D(2, 3, 0), 1.0f);
    // The length stays 4, so around z = 2 the ends come out at z = 4 and z = 0 and take x and y
    // from the new position.
    foot.setPosition(QVector3D(7, 8, 2));
    OrvoSupportFootBuilder builder;
    const auto octagon = builder.build(OrvoSupportFootBuilder::OctagonColumn);
    foot.setSupportDataAndUpdate(octagon);
    expectNear(foot.startPoint(), QVector3D(7, 8, 4));
    expectNear(foot.endPoint(), QVector3D(7, 8, 0));
    ASSERT_EQ(foot.getNumChildren(), 1u);
    EXPECT_EQ(foot.getChild(0), octagon);
    EXPECT_EQ(foot.supportData(), octagon);
    EXPECT_EQ(foot.shape(), 1);
}

TEST(SupportHead, StartRadiusEndLandsOnTheStartPoint)
{
    const QVector3D start(0, 5, 10), end(0, 5, 8);
    OrvoSupportHead head(start, end, 0.25f, 1.0f);
    // Radii and length are built into the vertices, so a scale other than 1 would stretch them a
    // second time.
    EXPECT_EQ(head.getScale(), QVector3D(1, 1, 1));
    ASSERT_EQ(head.getNumChildren(), 1u);
    EXPECT_EQ(head.getChild(0), head.supportData());
    const OrvoSupportData& mesh = *head.supportData();
    // Eight triangles in each end fan and two for each of the eight sides: 8 + 8 + 16 = 32.
    EXPECT_EQ(mesh.triangleCount(), 32);
    // Widest at the end point, across the flats 2 r cos(pi/8).
    EXPECT_NEAR(mesh.boundBox().xMax() - mesh.boundBox().xMin(), 2 * 1.0 * std::cos(M_PI / 8), 1e-5);
    expectNear(placed(head, QVector3D(0, 0, 1)), start);
    // For a head diameter() gives back the start radius as passed, not twice that value as a
    // column does.
    EXPECT_FLOAT_EQ(head.diameter(), 0.25f);
    EXPECT_FLOAT_EQ(head.secondRadius(), 1.0f);
}

// Both rings fall on the same points because the length is zero and the radii match; different
// radii would leave a flat band of sides between them.
TEST(SupportHead, FlatHeadWithEqualRadiiLosesItsSides)
{
    OrvoSupportHead head(QVector3D(1, 1, 1), QVector3D(1, 1, 1), 0.5f, 0.5f);
    const OrvoSupportData& mesh = *head.supportData();
    // Top and bottom fans remain, every side has a zero-length edge.
    EXPECT_EQ(mesh.triangleCount(), 16);
    EXPECT_FLOAT_EQ(mesh.boundBox().zMax(), 0.0f);
}

// One NaN coordinate is enough to leave the mesh without triangles. The mesh object itself still
// exists, so isEmpty() can be asked here without a null check.
TEST(SupportHead, NonFiniteInputsLeaveTheMeshEmpty)
{
    const float nan = std::nanf("");
    OrvoSupportHead head(QVector3D(nan, 0, 0), QVector3D(), 0.5f, 1.0f);
    EXPECT_TRUE(head.supportData()->isEmpty());
}

// A ball's scale is its radius, since the mesh has a radius of about 1, and setRadius() applies at
// once, without the updateGeometry() a column needs. With radius 2 the local top at z = 1 lands at
// 6 + 2 * 1 = 8.
TEST(SupportBallParts, RadiusScalesTheSharedBall)
{
    OrvoTouchSupportInstance touch(QVector3D(1, 2, 3), 0.5f);
    OrvoSupportJoint joint(QVector3D(4, 5, 6), 1.0f);
    EXPECT_EQ(touch.getScale(), QVector3D(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(touch.getPosition(), QVector3D(1, 2, 3));
    joint.setRadius(2.0f);
    EXPECT_EQ(joint.getScale(), QVector3D(2, 2, 2));
    EXPECT_FLOAT_EQ(joint.radius(), 2.0f);
    // The joint ball is stored 1..3 high and centred on loading.
    expectNear(placed(joint, QVector3D(0, 0, 1)), QVector3D(4, 5, 8));
}

struct BasePlacement
{
    int baseType;
    float factor;
};

void PrintTo(const BasePlacement& c, std::ostream* os)
{
    *os << "base type " << c.baseType;
}

class SupportBasePlacement : public ::testing::TestWithParam<BasePlacement>
{
};

// The point passed as second argument is replaced by the centre of the feet, (5, 3, 0). With
// height 2 and factor 0.5 the origin sits at z = 1, and with 0.7 at z = 1.4; type 0 is placed like
// type 1.
TEST_P(SupportBasePlacement, SitsOverTheFeetAtItsTypesHeight)
{
    const QList<QVector3D> feet{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
    OrvoSupportBase base(feet, QVector3D(99, 99, 99), GetParam().baseType, 2.0f, 1.0f);
    expectNear(base.centre(), QVector3D(5, 3, 0));
    expectNear(base.getPosition(), QVector3D(5, 3, 2.0f * GetParam().factor));
    EXPECT_TRUE(base.isBuilt());
}

INSTANTIATE_TEST_SUITE_P(Types, SupportBasePlacement,
                         ::testing::Values(BasePlacement{1, 0.7f}, BasePlacement{2, 0.5f}, BasePlacement{3, 0.5f},
                                           BasePlacement{4, 0.5f}, BasePlacement{0, 0.7f}),
                         [](const ::testing::TestParamInfo<BasePlacement>& info) {
                             return "type_" + std::to_string(info.param.baseType);
                         });

// Two feet would do for this type; the height of 0 is what gets the input refused. The part is
// left with an empty mesh, not a null one, and still accepts a record.
TEST(SupportBase, RefusedInputsKeepThePartAndItsRecord)
{
    OrvoSupportBase base({{0, 0, 0}, {5, 0, 0}}, QVector3D(), 2, 0.0f, 1.0f);
    auto point = record(OrvoSupportPoint::Base);
    base.setSupportPoint(point);
    EXPECT_FALSE(base.isBuilt());
    EXPECT_TRUE(base.supportData()->isEmpty());
    EXPECT_EQ(base.supportPoint(), point);
}

// After setPoints() the part still has the centre of the old feet, x = 2, and the same mesh
// object. updateGeometry() then moves it over the single new foot at (20, 20).
TEST(SupportBase, SetPointsAloneChangesNothingElse)
{
    OrvoSupportBase base({{0, 0, 0}, {4, 0, 0}}, QVector3D(), 2, 1.0f, 1.0f);
    const auto mesh = base.supportData();
    base.setPoints({{20, 20, 0}});
    expectNear(base.getPosition(), QVector3D(2, 0, 0.5f));
    EXPECT_EQ(base.supportData(), mesh);
    base.updateGeometry();
    expectNear(base.getPosition(), QVector3D(20, 20, 0.5f));
}

struct TypeTestCase
{
    int type;
    bool touch, body, column, strut, lower;
};

void PrintTo(const TypeTestCase& c, std::ostream* os)
{
    *os << "type " << c.type;
}

class SupportTypeTests : public ::testing::TestWithParam<TypeTestCase>
{
};

TEST_P(SupportTypeTests, ReadTheRecordsPartCode)
{
    const TypeTestCase& c = GetParam();
    OrvoSupportInstance part;
    // A negative type stands for a part without a record. Each test then has to answer false
    // instead of following a null pointer.
    if (c.type >= 0)
        part.setSupportPoint(record(c.type));
    EXPECT_EQ(part.isTouchType(), c.touch);
    EXPECT_EQ(part.isBodyType(), c.body);
    EXPECT_EQ(part.isColumnType(), c.column);
    EXPECT_EQ(part.isStrutType(), c.strut);
    EXPECT_EQ(part.isLowerPartType(), c.lower);
}

// The groups overlap and are not nested: 8 is both touch and lower part, 9 is a body but not a
// column, and 10 is a column and a strut but not a body. Codes 0, 2 and 11 belong to none.
INSTANTIATE_TEST_SUITE_P(Codes, SupportTypeTests,
                         ::testing::Values(TypeTestCase{-1, false, false, false, false, false},
                                           TypeTestCase{0, false, false, false, false, false},
                                           TypeTestCase{1, true, false, false, false, false},
                                           TypeTestCase{2, false, false, false, false, false},
                                           TypeTestCase{4, false, true, true, false, false},
                                           TypeTestCase{5, false, false, false, false, true},
                                           TypeTestCase{6, false, false, false, false, true},
                                           TypeTestCase{7, false, false, false, false, true},
                                           TypeTestCase{8, true, false, false, false, true},
                                           TypeTestCase{9, false, true, false, false, false},
                                           TypeTestCase{10, false, false, true, true, false},
                                           TypeTestCase{11, false, false, false, false, false}),
                         [](const ::testing::TestParamInfo<TypeTestCase>& info) {
                             return info.param.type < 0 ? std::string("no_record")
                                                        : "type_" + std::to_string(info.param.type);
                         });

// Columns of one shape share a mesh whatever their length, as the size sits in the transform. A
// foot with shape 0 gets a mesh of 28 triangles that is separate from the body's. Shape 7 has the
// same vertices as shape 2 but in a different object, so comparing pointers does not recognise
// that fallback.
TEST(SupportMeshes, SharedPerShapeWithFallbacks)
{
    OrvoSupportBody a(2, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    OrvoSupportBody b(2, QVector3D(0, 0, 2), QVector3D(), 1.0f);
    EXPECT_EQ(a.getChild(0), b.getChild(0));

    OrvoSupportFoot column(0, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    EXPECT_NE(column.supportData(), a.getChild(0));
    EXPECT_EQ(column.supportData()->triangleCount(), 28);

    OrvoSupportFoot seven(7, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    OrvoSupportFoot two(2, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    EXPECT_NE(seven.supportData(), two.supportData());
    EXPECT_EQ(*seven.supportData()->vertexArray(), *two.supportData()->vertexArray());

    OrvoSupportFoot cross(1, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    EXPECT_EQ(cross.supportData()->getName(), QStringLiteral("Foot"));
}

// A project may store any body code: the column is still drawn and sliced.
TEST(SupportMeshes, UnknownBodyShapeFallsBackToTheOctagonalColumnAndKeepsItsCode)
{
    OrvoSupportBody octagon(2, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    OrvoSupportBody unknown(-1, QVector3D(0, 0, 1), QVector3D(), 1.0f);
    ASSERT_EQ(unknown.getNumChildren(), 1u);
    EXPECT_EQ(unknown.getChild(0), octagon.getChild(0));
    EXPECT_EQ(unknown.shape(), -1);
}

TEST(SupportMeshes, EveryResourceLoads)
{
    EXPECT_TRUE(OrvoSupportBuilder::resourcesLoaded());
}

// The calls go through the factory's base class, and the parts come back unattached: no model,
// index -1 and no record. Whoever asks for a part has to set these afterwards.
TEST(SupportFactory, MakesEachKindWithoutTouchingModelIndexOrRecord)
{
    OrvoGeneralSupportFactory1 factory;
    OrvoSupportFactory& f = factory;
    const QVector3D s(0, 0, 5), e(0, 0, 1);
    const QList<spOrvoSupportInstance> parts{
        f.createTouchPoint(s, 0.5f),     f.createJoint(e, 1.0f),      f.createHead(s, e, 0.25f, 1.0f),
        f.createBody(1, s, e, 1.0f),     f.createFoot(1, s, e, 1.0f),
        f.createBase({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, QVector3D(), 4, 1.001f, 1.0f),
        f.createBrace(2, s, e, 0.7f, 9.0f)};
    EXPECT_TRUE(parts[0].dynamicCast<OrvoTouchSupportInstance>());
    EXPECT_TRUE(parts[1].dynamicCast<OrvoSupportJoint>());
    EXPECT_TRUE(parts[2].dynamicCast<OrvoSupportHead>());
    EXPECT_TRUE(parts[3].dynamicCast<OrvoSupportBody>());
    EXPECT_TRUE(parts[4].dynamicCast<OrvoSupportFoot>());
    EXPECT_TRUE(parts[5].dynamicCast<OrvoSupportBase>());
    const auto brace = parts[6].dynamicCast<OrvoSupportBody>();
    ASSERT_TRUE(brace);
    // The fourth argument is the radius, 0.7 giving a diameter of 1.4; the 9.0 passed last shows
    // up in neither diameter nor shape.
    EXPECT_FLOAT_EQ(brace->diameter(), 1.4f);
    EXPECT_EQ(brace->shape(), 2);
    for (const spOrvoSupportInstance& part : parts) {
        EXPECT_EQ(part->modelInstance(), nullptr);
        EXPECT_EQ(part->index(), -1);
        EXPECT_FALSE(part->supportPoint());
        EXPECT_EQ(part->getNumChildren(), 1u);
    }
    EXPECT_FALSE(parts[5].staticCast<OrvoSupportBase>()->supportData()->isEmpty());
}

// Radii and length start at -1, which no measured value can be, so an unset field differs from a
// real zero.
TEST(SupportPoint, NewRecordHoldsTheDefaults)
{
    const OrvoSupportPoint p;
    EXPECT_EQ(p.startPoint, QVector3D(0, 0, 0));
    EXPECT_EQ(p.endPoint, QVector3D(0, 0, 0));
    EXPECT_EQ(p.direction, QVector3D(0, 0, 0));
    EXPECT_EQ(p.startRadius, -1.0f);
    EXPECT_EQ(p.endRadius, -1.0f);
    EXPECT_EQ(p.length, -1.0f);
    EXPECT_FALSE(p.visited);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.shape, 1);
    EXPECT_EQ(p.baseType, 1);
    EXPECT_TRUE(p.predecessors.isEmpty() && p.basePoints.isEmpty() && p.braces.isEmpty() && p.bracedBodies.isEmpty());
    EXPECT_TRUE(p.successor.isNull() && p.instance.isNull());
}

// Project files store records field by field; parts built from them must not
// change a bit of the geometry they were built from.
TEST(SupportPoint, BuildingPartsLeavesRecordsBitIdentical)
{
    auto head = record(OrvoSupportPoint::TopHead);
    head->startPoint = QVector3D(0.1f, 0.2f, 10.3f);
    head->endPoint = QVector3D(0.1f, 0.2f, 8.7f);
    head->startRadius = 0.35f;
    head->endRadius = 1.1f;
    head->direction = (head->startPoint - head->endPoint).normalized();
    head->length = (head->startPoint - head->endPoint).length();
    auto base = record(OrvoSupportPoint::Base);
    base->basePoints = {{0.123f, 4.5f, 0}, {7.77f, 1.5f, 0}, {3.3f, 9.1f, 0}, {1e-7f, 2.0f, 0}};
    base->startRadius = 1.0f;
    base->length = 1.001f;
    base->baseType = 4;
    const OrvoSupportPoint headBefore = *head, baseBefore = *base;

    OrvoGeneralSupportFactory1 factory;
    auto headPart = factory.createHead(head->startPoint, head->endPoint, head->startRadius, head->endRadius);
    headPart->setSupportPoint(head);
    auto basePart = factory.createBase(base->basePoints, QVector3D(), base->baseType, base->length, base->startRadius);
    basePart->setSupportPoint(base);
    head->instance = headPart;

    // Compares bytes, because == would treat 0.0 and -0.0 as equal. This suits floats and vectors
    // of three floats, which have no padding between their members.
    const auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(sameBits(head->startPoint, headBefore.startPoint));
    EXPECT_TRUE(sameBits(head->endPoint, headBefore.endPoint));
    EXPECT_TRUE(sameBits(head->startRadius, headBefore.startRadius));
    EXPECT_TRUE(sameBits(head->endRadius, headBefore.endRadius));
    EXPECT_TRUE(sameBits(head->direction, headBefore.direction));
    EXPECT_TRUE(sameBits(head->length, headBefore.length));
    ASSERT_EQ(base->basePoints.size(), baseBefore.basePoints.size());
    for (qsizetype i = 0; i < base->basePoints.size(); ++i)
        EXPECT_TRUE(sameBits(base->basePoints[i], baseBefore.basePoints[i])) << i;
    EXPECT_EQ(base->type, baseBefore.type);
    EXPECT_EQ(base->shape, baseBefore.shape);
    EXPECT_EQ(base->baseType, baseBefore.baseType);
    // The part keeps its own copy of the points, also bit for bit.
    const auto& kept = basePart.staticCast<OrvoSupportBase>()->points();
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(sameBits(kept[i], baseBefore.basePoints[i])) << i;
}

// Parts and records refer to each other in both directions, through part and instance, predecessor
// and successor, brace and column. Were one of these loops made of strong pointers alone, the
// records in it would outlive the group and list and the checks at the end would fail.
TEST(SupportPoint, DroppingTheGroupAndListFreesEveryRecord)
{
    // Weak pointers, so that watching a record does not keep it alive.
    QList<QWeakPointer<OrvoSupportPoint>> watched;
    QWeakPointer<OrvoSupportInstance> watchedPart;
    {
        OrvoGeneralSupportFactory1 factory;
        auto group = spOrvoGroup::create();
        auto list = spSupportInstanceList::create();
        const auto add = [&](const spOrvoSupportInstance& part, const spOrvoSupportPoint& point) {
            part->setSupportPoint(point);
            point->instance = part;
            // Set before the append, so the list's size is the position the part is about to take.
            part->setIndex(int(list->size()));
            group->addChild(part);
            list->append(part);
            watched.append(point);
        };
        // Two chains touch -> head -> joint -> body -> foot, joined by a brace.
        QList<spOrvoSupportPoint> bodies;
        for (float x : {0.0f, 6.0f}) {
            spOrvoSupportPoint previous;
            const int types[] = {OrvoSupportPoint::TopTouch, OrvoSupportPoint::TopHead, OrvoSupportPoint::TopJoint,
                                 OrvoSupportPoint::Body, OrvoSupportPoint::Foot};
            for (int type : types) {
                auto point = record(type);
                if (previous) {
                    point->predecessors.append(previous);
                    previous->successor = point;
                }
                const QVector3D top(x, 0, 10), low(x, 0, 1);
                switch (type) {
                case OrvoSupportPoint::TopTouch: add(factory.createTouchPoint(top, 0.5f), point); break;
                case OrvoSupportPoint::TopHead: add(factory.createHead(top, low, 0.25f, 1.0f), point); break;
                case OrvoSupportPoint::TopJoint: add(factory.createJoint(low, 1.0f), point); break;
                case OrvoSupportPoint::Body: add(factory.createBody(2, low, QVector3D(x, 0, 0.001f), 1.0f), point); break;
                default: add(factory.createFoot(2, QVector3D(x, 0, 0.001f), QVector3D(x, 0, 0), 1.0f), point); break;
                }
                if (type == OrvoSupportPoint::Body)
                    bodies.append(point);
                previous = point;
            }
        }
        auto brace = record(OrvoSupportPoint::Brace);
        brace->bracedBodies = {bodies[0], bodies[1]};
        bodies[0]->braces.append(brace);
        bodies[1]->braces.append(brace);
        add(factory.createBrace(2, QVector3D(0, 0, 5), QVector3D(6, 0, 5), 1.0f, 1.0f), brace);
        watchedPart = list->first();
    }
    // The scope has dropped the group, the list and the local record pointers, so nothing but a
    // reference loop could still hold the eleven records.
    EXPECT_TRUE(watchedPart.isNull());
    for (const auto& point : watched)
        EXPECT_TRUE(point.isNull());
}

// A column deleted before its brace must not leave the brace pointing at freed memory.
TEST(SupportPoint, BraceOutlivingItsColumnSeesItGone)
{
    auto brace = record(OrvoSupportPoint::Brace);
    {
        auto first = record(OrvoSupportPoint::Body);
        auto second = record(OrvoSupportPoint::Body);
        brace->bracedBodies = {first, second};
        // The strong reference made here is a temporary that ends with the statement, so it does
        // not keep the column alive past the scope.
        EXPECT_EQ(brace->bracedBodies[0].toStrongRef(), first);
    }
    EXPECT_TRUE(brace->bracedBodies[0].isNull());
    EXPECT_TRUE(brace->bracedBodies[1].isNull());
}

// A queued connection copies its arguments by meta type, so both names must resolve. The last
// check makes sure the list's name leads to the alias's own type.
TEST(SupportTypes, GroupAndListTravelThroughQueuedSignals)
{
    EXPECT_TRUE(QMetaType::fromName("spOrvoGroup").isValid());
    EXPECT_TRUE(QMetaType::fromName("spSupportInstanceList").isValid());
    EXPECT_EQ(QMetaType::fromName("spSupportInstanceList"), QMetaType::fromType<spSupportInstanceList>());
}

}  // namespace
