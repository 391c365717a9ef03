// The dig-hole, cut, repair and hollow panels in the built workspace with its
// real world view: requests reach the workers on the worker thread, every
// request ends once and gives the controls back, operands go in one undo
// step, and the worker thread can be quit from the mesh-operations worker.
#include "../instances/InstancesTestHelpers.h"
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoWorkspaceTexts.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoDigHoleWidget.h"
#include "boolOperation/OrvoHollowUI.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoModelRepair.h"
#include "boolOperation/OrvoRepairModelWnd.h"
#include "boolOperation/OrvoSpliteView.h"
#include "boolOperation/orvoHollow.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMetaType>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

using namespace MeshFileHelpers;

// The models belong to the whole process and outlive a window, so a test has to take its own away
// again; the fixture's TearDown does that.
OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

// Gives false when the time runs out, so a job that does not end fails a test instead of hanging
// it. Callers rely on the wait letting queued signals from the worker thread arrive.
bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    return TestEnvironment::waitFor(done, ms);
}

// A finished result with one closed model. Tests hand it to a worker's own signal and so check
// what the workspace does with a result, without computing a mesh.
OrvoModelLoader::ModelInfo computedModel()
{
    OrvoModelLoader::LoadItem item;
    item._instance = InstancesTest::makeModel(QVector3D(8, 8, 8), QVector3D(0, 0, 4));
    item._name = QStringLiteral("result");
    item._loaded = item._closed = true;
    return {{item}};
}

