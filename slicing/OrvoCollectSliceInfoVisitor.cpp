/*
 * Walks the scene with a stack of matrices: an instance node pushes its own matrix around the
 * traversal of its children, and a mesh node below it reads the top one. Each mesh becomes a part
 * first; depending on the mode the part is stored as it is or turned into a cut entry at once
 * through entryOf().
 */
#include "slicing/OrvoCollectSliceInfoVisitor.h"

#include "printer/OrvoPrinterConfigFormat.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"

OrvoCollectSliceInfoVisitor::OrvoCollectSliceInfoVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
    // The identity stays at the bottom, so topMatrix() has an element even for a mesh that stands
    // under no instance.
    m_matrixStack.append(QMatrix4x4());
}

void OrvoCollectSliceInfoVisitor::reset()
{
    // Only the gathered results are cleared. The z scale and the record-only mode carry over to
    // the next traversal.
    OrvoNodeVistor::reset();
    models.clear();
    supports.clear();
    parts.clear();
    supportParts.clear();
    defective = false;
    supportFailed = false;
}

void OrvoCollectSliceInfoVisitor::setZScale(float scale)
{
    m_zScale = OrvoPrinterConfigFormat::limitOffsetZ(scale);
}

QVector3D OrvoCollectSliceInfoVisitor::toSliceFrame(const QVector3D& world) const
{
    // With a scale of 1.02, a point at world z 10 is cut at z 10.2; x and y stay as they are.
    return QVector3D(world.x(), world.y(), world.z() * m_zScale);
}

QSharedPointer<QList<QVector3D>> OrvoCollectSliceInfoVisitor::mapVertices(const QList<QVector3D>& vertices,
                                                                           const QMatrix4x4& localToWorld) const
{
    auto mapped = QSharedPointer<QList<QVector3D>>::create();
    mapped->reserve(vertices.size());
    for (const QVector3D& v : vertices)
        mapped->append(toSliceFrame(localToWorld.map(v)));
    return mapped;
}

void OrvoCollectSliceInfoVisitor::apply(OrvoModelData& node)
{
    // A model mesh without topology or vertices is passed over without a mark, unlike a support
    // mesh, which sets supportFailed.
    const auto topology = node.getEdgeTopologyShared();
    if (!topology || topology->empty())
        return;
    OrvoSliceScenePart part;
    part.vertices = node.vertexListCopy();
    if (part.vertices.isEmpty())
        return;
    part.localToWorld = topMatrix();
    part.topology = topology;
    // The mirror flags belong to the instance, not to the mesh, so a mesh outside an instance
    // counts as not reversed.
    part.reversed = m_currentInstance && OrvoModelInstance::reversesWinding(m_currentInstance->getMirrorFlags());
    if (m_recordOnly)
        parts.append(part);
    else
        models.append(entryOf(part));
}

OrvoSliceCutEntry OrvoCollectSliceInfoVisitor::entryOf(const OrvoSliceScenePart& part) const
{
    OrvoSliceCutEntry entry;
    // Both modes end in this mapping, so a part recorded now and mapped later matches a direct
    // entry only if the mapping visitor has the same z scale.
    entry.vertices = mapVertices(part.vertices, part.localToWorld);
    entry.topology = part.topology;
    entry.reversed = part.reversed;
    return entry;
}

void OrvoCollectSliceInfoVisitor::apply(OrvoModelInstance& node)
{
    // The enclosing instance is put back at the end, so that meshes visited after a nested
    // instance take their mirror flags from the right one.
    OrvoModelInstance* outer = m_currentInstance;
    m_currentInstance = &node;
    // A copy is changed and pushed, which leaves the enclosing matrix intact for the siblings once
    // this one is removed.
    QMatrix4x4 matrix = topMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_matrixStack.append(matrix);
    traverse(node);
    if (node.isDefective())
        defective = true;
    m_matrixStack.removeLast();
    m_currentInstance = outer;
}

void OrvoCollectSliceInfoVisitor::apply(OrvoSupportInstance& node)
{
    QMatrix4x4 matrix = topMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_matrixStack.append(matrix);
    traverse(node);
    m_matrixStack.removeLast();
}

// Support meshes go through the same slicing frame as the models (z stretch
// included), so the tips stay on the model they hold; they are never mirrored.
void OrvoCollectSliceInfoVisitor::apply(OrvoSupportData& node)
{
    const QSharedPointer<OrvoSupportData::VertexList> vertices = node.vertexArrayShared();
    const QSharedPointer<OrvoSupportData::EdgeTopology> topology = node.topologyShared();
    if (!vertices || vertices->isEmpty() || !topology || topology->empty() || node.isEmpty()) {
        supportFailed = true;
        return;
    }
    OrvoSliceScenePart part;
    part.vertices = *vertices;
    part.localToWorld = topMatrix();
    part.topology = topology;
    part.reversed = false;
    if (m_recordOnly)
        supportParts.append(part);
    else
        supports.append(entryOf(part));
}
