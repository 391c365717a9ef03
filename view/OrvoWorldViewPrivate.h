#pragma once

#include "scene/BasicAnimationManager.h"
#include "scene/OrvoAnimation.h"
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoBox.h"
#include "scene/OrvoDragPolygon.h"
#include "scene/OrvoDragRect.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoNormalIndicator.h"
#include "scene/OrvoPointIndicator.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoUpdateVisitor.h"
#include "scene/OrvoViewTrayIndicator.h"
#include "scene/OrvoWorldViewTray.h"
#include "view/OrvoDrawBoundingBoxUpdater.h"
#include "view/OrvoViewRotateCenterUpdater.h"
#include "view/OrvoWorldViewTransfrom.h"
#include "view/OrvoWorldViewTrayCollisioner.h"
#include "view/TrackBallUpdater.h"
#include "view/WorldViewDrawCallBack.h"

#include "dental/OrvoFontProperty.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QPoint>
#include <QRect>
#include <QQuaternion>
#include <QSharedPointer>
#include <QTimer>
#include <QVector2D>
#include <QVector3D>

#include <memory>

namespace detail {
class OrvoPickTarget;
}
class OrvoGumLineInstance;
class OrvoGumLineManager;
class OrvoHemispheroidIndicator;
class OrvoModelInstance;
class OrvoModelInstanceManager;
class OrvoSupportInstance;
class OrvoSupportManager;
class OrvoText3dModelInstance;

// Everything the tray view owns: its scene, gadgets, listeners, visitors,
// programs, highlight state sets and camera values. One per view.
class OrvoWorldViewPrivate
{
public:
    OrvoWorldViewPrivate();
    ~OrvoWorldViewPrivate();
    OrvoWorldViewPrivate(const OrvoWorldViewPrivate&) = delete;
    OrvoWorldViewPrivate& operator=(const OrvoWorldViewPrivate&) = delete;

    // Input state the wheel reads: the pointer as the last move left it.
    QPoint cursorPosition;
    // Where the last press was, for the rubber band.
    QPoint pressPosition;
    // Min x, min y, max x, max y of the rubber band in GL window coordinates.
    QRect pickRect;
    // Results the tools read after a surface query.
    bool pickHit = false;
    OrvoModelInstance* gumLineInstance = nullptr;
    bool gumPointPicked = false;
    int operationMode = 0;
    // A switch to mode 0 runs the view as mode 2.
    bool defaultMode = false;

    // One gesture: press, drag steps, release. Positions are widget pixels.
    bool anyButtonDown = false;
    bool leftDown = false;
    bool rightPressed = false;
    bool movedSincePress = false;
    bool rubberBandActive = false;
    bool altDown = false;
    QPoint previousPosition;
    QPoint currentPosition;
    QPoint lastPosition;
    QPoint rightPressPosition;
    // Current minus last position at each left drag step.
    QPoint mouseDelta;
    // Current minus previous position while a button is down.
    QPoint viewDelta;

    // The last surface hit under the pointer.
    QVector3D hoverPoint;
    QVector3D hoverNormal;
    int hoverTriangle = -1;
    // The model under the pointer in the cut and dental plane modes.
    OrvoModelInstance* toolInstance = nullptr;
    // Trackball rings: 0 X, 1 Y, 2 Z, 3 none.
    int hoverRing = 3;
    int grabbedRing = 3;

    // Ring rotation: the last point on the ring's plane; the whole turn
    // since the press is ringRotation.
    QVector3D previousRingPoint;
    // Free rotation: where the press met the sphere.
    QVector3D freeRotationStart;
    // Tray move: the pointer on the tray plane at the last step.
    QVector2D lastTrayPoint;

    // The tools' one-shot arming and their picking modes.
    bool scanRepairArmed = true;
    bool digHoleArmed = true;
    bool cutArmed = true;
    bool clipPlanePickMode = false;
    bool referencePlaneMode = false;
    float baseHeight = 0.0f;
    QPoint textAnchor;
    OrvoFontProperty fontProperty;

    // Support editing.
    bool supportHit = false;
    bool supportable = false;
    OrvoSupportInstance* hoveredPart = nullptr;
    OrvoSupportInstance* pressedPart = nullptr;
    // The two parts' nodes as their records know them: a part deleted since
    // (and freed with its undo step) is forgotten, not touched.
    QWeakPointer<OrvoSupportInstance> hoveredPartNode;
    QWeakPointer<OrvoSupportInstance> pressedPartNode;
    QVector3D supportPoint;
    QVector3D trayPoint;
    QVector3D dragPoint;
    // (0, 0, 0): no drag step kept one since the last release.
    QVector3D dragNormal;
    // Where the last grow step reached the support manager; (0, 0) none.
    QPoint lastDragPosition;

