// Support points from world points through placement on a 2M-triangle sphere
// and on a 70k-triangle bumpy shape, lifted 5 mm, default parameters; beside
// them the reference program's support generation on the same STL, less its
// plain export, in the same run. Also the ray probe drawn culled and in full,
// and the clustering of 100k hang points. The whole job: every step with its
// time and probes, then generation, slicing and export to a slice file beside
// the reference's supports run and its peak, the cancel's way back to the GUI
// thread, and the slicing's support pass per layer. Run the reference first
// in the same process for the ratios, one input per process for a clean peak:
//   bench_supports --benchmark_filter='Reference/0|WholeGeneration/0|GenerateSliceExport/0'

#include "bench/common/BenchGl.h"
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "BenchExportProfile.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoSliceWoker.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoSupportParam.h"
#include "supports/detail/OrvoCandidateSelection.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include <sys/resource.h>

namespace {

// Each input exists twice: as an STL file that BM_Reference hands to its scripts, and as an
// instance loaded from that same file, so both sides work on the same triangles.
struct Input
{
    QString stlPath;
    spOrvoModelInstance instance;
};

// mkpath also succeeds when the directory is already there, so callers may ask for the path as
// often as they like.
QString outputDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-supports"));
    QDir().mkpath(dir);
    return dir;
}

// The mesh goes out to the STL file and comes back through the loader instead of being handed over
// in memory. The instance therefore holds what the loader makes of the file.
Input makeInput(const MeshFileHelpers::IndexedMesh& mesh, const QString& name)
{
    Input input;
    input.stlPath = MeshFileHelpers::writeFile(outputDir(), name, MeshFileHelpers::binaryStl(mesh.facets()));
    OrvoModelLoader loader;
    const spOrvoModelData data = loader.loadModelFile(input.stlPath);
    input.instance = spOrvoModelInstance::create();
    input.instance->addChild(data);
    const OrvoBoundingBox box = input.instance->computeBound(QMatrix4x4());
    // The box is taken before any position is set, so the shift depends on the mesh alone: a zMin
    // of -30 gives a position of 35 and puts the lowest point at z = 5.
    input.instance->setPosition(QVector3D(0, 0, 5.0f - box.zMin()));
    return input;
}

// Builds an input on its first use and hands out the same one afterwards, so all benchmarks in a
// process share one instance per index. The references stay valid when another input is added,
// since std::map does not move its nodes. Index 0 is the sphere; any other value gives the bumpy
// shape.
const Input& input(int which)
{
    // Kept to the end of the process: the GL objects outlive the application.
    static auto& inputs = *new std::map<int, Input>;
    auto found = inputs.find(which);
    if (found != inputs.end())
        return found->second;
    const Input made = which == 0 ? makeInput(MeshFileHelpers::sphereMesh(2000000, 30), "sphere2m.stl")
                                  : makeInput(SupportShapes::bumpyShape(70000, 20), "bumpy70k.stl");
    return inputs.emplace(which, made).first->second;
}

const char* nameOf(int which)
{
    return which == 0 ? "sphere 2M" : "bumpy 70k";
}

// Surface and context take the same default format, which makeCurrent needs to pair them. The
// constructor leaves the context current on the calling thread.
struct Gl
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    Gl()
    {
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        context.setFormat(QSurfaceFormat::defaultFormat());
        context.create();
        context.makeCurrent(&surface);
    }
};

// The first call must come after the QGuiApplication exists and on the thread that will draw,
// because it creates the context and makes it current there. Later calls only return the object
// and do not make the context current again.
Gl& gl()
{
    static Gl& instance = *new Gl;
    return instance;
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) * 1e-9;
}

