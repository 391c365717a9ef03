/*
 * Checks that bounding box and tray collision notifications end up in the drawn box, the camera's
 * rotation centre and the lit tray walls. The camera node is tested alone first, since the pivot
 * updater relies on it changing its centre without moving the picture. The updaters are then
 * called directly, and finally registered with a model manager, where adding and selecting
 * instances triggers them. Listeners and manager are joined by plain pointers, so the listeners
 * have to outlive the manager.
 */
#include "view/OrvoDrawBoundingBoxUpdater.h"
#include "view/OrvoViewRotateCenterUpdater.h"
#include "view/OrvoWorldViewTransfrom.h"
#include "view/OrvoWorldViewTrayCollisioner.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoBox.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoWorldViewTray.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

void expectSameMatrix(const QMatrix4x4& a, const QMatrix4x4& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), 1e-4f) << r << "," << c;
}

QMatrix4x4 localMatrixOf(const OrvoWorldViewTransfrom& t)
{
    QMatrix4x4 m;
    t.computeLocalToWorldMatrix(m);
    return m;
}

QSharedPointer<OrvoModelInstance> boxInstance(const QVector3D& lo, const QVector3D& hi, const QVector3D& at)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    // Counts through the eight corners, with bit 0 choosing x, bit 1 y and bit 2 z. For example 5,
    // binary 101, gives high x, low y and high z.
    for (int bits = 0; bits < 8; ++bits)
        vertices->append(QVector3D(bits & 1 ? hi.x() : lo.x(), bits & 2 ? hi.y() : lo.y(),
                                   bits & 4 ? hi.z() : lo.z()));
    auto mesh = spOrvoModelData::create();
    mesh->setVertexArray(vertices);
    // One triangle is enough here: corners 0, 1 and 2 lie in the bottom face, while the vertex
    // array spans the whole box.
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{0, 1, 2}));
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    instance->setPosition(at);
    return instance;
}

}  // namespace

TEST(WorldViewTransfrom, StartsAtHomeAndPivotsWithoutMovingThePicture)
{
    OrvoWorldViewTransfrom view;
    const QQuaternion home = OrvoWorldViewTransfrom::homeRotation();
    EXPECT_EQ(view.getRotation(), home);
    // 205 degrees about Z first, then 295 about X.
    const QVector3D turned = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 295)
                                 .rotatedVector(QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 205)
                                                    .rotatedVector(QVector3D(1, 0, 0)));
    // The order of the two turns matters. The X axis goes to about (-0.906, -0.423, 0) after the Z
    // turn and to (-0.906, -0.179, 0.383) after the X turn.
    EXPECT_NEAR((home.rotatedVector(QVector3D(1, 0, 0)) - turned).length(), 0.0f, 1e-5f);

    const QMatrix4x4 before = localMatrixOf(view);
    // Setting the centre moves the current rotation into the baked matrix, so the live rotation
    // restarts at identity. The centre is then kept in the coordinates that matrix produces, which
    // is why it is compared with the mapped point.
    view.setRotationCentre(QVector3D(30, -20, 0));
    expectSameMatrix(localMatrixOf(view), before);
    EXPECT_EQ(view.getRotation(), QQuaternion());
    EXPECT_NEAR((view.getRotationCentre() - before.map(QVector3D(30, -20, 0))).length(), 0.0f, 1e-3f);

    QMatrix4x4 inverse;
    view.computeWorldToLocalMatrix(inverse);
    expectSameMatrix(inverse * localMatrixOf(view), QMatrix4x4());
}

