/*
 * Draws a box as separate line segments. The corner setters only store, rebuild turns the corners
 * into vertices, and draw sends these to the buffer when they have changed. Changed corners
 * therefore show only after rebuild, which itself needs no OpenGL context.
 */
#include "scene/OrvoBox.h"

#include "scene/detail/OrvoAttributeScope.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <limits>

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

}  // namespace

// Starts with inverted corners and no lines, so draw does nothing until rebuild has run and the
// box is made visible.
OrvoBox::OrvoBox()
    : m_min(kLargest, kLargest, kLargest)
    , m_max(-kLargest, -kLargest, -kLargest)
    , m_vertices(QSharedPointer<QList<QVector3D>>::create())
{
}

OrvoBox::~OrvoBox() = default;

OrvoBox& OrvoBox::setMin(const QVector3D& minimum)
{
    m_min = minimum;
    return *this;
}

OrvoBox& OrvoBox::setMax(const QVector3D& maximum)
{
    m_max = maximum;
    return *this;
}

void OrvoBox::rebuild()
{
    const float x0 = m_min.x(), y0 = m_min.y(), z0 = m_min.z();
    const float x1 = m_max.x(), y1 = m_max.y(), z1 = m_max.z();
    // The first three loops start at the minimum corner and the last three at the maximum corner;
    // together they cover all six sides.
    const QVector3D faces[6][4] = {
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
        {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}},
        {{x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}},
        {{x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}},
    };
    QList<QVector3D>& lines = *m_vertices;
    lines.clear();
    for (const auto& loop : faces) {
        // Each side gives four segments, and the modulo closes the loop by joining corner 3 to
        // corner 0. That makes 6 * 4 * 2 = 48 vertices, with every box edge drawn twice, once per
        // adjoining side.
        for (int k = 0; k < 4; ++k)
            lines << loop[k] << loop[(k + 1) % 4];
    }
    m_needsUpload = true;
}

void OrvoBox::reset()
{
    m_min = QVector3D(kLargest, kLargest, kLargest);
    m_max = QVector3D(-kLargest, -kLargest, -kLargest);
    // The empty list makes draw return before it touches the buffer, so the old lines left there
    // are not drawn.
    m_vertices->clear();
    m_needsUpload = true;
}

void OrvoBox::draw(const OrvoRenderInfo& info)
{
    if (m_vertices->isEmpty() || !m_visible)
        return;
    // Sent after rebuild or reset only; the lines drawn are the same.
    if (m_needsUpload) {
        // On failure the flag stays set, so the next draw tries the upload again.
        if (!m_vertexBuffer.allocate(m_vertices->constData(), int(m_vertices->size() * sizeof(QVector3D))))
            return;
        m_needsUpload = false;
    }
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    if (position.isBound())
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_LINES, 0, GLsizei(m_vertices->size()));
}
