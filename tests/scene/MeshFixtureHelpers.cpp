/*
 * Builds the small meshes and the fully prepared model data that scene tests start from. The
 * cube's corners, indices and soup come from one generator and so share a numbering, while the
 * slab is computed here from a grid. A soup goes into preparedMesh, which runs one functor after
 * another, each filling a list of its own that is then handed to the model data for later steps.
 * The order matters: the welded and checked indices decide which corners the normals, colours,
 * edge records and faces describe.
 */
#include "MeshFixtureHelpers.h"

#include "MeshFileHelpers.h"

#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoTriangleCheckFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace meshfixture {

QList<QVector3D> cubeCorners(float lo, float hi)
{
    return MeshFileHelpers::cubeMesh(QVector3D(lo, lo, lo), QVector3D(hi, hi, hi)).vertices;
}

QList<unsigned int> cubeIndices()
{
    return MeshFileHelpers::cubeMesh().indices;
}

QList<QVector3D> cubeSoup(float lo, float hi)
{
    const QList<QVector3D> corners = cubeCorners(lo, hi);
    QList<QVector3D> soup;
    for (unsigned int i : cubeIndices())
        soup.append(corners[static_cast<qsizetype>(i)]);
    return soup;
}

// Top and bottom give 4 x cells x cells triangles and the walls 8 x cells. With cells = 30 that is
// 3600 + 240 = 3840 triangles on 2 x 31 x 31 = 1922 distinct positions.
QList<QVector3D> slabSoup(int cells, bool shuffled, unsigned seed)
{
    // Neighbouring squares compute a shared corner from the same i and j, so its floats are
    // identical and it welds exactly. The top stays between heights 1 and 3 and cannot touch the
    // bottom at 0.
    auto at = [cells](int i, int j, bool top) {
        const float x = 10.0f * float(i) / float(cells);
        const float y = 10.0f * float(j) / float(cells);
        return QVector3D(x, y, top ? 2.0f + std::sin(x) * std::cos(y * 0.7f) : 0.0f);
    };
    std::vector<std::array<QVector3D, 3>> triangles;
    // Both windings split the square along p0-p2; reversing only swaps the last two corners of
    // each triangle, which turns the normal round.
    auto quad = [&](const QVector3D& p0, const QVector3D& p1, const QVector3D& p2, const QVector3D& p3,
                    bool reversed) {
        if (reversed) {
            triangles.push_back({p0, p2, p1});
            triangles.push_back({p0, p3, p2});
        } else {
            triangles.push_back({p0, p1, p2});
            triangles.push_back({p0, p2, p3});
        }
    };
    for (int top = 0; top < 2; ++top)
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
                quad(at(i, j, top), at(i + 1, j, top), at(i + 1, j + 1, top), at(i, j + 1, top), !top);
    for (int k = 0; k < cells; ++k) {
        // Wound as given, this wall at y = 0 faces -y. The opposite wall uses the same corner
        // pattern and needs the reversed winding to face outward, and the x walls pair up
        // likewise.
        quad(at(k, 0, false), at(k + 1, 0, false), at(k + 1, 0, true), at(k, 0, true), false);
        quad(at(k, cells, false), at(k + 1, cells, false), at(k + 1, cells, true), at(k, cells, true), true);
        quad(at(0, k, false), at(0, k + 1, false), at(0, k + 1, true), at(0, k, true), true);
        quad(at(cells, k, false), at(cells, k + 1, false), at(cells, k + 1, true), at(cells, k, true), false);
    }
    if (shuffled)
        std::shuffle(triangles.begin(), triangles.end(), std::mt19937(seed));
    QList<QVector3D> soup;
    for (const auto& t : triangles)
        soup << t[0] << t[1] << t[2];
    return soup;
}

// Runs the preparation order of a loaded mesh over a soup.
spOrvoModelData preparedMesh(const QList<QVector3D>& soup, bool* closed)
{
    auto data = spOrvoModelData::create();
    auto vertices = QSharedPointer<QList<QVector3D>>::create();
    auto welded = QSharedPointer<QList<unsigned int>>::create();
    TriangleFunctor<OrvoUnifyVertFunctor> weld;
    weld.setOutput(vertices.data(), welded.data());
    weld.setVertexArray(unsigned(soup.size()), soup.constData());
    weld.drawArrays(GL_TRIANGLES, 0, int(soup.size()));
    data->setVertexArray(vertices);
    data->setIndexArray(welded);

    // The check reads the welded indices through the model data while it writes, so its result
    // goes to a separate list that replaces them afterwards.
    auto indices = QSharedPointer<QList<unsigned int>>::create();
    auto picked = QSharedPointer<QList<QVector2D>>::create();
    TriangleIndexFunctor<OrvoTriangleCheckFunctor> check;
    check.setOutput(indices.data(), picked.data());
    data->acceptFunctor(check);
    data->setIndexArray(indices);
    data->setPickedFlags(picked);

    data->centerToOrigin();

    auto normals = QSharedPointer<QList<QVector3D>>::create();
    TriangleFunctor<OrvoGenNormalFunctor> normal;
    normal.setOutput(normals.data());
    data->acceptFunctor(normal);
    data->setNormalArray(normals);

    auto colors = QSharedPointer<QList<QVector4D>>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> pick;
    pick.setOutput(colors.data());
    data->acceptFunctor(pick);
    data->setColorArray(colors);

    auto records = QSharedPointer<std::vector<OrvoEdgeRecord>>::create();
    auto extra = QSharedPointer<QMultiMap<unsigned int, int>>::create();
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    topology.setOutput(records.data(), extra.data());
    data->acceptFunctor(topology);
    data->setEdgeTopology(records);
    data->setExtraTopology(extra);
    // Closedness is known only once the functor has met the whole mesh; a null pointer means the
    // caller does not want it.
    if (closed)
        *closed = topology.isClosed();

    auto faces = QSharedPointer<std::vector<unsigned int>>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> face;
    face.setOutput(faces);
    data->acceptFunctor(face);
    data->setFaceArray(faces);
    return data;
}

}  // namespace meshfixture
