// The scan repair of large open scans, stage by stage in a child process
// each (cut, rebuild, base, closing mesh, hole filling, self-intersection
// test, write-back, loader), with its peak memory. The representative scan
// is a dental arch of 1M triangles of one size; beside it, a 1M-triangle
// dome with a 20,000-edge border (a pole fan of 20,000 triangles and 200:1
// slivers, which the self-intersection test pays for) and a 1M-triangle half
// sphere. Beside them, the two pieces whose growth matters on long borders:
// the border walk, and the closing of a planar, far from convex ring by the
// constrained Delaunay triangulation against the general search.
#include "ChildMeasure.h"
#include "MeshFileHelpers.h"

#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

namespace {

struct ScanBenchInput
{
    const char* name;
    std::function<MeshFileHelpers::IndexedMesh()> mesh;
    float z;  // the horizontal cut
};

// The scan's upper half only: a UV sphere cut at its equator.
MeshFileHelpers::IndexedMesh scanBenchHalfSphere()
{
    return MeshFileHelpers::withoutTriangles(MeshFileHelpers::sphereMesh(2000000, 30.0f),
                                             [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                 return a.z() + b.z() + c.z() < 0.0f;
                                             });
}

const ScanBenchInput kScanBenchInputs[] = {
    // Cut 2 mm above its rim, as above a gum line: 728k triangles and a
    // 6,170-edge border are left.
    {"dental arch 1M, uniform, cut at z 2", [] { return MeshFileHelpers::openArchScan(1000000); }, 2.0f},
    {"open dome 1M, 20,000-edge border, cut at z 5", [] { return MeshFileHelpers::openDome(20000, 25, 30.0f); }, 5.0f},
    {"half sphere 1M, 1,414-edge border, cut at z 5", scanBenchHalfSphere, 5.0f},
};

QSharedPointer<OrvoModelData> scanBenchDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned>>::create(mesh.indices));
    return data;
}

// The worker's own debug lines mark the ends of its stages. When a mark is
// skipped (a clean scan's mesh is built with its base, without the rebuild's
// mark), the time up to the next mark goes to the first stage it covers and
// the others read zero.
std::function<void()> g_scanBenchLap;
std::size_t g_scanBenchNextStage = 0;
const char* const kScanStageEnds[] = {"wwwwwwwwwwww1",  "hhhhhhhhhhhhhhhh1",   "wwwwwwwwwwwww2", "wwwwwwwwwwwww3",
                                      "wwwwwwwwwwwww4", "self-intersections:", "written:"};
const char* const kScanStageNames[] = {"copy_and_cut_s", "rebuild_s",           "base_s",    "closing_mesh_s",
                                       "hole_filling_s", "self_intersection_s", "write_back_s", "loader_s"};

void scanBenchStageMarks(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QString first = message.section(QLatin1Char(' '), 0, 0);
    for (std::size_t stage = g_scanBenchNextStage; stage < std::size(kScanStageEnds) && g_scanBenchLap; ++stage) {
        if (first != QLatin1String(kScanStageEnds[stage]))
            continue;
        for (; g_scanBenchNextStage <= stage; ++g_scanBenchNextStage)
            g_scanBenchLap();
        return;
    }
}

