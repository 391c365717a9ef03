#include "slicing/OrvoCollectSliceInfoVisitor.h"

#include "printer/OrvoPrinterConfigFormat.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

OrvoCollectSliceInfoVisitor::OrvoCollectSliceInfoVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
    m_matrixStack.append(QMatrix4x4());
}

void OrvoCollectSliceInfoVisitor::reset()
{
    OrvoNodeVistor::reset();
    models.clear();
    supports.clear();
    defective = false;
}

void OrvoCollectSliceInfoVisitor::setZScale(float scale)
{
    m_zScale = OrvoPrinterConfigFormat::limitOffsetZ(scale);
}

QVector3D OrvoCollectSliceInfoVisitor::toSliceFrame(const QVector3D& world) const
{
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
    const auto vertices = node.vertexArrayShared();
    const auto topology = node.getEdgeTopologyShared();
    if (!vertices || !topology || topology->empty())
        return;
    OrvoSliceCutEntry entry;
    entry.vertices = mapVertices(*vertices, topMatrix());
    entry.topology = topology;
    entry.reversed = m_currentInstance && OrvoModelInstance::reversesWinding(m_currentInstance->getMirrorFlags());
    models.append(entry);
}

void OrvoCollectSliceInfoVisitor::apply(OrvoModelInstance& node)
{
    OrvoModelInstance* outer = m_currentInstance;
    m_currentInstance = &node;
    QMatrix4x4 matrix = topMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_matrixStack.append(matrix);
    traverse(node);
    if (node.isDefective())
        defective = true;
    m_matrixStack.removeLast();
    m_currentInstance = outer;
}