// Builds the whole main window, so requests travel the same way as in use: a panel or the view
// emits a signal, a worker on the work thread answers, and the workspace changes the models and
// controls on the test's thread. Tests therefore wait for a state first and drain the worker
// thread before they count signals.
class MeshOperationPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printer type is shared by the process and has to be set before the window is built.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        workspace = window->mainWidget();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test uses a
        // missing view.
        ASSERT_NE(workspace->worldView(), nullptr) << "these tests need the real view";
        dir = TestEnvironment::makeTempDir(QStringLiteral("meshops"));
        // The texts of all labels are joined because a test needs to find a message without
        // knowing which label shows it. An empty list means that no box was asked for.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            boxes << texts.join(QLatin1Char('|'));
            return 1;
        });
    }

    void TearDown() override
    {
        // The provider captures this fixture and must not outlive it.
        OrvoMessageBox::setAnswerProvider({});
        manager().removeInstances(manager().instanceRecordList());
        // Removing models changes the scene too, so the flag is cleared after the removal. It
        // belongs to a process-wide object and would otherwise reach the next test.
        OrvoSceneInfoManager::instance()->clearDirty();
        window.reset();
    }

    QUndoStack* stack() const { return workspace->undoStack(); }
    OrvoJobUiStates* states() const { return workspace->jobUiStates(); }
    // Looks the button up by its object name and gives null when no child has it.
    QPushButton* button(const char* name) const
    {
        return workspace->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Loads the cubes through real files and the normal loading path. The names differ (cube0.stl,
    // cube1.stl and so on), while the geometry is the same 10 mm cube.
    void loadCubes(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << writeFile(dir, QStringLiteral("cube%1.stl").arg(i),
                               binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(10, 10, 10))));
        workspace->openFiles(files, false);
        ASSERT_TRUE(waitUntil([this] { return !states()->jobRunning(); }));
        // Checks the number as well as the end of the job, because a load that failed would also
        // leave no job running.
        ASSERT_EQ(manager().instanceRecordList().size(), count);
    }

    // Everything queued on the worker thread so far has run, and its answers
    // have been delivered here.
    void drainWorkThread()
    {
        // The empty call is queued behind everything already posted to the worker thread and
        // blocks until it has run. The helper must live on another thread than the caller, or the
        // call would wait for itself.
        QMetaObject::invokeMethod(workspace->boolHelper(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        // Handling one answer may post another event; the second round delivers that one.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<OrvoMainWindow> window;
    OrvoMainWidget* workspace = nullptr;
    QString dir;
    QStringList boxes;
};

TEST_F(MeshOperationPanels, EveryQueuedTypeResolvesByItsName)
{
    // A name is found only when its type has been registered under it, so the spelling, with the
    // space before a star, is part of the check. Connections by signature that cross threads need
    // this: Qt cannot copy the arguments of an unregistered type into the queue.
    const char* const names[] = {
        "QVector<OrvoModelInstance *>", "QVector<bool>",         "LoadItemArray",
        "OrvoModelLoader::ModelInfo",   "OrvoModelRepair::ModelInfo", "OrvoModelLoader::SceneInfo",
        "OrvoDB::OrvoSceneWriteInfo",   "Profile",                "OrvoPrinterProperty",
        "SliceInfo",                    "OrvoFontProperty",       "QVector<orvoFontMatrixProperty>*",
        "OrvoModelInstance *",
    };
    for (const char* name : names)
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
}

// Warnings of the Qt object model while workspaces are built and taken down.
struct ObjectWarnings
{
    // A message handler is a plain function without captures, so the list has to be reachable
    // without an object.
    static QStringList& seen()
    {
        static QStringList messages;
        return messages;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Kept are the texts Qt writes for a failed connection, a parent on a foreign thread and
        // an argument type it cannot queue. Other messages are dropped while the handler is in
        // place, as it does not call the previous one.
        if (type != QtDebugMsg && type != QtInfoMsg &&
            (message.contains(QLatin1String("QObject::")) || message.contains(QLatin1String("Cannot queue"))))
            seen() << message;
    }
};

// Builds its windows itself instead of using the fixture, because the second round is what
// matters: the tools outlive the first workspace and its thread, and have to be moved to the
// second one's.
TEST(MeshOperationWorkspaces, TwoWorkspacesInTurnWireEverythingWithoutAWarning)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    // The list is static and would keep the messages of an earlier run in the same process.
    ObjectWarnings::seen().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&ObjectWarnings::handler);
    for (int round = 0; round < 2; ++round) {
        auto window = std::make_unique<OrvoMainWindow>();
        window->init();
        OrvoMainWidget* workspace = window->mainWidget();
        // The process-wide tools work on this workspace's thread.
        for (QObject* tool : std::initializer_list<QObject*>{workspace->boolHelper(), workspace->splitHelper(),
                                                              workspace->hollowWorker()})
            EXPECT_EQ(tool->thread(), workspace->workThread()) << tool->metaObject()->className();
        // A hollow request with no model loaded must still end. The answer also proves that the
        // worker's thread is running in both rounds.
        QSignalSpy ended(workspace->hollowWorker(), &orvoHollow::sig_hollowFinished);
        Q_EMIT workspace->hollowPanel()->sigHollow(2.0);
        EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; })) << "round " << round;
    }
    // Restored only after both windows are gone, so warnings from taking them down are caught as
    // well.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ObjectWarnings::seen().isEmpty()) << ObjectWarnings::seen().join(QLatin1Char('\n')).toStdString();
}

// A request from the place that makes it in the program, and the signal that
// ends it.
struct StandInCase
{
    const char* name;
    // The view announces its operation with setUIstate() before the request itself; the test
    // repeats that order where it applies.
    bool viewStartsTheOperation;
    std::function<void(OrvoMainWidget&)> request;
    // The ending signals belong to different classes, and the workspace does not exist yet when
    // the cases are listed. A function that builds the spy later solves both.
    std::function<std::unique_ptr<QSignalSpy>(OrvoMainWidget&)> end;
};

