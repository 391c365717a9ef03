/*
 * Unites letters with a model, or cuts them out of it, by an exact boolean on world-space meshes.
 * merge drives the progress display and hands the outcome to the loader, while mergedMesh does the
 * geometry: worldMeshOf brings the model into world space, lettersSolid reduces the letters to one
 * operand, and run performs each boolean. The operands are temporary meshes, so the instances are
 * read and not changed. A failure passes up as false, and run keeps the engine's message in
 * m_error.
 */
#include "dental/OrvoLabelExactMerge.h"

#include "boolOperation/ExactMeshBridge.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMatrix4x4>

#include <exception>
#include <memory>

Q_LOGGING_CATEGORY(lcLabelMerge, "kestova.dental.label", QtInfoMsg)

namespace {

constexpr int kLabelMergeStages = 4;

// Returns the first child that is a mesh, skipping children of other types; null when there is
// none.
OrvoModelData* meshOf(const OrvoModelInstance& instance)
{
    for (unsigned i = 0; i < instance.getNumChildren(); ++i) {
        if (auto* data = dynamic_cast<OrvoModelData*>(instance.getChild(i).data()))
            return data;
    }
    return nullptr;
}

void appendMesh(OrvoModelData& into, const OrvoModelData& mesh)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create(*into.vertexArray());
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create(*into.indexArray());
    // The offset must be taken before the vertices are appended: with 8 vertices already in place,
    // the new indices 0, 1, 2 become 8, 9, 10.
    const auto base = unsigned(vertices->size());
    *vertices += *mesh.vertexArray();
    for (const unsigned int i : *mesh.indexArray())
        indices->append(base + i);
    into.setVertexArray(vertices);
    into.setIndexArray(indices);
}

OrvoBoundingBox boundOf(const OrvoModelData& mesh)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : *mesh.vertexArray())
        box.expandBy(v);
    return box;
}

// Touching counts as meeting: x ranges 0..2 and 2..5 overlap here. Boxes may meet where the meshes
// do not, which only costs a union that was not needed.
bool boxesMeet(const OrvoBoundingBox& a, const OrvoBoundingBox& b)
{
    return a.xMin() <= b.xMax() && b.xMin() <= a.xMax() && a.yMin() <= b.yMax() && b.yMin() <= a.yMax()
        && a.zMin() <= b.zMax() && b.zMin() <= a.zMax();
}

// delete[] does nothing on null, so a soup that was never filled can be passed, and nulling the
// pointers makes a second call harmless.
void releaseSoup(ExactTriangleSoup& soup)
{
    delete[] soup.triangleIndices;
    delete[] soup.vertexCoords;
    soup.triangleIndices = nullptr;
    soup.vertexCoords = nullptr;
}

void emptyLists(OrvoModelData& data)
{
    data.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create());
    data.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create());
}

}  // namespace

void OrvoLabelExactMerge::worldMeshOf(const OrvoModelInstance& instance, OrvoModelData& out)
{
    // Empty lists come first, so an instance without a mesh yields an empty mesh rather than null
    // lists.
    emptyLists(out);
    const OrvoModelData* mesh = meshOf(instance);
    if (!mesh || !mesh->vertexArray() || !mesh->indexArray())
        return;
    QMatrix4x4 matrix;
    instance.computeLocalToWorldMatrix(matrix);
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    vertices->reserve(mesh->vertexArray()->size());
    for (const QVector3D& v : *mesh->vertexArray())
        vertices->append(matrix.map(v));
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create(*mesh->indexArray());
    // A mirror across an odd number of axes turns every triangle inside out.
    if (OrvoModelInstance::reversesWinding(instance.getMirrorFlags())) {
        // Swapping two corners reverses a triangle: 0, 1, 2 becomes 0, 2, 1. The bound on i + 2
        // skips an incomplete group at the end.
        for (qsizetype i = 0; i + 2 < indices->size(); i += 3)
            std::swap((*indices)[i + 1], (*indices)[i + 2]);
    }
    out.setVertexArray(vertices);
    out.setIndexArray(indices);
}

