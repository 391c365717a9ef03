// The support panels on the offscreen platform: settings kept in the group
// "Supports" and per printer profile, values brought into their controls'
// ranges, the couplings of the size fields, the container's slides and fits.
#include "CaseNames.h"
#include "common/TestEnvironment.h"

#include "core/OrvoConstants.h"
#include "instances/ISupportModifyObserver.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "supportedit/OrvoEditSupportUI.h"
#include "supportedit/OrvoGeneralSupportUI.h"
#include "supportedit/OrvoSupportUIContainer.h"
#include "supports/OrvoSupportParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These four name the one profile the tests use. writeProfile spells the same values out in its
// XML, so a change here must be made there too, or the lookups miss the profile.
const QString kType = QStringLiteral("TOLK");
const QString kSerial = QStringLiteral("T1");
const QString kMaker = QStringLiteral("Orvo");
const QString kProfile = QStringLiteral("Plain");

// Reads the store afresh on each call, so it sees what a panel has just written. A key that is
// absent gives an invalid variant, which converts to 0.
QVariant stored(const char* key)
{
    QSettings settings;
    return settings.value(QStringLiteral("Supports/") + QLatin1String(key));
}

// Records the order of what reaches the support manager's side.
class RecordingObserver : public ISupportModifyObserver
{
public:
    // The tests compare these strings word for word and in order. Numbers are printed in their
    // shortest form, so a lift of 6.0 reads "lift 6".
    void onStartEditSupport() override { calls << QStringLiteral("start edit"); }
    void onEndEditSupport() override { calls << QStringLiteral("end edit"); }
    void setSelectionElevation(float z) override { calls << QStringLiteral("lift %1").arg(z); }
    void removeAllSupports() override { calls << QStringLiteral("remove all"); }
    void removeSupportsOfSelection() override { calls << QStringLiteral("remove selection"); }
    QStringList calls;
};

// Gives each test a clean store and a printer file with one profile, and offers the container two
// separate recorders, so a test can tell which side a call went to.
class SupportPanels : public ::testing::Test
{
protected:
    // The settings and the printer file outlive a single test, so both are reset here; otherwise
    // values saved by one test would be the starting values of the next.
    void SetUp() override
    {
        QSettings().remove(QStringLiteral("Supports"));
        writeProfile(QByteArray());
    }
    // The given text goes unescaped inside the Profile element, so it must be empty or well-formed
    // XML. The file is closed when the function returns, so its content is on disk before a panel
    // is built. It returns void because ASSERT_TRUE needs that, and a failure leaves only this
    // helper.
    static void writeProfile(const QByteArray& supports)
    {
        const QString path = OrvoPrinterConfigManager::instance()->userConfigPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices><Device type=\"TOLK\"><Printer sn=\"T1\">"
                   "<Company name=\"Orvo\"><Profiles><Profile name=\"Plain\"><Slice/>" +
                   supports + "</Profile></Profiles></Company></Printer></Device></Devices>\n");
    }
    // Asks the manager each time instead of keeping a copy, so it can be used to check what a
    // panel has just saved.
    static SupportsParameter profilePreset()
    {
        return OrvoPrinterConfigManager::instance()->getSupportParameters(kType, kSerial, kMaker, kProfile);
    }
    // Finds a control by its object name at any depth below the panel. A renamed control, or one
    // of another class, is reported here under the name that was asked for.
    template <typename T>
    static T* child(QWidget* panel, const char* name)
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The container has no parent widget, so the returned pointer is its only owner. The two
    // recorders stand in for the instance and the support manager, and the URL opener collects
    // addresses instead of starting a browser. The container keeps pointers into the fixture, so
    // it must not outlive the test.
    std::unique_ptr<OrvoSupportUIContainer> makeContainer()
    {
        auto container = std::make_unique<OrvoSupportUIContainer>(nullptr);
        container->setRemoveAllTarget(&instances);
        container->setSupportModifyObserver(&supports);
        container->setUrlOpener([this](const QUrl& url) { opened << url; });
        return container;
    }
    RecordingObserver instances;
    RecordingObserver supports;
    QList<QUrl> opened;
};

