#pragma once

#include <QList>
#include <QString>
#include <QVector3D>

#include <cstddef>

// What every importer produces before the mesh model sees it: positions, index
// triples into them, and the length unit the file declares.  Plain data, so the
// parsers can be driven (and fuzzed) without a scene.
struct OrvoTriangleSoup {
    // The list types of the mesh model, so the lists move over without a copy.
    QList<QVector3D> vertices;
    QList<unsigned int> indices;  // three per triangle
    QString unitName;
    QString name;

    std::size_t triangleCount() const { return std::size_t(indices.size()) / 3; }

    // Drops triangles that name a vertex outside the list or a vertex with a
    // non-finite coordinate; such triangles would break every later step.
    // Returns the number of triangles dropped.
    std::size_t dropInvalidTriangles();
};
