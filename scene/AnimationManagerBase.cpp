/*
 * Drives registered animations from the update traversal. Registering raises a flag; the next
 * update visit sees it through needsLink(), links the channels below the node and then calls the
 * subclass's update() with the visitor's time. The target set is derived from the animation list
 * and rebuilt whenever the list or the links change.
 */
#include "scene/AnimationManagerBase.h"

#include "scene/OrvoLinkVistor.h"
#include "scene/OrvoNode.h"
#include "scene/OrvoUpdateVisitor.h"

AnimationManagerBase::AnimationManagerBase() = default;
AnimationManagerBase::~AnimationManagerBase() = default;

void AnimationManagerBase::operator()(OrvoNode* node, OrvoNodeVistor* nv)
{
    OrvoUpdateVisitor* updateVisitor = nv ? nv->asUpdateVisitor() : nullptr;
    if (!updateVisitor)
        return;
    // Linking comes before the update, so a new animation already has its targets in the first
    // frame it runs.
    if (needsLink())
        link(node);
    update(updateVisitor->getTime());
}

void AnimationManagerBase::collectTargets()
{
    // Rebuilt from nothing, and as a set, so a target shared by several channels appears once.
    m_targets.clear();
    for (const QSharedPointer<OrvoAnimation>& animation : qAsConst(m_animations)) {
        for (const QSharedPointer<OrvoChannel>& channel : animation->getChannels()) {
            if (!channel)
                continue;
            const QSharedPointer<OrvoTarget> target = channel->getTarget();
            if (target)
                m_targets.insert(target);
        }
    }
}

void AnimationManagerBase::registerAnimation(const QSharedPointer<OrvoAnimation>& animation)
{
    if (!animation)
        return;
    m_needToLink = true;
    m_animations.append(animation);
    collectTargets();
}

void AnimationManagerBase::unregisterAnimation(const QSharedPointer<OrvoAnimation>& animation)
{
    const qsizetype at = m_animations.indexOf(animation);
    if (at >= 0)
        m_animations.removeAt(at);
    // A full rebuild, because a target of the removed animation may still be used by another one.
    collectTargets();
}

void AnimationManagerBase::link(OrvoNode* node)
{
    if (node) {
        OrvoLinkVistor linker(m_animations);
        node->accept(linker);
    }
    // Lowered so that the subtree is walked once per batch of registrations, not on every frame.
    m_needToLink = false;
    // Linking may have given channels targets they lacked when they were registered.
    collectTargets();
}

bool AnimationManagerBase::needsLink() const
{
    return m_needToLink && m_automaticLink;
}

bool AnimationManagerBase::isRegistered(const QSharedPointer<OrvoAnimation>& animation) const
{
    return animation && m_animations.contains(animation);
}
