/*
 * Generates a sphere, three rings around it and three axis lines as one vertex list, then draws
 * parts of it by range. rebuild fills the list and notes in m_sections where each part starts; the
 * upload waits for the next draw or drawForPicking. A new radius or segment count reaches the
 * geometry only at the next rebuild. In draw, stencil values keep outlines off the fills: the
 * sphere writes 1, the rings write 2, and each outline skips its own value.
 */
#include "scene/OrvoTrackBall.h"

#include "scene/BlendFunc.h"
#include "scene/CullFace.h"
#include "scene/LineStipple.h"
#include "scene/LineWidth.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoStencil.h"
#include "scene/PolygonMode.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoStyledDraw.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <cmath>

namespace {

const QVector4D kWhite(1, 1, 1, 1);
const QVector4D kHovered(0.8f, 0.8f, 0.8f, 1);

QSharedPointer<OrvoStencil> replacingStencil(GLenum function, int reference)
{
    auto stencil = QSharedPointer<OrvoStencil>::create();
    stencil->setFunction(function, reference, ~0u);
    // The reference is written only where both the stencil and the depth test pass, so hidden
    // fragments leave the buffer as it was.
    stencil->setOperation(GL_KEEP, GL_KEEP, GL_REPLACE);
    return stencil;
}

spOrvoStateSet ringStyle(const QVector4D& color)
{
    spOrvoStateSet style = detail::colorStyle(color);
    style->setAttribute(QSharedPointer<CullFace>::create(GL_BACK));
    style->setAttribute(replacingStencil(GL_ALWAYS, 2));
    style->setMode(GL_STENCIL_TEST, OrvoStateAttribute::ON);
    style->setMode(GL_DEPTH_TEST, OrvoStateAttribute::ON);
    style->setMode(GL_CULL_FACE, OrvoStateAttribute::ON);
    return style;
}

// Back faces as thick lines where the fill did not write the reference: a
// band just outside the silhouette.
spOrvoStateSet outlineStyle(int reference, float width, const QVector4D& color, bool depthTest)
{
    spOrvoStateSet style = detail::colorStyle(color);
    style->setAttribute(QSharedPointer<CullFace>::create(GL_FRONT));
    style->setAttribute(replacingStencil(GL_NOTEQUAL, reference));
    style->setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::BACK, GL_LINE));
    style->setAttribute(QSharedPointer<LineWidth>::create(width));
    style->setMode(GL_STENCIL_TEST, OrvoStateAttribute::ON);
    style->setMode(GL_DEPTH_TEST, depthTest ? OrvoStateAttribute::ON : OrvoStateAttribute::OFF);
    return style;
}

}  // namespace

OrvoTrackBall::OrvoTrackBall()
    : m_ringStyles{ringStyle(kWhite), ringStyle(kWhite), ringStyle(QVector4D(1, 0, 0, 1))}
    , m_axisLineStyle(detail::colorStyle(kWhite))
    , m_sphereStyle(detail::colorStyle(QVector4D(0.9f, 0.9f, 0.9f, 0.4f)))
    , m_sphereOutlineStyle(outlineStyle(1, 5.0f, QVector4D(0.4f, 0.4f, 0.4f, 1), false))
    , m_ringOutlineStyle(outlineStyle(2, 3.0f, QVector4D(0.5f, 0.5f, 0.5f, 1), true))
{
    m_axisLineStyle->setAttribute(QSharedPointer<LineWidth>::create(1.0f));
    m_axisLineStyle->setAttribute(QSharedPointer<LineStipple>::create(1, uint16_t(0x0F0F)));
    m_axisLineStyle->setMode(GL_DEPTH_TEST, OrvoStateAttribute::OFF);
    m_axisLineStyle->setMode(GL_LINE_STIPPLE, OrvoStateAttribute::ON);
    m_sphereStyle->setAttribute(QSharedPointer<CullFace>::create(GL_BACK));
    m_sphereStyle->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    m_sphereStyle->setAttribute(replacingStencil(GL_ALWAYS, 1));
    m_sphereStyle->setMode(GL_BLEND, OrvoStateAttribute::ON);
    m_sphereStyle->setMode(GL_STENCIL_TEST, OrvoStateAttribute::ON);
    m_sphereStyle->setMode(GL_DEPTH_TEST, OrvoStateAttribute::ON);
    m_sphereStyle->setMode(GL_CULL_FACE, OrvoStateAttribute::ON);
}

OrvoTrackBall::~OrvoTrackBall() = default;

void OrvoTrackBall::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

