// The worker's booleans by CGAL corefinement.
#include "boolOperation/OrvoModelDataToOffFormat.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/detail/OrvoStageProgress.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/repair_self_intersections.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcCorefinement, "kestova.boolOperation.corefine", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

// A difference with fewer faces counts as no result: 9 faces are dropped, 10 are kept. The limit
// is applied to the holed model only, not to the plug.
constexpr std::size_t kFewestResultFaces = 10;

// a minus b, or a and b, into out; throws CGAL's self-intersection
// exception for self-intersecting operands.
bool corefineInto(OrvoCgalMesh a, OrvoCgalMesh b, OrvoCgalMesh& out, bool intersection)
{
    // Corefinement splits faces of its operands, so a and b are taken by value: the caller's
    // meshes stay as they were, and the same pair can be passed again for the intersection. A
    // false return means CGAL could not build the result as a valid mesh.
    const auto checked = CGAL::parameters::throw_on_self_intersection(true);
    return intersection ? PMP::corefine_and_compute_intersection(a, b, out, checked, checked)
                        : PMP::corefine_and_compute_difference(a, b, out, checked, checked);
}

// The tool instance's repaired mesh in its world frame.
bool toolMesh(OrvoModelInstance* tool, OrvoCgalMesh& mesh)
{
    OrvoModelData* data = tool ? OrvoMeshInput::modelDataOf(*tool) : nullptr;
    if (!data)
        return false;
    QMatrix4x4 matrix;
    tool->computeLocalToWorldMatrix(matrix);
    // The matrix is applied during the conversion, so the tool ends in the same world frame as the
    // model, which is copied to world first and then converted with an identity matrix.
    return modelDataToPolygonSoupMesh(*data, mesh, matrix) && !mesh.is_empty();
}

}  // namespace

// Subtracts all tools from the instance in one difference. Every failing path returns before
// handToLoader, so the loader only receives a complete result.
bool OrvoModelDataToOffFormat::boolDiffOfObject(OrvoModelInstance* instance, QList<OrvoModelInstance*> modlelist,
                                                OrvoModelLoader* ploader)
{
    beginOperation();
    if (!instance || !ploader || modlelist.isEmpty())
        return false;
    OrvoStageProgress progress(taskTitle(AddingLabel));
    progress.report(1);
    OrvoModelData world;
    OrvoCgalMesh model;
    if (!OrvoMeshInput::worldCopy(*instance, world) || !modelDataToPolygonSoupMesh(world, model, QMatrix4x4())
        || model.is_empty())
        return false;
    // Several tools are joined side by side, not united: overlapping ones
    // make the second operand self-intersect and the corefinement refuses.
    OrvoCgalMesh tools;
    for (OrvoModelInstance* tool : modlelist) {
        OrvoCgalMesh mesh;
        // One tool without usable data ends the whole operation; no partial cut with the remaining
        // tools is made.
        if (!toolMesh(tool, mesh))
            return false;
        tools.join(mesh);
    }
    progress.report(3);
    // The corefinement takes no stop callback, so a stop request is tested before it and again
    // after it.
    if (stopRequested())
        return false;
    OrvoCgalMesh result;
    try {
        // A non-defective model with one tool goes in as it is; with two tools it is cleaned
        // first. An instance that is already a boolean result is not cleaned in either case.
        const bool clean = instance->isDefective() || modlelist.size() > 1;
        if (clean && !instance->isBooleanResult())
            removeSelfIntersectionsAndFillHoles(this, model);
        if (!corefineInto(model, tools, result, false))
            return false;
    } catch (const std::exception& error) {
        qCWarning(lcCorefinement) << "difference refused:" << error.what();
        return false;
    }
    progress.report(4);
    if (result.is_empty() || stopRequested())
        return false;
    auto data = QSharedPointer<OrvoModelData>::create();
    surfaceMeshToDrawable(result, *data);
    handToLoader(*instance, data, *ploader);
    return true;
}

// Both operands are used in the coordinates they come in, with no matrix, so they must share one
// frame. On success the holed model is appended first, then the plug if there is one.
bool OrvoModelDataToOffFormat::boolOperationOfTowObject(OrvoModelData& data1, OrvoModelData& data2,
                                                        OrvoModelDataList& allmodelDatas, bool repair, bool labeled)
{
    beginOperation();
    const bool keepPlug = OrvoBoolOperationHelper::instance()->keepsPlugForJob();
    OrvoCgalMesh model, tool;
    if (!modelDataToSurfaceMesh(data1, model) || !modelDataToSurfaceMesh(data2, tool) || model.is_empty()
        || tool.is_empty())
        return false;
    OrvoModelDataList results;
    {
        // The inner block ends the progress object's life before digHoleFinish is emitted.
        OrvoStageProgress progress(taskTitle(DiggingHole));
        progress.report(2);
        try {
            // This extra pass touches the model only. A tool that intersects itself still makes
            // corefineInto throw, which ends in an empty result.
            if (labeled && !repair && PMP::does_self_intersect(model))
                PMP::experimental::remove_self_intersections(model);
            removeSelfIntersectionsAndFillHoles(this, model);
            qCDebug(lcCorefinement) << "originMesh" << model.number_of_faces() << tool.number_of_faces();
            OrvoCgalMesh holed;
            const bool done = corefineInto(model, tool, holed, false);
            qCDebug(lcCorefinement) << "RDiff" << holed.number_of_faces();
            if (done && holed.number_of_faces() >= kFewestResultFaces && !stopRequested()) {
                results << QSharedPointer<OrvoModelData>::create();
                surfaceMeshToDrawable(holed, *results.last());
                progress.report(3);
            }
            // Skipped when the difference gave nothing. A failed intersection drops the holed
            // model too, while an empty one just means there is no plug and the holed model stands
            // alone.
            if (!results.isEmpty() && keepPlug) {
                OrvoCgalMesh plug;
                if (!corefineInto(model, tool, plug, true))
                    results.clear();
                else if (!plug.is_empty()) {
                    results << QSharedPointer<OrvoModelData>::create();
                    surfaceMeshToDrawable(plug, *results.last());
                }
            }
        } catch (const std::exception& error) {
            qCWarning(lcCorefinement) << "dig hole refused:" << error.what();
            results.clear();
        }
        // Catches a stop that came after the difference was stored, for example while the plug was
        // computed.
        if (stopRequested())
            results.clear();
    }
    // Emitted with or without a result; the return value tells the caller which it was.
    Q_EMIT digHoleFinish(true);
    if (results.isEmpty())
        return false;
    allmodelDatas += results;
    return true;
}
