// The main window over a built workspace: close prompt answers through the
// message box seam, title strings, the undo limit, the worker thread.
#include "../instances/InstancesTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/TestEnvironment.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoSaveDialog.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoEventHub.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"

#include "printer/OrvoCurrentPrinterType.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMetaType>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

#include <memory>

namespace {

using InstancesTest::makeModel;
using InstancesTest::makeRecord;

// Drives a fully built main window through closing, titles, undo, loading and teardown. The
// fixture builds a new window for each test and replaces the message box and the save dialog with
// callbacks, so a test picks the answer in advance and can count the questions. Models go in
// through the shared instance manager, whose changes mark the scene dirty; OrvoSceneInfoManager
// keeps that mark and emits the save request on which a close can wait. Loads run on the
// workspace's worker thread, so the tests that follow them have to let events run before they look
// at results.
QStringList g_connectWarnings;

// A Qt message handler is a plain function without captures, so the matches go to a global list.
// Messages that do not match are dropped while it is installed.
void recordConnectWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("QObject::connect")))
        g_connectWarnings << message;
}

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_connectWarnings.clear();
        // A tray to place the models of the loads on.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        // A save asked for by the close prompt meets a cancelled save dialog.
        OrvoSaveDialog::setAsker([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
        // Installed just around the build, where the connections are made, and put back at once so
        // that later messages are not swallowed.
        const QtMessageHandler previous = qInstallMessageHandler(recordConnectWarnings);
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        qInstallMessageHandler(previous);
    }

    void TearDown() override
    {
        // The answer callback may hold a pointer to a counter local to the test body, which is out
        // of scope by now, so it goes before the remaining steps.
        OrvoMessageBox::setAnswerProvider({});
        OrvoSaveDialog::setAsker({});
        // The manager and the dirty mark are shared by all tests here; models left behind would
        // appear in the next window.
        manager().removeInstances(manager().instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }

    // One model added the way the workspace adds loaded files; the scene is dirty after it.
    void addModel(const QString& path = QStringLiteral("/models/part.stl"))
    {
        manager().addInstancesInPlace({makeRecord(makeModel(QVector3D(10, 10, 10)), path)});
    }

    // The codes are 1 for Yes, 2 for Cancel, 3 for No and 0 for a closed box. If asked is given,
    // it goes up by one per box and must stay alive until the callback is replaced.
    void answerWith(int code, int* asked = nullptr)
    {
        OrvoMessageBox::setAnswerProvider([code, asked](OrvoMessageBox&) {
            if (asked)
                ++*asked;
            return code;
        });
    }

    std::unique_ptr<OrvoMainWindow> window;
};

TEST_F(MainWindowFixture, BuildMakesNoFailedConnections)
{
    EXPECT_TRUE(g_connectWarnings.isEmpty()) << g_connectWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(g_mainWindow, window.get());
    EXPECT_EQ(window->objectName(), "OrvoMainWindow");
    EXPECT_EQ(window->centralWidget(), window->mainWidget());
}

TEST_F(MainWindowFixture, UnchangedSceneClosesWithoutAskingAndCancelsJobs)
{
    int asked = 0;
    answerWith(2, &asked);
    QSignalSpy closedOnHub(OrvoEventHub::instance(), &OrvoEventHub::closed);
    addModel();
    // The model stays but its mark is cleared, as after a save. The prepared answer is Cancel, so
    // a prompt shown by mistake would also keep the window open.
    OrvoSceneInfoManager::instance()->clearDirty();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(closedOnHub.count(), 1);
}

struct CloseCase
{
    const char* name;
    int answer;
    bool closes;
    // Expected number of saveScene signals from the first close; only Yes causes one.
    int saveRequests;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// MainWindowFixture already derives from ::testing::Test, so just the parameter interface is
// added; TestWithParam would bring in a second Test base.
class CloseAnswer : public MainWindowFixture, public ::testing::WithParamInterface<CloseCase>
{
};

// A save that does not happen (here: its dialog is cancelled) keeps the window
// open after a Yes, and the next close asks again instead of closing unsaved.
TEST_P(CloseAnswer, ChangedSceneFollowsTheAnswer)
{
    const CloseCase& c = GetParam();
    int asked = 0;
    answerWith(c.answer, &asked);
    QSignalSpy saves(OrvoSceneInfoManager::instance(), &OrvoSceneInfoManager::saveScene);
    addModel();
    ASSERT_TRUE(OrvoSceneInfoManager::instance()->isDirty());

    EXPECT_EQ(window->close(), c.closes);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(saves.count(), c.saveRequests);
    // Both marks must be withdrawn when no save happens. With one left set, a later save could be
    // taken for the one the close was waiting for.
    EXPECT_FALSE(window->closeAfterSave());
    EXPECT_FALSE(OrvoSceneInfoManager::instance()->saveRequested());
    // The rest concerns the rows whose window is still open.
    if (c.closes)
        return;
    window->close();
    EXPECT_EQ(asked, 2) << "a refused or unfinished close must ask again";
}

// Yes requests one save but does not close, because the fixture's save dialog returns an empty
// path. No closes without saving, while Cancel and a closed box do neither. The names become part
// of the test names, where GoogleTest accepts just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswer,
                         ::testing::Values(CloseCase{"Yes_SaveNotFinished", 1, false, 1},
                                           CloseCase{"No", 3, true, 0}, CloseCase{"Cancel", 2, false, 0},
                                           CloseCase{"BoxClosed", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowFixture, YesClosesOnceTheSaveHasFinishedWithoutAskingAgain)
{
    int asked = 0;
    answerWith(1, &asked);
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    // A writer that finishes later, as the real one does on the worker thread.
    QObject::disconnect(sceneInfo, &OrvoSceneInfoManager::saveScene, window->mainWidget(), nullptr);
    // onSaveFinished() is queued and not called directly, so close() returns first and the waiting
    // state can be checked. The workspace's own handler is disconnected before this, or its
    // cancelled dialog would end the request.
    QObject::connect(sceneInfo, &OrvoSceneInfoManager::saveScene, window.get(),
                     [sceneInfo] { QMetaObject::invokeMethod(sceneInfo, [sceneInfo] { sceneInfo->onSaveFinished(); },
                                                             Qt::QueuedConnection); });
    window->show();
    addModel();

    EXPECT_FALSE(window->close());
    // The close was refused for now, but the window remembers to finish it once the save is done.
    EXPECT_TRUE(window->closeAfterSave());
    EXPECT_TRUE(window->isVisible());
    // Delivers the queued onSaveFinished(). It clears the dirty mark, so the window can close
    // without a second question.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(sceneInfo->isDirty());
}

TEST_F(MainWindowFixture, PlainSaveAfterAnAbandonedCloseSaveDoesNotClose)
{
    answerWith(1);
    window->show();
    addModel();
    // Yes is answered, but the dialog is cancelled, so the wish to close must lapse together with
    // the save.
    EXPECT_FALSE(window->close());
    QSignalSpy finished(OrvoSceneInfoManager::instance(), &OrvoSceneInfoManager::saveSceneFinished);
    // A finish that belongs to no pending request must neither emit saveSceneFinished nor close
    // the window.
    OrvoSceneInfoManager::instance()->onSaveFinished();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(window->isVisible());
}

struct TitleCase
{
    const char* name;
    // Value for onloadFileType(): 1 for a project, 2 for model files, 4 for a slice file and -1
    // for nothing loaded.
    int loadedType;
    const char* sceneName;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowTitle : public MainWindowFixture, public ::testing::WithParamInterface<TitleCase>
{
};

TEST_P(WindowTitle, FollowsTheLoadedKind)
{
    const TitleCase& c = GetParam();
    // Gives the rows that must leave the title alone a known text to compare with.
    window->setWindowTitle(QStringLiteral("ORVO Vevazavi"));
    // The kind has to be set before the name arrives, because it decides whether and how the name
    // enters the title.
    window->onloadFileType(c.loadedType);
    window->onSceneNameChanged(QString::fromUtf8(c.sceneName));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
}

// windowTitle() returns the raw text, so the expected title still holds Qt's [*] placeholder. On
// display Qt turns it into an asterisk for a modified window and removes it otherwise; the outer
// pair of brackets is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WindowTitle,
    ::testing::Values(TitleCase{"ModelFilesGetTheStar", 2, "part.stl", "part.stl [[*]]-ORVO Vevazavi"},
                      TitleCase{"ProjectHasNoStar", 1, "job.oprj", "job.oprj-ORVO Vevazavi"},
                      TitleCase{"SliceFileKeepsTitle", 4, "job.ocode", "ORVO Vevazavi"},
                      TitleCase{"NothingLoadedKeepsTitle", -1, "part.stl", "ORVO Vevazavi"},
                      TitleCase{"EmptyNameIgnored", 2, "", "ORVO Vevazavi"}),
    [](const auto& info) { return std::string(info.param.name); });

QStringList g_titleWarnings;

// Qt prints this warning when a window is marked modified while its title has no [*] placeholder.
// Collecting it lets the test fail on what would otherwise be just a line in the log.
void recordTitleWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("setWindowModified")))
        g_titleWarnings << message;
}

