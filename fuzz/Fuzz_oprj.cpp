#include "FuzzSupport.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneImporter.h"

#include <QBuffer>

namespace {

// What an accepted project must hold: every triangle names a vertex of its
// mesh and every instance shows its model's mesh.
void checkProject(const OrvoProjectData& data)
{
    for (const OrvoProjectModel& model : data.models) {
        const OrvoModelData::VertexList* vertices = model.mesh->vertexArray();
        const qsizetype count = vertices ? vertices->size() : 0;
        if (const OrvoModelData::IndexList* indices = model.mesh->indexArray()) {
            if (indices->size() % 3 != 0)
                std::abort();
            for (const unsigned int index : *indices) {
                if (qsizetype(index) >= count)
                    std::abort();
            }
        }
        for (const OrvoSceneObject& object : model.objects) {
            if (!object.instance || object.instance->getNumChildren() != 1 ||
                object.instance->getChild(0) != model.mesh)
                std::abort();
        }
    }
}

}  // namespace

// Inputs starting with "PK" are read as project archives, others as the bare
// project document inside one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::quietQt();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    OrvoSceneImporter importer;
    // Small inputs: a budget that keeps a zip bomb's run short.
    importer.setByteBudget(std::uint64_t(16) << 20);
    // Each support is rebuilt into its parts; a few thousand keep a run quick.
    importer.setSupportBudget(2000);
    try {
        if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            checkProject(importer.loadArchive(buffer, QStringLiteral("input.oprj")));
        } else {
            checkProject(importer.readDocument(bytes));
        }
    } catch (OrvoModelLoader::LoaderStatus) {
    }
    return 0;
}
