// The workspace's key table, fed QKeyEvents as the event hub relays them:
// which row acts for each key and modifier set, when idle and while a job
// holds the workspace.
#include "../instances/InstancesTestHelpers.h"
#include "common/CaseNames.h"

#include "app/OrvoHotKeys.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "core/OrvoMessageBox.h"
#include "core/OrvoOpenDialog.h"
#include "core/OrvoSaveDialog.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>

#include <memory>

namespace {

// Runs one table of keys twice against a real main window with two models: once idle, comparing
// what happened, and once after the workspace was disabled for a job, comparing whether the key
// was taken. The fixture replaces the file dialogs and message boxes by callbacks, so no key waits
// for a user. Dialogs and button clicks write to a shared log while the key is handled, and
// press() then adds what changed in the scene, the undo stack and the operation mode.
struct HotKeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The exact text press() must return: dialogs and clicks as they came, then at most one scene
    // change, then the mode. Empty means that none of these was seen, not that the key was
    // ignored.
    const char* idle;  // what happens while idle
    // Compared with the return value of handle(), as the camera and cancel keys leave nothing in
    // the log.
    bool actsWhileBusy;
};

void PrintTo(const HotKeyCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const Qt::KeyboardModifiers kCtrlKey = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShiftKey = Qt::ControlModifier | Qt::ShiftModifier;

// Rows such as Ctrl+S and Ctrl+R guard against the plain letter's tool starting as well; that
// would add a mode entry to the text.
const HotKeyCase kHotKeyCases[] = {
    {"Ctrl+A selects all", Qt::Key_A, kCtrlKey, "selected 2", false},
    {"Ctrl+Shift+A clears the selection", Qt::Key_A, kCtrlShiftKey, "selected 0", false},
    {"Ctrl+D duplicates", Qt::Key_D, kCtrlKey, "models 3", false},
    {"Ctrl+Shift+X mirrors in x", Qt::Key_X, kCtrlShiftKey, "mirror 1", false},
    {"Ctrl+Shift+Y mirrors in y", Qt::Key_Y, kCtrlShiftKey, "mirror 2", false},
    {"Ctrl+Shift+Z mirrors in z", Qt::Key_Z, kCtrlShiftKey, "mirror 4", false},
    {"Ctrl+X alone does nothing", Qt::Key_X, kCtrlKey, "", false},
    {"Ctrl+Shift+S saves as", Qt::Key_S, kCtrlShiftKey, "dialog Save as,clicked TopToolSaveAs", false},
    {"Ctrl+N is new", Qt::Key_N, kCtrlKey, "clicked TopToolNew,models 0", false},
    {"Ctrl+S saves, never the size tool", Qt::Key_S, kCtrlKey, "dialog Save", false},
    {"Ctrl+O opens", Qt::Key_O, kCtrlKey, "dialog Open", false},
    {"Ctrl+Z undoes", Qt::Key_Z, kCtrlKey, "undo", false},
    {"Ctrl+E exports", Qt::Key_E, kCtrlKey, "dialog Export STL,clicked TopToolExportSTL", false},
    {"M moves", Qt::Key_M, Qt::NoModifier, "mode 2", false},
    {"Shift+M still moves", Qt::Key_M, Qt::ShiftModifier, "mode 2", false},
    {"Ctrl+R turns the camera, never the rotation tool", Qt::Key_R, kCtrlKey, "", true},
    {"R rotates", Qt::Key_R, Qt::NoModifier, "mode 3", false},
    {"S sizes", Qt::Key_S, Qt::NoModifier, "mode 4", false},
    {"Alt+S sizes", Qt::Key_S, Qt::AltModifier, "mode 4", false},
    {"G supports", Qt::Key_G, Qt::NoModifier, "mode 5", false},
    {"Delete deletes", Qt::Key_Delete, Qt::NoModifier, "models 1", false},
    {"Ctrl+L is a camera preset", Qt::Key_L, kCtrlKey, "", true},
    {"Ctrl+T is a camera preset", Qt::Key_T, kCtrlKey, "", true},
    {"Ctrl+P is a camera preset", Qt::Key_P, kCtrlKey, "", true},
    {"Ctrl+B is a camera preset", Qt::Key_B, kCtrlKey, "", true},
    {"Ctrl+Q cancels every job", Qt::Key_Q, kCtrlKey, "", true},
};

class HotKeys : public ::testing::TestWithParam<HotKeyCase>
{
protected:
    void SetUp() override
    {
        // Only the caption is recorded, which tells Save, Save as and Export STL apart. The askers
        // are set before the window exists, so nothing it does can open a real dialog.
        OrvoSaveDialog::setAsker([this](QWidget*, const QString& caption, const QString&, const QString&) {
            happened << QStringLiteral("dialog ") + caption;
            return QString();
        });
        OrvoOpenDialog::setAsker([this](QWidget*, const QString&, const QString&, const QString&) {
            happened << QStringLiteral("dialog Open");
            return QList<QUrl>();
        });
        OrvoMessageBox::setAnswerProvider([](OrvoMessageBox&) { return 3; });
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        window->show();
        QCoreApplication::processEvents();
        manager().addInstancesWithUndo({InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(5, 5, 5))),
                                        InstancesTest::makeRecord(InstancesTest::makeModel(QVector3D(6, 6, 6)))},
                                       false);
        // With one of two models selected, selecting all (2) and clearing (0) both change the
        // count; starting from either end would hide one of them.
        manager().selectOnlyWithUndo(manager().instances().last());
        workspace()->enableWorkspaceAfterJob();
        for (const char* name : {"TopToolSaveAs", "TopToolNew", "TopToolExportSTL"}) {
            connect(name);
        }
    }

    void TearDown() override
    {
        // The manager is a singleton, so models left in it would turn up in the next test.
        manager().removeInstances(manager().instanceRecordList());
        window.reset();
        // The askers captured this fixture, so they have to be cleared before it is destroyed.
        OrvoSaveDialog::setAsker({});
        OrvoOpenDialog::setAsker({});
        OrvoMessageBox::setAnswerProvider({});
    }

    void connect(const char* name)
    {
        QPushButton* b = workspace()->toolBars()->button(QLatin1String(name));
        // Slots run in the order they were connected and this one comes after the window's own, so
        // a dialog opened by the click is logged before the click. The button is also the context
        // object, which ends the connection with it.
        QObject::connect(b, &QPushButton::clicked, b,
                         [this, name] { happened << QStringLiteral("clicked ") + QLatin1String(name); });
    }

    static OrvoModelInstanceManager& manager() { return OrvoModelInstanceManager::instance(); }
    OrvoMainWidget* workspace() const { return window->mainWidget(); }

    // What one key did to the scene and the workspace.
    QString press(const HotKeyCase& c)
    {
        const int models = manager().instances().size();
        const int selected = manager().selectedInstances().size();
        const int steps = workspace()->undoStack()->index();
        // The event goes straight to the key table, so keyboard focus plays no part.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        acted = workspace()->hotKeys()->handle(event);
        // Work the key has queued must be done before the counts are read again.
        QCoreApplication::processEvents();
        // The first difference wins, so a consequence is not reported twice: Delete gives "models
        // 1" without the selection that went with it. last() is reached only when the model count
        // is unchanged, so the list is not empty there.
        if (manager().instances().size() != models)
            happened << QStringLiteral("models %1").arg(manager().instances().size());
        else if (workspace()->undoStack()->index() < steps)
            happened << QStringLiteral("undo");
        else if (manager().selectedInstances().size() != selected)
            happened << QStringLiteral("selected %1").arg(manager().selectedInstances().size());
        else if (int flags = manager().instances().last()->getMirrorFlags())
            happened << QStringLiteral("mirror %1").arg(flags);
        // Outside the chain above, so a key that changes the scene and also starts a tool shows
        // both.
        if (workspace()->operationMode() != 0)
            happened << QStringLiteral("mode %1").arg(workspace()->operationMode());
        return happened.join(QLatin1Char(','));
    }

    std::unique_ptr<OrvoMainWindow> window;
    QStringList happened;
    bool acted = false;
};

TEST_P(HotKeys, ActByTheTableWhenIdle)
{
    EXPECT_EQ(press(GetParam()).toStdString(), GetParam().idle);
}

TEST_P(HotKeys, OnlyCancelAndTheCameraActWhileBusy)
{
    // The lock comes after the fixture's set-up, so the scene is the same as in the idle run. The
    // log must be empty for every row, and only the return value tells the rows apart.
    workspace()->disableWorkspaceForJob();
    EXPECT_EQ(press(GetParam()).toStdString(), "");
    EXPECT_EQ(acted, GetParam().actsWhileBusy);
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeys, ::testing::ValuesIn(kHotKeyCases), CaseNames::byName);

}  // namespace