TEST_F(SupportPanels, FreshStoreGetsTheDefaultsAndThePanelShowsThem)
{
    // Constructing the panel is all it takes: SetUp removed the group, so every value checked
    // below was put there by the constructor.
    OrvoGeneralSupportUI panel;
    const QList<QPair<const char*, double>> keys = {{"spacing", 4.8}, {"diameter", 2},    {"lengthOfHead", 3},
                                                    {"touchPiontSize", 1}, {"pattern", 0}, {"shape", 2},
                                                    {"headRatio", 0.8}, {"raftType", 4},  {"raftThickness", 1},
                                                    {"tiltAngle", 0}};
    for (const auto& [key, value] : keys)
        EXPECT_DOUBLE_EQ(stored(key).toDouble(), value) << key;
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_Space")->value(), 4.8);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_Diamete")->value(), 2.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_HeadLength")->value(), 3.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_TouchPointSize")->value(), 1.0);
    // The boxes show texts for stored codes: head ratio 0.8 is "80%", raft type 4 is "Full" and
    // shape 2 is "Tree".
    EXPECT_EQ(child<QComboBox>(&panel, "m_HeadType")->currentText(), "80%");
    EXPECT_EQ(child<QComboBox>(&panel, "m_BaseType")->currentText(), "Full");
    EXPECT_EQ(child<QComboBox>(&panel, "m_SupportStyle")->currentText(), "Tree");
    EXPECT_EQ(panel.panelKind(), 5);
    EXPECT_EQ(panel.height(), OrvoGeneralSupportUI::kClosedHeight);
}

// A stored value the control cannot show never reaches generation: it is
// brought into the control's range (a non-number takes the default) and
// stored back as shown.
struct StoredValueCase
{
    const char* name;
    const char* key;
    // A variant, because the cases store whole numbers, fractions and text such as "abc".
    QVariant raw;
    const char* control;
    double shown;
    // A function and not a value, as the parameter can only be read after the panel under test has
    // been built.
    float (*param)();
};

void PrintTo(const StoredValueCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportStoredValue : public SupportPanels, public ::testing::WithParamInterface<StoredValueCase>
{
};

// Compares one value in three places: the control, the shared parameter and the store. The
// parameter is a float, so it gets the wider tolerance.
TEST_P(SupportStoredValue, IsShownStoredAndUsedAlike)
{
    const StoredValueCase& c = GetParam();
    // Must come before the panel is built, since the constructor reads the store and corrects it.
    QSettings().setValue(QStringLiteral("Supports/") + QLatin1String(c.key), c.raw);
    OrvoGeneralSupportUI panel;
    const double shown = child<QDoubleSpinBox>(&panel, c.control)->value();
    EXPECT_NEAR(shown, c.shown, 1e-6);
    EXPECT_NEAR(c.param(), c.shown, 1e-5) << "the parameter is what the control shows";
    EXPECT_NEAR(stored(c.key).toDouble(), c.shown, 1e-6) << "stored back as shown";
}

float spacingParam() { return OrvoSupportParam::instance()->spacing(); }
// The parameter holds a radius and the control shows a diameter, so it is doubled to compare;
// touchParam does the same.
float diameterParam() { return 2.0f * OrvoSupportParam::instance()->bodyRadius(); }
float headLengthParam() { return OrvoSupportParam::instance()->headLength(); }
float touchParam() { return 2.0f * OrvoSupportParam::instance()->touchRadius(); }
float thicknessParam() { return OrvoSupportParam::instance()->baseThickness(); }

// The spacing field runs from 0.5 to 10, so 0 becomes 0.5 and 99 becomes 10, while "abc" and "nan"
// take the default 4.8. "nan" has a case of its own because it does convert to a number, just not
// a usable one. Head length 0.1 rises to 2.0 and touch size 2.8 drops to 2.0, as both are limited
// by the default diameter of 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, SupportStoredValue,
    ::testing::Values(StoredValueCase{"spacing 0", "spacing", 0, "m_Space", 0.5, spacingParam},
                      StoredValueCase{"spacing abc", "spacing", "abc", "m_Space", 4.8, spacingParam},
                      StoredValueCase{"spacing 99", "spacing", 99, "m_Space", 10.0, spacingParam},
                      StoredValueCase{"spacing nan", "spacing", "nan", "m_Space", 4.8, spacingParam},
                      StoredValueCase{"diameter 9", "diameter", 9, "m_Diamete", 5.0, diameterParam},
                      StoredValueCase{"diameter 1.4", "diameter", 1.4, "m_Diamete", 1.4, diameterParam},
                      StoredValueCase{"head length 0.1", "lengthOfHead", 0.1, "m_HeadLength", 2.0, headLengthParam},
                      StoredValueCase{"touch point beyond diameter", "touchPiontSize", 2.8, "m_TouchPointSize", 2.0,
                                      touchParam},
                      StoredValueCase{"base thickness -3", "raftThickness", -3, "m_BaseThickness", 0.5,
                                      thicknessParam}),
    CaseNames::byName);

