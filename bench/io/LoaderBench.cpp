// Load times of large meshes through the whole loader (parse, weld, check,
// centre, normals, pick colours, topology), and of the parsers alone.
// Run one benchmark per process for a clean peak-memory figure, e.g.
//   bench_io --benchmark_filter=BinaryStl
#include "io/Orvo3MFImporter.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoOBJImporter.h"
#include "io/OrvoSTLImporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Sphere {
    std::vector<QVector3D> vertices;
    std::vector<unsigned> indices;
};

// A closed UV sphere with close to `facets` triangles.
Sphere makeSphere(int facets)
{
    const int segments = int(std::sqrt(double(facets)));
    const int rings = facets / (2 * segments) + 1;
    Sphere s;
    s.vertices.push_back(QVector3D(0, 0, 50));
    for (int ring = 1; ring < rings; ++ring) {
        const double theta = M_PI * ring / rings;
        for (int seg = 0; seg < segments; ++seg) {
            const double phi = 2 * M_PI * seg / segments;
            s.vertices.push_back(QVector3D(float(50 * std::sin(theta) * std::cos(phi)),
                                           float(50 * std::sin(theta) * std::sin(phi)), float(50 * std::cos(theta))));
        }
    }
    s.vertices.push_back(QVector3D(0, 0, -50));
    const unsigned south = unsigned(s.vertices.size() - 1);
    auto at = [&](int ring, int seg) { return unsigned(1 + (ring - 1) * segments + seg % segments); };
    for (int seg = 0; seg < segments; ++seg)
        s.indices.insert(s.indices.end(), {0u, at(1, seg), at(1, seg + 1)});
    for (int ring = 1; ring < rings - 1; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            s.indices.insert(s.indices.end(), {at(ring, seg), at(ring + 1, seg), at(ring + 1, seg + 1)});
            s.indices.insert(s.indices.end(), {at(ring, seg), at(ring + 1, seg + 1), at(ring, seg + 1)});
        }
    }
    for (int seg = 0; seg < segments; ++seg)
        s.indices.insert(s.indices.end(), {at(rings - 1, seg), south, at(rings - 1, seg + 1)});
    return s;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string path(const char* name)
{
    return (workDir().path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

void writeBinaryStl(const Sphere& s, const std::string& file)
{
    std::ofstream out(file, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const quint32 count = qToLittleEndian(quint32(s.indices.size() / 3));
    out.write(reinterpret_cast<const char*>(&count), 4);
    std::vector<char> facet(50, 0);
    for (std::size_t t = 0; t < s.indices.size(); t += 3) {
        for (int c = 0; c < 3; ++c) {
            const QVector3D& v = s.vertices[s.indices[t + c]];
            const float xyz[3] = {v.x(), v.y(), v.z()};
            std::memcpy(facet.data() + 12 + 12 * c, xyz, 12);
        }
        out.write(facet.data(), 50);
    }
}

void writeAsciiStl(const Sphere& s, const std::string& file)
{
    std::ofstream out(file);
    out << "solid sphere\n";
    char line[160];
    for (std::size_t t = 0; t < s.indices.size(); t += 3) {
        out << "  facet normal 0 0 0\n    outer loop\n";
        for (int c = 0; c < 3; ++c) {
            const QVector3D& v = s.vertices[s.indices[t + c]];
            std::snprintf(line, sizeof line, "      vertex %.6e %.6e %.6e\n", v.x(), v.y(), v.z());
            out << line;
        }
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid sphere\n";
}

void writeObj(const Sphere& s, const std::string& file)
{
    std::ofstream out(file);
    char line[160];
    for (const QVector3D& v : s.vertices) {
        std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", v.x(), v.y(), v.z());
        out << line;
    }
    for (std::size_t t = 0; t < s.indices.size(); t += 3)
        out << "f " << s.indices[t] + 1 << ' ' << s.indices[t + 1] + 1 << ' ' << s.indices[t + 2] + 1 << '\n';
}

void write3mf(const Sphere& s, const std::string& file)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
                      "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>"
                      "<object id=\"1\" type=\"model\"><mesh><vertices>\n";
    char line[160];
    for (const QVector3D& v : s.vertices) {
        std::snprintf(line, sizeof line, "<vertex x=\"%.6f\" y=\"%.6f\" z=\"%.6f\"/>\n", v.x(), v.y(), v.z());
        xml += line;
    }
    xml += "</vertices><triangles>\n";
    for (std::size_t t = 0; t < s.indices.size(); t += 3) {
        std::snprintf(line, sizeof line, "<triangle v1=\"%u\" v2=\"%u\" v3=\"%u\"/>\n", s.indices[t], s.indices[t + 1],
                      s.indices[t + 2]);
        xml += line;
    }
    xml += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                            "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
                            "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    QuaZip zip(QString::fromStdString(file));
    zip.open(QuaZip::mdCreate);
    for (const auto& entry : {std::make_pair(QStringLiteral("_rels/.rels"), rels),
                              std::make_pair(QStringLiteral("3D/3dmodel.model"), QByteArray::fromStdString(xml))}) {
        QuaZipFile part(&zip);
        part.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
        part.write(entry.second);
        part.close();
    }
    zip.close();
}

// Makes each fixture once per process.
std::string fixture(const char* name, int facets, void (*write)(const Sphere&, const std::string&))
{
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string file = path(name);
    write(makeSphere(facets), file);
    made[name] = file;
    return file;
}

// Peak resident memory since the last reset, in MiB (Linux).
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

void runLoader(benchmark::State& state, const std::string& file)
{
    const QStringList files{QString::fromStdString(file)};
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        OrvoModelLoader loader;
        bool loaded = false;
        int vertices = 0;
        QObject::connect(&loader, &OrvoModelLoader::loadModelFinished,
                         [&](const OrvoModelLoader::ModelInfo& info, bool) {
                             loaded = !info._items.isEmpty() && info._items.first()._loaded;
                             if (loaded) {
                                 auto* mesh = dynamic_cast<OrvoModelData*>(info._items.first()._instance->getChild(0).data());
                                 vertices = mesh ? int(mesh->vertexArray()->size()) : 0;
                             }
                         });
        loader.loadModels(files, false);
        if (!loaded)
            state.SkipWithError("load failed");
        state.counters["vertices"] = vertices;
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB"] = peak;
}

void BM_LoadBinaryStl2M(benchmark::State& state)
{
    runLoader(state, fixture("sphere2m.stl", 2000000, writeBinaryStl));
}
BENCHMARK(BM_LoadBinaryStl2M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadAsciiStl1M(benchmark::State& state)
{
    runLoader(state, fixture("sphere1m_ascii.stl", 1000000, writeAsciiStl));
}
BENCHMARK(BM_LoadAsciiStl1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadObj1M(benchmark::State& state)
{
    runLoader(state, fixture("sphere1m.obj", 1000000, writeObj));
}
BENCHMARK(BM_LoadObj1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Load3mf1M(benchmark::State& state)
{
    runLoader(state, fixture("sphere1m.3mf", 1000000, write3mf));
}
BENCHMARK(BM_Load3mf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parsers alone, to see what the preparation adds.
template <typename Importer>
void runParse(benchmark::State& state, const std::string& file)
{
    Importer importer;
    for (auto _ : state) {
        OrvoTriangleSoup soup;
        importer.readSoup(QString::fromStdString(file), soup);
        benchmark::DoNotOptimize(soup.vertices.data());
    }
}

void BM_ParseBinaryStl2M(benchmark::State& state)
{
    runParse<OrvoSTLImporter>(state, fixture("sphere2m.stl", 2000000, writeBinaryStl));
}
BENCHMARK(BM_ParseBinaryStl2M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseAsciiStl1M(benchmark::State& state)
{
    runParse<OrvoSTLImporter>(state, fixture("sphere1m_ascii.stl", 1000000, writeAsciiStl));
}
BENCHMARK(BM_ParseAsciiStl1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseObj1M(benchmark::State& state)
{
    runParse<OrvoOBJImporter>(state, fixture("sphere1m.obj", 1000000, writeObj));
}
BENCHMARK(BM_ParseObj1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Parse3mf1M(benchmark::State& state)
{
    runParse<Orvo3MFImporter>(state, fixture("sphere1m.3mf", 1000000, write3mf));
}
BENCHMARK(BM_Parse3mf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// Time from cancel() to taskCanceled, with the cancel raised at several points
// of a load (parse, weld, check, topology, ...).
void runCancelLatency(benchmark::State& state, const std::string& file)
{
    const QStringList files{QString::fromStdString(file)};
    const int delayMs = int(state.range(0));
    double worstMs = 0;
    for (auto _ : state) {
        OrvoModelLoader loader;
        std::chrono::steady_clock::time_point canceledAt;
        std::chrono::steady_clock::time_point answeredAt;
        QObject::connect(&loader, &OrvoModelLoader::taskCanceled, [&] {
            answeredAt = std::chrono::steady_clock::now();
        });
        std::thread worker([&] { loader.loadModels(files, false); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        canceledAt = std::chrono::steady_clock::now();
        loader.cancel();
        worker.join();
        if (answeredAt > canceledAt)
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(answeredAt - canceledAt).count());
    }
    state.counters["worst_cancel_ms"] = worstMs;
}

void BM_CancelLatency2M(benchmark::State& state)
{
    runCancelLatency(state, fixture("sphere2m.stl", 2000000, writeBinaryStl));
}
BENCHMARK(BM_CancelLatency2M)->Arg(50)->Arg(250)->Arg(450)->Arg(650)->Arg(850)->Arg(1050)->Arg(1250)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// The 3MF stages: inflating, scanning the lists, the reader, then preparation.
void BM_CancelLatency3mf1M(benchmark::State& state)
{
    runCancelLatency(state, fixture("sphere1m.3mf", 1000000, write3mf));
}
BENCHMARK(BM_CancelLatency3mf1M)->Arg(20)->Arg(80)->Arg(150)->Arg(250)->Arg(350)->Arg(450)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The loaders' debug lines would swamp the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
