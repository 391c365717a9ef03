// The dig-hole tool in the real main window, built by the start-up code with
// a 20 mm cube among its arguments: the preview follows the pointer over
// the selected cube, a click drills a cylinder of the panel's size and depth
// on the worker thread, and the result is one undo step; a tool that would
// swallow the cube is refused with a warning.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SoupOracle.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceTexts.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoMeshInput.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& digScene()
{
    return OrvoModelInstanceManager::instance();
}

// Takes the vertices in world coordinates, so that volume and closedness are measured on the model
// as it stands in the scene.
exact::test::SoupMesh worldSoupOf(OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoMeshInput::worldCopy(instance, world);
    exact::test::SoupMesh soup;
    for (const QVector3D& v : *world.vertexArray())
        soup.coords.insert(soup.coords.end(), {double(v.x()), double(v.y()), double(v.z())});
    soup.indices.assign(world.indexArray()->begin(), world.indexArray()->end());
    return soup;
}

// The 64-gon of a 4 mm cylinder.
double holeArea()
{
    // A regular n-gon of radius r has the area n/2 * r² * sin(2π/n), here about 12.546. A true
    // circle has 12.566, which over a depth of 5 would be off by 0.1, far more than the 0.008 the
    // tests allow.
    return 32.0 * 2.0 * 2.0 * std::sin(2.0 * M_PI / 64.0);
}

// Each test starts with the cube as the only model and works through the real panel, toolbar
// button and view. Warnings land in boxes, which tests read either to prove that none came or to
// find the expected one.
class DigHoleEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        // A skip in the base class does not end this function by itself, and the lines below need
        // a working window.
        if (IsSkipped())
            return;
        window = OrvoStartup::startMainWindow(
            nullptr, {writeFile(dir, QStringLiteral("cube.stl"), binaryStl(cubeFacets({0, 0, 0}, {20, 20, 20})))});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the cube arrives";
        ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
        cube = digScene().instances().first();
        // Warnings are recorded and answered.
        recordBoxes(1);
    }

    void TearDown() override
    {
        // The tool is one per process: the next test finds it as it was.
        if (window) {
            panel()->findChild<QDoubleSpinBox*>(QStringLiteral("_depthSpin"))->setValue(4.0);
            panel()->findChild<QDoubleSpinBox*>(QStringLiteral("_sizeSpin"))->setValue(3.0);
            panel()->findChild<QCheckBox*>(QStringLiteral("_saveHoleCheckBox"))->setChecked(true);
            Q_EMIT panel()->sig_save_changed(true);
        }
        MainWindowGLFixture::TearDown();
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }
    OrvoDigHoleWidget* panel() const { return workspace()->digHolePanel(); }

    // Selects the cube, arms the tool by its button and sets the panel.
    void armTool(double size, double depth, bool keep)
    {
        // The cube has to be in the scene when this runs, so a test that drilled it must undo
        // first. A failed ASSERT leaves only this helper, not the test.
        digScene().selectOnlyWithUndo(cube);
        if (workspace()->operationMode() != 10) {
            QPushButton* button = workspace()->toolBars()->button(QStringLiteral("LeftToolBool"));
            ASSERT_TRUE(button && button->isEnabled());
            button->click();
        }
        ASSERT_EQ(workspace()->operationMode(), 10);
        // The expected volumes use the area of a cylinder's section, so the shape is set here and
        // not left to what was chosen before.
        Q_EMIT panel()->sig_shape_changed(OrvoBoolOperationHelper::Cylinder);
        // Through the panel's boxes: the tool reads the depth box on a size change.
        panel()->findChild<QDoubleSpinBox*>(QStringLiteral("_depthSpin"))->setValue(depth);
        panel()->findChild<QDoubleSpinBox*>(QStringLiteral("_sizeSpin"))->setValue(size);
        panel()->findChild<QCheckBox*>(QStringLiteral("_saveHoleCheckBox"))->setChecked(keep);
        // setChecked signals nothing when the box already has that state, so the signal is sent by
        // hand and the choice goes out either way.
        Q_EMIT panel()->sig_save_changed(keep);
    }

    // Centre of the upper face of the cube's box, which for the cube lies on its flat top and so
    // is a point the pointer can hit.
    QVector3D topCentre() const
    {
        const OrvoBoundingBox box = cube->getBound();
        return QVector3D(box.center().x(), box.center().y(), box.zMax());
    }

    void clickAt(const QPoint& p)
    {
        hoverAt(p);
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, p);
    }

    bool operationEnded() const { return !workspace()->jobUiStates()->operationRunning(); }

    // Compared by identity: undo must bring back this very object, not an equal copy.
    OrvoModelInstance* cube = nullptr;
};