TEST_F(SupportPanels, ShapeIsRewrittenAndOddCodesFallBack)
{
    QSettings settings;
    // None of these three values is kept: shape 5 is rewritten to 2, raft type 3 to 4, and the
    // ratio 0.75 ends as 0.8, in the box as well as in the parameter.
    settings.setValue(QStringLiteral("Supports/shape"), 5);
    settings.setValue(QStringLiteral("Supports/raftType"), 3);
    settings.setValue(QStringLiteral("Supports/headRatio"), 0.75);
    settings.sync();
    OrvoGeneralSupportUI panel;
    EXPECT_EQ(stored("shape").toInt(), 2);
    EXPECT_EQ(stored("raftType").toInt(), 4);
    EXPECT_EQ(child<QComboBox>(&panel, "m_BaseType")->currentText(), "Full");
    EXPECT_EQ(child<QComboBox>(&panel, "m_HeadType")->currentText(), "80%");
    EXPECT_FLOAT_EQ(OrvoSupportParam::instance()->headRatio(), 0.8f);
}

TEST_F(SupportPanels, GenerateStoresDiametersAndTheProfileAndDisablesTheElevenControls)
{
    OrvoGeneralSupportUI panel;
    // The panel has to know its profile before the click, as generating also saves the preset to
    // that profile.
    panel.setPrinterInfo(kType, kSerial, kMaker, kProfile);
    // The values are chosen so that the size couplings leave them alone: the diameter 1.4 is below
    // the spacing 3.0, and the touch size 0.6 is below the diameter.
    child<QDoubleSpinBox>(&panel, "m_Space")->setValue(3.0);
    child<QDoubleSpinBox>(&panel, "m_Diamete")->setValue(1.4);
    child<QDoubleSpinBox>(&panel, "m_TouchPointSize")->setValue(0.6);
    QSignalSpy started(&panel, &OrvoGeneralSupportUI::sig_startGenerateSupport);
    child<QPushButton>(&panel, "m_pBtnGenerateSupport")->click();
    EXPECT_EQ(started.count(), 1);
    // The store keeps diameters, so 1.4 is expected and not the radius 0.7. Storing radii would
    // halve the sizes at every start.
    EXPECT_NEAR(stored("diameter").toDouble(), 1.4, 1e-6);
    EXPECT_NEAR(stored("touchPiontSize").toDouble(), 0.6, 1e-6);
    EXPECT_NEAR(stored("spacing").toDouble(), 3.0, 1e-6);
    const SupportsParameter preset = profilePreset();
    EXPECT_FLOAT_EQ(preset._Spacing, 3.0f);
    EXPECT_FLOAT_EQ(preset._Diameter, 1.4f);
    // One list serves both loops, so a control that is disabled but not enabled again, or the
    // reverse, is caught by name.
    const char* eleven[] = {"m_pBtnGenerateSupport", "m_pBtnDeleteAllSupport", "m_pBtnEditSupport",
                            "m_ModelHeight",         "m_Space",               "m_Diamete",
                            "m_HeadLength",          "m_TouchPointSize",      "m_pCBInternalSupport",
                            "m_connection",          "pushButton_advanced"};
    for (const char* name : eleven)
        EXPECT_FALSE(child<QWidget>(&panel, name)->isEnabled()) << name;
    // The click alone leaves the controls disabled; it takes this call to make them usable again.
    panel.setGeneralViewBtnEnabled(true);
    for (const char* name : eleven)
        EXPECT_TRUE(child<QWidget>(&panel, name)->isEnabled()) << name;
    // The next start reads the same diameters again.
    OrvoGeneralSupportUI again;
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&again, "m_Diamete")->value(), 1.4);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&again, "m_TouchPointSize")->value(), 0.6);
}

