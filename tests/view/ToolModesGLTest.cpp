// The placement tools in a shown tray view: laying a picked face on the tray
// (mirrored models too), aiming the hole primitive, the cut request once per
// arming, and the plane through three picked points.
#include "InputGLHelpers.h"
#include "PickFixtureHelpers.h"

#include "common/CaseNames.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "dental/OrvoGumLineManager.h"
#include "instances/OrvoModelInstanceManager.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using MeshFileHelpers::cubeMesh;
using MeshFileHelpers::wedgeMesh;

// Degrees per radian, about 57.3.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

OrvoModelInstanceManager& toolModels()
{
    return OrvoModelInstanceManager::instance();
}

// Rounding can push the cosine of two equal directions just past 1, where acos gives NaN, hence
// the clamp. A zero vector normalizes to zero and gives 90 degrees, so a missing normal fails the
// checks for small angles.
double angleBetween(const QVector3D& a, const QVector3D& b)
{
    const double c = double(QVector3D::dotProduct(a.normalized(), b.normalized()));
    return std::acos(std::max(-1.0, std::min(1.0, c))) * kDegrees;
}

// The expected mirror, built from the flags independently of the instance: bit 1 negates x, 2
// negates y, 4 negates z. Flags 2 turn (0, 1, 1) into (0, -1, 1).
QMatrix4x4 mirrorOf(int flags)
{
    QMatrix4x4 m;
    m.scale(flags & 1 ? -1.0f : 1.0f, flags & 2 ? -1.0f : 1.0f, flags & 4 ? -1.0f : 1.0f);
    return m;
}

// Shared steps for the tool tests. They place models, wait for the ray trees, switch the mode and
// then send hovers and clicks at scene points projected to widget pixels.
class ToolModes : public InputViewFixture
{
protected:
    // Mirror and scale are set before the instance is placed. Tests aim at mesh coordinates with
    // both applied: a box 4 high at scale 2.5 has its top at z = 10.
    QSharedPointer<OrvoModelInstance> placeMesh(const MeshFileHelpers::IndexedMesh& mesh, int mirror = 0,
                                                float scale = 1.0f)
    {
        auto instance = pickfixture::instanceOf(mesh, false);
        instance->setMirrorFlags(mirror);
        instance->setScale(QVector3D(scale, scale, scale));
        place(instance);
        return instance;
    }

    // Looks straight at the face whose outward normal is given.
    void faceTowards(const QVector3D& normal)
    {
        // In view coordinates +z points at the viewer, so turning the normal onto +z shows the
        // face head-on.
        d->viewTransform->setRotation(QQuaternion::rotationTo(normal, QVector3D(0, 0, 1)));
        d->viewTransform->setPosition(QVector3D());
        frame();
    }

    // The pixel is computed once, from the current view, so hover and click hit the same spot. The
    // point must be in sight, or whatever lies in front of it is picked.
    void clickAt(const QVector3D& scene)
    {
        const QPoint p = widgetPointOf(scene);
        hoverAt(p);
        click(p);
    }
};

