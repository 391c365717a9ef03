#pragma once

#include "scene/OrvoAnimation.h"
#include "scene/OrvoNodeCallBack.h"
#include "scene/OrvoTarget.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>

// The update callback that runs animations: it keeps the registered ones,
// links their channels to the named update callbacks below its node on the
// first update after a registration, then updates them at the traversal's time.
class AnimationManagerBase : public OrvoNodeCallBack
{
public:
    using AnimationList = QList<QSharedPointer<OrvoAnimation>>;
    using TargetSet = QSet<QSharedPointer<OrvoTarget>>;

    AnimationManagerBase();
    ~AnimationManagerBase() override;

    // Acts on update traversals only; the traversal below goes on by itself.
    void operator()(OrvoNode* node, OrvoNodeVistor* nv) override;

    // The linked targets of all registered channels (unlinked ones left out).
    virtual void collectTargets();
    virtual void registerAnimation(const QSharedPointer<OrvoAnimation>& animation);
    // Leaves the playing layers alone: a playing animation plays on.
    virtual void unregisterAnimation(const QSharedPointer<OrvoAnimation>& animation);
    virtual void link(OrvoNode* node);
    virtual void update(double time) = 0;
    virtual bool needsLink() const;

    const AnimationList& getAnimationList() const { return m_animations; }
    const TargetSet& getTargets() const { return m_targets; }
    bool isRegistered(const QSharedPointer<OrvoAnimation>& animation) const;

protected:
    AnimationList m_animations;
    TargetSet m_targets;

private:
    bool m_needToLink = false;
    bool m_automaticLink = true;
};
