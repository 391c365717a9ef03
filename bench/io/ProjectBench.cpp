// Saving and loading a large project against the references the project
// must keep up with: the same mesh loaded from 3MF through the loader, and
// written as binary STL. Run one benchmark per process for a clean
// peak-memory figure, e.g.
//   bench_project --benchmark_filter=LoadProject2M
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"
#include "ProjectFixtures.h"

#include "io/OrvoModelLoader.h"
#include "io/OrvoSceneExporter.h"
#include "io/OrvoSceneImporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace MeshFileHelpers;
using namespace ProjectFixtures;

QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString benchPath(const char* name)
{
    return benchDir().filePath(QLatin1String(name));
}

const IndexedMesh& sphere2M()
{
    static const IndexedMesh mesh = sphereMesh(2000000, 50.0f);
    return mesh;
}

OrvoDB::OrvoSceneWriteInfo sphereScene(const QString& path)
{
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    info.instances = {objectOf(instanceOf(sphere2M()), QStringLiteral("sphere.stl"))};
    return info;
}

// A cube under a grid of columns joined by bars, about `count` supports.
OrvoDB::OrvoSceneWriteInfo supportScene(const QString& path, int count)
{
    const auto cube = instanceOf(cubeMesh(QVector3D(-100, -100, 10), QVector3D(100, 100, 20)));
    auto all = spSupportInstanceList::create();
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = path;
    // The sample pair (two columns and a bar) repeated on copies of the cube
    // would be other models; one list of many pairs is what a large job is.
    for (int i = 0; i < count / 3; ++i) {
        const auto pair = sampleSupports(cube);
        for (const auto& s : *pair) {
            s->setIndex(int(all->size()));
            all->append(s);
        }
    }
    info.instances = {objectOf(cube, QStringLiteral("cube.stl"), all)};
    return info;
}

const QString& project2M()
{
    static const QString path = [] {
        const QString p = benchPath("sphere2m.oprj");
        writeProject(sphereScene(p));
        return p;
    }();
    return path;
}

const QString& threeMf2M()
{
    static const QString path =
        writeFile(benchDir().path(), QStringLiteral("sphere2m.3mf"), threeMfPackage(threeMfModel(sphere2M())));
    return path;
}

template <typename Signal>
bool loadWith(const QString& file, void (OrvoModelLoader::*slot)(QString), Signal finished)
{
    OrvoModelLoader loader;
    bool ok = false;
    QObject::connect(&loader, finished, [&ok] { ok = true; });
    (loader.*slot)(file);
    return ok;
}

