// The press of a grow drag: the provisional support each start builds, the
// aims it turns, the presses that build nothing, and the geometry helpers
// the moves use.
#include "SupportGrowFixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace SupportChains;

constexpr float kGrowEps = 1e-4f;

void growExpectNear(const QVector3D& actual, const QVector3D& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), kGrowEps) << what;
    EXPECT_NEAR(actual.y(), expected.y(), kGrowEps) << what;
    EXPECT_NEAR(actual.z(), expected.z(), kGrowEps) << what;
}

float growDegreesBelow(const QVector3D& n)
{
    return float(std::asin(-n.normalized().z()) * 180.0 / M_PI);
}

struct GrowAimCase
{
    const char* name;
    QVector3D normal;
    bool builds;
    float expectedBelow;  // degrees below the horizontal after the press
};

void PrintTo(const GrowAimCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportGrowPressAim : public SupportGrowTest, public ::testing::WithParamInterface<GrowAimCase>
{
};

// The aim is turned at least 30 degrees below the horizontal and written
// back; the head spans the head length along it and the body hangs one body
// radius below the head's end.
TEST_P(SupportGrowPressAim, TurnsTheAimAndBuildsTheSupportAlongIt)
{
    const GrowAimCase& c = GetParam();
    const QVector3D p(0, 0, 10);
    QVector3D normal = c.normal;
    manager.onDragingStart_GenSup_fromModel(&modelA, p, normal);
    expectInvariants("pressed", true);
    EXPECT_EQ(manager.dragState() != 0, c.builds);
    EXPECT_EQ(stack.count(), 0);
    if (!c.builds) {
        EXPECT_TRUE(provisional().isEmpty());
        EXPECT_EQ(root->getChildren().size(), 0);
        return;
    }
    EXPECT_NEAR(growDegreesBelow(normal), c.expectedBelow, 1e-3f);
    const SupportInstanceList parts = provisional();
    ASSERT_EQ(parts.size(), 4);
    const spOrvoSupportPoint head = parts[1]->supportPoint();
    const spOrvoSupportPoint body = parts[3]->supportPoint();
    EXPECT_EQ(parts[0]->supportPoint()->type, OrvoSupportPoint::TopTouch);
    EXPECT_EQ(head->type, OrvoSupportPoint::TopHead);
    EXPECT_EQ(parts[2]->supportPoint()->type, OrvoSupportPoint::TopJoint);
    EXPECT_EQ(body->type, OrvoSupportPoint::Body);
    growExpectNear(head->endPoint, p + 1.8f * normal.normalized(), "head end");
    EXPECT_FLOAT_EQ(head->startRadius, 0.8f * 0.5f);
    growExpectNear(body->startPoint, head->endPoint, "body top");
    growExpectNear(body->endPoint, head->endPoint - QVector3D(0, 0, 1), "body end");
    EXPECT_EQ(body->successor.toStrongRef(), spOrvoSupportPoint());
    for (const spOrvoSupportInstance& part : parts) {
        EXPECT_TRUE(root->containsNode(part.data()));
        EXPECT_EQ(part->modelInstance(), &modelA);
    }
    EXPECT_FALSE(manager.supportLists().contains(&modelA));
}

INSTANTIATE_TEST_SUITE_P(
    Aims, SupportGrowPressAim,
    ::testing::Values(GrowAimCase{"horizontal turns to 30 degrees", {1, 0, 0}, true, 30.0f},
                      GrowAimCase{"10 degrees below turns to 30", {std::cos(0.1745f), 0, -std::sin(0.1745f)}, true, 30.0f},
                      GrowAimCase{"45 degrees below stays", {1, 0, -1}, true, 45.0f},
                      GrowAimCase{"straight down stays", {0, 0, -1}, true, 90.0f},
                      GrowAimCase{"an upward face builds nothing", {1, 0, 0.5f}, false, 0.0f},
                      GrowAimCase{"a zero normal builds nothing", {0, 0, 0}, false, 0.0f},
                      GrowAimCase{"a non-finite normal builds nothing",
                              {std::numeric_limits<float>::quiet_NaN(), 0, -1}, false, 0.0f}),
    CaseNames::byName);

TEST_F(SupportGrowTest, LittleSupportPressOnAModelBuildsAHalfUnitStrut)
{
    useLittleSupport(true);
    QVector3D normal(0, 0, -1);
    manager.onDragingStart_GenSup_fromModel(&modelA, {2, 3, 10}, normal);
    const SupportInstanceList parts = provisional();
    ASSERT_EQ(parts.size(), 3);
    const spOrvoSupportPoint strut = parts[1]->supportPoint();
    EXPECT_EQ(strut->type, OrvoSupportPoint::Strut);
    EXPECT_FLOAT_EQ(strut->length, 0.5f);
    growExpectNear(strut->endPoint, {2, 3, 9.5f}, "strut end");
    EXPECT_EQ(parts[0]->supportPoint()->successor.toStrongRef(), strut);
    EXPECT_EQ(strut->successor.toStrongRef(), parts[2]->supportPoint());
    expectInvariants("pressed", true);
}

struct GrowBodyPressCase
{
    const char* name;
    bool little;
    bool viaOtherPart;
    bool zeroLength;
    QVector3D expectedStart;
};

void PrintTo(const GrowBodyPressCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportGrowPressOnBody : public SupportGrowTest, public ::testing::WithParamInterface<GrowBodyPressCase>
{
};

// The chain's body runs from (0, 0, 9) down to the foot's top at 1.001; the
// press is 3 below its top.
TEST_P(SupportGrowPressOnBody, StartsOnTheAxisAtThePressedHeight)
{
    const GrowBodyPressCase& c = GetParam();
    useLittleSupport(c.little);
    const TrayChain chain = trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    const spOrvoSupportPoint body = chain.body->supportPoint();
    if (c.zeroLength)
        body->length = 0.0f;
    const QByteArray before = recordBytes();
    // A part whose record names another node, as a copy of a part would.
    const auto copy = spOrvoSupportInstance::create();
    copy->setSupportPoint(body);
    copy->setModelInstance(&modelA);
    OrvoSupportInstance* pressed = c.viaOtherPart ? copy.data() : chain.body.data();
    manager.onDragingStart_GenSup_fromSupport(pressed, body->startPoint + QVector3D(0, 0, -3));
    expectInvariants("pressed", true);
    const SupportInstanceList parts = provisional();
    ASSERT_FALSE(parts.isEmpty());
    const spOrvoSupportPoint grown = parts[c.little ? 1 : 0]->supportPoint();
    EXPECT_EQ(grown->type, c.little ? OrvoSupportPoint::Strut : OrvoSupportPoint::Body);
    growExpectNear(grown->startPoint, c.expectedStart, "grown start");
    growExpectNear(grown->endPoint, grown->startPoint + 0.5f * QVector3D(0.1f, 0.1f, 1.0f), "grown end");
    EXPECT_EQ(manager.growDrag().source(), body);
    for (const spOrvoSupportInstance& part : parts)
        EXPECT_EQ(part->modelInstance(), &modelA);
    manager.cancelGrowDrag();
    EXPECT_EQ(recordBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SupportGrowPressOnBody,
    ::testing::Values(GrowBodyPressCase{"own part gives the axis point", false, false, false, {0, 0, 6.0f}},
                      GrowBodyPressCase{"another part gives the record start", false, true, false, {0, 0, 9.0f}},
                      GrowBodyPressCase{"a body without length gives its start", false, false, true, {0, 0, 9.0f}},
                      GrowBodyPressCase{"little support starts a strut on the axis", true, false, false, {0, 0, 6.0f}}),
    CaseNames::byName);

TEST_F(SupportGrowTest, PressOnAStrutOrAHeadStartsNothing)
{
    const TrayChain chain = trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    chain.body->supportPoint()->type = OrvoSupportPoint::Strut;
    manager.onDragingStart_GenSup_fromSupport(chain.body.data(), {0, 0, 5});
    manager.onDragingStart_GenSup_fromSupport(chain.head.data(), {0, 0, 11});
    EXPECT_EQ(manager.dragState(), 0);
    EXPECT_TRUE(provisional().isEmpty());
    expectInvariants("pressed");
}

// The column ignores the pressed height: its body always runs from 3 down
// to the base and its foot from just above the base to the tray.
TEST_F(SupportGrowTest, TrayPressBuildsAColumnFromThreeDownToTheBase)
{
    OrvoSupportParam::instance()->setBaseThickness(0.6f, false);
    manager.onDragingStart_GenSup_fromTray({4, -2, 0.00007f});
    const SupportInstanceList parts = provisional();
    ASSERT_EQ(parts.size(), 2);
    const spOrvoSupportPoint body = parts[0]->supportPoint();
    const spOrvoSupportPoint foot = parts[1]->supportPoint();
    growExpectNear(body->startPoint, {4, -2, 3}, "body top");
    growExpectNear(body->endPoint, {4, -2, 0.6f}, "body end");
    EXPECT_FLOAT_EQ(body->length, 3.0f);
    growExpectNear(foot->startPoint, {4, -2, 0.601f}, "foot top");
    growExpectNear(foot->endPoint, {4, -2, 0}, "foot end");
    EXPECT_EQ(body->successor.toStrongRef(), foot);
    EXPECT_EQ(parts[0]->modelInstance(), nullptr);
    expectInvariants("pressed", true);
}

// A press while a drag is still open (a release over another model leaves
// it open) ends that drag first, so only the new support is drawn.
TEST_F(SupportGrowTest, PressWhileADragIsOpenCancelsIt)
{
    QVector3D normal(0, 0, -1);
    manager.onDragingStart_GenSup_fromModel(&modelA, {0, 0, 10}, normal);
    const SupportInstanceList first = provisional();
    manager.onDragingEnd_GenSup_OnModel(&modelB);
    EXPECT_TRUE(manager.growDrag().isOpen());
    normal = QVector3D(0, 0, -1);
    manager.onDragingStart_GenSup_fromModel(&modelB, {5, 0, 10}, normal);
    EXPECT_EQ(manager.growDrag().fromModel().size(), 1);
    EXPECT_EQ(manager.growDrag().fromModel().firstKey(), &modelB);
    for (const spOrvoSupportInstance& part : first)
        EXPECT_FALSE(root->containsNode(part.data()));
    EXPECT_EQ(root->getChildren().size(), 4);
    EXPECT_EQ(stack.count(), 0);
}

// A press on nothing, or on a part to drag it, ends an open drag as Escape
// does: nothing provisional stays drawn.
TEST_F(SupportGrowTest, PressesThatStartNoGrowEndAnOpenDrag)
{
    const TrayChain chain = trayChain(supportsA, {0, 0, 12});
    generate(supportsA);
    for (int way = 0; way < 2; ++way) {
        QVector3D normal(0, 0, -1);
        manager.onDragingStart_GenSup_fromModel(&modelA, {5, 0, 10}, normal);
        manager.onDragingEnd_GenSup_OnModel(&modelB);
        ASSERT_TRUE(manager.growDrag().isOpen());
        if (way == 0)
            manager.clearDragState();
        else
            manager.capturePressedChain(chain.touch.data());
        EXPECT_FALSE(manager.growDrag().isOpen()) << way;
        EXPECT_EQ(manager.dragState(), 0);
        expectInvariants("ended");
    }
}

TEST(SupportGrowGeometry, NormalizedCrossOfParallelVectorsIsZero)
{
    EXPECT_EQ(normalizedCross({1, 2, 3}, {2, 4, 6}), QVector3D(0, 0, 0));
    EXPECT_EQ(normalizedCross({0, 0, 1}, {0, 0, -5}), QVector3D(0, 0, 0));
    EXPECT_EQ(normalizedCross({2, 0, 0}, {0, 3, 0}), QVector3D(0, 0, 1));
}

// A side view whose window x is the world's x and window y its height, with
// depth along y; and a view from straight above.
TEST(SupportGrowGeometry, PointerOnViewPlaneGivesTheHeightAndNoneFromAbove)
{
    QMatrix4x4 side(1, 0, 0, 0,  //
                    0, 0, 1, 0,  //
                    0, -0.01f, 0, 0.5f,  //
                    0, 0, 0, 1);
    QVector3D out;
    EXPECT_TRUE(OrvoSupportGrowDrag::viewPlanePoint({3, 2, 0}, {0, 1, 0}, 0.0f, side, {3, 7}, out));
    EXPECT_NEAR(out.x(), 3.0f, 1e-3f);
    EXPECT_NEAR(out.y(), 2.0f, 1e-3f);
    EXPECT_NEAR(out.z(), 7.0f, 1e-3f);
    // Tilted 60 degrees from the vertical: the pointer over the point at
    // height 6 on the vertical through the anchor gives height 6.
    const float s60 = std::sin(float(M_PI) / 3), c60 = std::cos(float(M_PI) / 3);
    const QVector3D axis(0, s60, c60);
    const QVector3D right(1, 0, 0);
    const QVector3D upOnScreen = QVector3D::crossProduct(axis, right);
    const float pixels = 100.0f;
    QMatrix4x4 tilted(pixels * right.x(), pixels * right.y(), pixels * right.z(), 0,  //
                      pixels * upOnScreen.x(), pixels * upOnScreen.y(), pixels * upOnScreen.z(), 0,  //
                      -0.01f * axis.x(), -0.01f * axis.y(), -0.01f * axis.z(), 0.5f,  //
                      0, 0, 0, 1);
    const QVector3D aboveAnchor(3, 2, 6);
    const QPoint pointer(qRound(tilted.map(aboveAnchor).x()), qRound(tilted.map(aboveAnchor).y()));
    ASSERT_TRUE(OrvoSupportGrowDrag::viewPlanePoint({3, 2, 0}, axis, -c60, tilted, pointer, out));
    EXPECT_NEAR(out.z(), 6.0f, 0.05f);
    QMatrix4x4 top(1, 0, 0, 0,  //
                   0, 1, 0, 0,  //
                   0, 0, -0.01f, 0.5f,  //
                   0, 0, 0, 1);
    EXPECT_FALSE(OrvoSupportGrowDrag::viewPlanePoint({3, 2, 0}, {0, 0, 1}, -1.0f, top, {3, 7}, out));
    EXPECT_TRUE(std::isfinite(out.z()));
    // Nearly from above: the sine of the tilt is below the limit.
    EXPECT_FALSE(OrvoSupportGrowDrag::viewPlanePoint({3, 2, 0}, {0, 0, 1}, -0.9995f, top, {3, 7}, out));
}

TEST(SupportGrowGeometry, AxisPointOfABodyWithoutLengthIsItsStart)
{
    OrvoSupportPoint body;
    body.startPoint = QVector3D(1, 2, 3);
    body.direction = QVector3D(0, 0, -1);
    body.length = 0.0f;
    EXPECT_EQ(OrvoSupportGrowDrag::axisPoint(body, {1, 2, 1}), QVector3D(1, 2, 3));
    body.length = 4.0f;
    EXPECT_EQ(OrvoSupportGrowDrag::axisPoint(body, {1, 2, 1}), QVector3D(1, 2, 1));
}

}  // namespace