// A value out of range is ignored, not clamped, and the former count stays.
OrvoTrackBall& OrvoTrackBall::setSegments(int segments)
{
    if (segments >= kMinSegments && segments <= kMaxSegments)
        m_segments = uint32_t(segments);
    return *this;
}

OrvoTrackBall& OrvoTrackBall::setRadius(float radius)
{
    m_radius = radius;
    return *this;
}

// Builds the sphere from south to north as a single triangle strip. Each of the n bands adds n + 1
// pairs, so 32 segments would give 2 * 32 * 33 = 2112 points.
void OrvoTrackBall::appendSphere()
{
    const int n = int(m_segments);
    const float r = m_radius;
    const float bandStep = float(3.141592653589793 / n);
    const float pointStep = float(6.283185307179586 / n);
    // The first band's lower ring is the south pole.
    QList<QVector3D> previous(n, QVector3D(0, 0, -r));
    QList<QVector3D> upper(n);
    float latitude = -1.5707964f;
    for (int band = 0; band < n; ++band) {
        latitude += bandStep;
        const float ringRadius = r * std::cos(latitude);
        const float z = r * std::sin(latitude);
        float longitude = 0.0f;
        for (int k = 0; k < n; ++k) {
            upper[k] = QVector3D(ringRadius * std::cos(longitude), ringRadius * std::sin(longitude), z);
            m_vertices << upper[k] << previous[k];
            longitude += pointStep;
        }
        // Repeats the band's first pair to close the seam. The triangles that join it to the next
        // band lie flat in the plane y = 0.
        m_vertices << QVector3D(ringRadius, 0, z) << previous[0];
        // The finished ring becomes the lower ring of the next band, so both bands share exactly
        // the same points and no crack opens.
        std::swap(previous, upper);
    }
}

void OrvoTrackBall::appendRings()
{
    // The tube has radius 1, so a sphere of radius 10 gets rings from 10.5 to 12.5, with a gap of
    // 0.5 between them.
    const float tubeCentre = (m_radius + 0.5f) + 1.0f;
    m_sections[ZRing] = int(m_vertices.size());
    float a = 0.0f;
    for (int outer = 0; outer < kRingSteps; ++outer) {
        float b = 0.0f;
        for (int inner = 0; inner < kRingStripPoints / 2; ++inner) {
            const float rho = tubeCentre + std::cos(b);
            const float z = -std::sin(b);
            m_vertices << QVector3D(rho * std::cos(a + kRingAngleStep), rho * std::sin(a + kRingAngleStep), z)
                       << QVector3D(rho * std::cos(a), rho * std::sin(a), z);
            b += kRingAngleStep;
        }
        a += kRingAngleStep;
    }
    const int zBegin = m_sections[ZRing];
    // Fixed before the copies are made, because both loops below append to the list they read.
    const int zEnd = int(m_vertices.size());
    m_sections[YRing] = zEnd;
    for (int i = zBegin; i < zEnd; ++i) {
        const QVector3D p = m_vertices[i];
        // A quarter turn about the x axis. Being a rotation and not a mirror, it keeps the winding
        // that back-face culling relies on.
        m_vertices << QVector3D(p.x(), -p.z(), p.y());
    }
    m_sections[XRing] = int(m_vertices.size());
    for (int i = zBegin; i < zEnd; ++i) {
        const QVector3D p = m_vertices[i];
        // A quarter turn about the y axis, again from the z ring's points, so the ring now circles
        // the x axis.
        m_vertices << QVector3D(p.z(), p.y(), -p.x());
    }
}

// Makes no GL calls, so it needs no current context. The order of the parts matters: drawing takes
// the start of the next section as the end of the one before.
void OrvoTrackBall::rebuild()
{
    m_vertices.clear();
    appendSphere();
    appendRings();
    const float r = m_radius;
    m_sections[ZAxisLine] = int(m_vertices.size());
    m_vertices << QVector3D(0, 0, -r) << QVector3D(0, 0, r);
    m_sections[YAxisLine] = int(m_vertices.size());
    m_vertices << QVector3D(0, -r, 0) << QVector3D(0, r, 0);
    m_sections[XAxisLine] = int(m_vertices.size());
    m_vertices << QVector3D(-r, 0, 0) << QVector3D(r, 0, 0);
    m_sections[SphereEnd] = int(m_vertices.size());
    m_needsUpload = true;
}

// An axis outside 0 to 2 matches no ring, so all three get white. The first call also replaces the
// colours given in the constructor.
void OrvoTrackBall::setHoverAxis(int axis)
{
    for (int k = 0; k < 3; ++k)
        m_ringStyles[k]->addUniform(spOrvoUniform::create(QStringLiteral("color"), k == axis ? kHovered : kWhite));
}