// Each step starts from the values the step before left behind, so the order of the calls matters.
TEST_F(SupportPanels, SpacingAndDiameterFollowEachOther)
{
    OrvoGeneralSupportUI panel;
    auto* space = child<QDoubleSpinBox>(&panel, "m_Space");
    auto* diameter = child<QDoubleSpinBox>(&panel, "m_Diamete");
    auto* touch = child<QDoubleSpinBox>(&panel, "m_TouchPointSize");
    auto* head = child<QDoubleSpinBox>(&panel, "m_HeadLength");
    // 2.5 is still above the default diameter of 2, so nothing else moves yet; the next line then
    // pushes the spacing up to 3.
    space->setValue(2.5);
    diameter->setValue(3.0);
    EXPECT_DOUBLE_EQ(space->value(), 3.0) << "a diameter above the spacing raises it";
    space->setValue(1.5);
    EXPECT_DOUBLE_EQ(diameter->value(), 1.5) << "a spacing of 3 or less below the diameter lowers it";
    // Sets up the exception: with spacing 6 a diameter of 4 fits, and going down to 3.5 then
    // leaves the diameter larger than the spacing.
    space->setValue(6.0);
    diameter->setValue(4.0);
    space->setValue(3.5);
    EXPECT_DOUBLE_EQ(diameter->value(), 4.0) << "a spacing above 3 leaves the diameter alone";
    // The touch size may be as large as the diameter but not above 3: diameter 4 gives a maximum
    // of 3, diameter 1.2 gives 1.2. The shortest head follows the diameter too.
    EXPECT_DOUBLE_EQ(touch->maximum(), 3.0);
    diameter->setValue(1.2);
    EXPECT_DOUBLE_EQ(touch->maximum(), 1.2);
    EXPECT_DOUBLE_EQ(head->minimum(), 1.2);
    EXPECT_NEAR(2.0f * OrvoSupportParam::instance()->touchRadius(), touch->value(), 1e-5);
}

// The limit is 4: 3.9 is shown yellow, 4.0 white. Both edits are reported by the signal.
TEST_F(SupportPanels, LowLiftTurnsTheLiftBoxYellow)
{
    OrvoGeneralSupportUI panel;
    auto* lift = child<QDoubleSpinBox>(&panel, "m_ModelHeight");
    QSignalSpy lifted(&panel, &OrvoGeneralSupportUI::sig_modelHeightChanged);
    lift->setValue(3.9);
    EXPECT_TRUE(lift->styleSheet().contains("255, 255, 127"));
    lift->setValue(4.0);
    EXPECT_TRUE(lift->styleSheet().contains("255, 255, 255"));
    EXPECT_EQ(lifted.count(), 2);
    // The view already shows this lift, so the box, its colour and the parameter follow without
    // the signal; the count stays at 2.
    panel.setLiftHeightFromView(2.0f);
    EXPECT_EQ(lifted.count(), 2) << "a lift from the view is only shown";
    EXPECT_TRUE(lift->styleSheet().contains("255, 255, 127"));
    EXPECT_FLOAT_EQ(OrvoSupportParam::instance()->liftHeight(), 2.0f);
}

// The preset written into the profile and what the controls must show once it has been read. A
// lift of 5 means that the preset left the box as it was.
struct ProfileCase
{
    const char* name;
    QByteArray supports;
    double lift;
    double spacing;
    bool internal;
    bool connection;
};

