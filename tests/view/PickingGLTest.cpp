// Picking in a shown tray view: what lies under a widget point by the colour
// passes and by the ray trees, rectangles, the press selection and what a
// pick leaves behind in the GL state.
#include "PickFixtureHelpers.h"
#include "WorldViewGLHelpers.h"

#include "common/CaseNames.h"

#include "instances/OrvoModelInstanceManager.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoPickSupportsVistor.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoPickPass.h"
#include "view/detail/OrvoPickTarget.h"
#include "scene/OrvoTransform.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using MeshFileHelpers::cubeMesh;

// The grey behind every frame here; the pass test further down expects the same 26/255, about
// 0.102, as the clear colour's red after a pick.
const QColor kGrey(26, 26, 26);

OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

// Base for the view-driven tests. It starts each one from the camera preset that looks down on the
// tray, so a greater z is nearer to the pointer, and the helpers turn scene points into the widget
// points that the picks take.
class Picking : public ShownWorldViewFixture
{
protected:
    void SetUp() override
    {
        ShownWorldViewFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check,
        // lookFrom would go on to use a view that may not have been set up.
        if (HasFatalFailure())
            return;
        lookFrom(QVector3D(360, 0, 180));
    }

    // The camera turned to the preset angles, no pan; a frame brings the
    // pick matrices up to date.
    void lookFrom(const QVector3D& angles)
    {
        d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(angles));
        d->viewTransform->setPosition(QVector3D());
        frame();
    }

    // The two points are opposite corners of the box in scene coordinates. The instance is already
    // placed in the view when it is returned, and the tests compare its address with what a pick
    // finds.
    QSharedPointer<OrvoModelInstance> box(const QVector3D& lo, const QVector3D& hi)
    {
        auto instance = pickfixture::instanceOf(cubeMesh(lo, hi), false);
        place(instance);
        return instance;
    }

    // The widget point whose pixel centre lies nearest the scene point.
    QPoint widgetPointOf(const QVector3D& scene) const
    {
        // Window y grows upwards and widget y downwards, so y is taken from kHeight before it is
        // floored. A window point (100.7, 0.4) becomes column 100 and row kHeight - 1, the bottom
        // row.
        const QVector3D w = view->windowMatrix().map(scene);
        return QPoint(int(std::floor(w.x())), int(std::floor(float(kHeight) - w.y())));
    }

    QMouseEvent press(const QPoint& at, Qt::KeyboardModifiers modifiers) const
    {
        return QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                           Qt::LeftButton, modifiers);
    }

    bool readyTrees() { return pickfixture::waitForRayTrees(*view); }
};

