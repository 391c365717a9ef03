// Support editing input in a shown tray view: the hover marks (the
// attachment hemisphere, the hover colour of parts), and which support
// manager operation each press, drag step and release calls in the Normal
// and the Advanced style. A recording manager stands in for the support
// editor; the parts and the model are real scene nodes.
#include "InputGLHelpers.h"
#include "PickFixtureHelpers.h"

#include "scene/OrvoSupportPoint.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The tests compare these colours with ==, so they must be the very floats that the uniform holds.
const QVector4D kGreen(0.0f, 0.91372f, 0.0f, 1.0f);
const QVector4D kOrangeRed(0.86274f, 0.28235f, 0.07843f, 1.0f);

// Sets the scene shared by the tests: the models lie at negative x and the parts in a row at
// positive x, spaced so that from above each can be hit alone. Tests place the pointer through
// widgetPointOf, hover first, and then press or drag, because a press acts on what the last hover
// found.
class SupportInput : public InputViewFixture
{
protected:
    void SetUp() override
    {
        InputViewFixture::SetUp();
        // A failed assertion in the base class only leaves that function, so without this check
        // the set-up would go on with a view that may not exist.
        if (HasFatalFailure())
            return;
        // The parameters are one shared object that outlives the test. Mode 0 is the Normal style
        // and mode 1 the Advanced one.
        OrvoSupportParam::instance()->setMode(0);
        // A model held above the tray: its bottom at z = 5 faces down.
        model = pickfixture::instanceOf(MeshFileHelpers::cubeMesh(QVector3D(-40, -10, 5), QVector3D(-10, 10, 15)), false);
        place(model);
        // A thin plate whose bottom lies within a touch radius of the tray.
        plate = pickfixture::instanceOf(MeshFileHelpers::cubeMesh(QVector3D(-40, 20, 0.2f), QVector3D(-10, 30, 0.3f)),
                                        false);
        place(plate);
        // Waits until the models can be hit by rays, or the first hover could go straight through
        // them.
        ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
        foot = addPart(QVector3D(10, -2, 0), QVector3D(14, 2, 2), OrvoSupportPoint::Foot);
        body = addPart(QVector3D(20, -2, 0), QVector3D(23, 2, 8), OrvoSupportPoint::Body);
        strut = addPart(QVector3D(30, -2, 0), QVector3D(33, 2, 8), OrvoSupportPoint::Strut);
        touch = addPart(QVector3D(40, -2, 6), QVector3D(43, 2, 8), OrvoSupportPoint::TopTouch);
        view->onOperationModeChanged(6);
        lookFrom(QVector3D(360, 0, 180));
        // Drops the calls recorded during set-up, so that the tests count only their own.
        supports.clear();
    }

    void TearDown() override
    {
        OrvoSupportParam::instance()->setMode(0);
        // The private data can be missing when set-up failed early, and TearDown runs even then.
        // The parts leave the scene before the base class takes the view down.
        if (d) {
            for (const auto& part : parts)
                d->sceneRoot->removeChild(part);
        }
        InputViewFixture::TearDown();
    }

    // Adds a part in its plain edit look, the one the hover tests expect to return. The list keeps
    // a shared pointer, so the bare pointer handed back stays valid for the whole test.
    OrvoSupportInstance* addPart(const QVector3D& lo, const QVector3D& hi, int kind)
    {
        auto part = pickfixture::supportPart(lo, hi, kind);
        part->setStateSet(d->editMarkStateSet);
        d->sceneRoot->addChild(part);
        parts.append(part);
        return part.data();
    }

    // The top of a part or a model, seen from above.
    QPoint topOf(const QVector3D& lo, const QVector3D& hi) const
    {
        return widgetPointOf(QVector3D((lo.x() + hi.x()) / 2, (lo.y() + hi.y()) / 2, hi.z()));
    }

    // Reads the uniform the mark is drawn with, so the tests check the colour itself and not just
    // the flag behind it.
    QVector4D hemisphereColour() const
    {
        const auto& uniforms = d->hemispheroidIndicator->getStateSet()->getUniformList();
        return uniforms.at(QStringLiteral("color")).uniform->getValue().value<QVector4D>();
    }

