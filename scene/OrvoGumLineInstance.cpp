#include "scene/OrvoGumLineInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoGumLineInstance::OrvoGumLineInstance() = default;

OrvoGumLineInstance::OrvoGumLineInstance(const OrvoGumLineInstance& other) = default;
OrvoGumLineInstance::~OrvoGumLineInstance() = default;

void OrvoGumLineInstance::accept(OrvoNodeVistor& nv)
{
    nv.apply(*this);
}

QSharedPointer<OrvoGumLineData> OrvoGumLineInstance::data() const
{
    return m_line;
}

void OrvoGumLineInstance::addPoint(const QVector3D& point, const QVector3D& normal)
{
    if (!m_line) {
        m_line = QSharedPointer<OrvoGumLineData>::create();
        addChild(m_line);
    }
    m_line->addPoint(point, normal);
}

void OrvoGumLineInstance::setPoint(int index, const QVector3D& point, const QVector3D& normal)
{
    if (m_line)
        m_line->setPoint(index, point, normal);
}

void OrvoGumLineInstance::clearPoints()
{
    if (m_line)
        m_line->clearPoints();
}

void OrvoGumLineInstance::setPoints(const QList<QVector3D>& points, const QList<QVector3D>& normals)
{
    if (!m_line) {
        m_line = QSharedPointer<OrvoGumLineData>::create();
        addChild(m_line);
    }
    m_line->setPoints(points, normals);
}

int OrvoGumLineInstance::pointCount() const
{
    const QSharedPointer<OrvoGumLineData> line = data();
    return line ? line->pointCount() : 0;
}

int OrvoGumLineInstance::pickPoint(const QVector3D& position, double maxDist, double& dist) const
{
    dist = 99999.0;
    const QSharedPointer<OrvoGumLineData> line = data();
    return line ? line->pickPoint(position, maxDist, dist) : -1;
}