TEST(BoundListeners, SelectionBoundDrivesBoxAndPivot)
{
    OrvoBox box;
    OrvoWorldViewTransfrom view;
    OrvoDrawBoundingBoxUpdater boxUpdater(&box);
    OrvoViewRotateCenterUpdater pivot(&view);

    const OrvoBoundingBox selection(-2, 4, 1, 6, 8, 3);
    boxUpdater.onBoundingBoxChanged(selection);
    pivot.onBoundingBoxChanged(selection);
    EXPECT_EQ(box.getVertices().size(), 48);
    EXPECT_EQ(box.getMin(), QVector3D(-2, 4, 1));
    EXPECT_EQ(box.getMax(), QVector3D(6, 8, 3));
    const QMatrix4x4 baked = view.getBakedMatrix();
    // The box middle is x = (-2 + 6) / 2 = 2 and y = (4 + 8) / 2 = 6; z is taken as 0 and not as
    // the box's own middle, 2.
    EXPECT_NEAR((view.getRotationCentre() - baked.map(QVector3D(2, 6, 0))).length(), 0.0f, 1e-3f)
        << "the centre on the tray";

    // An empty selection hides the box and pivots about the origin.
    boxUpdater.onBoundingBoxChanged(OrvoBoundingBox());
    pivot.onBoundingBoxChanged(OrvoBoundingBox());
    EXPECT_TRUE(box.getVertices().isEmpty());
    EXPECT_NEAR((view.getRotationCentre() - view.getBakedMatrix().map(QVector3D(0, 0, 0))).length(), 0.0f, 1e-3f);

    // Updaters without a target must accept a notification and do nothing; returning from these
    // calls is the whole check.
    OrvoDrawBoundingBoxUpdater nowhere(nullptr);
    OrvoViewRotateCenterUpdater noView(nullptr);
    nowhere.onBoundingBoxChanged(selection);
    noView.onBoundingBoxChanged(selection);
}

TEST(BoundListeners, ManagerNotificationsReachTrayBoxAndPivot)
{
    OrvoWorldViewTray tray;
    tray.setSize(QVector3D(192, 120, 200)).setMarginX(6).setMarginY(10).setGridSpacing(10);
    tray.rebuild();
    OrvoBox box;
    OrvoWorldViewTransfrom view;
    OrvoWorldViewTrayCollisioner collisioner(&tray);
    OrvoDrawBoundingBoxUpdater boxUpdater(&box);
    OrvoViewRotateCenterUpdater pivot(&view);

    QUndoStack stack;
    auto root = QSharedPointer<OrvoGroup>::create();
    // Declared after the listeners and the undo stack, so it is destroyed before the objects it
    // holds pointers to.
    auto manager = std::make_unique<OrvoModelInstanceManager>();
    manager->setUndoStack(&stack);
    manager->setRootGroup(root);
    manager->setBuildAreaSource([] { return QVector3D(192.0f, 120.0f, 200.0f); });
    manager->addTrayCollisionListener(&collisioner);
    manager->addBoundingBoxListener(&boxUpdater);
    manager->addBoundingBoxListener(&pivot);

    auto inside = boxInstance({-5, -5, 0}, {5, 5, 10}, {0, 0, 0});
    // Reaches from x = 90 to 100, past the 96 that is half of the 192 wide area, so the +X wall
    // lights while the -X wall stays dark.
    auto sticksOut = boxInstance({-5, -5, 0}, {5, 5, 10}, {95, 0, 0});
    auto insideRecord = spOrvoInstanceRecord::create();
    insideRecord->instance = inside;
    auto outRecord = spOrvoInstanceRecord::create();
    outRecord->instance = sticksOut;
    manager->addInstancesWithUndo(OrvoInstanceRecordList{insideRecord, outRecord}, false);
    EXPECT_TRUE(tray.isWallLit(OrvoWorldViewTray::PosXWall));
    EXPECT_FALSE(tray.isWallLit(OrvoWorldViewTray::NegXWall));

    // Only the selected instance counts for the box: its low corner is (-5, -5, 0), whatever the
    // other instance spans.
    manager->selectOnlyWithUndo(inside.data());
    EXPECT_EQ(box.getMin(), QVector3D(-5, -5, 0));
    EXPECT_EQ(box.getVertices().size(), 48);
    manager->clearSelectionWithUndo();
    EXPECT_TRUE(box.getVertices().isEmpty());
}
