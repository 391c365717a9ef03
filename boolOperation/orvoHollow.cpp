/*
 * Turns one placed model into a hollow one: its mesh is taken to world space, the level-set engine
 * adds the inner surface, and the result returns to local coordinates and goes through the loader,
 * which builds new instances. Both entry points hand this work to hollowOne and read the outcome,
 * message and instances from Built. They announce the new model first and ask for the deletion of
 * the source afterwards, and only on success. A refusal or cancellation therefore leaves the
 * source in the scene.
 */
#include "boolOperation/orvoHollow.h"

#include "boolOperation/FacetMesh.h"
#include "boolOperation/HollowEngine.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoStlToModelData.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "scene/OrvoCollectModelVisitor.h"
#include "scene/OrvoFloorInstanceVistor.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcHollow, "kestova.hollow", QtWarningMsg)

namespace {

// Callers report 1 before hollowOne, which goes on with 2, 4, 5 and 7; the rest of the bar is
// filled by the caller at the end.
constexpr int kHollowStages = 8;
constexpr double kHollowMegabyte = 1024.0 * 1024.0;

// The level-set stages report 0 to 100 per cent; the job shows them between
// its stage progress 2 and 4.
void reportEngineStatus(OrvoProgressHandler& progress, unsigned percent)
{
    // Linear between the two stages: 0 per cent gives 2.0, 50 gives 3.0 and 100 gives 4.0, which
    // meets the values hollowOne sets before and after the engine runs.
    progress.setStageProgress(2.0f + 2.0f * float(percent) / 100.0f);
}

}  // namespace

orvoHollow* orvoHollow::instance()
{
    static orvoHollow worker;
    return &worker;
}

void orvoHollow::start_hollow(double thickness, OrvoHollowRequest request)
{
    // Several sources are turned away before a progress handler exists. The finished signal still
    // follows the failed one, so a receiver waiting for the end gets it on this path too.
    if (request.sources.size() >= 2) {
        Q_EMIT sig_hollowFailed();
        Q_EMIT sig_hollowFinished();
        return;
    }
    auto progress = std::make_unique<OrvoDefaltProgressHandler>();
    progress->title = tr("Hollowing model");
    progress->stage = 1;
    progress->stageCount = kHollowStages;
    progress->beginRun();
    progress->setStageProgress(1.0f);
    QList<OrvoModelInstance*> handled;
    // With an empty request this value stays and the message is empty, so the job ends without a
    // warning and with an empty deletion list.
    Outcome outcome = Outcome::Refused;
    Built built;
    if (!request.sources.isEmpty()) {
        outcome = hollowOne(request.sources.first(), thickness, true, *request.cancel, *progress, built);
        if (outcome == Outcome::Hollowed) {
            handled.append(request.sources.first().instance.data());
            Q_EMIT BoolOperateModelFinished(built.info, built.keepOriCoord);
        }
    }
    if (outcome == Outcome::Canceled) {
        progress->setProgress(0.0f);
        Q_EMIT taskCanceled();
    } else {
        if (outcome == Outcome::Refused && !built.message.isEmpty())
            Q_EMIT sig_hollowWarning(built.message);
        progress->setProgress(1.0f);
    }
    // Destroys the handler before the last two signals, so it is gone by the time their receivers
    // run.
    progress.reset();
    // The source goes before the end closes the operation's undo macro, so
    // that the new model and the deletion are one undo step.
    Q_EMIT sig_DeleteSelectInstances(handled);
    Q_EMIT sig_hollowFinished();
}

void orvoHollow::unionHollow(OrvoModelInstance* ins, QList<bool> checklist, float thickness, float diam,
                             QList<QVector3D>& list)
{
    if (!ins)
        return;
    // The pass's caller holds the instance; a non-owning pointer keeps it
    // from being released here.
    const spOrvoModelInstance held(ins, [](OrvoModelInstance*) {});
    // No request carries the placement on this path, so it is read from the instance at this
    // moment.
    const OrvoHollowRequest::Source source =
        OrvoHollowRequest::sourceOf(held, ins->getPosition(), ins->getAttitude(), ins->getScale());
    OrvoDefaltProgressHandler progress;
    progress.title = tr("Hollowing model");
    progress.stage = 1;
    progress.stageCount = kHollowStages;
    progress.beginRun();
    progress.setStageProgress(1.0f);
    // Nobody outside holds this token, so this step offers no way to cancel it from the user's
    // side.
    const OrvoCancelToken never;
    Built built;
    const Outcome outcome = hollowOne(source, thickness, false, never, progress, built);
    progress.setStageProgress(8.0f);
    // A failure ends the whole combined pass: no deletion is asked for, no next step starts, and
    // the finished signal is sent from here.
    if (outcome != Outcome::Hollowed || built.instances.isEmpty()) {
        if (!built.message.isEmpty())
            Q_EMIT sig_hollowWarning(built.message);
        Q_EMIT sig_hollowFinished();
        return;
    }
    Q_EMIT BoolOperateModelFinished(built.info, built.keepOriCoord);
    Q_EMIT sig_DeleteSelectInstances({ins});
    OrvoModelInstance* next = built.instances.first().data();
    // Entry 1 asks for holes and entry 2 for a split. Holes win when both are set, and the
    // checklist travels along, so that the next step can see what else was asked. The finished
    // signal is sent here only when neither follows.
    if (checklist.size() > 1 && checklist.at(1))
        Q_EMIT sig_unionDighole(next, checklist, thickness, diam, list);
    else if (checklist.size() > 2 && checklist.at(2))
        Q_EMIT sig_unionSplite(next, checklist, thickness, diam, list);
    else
        Q_EMIT sig_hollowFinished();
}

