/*
 * Copies meshes between the scene's model data and the flat coordinate and index arrays of the
 * exact engine, and forwards boolean requests to that engine. A caller turns its operands into
 * soups, runs an operation on them and writes the resulting soup back into model data. The soups
 * carry raw arrays from one step to the next. The bridge itself keeps just the attempt limit,
 * which goes along with both engine calls.
 */
#include "boolOperation/ExactMeshBridge.h"

#include "exact/ExactEntry.h"
#include "exact/HugePages.h"
#include "scene/OrvoModelData.h"

#include <QLoggingCategory>
#include <QSharedPointer>

Q_LOGGING_CATEGORY(lcExactBridge, "kestova.boolOperation", QtInfoMsg)

void ExactMeshBridge::modelDataToExactMesh(const OrvoModelData& data, ExactTriangleSoup* soup) const
{
    const QSharedPointer<OrvoModelData::VertexList> vertices = data.vertexArrayShared();
    const OrvoModelData::IndexList* indexList = data.indexArray();
    // A missing list counts as an empty one, so the loops below never dereference a null pointer.
    const qsizetype vertexCount = vertices ? vertices->size() : 0;
    const qsizetype indexCount = indexList ? indexList->size() : 0;
    qCDebug(lcExactBridge) << "vvvvvvvvvvvvvvvvvvsize" << vertexCount << indexCount;
    // The division drops a trailing incomplete triangle: 10 indices give 3 triangles, and 9
    // indices are copied.
    const auto triangles = std::size_t(indexCount / 3);
    soup->triangleCount = std::uint32_t(triangles);
    soup->vertexCount = std::uint32_t(vertexCount);
    soup->triangleIndices = new std::uint32_t[3 * triangles];
    soup->vertexCoords = new double[3 * std::size_t(vertexCount)];
    // First-touch faults on arrays this large cost more than the copy.
    exact::adviseHugePages(soup->triangleIndices, sizeof(std::uint32_t) * 3 * triangles);
    exact::adviseHugePages(soup->vertexCoords, sizeof(double) * 3 * std::size_t(vertexCount));
    for (std::size_t i = 0; i < 3 * triangles; ++i)
        soup->triangleIndices[i] = (*indexList)[qsizetype(i)];
    for (qsizetype i = 0; i < vertexCount; ++i) {
        const QVector3D& v = (*vertices)[i];
        soup->vertexCoords[3 * i] = double(v.x());
        soup->vertexCoords[3 * i + 1] = double(v.y());
        soup->vertexCoords[3 * i + 2] = double(v.z());
    }
}

void ExactMeshBridge::exactMeshToModelData(const ExactTriangleSoup* soup, OrvoModelData& data) const
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    // Reserving first gives the storage its final size. The appends below stay within it, so the
    // memory advised on is the memory that gets filled.
    vertices->reserve(qsizetype(soup->vertexCount));
    indices->reserve(3 * qsizetype(soup->triangleCount));
    picked->reserve(3 * qsizetype(soup->triangleCount));
    exact::adviseHugePages(vertices->data(), sizeof(QVector3D) * std::size_t(vertices->capacity()));
    exact::adviseHugePages(indices->data(), sizeof(unsigned int) * std::size_t(indices->capacity()));
    exact::adviseHugePages(picked->data(), sizeof(QVector2D) * std::size_t(picked->capacity()));
    for (std::size_t i = 0; i < soup->vertexCount; ++i) {
        const double* p = soup->vertexCoords + 3 * i;
        vertices->append(QVector3D(float(p[0]), float(p[1]), float(p[2])));
    }
    for (std::size_t i = 0; i < 3 * std::size_t(soup->triangleCount); ++i) {
        indices->append(soup->triangleIndices[i]);
        // There is one flag per index, not per vertex: a corner shared by two triangles gets two
        // entries.
        picked->append(QVector2D(0.0f, 0.0f));
    }
    // The lists are handed over once they are complete, so an allocation failure above leaves the
    // model data unchanged.
    data.setVertexArray(vertices);
    data.setIndexArray(indices);
    data.setPickedFlags(picked);
}

void ExactMeshBridge::exactBoolean(ExactTriangleSoup in0, ExactTriangleSoup in1, ExactTriangleSoup* out,
                                   int type) const
{
    // Indexed by the operation code, so the order must follow the Operation enum: code 1 picks
    // Difference.
    static constexpr exact::ExactOperation kOperations[] = {
        exact::ExactOperation::Union, exact::ExactOperation::Difference, exact::ExactOperation::Intersection,
        exact::ExactOperation::SymmetricDifference, exact::ExactOperation::Resolve};
    // Keeps the table lookup in range. On an unknown code the output soup is not touched, so the
    // caller must not expect a result in it.
    if (type < Union || type > ResolveIntersections)
        return;
    exact::runExactOperation(kOperations[type], in0, in1, out, m_attemptLimit);
}

void ExactMeshBridge::exactDifferenceAndIntersection(const ExactTriangleSoup& in0, const ExactTriangleSoup& in1,
                                                     ExactTriangleSoup* difference,
                                                     ExactTriangleSoup* intersection) const
{
    exact::runExactDifferenceAndIntersection(in0, in1, difference, intersection, m_attemptLimit);
}
