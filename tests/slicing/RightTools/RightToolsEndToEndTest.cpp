// The whole job: a 10 mm cube on the tray, sliced by the slicing worker on
// its thread, saved by the export, read back by the slice-file reader and sent
// to FTP printers on 127.0.0.1 (pyftpdlib, and a scripted one that fails).
#include "JobPanelTestHelpers.h"
#include "NetworkTestHelpers.h"
#include "SlicingMeshHelpers.h"

#include "core/OrvoAppFolders.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoSendLocalSlices.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoSliceWoker.h"
#include "slicing/OrvoSliceFileName.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

using namespace JobPanelTest;
using namespace SlicingMeshes;

namespace {

// A printer whose first upload loses its control connection halfway; later
// uploads are stored in `received`.
class DroppingPrinter
{
public:
    DroppingPrinter()
        : server([this](ScriptedFtpSession& s) { serve(s); })
    {
    }
    int port() const { return server.port(); }
    // Returns a copy taken under the lock, since the session stores the bytes from the server's
    // side. Empty until an upload has run to its end without being dropped.
    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stored;
    }
    // Counts uploads begun, the dropped one included. Connection checks leave serve() earlier and
    // are not counted.
    int uploads() const { return started.load(); }

private:
    // Handles one control connection: login, then either a connection check, which never asks for
    // PASV, or a single upload.
    void serve(ScriptedFtpSession& s)
    {
        s.serveLogin();
        if (s.answerUntil("PASV").empty())
            return;  // a connection check: greeting only
        s.reply(s.listenData("127.0.0.1"));
        s.command();  // STOR
        s.reply("150 go");
        const int data = s.acceptData(3000);
        // fetch_add() returns the value before the increment: 0 for the first upload, which is
        // dropped, then 1, 2 and so on, which are stored.
        const bool drop = started.fetch_add(1) == 0;
        QByteArray bytes;
        char buf[65536];
        for (;;) {
            if (data < 0)
                break;
            const ssize_t n = recv(data, buf, sizeof(buf), 0);
            // 0 is the client closing the data connection, the normal end of an upload; a negative
            // value is a socket error.
            if (n <= 0)
                break;
            bytes.append(buf, int(n));
            // Stops once more than 100000 bytes are in. With full reads, 65536 bytes go on and
            // 131072 stop.
            if (drop && bytes.size() > 100000)
                break;
        }
        if (data >= 0)
            close(data);
        if (drop)
            return;  // control goes down with the session
        {
            // The bytes are stored before the 226 goes out, so a client that has seen success
            // finds received() complete.
            std::lock_guard<std::mutex> lock(mutex);
            stored = bytes;
        }
        s.reply("226 complete");
        // Keeps answering until the client hangs up, which command() shows by an empty string.
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply(cmd.compare(0, 4, "QUIT") == 0 ? "221 bye" : "250 ok");
    }

