#include "scene/OrvoNode.h"

#include "scene/CollectParentPaths.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoNodeCallBack.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoStateSet.h"

#include <algorithm>

OrvoNode::OrvoNode() = default;

OrvoNode::OrvoNode(const OrvoNode& other)
    : m_bound(other.m_bound)
    , m_boundValid(other.m_boundValid)
    , m_nodeMask(other.m_nodeMask)
    , m_name(other.m_name)
{
}

OrvoNode::~OrvoNode() = default;

void OrvoNode::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoNode::ascend(OrvoNodeVistor& nv)
{
    // Copy: a visitor may change the parent list while we walk it.
    const ParentList parents = m_parents;
    for (OrvoGroup* parent : parents)
        parent->accept(nv);
}

void OrvoNode::traverse(OrvoNodeVistor&)
{
}

OrvoBoundingBox OrvoNode::computeBound(const QMatrix4x4&) const
{
    return OrvoBoundingBox();
}

OrvoBoundingBox OrvoNode::getBound() const
{
    if (!m_boundValid) {
        m_bound.init();
        const OrvoBoundingBox computed = computeBound(QMatrix4x4());
        if (computed.valid())
            m_bound.expandBy(computed);
        m_boundValid = true;
    }
    return m_bound;
}

void OrvoNode::dirtyBound()
{
    m_boundValid = false;
    invalidateAncestors();
}

void OrvoNode::dirtyParentBounds()
{
    invalidateAncestors();
}

void OrvoNode::invalidateAncestors()
{
    // Walk all the way up even through nodes that are already stale: a group's
    // bound is computed without marking its children current, so a stale child
    // can sit below a current ancestor and must still pass the change on.
    for (OrvoGroup* parent : m_parents)
        parent->dirtyBound();
}

void OrvoNode::addParent(OrvoGroup* parent)
{
    m_parents.push_back(parent);
}

void OrvoNode::removeParent(OrvoGroup* parent)
{
    const auto it = std::find(m_parents.begin(), m_parents.end(), parent);
    if (it != m_parents.end())
        m_parents.erase(it);
}

QSharedPointer<OrvoStateSet> OrvoNode::getOrCreateStateSet()
{
    if (!m_stateSet)
        m_stateSet = QSharedPointer<OrvoStateSet>::create();
    return m_stateSet;
}

void OrvoNode::setStateSet(const QSharedPointer<OrvoStateSet>& stateSet)
{
    if (m_stateSet != stateSet)
        m_stateSet = stateSet;
}

OrvoNodePathList OrvoNode::getParentalNodePaths(OrvoNode* haltNode)
{
    CollectParentPaths collector(haltNode);
    accept(collector);
    return collector.nodePaths();
}

void OrvoNode::firstParentalNodePath(OrvoNodePath& path)
{
    path.clear();
    const OrvoNodePathList paths = getParentalNodePaths();
    if (!paths.empty())
        path = paths.front();
}
