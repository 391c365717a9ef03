// Auto Arrange in the real main window: the layout panel's button packs every
// model onto the TOLK tray as one undo step, the orienting run lays a wedge on
// its largest face with the seeded tilt, and a cancel leaves everything as it was.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "common/ThreadHold.h"
#include "instances/ArrangeTestHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "dental/OrvoDentalWin.h"
#include "instances/ArrangeInstancesCommand.h"
#include "instances/OrvoCopyUI.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoModelLayout.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRandomGenerator64>
#include <QSpinBox>
#include <QUndoStack>

#include <cstring>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& arrangedManager()
{
    return OrvoModelInstanceManager::instance();
}

struct Poses
{
    QList<QVector3D> positions;
    QList<QQuaternion> rotations;

    static Poses ofScene()
    {
        Poses poses;
        for (OrvoModelInstance* model : arrangedManager().instances()) {
            poses.positions << model->getPosition();
            poses.rotations << model->getAttitude();
        }
        return poses;
    }
    bool sameBytes(const Poses& other) const
    {
        return positions.size() == other.positions.size() && rotations.size() == other.rotations.size() &&
               std::memcmp(positions.constData(), other.positions.constData(),
                           sizeof(QVector3D) * std::size_t(positions.size())) == 0 &&
               std::memcmp(rotations.constData(), other.rotations.constData(),
                           sizeof(QQuaternion) * std::size_t(rotations.size())) == 0;
    }
};

// The 30 x 20 x 20 mm wedge of wedgeMesh in 1 mm strips along x: per strip
// two triangles of bottom and back, four of slope (a fan from the strip's
// middle), so the slope outnumbers every other face. Every corner is a whole
// or half millimetre, so every slope triangle has the very same normal bits.
IndexedMesh stripedWedge()
{
    IndexedMesh mesh;
    auto add = [&mesh](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        for (const QVector3D& v : {a, b, c}) {
            mesh.indices.append(unsigned(mesh.vertices.size()));
            mesh.vertices.append(v);
        }
    };
    for (int i = 0; i < 30; ++i) {
        const float x0 = float(i);
        const float x1 = float(i + 1);
        const QVector3D b0(x0, 0, 0), b1(x1, 0, 0), f0(x0, 20, 0), f1(x1, 20, 0), t0(x0, 0, 20), t1(x1, 0, 20);
        const QVector3D c(x0 + 0.5f, 10, 10);
        add(b0, f0, f1);  // bottom, facing -z
        add(b0, f1, b1);
        add(b0, b1, t1);  // back, facing -y
        add(b0, t1, t0);
        add(c, f0, t0);  // slope, facing +y +z
        add(c, t0, t1);
        add(c, t1, f1);
        add(c, f1, f0);
        if (i == 0)
            add(b0, t0, f0);
        if (i == 29)
            add(b1, f1, t1);
    }
    return mesh;
}

class AutoArrangeEndToEnd : public MainWindowGLFixture
{
protected:
    // Starts the window on the files, which all arrive, then copies the
    // first model until there are `copies` of it.
    void start(const QStringList& files, int copies = 1)
    {
        window = OrvoStartup::startMainWindow(nullptr, files);
        ASSERT_TRUE(waitFor([&] { return models() == files.size() && idle(); })) << "the files arrive";
        ASSERT_TRUE(workspace()->worldView()) << "a GL display gives the real view";
        if (copies > 1) {
            arrangedManager().selectOnlyWithUndo(arrangedManager().instances().first());
            auto* copy = window->findChild<OrvoCopyUI*>();
            ASSERT_TRUE(copy);
            copy->countField()->setValue(copies - 1);
            copy->copyButton()->click();
            ASSERT_TRUE(waitFor([&] { return models() == files.size() + copies - 1 && idle(); }));
        }
        undo()->clear();
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }
    QPushButton* autoArrangeButton() const
    {
        return workspace()->dentalPanel()->findChild<QPushButton*>(QStringLiteral("AutoArrange_btn"));
    }
    bool arranged() { return waitFor([&] { return idle(); }); }
    QSizeF bed() const
    {
        const QVector3D area = arrangedManager().buildArea();
        return QSizeF(area.x(), area.y());
    }
};

