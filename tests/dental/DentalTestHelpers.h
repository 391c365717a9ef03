#pragma once

#include "MeshFileHelpers.h"

#include <QImage>
#include <QPoint>
#include <QSharedPointer>
#include <QVector3D>

#include <vector>

class OrvoModelInstance;

namespace DentalTest {

// One instance over the mesh, with one face normal per corner, the mesh
// centred on its box as the loader leaves it.
QSharedPointer<OrvoModelInstance> instanceOf(const MeshFileHelpers::IndexedMesh& mesh);
// A triangle list given corner by corner with the normal of each triangle.
struct Face
{
    QVector3D a, b, c;
};
QSharedPointer<OrvoModelInstance> instanceOfFaces(const std::vector<Face>& faces);
// A box instance of that size, mesh centred on the origin.
QSharedPointer<OrvoModelInstance> boxInstance(const QVector3D& size);

// An empty 80 x 80 silhouette and one-pixel lines drawn into it.
QImage blankSkeleton(int size = 80);
void drawLine(QImage& image, QPoint from, QPoint to);

}  // namespace DentalTest
