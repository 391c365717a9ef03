// How long the job panel keeps the GUI thread from its event loop: a 1-ms
// timer records the longest gap while the panel slices, saves and sends the
// slicing core's 2M-triangle sphere, and while it rebuilds a printer list of
// 20 offline printers.
#include "JobPanelTestHelpers.h"
#include "NetworkTestHelpers.h"
#include "SlicingMeshHelpers.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoPrinterItem.h"
#include "network/OrvoSendLocalSlices.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace JobPanelTest;

namespace {

// The longest time between two turns of the event loop while it runs.
class StallMeter
{
public:
    // The timer fires only when the thread's event loop turns, so a blocked loop shows up as a
    // long interval between two marks. The clock must run before m_last is read, or the first gap
    // would have no valid start.
    StallMeter()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { mark(); });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_tick.start();
    }
    // Marks at 10, 11 and 51 ms give a worst gap of 40 ms that ended at 51. Of two equal gaps the
    // earlier one is kept.
    void mark()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > m_worst) {
            m_worst = now - m_last;
            m_worstEnd = now;
        }
        m_last = now;
    }
    // When the longest gap ended, from the meter's start.
    double worstEndMs() const { return m_worstEnd / 1e6; }
    // Closes the gap still open before reporting, since a block at the very end may not have been
    // followed by a tick. This can move the worst gap, so read worstEndMs() after this call.
    double worstMs()
    {
        mark();
        return m_worst / 1e6;
    }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    qint64 m_worstEnd = 0;
};

// Setting the index from code does not emit the combo box's activated signal, which is kept for
// user choices, so the slot is called by hand.
void selectDevice(RightTools& panel, const QString& type)
{
    QComboBox* combo = panel.form()->comboBox_deviceType;
    combo->setCurrentIndex(combo->findText(type));
    panel.on_comboBox_deviceType_activated(combo->currentIndex());
}

