// Start-up of the program to its first mapped window, beside a bare Qt
// program that shows one OpenGL widget (same run, alternating starts),
// the resident memory of both once idle, and how long closing takes while
// a 2M-facet STL loads. Run under an X server with GLX, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" bench_app
#include "MeshFileHelpers.h"
#include "common/ProgramSandbox.h"
#include "common/XcbDisplay.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using XcbWindows::XDisplay;

struct Start
{
    bool ok = false;
    double toMapMs = 0;
    double idleRssMiB = 0;
};

double residentMiB(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Starts the program, waits for its named window to be mapped, lets it idle
// for a second, reads its memory and closes it as a window manager would.
Start startOnce(XDisplay& display, const QString& program, const std::string& title, const QString& home)
{
    Start start;
    QProcess process;
    process.setProcessEnvironment(ProgramSandbox::sandboxedEnvironment(home));
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return start;
    xcb_window_t window = 0;
    while (!window && clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        for (const auto& [id, name] : display.mappedWindows(process.processId())) {
            if (name == title)
                window = id;
        }
        if (!window)
            QThread::usleep(500);
    }
    start.toMapMs = clock.nsecsElapsed() / 1e6;
    if (window) {
        QThread::msleep(1000);
        start.idleRssMiB = residentMiB(process.processId());
        display.sendDeleteWindow(window);
        start.ok = process.waitForFinished(15000) && process.exitCode() == 0;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        start.ok = false;
    }
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Arg 0: a fresh home each start; 1: one warm home, started once before.
void BM_StartupAgainstBareOpenGLWindow(benchmark::State& state)
{
    XDisplay display;
    if (!display.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    const bool warm = state.range(0) == 1;
    constexpr int kStarts = 7;
    QTemporaryDir homes;
    const QString warmHome = homes.path() + QStringLiteral("/warm");
    const QString program = QStringLiteral(KESTOVA_EXECUTABLE);
    const QString bare = QStringLiteral(BARE_GL_WINDOW);
    if (warm)
        startOnce(display, program, "ORVO Vevazavi", warmHome);
    for (auto _ : state) {
        std::vector<double> ours, reference, ourRss, referenceRss;
        for (int i = 0; i < kStarts; ++i) {
            const QString home = warm ? warmHome : homes.path() + QStringLiteral("/fresh%1").arg(i);
            const Start a = startOnce(display, program, "ORVO Vevazavi", home);
            const Start b = startOnce(display, bare, "Bare GL", homes.path() + QStringLiteral("/bare%1").arg(i));
            if (!a.ok || !b.ok) {
                state.SkipWithError("a start did not map its window or did not close cleanly");
                return;
            }
            ours.push_back(a.toMapMs);
            reference.push_back(b.toMapMs);
            ourRss.push_back(a.idleRssMiB);
            referenceRss.push_back(b.idleRssMiB);
        }
        state.SetIterationTime(median(ours) / 1000.0);
        state.counters["kestova_ms"] = median(ours);
        state.counters["bare_gl_ms"] = median(reference);
        state.counters["ratio"] = median(ours) / median(reference);
        state.counters["kestova_idle_MiB"] = median(ourRss);
        state.counters["bare_gl_idle_MiB"] = median(referenceRss);
    }
}
BENCHMARK(BM_StartupAgainstBareOpenGLWindow)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Close the window while the loader parses a 2M-facet binary STL: the time
// from the request until the workspace is gone (the loader polls its flag).
void BM_CloseDuringLargeLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = MeshFileHelpers::writeFile(
        dir.path(), QStringLiteral("sphere2m.stl"), MeshFileHelpers::binaryStl(MeshFileHelpers::sphereFacets(2000000)));
    std::vector<double> closes;
    for (auto _ : state) {
        auto window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->show();
        Q_EMIT window->mainWidget()->readModelFiles({file}, false);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer clock;
        clock.start();
        window.reset();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        closes.push_back(ms);
    }
    state.counters["close_ms_median"] = median(closes);
    state.counters["close_ms_worst"] = *std::max_element(closes.begin(), closes.end());
}
BENCHMARK(BM_CloseDuringLargeLoad)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The window's update check, cloud calls and printer list download stay
    // on loopback (a closed port).
    qputenv("KESTOVA_CLOUD_API_BASE", "https://127.0.0.1:9");
    qputenv("KESTOVA_CONFIG_DOWNLOAD_URL", "https://127.0.0.1:9/printer-config/PrinterConfigNew2023.xml");
    // The in-process window keeps its settings away from the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
