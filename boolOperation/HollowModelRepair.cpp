#include "boolOperation/HollowModelRepair.h"

#include "scene/OrvoModelData.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>

#include <QSharedPointer>
#include <QVector2D>

#include <array>
#include <functional>
#include <iterator>
#include <vector>

namespace hollowing {

namespace {

using HollowRepairKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using HollowRepairPoint = HollowRepairKernel::Point_3;
using HollowRepairMesh = CGAL::Surface_mesh<HollowRepairPoint>;
namespace PMP = CGAL::Polygon_mesh_processing;

// False when stopped before every hole was filled.
bool fillEveryHole(HollowRepairMesh& mesh, const std::function<bool()>& stopped)
{
    std::vector<HollowRepairMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    for (HollowRepairMesh::Halfedge_index h : borders) {
        if (stopped())
            return false;
        if (!mesh.is_border(h))
            continue;
        std::vector<HollowRepairMesh::Face_index> faces;
        std::vector<HollowRepairMesh::Vertex_index> vertices;
        PMP::triangulate_and_refine_hole(mesh, h, std::back_inserter(faces), std::back_inserter(vertices));
    }
    return true;
}

void writeBack(const HollowRepairMesh& mesh, OrvoModelData& data)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    auto picked = QSharedPointer<OrvoModelData::PickedList>::create();
    std::vector<unsigned> number(mesh.num_vertices() + mesh.number_of_removed_vertices(), 0);
    vertices->reserve(qsizetype(mesh.number_of_vertices()));
    for (HollowRepairMesh::Vertex_index v : mesh.vertices()) {
        number[std::size_t(v)] = unsigned(vertices->size());
        const HollowRepairPoint& p = mesh.point(v);
        vertices->append(QVector3D(float(p.x()), float(p.y()), float(p.z())));
    }
    indices->reserve(qsizetype(3 * mesh.number_of_faces()));
    for (HollowRepairMesh::Face_index f : mesh.faces()) {
        for (HollowRepairMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            indices->append(number[std::size_t(v)]);
            picked->append(QVector2D(0.0f, 0.0f));
        }
    }
    picked->resize(vertices->size());
    data.setVertexArray(vertices);
    data.setIndexArray(indices);
    data.setPickedFlags(picked);
}

}  // namespace

bool repairHollowedModelData(OrvoModelData& data, const std::function<bool()>& stop)
{
    // The geometry kernel's steps run whole; a stop is seen between them.
    const auto stopped = [&stop] { return stop && stop(); };
    std::vector<HollowRepairPoint> points;
    std::vector<std::array<std::size_t, 3>> triangles;
    const OrvoModelData::VertexList vertexList = data.vertexListCopy();
    const QSharedPointer<OrvoModelData::IndexList> indexList = data.indexArrayShared();
    points.reserve(std::size_t(vertexList.size()));
    for (const QVector3D& v : vertexList)
        points.emplace_back(v.x(), v.y(), v.z());
    if (indexList) {
        for (qsizetype t = 0; t + 2 < indexList->size(); t += 3)
            triangles.push_back({indexList->at(t), indexList->at(t + 1), indexList->at(t + 2)});
    }
    if (stopped())
        return false;
    PMP::repair_polygon_soup(points, triangles);
    if (stopped())
        return false;
    PMP::orient_polygon_soup(points, triangles);
    if (stopped())
        return false;
    HollowRepairMesh mesh;
    PMP::polygon_soup_to_polygon_mesh(points, triangles, mesh);
    if (!fillEveryHole(mesh, stopped))
        return false;
    writeBack(mesh, data);
    return CGAL::is_closed(mesh);
}

}  // namespace hollowing
