/*
 * Builds a fixed arrow mesh once and draws it as plain triangles while it is visible.
 */
#include "scene/OrvoNormalIndicator.h"

#include "scene/detail/OrvoTriangleListDraw.h"


OrvoNormalIndicator::OrvoNormalIndicator()
{
    const float s = 0.1f, h = 0.2f, top = 0.7f;
    const QVector3D apex(0, 0, 1);
    // Three corners per triangle: twelve triangles form the closed shaft, 0.2 wide and 0.7 high,
    // and four form the head, 0.4 wide at its base and rising to z = 1.
    m_vertices = {
        {s, s, 0}, {s, -s, 0}, {-s, -s, 0},
        {-s, -s, 0}, {-s, s, 0}, {s, s, 0},
        {-s, s, top}, {-s, s, 0}, {-s, -s, 0},
        {-s, -s, 0}, {-s, -s, top}, {-s, s, top},
        {s, s, top}, {s, s, 0}, {-s, s, 0},
        {-s, s, 0}, {-s, s, top}, {s, s, top},
        {s, s, 0}, {s, s, top}, {s, -s, top},
        {s, -s, top}, {s, -s, 0}, {s, s, 0},
        {s, -s, 0}, {s, -s, top}, {-s, -s, top},
        {-s, -s, top}, {-s, -s, 0}, {s, -s, 0},
        {s, s, top}, {-s, s, top}, {-s, -s, top},
        {-s, -s, top}, {s, -s, top}, {s, s, top},
        {-h, h, top}, apex, {h, h, top},
        {h, h, top}, apex, {h, -h, top},
        {h, -h, top}, apex, {-h, -h, top},
        {-h, -h, top}, apex, {-h, h, top},
    };
}

OrvoNormalIndicator::~OrvoNormalIndicator() = default;

void OrvoNormalIndicator::draw(const OrvoRenderInfo& info)
{
    // While hidden, nothing reaches the helper, so m_needsUpload stays set until the first visible
    // draw.
    if (m_visible)
        detail::drawTriangleList(info, m_vertexBuffer, m_vertices, m_needsUpload);
}