TEST_F(Picking, TheBackgroundAndPointsOutsideTheViewFindNothing)
{
    box(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
    const QPoint corner(3, 3);
    EXPECT_EQ(view->pickInstancesByColor({corner}).value(0), nullptr) << "the grey background is no code";
    ASSERT_TRUE(readyTrees());
    EXPECT_EQ(view->pickInstance(corner), nullptr);
    EXPECT_EQ(view->pickSupport(corner, true), nullptr);
    EXPECT_EQ(view->pickTrackBall(corner), 3);
    EXPECT_EQ(view->pickIndicator(corner), nullptr);
    // Taken after the corner picks, which may draw passes of their own, so that only the points
    // outside the view count against it.
    const int passes = view->pickPassCount();
    // Each point lies one step past a different edge. The last column is kWidth - 1 and the last
    // row kHeight - 1, so kWidth and kHeight are already outside.
    for (const QPoint& outside : {QPoint(-1, 10), QPoint(10, -1), QPoint(kWidth, 10), QPoint(10, kHeight)}) {
        EXPECT_EQ(view->pickInstance(outside), nullptr);
        EXPECT_EQ(view->pickSupport(outside, true), nullptr);
        EXPECT_EQ(view->pickInstancesByColor({outside}).value(0), nullptr);
    }
    EXPECT_EQ(view->pickPassCount(), passes) << "nothing is drawn for a point off the view";
}

TEST_F(Picking, TheNearerOfTwoBoxesWinsByColourAndByRay)
{
    // The boxes share their middle: there the high box's top at 30 covers the low one's at 5. At
    // (15, 15) only the low box remains, because the high one ends at 5 in x and y.
    const auto low = box(QVector3D(-20, -20, 0), QVector3D(20, 20, 5));
    const auto high = box(QVector3D(-5, -5, 0), QVector3D(5, 5, 30));
    const QPoint overBoth = widgetPointOf(QVector3D(0, 0, 30));
    const QPoint overLow = widgetPointOf(QVector3D(15, 15, 5));
    // No tree has been asked for yet: the colour pass answers meanwhile.
    const int first = view->pickPassCount();
    // This must come before readyTrees(). Once the trees are there the same call draws no pass,
    // and the count on the next line would not go up.
    EXPECT_EQ(view->pickInstance(overBoth), high.data());
    EXPECT_EQ(view->pickPassCount(), first + 1);
    EXPECT_EQ(view->pickInstancesByColor({overBoth, overLow}),
              (QList<OrvoModelInstance*>{high.data(), low.data()}));
    ASSERT_TRUE(readyTrees());
    const int passes = view->pickPassCount();
    EXPECT_EQ(view->pickInstance(overBoth), high.data());
    EXPECT_EQ(view->pickInstance(overLow), low.data());
    EXPECT_EQ(view->pickPassCount(), passes) << "with their trees ready the models need no pass";

    // A band over both lists each box once.
    d->pressPosition = widgetPointOf(QVector3D(-19, -19, 5));
    d->cursorPosition = widgetPointOf(QVector3D(19, 19, 5));
    view->updatePickRect();
    QList<OrvoModelInstance*> inBand = view->pickInstancesInRect();
    // The band promises no order, so both lists are sorted by address before they are compared. A
    // box listed twice would still make them differ.
    std::sort(inBand.begin(), inBand.end());
    QList<OrvoModelInstance*> both{low.data(), high.data()};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(inBand, both);
    // A band of no width reads one column: over the small box it finds both.
    d->pressPosition = widgetPointOf(QVector3D(0, -19, 5));
    // The x is copied from the press position rather than projected again, so the two ends share a
    // column exactly and the rectangle comes out one pixel wide, not zero.
    d->cursorPosition = QPoint(d->pressPosition.x(), widgetPointOf(QVector3D(0, 19, 5)).y());
    view->updatePickRect();
    EXPECT_EQ(view->pickRect().width(), 1);
    inBand = view->pickInstancesInRect();
    std::sort(inBand.begin(), inBand.end());
    EXPECT_EQ(inBand, both);
    // Both ends are now the point at y = -19. The high box reaches only to y = -5, so the low box
    // alone is under that pixel.
    d->cursorPosition = d->pressPosition;
    view->updatePickRect();
    EXPECT_EQ(view->pickInstancesInRect(), (QList<OrvoModelInstance*>{low.data()})) << "a band of one pixel";
}

TEST_F(Picking, TheRowReadIsTheOneUnderThePointer)
{
    // Where the box's top face ends, in pixel rows: rows whose centre lies
    // inside it show the box, the others do not, in both answers.
    box(QVector3D(-10, -10.3f, 0), QVector3D(10, 10.3f, 10));
    frame();
    // In this matrix's pixel coordinates a row's centre has a whole number, which is why the loop
    // below compares r with an edge directly and adds no half.
    const QMatrix4x4 pixels = view->pickMatrix();
    const float rowA = pixels.map(QVector3D(0, -10.3f, 10)).y();
    const float rowB = pixels.map(QVector3D(0, 10.3f, 10)).y();
    // Which end of the face has the smaller row depends on how the camera is turned, so the two
    // are put in order first.
    const float lo = std::min(rowA, rowB), hi = std::max(rowA, rowB);
    const int x = widgetPointOf(QVector3D(0, 0, 10)).x();
    QList<QPoint> points;
    QList<bool> inside;
    for (float edge : {lo, hi}) {
        // Six rows around each edge. For a lower edge at 100.4 they are 98 to 103, of which 101
        // and up count as inside.
        for (int r = int(std::floor(edge)) - 2; r <= int(std::floor(edge)) + 3; ++r) {
            // A row centre this close to the edge could fall on either side by rounding, so it is
            // left out rather than guessed.
            if (std::abs(float(r) - edge) < 0.05f)
                continue;
            // Rows in pick coordinates count from the bottom and widget rows from the top: r = 0
            // is widget row kHeight - 1. An error of one row here would show at both edges.
            points.append(QPoint(x, kHeight - 1 - r));
            inside.append(float(r) >= lo && float(r) <= hi);
        }
    }
    const QList<OrvoModelInstance*> byColour = view->pickInstancesByColor(points);
    // The colour answers are collected before this wait and the ray answers after it, so the loop
    // holds both ways of picking against the same expected rows.
    ASSERT_TRUE(readyTrees());
    for (int i = 0; i < int(points.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "widget row " << points[i].y());
        EXPECT_EQ(byColour[i] != nullptr, inside[i]);
        EXPECT_EQ(view->pickInstance(points[i]) != nullptr, inside[i]);
    }
    // The top and bottom rows are read inside the framebuffer.
    view->setCameraDistance(20.0f);
    frame();
    for (const QPoint& edge : {QPoint(kWidth / 2, 0), QPoint(kWidth / 2, kHeight - 1), QPoint(0, kHeight / 2)})
        EXPECT_NE(view->pickInstancesByColor({edge}).value(0), nullptr) << edge.x() << "," << edge.y();
}

TEST_F(Picking, ASupportBehindAModelIsFoundThroughIt)
{
    // The model spans z from 5 to 15 and the support 0 to 4, so from above the support is wholly
    // hidden. The support pick has to pass over models instead of stopping at the nearest surface.
    const auto model = box(QVector3D(-10, -10, 5), QVector3D(10, 10, 15));
    const auto support = pickfixture::supportPart(QVector3D(-2, -2, 0), QVector3D(2, 2, 4), OrvoSupportPoint::Body);
    d->sceneRoot->addChild(support);
    frame();
    const QPoint centre = widgetPointOf(QVector3D(0, 0, 15));
    EXPECT_EQ(view->pickInstance(centre), model.data());
    EXPECT_EQ(view->pickSupport(centre, false), support.data());
    OrvoSupportInstance* hitSupport = nullptr;
    QVector3D point, normal;
    ASSERT_TRUE(view->intersectSupportPoint(centre, hitSupport, point, normal, false));
    EXPECT_NEAR(point.z(), 4.0f, 1e-3f) << "on the part's top, below the model";
    d->sceneRoot->removeChild(support);
}

// One row of the filter table: a support part of one kind, the side it is looked at from, and
// whether a pick must find it.
struct KindCase
{
    const char* name;
    int kind;
    bool fromBelow;  // the supports are then drawn see-through
    // Handed on as the second argument of pickSupport. It brings back bodies that are drawn
    // see-through, but base parts stay out even then.
    bool pickAll;
    bool found;
};

// GoogleTest finds this overload by the argument's type and prints the case by its name when a
// test fails, instead of dumping the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportKinds : public Picking, public ::testing::WithParamInterface<KindCase>
{
};

const KindCase kKindCases[] = {
    {"a body from above", OrvoSupportPoint::Body, false, false, true},
    {"a base part, never", OrvoSupportPoint::Base, false, true, false},
    {"a body seen through", OrvoSupportPoint::Body, true, false, false},
    {"a body seen through, every kind asked for", OrvoSupportPoint::Body, true, true, true},
    {"a top touch point seen through", OrvoSupportPoint::TopTouch, true, false, true},
    {"a bottom touch point seen through", OrvoSupportPoint::BottomTouch, true, false, true},
};

TEST_P(SupportKinds, FollowTheTransparencyFilter)
{
    const KindCase& c = GetParam();
    const auto support = pickfixture::supportPart(QVector3D(-5, -5, 2), QVector3D(5, 5, 6), c.kind);
    d->sceneRoot->addChild(support);
    // Switched on before the camera is turned, because the transparency checked below is to follow
    // from the view direction and lookFrom already draws the frame for it.
    d->sceneRoot->setViewDependentShading(true);
    lookFrom(c.fromBelow ? QVector3D(180, 0, 0) : QVector3D(360, 0, 180));
    // Guards the table itself: 1 is opaque, and anything below 0.999 counts as see-through. If the
    // camera did not bring about the intended state, the pick result would prove nothing.
    EXPECT_EQ(d->sceneRoot->getSupportTransparency() < 0.999f, c.fromBelow);
    // The point is the middle of the part, which spans z from 2 to 6, so the same scene point
    // lands on it from above and from below.
    EXPECT_EQ(view->pickSupport(widgetPointOf(QVector3D(0, 0, 4)), c.pickAll) != nullptr, c.found);
    d->sceneRoot->setViewDependentShading(false);
    d->sceneRoot->removeChild(support);
}

INSTANTIATE_TEST_SUITE_P(Table, SupportKinds, ::testing::ValuesIn(kKindCases), CaseNames::byName);

// One row of the press table: the modifiers, whether the pressed box starts selected, and which of
// the two boxes is selected afterwards.
struct PressCase
{
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool pressedWasSelected;
    bool pressedSelectedAfter;
    bool otherSelectedAfter;
};

void PrintTo(const PressCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PressSelection : public Picking, public ::testing::WithParamInterface<PressCase>
{
};

// The other box is selected in every case.
const PressCase kPressCases[] = {
    {"plain press on an unselected model", Qt::NoModifier, false, true, false},
    {"plain press on a selected model", Qt::NoModifier, true, true, true},
    {"Ctrl on an unselected model", Qt::ControlModifier, false, true, true},
    {"Ctrl on a selected model", Qt::ControlModifier, true, false, true},
    {"Ctrl+Shift on an unselected model", Qt::ControlModifier | Qt::ShiftModifier, false, true, false},
    {"Ctrl+Shift on a selected model", Qt::ControlModifier | Qt::ShiftModifier, true, true, true},
};

TEST_P(PressSelection, IsOneUndoStepWhenItChangesTheSelection)
{
    const PressCase& c = GetParam();
    const auto pressed = box(QVector3D(-30, -10, 0), QVector3D(-10, 10, 10));
    const auto other = box(QVector3D(10, -10, 0), QVector3D(30, 10, 10));
    // These selections are undo steps themselves. They are made before the step count is read, so
    // only the press is measured.
    manager().selectOnlyWithUndo(other.data());
    if (c.pressedWasSelected)
        manager().addToSelectionWithUndo(pressed.data());
    frame();
    const QList<OrvoModelInstance*> before = manager().selectedInstances();
    const int steps = undo.count();
    QMouseEvent event = press(widgetPointOf(QVector3D(-20, 0, 10)), c.modifiers);
    view->selectInstanceAt(&event);
    EXPECT_EQ(d->pickedInstance, pressed.data());
    const QList<OrvoModelInstance*> after = manager().selectedInstances();
    EXPECT_EQ(after.contains(pressed.data()), c.pressedSelectedAfter);
    EXPECT_EQ(after.contains(other.data()), c.otherSelectedAfter);
    // Compared as sets, since a different order of the same models is no change. With Ctrl+Shift
    // on an unselected model the selection goes from the other box to the pressed one, and this
    // must still be a single step, not one for each model.
    const bool changed = QSet<OrvoModelInstance*>(after.begin(), after.end())
                         != QSet<OrvoModelInstance*>(before.begin(), before.end());
    // A plain press on a model that is already selected leaves both selected and must push
    // nothing, or undo would gain a step without effect.
    EXPECT_EQ(undo.count(), steps + (changed ? 1 : 0));
    if (changed) {
        undo.undo();
        EXPECT_EQ(manager().selectedInstances().size(), before.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PressSelection, ::testing::ValuesIn(kPressCases), CaseNames::byName);

TEST_F(Picking, APressOnTheBackgroundChangesNothing)
{
    const auto model = box(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
    manager().selectOnlyWithUndo(model.data());
    const int steps = undo.count();
    // The corner shows only background. A plain press there neither clears the selection nor adds
    // an undo step, and the picked instance is null.
    QMouseEvent event = press(QPoint(3, 3), Qt::NoModifier);
    view->selectInstanceAt(&event);
    EXPECT_EQ(d->pickedInstance, nullptr);
    EXPECT_EQ(manager().selectedInstances(), (QList<OrvoModelInstance*>{model.data()}));
    EXPECT_EQ(undo.count(), steps);
}

TEST_F(Picking, EveryPassLeavesTheGreyBackgroundAndTheFrameStateAsItWas)
{
    const auto model = box(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
    frame();
    const QPoint centre = widgetPointOf(QVector3D(0, 0, 10));
    // State a frame may leave on, which a pick must neither draw with nor lose.
    view->makeCurrent();
    QOpenGLFunctions* gl = view->context()->functions();
    gl->glEnable(GL_BLEND);
    // Each of these would spoil a pass that drew with it: adding blend sums a code with the colour
    // below it, culling front and back drops every triangle, and dithering may shift a code to a
    // neighbouring value.
    gl->glBlendFunc(GL_ONE, GL_ONE);
    gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(GL_FRONT_AND_BACK);
    gl->glEnable(GL_DITHER);
    // The passes are kept as callables so that one loop can run the same state checks after each
    // of them. They capture by reference and run while the locals are still alive.
    struct Pass
    {
        const char* name;
        std::function<void()> run;
    };
    const Pass passes[] = {
        {"instance pass", [&] { EXPECT_EQ(view->pickInstancesByColor({centre}).value(0), model.data()); }},
        {"face pass with a hit", [&] { EXPECT_GE(view->pickTrianglesByColor(model.data(), {centre}).value(0), 0); }},
        {"face pass off the model", [&] { EXPECT_EQ(view->pickTrianglesByColor(model.data(), {QPoint(3, 3)}).value(0), -1); }},
        {"rectangle", [&] {
             d->pressPosition = centre - QPoint(5, 5);
             d->cursorPosition = centre + QPoint(5, 5);
             // The rectangle is worked out from the two positions set just before, so this call
             // has to follow them and come before the pick.
             view->updatePickRect();
             EXPECT_EQ(view->pickInstancesInRect(), (QList<OrvoModelInstance*>{model.data()}));
         }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        view->makeCurrent();
        pass.run();
        // The queries ask the current context, so they also rely on the pick leaving the view's
        // context current.
        EXPECT_TRUE(gl->glIsEnabled(GL_BLEND));
        EXPECT_TRUE(gl->glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(gl->glIsEnabled(GL_DITHER));
        EXPECT_FALSE(gl->glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(gl->glIsEnabled(GL_SCISSOR_TEST));
        GLfloat clear[4] = {0, 0, 0, 0};
        gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_NEAR(clear[0], 26.0f / 255.0f, 1e-3f);
        EXPECT_NEAR(clear[3], 1.0f, 1e-6f);
    }
    // The test switched these on itself. Left on, culling both faces would keep the next frame's
    // triangles from being drawn, and blending would mix its colours.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    const QImage after = frame();
    EXPECT_EQ(after.pixelColor(3, 3), kGrey) << "the next frame is drawn on grey";
}

TEST_F(Picking, AMeshWhoseCodesCannotNameItsTrianglesWaitsForItsTree)
{
    auto mesh = pickfixture::preparedMesh(cubeMesh(QVector3D(-10, -10, 0), QVector3D(10, 10, 10)), false);
    // With an empty colour array the triangles have no codes of their own, so a face pass could
    // not tell which one was hit. Only a ray tree can.
    mesh->setColorArray(QSharedPointer<QList<QVector4D>>::create());
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    place(instance);
    frame();
    const QPoint centre = widgetPointOf(QVector3D(0, 0, 10));
    OrvoModelInstance* found = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    // Trees are asked for by the frame; take the one of this mesh away. Its
    // new tree may or may not be ready by the time the triangle is asked for:
    // either the tree answers, or nothing does, never a face pass.
    mesh->invalidateBuffers();
    const int passes = view->pickPassCount();
    const bool hit = view->intersectModelPoint(centre, found, point, normal, triangle);
    // The instance is reported whether or not a triangle was found, because the instance pass
    // needs no codes per triangle.
    EXPECT_EQ(found, instance.data());
    // Without a tree the instance pass adds one; a face pass after it would make two and fail
    // here.
    EXPECT_LE(view->pickPassCount(), passes + 1) << "at most the instance pass";
    if (hit) {
        EXPECT_NEAR(point.z(), 10.0f, 1e-3f);
    }
    ASSERT_TRUE(readyTrees());
    const int later = view->pickPassCount();
    EXPECT_TRUE(view->intersectModelPoint(centre, found, point, normal, triangle));
    EXPECT_NEAR(point.z(), 10.0f, 1e-3f);
    EXPECT_EQ(view->pickPassCount(), later);
}

TEST_F(Picking, TheWindowMatrixIsThePathAboveTheTray)
{
    // A pan and a turn make the transforms above the tray differ from identity, so that a missing
    // or misplaced one shows in the matrix.
    d->viewTransform->pan(QVector3D(7, -3, 0));
    d->viewTransform->turn(30.0f);
    frame();
    // The tray's parents, root first, each transform's matrix multiplied on.
    QMatrix4x4 viewport;
    // The translation is multiplied on last and so acts first: x = -1 goes to 0, 0 to kWidth / 2
    // and 1 to kWidth. Depth goes from the range -1 to 1 into 0 to 1.
    viewport.scale(float(kWidth / 2), float(kHeight / 2), 0.5f);
    viewport.translate(1, 1, 1);
    const OrvoNodePathList paths = d->tray->getParentalNodePaths();
    ASSERT_FALSE(paths.empty());
    QMatrix4x4 path;
    for (OrvoNode* node : paths.front()) {
        if (auto* transform = dynamic_cast<OrvoTransform*>(node))
            transform->computeLocalToWorldMatrix(path);
    }
    // Read from right to left: tray to world, world to eye, projection, then window pixels.
    // Another order gives a different matrix.
    const QMatrix4x4 expected = viewport * d->projectionMatrix * d->viewMatrix * path;
    const QMatrix4x4 window = view->windowMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(window.constData()[i], expected.constData()[i]) << "entry " << i;
}

TEST_F(Picking, WhatTheClipPlanesCutAwayHasNoSurfacePoint)
{
    const auto model = box(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
    // Keep heights up to 6: the top face at 10 is cut away, and the pointer
    // over it looks down the inside of the box at its floor.
    d->sceneRoot->setUpperClipPlane(QVector4D(0, 0, -1, 6));
    frame();
    const QPoint centre = widgetPointOf(QVector3D(0, 0, 10));
    OrvoModelInstance* found = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    struct Answer
    {
        const char* name;
        std::function<bool()> ready;
    };
    // The order matters: the second entry waits for the trees, and after that the picks are
    // answered by ray.
    const Answer answers[] = {{"by colour", [] { return true; }}, {"by ray", [&] { return readyTrees(); }}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        ASSERT_TRUE(answer.ready());
        ASSERT_TRUE(view->intersectModelPoint(centre, found, point, normal, triangle));
        EXPECT_EQ(found, model.data()) << "the instance is found whatever the planes cut";
        EXPECT_NEAR(point.z(), 0.0f, 1e-3f) << "the floor, seen through the cut";
        // Cut below the floor too: nothing of the box is left under the pointer.
        d->sceneRoot->setLowerClipPlane(QVector4D(0, 0, 1, -3));
        EXPECT_FALSE(view->intersectModelPoint(centre, found, point, normal, triangle));
        EXPECT_EQ(found, model.data());
        // Put back inside the loop, because the next round first expects the floor at 0 to be
        // visible again.
        d->sceneRoot->setLowerClipPlane(QVector4D());
    }
    d->sceneRoot->setUpperClipPlane(QVector4D());
}

TEST_F(Picking, AMirroredModelTakesItsSecondStrokeSampleToTheLeft)
{
    for (const int mirror : {0, int(OrvoModelInstance::MirrorX)}) {
        SCOPED_TRACE(mirror);
        auto cylinder = pickfixture::instanceOf(pickfixture::cylinderMesh(10.0f, 256, {0.0f, 20.0f}));
        cylinder->setMirrorFlags(mirror);
        place(cylinder);
        lookFrom(QVector3D(295, 0, 205));
        // Below the middle of the cylinder: its side, not its top, faces the pointer.
        const QPoint over = widgetPointOf(QVector3D(0, 0, 4));
        OrvoModelInstance* found = nullptr;
        QList<QVector3D> points, normals;
        QVector3D first;
        ASSERT_TRUE(view->pickTextStroke(over, found, points, normals, first));
        EXPECT_EQ(found, cylinder.data());
        ASSERT_GE(points.size(), 2);
        // The sign is the point here: the second sample lies about 5 pixels to the right of the
        // first, and about 5 to the left on a mirrored model.
        const float across = view->windowMatrix().map(points[1]).x() - view->windowMatrix().map(points[0]).x();
        EXPECT_NEAR(across, mirror ? -5.0f : 5.0f, 0.6f) << "pixels from the first sample";
        EXPECT_GT(points.size(), 2) << "and the section follows";
        // The first cylinder must go before the mirrored one is placed at the same spot, or the
        // pick could return the wrong instance.
        manager().removeInstances(manager().instanceRecordList());
    }
}

// Uses the pick target without a view, in an offscreen context of its own, which has to be current
// for every GL call below, the release included.
TEST(PickTarget, AFramebufferThatCannotBeMadeIsAMissLoggedOnce)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    ASSERT_TRUE(context.makeCurrent(&surface));
    detail::OrvoPickTarget target;
    int warnings = 0;
    // A Qt message handler is a plain function pointer, so the lambda may capture nothing. It
    // reaches the local count through this static pointer.
    static int* counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains(QStringLiteral("no pick framebuffer")))
            ++*counter;
    });
    // 1 << 20 is 1048576 pixels across, a width at which the framebuffer is expected to fail,
    // while the height of 4 is harmless.
    const QSize tooLarge(1 << 20, 4);
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderPicked.glsl"));
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshaderPicked.glsl"));
    ASSERT_TRUE(program->link());
    // Three attempts on one target. Every one must be a miss, but the warning may appear only at
    // the first, so the target has to remember that it has already logged.
    for (int i = 0; i < 3; ++i) {
        detail::OrvoPickPass pass(target, tooLarge, QRect(0, 0, 1, 1), detail::OrvoPickPass::Objects, program.data());
        EXPECT_FALSE(pass.isReady());
        pass.read();
        EXPECT_FALSE(pass.colorAt(QPoint(0, 0)).isValid()) << "a miss, not the window's own pixels";
    }
    // Restored before the count goes out of scope; a later message would otherwise write through a
    // dangling pointer.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
    // The same target must work again after its failures, so a failed size may not block a later
    // one that fits.
    QOpenGLFramebufferObject* made = target.bind(QSize(8, 8));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), QSize(8, 8));
    EXPECT_EQ(target.bind(QSize(16, 8))->size(), QSize(16, 8)) << "remade for a new size";
    target.release();
    context.doneCurrent();
}

// Checks the filter as a plain function, with no view or GL, over the kinds 0 to 11. The last
// argument is the opacity: 1 hides nothing from the pick, while 0.998 is just under the
// see-through limit and leaves the touch points alone, unless every kind is asked for.
TEST(SupportKindFilter, BasePartsNeverTouchPointsAlways)
{
    for (int kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        const bool base = kind == OrvoSupportPoint::Base;
        const bool touch = kind == OrvoSupportPoint::TopTouch || kind == OrvoSupportPoint::BottomTouch;
        EXPECT_EQ(OrvoPickSupportsVistor::picksKind(kind, false, 1.0f), !base);
        EXPECT_EQ(OrvoPickSupportsVistor::picksKind(kind, true, 0.0f), !base);
        EXPECT_EQ(OrvoPickSupportsVistor::picksKind(kind, false, 0.998f), touch);
    }
}

}  // namespace
