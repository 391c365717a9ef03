#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoStateSet.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QVector3D>

#include <cstdint>

class QOpenGLShaderProgram;

// Rotation gizmo: a translucent sphere with a dark outline and a ring around
// each axis with a grey outline. Axis numbers: 0 X, 1 Y, 2 Z, 3 none or all.
class OrvoTrackBall : public OrvoDrawable
{
public:
    enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2, AllAxes = 3 };
    // Section starts, as indices into getVertices().
    enum Section { ZRing, YRing, XRing, ZAxisLine, YAxisLine, XAxisLine, SphereEnd, SectionCount };

    static constexpr int kRingSteps = 100;
    static constexpr int kRingStripPoints = 202;
    static constexpr float kRingAngleStep = 0.06283186f;
    // Fewer bands cannot close a sphere; more would run to gigabytes.
    static constexpr int kMinSegments = 3;
    static constexpr int kMaxSegments = 1000;

    OrvoTrackBall();
    ~OrvoTrackBall() override;

    void accept(OrvoNodeVistor& nv) override;

    // Values outside kMinSegments..kMaxSegments keep the old count.
    OrvoTrackBall& setSegments(int segments);
    OrvoTrackBall& setRadius(float radius);
    void rebuild();
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    bool hasSelection() const { return m_hasSelection; }
    void setHasSelection(bool hasSelection) { m_hasSelection = hasSelection; }
    void setActiveAxis(int axis) { m_activeAxis = axis; }
    // Greys the hovered ring; any other value whitens all three.
    void setHoverAxis(int axis);

    void draw(const OrvoRenderInfo& info) override;
    // Sphere in black and rings in pure red (X), green (Y) and blue (Z).
    void drawForPicking(QOpenGLShaderProgram* program);

    uint32_t getSegments() const { return m_segments; }
    float getRadius() const { return m_radius; }
    int getActiveAxis() const { return m_activeAxis; }
    const QList<QVector3D>& getVertices() const { return m_vertices; }
    int sectionStart(Section section) const { return m_sections[section]; }
    // The "color" of the fill style of ring 0, 1 or 2.
    QVector4D ringColor(int axis) const;

private:
    void appendSphere();
    void appendRings();
    bool uploadIfNeeded();
    bool drawable() const { return m_visible && m_hasSelection && !m_vertices.isEmpty(); }
    void drawRange(int first, int end, unsigned mode) const;
    void drawRings(bool withAxisLine) const;
    bool shows(int axis) const { return m_activeAxis == axis || m_activeAxis == AllAxes; }

    uint32_t m_segments = 100;
    float m_radius = 30.0f;
    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    int m_sections[SectionCount] = {};
    spOrvoStateSet m_ringStyles[3];  // by axis
    spOrvoStateSet m_axisLineStyle;
    spOrvoStateSet m_sphereStyle;
    spOrvoStateSet m_sphereOutlineStyle;
    spOrvoStateSet m_ringOutlineStyle;
    bool m_needsUpload = true;
    bool m_visible = false;
    bool m_hasSelection = false;
    int m_activeAxis = AllAxes;
};

using spOrvoTrackBall = QSharedPointer<OrvoTrackBall>;
