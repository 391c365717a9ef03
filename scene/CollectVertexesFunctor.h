#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>
#include <QVector3D>

// Gathers the corner positions; over an indexed mesh this is the expanded
// position array the vertex buffer needs.
struct CollectVertexesFunctor
{
    void prepareRun(std::size_t triangles) { detail::reserveMore(vertices, qsizetype(triangles * 3)); }

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        vertices.append(a);
        vertices.append(b);
        vertices.append(c);
    }

    QList<QVector3D> vertices;
};
