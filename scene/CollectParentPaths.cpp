/*
 * Climbs through the parents until a node has none or is the halt node, then records the path.
 */
#include "scene/CollectParentPaths.h"

CollectParentPaths::CollectParentPaths(OrvoNode* haltNode)
    : OrvoNodeVistor(TRAVERSE_PARENTS)
    , m_haltNode(haltNode)
{
}

void CollectParentPaths::apply(OrvoNode& node)
{
    if (node.getNumParents() > 0 && &node != m_haltNode)
        traverse(node);
    else
        m_nodePaths.push_back(getNodePath());
}
