// The GUI stall of a language switch in the full main window: the menu's
// call and the language-change events it posts, per language, each from
// English. Run under an X server with GLX so that the 3D view is there too:
//   xvfb-run -s "-screen 0 1280x1024x24 +extension GLX" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 bench_app_language
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

const char* const kSwitchLanguages[] = {"chinese", "spanish", "russian", "german", "turkish", "english"};

// Made on first use, gone before the application.
std::unique_ptr<OrvoMainWindow>& benchWindowHolder()
{
    static std::unique_ptr<OrvoMainWindow> window;
    return window;
}

OrvoMainWindow& benchWindow()
{
    std::unique_ptr<OrvoMainWindow>& window = benchWindowHolder();
    if (!window) {
        window = OrvoStartup::startMainWindow(nullptr, {});
        window->resize(1280, 1000);
        window->show();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }
    return *window;
}

void BM_LanguageSwitchStall(benchmark::State& state)
{
    OrvoMainWindow& window = benchWindow();
    const QString language = QLatin1String(kSwitchLanguages[state.range(0)]);
    double worstMs = 0.0;
    double worstEventsMs = 0.0;
    for (auto _ : state) {
        window.loadLanguage(QStringLiteral("ALL"), QStringLiteral("english"));
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        window.loadLanguage(QStringLiteral("ALL"), language);
        const double ms = clock.nsecsElapsed() / 1e6;
        // The language-change events and the repaints of the new texts follow.
        clock.restart();
        QCoreApplication::processEvents();
        worstEventsMs = std::max(worstEventsMs, clock.nsecsElapsed() / 1e6);
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(language.toStdString());
    state.counters["worst_ms"] = worstMs;
    state.counters["events_after_ms"] = worstEventsMs;
}
BENCHMARK(BM_LanguageSwitchStall)->DenseRange(0, 5)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The stored language and place go to a scratch settings store, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    OrvoStartup::prepareProcess();
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 2; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchWindowHolder().reset();
    return 0;
}
