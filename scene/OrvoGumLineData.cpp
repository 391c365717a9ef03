#include "scene/OrvoGumLineData.h"

#include "scene/OrvoNodeVistor.h"

#include <cmath>

namespace {

constexpr float kSamePoint = 0.01f;
constexpr double kNoDistance = 99999.0;

}  // namespace

OrvoGumLineData::OrvoGumLineData()
    : m_points(QSharedPointer<QList<QVector3D>>::create()), m_normals(QSharedPointer<QList<QVector3D>>::create())
{
}

OrvoGumLineData::OrvoGumLineData(const OrvoGumLineData& other) = default;
OrvoGumLineData::~OrvoGumLineData() = default;

void OrvoGumLineData::accept(OrvoNodeVistor& nv)
{
    nv.apply(*this);
}

void OrvoGumLineData::addPoint(const QVector3D& point, const QVector3D& normal)
{
    if (!m_points->isEmpty() && (point - m_points->last()).length() < kSamePoint)
        return;
    m_points->append(point);
    m_normals->append(normal);
}

void OrvoGumLineData::setPoint(int index, const QVector3D& point, const QVector3D& normal)
{
    if (index < 0 || index >= int(m_points->size()))
        return;
    (*m_points)[index] = point;
    (*m_normals)[index] = normal;
}

void OrvoGumLineData::clearPoints()
{
    m_points->clear();
    m_normals->clear();
}

void OrvoGumLineData::setPoints(const QList<QVector3D>& points, const QList<QVector3D>& normals)
{
    *m_points = points;
    *m_normals = normals;
    while (m_normals->size() < m_points->size())
        m_normals->append(QVector3D());
}

int OrvoGumLineData::pickPoint(const QVector3D& position, double maxDist, double& dist) const
{
    int found = -1;
    dist = kNoDistance;
    for (int i = 0; i < int(m_points->size()); ++i) {
        const QVector3D& p = m_points->at(i);
        const double dx = double(p.x()) - position.x(), dy = double(p.y()) - position.y(),
                     dz = double(p.z()) - position.z();
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < maxDist) {
            found = i;
            dist = d;
        }
    }
    return found;
}
