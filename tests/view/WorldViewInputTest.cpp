// What the tray view does without a picture: switching operation modes, the
// keys, and the slots the layer slider and the tool panels drive. The real
// instance manager, tool helpers and gum-line manager; the support manager
// records the calls that reach it.
#include "RecordingSupportManager.h"
#include "WorldViewGLHelpers.h"

#include "common/CaseNames.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoStateAttribute.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The manager is one object for the whole process, so whatever a test adds here is seen by the
// next test unless TearDown takes it out.
OrvoModelInstanceManager& models()
{
    return OrvoModelInstanceManager::instance();
}

// Counts the keys that reach it, which the view passed on.
class KeyCatcher : public QWidget
{
public:
    // Key codes in order of arrival. A key gets here only if the view leaves its event ignored,
    // because Qt then offers the event to the parent widget.
    QList<int> keys;

protected:
    // Does not call the base class, so the event stays accepted and goes no further up.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// Gives each test a view inside a KeyCatcher, an undo stack of its own and a recorder in place of
// the support manager. Tests reach the view's internals through d, which is valid only while the
// view lives.
class WorldViewInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the view is built, so that the view starts out with this printer's tray.
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        // The stack belongs to the test, so undo.count() shows exactly how many steps a call
        // pushed.
        models().setUndoStack(&undo);
        parent = std::make_unique<KeyCatcher>();
        view = new OrvoWorldView(parent.get());
        view->resize(640, 480);
        d = view->privateRecord();
        // Kept so that TearDown can hand the view its own manager back before the view is
        // destroyed.
        realSupports = d->supportManager;
        d->supportManager = &supports;
    }

    void TearDown() override
    {
        // Has to precede parent.reset(), which deletes the view and with it the record that d
        // points to.
        d->supportManager = realSupports;
        // Takes the test's models out of the shared manager while the view and the undo stack
        // still exist.
        models().removeInstances(models().instanceRecordList());
        // Deletes the view as well, as a child of the KeyCatcher; view and d dangle from here on.
        parent.reset();
        // The manager outlives the fixture, so it must not keep a pointer to the member stack.
        models().setUndoStack(nullptr);
        undo.clear();
    }

    // Puts a box with the corners lo and hi on the tray and leaves it unselected. The returned
    // pointer does not own the model; the record handed to the manager does. Both manager calls go
    // through undo, so a test that counts steps reads undo.count() after its last add().
    OrvoModelInstance* add(const QVector3D& lo, const QVector3D& hi)
    {
        auto instance = makeBoxInstance(lo, hi);
        auto record = spOrvoInstanceRecord::create();
        record->instance = instance;
        models().addInstancesWithUndo(OrvoInstanceRecordList{record}, false);
        models().clearSelectionWithUndo();
        return instance.data();
    }

    QUndoStack undo;
    std::unique_ptr<KeyCatcher> parent;
    // Owned by parent, never deleted directly.
    OrvoWorldView* view = nullptr;
    OrvoWorldViewPrivate* d = nullptr;
    OrvoSupportManager* realSupports = nullptr;
    RecordingSupportManager supports;
};

// ---- switching modes ----------------------------------------------------