// Runs the strategy from world points up to placement, without trees, collisions, braces or
// instances. The outer clock gives the iteration time, while a second clock inside it times face
// points and placement alone.
void BM_Generation(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    // Comes after input() and gl(), so that a peak reached while the mesh was built and loaded is
    // not the one reported.
    benchmemory::resetPeak();
    double faceSeconds = 0;
    double placeSeconds = 0;
    std::uint64_t probes = 0;
    int passes = 0;
    int candidates = 0;
    int records = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        OrvoProbeScope scope;
        OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
        strategy.setModelInstance(in.instance.data());
        strategy.collectWorldPoints();
        strategy.collectHangLinePoints();
        strategy.clusterHangLinePoints();
        QElapsedTimer step;
        step.start();
        strategy.generateFacePoints();
        faceSeconds = seconds(step);
        // The probe counter is a running total, so it is read before and after placement. Without
        // the subtraction the probes of the earlier steps would be counted in too.
        const std::uint64_t before = OrvoProbeScope::counters().probes.load();
        step.restart();
        strategy.placeSupports();
        placeSeconds = seconds(step);
        probes = OrvoProbeScope::counters().probes.load() - before;
        passes = strategy.facePointCollector().passes();
        candidates = int(strategy.candidatePoints().size());
        records = int(strategy.supportPoints().size());
        // The strategy is still alive here, so its construction is part of the reported time and
        // its destruction is not.
        state.SetIterationTime(seconds(clock));
    }
    state.counters["face_points_s"] = faceSeconds;
    state.counters["placement_s"] = placeSeconds;
    state.counters["probes"] = double(probes);
    // The whole placement time is divided by the probes, so work between the probes counts as
    // well: 2 s over 4000 probes gives 0.5 ms. A run without probes reports 0 instead of dividing
    // by zero.
    state.counters["ms_per_probe"] = probes ? 1000.0 * placeSeconds / double(probes) : 0.0;
    state.counters["face_passes"] = passes;
    state.counters["candidates"] = candidates;
    state.counters["records"] = records;
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
    state.SetLabel(nameOf(which));
}
// With manual time the library reports what SetIterationTime was given, and the fixed count of one
// keeps it from repeating such a long run.
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Time of one probe drawn culled or in full, on rays from the underside.
void BM_RayProbe(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool culled = state.range(1) != 0;
    const Input& in = input(which);
    gl();
    OrvoProbeScope scope;
    // The switch is static and not part of the probe, so it holds for every draw until it is set
    // again at the end of this function.
    OrvoProbeScope::setCulledDraws(culled);
    const OrvoBoundingBox box = in.instance->computeBound(QMatrix4x4());
    // The fixed seed starts the culled and the full run on the same sequence of rays, so their
    // times can be compared.
    std::mt19937 random(3);
    // Half the box on each axis: a box from -30 to 30 gives x from -15 to 15, which keeps the rays
    // away from the outline of the shape.
    std::uniform_real_distribution<float> x(box.xMin() * 0.5f, box.xMax() * 0.5f);
    std::uniform_real_distribution<float> y(box.yMin() * 0.5f, box.yMax() * 0.5f);
    for (auto _ : state) {
        // The visitor is made anew for each ray, so its construction and set-up are part of the
        // measured time.
        OrvoIntersectFaceVisitor probe;
        probe.setViewSize(1.8f);
        probe.setProbeDiameter(1.0f);
        probe.setRay(QVector3D(x(random), y(random), box.zMin() + 2.0f), QVector3D(0, 0, -1), 1.8f);
        in.instance->accept(probe);
        benchmark::DoNotOptimize(probe.hitFound());
    }
    // Leaves culled draws on for the benchmarks that run later in the process; a full-draw run
    // would otherwise change their figures.
    OrvoProbeScope::setCulledDraws(true);
    state.SetLabel(std::string(nameOf(which)) + (culled ? ", culled" : ", full draw"));
}
BENCHMARK(BM_RayProbe)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// Makes points in groups of five around a random centre, each coordinate scattered with a
// deviation of 0.8, so 100000 points come from 20000 centres. Centres lie between z = 5 and z = 50
// (5 + 150 * 0.3). The seed is fixed, so both clustering rules get the same points.
OrvoFacePointList hangPoints(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(0.0f, 150.0f);
    std::normal_distribution<float> around(0.0f, 0.8f);
    OrvoFacePointList points;
    QVector3D centre;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 0)
            centre = QVector3D(where(random), where(random), 5.0f + where(random) * 0.3f);
        auto p = spOrvoFacePoint::create();
        p->position = centre + QVector3D(around(random), around(random), around(random));
        points.append(p);
    }
    return points;
}

