// The own repair's hole filling on one loop of 200, 1,000, 5,000 and 20,000
// edges (a flat rim, closed by the kernel's planar search beyond 200 edges,
// and a saddle-shaped one, closed by its search in space), alone and as part of
// the whole run; and, for information, the three ways of closing the same
// holes of a sphere side by side: the own repair, the model repair's
// triangulation with refinement, and the kernel's refinement with fairing.
// Each fill is judged by how far its patches stray from the true sphere, by
// the largest dihedral angle across its rims, and by its Hausdorff distance
// from the faired result.
#include "ChildMeasure.h"
#include "MeshFileHelpers.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoRepairPasses.h"
#include "scene/OrvoModelData.h"

#include <benchmark/benchmark.h>

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/distance.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

// Measures hole filling in two ways. The first times one loop on its own and then a whole repair
// run, both in a child process. The second fills the same holed sphere by three methods in this
// process and brings each result into one form, OwnBenchFill, a triangle list with a flag on those
// that close a hole. The quality measures read only that form, so a further method needs nothing
// but a function that produces it. They expect the sphere's centre at the origin and one winding
// throughout.
QSharedPointer<OrvoModelData> ownBenchDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned>>::create(mesh.indices));
    return data;
}

// The rim of the fixture in walking order: the dome's last ring, the tube's
// top ring.
std::vector<QVector3D> ownBenchRimOf(const MeshFileHelpers::IndexedMesh& mesh, int edges, bool tube)
{
    // Relies on the vertex order of the fixtures. For a tube the rim is every second vertex from
    // index 2, so steps 0, 1 and 2 read 2, 4 and 6; for a dome it is the last vertices, so with
    // 200 edges step 0 reads size - 200. A change of order in either fixture would time a wrong
    // loop without any error.
    std::vector<QVector3D> rim;
    for (int s = 0; s < edges; ++s)
        rim.push_back(tube ? mesh.vertices[2 + 2 * s] : mesh.vertices[mesh.vertices.size() - edges + s]);
    return rim;
}

void BM_OwnRepairFilling(benchmark::State& state)
{
    const int edges = int(state.range(0));
    const bool saddle = state.range(1) != 0;
    const MeshFileHelpers::IndexedMesh mesh =
        saddle ? MeshFileHelpers::openTube(edges, 30.0f, 40.0f, 25.0f) : MeshFileHelpers::openDome(edges, 8, 30.0f);
    const std::vector<QVector3D> rim = ownBenchRimOf(mesh, edges, saddle);
    for (auto _ : state) {
        std::size_t triangles = 0;
        bool closed = false;
        // What the lambda writes to captured variables stays in the child process; only the
        // figures come back. That is why an open loop is reported from inside it.
        const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
            triangles = OrvoRepairPasses::closeLoop(rim).size();
            lap();
            OrvoRepairPasses passes;
            // The second lap also covers building the model data from the mesh, and it fills the
            // loop again as part of the full run.
            passes.run(*ownBenchDataOf(mesh));
            lap();
            closed = passes.closed();
            if (!closed)
                std::fprintf(stderr, "the %d-edge loop stayed open\n", edges);
        });
        // One figure for each lap() call, in call order; any other number would put times under
        // the wrong counters.
        if (!figures.ok || figures.wallSeconds.size() != 2) {
            state.SkipWithError("the child run failed");
            break;
        }
        // The benchmark's own time is the filling alone; the whole run appears only as a counter,
        // in seconds although the benchmark reports milliseconds.
        state.SetIterationTime(figures.wallSeconds[0]);
        state.counters["fill_s"] = figures.wallSeconds[0];
        state.counters["whole_run_s"] = figures.wallSeconds[1];
        state.counters["peak_MiB"] = figures.peakMiB;
        state.counters["mesh_triangles"] = double(mesh.indices.size() / 3);
    }
    state.SetLabel(saddle ? "saddle-shaped rim" : "flat rim");
}
BENCHMARK(BM_OwnRepairFilling)
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- the fills compared -------------------------------------------------------------

constexpr float kOwnBenchSphereRadius = 30.0f;

// A closed mesh and which of its triangles close the holes.
struct OwnBenchFill
{
    // Triangles refer to these by position; an entry that no triangle uses may be present.
    std::vector<QVector3D> points;
    std::vector<std::array<int, 3>> triangles;
    // Runs in step with triangles: 1 for a triangle that closes a hole, 0 for one of the surface
    // around it. Both lists must grow together.
    std::vector<char> patch;
    // Time of the fill as its producer measured it; the kernel fills and the own repair do not
    // cover the same steps.
    double seconds = 0;
};

