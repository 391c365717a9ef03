#pragma once

#include "scene/OrvoNode.h"

#include <vector>

// A node that owns an ordered list of children and draws them in that order.
class OrvoGroup : public OrvoNode
{
public:
    using ChildList = std::vector<spOrvoNode>;

    OrvoGroup();
    // Shares the children; the copy registers itself as their parent so that a
    // change below reaches its cached bound too.
    OrvoGroup(const OrvoGroup& other);
    ~OrvoGroup() override;

    void accept(OrvoNodeVistor& nv) override;
    void traverse(OrvoNodeVistor& nv) override;
    OrvoBoundingBox computeBound(const QMatrix4x4& matrix) const override;

    bool addChild(const spOrvoNode& child);
    bool insertChildFront(const spOrvoNode& child);
    bool removeChild(const spOrvoNode& child);
    bool removeChild(const OrvoNode* child);
    bool removeChildren(unsigned pos, unsigned count);
    bool containsNode(const spOrvoNode& node) const;
    bool containsNode(const OrvoNode* node) const;

    unsigned getNumChildren() const { return static_cast<unsigned>(m_children.size()); }
    const spOrvoNode& getChild(unsigned i) const { return m_children[i]; }
    const ChildList& getChildren() const { return m_children; }

protected:
    // The plain traversal, for subclasses whose traverse does more.
    void traverseChildren(OrvoNodeVistor& nv);

private:
    ChildList m_children;
};

using spOrvoGroup = QSharedPointer<OrvoGroup>;
