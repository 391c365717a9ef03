// The column steps with real probes: trees, column ends and braces on
// records set by hand over small models.
#include "SupportShapes.h"
#include "SupportTestHelpers.h"

#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoCreateSupports.h"

#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <cmath>

using namespace supporttest;
using MeshFileHelpers::IndexedMesh;

namespace {

// Runs single steps of the support strategy against real depth probes, on box models small enough
// to work out the results by hand. Steps loads a mesh and hands the model and the current GL
// context to a strategy; a test then sets records made by column, calls one step and reads the
// records back. Merging works on bare columns, but bracing needs columns that already stand on the
// tray, so those tests call resolveModelCollisions before connectSupports.
IndexedMesh stepBox(const QVector3D& lo, const QVector3D& hi)
{
    return MeshFileHelpers::cubeMesh(lo, hi);
}

// The second mesh's indices are shifted by the number of vertices in the first: with 8 vertices
// there, its index 0 becomes 8. The offset is taken before appending, and the two solids share no
// vertices.
IndexedMesh withBlock(const IndexedMesh& a, const IndexedMesh& b)
{
    IndexedMesh m = a;
    const unsigned offset = unsigned(a.vertices.size());
    m.vertices.append(b.vertices);
    for (unsigned i : b.indices)
        m.indices.append(i + offset);
    return m;
}

// The end point, length and successor stay unset, since the steps under test have to fill them.
// The joint is reached through the predecessor list only, unless a test also adds it to the
// records.
spOrvoSupportPoint column(const QVector3D& start, float radius = 1.0f)
{
    auto joint = spOrvoSupportPoint::create();
    joint->type = OrvoSupportPoint::TopJoint;
    joint->startPoint = start;
    auto body = spOrvoSupportPoint::create();
    body->type = OrvoSupportPoint::Body;
    body->startPoint = start;
    body->startRadius = body->endRadius = radius;
    body->predecessors = {joint};
    joint->successor = body;
    return body;
}

// A strategy on the model (placed as its file says) with hand-made records.
struct Steps
{
    // A GL context must be current when this runs, because the strategy is given whichever one is
    // current at that moment.
    Steps(const IndexedMesh& mesh, const OrvoSupportParam::Snapshot& p) : strategy(p)
    {
        model = loadInstance(mesh, QStringLiteral("steps"));
        strategy.setModelInstance(model.data());
        strategy.setContext(QOpenGLContext::currentContext());
    }
    // The result keeps the order of the records, which the brace test relies on when it takes the
    // first two braces as neighbours.
    QList<spOrvoSupportPoint> ofType(int type) const
    {
        QList<spOrvoSupportPoint> out;
        for (const spOrvoSupportPoint& r : strategy.supportPoints()) {
            if (r->type == type)
                out.append(r);
        }
        return out;
    }
    // Declared before the strategy so that it is destroyed after it: the strategy is handed only a
    // raw pointer to the model.
    spOrvoModelInstance model;
    OrvoCreateSupportStrategy strategy;
};

// A roof far above every record: seen by no downward or sideways probe.
IndexedMesh roof()
{
    // The box is centred on x = y = 0, so the centre that columns lean away from is known, and it
    // starts at z = 40 while the records start at 20 or lower.
    return stepBox({-30, -30, 40}, {30, 30, 42});
}

using ColumnStepsGL = ProbeGLFixture;

TEST_F(ColumnStepsGL, TreesMergeNearColumnsOnly)
{
    struct Case
    {
        const char* name;
        QList<QVector3D> starts;
        float baseThickness;
        int trunks;
    };
    // Twelve apart would meet at 18 - 10.392 = 7.608, above three base thicknesses, so height is
    // not what stops that pair. With thickness 6 the limit is 18, and the meeting point at 14.536
    // is too low. The pair with tops at 4 and 7 would meet at about 2.378, above 1.5, and appears
    // in both orders: it merges only when the column at 7 comes first and looks for a partner.
    const Case cases[] = {
        {"FourApartMerge", {{-2, 0, 18}, {2, 0, 18}}, 1.0f, 1},
        {"TwelveApartDoNot", {{-6, 0, 18}, {6, 0, 18}}, 1.0f, 0},
        {"BelowThreeBaseThicknessesNoTrunkAndNoLaterPartner", {{-2, 0, 18}, {2, 0, 18}, {2, 3, 18}}, 6.0f, 0},
        {"TopBelowFiveNeverStarts", {{-1, 0, 4}, {1, 0, 7}}, 0.5f, 0},
        {"TopBelowFiveCanBeThePartner", {{1, 0, 7}, {-1, 0, 4}}, 0.5f, 1},
        {"CoincidentStartsDoNotMerge", {{0, 0, 18}, {0, 0, 18}}, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvoSupportParam::Snapshot p = defaultParameters();
        p.spacing = 4.8f;
        p.baseThickness = c.baseThickness;
        Steps s(roof(), p);
        QList<spOrvoSupportPoint> records;
        for (const QVector3D& start : c.starts)
            records.append(column(start));
        s.strategy.setSupportPoints(records);
        s.strategy.buildTreeBranches();
        // The branches stay in the list and each merge adds one trunk, so the growth of the list
        // is the number of trunks.
        const int trunks = int(s.strategy.supportPoints().size()) - int(records.size());
        EXPECT_EQ(trunks, c.trunks);
    }
}

TEST_F(ColumnStepsGL, TrunkStartsWhereTheBranchesMeet)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.spacing = 4.8f;
    Steps s(roof(), p);
    const spOrvoSupportPoint a = column({-2, 0, 18});
    const spOrvoSupportPoint b = column({2, 0, 18});
    s.strategy.setSupportPoints({a, b});
    s.strategy.buildTreeBranches();
    ASSERT_EQ(s.strategy.supportPoints().size(), 3);
    // New trunks are appended, so the last record is the one just made.
    const spOrvoSupportPoint trunk = s.strategy.supportPoints().last();
    EXPECT_NEAR(trunk->startPoint.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(18.0f - trunk->startPoint.z(), 3.464f, 1e-3f);
    // At this stage the trunk simply runs down to z = 0; its foot is the business of a later step.
    EXPECT_EQ(trunk->endPoint, QVector3D(trunk->startPoint.x(), trunk->startPoint.y(), 0));
    EXPECT_EQ(trunk->predecessors, (QList<spOrvoSupportPoint>{a, b}));
    EXPECT_EQ(a->successor.toStrongRef(), trunk);
    EXPECT_EQ(b->successor.toStrongRef(), trunk);
    // Each branch reaches 0.3 radii past the meeting point.
    EXPECT_NEAR((a->endPoint - trunk->startPoint).length(), 0.3f, 1e-4f);
    // The length leaves out the overlap: a branch over 2 sideways and 3.464 down has length 4,
    // while its end point lies 4.3 from its start.
    EXPECT_NEAR(a->length, (trunk->startPoint - a->startPoint).length(), 1e-4f);
}

TEST_F(ColumnStepsGL, BranchesThroughTheModelAreNotMerged)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    // A block right under the meeting point's way: both branches cross it.
    Steps s(withBlock(roof(), stepBox({-1, -1, 15}, {1, 1, 16})), p);
    // On its way from (-2, 18) to (0, 14.536) the left branch is at x = -0.845 when it reaches the
    // block's top at z = 16, so it enters the block; the right one mirrors it.
    s.strategy.setSupportPoints({column({-2, 0, 18}), column({2, 0, 18})});
    s.strategy.buildTreeBranches();
    EXPECT_EQ(s.strategy.supportPoints().size(), 2);
}

struct EndCase
{
    const char* name;
    IndexedMesh mesh;
    QVector3D start;
    bool internal;
    int baseType;
    // What the column becomes: 0 removed, 1 foot on the tray, 2 head on the model.
    int outcome;
};

TEST_F(ColumnStepsGL, ColumnEnds)
{
    // The head is 1.8 long. From a start at 20, a surface at 17 leaves 3 and the head fits, but
    // one at 19 leaves only 1 and the column goes. A hit at 0.4 is not above the touch radius, so
    // the column stands on the tray as if nothing were there.
    const EndCase cases[] = {
        {"NothingBelowStandsOnTheTray", roof(), {0, 0, 20}, false, 2, 1},
        {"InternalOffOverTheModelIsRemoved", withBlock(roof(), stepBox({-3, -3, 14}, {3, 3, 17})), {0, 0, 20}, false, 2, 0},
        {"InternalOnThreeBelowGetsAHead", withBlock(roof(), stepBox({-3, -3, 14}, {3, 3, 17})), {0, 0, 20}, true, 2, 2},
        {"InternalOnOneBelowIsRemoved", withBlock(roof(), stepBox({-3, -3, 14}, {3, 3, 19})), {0, 0, 20}, true, 2, 0},
        {"HitNotAboveTheTouchRadiusIsTheTray", withBlock(roof(), stepBox({-3, -3, 0}, {3, 3, 0.4f})), {0, 0, 20}, true,
         2, 1},
        {"StartInsideIsRemoved", withBlock(roof(), stepBox({-3, -3, 10}, {3, 3, 25})), {0, 0, 20}, true, 2, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrvoSupportParam::Snapshot p = defaultParameters();
        p.internalSupport = c.internal;
        p.baseType = c.baseType;
        p.headLength = 1.8f;
        // Without tilt the column falls straight down, so the expected end points can be compared
        // exactly at x = y = 0.
        p.tiltAngle = 0.0f;
        Steps s(c.mesh, p);
        const spOrvoSupportPoint body = column(c.start);
        // The joint is listed together with its body, so that an empty list shows that the removal
        // reached the rest of the support and not just the body.
        s.strategy.setSupportPoints({body->predecessors[0], body});
        s.strategy.resolveModelCollisions();
        const QList<spOrvoSupportPoint>& after = s.strategy.supportPoints();
        if (c.outcome == 0) {
            EXPECT_TRUE(after.isEmpty()) << "the whole support goes";
            continue;
        }
        const spOrvoSupportPoint next = body->successor.toStrongRef();
        ASSERT_TRUE(next);
        if (c.outcome == 1) {
            EXPECT_EQ(next->type, OrvoSupportPoint::Foot);
            // The body stops 0.001 above the base and the foot begins 0.001 higher still, so they
            // overlap rather than just touch.
            EXPECT_EQ(body->endPoint, QVector3D(0, 0, p.baseThickness + 0.001f));
            EXPECT_NEAR(next->startPoint.z(), p.baseThickness + 0.002f, 1e-6f);
            EXPECT_EQ(next->endPoint.z(), 0.0f);
            continue;
        }
        EXPECT_EQ(next->type, OrvoSupportPoint::BottomJoint);
        const spOrvoSupportPoint head = next->successor.toStrongRef();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->type, OrvoSupportPoint::BottomHead);
        const spOrvoSupportPoint touch = head->successor.toStrongRef();
        ASSERT_TRUE(touch);
        EXPECT_EQ(touch->type, OrvoSupportPoint::BottomTouch);
        EXPECT_NEAR(touch->startPoint.z(), 17.0f, 0.01f);
        // The head's end point is its upper end: 17 + 1.8 = 18.8, which is also where the body now
        // stops.
        EXPECT_EQ(head->endPoint, touch->startPoint + QVector3D(0, 0, 1.8f));
        EXPECT_EQ(body->endPoint, head->endPoint);
        // Joint and body from before, plus the new bottom joint, head and touch.
        EXPECT_EQ(after.size(), 5);
    }
}

TEST_F(ColumnStepsGL, FootShapeFollowsTheBaseType)
{
    for (int baseType : {1, 2}) {
        OrvoSupportParam::Snapshot p = defaultParameters();
        p.baseType = baseType;
        // A head shape other than 0 is needed to tell the two outcomes apart: the foot takes it
        // over with base type 1 and gets 0 with base type 2.
        p.headShape = 2;
        Steps s(roof(), p);
        const spOrvoSupportPoint body = column({0, 0, 20});
        s.strategy.setSupportPoints({body});
        s.strategy.resolveModelCollisions();
        const QList<spOrvoSupportPoint> feet = s.ofType(OrvoSupportPoint::Foot);
        ASSERT_EQ(feet.size(), 1);
        EXPECT_EQ(feet[0]->shape, baseType == 1 ? 2 : 0);
        EXPECT_EQ(feet[0]->baseType, baseType);
    }
}

TEST_F(ColumnStepsGL, LeaningColumnThatWouldCutTheModelStaysVertical)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.tiltAngle = 10.0f;
    // The model's centre lies at x = 0; the column at x = 5 leans to +x.
    const IndexedMesh free = stepBox({-10, -10, 30}, {10, 10, 32});
    {
        Steps s(free, p);
        const spOrvoSupportPoint body = column({5, 0, 20});
        s.strategy.setSupportPoints({body});
        s.strategy.resolveModelCollisions();
        // The sideways shift is that of the full 20 down to the tray, 3.527, even though the body
        // itself ends higher, at the base.
        EXPECT_NEAR(body->endPoint.x() - 5.0f, 20.0f * std::tan(10.0f * M_PI / 180.0f), 0.01f);
        EXPECT_NEAR(body->endPoint.z(), p.baseThickness + 0.001f, 1e-6f);
    }
    // A block beside the straight column, in the leaning column's way.
    {
        // The leaning axis would pass x = 7.47 at z = 6 and 8.17 at z = 2, right through the
        // block, while the straight column of radius 1 reaches only to x = 6. The block lies
        // within the box's x and y range, so the model's extent there does not change.
        Steps s(withBlock(free, stepBox({7, -1, 2}, {9, 1, 6})), p);
        const spOrvoSupportPoint body = column({5, 0, 20});
        s.strategy.setSupportPoints({body});
        s.strategy.resolveModelCollisions();
        ASSERT_TRUE(body->successor);
        EXPECT_EQ(body->endPoint, QVector3D(5, 0, p.baseThickness + 0.001f));
        // Falling back to vertical must also reset the direction, not just the end point.
        EXPECT_EQ(body->direction, QVector3D(0, 0, -1));
    }
}

