// The side panels in the real main window, built by the start-up code with a
// 20 mm cube STL among its arguments: typed positions, turns, sizes and
// units change the model in the picture, each one undo step; duplicates,
// To Platform, and the save question when every model is hidden.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoCopyUI.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoPositionWin.h"
#include "instances/OrvoRotation.h"
#include "instances/OrvoSizeSetWin.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLineF>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <cstring>

namespace {

using namespace MeshFileHelpers;

// Gives the tests one short route to the manager's single shared instance, which the window's
// panels act on as well.
OrvoModelInstanceManager& editedManager()
{
    return OrvoModelInstanceManager::instance();
}

// Compares the bits of the three floats, so one rounding step, or 0.0 against -0.0, counts as a
// difference. Copying into arrays avoids relying on the layout of QVector3D.
bool sameScaleBytes(const QVector3D& a, const QVector3D& b)
{
    const float x[3] = {a.x(), a.y(), a.z()};
    const float y[3] = {b.x(), b.y(), b.z()};
    return std::memcmp(x, y, sizeof x) == 0;
}

class ModelEditsEndToEnd : public MainWindowGLFixture
{
protected:
    // Starts the window on one 20 mm cube, which arrives selected.
    void startWithCube()
    {
        const QString cube = writeFile(dir, QStringLiteral("cube.stl"),
                                       binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(20, 20, 20))));
        window = OrvoStartup::startMainWindow(nullptr, {cube});
        // The cube may arrive after start-up returns, so this waits for both the model count and
        // an idle window.
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the cube arrives";
        ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
        model = editedManager().instanceRecordList().first()->instance.data();
        // Tests read their undo baseline after this helper returns, so a step added by this
        // selection is not counted as an edit.
        if (editedManager().selectedInstances().isEmpty())
            editedManager().selectOnlyWithUndo(model);
        ASSERT_EQ(editedManager().selectedInstances(), QList<OrvoModelInstance*>({model}));
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }
    template <typename Panel>
    Panel* panel() const
    {
        return window->findChild<Panel*>();
    }

    // Projects a scene point to an image pixel. Window y runs upwards and image rows downwards, so
    // with a height of 600, y 0 becomes row 599.
    QPointF pointOf(const QVector3D& scene) const
    {
        const QVector3D w = view()->windowMatrix().map(scene);
        return QPointF(w.x(), view()->height() - 1 - w.y());
    }

    // The middle of the cube-coloured (blue) pixels within radius of the
    // point; false when there are none.
    static bool cubePixelsNear(const QImage& image, const QPointF& at, QPointF& middle, int radius = 45)
    {
        // The search area is a square, not a disc: radius 45 covers 91 by 91 pixels. When nothing
        // matches, middle keeps its old value.
        double x = 0, y = 0;
        int count = 0;
        for (int j = int(at.y()) - radius; j <= int(at.y()) + radius; ++j) {
            for (int i = int(at.x()) - radius; i <= int(at.x()) + radius; ++i) {
                if (!image.rect().contains(i, j))
                    continue;
                const QColor c = image.pixelColor(i, j);
                // Blue must beat red by more than 40 and exceed 100. (60, 90, 150) counts, while a
                // light grey such as (200, 200, 210) does not.
                if (c.blue() > c.red() + 40 && c.blue() > 100) {
                    x += i;
                    y += j;
                    ++count;
                }
            }
        }
        if (count == 0)
            return false;
        middle = QPointF(x / count, y / count);
        return true;
    }

    // Types into the field and presses Enter, as the user does.
    static void typeInto(QDoubleSpinBox* field, const QString& text)
    {
        // The spin box's own lineEdit() is protected, so the inner editor is found as a child.
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        // Selecting everything makes the typed text replace the old number instead of being
        // inserted into it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Borrowed from the manager's record by startWithCube(); the fixture never deletes it.
    OrvoModelInstance* model = nullptr;
};

TEST_F(ModelEditsEndToEnd, ATypedPositionMovesThePixelsAndUndoRestoresTheFrame)
{
    startWithCube();
    auto* position = panel<OrvoPositionWin>();
    ASSERT_TRUE(position);
    ASSERT_TRUE(position->field(0)->isEnabled()) << "the panel follows the selection";
    const OrvoBoundingBox before = model->getBound();
    const QImage still = frame();
    const int steps = undo()->index();

    typeInto(position->field(0), QStringLiteral("30"));
    EXPECT_EQ(undo()->index(), steps + 1);
    const OrvoBoundingBox after = model->getBound();
    // The typed number is where the box centre ends up, not a distance to move.
    EXPECT_NEAR(after.center().x(), 30.0f, 1e-3f);
    EXPECT_NEAR(after.zMin(), before.zMin(), 1e-4f);
    const QImage moved = frame();

    // The cube's pixels sit where the view's matrix projects its box, before
    // and after, and they moved as far as the projection did.
    const QPointF oldCentre = pointOf(before.center());
    const QPointF newCentre = pointOf(after.center());
    // With a shift above 20 pixels and a tolerance of 8 below, pixels that stayed at the old
    // centre cannot pass as moved.
    ASSERT_GT(QLineF(oldCentre, newCentre).length(), 20.0) << "a move that shows";
    QPointF oldPixels, newPixels;
    ASSERT_TRUE(cubePixelsNear(still, oldCentre, oldPixels));
    ASSERT_TRUE(cubePixelsNear(moved, newCentre, newPixels));
    EXPECT_LT(QLineF(oldPixels, oldCentre).length(), 8.0);
    EXPECT_LT(QLineF(newPixels, newCentre).length(), 8.0);
    // Compares the two shifts as vectors, so an offset shared by both frames cancels out. Offsets
    // of (5, 2) and (6, 2) leave a difference of 1.
    EXPECT_LT(QLineF(newPixels - oldPixels, newCentre - oldCentre).length(), 3.0);
    QPointF left;
    // The radius is cut to 10 because the default 45 could reach the cube at its new place.
    EXPECT_FALSE(cubePixelsNear(moved, oldCentre, left, 10)) << "nothing of the cube is left where it was";

    undo()->undo();
    EXPECT_EQ(frame(), still) << "undo gives the earlier frame back, pixel for pixel";
}

