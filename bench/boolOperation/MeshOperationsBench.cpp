// The mesh operations on large meshes, each in a child process (processor
// time and the peak memory it added), with its reference in the same run:
// the plane cut of a 2M-triangle sphere against a reference slicer's cut
// less its plain load, the dig hole of a 1M bumpy sphere against the bare
// engine difference of the same soups, and the conversions of 2M triangles
// against a bare copy of the lists.
#include "ChildMeasure.h"
#include "MeshFileHelpers.h"
#include "SoupShapes.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "exact/ExactEntry.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/clip.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using kestova::bench::ChildFigures;
using kestova::bench::measureInChild;

// Times mesh jobs by handing measureInChild a lambda that calls lap() at the end of each stage.
// Inputs are built in the parent beforehand, so the laps cover the operation and not the
// preparation of its mesh. The figures come back in lap order, and report() turns them into named
// counters and the manual iteration time the benchmark library reads. The reference cut takes
// another path: a script runs on an STL file, and its printed wall time is parsed from the output.
QSharedPointer<OrvoModelData> modelDataOfMesh(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    return data;
}

// Narrows the soup's flat list of doubles, three per vertex, to float vectors; the indices keep
// their order. Callers round the soup to float first, so this cast changes no coordinate and the
// worker gets the same shape as the bare engine.
QSharedPointer<OrvoModelData> modelDataOfSoup(const exact::test::SoupMesh& soup)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        vertices->append(QVector3D(float(soup.coords[i]), float(soup.coords[i + 1]), float(soup.coords[i + 2])));
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(vertices);
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(soup.indices.begin(), soup.indices.end()));
    return data;
}

// Built on the first call and kept for the whole run, so the benchmarks that use it work on one
// identical mesh and its cost falls outside their laps.
const MeshFileHelpers::IndexedMesh& sphere2M()
{
    static const MeshFileHelpers::IndexedMesh mesh = MeshFileHelpers::sphereMesh(2000000, 20.0f);
    return mesh;
}

// Pairs laps and names by position and stops at the shorter list, so a lap without a name is
// neither shown nor added to the total. A failed child marks the benchmark as skipped and sets no
// time.
void report(benchmark::State& state, const ChildFigures& figures, const std::vector<const char*>& names)
{
    if (!figures.ok) {
        state.SkipWithError("the child failed");
        return;
    }
    double total = 0;
    for (std::size_t i = 0; i < figures.seconds.size() && i < names.size(); ++i) {
        state.counters[names[i]] = figures.seconds[i];
        total += figures.seconds[i];
    }
    state.counters["peak_MiB"] = figures.peakMiB;
    // The benchmarks are registered with UseManualTime, so this sum is the time they report; laps
    // of 1.5 s and 0.5 s would give 2 s.
    state.SetIterationTime(total);
}

