// Files into the scene through the built workspace: routing boxes, the busy
// guard, the open dialog seam, drops, real loads on the worker thread, undo
// and cancel.
#include "../instances/InstancesTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoFileErrorBox.h"
#include "app/OrvoOpenQueue.h"
#include "core/OrvoSaveDialog.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoOpenDialog.h"
#include "app/OrvoSceneInfoManager.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoOneClickPrintWidget.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QDir>
#include <QUndoStack>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace MeshFileHelpers;

// Each test gets its own main window and temporary folder. Message boxes and file error boxes are
// replaced by hooks that record them, so a test reads what the user would have been told from
// boxes and fileErrors and chooses the reply through answer.
class WorkspaceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer type is chosen before the window is built, so init() already runs with it.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        workspace = window->mainWidget();
        dir = TestEnvironment::makeTempDir(QStringLiteral("files"));
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            // All label texts of one box become a single entry, so boxes.size() counts boxes and
            // not labels.
            boxes << texts.join(QLatin1Char('|'));
            // Read when the box opens, so a test changes the reply by setting answer before the
            // action that asks.
            return answer;
        });
        OrvoFileErrorBox::setPresenter([this](QMessageBox& box) { fileErrors << box.detailedText(); });
    }

    void TearDown() override
    {
        // The hooks hold pointers to this fixture, and the askers often capture a test's locals by
        // reference, so they go before anything else is torn down.
        OrvoMessageBox::setAnswerProvider({});
        OrvoFileErrorBox::setPresenter({});
        OrvoOpenDialog::setAsker({});
        // The manager is a singleton that outlives the window. Models left in it would be counted
        // by the next test.
        manager().removeInstances(manager().instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    QUndoStack* stack() const { return workspace->undoStack(); }
    bool busy() const { return workspace->jobUiStates()->jobRunning(); }
    QPushButton* button(const char* name) const
    {
        // Gives null for an unknown name. The callers use the result directly, so a renamed button
        // crashes a test instead of failing it.
        return workspace->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Writes a cube with one corner at the origin and returns its path. The content is binary STL
    // whatever extension the name has, so a cube called b.obj still holds STL bytes.
    QString cube(const QString& name, float size = 10.0f)
    {
        return writeFile(dir, name, binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(size, size, size))));
    }

    // Waits until the workspace has left its busy state.
    bool waitIdle(int ms = 60000)
    {
        // processEvents() returns as soon as nothing is pending, so the loop below polls the busy
        // state and the clock. Blocking this thread instead would keep the workspace from handling
        // the end of its job.
        QElapsedTimer clock;
        clock.start();
        while (busy() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asked again after the loop, so a job that ends during the last pass counts as done even
        // when the time is up.
        return !busy();
    }

    // Searches every box recorded since the list was last cleared, so an earlier box can satisfy
    // it too. Tests that need an exact number check boxes.size() as well.
    bool boxSaid(const QString& text) const
    {
        for (const QString& box : boxes) {
            if (box.contains(text))
                return true;
        }
        return false;
    }

    // Plays a drag from outside onto the workspace. As in a real drag, the drop event is sent only
    // when the enter event was accepted, and entered tells the caller which it was.
    void drop(const QList<QUrl>& urls, bool* entered)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &enter);
        *entered = enter.isAccepted();
        if (!*entered)
            return;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &dropped);
        // Lets work queued by the drop run before the caller looks at the result.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<OrvoMainWindow> window;
    // Owned by the window, so it dangles once window is reset.
    OrvoMainWidget* workspace = nullptr;
    QString dir;
    QStringList boxes;
    QStringList fileErrors;
    int answer = 1;
};

TEST_F(WorkspaceFiles, RoutingRefusalsWarnAndEmitNothing)
{
    struct Refusal { QStringList files; QString text; };
    // Each list breaks one rule: a project together with a model, two SLC files whose extensions
    // differ in case, and two slice files. Apart from a.stl the files are never written, so the
    // refusal cannot depend on reading them.
    const Refusal refusals[] = {
        {{dir + QStringLiteral("/a.oprj"), cube(QStringLiteral("a.stl"))}, workspace->texts().multipleProjects},
        {{dir + QStringLiteral("/a.slc"), dir + QStringLiteral("/b.SLC")}, workspace->texts().multipleSlcFiles},
        {{dir + QStringLiteral("/a.oslr"), dir + QStringLiteral("/b.oslr")}, workspace->texts().multipleSliceFiles},
    };
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    QSignalSpy scenes(workspace, &OrvoMainWidget::readSceneFile);
    QSignalSpy opened(workspace, &OrvoMainWidget::readOpenedFileNames);
    for (const Refusal& r : refusals) {
        // Emptied for each list, so the size check below means exactly one box per refusal.
        boxes.clear();
        workspace->openFiles(r.files, false);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(r.text)) << boxes.first().toStdString();
    }
    // Counts are never negative, so a sum of zero means that each of the three signals stayed
    // silent.
    EXPECT_EQ(models.count() + scenes.count() + opened.count(), 0);
    EXPECT_FALSE(busy());
}

