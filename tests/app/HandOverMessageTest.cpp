// Messages from the command line and from later starts, handled by the real
// main window over its workspace: scanner hand-overs through the chooser, the
// words that are only file names, print requests that may hand over models
// only, and the messages the window ignores.
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "common/TestProcess.h"

#include "app/MeditChooseDialog.h"
#include "app/OrvoFileErrorBox.h"
#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/RightTools/RightTools.h"
#include "slicing/RightTools/RightToolsUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Runs `act` on the first shown chooser, from the chooser's own event loop.
void onHandOverChooser(std::function<void(MeditChooseDialog*)> act)
{
    // The timer has to be armed before the message goes out, because the chooser runs its own
    // event loop inside handleMessage and nothing after that call runs until it closes. It polls
    // until a chooser is visible, so arm it only where one is expected.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    // `timer` and `act` are captured by value because this function returns before the first tick.
    // What `act` itself captures by reference must live until the chooser has closed.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<MeditChooseDialog*>(w);
            if (chooser && chooser->isVisible()) {
                // Stopped before `act` runs: `act` may run for longer than one interval with its
                // own event loop, and another tick would find the same chooser still visible and
                // act on it twice. The timer is the sender of this very signal, so it is deleted
                // later and not here.
                timer->stop();
                timer->deleteLater();
                act(chooser);
                return;
            }
        }
    });
    timer->start();
}

// Clicks the real OK button, so the dialog takes the same path as for a user. The box is found by
// its object name, which has to stay in step with the form.
void pressChooserOk(MeditChooseDialog* chooser)
{
    chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
}

// Each test gets a fresh window in start mode 1. What the window does shows up in three records:
// `opened` holds the requests to read files, `shown` the requests to come to the front, and
// `boxes` the texts of the message boxes, which are answered without being displayed.
class HandOverWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any message: without a printer type the window ignores them, as the
        // last test here checks.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        // Every box is answered with 1 and its text kept in order. A box without the label adds an
        // empty string, so it still counts.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            const auto* text = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
            boxes.append(text ? text->text() : QString());
            return 1;
        });
        // Requests name files that do not exist here: their loads fail quietly.
        OrvoFileErrorBox::setPresenter([](QMessageBox&) {});
        dir = TestEnvironment::makeTempDir(QStringLiteral("handover"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->setStartMode(1);
        // The spies are attached last, so signals sent while the window was being set up are not
        // counted.
        opened = std::make_unique<QSignalSpy>(window->mainWidget(), &OrvoMainWidget::readModelFiles);
        shown = std::make_unique<QSignalSpy>(window.get(), &OrvoMainWindow::needToShow);
    }

    void TearDown() override
    {
        // The loads the messages started end before the window goes.
        TestEnvironment::waitFor([&] { return !window->mainWidget()->jobUiStates()->jobRunning(); }, 60000);
        // The instance manager is shared by the whole process, so models left in it would still be
        // there for the next test.
        OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
        manager.removeInstances(manager.instanceRecordList());
        OrvoSceneInfoManager::instance()->clearDirty();
        // The spies watch the window and its main widget, so they go before the window does.
        opened.reset();
        shown.reset();
        window.reset();
        // The providers are static and the first one captures this fixture, so it must not outlive
        // the test. They are cleared after the window is gone, which leaves boxes raised while
        // closing answered too.
        OrvoMessageBox::setAnswerProvider({});
        OrvoFileErrorBox::setPresenter({});
    }

    // Writes a small cube under the given name into the test's folder and returns its path, so the
    // file exists before a message names it.
    QString model(const QString& name)
    {
        return MeshFileHelpers::writeFile(dir, name, MeshFileHelpers::binaryStl(MeshFileHelpers::cubeFacets()));
    }

    // Looks at the first readModelFiles signal only. No signal also gives an empty list, so a test
    // that must tell the two apart checks `opened` itself.
    QStringList openedFiles() const
    {
        return opened->isEmpty() ? QStringList() : opened->first().at(0).toStringList();
    }
    // The signal's second argument, the chooser's coordinates choice. It is false when no signal
    // came.
    bool openedKeeping() const { return !opened->isEmpty() && opened->first().at(1).toBool(); }

    QString dir;
    QStringList boxes;
    std::unique_ptr<OrvoMainWindow> window;
    std::unique_ptr<QSignalSpy> opened;
    std::unique_ptr<QSignalSpy> shown;
};

