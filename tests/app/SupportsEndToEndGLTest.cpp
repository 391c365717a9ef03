// Supports in the real main window, from fresh settings: the panel shows the
// defaults and the Supports tool the profile's preset, a typed spacing reaches generation, the settings and
// the profile; the supports follow a move and a mirror of their model,
// Remove is one undo step, Edit and Apply switch the modes and looks, and a
// new window on the same settings shows the spacing again.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoStartup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoPositionWin.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoModelInstance.h"
#include "supportedit/OrvoSupportManager.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "view/OrvoWorldView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

using namespace MeshFileHelpers;

// Takes one model through a single long scenario in which each stage starts from the state the
// previous one left, so the stages cannot be reordered freely. Input goes through the window's own
// widgets where there is one, found by object name, and the outcome is read from the manager's
// records, the undo index and the green pixels of rendered frames. The fixture's start() must run
// first, since it sets the window and the model pointer that the other helpers use.
OrvoSupportManager& supportManager()
{
    return OrvoSupportManager::instance();
}

class SupportsEndToEnd : public MainWindowGLFixture
{
protected:
    // The wait comes before the record list is read, because first() needs the model to be there.
    // Passing false leaves the Supports tool closed, so a test can read the panel before the
    // profile's preset is put into it.
    void start(bool supportTool = true)
    {
        const QString file = writeFile(dir, QStringLiteral("slab.stl"),
                                       binaryStl(SupportShapes::tSlab(3, 10, 15, 3, 12).facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
        model = OrvoModelInstanceManager::instance().instanceRecordList().first()->instance.data();
        OrvoModelInstanceManager::instance().selectOnlyWithUndo(model);
        if (supportTool)
            workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
        frame();
    }
    template <typename T>
    T* control(const char* name) const
    {
        // A value-returning function cannot use ASSERT, so a miss is recorded with the control's
        // name and null is returned. Callers dereference the result at once, so the name and the
        // widget type must both match.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void typeInto(QDoubleSpinBox* field, const QString& text)
    {
        // The keys go to the spin box's inner line edit. Selecting all makes the typed text
        // replace the old value instead of adding to it, and Return commits it.
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    bool generated() const
    {
        // Serves as a polled condition: a group for the model alone is not enough, the window must
        // also be idle and the Generate button enabled again.
        return supportManager().supportGroups().contains(model) && idle() &&
               control<QPushButton>("m_pBtnGenerateSupport")->isEnabled();
    }
    // The middle of the support-green pixels of a frame; false without any.
    static bool greenMiddle(const QImage& image, QPointF& middle, int& count)
    {
        double x = 0, y = 0;
        count = 0;
        for (int j = 0; j < image.height(); ++j)
            for (int i = 0; i < image.width(); ++i) {
                const QColor c = image.pixelColor(i, j);
                // Green must lead both other channels by more than 40: (60, 200, 60) counts, grey
                // (128, 128, 128) does not, and neither does (100, 140, 90), since 140 is not
                // above 140.
                if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) {
                    x += i;
                    y += j;
                    ++count;
                }
            }
        // Avoids dividing by zero; middle then keeps its earlier value while count is 0.
        if (count == 0)
            return false;
        middle = QPointF(x / count, y / count);
        return true;
    }
    QPointF pointOf(const QVector3D& scene) const
    {
        // The matrix gives y counted from the bottom and image rows count from the top, so y is
        // flipped: in a view 600 high, y = 0 becomes row 599.
        const QVector3D w = workspace()->worldView()->windowMatrix().map(scene);
        return QPointF(w.x(), workspace()->worldView()->height() - 1 - w.y());
    }
    spOrvoSupportPoint firstTouchPoint() const
    {
        // The model must already have a support list, as the looked-up pointer is dereferenced
        // unchecked. A list without a touch part gives a null point, which the caller tests.
        for (const spOrvoSupportInstance& part : *supportManager().supportLists().value(model))
            if (part->isTouchType())
                return part->supportPoint();
        return {};
    }

    OrvoModelInstance* model = nullptr;
};

TEST_F(SupportsEndToEnd, FromFreshSettingsToGeneratedFollowedRemovedEditedAndRestarted)
{
    // Cleared before the window is built, so spacing stored by an earlier run cannot stand in for
    // the defaults checked next.
    QSettings().remove(QStringLiteral("Supports"));
    start(false);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("m_Space")->value(), 4.8);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("m_Diamete")->value(), 2.0);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("m_HeadLength")->value(), 3.0);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("m_TouchPointSize")->value(), 1.0);
    EXPECT_EQ(control<QComboBox>("m_HeadType")->currentText(), "80%");
    EXPECT_EQ(control<QComboBox>("m_BaseType")->currentText(), "Full");
    EXPECT_EQ(control<QComboBox>("m_SupportStyle")->currentText(), "Tree");
    // The Supports tool shows the current profile's preset; a profile that
    // holds none offers the store's defaults.
    workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
    const QStringList printer = workspace()->supportPanel()->printerInfo();
    ASSERT_EQ(printer.size(), 4);
    const SupportsParameter offered = OrvoPrinterConfigManager::instance()->getSupportParameters(
        printer[0], printer[1], printer[2], printer[3]);
    // A zero spacing would mean the lookup gave no usable preset, and the comparisons below would
    // prove little.
    ASSERT_GT(offered._Spacing, 0.0f);
    // The preset holds floats and the spin box a double, so exact equality could fail: 4.8f is
    // about 4.8000002 as a double.
    EXPECT_NEAR(control<QDoubleSpinBox>("m_Space")->value(), offered._Spacing, 1e-5);
    EXPECT_NEAR(control<QDoubleSpinBox>("m_Diamete")->value(), offered._Diameter, 1e-5);
    EXPECT_NEAR(control<QDoubleSpinBox>("m_TouchPointSize")->value(), offered._TouchPointSize, 1e-5);
    EXPECT_EQ(control<QComboBox>("m_BaseType")->currentText(), "Full") << "the profile names no base type";
    frame();

    // A typed spacing, then Generate.
    const QImage bare = frame();
    typeInto(control<QDoubleSpinBox>("m_Space"), QStringLiteral("3.0"));
    QUndoStack* undo = workspace()->undoStack();
    // Read after the typing, so the one step expected below is that of Generate alone.
    const int steps = undo->index();
    control<QPushButton>("m_pBtnGenerateSupport")->click();
    ASSERT_TRUE(waitFor([&] { return generated(); }, 120000));
    EXPECT_EQ(undo->index(), steps + 1);
    QPointF supportsAt;
    int green = 0;
    const QImage drawn = frame();
    ASSERT_TRUE(greenMiddle(drawn, supportsAt, green)) << "the supports are drawn";
    EXPECT_NE(drawn, bare);
    EXPECT_NEAR(QSettings().value(QStringLiteral("Supports/spacing")).toDouble(), 3.0, 1e-6);
    const SupportsParameter preset = OrvoPrinterConfigManager::instance()->getSupportParameters(
        printer[0], printer[1], printer[2], printer[3]);
    EXPECT_FLOAT_EQ(preset._Spacing, 3.0f) << "the profile keeps the spacing";

    // A move of 10 mm in the position panel shifts the supports' pixels.
    const spOrvoSupportPoint touch = firstTouchPoint();
    // The same record is held through the move, the mirror and the undo, which therefore have to
    // change it in place; touchBefore is a copy and keeps the old position.
    ASSERT_TRUE(touch);
    const QVector3D touchBefore = touch->startPoint;
    workspace()->onToolBtnToggled(OrvoOperationModes::MOVE_MODE, true);
    auto* position = window->findChild<OrvoPositionWin*>();
    ASSERT_TRUE(position);
    // Taken after the switch to the move tool, so both green middles are measured with the same
    // tool active.
    const QImage beforeMove = frame();
    QPointF before;
    ASSERT_TRUE(greenMiddle(beforeMove, before, green));
    const double x = position->field(0)->value();
    // The field takes an absolute position, so the 10 mm are added to the value it shows: 2.5
    // becomes 12.5.
    typeInto(position->field(0), QString::number(x + 10.0));
    EXPECT_TRUE(qFuzzyCompare(touch->startPoint, touchBefore + QVector3D(10, 0, 0)));
    QPointF after;
    ASSERT_TRUE(greenMiddle(frame(), after, green));
    // Subtracting two projected points gives the expected shift in pixels. The line's length is
    // then the distance between measured and expected shift: (41, 0) against (40, 1) gives about
    // 1.4, within the limit of 4.
    const QPointF projected = pointOf(touchBefore + QVector3D(10, 0, 0)) - pointOf(touchBefore);
    EXPECT_LT(QLineF(after - before, projected).length(), 4.0) << "the support pixels moved with the model";

    // A mirror in X mirrors the records about the model.
    const float c = model->getPosition().x();
    const QVector3D beforeMirror = touch->startPoint;
    OrvoModelInstanceManager::instance().mirror(1);
    EXPECT_NEAR(touch->startPoint.x(), 2.0f * c - beforeMirror.x(), 1e-4f);
    EXPECT_NEAR(touch->startPoint.y(), beforeMirror.y(), 1e-4f);
    // Takes back the mirror only; the move stays in effect for the following stages.
    undo->undo();
    EXPECT_NEAR(touch->startPoint.x(), beforeMirror.x(), 1e-4f);

    // Remove: one step; Undo brings the supports back.
    workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
    const int beforeRemove = undo->index();
    control<QPushButton>("m_pBtnDeleteAllSupport")->click();
    EXPECT_EQ(undo->index(), beforeRemove + 1);
    EXPECT_TRUE(supportManager().supportGroups().isEmpty()) << "no entry is left, not even of a model that is gone";
    // The restored supports are also what the edit stage below works on.
    undo->undo();
    EXPECT_TRUE(supportManager().supportGroups().contains(model));

    // Edit: mode 6, parts drawn see-through green; Apply: mode 5.
    QSignalSpy modes(workspace()->supportPanel(), &OrvoSupportUIContainer::changeOperationMode);
    control<QPushButton>("m_pBtnEditSupport")->click();
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 6);
    EXPECT_EQ(workspace()->operationMode(), OrvoOperationModes::SUPPORTEDIT_MODE);
    int seeThrough = 0;
    // Each comparison adds 0 or 1; the check after the loop asks for at least one see-through
    // part, not for all of them.
    for (const spOrvoSupportInstance& part : *supportManager().supportLists().value(model))
        seeThrough += part->getStateSet() == supportManager().stateSetOf(OrvoSupportManager::Look::NormalTransparent);
    EXPECT_GT(seeThrough, 0);
    QPointF editing;
    EXPECT_TRUE(greenMiddle(frame(), editing, green)) << "drawn green";
    control<QPushButton>("m_pBtnApplyEditSupport")->click();
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.at(1).at(0).toInt(), 5);

    // A new window on the same settings shows the spacing again.
    TearDown();
    SetUp();
    start();
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("m_Space")->value(), 3.0);
}

}  // namespace
