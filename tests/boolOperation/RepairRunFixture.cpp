/*
 * Sets up the scene that repair runs work on and the meshes they must refuse. SetUp ties the
 * manager to the undo stack and to the support probe, which has to happen before place records a
 * model. The probe pushes its removals on the same stack, so a test can undo and redo them
 * together with the other commands there.
 */
#include "RepairRunFixture.h"

#include "boolOperation/OrvoMeshInput.h"
#include "scene/OrvoGroup.h"

#include "CaseNames.h"

#include <QUndoCommand>

#include <limits>

// Only models listed in withSupports go into the command, so undo gives back just what was taken.
void RepairSupportProbe::removeSupportsOfInstances(QList<OrvoModelInstance*> instances)
{
    struct Removal : QUndoCommand {
        RepairSupportProbe* probe = nullptr;
        QList<OrvoModelInstance*> models;
        void redo() override
        {
            for (OrvoModelInstance* model : std::as_const(models))
                probe->withSupports.removeAll(model);
        }
        // Puts the models back at the end of the list, so their order may differ from before;
        // compare the content, not the positions.
        void undo() override { probe->withSupports += models; }
    };
    auto* removal = new Removal;
    removal->probe = this;
    for (OrvoModelInstance* model : instances) {
        if (withSupports.contains(model))
            removal->models << model;
    }
    // Without a model to change nothing is pushed, so the undo stack gains no empty step. The
    // command is not yet owned by the stack and must be deleted here.
    if (removal->models.isEmpty()) {
        delete removal;
        return;
    }
    // The push takes ownership and calls redo at once; this is where the models leave
    // withSupports.
    m_stack.push(removal);
}

void PrintTo(const RepairSpoilCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Each function changes the mesh in place and expects a usable one, with at least three vertices
// and five indices, because it writes to fixed positions.
std::vector<RepairSpoilCase> repairSpoilCases()
{
    using Mesh = MeshFileHelpers::IndexedMesh;
    return {
        {"a NaN coordinate", [](Mesh& m) { m.vertices[1].setX(std::numeric_limits<float>::quiet_NaN()); }},
        {"an infinite coordinate", [](Mesh& m) { m.vertices[2].setZ(std::numeric_limits<float>::infinity()); }},
        {"an index beyond the vertices", [](Mesh& m) { m.indices[4] = 99; }},
        {"an index count not a multiple of three", [](Mesh& m) { m.indices.append(0); }},
        {"no triangle", [](Mesh& m) { m.indices.clear(); }},
        {"only triangles with a repeated corner", [](Mesh& m) { m.indices = {0, 0, 1, 2, 3, 3}; }},
    };
}

QSharedPointer<OrvoModelData> repairRunDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    // One flag for each index, so the list has three entries per triangle.
    data->setPickedFlags(QSharedPointer<OrvoModelData::PickedList>::create(mesh.indices.size()));
    return data;
}

void RepairRunFixture::SetUp()
{
    manager.setUndoStack(&stack);
    manager.setRootGroup(QSharedPointer<OrvoGroup>::create());
    manager.setSupportDelegate(&supports);
    manager.setBuildAreaSource([] { return QVector3D(200.0f, 100.0f, 150.0f); });
}

QSharedPointer<OrvoModelInstance> RepairRunFixture::place(const MeshFileHelpers::IndexedMesh& mesh,
                                                          const QVector3D& position, bool defective)
{
    auto instance = QSharedPointer<OrvoModelInstance>::create();
    instance->addChild(repairRunDataOf(mesh));
    instance->setPosition(position);
    instance->setDefective(defective);
    auto record = spOrvoInstanceRecord::create();
    record->instance = instance;
    record->sourcePath = QStringLiteral("model.stl");
    manager.addInstancesInPlace({record});
    return instance;
}

OrvoModelData& RepairRunFixture::meshOf(OrvoModelInstance& instance)
{
    return *OrvoMeshInput::modelDataOf(instance);
}