void PrintTo(const ProfileCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportProfileRestore : public SupportPanels, public ::testing::WithParamInterface<ProfileCase>
{
};

TEST_P(SupportProfileRestore, ControlsTakeTheStoredPreset)
{
    // Replaces the empty profile from SetUp and has to happen before the panel looks it up.
    writeProfile(GetParam().supports);
    OrvoGeneralSupportUI panel;
    // No preset in the table holds a lift of 5, so finding 5 afterwards shows that the lift was
    // not touched.
    child<QDoubleSpinBox>(&panel, "m_ModelHeight")->setValue(5.0);
    panel.setPrinterInfo(kType, kSerial, kMaker, kProfile);
    panel.updateUIFormParam();
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_ModelHeight")->value(), GetParam().lift);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&panel, "m_Space")->value(), GetParam().spacing);
    EXPECT_NEAR(OrvoSupportParam::instance()->spacing(), GetParam().spacing, 1e-5);
    EXPECT_EQ(child<QCheckBox>(&panel, "m_pCBInternalSupport")->isChecked(), GetParam().internal);
    EXPECT_EQ(child<QCheckBox>(&panel, "m_connection")->isChecked(), GetParam().connection);
}

// Without a preset the spacing is 4.0 and not the 4.8 of the settings group, which shows where the
// value came from. A lift of 120 becomes 0, and a spacing of 99 stops at the field's 10. Internal
// counts as checked at 2 and as unchecked at 0. Connectior is read under just that spelling: 0
// clears the box, and leaving it out keeps it checked.
INSTANTIATE_TEST_SUITE_P(
    Profiles, SupportProfileRestore,
    ::testing::Values(
        // The store offers its own defaults for a profile without a preset.
        ProfileCase{"profile without a preset", "", 5.0, 4.0, false, true},
        ProfileCase{"stored preset", R"(<Supports spacing="3.0" lift_height="2" Connectior="0" Internal="2"/>)", 2.0,
                    3.0, true, false},
        ProfileCase{"lift of 100 or more", R"(<Supports spacing="3.0" lift_height="120" Internal="0"/>)", 0.0, 3.0,
                    false, true},
        ProfileCase{"spacing beyond the field", R"(<Supports spacing="99" Internal="2"/>)", 5.0, 10.0, true, true}),
    CaseNames::byName);

TEST_F(SupportPanels, EditPanelDiameterLimitsTheOtherFieldsAndReportsARadius)
{
    OrvoEditSupportUI panel;
    EXPECT_EQ(panel.panelKind(), 6);
    auto* diameter = child<QDoubleSpinBox>(&panel, "m_Diameter");
    auto* touch = child<QDoubleSpinBox>(&panel, "m_TouchPointSize");
    auto* head = child<QDoubleSpinBox>(&panel, "m_HeadLength");
    QSignalSpy radius(&panel, &OrvoEditSupportUI::sig_supportBodyRadiusChanging);
    QSignalSpy touchChanging(&panel, &OrvoEditSupportUI::sig_touchPointSupportChanging);
    QSignalSpy headChanging(&panel, &OrvoEditSupportUI::sig_supportHeadLengthChanging);
    diameter->setValue(1.4);
    ASSERT_EQ(radius.count(), 1);
    EXPECT_FLOAT_EQ(radius.at(0).at(0).toFloat(), 0.7f);
    EXPECT_FLOAT_EQ(OrvoSupportParam::instance()->bodyRadius(), 0.7f);
    EXPECT_DOUBLE_EQ(touch->maximum(), 1.4);
    EXPECT_DOUBLE_EQ(head->minimum(), 1.4);
    OrvoSupportParam::instance()->setBodyRadius(1.0f, false);
    OrvoSupportParam::instance()->setHeadLength(3.0f, false);
    OrvoSupportParam::instance()->setTouchRadius(0.5f, false);
    panel.updateUIParam();
    // The one signal counted is from the diameter edit above. The sum over all three spies stays
    // at 1 only if the refresh is silent for every field.
    EXPECT_EQ(radius.count() + touchChanging.count() + headChanging.count(), 1) << "updateUIParam emits nothing";
    EXPECT_DOUBLE_EQ(diameter->value(), 2.0);
    EXPECT_DOUBLE_EQ(head->value(), 3.0);
    EXPECT_DOUBLE_EQ(touch->value(), 1.0);
    QSignalSpy ended(&panel, &OrvoEditSupportUI::sig_endEditTouchPoint);
    touch->stepUp();
    EXPECT_EQ(touchChanging.count(), 1) << "one step, one change";
    // Emitted by hand, since no key press or change of focus ends the edit in this test.
    Q_EMIT touch->editingFinished();
    EXPECT_EQ(ended.count(), 1);
}

// One window height and the sizes expected for it. A 0 stands for a height worked out from the
// panel itself, so those cases hold even if the panel's layout changes.
struct FitCase
{
    const char* name;
    bool edit;
    bool advanced;
    int room;
    int area;        // expected scroll area height; 0: the panel's own height
    int container;   // expected container height; 0: from the area
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SupportContainerFit : public SupportPanels, public ::testing::WithParamInterface<FitCase>
{
};

// Opens the wanted view first and then announces a window height, as the panel's height, and with
// it the result, depends on which view is open.
TEST_P(SupportContainerFit, FitsItsHeightToTheWindow)
{
    const FitCase& c = GetParam();
    const auto container = makeContainer();
    container->move(0, 100);
    if (c.advanced)
        child<QPushButton>(container.get(), "pushButton_advanced")->click();
    if (c.edit)
        container->onStartEditSupport();
    // The container's top is at 100 and 50 is kept free below, so a window of room + 150 leaves
    // exactly the room of the case.
    Q_EMIT container->mainWidgetSizeChanged(c.room + 100 + 50);
    QScrollArea* area = c.edit ? container->editArea() : container->generalArea();
    const int panelHeight = c.edit ? container->editPanel()->height() + 10 : container->generalPanel()->height();
    EXPECT_EQ(area->height(), c.area ? c.area : panelHeight);
    // When the panel fits, the container adds 75 to the scroll area in the general view and 50 in
    // the edit view.
    EXPECT_EQ(container->height(), c.container ? c.container : area->height() + (c.edit ? 50 : 75));
    // The fits flag is compared for the general view only, so its value in the edit cases has no
    // effect.
    if (!c.edit) {
        EXPECT_EQ(container->fits(), c.fits);
    }
}

// When the general view does not fit, the container takes all the room and the area gets the rest:
// 400 - 75 = 325 and 600 - 75 = 525. The two edit cases sit on either side of a limit: at 286 the
// area is held at 206, and at 287 the panel gets its own height.
INSTANTIATE_TEST_SUITE_P(
    Heights, SupportContainerFit,
    ::testing::Values(FitCase{"general view with room 750", false, false, 750, 0, 0, true},
                      FitCase{"advanced view with room 750", false, true, 750, 0, 0, true},
                      FitCase{"general view with room 400", false, false, 400, 325, 400, false},
                      FitCase{"advanced view with room 600", false, true, 600, 525, 600, false},
                      FitCase{"edit view with room 286", true, false, 286, 206, 286, true},
                      FitCase{"edit view with room 287", true, false, 287, 0, 0, true}),
    CaseNames::byName);

// The shell hears of edit mode before the manager enters it, and the profile
// keeps the parameters, with the check boxes as they are, before 5.
TEST_F(SupportPanels, SlidesTellTheModeAndKeepTheProfileInOrder)
{
    writeProfile(R"(<Supports spacing="3.5"/>)");
    const auto container = makeContainer();
    container->updatePrinterInfo(kType, kSerial, kMaker, kProfile);
    // Differs from the 3.5 in the file, so reading 6 back shows that the profile was saved, not
    // just left alone.
    child<QDoubleSpinBox>(container.get(), "m_Space")->setValue(6.0);
    child<QCheckBox>(container.get(), "m_connection")->setChecked(false);
    child<QCheckBox>(container.get(), "m_pCBInternalSupport")->setChecked(true);
    QStringList order;
    // The slot runs inside the emit, so it catches which calls have arrived at that very moment.
    // For mode 5 it also reads the profile back, which shows whether saving came before the
    // signal.
    QObject::connect(container.get(), &OrvoSupportUIContainer::changeOperationMode, [&](int mode) {
        order << QStringLiteral("mode %1 after [%2]").arg(mode).arg(supports.calls.join(", "));
        if (mode == OrvoSupportUIContainer::kSupportMode)
            order << QStringLiteral("profile spacing %1").arg(profilePreset()._Spacing);
    });
    child<QPushButton>(container.get(), "m_pBtnEditSupport")->click();
    EXPECT_TRUE(container->isEditing());
    child<QPushButton>(container.get(), "m_pBtnApplyEditSupport")->click();
    EXPECT_FALSE(container->isEditing());
    // Entering: mode 6 is announced, then the edit starts. Leaving: the profile is saved, mode 5
    // is announced, and only then does the edit end, as "end edit" is not yet in the second list.
    EXPECT_EQ(order.join(" | ").toStdString(), "mode 6 after [] | mode 5 after [start edit] | profile spacing 6");
    EXPECT_EQ(supports.calls.join(", ").toStdString(), "start edit, end edit");
    const SupportsParameter preset = profilePreset();
    // The preset stores check states as numbers: 0 for the cleared box and 2 for the checked one,
    // as Qt::CheckState does.
    EXPECT_EQ(preset._Connection, 0) << "the actual check states are kept";
    EXPECT_EQ(preset._Internal, 2);
}

TEST_F(SupportPanels, RemoveAndLiftGoToTheInstanceManager)
{
    const auto container = makeContainer();
    // The two names differ only in the last letter: the one ending in Support clears the
    // selection's supports, the one ending in Supports clears all.
    child<QPushButton>(container.get(), "m_pBtnDeleteAllSupport")->click();
    child<QPushButton>(container.get(), "m_pBtnDeleteAllSupports")->click();
    child<QDoubleSpinBox>(container.get(), "m_ModelHeight")->setValue(6.0);
    EXPECT_EQ(instances.calls.join(", ").toStdString(), "remove selection, remove all, lift 6");
    EXPECT_TRUE(supports.calls.isEmpty());
}

// Undetermined sizes of the edited supports change nothing; the rest reach
// both panels once, through the head ratio's notice.
TEST_F(SupportPanels, EditedSupportSizesSkipUndeterminedFields)
{
    const auto container = makeContainer();
    // The parameters are one shared object that keeps values from earlier tests, so those that
    // must stay unchanged are given known values first.
    OrvoSupportParam* p = OrvoSupportParam::instance();
    p->setHeadRatio(0.8f, false);
    p->setHeadLength(3.0f, false);
    // The sizes come as touch radius, head length, body radius and head ratio, with -1 for
    // undetermined. Here only the two radii are taken over; the body radius 0.75 shows as 1.5 in
    // both panels.
    container->onSupportSizesChanged({0.3f, -1.0f, 0.75f, -1.0f});
    EXPECT_FLOAT_EQ(p->touchRadius(), 0.3f);
    EXPECT_FLOAT_EQ(p->bodyRadius(), 0.75f);
    EXPECT_FLOAT_EQ(p->headLength(), 3.0f);
    EXPECT_FLOAT_EQ(p->headRatio(), 0.8f) << "a head ratio of -1 is not stored";
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(container->editPanel(), "m_Diameter")->value(), 1.5);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(container->generalPanel(), "m_Diamete")->value(), 1.5);
    // The opposite case: only the ratio is known, and it must reach the box of the general panel
    // as "60%".
    container->onSupportSizesChanged({-1.0f, -1.0f, -1.0f, 0.6f});
    EXPECT_FLOAT_EQ(p->headRatio(), 0.6f);
    EXPECT_EQ(child<QComboBox>(container->generalPanel(), "m_HeadType")->currentText(), "60%");
}

