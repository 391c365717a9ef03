/*
 * Offers a list of animations to the update callbacks of a subtree, searching each visited node's
 * callback chain before traversing on from it.
 */
#include "scene/OrvoLinkVistor.h"

#include "scene/AnimationUpdateCallbackBase.h"
#include "scene/OrvoNodeCallBack.h"

OrvoLinkVistor::OrvoLinkVistor(const QList<QSharedPointer<OrvoAnimation>>& animations)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_animations(animations)
{
}

void OrvoLinkVistor::apply(OrvoNode& node)
{
    linkCallbacksOf(node);
    traverse(node);
}

void OrvoLinkVistor::linkCallbacksOf(OrvoNode& node)
{
    for (QSharedPointer<OrvoNodeCallBack> callback = node.getUpdateCallback(); callback;
         callback = callback->getNestedCallback()) {
        auto* linkable = dynamic_cast<AnimationUpdateCallbackBase*>(callback.data());
        // Moves on to the nested callback, so a linkable one behind another kind is still found.
        if (!linkable)
            continue;
        for (const QSharedPointer<OrvoAnimation>& animation : qAsConst(m_animations))
            linkable->linkAnimation(animation.data());
    }
}
