#pragma once

#include "scene/OrvoNode.h"

#include <cstdint>

class OrvoBillBoard;
class OrvoDrawable;
class OrvoGroup;
class OrvoGumLineData;
class OrvoGumLineInstance;
class OrvoModelData;
class OrvoModelInstance;
class OrvoRenderInstancePickedVistor;
class OrvoRenderSceneVistor;
class OrvoSupportBase;
class OrvoSupportBody;
class OrvoSupportData;
class OrvoSupportFoot;
class OrvoSupportHead;
class OrvoSupportInstance;
class OrvoSupportJoint;
class OrvoTouchSupportInstance;
class OrvoTrackBall;
class OrvoTransform;
class OrvoUpdateVisitor;

// Double-dispatch visitor: a node's accept calls the apply overload of its own
// class; each overload falls back to the one of the base class.
class OrvoNodeVistor
{
public:
    enum TraversalMode {
        TRAVERSE_NONE = 0,
        TRAVERSE_PARENTS = 1,
        TRAVERSE_ALL_CHILDREN = 2,
    };

    // Enters a node into the path for the lifetime of the entry.
    class PathEntry
    {
    public:
        PathEntry(OrvoNodeVistor& nv, OrvoNode* node);
        ~PathEntry();
        PathEntry(const PathEntry&) = delete;
        PathEntry& operator=(const PathEntry&) = delete;

    private:
        OrvoNodeVistor& m_visitor;
    };

    explicit OrvoNodeVistor(int traversalMode = TRAVERSE_NONE);
    virtual ~OrvoNodeVistor();
    OrvoNodeVistor(const OrvoNodeVistor&) = delete;
    OrvoNodeVistor& operator=(const OrvoNodeVistor&) = delete;

    virtual OrvoRenderSceneVistor* asRenderSceneVisitor();
    virtual OrvoRenderInstancePickedVistor* asRenderInstancePickedVisitor();
    virtual OrvoUpdateVisitor* asUpdateVisitor();
    virtual void reset();

    virtual void apply(OrvoGumLineData& node);
    virtual void apply(OrvoGumLineInstance& node);
    virtual void apply(OrvoSupportJoint& node);
    virtual void apply(OrvoSupportBase& node);
    virtual void apply(OrvoSupportFoot& node);
    virtual void apply(OrvoSupportBody& node);
    virtual void apply(OrvoSupportHead& node);
    virtual void apply(OrvoTouchSupportInstance& node);
    virtual void apply(OrvoSupportData& node);
    virtual void apply(OrvoSupportInstance& node);
    virtual void apply(OrvoBillBoard& node);
    virtual void apply(OrvoTrackBall& node);
    virtual void apply(OrvoModelData& node);
    virtual void apply(OrvoDrawable& node);
    virtual void apply(OrvoModelInstance& node);
    virtual void apply(OrvoTransform& node);
    virtual void apply(OrvoGroup& node);
    virtual void apply(OrvoNode& node);

    // Continues in the visitor's mode: parents ascend, children traverse.
    void traverse(OrvoNode& node);

    int getTraversalMode() const { return m_traversalMode; }
    void setTraversalMode(int mode) { m_traversalMode = mode; }
    uint32_t getTraversalMask() const { return m_traversalMask; }
    void setTraversalMask(uint32_t mask) { m_traversalMask = mask; }
    bool validNodeMask(const OrvoNode& node) const
    {
        return (node.getNodeMask() & m_traversalMask) != 0;
    }

    const OrvoNodePath& getNodePath() const { return m_nodePath; }
    // While ascending the node goes in front, so the path still reads from the root down.
    void pushOntoNodePath(OrvoNode* node);
    void popFromNodePath();

private:
    uint32_t m_traversalMask = 0xFFFFFFFFu;
    int m_traversalMode;
    OrvoNodePath m_nodePath;
};
