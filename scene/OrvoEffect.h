#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoTechnique.h"

#include <QList>

// A group drawn in several passes by the technique it selects.
class OrvoEffect : public OrvoGroup
{
public:
    OrvoEffect();
    ~OrvoEffect() override;

    void traverse(OrvoNodeVistor& nv) override;
    // Adds the techniques through addTechnique; false when it could not.
    virtual bool defineTechniques() = 0;

    void addTechnique(const spOrvoTechnique& technique);
    const QList<spOrvoTechnique>& getTechniques() const { return m_techniques; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    int getSelectedTechnique() const { return m_selectedTechnique; }
    void selectTechnique(int index) { m_selectedTechnique = index; }

private:
    bool ensureTechniques();
    int firstValidTechnique() const;

    bool m_enabled = true;
    QList<spOrvoTechnique> m_techniques;
    bool m_techniquesDefined = false;
    int m_selectedTechnique = -1;  // -1: choose the first that validates
};