// The tool's box on the screen: its eight corners projected.
QRect screenBoundOfTool(const DigHoleEndToEnd& test, const std::function<QPoint(const QVector3D&)>& project)
{
    (void)test;
    // In its own coordinates the tool fills a cube from -0.5 to 0.5, and this matrix gives it
    // size, direction and place.
    QMatrix4x4 matrix;
    OrvoBoolOperationHelper::instance()->toolLocalToWorld(matrix);
    QRect bound;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the signs: i = 5, binary 101, gives (0.5, -0.5, 0.5).
        const QVector3D corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const QPoint p = project(matrix.map(corner));
        // Each corner counts as a rectangle of one pixel, since a rectangle without size would add
        // nothing to the union. The first corner replaces the null rectangle.
        bound = bound.isNull() ? QRect(p, QSize(1, 1)) : bound.united(QRect(p, QSize(1, 1)));
    }
    return bound;
}

// Sum of the three channel differences, from 0 for equal colours to 765 between black and white;
// alpha is ignored.
int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The area is clipped to the first image only, so the second must be at least as large. QRect's
// bottom and right are the last pixels inside, hence the <= in the loops; an area outside the
// image counts 0.
int changedPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    const QRect inside = area.intersected(a.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

// Follows one hole through preview, click, result, undo and redo. Two reference frames are kept:
// start, with no tool armed, for the undo, and before, with the tool armed but the pointer away,
// for the preview and the hole.
TEST_F(DigHoleEndToEnd, AClickDrillsTheHoleKeepsThePlugAndOneUndoBringsTheCubeBack)
{
    // The picture an undo must give back: the cube selected, no tool armed
    // (the workspace leaves the tool's mode when the job ends).
    const QPoint empty(5, 5);
    digScene().selectOnlyWithUndo(cube);
    hoverAt(empty);
    const QImage start = frame();
    armTool(4.0, 5.0, true);
    const QPoint top = widgetPointOf(topCentre());
    // Six mm from the centre is outside the hole's radius of 2 and still within the cube's half
    // width of 10.
    const QPoint beside = widgetPointOf(topCentre() + QVector3D(6, 0, 0));
    hoverAt(empty);
    const QImage before = frame();

    hoverAt(top);
    ASSERT_TRUE(OrvoBoolOperationHelper::instance()->shapeState()) << "the preview shows over the selected cube";
    const QImage preview = frame();
    const QRect toolArea = screenBoundOfTool(*this, [this](const QVector3D& p) { return widgetPointOf(p); });
    // A tenth is enough because the rectangle around the projected corners also takes in pixels
    // that the tool does not cover.
    EXPECT_GT(changedPixels(before, preview, toolArea), toolArea.width() * toolArea.height() / 10)
        << "the preview is drawn where the tool stands";
    // The same square is checked at the top left and, moved by the frame's size less 20, at the
    // bottom right.
    const QRect corner(0, 0, 20, 20);
    EXPECT_EQ(changedPixels(before, preview, corner), 0) << "far from it nothing changes";
    EXPECT_EQ(changedPixels(before, preview, corner.translated(before.width() - 20, before.height() - 20)), 0);

    const int steps = undo()->index();
    clickAt(top);
    ASSERT_TRUE(waitFor([&] { return models() == 2 && operationEnded(); })) << "two models replace the cube";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(QChar::LineFeed)).toStdString();
    EXPECT_EQ(undo()->index(), steps + 1) << "one undo step";
    const QList<OrvoModelInstance*> results = digScene().instances();
    ASSERT_FALSE(results.contains(cube));
    const double area = holeArea();
    QList<double> volumes;
    for (OrvoModelInstance* result : results) {
        const exact::test::SurfaceReport report = exact::test::inspectSoup(worldSoupOf(*result));
        EXPECT_TRUE(report.closed && report.everyEdgeTwice && report.outward && !report.selfIntersects)
            << exact::test::describe(report);
        EXPECT_FALSE(result->isDefective());
        volumes << report.volume;
    }
    // The results may come in either order; sorted, the plug of about 62.7 comes before the holed
    // cube of about 7937.3.
    std::sort(volumes.begin(), volumes.end());
    EXPECT_NEAR(volumes[1], 8000.0 - 5.0 * area, 8000.0 * 1e-6) << "the holed cube";
    EXPECT_NEAR(volumes[0], 5.0 * area, 5.0 * area * 1e-5) << "the plug";
    hoverAt(empty);
    const QImage holed = frame();
    // Both frames are read at the same two points: nearly equal colours before show that the later
    // difference comes from the hole and not from the lighting of the face.
    EXPECT_LT(colourDistance(before.pixel(top), before.pixel(beside)), 12) << "one flat top before";
    EXPECT_GT(colourDistance(holed.pixel(top), holed.pixel(beside)), 40)
        << "the frame shows the hole where the top was flat";

    undo()->undo();
    ASSERT_EQ(models(), 1);
    EXPECT_EQ(digScene().instances().first(), cube) << "one undo restores the cube";
    hoverAt(empty);
    const QImage restored = frame();
    EXPECT_EQ(changedPixels(restored, start, start.rect()), 0) << "and its frame";
    // Redo must take the cube out again and bring both results back, without running through
    // another click.
    undo()->redo();
    EXPECT_EQ(models(), 2);
    EXPECT_FALSE(digScene().instances().contains(cube));
}