bool OrvoLabelExactMerge::run(const OrvoModelData& a, const OrvoModelData& b, int operation, OrvoModelData& out)
{
    ExactMeshBridge bridge;
    ExactTriangleSoup first{}, second{}, result{};
    bridge.modelDataToExactMesh(a, &first);
    bridge.modelDataToExactMesh(b, &second);
    bool ok = true;
    try {
        bridge.exactBoolean(first, second, &result, operation);
    } catch (const std::exception& e) {
        // The message is kept and the exception stops here, so the releases below still run.
        m_error = QString::fromUtf8(e.what());
        ok = false;
    }
    releaseSoup(first);
    releaseSoup(second);
    // The result is converted before its arrays are freed, and only after success, so a failed
    // boolean does not write to out.
    if (ok)
        bridge.exactMeshToModelData(&result, out);
    releaseSoup(result);
    return ok;
}

// Letters that stand clear of each other go to the engine as one operand;
// touching ones are united among themselves first.
bool OrvoLabelExactMerge::lettersSolid(const QList<OrvoModelInstance*>& letters, OrvoModelData& out)
{
    emptyLists(out);
    OrvoBoundingBox outBox;
    for (OrvoModelInstance* letter : letters) {
        OrvoModelData world;
        worldMeshOf(*letter, world);
        if (world.indexArray()->isEmpty())
            continue;
        const OrvoBoundingBox box = boundOf(world);
        // outBox spans the letters gathered so far, so a letter lying in a gap between two others
        // is united as well, though it may touch neither. The first letter is appended directly,
        // as there is nothing to unite it with.
        if (out.indexArray()->isEmpty() || !boxesMeet(outBox, box)) {
            appendMesh(out, world);
        } else {
            OrvoModelData united;
            if (!run(out, world, ExactMeshBridge::Union, united))
                return false;
            out.setVertexArray(united.vertexArrayShared());
            out.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(*united.indexArray()));
        }
        outBox.expandBy(box);
    }
    return !out.indexArray()->isEmpty();
}

bool OrvoLabelExactMerge::mergedMesh(bool unite, OrvoModelInstance* model, const QList<OrvoModelInstance*>& letters,
                                     OrvoModelData& result)
{
    m_error.clear();
    if (!model || letters.isEmpty())
        return false;
    OrvoModelData target;
    worldMeshOf(*model, target);
    OrvoModelData solid;
    if (!lettersSolid(letters, solid))
        return false;
    if (!run(target, solid, unite ? ExactMeshBridge::Union : ExactMeshBridge::Difference, result))
        return false;
    // A boolean that succeeds but leaves no triangles, such as a cut that removes the whole model,
    // counts as a failure.
    return result.indexArray() && !result.indexArray()->isEmpty();
}

bool OrvoLabelExactMerge::merge(bool unite, OrvoModelInstance* model, const QList<OrvoModelInstance*>& letters,
                                OrvoModelLoader* loader)
{
    if (!model || !loader || letters.isEmpty())
        return false;
    auto progress = std::make_unique<OrvoDefaltProgressHandler>();
    progress->title = QCoreApplication::translate("OrvoModelDataToOffFormat", "Adding Label...");
    progress->stage = 1;
    progress->stageCount = kLabelMergeStages;
    progress->showCloseButton(false);
    progress->setStageProgress(1);
    auto merged = spOrvoModelData::create();
    const bool ok = mergedMesh(unite, model, letters, *merged);
    if (!ok) {
        qCWarning(lcLabelMerge) << "label merge failed:" << m_error;
        progress->setProgress(1.0f);
        return false;
    }
    progress->setStageProgress(3);
    merged->setUnit(model->getUnit());
    QVector3D position = boundOf(*merged).center();
    // The vertices are already in world space, so rotation and scale are passed as identity; the
    // position is the centre of the merged mesh's bounding box.
    loader->buildInstancesFromMeshes({merged}, true, position, {model->getName()}, true, QQuaternion(),
                                     QVector3D(1.0f, 1.0f, 1.0f));
    progress->setStageProgress(4);
    return true;
}
