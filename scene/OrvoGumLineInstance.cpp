/*
 * Passes point edits and queries on to the one drawable that the constructor makes and adds as a
 * child, answering with empty results when that pointer is null.
 */
#include "scene/OrvoGumLineInstance.h"

#include "scene/OrvoNodeVistor.h"

OrvoGumLineInstance::OrvoGumLineInstance() : m_line(QSharedPointer<OrvoGumLineData>::create())
{
    addChild(m_line);
}

// Memberwise, so the copy's m_line points at the source's drawable and a point added through
// either shows in both.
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
    if (m_line)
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

QList<QVector3D> OrvoGumLineInstance::points() const
{
    return m_line ? m_line->points() : QList<QVector3D>();
}

int OrvoGumLineInstance::pointCount() const
{
    return m_line ? m_line->pointCount() : 0;
}

int OrvoGumLineInstance::pickPoint(const QVector3D& position, double maxDist, double& dist) const
{
    // Set before the null test, so a caller reads 99999 beside the -1 even without a drawable.
    dist = 99999.0;
    return m_line ? m_line->pickPoint(position, maxDist, dist) : -1;
}
