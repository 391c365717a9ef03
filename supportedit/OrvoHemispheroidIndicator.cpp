#include "supportedit/OrvoHemispheroidIndicator.h"

#include "scene/detail/OrvoTriangleListDraw.h"


#include <cmath>

namespace {

constexpr int kRings = 8;
constexpr int kSegments = 24;
constexpr float kPi = 3.14159265358979f;

QVector3D onDome(int ring, int segment)
{
    const float elevation = 0.5f * kPi * float(ring) / float(kRings);
    const float azimuth = 2.0f * kPi * float(segment) / float(kSegments);
    const float r = std::cos(elevation);
    return QVector3D(r * std::cos(azimuth), r * std::sin(azimuth), std::sin(elevation));
}

}  // namespace

OrvoHemispheroidIndicator::OrvoHemispheroidIndicator()
{
    appendDome(kRings, kSegments);
    appendBase(kSegments);
}

OrvoHemispheroidIndicator::~OrvoHemispheroidIndicator() = default;

void OrvoHemispheroidIndicator::appendDome(int rings, int segments)
{
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            const QVector3D a = onDome(ring, s), b = onDome(ring, s + 1);
            const QVector3D c = onDome(ring + 1, s + 1), d = onDome(ring + 1, s);
            m_vertices << a << b << c;
            if (ring + 1 < rings)
                m_vertices << a << c << d;
        }
    }
}

void OrvoHemispheroidIndicator::appendBase(int segments)
{
    for (int s = 0; s < segments; ++s)
        m_vertices << QVector3D(0, 0, 0) << onDome(0, s + 1) << onDome(0, s);
}

void OrvoHemispheroidIndicator::draw(const OrvoRenderInfo& info)
{
    if (m_visible)
        detail::drawTriangleList(info, m_vertexBuffer, m_vertices, m_needsUpload);
}
