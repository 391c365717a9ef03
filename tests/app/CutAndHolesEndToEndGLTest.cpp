// The cut and many dig holes in the real main window, built by the start-up
// code with a 20 mm cube and a 500k-triangle sphere among its arguments:
// the plane placed by a move over the selection and typed numbers cuts each
// selected model into its closed pieces in one undo step, a plane on a face
// cuts nothing, and holes drilled in a row, each overlapping the last, give
// the model CGAL's successive difference, one undo step each.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SoupOracle.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoSpliteView.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace MeshFileHelpers;

// Facet count asked of sphereFacets. The sphere is loaded in every test here and drilled four
// times in the last one, so a larger number lengthens each wait as well as the CGAL comparison.
constexpr int kCutSphereFacets = 500000;

OrvoModelInstanceManager& cutScene()
{
    return OrvoModelInstanceManager::instance();
}

// Flattens the model's world copy into x, y, z triples, so vertex k sits at coords 3k to 3k+2 and
// the triangle indices carry over unchanged. Widening float to double is exact, so the volumes
// measured later carry no error from this step.
exact::test::SoupMesh cutWorldSoupOf(OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoMeshInput::worldCopy(instance, world);
    exact::test::SoupMesh soup;
    for (const QVector3D& v : *world.vertexArray())
        soup.coords.insert(soup.coords.end(), {double(v.x()), double(v.y()), double(v.z())});
    soup.indices.assign(world.indexArray()->begin(), world.indexArray()->end());
    return soup;
}

// Volume of the axis-aligned box, not of the mesh: the 20 mm cube gives 20 * 20 * 20 = 8000. It
// serves only to tell the two loaded models apart, which needs the sphere's box to be the larger.
double boxVolumeOf(OrvoModelInstance* instance)
{
    const OrvoBoundingBox b = instance->getBound();
    return double(b.xMax() - b.xMin()) * double(b.yMax() - b.yMin()) * double(b.zMax() - b.zMin());
}

