// Adding a support by a click on a real model, probed under a real OpenGL
// context: what kind of support fits where, its undo step, the braces to a
// neighbour, and the view's context being current again afterwards.
#include "SupportManagerFixture.h"

#include "CaseNames.h"
#include "SupportTestHelpers.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

using MeshFileHelpers::IndexedMesh;
using namespace SupportChains;

// Two boxes in one mesh.
IndexedMesh addJoined(const IndexedMesh& a, const IndexedMesh& b)
{
    // The indices of b count from its own first vertex, so they are shifted by the number of
    // vertices in a: if a has 8 vertices, index 0 of b becomes 8.
    IndexedMesh joined = a;
    const unsigned offset = unsigned(a.vertices.size());
    joined.vertices += b.vertices;
    for (unsigned index : b.indices)
        joined.indices.append(index + offset);
    return joined;
}

// A plate 20 x 20 mm whose underside lies at `underside`, and optionally a
// block below it whose top lies at `blockTop`.
IndexedMesh addPlate(float underside, float blockTop = -1.0f)
{
    // The plate is 2 mm thick, so an underside at 3 gives a box from z 3 to z 5. The block stands
    // on the tray at z 0 and is narrower, 8 x 8 mm, centred under the plate.
    IndexedMesh plate = MeshFileHelpers::cubeMesh({-10, -10, underside}, {10, 10, underside + 2});
    if (blockTop > 0.0f)
        plate = addJoined(plate, MeshFileHelpers::cubeMesh({-4, -4, 0}, {4, 4, blockTop}));
    return plate;
}

// Types in list order, duplicates included; callers that do not care about the build order sort
// the result.
QList<int> addTypesOf(const SupportInstanceList& parts)
{
    QList<int> types;
    for (const spOrvoSupportInstance& part : parts)
        types.append(part->supportPoint()->type);
    return types;
}

// Gives each test a current OpenGL context on an offscreen surface and known support parameters. A
// test first puts a model in the scene with load() and then adds supports through click(), which
// also checks the context and the manager's invariants.
class SupportAddTest : public SupportManagerTest
{
protected:
    void SetUp() override
    {
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->setFormat(QSurfaceFormat::defaultFormat());
        m_surface->create();
        m_view = std::make_unique<QOpenGLContext>();
        m_view->setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(m_view->create());
        ASSERT_TRUE(m_view->makeCurrent(m_surface.get()));
        OrvoSupportParam* param = OrvoSupportParam::instance();
        // The parameters live in a shared singleton, so they are saved before the first setter
        // runs; TearDown writes them back for the tests that follow.
        saved = param->snapshot();
        // The expectations are worked out from these sizes. With a touch radius of 0.5 and a head
        // length of 1.8, a head starting at z 3 and pointing straight down ends at z 1.2.
        param->setTouchRadius(0.5f, false);
        param->setHeadLength(1.8f, false);
        param->setBodyRadius(1.0f, false);
        param->setHeadRatio(0.8f, false);
        param->setBaseThickness(1.0f, false);
        param->setTiltAngle(0.0f, false);
        param->setSpacing(3.0f, false);
        param->setConnection(false);
        param->setBaseType(1);
    }
    void TearDown() override
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        param->setTouchRadius(saved.touchRadius, false);
        param->setHeadLength(saved.headLength, false);
        param->setBodyRadius(saved.bodyRadius, false);
        param->setHeadRatio(saved.headRatio, false);
        param->setBaseThickness(saved.baseThickness, false);
        param->setTiltAngle(saved.tiltAngle, false);
        param->setSpacing(saved.spacing, false);
        param->setConnection(saved.connection);
        param->setBaseType(saved.baseType);
        // Released while the view's context and its surface still exist; those are members and are
        // destroyed only after TearDown.
        manager.releaseProbeContext();
        m_view->doneCurrent();
    }

    void load(const IndexedMesh& mesh, const char* name)
    {
        // The model is kept in a member because click() works on it. A failed assertion here ends
        // load() only, not the test that called it.
        model = supporttest::loadInstance(mesh, QString::fromLatin1(name));
        ASSERT_TRUE(model);
        root->addChild(model);
    }

    // The parts the click added, in the order they were built.
    SupportInstanceList click(const QVector3D& at, QVector3D normal = {0, 0, -1})
    {
        // The undo stack tells whether the click was accepted: a refused one pushes no step, the
        // count stays the same and the result is empty.
        const int before = stack.count();
        // The manager may change the normal it is given. Here that reaches only click()'s own
        // copy, so a test that wants to see the changed normal has to call the manager itself.
        manager.addSupportAtPickedPoint(model.data(), at, normal, m_view.get());
        EXPECT_EQ(QOpenGLContext::currentContext(), m_view.get()) << "the view's context is current again";
        expectInvariants("clicked");
        if (stack.count() == before)
            return {};
        // This is a copy of the model's whole list. With supports already on the model, it holds
        // those parts too, and not just the new ones.
        const spSupportInstanceList list = manager.supportLists().value(model.data());
        return list ? *list : SupportInstanceList();
    }

    OrvoSupportParam::Snapshot saved;
    spOrvoModelInstance model;
    // Declared before the context, so that the context is destroyed first and its surface outlives
    // it.
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_view;
};

