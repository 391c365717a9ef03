/*
 * A traversal over all children stores the support mesh it reaches, without descending further.
 */
#include "supports/OrvoCollectSupportDataVisitor.h"

#include "scene/OrvoSupportData.h"

OrvoCollectSupportDataVisitor::OrvoCollectSupportDataVisitor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
{
}

void OrvoCollectSupportDataVisitor::apply(OrvoSupportData& node)
{
    m_data = &node;
}
