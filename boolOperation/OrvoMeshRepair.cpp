#include "boolOperation/OrvoMeshRepair.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/detail/OrvoSoundSoup.h"
#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <QLoggingCategory>

#include <array>
#include <cmath>
#include <exception>
#include <iterator>
#include <vector>

Q_LOGGING_CATEGORY(lcMeshRepair, "kestova.boolOperation.repair.mesh", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using OrvoMeshRepairTriangle = std::array<std::size_t, 3>;

OrvoBoundingBox meshRepairBoxOf(const QList<QVector3D>& vertices)
{
    OrvoBoundingBox box;
    for (const QVector3D& v : vertices)
        box.expandBy(v);
    return box;
}

// The soup of the model data for the kernel: as it stands, or merged at once
// when it is already sound (then true).
bool meshRepairSoupOf(const OrvoModelData& data, std::vector<OrvoCgalPoint>& points,
                      std::vector<OrvoMeshRepairTriangle>& triangles)
{
    const QList<QVector3D> vertices = data.vertexListCopy();
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    OrvoSoundSoup sound;
    if (OrvoSoundSoup::merge(vertices, *indices, sound)) {
        points.reserve(sound.points.size());
        for (const QVector3D& v : sound.points)
            points.emplace_back(v.x(), v.y(), v.z());
        triangles = std::move(sound.triangles);
        return true;
    }
    points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices)
        points.emplace_back(v.x(), v.y(), v.z());
    triangles.reserve(std::size_t(indices->size() / 3));
    for (qsizetype t = 0; t + 2 < indices->size(); t += 3)
        triangles.push_back({indices->at(t), indices->at(t + 1), indices->at(t + 2)});
    return false;
}

// The hole's box in world coordinates, grown corner by corner; false as
// soon as it is wider than the limit.
bool meshRepairHoleFits(const OrvoCgalMesh& mesh, OrvoCgalMesh::Halfedge_index border, const QMatrix4x4& toWorld,
                        double limit)
{
    OrvoBoundingBox box;
    for (OrvoCgalMesh::Halfedge_index h : CGAL::halfedges_around_face(border, mesh)) {
        const OrvoCgalPoint& p = mesh.point(mesh.target(h));
        box.expandBy(toWorld.map(QVector3D(float(p.x()), float(p.y()), float(p.z()))));
        const QVector3D extent = box.maximum() - box.minimum();
        if (double(extent.x()) > limit || double(extent.y()) > limit || double(extent.z()) > limit)
            return false;
    }
    return true;
}

bool meshRepairStopped(const OrvoMeshRepairRequest& request)
{
    return request.stop && request.stop();
}

// False when stopped before every hole was seen to.
bool meshRepairFillHoles(OrvoCgalMesh& mesh, const OrvoMeshRepairRequest& request, OrvoMeshRepairOutcome& outcome)
{
    std::vector<OrvoCgalMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    outcome.holesFound = int(borders.size());
    for (OrvoCgalMesh::Halfedge_index h : borders) {
        if (meshRepairStopped(request))
            return false;
        if (!mesh.is_border(h))
            continue;
        if (request.onlySmallHoles && !meshRepairHoleFits(mesh, h, request.toWorld, request.holeLimit))
            continue;
        std::vector<OrvoCgalMesh::Face_index> faces;
        std::vector<OrvoCgalMesh::Vertex_index> vertices;
        PMP::triangulate_and_refine_hole(mesh, h, std::back_inserter(faces), std::back_inserter(vertices));
        if (!faces.empty())
            ++outcome.holesFilled;
    }
    return true;
}

// Soup to mesh, the kernel's steps each run whole; false when a stop came
// between them.
bool meshRepairRemesh(const OrvoModelData& source, const OrvoMeshRepairRequest& request, OrvoCgalMesh& mesh)
{
    std::vector<OrvoCgalPoint> points;
    std::vector<OrvoMeshRepairTriangle> triangles;
    const bool sound = meshRepairSoupOf(source, points, triangles);
    if (!sound) {
        if (meshRepairStopped(request))
            return false;
        PMP::repair_polygon_soup(points, triangles);
        if (meshRepairStopped(request))
            return false;
        PMP::orient_polygon_soup(points, triangles);
    }
    if (meshRepairStopped(request))
        return false;
    PMP::polygon_soup_to_polygon_mesh(points, triangles, mesh);
    return !meshRepairStopped(request);
}

}  // namespace

bool deriveMeshLists(OrvoModelData& data)
{
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    TriangleFunctor<OrvoGenNormalFunctor> normalFunctor;
    normalFunctor.setOutput(normals.data());
    data.acceptFunctor(normalFunctor);
    data.setNormalArray(normals);

    auto colors = QSharedPointer<OrvoModelData::ColorList>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> colorFunctor;
    colorFunctor.setOutput(colors.data());
    data.acceptFunctor(colorFunctor);
    data.setColorArray(colors);

    auto edges = QSharedPointer<OrvoModelData::EdgeTopology>::create();
    auto extra = QSharedPointer<OrvoModelData::ExtraTopology>::create();
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    topology.setOutput(edges.data(), extra.data());
    data.acceptFunctor(topology);
    data.setEdgeTopology(edges);
    data.setExtraTopology(extra);

    auto faces = QSharedPointer<OrvoModelData::FaceArray>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> faceFunctor;
    faceFunctor.setOutput(faces);
    data.acceptFunctor(faceFunctor);
    data.setFaceArray(faces);

    for (const OrvoEdgeRecord& record : *edges) {
        if (record.twin < 0)
            return false;
    }
    return !edges->empty();
}

OrvoMeshRepairOutcome repairMeshInto(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                     OrvoModelData& out)
{
    OrvoMeshRepairOutcome outcome;
    if (!OrvoMeshInput::isUsable(source) || OrvoMeshInput::isEmpty(source))
        return outcome;
    OrvoCgalMesh mesh;
    try {
        if (!meshRepairRemesh(source, request, mesh)) {
            outcome.stopped = true;
            return outcome;
        }
        if (request.reportPhase)
            request.reportPhase(1);
        if (!meshRepairFillHoles(mesh, request, outcome) || meshRepairStopped(request)) {
            outcome.stopped = true;
            return outcome;
        }
        // The soup's orientation is only consistent: a closed result that came
        // out inside out is turned over.
        if (CGAL::is_closed(mesh) && !PMP::is_outward_oriented(mesh))
            PMP::reverse_face_orientations(mesh);
        if (request.reportPhase)
            request.reportPhase(2);
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "repair refused:" << error.what();
        return outcome;
    }
    if (mesh.number_of_faces() == 0)
        return outcome;
    surfaceMeshToDrawable(mesh, out);
    const bool meshClosed = CGAL::is_closed(mesh);
    // The derived lists of a large model take as much again: the kernel's
    // mesh goes first.
    mesh = OrvoCgalMesh();
    out.setUnit(source.getUnit());
    if (request.centre) {
        outcome.centreShift = meshRepairBoxOf(out.vertexListCopy()).center();
        out.centerToOrigin();
    }
    outcome.closed = request.deriveLists ? deriveMeshLists(out) : meshClosed;
    outcome.usable = true;
    return outcome;
}
