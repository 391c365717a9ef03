/*
 * Loads triangle meshes into CGAL surface meshes and measures them in two ways. One cuts a mesh
 * with a horizontal plane into 2D loops, on which the point test, the area and the bounding box
 * then work; the other unites closed meshes and takes the volume of the result. Cutting uses a
 * kernel with rounded constructions, the union one with exact constructions, because the points
 * made by one union are input to the next. No state is kept between calls.
 */
#include "SupportSections.h"

#include "scene/OrvoSupportData.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <QRectF>

#include <cmath>

namespace {

using SectionKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SectionMesh = CGAL::Surface_mesh<SectionKernel::Point_3>;
using UnionKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using UnionMesh = CGAL::Surface_mesh<UnionKernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Vertices go in first and in order, so that v[i] is the handle of input vertex i and the indices
// can be used as they stand. Returns false when CGAL refuses a face, for instance one that would
// make an edge non-manifold; the other faces are still added.
template <typename Mesh>
bool sectionsMeshOf(const SupportSections::IndexedMesh& in, Mesh& mesh)
{
    using Point = typename Mesh::Point;
    std::vector<typename Mesh::Vertex_index> v;
    v.reserve(std::size_t(in.vertices.size()));
    for (const QVector3D& p : in.vertices)
        v.push_back(mesh.add_vertex(Point(p.x(), p.y(), p.z())));
    bool whole = true;
    // The bound leaves out an incomplete last triple. add_face stands to the left of &&, so it
    // still runs after an earlier face was refused.
    for (qsizetype i = 0; i + 2 < in.indices.size(); i += 3)
        whole = mesh.add_face(v[in.indices[i]], v[in.indices[i + 1]], v[in.indices[i + 2]]) != Mesh::null_face() &&
                whole;
    return whole;
}

}  // namespace

namespace SupportSections {

// Only positions change. The index order stays, so a mirroring matrix turns the faces inside out.
IndexedMesh transformed(const IndexedMesh& mesh, const QMatrix4x4& matrix)
{
    IndexedMesh out;
    out.indices = mesh.indices;
    out.vertices.reserve(mesh.vertices.size());
    for (const QVector3D& v : mesh.vertices)
        out.vertices.append(matrix.map(v));
    return out;
}

std::vector<Part> worldParts(const SupportInstanceList& parts)
{
    std::vector<Part> out;
    for (const spOrvoSupportInstance& instance : parts) {
        QMatrix4x4 world;
        instance->computeLocalToWorldMatrix(world);
        for (unsigned i = 0; i < instance->getNumChildren(); ++i) {
            auto* data = dynamic_cast<OrvoSupportData*>(instance->getChild(i).data());
            // Children of another type or without both arrays are passed over, so one instance may
            // give no part, one or several.
            if (!data || !data->vertexArray() || !data->indexArray())
                continue;
            IndexedMesh local;
            local.vertices = *data->vertexArray();
            local.indices = *data->indexArray();
            out.push_back({instance, transformed(local, world)});
        }
    }
    return out;
}

std::vector<Loop> section(const IndexedMesh& mesh, double z)
{
    SectionMesh m;
    sectionsMeshOf(mesh, m);
    CGAL::Polygon_mesh_slicer<SectionMesh, SectionKernel> slicer(m);
    std::vector<std::vector<SectionKernel::Point_3>> polylines;
    // The plane is 0x + 0y + 1z - z = 0: for a height of 2.5 it holds the points whose z is 2.5.
    slicer(SectionKernel::Plane_3(0, 0, 1, -z), std::back_inserter(polylines));
    std::vector<Loop> loops;
    for (const auto& polyline : polylines) {
        Loop loop;
        for (const auto& p : polyline)
            loop.emplace_back(p.x(), p.y());
        // A closed polyline repeats its first point at the end. Loops here close implicitly from
        // last to first, so a square arrives as five points and is kept as four.
        if (loop.size() > 1 && loop.front() == loop.back())
            loop.pop_back();
        // Fewer than three points, as where the plane only touches a corner or an edge, enclose
        // nothing.
        if (loop.size() >= 3)
            loops.push_back(std::move(loop));
    }
    return loops;
}

// Counts the edges crossed by a ray from p towards +x, and each crossing flips the answer. For the
// square from 0 to 2 and p = (1, 1), the side at x = 2 flips it and the side at x = 0 does not, so
// p is inside.
bool contains(const std::vector<Loop>& loops, const QPointF& p)
{
    bool inside = false;
    for (const Loop& loop : loops)
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const QPointF& a = loop[i];
            const QPointF& b = loop[j];
            // An edge counts when just one of its ends lies above p. A corner shared by two edges
            // is therefore not counted twice in passing, and a horizontal edge fails this test
            // before the division by its zero height.
            if ((a.y() > p.y()) != (b.y() > p.y()) &&
                p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                inside = !inside;
        }
    return inside;
}

double area(const std::vector<Loop>& loops)
{
    // The slicer does not orient its loops: each counts by its depth, added
    // at even depths and taken away at odd ones (holes).
    double sum = 0.0;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        double twice = 0.0;
        const Loop& loop = loops[k];
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
            twice += loop[j].x() * loop[i].y() - loop[i].x() * loop[j].y();
        // The depth is the number of other loops around this loop's first point. One point is
        // enough because loops of one section do not cross. A 4 x 4 square with a 2 x 2 hole gives
        // 16 - 4 = 12.
        int depth = 0;
        for (std::size_t other = 0; other < loops.size(); ++other)
            depth += other != k && contains({loops[other]}, loop.front());
        sum += (depth % 2 ? -0.5 : 0.5) * std::abs(twice);
    }
    return sum;
}

QRectF bounds(const std::vector<Loop>& loops)
{
    QRectF box;
    // A null box stands for "no point yet". The tiny size keeps a single point from being null,
    // since united() ignores null rectangles; the box is larger than the loops by that much.
    // Without points it stays null.
    for (const Loop& loop : loops)
        for (const QPointF& p : loop)
            box = box.isNull() ? QRectF(p, QSizeF(1e-9, 1e-9)) : box.united(QRectF(p, QSizeF(1e-9, 1e-9)));
    return box;
}

double unionVolume(const std::vector<IndexedMesh>& meshes)
{
    UnionMesh all;
    bool first = true;
    for (const IndexedMesh& mesh : meshes) {
        UnionMesh m;
        // Corefinement needs closed meshes, and an open one has no volume to speak of.
        if (!sectionsMeshOf(mesh, m) || !CGAL::is_closed(m))
            return -1.0;
        if (first) {
            all = std::move(m);
            first = false;
            continue;
        }
        // The running union is both an input and the output, and m is refined in passing, which is
        // harmless as it is a local copy.
        if (!PMP::corefine_and_compute_union(all, m, all))
            return -1.0;
    }
    // An empty list has volume 0, which keeps it apart from the -1 of a refusal.
    return first ? 0.0 : CGAL::to_double(PMP::volume(all));
}

}  // namespace SupportSections
