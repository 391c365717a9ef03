/*
 * Replays stored rotations on transform nodes and treats each model's supports by how its group
 * changed. Redo either lets a model land on the tray or, when its group is kept, leaves its
 * position alone and reports the turn. Undo turns back, returns dropped supports and finally
 * restores the saved positions.
 */
#include "instances/RotateInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "instances/SupportTransition.h"
#include "instances/TransformCommandSteps.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

RotateInstancesCommand::RotateInstancesCommand(OrvoModelInstanceManager* manager, const RotateCommandData& data)
    : m_manager(manager), m_data(data)
{
}

void RotateInstancesCommand::redo()
{
    for (auto it = m_data.rotationsAfter.constBegin(); it != m_data.rotationsAfter.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        // The turn is the new attitude times the inverse of the current one, so it must be worked
        // out before setAttitude: going from 30 to 90 degrees about one axis gives 60 degrees.
        const QQuaternion turn = it.value() * node->getAttitude().inverted();
        node->setAttitude(it.value());
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        switch (SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node)) {
        case SupportTransition::None:
            TransformCommandSteps::dropToTray(node);
            break;
        case SupportTransition::Dropped:
            // The manager is told once the new attitude is set but before the drop moves the
            // model.
            if (instance)
                m_manager->notifyTransformStart(instance);
            TransformCommandSteps::dropToTray(node);
            break;
        case SupportTransition::Kept:
            // The supports hold the model where it is.
            if (instance)
                m_manager->notifyRotated(instance, turn);
            break;
        case SupportTransition::Replaced:
        case SupportTransition::Gained:
            break;
        }
    }
    m_manager->updateAfterChange();
}

void RotateInstancesCommand::undo()
{
    for (auto it = m_data.rotationsBefore.constBegin(); it != m_data.rotationsBefore.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        const QQuaternion turn = it.value() * node->getAttitude().inverted();
        node->setAttitude(it.value());
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        // A node that is no model still gets its attitude back; just the support work is skipped.
        if (!instance)
            continue;
        switch (SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node)) {
        case SupportTransition::Dropped:
            m_manager->applyTransformUndo(instance, m_data.groupsBefore.value(node), m_data.listsBefore.value(node));
            break;
        case SupportTransition::Kept:
            m_manager->notifyRotated(instance, turn);
            break;
        case SupportTransition::None:
        case SupportTransition::Replaced:
        case SupportTransition::Gained:
            break;
        }
    }
    // Turning back does not reverse the drop made by redo, so the saved positions are put back
    // after the loop.
    TransformCommandSteps::restorePositions(m_data.positionsToRestore);
    m_manager->updateAfterChange();
}
