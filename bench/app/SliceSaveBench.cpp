// The save of a sliced 2M-triangle sphere in the main window the start-up
// code builds, shown, once with the model on screen and once with the same
// layers and the tray empty; how often the progress bar painted meanwhile.
// Run under an X server with GLX and Mesa's software OpenGL:
//   xvfb-run -s "-screen 0 1280x1024x24 +extension GLX" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 bench_app_save
#include "MeshFileHelpers.h"
#include "bench/common/BenchWait.h"
#include "tests/common/PaintCounter.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"
#include "view/OrvoWorldView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace {

using namespace MeshFileHelpers;

using benchwait::waitUntil;

// One window for both runs: the sphere loaded, sliced, and back in the 3D view.
struct Session
{
    QTemporaryDir dir;
    std::unique_ptr<OrvoMainWindow> window;
    bool ready = false;
    QString error;

    Session()
    {
        const QString file =
            writeFile(dir.path(), QStringLiteral("sphere2m.stl"), binaryStl(sphereMesh(2000000, 50.0f).facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        window->resize(1280, 1000);
        OrvoMainWidget* workspace = window->mainWidget();
        if (!workspace->worldView() || !workspace->worldView()->isValid()) {
            error = QStringLiteral("no OpenGL view: run with QT_QPA_PLATFORM=xcb under an X server with GLX");
            return;
        }
        OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
        if (!waitUntil([&] { return manager.instanceRecordList().size() == 1 && !workspace->jobUiStates()->jobRunning(); },
                       180000)) {
            error = QStringLiteral("the sphere did not load");
            return;
        }
        RightTools* panel = workspace->jobPanel();
        QSignalSpy sliced(panel, &RightTools::updateUI_afterSlicing);
        panel->form()->pushButton_slice->click();
        if (!waitUntil([&] { return !sliced.isEmpty(); }, 300000) || !sliced.first().first().toBool()) {
            error = QStringLiteral("slicing failed");
            return;
        }
        // Back to the 3D view: the model is on screen while the layers stay.
        panel->form()->pushButton_return->click();
        waitUntil([] { return false; }, 1000);
        ready = true;
    }

    RightTools* panel() const { return window->mainWidget()->jobPanel(); }
};

Session& session()
{
    static Session s;
    return s;
}

// range(0): 1 with the sphere on screen, 0 with the tray emptied first.
void BM_SaveSlice2M(benchmark::State& state)
{
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    const bool shown = state.range(0) != 0;
    if (!shown) {
        OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
        const OrvoInstanceRecordList all = manager.instanceRecordList();
        manager.removeInstances(all);
        waitUntil([] { return false; }, 1000);
    }
    const QString path = QDir(s.dir.path()).filePath(QStringLiteral("sphere%1.oslr").arg(state.range(0)));
    RightTools::setSaveFileProvider([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    PaintCounter counter;
    OrvoProgressBar* bar = OrvoProgressBar::instance();
    if (bar)
        bar->installEventFilter(&counter);
    double wall = 0.0;
    for (auto _ : state) {
        QSignalSpy done(s.panel(), &RightTools::updateUI_afterExportSlice);
        QElapsedTimer clock;
        clock.start();
        s.panel()->on_pushButton_saveSlice_clicked();
        if (!waitUntil([&] { return !done.isEmpty(); }, 600000))
            state.SkipWithError("the save did not end");
        wall = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(wall);
    }
    if (bar)
        bar->removeEventFilter(&counter);
    state.counters["save_wall_s"] = wall;
    state.counters["bar_paints"] = counter.paints;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.SetLabel(shown ? "2M sphere on screen" : "tray empty");
}
BENCHMARK(BM_SaveSlice2M)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // The window's update check and cloud calls stay on loopback (a closed port).
    qputenv("KESTOVA_CLOUD_API_BASE", "https://127.0.0.1:9");
    // A home of its own: the benchmark's settings never touch the user's.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    OrvoStartup::prepareProcess();
    QApplication app(argc, argv);
    OrvoStartup::applyStyleSheet();
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 1; });
    RightTools::setConfigDownloadUrl(QString());  // no maker's list from the network
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session().window.reset();
    return 0;
}