// Slices, saves and sends in turn on one panel, with a fresh meter for each stage. The slicer
// lives in a thread of its own and the printer is a local FTP server, so a long gap shows work or
// waiting left in the GUI thread.
void BM_JobPanelStallSliceSaveSend(benchmark::State& state)
{
    resetPrinterState();
    writeSeedConfiguration();
    PyFtpServer printer;
    // Checked before the worker thread starts, so that this early return has nothing to stop.
    if (!printer.isRunning()) {
        state.SkipWithError("no pyftpdlib");
        return;
    }
    OrvoCurrentPrinterType registry;
    registry.setPrinterType(QStringLiteral("TOLK"));
    OrvoModelInstanceManager manager;
    auto root = QSharedPointer<OrvoGroup>::create();
    manager.setRootGroup(root);
    auto record = spOrvoInstanceRecord::create();
    SlicingMeshes::IndexedMesh mesh = SlicingMeshes::bumpySphere(1001, 1000);
    mesh.dropToTray();
    record->instance = SlicingMeshes::instance(mesh);
    record->sourcePath = QStringLiteral("/models/sphere.stl");
    manager.addInstances({record});
    QThread thread;
    // Created without a parent, as an object with one cannot be moved to another thread; it is
    // therefore deleted by hand at the end.
    auto* worker = new OrvoSliceWoker(&registry);
    worker->moveToThread(&thread);
    thread.start();

    std::unique_ptr<RightTools> panel = makePanel(printer.port());
    selectDevice(*panel, QStringLiteral("TOLK"));
    panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
    panel->changePrinterSelect(QStringLiteral("lab"));
    panel->form()->comboBox_profile->setCurrentText(QStringLiteral("Test 0.05"));
    // With the panel as context this lambda runs in the GUI thread, so the time spent inside
    // sliceSceneOf itself counts towards the slice's gap.
    QObject::connect(panel.get(), &RightTools::slicingModel, panel.get(),
                     [worker, &manager](const Profile& p) { worker->sliceSceneOf(manager, p); });
    // Signals emitted in the worker's thread are queued for the panel, so its slots run only while
    // waitUntil turns the event loop.
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, panel.get(), &RightTools::onSliceWorkFinished);
    QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, panel.get(), &RightTools::onSliceWorkFailed);
    // Waits for the printer's link state first, so that this check does not fall into the slice's
    // figures.
    waitUntil([&] { return !panel->linkStates().isEmpty() && panel->linkStates()[0].first; });
    QTemporaryDir saveDir;
    const QString path = saveDir.filePath(QStringLiteral("sphere.oslr"));
    // Answers with a fixed path in place of a file dialog. The lambda refers to the local path, so
    // the provider has to be cleared before this function returns.
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    MessageRecorder messages;

    double slice = 0, save = 0, send = 0, sliceMs = 0, saveMs = 0, sendMs = 0, saveCallMs = 0, saveWorstEndMs = 0;
    double idleWorst = 0;
    {
        // The reference: the same loop with nothing to do, on this machine now.
        StallMeter idle;
        QElapsedTimer clock;
        clock.start();
        waitUntil([&] { return clock.elapsed() >= 3000; }, 5000);
        idleWorst = idle.worstMs();
    }
    for (auto _ : state) {
        {
            // The spy comes first so that a signal sent during the click is not missed, and the
            // meter starts before the click so that the click's own blocking is measured.
            QSignalSpy done(panel.get(), &RightTools::updateUI_afterSlicing);
            StallMeter meter;
            panel->setSlicingBtnEnabled(true);
            panel->on_pushButton_slice_clicked();
            waitUntil([&] { return !done.isEmpty(); }, 600000);
            slice = meter.worstMs();
            sliceMs = meter.elapsedMs();
        }
        panel->setSaveSliceBtnEnabled(true);
        {
            QSignalSpy done(panel.get(), &RightTools::updateUI_afterExportSlice);
            StallMeter meter;
            // The click returns once the sections and the preview are built.
            QElapsedTimer click;
            // Timed apart from the meter to place the worst gap: if the call takes 120 ms and the
            // gap ends at about 120, the click itself was the longest block; if it ends at 900,
            // something later was.
            click.start();
            panel->on_pushButton_saveSlice_clicked();
            saveCallMs = click.nsecsElapsed() / 1e6;
            waitUntil([&] { return !done.isEmpty(); }, 600000);
            save = meter.worstMs();
            saveWorstEndMs = meter.worstEndMs();
            saveMs = meter.elapsedMs();
        }
        {
            QSignalSpy done(panel.get(), &RightTools::updateUIAfterSendSlice);
            StallMeter meter;
            panel->on_pushButton_send_slice_clicked();
            // The signal alone does not end the stage; the sender must also have stopped running.
            waitUntil([&] { return !done.isEmpty() && !panel->sender()->isRunning(); }, 600000);
            send = meter.worstMs();
            sendMs = meter.elapsedMs();
        }
    }
    state.counters["slice_worst_gap_ms"] = slice;
    state.counters["save_worst_gap_ms"] = save;
    state.counters["send_worst_gap_ms"] = send;
    state.counters["slice_ms"] = sliceMs;
    state.counters["save_ms"] = saveMs;
    state.counters["save_call_ms"] = saveCallMs;
    state.counters["save_worst_gap_end_ms"] = saveWorstEndMs;
    state.counters["idle_worst_gap_ms"] = idleWorst;
    state.counters["send_ms"] = sendMs;
    state.counters["sent_ok"] = messages.anyContains(QStringLiteral("successfully")) ? 1 : 0;
    // The panel goes first, so no slot of it can run during the teardown. The worker is deleted
    // only after its thread has finished, because a QObject must not be destroyed while its thread
    // may still be delivering events to it.
    panel.reset();
    thread.quit();
    thread.wait();
    delete worker;
    RightTools::setSaveFileProvider({});
    resetPrinterState();
}
// Much of the work happens in other threads, so wall time is reported instead of the main thread's
// CPU time.
BENCHMARK(BM_JobPanelStallSliceSaveSend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 20 printers whose connects hang: the rebuild returns at once, and every
// row has its state when the probes' connect limit has passed.
void BM_JobPanelRebuild20OfflinePrinters(benchmark::State& state)
{
    resetPrinterState();
    const OfflinePrinters offline(20, 2, true);
    if (offline.ips().isEmpty()) {
        state.SkipWithError("no listeners");
        return;
    }
    std::unique_ptr<RightTools> panel = makePanel(offline.ports().first());
    selectDevice(*panel, QStringLiteral("TOLK"));
    // Both %1 markers take the same number, so i = 3 gives TOLK_OFF3_off3 and each printer has a
    // distinct name.
    for (int i = 0; i < offline.ips().size(); ++i)
        panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_OFF%1_off%1").arg(i), offline.ips().at(i));
    double worst = 0, rebuildMs = 0, allStatesMs = 0, idleWorst = 0;
    int parses = 0;
    {
        // The reference: the same loop with nothing to do, on this machine now.
        StallMeter idle;
        QElapsedTimer clock;
        clock.start();
        waitUntil([&] { return clock.elapsed() >= 3000; }, 5000);
        idleWorst = idle.worstMs();
    }
    for (auto _ : state) {
        // The parse count keeps running across calls, so only the difference belongs to this
        // rebuild; adding the printers above may have raised it already.
        const int parsesBefore = OrvoPrinterConfigManager::instance()->userFileParseCount();
        StallMeter meter;
        QElapsedTimer rebuild;
        rebuild.start();
        panel->rebuildPrinterList(false);
        // Read before the event loop turns again, so it holds the call alone, while all_states_ms
        // also covers the wait for the probes.
        rebuildMs = rebuild.nsecsElapsed() / 1e6;
        waitUntil([&] { return panel->pendingProbes() == 0; }, 20000);
        allStatesMs = meter.elapsedMs();
        worst = meter.worstMs();
        parses = OrvoPrinterConfigManager::instance()->userFileParseCount() - parsesBefore;
    }
    state.counters["printers"] = offline.ips().size();
    state.counters["user_file_parses"] = parses;
    state.counters["idle_worst_gap_ms"] = idleWorst;
    // Reported beside the printer count, so that a list with missing rows is noticed.
    state.counters["rows"] = panel->form()->listWidget_printer->count();
    state.counters["worst_gap_ms"] = worst;
    state.counters["rebuild_call_ms"] = rebuildMs;
    state.counters["all_states_ms"] = allStatesMs;
    panel.reset();
    resetPrinterState();
}
BENCHMARK(BM_JobPanelRebuild20OfflinePrinters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Settings, printer configuration and temporary files stay in a folder of
    // this run, never the user's.
    QTemporaryDir sandbox;
    const QByteArray root = sandbox.path().toLocal8Bit();
    // The environment has to be in place before QApplication is constructed, which picks the
    // platform plugin from it; offscreen lets the widgets run without a display.
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come before the first QSettings object, since existing ones keep their path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sandbox.path() + QStringLiteral("/config"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The benchmarks create widgets and timers, so they run only once the application exists.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