struct MirrorCase
{
    const char* name;
    int flags;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const MirrorCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Every mirrored row negates one or three axes, an odd number, so each of them reverses the
// winding of the triangles.
const MirrorCase kMirrorCases[] = {
    {"not mirrored", 0}, {"mirrored in X", 1}, {"mirrored in Y", 2}, {"mirrored in Z", 4}, {"mirrored in all three", 7},
};

// TEST_P needs a fixture that also carries the parameter.
class LayFaceFlat : public ToolModes, public ::testing::WithParamInterface<MirrorCase>
{
};

TEST_P(LayFaceFlat, PutsThePickedFaceOnTheTray)
{
    const MirrorCase& c = GetParam();
    const auto wedge = placeMesh(wedgeMesh(QVector3D(-10, -10, 0), QVector3D(10, 10, 20)), c.flags);
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    const QMatrix4x4 mirror = mirrorOf(c.flags);
    const QVector3D slopeNormal(0, 1, 1);
    // Mapping the normal as a plain vector is right for a mirror, which is its own inverse
    // transpose. It would not hold for an uneven scale.
    const QVector3D worldNormal = mirror.mapVector(slopeNormal).normalized();
    faceTowards(worldNormal);
    view->onOperationModeChanged(9);
    // The slope falls from z = 20 at y = -10 to z = 0 at y = 10, so (2, 0, 10) lies in its middle.
    const QVector3D onSlope = mirror.map(QVector3D(2, 0, 10));
    const QPoint p = widgetPointOf(onSlope);
    hoverAt(p);
    ASSERT_EQ(d->hoveredInstance, wedge.data());
    EXPECT_LT(angleBetween(d->hoverNormal, worldNormal), 0.1) << "the hover finds the slope";
    const int steps = undo.index();
    click(p);
    // Turning the model and setting it down must be one undo step, since undoTo(steps) below takes
    // back the whole click.
    EXPECT_EQ(undo.index(), steps + 1);
    // The attitude acts inside the mirror: the mesh normal is rotated first and mirrored
    // afterwards. The other order would give a wrong direction for the mirrored cases.
    const QVector3D after = mirror.mapVector(wedge->getAttitude().rotatedVector(slopeNormal));
    EXPECT_LT(angleBetween(after, QVector3D(0, 0, -1)), 1.0) << "the slope faces the tray";
    EXPECT_NEAR(wedge->getBound().zMin(), 0.0f, 1e-3f) << "and lies on it";
    undoTo(steps);
    // A default quaternion is the identity, the attitude the wedge was placed with.
    EXPECT_EQ(wedge->getAttitude(), QQuaternion());
}

INSTANTIATE_TEST_SUITE_P(Table, LayFaceFlat, ::testing::ValuesIn(kMirrorCases), CaseNames::byName);

TEST_F(ToolModes, TheHolePrimitiveSitsOnTheSelectedModelAndOneReleaseDigsOnce)
{
    // Scaled: the surface normal the view finds is not of unit length.
    const auto target = placeMesh(cubeMesh(QVector3D(-5, -5, 0), QVector3D(5, 5, 4)), 0, 2.5f);
    // Stays unselected at first, with its top at the same height as the scaled target's.
    const auto other = placeMesh(cubeMesh(QVector3D(20, -5, 0), QVector3D(30, 5, 10)));
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    toolModels().selectOnlyWithUndo(target.data());
    view->onOperationModeChanged(10);
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    dig->slot_size_value_changed(2.0);
    dig->slot_depth_value_changed(2.5);
    // The spies are attached after the mode switch, so they count only what hovers, clicks and
    // re-arming emit.
    QSignalSpy digs(view.get(), &OrvoWorldView::BoolDigHole);
    QSignalSpy busy(view.get(), &OrvoWorldView::setUIstate);

    const QVector3D top(3, 2, 10);
    hoverAt(widgetPointOf(top));
    // State 1 means the primitive is shown, 0 that it is hidden.
    ASSERT_EQ(dig->shapeState(), 1);
    EXPECT_LT(angleBetween(dig->pickedNormal(), QVector3D(0, 0, 1)), 0.1);
    const QVector3D placed = dig->shapeTransform()->getPosition();
    // The offset must stay 1 although the target is scaled by 2.5. With a normal that was not
    // brought to unit length the distance would be off by the scale.
    EXPECT_NEAR((dig->pickedPoint() - placed).length(), 1.0f, 1e-4f) << "one centre offset into the surface";
    EXPECT_NEAR(dig->pickedPoint().z(), 10.0f, 1e-3f);
    // Size 2 goes into x and y unchanged, while z is 3, half a unit more than the depth of 2.5.
    EXPECT_EQ(dig->shapeTransform()->getScale(), QVector3D(2, 2, 3));

    hoverAt(widgetPointOf(QVector3D(25, 0, 10)));
    EXPECT_EQ(dig->shapeState(), 0) << "an unselected model hides the primitive";
    click(widgetPointOf(QVector3D(25, 0, 10)));
    EXPECT_TRUE(digs.isEmpty()) << "nothing is dug into it";
    // The click on the other model selects it, so the target has to be selected again before it
    // can be dug.
    EXPECT_EQ(toolModels().selectedInstances(), QList<OrvoModelInstance*>({other.data()}));

    toolModels().selectOnlyWithUndo(target.data());
    clickAt(top);
    ASSERT_EQ(digs.size(), 1);
    EXPECT_EQ(digs[0][0].value<OrvoModelInstance*>(), target.data());
    EXPECT_EQ(busy.size(), 1);
    clickAt(top);
    EXPECT_EQ(digs.size(), 1) << "once per arming";
    // Re-arming also clears the selection, as the next check shows. Without selecting the target
    // again the following click would not dig.
    view->onDigHoleModle(true);
    EXPECT_TRUE(toolModels().selectedInstances().isEmpty());
    toolModels().selectOnlyWithUndo(target.data());
    clickAt(top);
    EXPECT_EQ(digs.size(), 2);
    // The helper is a shared instance that outlives the test, so it is left hidden and with other
    // values than the 2.0 and 2.5 used here.
    dig->setShapeState(0);
    dig->slot_size_value_changed(3.0);
    dig->slot_depth_value_changed(4.0);
}

TEST_F(ToolModes, TheCutIsAskedForOncePerArming)
{
    const auto model = placeMesh(cubeMesh(QVector3D(-10, -10, 0), QVector3D(10, 10, 10)));
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    view->onOperationModeChanged(11);
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    QSignalSpy cuts(view.get(), &OrvoWorldView::BoolSplite1);
    QSignalSpy planePos(view.get(), &OrvoWorldView::setPlanePos2);
    const QVector3D top(3, 2, 10);
    // Nothing is selected yet. The same click that cuts further down only selects here, and shows
    // no plane.
    clickAt(top);
    EXPECT_TRUE(cuts.isEmpty()) << "the first click selects the model";
    EXPECT_FALSE(split->isPlaneVisible());
    hoverAt(widgetPointOf(top));
    EXPECT_TRUE(split->isPlaneVisible()) << "over a selected model the plane follows";
    EXPECT_NEAR((split->planePosition() - top).length(), 0.0f, 0.5f) << "within a pixel";
    // A quarter of the 20 wide box plus a margin of 0.2, which gives 5.2.
    EXPECT_NEAR(split->planeScale().x(), 20 * 0.25f + 0.2f, 1e-4f);
    EXPECT_EQ(split->instances(), QList<OrvoModelInstance*>({model.data()}));
    ASSERT_FALSE(planePos.isEmpty());
    clickAt(top);
    EXPECT_EQ(cuts.size(), 1);
    clickAt(top);
    EXPECT_EQ(cuts.size(), 1) << "disarmed until the panel re-arms it";
    view->onSpliteModle(true);
    // Two clicks after one re-arming add a single cut, for a total of two.
    clickAt(top);
    clickAt(top);
    EXPECT_EQ(cuts.size(), 2);
}

class ThreePoints : public ToolModes
{
protected:
    QVector4D colourPlaneOf(const OrvoModelInstance& m) const { return m.clipColorPlane(); }
};

TEST_F(ThreePoints, MakeADownwardPlaneThatFlipsToTheClickedSide)
{
    const auto low = placeMesh(cubeMesh(QVector3D(-20, -10, 0), QVector3D(0, 10, 10)));
    const auto tall = placeMesh(cubeMesh(QVector3D(20, -10, 0), QVector3D(30, 10, 30)));
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    lookFrom(QVector3D(300, 0, 180));
    view->onOperationModeChanged(13);
    view->onReferencePlaneSet(true);
    QSignalSpy plane(view.get(), &OrvoWorldView::setPlaneNormalAndPoint);
    QSignalSpy ready(view.get(), &OrvoWorldView::scanBtnEnable);
    for (const QVector3D& p : {QVector3D(-15, -5, 10), QVector3D(-5, -5, 10), QVector3D(-12, 6, 10)})
        clickAt(p);
    ASSERT_EQ(d->gumLineManager->pickedPoints().size(), 3);
    // The plane is announced once, with the third point; the first two clicks emit nothing.
    ASSERT_EQ(plane.size(), 1);
    QVector3D n = plane[0][0].value<QVector3D>();
    // Seen from above the three points run counter-clockwise: (10, 0) cross (3, 11) is +110, so
    // their plain cross product points up and has to be turned over.
    EXPECT_LT(angleBetween(n, QVector3D(0, 0, -1)), 0.5) << "the normal never points up";
    EXPECT_NEAR(plane[0][1].value<QVector3D>().z(), 10.0f, 0.05f);
    EXPECT_EQ(ready.size(), 1);
    EXPECT_TRUE(OrvoModeSpliteHelper::instance()->isPlaneVisible());
    EXPECT_LT(angleBetween(OrvoModeSpliteHelper::instance()->planeNormal(), n), 0.01);
    const QVector4D tint = colourPlaneOf(*low);
    // The tint plane holds the normal in xyz and its dot product with a plane point in w. A
    // downward normal at height 10 gives w = -10.
    EXPECT_NEAR(tint.w(), QVector3D::dotProduct(n, plane[0][1].value<QVector3D>()), 1e-3f);

    // A click above the plane (on the tall model) turns it over; one below
    // (on the low model's side facing the camera) turns it back.
    const QVector3D eye = d->viewTransform->getRotation().inverted().rotatedVector(QVector3D(0, 0, -1));
    // The eye vector is the viewing direction in world coordinates. Looking towards +y shows the
    // face at y = -10, otherwise the one at y = 10, so the click lands on a visible side whichever
    // way lookFrom turned the view.
    const float side = eye.y() > 0 ? -10.0f : 10.0f;
    clickAt(QVector3D(25, 0, 30));
    // With three points set, a further click chooses a side instead of adding a point. It lies at
    // z = 30, above the plane at 10, so the normal turns up.
    ASSERT_EQ(plane.size(), 2);
    n = plane[1][0].value<QVector3D>();
    EXPECT_LT(angleBetween(n, QVector3D(0, 0, 1)), 0.5);
    clickAt(QVector3D(-15, side, 5));
    ASSERT_EQ(plane.size(), 3);
    EXPECT_LT(angleBetween(plane[2][0].value<QVector3D>(), QVector3D(0, 0, -1)), 0.5);
    clickAt(QVector3D(-15, side, 4));
    // The signal comes again even though the normal does not change.
    ASSERT_EQ(plane.size(), 4);
    EXPECT_LT(angleBetween(plane[3][0].value<QVector3D>(), QVector3D(0, 0, -1)), 0.5) << "the same side keeps it";
}

// The drawn set keeps one of the coinciding points, so a drag cannot pull
// the others apart: the points are picked again after a reset, into the
// same set.
TEST_F(ThreePoints, ThatCoincideAreDrawnOnceAndMakeNoPlaneUntilPickedAgain)
{
    const auto model = placeMesh(cubeMesh(QVector3D(-20, -10, 0), QVector3D(20, 10, 10)));
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    view->onOperationModeChanged(13);
    view->onReferencePlaneSet(true);
    QSignalSpy plane(view.get(), &OrvoWorldView::setPlaneNormalAndPoint);
    QSignalSpy ready(view.get(), &OrvoWorldView::scanBtnEnable);
    const QVector3D spot(0, 0, 10);
    for (int i = 0; i < 3; ++i)
        clickAt(spot);
    OrvoGumLineManager& lines = *d->gumLineManager;
    ASSERT_EQ(lines.pickedPoints().size(), 3);
    // Held as a shared pointer, so that the end of the test can tell whether the same set is used
    // again.
    const spOrvoGumLineInstance drawn = lines.currentLine();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pointCount(), 1) << "one point drawn for the three clicks";
    EXPECT_TRUE(plane.isEmpty()) << "three points in one place have no plane";
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_FALSE(OrvoModeSpliteHelper::instance()->isPlaneVisible());
    // An all-zero plane means that the model is not tinted.
    EXPECT_EQ(model->clipColorPlane(), QVector4D());
    hoverAt(widgetPointOf(QVector3D(5, 5, 10)));
    EXPECT_FALSE(OrvoModeSpliteHelper::instance()->isPlaneVisible()) << "nor does a hover show one";

