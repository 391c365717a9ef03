#pragma once

#include "dental/OrvoFontProperty.h"
#include "dental/orvoFontMatrixProperty.h"
#include "printer/OrvoPrinterTypeUpdater.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoStateSet.h"
#include "view/OrvoCameraDistanceUpdater.h"

#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector3D>
#include <QVector4D>

#include <functional>
#include <memory>

class OrvoBillBoard;
class OrvoModelData;
class OrvoModelInstanceManager;
class OrvoPickPassVistor;
class OrvoSupportInstance;
class OrvoSupportManager;
class OrvoWorldViewPrivate;
class QKeyEvent;
class QMouseEvent;
class QOpenGLShaderProgram;

// The OpenGL view of the build tray: the placed models, their supports and
// the editing gadgets under an orthographic camera. It owns the tray scene,
// wires the process-wide instance and support managers to it, follows the
// current printer and draws one frame whenever Qt asks it to paint.
class OrvoWorldView : public QOpenGLWidget,
                      protected QOpenGLFunctions_2_1,
                      public OrvoPrinterTypeUpdater,
                      public OrvoCameraDistanceUpdater
{
    Q_OBJECT

public:
    // Image kinds of renderSceneImage.
    enum ImageKind { FrontImage = 0, TopImage = 1, SideImage = 2, PerspectiveImage = 3 };
    static constexpr int ImageWidth = 640;
    static constexpr int ImageHeight = 480;

    explicit OrvoWorldView(QWidget* parent = nullptr);
    ~OrvoWorldView() override;

    OrvoModelInstanceManager* modelInstanceManager() const;
    OrvoSupportManager* supportManager() const;
    // The private record; the view's other parts read its fields directly.
    OrvoWorldViewPrivate* privateRecord() const { return d.get(); }

    // Scene coordinates to window pixels from the bottom-left, depth 0..1.
    QMatrix4x4 windowMatrix() const;
    // Scene coordinates to the device pixels of the pick framebuffer, so that
    // the integer pixel (x, row) unprojects through that pixel's centre.
    QMatrix4x4 pickMatrix() const;

    // What lies under a widget point (x right, y down). Every pick runs on
    // the GUI thread and makes the view's context current itself; a point
    // outside the view finds nothing.
    //
    // Models are answered by a ray against each mesh's ray tree once every
    // mesh has one (trees are built on a worker as meshes appear), and by
    // the colour passes until then.
    OrvoModelInstance* pickInstance(const QPoint& point);
    OrvoSupportInstance* pickSupport(const QPoint& point, bool pickAllKinds);
    // 0 X, 1 Y, 2 Z ring; 3 none.
    int pickTrackBall(const QPoint& point);
    OrvoBillBoard* pickIndicator(const QPoint& point);
    // The rubber band from the press point to the pointer, clamped to the view.
    void updatePickRect();
    const QRect& pickRect() const;
    // What is frontmost somewhere inside the rubber band, in code order.
    QList<OrvoModelInstance*> pickInstancesInRect();
    QList<OrvoSupportInstance*> pickSupportsInRect();
    // Press selection: Ctrl adds or removes the model, a plain press makes it
    // the only selection; one undo step each.
    void selectInstanceAt(QMouseEvent* event);

    // The surface point, normal and triangle of the model under the point;
    // the instance is written in every case (null on the background).
    bool intersectModelPoint(const QPoint& point, OrvoModelInstance*& instance, QVector3D& hitPoint,
                             QVector3D& normal, unsigned& triangle);
    // The same on a support part; only inside the tray.
    bool intersectSupportPoint(const QPoint& point, OrvoSupportInstance*& support, QVector3D& hitPoint,
                               QVector3D& normal, bool pickAllKinds);
    // The pointer on the tray plane; seen edge-on, the ray's point nearest
    // the origin.
    QVector3D trayPointAt(QMouseEvent* event) const;
    // The pointer on the tray plane inside the tray, else the ray's point
    // nearest the origin.
    QVector3D trayPointOrClosestAt(QMouseEvent* event) const;
    // Control point of a gum line under the pointer (cut and dental plane modes).
    void pickGumLinePoint(QMouseEvent* event);

    // The 3D text stroke under the point: two sample hits, then the surface's
    // horizontal section at the first one's height; letters shown are looked
    // through.
    bool pickTextStroke(const QPoint& point, OrvoModelInstance*& instance, QList<QVector3D>& strokePoints,
                        QList<QVector3D>& strokeNormals, QVector3D& firstHit);
    void previewTextAtPointer(const QPoint& point);
    void addTextAtClick(const QPoint& point);

    // The colour passes alone, read at several points of one pass: the
    // answer while trees are missing, and the reference for the ray answer.
    QList<OrvoModelInstance*> pickInstancesByColor(const QList<QPoint>& points);
    // Triangle numbers under the points on the instance, -1 where none shows.
    QList<int> pickTrianglesByColor(OrvoModelInstance* instance, const QList<QPoint>& points);
    // Offscreen pick passes drawn since the view was made.
    int pickPassCount() const;
    // Asks for the ray tree of every model mesh in the scene that lacks one.
    void requestRayTrees();

    // Camera distance and all that follows it; no repaint.
    void setCameraDistance(float distance);
    // The animated setter: also remembers the distance and repaints.
    void applyCameraDistance(float distance) override;
    void rescaleHemispheroidIndicator();
    void rescaleNormalIndicator();
    // Starts a 0.3 s camera move to the rotation X(angles.x) x Z(angles.z),
    // the offset and the home distance.
    void animateCamera(const QVector3D& angles, double factor, const QVector3D& offset);

    // Offscreen 640 x 480 image of the placed models; a null image when no
    // framebuffer could be made. GUI thread only.
    QImage renderSceneImage(int kind);

    // Loads and links one program in the current context; on any failure logs
    // the shader log, emits errorAboutOpenGL and gives null. A define, when
    // given, is set in the fragment source after its #version line.
    QSharedPointer<QOpenGLShaderProgram> loadProgram(const QString& vertex, const QString& fragment,
                                                     const char* fragmentDefine = nullptr);

    void applyNormalMaterial(OrvoModelInstance* instance) const;
    void applyHoverMaterial(OrvoModelInstance* instance) const;

    // Dragging the selection (modes 2, 3 and 4). The view measures what the
    // pointer did; the instance manager moves, turns or scales the models
    // and makes the whole drag one undo step.
    //
    // Takes the trackball ring under the pointer; false on none.
    bool beginRingRotation(QMouseEvent* event);
    void dragRotateStep(QMouseEvent* event);
    // The move by the change of the pointer's tray-plane point.
    void dragMoveStep(QMouseEvent* event);
    // The factor 1 + (horizontal pixels since the last step) / 70.
    void dragScaleStep(QMouseEvent* event);
    // The mode-3 press: a ring, or the picked model turned like a ball.
    void beginFreeRotation(QMouseEvent* event);
    void dragFreeRotationStep(QMouseEvent* event);
    static constexpr float kScalePixels = 70.0f;

    // Reads the current printer: tray, margins, home distance, home view.
    void onPrinterTypeChanged();
    void printerTypeChanged(OrvoCurrentPrinterType* registry) override;

    // While false (a job reads the scene) the left button, the arrows,
    // Delete and Escape change nothing; the camera and the hover stay
    // free. Set by the workspace.
    void setMouseEditing(bool enabled) { m_mouseEditing = enabled; }
    bool isMouseEditing() const { return m_mouseEditing; }
    // The tray's centre frame, then a repaint.
    void clearTrayVariantFlag(bool visible);
    int trayVariant() const { return m_trayVariant; }
    bool manipulatorFollowsSelection() const { return m_manipulatorFollowsSelection; }
    bool isManipulatorEnabled() const { return m_manipulatorEnabled; }

Q_SIGNALS:
    void contextConstructed();
    void rightBtnClicked(QPoint point);
    void hasSelectedInstance(bool hasSelection, bool flag);
    void errorAboutOpenGL();
    void leftBtnFontBoolOperate(QPoint point);
    void show3DText(QList<QVector3D> points, QList<QVector3D> normals);
    void text3DUnionModel(QList<orvoFontMatrixProperty>* poses, OrvoModelInstance* instance, QStringList letters);
    void ChangeFontProperty(OrvoFontProperty fontProperty);
    // The 3D text's font file cannot be opened.
    void fontUnavailable(QString fontPath);
    void isShowText3D(bool show);
    void deleteText();
    void scanDentalModelReapair(OrvoModelInstance* instance, float z, float baseHeight, QVector3D norm,
                                QVector3D point);
    void scanDentalModelReapair(OrvoModelInstance* instance, float z, float baseHeight, QVector3D norm);
    void scanDentalModelReapair(OrvoModelInstance* instance, float z, float baseHeight);
    void scanDentalModelListReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight, QVector3D norm,
                                    QVector3D point);
    void scanDentalModelListReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight, QVector3D norm);
    void scanDentalModelListReapair(QList<OrvoModelInstance*> instances, float z, float baseHeight);
    void unionScanRepairHollowSpiliteDigHole(OrvoModelInstance* instance, float z, float basehight, float thicknees,
                                             float diam, QList<QVector3D>& list, QList<bool>& checklist,
                                             QVector3D norm, QVector3D pt);
    void unionScanRepairHollowSpiliteDigHole(OrvoModelInstance* instance, float z, float basehight, float thicknees,
                                             float diam, QList<QVector3D>& list, QList<bool>& checklist,
                                             QVector3D norm);
    void unionScanRepairHollowSpiliteDigHole(OrvoModelInstance* instance, float z, float basehight, float thicknees,
                                             float diam, QList<QVector3D>& list, QList<bool>& checklist);
    void BoolSplite(QList<OrvoModelInstance*> instances);
    void BoolSplite1();
    void BoolDigHole(OrvoModelInstance* instance);
    void setUIstate();
    void endUIset(bool done);
    void setPlanePos(float z);
    void setPlanePos2(QVector3D point);
    void setSpliteBntDisable();
    void setScanDentalBntDisable();
    void setPlaneNormalAndPoint(QVector3D normal, QVector3D point);
    void scanBtnEnable(bool enable);
    void clipBtnEnable(bool enable);
    void refreshNeedRepair(QList<OrvoModelInstance*> instancelist);
    void haveReferencePlane(bool have);
    void Synchronizationparameters(float zpos);
    void sig_ActivatePlaneAdjustbtn(bool active);
    void sig_defaultOperateState();
    void sig_OpenglContext();

