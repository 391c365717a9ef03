/*
 * Builds meshes, support parts and a window matrix for pick tests without loading a file. Indexed
 * lists go through preparedMesh, which derives the data kept per triangle corner, and instanceOf
 * and supportPart wrap the result in a scene node. The prism, cylinder and tube builders share
 * appendSides, so their side triangles have the same numbering and winding. waitForRayTrees is for
 * instances already known to the instance manager.
 */
#include "PickFixtureHelpers.h"

#include "common/TestEnvironment.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleIndexFunctor.h"
#include "view/OrvoWorldView.h"

#include <cmath>

namespace pickfixture {

spOrvoModelData preparedMesh(const MeshFileHelpers::IndexedMesh& m, bool withTopology)
{
    auto vertices = QSharedPointer<QList<QVector3D>>::create(m.vertices);
    auto indices = QSharedPointer<QList<unsigned int>>::create(m.indices);
    auto normals = QSharedPointer<QList<QVector3D>>::create();
    auto colors = QSharedPointer<QList<QVector4D>>::create();
    // Normals and colours run parallel to the index list, not the vertex list: twelve triangles
    // give 36 entries, even where corners share a vertex.
    normals->reserve(indices->size());
    colors->reserve(indices->size());
    for (qsizetype c = 0; c + 2 < indices->size(); c += 3) {
        const QVector3D& a = (*vertices)[(*indices)[c]];
        const QVector3D& b = (*vertices)[(*indices)[c + 1]];
        const QVector3D& d = (*vertices)[(*indices)[c + 2]];
        // The direction follows the winding, so counter-clockwise corners seen from outside give
        // an outward normal. A triangle without area gets a zero normal.
        const QVector3D n = QVector3D::crossProduct(b - a, d - a).normalized();
        // The code is made from the triangle's number, so corners 6, 7 and 8 all carry the colour
        // of triangle 2.
        const QVector4D code = OrvoGeneratePickColorFunctor::pickColor(std::uint32_t(c / 3));
        for (int k = 0; k < 3; ++k) {
            normals->append(n);
            colors->append(code);
        }
    }
    auto mesh = spOrvoModelData::create();
    if (withTopology) {
        auto records = QSharedPointer<std::vector<OrvoEdgeRecord>>::create();
        auto extra = QSharedPointer<QMultiMap<unsigned int, int>>::create();
        TriangleIndexFunctor<OrvoTopologyFunctor> topology;
        // The functor gets bare pointers; the shared pointers here keep the lists alive while it
        // fills them and are then handed to the mesh.
        topology.setOutput(records.data(), extra.data());
        topology.drawElements(GL_TRIANGLES, int(indices->size()), indices->constData());
        mesh->setEdgeTopology(records);
        mesh->setExtraTopology(extra);
    }
    mesh->setVertexArray(vertices);
    mesh->setIndexArray(indices);
    mesh->setNormalArray(normals);
    mesh->setColorArray(colors);
    mesh->setPickedFlags(QSharedPointer<QList<QVector2D>>::create(indices->size(), QVector2D(0, 0)));
    mesh->updateBoundingBox();
    return mesh;
}

QSharedPointer<OrvoModelInstance> instanceOf(const MeshFileHelpers::IndexedMesh& mesh, bool withTopology)
{
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(preparedMesh(mesh, withTopology));
    return instance;
}

QSharedPointer<OrvoSupportInstance> supportPart(const QVector3D& lo, const QVector3D& hi, int kind)
{
    const MeshFileHelpers::IndexedMesh box = MeshFileHelpers::cubeMesh(lo, hi);
    const spOrvoModelData lists = preparedMesh(box, false);
    auto data = QSharedPointer<OrvoSupportData>::create();
    // Each list is copied, so the part shares none with the temporary model mesh.
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(*lists->vertexArray()));
    data->setIndexArray(QSharedPointer<QList<uint>>::create(*lists->indexArray()));
    data->setNormalArray(QSharedPointer<QList<QVector3D>>::create(*lists->normalArray()));
    data->setColorArray(QSharedPointer<QList<QVector4D>>::create(*lists->colorArray()));
    auto record = spOrvoSupportPoint::create();
    record->type = kind;
    auto part = QSharedPointer<OrvoSupportInstance>::create();
    part->setSupportPoint(record);
    part->addChild(data);
    return part;
}

