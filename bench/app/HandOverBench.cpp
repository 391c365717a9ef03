// A print request of 1,000 models from its file to the list the workspace
// would open, beside a bare DOM parse of the same bytes; and the Help
// dialogs from their trigger to their first paint.
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchWait.h"

#include "app/AboutUsUI.h"
#include "app/HellowDialog.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoPrintRequestReader.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kRequestModels = 1000;

QByteArray largeRequest()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PrintRequest>\n  <Files>\n";
    for (int i = 0; i < kRequestModels; ++i) {
        xml += "    <File>\n      <Path>/cases/2026/patient-" + QByteArray::number(i) +
               "/upper.stl</Path>\n      <Material>oDental Model</Material>\n"
               "      <MaterialColor>Grey</MaterialColor>\n      <TransformationMatrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
               "</TransformationMatrix>\n    </File>\n";
    }
    return xml + "  </Files>\n</PrintRequest>\n";
}

const QString& requestFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.path() + QStringLiteral("/large.printRequest");
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(largeRequest());
        return file;
    }();
    return path;
}

// The reference: what any reader of the file must at least do.
void BM_BareDomParse(benchmark::State& state)
{
    QFile file(requestFile());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}
BENCHMARK(BM_BareDomParse)->Unit(benchmark::kMillisecond);

// The reader alone: the file read, parsed and checked.
void BM_PrintRequestRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OrvoPrintRequestReader::read(requestFile()).paths.size());
}
BENCHMARK(BM_PrintRequestRead)->Unit(benchmark::kMillisecond);

// The window's message handling up to the workspace's open: the file read,
// parsed and checked, and its paths sorted to the models it may open.
void BM_PrintRequestToOpenFiles(benchmark::State& state)
{
    OrvoMainWindow window;  // no workspace: the list stops where it would be opened
    window.setStartMode(1);
    QSignalSpy handled(&window, &OrvoMainWindow::needToShow);
    for (auto _ : state) {
        window.handleMessage(requestFile());
        benchmark::DoNotOptimize(window.requestedMaterials().size());
    }
    if (handled.count() != state.iterations() || window.requestedMaterials().size() != kRequestModels)
        state.SkipWithError("the request was not read");
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}
BENCHMARK(BM_PrintRequestToOpenFiles)->Unit(benchmark::kMillisecond);

// Milliseconds from the call to the end of the widget's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget* m_widget;
    bool m_painted = false;
};

void BM_WhatsNewToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        HellowDialog dialog;
        FirstPaint paint(&dialog);
        dialog.show();
        benchwait::waitUntil([&] { return paint.painted(); }, 5000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!paint.painted())
            state.SkipWithError("no paint");
    }
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}
BENCHMARK(BM_WhatsNewToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main window keeps its About box: each trigger shows the same one.
void BM_AboutToFirstPaint(benchmark::State& state)
{
    AboutUsUI about;
    about.retranslateUi();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        FirstPaint paint(&about);
        about.show();
        benchwait::waitUntil([&] { return paint.painted(); }, 5000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        about.hide();
        QCoreApplication::processEvents();
        if (!paint.painted())
            state.SkipWithError("no paint");
    }
}
BENCHMARK(BM_AboutToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