void BM_LoadProject2M(benchmark::State& state)
{
    const QString file = project2M();
    double peak = 0;
    for (auto _ : state) {
        benchmemory::resetPeak();
        if (!loadWith(file, &OrvoModelLoader::loadScene, &OrvoModelLoader::loadSceneFinished))
            state.SkipWithError("load failed");
        peak = std::max(peak, benchmemory::peakMegabytes());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_LoadProject2M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference of the load: the same mesh from 3MF through the loader.
void BM_Load3mf2MReference(benchmark::State& state)
{
    const QStringList files{threeMf2M()};
    double peak = 0;
    for (auto _ : state) {
        benchmemory::resetPeak();
        OrvoModelLoader loader;
        bool ok = false;
        QObject::connect(&loader, &OrvoModelLoader::loadModelFinished, [&ok] { ok = true; });
        loader.loadModels(files, false);
        if (!ok)
            state.SkipWithError("load failed");
        peak = std::max(peak, benchmemory::peakMegabytes());
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_Load3mf2MReference)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveProject2M(benchmark::State& state)
{
    const OrvoDB::OrvoSceneWriteInfo info = sphereScene(benchPath("saved2m.oprj"));
    for (auto _ : state) {
        if (!writeProject(info))
            state.SkipWithError("save failed");
    }
    state.counters["file_MiB"] = double(QFileInfo(info.path).size()) / (1 << 20);
}
BENCHMARK(BM_SaveProject2M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parts of the save: the document alone, its deflate at level 1 (what
// gzip -1 does), and the file written and committed.
void BM_SaveProject2MParts(benchmark::State& state)
{
    const OrvoDB::OrvoSceneWriteInfo info = sphereScene(QString());
    double xmlMs = 0, deflateMs = 0, commitMs = 0, xmlMiB = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray document = projectDocument(info);
        xmlMs = double(clock.nsecsElapsed()) / 1e6;
        xmlMiB = double(document.size()) / (1 << 20);

        clock.restart();
        QByteArray packed(qsizetype(compressBound(uLong(document.size()))), Qt::Uninitialized);
        uLongf packedSize = uLongf(packed.size());
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(document.constData()), uLong(document.size()), 1);
        deflateMs = double(clock.nsecsElapsed()) / 1e6;

        clock.restart();
        QSaveFile file(benchPath("parts.bin"));
        file.open(QIODevice::WriteOnly);
        file.write(packed.constData(), qint64(packedSize));
        file.commit();
        commitMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["xml_ms"] = xmlMs;
    state.counters["deflate1_ms"] = deflateMs;
    state.counters["commit_ms"] = commitMs;
    state.counters["xml_MiB"] = xmlMiB;
}
BENCHMARK(BM_SaveProject2MParts)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reference of the save: the mesh as binary STL, written through a save file.
void BM_BinaryStl2MReference(benchmark::State& state)
{
    for (auto _ : state) {
        QSaveFile file(benchPath("sphere2m.stl"));
        file.open(QIODevice::WriteOnly);
        file.write(binaryStl(sphere2M().facets()));
        if (!file.commit())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BinaryStl2MReference)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Supports2000SaveAndRebuild(benchmark::State& state)
{
    const OrvoDB::OrvoSceneWriteInfo info = supportScene(benchPath("supports.oprj"), 2000);
    double saveMs = 0, readMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        writeProject(info);
        saveMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        OrvoSceneImporter importer;
        const OrvoProjectData data = importer.load(info.path);
        readMs = double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(data.models.size());
    }
    state.counters["save_ms"] = saveMs;
    state.counters["read_and_rebuild_ms"] = readMs;
    state.counters["parts"] = double(info.instances[0].supportInstances->size());
    state.counters["file_KiB"] = double(QFileInfo(info.path).size()) / 1024;
}
BENCHMARK(BM_Supports2000SaveAndRebuild)->Unit(benchmark::kMillisecond)->Iterations(1);

// How long a cancel takes to end a running save and a running load: the
// job runs on a thread, the cancel comes once it has reported progress.
void BM_CancelLatency(benchmark::State& state)
{
    const OrvoDB::OrvoSceneWriteInfo info = sphereScene(benchPath("cancelled.oprj"));
    const QString file = project2M();
    double saveMs = 0, loadMs = 0;
    for (auto _ : state) {
        {
            OrvoSceneExporter writer;
            std::atomic<qint64> endedAt{0};
            QElapsedTimer clock;
            clock.start();
            QObject::connect(&writer, &OrvoSceneExporter::writeFileCanceled, [&] { endedAt = clock.nsecsElapsed(); });
            std::thread job([&] { writer.onWriteSceneFile(info); });
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const qint64 cancelledAt = clock.nsecsElapsed();
            writer.cancel();
            job.join();
            saveMs = endedAt ? double(endedAt - cancelledAt) / 1e6 : -1;
        }
        {
            OrvoModelLoader loader;
            std::atomic<qint64> endedAt{0};
            QElapsedTimer clock;
            clock.start();
            QObject::connect(&loader, &OrvoModelLoader::taskCanceled, [&] { endedAt = clock.nsecsElapsed(); });
            std::thread job([&] { loader.loadScene(file); });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const qint64 cancelledAt = clock.nsecsElapsed();
            loader.cancel();
            job.join();
            loadMs = endedAt ? double(endedAt - cancelledAt) / 1e6 : -1;
        }
    }
    state.counters["save_cancel_ms"] = saveMs;
    state.counters["load_cancel_ms"] = loadMs;
}
BENCHMARK(BM_CancelLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Warnings would swamp the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