void PrintTo(const StandInCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class StandInRequests : public MeshOperationPanels, public ::testing::WithParamInterface<StandInCase>
{
};

// Checks the frame around an operation rather than its result: the controls lock at the request,
// the end arrives once, and the controls and the mode are back afterwards.
TEST_P(StandInRequests, EndOnceAndGiveTheControlsBack)
{
    loadCubes(1);
    const StandInCase& c = GetParam();
    const int steps = stack()->count();
    const QList<OrvoModelInstance*> selected = manager().selectedInstances();
    OrvoWorldView* view = workspace->worldView();
    // Attached before the request, so even an end that comes at once is counted.
    std::unique_ptr<QSignalSpy> end = c.end(*workspace);
    QSignalSpy general(states(), &OrvoJobUiStates::generalViewBtnEnable);
    if (c.viewStartsTheOperation)
        Q_EMIT view->setUIstate();
    c.request(*workspace);
    // No events have been processed since the request, so the lock has to be set before the signal
    // returns. Otherwise a second request could start in between.
    ASSERT_TRUE(states()->operationRunning());
    EXPECT_FALSE(button("TopToolOpen")->isEnabled());

    ASSERT_TRUE(waitUntil([this] { return !states()->operationRunning(); }));
    // An end sent twice could still be waiting in a queue; draining first makes the count of 1
    // below meaningful.
    drainWorkThread();
    EXPECT_EQ(end->count(), 1);
    ASSERT_FALSE(general.isEmpty());
    EXPECT_TRUE(general.last().at(0).toBool()) << "the support controls come back";
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
    EXPECT_TRUE(states()->mouseEditing());
    EXPECT_EQ(workspace->operationMode(), 0);
    // The view's tools re-arm at the end; a cut that made no piece changed
    // nothing, so the tool re-arms on the same selection and leaves no step.
    const bool rearms = QByteArray(c.name).contains("the view");
    // The kernel repair rebuilds the selected cube: one step of its own.
    const bool repairs = QByteArray(c.name).contains("repair");
    // Both flags are read from the case's name, so a renamed case changes what is expected. "the
    // view" occurs only in the cut's name and "repair" only in the kernel repair's.
    EXPECT_EQ(stack()->count(), steps + (repairs ? 1 : 0));
    if (rearms)
        EXPECT_EQ(manager().selectedInstances(), selected);
    EXPECT_EQ(manager().instanceRecordList().size(), 1);
}

// In the hollow case the two walls need 2 x 6 = 12 mm of a 10 mm cube. A refused request still has
// to send its ending signal, or the controls would stay locked.
INSTANTIATE_TEST_SUITE_P(
    MeshOperationPanels, StandInRequests,
    ::testing::Values(
        StandInCase{"cut asked by the view", true, [](OrvoMainWidget& w) { Q_EMIT w.worldView()->BoolSplite1(); },
                    [](OrvoMainWidget& w) {
                        return std::make_unique<QSignalSpy>(w.splitHelper(), &OrvoModeSpliteHelper::spliteFinish);
                    }},
        // A 10 mm cube has no interior at a 6 mm wall: refused, the scene as it was.
        StandInCase{"hollow from its panel, refused", false,
                    [](OrvoMainWidget& w) { Q_EMIT w.hollowPanel()->sigHollow(6.0); },
                    [](OrvoMainWidget& w) {
                        return std::make_unique<QSignalSpy>(w.hollowWorker(), &orvoHollow::sig_hollowFinished);
                    }},
        StandInCase{"kernel repair from the repair panel", true,
                    [](OrvoMainWidget& w) { Q_EMIT w.repairPanel()->sigCGALRepairModel(0.5, 2); },
                    [](OrvoMainWidget& w) {
                        return std::make_unique<QSignalSpy>(w.meshOperations(),
                                                            &OrvoModelDataToOffFormat::repairFinish);
                    }}),
    CaseNames::byName);

// A dig hole clicked in the view runs on the worker thread with the tool as
// it stood at the click; its result replaces the cube in one undo step, and
// the view re-arms with an empty selection.
TEST_F(MeshOperationPanels, ADigHoleClickedInTheViewReplacesTheModelInOneStep)
{
    loadCubes(1);
    OrvoModelInstance* cube = manager().instances().first();
    const OrvoBoundingBox box = cube->getBound();
    OrvoBoolOperationHelper* tool = workspace->boolHelper();
    // The settings go through the panel's signals, the way they reach the tool in use.
    Q_EMIT workspace->digHolePanel()->sig_shape_changed(OrvoBoolOperationHelper::Cylinder);
    Q_EMIT workspace->digHolePanel()->sig_size_changed(3.0);
    Q_EMIT workspace->digHolePanel()->sig_depth_changed(4.0);
    Q_EMIT workspace->digHolePanel()->sig_save_changed(true);
    // The pick is the centre of the top face with the normal pointing up. With a depth of 4 in a
    // cube 10 high the hole stays blind, so the cube remains one piece and the plug is the second
    // model.
    tool->setPickedPoint(QVector3D(box.center().x(), box.center().y(), box.zMax()));
    tool->setPickedNormal(QVector3D(0, 0, 1));
    // The placement is worked out from the point and the normal, so both have to be set before
    // this call.
    tool->updateToolPlacement();
    const int steps = stack()->count();
    QSignalSpy end(tool, &OrvoBoolOperationHelper::digHoleFinish);
    Q_EMIT workspace->worldView()->setUIstate();
    Q_EMIT workspace->worldView()->BoolDigHole(cube);
    ASSERT_TRUE(states()->operationRunning());
    EXPECT_FALSE(button("TopToolOpen")->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !states()->operationRunning(); }));
    drainWorkThread();
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
    EXPECT_TRUE(states()->mouseEditing());
    EXPECT_EQ(stack()->count(), steps + 1) << "the result, the removal and the re-arming are one step";
    EXPECT_TRUE(manager().selectedInstances().isEmpty());
    const QList<OrvoModelInstance*> now = manager().instances();
    EXPECT_EQ(now.size(), 2) << "the holed cube and its plug";
    EXPECT_FALSE(now.contains(cube));
    stack()->undo();
    // Undo has to bring back the same object, not an equal copy, because the list compares
    // pointers.
    EXPECT_EQ(manager().instances(), QList<OrvoModelInstance*>{cube});
    // The tool is shared by the process. Without a normal and a new placement, the next test would
    // start with this pick.
    tool->setPickedNormal(QVector3D());
    tool->updateToolPlacement();
}

