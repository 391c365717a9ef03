#include "supports/OrvoTransformToWorldPointVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

OrvoTransformToWorldPointVisitor::OrvoTransformToWorldPointVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoTransformToWorldPointVisitor::apply(OrvoModelInstance& instance)
{
    m_instance = &instance;
    instance.computeLocalToWorldMatrix(m_matrix);
    traverse(instance);
}

void OrvoTransformToWorldPointVisitor::apply(OrvoModelData& mesh)
{
    const QSharedPointer<OrvoModelData::VertexList> vertices = mesh.vertexArrayShared();
    if (!vertices)
        return;
    m_worldPoints.reserve(m_worldPoints.size() + vertices->size());
    for (const QVector3D& v : std::as_const(*vertices))
        m_worldPoints.append(m_matrix.map(v));
}