    QSharedPointer<OrvoModelInstance> model;
    QSharedPointer<OrvoModelInstance> plate;
    // Owns the parts added by addPart. The four pointers below only refer to them.
    QList<QSharedPointer<OrvoSupportInstance>> parts;
    OrvoSupportInstance* foot = nullptr;
    OrvoSupportInstance* body = nullptr;
    OrvoSupportInstance* strut = nullptr;
    OrvoSupportInstance* touch = nullptr;
};

TEST_F(SupportInput, TheHemisphereIsGreenOnlyWhereASupportCanStand)
{
    // Looking up at the bottoms and at the front sides.
    d->viewTransform->setRotation(QQuaternion::rotationTo(QVector3D(0, -0.5f, -1).normalized(), QVector3D(0, 0, 1)));
    // Draws a frame with the new rotation before points are projected, so that the pointer
    // positions fit the view.
    frame();
    // A spot must face down and also leave room for a touch point. The plate's bottom faces down
    // like the model's, but at 0.2 it is too close to the tray.
    const struct {
        const char* where;
        QVector3D point;
        bool placeable;
    } spots[] = {
        {"the model's bottom, 5 mm up", {-25, 0, 5}, true},
        {"the model's front side", {-25, -10, 10}, false},
        {"the plate's bottom, within a touch radius of the tray", {-25, 25, 0.2f}, false},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.where);
        supports.clear();
        const QPoint p = widgetPointOf(s.point);
        // The hover decides whether the spot can take a support, and the click that follows relies
        // on that answer.
        hoverAt(p);
        ASSERT_TRUE(d->pickHit);
        EXPECT_TRUE(d->hemispheroidIndicator->isVisible());
        EXPECT_EQ(d->supportable, s.placeable);
        EXPECT_EQ(hemisphereColour(), s.placeable ? kGreen : kOrangeRed);
        EXPECT_TRUE(d->sceneRoot->getMarkerVisible());
        EXPECT_NEAR(d->sceneRoot->getMarkerHeight(), s.point.z(), 0.5) << "within a pixel";
        click(p);
        // A refused spot must add nothing, even though it was hit and the mark was shown there.
        EXPECT_EQ(supports.count(QStringLiteral("addSupportAtPickedPoint")), s.placeable ? 1 : 0);
        if (s.placeable)
            EXPECT_NEAR((supports.lastPoint - s.point).length(), 0.0f, 0.5f);
    }
    // The view's corner shows neither model nor part, so both the hemisphere and the height marker
    // have to go.
    hoverAt(QPoint(5, 5));
    EXPECT_FALSE(d->hemispheroidIndicator->isVisible());
    EXPECT_FALSE(d->sceneRoot->getMarkerVisible());
}

TEST_F(SupportInput, APressThatBecomesADragAddsNothing)
{
    // Turns the view to look from below, since the model's bottom is the face that can take a
    // support.
    lookFrom(QVector3D(180, 0, 0));
    const QPoint p = widgetPointOf(QVector3D(-25, 0, 5));
    hoverAt(p);
    // Without this the test would prove nothing: a spot that takes no support adds none after a
    // plain click either.
    ASSERT_TRUE(d->supportable);
    drag(p, p + QPoint(30, 20), 5);
    EXPECT_EQ(supports.count(QStringLiteral("addSupportAtPickedPoint")), 0);
    EXPECT_EQ(supports.actions().last(), QStringLiteral("pushBoxSelection")) << "it was a rubber band";
    EXPECT_EQ(supports.actions().first(), QStringLiteral("onEndRefresh"));
}