// The own repair is reached only through its request signal: it repairs the
// selection as one undo step and ends like any repair, without a cancel.
TEST_F(MeshOperationPanels, TheOwnRepairRepairsTheSelectionAndGivesMouseEditingBack)
{
    loadCubes(1);
    OrvoModelInstance* cube = manager().instances().first();
    // The loaded cube is closed and needs no repair; marking it by hand makes it visible that the
    // repair clears the mark.
    cube->setDefective(true);
    manager().selectRecordsWithUndo({cube});
    // Switched off so that its return can serve as the end of the repair. Left on, the wait below
    // would pass before the worker had done anything.
    states()->setMouseEditing(false);
    const int steps = stack()->count();
    QSignalSpy cancelled(workspace->repairWorker(), &OrvoModelRepair::cancelRepairTask);
    Q_EMIT workspace->repairPanel()->sigRepairModel();
    ASSERT_TRUE(waitUntil([this] { return states()->mouseEditing(); }));
    drainWorkThread();
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(manager().instanceRecordList().size(), 1);
    // Checked through the old pointer, so the model has to be repaired in place and not replaced.
    EXPECT_FALSE(cube->isDefective());
    EXPECT_EQ(stack()->count(), steps + 1);
}

TEST_F(MeshOperationPanels, ARepairResultCrossesTheThreadAndKeepsTheDirtyFlag)
{
    loadCubes(1);
    // Loading may set the flag, so it is cleared after the cube is in; a flag found later comes
    // from the repair.
    OrvoSceneInfoManager::instance()->clearDirty();
    const int steps = stack()->count();
    OrvoModelRepair::ModelInfo result{computedModel()._items, false};
    OrvoModelRepair* worker = workspace->repairWorker();
    // The lambda runs on the worker's thread and emits there, so the result has to cross to the
    // workspace through a queue. It holds its own copy of the result, as it may run after this
    // statement has returned.
    QMetaObject::invokeMethod(worker, [worker, result] { Q_EMIT worker->repairFinished(result); });
    ASSERT_TRUE(waitUntil([] { return manager().instanceRecordList().size() == 2; }));
    EXPECT_EQ(stack()->count(), steps + 1);
    EXPECT_FALSE(OrvoSceneInfoManager::instance()->dirtyFlag()) << "a repair alone asks for no save";
    EXPECT_TRUE(states()->mouseEditing());
}