// The cut as the cut tool runs it, and its stages one by one on the same mesh.
void BM_PlaneCutSphere2M(benchmark::State& state)
{
    const QSharedPointer<OrvoModelData> data = modelDataOfMesh(sphere2M());
    for (auto _ : state) {
        const ChildFigures whole = measureInChild([&](const std::function<void()>& lap) {
            OrvoModelDataToOffFormat worker;
            QVector3D normal(0, 0, 1), point(0, 0, 0.3f);
            const OrvoModelDataList parts = worker.QieFen(normal, point, *data, 3);
            benchmark::DoNotOptimize(parts.size());
            lap();
        });
        // A second child, so the stages neither add to the peak memory of the whole cut nor find
        // memory it has already claimed.
        const ChildFigures stages = measureInChild([&](const std::function<void()>& lap) {
            OrvoCgalMesh mesh;
            modelDataToSurfaceMesh(*data, mesh);
            lap();
            // Clipping changes the mesh in place, so each side needs its own copy. Both copies are
            // made after the first lap and therefore count in clip_below_s.
            OrvoCgalMesh below = mesh;
            OrvoCgalMesh above = mesh;
            // Clipping keeps the negative side of the plane. Here that is z - 0.3 < 0, the part
            // below 0.3; the second plane has its signs turned, -z + 0.3 < 0, and keeps the part
            // above. clip_volume closes the cut, so each part is a solid and not an open shell.
            CGAL::Polygon_mesh_processing::clip(below, OrvoCgalKernel::Plane_3(0, 0, 1, -0.3),
                                                CGAL::parameters::clip_volume(true));
            lap();
            CGAL::Polygon_mesh_processing::clip(above, OrvoCgalKernel::Plane_3(0, 0, -1, 0.3),
                                                CGAL::parameters::clip_volume(true));
            lap();
            OrvoModelData a, b;
            surfaceMeshToDrawable(below, a);
            surfaceMeshToDrawable(above, b);
            lap();
        });
        report(state, whole, {"cut_s"});
        // The indices below follow the order of the four lap() calls; a stage added or moved in
        // the lambda must be moved here too.
        if (stages.ok) {
            state.counters["build_s"] = stages.seconds[0];
            state.counters["clip_below_s"] = stages.seconds[1];
            state.counters["clip_above_s"] = stages.seconds[2];
            state.counters["write_back_s"] = stages.seconds[3];
        }
    }
    state.SetLabel("2M-triangle sphere, both sides, two threads");
}
BENCHMARK(BM_PlaneCutSphere2M)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Returns the seconds from the first "wall N s" in the script's output, so "wall 12.5 s" gives
// 12.5. Without such a text, as when bash does not start, it returns -1, which no real time can
// be.
double wallOfReference(const QStringList& arguments)
{
    QProcess process;
    // With both channels merged, the wall line is found whether the script prints it to standard
    // output or standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/reference-mesh-ops.sh")} + arguments);
    // -1 waits without a limit; the default would give up after 30 seconds, too short for a large
    // mesh.
    process.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(process.readAll());
    std::fprintf(stderr, "%s", qPrintable(out));
    const QRegularExpressionMatch wall = QRegularExpression(QStringLiteral("wall ([0-9.]+) s")).match(out);
    return wall.hasMatch() ? wall.captured(1).toDouble() : -1.0;
}