TEST_F(WorkspaceFiles, ASliceFileWithAProjectOpensOnlyTheSliceFile)
{
    QSignalSpy kinds(workspace, &OrvoMainWidget::loadFileType);
    QSignalSpy scenes(workspace, &OrvoMainWidget::readSceneFile);
    QSignalSpy opened(workspace, &OrvoMainWidget::readOpenedFileNames);
    // The project is listed first, so choosing the slice file cannot be a matter of taking the
    // first entry.
    workspace->openFiles({dir + QStringLiteral("/s.oprj"), dir + QStringLiteral("/j.oslr")}, false);
    ASSERT_EQ(kinds.count(), 1);
    EXPECT_EQ(kinds.at(0).at(0).value<OrvoMainWidget::loadedFileType>(), OrvoMainWidget::SliceFile);
    EXPECT_EQ(scenes.count(), 0);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toStringList(), QStringList{dir + QStringLiteral("/j.oslr")});
    EXPECT_FALSE(busy()) << "a slice file does not hold the workspace";
}

TEST_F(WorkspaceFiles, ModelsLoadAsOneUndoStepAndRecordTheWorkingDir)
{
    QSignalSpy opened(workspace, &OrvoMainWidget::readOpenedFileNames);
    // The second name has an upper-case extension, so the load also shows that the extension's
    // case does not matter.
    const QStringList files{cube(QStringLiteral("a.stl")), cube(QStringLiteral("b.STL"), 20.0f)};
    workspace->openFiles(files, false);
    // Checked before any event is processed: openFiles() sets the busy state before it returns,
    // while the load itself goes on in the background.
    EXPECT_TRUE(busy());
    EXPECT_FALSE(button("TopToolOpen")->isEnabled());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
    EXPECT_EQ(manager().instanceRecordList().size(), 2);
    // Two models but one step, so the single undo() at the end has to empty the scene.
    EXPECT_EQ(stack()->count(), 1);
    EXPECT_TRUE(button("TopToolUndo")->isEnabled());
    // Set on the settings writer's thread, which may run after the load.
    EXPECT_TRUE(TestEnvironment::waitFor(
        [this] { return QSettings().value(QStringLiteral("WorkingDir")).toString() == dir; }, 20000));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toStringList(), files);
    stack()->undo();
    EXPECT_TRUE(manager().instanceRecordList().isEmpty());
}

// Holds the settings file's lock on a thread of its own, as a disk that is
// slow to flush holds a sync, until released or until a bound has passed.
class SettingsLockHolder
{
public:
    // Returns only after the thread has tried for the lock, so holding() already has its final
    // answer when the constructor is done.
    explicit SettingsLockHolder(const QString& settingsFile)
        : m_thread([this, settingsFile] { hold(settingsFile); })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers a thread that notifies before this wait begins; without it that
        // wake-up would be lost and the constructor would hang.
        m_changed.wait(lock, [this] { return m_started; });
    }
    // Releases before joining. A join alone would sit out the rest of the 20 seconds. A second
    // release() after an explicit one only sets the same flag again.
    ~SettingsLockHolder()
    {
        release();
        m_thread.join();
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Tells whether the lock was obtained at the start. It stays true after release(), so it does
    // not say that the file is still locked.
    bool holding()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding;
    }
    // True when the 20 seconds ran out before release() was called, which means that the code run
    // in between took that long.
    bool timedOut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_timedOut;
    }

