/*
 * Routes a node to the most specific handler that a visitor overrides, and tracks the path to it.
 * The default handlers climb the class chain one cast at a time down to the OrvoNode overload,
 * which continues the walk. An override that calls neither traverse nor a base overload therefore
 * ends the walk at that node. The traversal mode decides both the direction and which end of the
 * path grows.
 */
#include "scene/OrvoNodeVistor.h"

#include "scene/OrvoBillBoard.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoGumLineData.h"
#include "scene/OrvoGumLineInstance.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoTransform.h"


OrvoNodeVistor::PathEntry::PathEntry(OrvoNodeVistor& nv, OrvoNode* node)
    : m_visitor(nv)
{
    m_visitor.pushOntoNodePath(node);
}

// Tying the pop to scope exit keeps the path balanced even when a handler returns early or throws.
OrvoNodeVistor::PathEntry::~PathEntry()
{
    m_visitor.popFromNodePath();
}

OrvoNodeVistor::OrvoNodeVistor(int traversalMode)
    : m_traversalMode(traversalMode)
{
}

OrvoNodeVistor::~OrvoNodeVistor() = default;

OrvoRenderSceneVistor* OrvoNodeVistor::asRenderSceneVisitor()
{
    return nullptr;
}

OrvoRenderInstancePickedVistor* OrvoNodeVistor::asRenderInstancePickedVisitor()
{
    return nullptr;
}

OrvoUpdateVisitor* OrvoNodeVistor::asUpdateVisitor()
{
    return nullptr;
}

void OrvoNodeVistor::reset()
{
}

// The cast picks the overload, yet the call stays virtual. A foot goes to OrvoSupportInstance,
// OrvoTransform, OrvoGroup, then OrvoNode, stopping at the first one overridden.
void OrvoNodeVistor::apply(OrvoGumLineData& node) { apply(static_cast<OrvoDrawable&>(node)); }
void OrvoNodeVistor::apply(OrvoGumLineInstance& node) { apply(static_cast<OrvoTransform&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportJoint& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportBase& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportFoot& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportBody& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportHead& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoTouchSupportInstance& node) { apply(static_cast<OrvoSupportInstance&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportData& node) { apply(static_cast<OrvoDrawable&>(node)); }
void OrvoNodeVistor::apply(OrvoSupportInstance& node) { apply(static_cast<OrvoTransform&>(node)); }
void OrvoNodeVistor::apply(OrvoBillBoard& node) { apply(static_cast<OrvoDrawable&>(node)); }
void OrvoNodeVistor::apply(OrvoTrackBall& node) { apply(static_cast<OrvoDrawable&>(node)); }

void OrvoNodeVistor::apply(OrvoModelData& node) { apply(static_cast<OrvoDrawable&>(node)); }

void OrvoNodeVistor::apply(OrvoDrawable& node) { apply(static_cast<OrvoNode&>(node)); }

void OrvoNodeVistor::apply(OrvoModelInstance& node) { apply(static_cast<OrvoTransform&>(node)); }

void OrvoNodeVistor::apply(OrvoTransform& node) { apply(static_cast<OrvoGroup&>(node)); }
void OrvoNodeVistor::apply(OrvoGroup& node) { apply(static_cast<OrvoNode&>(node)); }
void OrvoNodeVistor::apply(OrvoNode& node) { traverse(node); }

void OrvoNodeVistor::traverse(OrvoNode& node)
{
    // With TRAVERSE_NONE neither branch runs, so only the node that accepted the visitor is
    // handled.
    if (m_traversalMode == TRAVERSE_PARENTS)
        node.ascend(*this);
    else if (m_traversalMode == TRAVERSE_ALL_CHILDREN)
        node.traverse(*this);
}

void OrvoNodeVistor::pushOntoNodePath(OrvoNode* node)
{
    // Climbing from leaf C through B to root A gives [C], [B, C], [A, B, C].
    if (m_traversalMode == TRAVERSE_PARENTS)
        m_nodePath.insert(m_nodePath.begin(), node);
    else
        m_nodePath.push_back(node);
}

void OrvoNodeVistor::popFromNodePath()
{
    // Popping an empty vector is undefined. The mode must be the same as at the matching push, or
    // the wrong end is removed.
    if (m_nodePath.empty())
        return;
    if (m_traversalMode == TRAVERSE_PARENTS)
        m_nodePath.erase(m_nodePath.begin());
    else
        m_nodePath.pop_back();
}
