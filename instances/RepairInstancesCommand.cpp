/*
 * Swaps rebuilt meshes into live models and back through one apply step. The constructor captures
 * both states of each usable model before anything changes; redo and undo replay them and then
 * hand the models to the manager. Geometry is adopted into the mesh object the model already has,
 * so the object itself is not exchanged.
 */
#include "instances/RepairInstancesCommand.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCollectModelVisitor.h"

namespace {

OrvoModelData* repairCommandMeshOf(OrvoModelInstance& instance)
{
    OrvoCollectModelVisitor visitor;
    instance.accept(visitor);
    return visitor.getModelData();
}

// Where the instance must stand so that the rebuilt mesh keeps its place in
// the world, then rests on the tray.
QVector3D repairCommandPlaceOf(const OrvoModelInstance& instance, const OrvoModelData& rebuilt,
                               const QVector3D& centreShift)
{
    QMatrix4x4 toWorld;
    instance.computeLocalToWorldMatrix(toWorld);
    // Subtracting the mapped origin cancels the translation and leaves the shift turned and
    // scaled: at a uniform scale of 2 without rotation, a shift of (1, 0, 0) moves the model by
    // (2, 0, 0).
    const QVector3D move = toWorld.map(centreShift) - toWorld.map(QVector3D());
    QMatrix4x4 moved;
    moved.translate(move);
    QVector3D position = instance.getPosition() + move;
    // The bound is taken with the move included, so subtracting its lowest z brings that point to
    // 0: a low point at -3 raises the model by 3.
    const OrvoBoundingBox bound = rebuilt.computeBound(moved * toWorld);
    if (bound.valid())
        position.setZ(position.z() - bound.zMin());
    return position;
}

}  // namespace

RepairInstancesCommand::RepairInstancesCommand(OrvoModelInstanceManager* manager,
                                               const OrvoRepairedModelList& models)
    : m_manager(manager)
{
    for (const OrvoRepairedModel& model : models) {
        if (!model.instance)
            continue;
        OrvoModelData* live = repairCommandMeshOf(*model.instance);
        if (!live)
            continue;
        Entry entry;
        entry.instance = model.instance;
        entry.before.position = model.instance->getPosition();
        entry.before.defective = model.instance->isDefective();
        entry.after.position = entry.before.position;
        entry.after.defective = model.defective;
        // Without a rebuilt mesh both states keep a null mesh and the same position, so they can
        // differ in the defective flag alone.
        if (model.repaired) {
            // The old geometry goes into a mesh of its own, because apply later replaces what the
            // live one holds.
            entry.before.mesh = QSharedPointer<OrvoModelData>::create();
            entry.before.mesh->adoptGeometryOf(*live);
            entry.after.mesh = model.repaired;
            entry.after.position = repairCommandPlaceOf(*model.instance, *model.repaired, model.centreShift);
        }
        m_entries << entry;
    }
}

void RepairInstancesCommand::redo()
{
    apply(true);
}

void RepairInstancesCommand::undo()
{
    apply(false);
}

void RepairInstancesCommand::apply(bool repaired)
{
    QList<OrvoModelInstance*> instances;
    for (const Entry& entry : std::as_const(m_entries)) {
        const State& state = repaired ? entry.after : entry.before;
        if (state.mesh) {
            if (OrvoModelData* live = repairCommandMeshOf(*entry.instance))
                live->adoptGeometryOf(*state.mesh);
        }
        entry.instance->setPosition(state.position);
        entry.instance->setDefective(state.defective);
        entry.instance->dirtyBound();
        instances << entry.instance.data();
    }
    if (m_manager)
        m_manager->afterMeshesReplaced(instances);
}