// Compares only the area both images share, so a result of 0 says nothing about a difference in
// size.
int cutChangedPixels(const QImage& a, const QImage& b)
{
    int changed = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

// Each test gets a fresh window with the cube and the sphere loaded, and drives it through real
// mouse and key events. The cut and dig helpers are reached through instance() and outlive the
// window, which is why TearDown puts their settings back.
class CutAndHolesEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // anything touches the window.
        if (IsSkipped())
            return;
        const QString cubeFile =
            writeFile(dir, QStringLiteral("cube.stl"), binaryStl(cubeFacets({0, 0, 0}, {20, 20, 20})));
        const QString sphereFile =
            writeFile(dir, QStringLiteral("sphere.stl"), binaryStl(sphereFacets(kCutSphereFacets, 20.0f)));
        window = OrvoStartup::startMainWindow(nullptr, {cubeFile, sphereFile});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use cube and
        // sphere without checking them for null.
        ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << "both models arrive";
        ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
        const QList<OrvoModelInstance*> loaded = cutScene().instances();
        // The order in which the two files arrive is not relied on: the model with the smaller box
        // is the cube, the other one the sphere.
        cube = boxVolumeOf(loaded[0]) < boxVolumeOf(loaded[1]) ? loaded[0] : loaded[1];
        sphere = loaded[0] == cube ? loaded[1] : loaded[0];
        recordBoxes(1);
    }

    // The panel is reached through the workspace, so its values are put back before the base class
    // ends the test. Without a window, after a skip or an early failure, there is nothing to put
    // back.
    void TearDown() override
    {
        if (window) {
            digPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("_depthSpin"))->setValue(4.0);
            digPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("_sizeSpin"))->setValue(3.0);
            digPanel()->findChild<QCheckBox*>(QStringLiteral("_saveHoleCheckBox"))->setChecked(true);
            // Takes back the 30 degree turn about x that one test types, and empties the helper's
            // list so that it keeps no pointers to this test's models.
            OrvoModeSpliteHelper::instance()->rotatePlane(0, 0.0f);
            OrvoModeSpliteHelper::instance()->setInstances({});
        }
        MainWindowGLFixture::TearDown();
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }
    OrvoDigHoleWidget* digPanel() const { return workspace()->digHolePanel(); }
    OrvoSpliteView* cutPanel() const { return workspace()->splitPanel(); }
    // Finds a control anywhere below the cut panel by object name and type. It returns null when
    // either does not match, so a renamed control shows up as a null pointer here and not as a
    // compile error.
    template <typename T>
    T* cutControl(const char* name) const
    {
        return cutPanel()->findChild<T*>(QLatin1String(name));
    }
    // Also true before an operation has started. A wait therefore pairs it with a visible result,
    // such as the number of models.
    bool operationEnded() const { return !workspace()->jobUiStates()->operationRunning(); }

    // The operation a click started has replaced the model. The wait lasts
    // as long as the operation runs, however loaded the machine; it fails
    // when the operation ends, or never starts, leaving the model in place.
    bool holeReplaces(OrvoModelInstance* model)
    {
        // Both parts are needed: the model may leave the scene while the job is still finishing,
        // and an idle state alone may mean that the job has not begun.
        const auto replaced = [&] { return operationEnded() && !cutScene().instances().contains(model); };
        constexpr int kStartOrEndMs = 60000;
        // Each round waits up to 60 s. A job of 150 s fails two rounds, is found running each
        // time, and succeeds in the third.
        while (!waitFor(replaced, kStartOrEndMs)) {
            // The model may have been replaced between the timeout and this check, so the
            // condition is read once more before giving up.
            if (operationEnded())
                return replaced();
        }
        return true;
    }

    // The hover comes first because the tool is placed by pointer moves; press and release then
    // fall on the same point, so the click is not a drag.
    void clickAt(const QPoint& p)
    {
        hoverAt(p);
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // Selecting the whole text makes the typed number replace the old value instead of being
    // inserted into it. A failed ASSERT leaves only this helper, and the calling test goes on.
    void typeInto(const char* boxName, const QString& text)
    {
        QDoubleSpinBox* box = cutControl<QDoubleSpinBox>(boxName);
        ASSERT_TRUE(box && box->isEnabled()) << boxName;
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Cut mode with the plane placed by a click: the tool button, "Plane",
    // and a move over the model, which hands the selection to the tool.
    void armCut(OrvoModelInstance* over)
    {
        // The button is clicked only from another mode, so this can be called whether or not cut
        // mode is already on.
        if (workspace()->operationMode() != 11) {
            QPushButton* button = workspace()->toolBars()->button(QStringLiteral("LeftToolSplit"));
            ASSERT_TRUE(button && button->isEnabled());
            button->click();
        }
        ASSERT_EQ(workspace()->operationMode(), 11);
        cutControl<QRadioButton>("radioButton_2")->click();
        const OrvoBoundingBox box = over->getBound();
        // The centre of the box's top face lies on the surface of the cube, so the move lands on
        // the model and not beside it.
        hoverAt(widgetPointOf(QVector3D(box.center().x(), box.center().y(), box.zMax())));
        ASSERT_FALSE(OrvoModeSpliteHelper::instance()->instances().isEmpty()) << "the move hands the selection over";
    }

    void pressCut() { cutControl<QPushButton>("_splitBtn")->click(); }

    // The pieces a cut by the tool's present plane gives of a model, by the
    // worker alone, for comparison.
    static QList<double> pieceVolumesOf(OrvoModelInstance* model)
    {
        // Plane and position are read from the helper at the moment of the call. It must run after
        // the plane has been typed and before the cut replaces the model.
        OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
        OrvoModelDataToOffFormat worker;
        QVector3D normal = split->planeNormal(), point = split->planePosition();
        QList<double> volumes;
        for (const auto& piece : worker.QieFen1(normal, point, model, 3)) {
            exact::test::SoupMesh soup;
            for (const QVector3D& v : *piece->vertexArray())
                soup.coords.insert(soup.coords.end(), {double(v.x()), double(v.y()), double(v.z())});
            soup.indices.assign(piece->indexArray()->begin(), piece->indexArray()->end());
            volumes << exact::test::signedVolume(soup);
        }
        return volumes;
    }

    // Plain pointers, compared by identity: a cut or a hole takes the object out of the scene, and
    // undo is expected to bring back the very same object.
    OrvoModelInstance* cube = nullptr;
    OrvoModelInstance* sphere = nullptr;
};

// Cuts at z = 10, checks the pieces, undoes the cut, then tries again with the plane at z = 20.
// The second half relies on the undo having restored both the cube and its selection.
TEST_F(CutAndHolesEndToEnd, APlaneTypedAtHalfHeightCutsTheCubeInTwoAndOneUndoBringsItBack)
{
    // The pointer is parked here before each frame is taken, so that hovering over a model cannot
    // make two frames differ.
    const QPoint empty(5, 5);
    cutScene().selectOnlyWithUndo(cube);
    hoverAt(empty);
    // Taken with the cube selected and before the tool is armed; the frame after the undo must
    // match it pixel for pixel.
    const QImage start = frame();
    armCut(cube);
    typeInto("doubleSpinBox_pos_z", QStringLiteral("10"));
    EXPECT_TRUE(OrvoModeSpliteHelper::instance()->isPlaneVisible());
    // The unturned plane faces down. The test with the turned plane starts from this same vector.
    EXPECT_EQ(OrvoModeSpliteHelper::instance()->planeNormal(), QVector3D(0, 0, -1));
    // Read after the selection and the arming, so that only steps pushed by the cut itself count.
    const int steps = undo()->index();
    pressCut();
    // Three models are the two pieces and the untouched sphere.
    ASSERT_TRUE(waitFor([&] { return models() == 3 && operationEnded(); })) << "two pieces replace the cube";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    // The cut and the re-armed tool's cleared selection are one step.
    EXPECT_EQ(undo()->index(), steps + 1);
    EXPECT_TRUE(cutScene().selectedInstances().isEmpty()) << "the re-armed tool waits for a new target";
    const QList<OrvoModelInstance*> now = cutScene().instances();
    ASSERT_FALSE(now.contains(cube));
    ASSERT_TRUE(now.contains(sphere));
    for (OrvoModelInstance* piece : now) {
        if (piece == sphere)
            continue;
        const exact::test::SurfaceReport report = exact::test::inspectSoup(cutWorldSoupOf(*piece));
        EXPECT_TRUE(report.closed && report.everyEdgeTwice && report.outward && !report.selfIntersects)
            << exact::test::describe(report);
        // Each half measures 20 * 20 * 10 = 4000 cubic mm, and the tolerance of one millionth
        // allows an error of 0.004.
        EXPECT_NEAR(report.volume, 4000.0, 4000.0 * 1e-6);
        EXPECT_FALSE(piece->isDefective());
    }
    hoverAt(empty);
    const QImage cut = frame();
    EXPECT_GT(cutChangedPixels(start, cut), 100) << "the frame shows the pieces";

    undo()->undo();
    ASSERT_EQ(models(), 2);
    EXPECT_TRUE(cutScene().instances().contains(cube)) << "one undo of the cut restores the cube";
    EXPECT_EQ(cutScene().selectedInstances(), QList<OrvoModelInstance*>{cube}) << "selected, as it was cut";
    // Undo moves the index back but keeps the step for redo, so the index is compared and not the
    // count.
    EXPECT_EQ(undo()->index(), steps);
    hoverAt(empty);
    EXPECT_EQ(cutChangedPixels(frame(), start), 0) << "and its frame";

    // On the top face the plane cuts nothing.
    armCut(cube);
    // The cube's top lies at z = 20, so all its material is on one side of this plane.
    typeInto("doubleSpinBox_pos_z", QStringLiteral("20"));
    EXPECT_FALSE(OrvoModeSpliteHelper::instance()->isPlaneVisible()) << "a plane on the top face is hidden";
    const int before = undo()->index();
    pressCut();
    // Success here means that nothing happens, so there is no event to wait for; the pause gives a
    // wrongly started operation time to show itself.
    QTest::qWait(500);
    EXPECT_TRUE(operationEnded());
    EXPECT_EQ(models(), 2);
    EXPECT_TRUE(cutScene().instances().contains(cube));
    EXPECT_EQ(undo()->index(), before) << "a cut that cuts nothing leaves no undo step";
    EXPECT_EQ(cutScene().selectedInstances(), QList<OrvoModelInstance*>{cube}) << "nor a changed selection";
    EXPECT_TRUE(boxes.isEmpty());
}

// The worker is run directly on both models first, and its volumes are the expected values for the
// cut made through the window. This checks that the panel's plane reaches every selected model,
// not that the worker's geometry is right.
TEST_F(CutAndHolesEndToEnd, BothSelectedModelsAreCutByTheSameTurnedPlane)
{
    cutScene().selectAllWithUndo();
    armCut(cube);
    // The pointer moved over the cube alone, yet the whole selection must reach the tool.
    ASSERT_EQ(OrvoModeSpliteHelper::instance()->instances().size(), 2);
    typeInto("doubleSpinBox_pos_z", QStringLiteral("10"));
    typeInto("doubleSpinBox_x_axis", QStringLiteral("30"));
    // Turning (0, 0, -1) by 30 degrees about x gives about (0, 0.5, -0.866).
    const QVector3D turned =
        QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 30.0f).rotatedVector(QVector3D(0, 0, -1));
    ASSERT_LT((OrvoModeSpliteHelper::instance()->planeNormal() - turned).length(), 1e-5f);
    // The cube's pieces come before the sphere's. The loop at the end compares by position, so
    // this order has to match the order of the pieces in the scene.
    QList<double> expected = pieceVolumesOf(cube) + pieceVolumesOf(sphere);
    ASSERT_EQ(expected.size(), 4) << "the plane crosses both";
    const int steps = undo()->index();
    pressCut();
    ASSERT_TRUE(waitFor([&] { return models() == 4 && operationEnded(); })) << "each model becomes two pieces";
    EXPECT_EQ(undo()->index(), steps + 1) << "one undo step for both models";
    QList<double> volumes;
    for (OrvoModelInstance* piece : cutScene().instances()) {
        ASSERT_NE(piece, cube);
        ASSERT_NE(piece, sphere);
        const exact::test::SurfaceReport report = exact::test::inspectSoup(cutWorldSoupOf(*piece));
        EXPECT_TRUE(report.closed && report.everyEdgeTwice) << exact::test::describe(report);
        volumes << exact::test::signedVolume(cutWorldSoupOf(*piece));
    }
    ASSERT_EQ(volumes.size(), 4);
    // The tolerance is relative but never drops below 1e-6: a piece of 4000 may be off by 0.004,
    // one of 0.2 by 0.000001.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(volumes[i], expected[i], 1e-6 * std::max(expected[i], 1.0)) << "piece " << i;
    undo()->undo();
    EXPECT_EQ(models(), 2);
    EXPECT_TRUE(cutScene().instances().contains(cube) && cutScene().instances().contains(sphere));
}