public Q_SLOTS:
    // Handled by the support-edit input; connected by the view to the
    // support manager and kept here so that connection resolves.
    void onSupportEditModeChanged(QString mode);
    void savePerspectivImage(QString unused);
    void setThickness(float thickness);
    void needUpdate();
    void onCanAddTextToModel(bool armed);
    void onSetMiniTray(int minitray);
    void onUpdateTick();
    // What the mouse and keys do from now on, and what the scene shows for
    // that mode (0 runs as 2).
    void onOperationModeChanged(int mode);
    // The layer range slider: heights are layer index x layer thickness;
    // a handle at its end of the sending slider clips nothing.
    void onSliderDownPlaneChanged(int layer);
    void onSliderUpPlaneChanged(int layer);
    void setManipulator(bool on);
    // The tools' panels: re-arming a tool clears the selection so that the
    // user picks the target again.
    void onCanReclickReapairScanDentalModel(bool can);
    void onChangeFontProperty(OrvoFontProperty fontProperty);
    void onFontModeClickLTN(QPoint point);
    void onWigetButtonClickRepairScan(double z, double baseHeight, QVector3D normal, QVector3D point);
    void onChangeHelperPlanePosiztion(float z);
    void onSetBaseHeight(float height);
    void onReferencePlaneSet(bool on);
    void onClipPlaneSet(bool on);
    void onSpliteModle(bool can);
    void onDigHoleModle(bool can);

    void setHomeView();
    void setFrontView();
    void setLeftView();
    void setRightView();
    void setTopView();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void buildSceneTree();
    void connectManagers();
    void unregisterEverywhere();
    void releaseGlObjects();
    void setUpGlScene();

    void setUpStateSets();
    void setUpTopGroup();
    void setUpSceneRoot();
    void setUpImageGroup();
    void setUpGadgets();
    void setUpHighlights();
    // With withUnclipped, the fragment program is also built without its clip
    // planes, for draws where no plane is set.
    void setProgram(const spOrvoStateSet& stateSet, const QString& vertex, const QString& fragment,
                    bool withUnclipped = false);
    // Asks for the ray trees once the event loop has finished the frame being
    // painted: their build takes every core, which the software renderer's
    // threads still need until the frame is on screen.
    void requestRayTreesAfterFrame();
    // Height of the orthographic volume at a camera distance.
    static float viewExtent(float distance);
    QImage drawImageGroup(const QMatrix4x4& projection, const QMatrix4x4& view, const QVector4D& background,
                          bool drawModels);
    void fillImageGroup();

    // Window coordinates from normalised device coordinates, spanning the whole widget.
    QMatrix4x4 viewportMatrix() const;
    // Window coordinates to the device-pixel index space of the pick framebuffer.
    QMatrix4x4 pickPixelMatrix() const;
    // The transforms above the tray, root first.
    QMatrix4x4 trayPathMatrix() const;
    QSize pickDeviceSize() const;
    // The device pixel (x, row from the bottom) under a widget point; false
    // outside the view.
    bool devicePixelOf(const QPoint& point, QPoint& pixel) const;
    // One offscreen pass of the kind (detail::OrvoPickPass::Kind) that draws
    // with the program and reads the colours at the device pixels; false
    // when it could not be drawn.
    bool runPickPass(int kind, QOpenGLShaderProgram* program, const QList<QPoint>& pixels,
                     const std::function<void()>& draw, QList<QColor>& colors);
    // One such pass of the whole tree with a picking visitor: code visitors
    // take the view matrix at the bottom of their stack, the others as their
    // view matrix.
    bool drawPickPass(int kind, QOpenGLShaderProgram* program, const QList<QPoint>& pixels, OrvoPickPassVistor& visitor,
                      bool viewOnStack, QList<QColor>& colors);
    // The device pixels of the points inside the view, with the position of
    // each point they came from.
    void devicePixelsOf(const QList<QPoint>& points, QList<QPoint>& pixels, QList<int>& slots) const;
    // Ray answers; false when some mesh still has no ray tree.
    bool pickInstancesByRay(const QList<QPoint>& pixels, QList<OrvoModelInstance*>& instances);
    struct SurfaceTriangle
    {
        OrvoModelData* mesh = nullptr;  // null: any mesh of the instance (colour codes)
        int triangle = -1;              // -1: nothing of the instance shows there
    };
    // The triangles of the instance under the device pixels, by ray when its
    // meshes have trees, else by a face pass when colour codes can name every
    // triangle; false when neither can answer.
    bool surfaceTrianglesAt(OrvoModelInstance* instance, const QList<QPoint>& pixels,
                            QList<SurfaceTriangle>& triangles);
    QList<QColor> instanceFaceColors(OrvoModelInstance* instance, const QList<QPoint>& pixels, bool& drawn);
    OrvoModelInstance* pickTextTarget(const QPoint& point, OrvoModelInstance*& first);

    // Input dispatch by operation mode.
    void leftPress(QMouseEvent* event);
    void leftDrag(QMouseEvent* event);
    void leftRelease(QMouseEvent* event);
    void hover(QMouseEvent* event);
    void genericHover(QMouseEvent* event);
    void turnCamera();
    void panCamera();
    // The drag rectangle from the press to the pointer, clamped to the view.
    void showRubberBand();
    void rubberBandStep();
    // A click on empty space clears the selection, a rubber band commits it.
    void applySelectionRule();
    void endRingRotation();
    bool arrowKey(QKeyEvent* event);
    void applyModeColour(bool override);
    // The pointer as the projectors take it (window pixels from the bottom-left).
    QPoint projectorPixel(QMouseEvent* event) const;
    bool isSelected(OrvoModelInstance* instance) const;
    // Swaps the hover state set onto the instance, giving the last one its own back.
    void hoverWithStateSet(OrvoModelInstance* instance);
    void showCutPlane(const OrvoBoundingBox& box);
    void hideCutPlane();

    // Lay face flat, dig hole, cut and dental plane tools.
    void faceFlatHover(QMouseEvent* event);
    void faceFlatPress();
    void digHoleHover(QMouseEvent* event);
    void digHoleRelease(QMouseEvent* event);
    void planeFollowHover(QMouseEvent* event);
    void threePointHover(QMouseEvent* event);
    void cutPress(QMouseEvent* event);
    void cutRelease(QMouseEvent* event);
    void dentalPress(QMouseEvent* event);
    void dentalRelease(QMouseEvent* event);
    void controlPointDrag(QMouseEvent* event);
    // The plane through the three picked points, facing down; false while
    // they lie on one line.
    bool threePointNormal(QVector3D& normal) const;
    // The hovered surface point, on the tool instance, into the picked points.
    void addReferencePoint();
    QVector3D lowestPickedPoint() const;
    void placeThreePointPlane(const QVector3D& normal);

    // Support editing.
    void supportHover(QMouseEvent* event);
    void supportPress(QMouseEvent* event);
    void supportDrag(QMouseEvent* event);
    void supportRelease(QMouseEvent* event);
    void supportRubberBand();
    void supportDragNormal(QMouseEvent* event);
    void supportDragAdvanced(QMouseEvent* event);
    void supportReleaseNormal();
    void supportReleaseAdvanced(QMouseEvent* event);
    // The model point, or the support point when it lies nearer the viewer.
    bool supportNearer(const QVector3D& modelPoint, const QVector3D& supportPoint) const;
    void markPart(OrvoSupportInstance* part, const spOrvoStateSet& stateSet);
    void leavePart(OrvoSupportInstance* part);
    void restoreHoveredInstance();
    // The hover highlight of the last mode comes off.
    void leaveHover();
    // Models removed from the scene since the last event are forgotten.
    void forgetRemovedModels();

    std::unique_ptr<OrvoWorldViewPrivate> d;
    bool m_mouseEditing = true;
    bool m_manipulatorFollowsSelection = true;
    bool m_manipulatorEnabled = true;
    int m_trayVariant = 0;
    bool m_glReady = false;
    bool m_glFunctions = false;
    // The first frame after a new context is only cleared.
    bool m_blankFrameDue = false;
    // A paint has asked for the ray trees, to be requested once its frame is done.
    bool m_rayTreesDue = false;
};
