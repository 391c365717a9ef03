/*
 * Builds the state behind the tray view: the scene nodes, the listeners that watch them, and the
 * links to the managers. The constructor fixes the order: nodes come first, then the listeners
 * that hold pointers to them, then the managers, which receive the scene root and the listeners.
 * The instance and support managers are shared singletons that are only pointed to, while the gum
 * line manager, the 3D text and the pick target are owned here. The two indicator billboards get
 * their images last and are then passed to the trackball updater.
 */
#include "view/OrvoWorldViewPrivate.h"

#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/detail/OrvoPickTarget.h"

#include <QImage>
#include <QObject>

namespace {

// Draw modes for the two drag polygons: dragFill gets this one and dragOutline the other.
constexpr int kFilledPolygon = 1;
constexpr int kOutlinePolygon = 0;
constexpr float kMoveIndicatorHalfSize = 6.0f;
constexpr float kScaleIndicatorHalfSize = 5.5f;

}  // namespace

OrvoWorldViewPrivate::OrvoWorldViewPrivate()
{
    // Must run before createListeners, which takes raw pointers out of the node members; in the
    // other order the listeners would be built on null.
    createNodes();
    createListeners();
    renderVisitor = std::make_unique<OrvoRenderSceneVistor>();
    updateVisitor = std::make_unique<OrvoUpdateVisitor>();
    selectedStateSet = spOrvoStateSet::create();
    hoverStateSet = spOrvoStateSet::create();
    editMarkStateSet = spOrvoStateSet::create();
    // The managers are looked up before text3d and wireManagers use them. These are plain
    // pointers, so this object must not delete them.
    instanceManager = &OrvoModelInstanceManager::instance();
    supportManager = &OrvoSupportManager::instance();
    gumLineManager = std::make_unique<OrvoGumLineManager>();
    animationManager = QSharedPointer<BasicAnimationManager>::create();
    text3d = std::make_unique<OrvoText3dModelInstance>();
    text3d->setInstanceManager(instanceManager);
    pickTarget = std::make_unique<detail::OrvoPickTarget>();
    wireManagers();
    setUpIndicators();
    // Both ends are singletons that can outlive a view. UniqueConnection keeps a second
    // construction in the same process from connecting them again, which would run
    // onSupportChanged twice per signal.
    QObject::connect(supportManager, &OrvoSupportManager::sig_supportChanged, instanceManager,
                     &OrvoModelInstanceManager::onSupportChanged, Qt::UniqueConnection);
    dragFill->setDrawMode(kFilledPolygon);
    dragOutline->setDrawMode(kOutlinePolygon);
}

// Defaulted here and not in the class, as the includes above make the types held by unique_ptr
// complete, which their deletion needs.
OrvoWorldViewPrivate::~OrvoWorldViewPrivate() = default;

void OrvoWorldViewPrivate::createNodes()
{
    sceneRoot = QSharedPointer<OrvoSceneNode>::create();
    topGroup = spOrvoGroup::create();
    viewTransform = spOrvoWorldViewTransfrom::create();
    trackBallTransform = spOrvoPositionAttitudeTransfrom::create();
    normalIndicatorTransform = spOrvoPositionAttitudeTransfrom::create();
    pointIndicatorTransform = spOrvoPositionAttitudeTransfrom::create();
    hemispheroidTransform = spOrvoPositionAttitudeTransfrom::create();
    tray = QSharedPointer<OrvoWorldViewTray>::create();
    trayIndicator = QSharedPointer<OrvoViewTrayIndicator>::create();
    normalIndicator = spOrvoNormalIndicator::create();
    pointIndicator = QSharedPointer<OrvoPointIndicator>::create();
    hemispheroidIndicator = QSharedPointer<OrvoHemispheroidIndicator>::create();
    dragRect = QSharedPointer<OrvoDragRect>::create();
    dragOutline = QSharedPointer<OrvoDragPolygon>::create();
    dragFill = QSharedPointer<OrvoDragPolygon>::create();
    trackBall = spOrvoTrackBall::create();
    selectionBox = QSharedPointer<OrvoBox>::create();
    moveIndicator = spOrvoBillBoard::create();
    scaleIndicator = spOrvoBillBoard::create();
    imageGroup = spOrvoGroup::create();
}

void OrvoWorldViewPrivate::createListeners()
{
    // This updater takes the shared pointers themselves; the three below get raw pointers and rely
    // on the nodes staying alive in this object.
    trackBallUpdater = std::make_unique<TrackBallUpdater>(trackBall, trackBallTransform);
    trayCollisioner = std::make_unique<OrvoWorldViewTrayCollisioner>(tray.data());
    boxUpdater = std::make_unique<OrvoDrawBoundingBoxUpdater>(selectionBox.data());
    rotateCentreUpdater = std::make_unique<OrvoViewRotateCenterUpdater>(viewTransform.data());
}

void OrvoWorldViewPrivate::wireManagers()
{
    // Instance, support and gum line manager all get the same root, so they work on one scene.
    instanceManager->setRootGroup(sceneRoot);
    instanceManager->addTrayCollisionListener(trayCollisioner.get());
    // Two listeners take the same bounding box news: one for the selection box, one for the centre
    // the view turns about. Both stay owned here; the manager gets raw pointers.
    instanceManager->addBoundingBoxListener(boxUpdater.get());
    instanceManager->addBoundingBoxListener(rotateCentreUpdater.get());
    supportManager->setSceneRoot(sceneRoot);
    // Gives the instance manager its way to the supports; the opposite direction is the signal
    // connected in the constructor.
    instanceManager->setSupportDelegate(supportManager);
    gumLineManager->setRootGroup(sceneRoot);
}

void OrvoWorldViewPrivate::setUpIndicators()
{
    moveIndicator->setImage(QImage(QStringLiteral(":/image/move_indicator.png")));
    moveIndicator->setHoverImage(QImage(QStringLiteral(":/image/move_indicator_hovered.png")));
    moveIndicator->setSize(kMoveIndicatorHalfSize);
    // Called once both images and the size are set.
    moveIndicator->buildStateSet();
    scaleIndicator->setImage(QImage(QStringLiteral(":/image/scale_indicator.png")));
    scaleIndicator->setHoverImage(QImage(QStringLiteral(":/image/scale_indicator_hovered.png")));
    scaleIndicator->setSize(kScaleIndicatorHalfSize);
    scaleIndicator->buildStateSet();
    // Needs trackBallUpdater, which createListeners has built by then.
    trackBallUpdater->setIndicators(moveIndicator, scaleIndicator);
}
