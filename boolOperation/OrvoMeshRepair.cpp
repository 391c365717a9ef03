#include "boolOperation/OrvoMeshRepair.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/detail/OrvoDirectSoupMesh.h"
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
#include <functional>
#include <future>
#include <iterator>
#include <utility>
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

void meshRepairSoupOf(const OrvoModelData& data, std::vector<OrvoCgalPoint>& points,
                      std::vector<OrvoMeshRepairTriangle>& triangles)
{
    const QList<QVector3D> vertices = data.vertexListCopy();
    const QSharedPointer<OrvoModelData::IndexList> indices = data.indexArrayShared();
    points.reserve(std::size_t(vertices.size()));
    for (const QVector3D& v : vertices)
        points.emplace_back(v.x(), v.y(), v.z());
    triangles.reserve(std::size_t(indices->size() / 3));
    // The soup repair cannot shorten a fixed-size triangle, and the kernel's
    // orientation never returns on one with a repeated corner (or two corners
    // at one point, which the repair merges): such triangles, which cover
    // nothing, are left out here.
    for (qsizetype t = 0; t + 2 < indices->size(); t += 3) {
        const unsigned int a = indices->at(t), b = indices->at(t + 1), c = indices->at(t + 2);
        if (points[a] != points[b] && points[b] != points[c] && points[a] != points[c])
            triangles.push_back({a, b, c});
    }
}

// The triangles as they stand when they already join as one clean surface
// once exactly equal points are merged (into the first of them, as the soup
// repair merges them): every triangle taken by the mesh, no pinched vertex
// and no triangle lying back to back on another. The soup repair, most of the
// time on a large mesh, would rebuild the same mesh. Corners no triangle uses
// (merged ones among them) are left out, as the soup repair leaves them.
bool meshRepairDirectMesh(const std::vector<OrvoCgalPoint>& points,
                          const std::vector<OrvoMeshRepairTriangle>& triangles, OrvoCgalMesh& mesh)
{
    std::vector<char> used(points.size(), 0);
    for (const OrvoMeshRepairTriangle& t : triangles)
        used[t[0]] = used[t[1]] = used[t[2]] = 1;
    // A soup whose triangles each hold their own three corners (as the
    // hollowing writes its inner surface) joins once they are merged.
    mesh.reserve(OrvoCgalMesh::size_type(points.size()), OrvoCgalMesh::size_type(3 * triangles.size() / 2 + 3),
                 OrvoCgalMesh::size_type(triangles.size()));
    OrvoDirectSoupMesh direct;
    if (!direct.addPoints(mesh, points, OrvoDirectSoupMesh::EqualPoints::Merge, &used))
        return false;
    for (const OrvoMeshRepairTriangle& t : triangles) {
        if (!direct.addTriangle(mesh, t[0], t[1], t[2]))
            return false;
    }
    return direct.joinsClean(mesh, OrvoDirectSoupMesh::UnusedPoints::Remove);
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

enum class MeshRepairRemesh { Built, Empty, Stopped };

// Soup to mesh, directly or through the kernel's soup repair, whose steps
// each run whole: a stop is seen between them.
MeshRepairRemesh meshRepairRemesh(const OrvoModelData& source, const OrvoMeshRepairRequest& request,
                                  OrvoCgalMesh& mesh)
{
    std::vector<OrvoCgalPoint> points;
    std::vector<OrvoMeshRepairTriangle> triangles;
    meshRepairSoupOf(source, points, triangles);
    if (triangles.empty())
        return MeshRepairRemesh::Empty;
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    if (meshRepairDirectMesh(points, triangles, mesh))
        return meshRepairStopped(request) ? MeshRepairRemesh::Stopped : MeshRepairRemesh::Built;
    mesh.clear();
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    PMP::repair_polygon_soup(points, triangles);
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    PMP::orient_polygon_soup(points, triangles);
    if (meshRepairStopped(request))
        return MeshRepairRemesh::Stopped;
    PMP::polygon_soup_to_polygon_mesh(points, triangles, mesh);
    return meshRepairStopped(request) ? MeshRepairRemesh::Stopped : MeshRepairRemesh::Built;
}

}  // namespace