private:
    void hold(const QString& settingsFile)
    {
        // QSettings guards its file with a lock file of this name while it syncs. The object lives
        // on this thread's stack, so returning from hold() gives the lock up.
        QLockFile file(settingsFile + QStringLiteral(".lock"));
        // Does not wait: if another holder has the lock, holding() reports false and the test
        // stops there.
        const bool locked = file.tryLock(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_started = true;
        m_holding = locked;
        m_changed.notify_all();
        // The wait frees the mutex, so release() can get in. wait_for returns the predicate's
        // value: true when released in time, false after 20 seconds. The bound matters because
        // release() is called on the test's thread after openFiles(); if openFiles() waited for
        // the lock without it, neither side could go on.
        if (locked)
            m_timedOut = !m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_holding = false;
    bool m_released = false;
    bool m_timedOut = false;
    // Declared last on purpose. Members are initialised in this order, and the thread uses the
    // mutex, the condition and the flags as soon as it starts.
    std::thread m_thread;
};

// Opening models records the working dir without waiting for the settings
// file's sync, and the value still reaches the file on disk.
TEST_F(WorkspaceFiles, OpeningModelsRecordsTheWorkingDirWithoutWaitingForTheSync)
{
    const QString settingsFile = QSettings().fileName();
    {
        SettingsLockHolder held(settingsFile);
        // Without the lock in hand the rest would pass without proving anything.
        ASSERT_TRUE(held.holding());
        workspace->openFiles({cube(QStringLiteral("a.stl"))}, false);
        // Had openFiles() waited for the lock, it would have returned only after the holder gave
        // up, and the flag would be set.
        EXPECT_FALSE(held.timedOut()) << "openFiles waited for the settings file's lock";
        held.release();
    }
    ASSERT_TRUE(waitIdle());
    QElapsedTimer clock;
    clock.start();
    QByteArray onDisk;
    // Reads the file itself and not through QSettings, which could answer with a value that is in
    // memory but not yet written. The file is read afresh in each pass until the folder appears or
    // 30 seconds have gone.
    while (!onDisk.contains(dir.toUtf8()) && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QFile file(settingsFile);
        if (file.open(QIODevice::ReadOnly))
            onDisk = file.readAll();
    }
    EXPECT_TRUE(onDisk.contains("WorkingDir=" + dir.toUtf8())) << onDisk.toStdString();
}

// While a job runs the Open button and a drop are refused with the busy box;
// files handed over (another start, the dialog's answer) wait and load, in
// order and as one load, when the job has ended.
TEST_F(WorkspaceFiles, OpeningWhileBusyQueuesHandOversAndRefusesDrops)
{
    // Puts the workspace in its busy state without a real job, so the test alone decides when the
    // job ends.
    workspace->disableWorkspaceForJob();
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    // Would hand over x.stl if the dialog were asked. That x.stl is missing from the load at the
    // end shows that the click opened nothing.
    OrvoOpenDialog::setAsker([this](QWidget*, const QString&, const QString&, const QString&) {
        return QList<QUrl>{QUrl::fromLocalFile(cube(QStringLiteral("x.stl")))};
    });
    workspace->onOpenButtonClicked();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxSaid(workspace->texts().busyText));
    const QString y = cube(QStringLiteral("y.stl"));
    const QString w = cube(QStringLiteral("w.stl"));
    workspace->openFiles({y}, false);
    workspace->openFiles({w}, false);
    EXPECT_EQ(boxes.size(), 1) << "a hand-over waits without a box";
    EXPECT_EQ(workspace->queuedOpenRequests(), 2);

    bool entered = false;
    drop({QUrl::fromLocalFile(cube(QStringLiteral("z.stl")))}, &entered);
    // The drag may enter while the workspace is busy. It is the drop that is refused, with the
    // second box.
    EXPECT_TRUE(entered);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(models.count(), 0);

    workspace->enableWorkspaceAfterJob();
    // The queue need not be emptied within enableWorkspaceAfterJob(), so the signal is waited for.
    // The exact count is checked afterwards, since two separate loads would also satisfy this
    // wait.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return models.count() > 0; }, 5000));
    ASSERT_EQ(models.count(), 1);
    // The two requests come out as one list in the order they were made, with neither x.stl from
    // the button nor z.stl from the drop.
    EXPECT_EQ(models.at(0).at(0).toStringList(), (QStringList{y, w}));
    EXPECT_EQ(workspace->queuedOpenRequests(), 0);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(manager().instanceRecordList().size(), 2);
    EXPECT_EQ(manager().instanceRecordList().at(0)->sourcePath, y);
    EXPECT_EQ(manager().instanceRecordList().at(1)->sourcePath, w);
}

