/*
 * Undo step that puts models at stored poses. Redo and undo share applyPoses and differ in the
 * pose map and the direction passed to it. Each node is posed first, then the manager is told what
 * that means for the model's supports, and one update closes the whole batch.
 */
#include "instances/ArrangeInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "instances/SupportTransition.h"
#include "instances/TransformCommandSteps.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

namespace {

enum class ArrangeDirection { Redo, Undo };

void applyPoses(OrvoModelInstanceManager* manager, const InstancePoseMap& poses, const ArrangeCommandData& data,
                ArrangeDirection direction)
{
    for (auto it = poses.constBegin(); it != poses.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        // Taken before setAttitude, while the node still has its old attitude: new times inverse
        // old is the turn between them. Going from 30 to 90 degrees about one axis gives 60
        // degrees.
        const QQuaternion turn = it.value().rotation * node->getAttitude().inverted();
        node->setAttitude(it.value().rotation);
        // Likewise read before setPosition; afterwards the difference would be zero.
        const QVector3D delta = it.value().position - node->getPosition();
        node->setPosition(it.value().position);
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        // A node that is no model instance still gets its pose, but there are no supports to
        // report for it.
        if (!instance)
            continue;
        // Compares the groups before with the groups after in both directions, so undo reaches the
        // same case as redo did.
        switch (SupportTransition::of(data.groupsBefore, data.groupsAfter, node)) {
        case SupportTransition::Kept:
            manager->notifyRotated(instance, turn);
            manager->notifyMoved(instance, delta);
            break;
        case SupportTransition::Dropped:
            // The very group and list come back on undo, where they stood.
            if (direction == ArrangeDirection::Redo)
                manager->notifyTransformStart(instance);
            else
                manager->applyTransformUndo(instance, data.groupsBefore.value(node), data.listsBefore.value(node));
            break;
        // These cases get the pose alone, without a support notification.
        case SupportTransition::None:
        case SupportTransition::Replaced:
        case SupportTransition::Gained:
            break;
        }
    }
    manager->updateAfterChange();
}

}  // namespace

ArrangeInstancesCommand::ArrangeInstancesCommand(OrvoModelInstanceManager* manager, const ArrangeCommandData& data)
    : m_manager(manager), m_data(data)
{
}

void ArrangeInstancesCommand::redo()
{
    applyPoses(m_manager, m_data.posesAfter, m_data, ArrangeDirection::Redo);
}

void ArrangeInstancesCommand::undo()
{
    applyPoses(m_manager, m_data.posesBefore, m_data, ArrangeDirection::Undo);
}
