#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoSceneNode.h"

OrvoSupportManager& OrvoSupportManager::instance()
{
    static OrvoSupportManager manager;
    return manager;
}

OrvoSupportManager::OrvoSupportManager() = default;

OrvoSupportManager::~OrvoSupportManager() = default;

OrvoBoundingBox OrvoSupportManager::selectedSupportsBound()
{
    return OrvoBoundingBox();
}

OrvoBoundingBox OrvoSupportManager::allSupportsBound()
{
    return OrvoBoundingBox();
}

void OrvoSupportManager::addModifyDelegate(OrvoUIDelegate* delegate)
{
    if (delegate && !m_modifyDelegates.contains(delegate))
        m_modifyDelegates.append(delegate);
}

void OrvoSupportManager::removeModifyDelegate(OrvoUIDelegate* delegate)
{
    m_modifyDelegates.removeAll(delegate);
}

void OrvoSupportManager::onGenerateSupportFinish()
{
    for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates))
        delegate->onSupportGenerationFinished();
}

void OrvoSupportManager::onCancelSupportTask()
{
    for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates))
        delegate->onSupportGenerationCancelled();
}