// A project among the waiting requests loads on its own, after the models
// queued before it.
TEST_F(WorkspaceFiles, QueuedRequestsJoinOnlyWhileTheyLoadModels)
{
    // The queue is tested by itself. It sees only names, so none of these files is created.
    OrvoOpenQueue queue;
    const QString a = dir + QStringLiteral("/a.stl");
    const QString b = dir + QStringLiteral("/b.obj");
    const QString p = dir + QStringLiteral("/p.oprj");
    const QString c = dir + QStringLiteral("/c.stl");
    queue.enqueue({a}, false);
    queue.enqueue({b}, false);
    queue.enqueue({p}, false);
    queue.enqueue({c}, true);
    queue.enqueue({a}, true);
    // Five requests leave as three: a and b together, the project alone, then c and a. The later
    // models do not move ahead of the project to join the first pair, and a file that was already
    // taken once is kept when queued again.
    EXPECT_EQ(queue.takeNext().files, (QStringList{a, b}));
    EXPECT_EQ(queue.takeNext().files, QStringList{p});
    const OrvoOpenQueue::Request last = queue.takeNext();
    EXPECT_EQ(last.files, (QStringList{c, a}));
    EXPECT_TRUE(last.keepOriCoord);
    EXPECT_TRUE(queue.isEmpty());
}

// The Open and Save dialogs start in the folder of the last file opened
// while it exists, else in the documents folder.
TEST_F(WorkspaceFiles, DialogsStartInTheWorkingDirOrTheDocuments)
{
    QStringList folders;
    OrvoOpenDialog::setAsker([&](QWidget*, const QString&, const QString& folder, const QString&) {
        folders << folder;
        return QList<QUrl>{};
    });
    // TearDown() does not clear this asker, and it refers to a local list, so the test takes it
    // off itself at the end.
    OrvoSaveDialog::setAsker([&](QWidget*, const QString&, const QString& folder, const QString&) {
        folders << folder;
        return QString();
    });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString gone = dir + QStringLiteral("/gone");
    QDir().mkpath(gone);
    struct Case
    {
        QVariant workingDir;
        QString expected;
    };
    // A folder that exists is used, one that has been deleted falls back to the documents, and so
    // does a missing setting.
    for (const Case& c : {Case{dir, dir}, Case{gone, documents}, Case{QVariant(), documents}}) {
        // The folder is there during the first case and deleted before the second, so the setting
        // then names a folder that is gone. In the third case nothing is left to delete.
        if (c.expected != dir)
            QDir(gone).removeRecursively();
        // An invalid variant stands for no setting at all, so the key is removed and not stored
        // empty.
        if (c.workingDir.isValid())
            QSettings().setValue(QStringLiteral("WorkingDir"), c.workingDir);
        else
            QSettings().remove(QStringLiteral("WorkingDir"));
        folders.clear();
        workspace->onOpenButtonClicked();
        OrvoSaveDialog::ask(window.get(), QStringLiteral("Save as"), QString());
        // One entry from each dialog, the Open dialog's first. Both askers answer with nothing, as
        // a cancelled dialog does, so no file is loaded or saved.
        EXPECT_EQ(folders, (QStringList{c.expected, c.expected})) << c.workingDir.toString().toStdString();
    }
    OrvoSaveDialog::setAsker({});
}

TEST_F(WorkspaceFiles, TheOpenDialogHandsItsLocalFilesOnInOrder)
{
    const QString a = cube(QStringLiteral("a.stl"));
    const QString b = cube(QStringLiteral("b.obj"));
    QString caption, filter;
    OrvoOpenDialog::setAsker([&](QWidget*, const QString& c, const QString&, const QString& f) {
        caption = c;
        filter = f;
        // The web address sits between the two local files, so leaving it out must not disturb the
        // order of the others.
        return QList<QUrl>{QUrl::fromLocalFile(a), QUrl(QStringLiteral("http://127.0.0.1/c.stl")),
                           QUrl::fromLocalFile(b)};
    });
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    workspace->onOpenButtonClicked();
    // Read without waiting, so the signal has to come during the click itself.
    ASSERT_EQ(models.count(), 1);
    EXPECT_EQ(models.at(0).at(0).toStringList(), (QStringList{a, b}));
    EXPECT_FALSE(models.at(0).at(1).toBool());
    EXPECT_EQ(caption, QStringLiteral("Open"));
    // Only the start is compared: the entry with all supported types comes first, and others may
    // follow it.
    EXPECT_TRUE(filter.startsWith(QStringLiteral("All (*.stl *.obj *.3mf *.amf *.oprj *.oslr *.slc)")));
    ASSERT_TRUE(waitIdle());

    OrvoOpenDialog::setAsker([](QWidget*, const QString&, const QString&, const QString&) { return QList<QUrl>{}; });
    workspace->onOpenButtonClicked();
    EXPECT_EQ(models.count(), 1) << "a cancelled dialog opens nothing";
}

