/*
 * Gathers the result in new lists and hands them to the target only after the last facet, so the
 * source has been read in full before the target changes.
 */
#include "boolOperation/OrvoStlToModelData.h"

#include "scene/OrvoModelData.h"

#include <QSharedPointer>

bool stlToModelData(const stl_file& stl, const OrvoModelData& source, OrvoModelData& target, QMatrix4x4 matrix,
                    bool keepWinding)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create(source.vertexListCopy());
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    // A source without an index list counts as one with no triangles.
    if (const QSharedPointer<OrvoModelData::IndexList> kept = source.indexArrayShared())
        *indices = *kept;
    if (const OrvoModelData::PickedList* kept = source.pickedArray())
        *picked = *kept;
    // One flag per index, so that the facets' flags line up with their corners.
    picked->resize(indices->size());
    // A set without a facet array adds nothing, whatever its count says.
    const int facets = stl.facet_start ? stl.stats.number_of_facets : 0;
    vertices->reserve(vertices->size() + 3 * facets);
    indices->reserve(indices->size() + 3 * facets);
    picked->reserve(picked->size() + 3 * facets);
    static constexpr int kStlCornerOrders[2][3] = {{0, 2, 1}, {0, 1, 2}};
    const int* corners = kStlCornerOrders[keepWinding ? 1 : 0];
    for (int f = 0; f < facets; ++f) {
        const stl_facet& facet = stl.facet_start[f];
        for (int c = 0; c < 3; ++c) {
            const stl_vertex& v = facet.vertex[corners[c]];
            // The index is the list's size before the append, so this line must come first. With 8
            // source vertices, the first facet gets 8, 9 and 10.
            indices->append(unsigned(vertices->size()));
            vertices->append(matrix.map(QVector3D(v.x, v.y, v.z)));
            picked->append(QVector2D(0.0f, 0.0f));
        }
    }
    target.setVertexArray(vertices);
    target.setIndexArray(indices);
    target.setPickedFlags(picked);
    return true;
}