// The axis is used as an index unchecked and must be 0 to 2. Without a colour uniform the result
// is all zeros.
QVector4D OrvoTrackBall::ringColor(int axis) const
{
    const auto& uniforms = m_ringStyles[axis]->getUniformList();
    const auto it = uniforms.find(QStringLiteral("color"));
    return it == uniforms.end() ? QVector4D() : it->second.uniform->getValue().value<QVector4D>();
}

bool OrvoTrackBall::uploadIfNeeded()
{
    // Uploaded once per rebuild: the points do not change between draws.
    if (!m_needsUpload)
        return true;
    // After a failed upload the flag stays set, so the next draw tries again.
    if (!m_vertexBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D))))
        return false;
    m_needsUpload = false;
    return true;
}

// The end is exclusive: a range from 10 to 12 draws 2 points. A GL context must be current.
void OrvoTrackBall::drawRange(int first, int end, unsigned mode) const
{
    QOpenGLContext::currentContext()->functions()->glDrawArrays(mode, first, end - first);
}

void OrvoTrackBall::draw(const OrvoRenderInfo& info)
{
    if (!drawable() || !uploadIfNeeded())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    // Dropping the scene's depth puts the ball in front of what is already drawn, while its own
    // parts still hide each other.
    f->glClear(GL_DEPTH_BUFFER_BIT);
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    if (!position.isBound())
        return;
    const int* s = m_sections;
    const int ringStart[3] = {s[XRing], s[YRing], s[ZRing]};
    // Indexed by axis, as is ringStart. The rings lie in the list as Z, Y, X, so the X ring ends
    // where the axis lines begin.
    const int ringEnd[3] = {s[ZAxisLine], s[XRing], s[YRing]};
    const auto drawRing = [&](int axis) { drawRange(ringStart[axis], ringEnd[axis], GL_TRIANGLE_STRIP); };
    if (m_activeAxis == AllAxes) {
        detail::drawStyled(info, m_sphereStyle, [&] { drawRange(0, s[ZRing], GL_TRIANGLE_STRIP); });
        detail::drawStyled(info, m_sphereOutlineStyle, [&] { drawRange(0, s[ZRing], GL_TRIANGLE_STRIP); });
    }
    for (int axis : {AxisZ, AxisY, AxisX}) {
        if (shows(axis))
            detail::drawStyled(info, m_ringStyles[axis], [&] { drawRing(axis); });
    }
    // Outlines follow after all visible rings have written 2 to the stencil; drawn ring by ring,
    // one outline could cover a ring not yet filled.
    detail::drawStyled(info, m_ringOutlineStyle, [&] {
        for (int axis : {AxisZ, AxisY, AxisX})
            if (shows(axis))
                drawRing(axis);
    });
    const int lineStart[3] = {s[XAxisLine], s[YAxisLine], s[ZAxisLine]};
    detail::drawStyled(info, m_axisLineStyle, [&] {
        // The line appears only while a single axis is active; the test also keeps the index
        // within lineStart.
        if (m_activeAxis >= AxisX && m_activeAxis <= AxisZ)
            drawRange(lineStart[m_activeAxis], lineStart[m_activeAxis] + 2, GL_LINES);
    });
}

// Draws each part in a flat colour that tells it apart: black for the sphere, blue, green and red
// for the Z, Y and X rings. All three rings are drawn, whichever axis is active.
void OrvoTrackBall::drawForPicking(QOpenGLShaderProgram* program)
{
    if (!program || !drawable() || !uploadIfNeeded())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    detail::OrvoAttributeScope position(program, "a_position", m_vertexBuffer, 3);
    if (!position.isBound())
        return;
    const int* s = m_sections;
    // The black sphere hides the ring parts behind it, so they cannot be picked. Unlike draw, this
    // does not clear the depth buffer first and tests against what it already holds.
    f->glEnable(GL_DEPTH_TEST);
    const auto section = [&](const QVector4D& color, int first, int end) {
        program->setUniformValue("color", color);
        drawRange(first, end, GL_TRIANGLE_STRIP);
    };
    section(QVector4D(0, 0, 0, 1), 0, s[ZRing]);
    section(QVector4D(0, 0, 1, 1), s[ZRing], s[YRing]);
    section(QVector4D(0, 1, 0, 1), s[YRing], s[XRing]);
    section(QVector4D(1, 0, 0, 1), s[XRing], s[ZAxisLine]);
    f->glDisable(GL_DEPTH_TEST);
}