TEST_F(WorkspaceFiles, BrokenAndNonRegularFilesFailAloneByName)
{
    const QString fifo = dir + QStringLiteral("/pipe.stl");
    // Opening a pipe for reading blocks until someone writes to it. A loader that opened it like a
    // plain file would never finish, and the wait below would fail.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Never written, so this is a name without a file.
    const QString stale = dir + QStringLiteral("/stale.stl");
    // An ASCII STL cut off inside its first facet.
    const QString broken = writeFile(dir, QStringLiteral("broken.stl"), "solid x\nfacet");
    const QString good = cube(QStringLiteral("good.stl"));
    workspace->openFiles({fifo, stale, broken, good}, false);
    ASSERT_TRUE(waitIdle(20000));
    // One error for each bad file, in the order they were passed, each with the full path as its
    // detail. The good file after them still loads.
    EXPECT_EQ(fileErrors, (QStringList{fifo, stale, broken}));
    ASSERT_EQ(manager().instanceRecordList().size(), 1);
    EXPECT_EQ(manager().instanceRecordList().first()->sourcePath, good);
}

TEST_F(WorkspaceFiles, ManyDroppedFilesMakeOneLoadPlacedApart)
{
    answer = 3;  // they stay millimetres
    QList<QUrl> urls;
    // The names contain a space and a non-ASCII letter, so they also have to survive the way
    // through the URLs. An edge of 3 is small enough to bring up the question about inches.
    for (int i = 0; i < 200; ++i)
        urls << QUrl::fromLocalFile(cube(QStringLiteral("m %1 \u00e4.stl").arg(i), 3.0f));
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    bool entered = false;
    drop(urls, &entered);
    ASSERT_TRUE(entered);
    ASSERT_EQ(models.count(), 1);
    EXPECT_EQ(models.at(0).at(0).toStringList().size(), 200);
    ASSERT_TRUE(waitIdle());
    const OrvoInstanceRecordList records = manager().instanceRecordList();
    ASSERT_EQ(records.size(), 200);
    EXPECT_EQ(stack()->count(), 1);
    int overlaps = 0;
    for (int i = 0; i < records.size(); ++i) {
        const OrvoBoundingBox a = records[i]->instance->getBound();
        // Starting at i + 1 compares each pair once: 200 models give 200 * 199 / 2 = 19900 pairs.
        for (int j = i + 1; j < records.size(); ++j) {
            const OrvoBoundingBox b = records[j]->instance->getBound();
            // Two footprints overlap when they do so in x and in y; height is left out. The
            // comparisons are strict, so models that only touch are not counted: for x ranges 0 to
            // 3 and 3 to 6, the test 3 < 3 fails.
            if (a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax())
                ++overlaps;
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_TRUE(boxSaid(workspace->texts().inchQuestion)) << "small enough to be inches: asked once";
}

TEST_F(WorkspaceFiles, RefusedDragsDoNotReachTheLoader)
{
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    // Starts as true, so the false expected below must have come from drop().
    bool entered = true;
    // One file of an unsupported type refuses the whole drag, although a.stl alone would be
    // accepted.
    drop({QUrl::fromLocalFile(cube(QStringLiteral("a.stl"))), QUrl::fromLocalFile(dir + QStringLiteral("/b.png"))},
         &entered);
    EXPECT_FALSE(entered);
    drop({QUrl::fromLocalFile(dir + QStringLiteral("/scene.oprj"))}, &entered);
    EXPECT_FALSE(entered);
    // drop() sends no drop event after a refused enter, so this shows that the enter events alone
    // started nothing.
    EXPECT_EQ(models.count(), 0);
}

TEST_F(WorkspaceFiles, CancelMidwayAddsNothingAndALaterLoadWorks)
{
    QStringList files;
    // Built once and written six times. The files are large so that the load is still going when
    // the cancel comes.
    const QByteArray big = binaryStl(sphereFacets(200000));
    for (int i = 0; i < 6; ++i)
        files << writeFile(dir, QStringLiteral("big%1.stl").arg(i), big);
    const int index = stack()->index();
    // Counted on this thread: the loader emits on its worker, where a spy
    // would append while this thread reads it.
    int ends = 0;
    // Lives on this thread, so the queued lambdas run in this thread's event loop and ends needs
    // no lock. It is declared after ends and so destroyed first, which cuts the connections before
    // the counter goes away.
    QObject counter;
    QObject::connect(workspace->modelLoader(), &OrvoModelLoader::taskCanceled, &counter, [&ends] { ++ends; },
                     Qt::QueuedConnection);
    QObject::connect(workspace->modelLoader(), &OrvoModelLoader::loadModelFinished, &counter, [&ends] { ++ends; },
                     Qt::QueuedConnection);
    workspace->openFiles(files, false);
    // Cancel once the loader is under way, however slow the machine is.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return OrvoProgressBar::instance()->value() > 0; }, 20000));
    QElapsedTimer clock;
    clock.start();
    OrvoProgressBar::instance()->calcelJob();
    ASSERT_TRUE(waitIdle(20000));
    // The busy state ends at the cancel; the loader's one end follows when
    // its worker sees the flag: its cancel, or, when a starved event loop
    // showed the progress only after the last file, its result, which the
    // cancelled workspace drops.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return ends > 0; }, 20000));
    // The loader reports either a cancel or a result for this load, not both.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(manager().instanceRecordList().isEmpty());
    // The undo history stands where it did before the load, so the cancelled files left no step.
    EXPECT_EQ(stack()->index(), index);
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());

    // The cancel belonged to that load only.
    workspace->openFiles({cube(QStringLiteral("small.stl"))}, false);
    ASSERT_TRUE(waitIdle());
    // Just the small cube: nothing from the six cancelled files turns up late.
    EXPECT_EQ(manager().instanceRecordList().size(), 1);
}

TEST_F(WorkspaceFiles, ListDeleteIsOneStepForTheListedModels)
{
    workspace->openFiles({cube(QStringLiteral("a.stl")), cube(QStringLiteral("b.stl")), cube(QStringLiteral("c.stl"))},
                         false);
    ASSERT_TRUE(waitIdle());
    const int before = stack()->count();
    // The first and the third model, so the two are not neighbours and the middle one must
    // survive.
    QVector<OrvoModelInstance*> listed{manager().instances().at(0), manager().instances().at(2)};
    workspace->procOpereteModelInstances(listed, 3);
    EXPECT_EQ(stack()->count(), before + 1);
    ASSERT_EQ(manager().instanceRecordList().size(), 1);
    stack()->undo();
    // One undo brings both back: 1 left plus 2 restored.
    EXPECT_EQ(manager().instanceRecordList().size(), 3);
}

TEST_F(WorkspaceFiles, CancelWithNothingRunningEnablesTheSlicingForASelection)
{
    workspace->openFiles({cube(QStringLiteral("a.stl"))}, false);
    ASSERT_TRUE(waitIdle());
    // The spies are set up after the load, so signals sent while loading are not counted.
    QSignalSpy slicing(workspace->jobUiStates(), &OrvoJobUiStates::slicingBtnEnabled);
    QSignalSpy general(workspace->jobUiStates(), &OrvoJobUiStates::generalViewBtnEnable);
    // Both buttons are switched off first, here and with resetButton() below; otherwise finding
    // them enabled at the end would prove nothing.
    workspace->jobPanel()->setSlicingBtnEnabled(false);
    auto* oneClick = workspace->findChild<OrvoOneClickPrintWidget*>();
    ASSERT_NE(oneClick, nullptr);
    oneClick->resetButton(false);
    workspace->cancelAllStuff();
    ASSERT_EQ(slicing.count(), 1);
    EXPECT_TRUE(slicing.at(0).at(0).toBool());
    EXPECT_EQ(general.count(), 1);
    EXPECT_TRUE(workspace->jobUiStates()->mouseEditing());
    EXPECT_TRUE(workspace->jobPanel()->form()->pushButton_slice->isEnabled()) << "the job panel's button follows";
    EXPECT_TRUE(oneClick->okButton()->isEnabled());
}

TEST_F(WorkspaceFiles, AHandOverMessageOpensItsFiles)
{
    QSignalSpy models(workspace, &OrvoMainWidget::readModelFiles);
    const QString a = cube(QStringLiteral("a.stl"));
    const QString b = cube(QStringLiteral("b.stl"));
    // One message carries several paths, separated by a question mark.
    window->handleMessage(a + QStringLiteral("?") + b);
    EXPECT_EQ(models.count(), 0) << "ignored before start-up set the mode";
    window->setStartMode(2);
    // The mode and the files have to be set before onAppStartDelayExec(), which is the call that
    // opens them.
    window->setLoadParameters(a + QStringLiteral("?") + b);
    window->onAppStartDelayExec();
    // One load in all: the message that came too early was not kept and replayed.
    ASSERT_EQ(models.count(), 1);
    EXPECT_EQ(models.at(0).at(0).toStringList(), (QStringList{a, b}));
    ASSERT_TRUE(waitIdle());
}

bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    return TestEnvironment::waitFor(done, ms);
}

