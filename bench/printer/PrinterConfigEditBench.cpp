// Cost of edits and merges of the user's printer configuration, each beside
// one read and write of the file it works on (the floor of any edit).
#include "bench/printer/BenchFiles.h"
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <vector>

using Format = OrvoPrinterConfigFormat;

namespace {

const QString kTolk = QStringLiteral("TOLK");
const QString kSn = QStringLiteral("orvo3dtolkvirtualprinter");
const QString kOrvo = QStringLiteral("Orvo");

using benchfiles::readAll;
using benchfiles::writeAll;

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's peak before any benchmark ran; set first thing in main.
long startPeakRssKb()
{
    static const long start = peakRssKb();
    return start;
}

// A settings folder whose user file holds the merged catalogue (47 profiles).
struct MergedFolder
{
    QTemporaryDir dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    QByteArray fresh;   // the file as a first start creates it
    QByteArray merged;  // after the built-in merge

    MergedFolder()
    {
        store = std::make_unique<OrvoPrinterConfigManager>(dir.path(), nullptr);
        fresh = readAll(store->userConfigPath());
        store->mergeDefaultProfiles();
        merged = readAll(store->userConfigPath());
        store->reload();
    }
    QString path() const { return store->userConfigPath(); }
};

// The merged catalogue as a download of version 1.2 whose 47 profiles are
// all new in that version (renamed, so that none is present yet).
QByteArray downloadOf(const QByteArray& merged)
{
    QDomDocument doc;
    doc.setContent(merged);
    QDomElement root = doc.documentElement();
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    const QDomNodeList profiles = doc.elementsByTagName(QStringLiteral("Profile"));
    for (int i = 0; i < profiles.count(); ++i) {
        QDomElement p = profiles.at(i).toElement();
        p.setAttribute(QStringLiteral("name"), p.attribute(QStringLiteral("name")) + QStringLiteral(" v2"));
        p.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    }
    return Format::toBytes(doc);
}

}  // namespace

static void BM_ReadAndWriteMergedFile(benchmark::State& state)
{
    MergedFolder f;
    for (auto _ : state) {
        QDomDocument doc;
        Format::readDocument(f.path(), doc);
        benchmark::DoNotOptimize(Format::writeDocument(f.path(), doc));
    }
    state.counters["file_kB"] = f.merged.size() / 1024.0;
}
BENCHMARK(BM_ReadAndWriteMergedFile)->Unit(benchmark::kMicrosecond);