TEST_F(AutoArrangeEndToEnd, TheLayoutPanelPacksEveryModelOnTheTrayAsOneUndoStep)
{
    const QString part = writeFile(dir, QStringLiteral("part.stl"),
                                   binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(30, 20, 10))));
    const QString organic = writeFile(dir, QStringLiteral("organic.stl"), binaryStl(organicMesh(20000).facets()));
    start({part, organic}, 9);
    ASSERT_EQ(models(), 10);
    ASSERT_EQ(bed(), QSizeF(192, 120)) << "the TOLK tray";
    const Poses before = Poses::ofScene();

    autoArrangeButton()->click();
    ASSERT_TRUE(arranged());
    ASSERT_EQ(undo()->count(), 1) << "one step";
    EXPECT_TRUE(dynamic_cast<const ArrangeInstancesCommand*>(undo()->command(0)));
    const Poses after = Poses::ofScene();
    EXPECT_FALSE(after.sameBytes(before)) << "the models moved";
    EXPECT_EQ(after.rotations, before.rotations) << "no model turned";

    const ArrangeSnapshotList scene = ArrangeSnapshot::ofScene(arrangedManager());
    const ArrangeTest::OracleReport report = ArrangeTest::checkPlacement(scene, ArrangeTest::posesOf(scene), bed());
    EXPECT_EQ(report.placed, 10) << "every footprint on the tray";
    EXPECT_EQ(report.outsideBed, 0);
    EXPECT_GE(report.smallestGap, OrvoModelLayout::kDefaultSpacing - 0.001) << report.worst.toStdString();

    undo()->undo();
    EXPECT_TRUE(Poses::ofScene().sameBytes(before)) << "undo restores every pose exactly";
    undo()->redo();
    EXPECT_TRUE(Poses::ofScene().sameBytes(after));
}

TEST_F(AutoArrangeEndToEnd, OrientingLaysAWedgeOnItsLargestFaceWithTheSeededTilt)
{
    const IndexedMesh wedge = stripedWedge();
    const QVector3D slope = QVector3D(0, 1, 1).normalized();
    start({writeFile(dir, QStringLiteral("wedge.stl"), binaryStl(wedge.facets()))});
    constexpr quint64 seed = 4242;
    workspace()->arrangeWorker()->setTiltSeed(seed);
    workspace()->runAutoArrange(OrvoModelLayout::kOrientMode);
    ASSERT_TRUE(arranged());
    ASSERT_EQ(undo()->count(), 1);

    QRandomGenerator64 draws(seed);
    const std::uint32_t a = std::uint32_t(draws.generate());
    const std::uint32_t b = std::uint32_t(draws.generate());
    const std::uint32_t c = std::uint32_t(draws.generate());
    const QQuaternion tilt = QQuaternion::fromAxisAndAngle(0, 0, 1, float(c % 10 + 10)) *
                             QQuaternion::fromAxisAndAngle(0, 1, 0, float(int(b % 3) - 6)) *
                             QQuaternion::fromAxisAndAngle(1, 0, 0, float(a % 10 + 5));
    const QVector3D expected = tilt.rotatedVector(QVector3D(0, 0, -1));
    OrvoModelInstance* model = arrangedManager().instances().first();
    const QVector3D normal = model->getAttitude().rotatedVector(slope);
    EXPECT_NEAR(normal.x(), expected.x(), 1e-5f);
    EXPECT_NEAR(normal.y(), expected.y(), 1e-5f);
    EXPECT_NEAR(normal.z(), expected.z(), 1e-5f);
    EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f) << "resting on the tray";

    undo()->undo();
    EXPECT_EQ(model->getAttitude(), QQuaternion()) << "undo turns it back too";
}

TEST_F(AutoArrangeEndToEnd, ACancelMidRunLeavesPosesAndUndoStackAsTheyWere)
{
    const QString part = writeFile(dir, QStringLiteral("part.stl"),
                                   binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(30, 20, 10))));
    const QString organic = writeFile(dir, QStringLiteral("organic.stl"), binaryStl(organicMesh(20000).facets()));
    start({part, organic}, 9);
    const Poses before = Poses::ofScene();

    // The panel's second press cancels the packing it started. The worker
    // thread is held meanwhile, so that the run cannot end before the cancel
    // however the threads are scheduled.
    {
        ThreadHold busy(workspace()->arrangeWorker());
        autoArrangeButton()->click();
        autoArrangeButton()->click();
        busy.release();
    }
    ASSERT_TRUE(arranged());
    EXPECT_TRUE(Poses::ofScene().sameBytes(before));
    EXPECT_EQ(undo()->count(), 0);

    // The progress bar's cancel stops an orienting run.
    {
        ThreadHold busy(workspace()->arrangeWorker());
        workspace()->runAutoArrange(OrvoModelLayout::kOrientMode);
        EXPECT_FALSE(idle()) << "busy while the job runs";
        workspace()->cancelAllJobs();
        busy.release();
    }
    ASSERT_TRUE(arranged());
    EXPECT_TRUE(Poses::ofScene().sameBytes(before));
    EXPECT_EQ(undo()->count(), 0);

    // And a run after them arranges as ever.
    autoArrangeButton()->click();
    ASSERT_TRUE(arranged());
    EXPECT_EQ(undo()->count(), 1);
}

}  // namespace
