#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <qopengl.h>

class QOpenGLFramebufferObject;
class QOpenGLFunctions;
class QOpenGLShaderProgram;

namespace detail {

class OrvoPickTarget;

// One offscreen pick pass, from binding the pick framebuffer to reading its
// pixels. It sets the state codes need to read back exactly (no blending,
// dithering, multisampling, culling, stencil, polygon offset or fixed clip
// planes; filled polygons; all colour channels written), draws only inside
// the region it is to read (scissored), and on leaving restores what it
// changed, except what the pick passes leave by rule: the depth test off
// after object and face passes, the clear colour at the view's grey.
class OrvoPickPass
{
public:
    enum Kind {
        Objects,  // instances, supports: depth test, cleared to the view's grey
        Faces,    // one object's triangles, rectangles: depth test, cleared to white
        Gadgets,  // trackball, billboards: depth test left to the gadget
    };

    // region: device pixels, rows from the bottom, inside the framebuffer.
    OrvoPickPass(OrvoPickTarget& target, const QSize& deviceSize, const QRect& region, Kind kind,
                 QOpenGLShaderProgram* program);
    ~OrvoPickPass();
    OrvoPickPass(const OrvoPickPass&) = delete;
    OrvoPickPass& operator=(const OrvoPickPass&) = delete;

    // False when there was no framebuffer or program: nothing is drawn and
    // every colour reads as a miss.
    bool isReady() const { return m_ready; }
    // Reads the region; call once after drawing.
    void read();
    // The colour of a device pixel of the region as read (alpha included).
    QColor colorAt(const QPoint& pixel) const;
    // The region's pixels as read, RGBA, rows from the bottom.
    const QVector<unsigned char>& pixels() const { return m_pixels; }

    static const QColor& background();

private:
    void saveAndSetState();
    void restoreState();

    QOpenGLFunctions* m_gl = nullptr;
    QOpenGLFramebufferObject* m_framebuffer = nullptr;
    QRect m_region;
    QSize m_deviceSize;
    Kind m_kind;
    bool m_ready = false;
    QVector<unsigned char> m_pixels;

    GLint m_viewport[4] = {0, 0, 0, 0};
    GLint m_polygonMode[2] = {0, 0};
    GLboolean m_colorMask[4] = {1, 1, 1, 1};
    GLboolean m_depthMask = 1;
    GLint m_depthFunc = 0;
    QList<QPair<GLenum, bool>> m_caps;
};

}  // namespace detail