// The fixed-order writer beside Qt's own (whose attribute order varies per process).
static void BM_BytesOfMergedFile(benchmark::State& state)
{
    MergedFolder f;
    QDomDocument doc;
    Format::readDocument(f.path(), doc);
    const bool qtWriter = state.range(0) != 0;
    for (auto _ : state) {
        QByteArray bytes = qtWriter ? doc.toByteArray(4) : Format::toBytes(doc);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(qtWriter ? "QDomDocument::toByteArray" : "fixed order");
}
BENCHMARK(BM_BytesOfMergedFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One iteration is one edit; ten kinds in turn, each of which writes.
static void BM_MixedEdit(benchmark::State& state)
{
    MergedFolder f;
    OrvoPrinterConfigManager& s = *f.store;
    OrvoPrinterProperty printer = s.getPrinterPropertyBySn(kTolk, kSn);
    Profile profile = printer.profiles.first();
    const QString name = profile.name;
    SupportsParameter preset;
    preset._Spacing = 4.0f;
    preset._Diameter = 1.2f;
    int turn = 0;
    const std::vector<std::function<bool()>> edits = {
        [&] { return s.setProfileVisible(kTolk, kSn, kOrvo, name, turn % 20 < 10); },
        [&] { profile.exposure = 600 + turn; return s.updateProfile(kTolk, kSn, name, profile, kOrvo); },
        [&] { Profile p = profile; p.name = "bench"; return s.addProfile(printer, p, kTolk, kSn, kOrvo); },
        [&] { return s.deleteProfile(kTolk, kSn, "bench", kOrvo); },
        [&] { return s.updatePrinterAlias(QStringLiteral("Bench %1").arg(turn), kSn); },
        [&] { return s.addCompany(kTolk, kSn, "Acme"); },
        [&] { return s.updateCompany(kTolk, kSn, "Acme", "Acme 2"); },
        [&] { return s.deleteCompany(kTolk, kSn, "Acme 2"); },
        [&] { preset._LiftHeight = 1.0f + turn; return s.saveSupportParameters(kTolk, kSn, kOrvo, name, preset); },
        [&] { printer.alias = QStringLiteral("Desk %1").arg(turn); return s.addPrinter(printer) == 2; },
    };
    for (auto _ : state) {
        if (!edits[turn % edits.size()]())
            state.SkipWithError("edit failed");
        ++turn;
    }
}
BENCHMARK(BM_MixedEdit)->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

// A manufacturer of 50 profiles beside the merged catalogue; range 0 removes
// them all in one call, range 1 deletes one of them (one edit of that file).
static void BM_ManufacturerOf50Profiles(benchmark::State& state)
{
    MergedFolder f;
    OrvoPrinterConfigManager& s = *f.store;
    const OrvoPrinterProperty printer = s.getPrinterPropertyBySn(kTolk, kSn);
    s.addCompany(kTolk, kSn, "Acme");
    Profile p = printer.profiles.first();
    for (int i = 0; i < 50; ++i) {
        p.name = QStringLiteral("mine %1").arg(i);
        s.addProfile(printer, p, kTolk, kSn, "Acme");
    }
    const QByteArray filled = readAll(f.path());
    const bool all = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeAll(f.path(), filled);
        state.ResumeTiming();
        const bool ok = all ? s.removeCompanyProfiles(kTolk, "Acme") : s.deleteProfile(kTolk, kSn, "mine 7", "Acme");
        if (!ok)
            state.SkipWithError("edit failed");
    }
    state.SetLabel(all ? "removeCompanyProfiles" : "deleteProfile");
}
BENCHMARK(BM_ManufacturerOf50Profiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Peak memory growth counts from the start of the process: an upper bound of
// the merge's own (run one benchmark per process to read it).
static void BM_MergeDefaultIntoNewFile(benchmark::State& state)
{
    MergedFolder f;
    for (auto _ : state) {
        state.PauseTiming();
        writeAll(f.path(), f.fresh);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.store->mergeDefaultProfiles());
    }
    state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - startPeakRssKb());
}
BENCHMARK(BM_MergeDefaultIntoNewFile)->Unit(benchmark::kMicrosecond);

static void BM_ImportNewConfig47(benchmark::State& state)
{
    MergedFolder f;
    writeAll(f.store->newConfigPath(), downloadOf(f.merged));
    QByteArray user = f.merged;
    user.replace("<Devices sign=\"1\">", "<Devices sign=\"1\" version=\"1.1\">");
    for (auto _ : state) {
        state.PauseTiming();
        writeAll(f.path(), user);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.store->importNewConfig());
    }
    state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - startPeakRssKb());
    state.counters["result_kB"] = readAll(f.path()).size() / 1024.0;
}
BENCHMARK(BM_ImportNewConfig47)->Unit(benchmark::kMicrosecond);

// The floor of the two merges: read and write of the file each produces.
static void BM_ReadAndWriteImportResult(benchmark::State& state)
{
    MergedFolder f;
    writeAll(f.store->newConfigPath(), downloadOf(f.merged));
    QByteArray user = f.merged;
    user.replace("<Devices sign=\"1\">", "<Devices sign=\"1\" version=\"1.1\">");
    writeAll(f.path(), user);
    f.store->importNewConfig();
    for (auto _ : state) {
        QDomDocument doc;
        Format::readDocument(f.path(), doc);
        benchmark::DoNotOptimize(Format::writeDocument(f.path(), doc));
    }
}
BENCHMARK(BM_ReadAndWriteImportResult)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    startPeakRssKb();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