struct ModeCase
{
    const char* name;
    // The value handed to onOperationModeChanged().
    int mode;
    // What operationMode holds afterwards. It differs from mode in one row only: 0 is stored as 2.
    int stored;
    // True for mode 0 alone, which is how the view tells it from an explicit 2.
    bool defaultMode;
    // Expected from manipulatorFollowsSelection(). Not the same as manipulatorShown: modes 8 and 9
    // follow the selection but leave the manipulator hidden.
    bool follows;
    bool manipulatorShown;  // from hidden, with the manipulator enabled
    bool labelsSupports;
    bool heightMarker;
    bool viewDependent;
    // Whether the scene root's material.diffuse carries the OVERRIDE flag, which makes the root's
    // colour win over the colours set further down the tree.
    bool overridesColour;
    // Whether the 3D letters, shown before the switch, are still shown after it.
    bool keepsLetters;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// One row for each mode from 0 to 16. The columns follow the order of the fields in ModeCase, and
// eight of them are bare booleans, so a new field must go into the same place in every row.
const ModeCase kModeCases[] = {
    {"0 none runs as move", 0, 2, true, true, true, false, false, false, false, false},
    {"1 one click print", 1, 1, false, false, false, false, false, false, false, false},
    {"2 move", 2, 2, false, true, true, false, false, false, false, false},
    {"3 rotate", 3, 3, false, true, true, false, false, false, false, false},
    {"4 size", 4, 4, false, true, true, false, false, false, false, false},
    {"5 supports", 5, 5, false, false, false, true, false, false, false, false},
    {"6 support editing", 6, 6, false, false, false, true, true, true, false, false},
    {"7 text", 7, 7, false, false, false, false, false, false, false, true},
    {"8 camera only", 8, 8, false, true, false, false, false, false, false, false},
    {"9 lay face flat", 9, 9, false, true, false, false, false, false, true, false},
    {"10 dig hole", 10, 10, false, false, false, false, false, false, false, false},
    {"11 cut", 11, 11, false, false, false, false, false, false, false, false},
    {"12 dental sort", 12, 12, false, false, false, false, false, false, false, false},
    {"13 dental scan repair", 13, 13, false, false, false, false, false, false, false, false},
    {"14 hollow", 14, 14, false, false, false, false, false, false, false, false},
    {"15 copy", 15, 15, false, false, false, false, false, false, false, false},
    {"16 repair", 16, 16, false, false, false, false, false, false, false, false},
};

class ModeSwitch : public WorldViewInput, public ::testing::WithParamInterface<ModeCase>
{
};

// Sets up leftovers, switches once and compares the whole scene with the row. The three scene root
// switches start as the opposite of what the row expects, so a mode that forgets to write one of
// them fails.
TEST_P(ModeSwitch, SetsTheSceneForTheMode)
{
    const ModeCase& c = GetParam();
    // What the last mode left behind, which the switch must put right.
    d->trackBall->setVisible(false);
    // Hidden at first, so the rows for modes 0, 2, 3 and 4 pass only if the switch itself shows
    // the ball and the box.
    d->selectionBox->setVisible(false);
    d->text3d->isShowFont(true);
    // In mode 6, for example, labels, marker and view dependent shading all start off and must
    // come on; in mode 2 all three start on and must go off.
    d->sceneRoot->setLabelSupportArea(!c.labelsSupports);
    d->sceneRoot->setMarkerVisible(!c.heightMarker);
    d->sceneRoot->setViewDependentShading(!c.viewDependent);
    OrvoBoolOperationHelper::instance()->setShapeState(1);
    OrvoModeSpliteHelper::instance()->setPlaneVisible(true, QVector3D(), QVector3D());
    // add() leaves nothing selected, so the visibility expected below comes from the mode and not
    // from a selected model.
    OrvoModelInstance* dental = add(QVector3D(0, 0, 0), QVector3D(1, 1, 1));
    // Any plane other than the zero vector will do, since the zero vector is what the check below
    // takes for no tint.
    dental->setClipColorPlane(QVector4D(0, 0, -1, 2));
    // The switch finds the model whose tint it has to clear through this pointer.
    d->gumLineInstance = dental;

    view->onOperationModeChanged(c.mode);

    EXPECT_EQ(d->operationMode, c.stored);
    EXPECT_EQ(d->defaultMode, c.defaultMode);
    EXPECT_EQ(view->manipulatorFollowsSelection(), c.follows);
    EXPECT_EQ(d->trackBall->isVisible(), c.manipulatorShown);
    EXPECT_EQ(d->selectionBox->isVisible(), c.manipulatorShown);
    EXPECT_EQ(d->sceneRoot->getLabelSupportArea(), c.labelsSupports);
    EXPECT_EQ(d->sceneRoot->getMarkerVisible(), c.heightMarker);
    EXPECT_EQ(d->sceneRoot->getViewDependentShading(), c.viewDependent);
    const auto& uniforms = d->sceneRoot->getStateSet()->getUniformList();
    // An assertion and not an expectation, because at() in the next check throws if the uniform is
    // absent.
    ASSERT_TRUE(uniforms.count(QStringLiteral("material.diffuse")));
    EXPECT_EQ((uniforms.at(QStringLiteral("material.diffuse")).flags & OrvoStateAttribute::OVERRIDE) != 0,
              c.overridesColour);
    EXPECT_EQ(d->text3d->isFontShown(), c.keepsLetters);
    EXPECT_EQ(OrvoBoolOperationHelper::instance()->shapeState(), 0) << "the hole primitive goes";
    EXPECT_FALSE(OrvoModeSpliteHelper::instance()->isPlaneVisible()) << "the cut plane goes";
    EXPECT_EQ(OrvoModeSpliteHelper::instance()->view(), view);
    EXPECT_EQ(dental->clipColorPlane(), QVector4D()) << "the dental tint goes";
    EXPECT_EQ(supports.mode, c.stored) << "the support manager follows";
    // A plain pointer to the model, dropped before TearDown removes that model.
    d->gumLineInstance = nullptr;
}

// The names in the table become part of the test names, so they have to stay distinct.
INSTANTIATE_TEST_SUITE_P(Table, ModeSwitch, ::testing::ValuesIn(kModeCases), CaseNames::byName);

// Entering mode 10 cuts the selection down to its first model. The step count tells a real change,
// which pushes one step, from a selection that already fits, which pushes none.
TEST_F(WorldViewInput, TheDigHoleModeKeepsOneSelectedModelAndPushesOnlyAChange)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 0), QVector3D(5, 5, 5));
    OrvoModelInstance* b = add(QVector3D(10, 0, 0), QVector3D(15, 5, 5));
    models().selectOnlyWithUndo(a);
    const int steps = undo.count();
    view->onOperationModeChanged(10);
    EXPECT_EQ(undo.count(), steps) << "one model selected: nothing to change, no step";
    EXPECT_EQ(models().selectedInstances(), QList<OrvoModelInstance*>({a}));

    // Leaves mode 10, so that the second entry is a real switch again.
    view->onOperationModeChanged(2);
    models().selectRecordsWithUndo({a, b});
    const int before = undo.count();
    view->onOperationModeChanged(10);
    EXPECT_EQ(undo.count(), before + 1);
    EXPECT_EQ(models().selectedInstances(), QList<OrvoModelInstance*>({a}));
    // A single undo brings both models back, which shows that the reduction was recorded as one
    // step.
    undo.undo();
    EXPECT_EQ(models().selectedInstances().size(), 2);
}

