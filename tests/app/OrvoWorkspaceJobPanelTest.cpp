// The built workspace around its job panel, slice preview and account
// buttons: what an SLC import, a written slice file, a slide of the panel, the
// cloud printer list and the relays of the tools leave behind.
#include "common/TestEnvironment.h"
#include "common/CaseNames.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "network/OrvoLoginWindow.h"
#include "network/OrvoUserInfoDlg.h"
#include "network/User.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/OrvoSliceView.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return TestEnvironment::waitFor(done, ms);
}

// Builds and shows a whole main window for each test and records its message boxes. Most tests
// emit a component's signal by hand or call a slot, then look at what the other parts of the
// window did.
class WorkspaceJobPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        // Removing the group drops every entry below it, so no user name or logout mark from an
        // earlier test is present when the window is built.
        QSettings().remove(QStringLiteral("USERINFO"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->resize(1200, 800);
        window->show();
        workspace = window->mainWidget();
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            // The title comes first, then one entry per label, so tests can match a whole title or
            // a whole text.
            QStringList texts{box.windowTitle()};
            for (QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            boxes << texts;
            return 1;
        });
    }

    void TearDown() override
    {
        OrvoMessageBox::setAnswerProvider({});
        // The user is a singleton and would stay signed in for the next test. The stored entries
        // are removed afterwards, so anything the sign-out may have written goes too.
        User::instance().signOut();
        QSettings().remove(QStringLiteral("USERINFO"));
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
    }

    RightTools* panel() const { return workspace->jobPanel(); }
    OrvoSliceView* preview() const { return workspace->sliceView(); }
    QPushButton* button(const char* name) const
    {
        return workspace->toolBars()->button(QString::fromLatin1(name));
    }
    OrvoLoginWindow* loginWindow() const { return window->findChild<OrvoLoginWindow*>(); }
    // Asks whether the widget would be visible if the window were, so a hidden parent in between
    // counts as hidden, while the state of the window itself does not matter.
    bool shown(QWidget* w) const { return w->isVisibleTo(window.get()); }

    std::unique_ptr<OrvoMainWindow> window;
    // Owned by the window and valid only as long as it is.
    OrvoMainWidget* workspace = nullptr;
    QList<QStringList> boxes;
};

TEST_F(WorkspaceJobPanel, AnSlcImportShowsThePreviewReadyToSaveAndSend)
{
    QSignalSpy menus(workspace, &OrvoMainWidget::menuBarEnabled);
    QSignalSpy bar(workspace, &OrvoMainWidget::setMainWindowToolBarVisible);
    QSignalSpy send(panel(), &RightTools::sendSliceBtnEnabled);
    // Switched on first, so that finding it off below is the import's doing.
    panel()->setSlicingBtnEnabled(true);
    // The signal is emitted by hand and no SLC file is read. The checks follow at once, without
    // waiting for events.
    Q_EMIT preview()->loadSLCFinished(0.05f, 120.0f);

    EXPECT_TRUE(shown(preview()));
    EXPECT_FALSE(shown(workspace->viewArea()));
    EXPECT_FALSE(shown(workspace->toolBars()->leftFrame()));
    ASSERT_EQ(menus.count(), 1);
    EXPECT_FALSE(menus.at(0).at(0).toBool()) << "the file entries go";
    EXPECT_TRUE(menus.at(0).at(1).toBool());
    ASSERT_EQ(bar.count(), 1);
    EXPECT_FALSE(bar.at(0).at(0).toBool());
    // Slicing makes no sense for an import that is sliced already, while saving it and going back
    // do.
    EXPECT_FALSE(panel()->form()->pushButton_slice->isEnabled());
    EXPECT_TRUE(panel()->form()->pushButton_saveSlice->isEnabled());
    EXPECT_TRUE(panel()->form()->pushButton_return->isEnabled());
    ASSERT_EQ(send.count(), 1);
    EXPECT_TRUE(send.at(0).at(0).toBool());

    // Back from the import: the 3D view again, nothing left to save or send.
    panel()->on_pushButton_return_clicked();
    EXPECT_FALSE(shown(preview()));
    EXPECT_TRUE(shown(workspace->viewArea()));
    EXPECT_TRUE(shown(workspace->toolBars()->leftFrame()));
    EXPECT_FALSE(panel()->form()->pushButton_slice->isEnabled()) << "an empty scene has nothing to slice";
    EXPECT_FALSE(panel()->form()->pushButton_saveSlice->isEnabled());
    EXPECT_FALSE(panel()->form()->pushButton_return->isEnabled());
}

