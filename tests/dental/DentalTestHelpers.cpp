/*
 * Builds model instances from lists of corners and draws one-pixel lines into small grey images.
 * The mesh and box builders both end in instanceOfFaces, which gives each corner a vertex of its
 * own so that it can carry the normal of its face. The line drawing writes bytes straight into
 * scan lines, so it needs one byte per pixel and end points inside the image.
 */
#include "DentalTestHelpers.h"

#include "dental/OrvoArchImage.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <cmath>
#include <cstdlib>

namespace DentalTest {

QSharedPointer<OrvoModelInstance> instanceOfFaces(const std::vector<Face>& faces)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    for (const Face& f : faces) {
        const QVector3D n = QVector3D::normal(f.a, f.b, f.c);
        for (const QVector3D& v : {f.a, f.b, f.c}) {
            // Taken before the append, so it is the new vertex's own index: two faces give 0 to 5,
            // with no sharing.
            indices->append(static_cast<unsigned int>(vertices->size()));
            vertices->append(v);
            normals->append(n);
        }
    }
    auto mesh = QSharedPointer<OrvoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setNormalArray(normals);
    mesh->setIndexArray(indices);
    mesh->updateBoundingBox();
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(mesh);
    return instance;
}

QSharedPointer<OrvoModelInstance> instanceOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    QVector3D lo(1e30f, 1e30f, 1e30f);
    QVector3D hi(-1e30f, -1e30f, -1e30f);
    for (const QVector3D& v : mesh.vertices) {
        lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
        hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
    }
    const QVector3D centre = (lo + hi) / 2;
    std::vector<Face> faces;
    for (int i = 0; i + 2 < mesh.indices.size(); i += 3)
        faces.push_back({mesh.vertices[int(mesh.indices[i])] - centre, mesh.vertices[int(mesh.indices[i + 1])] - centre,
                         mesh.vertices[int(mesh.indices[i + 2])] - centre});
    auto instance = instanceOfFaces(faces);
    // Only the height goes back into the position: a box from (0, 0, 0) to (30, 20, 10) has its
    // centre at (15, 10, 5) and ends up at (0, 0, 5).
    instance->setPosition(QVector3D(0, 0, centre.z()));
    return instance;
}

QSharedPointer<OrvoModelInstance> boxInstance(const QVector3D& size)
{
    return instanceOf(MeshFileHelpers::cubeMesh(-size / 2, size / 2));
}

QImage blankSkeleton(int size)
{
    return OrvoArchImage::blankGrey(size, size);
}

void drawLine(QImage& image, QPoint from, QPoint to)
{
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        image.scanLine(y)[x] = OrvoArchImage::kForeground;
        if (x == to.x() && y == to.y())
            return;
        // One value serves both tests, so x and y can step in the same round: equal runs, as from
        // (40, 15) to (10, 45), give a pure diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace DentalTest
