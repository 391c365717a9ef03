// The registration table: partial, noisy scans of two shapes, turned any way
// including almost half a turn, each cell 20 trials with fixed seeds. A trial
// succeeds when the rotation is within 5 degrees and the data centre within
// 2 % of the diagonal of where it belongs. The reference rows search the
// translations of the fixed half-width 0.25 in the same run.
//
// TAVREL_TABLE_TRIALS=1 lists every trial on stderr, with how closely the
// found motion and the true one lay the data onto the model, which tells a
// misfit from a symmetric twin of the right answer.
#include "RegistrationTestHelpers.h"

#include "registration/PointSetRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using regtest::TableShape;
constexpr int kTrials = 20;

struct Cell
{
    TableShape shape;
    int points;
    int cropPercent;
    double noisePercent;  // of the diagonal
};

struct Trial
{
    bool success = false;
    double seconds = 0.0;
    float halfWidth = 0.0f;
};

// Root mean square distance of the moved data to its nearest model points.
double fitRms(const QMatrix4x4 &motion, const QList<QVector3D> &data, const QList<QVector3D> &model)
{
    double sum = 0.0;
    for (const QVector3D &d : data) {
        const QVector3D p = motion.map(d);
        float best = std::numeric_limits<float>::max();
        for (const QVector3D &m : model)
            best = std::min(best, (m - p).lengthSquared());
        sum += best;
    }
    return std::sqrt(sum / double(data.size()));
}

Trial runTrial(const Cell &cell, int trial, float translationHalfWidth)
{
    const regtest::PartialScanTrial scan =
        regtest::partialScanTrial(cell.shape, cell.points, cell.cropPercent, cell.noisePercent, trial);
    ps::PointSetRegistration registration;
    registration.translationHalfWidth = translationHalfWidth;
    QMatrix4x4 found;
    const auto start = std::chrono::steady_clock::now();
    registration.run(found, regtest::tableModel(cell.shape, cell.points), scan.data);
    Trial t;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double degrees = regtest::motionError(found, scan.truth, scan.dataCentre).degrees;
    const QVector3D landed = found.map(scan.truth.inverted().map(scan.dataCentre));
    const double offsetShare = double((landed - scan.dataCentre).length()) / scan.diagonal;
    t.success = degrees < 5.0 && offsetShare < 0.02;
    t.halfWidth = registration.searchedTranslationHalfWidth();
    if (std::getenv("TAVREL_TABLE_TRIALS")) {
        const ps::GlobalIcp::Statistics &s = registration.statistics();
        const QList<QVector3D> &model = regtest::tableModel(cell.shape, cell.points);
        std::fprintf(stderr, "trial %2d: %6.1f deg, %.3f of the diagonal, %.2f s, half-width %.2f, %d expansions, "
                     "stop %d, %lld bound evaluations, fit %.4f (truth %.4f) of the diagonal\n",
                     trial, degrees, offsetShare, t.seconds, double(t.halfWidth), s.expansions, int(s.stopReason),
                     static_cast<long long>(s.boundEvaluations),
                     fitRms(found, scan.data, model) / scan.diagonal, fitRms(scan.truth, scan.data, model) / scan.diagonal);
    }
    return t;
}

void runCell(benchmark::State &state, const Cell &cell, float translationHalfWidth)
{
    std::vector<Trial> trials;
    for (auto _ : state) {
        trials.clear();
        for (int trial = 0; trial < kTrials; ++trial)
            trials.push_back(runTrial(cell, trial, translationHalfWidth));
    }
    std::vector<double> seconds;
    int successes = 0;
    float widest = 0.0f;
    for (const Trial &t : trials) {
        seconds.push_back(t.seconds);
        successes += t.success ? 1 : 0;
        widest = std::max(widest, t.halfWidth);
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["success_pct"] = 100.0 * successes / double(trials.size());
    state.counters["median_s"] = seconds[seconds.size() / 2];
    state.counters["worst_s"] = seconds.back();
    state.counters["widest_half_width"] = widest;
}

const int kSizes[] = {2000, 20000};
const int kCrops[] = {100, 70, 40};
const double kNoise[] = {0.0, 0.5, 1.0};

void registerTable()
{
    for (TableShape shape : {TableShape::Organic, TableShape::Mechanical})
        for (int size : kSizes)
            for (int crop : kCrops)
                for (double noise : kNoise)
                    for (bool reference : {false, true}) {
                        const Cell cell{shape, size, crop, noise};
                        const std::string name = std::string(reference ? "BM_Reference025/" : "BM_Table/") +
                                                 (shape == TableShape::Organic ? "organic" : "mechanical") + "/" +
                                                 std::to_string(size) + "pts/crop" + std::to_string(crop) +
                                                 "/noise" + std::to_string(int(noise * 10)) + "permille";
                        benchmark::RegisterBenchmark(name.c_str(), [cell, reference](benchmark::State &s) {
                            runCell(s, cell, reference ? 0.25f : -1.0f);
                        })->Unit(benchmark::kSecond)->Iterations(1);
                    }
}

} // namespace

int main(int argc, char **argv)
{
    registerTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
