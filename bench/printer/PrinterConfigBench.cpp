// Cost of reading the printer catalogue: every re-read parses a whole file
// and every lookup copies records.
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterConfigParser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ParseBuiltinCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        PrinterPropertyMap map = OrvoPrinterConfigParser::parseConfigFile(OrvoPrinterConfigManager::BuiltinConfigPath);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_ParseBuiltinCatalogue)->Unit(benchmark::kMicrosecond);

// The inner scope starts and destroys one store beforehand, so the folder already holds a user
// file when timing begins. Each timed pass covers construction, the defaultPrinters() call and the
// destructor.
static void BM_StoreStartWithExistingUserFile(benchmark::State& state)
{
    QTemporaryDir dir;
    { OrvoPrinterConfigManager first(dir.path(), nullptr); }
    for (auto _ : state) {
        OrvoPrinterConfigManager store(dir.path(), nullptr);
        benchmark::DoNotOptimize(store.defaultPrinters().size());
    }
}
BENCHMARK(BM_StoreStartWithExistingUserFile)->Unit(benchmark::kMicrosecond);

static void BM_GetPrinterProperty(benchmark::State& state)
{
    QTemporaryDir dir;
    // The store is built outside the loop, so its start-up cost stays out of the lookup figure.
    // The returned record is destroyed inside the loop, so its release is timed too.
    OrvoPrinterConfigManager store(dir.path(), nullptr);
    const QString model = QStringLiteral("TOLK");
    for (auto _ : state) {
        OrvoPrinterProperty p = store.getPrinterProperty(model);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_GetPrinterProperty);

static void BM_DefaultProfile(benchmark::State& state)
{
    QTemporaryDir dir;
    OrvoPrinterConfigManager store(dir.path(), nullptr);
    for (auto _ : state) {
        Profile p;
        benchmark::DoNotOptimize(store.getDefaultProfile(QStringLiteral("KARDO 3 ULTRA"), p));
    }
}
BENCHMARK(BM_DefaultProfile)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // QCoreApplication keeps a reference to argc, so argc and argv must outlive it. Benchmark's
    // Initialize then strips the flags it recognises from the same array.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
