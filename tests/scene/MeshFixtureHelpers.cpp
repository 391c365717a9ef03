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
