/*
 * Gathers what an STL export needs from the scene: mesh arrays, indices and a world matrix for the
 * selected models and their supports. collect walks the instance records in order and has one
 * helper build the part of the model and another the part of each support. Meshes are reached by
 * sending a collecting visitor through the instance.
 */
#include "app/OrvoSTLExportSelection.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoCollectSupportDataVisitor.h"

namespace {

OrvoSTLExport::Part stlPartOfModel(const QSharedPointer<OrvoModelInstance>& instance)
{
    OrvoSTLExport::Part part;
    part.holder = instance;
    OrvoCollectModelVisitor collect;
    instance->accept(collect);
    // Without a mesh the part keeps its holder and matrix but gets no vertices or indices.
    if (OrvoModelData* mesh = collect.getModelData()) {
        part.vertices = mesh->vertexArrayShared();
        part.sharedIndices = mesh->indexArrayShared();
        // This is a plain pointer into the array that sharedIndices holds, so the two must be set
        // together.
        part.indices = part.sharedIndices.data();
    }
    instance->computeLocalToWorldMatrix(part.localToWorld);
    // Mirroring along one axis reverses the order of a triangle's corners as seen from outside;
    // the flag records whether this instance's mirroring does so.
    part.reversed = OrvoModelInstance::reversesWinding(instance->getMirrorFlags());
    return part;
}

// Support parts stand in world space under their group: their own transform
// is the whole matrix, and they are never mirrored.
OrvoSTLExport::Part stlPartOfSupport(const spOrvoSupportInstance& support)
{
    OrvoSTLExport::Part part;
    part.holder = support;
    OrvoCollectSupportDataVisitor collect;
    support->accept(collect);
    if (OrvoSupportData* mesh = collect.supportData()) {
        part.vertices = mesh->vertexArrayShared();
        part.indices = mesh->indexArray();
    }
    support->computeLocalToWorldMatrix(part.localToWorld);
    return part;
}

}  // namespace

QList<OrvoSTLExport::Model> OrvoSTLExportSelection::collect(const OrvoModelInstanceManager& manager,
                                                            const OrvoSupportManager& supportManager)
{
    QList<OrvoSTLExport::Model> models;
    for (const spOrvoInstanceRecord& record : manager.instanceRecordList()) {
        if (!record->selected || !record->instance)
            continue;
        OrvoSTLExport::Model model;
        model.mesh = stlPartOfModel(record->instance);
        // A model without an entry yields a null list, hence the test before the loop.
        const spSupportInstanceList supports = supportManager.supportLists().value(record->instance.data());
        if (supports) {
            for (const spOrvoSupportInstance& support : *supports) {
                if (support)
                    model.supports.append(stlPartOfSupport(support));
            }
        }
        models.append(model);
    }
    return models;
}
