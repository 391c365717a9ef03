#include "supportedit/OrvoSupportManager.h"

#include "instances/AddSupportGroupsCommand.h"
#include "scene/OrvoSceneNode.h"

#include <QUndoStack>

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

QUndoStack* OrvoSupportManager::undoStack() const
{
    return m_undoStack ? m_undoStack : OrvoModelInstanceManager::instance().undoStack();
}

void OrvoSupportManager::requestDraw()
{
    if (m_drawCallBack)
        m_drawCallBack->requestDraw();
}

void OrvoSupportManager::onAddSupportsToInstance(OrvoModelInstance* instance, spOrvoGroup supports,
                                                 spSupportInstanceList list)
{
    if (!instance || !supports)
        return;
    m_pendingGroups.insert(instance, supports);
    m_pendingLists.insert(instance, list);
}

// One step for the whole run; a run that gave no model supports adds none,
// so it cannot push a real step off the bounded stack.
void OrvoSupportManager::onGenerateSupportCommand()
{
    if (m_pendingGroups.isEmpty())
        return;
    auto* command = new AddSupportGroupsCommand(this, m_pendingGroups, m_pendingLists);
    command->setText(tr("Generate supports"));
    if (QUndoStack* stack = undoStack()) {
        stack->push(command);
        return;
    }
    command->redo();
    delete command;
}

void OrvoSupportManager::redoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        m_supportGroups.insert(it.key(), it.value());
        m_supportLists.insert(it.key(), lists.value(it.key()));
        m_selectedModelGroups.insert(it.key(), it.value());
        if (m_sceneRoot && !m_sceneRoot->containsNode(it.value().data()))
            m_sceneRoot->addChild(it.value());
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::undoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap&)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (m_sceneRoot)
            m_sceneRoot->removeChild(it.value().data());
        if (m_supportGroups.value(it.key()) == it.value()) {
            m_supportGroups.remove(it.key());
            m_supportLists.remove(it.key());
            m_selectedModelGroups.remove(it.key());
        }
    }
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::endGeneration(bool finished)
{
    const SupportGroupMap groups = std::exchange(m_pendingGroups, {});
    const SupportListMap lists = std::exchange(m_pendingLists, {});
    for (OrvoUIDelegate* delegate : QList<OrvoUIDelegate*>(m_modifyDelegates)) {
        if (finished)
            delegate->onSupportGenerationFinished();
        else
            delegate->onSupportGenerationCancelled();
    }
}

void OrvoSupportManager::onGenerateSupportFinish()
{
    endGeneration(true);
}

void OrvoSupportManager::onCancelSupportTask()
{
    endGeneration(false);
}