// The rings appear on selection only if the mode follows the selection and the manipulator is
// switched on. Each half of the test takes away one of the two conditions.
TEST_F(WorldViewInput, TheSelectionListenerFollowsTheModeAndTheManipulatorSwitch)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 0), QVector3D(5, 5, 5));
    view->onOperationModeChanged(2);
    models().selectOnlyWithUndo(a);
    EXPECT_TRUE(d->trackBall->isVisible());
    models().clearSelectionWithUndo();
    EXPECT_FALSE(d->trackBall->isVisible());

    view->setManipulator(false);
    models().selectOnlyWithUndo(a);
    EXPECT_FALSE(d->trackBall->isVisible()) << "a switched-off manipulator stays off";
    // Switched on again, so that mode 12 alone can be the reason the rings stay hidden below.
    view->setManipulator(true);
    view->onOperationModeChanged(12);
    models().clearSelectionWithUndo();
    models().selectOnlyWithUndo(a);
    EXPECT_FALSE(d->trackBall->isVisible()) << "modes that do not drag show no rings";
    EXPECT_FALSE(d->selectionBox->isVisible());
}

// ---- keys ---------------------------------------------------------------

struct KeyCase
{
    const char* name;
    int mode;
    int key;
    bool withSelection;
    // Passed to setMouseEditing(); false stands for a running job.
    bool editing;
    QVector3D moved;  // of the selected model, with the view turned 90° about Z
    const char* call;  // of the support manager, or empty
    // Whether the KeyCatcher gets the key. False only for Delete while a job runs, which the view
    // keeps to itself in every mode tested.
    bool passedOn;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// The rows pair each key with a mode, a selection and a job state. In mode 2 the arrows move the
// selected model, in mode 6 they nudge supports with or without a selected model, and in mode 3
// they do nothing.
const KeyCase kKeyCases[] = {
    {"right arrow in move mode goes right on screen", 2, Qt::Key_Right, true, true, {0, -1, 0}, "", true},
    {"up arrow in move mode goes up on screen", 2, Qt::Key_Up, true, true, {1, 0, 0}, "", true},
    {"left arrow in move mode goes left on screen", 2, Qt::Key_Left, true, true, {0, 1, 0}, "", true},
    {"down arrow in move mode goes down on screen", 2, Qt::Key_Down, true, true, {-1, 0, 0}, "", true},
    {"an arrow with nothing selected moves nothing", 2, Qt::Key_Right, false, true, {}, "", true},
    {"an arrow in the rotate mode moves nothing", 3, Qt::Key_Right, true, true, {}, "", true},
    {"an arrow while a job runs moves nothing", 2, Qt::Key_Right, true, false, {}, "", true},
    {"left arrow nudges supports", 6, Qt::Key_Left, false, true, {}, "nudgeSelectedLeft", true},
    {"up arrow nudges supports", 6, Qt::Key_Up, true, true, {}, "nudgeSelectedUp", true},
    {"right arrow nudges supports", 6, Qt::Key_Right, false, true, {}, "nudgeSelectedRight", true},
    {"down arrow nudges supports", 6, Qt::Key_Down, false, true, {}, "nudgeSelectedDown", true},
    {"no nudge while a job runs", 6, Qt::Key_Left, false, false, {}, "", true},
    {"Delete in support editing deletes supports", 6, Qt::Key_Delete, false, true, {}, "deleteSelectedSupports", true},
    {"Delete elsewhere goes to the window", 2, Qt::Key_Delete, true, true, {}, "", true},
    {"no Delete while a job runs, in support editing", 6, Qt::Key_Delete, false, false, {}, "", false},
    {"no Delete while a job runs, elsewhere", 2, Qt::Key_Delete, true, false, {}, "", false},
    {"Escape in support editing cancels the grow", 6, Qt::Key_Escape, false, true, {}, "cancelGrowDrag", true},
    {"no cancel while a job runs", 6, Qt::Key_Escape, false, false, {}, "", true},
    {"Escape elsewhere", 2, Qt::Key_Escape, false, true, {}, "", true},
    {"Shift in any mode", 11, Qt::Key_Shift, false, true, {}, "setShiftPressed(true)", true},
    {"Shift while a job runs", 6, Qt::Key_Shift, false, false, {}, "setShiftPressed(true)", true},
};

class Keys : public WorldViewInput, public ::testing::WithParamInterface<KeyCase>
{
};

// Sends one key to the view and checks three outcomes together: how far the model moved, which
// call reached the support manager, and whether the parent saw the key.
TEST_P(Keys, ReachTheManagersByMode)
{
    const KeyCase& c = GetParam();
    OrvoModelInstance* model = add(QVector3D(-5, -5, 0), QVector3D(5, 5, 5));
    if (c.withSelection)
        models().selectOnlyWithUndo(model);
    view->onOperationModeChanged(c.mode);
    view->setMouseEditing(c.editing);
    // The paint pass keeps the camera's turn; here the view looks along
    // the tray turned 90° about Z.
    d->inverseViewRotation = QQuaternion::fromAxisAndAngle(0, 0, 1, 90).inverted();
    const QVector3D start = model->getPosition();
    // Drops the calls that the mode switch has just recorded, so that only those caused by the key
    // remain.
    supports.clear();
    // Sends a press and a release, both handled before the call returns.
    QTest::keyClick(view, Qt::Key(c.key));

    // An arrow moves the model by exactly one unit, so the difference is a unit vector or zero.
    const QVector3D moved = model->getPosition() - start;
    EXPECT_NEAR(moved.x(), c.moved.x(), 1e-5f);
    EXPECT_NEAR(moved.y(), c.moved.y(), 1e-5f);
    EXPECT_EQ(moved.z(), 0.0f);
    // Tests the first character: an empty string in the table means that no call is expected.
    const QStringList expected = *c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList();
    QStringList actions = supports.actions();
    // The release half of the click can report this too. It is left out of the comparison, so that
    // the table only has to name what the press does.
    actions.removeAll(QStringLiteral("setShiftPressed(false)"));
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(parent->keys.contains(c.key), c.passedOn);
}

INSTANTIATE_TEST_SUITE_P(Table, Keys, ::testing::ValuesIn(kKeyCases), CaseNames::byName);

// A key held down repeats as pairs of release and press marked as auto-repeat. The ten repeated
// events here must leave no trace between the first press and the last release, or Alt would
// flicker off while it is held.
TEST_F(WorldViewInput, AltHeldDownIsForwardedOnceAndReleasedOnce)
{
    auto send = [this](QEvent::Type type, bool repeat) {
        // The press carries the Alt modifier and the release does not, as Qt delivers them for a
        // real Alt key.
        QKeyEvent key(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::AltModifier : Qt::NoModifier, QString(),
                      repeat);
        QApplication::sendEvent(view, &key);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 5; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(supports.actions(), QStringList({QStringLiteral("setAltPressed(true)"), QStringLiteral("setAltPressed(false)")}));
    EXPECT_FALSE(supports.isAltPressed());
}

// ---- slots --------------------------------------------------------------

TEST_F(WorldViewInput, TheLayerSliderClipsBetweenItsHandlesAndNotAtItsEnds)
{
    QSlider lower, upper;
    for (QSlider* s : {&lower, &upper}) {
        s->setRange(0, 200);
        // Set before the signals are connected, and different from the first value each slider
        // gets below, because QSlider emits valueChanged only when the value really changes.
        s->setValue(100);
    }
    QObject::connect(&lower, &QSlider::valueChanged, view, &OrvoWorldView::onSliderDownPlaneChanged);
    QObject::connect(&upper, &QSlider::valueChanged, view, &OrvoWorldView::onSliderUpPlaneChanged);
    // With 0.05 per layer, 20 on the lower slider gives height 1, and 50 on the upper one gives
    // 2.5.
    view->setThickness(0.05f);
    // The steps build on one another: each moves one slider and lists both planes, so the plane of
    // the other slider must stay as it was. Lower 20 gives z - 1, positive above height 1; lower 0
    // gives the constant 0.01, positive everywhere; upper 0 gives 0.001 instead of a plane at
    // exactly zero.
    const struct {
        QSlider* slider;
        int value;
        QVector4D lowerPlane;
        QVector4D upperPlane;
    } steps[] = {
        {&lower, 20, {0, 0, 1, -1.0f}, {}},
        {&lower, 0, {0, 0, 0, 0.01f}, {}},
        {&upper, 50, {0, 0, 0, 0.01f}, {0, 0, -1, 2.5f}},
        {&upper, 200, {0, 0, 0, 0.01f}, {0, 0, 0, 0}},
        {&upper, 0, {0, 0, 0, 0.01f}, {0, 0, -1, 0.001f}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.slider == &lower ? "lower " : "upper ") << step.value);
        step.slider->setValue(step.value);
        EXPECT_EQ(d->sceneRoot->getLowerClipPlane(), step.lowerPlane);
        EXPECT_EQ(d->sceneRoot->getUpperClipPlane(), step.upperPlane);
    }
    // The slider's own ends count, whatever they are.
    upper.setRange(10, 60);
    // 60 layers would be height 3, but 60 is now the maximum, so the plane is cleared just as 200
    // cleared it before.
    upper.setValue(60);
    EXPECT_EQ(d->sceneRoot->getUpperClipPlane(), QVector4D());
    // The minimum of the upper slider is an ordinary value: 10 times 0.05 puts the plane at 0.5.
    upper.setValue(10);
    EXPECT_EQ(d->sceneRoot->getUpperClipPlane(), QVector4D(0, 0, -1, 0.5f));
}

// The height asked for is clamped to 0.1 inside the model at both ends, while the signal carries
// the number as asked. The model spans 2 to 12 in Z, so -50 lands at 2.1, 50 at 11.9, and 7 stays.
TEST_F(WorldViewInput, TheHelperPlaneStaysInsideTheOneSelectedModel)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 2), QVector3D(8, 4, 12));
    OrvoModelInstance* b = add(QVector3D(20, 0, 0), QVector3D(25, 5, 5));
    QSignalSpy planePos(view, &OrvoWorldView::setPlanePos);
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    models().selectOnlyWithUndo(a);
    const struct {
        float asked;
        float placed;
    } heights[] = {{-50, 2.1f}, {7, 7}, {50, 11.9f}};
    for (const auto& h : heights) {
        SCOPED_TRACE(h.asked);
        view->onChangeHelperPlanePosiztion(h.asked);
        // takeLast() also empties the spy, so each pass reads its own signal and the check for two
        // models starts from an empty list.
        EXPECT_EQ(planePos.takeLast().value(0).toFloat(), h.asked) << "the panel hears what it asked";
        EXPECT_NEAR(split->planePosition().z(), h.placed, 1e-5f);
        EXPECT_NEAR(split->planePosition().x(), 4.0f, 1e-5f);
        EXPECT_NEAR(split->planePosition().y(), 2.0f, 1e-5f);
        // A quarter of the model's size plus 0.2: 8 wide gives 2.2, and 4 deep gives 1.2.
        EXPECT_NEAR(split->planeScale().x(), 8 * 0.25f + 0.2f, 1e-5f);
        EXPECT_NEAR(split->planeScale().y(), 4 * 0.25f + 0.2f, 1e-5f);
        EXPECT_TRUE(split->isPlaneVisible());
    }
    models().selectRecordsWithUndo({a, b});
    view->onChangeHelperPlanePosiztion(5);
    EXPECT_TRUE(planePos.isEmpty()) << "two models: nothing, not even the signal";
    // Still the height of the last accepted request.
    EXPECT_NEAR(split->planePosition().z(), 11.9f, 1e-5f);
}

