#pragma once

#include "scene/OrvoStateSet.h"

#include <QList>
#include <QSharedPointer>

class OrvoEffect;
class OrvoNodeVistor;

// One way of drawing an effect: its children once per pass (state set).
class OrvoTechnique
{
public:
    OrvoTechnique();
    virtual ~OrvoTechnique();

    // Whether the technique can run here.
    virtual bool validate() const = 0;
    // Fills the passes through addPass; called on the first traversal.
    virtual void definePasses() = 0;

    void addPass(const spOrvoStateSet& pass);
    const QList<spOrvoStateSet>& getPasses() const { return m_passes; }

    void traverse(OrvoNodeVistor& nv, OrvoEffect& effect);

private:
    QList<spOrvoStateSet> m_passes;
};

using spOrvoTechnique = QSharedPointer<OrvoTechnique>;
