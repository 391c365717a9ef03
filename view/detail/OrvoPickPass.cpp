/*
 * Runs a pick pass as a scope: the constructor binds the target's framebuffer, saves GL state,
 * sets its own and clears; the destructor puts state back and releases the framebuffer. In between
 * the caller draws, calls read() and looks pixels up with colorAt(). read() must run before
 * destruction, while the pick framebuffer is still bound. The same context must stay current
 * throughout, since m_gl comes from it.
 */
#include "view/detail/OrvoPickPass.h"

#include "view/detail/OrvoPickTarget.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace detail {

namespace {

// The same grey as background(), 26 of 255 in each channel, so a cleared pixel reads back equal to
// it; change both together.
constexpr float kViewGrey = 26.0f / 255.0f;

// Every capability a frame may leave on that would change a code colour or
// hide a fragment the pass must draw.
const GLenum kCapsOff[] = {GL_BLEND,          GL_DITHER,     GL_MULTISAMPLE,  GL_CULL_FACE,
                           GL_STENCIL_TEST,   GL_ALPHA_TEST, GL_POLYGON_OFFSET_FILL,
                           GL_CLIP_PLANE0,    GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3};

}  // namespace

const QColor& OrvoPickPass::background()
{
    static const QColor grey(26, 26, 26);
    return grey;
}

OrvoPickPass::OrvoPickPass(OrvoPickTarget& target, const QSize& deviceSize, const QRect& region, Kind kind,
                           QOpenGLShaderProgram* program)
    : m_region(region), m_deviceSize(deviceSize), m_kind(kind)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !program || region.isEmpty())
        return;
    m_gl = context->functions();
    m_framebuffer = target.bind(deviceSize);
    if (!m_framebuffer)
        return;
    // glClear obeys the colour and depth write masks, so they have to be opened here before the
    // clear below. It obeys the scissor box too, so only the region is cleared.
    saveAndSetState();
    if (m_kind != Gadgets)
        m_gl->glEnable(GL_DEPTH_TEST);
    m_gl->glViewport(0, 0, deviceSize.width(), deviceSize.height());
    m_gl->glEnable(GL_SCISSOR_TEST);
    m_gl->glScissor(region.x(), region.y(), region.width(), region.height());
    if (m_kind == Faces)
        m_gl->glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    else
        m_gl->glClearColor(kViewGrey, kViewGrey, kViewGrey, 1.0f);
    m_gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program->bind();
    m_ready = true;
}

OrvoPickPass::~OrvoPickPass()
{
    // Tests the framebuffer and not m_ready: without a framebuffer no state was saved, and m_gl
    // may be null.
    if (!m_framebuffer)
        return;
    if (m_kind != Gadgets)
        m_gl->glDisable(GL_DEPTH_TEST);
    restoreState();
    m_framebuffer->release();
    m_gl->glClearColor(kViewGrey, kViewGrey, kViewGrey, 1.0f);
}

void OrvoPickPass::saveAndSetState()
{
    m_gl->glGetIntegerv(GL_VIEWPORT, m_viewport);
    glGetIntegerv(GL_POLYGON_MODE, m_polygonMode);
    m_gl->glGetBooleanv(GL_COLOR_WRITEMASK, m_colorMask);
    m_gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthMask);
    m_gl->glGetIntegerv(GL_DEPTH_FUNC, &m_depthFunc);
    m_caps.clear();
    for (GLenum cap : kCapsOff) {
        m_caps.append({cap, m_gl->glIsEnabled(cap) == GL_TRUE});
        m_gl->glDisable(cap);
    }
    // Saved apart from the loop because the constructor turns the scissor test on, not off; this
    // must record it before that happens.
    m_caps.append({GL_SCISSOR_TEST, m_gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE});
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    m_gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl->glDepthMask(GL_TRUE);
    m_gl->glDepthFunc(GL_LESS);
}

void OrvoPickPass::restoreState()
{
    for (const auto& [cap, on] : std::as_const(m_caps)) {
        if (on)
            m_gl->glEnable(cap);
        else
            m_gl->glDisable(cap);
    }
    // Front and back are set together everywhere in the program.
    glPolygonMode(GL_FRONT_AND_BACK, GLenum(m_polygonMode[0]));
    m_gl->glColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
    m_gl->glDepthMask(m_depthMask);
    m_gl->glDepthFunc(GLenum(m_depthFunc));
    m_gl->glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

void OrvoPickPass::read()
{
    if (!m_ready)
        return;
    m_pixels.resize(m_region.width() * m_region.height() * 4);
    // Each row is width * 4 bytes, already a multiple of 4, so this alignment adds no padding and
    // colorAt() can index without gaps.
    m_gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_gl->glReadPixels(m_region.x(), m_region.y(), m_region.width(), m_region.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                       m_pixels.data());
}

QColor OrvoPickPass::colorAt(const QPoint& pixel) const
{
    if (m_pixels.isEmpty() || !m_region.contains(pixel))
        return QColor();
    // Four bytes per pixel, counted from the region's corner: in a region at (10, 20) that is 5
    // wide, pixel (12, 21) gives (1 * 5 + 2) * 4 = 28.
    const int i = ((pixel.y() - m_region.y()) * m_region.width() + (pixel.x() - m_region.x())) * 4;
    return QColor(m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]);
}

}  // namespace detail