// The first load sets a title with its placeholder before the modified mark,
// so Qt has nothing to warn about.
TEST_F(MainWindowFixture, TitleComesFromTheInstanceManager)
{
    g_titleWarnings.clear();
    window->setWindowTitle(QStringLiteral("ORVO Vevazavi"));
    window->onloadFileType(OrvoMainWidget::ModelFiles);
    const QtMessageHandler previous = qInstallMessageHandler(recordTitleWarnings);
    // Nothing calls onSceneNameChanged() by hand here, so the title has to follow from the add
    // itself, and with the file name alone, not its folder.
    addModel(QStringLiteral("/m/gear.stl"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_titleWarnings.isEmpty()) << g_titleWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->windowTitle(), "gear.stl [[*]]-ORVO Vevazavi");
    EXPECT_TRUE(window->isWindowModified());
    // Switching to the slice kind and passing this name must leave the model title as it was.
    window->onloadFileType(OrvoMainWidget::SliceFile);
    window->changeTitleShowName(QStringLiteral("MODELFILE"), false);
    EXPECT_EQ(window->windowTitle(), "gear.stl [[*]]-ORVO Vevazavi");
}

TEST_F(MainWindowFixture, UndoStackKeepsTheLastEightCommands)
{
    QUndoStack* stack = window->mainWidget()->undoStack();
    ASSERT_EQ(manager().undoStack(), stack);
    // Nine pushes onto a limit of eight drop the oldest command, "0", so index 0 then holds "1".
    // The stack owns what is pushed and deletes the dropped command.
    for (int i = 0; i < 9; ++i)
        stack->push(new QUndoCommand(QString::number(i)));
    EXPECT_EQ(stack->count(), 8);
    EXPECT_EQ(stack->text(0), "1");
}