    drag(widgetPointOf(spot), widgetPointOf(QVector3D(12, 0, 10)), 4);
    // value(0) gives a default point if the list is empty, so the check fails instead of reading
    // out of range. The tolerance allows for scene points being rounded to pixels.
    EXPECT_NEAR(drawn->points().value(0).x(), 12.0f, 0.3f) << "the drawn point follows the drag";
    EXPECT_NEAR(lines.pickedPoints().value(0).x(), 12.0f, 0.3f);
    // Moving one point to x = 12 leaves two at the origin. Two distinct places fix a line but no
    // plane.
    EXPECT_TRUE(plane.isEmpty()) << "the other two still coincide";

    // Switching the tool off and on drops the three picks, so the next click counts as the first
    // point again.
    view->onReferencePlaneSet(false);
    view->onReferencePlaneSet(true);
    for (const QVector3D& p : {QVector3D(-15, -5, 10), QVector3D(5, -5, 10), QVector3D(0, 6, 10)})
        clickAt(p);
    // The first plane signal of the whole test; neither the coinciding clicks nor the drag emitted
    // one.
    ASSERT_EQ(plane.size(), 1);
    EXPECT_LT(angleBetween(plane.last()[0].value<QVector3D>(), QVector3D(0, 0, -1)), 0.5);
    EXPECT_EQ(ready.size(), 1);
    EXPECT_NE(model->clipColorPlane(), QVector4D());
    EXPECT_EQ(lines.currentLine(), drawn) << "the set is used again";
    EXPECT_EQ(drawn->pointCount(), 3);
}

