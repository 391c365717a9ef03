// The left and right button in a shown tray view, mode by mode: what a
// click, a rubber band, a drag on a model and a right click change, in the
// selection, the undo stack, the model's pose, the camera and the support
// manager's calls.
#include "InputGLHelpers.h"
#include "PickFixtureHelpers.h"

#include "common/CaseNames.h"

#include "instances/OrvoModelInstanceManager.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

OrvoModelInstanceManager& placed()
{
    return OrvoModelInstanceManager::instance();
}

enum Gesture { ClickModel, ClickEmpty, BandOverModel, DragSelectedModel, RightClickSelected, RightClickUnselected };

// What one gesture left behind in one mode.
struct Outcome
{
    // The first four members follow the order of the brace lists below: {true, 1, false, false,
    // {}} reads as selected, one step, not posed, no menu.
    bool selected = false;  // the model, afterwards
    int steps = 0;          // undo steps pushed
    bool posed = false;     // the model moved, turned or scaled
    bool contextMenu = false;
    QStringList supportCalls;
};

struct GestureCase
{
    const char* name;
    Gesture gesture;
    // The modes it is tried in, and what each gives.
    QList<int> modes;
    Outcome (*expected)(int mode);
};

void PrintTo(const GestureCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const QList<int> kAllModes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The round starts with nothing selected, so selected = true means the click itself picked the
// model and pushed the one step. In mode 6 the click reaches the support manager instead and the
// model stays unselected.
Outcome clickModel(int mode)
{
    if (mode == 6)
        return {false, 0, false, false, {"onEndRefresh", "deselectAllSupports"}};
    if (mode == 8)
        return {};
    if (mode == 9)  // the top face is laid down: a turn, no selection
        return {false, 1, true, false, {}};
    return {true, 1, false, false, {}};
}

// The round starts with the model selected. So true with no step means the selection survived the
// click, and false with one step means the click dropped it and can be undone.
Outcome clickEmpty(int mode)
{
    if (mode == 6)
        return {true, 0, false, false, {"onEndRefresh", "deselectAllSupports"}};
    if (mode == 8 || mode == 9 || mode == 11)
        return {true, 0, false, false, {}};
    return {false, 1, false, false, {}};
}

Outcome bandOverModel(int mode)
{
    if (mode == 6)
        return {false, 0, false, false, {"onEndRefresh", "selectChainsInRubberBand", "pushBoxSelection"}};
    if (mode == 7 || mode == 8 || mode == 9)
        return {};
    return {true, 1, false, false, {}};
}

// The model stays selected in every listed mode. Where it moves, the whole drag is expected as a
// single undo step, although the view receives several move events.
Outcome dragSelectedModel(int mode)
{
    const bool drags = mode == 2 || mode == 3 || mode == 4;
    return {true, drags ? 1 : 0, drags, false, {}};
}

Outcome rightClickSelected(int mode)
{
    return {true, 0, false, mode != 5 && mode != 6, {}};
}

Outcome rightClickUnselected(int)
{
    return {};
}

// The drag row names only ten modes, so what dragSelectedModel returns for the other six is never
// compared with anything.
const GestureCase kGestureCases[] = {
    {"a click on a model", ClickModel, kAllModes, clickModel},
    {"a click on empty tray", ClickEmpty, kAllModes, clickEmpty},
    {"a rubber band over a model", BandOverModel, kAllModes, bandOverModel},
    {"a drag on the selected model", DragSelectedModel, {1, 2, 3, 4, 5, 8, 12, 14, 15, 16}, dragSelectedModel},
    {"a right click on the selected model", RightClickSelected, kAllModes, rightClickSelected},
    {"a right click on an unselected model", RightClickUnselected, kAllModes, rightClickUnselected},
};

class Gestures : public InputViewFixture, public ::testing::WithParamInterface<GestureCase>
{
protected:
    // The comparison is exact on the floats, so even a tiny edit counts as posed, while an
    // untouched model gives the same values back.
    struct Pose
    {
        QVector3D position;
        QQuaternion attitude;
        QVector3D scale;
        bool operator==(const Pose& o) const
        {
            return position == o.position && attitude == o.attitude && scale == o.scale;
        }
    };
    static Pose poseOf(const OrvoModelInstance& m) { return {m.getPosition(), m.getAttitude(), m.getScale()}; }
};

TEST_P(Gestures, DoWhatTheModeSays)
{
    const GestureCase& c = GetParam();
    const auto model = box(QVector3D(-40, -10, 0), QVector3D(-20, 10, 10));
    const auto other = box(QVector3D(20, -10, 0), QVector3D(40, 10, 10));
    pickfixture::waitForRayTrees(*view);
    // Beside the centre, where the rings of a shown trackball cross.
    const QPoint onModel = widgetPointOf(QVector3D(-25, 4, 10));
    // This lies between the two boxes in x and outside their y range of -10 to 10.
    const QPoint empty = widgetPointOf(QVector3D(0, 30, 0));
    // The band runs from x -50 to -10 and y 20 to -20, which encloses the model's footprint and
    // stops short of the other box at x 20.
    const QPoint bandFrom = widgetPointOf(QVector3D(-50, 20, 0));
    const QPoint bandTo = widgetPointOf(QVector3D(-10, -20, 0));
    // These checks are fatal because every expectation below assumes that the points hit the model
    // and the bare tray.
    ASSERT_EQ(view->pickInstance(onModel), model.data());
    ASSERT_EQ(view->pickInstance(empty), nullptr);
    QSignalSpy menu(view.get(), &OrvoWorldView::rightBtnClicked);
    // Taken after both boxes are placed, so that undoTo at the end of each round rolls back that
    // mode's steps and leaves the boxes where they are.
    const int placedIndex = undo.index();
    for (int mode : c.modes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // The other three gestures need an empty selection, which they get from the undo that
        // closes the previous round.
        const bool selectFirst = c.gesture == ClickEmpty || c.gesture == DragSelectedModel
                                 || c.gesture == RightClickSelected;
        if (selectFirst)
            placed().selectOnlyWithUndo(model.data());
        view->onOperationModeChanged(mode);
        frame();
        const Pose before = poseOf(*model);
        const QQuaternion camera = d->viewTransform->getRotation();
        // Read after the preparing selection, so only the gesture's own steps count. With n here,
        // a click on empty tray in mode 1 ends at n + 1, which gives one step.
        const int index = undo.index();
        // Cleared after the mode change and the frame, so that calls or signals they cause are not
        // charged to the gesture.
        supports.clear();
        menu.clear();
        switch (c.gesture) {
        case ClickModel:
            hoverAt(onModel);
            click(onModel);
            break;
        case ClickEmpty:
            hoverAt(empty);
            click(empty);
            break;
        case BandOverModel:
            hoverAt(bandFrom);
            drag(bandFrom, bandTo, 15);
            break;
        case DragSelectedModel:
            hoverAt(onModel);
            // Forty pixels in steps of ten make four move events before the release.
            drag(onModel, onModel + QPoint(40, 0), 10);
            break;
        // Both cases send the same event; they differ only in whether the model was selected
        // beforehand.
        case RightClickSelected:
        case RightClickUnselected:
            QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, onModel);
            break;
        }
        const Outcome e = c.expected(mode);
        EXPECT_EQ(placed().selectedInstances().contains(model.data()), e.selected);
        EXPECT_FALSE(placed().selectedInstances().contains(other.data()));
        EXPECT_EQ(undo.index() - index, e.steps);
        EXPECT_EQ(!(poseOf(*model) == before), e.posed);
        EXPECT_EQ(menu.size(), e.contextMenu ? 1 : 0);
        EXPECT_EQ(d->viewTransform->getRotation(), camera) << "the left button leaves the camera alone";
        QStringList calls = supports.actions();
        // Repeats collapse to their first occurrence, so the check covers which calls came and in
        // what order they first appeared, but not how often.
        calls.removeDuplicates();
        EXPECT_EQ(calls, e.supportCalls);
        // Flags left set here would make the next mode's gesture start in the middle of this one.
        EXPECT_FALSE(d->leftDown || d->rubberBandActive || d->pickedInstance) << "the gesture ended clean";
        undoTo(placedIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Gestures, ::testing::ValuesIn(kGestureCases), CaseNames::byName);

class Camera : public InputViewFixture
{
};

TEST_F(Camera, BothButtonsTurnItAndTheMiddleButtonPansIt)
{
    const auto model = box(QVector3D(-40, -10, 0), QVector3D(-20, 10, 10));
    // By the table above, a left click in mode 8 neither selects nor deselects, so the left press
    // of the chord leaves the models alone.
    view->onOperationModeChanged(8);
    const int placedIndex = undo.index();
    const QPoint start(300, 200);
    QQuaternion camera = d->viewTransform->getRotation();
    pressAt(start, Qt::LeftButton);
    pressAt(start, Qt::RightButton);
    // The move comes while both buttons are down, and the rotation is compared before either is
    // released.
    moveTo(start + QPoint(30, 10));
    EXPECT_NE(d->viewTransform->getRotation(), camera) << "left and right together turn the camera";
    releaseAt(start + QPoint(30, 10), Qt::RightButton);
    releaseAt(start + QPoint(30, 10), Qt::LeftButton);

    const QVector3D pan = d->viewTransform->getPosition();
    drag(start, start + QPoint(40, 0), 10, Qt::MiddleButton);
    EXPECT_GT((d->viewTransform->getPosition() - pan).length(), 0.0f);
    // Read again, so that the next comparison covers the right drag alone and not the turn made
    // with both buttons.
    camera = d->viewTransform->getRotation();
    drag(start, start + QPoint(30, 0), 10, Qt::RightButton);
    EXPECT_NE(d->viewTransform->getRotation(), camera);
    EXPECT_EQ(undo.index(), placedIndex) << "mode 8 changes no model";

    // While a job reads the scene the camera still turns; the left button
    // does nothing.
    view->onOperationModeChanged(2);
    view->setMouseEditing(false);
    camera = d->viewTransform->getRotation();
    drag(start, start + QPoint(30, 0), 10, Qt::RightButton);
    EXPECT_NE(d->viewTransform->getRotation(), camera);
    const QPoint onModel = widgetPointOf(QVector3D(-30, 0, 10));
    const QVector3D position = model->getPosition();
    drag(onModel, onModel + QPoint(40, 0));
    EXPECT_EQ(model->getPosition(), position);
    EXPECT_TRUE(placed().selectedInstances().isEmpty());
    EXPECT_EQ(undo.index(), placedIndex);
    view->setMouseEditing(true);
}

}  // namespace

namespace {

class RubberBand : public InputViewFixture
{
};

TEST_F(RubberBand, DraggedBeyondTheViewStopsAtItsEdges)
{
    const auto left = box(QVector3D(-40, -10, 0), QVector3D(-20, 10, 10));
    const auto right = box(QVector3D(20, -10, 0), QVector3D(40, 10, 10));
    view->onOperationModeChanged(1);
    const int steps = undo.index();
    const QPoint from(8, 8);
    ASSERT_EQ(view->pickInstance(from), nullptr);
    pressAt(from);
    // Together the three points leave the view on all four sides: above, then left and below, then
    // right and below. The button stays down throughout, so one band is checked after each move.
    for (const QPoint& p : {QPoint(200, -300), QPoint(-300, view->height() + 200),
                            QPoint(view->width() + 300, view->height() + 200)}) {
        moveTo(p);
        const QRect& r = view->pickRect();
        EXPECT_GE(r.left(), 0);
        EXPECT_GE(r.top(), 0);
        // The right and bottom may equal the width and height, which is one past the last pixel
        // index.
        EXPECT_LE(r.right(), view->width());
        EXPECT_LE(r.bottom(), view->height());
        EXPECT_TRUE(d->rubberBandActive);
    }
    // Released outside the view, the band still reaches from near the top left corner to the
    // bottom right one and so covers both boxes.
    releaseAt(QPoint(view->width() + 300, view->height() + 200));
    EXPECT_EQ(placed().selectedInstances().size(), 2) << "everything down to the view's edges";
    // Selecting two models with one band is a single undo step.
    EXPECT_EQ(undo.index(), steps + 1);
    EXPECT_TRUE(left && right);
}

}  // namespace