TEST(WorkspaceMetaTypes, NamesResolve)
{
    OrvoMainWidget::registerMetaTypes();
    // Queued calls between threads need argument types that the meta type system knows. fromName()
    // gives an invalid type for a name it cannot resolve.
    for (const char* name : {"QVector<OrvoModelInstance *>", "QVector<bool>", "LoadItemArray",
                             "OrvoModelLoader::ModelInfo", "OrvoModelLoader::SceneInfo", "Profile",
                             "OrvoPrinterProperty", "OrvoModelInstance *", "OrvoDB::OrvoSceneWriteInfo",
                             "SliceInfo", "OrvoFontProperty", "QVector<orvoFontMatrixProperty>*"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
}

TEST(WorkspaceSettings, MarksLogoutUnlessRemembered)
{
    // The invalid QVariant stands for a key that was never written. Its toBool() is false, so a
    // missing key must mark the logout just as an explicit false does.
    for (const QVariant& remembered : {QVariant(), QVariant(false), QVariant(true)}) {
        QSettings settings;
        // Clears the whole group, including the logout mark left by the round before. Otherwise
        // the last round, which expects no mark, would find the old one.
        settings.remove(QStringLiteral("USERINFO"));
        if (remembered.isValid())
            settings.setValue(QStringLiteral("USERINFO/isRemeber"), remembered);
        settings.sync();
        OrvoMainWindow window;
        window.init();
        QSettings after;
        EXPECT_EQ(after.contains(QStringLiteral("USERINFO/logout")), !remembered.toBool()) << remembered.toString().toStdString();
    }
}

TEST_F(MainWindowFixture, LoaderRunsOnTheWorkerThreadInRequestOrder)
{
    OrvoMainWidget* workspace = window->mainWidget();
    OrvoModelLoader* loader = workspace->modelLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(workspace->workThread()->isRunning());
    EXPECT_EQ(loader->thread(), workspace->workThread());

    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("loads"));
    // Much larger than the cube requested next, so results in request order show that the short
    // load does not overtake the long one.
    const QString big = MeshFileHelpers::writeFile(
        dir, QStringLiteral("big.stl"), MeshFileHelpers::binaryStl(MeshFileHelpers::sphereFacets(20000)));
    const QString small = MeshFileHelpers::writeFile(dir, QStringLiteral("small.stl"),
                                                     MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets()));
    QSignalSpy loaded(loader, &OrvoModelLoader::loadModelFinished);
    QSignalSpy kinds(workspace, &OrvoMainWidget::loadFileType);
    Q_EMIT workspace->readModelFiles({big}, false);
    Q_EMIT workspace->readModelFiles({small}, false);
    ASSERT_TRUE(loaded.wait(30000));
    // wait() returns after a further emission, and both results may have come by then. Waiting
    // again with nothing left to arrive would run out after 30 seconds and fail.
    if (loaded.count() < 2) {
        ASSERT_TRUE(loaded.wait(30000));
    }
    ASSERT_EQ(loaded.count(), 2);
    const auto first = loaded.at(0).at(0).value<OrvoModelLoader::ModelInfo>();
    const auto second = loaded.at(1).at(0).value<OrvoModelLoader::ModelInfo>();
    ASSERT_EQ(first._items.size(), 1);
    ASSERT_EQ(second._items.size(), 1);
    EXPECT_TRUE(first._items[0]._name.contains(QStringLiteral("big")));
    EXPECT_TRUE(second._items[0]._name.contains(QStringLiteral("small")));
    // The widget hears of each finished load through a queued call on the GUI
    // thread, so the second announcement may still be waiting in the queue.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return kinds.count() >= 2; }, 30000)) << kinds.count();
    ASSERT_EQ(kinds.count(), 2);
    EXPECT_EQ(kinds.at(0).at(0).value<OrvoMainWidget::loadedFileType>(), OrvoMainWidget::ModelFiles);
}