TEST_F(SupportInput, TheHoverColourComesOffOnlyWhereItMay)
{
    const QPoint onBody = topOf(QVector3D(20, -2, 0), QVector3D(23, 2, 8));
    const QPoint empty = widgetPointOf(QVector3D(0, 40, 0));
    // Entering swaps the plain look for the hover look, and leaving must bring back the plain one.
    hoverAt(onBody);
    EXPECT_EQ(d->hoveredPart, body);
    EXPECT_EQ(body->getStateSet(), d->hoverStateSet);
    hoverAt(empty);
    EXPECT_EQ(body->getStateSet(), d->editMarkStateSet);

    // A selected part keeps its own look, entering and leaving.
    supports.selectedParts = {body};
    // The look is set by hand to go with the manager's selection list, since no real selection
    // takes place here.
    body->setStateSet(d->selectedStateSet);
    hoverAt(onBody);
    EXPECT_EQ(body->getStateSet(), d->selectedStateSet);
    hoverAt(empty);
    EXPECT_EQ(body->getStateSet(), d->selectedStateSet);
    supports.selectedParts.clear();
    body->setStateSet(d->editMarkStateSet);

    // Seen from below the parts are drawn see-through: a body that was
    // hovered keeps the colour, a touch point loses it.
    hoverAt(onBody);
    // The view is turned while the body still has the hover colour, so it is left only after the
    // parts have become see-through.
    ASSERT_EQ(body->getStateSet(), d->hoverStateSet);
    lookFrom(QVector3D(180, 0, 0));
    // Makes sure that the view from below really draws the parts see-through, on which the next
    // checks depend.
    ASSERT_LT(d->sceneRoot->getSupportTransparency(), 0.999f);
    hoverAt(QPoint(5, 5));
    EXPECT_EQ(body->getStateSet(), d->hoverStateSet);
    // The middle of the touch part's underside: x = (40 + 43) / 2 = 41.5 at its lower z of 6.
    const QPoint underTouch = widgetPointOf(QVector3D(41.5f, 0, 6));
    hoverAt(underTouch);
    ASSERT_EQ(d->hoveredPart, touch) << "only touch points are found through the others";
    EXPECT_EQ(touch->getStateSet(), d->hoverStateSet);
    hoverAt(QPoint(5, 5));
    EXPECT_EQ(touch->getStateSet(), d->editMarkStateSet);
}

TEST_F(SupportInput, WhereAModelAndAPartAreBothUnderThePointerTheNearerWins)
{
    // A part standing on the tray under the raised model.
    OrvoSupportInstance* under = addPart(QVector3D(-27, -2, 0), QVector3D(-23, 2, 3), OrvoSupportPoint::Foot);
    frame();
    // The line x = -25, y = 0 runs through the middle of both model and foot. From above it meets
    // the model's top at 15 first, from below the foot's base at 0.
    const QVector3D axis(-25, 0, 0);
    hoverAt(widgetPointOf(axis + QVector3D(0, 0, 15)));
    EXPECT_TRUE(d->pickHit) << "from above the model is in front";
    EXPECT_EQ(d->hoveredInstance, model.data());
    EXPECT_EQ(d->hoveredPart, nullptr);
    lookFrom(QVector3D(180, 0, 0));
    // Parts drawn opaque from below too, so that the foot is found.
    d->sceneRoot->setViewDependentShading(false);
    frame();
    hoverAt(widgetPointOf(axis));
    EXPECT_FALSE(d->pickHit) << "from below the part is in front";
    EXPECT_EQ(d->hoveredPart, under);
    // The hemisphere belongs to model surfaces, so a part in front has to hide it.
    EXPECT_FALSE(d->hemispheroidIndicator->isVisible());
}

TEST_F(SupportInput, APressedPartThatIsGoneIsForgotten)
{
    OrvoSupportParam::instance()->setMode(1);
    // Not made by addPart, whose list would hold a second owner and keep the part alive after the
    // reset below.
    auto doomed = pickfixture::supportPart(QVector3D(50, -2, 0), QVector3D(53, 2, 2), OrvoSupportPoint::Foot);
    doomed->supportPoint()->instance = doomed;
    doomed->setStateSet(d->editMarkStateSet);
    d->sceneRoot->addChild(doomed);
    frame();
    const QPoint p = topOf(QVector3D(50, -2, 0), QVector3D(53, 2, 2));
    hoverAt(p);
    click(p);
    // The pressed part is still remembered after the release, so it can outlast the part itself.
    ASSERT_EQ(d->pressedPart, doomed.data());
    // Deleted, and its last owner (an undo step) gone too.
    d->sceneRoot->removeChild(doomed);
    doomed.reset();
    // The next pointer move must clear both pointers without looking into the deleted part.
    hoverAt(QPoint(5, 5));
    EXPECT_EQ(d->pressedPart, nullptr);
    EXPECT_EQ(d->hoveredPart, nullptr);
    const QPoint other = topOf(QVector3D(10, -2, 0), QVector3D(14, 2, 2));
    // A new press has to work as usual afterwards, so forgetting the old part leaves no half-open
    // state.
    hoverAt(other);
    click(other);
    EXPECT_EQ(d->pressedPart, foot);
}

