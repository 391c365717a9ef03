#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoStateSet.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>

namespace detail {
class OrvoLinkOnUseProgram;
}

// Drawable of one set of reference points picked on a model, each with its
// normal; the points are drawn as large GL points. It is reached whatever
// the visitor's mask and stays out of the node path. GUI thread only: its
// buffer and program are made in the context current at the first draw and
// freed with that context current.
class OrvoGumLineData : public OrvoDrawable
{
public:
    // The node state set's colour, which wins over the point state set's.
    static QVector4D currentColour();
    static QVector4D otherColour();
    static QVector4D pointColour();
    static constexpr float kPointSize = 20.0f;
    static constexpr float kLineWidth = 2.0f;

    OrvoGumLineData();
    // A copy gets the points and normals, and GL objects of its own.
    OrvoGumLineData(const OrvoGumLineData& other);
    OrvoGumLineData& operator=(const OrvoGumLineData&) = delete;
    ~OrvoGumLineData() override;

    void accept(OrvoNodeVistor& nv) override;
    void draw(const OrvoRenderInfo& info) override;

    // Ignored within 0.01 of the last point.
    void addPoint(const QVector3D& point, const QVector3D& normal);
    // Empties the points; the normals stay.
    void clearPoints();
    // Moves point i and sets normal i, each only where the index exists.
    void setPoint(int index, const QVector3D& point, const QVector3D& normal);
    int pointCount() const { return int(m_points->size()); }
    const QList<QVector3D>& points() const { return *m_points; }
    const QList<QVector3D>& normals() const { return *m_normals; }
    // The last point (in order, not the nearest) closer than maxDist to the
    // position, with its distance; -1 and 99999 when there is none.
    int pickPoint(const QVector3D& position, double maxDist, double& dist) const;

    // The "color" uniform of the node state set.
    void setColour(const QVector4D& colour);
    QVector4D colour() const;
    const spOrvoStateSet& pointStateSet() const { return m_pointStateSet; }
    // False after every change to the points, until the next draw uploads them.
    bool bufferBuilt() const { return m_bufferBuilt; }
    // The GL names, 0 before the first draw.
    GLuint bufferId() const { return m_vertexBuffer.bufferId(); }
    GLuint programId() const;

private:
    void buildStateSets();

    QSharedPointer<QList<QVector3D>> m_points;
    QSharedPointer<QList<QVector3D>> m_normals;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    spOrvoStateSet m_pointStateSet;
    spOrvoUniform m_colour;
    QSharedPointer<detail::OrvoLinkOnUseProgram> m_program;
    bool m_bufferBuilt = false;
};