TEST_F(SupportPanels, HelpOpensTheConfiguredHostsPageOnly)
{
    const auto container = makeContainer();
    child<QPushButton>(container.get(), "settingInfo")->click();
    // Asserted, because the lines below read the first entry. The host is compared with the
    // constant, while the scheme and path are written out here.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), OrvoConst::WebSiteHost);
    EXPECT_EQ(opened[0].scheme(), "https");
    EXPECT_EQ(opened[0].path(), "/us_en/support/support_using_orvo_dental/");
}

// Only the z of the reported position ends up in the lift box, so 7.5 is shown. Clearing the
// selection disables generating and lifting alike, and at no point is the instance side told to
// lift anything.
TEST_F(SupportPanels, SelectionEnablesGenerateAndShowsItsLowestPoint)
{
    const auto container = makeContainer();
    OrvoSelectionInfo info;
    info.position = QVector3D(1, 2, 7.5f);
    container->onSelectionChanged(info);
    EXPECT_TRUE(child<QPushButton>(container.get(), "m_pBtnGenerateSupport")->isEnabled());
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(container.get(), "m_ModelHeight")->value(), 7.5);
    container->onSelectionCleared();
    EXPECT_FALSE(child<QPushButton>(container.get(), "m_pBtnGenerateSupport")->isEnabled());
    EXPECT_FALSE(child<QDoubleSpinBox>(container.get(), "m_ModelHeight")->isEnabled());
    EXPECT_TRUE(instances.calls.isEmpty()) << "a lift from the view moves nothing";
}

}  // namespace