    mutable std::mutex mutex;
    QByteArray stored;
    std::atomic<int> started{0};
    // Declared last, so it is built after the mutex, the buffer and the counter its script uses,
    // and destroyed before them.
    ScriptedFtpServer server;
};

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetPrinterState();
        writeSeedConfiguration();
        registry.setPrinterType(QStringLiteral("TOLK"));
        manager.setRootGroup(root);
        auto record = spOrvoInstanceRecord::create();
        // 10 mm on each side and standing on z = 0, so the number of layers is 10 divided by the
        // layer thickness.
        IndexedMesh cube = box(QVector3D(-5, -5, 0), QVector3D(5, 5, 10));
        record->instance = instance(cube);
        record->sourcePath = QStringLiteral("/models/cube.stl");
        manager.addInstances({record});
        // Has no parent, because an object with a parent cannot be moved to another thread.
        // TearDown() deletes it by hand for the same reason.
        worker = new OrvoSliceWoker(&registry);
        worker->moveToThread(&thread);
        thread.start();
    }

    // The panel goes first, which ends the connections to it. The thread must then have finished
    // before the worker is deleted, otherwise the worker could still be running a slice.
    void TearDown() override
    {
        panel.reset();
        thread.quit();
        thread.wait();
        delete worker;
        // The provider is static and the tests' lambdas capture their own locals by reference, so
        // it must not outlast the test.
        RightTools::setSaveFileProvider({});
        resetPrinterState();
    }

    // The panel with one printer "lab" at 127.0.0.1 selected, wired to the
    // worker the way the workspace wires it.
    void makePanel(int port)
    {
        // The qualified name is needed, since this member hides the helper of the same name.
        panel = JobPanelTest::makePanel(port);
        QComboBox* types = panel->form()->comboBox_deviceType;
        types->setCurrentIndex(types->findText(QStringLiteral("TOLK")));
        // setCurrentIndex() does not emit activated(), which Qt keeps for the user's choice, so
        // the slot is called by hand.
        panel->on_comboBox_deviceType_activated(types->currentIndex());
        // The identification reads model, serial, name: TOLK, SN1 and lab. The next line selects
        // by the last part.
        panel->addPrinterWithPrinterInfo(QStringLiteral("TOLK_SN1_lab"), QStringLiteral("127.0.0.1"));
        panel->changePrinterSelect(QStringLiteral("lab"));
        panel->form()->comboBox_profile->setCurrentText(QStringLiteral("Test 0.05"));
        // The layer counts in the tests rest on this thickness: 10 mm / 0.05 mm = 200 layers.
        ASSERT_DOUBLE_EQ(panel->currentProfile().thickness, 0.05);
        // The panel is the context object, so the lambda runs in the test's thread and the
        // connection ends with the panel.
        QObject::connect(panel.get(), &RightTools::slicingModel, panel.get(),
                         [this](const Profile& p) { worker->sliceSceneOf(manager, p); });
        // The worker lives in the other thread, so signals it emits there are queued and reach the
        // panel when the test's event loop runs.
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFinished, panel.get(), &RightTools::onSliceWorkFinished);
        QObject::connect(worker, &OrvoSliceWoker::sliceWorkFailed, panel.get(), &RightTools::onSliceWorkFailed);
        RightTools* p = panel.get();
        // Slice comes back whatever the result, while Save, Send and Back follow `ok`. The raw
        // pointer is enough, because the connection ends with the panel it points to.
        QObject::connect(p, &RightTools::updateUI_afterSlicing, p, [p](bool ok) {
            Q_EMIT p->slicingBtnEnabled(true);
            Q_EMIT p->saveSliceBtnEnabled(ok);
            Q_EMIT p->sendSliceBtnEnabled(ok);
            Q_EMIT p->returnBtnEnabled(ok);
        });
        // The list of link states is tested for being empty before its first entry is read, as no
        // check may have answered yet.
        ASSERT_TRUE(waitUntil([&] { return !panel->linkStates().isEmpty() && panel->linkStates()[0].first; }))
            << "the printer answers its connection check";
    }

    void slice()
    {
        // The spy is in place before the click, so that the end of the run cannot be missed.
        QSignalSpy done(panel.get(), &RightTools::updateUI_afterSlicing);
        // The button starts out disabled in a new panel, so it is enabled first as the workspace
        // would do.
        panel->setSlicingBtnEnabled(true);
        panel->on_pushButton_slice_clicked();
        EXPECT_FALSE(panel->form()->pushButton_slice->isEnabled()) << "no second run while the worker reads the scene";
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 120000));
        // A failed run ends in this signal too, with false, so its arrival alone proves nothing.
        ASSERT_TRUE(done[0][0].toBool());
    }

    // Runs the upload that the last call started to its end.
    void waitForSend(QSignalSpy& sent)
    {
        // Waits for the sender to stop as well as for the signal: a sender that still runs refuses
        // the next upload with a message.
        ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty() && !panel->sender()->isRunning(); }, 60000));
        // Delivers queued calls that the end of the sender left behind.
        QCoreApplication::processEvents();
    }

    OrvoCurrentPrinterType registry;
    OrvoModelInstanceManager manager;
    QSharedPointer<OrvoGroup> root = QSharedPointer<OrvoGroup>::create();
    QThread thread;
    OrvoSliceWoker* worker = nullptr;
    std::unique_ptr<RightTools> panel;
    QTemporaryDir saveDir;
};