    QVector3D traySize;
    QMatrix4x4 projectionMatrix;
    QMatrix4x4 viewMatrix;
    QQuaternion ringRotation;
    QQuaternion inverseViewRotation;

    OrvoModelInstance* pickedInstance = nullptr;
    OrvoModelInstance* hoveredInstance = nullptr;

    QSharedPointer<OrvoSceneNode> sceneRoot;
    spOrvoGroup topGroup;
    spOrvoWorldViewTransfrom viewTransform;
    spOrvoPositionAttitudeTransfrom trackBallTransform;
    spOrvoPositionAttitudeTransfrom normalIndicatorTransform;
    spOrvoPositionAttitudeTransfrom pointIndicatorTransform;
    spOrvoPositionAttitudeTransfrom hemispheroidTransform;
    QSharedPointer<OrvoWorldViewTray> tray;
    QSharedPointer<OrvoViewTrayIndicator> trayIndicator;
    spOrvoNormalIndicator normalIndicator;
    QSharedPointer<OrvoPointIndicator> pointIndicator;
    QSharedPointer<OrvoHemispheroidIndicator> hemispheroidIndicator;
    QSharedPointer<OrvoDragRect> dragRect;
    QSharedPointer<OrvoDragPolygon> dragOutline;
    QSharedPointer<OrvoDragPolygon> dragFill;
    spOrvoTrackBall trackBall;
    QSharedPointer<OrvoBox> selectionBox;
    spOrvoBillBoard moveIndicator;
    spOrvoBillBoard scaleIndicator;
    spOrvoGroup imageGroup;

    std::unique_ptr<TrackBallUpdater> trackBallUpdater;
    std::unique_ptr<WorldViewDrawCallBack> drawCallBack;
    std::unique_ptr<OrvoWorldViewTrayCollisioner> trayCollisioner;
    std::unique_ptr<OrvoDrawBoundingBoxUpdater> boxUpdater;
    std::unique_ptr<OrvoViewRotateCenterUpdater> rotateCentreUpdater;

    std::unique_ptr<OrvoRenderSceneVistor> renderVisitor;
    std::unique_ptr<OrvoUpdateVisitor> updateVisitor;

    // The program attributes of the state sets, emptied when the context goes.
    QList<QSharedPointer<OrvoProgram>> programAttributes;
    QSharedPointer<QOpenGLShaderProgram> pickProgram;
    QSharedPointer<QOpenGLShaderProgram> pickFaceProgram;
    // The one offscreen framebuffer of every pick, at the view's size.
    std::unique_ptr<detail::OrvoPickTarget> pickTarget;
    // Offscreen pick passes drawn so far.
    int pickPassCount = 0;
    spOrvoStateSet selectedStateSet;
    spOrvoStateSet hoverStateSet;
    spOrvoStateSet savedStateSet;
    spOrvoStateSet editMarkStateSet;

    OrvoModelInstanceManager* instanceManager = nullptr;
    OrvoSupportManager* supportManager = nullptr;
    std::unique_ptr<OrvoGumLineManager> gumLineManager;

    QVector3D rotateCylinderCentre;
    float rotateCylinderRadius = 1.0f;
    float rotateCylinderHeight = 1.0f;
    QVector3D rotateSphereCentre;
    float rotateSphereRadius = 1.0f;

    float homeDistance = 1.0f;
    float cameraDistance = 1.0f;
    float lastCameraDistance = 1.0f;
    float viewWidth = 1.0f;
    float viewHeight = 1.0f;
    float aspectRatio = 1.0f;
    float normalIndicatorScale = 3.0f;
    float hemispheroidScale = 5.0f;
    float trayIndicatorLimit = 450.0f;

    float layerThickness = 0.1f;
    bool textAddArmed = true;

    QTimer updateTimer;
    QElapsedTimer animationClock;
    double animationTime = 0.0;
    QSharedPointer<BasicAnimationManager> animationManager;
    // The last camera move started; kept after it ends.
    QSharedPointer<OrvoAnimation> cameraAnimation;
    std::unique_ptr<OrvoText3dModelInstance> text3d;

private:
    void createNodes();
    void createListeners();
    void wireManagers();
    void setUpIndicators();
};
