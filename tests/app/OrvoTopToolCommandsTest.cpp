// The file and edit buttons of the top tool bar and the menu's Delete,
// clicked on a real workspace, and the tool texts after a language change.
#include "../instances/InstancesTestHelpers.h"
#include "ProjectFixtures.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoOperationModes.h"
#include "core/OrvoSaveDialog.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "dental/OrvoDentalWin.h"
#include "dental/OrvoScanDentalModelReapairForm.h"
#include "dental/OrvoText3dModelInstance.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "view/OrvoWorldView.h"
#include "core/OrvoEventHub.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoSTLExport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QThread>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

// Drives a real main window through its buttons, actions and key events, and checks the outcome in
// the scene, in files and in the dialogs shown. The fixture answers save dialogs and message boxes
// through callbacks: they record what was shown in asked and boxes, and reply with answer and
// choice, so a test sets those two before the step that asks. Writes and loads finish later
// through the event loop, so results are read after waitUntilIdle or a similar wait. The instance
// manager is shared by the tests, which is why TearDown empties it.
struct Asked
{
    QString caption;
    QString filter;
};

class TopToolCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reply is read when the dialog is asked for, so a test can change answer between two
        // clicks. Left empty, as it is at the start of a test, it acts as a cancelled dialog.
        OrvoSaveDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString& filter) {
            asked.push_back({caption, filter});
            return answer;
        });
        // The texts of all labels are joined with a bar into one string, so a test can search for
        // a title or a message without knowing which label holds it.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            boxes.push_back(texts.join(QLatin1Char('|')).toStdString());
            return choice;
        });
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1280, 800);
        window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The manager outlives the window, so records and scene path left here would show up in
        // the next test. Both are cleared while the window still exists.
        manager().removeInstances(manager().instanceRecordList());
        manager().setSceneFileName(QString());
        window.reset();
        // Both callbacks capture this fixture and must be gone before it is destroyed. They stay
        // until the window has been torn down, so a dialog raised on the way would still be
        // answered.
        OrvoSaveDialog::setAsker({});
        OrvoMessageBox::setAnswerProvider({});
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }
    QPushButton* button(const char* name) const { return workspace()->toolBars()->button(QLatin1String(name)); }
    bool busy() const { return workspace()->jobUiStates()->jobRunning(); }

    // Two models through the undo stack, the second one selected, as a load
    // leaves them.
    void addTwoModels()
    {
        manager().addInstancesWithUndo(
            {InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(5, 5, 5)), QStringLiteral("/m/a.stl")),
             InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(6, 6, 6)), QStringLiteral("/m/b.stl"))},
            false);
        manager().selectOnlyWithUndo(manager().instances().last());
        // No load job ran, so the step that follows a job is called by hand before a test looks at
        // which buttons are enabled.
        workspace()->enableWorkspaceAfterJob();
        QCoreApplication::processEvents();
    }

    // Runs the loop until the workspace has left its busy state.
    bool waitUntilIdle()
    {
        QElapsedTimer clock;
        clock.start();
        // Events have to be processed here, because the end of a job reaches the workspace through
        // this thread's loop; sleeping alone would leave it busy. With no job running it returns
        // true at once, and after 10 s it gives up with false.
        while (busy() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return !busy();
    }

    // Files in the folder other than the project.
    static bool otherFileIn(const QString& dir, const QString& project)
    {
        // Hidden files are listed too, so a temporary file with a leading dot also counts as a
        // leftover.
        const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n != project; });
    }

    // One entry for each save dialog, in the order shown; its size tells whether a step asked at
    // all.
    std::vector<Asked> asked;
    QString answer;
    int choice = 1;  // what every box answers: 1 Yes, 3 No, 0 closed
    std::vector<std::string> boxes;  // the label texts of each box shown
    std::unique_ptr<OrvoMainWindow> window;
};