TEST_F(MainWindowFixture, ClosingDuringALoadStopsTheWorkerWithinTheBound)
{
    OrvoMainWidget* workspace = window->mainWidget();
    // A QPointer turns null when its object is deleted, so it can still be asked about the loader
    // after the teardown.
    QPointer<OrvoModelLoader> loader = workspace->modelLoader();
    QList<QPointer<QObject>> workers;
    for (QObject* worker : workspace->workThreadWorkers())
        workers << QPointer<QObject>(worker);
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("teardown"));
    const QString big = MeshFileHelpers::writeFile(
        dir, QStringLiteral("huge.stl"), MeshFileHelpers::binaryStl(MeshFileHelpers::sphereFacets(400000)));
    int results = 0;
    QObject counter;
    // counter lives on the GUI thread, so results from the worker are queued to it and the count
    // changes only when this thread handles events. It does not belong to the window and can still
    // receive after the window is gone.
    QObject::connect(loader.data(), &OrvoModelLoader::loadModelFinished, &counter, [&results] { ++results; });
    Q_EMIT workspace->readModelFiles({big}, false);
    QThread::msleep(100);  // let the load get under way

    QElapsedTimer clock;
    clock.start();
    window.reset();  // the teardown ends the process if the wait runs out
    EXPECT_LT(clock.elapsed(), OrvoMainWidget::kTeardownWaitMs);
    EXPECT_TRUE(loader.isNull()) << "the loader goes with the thread";
    for (const QPointer<QObject>& worker : workers)
        EXPECT_TRUE(worker.isNull()) << "every worker of the thread is gone after the teardown";
    // A result posted just before the stop could still sit in the queue. Handling the events below
    // must not raise the count taken here.
    const int atTeardown = results;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(results, atTeardown) << "nothing may arrive from the stopped worker";
}

}  // namespace

