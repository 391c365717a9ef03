// The scan-model repair in the real main window, built by the start-up code
// with an open scan among its arguments: the panel's horizontal plane at
// Z 5 with a 6 mm base turns a 200k-triangle dome with two small holes into
// one closed solid on a flat base, one undo step; three points clicked on a
// tilted scan enable Repair and give a base that lies flat on the tray.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SoupOracle.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "boolOperation/OrvoMeshInput.h"
#include "core/OrvoMessageBox.h"
#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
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
#include <limits>

namespace {

using namespace MeshFileHelpers;

// Takes a scan from an STL file to the finished solid and measures the outcome. The mesh helpers
// build a dome, startWith saves it and passes it to the start-up code, armTool switches the tool
// on and selects the scan, and repairAndWait presses Repair and returns the model that took the
// scan's place. solidShapeOf then reduces that model to the few numbers the tests compare. The
// calls need this order, because the later ones use the window and the scan pointer that startWith
// sets.
constexpr float kScanRadius = 20.0f;

OrvoModelInstanceManager& scanScene()
{
    return OrvoModelInstanceManager::instance();
}

// The point of the dome (centred on the origin, open at z = 0) at the polar
// angle from its top and the turn about its axis, in degrees.
QVector3D domePoint(float polar, float turn, float r = kScanRadius)
{
    const double t = qDegreesToRadians(double(polar)), p = qDegreesToRadians(double(turn));
    return QVector3D(float(r * std::sin(t) * std::cos(p)), float(r * std::sin(t) * std::sin(p)),
                     float(r * std::cos(t)));
}

// A 40 mm open dome of about 200k triangles with two small holes above z 5.
IndexedMesh holedScan()
{
    // The hole centres lie at heights 20 cos 50° = 12.9 and 20 cos 30° = 17.3, so a cut at Z 5
    // keeps both, and the repair itself has to close them.
    const QVector3D holes[] = {domePoint(50, 0), domePoint(30, 200)};
    return withoutTriangles(openDome(500, 200, kScanRadius),
                            [&holes](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                // A triangle goes when its centroid is less than 0.8 mm from a
                                // hole point, which leaves ragged openings about 1.6 mm across.
                                const QVector3D centre = (a + b + c) / 3.0f;
                                return std::any_of(std::begin(holes), std::end(holes), [&](const QVector3D& h) {
                                    return (centre - h).length() < 0.8f;
                                });
                            });
}

IndexedMesh turned(IndexedMesh mesh, const QQuaternion& turn)
{
    for (QVector3D& v : mesh.vertices)
        v = turn.rotatedVector(v);
    return mesh;
}

struct SolidShape
{
    exact::test::SurfaceReport report;
    OrvoBoundingBox box;
    float bottomSpread = std::numeric_limits<float>::max();  // of the corners within 0.5 of the lowest
    double bottomArea = 0.0;  // of the triangles on the bottom, facing down
};

// Measures the triangles in world coordinates, so that heights can be compared with the tray at z
// = 0. The box has to be complete before the two later loops run, because both measure from its
// lowest z.
SolidShape solidShapeOf(OrvoModelInstance& instance)
{
    OrvoModelData world;
    OrvoMeshInput::worldCopy(instance, world);
    const QList<QVector3D>& v = *world.vertexArray();
    const QList<unsigned>& idx = *world.indexArray();
    SolidShape shape;
    exact::test::SoupMesh soup;
    for (const QVector3D& p : v) {
        soup.coords.insert(soup.coords.end(), {double(p.x()), double(p.y()), double(p.z())});
        shape.box.expandBy(p);
    }
    soup.indices.assign(idx.begin(), idx.end());
    shape.report = exact::test::inspectSoup(soup);
    // Starting from the lowest z makes a flat bottom give a spread of 0. A corner 0.3 above the
    // lowest gives 0.3, while one at 0.6 is outside the band and ignored.
    float highest = shape.box.zMin();
    for (const QVector3D& p : v) {
        if (p.z() < shape.box.zMin() + 0.5f)
            highest = std::max(highest, p.z());
    }
    shape.bottomSpread = highest - shape.box.zMin();
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3) {
        const QVector3D a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        if (std::max({a.z(), b.z(), c.z()}) > shape.box.zMin() + 0.5f)
            continue;
        // The z of the cross product is twice the area seen from above, negative for a face turned
        // down. A downward right triangle with 1 mm legs has z = -1 and adds 0.5; an upward one
        // takes 0.5 away.
        shape.bottomArea -= 0.5 * double(QVector3D::crossProduct(b - a, c - a).z());
    }
    return shape;
}

