// The registration table: partial, noisy scans of two shapes, turned any way
// including almost half a turn, each cell 20 trials with fixed seeds. A trial
// succeeds when the rotation is within 5 degrees and the data centre within
// 2 % of the diagonal of where it belongs, or when the found motion is a
// symmetric twin of the true one: the difference of the two maps the whole
// model onto itself within 0.5 % of its diagonal, so no scan could tell them
// apart. The reference rows search the translations of the fixed half-width
// 0.25 in the same run.
//
// Times are given as wall time and as the thread's CPU time, which is what one
// core spends when other work shares the machine.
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

#include <time.h>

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
    bool twin = false;  // a success as a symmetric twin of the true motion
    double seconds = 0.0;
    double cpuSeconds = 0.0;  // of this thread: the one core's share while others run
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

// Axis of the rotation part of m, also near a half turn, where the
// antisymmetric part vanishes and the largest column of (R + I) / 2 gives it.
QVector3D rotationAxis(const QMatrix4x4 &m)
{
    const QVector3D skew(m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1));
    if (skew.length() > 0.1f)
        return skew.normalized();
    int column = 0;
    for (int j = 1; j < 3; ++j)
        if (m(j, j) > m(column, column))
            column = j;
    QVector3D axis;
    for (int i = 0; i < 3; ++i)
        axis[i] = 0.5f * (m(i, column) + (i == column ? 1.0f : 0.0f));
    return axis.normalized();
}

// A twin of the true motion maps the model onto itself: `difference` moves
// every model point onto the model, within the tolerance. A sample of the
// model's points is enough to see a boss or a bore land in empty space.
bool mapsModelOntoItself(const QMatrix4x4 &difference, const QList<QVector3D> &model, double tolerance)
{
    QList<QVector3D> sample;
    const qsizetype stride = std::max<qsizetype>(1, model.size() / 1000);
    for (qsizetype i = 0; i < model.size(); i += stride)
        sample.append(model[i]);
    return fitRms(difference, sample, model) <= tolerance;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Trial runTrial(const Cell &cell, int trial, float translationHalfWidth)
{
    const regtest::PartialScanTrial scan =
        regtest::partialScanTrial(cell.shape, cell.points, cell.cropPercent, cell.noisePercent, trial);
    ps::PointSetRegistration registration;
    registration.translationHalfWidth = translationHalfWidth;
    QMatrix4x4 found;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    registration.run(found, regtest::tableModel(cell.shape, cell.points), scan.data);
    Trial t;
    t.cpuSeconds = threadCpuSeconds() - cpuStart;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double degrees = regtest::motionError(found, scan.truth, scan.dataCentre).degrees;
    const QVector3D landed = found.map(scan.truth.inverted().map(scan.dataCentre));
    const double offsetShare = double((landed - scan.dataCentre).length()) / scan.diagonal;
    t.success = degrees < 5.0 && offsetShare < 0.02;
    const QList<QVector3D> &model = regtest::tableModel(cell.shape, cell.points);
    if (!t.success) {
        t.twin = mapsModelOntoItself(found * scan.truth.inverted(), model, 0.005 * scan.diagonal);
        t.success = t.twin;
    }
    t.halfWidth = registration.searchedTranslationHalfWidth();
    if (std::getenv("TAVREL_TABLE_TRIALS")) {
        const ps::GlobalIcp::Statistics &s = registration.statistics();
        // In the model's frame: which way the found pose is turned off the true one.
        const QVector3D miss = rotationAxis(found * scan.truth.inverted());
        std::fprintf(stderr, "trial %2d: %6.1f deg, %.3f of the diagonal%s, %.2f s (%.2f s CPU), half-width %.2f, %d expansions, "
                     "stop %d, %lld bound evaluations, %d inner budget hits, fit %.4f (truth %.4f) of the diagonal, "
                     "miss about (%.2f %.2f %.2f)%s, choice %.2f s\n",
                     trial, degrees, offsetShare, t.twin ? " (twin)" : "", t.seconds, t.cpuSeconds, double(t.halfWidth),
                     s.expansions, int(s.stopReason),
                     static_cast<long long>(s.boundEvaluations), s.innerBudgetHits,
                     fitRms(found, scan.data, model) / scan.diagonal, fitRms(scan.truth, scan.data, model) / scan.diagonal,
                     double(miss.x()), double(miss.y()), double(miss.z()), s.turnReplaced ? ", turned" : "", s.choiceSeconds);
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
    std::vector<double> seconds, cpuSeconds;
    int successes = 0, twins = 0;
    float widest = 0.0f;
    for (const Trial &t : trials) {
        seconds.push_back(t.seconds);
        cpuSeconds.push_back(t.cpuSeconds);
        successes += t.success ? 1 : 0;
        twins += t.twin ? 1 : 0;
        widest = std::max(widest, t.halfWidth);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    state.counters["success_pct"] = 100.0 * successes / double(trials.size());
    state.counters["twins"] = twins;
    state.counters["median_s"] = seconds[seconds.size() / 2];
    state.counters["worst_s"] = seconds.back();
    state.counters["median_cpu_s"] = cpuSeconds[cpuSeconds.size() / 2];
    state.counters["worst_cpu_s"] = cpuSeconds.back();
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
