#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector3D>

#include <utility>
#include <vector>

// Writes small mesh files for the importer and loader tests.
namespace MeshFileHelpers {

struct Facet {
    QVector3D a, b, c;
};

// The twelve outward facets of an axis-aligned cube from lo to hi.
std::vector<Facet> cubeFacets(const QVector3D& lo = QVector3D(0, 0, 0), const QVector3D& hi = QVector3D(10, 10, 10));
// The same cube with one facet missing (one hole).
std::vector<Facet> openCubeFacets();

QByteArray binaryStl(const std::vector<Facet>& facets, const QByteArray& header = QByteArray());
QByteArray asciiStl(const std::vector<Facet>& facets, const QByteArray& solidName = "cube");

// The cube as an OBJ of six quads; `inward` reverses every face.
QByteArray cubeObj(bool inward = false);

// A zip archive holding the given entries in order.
QByteArray zipArchive(const std::vector<std::pair<QString, QByteArray>>& entries);

// A 3MF package: relationships pointing at "/3D/3dmodel.model" and that part.
QByteArray threeMfPackage(const QByteArray& modelXml);

// Writes bytes below `dir` and returns the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace MeshFileHelpers

namespace MeshFileHelpers {

// A closed UV sphere of radius r with about `facets` facets.
std::vector<Facet> sphereFacets(int facets, float r = 20.0f);

}  // namespace MeshFileHelpers