void BM_Clustering(benchmark::State& state)
{
    const bool plain = state.range(1) != 0;
    const OrvoFacePointList points = hangPoints(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration begins with the list as generated and with no candidates, so it does not
        // cluster what an earlier iteration left behind.
        OrvoFacePointList hang = points;
        OrvoFacePointList candidates;
        if (plain)
            detail::clusterHangPointsPlain(hang, 1.0f, candidates);
        else
            detail::clusterHangPoints(hang, 1.0f, candidates);
        benchmark::DoNotOptimize(candidates.size());
    }
    state.SetLabel(plain ? "plain rule" : "grid and order statistic");
}
// The two rules meet at 10000 points, where their times can be set side by side; the 100000 points
// go to the grid rule only.
BENCHMARK(BM_Clustering)->Args({100000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The reference's figures of this run, for the ratios of the later benchmarks.
struct ReferenceFigures
{
    double supports = 0;
    double exportOnly = 0;
    double supportsPeakMiB = 0;
    // The processor time each script reports of its own run: steadier than
    // the wall time on a shared machine.
    double supportsCpu = 0;
    double exportCpu = 0;
};

// The "cpu <seconds> s" figure of a reference script's report; 0 without one.
double reportedCpuSeconds(const QByteArray& report)
{
    // The last "cpu " in the report wins, so earlier output that contains the word does no harm.
    // In "cpu 12.5 s" the number starts 4 characters on and ends at the next space, which leaves
    // "12.5". Text that is not a number becomes 0.
    const int at = report.lastIndexOf("cpu ");
    if (at < 0)
        return 0.0;
    const int end = report.indexOf(' ', at + 4);
    return report.mid(at + 4, end - at - 4).toDouble();
}

// User plus system time of all threads of this process. RUSAGE_SELF leaves child processes out, so
// the reference scripts started by BM_Reference do not count here.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// Filled by BM_Reference and keyed by the input index. BM_WholeGeneration and
// BM_GenerateSliceExport look their input up here and leave the ratio counters out when there is
// no entry, so the reference has to run earlier in the same process.
std::map<int, ReferenceFigures>& references()
{
    static auto& figures = *new std::map<int, ReferenceFigures>;
    return figures;
}

// The reference's support generation less its plain export, on the same
// files; the peak is that of the supports run's process tree.
void BM_Reference(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    const QString root = QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/");
    const QString peakFile = QDir(outputDir()).filePath(QStringLiteral("reference-peak.txt"));
    ReferenceFigures figures;
    for (auto _ : state) {
        for (const char* script : {"reference-supports.sh", "reference-export.sh"}) {
            QElapsedTimer clock;
            clock.start();
            QProcess process;
            // Both output streams end up in one report, so the processor time is found whichever
            // stream the script prints it to.
            process.setProcessChannelMode(QProcess::MergedChannels);
            // GNU time writes the peak resident size in KiB to its own file, which keeps it out of
            // the script's report. Each of the two scripts overwrites that file, so it must be
            // read before the next one starts.
            process.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-f"), QStringLiteral("%M"),
                                                            QStringLiteral("-o"), peakFile, QStringLiteral("bash"),
                                                            root + QString::fromLatin1(script), in.stlPath});
            // -1 turns off QProcess's default limit of 30 seconds, which a long support run could
            // exceed.
            process.waitForFinished(-1);
            const double wall = seconds(clock);
            const QByteArray report = process.readAll();
            std::fprintf(stderr, "%s %s: exit %d, %.2f s\n%s\n", script, nameOf(which), process.exitCode(), wall,
                         report.constData());
            QFile peak(peakFile);
            // Only the last line is the figure, since GNU time puts a message before it when the
            // command exits with an error. 2097152 KiB becomes 2048 MiB; a file that cannot be
            // opened gives 0.
            const double peakMiB =
                peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().split('\n').last().toDouble() / 1024.0 : 0.0;
            if (std::string(script) == "reference-supports.sh") {
                figures.supports = wall;
                figures.supportsPeakMiB = peakMiB;
                figures.supportsCpu = reportedCpuSeconds(report);
            } else {
                figures.exportOnly = wall;
                figures.exportCpu = reportedCpuSeconds(report);
            }
        }
        // 60 s with supports less 12 s of plain export leaves 48 s for the supports. The two are
        // separate runs, so noise could turn a small difference negative; it is then reported as
        // 0.
        state.SetIterationTime(std::max(0.0, figures.supports - figures.exportOnly));
    }
    references()[which] = figures;
    state.counters["supports_s"] = figures.supports;
    state.counters["export_s"] = figures.exportOnly;
    state.counters["supports_peak_MiB"] = figures.supportsPeakMiB;
    state.counters["supports_cpu_s"] = figures.supportsCpu;
    state.counters["export_cpu_s"] = figures.exportCpu;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// One step of a whole run as the job calls them, with its figures.
struct GenerationStep
{
    // Doubles as the prefix of the counter names, for instance "placement_s" and
    // "placement_probes".
    const char* name;
    std::function<void(OrvoCreateSupportStrategy&)> run;
    double seconds = 0;
    double probes = 0;
};

// The order of the list is the order of the run: each step works on what earlier ones left in the
// strategy. Trees and braces look at the strategy's own parameters and do nothing when they are
// switched off, so the list keeps its length and indices for every parameter set.
std::vector<GenerationStep> generationSteps()
{
    return {
        {"world_points", [](OrvoCreateSupportStrategy& s) { s.collectWorldPoints(); }},
        {"hang_lines", [](OrvoCreateSupportStrategy& s) { s.collectHangLinePoints(); }},
        {"clustering", [](OrvoCreateSupportStrategy& s) { s.clusterHangLinePoints(); }},
        {"face_points", [](OrvoCreateSupportStrategy& s) { s.generateFacePoints(); }},
        {"placement", [](OrvoCreateSupportStrategy& s) { s.placeSupports(); }},
        {"trees",
         [](OrvoCreateSupportStrategy& s) {
             if (s.parameters().pattern == 0)
                 s.buildTreeBranches();
         }},
        {"collisions", [](OrvoCreateSupportStrategy& s) { s.resolveModelCollisions(); }},
        {"braces",
         [](OrvoCreateSupportStrategy& s) {
             if (s.parameters().connection)
                 s.connectSupports();
         }},
        {"instances",
         [](OrvoCreateSupportStrategy& s) {
             // The factory lives only for this call; later steps or callers cannot count on it.
             OrvoGeneralSupportFactory1 factory;
             s.buildSupportInstances(&factory, true);
         }},
    };
}

// Every step on the model in the current context; the step figures filled in.
std::unique_ptr<OrvoCreateSupportStrategy> generateWhole(const Input& in, std::vector<GenerationStep>& steps)
{
    // Needs a current context on the calling thread, so callers run gl() first. The strategy goes
    // to the caller, who reads the supports from it; the figures of the steps passed in are
    // overwritten, not added up.
    OrvoProbeScope scope;
    auto strategy = std::make_unique<OrvoCreateSupportStrategy>(OrvoSupportParam::instance()->snapshot());
    strategy->setModelInstance(in.instance.data());
    strategy->setContext(QOpenGLContext::currentContext());
    for (GenerationStep& step : steps) {
        const std::uint64_t before = OrvoProbeScope::counters().probes.load();
        QElapsedTimer clock;
        clock.start();
        step.run(*strategy);
        step.seconds = seconds(clock);
        step.probes = double(OrvoProbeScope::counters().probes.load() - before);
    }
    return strategy;
}

std::string parametersLabel()
{
    // Reads the parameters as they are now, not those a strategy was built with. Pattern 0 with
    // connections gives "tree, braced".
    const OrvoSupportParam::Snapshot p = OrvoSupportParam::instance()->snapshot();
    return std::string(p.pattern == 0 ? "tree" : "single") + (p.connection ? ", braced" : "");
}

// The whole generation of one model, step by step.
void BM_WholeGeneration(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    benchmemory::resetPeak();
    std::vector<GenerationStep> steps = generationSteps();
    double total = 0;
    double parts = 0;
    double cpu = 0;
    for (auto _ : state) {
        // The processor time spans all of generateWhole, including the making of the strategy,
        // while the reported wall time is the sum of the steps alone.
        const double cpuStart = processCpuSeconds();
        const auto strategy = generateWhole(in, steps);
        cpu = processCpuSeconds() - cpuStart;
        total = 0;
        for (const GenerationStep& step : steps)
            total += step.seconds;
        parts = double(strategy->supportInstances()->size());
        state.SetIterationTime(total);
    }
    for (const GenerationStep& step : steps) {
        state.counters[std::string(step.name) + "_s"] = step.seconds;
        state.counters[std::string(step.name) + "_probes"] = step.probes;
    }
    state.counters["parts"] = parts;
    state.counters["cpu_s"] = cpu;  // every thread of the process, the software renderer's too
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
    const auto reference = references().find(which);
    if (reference != references().end()) {
        const ReferenceFigures& r = reference->second;
        // The ratio needs a positive difference below the line. With 60 s and 12 s for the
        // reference, a total of 24 s gives 24 / 48 = 0.5; without a positive difference the
        // counter is left out.
        if (r.supports > r.exportOnly)
            state.counters["to_reference"] = total / (r.supports - r.exportOnly);
        if (r.supportsCpu > r.exportCpu)
            state.counters["cpu_to_reference_cpu"] = cpu / (r.supportsCpu - r.exportCpu);
    }
    state.SetLabel(std::string(nameOf(which)) + ", " + parametersLabel());
}
BENCHMARK(BM_WholeGeneration)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The reference's screen: 3840 x 2400 pixels of 50 um.
OrvoPrinterProperty benchScreen()
{
    // At 50 um per pixel the screen covers 192 x 120 mm.
    OrvoPrinterProperty printer;
    printer.type = QStringLiteral("TOLK");
    printer.width = 3840;
    printer.height = 2400;
    printer.z = 180;
    printer.pixelSize = 50.0f;
    return printer;
}

// slice() and write() each ask for this profile, so a slice result is always exported with the
// settings it was made with.
Profile benchSliceProfile()
{
    Profile profile = benchExportProfile(0.05);
    profile.offsetX = profile.offsetY = profile.offsetZ = 1.0f;
    return profile;
}

// The model, and its supports when given, in a scene the slicing worker
// reads on its own thread.
class BenchSliceScene
{
public:
    // A null group of supports is allowed and gives a scene with the model alone. The worker's
    // lambda holds its own copy of the printer, so it can be called from the worker's thread
    // without touching the scene's member.
    BenchSliceScene(const Input& in, const spOrvoGroup& supports)
        : m_printer(benchScreen()),
          m_worker(&m_registry, [printer = m_printer](const QString&) { return printer; })
    {
        m_manager.setRootGroup(m_root);
        auto record = spOrvoInstanceRecord::create();
        record->instance = in.instance;
        m_manager.addInstances({record});
        if (supports)
            m_root->addChild(supports);
        m_worker.moveToThread(&m_thread);
        m_thread.start();
    }
    ~BenchSliceScene()
    {
        // The thread is stopped and waited for before anything is taken apart, so the worker is no
        // longer running when the scene changes and the members go. The instances are then taken
        // out of the manager, because the model belongs to the cached input and the next scene
        // adds it again.
        m_thread.quit();
        m_thread.wait();
        m_manager.removeInstances(m_manager.instanceRecordList());
    }
    // One slicing run; false when it failed.
    bool slice(SliceInfo& info)
    {
        // Starts as false, so only a finished slicing counts as success. With the loop as context
        // object, a signal emitted on the worker's thread is queued to this one: it waits until
        // exec() runs, even if the work is done sooner, and info and ok are written by this thread
        // only.
        bool ok = false;
        QEventLoop loop;
        QObject::connect(&m_worker, &OrvoSliceWoker::sliceWorkFinished, &loop, [&](const SliceInfo& result) {
            info = result;
            ok = true;
            loop.quit();
        });
        QObject::connect(&m_worker, &OrvoSliceWoker::sliceWorkFailed, &loop, [&](int) { loop.quit(); });
        m_worker.sliceSceneOf(m_manager, benchSliceProfile());
        loop.exec();
        return ok;
    }
    // The export of a slicing result to a slice file; false when it failed.
    bool write(const SliceInfo& info, const QString& path)
    {
        OrvoExportSlice exporter;
        exporter.setPrinter(m_printer);
        exporter.setProfile(benchSliceProfile());
        exporter.setSliceInfo(info);
        // The other way round from slice(): success only ends the loop, and the failure handler
        // alone clears the flag.
        bool ok = true;
        QEventLoop loop;
        QObject::connect(&exporter, &OrvoExportSlice::exportSuccessful, &loop, &QEventLoop::quit);
        QObject::connect(&exporter, &OrvoExportSlice::exportFailed, &loop, [&] {
            ok = false;
            loop.quit();
        });
        exporter.startExport(path);
        loop.exec();
        return ok;
    }

private:
    // The order of these members matters. The worker is built from the registry and from a copy of
    // the printer, so both must come before it, and the worker is destroyed before the registry it
    // points to.
    OrvoPrinterProperty m_printer;
    OrvoCurrentPrinterType m_registry;
    OrvoSliceWoker m_worker;
    QThread m_thread;
    OrvoModelInstanceManager m_manager;
    spOrvoGroup m_root = spOrvoGroup::create();
};

// Generation, slicing and export to a slice file, against the reference's
// supports run on the same STL (its whole run, export included).
void BM_GenerateSliceExport(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    benchmemory::resetPeak();
    const QString path = QDir(outputDir()).filePath(QStringLiteral("supported-%1.oslr").arg(which));
    double generation = 0, slice = 0, write = 0;
    int layers = 0;
    bool ok = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::vector<GenerationStep> steps = generationSteps();
        const auto strategy = generateWhole(in, steps);
        // One clock runs through all three stages, and each later stage is what remains after the
        // earlier ones: readings of 20, 50 and 65 s give 20 s of generation, 30 s of slicing and
        // 15 s of export. Building the scene and its thread falls under slicing.
        generation = seconds(clock);
        BenchSliceScene scene(in, strategy->supportGroup());
        SliceInfo info;
        ok = scene.slice(info);
        slice = seconds(clock) - generation;
        // After a failed slicing there is nothing to export, so write() is not called and the run
        // is marked as failed after the loop.
        ok = ok && scene.write(info, path);
        write = seconds(clock) - generation - slice;
        layers = int(info.layers.size());
        state.SetIterationTime(seconds(clock));
    }
    if (!ok)
        state.SkipWithError("slicing or export failed");
    const double wall = generation + slice + write;
    state.counters["generation_s"] = generation;
    state.counters["slice_s"] = slice;
    state.counters["export_s"] = write;
    state.counters["layers"] = layers;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
    const auto reference = references().find(which);
    if (reference != references().end() && reference->second.supports > 0) {
        state.counters["to_reference"] = wall / reference->second.supports;
        state.counters["reference_peak_MiB"] = reference->second.supportsPeakMiB;
    }
    state.SetLabel(std::string(nameOf(which)) + ", " + parametersLabel());
    // Comes last because the size of the file is read for a counter above.
    QFile::remove(path);
}
BENCHMARK(BM_GenerateSliceExport)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Slicing the model alone and with its supports: what the support pass,
// union included, adds per layer.
void BM_SupportSlicePass(benchmark::State& state)
{
    // The supports are generated once, ahead of the loop, so their making is not in the time; only
    // the two slicings are compared.
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    std::vector<GenerationStep> steps = generationSteps();
    const auto strategy = generateWhole(in, steps);
    double bare = 0, supported = 0;
    int layers = 0;
    bool ok = true;
    for (auto _ : state) {
        for (const bool withSupports : {false, true}) {
            BenchSliceScene scene(in, withSupports ? strategy->supportGroup() : spOrvoGroup());
            SliceInfo info;
            // Started after the scene is built, so the set-up of its thread and manager is not
            // counted for either slicing.
            QElapsedTimer clock;
            clock.start();
            // The slicing stands first in the condition, so it still runs after an earlier
            // failure, and one failure is enough to keep the flag false.
            ok = scene.slice(info) && ok;
            (withSupports ? supported : bare) = seconds(clock);
            layers = int(info.layers.size());
        }
        state.SetIterationTime(supported - bare);
    }
    if (!ok)
        state.SkipWithError("slicing failed");
    state.counters["model_s"] = bare;
    state.counters["with_supports_s"] = supported;
    state.counters["layers"] = layers;
    // With 5 s for the model alone, 8 s with supports and 1200 layers, the pass costs 2.5 ms per
    // layer. The layer count is that of the supported slicing, which runs last.
    state.counters["support_pass_ms_per_layer"] = layers ? 1000.0 * (supported - bare) / layers : 0.0;
    state.counters["parts"] = double(strategy->supportInstances()->size());
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_SupportSlicePass)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The job on its worker thread in a context of its own: Cancel set from the
// GUI thread at 20 random points of a run, to sig_cancelSupportTask received
// back on the GUI thread; the worst and the mean.
void BM_CancelToGuiThread(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    QThread thread;
    auto* job = new OrvoCreateSupports;
    job->moveToThread(&thread);
    thread.start();
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    // The context is created here and then given to the worker's thread, as Qt lets a context be
    // made current only in the thread it belongs to. The offscreen surface is created and kept on
    // the GUI thread, where Qt asks for it on some platforms.
    context->create();
    context->moveToThread(&thread);
    auto surface = QSharedPointer<QOffscreenSurface>::create();
    surface->setFormat(QSurfaceFormat::defaultFormat());
    surface->create();
    job->setContext(QSharedPointer<QOpenGLContext>(context, &QObject::deleteLater));
    job->setSurface(surface);
    job->setModelInstances({in.instance.data()});
    // Lives on the GUI thread, so signals from the job are queued to it and handled inside
    // processEvents. The measured latency therefore includes the way back through the event queue.
    QObject receiver;
    bool ended = false, cancelled = false, failed = false;
    QElapsedTimer sinceCancel;
    double latency = 0;
    QObject::connect(job, &OrvoCreateSupports::sig_cancelSupportTask, &receiver, [&] {
        latency = double(sinceCancel.nsecsElapsed()) * 1e-9;
        cancelled = ended = true;
    });
    QObject::connect(job, &OrvoCreateSupports::sig_generateFinish, &receiver, [&] { ended = true; });
    QObject::connect(job, &OrvoCreateSupports::sig_generateFailed, &receiver, [&] { failed = true; });
    // Starts one job and handles events until it has ended, then returns the wall time. A negative
    // argument means a run without a cancel.
    const auto runUntil = [&](double cancelAfter) {
        ended = cancelled = false;
        // Queued, so that the job runs on its own thread and this one is free to handle events and
        // send the cancel.
        QMetaObject::invokeMethod(job, &OrvoCreateSupports::createSupport, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        bool sent = false;
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (!sent && cancelAfter >= 0 && seconds(clock) >= cancelAfter) {
                sinceCancel.start();
                // Called directly and not through the event queue: the job's thread is busy inside
                // createSupport and would not take a queued call until the run was over.
                job->setCancel(1);
                sent = true;
            }
        }
        return seconds(clock);
    };
    double worst = 0, sum = 0, whole = 0;
    int cancels = 0, late = 0;
    for (auto _ : state) {
        // The first run pays for what later runs find made (the probe
        // program, caches): the points fall within the shortest of three.
        whole = runUntil(-1.0);
        for (int i = 0; i < 2; ++i)
            whole = std::min(whole, runUntil(-1.0));
        std::mt19937 random(29);
        // For a run of 10 s the cancels fall between 0.2 and 9.5 s, clear of the very start and
        // the end.
        std::uniform_real_distribution<double> at(0.02 * whole, 0.95 * whole);
        for (int i = 0; i < 20; ++i) {
            const double when = at(random);
            runUntil(when);
            // The job can finish before the cancel reaches it. Such a run is counted as late and
            // left out of the figures, because latency would still hold the value of an earlier
            // run.
            if (!cancelled) {
                ++late;
                continue;
            }
            ++cancels;
            worst = std::max(worst, latency);
            sum += latency;
        }
        state.SetIterationTime(worst);
    }
    // The thread must have stopped before the job is deleted, since a QObject must not be deleted
    // while its own thread may still be running it.
    thread.quit();
    thread.wait();
    delete job;
    if (failed)
        state.SkipWithError("the job failed");
    state.counters["run_s"] = whole;
    state.counters["worst_ms"] = 1000.0 * worst;
    state.counters["mean_ms"] = cancels ? 1000.0 * sum / cancels : 0.0;
    state.counters["cancels"] = cancels;
    state.counters["ended_first"] = late;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_CancelToGuiThread)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Where a Cancel waits longest: the flag set from another thread at five
