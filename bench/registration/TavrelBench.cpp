// Registration workloads and the ratios that keep them honest: a partial
// 150-degree scan against a 50,000-point model, an exact copy, one ICP
// iteration against a plain k-d tree pass, the distance grid against brute
// force, a bound evaluation against its bare lookups, and peak memory.
#include "RegistrationTestHelpers.h"

#include "registration/DistanceTransform3D.h"
#include "registration/GlobalIcp.h"
#include "registration/LocalIcp.h"
#include "registration/PointSetRegistration.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size. Without it the
// high-water mark would still cover the benchmarks that ran earlier in this process.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The key must carry its colon, because >> reads up to white space and yields "VmRSS:" as one
// word. The kernel gives kB, so 2048 comes back as 2.0. An absent key gives 0.
double statusMiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        long kb = 0;
        if (name == key && status >> kb)
            return double(kb) / 1024.0;
        // Skips the rest of the line, so that the next word read is a key again and not a value or
        // unit.
        status.ignore(1 << 12, '\n');
    }
    return 0.0;
}

// Built on the first call and kept for the whole process, so the reference stays valid and later
// callers share the same points.
const QList<QVector3D> &model50k()
{
    static const QList<QVector3D> m = regtest::asymmetricBody(50000, 11);
    return m;
}

QMatrix4x4 turn150()
{
    return regtest::rigidMotion(150, {1, 2, 3}, {4, -3, 2});
}

// The model is moved by the inverse of turn150(), so turn150() itself is the motion that lays this
// scan back on the model. Calls nest from the inside out: move, noise, then crop and outliers.
const QList<QVector3D> &partialScan()
{
    static const QList<QVector3D> d = regtest::partialWithOutliers(
        regtest::withNoise(regtest::moved(model50k(), turn150().inverted()), 0.05f, 21), 0.75f, 0.02f, 22);
    return d;
}

void reportStatistics(benchmark::State &state, const ps::PointSetRegistration &r)
{
    const ps::GlobalIcp::Statistics &s = r.statistics();
    state.counters["expansions"] = s.expansions;
    state.counters["icp_iterations"] = double(s.icpIterations);
    state.counters["refinements"] = s.refinements;
    state.counters["inner_budget_hits"] = s.innerBudgetHits;
    state.counters["grid_ms"] = s.gridSeconds * 1e3;
    state.counters["tree_ms"] = s.treeSeconds * 1e3;
    state.counters["bounds_ms"] = s.boundSeconds * 1e3;
    state.counters["polish_ms"] = s.polishSeconds * 1e3;
    // The guard avoids a division by zero when no bound was evaluated. For example, 0.2 s over
    // 100,000 evaluations is reported as 2 us.
    state.counters["bound_us"] = s.boundEvaluations ? s.boundSeconds * 1e6 / double(s.boundEvaluations) : 0;
    state.counters["icp_iteration_us"] = s.icpIterations ? s.polishSeconds * 1e6 / double(s.icpIterations) : 0;
}

// Callers pass finished lists, so making the points counts neither in the timing nor in the memory
// growth. One registration object serves all iterations, while the result matrix is new in each.
void runRegistration(benchmark::State &state, const QList<QVector3D> &model, const QList<QVector3D> &data)
{
    ps::PointSetRegistration registration;
    // Must be read before the loop: the growth below is the peak since the reset minus this
    // resident size, so lists already in memory drop out.
    const double before = statusMiB("VmRSS:");
    resetPeakMemory();
    for (auto _ : state) {
        QMatrix4x4 m;
        registration.run(m, model, data);
        benchmark::DoNotOptimize(m);
    }
    reportStatistics(state, registration);
    state.counters["peak_growth_MiB"] = statusMiB("VmHWM:") - before;
    // Computed from the cell size, not measured. With cells of 12 bytes, 125,000 of them would
    // take 1.43 MiB. The leading 50.0 keeps the product in floating point.
    state.counters["grid_MiB"] = 50.0 * 50 * 50 * sizeof(ps::DistanceCell) / 1048576.0;
    state.counters["model_points"] = double(model.size());
}

// W1: a partial, noisy scan turned 150 degrees.
void BM_W1_PartialScan150(benchmark::State &state)
{
    runRegistration(state, model50k(), partialScan());
}
BENCHMARK(BM_W1_PartialScan150)->Unit(benchmark::kMillisecond)->Iterations(3);

