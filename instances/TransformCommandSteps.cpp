/*
 * Holds the node steps shared by the rotate and scale commands: finding the model behind a node,
 * laying it on the tray and restoring positions.
 */
#include "instances/TransformCommandSteps.h"

#include "scene/OrvoFloorInstanceVistor.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoPositionAttitudeTransfrom.h"

OrvoModelInstance* TransformCommandSteps::modelOf(OrvoPositionAttitudeTransfrom* node)
{
    return dynamic_cast<OrvoModelInstance*>(node);
}

void TransformCommandSteps::dropToTray(OrvoPositionAttitudeTransfrom* node)
{
    OrvoModelInstance* instance = modelOf(node);
    // A null node, or one that is no model, is left where it is.
    if (!instance)
        return;
    OrvoFloorInstanceVistor floor;
    instance->accept(floor);
}

void TransformCommandSteps::restorePositions(const InstancePositionMap& positions)
{
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it)
        it.key()->setPosition(it.value());
}
