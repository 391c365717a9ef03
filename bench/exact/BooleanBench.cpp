// Booleans of the exact engine beside CGAL's corefinement on the same
// soups (converted to Surface_mesh apart from the timed step), with the
// engine's attempts and phase times, and each side's peak memory measured
// in a child process: large workloads, the boolean table of printed parts,
// and how fast a self-intersecting operand is refused.
#include "BooleanTableCases.h"
#include "ChildMeasure.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/ExactInputError.h"
#include "exact/mesh/BoolProblem.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using exact::test::SoupMesh;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The values are the benchmark arguments 0 to 3 and also index the cache in operands(), so a new
// workload needs a larger cache and a wider DenseRange as well.
enum Workload { BumpyMinusCylinder, SphereUnion, FlushBoxes, TenToolsIntoModel };

// The tools are applied to a one after the other, each to the result of the one before. unite
// selects union for all of them, otherwise each is subtracted.
struct Operands
{
    SoupMesh a;
    std::vector<SoupMesh> tools;
    bool unite = false;
};

// Builds a workload the first time it is asked for and then returns the cached one, so the engine
// and CGAL benchmarks work on identical coordinates. The reference stays valid for the whole run
// because the cache is static and never resized.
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
        // The sphere shapes have about twice as many triangles as the product of their last two
        // arguments: 2 * 500 * 1000 = 1,000,000 here, and 2 * 224 * 448 = 200,704 for each sphere
        // of the union.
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
            // Neighbours lie 2.0 apart in x and 0.3 in y, about 2.02 between axes, which is more
            // than two radii of 1.0. That gap keeps the ten cylinders disjoint, so that they can
            // form one operand.
            c.translate(-9.0 + 2.0 * i, 0.3 * i, 0.0);
            // Taken before the coordinates are appended, since it must count only the vertices
            // already there. If those are n, the new cylinder's index 0 becomes n.
            const auto offset = std::uint32_t(tools.coords.size() / 3);
            tools.coords.insert(tools.coords.end(), c.coords.begin(), c.coords.end());
            for (const std::uint32_t v : c.indices)
                tools.indices.push_back(v + offset);
        }
        o.tools.push_back(tools);
        break;
    }
    }
    // The program's models hold floats.
    o.a.roundToFloat();
    // Rounding comes after every rotation and translation, as those would bring back coordinates
    // that no float can hold.
    for (SoupMesh& tool : o.tools)
        tool.roundToFloat();
    return o;
}