class ScanRepairEndToEnd : public MainWindowGLFixture
{
protected:
    void startWith(const IndexedMesh& mesh)
    {
        window = OrvoStartup::startMainWindow(nullptr, {writeFile(dir, QStringLiteral("scan.stl"), binaryStl(mesh.facets()))});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the scan arrives";
        ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
        scan = scanScene().instances().first();
        recordBoxes(1);
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }
    OrvoScanDentalModelReapairForm* panel() const { return workspace()->scanRepairPanel(); }
    QPushButton* repairButton() const { return panel()->findChild<QPushButton*>(QStringLiteral("pushButton")); }
    bool operationEnded() const { return !workspace()->jobUiStates()->operationRunning(); }

    // The tool by its button, with the scan selected.
    void armTool()
    {
        QPushButton* button = workspace()->toolBars()->button(QStringLiteral("LeftToolScanDentalReapair"));
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
        ASSERT_EQ(workspace()->operationMode(), 13);
        // Selecting after the click leaves the scan as the selected model, whatever the change of
        // tool did to the selection.
        scanScene().selectOnlyWithUndo(scan);
    }

    // A click on the scan's surface, once the pointer finds it there.
    void clickOnSurfaceAt(const QPoint& p)
    {
        // The hover is repeated on every poll until the view reports a hit, and only then is the
        // button pressed. A timeout is recorded as a failure but does not stop the test here.
        EXPECT_TRUE(waitFor([&] {
            hoverAt(p);
            return view()->privateRecord()->pickHit;
        }, 20000)) << "the pointer finds the surface";
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // Repair, and the one model that replaces the scan.
    OrvoModelInstance* repairAndWait()
    {
        repairButton()->click();
        // One model is also what the scene holds before the repair, so the count alone proves
        // nothing. The scan's absence tells the result from the starting state. On a timeout the
        // caller gets a null pointer and has to check it.
        const bool replaced = waitFor(
            [&] { return operationEnded() && models() == 1 && !scanScene().instances().contains(scan); }, 120000);
        EXPECT_TRUE(replaced) << "one model replaces the scan";
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        return replaced ? scanScene().instances().first() : nullptr;
    }

    OrvoModelInstance* scan = nullptr;
};

TEST_F(ScanRepairEndToEnd, AHorizontalPlaneGivesOneClosedSolidOnAFlatBaseAndOneUndoBringsTheScanBack)
{
    startWith(holedScan());
    const OrvoBoundingBox before = scan->getBound();
    const QVector3D position = scan->getPosition();
    ASSERT_NEAR(before.zMin(), 0.0f, 1e-4f) << "the scan rests on the tray";
    armTool();
    panel()->findChild<QRadioButton*>(QStringLiteral("radioButton_2"))->click();
    ASSERT_FALSE(panel()->threePointsMode());
    panel()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->setValue(5.0);
    panel()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"))->setValue(6.0);
    ASSERT_TRUE(repairButton()->isEnabled()) << "a horizontal plane needs only the selected scan";

    // Read after armTool, so that a step made by selecting the scan is not counted as part of the
    // repair.
    const int steps = undo()->index();
    OrvoModelInstance* solid = repairAndWait();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(undo()->index(), steps + 1) << "one undo step";
    const SolidShape shape = solidShapeOf(*solid);
    EXPECT_TRUE(shape.report.closed && shape.report.everyEdgeTwice && shape.report.outward
                && !shape.report.selfIntersects)
        << exact::test::describe(shape.report);
    EXPECT_FALSE(solid->isDefective());
    EXPECT_LE(shape.bottomSpread, 1e-4f) << "the bottom is one plane";
    // The plane at 5 cuts the 20 mm sphere in a circle of radius sqrt(400 - 25) = 19.4, about 1178
    // mm². An open or upward-facing bottom would miss the 90 percent asked for.
    const double ringRadius = std::sqrt(double(kScanRadius) * kScanRadius - 25.0);
    EXPECT_GT(shape.bottomArea, 0.9 * M_PI * ringRadius * ringRadius) << "and closed, facing down";
    EXPECT_NEAR(shape.box.zMin(), 0.0f, 1e-4f) << "on the tray";
    // With the dome's top at 20 this is 15 + 1 + 6 = 22 mm.
    EXPECT_NEAR(shape.box.zMax() - shape.box.zMin(), (before.zMax() - 5.0f) + 1.0f + 6.0f, 1e-3f)
        << "the scan above Z 5, 1 mm of wall and the 6 mm base";
    EXPECT_NEAR(shape.box.center().x(), before.center().x(), 0.5f) << "over the scan";
    EXPECT_NEAR(shape.box.center().y(), before.center().y(), 0.5f);

    undo()->undo();
    ASSERT_EQ(scanScene().instances(), QList<OrvoModelInstance*>{scan}) << "one undo restores the scan";
    EXPECT_EQ(scan->getPosition(), position) << "where it was";
    const OrvoBoundingBox restored = scan->getBound();
    EXPECT_EQ(restored.minimum(), before.minimum());
    EXPECT_EQ(restored.maximum(), before.maximum());
}

// The points lie on the scan's circle 45 degrees from its top: the plane
// through them is the scan's own base plane, tilted with it.
TEST_F(ScanRepairEndToEnd, ThreePointsOnATiltedScanEnableRepairAndTheBaseComesOutFlat)
{
    const QQuaternion tilt = QQuaternion::fromAxisAndAngle(1, 0, 0, 20);
    const IndexedMesh file = turned(openDome(240, 80, kScanRadius), tilt);
    startWith(file);
    OrvoBoundingBox fileBox;
    for (const QVector3D& v : file.vertices)
        fileBox.expandBy(v);
    // Loading may move the model but is taken not to turn it, so the difference of the two lowest
    // corners carries any file point into the scene. The tilted rim reaches down to -20 sin 20° =
    // -6.8 in the file.
    const QVector3D shift = scan->getBound().minimum() - fileBox.minimum();
    armTool();
    ASSERT_TRUE(panel()->threePointsMode()) << "the panel starts with three points";
    // The picked points lie 45 degrees from the dome's top and the tilt adds at most 20, so the
    // surface there still faces upwards and can be hit from above.
    view()->setTopView();
    frame();
    frame();

    const float polar = 45.0f;
    for (float turn : {90.0f, 210.0f, 330.0f}) {
        EXPECT_FALSE(repairButton()->isEnabled()) << "not before the third point";
        clickOnSurfaceAt(widgetPointOf(tilt.rotatedVector(domePoint(polar, turn)) + shift));
    }
    ASSERT_EQ(view()->privateRecord()->gumLineManager->pickedPoints().size(), 3);
    EXPECT_EQ(view()->privateRecord()->gumLineManager->currentLine()->pointCount(), 3) << "the three points are drawn";
    ASSERT_TRUE(repairButton()->isEnabled()) << "three points enable Repair";

    OrvoModelInstance* solid = repairAndWait();
    ASSERT_NE(solid, nullptr);
    const SolidShape shape = solidShapeOf(*solid);
    EXPECT_TRUE(shape.report.closed && shape.report.outward) << exact::test::describe(shape.report);
    EXPECT_LE(shape.bottomSpread, 1e-4f) << "the bottom lies flat";
    EXPECT_NEAR(shape.box.zMin(), 0.0f, 1e-4f) << "on the tray";
    // The height of the cap along the scan's own axis is 20 (1 - cos 45°) = 5.86, so the solid
    // should be about 12.86 mm high. That holds only if the tilt has been taken out. The 0.3 mm
    // leaves room for clicks that land on whole pixels.
    const float kept = kScanRadius * (1.0f - std::cos(qDegreesToRadians(polar)));
    EXPECT_NEAR(shape.box.zMax() - shape.box.zMin(), kept + 1.0f + 6.0f, 0.3f)
        << "the cap above the points stands upright on its base";
}

}  // namespace