// A tool's operand deletion, its result and its end, as its worker sends them.
struct DeletionCase
{
    const char* name;
    // The tools share no base but QObject, so it is the common type; emitAll casts the pointer
    // back to the class that the same case returned here.
    std::function<QObject*(OrvoMainWidget&)> worker;
    std::function<void(QObject*, QList<OrvoModelInstance*>, OrvoModelLoader::ModelInfo)> emitAll;
};

void PrintTo(const DeletionCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class OperandDeletions : public MeshOperationPanels, public ::testing::WithParamInterface<DeletionCase>
{
};

TEST_P(OperandDeletions, MakeOneUndoStepForExactlyTheListedModels)
{
    loadCubes(3);
    const int steps = stack()->count();
    const QList<OrvoModelInstance*> all = manager().instances();
    // The first and the last model are listed and the middle one stays. A deletion that followed
    // the selection or took neighbours would leave a different set.
    const QList<OrvoModelInstance*> listed{all.at(0), all.at(2)};
    // Marks an operation as running by hand, as no request is made here. The wait below needs a
    // state that the worker's ending signal can change.
    workspace->updateUIWhenBoolOperate();
    QObject* worker = GetParam().worker(*workspace);
    const auto emitAll = GetParam().emitAll;
    const OrvoModelLoader::ModelInfo result = computedModel();
    QMetaObject::invokeMethod(worker, [worker, listed, result, emitAll] { emitAll(worker, listed, result); });
    ASSERT_TRUE(waitUntil([this] { return !states()->operationRunning(); }));
    drainWorkThread();

    EXPECT_EQ(stack()->count(), steps + 1);
    const QList<OrvoModelInstance*> left = manager().instances();
    // Three models less the two listed plus the one result make 2. After one undo it is 3 again,
    // which shows that the result went with the same step.
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left.contains(all.at(1)));
    EXPECT_FALSE(left.contains(all.at(0)));
    EXPECT_FALSE(left.contains(all.at(2)));
    stack()->undo();
    EXPECT_EQ(manager().instances().size(), 3);
    EXPECT_TRUE(manager().instances().contains(all.at(0)));
}

// The order differs on purpose: the dig hole deletes its operands before it sends the result, the
// cut and the hollow send the result first. Both orders must end in one undo step, and the ending
// signal comes last in all three.
INSTANTIATE_TEST_SUITE_P(
    MeshOperationPanels, OperandDeletions,
    ::testing::Values(
        DeletionCase{"dig hole", [](OrvoMainWidget& w) -> QObject* { return w.boolHelper(); },
                     [](QObject* o, QList<OrvoModelInstance*> listed, OrvoModelLoader::ModelInfo result) {
                         auto* tool = static_cast<OrvoBoolOperationHelper*>(o);
                         Q_EMIT tool->sig_DeleteSelectInstances(listed);
                         Q_EMIT tool->BoolOperateModelFinished(result, true);
                         Q_EMIT tool->digHoleFinish(true);
                     }},
        DeletionCase{"cut", [](OrvoMainWidget& w) -> QObject* { return w.splitHelper(); },
                     [](QObject* o, QList<OrvoModelInstance*> listed, OrvoModelLoader::ModelInfo result) {
                         auto* tool = static_cast<OrvoModeSpliteHelper*>(o);
                         Q_EMIT tool->BoolOperateModelFinished(result, true);
                         Q_EMIT tool->sig_DeleteSpliteSelectInstances(listed);
                         Q_EMIT tool->spliteFinish(true);
                     }},
        DeletionCase{"hollow", [](OrvoMainWidget& w) -> QObject* { return w.hollowWorker(); },
                     [](QObject* o, QList<OrvoModelInstance*> listed, OrvoModelLoader::ModelInfo result) {
                         auto* tool = static_cast<orvoHollow*>(o);
                         Q_EMIT tool->BoolOperateModelFinished(result, true);
                         Q_EMIT tool->sig_DeleteSelectInstances(listed);
                         Q_EMIT tool->sig_hollowFinished();
                     }}),
    CaseNames::byName);