TEST_F(WorkspaceJobPanel, AReadSliceFileShowsThePreviewWithTheModelListOff)
{
    QSignalSpy menus(workspace, &OrvoMainWidget::menuBarEnabled);
    QSignalSpy bar(workspace, &OrvoMainWidget::setMainWindowToolBarVisible);
    // An empty result is enough, since the test looks only at how the window reacts to the signal.
    Q_EMIT preview()->loadOcodeFinished(SliceInfo());
    EXPECT_TRUE(shown(preview()));
    EXPECT_FALSE(shown(workspace->viewArea()));
    EXPECT_FALSE(shown(workspace->toolBars()->leftFrame()));
    // Unlike the SLC test, this one also checks that the list of models is off.
    EXPECT_FALSE(panel()->form()->listWidget->isEnabled());
    EXPECT_TRUE(panel()->form()->pushButton_return->isEnabled());
    ASSERT_EQ(menus.count(), 1);
    EXPECT_FALSE(menus.at(0).at(0).toBool());
    ASSERT_EQ(bar.count(), 1);
    EXPECT_FALSE(bar.at(0).at(0).toBool());
}

// A slice export or upload ends with the buttons its source allows.
// What the preview shows decides the source: a result named after its file.
SliceInfo shownFile(const QString& name)
{
    // Only the name is filled in; its extension is what tells the sources apart.
    SliceInfo info;
    info.fileName = name;
    return info;
}

TEST_F(WorkspaceJobPanel, AnExportsEndSetsTheButtonsByTheSource)
{
    RightToolsUi* form = panel()->form();
    preview()->loadByExtension(shownFile(QStringLiteral("part.slc")));
    // The start and the end of an export are only signalled, so no file is written. In between,
    // all three buttons are off whatever the source is.
    Q_EMIT panel()->updateUI_beforeExportSlice();
    for (QPushButton* b : {form->pushButton_slice, form->pushButton_saveSlice, form->pushButton_return})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    Q_EMIT panel()->updateUI_afterExportSlice();
    EXPECT_FALSE(form->pushButton_slice->isEnabled()) << "an SLC import is not sliced again";
    EXPECT_TRUE(form->pushButton_saveSlice->isEnabled());
    EXPECT_TRUE(form->pushButton_return->isEnabled());

    // The source changes while the save button is still on from the SLC case, so finding it off
    // below is the work of the second end signal.
    preview()->loadByExtension(shownFile(QStringLiteral("part.oslr")));
    Q_EMIT panel()->updateUIAfterSendSlice();
    EXPECT_FALSE(form->pushButton_saveSlice->isEnabled()) << "a loaded slice file is not saved again";
    EXPECT_TRUE(form->pushButton_return->isEnabled());
}

TEST_F(WorkspaceJobPanel, AnOperationsEndUnchecksTheToolsAndLeavesModeZero)
{
    QPushButton* move = button("LeftToolMove");
    QPushButton* copy = button("TopToolCopy");
    // A disabled button ignores click(), so it is enabled first in case the empty scene has it
    // off.
    move->setEnabled(true);
    move->click();
    // The mode has to have left zero, or the zero expected at the end would prove nothing.
    ASSERT_NE(workspace->operationMode(), 0);
    // Checked without a click, so what a click on it would do does not run and only its checked
    // state is tested.
    copy->setChecked(true);
    workspace->updateUIAfterBoolOperate();
    EXPECT_FALSE(move->isChecked());
    EXPECT_FALSE(copy->isChecked());
    EXPECT_EQ(workspace->operationMode(), 0);
}

