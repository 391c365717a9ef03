/*
 * Keeps an ordered list of shared child pointers and tells each child which groups hold it. Visits
 * and bounds run through that list in order. Each edit changes the list, adjusts the child's
 * parent record and marks the bound dirty, and these three must stay together or cached bounds go
 * stale.
 */
#include "scene/OrvoGroup.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/detail/OrvoSceneLog.h"

#include <algorithm>

OrvoGroup::OrvoGroup() = default;

OrvoGroup::OrvoGroup(const OrvoGroup& other)
    : OrvoNode(other)
    , m_children(other.m_children)
{
    for (const spOrvoNode& child : m_children)
        child->addParent(this);
}

OrvoGroup::~OrvoGroup()
{
    // Children may live on through other owners, so they must not keep a pointer to a destroyed
    // group.
    for (const spOrvoNode& child : m_children)
        child->removeParent(this);
}

void OrvoGroup::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoGroup::traverse(OrvoNodeVistor& nv)
{
    traverseChildren(nv);
}

void OrvoGroup::traverseChildren(OrvoNodeVistor& nv)
{
    // Index loop: a visitor may add children while it walks.
    for (size_t i = 0; i < m_children.size(); ++i) {
        // A copy of the pointer, since a visitor that changes the list could move the entry or
        // release the child during accept.
        const spOrvoNode child = m_children[i];
        child->accept(nv);
    }
}

OrvoBoundingBox OrvoGroup::computeBound(const QMatrix4x4& matrix) const
{
    OrvoBoundingBox box;
    for (const spOrvoNode& child : m_children) {
        const OrvoBoundingBox childBox = child->computeBound(matrix);
        // An empty child must not stretch the box; with no valid child the result stays empty.
        if (childBox.valid())
            box.expandBy(childBox);
    }
    return box;
}

bool OrvoGroup::addChild(const spOrvoNode& child)
{
    if (!child)
        return false;
    // There is no check for duplicates: a child added twice has two entries and is visited twice.
    m_children.push_back(child);
    dirtyBound();
    child->addParent(this);
    return true;
}

bool OrvoGroup::insertChildFront(const spOrvoNode& child)
{
    if (!child)
        return false;
    m_children.insert(m_children.begin(), child);
    dirtyBound();
    child->addParent(this);
    return true;
}

bool OrvoGroup::removeChild(const spOrvoNode& child)
{
    return removeChild(child.data());
}

bool OrvoGroup::removeChild(const OrvoNode* child)
{
    // Finds the first matching entry only, so a child held twice keeps its second place in the
    // list.
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [child](const spOrvoNode& c) { return c.data() == child; });
    if (it == m_children.end())
        return false;
    // Keep the child alive until it has been unregistered.
    const spOrvoNode keep = *it;
    keep->removeParent(this);
    m_children.erase(it);
    dirtyBound();
    return true;
}

bool OrvoGroup::removeChildren(unsigned pos, unsigned count)
{
    const size_t size = m_children.size();
    if (pos >= size || count == 0)
        return false;
    // Widened before adding, so a huge count does not wrap where size_t is wider than unsigned.
    // With 5 children, position 3 and count 4 give 7, which is trimmed to 5 and removes the last
    // two.
    size_t end = size_t(pos) + count;
    if (end > size) {
        qCDebug(lcScene) << "More children to remove, trimming just to end of child list.";
        end = size;
    }
    // Unregisters the whole range first, because the erase may destroy children that have no other
    // owner.
    for (size_t i = pos; i < end; ++i)
        m_children[i]->removeParent(this);
    m_children.erase(m_children.begin() + pos, m_children.begin() + end);
    dirtyBound();
    return true;
}

bool OrvoGroup::containsNode(const spOrvoNode& node) const
{
    return containsNode(node.data());
}

// Compares addresses among direct children only and does not search deeper; null is never found,
// as adding refuses it.
bool OrvoGroup::containsNode(const OrvoNode* node) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [node](const spOrvoNode& c) { return c.data() == node; });
}