// One row of the table: a message, the start mode it arrives in, and what has to come of it.
struct HandOverMessageCase
{
    // Goes into the test's name and into gtest's failure output.
    const char* name;
    QString message;  // "@" stands for the test's folder
    // 0 is before start-up, where messages are dropped; 1 and 2 both handle them.
    int startMode;
    bool chooser;     // a chooser opens and OK is pressed at once
    // Compared in order, with "@" replaced as in the message. Empty means that no file may be
    // opened.
    QStringList opened;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const HandOverMessageCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class HandOverMessage : public HandOverWindow, public ::testing::WithParamInterface<HandOverMessageCase>
{
};

TEST_P(HandOverMessage, OpensWhatTheMessageNames)
{
    const HandOverMessageCase c = GetParam();
    model(QStringLiteral("a.stl"));
    model(QStringLiteral("b.stl"));
    // Replaces the mode 1 that SetUp has set.
    window->setStartMode(c.startMode);
    int choosers = 0;
    // Armed only for rows that expect a chooser. Otherwise the timer would go on polling after
    // this test, holding a reference to a `choosers` that no longer exists.
    if (c.chooser) {
        onHandOverChooser([&](MeditChooseDialog* chooser) {
            ++choosers;
            pressChooserOk(chooser);
        });
    }
    window->handleMessage(QString(c.message).replace(QLatin1Char('@'), dir));
    EXPECT_EQ(choosers, c.chooser ? 1 : 0);
    QStringList expected;
    for (const QString& f : c.opened)
        expected << QString(f).replace(QLatin1Char('@'), dir);
    EXPECT_EQ(openedFiles(), expected);
    EXPECT_FALSE(openedKeeping());
    // In modes 1 and 2 the window asks to be shown exactly once, even for rows that open nothing;
    // in mode 0 it does not ask at all.
    EXPECT_EQ(shown->count(), c.startMode >= 1 ? 1 : 0);
    // A box is accepted only where files are opened, since "medit" as a file name points to
    // nothing that can be loaded. Rows that open nothing have to stay silent.
    EXPECT_TRUE(boxes.isEmpty() || !expected.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

// Parts are separated by "?", and "medit" counts as a request only as the last of several parts.
// "@/a.stl?medit" leaves one file, too few for a chooser, so it opens at once; "medit?@/a.stl" has
// the word first, so both parts are files.
const HandOverMessageCase kHandOverMessageCases[] = {
    {"two files and medit open the chooser", QStringLiteral("@/a.stl?@/b.stl?medit"), 1, true,
     {QStringLiteral("@/a.stl"), QStringLiteral("@/b.stl")}},
    {"one file and medit open that file at once", QStringLiteral("@/a.stl?medit"), 1, false,
     {QStringLiteral("@/a.stl")}},
    {"medit alone is a file name", QStringLiteral("medit"), 1, false, {QStringLiteral("medit")}},
    {"medit not last is a file name", QStringLiteral("medit?@/a.stl"), 1, false,
     {QStringLiteral("medit"), QStringLiteral("@/a.stl")}},
    {"an empty first part opens nothing", QStringLiteral("?@/a.stl"), 1, false, {}},
    {"the deferred start's files", QStringLiteral("@/a.stl?@/b.stl"), 2, false,
     {QStringLiteral("@/a.stl"), QStringLiteral("@/b.stl")}},
    {"before start-up nothing is handled", QStringLiteral("@/a.stl"), 0, false, {}},
    {"an upper-case request suffix is routed and dropped", QStringLiteral("@/x.PRINTREQUEST"), 1, false, {}},
};

// gtest needs the names within a suite to be unique, so give each new row a name of its own.
INSTANTIATE_TEST_SUITE_P(Messages, HandOverMessage, ::testing::ValuesIn(kHandOverMessageCases), CaseNames::byName);

// The rows start ticked and the coordinates box starts unticked, so one click on each reverses it:
// of a, b and c only a and c remain, and the second argument of the signal becomes true.
TEST_F(HandOverWindow, TheChooserPassesOnTheTickedRowsAndTheCoordinatesChoice)
{
    const QString a = model(QStringLiteral("a.stl"));
    const QString b = model(QStringLiteral("b.stl"));
    const QString c = model(QStringLiteral("c.stl"));
    int rows = 0;
    onHandOverChooser([&](MeditChooseDialog* chooser) {
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("listWidget"));
        rows = list->count();
        // Row 1 is the second file, b. The tick belongs to a check box set as the item's widget,
        // not to the list item, so the item's own check state would say nothing.
        qobject_cast<QCheckBox*>(list->itemWidget(list->item(1)))->click();
        chooser->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
        pressChooserOk(chooser);
    });
    // Gives "a?b?c?medit" with full paths. The last word is taken off before the list is filled,
    // hence three rows and not four.
    window->handleMessage(QStringList{a, b, c, QStringLiteral("medit")}.join(QLatin1Char('?')));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(openedFiles(), (QStringList{a, c}));
    EXPECT_TRUE(openedKeeping());
    // The choice goes out with the signal and is also kept in the window.
    EXPECT_TRUE(window->keepOriginalPosition());
    EXPECT_TRUE(window->findChildren<MeditChooseDialog*>().isEmpty()) << "the chooser is deleted";
}

// Rejecting the chooser drops the files, yet the window has still asked once to be shown.
TEST_F(HandOverWindow, AClosedChooserOpensNothing)
{
    const QString a = model(QStringLiteral("a.stl"));
    const QString b = model(QStringLiteral("b.stl"));
    onHandOverChooser([](MeditChooseDialog* chooser) { chooser->reject(); });
    window->handleMessage(a + QLatin1Char('?') + b + QStringLiteral("?medit"));
    // Checks the spy and not openedFiles(), which would also be empty for a signal with an empty
    // list.
    EXPECT_TRUE(opened->isEmpty());
    EXPECT_EQ(shown->count(), 1);
    EXPECT_TRUE(window->findChildren<MeditChooseDialog*>().isEmpty());
}

// A later start's message arrives while the chooser of an earlier one runs:
// it is handled in the chooser's loop, and the chooser still answers after.
TEST_F(HandOverWindow, AMessageDuringTheChooserIsHandledInItsLoop)
{
    const QString a = model(QStringLiteral("a.stl"));
    const QString b = model(QStringLiteral("b.stl"));
    const QString c = model(QStringLiteral("c.stl"));
    // The inner message names one file without "medit", so it needs no chooser and its signal
    // comes out while the outer handleMessage is still waiting. That makes {c} the first signal
    // and {a, b} the second.
    onHandOverChooser([&](MeditChooseDialog* chooser) {
        window->handleMessage(c);
        EXPECT_EQ(openedFiles(), QStringList{c});
        pressChooserOk(chooser);
    });
    window->handleMessage(a + QLatin1Char('?') + b + QStringLiteral("?medit"));
    // The second request waits for the first load to end.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return opened->count() == 2; }, 60000)) << opened->count();
    // openedFiles() would give the first signal again, so the second one is read directly.
    EXPECT_EQ(opened->at(1).at(0).toStringList(), (QStringList{a, b}));
}

// A print request names files from outside: only models open, never a
// project or a slice file.
TEST_F(HandOverWindow, APrintRequestHandsOverModelsOnly)
{
    const QString request = TestEnvironment::dataDir() + QStringLiteral("/printRequest/other-files.printRequest");
    window->handleMessage(request);
    // The extension is matched without regard to case, as b.OBJ is kept. Neither path has to
    // exist, because the test looks at the request to open and not at the load.
    EXPECT_EQ(openedFiles(), (QStringList{QStringLiteral("/cases/a.stl"), QStringLiteral("/cases/b.OBJ")}));
    EXPECT_EQ(shown->count(), 1);
}

TEST_F(HandOverWindow, ARequestWhoseFirstPathIsEmptyShowsOneBoxAndOpensNothing)
{
    // SetUp leaves mode 1, so the test starts from 2 to make the return to 1 visible.
    window->setStartMode(2);
    window->handleMessage(TestEnvironment::dataDir() + QStringLiteral("/printRequest/empty-path.printRequest"));
    // Comparing whole lists checks the text and also that there was just one box.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Element path value is empty in printRequest file.")});
    EXPECT_EQ(window->startMode(), 1);
    EXPECT_TRUE(opened->isEmpty());
}

TEST_F(HandOverWindow, AnEmptyStartMessageShowsTheInfoBox)
{
    window->setLoadParameters(QString());
    // Checked before the delayed start runs, which ties the box to setLoadParameters.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Element path value is empty in printRequest file.")});
    window->setStartMode(2);
    window->onAppStartDelayExec();
    EXPECT_TRUE(opened->isEmpty());
}

// The requested material picks the job panel's profiles by the start of
// their names, ignoring case; the last one that matches stays selected.
TEST_F(HandOverWindow, RequestedMaterialsSelectTheLastMatchingProfile)
{
    RightTools* panel = window->mainWidget()->jobPanel();
    const QList<Profile> profiles = panel->getAllProfiles();
    ASSERT_GE(profiles.size(), 2);
    // Taking the start of an existing name guarantees at least one match, whatever profiles are
    // installed. With "Grey01 fast" and "Grey01 fine" the wanted text is "Grey01", both match, and
    // "Grey01 fine" has to end up selected.
    const QString wanted = profiles.first().name.left(6);
    QString last;
    for (const Profile& p : profiles) {
        if (p.name.startsWith(wanted, Qt::CaseInsensitive))
            last = p.name;
    }
    // Starts on the last entry, so the call has to move the selection whenever the match lies
    // elsewhere.
    QComboBox* combo = panel->form()->comboBox_profile;
    combo->setCurrentIndex(combo->count() - 1);
    // One match is enough: the blank entry and the unknown material next to it raise no box.
    window->mainWidget()->checkMaterial({QStringLiteral("  "), wanted.toUpper(), QStringLiteral("No Such Resin")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(combo->currentText(), last);

    // Now nothing matches, so the selection stays and a single box names the unknown material; the
    // blank entry is not reported.
    window->mainWidget()->checkMaterial({QStringLiteral("No Such Resin "), QStringLiteral(" \t")});
    EXPECT_EQ(combo->currentText(), last) << "no match leaves the selection";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), QStringLiteral("The current material\uFF1ANo Such Resin  does not exist in the Profile list. "
                                          "Please select one manually."));
}

// Run in a process of its own, where no printer type was ever chosen.
TEST(HandOverWithoutPrinter, DISABLED_ChildIgnoresMessages)
{
    // Makes sure the process really starts without a type, as every fixture test in this file sets
    // one.
    ASSERT_TRUE(currentPrinterType()->printerType().isNull());
    OrvoMainWindow window;
    // Mode 1 would handle the message, so the missing printer type is the only reason left for
    // ignoring it.
    window.setStartMode(1);
    QSignalSpy shown(&window, &OrvoMainWindow::needToShow);
    window.handleMessage(QStringLiteral("/cases/a.stl"));
    EXPECT_EQ(shown.count(), 0);
}

// The printer type belongs to the process and earlier tests may have set it, hence the child
// process. gtest skips the DISABLED_ test in a normal run, and the result 0 means that it passed
// there.
TEST(HandOverWithoutPrinter, MessagesAreIgnoredWithoutAPrinterType)
{
    EXPECT_EQ(TestProcess::runChildTest(QStringLiteral("HandOverWithoutPrinter.DISABLED_ChildIgnoresMessages"), {}), 0);
}

}  // namespace