// Turns a filled surface mesh into the common form. Faces are walked in their own orientation, so
// the winding survives and the normals taken later point the same way on both sides of a rim.
OwnBenchFill ownBenchFillOf(const OrvoCgalMesh& mesh, const std::set<OrvoCgalMesh::Face_index>& patch)
{
    OwnBenchFill fill;
    // Indexed as the mesh numbers its vertices, removed ones included.
    fill.points.resize(mesh.num_vertices());
    for (OrvoCgalMesh::Vertex_index v : mesh.vertices()) {
        const OrvoCgalPoint& p = mesh.point(v);
        fill.points[v.idx()] = QVector3D(float(p.x()), float(p.y()), float(p.z()));
    }
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        std::array<int, 3> t{};
        int c = 0;
        for (OrvoCgalMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            t[std::size_t(c++ % 3)] = int(v.idx());
        fill.triangles.push_back(t);
        fill.patch.push_back(patch.count(f) ? 1 : 0);
    }
    return fill;
}

// The largest distance of the patches from the sphere they stand in for,
// over a grid of points on each patch triangle.
double ownBenchDeviation(const OwnBenchFill& fill)
{
    double worst = 0;
    // Six steps give 28 points on each triangle, its corners and edges included; i = j = 2 is the
    // centroid, where a flat patch under a curved surface tends to stray far.
    constexpr int kSteps = 6;
    for (std::size_t t = 0; t < fill.triangles.size(); ++t) {
        if (!fill.patch[t])
            continue;
        const QVector3D& a = fill.points[std::size_t(fill.triangles[t][0])];
        const QVector3D& b = fill.points[std::size_t(fill.triangles[t][1])];
        const QVector3D& c = fill.points[std::size_t(fill.triangles[t][2])];
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; i + j <= kSteps; ++j) {
                const QVector3D p = a + (b - a) * (float(i) / kSteps) + (c - a) * (float(j) / kSteps);
                // The distance from the origin is compared with the radius, so a point at 28.5
                // strays by 1.5. Points inside and outside the sphere count alike, and a mesh
                // moved off the origin would read as deviation.
                worst = std::max(worst, std::abs(double(p.length()) - double(kOwnBenchSphereRadius)));
            }
        }
    }
    return worst;
}

// The largest angle, in degrees, between a patch triangle and the surface
// triangle across a rim edge, and the median over the rim edges.
std::pair<double, double> ownBenchRimDihedral(const OwnBenchFill& fill)
{
    // The smaller vertex number comes first in the key, so the two triangles of an edge, which run
    // along it in opposite directions, meet under one entry.
    std::map<std::pair<int, int>, std::vector<std::size_t>> byEdge;
    for (std::size_t t = 0; t < fill.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            const int a = fill.triangles[t][std::size_t(c)], b = fill.triangles[t][std::size_t((c + 1) % 3)];
            byEdge[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    }
    // A triangle without area has a null normal, which makes the cosine 0 and the angle 90
    // degrees.
    const auto normalOf = [&fill](std::size_t t) {
        const QVector3D& a = fill.points[std::size_t(fill.triangles[t][0])];
        return QVector3D::crossProduct(fill.points[std::size_t(fill.triangles[t][1])] - a,
                                       fill.points[std::size_t(fill.triangles[t][2])] - a)
            .normalized();
    };
    std::vector<double> angles;
    for (const auto& [edge, faces] : byEdge) {
        // A rim edge has exactly two triangles, one of the patch and one of the surface; edges
        // inside either region, and open or overfull ones, are passed over.
        if (faces.size() != 2 || fill.patch[faces[0]] == fill.patch[faces[1]])
            continue;
        // Rounding can push the product of two unit vectors just past 1, where acos gives no
        // number. The angle lies between normals: 0 is a smooth passage, and a cosine of 0.5 is a
        // bend of 60 degrees.
        const double cosine =
            std::clamp(double(QVector3D::dotProduct(normalOf(faces[0]), normalOf(faces[1]))), -1.0, 1.0);
        angles.push_back(std::acos(cosine) * 180.0 / M_PI);
    }
    if (angles.empty())
        return {0.0, 0.0};
    std::sort(angles.begin(), angles.end());
    // After sorting, the last angle is the largest. The median of an even count is the upper of
    // the two middle ones: of four angles, the third.
    return {angles.back(), angles[angles.size() / 2]};
}

// Vertices are added in the order of the points, so a triangle's numbers can be used directly to
// look up the new handles.
OrvoCgalMesh ownBenchMeshOf(const OwnBenchFill& fill)
{
    OrvoCgalMesh mesh;
    std::vector<OrvoCgalMesh::Vertex_index> vertices;
    for (const QVector3D& p : fill.points)
        vertices.push_back(mesh.add_vertex(OrvoCgalPoint(p.x(), p.y(), p.z())));
    for (const std::array<int, 3>& t : fill.triangles)
        mesh.add_face(vertices[std::size_t(t[0])], vertices[std::size_t(t[1])], vertices[std::size_t(t[2])]);
    return mesh;
}

// Both add vertices inside the patch; fairing then also moves them so that the patch continues the
// curve of its surroundings.
enum class OwnBenchKernelFill { Refine, RefineAndFair };

OwnBenchFill ownBenchKernelFill(const MeshFileHelpers::IndexedMesh& holed, OwnBenchKernelFill how)
{
    OrvoCgalMesh mesh;
    // The conversion is done before the timer starts, so the kernel's time is only the search for
    // the borders and the filling.
    modelDataToSurfaceMesh(*ownBenchDataOf(holed), mesh);
    QElapsedTimer timer;
    timer.start();
    std::vector<OrvoCgalMesh::Halfedge_index> borders;
    // Gives one halfedge for each open border. They are all gathered before the first fill,
    // because filling changes the borders that this search goes by.
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    std::set<OrvoCgalMesh::Face_index> patch;
    for (OrvoCgalMesh::Halfedge_index h : borders) {
        std::vector<OrvoCgalMesh::Face_index> faces;
        std::vector<OrvoCgalMesh::Vertex_index> added;
        if (how == OwnBenchKernelFill::Refine)
            PMP::triangulate_and_refine_hole(mesh, h, std::back_inserter(faces), std::back_inserter(added));
        else
            PMP::triangulate_refine_and_fair_hole(mesh, h, std::back_inserter(faces), std::back_inserter(added));
        patch.insert(faces.begin(), faces.end());
    }
    // Read before the conversion to the common form, which is no part of the fill.
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    OwnBenchFill fill = ownBenchFillOf(mesh, patch);
    fill.seconds = seconds;
    return fill;
}

OwnBenchFill ownBenchOwnFill(const MeshFileHelpers::IndexedMesh& holed)
{
    QElapsedTimer timer;
    // Unlike the kernel fills, this time covers the model data and the complete repair run, not
    // the hole filling alone.
    timer.start();
    OrvoRepairPasses passes;
    passes.run(*ownBenchDataOf(holed));
    OwnBenchFill fill;
    fill.seconds = double(timer.nsecsElapsed()) * 1e-9;
    const QSharedPointer<OrvoModelData> out = passes.mesh();
    for (const QVector3D& v : *out->vertexArray())
        fill.points.push_back(v + passes.centreShift());
    const QList<unsigned>& indices = *out->indexArray();
    const std::size_t kept = std::size_t(holed.indices.size() / 3);
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        fill.triangles.push_back({int(indices[t]), int(indices[t + 1]), int(indices[t + 2])});
        // Takes the input's triangles to come first in the result and the new ones after them:
        // with 499,000 triangles going in, number 499,000, counted from zero, is the first of the
        // patches. The flags hold only while the run neither drops nor reorders input triangles.
        fill.patch.push_back(std::size_t(t / 3) >= kept ? 1 : 0);
    }
    return fill;
}

