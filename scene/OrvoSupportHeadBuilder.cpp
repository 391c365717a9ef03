/*
 * Builds a closed octagonal frustum around the origin, in the mesh given to setSupportData.
 * Points, radii and target must be set before build, which uses the points only for their
 * distance; direction and place are left to the node. Two rings of corners become two fans and a
 * band of sides, which finishMesh then completes.
 */
#include "scene/OrvoSupportHeadBuilder.h"

#include "scene/detail/OrvoSceneLog.h"

#include <array>
#include <cmath>

namespace {

constexpr int kRingPoints = 8;

bool isFinitePoint(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

}  // namespace

QSharedPointer<OrvoSupportData> OrvoSupportHeadBuilder::build(int)
{
    if (!m_target)
        return m_target;
    if (!isFinitePoint(m_startPoint) || !isFinitePoint(m_endPoint) || !std::isfinite(m_startRadius)
        || !std::isfinite(m_endRadius)) {
        qCWarning(lcScene) << "Support head with a non-finite point or radius left empty";
        return m_target;
    }
    // Doubles keep the squares finite: a difference of 1e20 squares to 1e40, beyond the range of
    // float.
    const double dx = double(m_startPoint.x()) - m_endPoint.x();
    const double dy = double(m_startPoint.y()) - m_endPoint.y();
    const double dz = double(m_startPoint.z()) - m_endPoint.z();
    // Half the length, as the rings lie at +h and -h: points 6 apart give h = 3.
    const float h = float(std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0);

    // The octagon's flat sides face the axes.
    std::array<QVector3D, kRingPoints> top, bottom;
    for (int i = 0; i < kRingPoints; ++i) {
        // The half step puts corners at 22.5, 67.5 degrees and so on, so the side between corners
        // 7 and 0 faces +x.
        const double theta = i * M_PI / 4.0 + M_PI / 8.0;
        const float c = float(std::cos(theta)), s = float(std::sin(theta));
        top[std::size_t(i)] = QVector3D(m_startRadius * c, m_startRadius * s, h);
        bottom[std::size_t(i)] = QVector3D(m_endRadius * c, m_endRadius * s, -h);
    }
    auto vertices = QSharedPointer<OrvoSupportData::VertexList>::create();
    auto indices = QSharedPointer<OrvoSupportData::IndexList>::create();
    vertices->reserve(kTriangles * 3);
    indices->reserve(kTriangles * 3);
    // Each triangle brings three vertices of its own, 96 in all; finishMesh welds the equal ones.
    const auto triangle = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        for (const QVector3D* p : {&a, &b, &c}) {
            indices->append(uint(vertices->size()));
            vertices->append(*p);
        }
    };
    const QVector3D topCentre(0.0f, 0.0f, h), bottomCentre(0.0f, 0.0f, -h);
    for (std::size_t i = 0; i < kRingPoints; ++i)
        triangle(topCentre, top[i], top[(i + 1) % kRingPoints]);
    // The order is reversed against the top fan so that this face points to -z, out of the solid.
    for (std::size_t i = 0; i < kRingPoints; ++i)
        triangle(bottomCentre, bottom[(i + 1) % kRingPoints], bottom[i]);
    for (std::size_t i = 0; i < kRingPoints; ++i) {
        const std::size_t j = (i + 1) % kRingPoints;
        triangle(bottom[i], bottom[j], top[i]);
        triangle(bottom[j], top[j], top[i]);
    }
    // Both lists must be in place before finishMesh, which works from the current arrays.
    m_target->setVertexArray(vertices);
    m_target->setIndexArray(indices);
    m_target->finishMesh();
    return m_target;
}
