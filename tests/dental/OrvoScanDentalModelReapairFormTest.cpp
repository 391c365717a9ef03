// The scan-repair panel's request: which plane and heights go out with
// Repair, the heights it re-sends when the plane height changes, the
// controls each plane mode and the scene's selection leave on, and the
// animation of each mode.
#include "common/CaseNames.h"

#include "dental/OrvoScanDentalModelReapairForm.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <ostream>

namespace {

// Drives the repair panel through its public slots and its child widgets, which are found by
// object name, and reads the outcome from signal spies and widget state. The parameterised tests
// pair a plane mode with a reported plane or a selection and list the expected result in the same
// row. Where the panel asks the scene for a selection, a scope object puts a model into the shared
// instance manager and empties it again afterwards. Spies are created after the preparing calls
// wherever those calls could emit the watched signal. Repair has to be enabled before a click on
// it can send anything.
struct RepairCase
{
    const char* name;
    bool threePoints;
    // When set, the test reports normal (0, 1, 0) at (7, 8, 9) before the click. The horizontal
    // row sets it too, to prove that the report does not leak into that mode's request.
    bool planeReported;
    // Expected third and fourth signal arguments, not input. Without a report three-points mode
    // sends +z at the origin, while horizontal mode sends -z, so the sign alone tells the two
    // fallbacks apart.
    QVector3D normal;
    QVector3D point;
};

void PrintTo(const RepairCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepairRequest : public ::testing::TestWithParam<RepairCase>
{
};

TEST_P(RepairRequest, SendsThePlaneOfItsMode)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    form.setThreePointsMode(GetParam().threePoints);
    if (GetParam().planeReported)
        form.onSetPlaneNormalAndPoint(QVector3D(0, 1, 0), QVector3D(7, 8, 9));
    auto* repair = form.findChild<QPushButton*>(QStringLiteral("pushButton"));
    // The two heights differ, 5 and 3, so swapped signal arguments would show up below.
    form.onSetPlanePos(5.0);
    form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"))->setValue(3.0);
    // A disabled QPushButton ignores click(), and three-points mode starts with Repair off, so
    // without this line the spy would stay empty.
    form.on_pushButton_enable(true);
    QSignalSpy asks(&form, &OrvoScanDentalModelReapairForm::reapairScanModel);
    repair->click();
    // Fatal on purpose: the lines below index the first recorded signal, which does not exist if
    // none was sent.
    ASSERT_EQ(asks.count(), 1);
    EXPECT_FLOAT_EQ(asks.at(0).at(0).toFloat(), 5.0f) << "the plane height first";
    EXPECT_FLOAT_EQ(asks.at(0).at(1).toFloat(), 3.0f) << "then the base height";
    EXPECT_EQ(asks.at(0).at(2).value<QVector3D>(), GetParam().normal);
    EXPECT_EQ(asks.at(0).at(3).value<QVector3D>(), GetParam().point);
    EXPECT_FALSE(repair->isEnabled()) << "one request until the view enables Repair again";
}

INSTANTIATE_TEST_SUITE_P(
    ScanRepair, RepairRequest,
    ::testing::Values(
        RepairCase{"ThreePointsReported", true, true, QVector3D(0, 1, 0), QVector3D(7, 8, 9)},
        RepairCase{"ThreePointsNothingReported", true, false, QVector3D(0, 0, 1), QVector3D(0, 0, 0)},
        RepairCase{"HorizontalIgnoresTheReportedPlane", false, true, QVector3D(0, 0, -1), QVector3D(0, 0, 0)}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST(ScanRepairForm, NewPlaneHeightResendsTheBaseHeightAfterIt)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    QSignalSpy planes(&form, &OrvoScanDentalModelReapairForm::setPlanePosition);
    QSignalSpy bases(&form, &OrvoScanDentalModelReapairForm::setBaseHight);
    // The base height has not been touched at this point, so the value that follows the plane
    // height must be the default one.
    form.onSetPlanePos(2.5);
    ASSERT_EQ(planes.count(), 1);
    EXPECT_FLOAT_EQ(planes.at(0).at(0).toFloat(), 2.5f);
    ASSERT_EQ(bases.count(), 1);
    EXPECT_FLOAT_EQ(bases.at(0).at(0).toFloat(), float(OrvoScanDentalModelReapairForm::kDefaultBaseHeight));

    QSignalSpy asks(&form, &OrvoScanDentalModelReapairForm::reapairScanModel);
    form.on_pushButton_enable(true);
    // Calls the slot directly instead of clicking the button, so the request is checked
    // independently of the button's signal connection.
    form.on_pushButton_clicked();
    ASSERT_EQ(asks.count(), 1);
    EXPECT_FLOAT_EQ(asks.at(0).at(0).toFloat(), 2.5f) << "the repair uses the new plane height";
}

// ---- the controls of each mode ----------------------------------------------

OrvoModelInstanceManager& formScene()
{
    // One manager serves the whole process, so whatever a test leaves in it is seen by the tests
    // that run later.
    return OrvoModelInstanceManager::instance();
}

// A model in the scene, selected or not, for the panel's selection checks.
class ScanRepairFormScene
{
public:
    explicit ScanRepairFormScene(bool selected)
    {
        auto record = spOrvoInstanceRecord::create();
        record->instance = QSharedPointer<OrvoModelInstance>::create();
        record->sourcePath = QStringLiteral("/m/scan.stl");
        // The model has to be in the scene before the next line, which selects whatever
        // instances() returns.
        formScene().addInstancesInPlace({record});
        // The unselected case passes an empty list rather than skipping the call, so a selection
        // left from earlier cannot carry over.
        formScene().selectInstancesNow(selected ? formScene().instances() : QList<OrvoModelInstance*>());
    }
    // Removes all records of the scene, not just the one added here. Two of these objects must
    // therefore not be alive at the same time.
    ~ScanRepairFormScene() { formScene().removeInstances(formScene().instanceRecordList()); }
};

struct ModeCase
{
    const char* name;
    bool threePoints;
    bool selected;
    // Expected enabled states after the switch: the Repair button, the plane height box and the
    // base height box, in that order.
    bool repair, zBox, baseBox;
    bool zShown;
    const char* movie;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class PlaneMode : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(PlaneMode, LeavesTheControlsOfItsModeOnAndAnnouncesIt)
{
    const ModeCase& c = GetParam();
    // Declared before the form, so it is destroyed after it and the model outlives the panel that
    // looks at the selection.
    ScanRepairFormScene scene(c.selected);
    OrvoScanDentalModelReapairForm form(nullptr);
    // Starts in the opposite mode so that the click below is a real change. Clicking a radio
    // button that is already checked toggles nothing.
    form.setThreePointsMode(!c.threePoints);
    // Created after the preparatory switch, so the count of one belongs to the click.
    QSignalSpy announced(&form, &OrvoScanDentalModelReapairForm::referencePlaneSet);
    form.findChild<QRadioButton*>(QLatin1String(c.threePoints ? "radioButton" : "radioButton_2"))->click();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toBool(), c.threePoints);
    EXPECT_EQ(form.threePointsMode(), c.threePoints);
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("pushButton"))->isEnabled(), c.repair);
    auto* z = form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
    EXPECT_EQ(z->isEnabled(), c.zBox);
    EXPECT_EQ(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"))->isEnabled(), c.baseBox);
    // The form is never shown here, so isVisible() would be false in either mode. isHidden() reads
    // the widget's own hidden flag instead.
    EXPECT_EQ(!z->isHidden(), c.zShown);
    EXPECT_EQ(!form.findChild<QLabel*>(QStringLiteral("label"))->isHidden(), c.zShown);
    EXPECT_EQ(form.currentMovie()->fileName(), QLatin1String(c.movie));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("label_view"))->movie(), form.currentMovie());
}