// Drills four holes, each into the model the previous one left. The first three drop the plug and
// record their tool, and their combined result is checked against CGAL after the loop; the fourth
// keeps the plug and checks only the order and size of the two results.
TEST_F(CutAndHolesEndToEnd, HolesInARowEachOverlappingTheLastGiveCgalsSuccessiveDifference)
{
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    QPushButton* button = workspace()->toolBars()->button(QStringLiteral("LeftToolBool"));
    // Copied before the first hole, because this uncut mesh is the operand CGAL starts from.
    const exact::test::SoupMesh model = cutWorldSoupOf(*sphere);
    std::vector<exact::test::SoupMesh> tools;
    const OrvoBoundingBox box = sphere->getBound();
    const QVector3D centre = box.center();
    const float radius = (box.zMax() - box.zMin()) / 2.0f;
    // The model to drill next. Every hole replaces it, so it has to be moved on to the replacement
    // before the next round selects it.
    OrvoModelInstance* current = sphere;
    spOrvoModelInstance third;  // the model the three holes left
    digPanel()->findChild<QCheckBox*>(QStringLiteral("_saveHoleCheckBox"))->setChecked(false);
    for (int i = 0; i < 4; ++i) {
        const bool keep = i == 3;
        cutScene().selectOnlyWithUndo(current);
        if (workspace()->operationMode() != 10) {
            ASSERT_TRUE(button && button->isEnabled());
            button->click();
        }
        digPanel()->findChild<QCheckBox*>(QStringLiteral("_saveHoleCheckBox"))->setChecked(keep);
        digPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("_depthSpin"))->setValue(3.0);
        digPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("_sizeSpin"))->setValue(2.0);
        // The holes sit at x offsets -1.0, -0.3, 0.4 and 1.1. The step of 0.7 is smaller than the
        // size of 2, so neighbours overlap.
        const float dx = -1.0f + 0.7f * float(i);
        // Height of the uncut sphere above the offset, from z² = r² - dx². It only aims the
        // pointer: from the second hole on, the surface here has largely been drilled away, so the
        // tool's true place is read from the snapshot.
        const QVector3D surface(centre.x() + dx, centre.y(), centre.z() + std::sqrt(radius * radius - dx * dx));
        const QPoint p = widgetPointOf(surface);
        hoverAt(p);
        ASSERT_TRUE(dig->shapeState()) << "the tool shows over the model, hole " << i;
        // The stack holds eight steps: emptied, it counts this hole's alone.
        undo()->clear();
        const int before = models();
        clickAt(p);
        // The click's own pointer move places the tool again, and its pick
        // may go by the ray trees that arrived since the hover: the job's
        // operands are the tool as the click left it.
        const OrvoBoolOperationHelper::DigHoleRequest request = dig->snapshot(current);
        ASSERT_TRUE(holeReplaces(current)) << "hole " << i;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(undo()->count(), 1) << "one undo step per hole";
        // A placement the engine could not resolve was cut with the tool turned.
        const int turns = dig->lastJobRetries();
        const QList<OrvoModelInstance*> now = cutScene().instances();
        if (!keep) {
            ASSERT_EQ(models(), before);
            QList<QVector3D> vertices;
            QList<unsigned int> indices;
            // Rebuilds the tool in world coordinates from the request's matrix and the job's retry
            // count, so that CGAL subtracts the same solid as the job did, even when a retry
            // turned it.
            const spOrvoBoolModel shape = dig->shape(request.shape);
            shape->collectWorldGeometry(OrvoBoolOperationHelper::turnedToolMatrix(*shape, request.toolMatrix, turns),
                                        vertices, indices);
            exact::test::SoupMesh tool;
            for (const QVector3D& v : vertices)
                tool.coords.insert(tool.coords.end(), {double(v.x()), double(v.y()), double(v.z())});
            tool.indices.assign(indices.begin(), indices.end());
            tools.push_back(tool);
            // Without a plug the new model is the last in the list; with one, the plug is last and
            // the holed model stands just before it.
            current = now.last();
            // Taken after the third hole, because the fourth drills this model out of the scene
            // while its mesh is still read after the loop. A missing record leaves the handle
            // empty, which the check below the loop reports.
            if (i == 2)
                third = cutScene().recordOf(current) ? cutScene().recordOf(current)->instance : spOrvoModelInstance();
            continue;
        }
        ASSERT_EQ(models(), before + 1) << "the plug comes as a model of its own";
        const double holed = exact::test::signedVolume(cutWorldSoupOf(*now[now.size() - 2]));
        const double plug = exact::test::signedVolume(cutWorldSoupOf(*now.last()));
        EXPECT_GT(holed, plug) << "the holed model first, the plug second";
        EXPECT_GT(plug, 0.0);
    }
    ASSERT_EQ(tools.size(), 3u);
    ASSERT_NE(third, nullptr);
    const exact::test::SoupMesh result = cutWorldSoupOf(*third);
    const exact::test::SurfaceReport report = exact::test::inspectSoup(result);
    EXPECT_TRUE(report.closed && report.everyEdgeTwice && !report.selfIntersects) << exact::test::describe(report);
    double expected = 0.0;
    ASSERT_TRUE(exact::test::cgalSuccessiveDifferenceVolume(model, tools, expected));
    // The tolerance is a millionth of the uncut sphere's volume, not of the volume removed.
    EXPECT_NEAR(report.volume, expected, 1e-6 * exact::test::signedVolume(model));
    // The comparison above would also pass if neither side had removed anything, so at least 3
    // cubic mm must be gone.
    EXPECT_LT(report.volume, exact::test::signedVolume(model) - 3.0) << "the holes took material";
}

}  // namespace