// One source for a written slice file: show puts it in the preview, and expected is the mode the
// panel should have afterwards.
struct WrittenCase
{
    const char* name;
    std::function<void(OrvoSliceView&)> show;
    ReviewLayerMode expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const WrittenCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SliceFileWritten : public WorkspaceJobPanel, public ::testing::WithParamInterface<WrittenCase>
{
};

TEST_P(SliceFileWritten, TheJobPanelTakesThePathAndTheModeOfTheSource)
{
    const WrittenCase& c = GetParam();
    c.show(*preview());
    // Set after show(), so nothing done there can hide the effect of the signal. The first two
    // cases have to change this value; the third expects it to stay.
    panel()->setCurrentLoadedFileMode(ReviewSliceFile);
    // Nothing is written to this path. The panel only has to take it over as it was given.
    const QString path = QStringLiteral("/tmp/written.oslr");
    Q_EMIT preview()->exportSuccessful(path);
    EXPECT_EQ(panel()->sliceFilePath(), path);
    EXPECT_EQ(panel()->getCurrentLoadedFileMode(), c.expected);
}

// The third case expects the very mode that the test sets beforehand, which is how it shows that
// the mode is left alone.
INSTANTIATE_TEST_SUITE_P(
    Sources, SliceFileWritten,
    ::testing::Values(
        WrittenCase{"from the scene",
                    [](OrvoSliceView& v) { v.updateInfo(QStringLiteral("TOLK"), 0.05f, ReviewScene); }, ReviewScene},
        WrittenCase{"from an SLC import",
                    [](OrvoSliceView& v) { v.loadByExtension(shownFile(QStringLiteral("part.slc"))); }, ReviewSlcFile},
        WrittenCase{"from a loaded slice file leaves the mode",
                    [](OrvoSliceView& v) { v.loadByExtension(shownFile(QStringLiteral("part.oslr"))); },
                    ReviewSliceFile}),
    CaseNames::byName);

// The switch decides where the panel ends, whichever way it slid.
TEST_F(WorkspaceJobPanel, AFinishedSlideFollowsTheRightHandSwitch)
{
    QPushButton* rightSwitch = button("rightToolSwitch");
    struct Slide { bool checked; bool pressed; };
    // All four combinations. In the first two the slide agrees with the switch; in the last two it
    // contradicts it, and the switch has to win.
    for (const Slide slide : {Slide{true, true}, Slide{false, false}, Slide{true, false}, Slide{false, true}}) {
        SCOPED_TRACE(testing::Message() << "switch " << slide.checked << ", slide out " << slide.pressed);
        // The panel starts in the state opposite to the expected one: with the switch checked it
        // is visible and must end hidden. The wait below therefore cannot succeed before the slide
        // has had its effect.
        panel()->setVisible(slide.checked);
        rightSwitch->setChecked(slide.checked);
        workspace->onRightBtnClicked(slide.pressed);
        EXPECT_TRUE(waitFor([&] { return shown(panel()) != slide.checked; }));
    }
}

TEST_F(WorkspaceJobPanel, TheCloudPrinterListSwitchesToTheUserButtonOnlyWhenSignedIn)
{
    QPushButton* login = button("LeftToolLogin");
    QPushButton* user = button("LeftToolLoginUser");
    ASSERT_TRUE(shown(login));
    ASSERT_FALSE(shown(user));
    // Only the name is stored here. The test never calls signIn(), so the tool tip expected at the
    // end has to come from the settings.
    QSettings().setValue(QStringLiteral("USERINFO/username"), QStringLiteral("Dana"));

    // The second argument says whether the list belongs to a signed-in user.
    Q_EMIT loginWindow()->sig_updatePrinterList({}, false);
    EXPECT_TRUE(shown(login)) << "a signed-out list leaves the sign-in button";
    EXPECT_FALSE(shown(user));
    ASSERT_TRUE(QSettings().value(QStringLiteral("USERINFO/logout")).toBool()) << "not remembered at start";
    Q_EMIT loginWindow()->sig_updatePrinterList({}, true);
    EXPECT_TRUE(shown(login)) << "a logout the settings keep wins";
    EXPECT_FALSE(shown(user));

    // Now both conditions hold: the list says signed in and the settings no longer say logged out.
    // Either one alone was not enough above.
    QSettings().setValue(QStringLiteral("USERINFO/logout"), false);

    Q_EMIT loginWindow()->sig_updatePrinterList({{QStringLiteral("SN1"), QStringLiteral("lab")}}, true);
    EXPECT_FALSE(shown(login));
    EXPECT_TRUE(shown(user));
    EXPECT_EQ(user->toolTip(), QStringLiteral("Dana"));
}

TEST_F(WorkspaceJobPanel, TheUserButtonsMenuLogsOut)
{
    User::instance().signIn(7, QStringLiteral("token"), QStringLiteral("Dana"));
    // With the logout mark still set, the list below would leave the sign-in button in place.
    QSettings().setValue(QStringLiteral("USERINFO/logout"), false);
    Q_EMIT loginWindow()->sig_updatePrinterList({}, true);
    ASSERT_TRUE(shown(button("LeftToolLoginUser")));

    // Chooses the menu's entry once it is up; closes any menu it finds so
    // that a wrong menu cannot hold the test.
    QString chosen;
    // The click further down does not return while the menu is open, so the choice has to be made
    // from a timer that fires inside the menu's own event loop.
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            if (!menu || !menu->isVisible())
                continue;
            // Gives null for a menu without entries. Such a menu is still closed, and chosen stays
            // empty, so the check below fails instead of hanging.
            if (QAction* first = menu->actions().value(0)) {
                chosen = first->text();
                first->trigger();
            }
            menu->close();
            // Until a visible menu is found, the timer keeps trying every 10 ms.
            chooser.stop();
        }
    });
    chooser.start();
    // By the time this returns, the menu has been answered and closed, so the results can be
    // checked directly.
    button("LeftToolLoginUser")->click();

    EXPECT_EQ(chosen, QStringLiteral("logout"));
    EXPECT_TRUE(shown(button("LeftToolLogin")));
    EXPECT_FALSE(shown(button("LeftToolLoginUser")));
    EXPECT_FALSE(User::instance().isSignedIn());
    EXPECT_TRUE(QSettings().value(QStringLiteral("USERINFO/logout")).toBool());
}

