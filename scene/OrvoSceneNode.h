#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoStateSet.h"

#include <QVector3D>
#include <QVector4D>

class OrvoRenderSceneVistor;

// Root of the tray scene. Every frame it sets what concerns the whole scene:
// the layer-range clip planes, the overhang flag, the support look while
// supports are edited, and the height marker band.
class OrvoSceneNode : public OrvoGroup
{
public:
    OrvoSceneNode();
    ~OrvoSceneNode() override;

    void traverse(OrvoNodeVistor& nv) override;

    // (0, 0, -1, z) keeps heights up to z; all zero keeps everything.
    void setUpperClipPlane(const QVector4D& plane) { m_upperClipPlane = plane; }
    const QVector4D& getUpperClipPlane() const { return m_upperClipPlane; }
    // (0, 0, 1, -z) keeps heights from z.
    void setLowerClipPlane(const QVector4D& plane) { m_lowerClipPlane = plane; }
    const QVector4D& getLowerClipPlane() const { return m_lowerClipPlane; }

    void setViewDependentShading(bool on) { m_viewDependentShading = on; }
    bool getViewDependentShading() const { return m_viewDependentShading; }
    void setLabelSupportArea(bool on) { m_labelSupportArea = on; }
    bool getLabelSupportArea() const { return m_labelSupportArea; }
    void setMarkerVisible(bool visible) { m_markerVisible = visible; }
    bool getMarkerVisible() const { return m_markerVisible; }
    void setMarkerHeight(double height);
    double getMarkerHeight() const { return m_markerHeight; }
    void setMarkerHalfWidth(double halfWidth);
    double getMarkerHalfWidth() const { return m_markerHalfWidth; }
    void updateMarkerPlanes();
    const QVector4D& getMarkerUpperPlane() const { return m_markerUpperPlane; }
    const QVector4D& getMarkerLowerPlane() const { return m_markerLowerPlane; }

    // Values of the last frame.
    float getSupportTransparency() const { return m_supportTransparency; }
    QVector3D getViewDirection() const { return m_viewDirection; }
    float getViewTilt() const { return m_viewTilt; }

    // Support transparency for a view tilt: 1 from above or level, 0 from below.
    static float transparencyForTilt(float viewTilt);

private:
    void traverseForRender(OrvoRenderSceneVistor& renderer);
    float updateViewDependentShading(const QMatrix4x4& modelView, OrvoStateSet& frameState);
    bool markerOutsideLayerRange() const;
    spOrvoStateSet makeMarkerStateSet(const QMatrix4x4& planeToEye) const;

    QVector4D m_upperClipPlane;
    QVector4D m_lowerClipPlane;
    bool m_viewDependentShading = false;
    QVector3D m_markerColor{1.0f, 1.0f, 1.0f};
    QVector4D m_markerUpperPlane;
    QVector4D m_markerLowerPlane;
    double m_markerHeight = 0.0;
    double m_markerHalfWidth = 0.0;
    bool m_markerVisible = false;
    bool m_labelSupportArea = false;
    float m_viewTilt = 0.0f;
    float m_supportTransparency = 1.0f;
    QVector3D m_viewDirection;
};

using spOrvoSceneNode = QSharedPointer<OrvoSceneNode>;