// Goes through three saves in a row: a cancelled dialog, a good path and a path that cannot be
// written. The counts in asked, writes and boxes build up across them, so the order of the steps
// matters.
TEST_F(TopToolCommands, SaveWritesTheProjectAndAFailedWriteSaysWhyAndLeavesTheSceneChanged)
{
    addTwoModels();
    ASSERT_TRUE(button("TopToolSave")->isEnabled());
    // This signal hands the request to the writer, so a count of zero proves that no write was
    // started, not merely that no file appeared.
    QSignalSpy writes(workspace(), &OrvoMainWidget::writeSceneFile);

    button("TopToolSave")->click();  // cancelled dialog
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Save"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Orvo Project (*.oprj)"));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(busy());

    QTemporaryDir dir;
    // The name is given without a suffix: "scene" has to come back as "scene.oprj" in the request,
    // in the scene path and on disk.
    answer = dir.filePath(QStringLiteral("scene"));
    button("TopToolSave")->click();
    ASSERT_EQ(writes.count(), 1);
    const QString written = dir.filePath(QStringLiteral("scene.oprj"));
    const OrvoDB::OrvoSceneWriteInfo request = writes.at(0).at(0).value<OrvoDB::OrvoSceneWriteInfo>();
    EXPECT_EQ(request.path, written) << "the suffix that opening goes by is added";
    ASSERT_EQ(request.instances.size(), 2);
    EXPECT_EQ(request.instances[0].path, QStringLiteral("/m/a.stl"));
    EXPECT_EQ(manager().scenePath(), written);
    EXPECT_TRUE(busy()) << "the scene is not edited while it is written";
    // Called directly while the first write is still running. It must send no second request and
    // show a box instead, which is the one checked for "busy" below.
    workspace()->sceneSave();
    EXPECT_EQ(writes.count(), 1) << "one write at a time";
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QFileInfo(written).isFile());
    EXPECT_FALSE(OrvoSceneInfoManager::instance()->isDirty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("busy"), std::string::npos) << boxes[0];

    // The first save left the scene clean. This move changes it again, so the last check shows
    // that a failed write does not clear the changed state.
    manager().moveTo(QVector3D(40, 0, 0));
    // The folder "missing" is never created, so the file cannot be written there.
    answer = dir.filePath(QStringLiteral("missing/scene.oprj"));
    button("TopToolSaveAs")->click();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(boxes.size(), 2u) << "a failed write is not a silent success";
    EXPECT_NE(boxes[1].find("File Error"), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("could not be saved"), std::string::npos) << boxes[1];
    EXPECT_TRUE(OrvoSceneInfoManager::instance()->isDirty());
}