// Emits no signals of its own worker; the callers do that from the outcome. A message is set only
// together with Refused, and cancellation is checked after each long step.
orvoHollow::Outcome orvoHollow::hollowOne(const OrvoHollowRequest::Source& source, double thickness,
                                          bool repairResult, const OrvoCancelToken& cancel,
                                          OrvoProgressHandler& progress, Built& built)
{
    const QString nothingHollowed =
        tr("Nothing hollowed: the model has no interior at a wall thickness of %1 mm.").arg(thickness);
    OrvoCollectModelVisitor find;
    source.instance->accept(find);
    OrvoModelData* data = find.getModelData();
    if (!data) {
        built.message = nothingHollowed;
        return Outcome::Refused;
    }
    const QMatrix4x4& toWorld = source.localToWorld;
    const bool mirrored = OrvoModelInstance::reversesWinding(source.mirrorFlags);
    // The mesh is built in world space so that the thickness holds at the placed size: under a
    // uniform scale of 2, a 1 mm wall is 0.5 units thick in the model's own coordinates.
    hollowing::FacetMesh mesh(*data, toWorld, mirrored);
    progress.setStageProgress(2.0f);
    const auto canceled = [&cancel] { return cancel.isCanceled(); };
    mesh.requireSharedVertices(canceled);
    if (cancel.isCanceled())
        return Outcome::Canceled;

    hollowing::HollowParams params;
    params.thickness = thickness;
    params.quality = kQuality;
    params.closingDistance = kClosingDistance;
    // The estimate comes before the engine starts, so a model over the budget is refused without
    // its grids being allocated. Bytes are shown as rounded MB: 1,610,612,736 bytes read as 1536.
    const double needed = hollowing::estimatedGridBytes(mesh.indexed(), params);
    const double budget = hollowing::gridMemoryBudget();
    if (needed > budget) {
        built.message = tr("The model is too large to hollow at a wall thickness of %1 mm: it would need about "
                           "%2 MB of memory, more than the %3 MB allowed.")
                            .arg(thickness)
                            .arg(qRound64(needed / kHollowMegabyte))
                            .arg(qRound64(budget / kHollowMegabyte));
        return Outcome::Refused;
    }
    // The callbacks refer to the caller's token and progress handler, both of which outlive this
    // local controller.
    hollowing::JobController controller;
    controller.stopQuery = canceled;
    controller.statusReport = [&progress](unsigned percent, const std::string&) {
        reportEngineStatus(progress, percent);
    };
    const bool hollowed = mesh.hollowMesh(params, controller);
    // Cancellation is tested before the result, because a stopped run may also report no success
    // and would then be shown as a model without an interior.
    if (cancel.isCanceled())
        return Outcome::Canceled;
    if (!hollowed) {
        built.message = nothingHollowed;
        return Outcome::Refused;
    }
    progress.setStageProgress(4.0f);

    // Back through the inverse of the whole placement, mirror included; a
    // mirror of an odd number of axes turns the winding over once more.
    auto hollowData = spOrvoModelData::create();
    stlToModelData(mesh.admeshFile(), *data, *hollowData, toWorld.inverted(), mirrored);
    // The repair and the loader centre the new mesh; its position makes up
    // for that. The repair keeps the box (holes close inside it).
    hollowData->updateBoundingBox();
    const QVector3D centre = hollowData->getBoundingBox().center();
    // Without the repair the loader is told that the mesh is not closed.
    const bool closed = repairResult ? OrvoModelDataToOffFormat::repairModelData(
                                           *hollowData, canceled, OrvoModelDataToOffFormat::DerivedLists::LeaveToLoader)
                                     : false;
    progress.setStageProgress(5.0f);
    if (cancel.isCanceled())
        return Outcome::Canceled;

    // Subtracting the mapped origin removes the translation, which source.position already
    // supplies. If toWorld doubles and then moves by 10 along x, a centre at x = 3 maps to 16 and
    // the origin to 10, so the position shifts by 6.
    QVector3D position = source.position + (toWorld.map(centre) - toWorld.map(QVector3D()));
    OrvoModelLoader loader;
    // The direct connection fills built while the loader is still working. A queued call would
    // arrive only after the check of built.info below had already seen an empty list.
    connect(&loader, &OrvoModelLoader::BoolOperateModelFinished, this,
            [&built](OrvoModelLoader::ModelInfo info, bool keepOriCoord) {
                built.info = info;
                built.keepOriCoord = keepOriCoord;
            },
            Qt::DirectConnection);
    built.instances = loader.buildInstancesFromMeshes({hollowData}, closed, position, {source.name}, false,
                                                      source.attitude, source.scale);
    for (const spOrvoModelInstance& instance : built.instances) {
        // The geometry went back through the inverse with the mirror included, so the instance
        // needs the same flags to look as before. They are set before the floor visitor runs, so
        // that it meets the instance in its final mirroring.
        instance->setMirrorFlags(source.mirrorFlags);
        OrvoFloorInstanceVistor floor;
        instance->accept(floor);
    }
    progress.setStageProgress(7.0f);
    // An empty loader result counts as canceled too, so the callers neither announce a model nor
    // delete the source.
    if (cancel.isCanceled() || built.info._items.isEmpty())
        return Outcome::Canceled;
    qCDebug(lcHollow) << "hollowed" << source.name << "into" << hollowData->triangleCount() << "triangles";
    return Outcome::Hollowed;
}