namespace {

QVector3D onCircle(float radius, int segments, int s, float z)
{
    // The modulo makes step s = segments give exactly the point of step 0, with no rounding gap at
    // the seam.
    const double phi = 2.0 * M_PI * double(s % segments) / double(segments);
    return QVector3D(float(radius * std::cos(phi)), float(radius * std::sin(phi)), z);
}

// Outward, counter-clockwise side quads between consecutive rings.
void appendSides(MeshFileHelpers::IndexedMesh& mesh, int segments, int rings, int gap)
{
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Callers that want a closed side pass -1, which no segment number equals.
            if (s == gap)
                continue;
            // a and b lie on ring r, d and c above them. With 4 segments, s = 3 on the first ring
            // gives a = 3, b = 0, c = 4, d = 7, so the last quad closes on the first corner.
            const unsigned a = unsigned(r * segments + s), b = unsigned(r * segments + (s + 1) % segments);
            const unsigned c = b + unsigned(segments), d = a + unsigned(segments);
            mesh.indices.append({a, b, c, a, c, d});
        }
    }
}

}  // namespace

MeshFileHelpers::IndexedMesh prismMesh(const QList<QVector2D>& outline, const QList<float>& rings)
{
    MeshFileHelpers::IndexedMesh mesh;
    const int segments = int(outline.size());
    for (float z : rings)
        for (const QVector2D& p : outline)
            mesh.vertices.append(QVector3D(p.x(), p.y(), z));
    appendSides(mesh, segments, int(rings.size()), -1);
    // The two cap centres follow all ring vertices. Four corners on two rings fill 0 to 7, so
    // bottom is 8, top is 9 and the top ring starts at 4.
    const unsigned bottom = unsigned(mesh.vertices.size());
    mesh.vertices.append(QVector3D(0, 0, rings.first()));
    const unsigned top = bottom + 1;
    mesh.vertices.append(QVector3D(0, 0, rings.last()));
    const unsigned topRing = unsigned((rings.size() - 1) * segments);
    for (int s = 0; s < segments; ++s) {
        const unsigned a = unsigned(s), b = unsigned((s + 1) % segments);
        // The bottom fan runs the other way round from the top one, so that its normals point
        // down.
        mesh.indices.append({bottom, b, a});
        mesh.indices.append({top, topRing + a, topRing + b});
    }
    return mesh;
}

MeshFileHelpers::IndexedMesh cylinderMesh(float radius, int segments, const QList<float>& rings)
{
    QList<QVector2D> outline;
    for (int s = 0; s < segments; ++s)
        outline.append(onCircle(radius, segments, s, 0.0f).toVector2D());
    return prismMesh(outline, rings);
}

MeshFileHelpers::IndexedMesh openTubeMesh(float radius, int segments, float height, int gap)
{
    MeshFileHelpers::IndexedMesh mesh;
    for (float z : {0.0f, height})
        for (int s = 0; s < segments; ++s)
            mesh.vertices.append(onCircle(radius, segments, s, z));
    appendSides(mesh, segments, 2, gap);
    return mesh;
}

QMatrix4x4 sideWindowMatrix()
{
    // Written as the map from window to scene, which is easier to state, and then inverted. Pixel
    // (3, 7) at depth 0.5 goes to scene (3, 0, 7), as y is 200 * 0.5 - 100.
    QMatrix4x4 toScene;
    toScene.setColumn(0, QVector4D(1, 0, 0, 0));
    toScene.setColumn(1, QVector4D(0, 0, 1, 0));
    toScene.setColumn(2, QVector4D(0, 200, 0, 0));
    toScene.setColumn(3, QVector4D(0, -100, 0, 1));
    return toScene.inverted();
}

bool waitForRayTrees(OrvoWorldView& view, int milliseconds)
{
    return TestEnvironment::waitFor(
        [&] {
            view.requestRayTrees();
            // Stays true when there are no instances, so an empty scene counts as ready. Children
            // that are not model meshes are passed over.
            bool all = true;
            for (OrvoModelInstance* instance : OrvoModelInstanceManager::instance().instances()) {
                for (const spOrvoNode& child : instance->getChildren()) {
                    if (auto* mesh = dynamic_cast<OrvoModelData*>(child.data()))
                        all = all && mesh->rayTree() != nullptr;
                }
            }
            return all;
        },
        milliseconds);
}

}  // namespace pickfixture
