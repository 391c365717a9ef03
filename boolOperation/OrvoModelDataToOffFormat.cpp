#include "boolOperation/OrvoModelDataToOffFormat.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoLocalSelfIntersection.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoRepairCopies.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "boolOperation/detail/OrvoStageProgress.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "exact/ExactInputError.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QLoggingCategory>
#include <QQuaternion>

#include <cstring>
#include <exception>

Q_LOGGING_CATEGORY(lcMeshOperations, "kestova.boolOperation", QtInfoMsg)

namespace {

// How far beyond the tool's box a hole's result is checked.
constexpr float kOrvoDigHoleCheckMargin = 0.05f;

OrvoBoundingBox worldCentreBoxOf(const OrvoModelData& data)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : *data.vertexArrayShared())
        box.expandBy(v);
    return box;
}

// The engine's report of a boolean that no way of cutting resolved.
constexpr const char* kOrvoUnresolvedBoolean = "could not be resolved";

// Every result stays where it was computed: the loader centres the mesh and
// places it at the position it is given.
QVector3D worldCentreOf(const OrvoModelData& data)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : *data.vertexArrayShared())
        box.expandBy(v);
    return box.valid() ? box.center() : QVector3D();
}

QSharedPointer<OrvoModelData> modelDataFromSoup(const ExactMeshBridge& bridge, const ExactTriangleSoup& soup)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    bridge.exactMeshToModelData(&soup, *data);
    return data;
}

}  // namespace

OrvoModelDataToOffFormat::OrvoModelDataToOffFormat()
    : m_progress(std::make_unique<OrvoDefaltProgressHandler>())
    , m_repairCopies(std::make_unique<OrvoRepairCopies>())
    , m_exact(std::make_unique<ExactMeshBridge>())
    , m_titles{tr("Splitting..."), tr("Digging Hole..."), tr("Adding Label..."), tr("Adding Base..."),
               tr("Repairing...")}
{
}

OrvoModelDataToOffFormat::~OrvoModelDataToOffFormat() = default;

QString OrvoModelDataToOffFormat::taskTitle(TaskTitle title) const
{
    return m_titles[title];
}

void OrvoModelDataToOffFormat::onQuitWorkThread()
{
    m_progress->stage = 5;
    m_progress->stageCount = 5;
    m_progress->setStageProgress(5.0f);
    Q_EMIT quitWorkThread();
}

bool OrvoModelDataToOffFormat::exactblooenDigHole(OrvoModelData& data1, OrvoModelData& data2,
                                                  OrvoModelDataList& allmodelDatas, bool /*repair*/,
                                                  bool /*labeled*/)
{
    return digHoleInto(data1, data2, allmodelDatas);
}

bool OrvoModelDataToOffFormat::exactblooenDigHole(OrvoModelData& data1, OrvoModelData& data2,
                                                  OrvoModelDataList& allmodelDatas, bool /*repair*/)
{
    return digHoleInto(data1, data2, allmodelDatas);
}

// The holed model first, then the plug when the tool keeps it.
bool OrvoModelDataToOffFormat::digHoleInto(OrvoModelData& data1, OrvoModelData& data2,
                                           OrvoModelDataList& allmodelDatas)
{
    beginOperation();
    m_lastDigHoleFailure = DigHoleFailure::Refused;
    if (!OrvoMeshInput::isUsable(data1) || !OrvoMeshInput::isUsable(data2) || OrvoMeshInput::isEmpty(data1)
        || OrvoMeshInput::isEmpty(data2))
        return false;
    const bool keepPlug = OrvoBoolOperationHelper::instance()->keepsPlugForJob();
    OrvoModelDataList results;
    {
        OrvoStageProgress progress(taskTitle(DiggingHole));
        try {
            OrvoOwnedExactSoup model, tool;
            m_exact->modelDataToExactMesh(data1, &model.soup);
            m_exact->modelDataToExactMesh(data2, &tool.soup);
            progress.report(1);
            // With the plug kept, both come from one cut of model and tool.
            OrvoOwnedExactSoup holed, plug;
            if (keepPlug)
                m_exact->exactDifferenceAndIntersection(model.soup, tool.soup, &holed.soup, &plug.soup);
            else
                m_exact->exactBoolean(model.soup, tool.soup, &holed.soup, ExactMeshBridge::Difference);
            progress.report(3);
            // A tool that swallows the model leaves nothing to keep.
            if (holed.isEmpty() || stopRequested())
                return false;
            results << modelDataFromSoup(*m_exact, holed.soup);
            // Where the tool cut, the result must not cross itself as stored:
            // a result that does is no hole to hand on (another placement of
            // the tool may give a sound one).
            const OrvoBoundingBox cut = worldCentreBoxOf(data2);
            if (orvoSelfIntersectsNear(*results.first(), cut, kOrvoDigHoleCheckMargin)) {
                m_lastDigHoleFailure = DigHoleFailure::Unresolved;
                qCWarning(lcMeshOperations) << "dig hole result crosses itself at the hole";
                return false;
            }
            if (keepPlug) {
                progress.report(4);
                if (!plug.isEmpty())
                    results << modelDataFromSoup(*m_exact, plug.soup);
                if (results.size() > 1 && orvoSelfIntersectsNear(*results.last(), cut, kOrvoDigHoleCheckMargin)) {
                    m_lastDigHoleFailure = DigHoleFailure::Unresolved;
                    qCWarning(lcMeshOperations) << "dig hole plug crosses itself";
                    return false;
                }
            }
        } catch (const exact::ExactInputError& error) {
            // The operand checks refuse for good; a boolean left unresolved
            // depends on where the tool stands.
            if (std::strstr(error.what(), kOrvoUnresolvedBoolean))
                m_lastDigHoleFailure = DigHoleFailure::Unresolved;
            qCWarning(lcMeshOperations) << "dig hole refused:" << error.what();
            return false;
        } catch (const std::exception& error) {
            // Out of perturbation tries.
            m_lastDigHoleFailure = DigHoleFailure::Unresolved;
            qCWarning(lcMeshOperations) << "dig hole not resolved:" << error.what();
            return false;
        }
        if (stopRequested())
            return false;
    }
    m_lastDigHoleFailure = DigHoleFailure::None;
    allmodelDatas += results;
    Q_EMIT digHoleFinish(true);
    return true;
}

