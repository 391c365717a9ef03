/*
 * Wraps the traversal of its children in a state set carrying the clip plane, for render visitors
 * only; other visitors, or an all-zero plane, get the plain group traversal.
 */
#include "scene/OrvoClipNode.h"

#include "scene/OrvoRenderSceneVistor.h"

OrvoClipNode::OrvoClipNode()
    : m_clipStateSet(spOrvoStateSet::create())
{
}

OrvoClipNode::~OrvoClipNode() = default;

void OrvoClipNode::traverse(OrvoNodeVistor& nv)
{
    OrvoRenderSceneVistor* renderer = nv.asRenderSceneVisitor();
    if (!renderer || m_clipPlane.isNull()) {
        OrvoGroup::traverse(nv);
        return;
    }
    // Set on each traversal, so a plane changed since the last one takes effect.
    m_clipStateSet->addUniform(spOrvoUniform::create(QStringLiteral("u_clipPlane"), m_clipPlane),
                               OrvoStateAttribute::ON);
    renderer->pushStateSet(m_clipStateSet.data());
    OrvoGroup::traverse(nv);
    renderer->popStateSet();
}