// W2: an exact copy; compare with the grid and tree builds below.
void BM_W2_ExactCopy(benchmark::State &state)
{
    runRegistration(state, model50k(), model50k());
}
BENCHMARK(BM_W2_ExactCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// Memory at a large model: growth must stay near grid + 100 bytes a point.
void BM_PeakMemoryLargeModel(benchmark::State &state)
{
    const QList<QVector3D> model = regtest::asymmetricBody(int(state.range(0)), 3);
    const QList<QVector3D> data = regtest::moved(model, regtest::rigidMotion(20, {0, 0, 1}, {1, 0, 0}).inverted());
    runRegistration(state, model, data);
    // For 5,000,000 points this is 1.5 MB of grid plus 500 MB, or about 478 MiB. It is only
    // reported, to be read beside peak_growth_MiB; exceeding it stops nothing.
    state.counters["budget_MiB"] = (50.0 * 50 * 50 * 12 + 100.0 * double(model.size())) / 1048576.0;
}
BENCHMARK(BM_PeakMemoryLargeModel)->Arg(5000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Returns x, y, z interleaved, three floats a point. The mapping takes -5 to -1, 35 to 0 and 75 to
// 1, so the constants have to follow the extent of the body if that changes.
std::vector<float> normalisedModel()
{
    std::vector<float> pts;
    for (const QVector3D &p : model50k())
        for (int a = 0; a < 3; ++a)
            pts.push_back((p[a] - 35.0f) / 40.0f);
    return pts;
}

// Entry i of the three vectors belongs to the same point. The grid's build takes a separate array
// of doubles for each axis, unlike LocalIcp, which takes interleaved floats.
struct Columns
{
    std::vector<double> x, y, z;
};

// The length must be a multiple of three, as each step reads pts[i + 2].
Columns columnsOf(const std::vector<float> &pts)
{
    Columns c;
    for (std::size_t i = 0; i < pts.size(); i += 3) {
        c.x.push_back(pts[i]);
        c.y.push_back(pts[i + 1]);
        c.z.push_back(pts[i + 2]);
    }
    return c;
}

void BM_GridBuild50(benchmark::State &state)
{
    const Columns c = columnsOf(normalisedModel());
    ps::DistanceTransform3D grid;
    for (auto _ : state)
        grid.build(c.x.data(), c.y.data(), c.z.data(), int(c.x.size()));
}
BENCHMARK(BM_GridBuild50)->Unit(benchmark::kMillisecond);

// Reference for the grid: the nearest model point of every cell centre of a
// 25^3 grid by brute force.
void BM_BruteForceGrid25(benchmark::State &state)
{
    const std::vector<float> pts = normalisedModel();
    for (auto _ : state) {
        double total = 0;
        for (int k = 0; k < 25 * 25 * 25; ++k) {
            // k counts x fastest, then y, then z. For k = 700 the indices are 0, 3 and 1, which
            // gives the point (-1, -0.76, -0.92).
            const float c[3] = {-1.0f + 2.0f * float(k % 25) / 25, -1.0f + 2.0f * float((k / 25) % 25) / 25,
                                -1.0f + 2.0f * float(k / 625) / 25};
            float best = 1e30f;
            for (std::size_t i = 0; i < pts.size(); i += 3) {
                const float dx = pts[i] - c[0], dy = pts[i + 1] - c[1], dz = pts[i + 2] - c[2];
                // Squared distances are enough to find the nearest point, so the root is taken
                // once per cell and not once per model point.
                best = std::min(best, dx * dx + dy * dy + dz * dz);
            }
            total += std::sqrt(best);
        }
        benchmark::DoNotOptimize(total);
    }
}
// One iteration compares 15,625 cells with 50,000 points, about 781 million distances, hence the
// small fixed count.
BENCHMARK(BM_BruteForceGrid25)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TreeBuild(benchmark::State &state)
{
    const std::vector<float> pts = normalisedModel();
    ps::LocalIcp icp;
    for (auto _ : state)
        icp.build(pts.data(), int(pts.size() / 3));
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

// Takes every 62nd model point, the last at index 799 * 62 = 49,538, so the model must hold more
// points than that. The generator starts from the same seed in each call, which gives the
// benchmarks below identical samples.
std::vector<float> movedSample()
{
    std::vector<float> pts = normalisedModel();
    std::vector<float> sample;
    std::mt19937 rng(4);
    std::normal_distribution<float> jitter(0.0f, 0.01f);
    for (std::size_t i = 0; i < 800; ++i)
        for (int a = 0; a < 3; ++a)
            sample.push_back(pts[i * 62 * 3 + a] + jitter(rng));
    return sample;
}

// Reference for one ICP iteration: a bare nearest-neighbour pass over the
// same 800 points.
void BM_KdTreePass800(benchmark::State &state)
{
    const std::vector<float> pts = normalisedModel();
    const std::vector<float> sample = movedSample();
    ps::LocalIcp icp;
    icp.build(pts.data(), int(pts.size() / 3));
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < sample.size(); i += 3) {
            float d;
            icp.nearest(&sample[i], d);
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_KdTreePass800)->Unit(benchmark::kMicrosecond);

void BM_IcpIteration800(benchmark::State &state)
{
    const std::vector<float> pts = normalisedModel();
    const std::vector<float> sample = movedSample();
    ps::LocalIcp icp;
    icp.build(pts.data(), int(pts.size() / 3));
    for (auto _ : state) {
        // A fresh start pose in each pass; reusing the last result would time an iteration from an
        // already improved pose.
        ps::DenseMatrix r = ps::DenseMatrix::identity(3), t(3, 1);
        // The count 800 must agree with the number of points movedSample() makes.
        benchmark::DoNotOptimize(icp.run(sample.data(), 800, r, t, 1, 0.0f));
    }
}
BENCHMARK(BM_IcpIteration800)->Unit(benchmark::kMicrosecond);

// Reference for a bound evaluation: 800 bare grid lookups.
void BM_GridLookups800(benchmark::State &state)
{
    const Columns c = columnsOf(normalisedModel());
    ps::DistanceTransform3D grid;
    grid.build(c.x.data(), c.y.data(), c.z.data(), int(c.x.size()));
    const std::vector<float> sample = movedSample();
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < sample.size(); i += 3) {
            const float d = grid.distance(sample[i] + 0.01f, sample[i + 1], sample[i + 2]);
            sum += d * d;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GridLookups800)->Unit(benchmark::kMicrosecond);

} // namespace

// Stands outside the unnamed namespace because it defines main, which has to be a global function.
BENCHMARK_MAIN();