// One model goes out through the single signal, several through the list signal, and either way
// only while scanRepairArmed is set. A request that goes out disarms the view; one without a
// selection leaves it armed.
TEST_F(WorldViewInput, TheScanRepairRequestGoesOutOncePerArming)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 0), QVector3D(8, 4, 12));
    OrvoModelInstance* b = add(QVector3D(20, 0, 0), QVector3D(25, 5, 5));
    QSignalSpy one(view, qOverload<OrvoModelInstance*, float, float, QVector3D, QVector3D>(
                             &OrvoWorldView::scanDentalModelReapair));
    QSignalSpy list(view, qOverload<QList<OrvoModelInstance*>, float, float, QVector3D, QVector3D>(
                              &OrvoWorldView::scanDentalModelListReapair));
    const int steps = undo.count();
    // The second argument is the base height, which is stored even though no request follows.
    view->onWigetButtonClickRepairScan(3.0, 2.5, QVector3D(0, 0, -1), QVector3D());
    EXPECT_EQ(d->baseHeight, 2.5f) << "nothing selected: only the base height changes";
    EXPECT_TRUE(d->scanRepairArmed);
    EXPECT_TRUE(one.isEmpty() && list.isEmpty());
    EXPECT_EQ(undo.count(), steps);

    models().selectOnlyWithUndo(a);
    view->onWigetButtonClickRepairScan(3.0, 1.5, QVector3D(0, 1, 0), QVector3D(1, 2, 3));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0][0].value<OrvoModelInstance*>(), a);
    EXPECT_EQ(one[0][1].toFloat(), 3.0f);
    EXPECT_EQ(one[0][2].toFloat(), 1.5f);
    EXPECT_EQ(one[0][3].value<QVector3D>(), QVector3D(0, 1, 0));
    EXPECT_EQ(one[0][4].value<QVector3D>(), QVector3D(1, 2, 3));
    EXPECT_FALSE(d->scanRepairArmed);
    view->onWigetButtonClickRepairScan(3.0, 1.5, QVector3D(0, 0, -1), QVector3D());
    EXPECT_EQ(one.size(), 1) << "disarmed until the panel re-arms it";

    view->onCanReclickReapairScanDentalModel(true);
    EXPECT_TRUE(d->scanRepairArmed);
    EXPECT_TRUE(models().selectedInstances().isEmpty()) << "re-arming clears the selection";
    // Two models selected, so this request must come out of the list signal, as one emission
    // holding both.
    models().selectRecordsWithUndo({a, b});
    view->onWigetButtonClickRepairScan(4.0, 1.0, QVector3D(0, 0, -1), QVector3D());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0][0].value<QList<OrvoModelInstance*>>().size(), 2);
}

