#pragma once

#include "scene/OrvoAnimation.h"
#include "scene/OrvoNodeVistor.h"

#include <QList>
#include <QSharedPointer>

// Walks a subtree and offers the animations to every animation update
// callback it meets (nested callbacks included).
class OrvoLinkVistor : public OrvoNodeVistor
{
public:
    explicit OrvoLinkVistor(const QList<QSharedPointer<OrvoAnimation>>& animations);

    using OrvoNodeVistor::apply;
    void apply(OrvoNode& node) override;

private:
    void linkCallbacksOf(OrvoNode& node);

    QList<QSharedPointer<OrvoAnimation>> m_animations;
};