// Three grounded columns of a triangle and their braces.
TEST_F(ColumnStepsGL, BracesZigzagUpBetweenGroundedColumns)
{
    OrvoSupportParam::Snapshot p = defaultParameters();
    p.tiltAngle = 0.0f;
    Steps s(roof(), p);
    QList<spOrvoSupportPoint> records;
    for (const QVector3D& top : {QVector3D(0, 0, 20), QVector3D(4, 0, 20), QVector3D(2, 3.464f, 20)}) {
        const spOrvoSupportPoint body = column(top);
        records << body->predecessors[0] << body;
    }
    s.strategy.setSupportPoints(records);
    // The columns get their feet here; connectSupports works on the result, so the order of these
    // two calls matters.
    s.strategy.resolveModelCollisions();
    s.strategy.connectSupports();
    const QList<spOrvoSupportPoint> braces = s.ofType(OrvoSupportPoint::Brace);
    ASSERT_FALSE(braces.isEmpty());
    // The first brace of an edge rises u over a run of u.
    const spOrvoSupportPoint first = braces[0];
    const QVector3D d = first->endPoint - first->startPoint;
    // Equal rise and run mean a brace at 45 degrees.
    EXPECT_NEAR(std::fabs(d.z()), QVector2D(d.x(), d.y()).length(), 1e-3f);
    // The first brace starts 1 above the lower end of the column's body, which is at the base
    // thickness plus 0.001.
    EXPECT_NEAR(first->startPoint.z(), p.baseThickness + 1.001f, 1e-4f);
    // The next starts 5 above where the previous ended, on the same column.
    const spOrvoSupportPoint second = braces[1];
    // The zigzag: the column where one brace ends is the column where the next begins.
    ASSERT_EQ(second->bracedBodies[0].toStrongRef(), first->bracedBodies[1].toStrongRef());
    EXPECT_NEAR(second->startPoint.z() - first->endPoint.z(), 5.0f, 1e-3f);
    for (const spOrvoSupportPoint& brace : braces) {
        ASSERT_EQ(brace->bracedBodies.size(), 2);
        for (const auto& weak : brace->bracedBodies) {
            const spOrvoSupportPoint body = weak.toStrongRef();
            ASSERT_TRUE(body);
            // Brace and body must know each other, the brace through weak references to its bodies
            // and each body through its list of braces.
            EXPECT_TRUE(body->braces.contains(brace));
        }
        const spOrvoSupportPoint a = brace->bracedBodies[0].toStrongRef();
        // A brace has to start at least 1 below the top of its column.
        EXPECT_LE(brace->startPoint.z() + 1.0f, a->startPoint.z());
        // Each end lies on its column's axis.
        EXPECT_NEAR(QVector2D(brace->startPoint - a->startPoint).length(), 0.0f, 0.01f);
    }
}