TEST_F(WorkspaceJobPanel, TheLoginButtonShowsTheLoginWindowOrTheAccount)
{
    OrvoUserInfoDlg* account = workspace->toolBars()->userInfoDialog();
    button("LeftToolLogin")->click();
    EXPECT_TRUE(loginWindow()->isVisible());
    EXPECT_FALSE(account->isVisible());
    // Hidden by hand, so that the check after the second click shows that the click did not open
    // it again.
    loginWindow()->hide();

    // Signs in without sending a printer list, so the sign-in button is still the one on show and
    // can be clicked again.
    User::instance().signIn(7, QStringLiteral("token"), QStringLiteral("Dana"));
    button("LeftToolLogin")->click();
    EXPECT_FALSE(loginWindow()->isVisible());
    EXPECT_TRUE(account->isVisible());
    account->hide();
}

TEST_F(WorkspaceJobPanel, AnUndoStepMarksTheTitleOnlyAfterAProjectWasWritten)
{
    QSignalSpy changed(workspace, &OrvoMainWidget::modelChanged);
    // The stack takes ownership of the command. It does nothing itself; pushing it only moves the
    // history.
    workspace->undoStack()->push(new QUndoCommand);
    EXPECT_EQ(changed.count(), 0);
    // Steps back so that the redo() below is a change of the history made after the project counts
    // as saved.
    workspace->undoStack()->undo();

    panel()->setProjectSaved(true);
    workspace->undoStack()->redo();
    // At least one signal is required and the last one is examined, so repeated signals do no
    // harm.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("modelChanged"));
    EXPECT_TRUE(changed.last().at(1).toBool());
    workspace->undoStack()->clear();
}

// One warning: the slot that shows it and the full text expected in its box.
struct MessageCase
{
    const char* name;
    void (OrvoMainWidget::*slot)();
    const char* text;
};

void PrintTo(const MessageCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FailureMessages : public WorkspaceJobPanel, public ::testing::WithParamInterface<MessageCase>
{
};

TEST_P(FailureMessages, WarnWithTheirTextAndChangeNothing)
{
    const MessageCase& c = GetParam();
    // These slots only warn. Ending the operation is left to others, so this signal must not come.
    QSignalSpy ended(workspace, &OrvoMainWidget::endUIset);
    (workspace->*c.slot)();
    ASSERT_EQ(boxes.size(), 1);
    // The box is a list of strings, so contains() matches whole entries: the title or a label must
    // be exactly this text, not merely include it.
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("Warning")));
    EXPECT_TRUE(boxes.first().contains(QString::fromLatin1(c.text))) << boxes.first().join('|').toStdString();
    EXPECT_EQ(ended.count(), 0);
}