void BM_ScanRepair(benchmark::State& state)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    const ScanBenchInput& in = kScanBenchInputs[state.range(0)];
    const MeshFileHelpers::IndexedMesh scan = in.mesh();
    constexpr std::size_t kStages = std::size(kScanStageNames);
    for (auto _ : state) {
        const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
            auto instance = QSharedPointer<OrvoModelInstance>::create();
            instance->addChild(scanBenchDataOf(scan));
            OrvoModelDataToOffFormat worker;
            bool built = false;
            bool valid = false;
            QObject::connect(&worker, &OrvoModelDataToOffFormat::BoolOperateModelFinished, &worker,
                             [&built, &valid](OrvoModelLoader::ModelInfo info, bool) {
                                 built = !info._items.isEmpty();
                                 valid = built && !info._items.first()._instance->isDefective();
                             });
            QLoggingCategory::setFilterRules(QStringLiteral("kestova.boolOperation.scan.debug=true\n"
                                                            "kestova.boolOperation.convert.debug=true"));
            g_scanBenchLap = lap;
            g_scanBenchNextStage = 0;
            qInstallMessageHandler(scanBenchStageMarks);
            worker.repairScanModelAndFairHole(instance.data(), in.z, 6.0f);
            for (; g_scanBenchNextStage < std::size(kScanStageEnds); ++g_scanBenchNextStage)
                lap();
            lap();
            qInstallMessageHandler(nullptr);
            if (!built)
                std::fprintf(stderr, "the scan repair built nothing\n");
            else if (valid)
                std::fprintf(stderr, "the result is sound\n");
        });
        if (!figures.ok || figures.wallSeconds.size() != kStages) {
            state.SkipWithError("the child run failed or missed a stage");
            break;
        }
        double total = 0.0;
        for (std::size_t i = 0; i < kStages; ++i) {
            state.counters[kScanStageNames[i]] = figures.wallSeconds[i];
            total += figures.wallSeconds[i];
        }
        state.counters["peak_MiB"] = figures.peakMiB;
        state.counters["triangles"] = double(scan.indices.size() / 3);
        state.SetIterationTime(total);
    }
    state.SetLabel(in.name);
}
BENCHMARK(BM_ScanRepair)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The longest border of a dome with n border edges, walked as the base
// builder walks it: the time grows with n, not n squared.
void BM_ScanBorderWalk(benchmark::State& state)
{
    const int edges = int(state.range(0));
    OrvoCgalMesh mesh;
    modelDataToSurfaceMesh(*scanBenchDataOf(MeshFileHelpers::openDome(edges, 3, 30.0f)), mesh);
    std::size_t walked = 0;
    for (auto _ : state) {
        std::vector<int> loop;
        benchmark::DoNotOptimize(findLongestBorderLoop(nullptr, mesh, loop));
        walked = loop.size();
    }
    state.counters["loop"] = double(walked);
    state.SetComplexityN(edges);
}
BENCHMARK(BM_ScanBorderWalk)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();

// A flat band around a jagged hole of n corners in the plane z = 0, each
// corner 12 to 20 from the centre (a fixed scatter): the hole is planar and
// far from convex, and its edges are not those of the corners' Delaunay
// triangulation, where the general search falls back to its cubic form.
OrvoCgalMesh scanBenchJaggedHole(int corners)
{
    OrvoCgalMesh mesh;
    std::vector<OrvoCgalMesh::Vertex_index> inner, outer;
    for (int i = 0; i < corners; ++i) {
        const double phi = 2.0 * M_PI * i / corners;
        const double r = 12.0 + 8.0 * double((unsigned(i) * 2654435761u) % 1000u) / 1000.0;
        inner.push_back(mesh.add_vertex(OrvoCgalPoint(r * std::cos(phi), r * std::sin(phi), 0.0)));
        outer.push_back(mesh.add_vertex(OrvoCgalPoint(1.2 * r * std::cos(phi), 1.2 * r * std::sin(phi), 0.0)));
    }
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        mesh.add_face(inner[i], outer[i], outer[j]);
        mesh.add_face(inner[i], outer[j], inner[j]);
    }
    return mesh;
}

OrvoCgalMesh::Halfedge_index scanBenchInnerBorder(const OrvoCgalMesh& mesh)
{
    for (OrvoCgalMesh::Halfedge_index h : mesh.halfedges()) {
        if (mesh.is_border(h) && std::size_t(mesh.target(h)) % 2 == 0)
            return h;
    }
    return OrvoCgalMesh::null_halfedge();
}

void scanBenchFillRing(benchmark::State& state, bool constrainedDelaunay)
{
    const int corners = int(state.range(0));
    const OrvoCgalMesh ring = scanBenchJaggedHole(corners);
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OrvoCgalMesh mesh = ring;
        const OrvoCgalMesh::Halfedge_index border = scanBenchInnerBorder(mesh);
        std::vector<OrvoCgalMesh::Face_index> faces;
        state.ResumeTiming();
        CGAL::Polygon_mesh_processing::triangulate_hole(
            mesh, border, std::back_inserter(faces),
            CGAL::parameters::use_2d_constrained_delaunay_triangulation(constrainedDelaunay));
        added = faces.size();
    }
    state.counters["faces"] = double(added);
    state.SetComplexityN(corners);
}

void BM_ScanBottomRingConstrainedDelaunay(benchmark::State& state)
{
    scanBenchFillRing(state, true);
}
BENCHMARK(BM_ScanBottomRingConstrainedDelaunay)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The general search, as the default parameters leave it: the same ring of
// a few hundred corners only, as it grows with the cube of the corners.
void BM_ScanBottomRingGeneralSearch(benchmark::State& state)
{
    scanBenchFillRing(state, false);
}
BENCHMARK(BM_ScanBottomRingGeneralSearch)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
