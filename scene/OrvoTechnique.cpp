/*
 * Draws an effect's children once per pass, with that pass's state set pushed around each
 * traversal.
 */
#include "scene/OrvoTechnique.h"

#include "scene/OrvoEffect.h"
#include "scene/OrvoRenderSceneVistor.h"

OrvoTechnique::OrvoTechnique() = default;
OrvoTechnique::~OrvoTechnique() = default;

void OrvoTechnique::addPass(const spOrvoStateSet& pass)
{
    m_passes.append(pass);
}

void OrvoTechnique::traverse(OrvoNodeVistor& nv, OrvoEffect& effect)
{
    // An empty list is what marks the passes as undefined, so a definePasses that adds none runs
    // again next time.
    if (m_passes.isEmpty())
        definePasses();
    OrvoRenderSceneVistor* renderer = nv.asRenderSceneVisitor();
    if (!renderer) {
        // Visitors that do not render need no state and walk the children once.
        effect.OrvoGroup::traverse(nv);
        return;
    }
    // Copy: a pass list changed by a child must not invalidate the loop.
    const QList<spOrvoStateSet> passes = m_passes;
    for (const spOrvoStateSet& pass : passes) {
        renderer->pushStateSet(pass.data());
        effect.OrvoGroup::traverse(nv);
        renderer->popStateSet();
    }
}