TEST_F(MeshOperationPanels, AToolsFailureNamesItInAWarningAndChangesNothing)
{
    loadCubes(1);
    const int steps = stack()->count();
    const OrvoWorkspaceTexts& texts = workspace->texts();
    // Each entry pairs a failure signal with the text its box has to contain. The texts come from
    // the workspace, so the test does not depend on their wording.
    const std::pair<std::function<void()>, QString> failures[] = {
        {[w = workspace] { Q_EMIT w->boolHelper()->cannotDigHole(); }, texts.digHoleFailed},
        {[w = workspace] { Q_EMIT w->splitHelper()->cannotSplit(); }, texts.splitFailed},
        {[w = workspace] { Q_EMIT w->hollowWorker()->sig_hollowFailed(); }, texts.hollowFailed},
    };
    for (const auto& [fail, text] : failures) {
        // Emptied for each round, so the first box found belongs to this failure and not to the
        // one before.
        boxes.clear();
        // The emission runs on the helper's thread; the other two tools live on the same one, so
        // each signal starts where its worker would send it.
        QMetaObject::invokeMethod(workspace->boolHelper(), fail);
        ASSERT_TRUE(waitUntil([this] { return !boxes.isEmpty(); })) << text.toStdString();
        EXPECT_TRUE(boxes.first().contains(text)) << boxes.first().toStdString();
    }
    EXPECT_EQ(stack()->count(), steps);
    EXPECT_EQ(manager().instanceRecordList().size(), 1);
}

TEST_F(MeshOperationPanels, EachToolButtonShowsItsPanelAndTheCutSetsItsPlane)
{
    // The panels are fetched through functions because they have different types and the loop
    // needs one.
    const std::pair<const char*, std::function<QWidget*()>> tools[] = {
        {"LeftToolBool", [this] { return static_cast<QWidget*>(workspace->digHolePanel()); }},
        {"LeftToolSplit", [this] { return static_cast<QWidget*>(workspace->splitPanel()); }},
        {"LeftToolHollow", [this] { return static_cast<QWidget*>(workspace->hollowPanel()); }},
        {"TopToolRepair", [this] { return static_cast<QWidget*>(workspace->repairPanel()); }},
    };
    window->show();
    QSignalSpy clip(workspace->splitPanel(), &OrvoSpliteView::clipPlaneSet);
    for (const auto& [name, panel] : tools) {
        QPushButton* tool = button(name);
        ASSERT_NE(tool, nullptr) << name;
        // No model is loaded here, so the button is enabled by hand; click() on a disabled button
        // would do nothing.
        tool->setEnabled(true);
        tool->click();
        EXPECT_TRUE(panel()->isVisible()) << name;
        tool->click();
        EXPECT_FALSE(panel()->isVisible()) << name;
    }
    // The loop opens and closes four tools, yet only one plane is announced: by the cut when its
    // panel opens, with true. Closing it must not announce another.
    ASSERT_EQ(clip.count(), 1);
    EXPECT_TRUE(clip.at(0).at(0).toBool());
}

// The world mesh of a model as CGAL judges it: closed, outward, its volume.
struct RepairJudgement
{
    // The defaults describe a failed judgement, so a mesh that cannot be read or converted counts
    // as open and makes the caller's check fail.
    bool closed = false;
    bool outward = false;
    double volume = 0.0;
};

RepairJudgement judgeRepaired(OrvoModelInstance& instance)
{
    RepairJudgement judgement;
    OrvoModelData world;
    OrvoCgalMesh mesh;
    if (!OrvoMeshInput::worldCopy(instance, world) || !modelDataToSurfaceMesh(world, mesh))
        return judgement;
    judgement.closed = CGAL::is_closed(mesh);
    // CGAL defines the orientation test and the volume for closed meshes only, so an open one
    // keeps outward at false and the volume at 0.
    if (judgement.closed) {
        judgement.outward = CGAL::Polygon_mesh_processing::is_outward_oriented(mesh);
        judgement.volume = CGAL::Polygon_mesh_processing::volume(mesh);
    }
    return judgement;
}