TEST_F(WorldViewInput, ReArmingTheCutAndTheDigHoleClearsTheSelection)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 0), QVector3D(8, 4, 12));
    // The unary plus turns each lambda into a plain function pointer, which gives both the one
    // type the list needs. The dig hole slot arms even when handed false; the cut slot goes by its
    // argument.
    for (auto arm : {+[](OrvoWorldView* v) { v->onSpliteModle(true); },
                     +[](OrvoWorldView* v) { v->onDigHoleModle(false); }}) {
        models().selectOnlyWithUndo(a);
        // Both flags are cleared, so whichever is set afterwards was set by the slot under test.
        d->cutArmed = false;
        d->digHoleArmed = false;
        const int steps = undo.count();
        arm(view);
        EXPECT_TRUE(d->cutArmed || d->digHoleArmed);
        EXPECT_TRUE(models().selectedInstances().isEmpty());
        // Clearing the selection is itself one undo step.
        EXPECT_EQ(undo.count(), steps + 1);
    }
    models().selectOnlyWithUndo(a);
    const int steps = undo.count();
    view->onSpliteModle(false);
    EXPECT_FALSE(d->cutArmed) << "the cut panel may also disarm";
    EXPECT_EQ(models().selectedInstances(), QList<OrvoModelInstance*>{a}) << "disarming keeps the selection";
    EXPECT_EQ(undo.count(), steps) << "and pushes no step beside the cut's";
}

