/*
 * Keeps a plain, non-owning pointer that each mesh reached in the walk overwrites.
 */
#include "scene/OrvoCollectModelVisitor.h"

#include "scene/OrvoModelData.h"

OrvoCollectModelVisitor::OrvoCollectModelVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoCollectModelVisitor::apply(OrvoModelData& node)
{
    m_model = &node;
}