// Three columns of a triangle with their tops at `top`, finished to the tray.
void groundTriangle(Steps& s, float top)
{
    // Only the bodies are listed, without their joints. The sides are 4 long, as in the zigzag
    // test, so the height of the tops is what a caller varies.
    QList<spOrvoSupportPoint> records;
    for (const QVector3D& start : {QVector3D(0, 0, top), QVector3D(4, 0, top), QVector3D(2, 3.464f, top)})
        records << column(start);
    s.strategy.setSupportPoints(records);
    s.strategy.resolveModelCollisions();
}

TEST_F(ColumnStepsGL, ShortColumnsTakeNoBraces)
{
    Steps s(roof(), defaultParameters());
    groundTriangle(s, 6.5f);
    s.strategy.connectSupports();
    EXPECT_TRUE(s.ofType(OrvoSupportPoint::Brace).isEmpty());
}

TEST_F(ColumnStepsGL, BraceStepsPollTheCancelBeforeEveryProbe)
{
    Steps s(roof(), defaultParameters());
    groundTriangle(s, 20.0f);
    // The cancel is set only after the columns are grounded, so it is connectSupports that meets
    // it and not the step before.
    s.strategy.setCancel(1);
    try {
        s.strategy.connectSupports();
        ADD_FAILURE() << "not cancelled";
    } catch (OrvoCreateSupports::WorkStatus status) {
        // Cancelling arrives as a thrown status value, and the check after it makes sure that no
        // brace was left in the records.
        EXPECT_EQ(status, OrvoCreateSupports::Cancelled);
    }
    EXPECT_TRUE(s.ofType(OrvoSupportPoint::Brace).isEmpty());
}

}  // namespace
