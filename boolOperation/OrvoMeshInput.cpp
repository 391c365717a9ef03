/*
 * Vets model data before geometry code indexes into it, and gathers an instance's mesh by sending
 * visitors through it. The world copy ends in the same usability check that callers can run
 * themselves.
 */
#include "boolOperation/OrvoMeshInput.h"

#include "boolOperation/OrvoModelWorldCoordVisitor.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <cmath>

namespace OrvoMeshInput {

bool isUsable(const OrvoModelData& data)
{
    const QSharedPointer<OrvoModelData::VertexList> vertices = data.vertexArrayShared();
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    // An empty index list passes, as 0 % 3 is 0, so a caller that needs triangles must also ask
    // isEmpty.
    if (!vertices || !indices || indices->size() % 3 != 0)
        return false;
    for (const QVector3D& v : *vertices) {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
            return false;
    }
    const auto count = static_cast<unsigned long long>(vertices->size());
    for (unsigned int index : *indices) {
        // With 8 vertices the last valid index is 7, so 8 already fails.
        if (index >= count)
            return false;
    }
    return true;
}

bool isEmpty(const OrvoModelData& data)
{
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    return !indices || indices->size() < 3;
}

bool worldCopy(OrvoModelInstance& instance, OrvoModelData& out)
{
    OrvoModelWorldCoordVisitor visitor(OrvoModelWorldCoordVisitor::PositionsOnly);
    instance.accept(visitor);
    out.setVertexArray(visitor.vertices());
    out.setIndexArray(visitor.indices());
    // Both lists are already set by now, so on false out holds the rejected mesh.
    return isUsable(out);
}

OrvoModelData* modelDataOf(OrvoModelInstance& instance)
{
    OrvoCollectModelVisitor visitor;
    instance.accept(visitor);
    return visitor.getModelData();
}

}  // namespace OrvoMeshInput