// A 20 mm cube without its top and a sphere missing two triangles come in
// marked; "Repair Model" on both closes them in place, one undo step, the
// panel closes and the marks go; Undo gives meshes and marks back.
TEST_F(MeshOperationPanels, RepairModelClosesTheSelectedModelsInOneUndoStep)
{
    std::vector<Facet> sphere = sphereFacets(2000, 15.0f);
    sphere.erase(sphere.begin() + 100);
    // The list is one shorter by now, so index 700 removes what was triangle 701. The two gaps lie
    // apart and leave two separate holes to close.
    sphere.erase(sphere.begin() + 700);
    const QStringList files{writeFile(dir, QStringLiteral("open-cube.stl"),
                                      binaryStl(cubeWithoutTop({0, 0, 0}, {20, 20, 20}).facets())),
                            writeFile(dir, QStringLiteral("open-sphere.stl"), binaryStl(sphere))};
    workspace->openFiles(files, false);
    ASSERT_TRUE(waitUntil([this] { return !states()->jobRunning(); }));
    const QList<OrvoModelInstance*> models = manager().instances();
    ASSERT_EQ(models.size(), 2);
    QList<QPair<QVector3D, QVector3D>> placesBefore;
    QList<int> trianglesBefore;
    for (OrvoModelInstance* model : models) {
        EXPECT_TRUE(model->isDefective()) << "marked Needs Repair";
        // Position and lower corner are kept to prove that closing a hole does not move a model; a
        // rebuilt mesh with another origin would shift one of them.
        placesBefore << qMakePair(model->getPosition(), model->getBound().minimum());
        trianglesBefore << OrvoMeshInput::modelDataOf(*model)->triangleCount();
    }
    manager().selectAllWithUndo();
    window->show();
    button("TopToolRepair")->click();
    OrvoRepairModelWnd* panel = workspace->repairPanel();
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("_apply"));
    ASSERT_TRUE(apply);
    // Apply is not usable at once, and a click on a disabled button would be lost, so the test
    // waits for the panel and the button.
    ASSERT_TRUE(waitUntil([panel, apply] { return panel->isVisible() && apply->isEnabled(); }));
    QSignalSpy finished(panel, &OrvoRepairModelWnd::finishRepairModel);
    const int steps = stack()->count();
    apply->click();
    ASSERT_TRUE(waitUntil([&finished] { return finished.count() == 1; }));
    drainWorkThread();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(stack()->count(), steps + 1);
    for (int i = 0; i < models.size(); ++i) {
        OrvoModelInstance* model = models[i];
        EXPECT_FALSE(model->isDefective());
        const RepairJudgement judgement = judgeRepaired(*model);
        EXPECT_TRUE(judgement.closed && judgement.outward) << i;
        // The positions are floats, so a small distance is allowed instead of asking for equality.
        EXPECT_LT((model->getPosition() - placesBefore[i].first).length(), 1e-4f) << i;
        const QVector3D shift = model->getBound().minimum() - placesBefore[i].second;
        EXPECT_LT(shift.length(), 1e-4f) << i;
    }
    // A closed cube of 20 mm holds 20 x 20 x 20 = 8000, and the tolerance is 0.008. A lid that
    // bulged or sagged would show here even though the mesh is closed.
    EXPECT_NEAR(judgeRepaired(*models[0]).volume, 8000.0, 8000.0 * 1e-6);

    stack()->undo();
    for (int i = 0; i < models.size(); ++i) {
        // The pointers from before the repair are still valid because the models were changed in
        // place. Undo has to restore the mark, the triangle count and the open mesh together.
        EXPECT_TRUE(models[i]->isDefective()) << i;
        EXPECT_EQ(OrvoMeshInput::modelDataOf(*models[i])->triangleCount(), trianglesBefore[i]) << i;
        EXPECT_FALSE(judgeRepaired(*models[i]).closed) << i;
    }
    stack()->redo();
    for (OrvoModelInstance* model : models) {
        EXPECT_FALSE(model->isDefective());
        EXPECT_TRUE(judgeRepaired(*model).closed);
    }
}

