#pragma once

#include <QList>
#include <QVector3D>

// Gathers the corner positions; over an indexed mesh this is the expanded
// position array the vertex buffer needs.
struct CollectVertexesFunctor
{
    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        vertices.append(a);
        vertices.append(b);
        vertices.append(c);
    }

    QList<QVector3D> vertices;
};
