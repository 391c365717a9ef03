/*
 * Appends mesh vertices, mapped by the matrix of the instance above them, to one list. Points of a
 * second mesh follow those of the first, so vertex numbers index the list directly only for the
 * first mesh.
 */
#include "supports/OrvoTransformToWorldPointVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

namespace {

// Vertices copied between two looks at the cancel flag.
constexpr qsizetype kWorldPointPoll = 1 << 14;

}  // namespace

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
    const OrvoModelData::VertexList& list = *vertices;
    m_worldPoints.reserve(m_worldPoints.size() + list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Looks at the flag at vertex 0 and then every 16384: for 40000 vertices at 0, 16384 and
        // 32768.
        if (i % kWorldPointPoll == 0 && m_cancel && m_cancel->load()) {
            m_cancelled = true;
            return;
        }
        m_worldPoints.append(m_matrix.map(list[i]));
    }
}
