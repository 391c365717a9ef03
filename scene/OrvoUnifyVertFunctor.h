#pragma once

#include "scene/detail/OrvoWeldGrid.h"

#include <QList>
#include <QVector3D>

#include <cstddef>

// Welds a triangle soup into an indexed mesh: positions within 2^-23 of an
// earlier vertex on every axis reuse it, the first position met represents them.
struct OrvoUnifyVertFunctor
{
    // Triangles with an edge shorter than three times the tolerance are dropped.
    static constexpr float kMinEdgeLength = 3.5762787e-7f;

    void setOutput(QList<QVector3D>* vertexList, QList<unsigned int>* indexList);
    // Forgets every vertex met so far (after a cancel, or before a new mesh).
    void clear() { weldMap.clear(); }
    void reserve(std::size_t expectedVertices) { weldMap.reserve(expectedVertices); }

    void prepareRun(std::size_t triangles);

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c);
    // A corner of a triangle a little further on: its grid search can start
    // loading memory while the current triangles are welded.
    void lookAhead(const QVector3D& p) const { weldMap.prefetch(p); }

    static bool keepsTriangle(const QVector3D& a, const QVector3D& b, const QVector3D& c);

    detail::OrvoWeldGrid weldMap;
    QList<QVector3D>* vertices = nullptr;
    QList<unsigned int>* indices = nullptr;
};
