// The undo step of an automatic arrangement.
#include "instances/OrvoModelInstanceManager.h"

#include "instances/ArrangeInstancesCommand.h"
#include "scene/OrvoModelInstance.h"

namespace {

bool arrangeSameVector(const QVector3D& a, const QVector3D& b)
{
    // Component by component, so that a NaN counts as a change.
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

bool arrangeSameRotation(const QQuaternion& a, const QQuaternion& b)
{
    return a.scalar() == b.scalar() && a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

}  // namespace

void OrvoModelInstanceManager::arrangeInstances(const QMap<OrvoModelInstance*, InstancePose>& result,
                                                 bool dropSupports)
{
    ArrangeCommandData data;
    bool changed = false;
    for (auto it = result.constBegin(); it != result.constEnd(); ++it) {
        OrvoModelInstance* instance = it.key();
        // The job worked on a snapshot; a model deleted since is not touched.
        if (!instance || !recordOf(instance))
            continue;
        const InstancePose before{instance->getPosition(), instance->getAttitude()};
        const InstancePose& after = it.value();
        const bool turned = !arrangeSameRotation(before.rotation, after.rotation);
        changed = changed || turned || !arrangeSameVector(before.position, after.position);
        data.posesBefore.insert(instance, before);
        data.posesAfter.insert(instance, after);
        spOrvoGroup group;
        spSupportInstanceList list;
        supportsOfInstance(instance, group, list);
        data.groupsBefore.insert(instance, group);
        data.listsBefore.insert(instance, list);
        // Supports follow a model that only slides; turned, it would leave
        // them hanging in the air, so they are dropped (undo gives them back).
        const bool drop = turned || dropSupports;
        changed = changed || (drop && group);
        data.groupsAfter.insert(instance, drop ? spOrvoGroup() : group);
        data.listsAfter.insert(instance, drop ? spSupportInstanceList() : list);
    }
    if (changed)
        pushCommand(new ArrangeInstancesCommand(this, data));
}
