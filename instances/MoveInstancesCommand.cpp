/*
 * Replays a move in either direction through one routine, which receives the positions and
 * supports of the side to reach. Nodes get absolute positions, and the manager is told the
 * difference so that supports can follow. The before and after groups decide how the supports
 * react, and the manager is updated once after the loop.
 */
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
    moveTo(m_data.positionsAfter, m_data.groupsAfter, m_data.listsAfter, false);
}

void MoveInstancesCommand::undo()
{
    moveTo(m_data.positionsBefore, m_data.groupsBefore, m_data.listsBefore, true);
}

void MoveInstancesCommand::moveTo(const InstancePositionMap& positions, const InstanceGroupMap& groups,
                                  const InstanceListMap& lists, bool restoring)
{
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        // Taken before setPosition, as the difference would be zero afterwards; going from x 10 to
        // x 25 gives 15.
        const QVector3D delta = it.value() - node->getPosition();
        node->setPosition(it.value());
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        if (!instance)
            continue;
        // Judged from before to after even on undo, so Dropped means the forward move lost the
        // supports; only `restoring` tells the direction.
        switch (SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node)) {
        case SupportTransition::Dropped:
            if (restoring)
                m_manager->applyTransformUndo(instance, groups.value(node), lists.value(node));
            else
                m_manager->notifyTransformStart(instance);
            break;
        case SupportTransition::Kept:
            m_manager->notifyMoved(instance, delta);
            break;
        case SupportTransition::Replaced:
            m_manager->notifyMovedWithSupports(instance, delta, groups.value(node), lists.value(node));
            break;
        case SupportTransition::None:
        case SupportTransition::Gained:
            break;
        }
    }
    m_manager->updateAfterChange();
}