TEST_F(EndToEnd, SlicedCubeIsSavedReadBackAndArrivesByteIdentical)
{
    PyFtpServer printer;
    ASSERT_TRUE(printer.isRunning()) << qPrintable(printer.startError());
    makePanel(printer.port());
    slice();
    // 10 mm / 0.05 mm = 200. The same count is expected below from the file read back and from its
    // previews.
    EXPECT_TRUE(panel->form()->label_rlt->text().contains(QStringLiteral("Layers:200\n")));

    const QString chosen = saveDir.filePath(QStringLiteral("cube.OSLR"));
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QSignalSpy saved(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_saveSlice_clicked();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 120000));
    // The name was chosen with the ending .OSLR, but the export writes .oslr, so the expected path
    // differs from `chosen`.
    const QString path = saveDir.filePath(QStringLiteral("cube.oslr"));
    EXPECT_EQ(panel->sliceFilePath(), path);
    // The folder is remembered by a write off the GUI thread.
    EXPECT_TRUE(waitUntil([&] { return OrvoSliceFileName::rememberedFolder(QString()) == saveDir.path() + '/'; }, 5000));

    OrvoParseOcode reader;
    QSignalSpy parsed(&reader, &OrvoParseOcode::taskFinished);
    // Called directly, the parser works in this thread, so its signal is already in the spy on
    // return.
    reader.executeParse(path);
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(reader.jobInfo().layers, 200);
    EXPECT_EQ(reader.previews().size(), 200);

    // Created after the save, so a success message can only come from the upload.
    MessageRecorder messages;
    QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
    ASSERT_TRUE(panel->form()->pushButton_send_slice->isEnabled());
    panel->on_pushButton_send_slice_clicked();
    waitForSend(sent);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(messages.anyContains(QStringLiteral("successfully"))) << qPrintable(messages.texts().join('\n'));
    QFile local(path);
    QFile remote(printer.root() + QStringLiteral("/cube.oslr"));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files.
    EXPECT_TRUE(local.readAll() == remote.readAll());
}

TEST_F(EndToEnd, DroppedUploadFailsOnceKeepsThePathAndTheRetrySendsWithoutANewExport)
{
    DroppingPrinter printer;
    makePanel(printer.port());
    slice();
    const QString chosen = saveDir.filePath(QStringLiteral("drop.oslr"));
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    // Set up before the save, so the expected total of 1 is that save and the retry must add
    // nothing.
    QSignalSpy exports(panel.get(), &RightTools::startExportSlice);
    QSignalSpy saved(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_saveSlice_clicked();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 120000));

    MessageRecorder messages;
    QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
    panel->on_pushButton_send_slice_clicked();
    waitForSend(sent);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(messages.anyContains(QStringLiteral("Failed"))) << qPrintable(messages.texts().join('\n'));
    EXPECT_FALSE(messages.anyContains(QStringLiteral("successfully")));
    // The path outlives the failed upload; the retry below depends on it.
    EXPECT_EQ(panel->sliceFilePath(), chosen);
    EXPECT_FALSE(panel->sender()->isRunning());

    // The printer drops its first upload only, so the same file gets through now.
    panel->on_pushButton_send_slice_clicked();
    waitForSend(sent);
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(exports.size(), 1) << "the retry sends the saved file";
    QFile local(chosen);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printer.received() == local.readAll());
}

// A printer that goes away: the upload fails, and its row turns to
// unreachable instead of keeping the state of its last check.
TEST_F(EndToEnd, AFailedUploadAsksThePrinterAgain)
{
    // Held by pointer so that the test can take the printer away halfway. Its 200 replies are
    // enough for a connection check.
    auto printer = std::make_unique<ScriptedFtpServer>([](ScriptedFtpSession& s) {
        s.serveLogin();
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply(cmd.compare(0, 4, "QUIT") == 0 ? "221 bye" : "200 ok");
    });
    makePanel(printer->port());
    slice();
    const QString chosen = saveDir.filePath(QStringLiteral("gone.oslr"));
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QSignalSpy saved(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_saveSlice_clicked();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 120000));
    // Reachable before the printer goes, so the unreachable state below is a real change.
    ASSERT_TRUE(panel->linkStates()[0].first);

    printer.reset();  // the printer is switched off
    MessageRecorder messages;
    QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
    panel->on_pushButton_send_slice_clicked();
    waitForSend(sent);
    EXPECT_FALSE(messages.anyContains(QStringLiteral("successfully")));
    EXPECT_TRUE(waitUntil([&] { return !panel->linkStates()[0].first; }, 20000))
        << "the row shows the printer unreachable";
    // Send follows the link state of the selected printer, so it is disabled along with the row.
    EXPECT_FALSE(panel->form()->pushButton_send_slice->isEnabled());
}