// points through each step of a whole run, to the step's throw on this
// thread; the worst per step.
void BM_CancelInStep(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    std::vector<GenerationStep> timed = generationSteps();
    // An uncancelled run supplies the length of each step, from which the cancel points are worked
    // out.
    generateWhole(in, timed);
    // -1 marks a step without a measurement; the counters at the end skip it.
    std::vector<double> latency(timed.size(), -1.0);
    for (auto _ : state) {
        for (std::size_t k = 0; k < timed.size(); ++k) {
            // Steps under 20 ms are passed over, as they leave too little time to place five
            // cancels inside them.
            if (timed[k].seconds < 0.02)
                continue;
            for (const double fraction : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                OrvoProbeScope scope;
                OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
                const OrvoCancelFlag flag = makeCancelFlag();
                strategy.setCancelFlag(flag);
                strategy.setModelInstance(in.instance.data());
                strategy.setContext(QOpenGLContext::currentContext());
                std::vector<GenerationStep> steps = generationSteps();
                // The earlier steps run in full and uncancelled, so that step k finds the state it
                // would have in a whole run.
                for (std::size_t i = 0; i < k; ++i)
                    steps[i].run(strategy);
                std::atomic<std::int64_t> setAt{0};
                QElapsedTimer clock;
                clock.start();
                // A step that took 2 s gets its flag after 0.6 s for the fraction 0.3. The time is
                // noted before the flag is stored, so the strategy cannot react ahead of the noted
                // moment.
                std::thread setter([&] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(timed[k].seconds * fraction));
                    setAt = clock.nsecsElapsed();
                    flag->store(1);
                });
                try {
                    steps[k].run(strategy);
                    // If step k ends before it notices the flag, the following steps carry on
                    // until one throws, and the wait is still put down to step k.
                    for (std::size_t i = k + 1; i < steps.size(); ++i)
                        steps[i].run(strategy);
                } catch (OrvoCreateSupports::WorkStatus) {
                }
                // Read before the join, so waiting for the setter is not counted. The join must
                // come before setAt is read and before the locals the setter uses go out of scope.
                const std::int64_t thrownAt = clock.nsecsElapsed();
                setter.join();
                latency[k] = std::max(latency[k], double(thrownAt - setAt.load()) * 1e-9);
            }
        }
        state.SetIterationTime(*std::max_element(latency.begin(), latency.end()));
    }
    for (std::size_t k = 0; k < timed.size(); ++k)
        if (latency[k] >= 0)
            state.counters[std::string(timed[k].name) + "_ms"] = 1000.0 * latency[k];
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_CancelInStep)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The surface format is set up before the application object and any context exist, since gl() and
// the job's context both start from the default format.
int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QGuiApplication app(argc, argv);
    return benchgl::runBenchmarks(argc, argv) ? 0 : 1;
}
