/*
 * Sets stored scales, with their matching units, on transform nodes and keeps positions and
 * supports in step. Redo scales, drops to the tray and reports models that lose their supports;
 * undo scales back, returns those supports and then restores the saved positions. Both end by
 * giving the manager the percentage for their direction.
 */
#include "instances/ScaleInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "instances/SupportTransition.h"
#include "instances/TransformCommandSteps.h"
#include "scene/OrvoModelInstance.h"

namespace {

// Scale, unit factor and unit name move together, so that undo gives back the
// size and the unit the model had.
void applyScale(OrvoPositionAttitudeTransfrom* node, OrvoModelInstance* instance, const QVector3D& scale,
                const InstanceUnitMap& units)
{
    node->setScale(scale);
    // The scale is already set by now, so a node that is no model, or has no units entry, is
    // scaled but keeps its unit.
    const auto unit = units.constFind(node);
    if (!instance || unit == units.constEnd())
        return;
    instance->setUnitScale(unit->factor);
    instance->setUnit(unit->name);
}

}  // namespace

ScaleInstancesCommand::ScaleInstancesCommand(OrvoModelInstanceManager* manager, const ScaleCommandData& data)
    : m_manager(manager), m_data(data)
{
}

void ScaleInstancesCommand::redo()
{
    for (auto it = m_data.scalesAfter.constBegin(); it != m_data.scalesAfter.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        applyScale(node, instance, it.value(), m_data.unitsAfter);
        // The drop has to follow the scaling, which moves the lowest point: one that lies 10 below
        // the model's origin at scale 1 lies 20 below it at scale 2.
        TransformCommandSteps::dropToTray(node);
        if (instance && SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node) == SupportTransition::Dropped)
            m_manager->notifyTransformStart(instance);
    }
    m_manager->updateAfterScale(m_data.percentAfter);
}

void ScaleInstancesCommand::undo()
{
    for (auto it = m_data.scalesBefore.constBegin(); it != m_data.scalesBefore.constEnd(); ++it) {
        OrvoPositionAttitudeTransfrom* node = it.key();
        OrvoModelInstance* instance = TransformCommandSteps::modelOf(node);
        applyScale(node, instance, it.value(), m_data.unitsBefore);
        if (instance && SupportTransition::of(m_data.groupsBefore, m_data.groupsAfter, node) == SupportTransition::Dropped)
            m_manager->applyTransformUndo(instance, m_data.groupsBefore.value(node), m_data.listsBefore.value(node));
    }
    // Scaling back does not reverse the height change of the drop, so positions are restored
    // separately.
    TransformCommandSteps::restorePositions(m_data.positionsToRestore);
    m_manager->updateAfterScale(m_data.percentBefore);
}