TEST_F(ModelEditsEndToEnd, RotationSizeAndUnitEditsAreOneStepEach)
{
    startWithCube();
    auto* rotation = panel<OrvoRotation>();
    auto* size = panel<OrvoSizeSetWin>();
    ASSERT_TRUE(rotation && size);
    // index() falls back on undo, so this one baseline serves all three edits below, each undone
    // before the next.
    const int steps = undo()->index();

    typeInto(rotation->field(0), QStringLiteral("30"));
    EXPECT_EQ(undo()->index(), steps + 1);
    const QQuaternion turned = QQuaternion::fromAxisAndAngle(1, 0, 0, 30);
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // tolerance allows about half a degree.
    EXPECT_NEAR(QQuaternion::dotProduct(model->getAttitude(), turned), 1.0f, 1e-5f);
    EXPECT_EQ(rotation->field(0)->value(), 0.0) << "the increment field shows 0 again";
    // Turned 30 degrees about its centre, a 20 mm cube reaches 13.66 mm down instead of 10, so the
    // edit must also lift it.
    EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-3f) << "the turned cube rests on the tray";
    undo()->undo();
    EXPECT_EQ(model->getAttitude(), QQuaternion());

    // The suffix is checked first because 10 gives the expected scale only if it means
    // millimetres.
    ASSERT_EQ(size->field(2)->suffix(), QStringLiteral("  mm"));
    typeInto(size->field(2), QStringLiteral("10"));
    EXPECT_EQ(undo()->index(), steps + 1);
    // Only the z size is typed, yet x and y follow: 10 / 20 gives 0.5 on every axis.
    EXPECT_NEAR(model->getScale().x(), 0.5f, 1e-5f);
    EXPECT_NEAR(model->getScale().y(), 0.5f, 1e-5f);
    EXPECT_NEAR(model->getScale().z(), 0.5f, 1e-5f);
    undo()->undo();

    const QVector3D start = model->getScale();
    const QString unit = model->getUnit();
    size->inchButton()->click();
    EXPECT_NEAR(model->getScale().x(), start.x() * 25.4f, 1e-3f);
    EXPECT_EQ(model->getUnit(), QStringLiteral("inch"));
    // Scale and unit change in a single step, so the one undo below must bring both back.
    EXPECT_EQ(undo()->index(), steps + 1);
    undo()->undo();
    // Dividing by 25.4 again could leave a rounding error, so the match must be exact to the bit.
    EXPECT_TRUE(sameScaleBytes(model->getScale(), start));
    EXPECT_EQ(model->getUnit(), unit);
}

TEST_F(ModelEditsEndToEnd, DuplicatesToPlatformAndTheSaveQuestionWithEveryModelHidden)
{
    startWithCube();
    auto* copy = panel<OrvoCopyUI>();
    ASSERT_TRUE(copy);
    const int steps = undo()->count();
    copy->countField()->setValue(3);
    copy->copyButton()->click();
    ASSERT_EQ(models(), 4);
    const int limit = undo()->undoLimit();
    // Each of the three copies is its own step. An undo limit of 0 means unlimited; otherwise the
    // stack drops its oldest steps, so a baseline of 1 with limit 2 stays at 2.
    EXPECT_EQ(undo()->count(), limit > 0 ? std::min(steps + 3, limit) : steps + 3) << "one step per run";
    const auto records = editedManager().instanceRecordList();
    for (int i = 0; i < records.size(); ++i) {
        for (int j = i + 1; j < records.size(); ++j) {
            const OrvoBoundingBox a = records[i]->instance->getBound();
            const OrvoBoundingBox b = records[j]->instance->getBound();
            // Boxes overlap only if they do so in both x and y. The comparisons are strict, so
            // boxes that merely touch pass.
            EXPECT_FALSE(a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax())
                << "models " << i << " and " << j << " overlap";
        }
    }

    editedManager().selectOnlyWithUndo(model);
    // The z given is for the underside of the box: 5 puts zMin at 5, where a centre height would
    // put it at -5.
    editedManager().moveTo(QVector3D(0, 0, 5));
    EXPECT_NEAR(model->getBound().zMin(), 5.0f, 1e-4f);
    panel<OrvoPositionWin>()->findChild<QPushButton*>(QStringLiteral("toplatform_btn"))->click();
    EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-4f);

    editedManager().hideInstancesWithUndo(editedManager().instances());
    // hasInstances() is false once all models are hidden, so the save question below cannot depend
    // on it alone.
    ASSERT_FALSE(editedManager().hasInstances());
    int asked = 0;
    OrvoMessageBox::setAnswerProvider([&asked](OrvoMessageBox&) {
        ++asked;
        return 2;  // cancel
    });
    // close() returns false when the window refuses to close, which is what the cancel answer must
    // cause.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 1) << "hidden models are unsaved work too";
}

}  // namespace