bool OrvoModelDataToOffFormat::boolUnionOfObject(OrvoModelInstance* instance, QList<OrvoModelInstance*> modlelist,
                                                 OrvoModelLoader* ploader)
{
    return exactOfObject(ExactCombination::Union, instance, modlelist, ploader);
}

bool OrvoModelDataToOffFormat::boolDiffOfObject_exact(OrvoModelInstance* instance,
                                                      QList<OrvoModelInstance*> modlelist, OrvoModelLoader* ploader)
{
    return exactOfObject(ExactCombination::Difference, instance, modlelist, ploader);
}

// The model's own soup as its world copy; each tool repaired by the soup
// repair in its own world frame. A union adds the tools to the model one by
// one; a difference unites the tools first, so that overlapping tools are
// one operand, then subtracts them.
bool OrvoModelDataToOffFormat::exactOfObject(ExactCombination combination, OrvoModelInstance* instance,
                                             const QList<OrvoModelInstance*>& tools, OrvoModelLoader* loader)
{
    beginOperation();
    if (!instance || !loader || tools.isEmpty() || tools.contains(nullptr))
        return false;
    OrvoStageProgress progress(taskTitle(AddingLabel));
    progress.report(1);
    OrvoModelData model;
    if (!OrvoMeshInput::worldCopy(*instance, model) || OrvoMeshInput::isEmpty(model))
        return false;
    QList<QSharedPointer<OrvoModelData>> toolCopies;
    for (OrvoModelInstance* tool : tools) {
        OrvoModelData* data = OrvoMeshInput::modelDataOf(*tool);
        QMatrix4x4 matrix;
        tool->computeLocalToWorldMatrix(matrix);
        auto copy = QSharedPointer<OrvoModelData>::create();
        if (!data || !OrvoMeshInput::repairedCopy(*data, matrix, *copy) || OrvoMeshInput::isEmpty(*copy))
            return false;
        toolCopies << copy;
    }
    progress.report(3);
    if (stopRequested())
        return false;
    QSharedPointer<OrvoModelData> result;
    try {
        auto soupOf = [this](const OrvoModelData& data) {
            auto soup = std::make_unique<OrvoOwnedExactSoup>();
            m_exact->modelDataToExactMesh(data, &soup->soup);
            return soup;
        };
        auto combine = [this](const OrvoOwnedExactSoup& a, const OrvoOwnedExactSoup& b, int type) {
            auto out = std::make_unique<OrvoOwnedExactSoup>();
            m_exact->exactBoolean(a.soup, b.soup, &out->soup, type);
            return out;
        };
        std::unique_ptr<OrvoOwnedExactSoup> current = soupOf(model);
        std::unique_ptr<OrvoOwnedExactSoup> united;
        for (const QSharedPointer<OrvoModelData>& copy : toolCopies) {
            std::unique_ptr<OrvoOwnedExactSoup> tool = soupOf(*copy);
            if (combination == ExactCombination::Union)
                current = combine(*current, *tool, ExactMeshBridge::Union);
            else
                united = united ? combine(*united, *tool, ExactMeshBridge::Union) : std::move(tool);
            if (stopRequested())
                return false;
        }
        if (combination == ExactCombination::Difference)
            current = combine(*current, *united, ExactMeshBridge::Difference);
        if (current->isEmpty())
            return false;
        result = modelDataFromSoup(*m_exact, current->soup);
    } catch (const std::exception& error) {
        qCWarning(lcMeshOperations) << "boolean refused:" << error.what();
        return false;
    }
    progress.report(4);
    if (stopRequested())
        return false;
    handToLoader(*instance, result, *loader);
    return true;
}

void OrvoModelDataToOffFormat::handToLoader(OrvoModelInstance& instance, const QSharedPointer<OrvoModelData>& result,
                                            OrvoModelLoader& loader) const
{
    QVector3D position = worldCentreOf(*result);
    // The result is judged by its own closedness and carries the label flag.
    loader.buildInstancesFromMeshes({result}, true, position, {nameOf(instance)}, true, QQuaternion(1, 0, 0, 0),
                                    QVector3D(1, 1, 1));
}

QString OrvoModelDataToOffFormat::nameOf(OrvoModelInstance& instance) const
{
    if (m_instanceManager) {
        if (const spOrvoInstanceRecord record = m_instanceManager->recordOf(&instance);
            record && !record->sourcePath.isEmpty())
            return record->sourcePath;
    }
    return instance.getName();
}