// The first half drills and undoes, which gives the second half its cube back; only then can the
// oversized tool be tried on it.
TEST_F(DigHoleEndToEnd, WithoutKeepingThePlugOneModelComesAndASwallowingToolIsRefused)
{
    armTool(4.0, 5.0, false);
    clickAt(widgetPointOf(topCentre()));
    // One model replaces one model, so the count never changes; the wait looks for the cube's
    // disappearance instead.
    ASSERT_TRUE(waitFor([&] { return operationEnded() && !digScene().instances().contains(cube); }));
    ASSERT_EQ(models(), 1);
    OrvoModelInstance* holed = digScene().instances().first();
    EXPECT_NEAR(exact::test::inspectSoup(worldSoupOf(*holed)).volume, 8000.0 - 5.0 * holeArea(), 8000.0 * 1e-6);
    undo()->undo();
    ASSERT_EQ(digScene().instances(), QList<OrvoModelInstance*>{cube});

    // The top's corners lie about 14.1 from its centre, well inside the tool's radius of 25, and
    // 50 is deeper than the cube's 20, so no material would be left.
    armTool(50.0, 50.0, true);
    const int steps = undo()->index();
    clickAt(widgetPointOf(topCentre()));
    // The refusal shows itself only as a recorded warning, and the checks below need the job to
    // have ended as well.
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty() && operationEnded(); }));
    EXPECT_TRUE(boxes.first().contains(workspace()->texts().digHoleFailed)) << boxes.first().toStdString();
    EXPECT_EQ(digScene().instances(), QList<OrvoModelInstance*>{cube}) << "the cube stays";
    EXPECT_FALSE(cube->isDefective());
    EXPECT_EQ(undo()->index(), steps) << "a refused hole leaves no undo step";
    // An index equal to the count means that no step is waiting for redo either.
    EXPECT_EQ(undo()->count(), undo()->index());
    EXPECT_EQ(digScene().selectedInstances(), QList<OrvoModelInstance*>{cube})
        << "the tool re-arms on the same selection, ready for another try";
}

}  // namespace
