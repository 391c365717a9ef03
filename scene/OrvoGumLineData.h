#pragma once

#include "scene/OrvoDrawable.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

// Drawable of one gum-line curve: its control points, each with a normal.
// It is reached whatever the visitor's mask and stays out of the node path.
class OrvoGumLineData : public OrvoDrawable
{
public:
    OrvoGumLineData();
    OrvoGumLineData(const OrvoGumLineData& other);
    ~OrvoGumLineData() override;

    void accept(OrvoNodeVistor& nv) override;

    // Ignored within 0.01 of the last point.
    void addPoint(const QVector3D& point, const QVector3D& normal);
    // Moves one point; an index outside the points is ignored.
    void setPoint(int index, const QVector3D& point, const QVector3D& normal);
    void clearPoints();
    // Every point as given, none merged.
    void setPoints(const QList<QVector3D>& points, const QList<QVector3D>& normals);
    int pointCount() const { return int(m_points->size()); }
    const QList<QVector3D>& points() const { return *m_points; }
    // The last point (in order) closer than maxDist to the position, with its
    // distance; -1 and 99999 when there is none.
    int pickPoint(const QVector3D& position, double maxDist, double& dist) const;

private:
    QSharedPointer<QList<QVector3D>> m_points;
    QSharedPointer<QList<QVector3D>> m_normals;
};