namespace {

QSharedPointer<OrvoModelData::NormalList> meshRepairNormalsOf(const OrvoModelData& data)
{
    auto normals = QSharedPointer<OrvoModelData::NormalList>::create();
    TriangleFunctor<OrvoGenNormalFunctor> normalFunctor;
    normalFunctor.setOutput(normals.data());
    data.acceptFunctor(normalFunctor);
    return normals;
}

QSharedPointer<OrvoModelData::ColorList> meshRepairPickColorsOf(const OrvoModelData& data)
{
    auto colors = QSharedPointer<OrvoModelData::ColorList>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> colorFunctor;
    colorFunctor.setOutput(colors.data());
    data.acceptFunctor(colorFunctor);
    return colors;
}

QSharedPointer<OrvoModelData::FaceArray> meshRepairFacesOf(const OrvoModelData& data)
{
    auto faces = QSharedPointer<OrvoModelData::FaceArray>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> faceFunctor;
    faceFunctor.setOutput(faces);
    data.acceptFunctor(faceFunctor);
    return faces;
}

}  // namespace

bool deriveMeshLists(OrvoModelData& data)
{
    // Each list only reads the vertices and triangles, and the topology takes
    // as long as the rest together: normals and pick colours with the faces
    // are built beside it, and every list is installed once all are done.
    const OrvoModelData& lists = data;
    std::future<QSharedPointer<OrvoModelData::NormalList>> normals =
        std::async(std::launch::async, [&lists] { return meshRepairNormalsOf(lists); });
    std::future<std::pair<QSharedPointer<OrvoModelData::ColorList>, QSharedPointer<OrvoModelData::FaceArray>>>
        colorsAndFaces = std::async(std::launch::async, [&lists] {
            return std::make_pair(meshRepairPickColorsOf(lists), meshRepairFacesOf(lists));
        });

    auto edges = QSharedPointer<OrvoModelData::EdgeTopology>::create();
    auto extra = QSharedPointer<OrvoModelData::ExtraTopology>::create();
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    topology.setOutput(edges.data(), extra.data());
    lists.acceptFunctor(topology);

    data.setNormalArray(normals.get());
    const auto side = colorsAndFaces.get();
    data.setColorArray(side.first);
    data.setEdgeTopology(edges);
    data.setExtraTopology(extra);
    data.setFaceArray(side.second);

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
        const MeshRepairRemesh remesh = meshRepairRemesh(source, request, mesh);
        if (remesh != MeshRepairRemesh::Built) {
            outcome.stopped = remesh == MeshRepairRemesh::Stopped;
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

std::vector<std::array<int, 3>> triangulateLoopByKernel(const std::vector<QVector3D>& loop)
{
    std::vector<std::array<int, 3>> triangles;
    if (loop.size() < 3)
        return triangles;
    std::vector<OrvoCgalPoint> points;
    points.reserve(loop.size());
    for (const QVector3D& p : loop)
        points.emplace_back(p.x(), p.y(), p.z());
    std::vector<CGAL::Triple<int, int, int>> patch;
    try {
        PMP::triangulate_hole_polyline(points, std::back_inserter(patch),
                                       CGAL::parameters::use_2d_constrained_delaunay_triangulation(true)
                                           .use_delaunay_triangulation(true)
                                           .do_not_use_cubic_algorithm(true));
    } catch (const std::exception& error) {
        qCWarning(lcMeshRepair) << "loop triangulation refused:" << error.what();
        return triangles;
    }
    triangles.reserve(patch.size());
    for (const CGAL::Triple<int, int, int>& t : patch)
        triangles.push_back({t.first, t.second, t.third});
    return triangles;
}
