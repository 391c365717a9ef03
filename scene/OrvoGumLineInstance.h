#pragma once

#include "scene/OrvoGumLineData.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

// Transform holding one set of reference points: its drawable, made with
// it, is its only child. It is reached whatever the visitor's mask and stays
// out of the node path.
class OrvoGumLineInstance : public OrvoPositionAttitudeTransfrom
{
public:
    OrvoGumLineInstance();
    OrvoGumLineInstance(const OrvoGumLineInstance& other);
    ~OrvoGumLineInstance() override;

    void accept(OrvoNodeVistor& nv) override;

    QSharedPointer<OrvoGumLineData> data() const;
    void addPoint(const QVector3D& point, const QVector3D& normal);
    // Moves one point; an index outside the points is ignored.
    void setPoint(int index, const QVector3D& point, const QVector3D& normal);
    void clearPoints();
    QList<QVector3D> points() const;
    int pointCount() const;
    // The drawable's search; -1 without a drawable.
    int pickPoint(const QVector3D& position, double maxDist, double& dist) const;

private:
    QSharedPointer<OrvoGumLineData> m_line;
};

using spOrvoGumLineInstance = QSharedPointer<OrvoGumLineInstance>;
