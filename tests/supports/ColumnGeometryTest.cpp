// The plain rules of the column steps: where a leaning column meets the tray,
// where two branches meet, which bodies may join a tree, which triangulation
// edges take braces; and how the records become part nodes and a base.
#include "SupportTestHelpers.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/detail/OrvoColumnGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace supporttest;

namespace {

// Checks the plain geometry and record rules behind the support columns without a GL context: foot
// points, branch meeting points, mergeability, edge filtering, and the turning of records into
// part nodes. The geometry tests call the detail functions directly, mostly from tables of cases.
// The instance tests link records by hand, pass them through build, and compare the type numbers
// in two orders, that of the scene group and that of the instance list. Predecessors are held by
// strong pointers and successors by weak ones, so a test must keep a successor alive itself.
struct TiltCase
{
    const char* name;
    QVector3D start;
    float angle;
    bool found;
    QVector3D tray;
};

class TiltedFoot : public ::testing::TestWithParam<TiltCase>
{
};

// A failing call must leave the output alone, so the point starts at a value that no case expects
// and is compared with it again when no foot is found.
TEST_P(TiltedFoot, MeetsTheTrayLeaningAwayFromTheCentre)
{
    const TiltCase& c = GetParam();
    QVector3D out(-99.0f, -99.0f, -99.0f);
    ASSERT_EQ(detail::tiltedFootPoint(c.start, QVector2D(0.0f, 0.0f), c.angle, out), c.found);
    if (!c.found) {
        EXPECT_EQ(out, QVector3D(-99.0f, -99.0f, -99.0f));
        return;
    }
    // The sideways tolerance is loose enough for float tangents, while the height must be the tray
    // itself, z = 0.
    EXPECT_NEAR(out.x(), c.tray.x(), 0.005f);
    EXPECT_NEAR(out.y(), c.tray.y(), 0.005f);
    EXPECT_NEAR(out.z(), 0.0f, 1e-4f);
}

// The tangent is about 0.1763, so a start 20 high moves its foot 3.527 sideways: from x = 5 to
// 8.527, or from y = -3 to -6.527.
const float kTan10 = float(std::tan(10.0 * M_PI / 180.0));

// A start exactly above the centre has no direction to lean away in, so it drops straight down
// even at 10 degrees. The three rejected angles leave the tray point empty, because the test
// returns before reading it.
INSTANTIATE_TEST_SUITE_P(
    Table, TiltedFoot,
    ::testing::Values(TiltCase{"Vertical", {5, 0, 20}, 0.0f, true, {5, 0, 0}},
                      TiltCase{"TenDegreesOutInPlusX", {5, 0, 20}, 10.0f, true, {5.0f + 20.0f * kTan10, 0, 0}},
                      TiltCase{"TenDegreesOutInMinusY", {0, -3, 20}, 10.0f, true, {0, -3.0f - 20.0f * kTan10, 0}},
                      TiltCase{"AboveTheCentreStaysUntilted", {0, 0, 20}, 10.0f, true, {0, 0, 0}},
                      TiltCase{"NinetyDegreesNeverComesDown", {5, 0, 20}, 90.0f, false, {}},
                      TiltCase{"MoreThanNinety", {5, 0, 20}, 120.0f, false, {}},
                      TiltCase{"NotANumber", {5, 0, 20}, std::numeric_limits<float>::quiet_NaN(), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected distance is written out as a number here, so that an error in kTan10 cannot hide in
// both sides of the comparison. The table's tests run under the prefix "Table/", so this plain
// test can share their suite name.
TEST(TiltedFoot, TenDegreesAtTwentyMillimetresIsThreePointFiveThreeFurther)
{
    QVector3D out;
    ASSERT_TRUE(detail::tiltedFootPoint({5, 0, 20}, {0, 0}, 10.0f, out));
    EXPECT_NEAR(out.x() - 5.0f, 3.53f, 0.005f);
}

// Each branch covers half of the distance, 2, and leans 30 degrees from the vertical, so it falls
// 2 * sqrt(3) = 3.464.
TEST(TreeMeeting, StartsFourApartMeetMidwayThreePointFourSixFourLower)
{
    QVector3D m;
    ASSERT_TRUE(detail::treeMeetingPoint({-2, 0, 18}, {2, 0, 18}, m));
    EXPECT_NEAR(m.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(m.y(), 0.0f, 1e-5f);
    EXPECT_NEAR(18.0f - m.z(), 3.464f, 1e-3f);
    // Different heights: the branches still lean 30 degrees from the line.
    ASSERT_TRUE(detail::treeMeetingPoint({0, 0, 20}, {4, 0, 16}, m));
    // The meeting point lies sqrt(3)/2 times the spatial distance below the mean height. Here the
    // distance is sqrt(16 + 16) = 5.657 and the mean height 18, which gives 18 - 4.899 = 13.101.
    EXPECT_NEAR(m.z(), (36.0f - 1.732f * std::sqrt(32.0f)) / 2.0f, 1e-4f);
}

// Two equal starts give no line to lean from. The call must say so and leave the caller's point as
// it was.
TEST(TreeMeeting, CoincidentStartsHaveNoMeetingPoint)
{
    QVector3D m(7, 7, 7);
    EXPECT_FALSE(detail::treeMeetingPoint({1, 2, 10}, {1, 2, 10}, m));
    EXPECT_EQ(m, QVector3D(7, 7, 7));
}

// Only the type is set. Tests that need positions, radii or links add them afterwards.
spOrvoSupportPoint part(int type)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    return r;
}

// The joint outlives this function only because the body's predecessor list owns it; the link from
// joint to body is weak. The returned body is therefore the one handle a caller has to keep.
spOrvoSupportPoint columnUnderJoint()
{
    const spOrvoSupportPoint joint = part(OrvoSupportPoint::TopJoint);
    const spOrvoSupportPoint body = part(OrvoSupportPoint::Body);
    body->predecessors = {joint};
    joint->successor = body;
    return body;
}

// The graph grows from step to step, and the answer for one body changes with its links: a is
// mergeable while it has no successor and no longer is once its trunk has been merged again.
TEST(TreeMerge, MergeabilityRules)
{
    // A plain column under its joint.
    const spOrvoSupportPoint a = columnUnderJoint();
    EXPECT_TRUE(detail::mergeableBody(*a));
    // A trunk over two plain branches may merge once more.
    const spOrvoSupportPoint b = columnUnderJoint();
    // The trunk has to stay in a local variable: its branches refer to it only weakly, and an
    // expired successor would look like none at all.
    const spOrvoSupportPoint trunk = part(OrvoSupportPoint::Body);
    trunk->predecessors = {a, b};
    a->successor = trunk;
    b->successor = trunk;
    EXPECT_TRUE(detail::mergeableBody(*trunk));
    // A branch already merged is not (its trunk goes on once it is merged).
    const spOrvoSupportPoint c = columnUnderJoint();
    const spOrvoSupportPoint second = part(OrvoSupportPoint::Body);
    second->predecessors = {trunk, c};
    trunk->successor = second;
    c->successor = second;
    EXPECT_FALSE(detail::mergeableBody(*a));
    // A trunk with a trunk among its predecessors is not, on either side.
    EXPECT_FALSE(detail::mergeableBody(*second));
    // The same two predecessors in the other order, so that a check of the first entry alone would
    // not pass.
    second->predecessors = {c, trunk};
    EXPECT_FALSE(detail::mergeableBody(*second));
    // A body whose successor is a foot is mergeable; one under a body is not.
    const spOrvoSupportPoint footed = columnUnderJoint();
    const spOrvoSupportPoint foot = part(OrvoSupportPoint::Foot);
    footed->successor = foot;
    EXPECT_TRUE(detail::mergeableBody(*footed));
    // A body over a single plain column counts like a trunk over two: one level of bodies above is
    // allowed.
    const spOrvoSupportPoint under = part(OrvoSupportPoint::Body);
    under->predecessors = {columnUnderJoint()};
    under->predecessors[0]->successor = under;
    EXPECT_TRUE(detail::mergeableBody(*under));
    // Now there are two levels of bodies above, underTrunk over under over a plain column, and
    // that is one too many even without a second branch.
    const spOrvoSupportPoint underTrunk = part(OrvoSupportPoint::Body);
    underTrunk->predecessors = {under};
    EXPECT_FALSE(detail::mergeableBody(*underTrunk));
}

// The record carries no position of its own; the site's x and y are what the triangulation works
// on. Its non-null body marks the site as one the test supplied.
detail::OrvoBraceSite site(float x, float y)
{
    return detail::OrvoBraceSite{x, y, part(OrvoSupportPoint::Body)};
}

struct EdgeCase
{
    const char* name;
    QList<detail::OrvoBraceSite> sites;
    float minimum;
    float maximum;
    int edges;
};

class FilterEdges : public ::testing::TestWithParam<EdgeCase>
{
};

// The count alone could be right with the wrong edges, so each kept edge is also measured against
// both limits. An end without a body would not be one of the sites listed in the case.
TEST_P(FilterEdges, KeepsTheEdgesWorthABrace)
{
    const EdgeCase& c = GetParam();
    Delaunay2D<detail::OrvoBraceSite> t = delaunay2D(c.sites);
    detail::filterEdges(t, c.minimum, c.maximum);
    EXPECT_EQ(t.edges.size(), c.edges);
    for (const auto& e : std::as_const(t.edges)) {
        const float l = QVector2D(e.w.x - e.v.x, e.w.y - e.v.y).length();
        EXPECT_GE(l, c.minimum);
        EXPECT_LE(l, c.maximum);
        EXPECT_TRUE(e.v.body && e.w.body);
    }
}

// 15 degrees apart at the corner (0, 0): lengths 8 and 10, both in range.
QList<detail::OrvoBraceSite> thinTriangle()
{
    // The far corner is at (9.659, 2.588), and the third side is about 3.07 long. All three sides
    // thus lie between 2 and 14.4, and only the narrow angle can cost an edge.
    const float a = float(15.0 * M_PI / 180.0);
    return {site(0, 0), site(8, 0), site(10.0f * std::cos(a), 10.0f * std::sin(a))};
}

// The square has four sides and one diagonal of 5.657 that both triangles use, so it must count
// once: 5 edges, not 6. The sides of TooShort are about 1.5 and those of TooLong about 15, just
// outside the limits of 2 and 14.4. Collinear sites span no triangle and so give no edges,
// although their spacing would be in range.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterEdges,
    ::testing::Values(EdgeCase{"Equilateral", {site(0, 0), site(4, 0), site(2, 3.464f)}, 2.0f, 14.4f, 3},
                      EdgeCase{"TwoSquareTrianglesShareTheirDiagonal",
                               {site(0, 0), site(4, 0), site(4, 4), site(0, 4)}, 2.0f, 14.4f, 5},
                      EdgeCase{"TooShort", {site(0, 0), site(1.5f, 0), site(0.75f, 1.3f)}, 2.0f, 14.4f, 0},
                      EdgeCase{"TooLong", {site(0, 0), site(15, 0), site(7.5f, 13.0f)}, 2.0f, 14.4f, 0},
                      EdgeCase{"FifteenDegreesDropsTheLonger", thinTriangle(), 2.0f, 14.4f, 2},
                      EdgeCase{"CollinearSitesGiveNoEdge", {site(0, 0), site(4, 0), site(8, 0)}, 2.0f, 14.4f, 0},
                      EdgeCase{"OneSite", {site(0, 0)}, 2.0f, 14.4f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The table only counts two remaining edges. This test tells which one went: of the sides 8 and 10
// at the narrow corner, the 10 must be gone.
TEST(FilterEdges, FifteenDegreesRemovesTheLongerEdgeNotTheShorter)
{
    Delaunay2D<detail::OrvoBraceSite> t = delaunay2D(thinTriangle());
    detail::filterEdges(t, 2.0f, 14.4f);
    for (const auto& e : std::as_const(t.edges)) {
        const float l = QVector2D(e.w.x - e.v.x, e.w.y - e.v.y).length();
        EXPECT_GT(std::fabs(l - 10.0f), 0.01f) << "the 10 mm edge stays";
    }
}

// The records of one chain down to the tray.
QList<spOrvoSupportPoint> chain(const QVector3D& top, float z0)
{
    // Every record gets shape 2, so a test can see whether building keeps the foot's shape or sets
    // it to 0.
    const auto make = [](int type, QVector3D a, QVector3D b, float r0, float r1) {
        auto r = part(type);
        r->startPoint = a;
        r->endPoint = b;
        r->startRadius = r0;
        r->endRadius = r1;
        r->shape = 2;
        return r;
    };
    // The head is 1.8 long. With the top at z = 10 the joint sits at 8.2, and with z0 = 1.001 the
    // body runs from there down to 1.001.
    const QVector3D e = top - QVector3D(0, 0, 1.8f);
    auto touch = make(OrvoSupportPoint::TopTouch, top, top, 0.5f, -1);
    auto head = make(OrvoSupportPoint::TopHead, top, e, 0.25f, 1.0f);
    auto joint = make(OrvoSupportPoint::TopJoint, e, e, 1.0f, -1);
    auto body = make(OrvoSupportPoint::Body, e, QVector3D(e.x(), e.y(), z0), 1.0f, 1.0f);
    // The foot starts 0.001 above the body's lower end, so the two overlap slightly instead of
    // leaving a gap.
    auto foot = make(OrvoSupportPoint::Foot, QVector3D(e.x(), e.y(), z0 + 0.001f), QVector3D(e.x(), e.y(), 0), 1.0f,
                     1.0f);
    // Both directions are linked by hand, as the strategy receives finished records here and no
    // earlier step has run to connect them.
    touch->successor = head;
    head->predecessors = {touch};
    head->successor = joint;
    joint->predecessors = {head};
    joint->successor = body;
    body->predecessors = {joint};
    body->successor = foot;
    foot->predecessors = {body};
    return {touch, head, joint, body, foot};
}

// The two lists hold raw pointers to parts that the strategy made, so the strategy is kept beside
// them for as long as a test reads them.
struct Built
{
    std::unique_ptr<OrvoCreateSupportStrategy> strategy;
    QList<OrvoSupportInstance*> group;
    QList<OrvoSupportInstance*> list;
};

// With fromParameters the base follows the parameter snapshot; without it, it depends on a stored
// base record. The base type is written into the snapshot before the strategy is constructed from
// it.
Built build(const QList<spOrvoSupportPoint>& records, int baseType, bool fromParameters = true)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.baseType = baseType;
    Built b;
    b.strategy = std::make_unique<OrvoCreateSupportStrategy>(p);
    b.strategy->setSupportPoints(records);
    OrvoGeneralSupportFactory1 factory;
    b.strategy->buildSupportInstances(&factory, fromParameters);
    const spOrvoGroup group = b.strategy->supportGroup();
    // A child that is not a support instance becomes a null entry, which types() reports as -1, so
    // a stray node fails the comparison instead of crashing it.
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
        b.group.append(dynamic_cast<OrvoSupportInstance*>(group->getChild(i).data()));
    for (const spOrvoSupportInstance& s : *b.strategy->supportInstances())
        b.list.append(s.data());
    return b;
}

QList<int> types(const QList<OrvoSupportInstance*>& parts)
{
    QList<int> out;
    for (OrvoSupportInstance* s : parts)
        out.append(s && s->supportPoint() ? s->supportPoint()->type : -1);
    return out;
}

// Building with 2 adds a base part of type 11 and gives the feet shape 0; building with 1 adds
// none and leaves the foot shape alone.
constexpr int kLinearBase = 2;
constexpr int kPointBase = 1;

TEST(SupportInstances, OneChainWithALinearBase)
{
    const QList<spOrvoSupportPoint> records = chain({0, 0, 10}, 1.001f);
    const Built b = build(records, kLinearBase);
    const QList<int> order{1, 2, 3, 4, 5, 11};
    EXPECT_EQ(types(b.list), order);
    EXPECT_EQ(types(b.group), order);
    for (int i = 0; i < b.list.size(); ++i) {
        // An instance's index is its position in the list, and its record points back to it
        // through a weak reference.
        EXPECT_EQ(b.list[i]->index(), i);
        EXPECT_EQ(b.list[i]->supportPoint()->instance.toStrongRef().data(), b.list[i]);
    }
    EXPECT_EQ(records[4]->baseType, kLinearBase);
    EXPECT_EQ(records[4]->shape, 0);
    const spOrvoSupportPoint base = b.list.last()->supportPoint();
    // The base gets one point for the single foot, at its lower end on the tray. Its length equals
    // the height where the chain's body ends, 1.001.
    EXPECT_EQ(base->basePoints, QList<QVector3D>{QVector3D(0, 0, 0)});
    EXPECT_NEAR(base->length, 1.001f, 1e-6f);
}

// The group and the list differ on purpose: a new touch point goes to the front of the group,
// while the list keeps the order of the records. Both chains share one base, hence 2 * 5 + 1 = 11
// parts.
TEST(SupportInstances, TwoChainsPutTheLaterTouchPointFirst)
{
    QList<spOrvoSupportPoint> records = chain({0, 0, 10}, 1.001f);
    const QList<spOrvoSupportPoint> second = chain({5, 0, 10}, 1.001f);
    records.append(second);
    const Built b = build(records, kLinearBase);
    ASSERT_EQ(b.group.size(), 11);
    EXPECT_EQ(b.group[0]->supportPoint(), second[0]);
    EXPECT_EQ(b.group[1]->supportPoint(), records[0]);
    EXPECT_EQ(types(b.group), (QList<int>{1, 1, 2, 3, 4, 5, 2, 3, 4, 5, 11}));
    EXPECT_EQ(types(b.list), (QList<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 11}));
}

TEST(SupportInstances, PointBaseMakesNoBaseAndKeepsTheFootShape)
{
    const QList<spOrvoSupportPoint> records = chain({0, 0, 10}, 1.001f);
    const Built b = build(records, kPointBase);
    EXPECT_EQ(types(b.list), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(records[4]->baseType, kPointBase);
    EXPECT_EQ(records[4]->shape, 2);
}

TEST(SupportInstances, StoredRecordsWithoutABaseRecordBuildNoBase)
{
    const Built b = build(chain({0, 0, 10}, 1.001f), kLinearBase, false);
    EXPECT_EQ(types(b.list), (QList<int>{1, 2, 3, 4, 5}));
    // With a stored base record, its settings hold.
    QList<spOrvoSupportPoint> records = chain({0, 0, 10}, 1.001f);
    // The stored length 0.8 differs from the 1.001 that building from parameters gives, so the
    // test can tell which source was used.
    auto stored = part(OrvoSupportPoint::Base);
    stored->baseType = kLinearBase;
    stored->startRadius = 1.5f;
    stored->length = 0.8f;
    records.append(stored);
    const Built rebuilt = build(records, kLinearBase, false);
    ASSERT_EQ(types(rebuilt.list).last(), 11);
    EXPECT_EQ(rebuilt.list.last()->supportPoint()->startRadius, 1.5f);
    EXPECT_EQ(rebuilt.list.last()->supportPoint()->length, 0.8f);
    EXPECT_EQ(records[4]->baseType, kLinearBase);
}

TEST(SupportInstances, StoredRecordsThatCannotBeBuiltAreSkipped)
{
    QList<spOrvoSupportPoint> records = chain({0, 0, 10}, 1.001f);
    auto unknown = part(42);
    auto broken = part(OrvoSupportPoint::Body);
    broken->startPoint = QVector3D(std::numeric_limits<float>::quiet_NaN(), 0, 5);
    broken->startRadius = 1.0f;
    auto braceOfDeadBodies = part(OrvoSupportPoint::Brace);
    braceOfDeadBodies->startRadius = 1.0f;
    // The brace has a usable radius and length, so the missing body is the only reason left to
    // skip it.
    braceOfDeadBodies->endPoint = QVector3D(1, 0, 3);
    {
        // This is the sole strong reference to the body, and the brace holds it weakly. When the
        // block closes, the brace's second entry is dead while its first still points to a living
        // body.
        const spOrvoSupportPoint gone = part(OrvoSupportPoint::Body);
        braceOfDeadBodies->bracedBodies = {records[3], gone};
    }
    auto infiniteRadius = part(OrvoSupportPoint::TopTouch);
    infiniteRadius->startRadius = std::numeric_limits<float>::infinity();
    records << unknown << broken << braceOfDeadBodies << infiniteRadius;
    // Each bad record is dropped by itself: the chain before them must still come out whole, with
    // no base because of the point base.
    const Built b = build(records, kPointBase);
    EXPECT_EQ(types(b.list), (QList<int>{1, 2, 3, 4, 5}));
}

TEST(SupportInstances, StrutMakesATouchBodyTouchTriple)
{
    auto strut = part(OrvoSupportPoint::Strut);
    strut->startPoint = QVector3D(0, 0, 10);
    strut->endPoint = QVector3D(0, 0, 4);
    strut->startRadius = 0.7f;
    strut->endRadius = 0.4f;
    const Built b = build({strut}, kPointBase);
    ASSERT_EQ(b.list.size(), 3);
    EXPECT_EQ(b.group, b.list) << "all three appended, in order";
    EXPECT_EQ(types(b.list), (QList<int>{1, 10, 8}));
    const spOrvoSupportPoint upper = b.list[0]->supportPoint();
    const spOrvoSupportPoint lower = b.list[2]->supportPoint();
    EXPECT_EQ(upper->startPoint, strut->startPoint);
    EXPECT_EQ(lower->startPoint, strut->endPoint);
    // The touch takes the strut's end radius, 0.4, and not the start radius 0.7, although it sits
    // at the strut's start point.
    EXPECT_EQ(upper->startRadius, 0.4f);
    // The strut record itself becomes the middle part, and the two new touch records are linked to
    // it in both directions.
    EXPECT_EQ(upper->successor.toStrongRef(), strut);
    EXPECT_EQ(strut->successor.toStrongRef(), lower);
    EXPECT_TRUE(strut->predecessors.contains(upper));
    EXPECT_TRUE(lower->predecessors.contains(strut));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.list[i]->index(), i);
}

}  // namespace