// Turns the flat arrays, three coordinates per point and three indices per face, into the vectors
// CGAL takes. The faces must already form a valid, consistently oriented mesh, because the
// conversion call does not repair them.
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
    // A copy, so that the shared operands stay as they are for later runs. It is part of the timed
    // work, as is copying each result back.
    SoupMesh current = o.a;
    for (const SoupMesh& tool : o.tools) {
        // The engine fills in arrays that the caller then owns, so copyOf has to come before the
        // two delete[] calls.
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

// The meshes come by value because corefinement also refines its inputs. Callers that need them
// again pass copies, the others move. Returns false at the first tool for which CGAL cannot give a
// valid output mesh.
bool runCgal(const Operands& o, SurfaceMesh a, std::vector<SurfaceMesh> tools)
{
    for (SurfaceMesh& tool : tools) {
        SurfaceMesh out;
        const bool ok = o.unite ? PMP::corefine_and_compute_union(a, tool, out)
                                : PMP::corefine_and_compute_difference(a, tool, out);
        if (!ok)
            return false;
        // The result becomes the first operand for the next tool.
        a = std::move(out);
    }
    return true;
}

void BM_ExactBoolean(benchmark::State& state)
{
    const Operands& o = operands(int(state.range(0)));
    // These counts run on through the whole process, so each is read before the loop and only the
    // difference is reported.
    const std::uint64_t corefined = exact::exactCorefinementCount(), perturbed = exact::perturbedBooleanCount();
    const std::uint64_t windowed = exact::windowedBooleanCount();
    for (auto _ : state)
        runEngine(o);
    // Operations that did not take the exact cut: by moving the second
    // operand, or through CGAL's corefinement.
    state.counters["perturbed"] = double(exact::perturbedBooleanCount() - perturbed);
    state.counters["corefined"] = double(exact::exactCorefinementCount() - corefined);
    // Operations cut near the smaller operand alone.
    state.counters["windowed"] = double(exact::windowedBooleanCount() - windowed);
    // One more run by hand for the phases of the first operation.
    exact::ExactMesh a, b;
    {
        // The engine's parts are used directly here, so its mutex is taken by hand. The braces end
        // the lock before runEngine is called again below, and problem, declared later, is
        // destroyed while the lock is still held.
        std::lock_guard<std::mutex> lock(exact::exactEngineMutex());
        exact::loadExactTriangleSoup(o.a.soup(), a);
        exact::loadExactTriangleSoup(o.tools.front().soup(), b);
        // The first operand goes in at construction and the second with prepareExactly. The
        // attempts and phase times are read only after that call has done the work.
        exact::BoolProblem problem(a);
        problem.prepareExactly(b);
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
    // Converted once, ahead of the loop. BM_CgalSoupConversion shows what that step costs for the
    // first operand.
    const SurfaceMesh a = toSurfaceMesh(o.a);
    std::vector<SurfaceMesh> tools;
    for (const SoupMesh& t : o.tools)
        tools.push_back(toSurfaceMesh(t));
    bool ok = true;
    for (auto _ : state) {
        // Each pass needs untouched meshes, since corefinement changes them. The copies are made
        // with the clock stopped and then moved in, so only the booleans are timed.
        state.PauseTiming();
        SurfaceMesh copyA = a;
        std::vector<SurfaceMesh> copyTools = tools;
        state.ResumeTiming();
        // The call stands to the left of && so that it still runs after an earlier failure. One
        // failure keeps ok false to the end.
        ok = runCgal(o, std::move(copyA), std::move(copyTools)) && ok;
    }
    state.counters["cgal_ok"] = ok ? 1 : 0;
    const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
        // Passing by value copies the meshes here, so the child's peak includes those copies.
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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class TableOp { Union, Difference, Intersection };

// One shape, partner and operation. The operands are stored both as soups and as meshes, so that
// neither side's timing includes a conversion.
struct TableRow
{
    std::string name;
    bool itself = false;  // identical operands, which skip the cut
    SoupMesh a, b;
    TableOp op;
    SurfaceMesh meshA, meshB;
};

// Makes one row for every combination of shape, partner and operation, so the count is shapes
// times partners times three. The rows are built once and kept.
const std::vector<TableRow>& tableRows()
{
    static const std::vector<TableRow> rows = [] {
        std::vector<TableRow> all;
        const char* opNames[3] = {"Union", "Difference", "Intersection"};
        for (const exact::test::TableShape& shape : exact::test::tableShapes())
            for (const exact::test::TablePartner& partner : exact::test::tablePartners())
                for (int op = 0; op < 3; ++op) {
                    TableRow row;
                    row.name = std::string(shape.name) + " " + opNames[op] + " " + partner.name;
                    row.a = shape.make();
                    // The partner is made from the shape's own soup, so it can depend on it, as
                    // the identical operand does.
                    row.b = partner.make(row.a);
                    row.itself = std::string(partner.name) == "Itself";
                    // The cast relies on TableOp listing its values in the order of opNames. The
                    // ops array in runEngineRow depends on the same order.
                    row.op = TableOp(op);
                    row.meshA = toSurfaceMesh(row.a);
                    row.meshB = toSurfaceMesh(row.b);
                    all.push_back(std::move(row));
                }
        return all;
    }();
    return rows;
}

void runEngineRow(const TableRow& row)
{
    const exact::ExactOperation ops[3] = {exact::ExactOperation::Union, exact::ExactOperation::Difference,
                                          exact::ExactOperation::Intersection};
    exact::ExactTriangleSoup out{0, 0, nullptr, nullptr};
    exact::runExactOperation(ops[int(row.op)], row.a.soup(), row.b.soup(), &out);
    benchmark::DoNotOptimize(out.triangleIndices);
    // The result is thrown away, but freeing it still falls inside the time that leastSeconds
    // takes.
    delete[] out.triangleIndices;
    delete[] out.vertexCoords;
}

// False where CGAL refuses (or throws on) the operands.
bool runCgalRow(const TableRow& row)
{
    // Corefinement changes its inputs and the row is used again, so it works on copies. They are
    // made inside the run and count in its time.
    SurfaceMesh a = row.meshA, b = row.meshB, out;
    try {
        switch (row.op) {
        case TableOp::Union:
            return PMP::corefine_and_compute_union(a, b, out);
        case TableOp::Difference:
            return PMP::corefine_and_compute_difference(a, b, out);
        default:
            return PMP::corefine_and_compute_intersection(a, b, out);
        }
    } catch (const std::exception&) {
        return false;
    }
}

// The least wall time of a few runs, as rows take milliseconds.
template<typename Work>
double leastSeconds(const Work& work)
{
    constexpr int kRuns = 3;
    // Larger than any real run time, so the first run always replaces it.
    double least = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        least = std::min(least, secondsSince(start));
    }
    return least;
}

// Takes its values by copy, so sorting leaves the caller's order alone. An odd count gives the
// middle value and an even one the mean of the middle two: 1, 2, 3, 4 gives 0.5 * (2 + 3) = 2.5.
// The early return for no values also keeps n / 2 - 1 from wrapping below zero.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Every row of the boolean table, the engine and CGAL's corefinement on
// Surface_mesh<Epick> in turn: the median and worst ratio of their wall
// times over the rows CGAL answers (the median also without the rows of
// identical operands; the slowest rows go to stderr), the totals, and each
// side's peak memory over the whole table.
void BM_BooleanTable(benchmark::State& state)
{
    const std::vector<TableRow>& rows = tableRows();
    const std::uint64_t corefined = exact::exactCorefinementCount(), perturbed = exact::perturbedBooleanCount();
    std::vector<double> ratios, cutRatios;
    std::vector<std::pair<double, std::string>> slowest;
    double engineTotal = 0.0, cgalTotal = 0.0;
    int cgalRefused = 0;
    for (auto _ : state) {
        // Everything is cleared at the start of a pass, so the ratios and totals reported are
        // those of the last one.
        ratios.clear();
        cutRatios.clear();
        slowest.clear();
        engineTotal = cgalTotal = 0.0;
        cgalRefused = 0;
        for (const TableRow& row : rows) {
            const double ours = leastSeconds([&] { runEngineRow(row); });
            bool cgalOk = true;
            // As in BM_CgalCorefinement, the call comes first so that all runs are really made. A
            // single refusal among them marks the row as refused.
            const double theirs = leastSeconds([&] { cgalOk = runCgalRow(row) && cgalOk; });
            engineTotal += ours;
            // A refused row has no ratio and adds nothing to cgalTotal, though its engine time is
            // already in engineTotal. The two totals therefore cover the same rows only when
            // cgal_refused is 0.
            if (!cgalOk) {
                ++cgalRefused;
                continue;
            }
            cgalTotal += theirs;
            // Below 1 the engine is faster: 2 ms against 4 ms gives 0.5.
            ratios.push_back(ours / theirs);
            if (!row.itself)
                cutRatios.push_back(ours / theirs);
            slowest.emplace_back(ours / theirs, row.name);
        }
    }
    // Sorting through reverse iterators puts the largest ratio first, which worst_ratio below
    // relies on when it reads front().
    std::sort(slowest.rbegin(), slowest.rend());
    // The bound is the smaller of five and the row count, so a short list is not overrun.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, slowest.size()); ++i)
        std::fprintf(stderr, "slowest row %zu: %s at %.2fx\n", i + 1, slowest[i].second.c_str(), slowest[i].first);
    state.counters["rows"] = double(rows.size());
    state.counters["median_ratio"] = medianOf(ratios);
    state.counters["median_cut_ratio"] = medianOf(cutRatios);
    state.counters["worst_ratio"] = slowest.empty() ? 0.0 : slowest.front().first;
    state.counters["engine_s"] = engineTotal;
    state.counters["cgal_s"] = cgalTotal;
    state.counters["cgal_refused"] = cgalRefused;
    state.counters["perturbed"] = double(exact::perturbedBooleanCount() - perturbed);
    state.counters["corefined"] = double(exact::exactCorefinementCount() - corefined);
    state.counters["peak_MiB"] = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
                                     for (const TableRow& row : rows)
                                         runEngineRow(row);
                                     lap();
                                 }).peakMiB;
    state.counters["cgal_peak_MiB"] = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
                                          for (const TableRow& row : rows)
                                              runCgalRow(row);
                                          lap();
                                      }).peakMiB;
}