struct ClickCase
{
    const char* name;
    float underside;
    float blockTop;  // no block when negative
    // Types expected after the click, in any order since both sides are sorted; duplicates count,
    // and an empty list means the click is refused.
    QList<int> types;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// case by its name.
void PrintTo(const ClickCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportClick : public SupportAddTest, public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(SupportClick, TheHeightAndWhatLiesBelowDecideTheSupport)
{
    const ClickCase& c = GetParam();
    load(addPlate(c.underside, c.blockTop), c.name);
    // The click hits the middle of the underside with the default normal straight down, so the
    // block, when there is one, lies directly below it.
    const SupportInstanceList parts = click({0, 0, c.underside});
    QList<int> types = addTypesOf(parts);
    std::sort(types.begin(), types.end());
    QList<int> expected = c.types;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(types, expected);
}

// The third and fourth cases sit on either side of the touch radius of 0.5 set in SetUp, and the
// limit itself is accepted. In the last three the gap between plate and block decides: 2.5 mm
// gives the short form, 6 mm a full support, 0.5 mm nothing.
INSTANTIATE_TEST_SUITE_P(
    Supports, SupportClick,
    ::testing::Values(ClickCase{"height 3 stands on the tray", 3.0f, -1.0f, {1, 2, 3, 4, 5}},
                      ClickCase{"height 2.5 is a head only", 2.5f, -1.0f, {1, 2}},
                      ClickCase{"exactly the touch radius is accepted", 0.5f, -1.0f, {1, 2}},
                      ClickCase{"below the touch radius is refused", 0.49f, -1.0f, {}},
                      ClickCase{"a block close below gives a strut", 10.0f, 7.5f, {1, 8, 10}},
                      ClickCase{"a block far below carries the support", 10.0f, 4.0f, {1, 2, 3, 4, 6, 7, 8}},
                      ClickCase{"a block within the strut's drop gives nothing", 10.0f, 9.5f, {}}),
    CaseNames::byName);

TEST_F(SupportAddTest, TheTraySupportHasTheGeometryOfItsParameters)
{
    load(addPlate(3.0f), "tray support");
    const SupportInstanceList parts = click({1, 2, 3});
    ASSERT_EQ(parts.size(), 5);
    // The parts are read by position: the touch point is first, the head second and the foot last
    // of the five.
    const spOrvoSupportPoint head = parts.at(1)->supportPoint();
    EXPECT_EQ(parts.at(0)->supportPoint()->startPoint, QVector3D(1, 2, 3));
    // The head follows the normal straight down from the touch point: 3 - 1.8 = 1.2, with x and y
    // unchanged.
    EXPECT_NEAR((head->endPoint - QVector3D(1, 2, 1.2f)).length(), 0.0f, 1e-5);
    // Touch radius times head ratio: 0.5 x 0.8 = 0.4.
    EXPECT_NEAR(head->startRadius, 0.4f, 1e-6);
    const spOrvoSupportPoint foot = parts.at(4)->supportPoint();
    // With the tilt at 0 the foot stands on the tray exactly below the touch point.
    EXPECT_EQ(foot->endPoint, QVector3D(1, 2, 0));
    EXPECT_EQ(parts.at(0).data(), manager.supportGroups().value(model.data())->getChildren().front().data())
        << "touch points come first in the group";
}

TEST_F(SupportAddTest, UndoTakesTheSupportAwayAndRedoBringsTheSameBack)
{
    load(addPlate(3.0f), "undo");
    const SupportInstanceList parts = click({0, 0, 3});
    ASSERT_EQ(parts.size(), 5);
    stack.undo();
    // Undo empties the list but leaves its entry in the map, so the value can be dereferenced
    // here.
    EXPECT_TRUE(manager.supportLists().value(model.data())->isEmpty());
    EXPECT_TRUE(manager.supportGroups().contains(model.data())) << "the group stays";
    expectInvariants("undone");
    stack.redo();
    // Compares shared pointers: redo has to bring back the same part objects in the same order,
    // not newly built equals.
    EXPECT_EQ(*manager.supportLists().value(model.data()), parts);
    expectInvariants("redone");
}

TEST_F(SupportAddTest, NormalsThatGiveNoDirectionAddNothing)
{
    load(addPlate(3.0f), "normals");
    EXPECT_TRUE(click({0, 0, 3}, {0, 0, 0}).isEmpty());
    EXPECT_TRUE(click({0, 0, 3}, {std::nanf(""), 0, -1}).isEmpty());
    EXPECT_TRUE(click({0, 0, 3}, {0, 0, 1}).isEmpty()) << "straight up";
    EXPECT_TRUE(click({std::numeric_limits<float>::infinity(), 0, 3}).isEmpty());
    // click() would also return an empty list for a step that added no parts; the count shows that
    // no step was pushed at all.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(SupportAddTest, AWallNormalIsTurnedThirtyDegreesDown)
{
    load(addPlate(6.0f), "wall");
    QVector3D normal(1, 0, 0);
    // Called without click(), which would hide the change: the manager writes the turned normal
    // back into this variable.
    manager.addSupportAtPickedPoint(model.data(), {0, 0, 6}, normal, m_view.get());
    // A horizontal normal turned 30 degrees down has z = -sin 30 = -0.5 once it is normalised.
    EXPECT_NEAR(normal.normalized().z(), -0.5f, 1e-5);
}

TEST_F(SupportAddTest, ClicksShareOneProbeContext)
{
    load(addPlate(3.0f), "context");
    click({0, 0, 3});
    click({3, 3, 3});
    EXPECT_EQ(manager.probeContextsCreated(), 1);
}

// With the connection on, a new column is braced to a tray column close by;
// undo takes the braces off that column again and redo puts them back.
TEST_F(SupportAddTest, ConnectedClicksBraceToTheNeighbourAndUndoUnlinksThem)
{
    OrvoSupportParam::instance()->setConnection(true);
    load(addPlate(10.0f), "braces");
    ModelSupports existing(model.data());
    // The neighbour stands 3 mm beside the later click and is generated first, as a step of its
    // own; the undo below therefore takes back only the click.
    const TrayChain neighbour = trayChain(existing, {3, 0, 10});
    generate(existing);
    const spOrvoSupportPoint column = neighbour.body->supportPoint();
    const SupportInstanceList parts = click({0, 0, 10});
    QList<spOrvoSupportPoint> braces;
    for (const spOrvoSupportInstance& part : parts)
        if (part->supportPoint()->type == OrvoSupportPoint::Brace)
            braces.append(part->supportPoint());
    ASSERT_FALSE(braces.isEmpty());
    for (const spOrvoSupportPoint& brace : std::as_const(braces)) {
        // The link runs both ways: the column lists the brace, and the brace lists the two bodies
        // it joins. Undo and redo have to keep the column's side in step.
        EXPECT_TRUE(column->braces.contains(brace));
        EXPECT_EQ(brace->bracedBodies.size(), 2);
    }
    stack.undo();
    EXPECT_TRUE(column->braces.isEmpty()) << "no ghost braces stay on the neighbour";
    stack.redo();
    EXPECT_EQ(column->braces.size(), braces.size());
    // Redo must not link a brace twice, so the first one is counted as well as the total.
    EXPECT_EQ(column->braces.count(braces.first()), 1);
    expectInvariants("redone");
}

TEST_F(SupportAddTest, ColumnsWithTopsAlignedGetNoBracesAndTheCallReturns)
{
    load(addPlate(10.0f), "aligned");
    const auto a = record(OrvoSupportPoint::Body, {0, 0, 8}, {0, 0, 1}, 1, 1);
    a->direction = {0, 0, -1};
    const auto b = record(OrvoSupportPoint::Body, {0, 0, 6}, {5, 0, 1}, 1, 1);
    // This column leans at 45 degrees, from (0, 0, 6) to (5, 0, 1), so its top is straight below
    // the top of the vertical one. A call that never returned would hang the test here instead of
    // failing an expectation.
    b->direction = (b->endPoint - b->startPoint).normalized();
    QList<spOrvoSupportPoint> out;
    QVector3D p1(0, 0, 2);
    QVector3D p2(5, 0, 2);
    manager.buildBraces(model.data(), p1, p2, a, b, out);
    EXPECT_TRUE(out.isEmpty());
    // Closer than two column radii: no brace would rise.
    const auto c = record(OrvoSupportPoint::Body, {1.5f, 0, 8}, {1.5f, 0, 1}, 1, 1);
    c->direction = {0, 0, -1};
    manager.buildBraces(model.data(), p1, p2, a, c, out);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(SupportAddTest, EndingTheEditBuildsTheBaseOnceAndLeavesAFittingOneAlone)
{
    OrvoSupportParam::instance()->setBaseType(2);
    load(addPlate(6.0f), "base");
    click({0, 0, 6});
    click({4, 0, 6});
    manager.refreshSupportGroups();
    const spSupportInstanceList list = manager.supportLists().value(model.data());
    // Looks the base up afresh at each call, because a refresh may replace or remove it; null when
    // the list holds none.
    const auto baseOf = [&]() -> spOrvoSupportInstance {
        for (const spOrvoSupportInstance& part : *list)
            if (part->supportPoint()->type == OrvoSupportPoint::Base)
                return part;
        return {};
    };
    const spOrvoSupportInstance base = baseOf();
    ASSERT_TRUE(base);
    // One outline point for each of the two clicked supports.
    EXPECT_EQ(base->supportPoint()->basePoints.size(), 2);
    manager.refreshSupportGroups();
    EXPECT_EQ(baseOf(), base) << "nothing changed: the base is kept";
    click({-4, 0, 6});
    manager.refreshSupportGroups();
    ASSERT_TRUE(baseOf());
    // The third support no longer fits the old base, so a new part with three points takes its
    // place. The old pointer is still held here, so its address cannot be reused and the
    // comparison is sound.
    EXPECT_NE(baseOf(), base);
    EXPECT_EQ(baseOf()->supportPoint()->basePoints.size(), 3);
    // Switching the base type back makes the next refresh drop the base that was built.
    OrvoSupportParam::instance()->setBaseType(1);
    manager.refreshSupportGroups();
    EXPECT_FALSE(baseOf());
    expectInvariants("refreshed");
}

}  // namespace