// A new failure message needs only another row here.
INSTANTIATE_TEST_SUITE_P(
    Slots, FailureMessages,
    ::testing::Values(
        MessageCase{"dig hole", &OrvoMainWidget::onCannotDigHole, "Failed to dig holes. Please try another position."},
        MessageCase{"split", &OrvoMainWidget::onCannotsplit, "Split Failed. Please try another position."},
        MessageCase{"label", &OrvoMainWidget::onaddlabelfailed, "Label Failed. Please try another position."},
        MessageCase{"hollow", &OrvoMainWidget::onHollowErrText,
                    "Hollow Failed. Only one model can be hollowed out at a time!"},
        MessageCase{"scan repair", &OrvoMainWidget::onCannotReapairScanDentalModel,
                    "Repair Failed. Please try another position."}),
    CaseNames::byName);

TEST_F(WorkspaceJobPanel, ShorterScanRepairRequestsCarryTheDefaultNormalAndPoint)
{
    QSignalSpy one(workspace, &OrvoMainWidget::scanDentalModelForReapair);
    QSignalSpy list(workspace, &OrvoMainWidget::scanDentalModelListForReapair);
    QSignalSpy operating(workspace, &OrvoMainWidget::setUIstate);
    const QVector3D down(0, 0, -1);
    const QVector3D origin(0, 0, 0);
    // Differs from the default direction, so the second request shows that a given normal is
    // passed on and not replaced.
    const QVector3D side(1, 0, 0);

    // No model is needed, because the test looks only at the arguments that are relayed.
    workspace->onSelectScanModelForReapair(nullptr, 1.0f, 2.0f);
    workspace->onSelectScanModelForReapair(nullptr, 1.0f, 2.0f, side);
    workspace->onSelectScanModelListForReapair({}, 3.0f, 4.0f);
    ASSERT_EQ(one.count(), 2);
    EXPECT_EQ(one.at(0).at(1).toFloat(), 1.0f);
    EXPECT_EQ(one.at(0).at(2).toFloat(), 2.0f);
    EXPECT_EQ(one.at(0).at(3).value<QVector3D>(), down);
    // The first request gives neither normal nor point and gets both defaults. The second gives a
    // normal, so only its point is filled in.
    EXPECT_EQ(one.at(0).at(4).value<QVector3D>(), origin);
    EXPECT_EQ(one.at(1).at(3).value<QVector3D>(), side);
    EXPECT_EQ(one.at(1).at(4).value<QVector3D>(), origin);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).at(1).toFloat(), 3.0f);
    EXPECT_EQ(list.at(0).at(3).value<QVector3D>(), down);
    EXPECT_EQ(list.at(0).at(4).value<QVector3D>(), origin);
    // Two single requests and one for a list.
    EXPECT_EQ(operating.count(), 3) << "each request enters the operation state";
    // Leaves the operation state that the requests entered, so the window is not torn down in the
    // middle of it.
    workspace->updateUIAfterBoolOperate();
}

TEST_F(WorkspaceJobPanel, OperationRelaysAnswerThePanelThenEndTheOperation)
{
    QSignalSpy hole(workspace, &OrvoMainWidget::canDigHoleModel);
    QSignalSpy split(workspace, &OrvoMainWidget::canSpliteModel);
    QSignalSpy ended(workspace, &OrvoMainWidget::endUIset);
    // One failure and one success, so a fixed or swapped result would be noticed.
    workspace->onDigHoleFinish(false);
    workspace->onSpliteFinish(true);
    ASSERT_EQ(hole.count(), 1);
    EXPECT_FALSE(hole.at(0).at(0).toBool());
    ASSERT_EQ(split.count(), 1);
    EXPECT_TRUE(split.at(0).at(0).toBool());
    // One end for each finish, so a failed operation gives the controls back as well.
    EXPECT_EQ(ended.count(), 2);

    // Hollowing announces its mode without keeping it.
    QSignalSpy hollow(workspace, &OrvoMainWidget::Hollow);
    QSignalSpy modes(workspace, &OrvoMainWidget::operationModeChanged);
    QSignalSpy operating(workspace, &OrvoMainWidget::setUIstate);
    // Noted beforehand, because the announced mode and the one kept are compared separately below.
    const int mode = workspace->operationMode();
    workspace->onHollow(1.5);
    ASSERT_EQ(hollow.count(), 1);
    EXPECT_DOUBLE_EQ(hollow.at(0).at(0).toDouble(), 1.5);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 14);
    // The signal carried 14, yet the workspace still reports the mode it had before.
    EXPECT_EQ(workspace->operationMode(), mode);
    EXPECT_EQ(operating.count(), 1);
    // onHollow() entered the operation state and no worker result ends it here, so the test does.
    workspace->updateUIAfterBoolOperate();
}

}  // namespace