TEST_F(WorkspaceFiles, AMeshOperationIsOneUndoStepFromItsWorker)
{
    workspace->openFiles({cube(QStringLiteral("a.stl")), cube(QStringLiteral("b.stl"))}, false);
    ASSERT_TRUE(waitIdle());
    const int before = stack()->count();
    // The pointer is kept to check after the undo that this very instance returns and not a copy.
    OrvoModelInstance* operand = manager().instances().first();
    OrvoJobUiStates* states = workspace->jobUiStates();
    workspace->updateUIWhenBoolOperate();
    EXPECT_FALSE(button("TopToolOpen")->isEnabled());

    // The result is made by hand. No mesh operation runs here; the test checks only what the
    // workspace does with the worker's signals.
    OrvoModelLoader::LoadItem result;
    result._instance = InstancesTest::makeModel(QVector3D(12, 12, 12), QVector3D(0, 0, 6));
    result._name = QStringLiteral("result");
    result._loaded = result._closed = true;
    OrvoModelDataToOffFormat* worker = workspace->meshOperations();
    // With the worker as context the lambda runs in the worker's thread, so the signals arrive as
    // they would from a real operation. Everything is captured by value because this thread
    // carries on meanwhile. The order counts: operands out, result in, then the end.
    QMetaObject::invokeMethod(worker, [worker, operand, result] {
        Q_EMIT worker->sig_DeleteSelectInstances({operand});
        Q_EMIT worker->BoolOperateModelFinished({{result}}, true);
        Q_EMIT worker->reapairScanDentalModelFinsh(true);
    });
    ASSERT_TRUE(waitUntil([&] { return !states->operationRunning(); }));
    EXPECT_EQ(stack()->count(), before + 1) << "operands out and result in: one step";
    // Two models, less one operand, plus one result.
    EXPECT_EQ(manager().instanceRecordList().size(), 2);
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
    stack()->undo();
    EXPECT_EQ(manager().instanceRecordList().size(), 2);
    // The count is 2 before and after the undo, so only the operand's presence shows that the step
    // was reversed.
    EXPECT_TRUE(manager().instances().contains(operand));
}

TEST_F(WorkspaceFiles, ACancelledMeshOperationGivesTheControlsBack)
{
    workspace->openFiles({cube(QStringLiteral("a.stl"))}, false);
    ASSERT_TRUE(waitIdle());
    const int before = stack()->count();
    OrvoJobUiStates* states = workspace->jobUiStates();
    // Set up before the operation starts, so it sees both signals: controls off, then on again.
    QSignalSpy general(states, &OrvoJobUiStates::generalViewBtnEnable);
    workspace->updateUIWhenBoolOperate();
    // Called by name and queued, so the argument types must match the method's exactly; a mismatch
    // shows up only at run time.
    QMetaObject::invokeMethod(workspace->meshOperations(), "repairModel", Qt::QueuedConnection, Q_ARG(double, 0.1),
                              Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] { return !states->operationRunning(); }));
    ASSERT_EQ(general.count(), 2);
    EXPECT_FALSE(general.at(0).at(0).toBool());
    EXPECT_TRUE(general.at(1).at(0).toBool()) << "the support controls come back";
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
    EXPECT_TRUE(states->mouseEditing());
    EXPECT_EQ(stack()->count(), before) << "a cancelled operation leaves no step";
}

}  // namespace