TEST_F(ThreePoints, TheCutToolTakesPointsFromOneModelOnly)
{
    const auto first = placeMesh(cubeMesh(QVector3D(-30, -10, 0), QVector3D(-5, 10, 10)));
    const auto second = placeMesh(cubeMesh(QVector3D(10, -10, 0), QVector3D(30, 10, 10)));
    ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
    view->onOperationModeChanged(11);
    view->onClipPlaneSet(true);
    QSignalSpy ready(view.get(), &OrvoWorldView::clipBtnEnable);
    clickAt(QVector3D(-25, -5, 10));
    clickAt(QVector3D(-10, -5, 10));
    ASSERT_EQ(d->gumLineManager->pickedPoints().size(), 2);
    // Two points already belong to the first model, so this press must neither add a third nor
    // discard them.
    clickAt(QVector3D(20, 0, 10));
    EXPECT_EQ(d->gumLineManager->pickedPoints().size(), 2) << "a press on another model does nothing";
    clickAt(QVector3D(-20, 6, 10));
    ASSERT_EQ(d->gumLineManager->pickedPoints().size(), 3);
    // The button is enabled once, by the third accepted point; the ignored press did not count
    // towards it.
    EXPECT_EQ(ready.size(), 1);
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    EXPECT_TRUE(split->isPlaneVisible());
    EXPECT_LT(angleBetween(split->planeNormal(), QVector3D(0, 0, -1)), 0.5);
    // The model is 25 long in x, which gives 6.25, without the 0.2 margin of the plane that
    // follows the pointer.
    EXPECT_NEAR(split->planeScale().x(), 25.0f / 4.0f, 1e-4f) << "a quarter of the model's longest side";
    EXPECT_EQ(split->instances(), QList<OrvoModelInstance*>({first.data()}));
    // Setting the plane by points does not use up the arming, so the cut can still be asked for.
    EXPECT_TRUE(d->cutArmed);
}

}  // namespace