INSTANTIATE_TEST_SUITE_P(
    ScanRepair, PlaneMode,
    ::testing::Values(
        ModeCase{"three points, nothing selected", true, false, false, false, false, false, ":/image/scandental2.gif"},
        ModeCase{"three points waits for the plane though a model is selected", true, true, false, true, false,
                 false, ":/image/scandental2.gif"},
        ModeCase{"horizontal plane, nothing selected", false, false, false, false, false, true,
                 ":/image/scandental.gif"},
        ModeCase{"horizontal plane on a selected model", false, true, true, true, true, true,
                 ":/image/scandental.gif"}),
    CaseNames::byName);

TEST(ScanRepairForm, StartsInThreePointsModeWithTheDefaultHeights)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    EXPECT_EQ(form.panelType(), 13);
    EXPECT_TRUE(form.threePointsMode());
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("radioButton"))->isChecked());
    EXPECT_TRUE(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->isHidden());
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("pushButton"))->isEnabled());
    EXPECT_DOUBLE_EQ(form.planeHeight(), OrvoScanDentalModelReapairForm::kDefaultPlaneHeight);
    EXPECT_DOUBLE_EQ(form.baseHeight(), OrvoScanDentalModelReapairForm::kDefaultBaseHeight);
    EXPECT_EQ(form.size(), QSize(330, 305));
}