// Seen from low over the tray, as the support drags see it: every tray
// point under the pointer lies on the tray, so a foot dragged across it
// never counts as dragged beyond it.
TEST_F(SupportInput, TrayPointsUnderThePointerLieOnTheTray)
{
    // The eye stands about 19 degrees above the tray (0.35 up for 1 across), where one pixel
    // covers a long stretch of tray and rounding matters most.
    d->viewTransform->setRotation(QQuaternion::rotationTo(QVector3D(0, -1, 0.35f).normalized(), QVector3D(0, 0, 1)));
    view->applyCameraDistance(500.0f);
    frame();
    int onTray = 0;
    // Tries 17 x 11 = 187 points, 11 apart, out to 88 in x and 55 in y.
    for (int i = -8; i <= 8; ++i) {
        for (int j = -5; j <= 5; ++j) {
            const QVector3D point(11.0f * float(i), 11.0f * float(j), 0.0f);
            const QPoint at = widgetPointOf(point);
            if (!view->rect().contains(at))
                continue;
            QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            const QVector3D under = view->trayPointOrClosestAt(&e);
            // The comparison is exact, because even a tiny amount below zero would count as beyond
            // the tray.
            EXPECT_EQ(under.z(), 0.0f) << "under (" << point.x() << ", " << point.y() << ")";
            onTray += under.z() == 0.0f;
        }
    }
    // Points outside the view are skipped, so this keeps the test from passing with hardly any
    // point tried.
    EXPECT_GT(onTray, 50) << "the tray fills the view";
}

TEST_F(SupportInput, NormalStylePressesDragsAndReleases)
{
    // In this style a foot can be dragged and a body only selected, so the body's two rows expect
    // the same single call. A zero dragTo means a click, so a drag to the origin cannot be written
    // in this table.
    const struct {
        const char* what;
        OrvoSupportInstance* part;
        QVector3D lo, hi;
        QVector3D dragTo;  // (0, 0, 0): a click
        QStringList calls;
    } gestures[] = {
        {"a click on a foot", foot, {10, -2, 0}, {14, 2, 2}, {}, {"selectSupportInstance", "capturePressedChain"}},
        {"a click on a body", body, {20, -2, 0}, {23, 2, 8}, {}, {"selectSupportInstance"}},
        {"a foot dragged over the tray",
         foot,
         {10, -2, 0},
         {14, 2, 2},
         {12, 25, 0},
         {"selectSupportInstance", "capturePressedChain", "dragSelectedSupports", "mapBracesToOtherEnds",
          "deleteOrMoveSelectedSupports"}},
        {"a body dragged", body, {20, -2, 0}, {23, 2, 8}, {21, 25, 0}, {"selectSupportInstance"}},
        {"a foot dragged onto the model",
         foot,
         {10, -2, 0},
         {14, 2, 2},
         {-25, 0, 15},
         {"selectSupportInstance", "capturePressedChain", "dragSelectedSupports", "mapBracesToOtherEnds",
          "dragPartOverModel", "deleteOrMoveSelectedSupports"}},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.what);
        supports.clear();
        const QPoint p = topOf(g.lo, g.hi);
        hoverAt(p);
        // Checks that the pointer really found the intended part, or the calls below would belong
        // to another gesture.
        ASSERT_EQ(d->hoveredPart, g.part);
        if (g.dragTo.isNull())
            click(p);
        else
            drag(p, widgetPointOf(g.dragTo), 8);
        QStringList calls = supports.actions();
        // A drag repeats its calls at each step, so only the first of each is kept. What is
        // compared is the order in which the operations first appear.
        calls.removeDuplicates();
        EXPECT_EQ(calls, g.calls);
        // Moves off the part, so that the next gesture begins with nothing hovered.
        hoverAt(QPoint(5, 5));
    }
}