// A self-intersecting operand of about 500,000 triangles (two overlapping
// spheres in one soup) against a turned copy of itself: the time until the
// boolean refuses it, beside CGAL's own self-intersection test on it.
struct Overlapping
{
    SoupMesh a, b;
    SurfaceMesh meshA;
};

const Overlapping& overlapping()
{
    static const Overlapping o = [] {
        Overlapping built;
        SoupMesh other = exact::test::sphereSoup(10.0, 250, 500);
        other.translate(5.0, 0.5, 0.25);
        built.a = exact::test::appended(exact::test::sphereSoup(10.0, 250, 500), other);
        built.a.roundToFloat();
        built.b = built.a;
        // The turn leaves coordinates that are no longer floats, so b is rounded a second time. a
        // was rounded before it was copied and is not touched again.
        built.b.rotate(1, 2, 3, 0.3);
        built.b.roundToFloat();
        built.meshA = toSurfaceMesh(built.a);
        return built;
    }();
    return o;
}

void BM_SelfIntersectingRefusal(benchmark::State& state)
{
    const Overlapping& o = overlapping();
    // Ends true only if every run threw ExactInputError. Any other exception is not caught here
    // and leaves the benchmark.
    bool refused = true;
    for (auto _ : state) {
        exact::ExactTriangleSoup out{0, 0, nullptr, nullptr};
        try {
            exact::runExactDifference(o.a.soup(), o.b.soup(), &out);
            refused = false;
            // Reached only when the call returned normally, which is when there is a result to
            // free.
            delete[] out.triangleIndices;
            delete[] out.vertexCoords;
        } catch (const exact::ExactInputError&) {
        }
    }
    state.counters["triangles"] = double(o.a.indices.size() / 3);
    state.counters["refused"] = refused ? 1 : 0;
}

void BM_CgalSelfIntersectionTest(benchmark::State& state)
{
    const Overlapping& o = overlapping();
    bool found = false;
    for (auto _ : state)
        found = PMP::does_self_intersect(o.meshA);
    state.counters["found"] = found ? 1 : 0;
}

}  // namespace

// Arguments: 0 bumpy sphere minus cylinder, 1 sphere union, 2 flush boxes,
// 3 ten tools into a 500k model.
BENCHMARK(BM_ExactBoolean)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// UseRealTime reports wall time, because the default CPU time covers only the main thread and
// would miss work done on others. The fixed iteration count stops the library from repeating these
// long runs to steady its figures.
BENCHMARK(BM_CgalCorefinement)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CgalSoupConversion)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BooleanTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SelfIntersectingRefusal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CgalSelfIntersectionTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