// The two modes reset at different moments: the reference plane mode drops the points when it is
// switched off, the clip plane mode when it is switched on.
TEST_F(WorldViewInput, ReferenceAndClipPlaneModesResetThePickedPoints)
{
    OrvoModelInstance* a = add(QVector3D(0, 0, 0), QVector3D(8, 4, 12));
    OrvoGumLineManager& lines = *d->gumLineManager;
    for (const QVector3D& p : {QVector3D(0, 0, 1), QVector3D(1, 0, 1), QVector3D(0, 1, 1)})
        lines.addPoint(a, p, QVector3D(0, 0, 1), 0.0f, nullptr, false);
    ASSERT_TRUE(lines.currentLine());
    view->onReferencePlaneSet(true);
    EXPECT_TRUE(d->referencePlaneMode);
    EXPECT_EQ(lines.pickedPoints().size(), 3) << "switching on keeps the points";
    // Tint and hole primitive are put in place here, so that switching off has something to clear
    // besides the points.
    d->gumLineInstance = a;
    a->setClipColorPlane(QVector4D(0, 0, -1, 1));
    OrvoBoolOperationHelper::instance()->setShapeState(1);
    view->onReferencePlaneSet(false);
    EXPECT_TRUE(lines.pickedPoints().isEmpty());
    EXPECT_EQ(a->clipColorPlane(), QVector4D());
    EXPECT_EQ(OrvoBoolOperationHelper::instance()->shapeState(), 0);

    for (const QVector3D& p : {QVector3D(0, 0, 1), QVector3D(1, 0, 1), QVector3D(0, 1, 1)})
        lines.addPoint(a, p, QVector3D(0, 0, 1), 0.0f, nullptr, false);
    // Taken before the switch, so that the points are counted on the very line that held them.
    const spOrvoGumLineInstance line = lines.currentLine();
    view->onClipPlaneSet(true);
    EXPECT_TRUE(d->clipPlanePickMode);
    EXPECT_EQ(line->pointCount(), 0);
    EXPECT_TRUE(lines.pickedPoints().isEmpty());
    d->gumLineInstance = nullptr;
}

}  // namespace