TEST_F(SupportInput, AdvancedStylePresses)
{
    OrvoSupportParam::instance()->setMode(1);
    // The pointer positions are worked out once, when the table is built, so the camera must not
    // move during the loop.
    const struct {
        const char* what;
        QPoint at;
        bool alt;
        QStringList calls;
    } presses[] = {
        {"a strut starts nothing", topOf({30, -2, 0}, {33, 2, 8}), false, {}},
        {"a body grows a support from it", topOf({20, -2, 0}, {23, 2, 8}), false,
         {"onDragingStart_GenSup_fromSupport"}},
        {"a foot is taken along", topOf({10, -2, 0}, {14, 2, 2}), false, {"capturePressedChain"}},
        {"a model grows a support from it", widgetPointOf({-25, 0, 15}), false,
         {"deselectAllSupports", "onDragingStart_GenSup_fromModel"}},
        {"the tray without Alt starts nothing", widgetPointOf({0, 25, 0}), false, {"clearDragState", "onEndRefresh"}},
        {"the tray with Alt grows from it", widgetPointOf({0, 25, 0}), true, {"onDragingStart_GenSup_fromTray"}},
        {"beside the tray, Alt or not, nothing", QPoint(3, 3), true, {}},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        // Alt is asked of the manager and not taken from the mouse event, so it is set before the
        // pointer arrives.
        supports.altHeld = p.alt;
        hoverAt(p.at);
        // Cleared between hover and press, so that the comparison sees only what the press itself
        // calls.
        supports.clear();
        pressAt(p.at);
        EXPECT_EQ(supports.actions(), p.calls);
        supports.clear();
        // Ends the press and leaves the spot, or the next row would start with a button still
        // held.
        releaseAt(p.at);
        hoverAt(QPoint(5, 5));
    }
    supports.altHeld = false;
}

TEST_F(SupportInput, AdvancedGrowStepsReachTheManagerEveryTenPixelsAndStayInTheView)
{
    OrvoSupportParam::instance()->setMode(1);
    // Both this point and the one at x = -15 lie on the model's top, which runs from -40 to -10,
    // so the steps between them stay on it.
    const QPoint start = widgetPointOf(QVector3D(-35, 0, 15));
    // Along the model, whichever way it runs on screen.
    const int along = widgetPointOf(QVector3D(-15, 0, 15)).x() > start.x() ? 1 : -1;
    hoverAt(start);
    pressAt(start);
    // The manager reports a growing support resting on a part.
    supports.growing = 1;
    // A target that is a part makes the steps and the release below go the model way, not the tray
    // way.
    supports.growTarget = body;
    supports.clear();
    // Eight moves, 3 to 24 pixels from the start. The first is taken; 12 is only 9 from it, while
    // 15 is 12 away and is taken next; 24 is again only 9 further on.
    for (int dx = 3; dx <= 24; dx += 3)
        moveTo(start + QPoint(along * dx, 0));
    EXPECT_EQ(supports.count(QStringLiteral("onDraging_GenSup_OnModel")), 2)
        << "the steps at 3 and 15 pixels; the others are within 10 pixels of one of them";
    // The pointer position is passed on at each of the eight moves, whether or not the step is far
    // enough to grow the support.
    EXPECT_EQ(supports.count(QStringLiteral("setMousePosition")), 8);
    supports.clear();
    moveTo(QPoint(view->width() + 20, start.y()));
    EXPECT_TRUE(supports.calls.isEmpty()) << "a step outside the view moves nothing";
    // Comes back to a spot 9 pixels from the last accepted step, so no further grow step is made
    // and the release is the only operation recorded.
    moveTo(start + QPoint(along * 24, 0));
    releaseAt(start + QPoint(along * 24, 0));
    EXPECT_EQ(supports.actions(), QStringList({QStringLiteral("onDragingEnd_GenSup_OnModel")}));

    // Off the model the grow follows the tray.
    supports.clear();
    const QPoint onTray = widgetPointOf(QVector3D(0, 25, 0));
    hoverAt(onTray);
    pressAt(onTray);
    // With no part to rest on, the grow has to follow the tray, and its end must be the tray's as
    // well.
    supports.growTarget = nullptr;
    // 15 pixels is beyond the 10-pixel limit, so this single move is enough for a step.
    moveTo(onTray + QPoint(15, 0));
    releaseAt(onTray + QPoint(15, 0));
    QStringList calls = supports.actions();
    EXPECT_TRUE(calls.contains(QStringLiteral("onDraging_GenSup_OnTray")));
    EXPECT_TRUE(supports.lastOnTray);
    EXPECT_EQ(calls.last(), QStringLiteral("onDragingEnd_GenSup_OnTray"));
    supports.growing = 0;
}

}  // namespace