void BM_HoleFillsCompared(benchmark::State& state)
{
    const MeshFileHelpers::IndexedMesh holed =
        MeshFileHelpers::withPunchedHoles(MeshFileHelpers::sphereMesh(500000, kOwnBenchSphereRadius), 20, 50, 500);
    for (auto _ : state) {
        const OwnBenchFill own = ownBenchOwnFill(holed);
        const OwnBenchFill refined = ownBenchKernelFill(holed, OwnBenchKernelFill::Refine);
        const OwnBenchFill faired = ownBenchKernelFill(holed, OwnBenchKernelFill::RefineAndFair);
        // Built once, since both the own and the refined fill are measured against it.
        const OrvoCgalMesh fairedMesh = ownBenchMeshOf(faired);
        const auto hausdorffToFaired = [&fairedMesh](const OwnBenchFill& fill) {
            // An estimate from sampled points, taken in both directions with the larger kept. At
            // 0.5 points per unit of area, a sphere of radius 30, about 11,310 in area, gets some
            // 5,655 points on its faces; a higher density is finer but slower.
            return PMP::approximate_symmetric_Hausdorff_distance<CGAL::Sequential_tag>(
                ownBenchMeshOf(fill), fairedMesh, PMP::parameters::number_of_points_per_area_unit(0.5),
                PMP::parameters::number_of_points_per_area_unit(0.5));
        };
        state.counters["own_s"] = own.seconds;
        state.counters["own_deviation_mm"] = ownBenchDeviation(own);
        state.counters["own_rim_deg"] = ownBenchRimDihedral(own).first;
        state.counters["own_rim_median_deg"] = ownBenchRimDihedral(own).second;
        state.counters["own_hausdorff_mm"] = hausdorffToFaired(own);
        state.counters["refined_s"] = refined.seconds;
        state.counters["refined_deviation_mm"] = ownBenchDeviation(refined);
        state.counters["refined_rim_deg"] = ownBenchRimDihedral(refined).first;
        state.counters["refined_rim_median_deg"] = ownBenchRimDihedral(refined).second;
        state.counters["refined_hausdorff_mm"] = hausdorffToFaired(refined);
        state.counters["faired_s"] = faired.seconds;
        state.counters["faired_deviation_mm"] = ownBenchDeviation(faired);
        state.counters["faired_rim_deg"] = ownBenchRimDihedral(faired).first;
        state.counters["faired_rim_median_deg"] = ownBenchRimDihedral(faired).second;
        // Only the own repair gives the benchmark its time; the other two methods are read from
        // their counters.
        state.SetIterationTime(own.seconds);
    }
    state.SetLabel("sphere 500k, 20 holes of 50 to 500 edges");
}
BENCHMARK(BM_HoleFillsCompared)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
