#pragma once

#include "scene/OrvoClipNode.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoOutline.h"
#include "scene/OrvoSliceLayer.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoTessellator.h"
#include "scene/OrvoWorldViewTray.h"
#include "view/OrvoWorldViewTransfrom.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QPoint>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QVector3D>
#include <QVector4D>

#include <memory>

class OrvoModelInstance;
class OrvoProgram;
class OrvoRenderSceneVistor;
class QOpenGLShaderProgram;

// The 3D view of a slice result: the current printer's tray, the models and
// supports cut off at the current layer height (the very nodes of the tray
// view), the current layer as a plane (its exposure image or its filled
// contours) and the stack of layers below it. It has its own camera and
// scene; the slice view drives it.
class OrvoSlice3DViewer : public QOpenGLWidget, protected QOpenGLFunctions_2_1
{
    Q_OBJECT

public:
    using ContourList = QList<QList<QVector3D>>;
    using VertexList = OrvoSliceLayer::VertexList;
    using IndexList = OrvoSliceLayer::IndexList;
    using SupportMap = QMap<OrvoModelInstance*, spSupportInstanceList>;

    static constexpr float kFarthest = 3500.0f;
    static constexpr float kNearest = 18.0f;

    explicit OrvoSlice3DViewer(QWidget* parent = nullptr);
    ~OrvoSlice3DViewer() override;

    // Tray and camera distance of the current printer.
    void updateTray();
    void setModels(const QList<spOrvoNode>& models);
    void setSupports(const SupportMap& supports);
    // Lets the models and supports go; the viewer keeps no node of the scene.
    void clearModels();
    // Removes the stack layers and their heights (no repaint).
    void clearLayers();
    // Modes 0 and 1 (the stack below the current layer) drop the models,
    // supports and stack layers; other modes change nothing.
    void setDisplayMode(int mode);
    // Cuts models and supports above the height and shows exactly the stack
    // layers strictly below it; no repaint. A height that is not a number is
    // ignored.
    void setLayerHeight(float height);
    // The current layer as the image over the build area, at the height;
    // `mirror` shows it as QImage::mirrored would, without a copy. A new
    // image of the same size goes into the same texture.
    void showLayerImage(const QImage& image, float height, bool clearStack, Qt::Orientations mirror = {});
    // The current layer as its filled contours (each of at least 3 points).
    void showLayerContours(const ContourList& contours, float height, bool clearStack);
    // A stack of image layers, layer i at i x thickness with the image whose
    // layer number is i; a number missing from the list leaves no layer there.
    void addLayerGeometry(const QList<QImage>& images, const QList<int>& layerNumbers, float thickness);
    // A stack of contour layers from their vertex and index lists; a layer
    // without an index list is left out.
    void buildLayers(const QList<QSharedPointer<VertexList>>& vertexLists,
                     const QList<QSharedPointer<IndexList>>& indexLists, float thickness);
    // The images the layers hold on the CPU side: the stack's (shared with
    // whoever made them) and the current layer's until it is up.
    struct HeldImages
    {
        int images = 0;
        qint64 bytes = 0;
    };
    HeldImages heldImages() const;
    void setStackHeight(float height) { m_stackHeight = height; }
    float stackHeight() const { return m_stackHeight; }

    // The vertices of all contours in order and one index list per contour
    // (the numbering runs on across contours); contours of fewer than 3
    // points are left out.
    static QList<IndexList> contourIndexLists(const ContourList& contours, VertexList& vertices);
    // The window of a stack layer's image that its rectangle needs to cover
    // (see OrvoSliceLayer::setImageWindow): every texel the layer shader
    // keeps, with a margin of texels it discards so that the outline pass
    // finds the same edges; empty for an image that shows nothing, the whole
    // image for one that is not grey.
    static QRectF shownWindow(const QImage& image);
    // Colour of the stack layer at height z of n layers of the thickness.
    static QVector4D stackLayerColor(float z, int layers, float thickness);
    // Height of the orthographic volume at a camera distance.
    static float viewExtent(float distance);

    float cameraDistance() const { return m_cameraDistance; }
    float orthoWidth() const { return m_orthoWidth; }
    float orthoHeight() const { return m_orthoHeight; }
    float aspect() const { return m_aspect; }
    const QString& screenSize() const { return m_screenSize; }
    const QMatrix4x4& projection() const { return m_projection; }
    const QMatrix4x4& view() const { return m_view; }
    const spOrvoWorldViewTransfrom& cameraTransform() const { return m_camera; }
    const QSharedPointer<OrvoWorldViewTray>& tray() const { return m_tray; }
    const spOrvoClipNode& clipNode() const { return m_clip; }
    const spOrvoOutline& stackOutline() const { return m_stack; }
    const spOrvoSliceLayer& currentLayer() const { return m_currentLayer; }
    const spOrvoGroup& modelsGroup() const { return m_models; }
    const spOrvoGroup& supportsGroup() const { return m_supports; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildScene();
    void setupBaseProgram();
    void setupLightProgram();
    void setupLayerProgram();
    QSharedPointer<OrvoProgram> programAttribute(const QString& vertex, const QString& fragment, bool checked);
    void releaseGlObjects();
    void updateExtents();
    void removeStackLayers();
    // Hands the heap's free pages back to the system soon after a layer's
    // image has gone, at most once per interval while layers keep coming.
    void scheduleMemoryReturn();
    static void returnFreedMemory();
    // The six corners of the build-area rectangle at a height.
    QSharedPointer<VertexList> buildAreaRectangle(float height) const;
    // The corners of the window of the build-area rectangle.
    QSharedPointer<VertexList> buildAreaRectangle(float height, const QRectF& window) const;
    static QSharedPointer<IndexList> rectangleIndices();

    float m_cameraDistance = 1000.0f;
    float m_previousCameraDistance = 1000.0f;
    float m_orthoWidth = 1.0f;
    float m_orthoHeight = 1.0f;
    float m_aspect = 1.0f;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QPoint m_lastMousePosition;
    OrvoTessellator m_tessellator;
    QSharedPointer<OrvoRenderSceneVistor> m_render;
    spOrvoGroup m_root;
    spOrvoWorldViewTransfrom m_camera;
    QSharedPointer<OrvoWorldViewTray> m_tray;
    spOrvoClipNode m_clip;
    spOrvoOutline m_stack;
    spOrvoOutline m_currentOutline;
    spOrvoSliceLayer m_currentLayer;
    spOrvoGroup m_models;
    spOrvoGroup m_supports;
    float m_stackHeight = 1.0f;
    QString m_screenSize;
    QList<QSharedPointer<OrvoProgram>> m_programs;
    bool m_glReady = false;
    QTimer m_memoryReturn;
};