TEST_F(EndToEnd, SendWithoutAFileSavesFirstAndAFailedSaveSendsNothing)
{
    PyFtpServer printer;
    ASSERT_TRUE(printer.isRunning()) << qPrintable(printer.startError());
    makePanel(printer.port());
    slice();
    // The slice of this scene carries no file name, so the usual pattern of name, dash and device
    // type leaves "-TOLK.oslr".
    const QString name = QStringLiteral("-TOLK.oslr");
    const QString target = getDir(QStringLiteral("SETTING_DIR")) + QLatin1Char('/') + name;
    // The target lies in the settings folder and not in the temporary one, so a file from an
    // earlier run could still be there.
    QFile::remove(target);

    // A folder in the way: the export cannot replace it.
    ASSERT_TRUE(QDir().mkpath(target));
    {
        MessageRecorder messages;
        QSignalSpy after(panel.get(), &RightTools::updateUI_afterExportSlice);
        QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
        panel->on_pushButton_send_slice_clicked();
        // This signal also marks the end of an export that failed.
        ASSERT_TRUE(waitUntil([&] { return !after.isEmpty(); }, 120000));
        // An upload that must not happen gives nothing to wait for, so one started by mistake gets
        // some time to show itself.
        QThread::msleep(200);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_FALSE(panel->isSendPending()) << "a later save must not upload";
        // With no path kept, the next Send has to save again, which the second half uses.
        EXPECT_TRUE(panel->sliceFilePath().isEmpty());
        EXPECT_TRUE(QDir(printer.root()).entryList(QDir::Files).isEmpty());
    }
    // With the folder gone, the same click now saves and uploads.
    ASSERT_TRUE(QDir(target).removeRecursively());

    MessageRecorder messages;
    QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
    panel->on_pushButton_send_slice_clicked();
    // This single wait covers the export and the upload after it, hence the longer limit than in
    // waitForSend().
    ASSERT_TRUE(waitUntil([&] { return !sent.isEmpty() && !panel->sender()->isRunning(); }, 120000));
    EXPECT_EQ(panel->sliceFilePath(), target);
    EXPECT_TRUE(OrvoSliceFileName::rememberedFolder(QString()).isEmpty())
        << "the settings folder a send saves into is not where the next dialog opens";
    QFile local(target);
    QFile remote(printer.root() + QLatin1Char('/') + name);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
    EXPECT_TRUE(local.readAll() == remote.readAll());
    QFile::remove(target);
}

TEST_F(EndToEnd, SendWhileTheSenderRunsSaysSoAndCancelStopsTheUpload)
{
    ScriptedFtpServer stalled([](ScriptedFtpSession& s) {
        s.serveLogin();
        if (s.answerUntil("PASV").empty())
            return;
        s.reply(s.listenData("127.0.0.1"));
        s.command();
        s.reply("150 go");
        const int data = s.acceptData(3000);
        // The data connection is accepted but never read and no 226 is sent, so the upload cannot
        // complete. The script stays here until the client closes the control connection.
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply(cmd.compare(0, 4, "QUIT") == 0 ? "221 bye" : "250 ok");
        if (data >= 0)
            close(data);
    });
    makePanel(stalled.port());
    slice();
    const QString chosen = saveDir.filePath(QStringLiteral("big.oslr"));
    RightTools::setSaveFileProvider([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QSignalSpy saved(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_saveSlice_clicked();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 120000));

    MessageRecorder messages;
    QSignalSpy sent(panel.get(), &RightTools::updateUIAfterSendSlice);
    panel->on_pushButton_send_slice_clicked();
    // Once STOR has arrived, the sender is certain to be in the middle of an upload when Send is
    // pressed again.
    ASSERT_TRUE(waitUntil([&] { return stalled.hasCommand(QStringLiteral("STOR")); }));
    // A new spy, so that it counts the refused click alone: a refusal still reports the end of an
    // export once, and does so before the click returns.
    QSignalSpy after(panel.get(), &RightTools::updateUI_afterExportSlice);
    panel->on_pushButton_send_slice_clicked();
    EXPECT_TRUE(messages.anyContains(QStringLiteral("File is sending.Please try again later")));
    EXPECT_EQ(after.size(), 1);

    panel->cancelExport();
    waitForSend(sent);
    // The cancelled upload reports its end exactly once, and the refused click adds no report of
    // its own.
    EXPECT_EQ(sent.size(), 1);
    EXPECT_FALSE(messages.anyContains(QStringLiteral("successfully")));
}

}  // namespace
