// Booleans of the exact engine beside CGAL's corefinement on the same
// soups (converted to Surface_mesh apart from the timed step), with the
// engine's attempts and phase times, and each side's peak memory measured
// in a child process.
#include "ChildMeasure.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/mesh/BoolProblem.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

namespace {

using exact::test::SoupMesh;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

enum Workload { BumpyMinusCylinder, SphereUnion, FlushBoxes, TenToolsIntoModel };

struct Operands
{
    SoupMesh a;
    std::vector<SoupMesh> tools;
    bool unite = false;
};

const Operands& operands(int workload)
{
    static std::array<Operands, 4> cache;
    static std::array<bool, 4> built{};
    Operands& o = cache[std::size_t(workload)];
    if (built[std::size_t(workload)])
        return o;
    built[std::size_t(workload)] = true;
    switch (workload) {
    case BumpyMinusCylinder:  // about 1,000,000 triangles
        o.a = exact::test::bumpySphereSoup(20.0, 500, 1000);
        o.tools.push_back(exact::test::cylinderSoup(4.0, -30.0, 30.0, 64));
        o.tools.back().translate(3.0, 1.0, 0.0);
        break;
    case SphereUnion:  // two of about 200,000 triangles
        o.a = exact::test::sphereSoup(10.0, 224, 448);
        o.tools.push_back(exact::test::sphereSoup(10.0, 224, 448));
        o.tools.back().rotate(1, 2, 3, 0.3);
        o.tools.back().translate(7.0, 0.5, 0.25);
        o.unite = true;
        break;
    case FlushBoxes: {
        o.a = exact::test::cubeSoup(0, 0, 0, 20, 40);
        const double lo[3] = {5, 5, 10}, hi[3] = {15, 15, 20};
        o.tools.push_back(exact::test::boxSoup(lo, hi, 20));
        break;
    }
    default: {  // a 500,000-triangle model and ten small disjoint cylinders, one operand
        o.a = exact::test::sphereSoup(20.0, 354, 708);
        SoupMesh tools;
        for (int i = 0; i < 10; ++i) {
            SoupMesh c = exact::test::cylinderSoup(1.0, 10.0, 30.0, 32);
            c.translate(-9.0 + 2.0 * i, 0.3 * i, 0.0);
            const auto offset = std::uint32_t(tools.coords.size() / 3);
            tools.coords.insert(tools.coords.end(), c.coords.begin(), c.coords.end());
            for (const std::uint32_t v : c.indices)
                tools.indices.push_back(v + offset);
        }
        o.tools.push_back(tools);
        break;
    }
    }
    return o;
}

SurfaceMesh toSurfaceMesh(const SoupMesh& soup)
{
    std::vector<Kernel::Point_3> points;
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        points.emplace_back(soup.coords[i], soup.coords[i + 1], soup.coords[i + 2]);
    std::vector<std::array<std::size_t, 3>> faces;
    for (std::size_t t = 0; t < soup.indices.size(); t += 3)
        faces.push_back({soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]});
    SurfaceMesh mesh;
    PMP::polygon_soup_to_polygon_mesh(points, faces, mesh);
    return mesh;
}

// Engine: soups in, soup out, tool after tool; phase counters from the
// engine's own problem on the first tool.
void runEngine(const Operands& o)
{
    SoupMesh current = o.a;
    for (const SoupMesh& tool : o.tools) {
        exact::ExactTriangleSoup out{0, 0, nullptr, nullptr};
        if (o.unite)
            exact::runExactUnion(current.soup(), tool.soup(), &out);
        else
            exact::runExactDifference(current.soup(), tool.soup(), &out);
        current = exact::test::copyOf(out);
        delete[] out.triangleIndices;
        delete[] out.vertexCoords;
    }
    benchmark::DoNotOptimize(current.indices.data());
}

bool runCgal(const Operands& o, SurfaceMesh a, std::vector<SurfaceMesh> tools)
{
    for (SurfaceMesh& tool : tools) {
        SurfaceMesh out;
        const bool ok = o.unite ? PMP::corefine_and_compute_union(a, tool, out)
                                : PMP::corefine_and_compute_difference(a, tool, out);
        if (!ok)
            return false;
        a = std::move(out);
    }
    return true;
}

void BM_ExactBoolean(benchmark::State& state)
{
    const Operands& o = operands(int(state.range(0)));
    for (auto _ : state)
        runEngine(o);
    // One more run by hand for the phases of the first operation.
    exact::ExactMesh a, b;
    {
        std::lock_guard<std::mutex> lock(exact::exactEngineMutex());
        exact::loadExactTriangleSoup(o.a.soup(), a);
        exact::loadExactTriangleSoup(o.tools.front().soup(), b);
        exact::BoolProblem problem(a);
        problem.prepare(b);
        state.counters["attempts"] = problem.attempts();
        state.counters["search_s"] = problem.phases().search;
        state.counters["cut_s"] = problem.phases().cut;
        state.counters["classify_s"] = problem.phases().classify;
    }
    state.counters["triangles"] = double(o.a.indices.size() / 3);
    const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
        runEngine(o);
        lap();
    });
    state.counters["peak_MiB"] = figures.peakMiB;
}

void BM_CgalCorefinement(benchmark::State& state)
{
    const Operands& o = operands(int(state.range(0)));
    const SurfaceMesh a = toSurfaceMesh(o.a);
    std::vector<SurfaceMesh> tools;
    for (const SoupMesh& t : o.tools)
        tools.push_back(toSurfaceMesh(t));
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        SurfaceMesh copyA = a;
        std::vector<SurfaceMesh> copyTools = tools;
        state.ResumeTiming();
        ok = runCgal(o, std::move(copyA), std::move(copyTools)) && ok;
    }
    state.counters["cgal_ok"] = ok ? 1 : 0;
    const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
        runCgal(o, a, tools);
        lap();
    });
    state.counters["peak_MiB"] = figures.peakMiB;
}

void BM_CgalSoupConversion(benchmark::State& state)
{
    const Operands& o = operands(int(state.range(0)));
    for (auto _ : state) {
        SurfaceMesh m = toSurfaceMesh(o.a);
        benchmark::DoNotOptimize(m.number_of_faces());
    }
}

}  // namespace

// Arguments: 0 bumpy sphere minus cylinder, 1 sphere union, 2 flush boxes,
// 3 ten tools into a 500k model.
BENCHMARK(BM_ExactBoolean)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CgalCorefinement)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CgalSoupConversion)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
