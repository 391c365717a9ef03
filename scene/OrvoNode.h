#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <vector>

class OrvoGroup;
class OrvoNode;
class OrvoNodeVistor;
class OrvoNodeCallBack;
class OrvoStateSet;

using OrvoNodePath = std::vector<OrvoNode*>;
using OrvoNodePathList = std::vector<OrvoNodePath>;

// Base of every scene-graph node. Groups own nodes through shared pointers; a
// node only knows its parents by raw pointer.
class OrvoNode
{
public:
    using ParentList = std::vector<OrvoGroup*>;

    OrvoNode();
    // Copies bound, mask and name; parents, state set and callback stay behind
    // (the group that adopts the copy registers itself).
    OrvoNode(const OrvoNode& other);
    OrvoNode& operator=(const OrvoNode&) = delete;
    virtual ~OrvoNode();

    virtual void accept(OrvoNodeVistor& nv);
    // Lets every parent accept the visitor, in adoption order.
    virtual void ascend(OrvoNodeVistor& nv);
    virtual void traverse(OrvoNodeVistor& nv);
    // Bound of the node with the matrix applied; empty for a plain node.
    virtual OrvoBoundingBox computeBound(const QMatrix4x4& matrix) const;

    // Cached bound in the parent's coordinates, recomputed when stale.
    OrvoBoundingBox getBound() const;
    bool isBoundValid() const { return m_boundValid; }
    // Marks this node and every ancestor stale.
    void dirtyBound();
    // Marks every ancestor stale, leaving this node's own cache alone.
    void dirtyParentBounds();

    void addParent(OrvoGroup* parent);
    void removeParent(OrvoGroup* parent);
    const ParentList& getParents() const { return m_parents; }
    unsigned getNumParents() const { return static_cast<unsigned>(m_parents.size()); }
    OrvoGroup* getParent(unsigned i) const { return m_parents[i]; }

    const QSharedPointer<OrvoStateSet>& getStateSet() const { return m_stateSet; }
    QSharedPointer<OrvoStateSet> getOrCreateStateSet();
    void setStateSet(const QSharedPointer<OrvoStateSet>& stateSet);

    // One path per route from a root (or the halt node) down to this node.
    OrvoNodePathList getParentalNodePaths(OrvoNode* haltNode = nullptr);
    // The first of those paths, root first, into path (emptied first); empty
    // for a node without parents that is not a root either.
    void firstParentalNodePath(OrvoNodePath& path);

    uint32_t getNodeMask() const { return m_nodeMask; }
    void setNodeMask(uint32_t mask) { m_nodeMask = mask; }
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QSharedPointer<OrvoNodeCallBack>& getUpdateCallback() const { return m_updateCallback; }
    void setUpdateCallback(const QSharedPointer<OrvoNodeCallBack>& callback) { m_updateCallback = callback; }

protected:
    // For subclasses that keep a cached bound current themselves (a translated
    // transform shifts its box instead of recomputing it).
    void shiftCachedBound(const QVector3D& offset) { m_bound.translate(offset); }

private:
    void invalidateAncestors();

    mutable OrvoBoundingBox m_bound;
    mutable bool m_boundValid = false;
    uint32_t m_nodeMask = 0xFFFFFFFFu;
    ParentList m_parents;
    QString m_name;
    QSharedPointer<OrvoStateSet> m_stateSet;
    QSharedPointer<OrvoNodeCallBack> m_updateCallback;
};

using spOrvoNode = QSharedPointer<OrvoNode>;
