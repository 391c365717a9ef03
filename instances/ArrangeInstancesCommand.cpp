#include "instances/ArrangeInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "instances/SupportTransition.h"
#include "instances/TransformCommandSteps.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

namespace {

void applyPoses(OrvoModelInstanceManager* manager, const InstancePoseMap& poses, const ArrangeCommandData& data)
{
    for (auto it = poses.constBegin(); it != poses.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        const QQuaternion turn = it.value().rotation * node->getAttitude().inverted();
        node->setAttitude(it.value().rotation);
        const QVector3D delta = it.value().position - node->getPosition();
        node->setPosition(it.value().position);
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        if (instance && SupportTransition::of(data.groupsBefore, data.groupsAfter, node) == SupportTransition::Kept) {
            manager->notifyRotated(instance, turn);
            manager->notifyMoved(instance, delta);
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
    applyPoses(m_manager, m_data.posesAfter, m_data);
}

void ArrangeInstancesCommand::undo()
{
    applyPoses(m_manager, m_data.posesBefore, m_data);
}
