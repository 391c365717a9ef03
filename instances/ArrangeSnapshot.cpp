/*
 * Copies the pose and mesh lists of models into snapshots and does the placement maths on those
 * copies. A snapshot comes either from one instance or from the whole scene, and both ways end in
 * snapshotOver. The matrix methods build on linearPart, which leaves the position out, so
 * dropToFloor can work out a height independent of where the model stands.
 */
#include "instances/ArrangeSnapshot.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCollectSceneInfoVistor.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QHash>

#include <algorithm>
#include <cmath>

QMatrix4x4 ArrangeSnapshot::linearPart() const
{
    QMatrix4x4 matrix;
    if (mirrorFlags & OrvoModelInstance::MirrorX)
        matrix.setColumn(0, QVector4D(-1.0f, 0.0f, 0.0f, 0.0f));
    if (mirrorFlags & OrvoModelInstance::MirrorY)
        matrix.setColumn(1, QVector4D(0.0f, -1.0f, 0.0f, 0.0f));
    if (mirrorFlags & OrvoModelInstance::MirrorZ)
        matrix.setColumn(2, QVector4D(0.0f, 0.0f, -1.0f, 0.0f));
    // rotate and scale multiply on the right, so a vertex is scaled first, then turned, and
    // mirrored last. The mirror columns have to be set before this, as setColumn would overwrite
    // part of the product.
    matrix.rotate(rotation);
    matrix.scale(scale);
    return matrix;
}

QMatrix4x4 ArrangeSnapshot::localToWorld() const
{
    QMatrix4x4 matrix;
    matrix.translate(position);
    return matrix * linearPart();
}

void ArrangeSnapshot::dropToFloor()
{
    if (!vertices || vertices->isEmpty())
        return;
    const QMatrix4x4 m = linearPart();
    double lowest = 0.0;
    bool any = false;
    for (const QVector3D& v : *vertices) {
        // Just the third row is needed for the height. The current position is not in it, so
        // calling this twice gives the same result.
        const double z = double(m(2, 0)) * v.x() + double(m(2, 1)) * v.y() + double(m(2, 2)) * v.z();
        // NaN and infinite heights are skipped. The first finite one replaces the initial 0, so a
        // mesh lying wholly above zero is lowered too: heights 3 and 5 give a position z of -3,
        // and a lowest height of -2.5 gives 2.5.
        if (std::isfinite(z)) {
            lowest = any ? std::min(lowest, z) : z;
            any = true;
        }
    }
    if (any)
        position.setZ(float(-lowest));
}

namespace {

ArrangeSnapshot snapshotOver(OrvoModelInstance& instance, const OrvoModelData* mesh)
{
    ArrangeSnapshot snapshot;
    snapshot.instance = &instance;
    snapshot.position = instance.getPosition();
    snapshot.rotation = instance.getAttitude();
    snapshot.scale = instance.getScale();
    snapshot.mirrorFlags = instance.getMirrorFlags();
    if (mesh) {
        // Shared pointers keep the lists alive for as long as the snapshot exists. Without a mesh
        // both stay null, which dropToFloor accepts by doing nothing.
        snapshot.vertices = mesh->vertexArrayShared();
        snapshot.normals = mesh->normalArrayShared();
    }
    return snapshot;
}

}  // namespace

ArrangeSnapshot ArrangeSnapshot::of(OrvoModelInstance& instance)
{
    OrvoCollectSceneInfoVistor collect;
    instance.accept(collect);
    const OrvoCollectSceneInfoVistor::MeshMap meshes = collect.getResult();
    return snapshotOver(instance, meshes.isEmpty() ? nullptr : meshes.firstKey());
}

ArrangeSnapshotList ArrangeSnapshot::ofScene(const OrvoModelInstanceManager& manager)
{
    ArrangeSnapshotList snapshots;
    const QSharedPointer<OrvoGroup> root = manager.rootGroup();
    if (!root)
        return snapshots;
    // The visitor finds what the root shows; the records give the order.
    OrvoCollectSceneInfoVistor collect;
    root->accept(collect);
    const OrvoCollectSceneInfoVistor::MeshMap meshes = collect.getResult();
    QHash<OrvoModelInstance*, OrvoModelData*> meshOf;
    for (auto it = meshes.constBegin(); it != meshes.constEnd(); ++it) {
        for (OrvoModelInstance* instance : it.value()) {
            // An instance found under several meshes keeps the first one in map order.
            if (!meshOf.contains(instance))
                meshOf.insert(instance, it.key());
        }
    }
    // A model must be both in the visible records and found by the visitor to get a snapshot.
    for (const QSharedPointer<OrvoModelInstance>& instance : manager.visibleInstances()) {
        if (instance && meshOf.contains(instance.data()))
            snapshots.append(snapshotOver(*instance, meshOf.value(instance.data())));
    }
    return snapshots;
}