TEST(ScanRepairForm, HeightBoxesKeepToTheirRanges)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    QSignalSpy bases(&form, &OrvoScanDentalModelReapairForm::setBaseHight);
    QSignalSpy planes(&form, &OrvoScanDentalModelReapairForm::setPlanePosition);
    auto* base = form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"));
    // The spin box clamps 0 to 0.01 and 250 to 99.99. Both are changes of value, hence exactly two
    // base height signals.
    base->setValue(0.0);
    EXPECT_DOUBLE_EQ(form.baseHeight(), 0.01);
    base->setValue(250.0);
    EXPECT_DOUBLE_EQ(form.baseHeight(), 99.99);
    ASSERT_EQ(bases.count(), 2);
    EXPECT_FLOAT_EQ(bases.at(1).at(0).toFloat(), 99.99f);
    // Has to be checked before onSetPlanePos() below, which emits the plane signal itself.
    EXPECT_EQ(planes.count(), 0) << "the base height alone";
    form.onSetPlanePos(5.0);
    form.onSetPlanePos(-3.0);
    EXPECT_DOUBLE_EQ(form.planeHeight(), 0.1) << "a plane under the tray goes to the lowest height";
}

struct SelectionCase
{
    const char* name;
    bool threePoints;
    bool selectionSet;
    bool repairAfter;  // Repair was on before
    bool boxesAfter;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class SelectionTold : public ::testing::TestWithParam<SelectionCase>
{
};

// Repair in three-points mode belongs to the view, which knows the plane.
TEST_P(SelectionTold, SwitchesTheBoxesAndRepairOutsideThreePointsMode)
{
    const SelectionCase& c = GetParam();
    OrvoScanDentalModelReapairForm form(nullptr);
    form.setThreePointsMode(c.threePoints);
    // Repair starts in the state opposite to what a selection would give it. In three-points mode
    // it must keep that start: off when a selection is set, on when it is cleared. In horizontal
    // mode it must flip: off to on, and on to off.
    form.on_pushButton_enable(!c.selectionSet);
    if (c.selectionSet)
        form.onSelectionChanged(OrvoSelectionInfo());
    else
        form.onSelectionCleared();
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("pushButton"))->isEnabled(), c.repairAfter);
    EXPECT_EQ(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->isEnabled(), c.boxesAfter);
    EXPECT_EQ(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"))->isEnabled(), c.boxesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    ScanRepair, SelectionTold,
    ::testing::Values(SelectionCase{"three points, selection set", true, true, false, true},
                      SelectionCase{"three points, selection cleared", true, false, true, false},
                      SelectionCase{"horizontal plane, selection set", false, true, true, true},
                      SelectionCase{"horizontal plane, selection cleared", false, false, false, false}),
    CaseNames::byName);

TEST(ScanRepairForm, AnEmptySceneTurnsThePanelOff)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    form.setThreePointsMode(false);
    // Turns the boxes on first, so that finding them off after disablePanel() is a change and not
    // their starting state.
    form.onSelectionChanged(OrvoSelectionInfo());
    form.disablePanel();
    EXPECT_FALSE(form.isEnabled());
    EXPECT_FALSE(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"))->isEnabled());
    EXPECT_FALSE(form.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_2"))->isEnabled());
    form.enablePanel();
    EXPECT_TRUE(form.isEnabled());
}

// The two pictures are our own animations; each plays only while its mode's
// panel shows.
TEST(ScanRepairForm, EachModeAnimatesWhileThePanelShows)
{
    OrvoScanDentalModelReapairForm form(nullptr);
    QMovie* threePoints = form.currentMovie();
    ASSERT_TRUE(threePoints->isValid()) << threePoints->fileName().toStdString();
    // QMovie reports 0 frames when it cannot tell the count, so this also rules out an unreadable
    // animation or a still picture.
    EXPECT_GT(threePoints->frameCount(), 2);
    EXPECT_EQ(threePoints->scaledSize(), QSize(240, 121));
    EXPECT_EQ(threePoints->state(), QMovie::NotRunning) << "not shown yet";
    form.show();
    EXPECT_EQ(threePoints->state(), QMovie::Running);
    // Switches while the panel is visible: the new movie has to start and the old one stop without
    // another show().
    form.setThreePointsMode(false);
    QMovie* horizontal = form.currentMovie();
    // The modes keep separate movie objects, so the first pointer still serves below to check that
    // its animation has stopped.
    ASSERT_NE(horizontal, threePoints);
    ASSERT_TRUE(horizontal->isValid()) << horizontal->fileName().toStdString();
    EXPECT_GT(horizontal->frameCount(), 2);
    EXPECT_EQ(horizontal->state(), QMovie::Running);
    EXPECT_EQ(threePoints->state(), QMovie::NotRunning);
    form.hide();
    EXPECT_EQ(horizontal->state(), QMovie::NotRunning);
}

}  // namespace