namespace {

// Changes mark the scene, saving clears it; hidden models still count, so
// closing with every model hidden asks to save.
TEST_F(MainWindowFixture, SceneStateFollowsEditsAndCountsHiddenModels)
{
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    addModel();
    EXPECT_TRUE(sceneInfo->isDirty()) << "an add";
    // Reports a finished save without writing a file. The mark is cleared by it, so the next edit
    // has to set it again on its own.
    sceneInfo->onSaveFinished();
    EXPECT_FALSE(sceneInfo->isDirty()) << "a save";
    manager().moveTo(QVector3D(5, 0, 0));
    EXPECT_TRUE(sceneInfo->isDirty()) << "a move";
    sceneInfo->onSaveFinished();
    manager().dragMoveSelection(1.0f, 0.0f);
    EXPECT_TRUE(sceneInfo->isDirty()) << "an arrow nudge";
    // After this hasInstances() is false although the model is hidden and not deleted, so the
    // prompt cannot depend on visible models.
    manager().hideInstancesWithUndo(manager().instances());
    ASSERT_FALSE(manager().hasInstances());
    EXPECT_TRUE(sceneInfo->isDirty()) << "every model hidden";
    int asked = 0;
    answerWith(2, &asked);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 1) << "the save question comes";
}

// The workspace registers the four side panels and runs the duplicate
// panel's count as that many duplications, one undo step each.
TEST_F(MainWindowFixture, SidePanelsAreRegisteredAndTheCopyCountRunsThatOften)
{
    for (const char* name : {"OrvoPositionWin", "OrvoRotation", "OrvoSizeSetWin", "OrvoCopyUI"}) {
        // The cast goes sideways from the widget to the delegate interface. It gives null both
        // when no child has this name and when the child does not implement the interface.
        auto* panel = dynamic_cast<OrvoUIDelegate*>(window->findChild<QWidget*>(QLatin1String(name)));
        ASSERT_TRUE(panel) << name;
        EXPECT_TRUE(manager().hasUIDelegate(panel)) << name;
    }
    addModel();
    QUndoStack* stack = manager().undoStack();
    ASSERT_TRUE(stack);
    // Taken after the add, so a step pushed by the add itself does not disturb the comparison.
    const int before = stack->index();
    auto* copyPanel = window->findChild<QWidget*>(QStringLiteral("OrvoCopyUI"));
    auto* count = copyPanel->findChild<QSpinBox*>(QStringLiteral("spinBox"));
    count->setValue(3);
    copyPanel->findChild<QPushButton*>(QStringLiteral("btn_Copy"))->click();
    EXPECT_EQ(manager().instanceRecordList().size(), 4);
    // An undo limit of 0 means no limit. Otherwise each push beyond the limit drops the oldest
    // command and the index stays at the limit: with 8 allowed, a start at 1 ends at 4, but a
    // start at 6 ends at 8 and not 9.
    const int limit = stack->undoLimit();
    EXPECT_EQ(stack->index(), limit > 0 ? std::min(before + 3, limit) : before + 3);
    // One undo takes back a single copy, so four models become three and not one.
    stack->undo();
    EXPECT_EQ(manager().instanceRecordList().size(), 3);
}

}  // namespace
