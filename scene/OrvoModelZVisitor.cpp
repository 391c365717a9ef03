#include "scene/OrvoModelZVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

OrvoModelZVisitor::OrvoModelZVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoModelZVisitor::apply(OrvoModelData& node)
{
    if (!box.valid())
        return;
    const float shift = (box.zMax() - box.zMin()) * 0.5f - (box.zMax() + box.zMin()) * 0.5f;
    if (!node.translateVertices(QVector3D(0.0f, 0.0f, shift)))
        return;
    // The stored box moved with the vertices; only a box never filled needs
    // the second pass over them.
    if (!node.getBoundingBox().valid())
        node.updateBoundingBox();
}

void OrvoModelZVisitor::apply(OrvoModelInstance& node)
{
    traverse(node);
}