// The count of dialogs goes 1, 1, 2: the first save has no path, the second finds its file and
// writes in place, and the third has a path whose file was removed. A remembered path alone is not
// enough to skip the dialog.
TEST_F(TopToolCommands, SaveAsksAgainWhenTheProjectFileIsGone)
{
    addTwoModels();
    QTemporaryDir dir;
    answer = dir.filePath(QStringLiteral("scene.oprj"));
    workspace()->sceneSave();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(asked.size(), 1u);
    workspace()->sceneSave();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(asked.size(), 1u) << "a scene with its file is saved in place";
    QFile::remove(answer);
    workspace()->sceneSave();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(TopToolCommands, ACancelledWriteKeepsTheSceneChangedAndTheOldFile)
{
    QTemporaryDir dir;
    answer = dir.filePath(QStringLiteral("scene.oprj"));
    addTwoModels();
    workspace()->sceneSave();
    ASSERT_TRUE(waitUntilIdle());
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These bytes are the reference for the end of the test: the cancelled write goes to the same
    // path and must leave them as they are.
    const QByteArray old = file.readAll();
    file.close();

    // A model large enough that its write is still running when cancelled.
    manager().addInstancesWithUndo(
        {InstancesTest::makeRecord(ProjectFixtures::instanceOf(MeshFileHelpers::sphereMesh(2000000, 20)),
                                   QStringLiteral("/m/ball.stl"))},
        false);
    workspace()->enableWorkspaceAfterJob();
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    QSignalSpy closed(sceneInfo, &OrvoSceneInfoManager::saveSceneFinished);
    // The first save may have left a percentage in the shared progress bar. Resetting it keeps the
    // wait below from passing before the new write has reported anything.
    OrvoProgressBar::instance()->setInfo(QString(), 0);
    // The scene already has its file, so this starts writing without a dialog. It also leaves a
    // close pending, which is what the closed spy watches.
    sceneInfo->requestSave();
    // Cancelled once the write reports progress, that is while it runs.
    ASSERT_TRUE(TestEnvironment::waitFor([] { 
        const int percent = OrvoProgressBar::instance()->value();
        return percent > 0 && percent < 100;
    }, 20000));
    workspace()->cancelAllJobs();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(closed.count(), 0) << "a cancelled save closes nothing";
    EXPECT_TRUE(sceneInfo->isDirty());
    EXPECT_EQ(manager().instances().size(), 3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Besides the old content being intact, no partly written file may stay next to it.
    EXPECT_FALSE(otherFileIn(dir.path(), QStringLiteral("scene.oprj")));
}

TEST_F(TopToolCommands, SaveAsAlwaysAsksAndNothingIsAskedForAnEmptyScene)
{
    button("TopToolSaveAs")->click();
    workspace()->sceneSave();
    EXPECT_TRUE(asked.empty()) << "an empty scene has nothing to save";

    addTwoModels();
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.oprj"));
    // An empty file is enough to make the path exist. A plain save would now write in place, so a
    // dialog can only come from Save as.
    QFile(existing).open(QIODevice::WriteOnly);
    manager().setSceneFileName(existing);
    button("TopToolSaveAs")->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Save as"));
    EXPECT_TRUE(waitUntilIdle());
}

// The close prompt asks for a save; a save that never starts or that fails
// drops the request, so neither this nor a later plain save closes the window.
TEST_F(TopToolCommands, AClosePendingOnASaveIsCalledOffWhenTheSaveDoesNotHappen)
{
    addTwoModels();
    OrvoSceneInfoManager* sceneInfo = OrvoSceneInfoManager::instance();
    QSignalSpy closed(sceneInfo, &OrvoSceneInfoManager::saveSceneFinished);
    QSignalSpy abandoned(sceneInfo, &OrvoSceneInfoManager::saveSceneAbandoned);

    // With answer still empty the request is dropped inside this call, so the counters can be read
    // without waiting.
    sceneInfo->requestSave();  // dialog cancelled
    EXPECT_EQ(abandoned.count(), 1);
    EXPECT_FALSE(sceneInfo->saveRequested());

    QTemporaryDir dir;
    answer = dir.filePath(QStringLiteral("missing/scene.oprj"));
    // Here the dialog is accepted and the failure comes from the write itself, so the second
    // abandon is only visible after the wait.
    sceneInfo->requestSave();  // the write fails
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(abandoned.count(), 2);
    EXPECT_FALSE(sceneInfo->saveRequested());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TopToolCommands, ExportAsksForAnStlFileAndEndsTheBusyStateWithTheExport)
{
    addTwoModels();
    // addTwoModels leaves the second model selected, so the selection has to be cleared to reach
    // the case with nothing to export.
    manager().clearSelectionWithUndo();
    workspace()->exportSTL();
    EXPECT_TRUE(asked.empty()) << "nothing selected, nothing to export";

    manager().selectOnlyWithUndo(manager().instances().first());
    QCoreApplication::processEvents();
    ASSERT_TRUE(button("TopToolExportSTL")->isEnabled());
    QTemporaryDir dir;
    answer = dir.filePath(QStringLiteral("part.stl"));
    button("TopToolExportSTL")->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Export STL"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("STL Files(*.stl)"));
    EXPECT_EQ(workspace()->stlExport()->fileName(), answer);
    ASSERT_TRUE(waitUntilIdle());
    // Waits for the export itself as well as for the busy state, so it has ended before the
    // temporary folder is removed.
    EXPECT_TRUE(workspace()->stlExport()->wait(5000));
    EXPECT_EQ(manager().instances().size(), 2);
}

TEST_F(TopToolCommands, DeleteTakesTheSelectionAsOneUndoStepOutsideTheSupportAndLabelModes)
{
    addTwoModels();
    OrvoModelInstance* kept = manager().instances().first();
    QAction* remove = workspace()->toolBars()->deleteAction();
    ASSERT_EQ(remove->text(), QStringLiteral("Delete"));
    QUndoStack* stack = workspace()->undoStack();

    // The casts give the list a single element type next to the plain 8. In these modes the action
    // must leave both models in place, although one is selected.
    for (int mode : {int(OrvoOperationModes::SUPPORTEDIT_MODE), int(OrvoOperationModes::TEXT_MODE), 8}) {
        workspace()->onlyChangeOperationMode(mode);
        remove->trigger();
        EXPECT_EQ(manager().instances().size(), 2) << "mode " << mode;
    }
    workspace()->onlyChangeOperationMode(OrvoOperationModes::NONE_MODE);

    // Taken after the mode changes, so that only the delete is measured: one step more after the
    // first trigger and none after the second.
    const int steps = stack->count();
    remove->trigger();
    ASSERT_EQ(manager().instances(), QList<OrvoModelInstance*>{kept});
    EXPECT_EQ(stack->count(), steps + 1);
    remove->trigger();  // nothing selected now
    EXPECT_EQ(stack->count(), steps + 1) << "an empty delete is no undo step";
    stack->undo();
    EXPECT_EQ(manager().instances().size(), 2);
}

TEST_F(TopToolCommands, NewOnAnEmptySceneClearsWithoutAsking)
{
    addTwoModels();
    // This removal bypasses the undo stack, so the scene is empty while the steps from adding the
    // models remain. New then has something to clear but nothing to ask about.
    manager().removeInstances(manager().instanceRecordList());
    ASSERT_GT(workspace()->undoStack()->count(), 0);
    button("TopToolNew")->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(workspace()->undoStack()->count(), 0);
}

// Answering No starts no write, so scene, undo stack and path are checked straight after the click
// without waiting.
TEST_F(TopToolCommands, NewAnsweredNoEmptiesSceneUndoAndPath)
{
    addTwoModels();
    manager().setSceneFileName(QStringLiteral("/p/old.oprj"));
    choice = 3;
    button("TopToolNew")->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Would you like to save current project?"), std::string::npos) << boxes[0];
    EXPECT_TRUE(manager().instances().isEmpty());
    EXPECT_EQ(workspace()->undoStack()->count(), 0);
    EXPECT_TRUE(manager().scenePath().isEmpty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(TopToolCommands, NewAnsweredYesSavesFirstAndClearsAfterTheWrite)
{
    addTwoModels();
    QTemporaryDir dir;
    answer = dir.filePath(QStringLiteral("kept.oprj"));
    button("TopToolNew")->click();
    ASSERT_EQ(asked.size(), 1u) << "a scene never saved asks for its path";
    // Checked between the click and the wait, while the write is pending. Clearing must wait for
    // the write to succeed, or a failed save would lose the models.
    EXPECT_EQ(manager().instances().size(), 2) << "cleared only once written";
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(manager().instances().isEmpty());
    EXPECT_TRUE(QFileInfo(answer).isFile());

    // Yes, then a cancelled dialog: nothing is cleared.
    addTwoModels();
    // The first New also dropped the scene path, so saving has to ask again, and the empty answer
    // now cancels it. The models just added must survive.
    answer.clear();
    button("TopToolNew")->click();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(manager().instances().size(), 2);
}

// Every text of one context (of all contexts without one) comes back in capitals.
class ShoutingTranslator : public QTranslator
{
public:
    explicit ShoutingTranslator(const char* onlyContext = nullptr) : m_onlyContext(onlyContext) {}
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string tells Qt that this translator has no entry, so the lookup falls back to
        // the source text. That keeps other contexts unchanged.
        if (m_onlyContext && QLatin1String(context) != QLatin1String(m_onlyContext))
            return QString();
        return QString::fromUtf8(source).toUpper();
    }
    // A QTranslator without a loaded file reports itself empty, and installTranslator returns
    // false for an empty one. This one makes its texts in code, so it has to say otherwise.
    bool isEmpty() const override { return false; }

private:
    // Null means every context. Only the pointer is kept, so the string must outlive the
    // translator; the tests pass a literal.
    const char* m_onlyContext;
};

TEST_F(TopToolCommands, ToolTextsFollowTheLanguageThroughTheRetranslation)
{
    ShoutingTranslator translator("OrvoMainWidget");
    QCoreApplication::installTranslator(&translator);
    // The translator is already installed, yet the tool bar must keep its old text, because only
    // the scope named here is retranslated.
    workspace()->retranslateTextSecondHalf(QStringLiteral("Position"));
    EXPECT_EQ(button("TopToolNew")->text(), QStringLiteral("New")) << "a panel's scope leaves the tool bars";

    workspace()->retranslateTextSecondHalf(QStringLiteral("ALL"));
    EXPECT_EQ(button("TopToolNew")->text(), QStringLiteral("NEW"));
    EXPECT_EQ(button("LeftToolScanDentalReapair")->text(), QStringLiteral("SCAN TO MODEL"));
    EXPECT_EQ(button("LeftToolSize")->toolTip(), QStringLiteral("SIZE"));
    EXPECT_EQ(button("LeftToolLogin")->toolTip(), QStringLiteral("LOGIN"));
    EXPECT_EQ(workspace()->toolBars()->deleteAction()->text(), QStringLiteral("DELETE"));
    EXPECT_EQ(workspace()->texts().repairFailed, QStringLiteral("REPAIR FAILED. PLEASE TRY ANOTHER POSITION."));
    EXPECT_TRUE(button("TopToolLineV1")->text().isEmpty());

    // Removing the translator does not change texts already set, so the second pass is needed to
    // bring the source texts back.
    QCoreApplication::removeTranslator(&translator);
    workspace()->retranslateTextSecondHalf(QStringLiteral("ALL"));
    EXPECT_EQ(button("TopToolRepair")->text(), QStringLiteral("Repair"));
    EXPECT_EQ(workspace()->toolBars()->instanceActions().first()->text(), QStringLiteral("To Platform"));
}

// A key press as the main window hands it on.
void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The event lives on the stack and its pointer is valid only during the emit, so receivers
    // must deal with the key before returning.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    Q_EMIT OrvoEventHub::instance()->keyPressed(&event);
}

TEST_F(TopToolCommands, HotKeysActOnTheSceneInTableOrder)
{
    addTwoModels();
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    pressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(manager().selectedRecords().size(), 2) << "Ctrl+A selects all";
    pressKey(Qt::Key_A, ctrlShift);
    EXPECT_TRUE(manager().selectedRecords().isEmpty()) << "Ctrl+Shift+A clears the selection";
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(manager().selectedRecords().size(), 2) << "Ctrl+Z undoes the clear";
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(manager().selectedRecords().isEmpty()) << "Ctrl+Y redoes it";

    pressKey(Qt::Key_A, Qt::ControlModifier);
    // Both models are selected at this point, so their survival comes from the mode and not from
    // an empty selection.
    workspace()->onlyChangeOperationMode(OrvoOperationModes::TEXT_MODE);
    pressKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(manager().instances().size(), 2) << "letters delete their own selection in text mode";
    workspace()->onlyChangeOperationMode(OrvoOperationModes::NONE_MODE);
    // The index is the position in the undo history, not its length. Taken after the mode change,
    // it must rise by exactly one even though two models go.
    const int undoSteps = workspace()->undoStack()->index();
    pressKey(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(manager().instances().isEmpty()) << "Delete takes any modifiers";
    EXPECT_EQ(workspace()->undoStack()->index(), undoSteps + 1) << "one undo step for the whole selection";
}

TEST_F(TopToolCommands, CombinationsWinOverLetterKeysAndHiddenWorkspacesIgnoreKeys)
{
    addTwoModels();
    QPushButton* rotate = button("LeftToolRot");
    ASSERT_TRUE(rotate->isEnabled());
    QSignalSpy rotateClicks(rotate, &QPushButton::clicked);
    pressKey(Qt::Key_R, Qt::ControlModifier);  // the right camera preset
    EXPECT_EQ(rotateClicks.count(), 0);
    pressKey(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(rotateClicks.count(), 1);

    QPushButton* size = button("LeftToolSize");
    QSignalSpy sizeClicks(size, &QPushButton::clicked);
    // The start state is not assumed. The key has to act like a mouse click: one clicked signal
    // carrying the new checked state, and the button left in that state.
    const bool wasChecked = size->isChecked();
    pressKey(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(sizeClicks.count(), 1);
    EXPECT_EQ(sizeClicks.at(0).at(0).toBool(), !wasChecked);
    EXPECT_EQ(size->isChecked(), !wasChecked);

    QSignalSpy saves(workspace(), &OrvoMainWidget::writeSceneFile);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1u) << "Ctrl+S saves, it does not toggle the size tool";
    EXPECT_EQ(sizeClicks.count(), 1);

    // One model is still selected from addTwoModels. Had Ctrl+A been taken, the count would be 2
    // instead of 1.
    window->hide();
    pressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(manager().selectedRecords().size(), 1) << "a hidden workspace takes no keys";
}

TEST_F(TopToolCommands, EveryOperationPanelTakesTheNewLanguage)
{
    ShoutingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    workspace()->retranslateTextSecondHalf(QStringLiteral("ALL"));
    // One known button text stands for each panel. Its buttons are searched at any depth, so the
    // check does not depend on the layout.
    const struct
    {
        const char* panel;
        QWidget* widget;
        QString text;
    } rows[] = {
        {"support", workspace()->supportPanel(), QStringLiteral("GENERATE")},
        {"scan repair", workspace()->scanRepairPanel(), QStringLiteral("REPAIR")},
        {"dental", workspace()->dentalPanel(), QStringLiteral("AUTO ARRANGE")},
    };
    for (const auto& row : rows) {
        QStringList texts;
        for (const QAbstractButton* b : row.widget->findChildren<QAbstractButton*>())
            texts << b->text();
        EXPECT_TRUE(texts.contains(row.text)) << row.panel << ": " << texts.join(QLatin1Char(',')).toStdString();
    }
    QCoreApplication::removeTranslator(&translator);
    workspace()->retranslateTextSecondHalf(QStringLiteral("ALL"));
}

TEST_F(TopToolCommands, CurrentViewBecomesTheParentOfTheLabelProgress)
{
    // Cleared first so that a parent set earlier cannot satisfy the check.
    workspace()->text3d()->setProgressParent(nullptr);
    workspace()->onSetCurrentView();
    QElapsedTimer clock;
    clock.start();
    // The loop only sleeps and processes no events, so the new parent has to arrive without the
    // help of this thread's event loop.
    while (workspace()->text3d()->progressParent() == nullptr && clock.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_EQ(workspace()->text3d()->progressParent(), static_cast<QObject*>(workspace()->worldView()));
}

}  // namespace

namespace {

// A project of one cube placed twice, the copy mirrored and moved.
QString writeTwoCubeProject(const QString& dir)
{
    // The opening test relies on these values: the first cube at (-20, 0, 0), and the second at
    // (25, 5, 0) with the X mirror flag.
    const auto cube = ProjectFixtures::instanceOf(MeshFileHelpers::cubeMesh(), QVector3D(-20, 0, 0));
    const auto copy = ProjectFixtures::copyOf(cube, QVector3D(25, 5, 0));
    copy->setMirrorFlags(OrvoModelInstance::MirrorX);
    OrvoDB::OrvoSceneWriteInfo info;
    info.path = dir + QStringLiteral("/cubes.oprj");
    info.instances = {ProjectFixtures::objectOf(cube, QStringLiteral("/m/cube.stl")),
                      ProjectFixtures::objectOf(copy, QStringLiteral("/m/cube.stl"))};
    // An ASSERT macro returns without a value and cannot be used in a function returning a string,
    // so a failed write is recorded here and the path is still returned.
    EXPECT_TRUE(ProjectFixtures::writeProject(info));
    return info.path;
}

TEST_F(TopToolCommands, OpeningAProjectOverAChangedSceneAsksFirst)
{
    QTemporaryDir dir;
    const QString project = writeTwoCubeProject(dir.path());
    addTwoModels();

    choice = 0;  // the box closed: nothing is opened, nothing cleared
    workspace()->openFiles({project}, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(manager().instances().size(), 2);
    EXPECT_TRUE(manager().scenePath().isEmpty());

    choice = 3;  // No: cleared and opened at once
    workspace()->openFiles({project}, false);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(manager().instances().size(), 2);
    EXPECT_EQ(manager().scenePath(), project);
    EXPECT_EQ(manager().instances()[1]->getPosition(), QVector3D(25, 5, 0));
    EXPECT_EQ(manager().instances()[1]->getMirrorFlags(), int(OrvoModelInstance::MirrorX));
    EXPECT_EQ(manager().instanceRecordList()[0]->sourcePath, QStringLiteral("/m/cube.stl"));
    EXPECT_FALSE(OrvoSceneInfoManager::instance()->isDirty());

    // Yes: the scene goes to its own file first, then the project opens.
    manager().removeInstances(manager().instanceRecordList());
    // The scene path now names the project opened above. Without clearing it, the save after Yes
    // would go to that file instead of asking for a new one.
    manager().setSceneFileName(QString());
    addTwoModels();
    choice = 1;
    answer = dir.filePath(QStringLiteral("before.oprj"));
    workspace()->openFiles({project}, false);
    // Save and load follow each other, and the workspace may be idle between them. Waiting for the
    // path to become the project's as well makes sure the second job is done.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !busy() && manager().scenePath() == project; }, 20000));
    EXPECT_TRUE(QFileInfo(answer).isFile());
    EXPECT_EQ(manager().instances().size(), 2);
    EXPECT_EQ(manager().instances()[0]->getPosition(), QVector3D(-20, 0, 0));

    // A damaged project is refused with its name and leaves the scene alone.
    QFile damaged(dir.filePath(QStringLiteral("damaged.oprj")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QFile whole(project);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Only the first 300 bytes are copied, which leaves a file that starts like a project but
    // breaks off.
    damaged.write(whole.readAll().left(300));
    damaged.close();
    choice = 0;
    // With the scene emptied there is no reason to ask about saving, and the earlier prompts are
    // dropped from boxes next. The single box counted below is therefore the error.
    manager().removeInstances(manager().instanceRecordList());
    boxes.clear();
    workspace()->openFiles({damaged.fileName()}, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(manager().instances().isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("File Error"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("damaged.oprj"), std::string::npos) << boxes[0];
}

}  // namespace
