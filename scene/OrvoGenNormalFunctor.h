/*
 * Takes the cross product of two triangle edges, scales it to unit length and appends it three
 * times, so that normals match corners one to one.
 */
#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>
#include <QVector3D>

#include <cmath>

// Appends the unit face normal of every triangle once per corner; degenerate
// triangles keep their near-zero cross product.
struct OrvoGenNormalFunctor
{
    // The list is borrowed, so it must outlive the run; with null the calls append nothing.
    void setOutput(QList<QVector3D>* normalList) { normals = normalList; }

    void prepareRun(std::size_t triangles)
    {
        if (normals)
            detail::reserveMore(*normals, qsizetype(triangles * 3));
    }

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        const QVector3D n = faceNormal(a, b, c);
        if (!normals)
            return;
        normals->append(n);
        normals->append(n);
        normals->append(n);
    }

    static QVector3D faceNormal(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        // Both edges start at a, so the corner order decides the side: (0,0,0), (2,0,0), (0,3,0)
        // give the cross product (0,0,6) and the normal (0,0,1).
        const float ux = b.x() - a.x(), uy = b.y() - a.y(), uz = b.z() - a.z();
        const float wx = c.x() - a.x(), wy = c.y() - a.y(), wz = c.z() - a.z();
        float nx = uy * wz - uz * wy;
        float ny = uz * wx - ux * wz;
        float nz = ux * wy - uy * wx;
        const double len2 = double(nx) * nx + double(ny) * ny + double(nz) * nz;
        // Skips the square root for vectors already of unit length, and avoids dividing by almost
        // zero when the corners coincide or lie on a line.
        if (std::fabs(len2 - 1.0) > 1e-12 && std::fabs(len2) > 1e-12) {
            const double len = std::sqrt(len2);
            nx = static_cast<float>(nx / len);
            ny = static_cast<float>(ny / len);
            nz = static_cast<float>(nz / len);
        }
        return QVector3D(nx, ny, nz);
    }

    QList<QVector3D>* normals = nullptr;
};