TEST_F(MeshOperationPanels, TheKernelRepairsEndClosesTheRepairPanelAndEndsTheOperation)
{
    OrvoRepairModelWnd* panel = workspace->repairPanel();
    window->show();
    panel->show();
    // Starts an operation by hand with no model loaded, so the worker's ending signal alone has to
    // close the panel and release the controls.
    workspace->updateUIWhenBoolOperate();
    QSignalSpy finished(panel, &OrvoRepairModelWnd::finishRepairModel);
    OrvoModelDataToOffFormat* worker = workspace->meshOperations();
    QMetaObject::invokeMethod(worker, [worker] { Q_EMIT worker->repairFinish(); });
    ASSERT_TRUE(waitUntil([this] { return !states()->operationRunning(); }));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(button("TopToolOpen")->isEnabled());
}

TEST_F(MeshOperationPanels, TheDigHolePanelsSettingsReachItsTool)
{
    OrvoDigHoleWidget* panel = workspace->digHolePanel();
    QDoubleSpinBox* size = panel->findChild<QDoubleSpinBox*>(QStringLiteral("_sizeSpin"));
    QDoubleSpinBox* depth = panel->findChild<QDoubleSpinBox*>(QStringLiteral("_depthSpin"));
    ASSERT_TRUE(size && depth);
    // Size and depth are set in the spin boxes, which also checks that the panel passes a changed
    // value on; shape and plug are sent as the panel's signals.
    size->setValue(6.5);
    depth->setValue(9.0);
    Q_EMIT panel->sig_shape_changed(2);
    Q_EMIT panel->sig_save_changed(false);
    OrvoBoolOperationHelper* tool = workspace->boolHelper();
    // The height is the depth plus a margin of 0.5, so 9.0 becomes 9.5. The offset follows from
    // it: half the height less the margin, 4.75 - 0.5 = 4.25, which leaves the margin standing out
    // of the surface.
    EXPECT_EQ(tool->toolScale(), QVector3D(6.5f, 6.5f, 9.5f)) << "the depth and the margin above the surface";
    EXPECT_FLOAT_EQ(tool->toolOffset(), 4.25f);
    EXPECT_DOUBLE_EQ(panel->depth(), 9.0);
    EXPECT_EQ(tool->currentShape(), 2);
    EXPECT_FALSE(tool->keepsPlug());
    // The tool outlives this window, so it gets other settings back, with the plug kept, before
    // the next test uses it.
    size->setValue(3.0);
    depth->setValue(4.0);
    Q_EMIT panel->sig_shape_changed(0);
    Q_EMIT panel->sig_save_changed(true);
}

// The worker's quit request would stop the thread every other job shares, so
// that later loads and saves never end; it is left unconnected on purpose.
TEST_F(MeshOperationPanels, QuitRequestOfTheMeshWorkerIsIgnoredSoSharedJobsKeepRunning)
{
    OrvoModelDataToOffFormat* worker = workspace->meshOperations();
    // Sent from the worker's own thread, where a connected quit would take effect soonest.
    QMetaObject::invokeMethod(worker, [worker] { Q_EMIT worker->quitWorkThread(); });
    drainWorkThread();
    QCoreApplication::processEvents();
    EXPECT_TRUE(workspace->workThread()->isRunning());
    // The worker has to be the same object as before, not one made anew after a stop.
    EXPECT_EQ(workspace->meshOperations(), worker);

    // A running thread could still have lost its event loop, so a real request follows. Nothing is
    // loaded, but the repair still has to send its end.
    QSignalSpy ended(worker, &OrvoModelDataToOffFormat::repairFinish);
    Q_EMIT workspace->repairPanel()->sigCGALRepairModel(0.5, 0);
    drainWorkThread();
    EXPECT_TRUE(waitUntil([&ended] { return ended.count() > 0; }));
}

}  // namespace