// The reference slicer's cut of the same sphere less its plain load.
void BM_PlaneCutReference(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sphere.stl"));
    {
        // The inner block ends the file's life before the script runs, so the buffered bytes are
        // flushed and the script reads the whole mesh.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(MeshFileHelpers::binaryStl(sphere2M().facets()));
    }
    for (auto _ : state) {
        // 20.3 is the sphere's radius of 20 plus the 0.3 at which the other benchmark cuts, the
        // same plane when height is counted from the sphere's lowest point.
        const double cut = wallOfReference({QStringLiteral("cut"), path, QStringLiteral("20.3")});
        const double info = wallOfReference({QStringLiteral("info"), path});
        if (cut < 0 || info < 0) {
            state.SkipWithError("the reference did not run");
            return;
        }
        state.counters["cut_s"] = cut;
        state.counters["info_s"] = info;
        // A cut of 12 s with a load of 3.5 s reports 8.5 s. Should noise make the load the longer
        // of the two, the time is held at zero and not negative.
        state.SetIterationTime(std::max(0.0, cut - info));
    }
    state.SetLabel("reference cut less its load");
}
BENCHMARK(BM_PlaneCutReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The dig-hole difference through the worker against the bare engine on the
// same soups (range 0: 0 worker, 1 bare engine).
void BM_DigHoleBumpySphere1M(benchmark::State& state)
{
    const bool bare = state.range(0) == 1;
    static const exact::test::SoupMesh model = exact::test::bumpySphereSoup(20.0, 500, 1000);
    static const exact::test::SoupMesh tool = [] {
        exact::test::SoupMesh cylinder = exact::test::cylinderSoup(2.0, 15.0, 25.0, 64);
        cylinder.roundToFloat();
        return cylinder;
    }();
    // The engine takes doubles while model data holds floats. Rounding a copy first gives both
    // variants the same coordinates, so a difference in time does not come from different input.
    exact::test::SoupMesh floatModel = model;
    floatModel.roundToFloat();
    const QSharedPointer<OrvoModelData> modelData = modelDataOfSoup(floatModel);
    const QSharedPointer<OrvoModelData> toolData = modelDataOfSoup(tool);
    OrvoBoolOperationHelper::instance()->slot_save_type_value_changed(false);
    for (auto _ : state) {
        const ChildFigures figures = measureInChild([&](const std::function<void()>& lap) {
            if (bare) {
                OrvoOwnedExactSoup out;
                exact::runExactDifference(floatModel.soup(), tool.soup(), &out.soup);
                benchmark::DoNotOptimize(out.soup.triangleCount);
            } else {
                // The worker starts from model data and ends with model data, so whatever it does
                // around the engine is in its time; the bare run starts directly from the soups.
                OrvoModelDataToOffFormat worker;
                OrvoModelDataList results;
                worker.exactblooenDigHole(*modelData, *toolData, results, false);
                benchmark::DoNotOptimize(results.size());
            }
            lap();
        });
        report(state, figures, {"difference_s"});
    }
    // Size of the model's lists alone, without the tool: 500,000 vertices and 1,000,000 triangles
    // would be 12,000,000 bytes of doubles and as many of indices, about 22.9 MiB.
    state.counters["mesh_MiB"] = double(floatModel.coords.size() * sizeof(double) +
                                        floatModel.indices.size() * sizeof(std::uint32_t)) / (1024.0 * 1024.0);
    state.counters["triangles"] = double(floatModel.indices.size() / 3);
    state.SetLabel(bare ? "bare engine difference" : "dig-hole job of the worker");
}
BENCHMARK(BM_DigHoleBumpySphere1M)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Each conversion of the 2M sphere (range 0: 0 bare copy, 1 to a surface
// mesh, 2 to a repaired soup mesh, 3 surface mesh back, 4 to an exact soup).
void BM_Conversions2M(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QSharedPointer<OrvoModelData> data = modelDataOfMesh(sphere2M());
    OrvoCgalMesh built;
    // Only the way back needs a finished surface mesh; building it here keeps that cost out of the
    // lap.
    if (which == 3)
        modelDataToSurfaceMesh(*data, built);
    for (auto _ : state) {
        const ChildFigures figures = measureInChild([&](const std::function<void()>& lap) {
            if (which == 0) {
                OrvoModelData::VertexList vertices(*data->vertexArray());
                OrvoModelData::IndexList indices(*data->indexArray());
                // Copying a QList only shares its buffer. detach() forces the real copy that the
                // other conversions are compared with; without it this case would measure almost
                // nothing.
                vertices.detach();
                indices.detach();
                benchmark::DoNotOptimize(vertices.data());
                benchmark::DoNotOptimize(indices.data());
            } else if (which == 1) {
                OrvoCgalMesh mesh;
                modelDataToSurfaceMesh(*data, mesh);
            } else if (which == 2) {
                OrvoCgalMesh mesh;
                modelDataToPolygonSoupMesh(*data, mesh, QMatrix4x4());
            } else if (which == 3) {
                OrvoModelData back;
                surfaceMeshToDrawable(built, back);
            } else {
                OrvoOwnedExactSoup soup;
                ExactMeshBridge().modelDataToExactMesh(*data, &soup.soup);
            }
            // The branch's own objects are gone by now, so the time includes freeing them as well
            // as the conversion.
            lap();
        });
        report(state, figures, {"convert_s"});
    }
    static const char* const names[] = {"bare copy", "to surface mesh", "to repaired soup mesh",
                                        "surface mesh back", "to exact soup"};
    state.SetLabel(names[which]);
}
// DenseRange includes both ends, so the five runs 0 to 4 match the five labels; a new conversion
// needs its branch, its label and a larger range.
BENCHMARK(BM_Conversions2M)->DenseRange(0, 4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv first, then the benchmark library reads the
    // ones left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
