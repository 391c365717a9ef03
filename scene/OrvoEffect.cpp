/*
 * Sends a traversal through the selected technique, or straight to the children when the effect is
 * disabled or the selection names no technique. Techniques are defined at the first enabled
 * traversal; if that fails, the traversal stops here and the next one tries again.
 */
#include "scene/OrvoEffect.h"

#include "scene/detail/OrvoSceneLog.h"

OrvoEffect::OrvoEffect() = default;
OrvoEffect::~OrvoEffect() = default;

void OrvoEffect::addTechnique(const spOrvoTechnique& technique)
{
    m_techniques.append(technique);
}

bool OrvoEffect::ensureTechniques()
{
    if (m_techniquesDefined)
        return true;
    // Drops what a failed attempt left behind, so that a retry does not add the same techniques
    // twice.
    m_techniques.clear();
    m_techniquesDefined = defineTechniques();
    return m_techniquesDefined;
}

int OrvoEffect::firstValidTechnique() const
{
    for (int i = 0; i < m_techniques.size(); ++i) {
        if (m_techniques[i] && m_techniques[i]->validate())
            return i;
    }
    return 0;
}

void OrvoEffect::traverse(OrvoNodeVistor& nv)
{
    if (!m_enabled) {
        OrvoGroup::traverse(nv);
        return;
    }
    if (!ensureTechniques()) {
        qCDebug(lcScene) << "could not define techniques for effect!";
        return;
    }
    // The choice is stored, so validation is not repeated on later traversals unless -1 is
    // selected again.
    if (m_selectedTechnique == -1)
        m_selectedTechnique = firstValidTechnique();
    const spOrvoTechnique technique =
        (m_selectedTechnique >= 0 && m_selectedTechnique < m_techniques.size())
            ? m_techniques[m_selectedTechnique]
            : spOrvoTechnique();
    if (!technique) {
        OrvoGroup::traverse(nv);
        return;
    }
    technique->traverse(nv, *this);
}
