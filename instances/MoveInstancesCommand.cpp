#include "instances/MoveInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "instances/SupportTransition.h"
#include "instances/TransformCommandSteps.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

MoveInstancesCommand::MoveInstancesCommand(OrvoModelInstanceManager* manager, const MoveCommandData& data)
    : m_manager(manager), m_data(data)
{
}

void MoveInstancesCommand::redo()
{
    for (auto it = m_data.positionsAfter.constBegin(); it != m_data.positionsAfter.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        const QVector3D delta = it.value() - node->getPosition();
        node->setPosition(it.value());
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        if (!instance)
            continue;
        switch (SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node)) {
        case SupportTransition::Dropped:
            m_manager->notifyTransformStart(instance);
            break;
        case SupportTransition::Kept:
            m_manager->notifyMoved(instance, delta);
            break;
        case SupportTransition::Replaced:
            m_manager->notifyMovedWithSupports(instance, delta, m_data.groupsAfter.value(node),
                                               m_data.listsAfter.value(node));
            break;
        case SupportTransition::None:
        case SupportTransition::Gained:
            break;
        }
    }
    m_manager->updateAfterChange();
}

void MoveInstancesCommand::undo()
{
    for (auto it = m_data.positionsBefore.constBegin(); it != m_data.positionsBefore.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        const QVector3D delta = it.value() - node->getPosition();
        node->setPosition(it.value());
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        if (!instance)
            continue;
        switch (SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node)) {
        case SupportTransition::Dropped:
            m_manager->applyTransformUndo(instance, m_data.groupsBefore.value(node), m_data.listsBefore.value(node));
            break;
        case SupportTransition::Kept:
            m_manager->notifyMoved(instance, delta);
            break;
        case SupportTransition::Replaced:
            m_manager->notifyMovedWithSupports(instance, delta, m_data.groupsBefore.value(node),
                                               m_data.listsBefore.value(node));
            break;
        case SupportTransition::None:
        case SupportTransition::Gained:
            break;
        }
    }
    m_manager->updateAfterChange();
}
