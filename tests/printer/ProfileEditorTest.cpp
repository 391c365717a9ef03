// The profile editor as a real window on the real store: fields filled from
// and read back into profiles, the change markers, and every operation with
// the questions it asks answered through the message box seam.
#include "printer/OrvoProfileChangeMarks.h"
#include "printer/OrvoProfileEditForm.h"

#include "EditorTestHelpers.h"
#include "PrinterTestHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

using namespace EditorTest;
using PrinterTest::readFile;
using PrinterTest::writeFile;

namespace {

// The expected numbers in the tests below come from these records. Times are stored in
// milliseconds and shown in seconds, so exposure 1500 appears as 1.5. Some values are there for
// edge cases: A's bottom shrink pair 5 and 1 leaves the allowed range, B is hidden, and Fast has
// speeds above what a KARDO field can show. One test also replaces B's opening tag by its exact
// text, so changing that tag here means changing it there.
const QByteArray kEditorUserBody = R"(
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo">
                <Profiles>
                    <Profile name="A" visiable="1">
                        <Slice thickness="0.050" bottom_layers="6" transition_layers="7" exposure="1500"
                               exposure_bottom="20000" cooldown="1000" cooldown_bottom="2000" cooldown_point="1"
                               speed="300" speed_bottom="200" height="8" height_bottom="10"
                               anti_aliasing_level="1" anti_aliasing_grey_level="3" blur="2" check_blur="1"
                               shrink_in="0.1" shrink_out="-0.2" shrink_in_bottom="5" shrink_out_bottom="1"
                               offset_x="1.002" offset_y="0.998" offset_z="0.950" led_power="80"/>
                    </Profile>
                    <Profile name="B" visiable="0"><Slice thickness="0.100" exposure="2000" speed="500" offset_x="1" offset_y="1" led_power="100"/></Profile>
                    <Profile name="Locked_default" visiable="1"><Slice thickness="0.100" exposure="2500" speed="500" offset_x="1" offset_y="1" led_power="100"/></Profile>
                </Profiles>
            </Company>
            <Company name="Acme"><Profiles><Profile name="X"><Slice exposure="100"/></Profile></Profiles></Company>
        </Printer>
    </Device>
    <Device type="KARDO" width="2560" height="1600" z="150" pixel_size="35.000" rotation="false">
        <Printer ip="10.0.0.5" sn="K1" alias="Kardo">
            <Company name="Orvo"><Profiles>
                <Profile name="Fast" visiable="1"><Slice exposure="900" speed="1000" speed_bottom="1000.7" check_blur="0" blur="2" offset_x="1" offset_y="1" led_power="90"/></Profile>
                <Profile name="Slow" visiable="1"><Slice exposure="900" speed="60" offset_x="1" offset_y="1" led_power="90"/></Profile>
            </Profiles></Company>
        </Printer>
    </Device>)";

// A catalogue whose TOLK printer lists its profiles under a manufacturer, so
// that "Locked_default" is built-in.
const QByteArray kLockingCatalogue = R"(
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50">
        <Printer ip="127.0.0.1" sn="orvo3dtolkvirtualprinter" alias="Virtual Printer">
            <Company name="Orvo"><Profiles>
                <Profile name="Locked_default"><Slice thickness="0.1" exposure="2500"/></Profile>
            </Profiles></Company>
        </Printer>
    </Device>)";

// Looks a widget up by object name and type. EXPECT does not stop the caller: a wrong name is
// reported and null is still returned, so a caller that uses the result at once crashes just after
// the message.
template <typename T>
T* child(const QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Opens a real store and a real form for each test. Members are destroyed in reverse order, so the
// form, declared last, goes before the store it holds a raw pointer to and before the recorders
// that answer its boxes and dialogs.
class ProfileEditor : public ::testing::Test
{
protected:
    void SetUp() override { open(QByteArray()); }

    // Builds the store and form again, so a test can call it a second time to start over with
    // another catalogue, printer, company or selected profile. The defaults select profile A of
    // the TOLK printer T1.
    void open(const QByteArray& catalogue, const QString& type = "TOLK", const QString& sn = "T1",
              const QString& company = "Orvo", const QString& select = "A")
    {
        // The old form must go before the store is replaced below, because it still points to that
        // store.
        form.reset();
        dir = TestEnvironment::makeTempDir(QStringLiteral("profile-editor"));
        store = makeStore(dir, kEditorUserBody, catalogue);
        form = std::make_unique<OrvoProfileEditForm>(nullptr, store.get());
        form->setDeviceType(type);
        form->setPrinterSn(sn);
        form->setCompanyName(company);
        form->setProfileName(select);
        // Downloaded profiles are loaded for the same type, serial number and company before the
        // form fills its fields and markers.
        store->loadNewDentalConfig(type, sn, company);
        form->updateContents();
        // Several tests check isVisible(), which is true for a child only while its window is
        // shown.
        form->show();
    }

    QListWidget* list() const { return form->listWidget(); }
    QListWidgetItem* item(const QString& name) const
    {
        // An unknown name gives null, which some tests use to check that a profile was not added.
        const auto found = list()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(const QString& name)
    {
        QListWidgetItem* i = item(name);
        ASSERT_NE(i, nullptr) << name.toStdString();
        // Setting the current item from code does not emit itemClicked, so the signal is sent by
        // hand after it. The form therefore sees the order of a real click: the current item has
        // already changed when the handler runs.
        list()->setCurrentItem(i);
        Q_EMIT list()->itemClicked(i);
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(*form, name); }
    QDoubleSpinBox* real(const char* name) const { return child<QDoubleSpinBox>(*form, name); }
    QSpinBox* whole(const char* name) const { return child<QSpinBox>(*form, name); }

    // Fetches a profile from the store after a reload, not from the form, so the tests compare
    // what was saved with what is on screen. A missing name records a failure and returns a
    // default Profile, and the test carries on with it.
    Profile stored(const QString& name, const QString& type = "TOLK", const QString& sn = "T1",
                   const QString& company = "Orvo")
    {
        store->reloadFiltered(type, sn, company);
        for (const Profile& p : store->getCompanyPrinterProperty(type, sn, company).profiles) {
            if (p.name == name)
                return p;
        }
        ADD_FAILURE() << "no stored profile " << name.toStdString();
        return Profile();
    }
    QByteArray userFile() const { return readFile(store->userConfigPath()); }

    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    BoxRecorder boxes;
    DialogAnswers dialogs;
    std::unique_ptr<OrvoProfileEditForm> form;
};

// Reads every field once without touching any, which also shows that filling the form does not
// count as an edit: Save stays disabled at the end.
TEST_F(ProfileEditor, FieldsShowTheStoredProfile)
{
    EXPECT_EQ(form->currentProfile().name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(real("thickness")->value(), 0.05);
    EXPECT_EQ(whole("bottomLayers")->value(), 6);
    EXPECT_EQ(whole("transition_layers")->value(), 7);
    EXPECT_DOUBLE_EQ(real("topExposureTime")->value(), 1.5);
    EXPECT_DOUBLE_EQ(real("bottomExposureTime")->value(), 20.0);
    EXPECT_DOUBLE_EQ(real("topCoolDownTime")->value(), 1.0);
    EXPECT_DOUBLE_EQ(real("bottomCoolDownTime")->value(), 2.0);
    EXPECT_EQ(child<QComboBox>(*form, "comboBox_cool")->currentIndex(), 1);
    EXPECT_EQ(whole("topSpeed")->value(), 300);
    EXPECT_EQ(whole("bottomSpeed")->value(), 200);
    EXPECT_DOUBLE_EQ(real("topHeight")->value(), 8.0);
    EXPECT_DOUBLE_EQ(real("bottomHeight")->value(), 10.0);
    EXPECT_TRUE(child<QCheckBox>(*form, "checkBox_aa")->isChecked());
    EXPECT_EQ(child<QComboBox>(*form, "anti_aliasing_grey_level")->currentIndex(), 3);
    EXPECT_TRUE(child<QCheckBox>(*form, "checkBox_blur")->isChecked());
    // The stored blur is an index, not the size on display: 2 shows as 5 here, and the marker rows
    // further down pair 1 with 3.
    EXPECT_EQ(child<QComboBox>(*form, "blur")->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(child<QComboBox>(*form, "blur")->isVisible());
    EXPECT_DOUBLE_EQ(real("shrink")->value(), 0.1);
    EXPECT_DOUBLE_EQ(real("shrink_out")->value(), -0.2);
    EXPECT_DOUBLE_EQ(real("shrink_bottom")->value(), 0.0) << "a pair outside -3..3 shows 0 and 0";
    // The stored partner value 1 would fit the range by itself; it shows 0 because the pair is
    // judged together and the other half is 5.
    EXPECT_DOUBLE_EQ(real("shrink_out_bottom")->value(), 0.0);
    // Offsets are floats in the profile, so 1.002 comes back slightly off as a double and needs a
    // tolerance.
    EXPECT_NEAR(real("offsetX")->value(), 1.002, 1e-6);
    EXPECT_NEAR(real("offsetY")->value(), 0.998, 1e-6);
    EXPECT_NEAR(real("offsetZ")->value(), 0.95, 1e-6);
    EXPECT_EQ(whole("lightPower")->value(), 80);
    EXPECT_FALSE(button("btn_save")->isEnabled());
    EXPECT_FALSE(form->profileParaIsChanged());
    // The cool-down point is filled in, as its index 1 above shows, although the box is hidden
    // from the user.
    EXPECT_FALSE(child<QComboBox>(*form, "comboBox_cool")->isVisible());
}

TEST_F(ProfileEditor, SaveWritesEveryEditedField)
{
    // Starting from the stored record means that whatever is not changed below must come through
    // the save unaltered.
    Profile want = stored(QStringLiteral("A"));
    real("thickness")->setValue(0.07);
    whole("bottomLayers")->setValue(9);
    whole("transition_layers")->setValue(12);
    real("topExposureTime")->setValue(2.25);
    real("bottomExposureTime")->setValue(31.5);
    real("topCoolDownTime")->setValue(0.5);
    real("bottomCoolDownTime")->setValue(0.75);
    whole("topSpeed")->setValue(600);
    whole("bottomSpeed")->setValue(400);
    real("topHeight")->setValue(5);
    real("bottomHeight")->setValue(7);
    child<QComboBox>(*form, "anti_aliasing_grey_level")->setCurrentIndex(6);
    // A click switches the blur check from on to off and sends the signals a user would cause.
    child<QCheckBox>(*form, "checkBox_blur")->click();
    real("shrink")->setValue(0.3);
    real("shrink_out")->setValue(-0.4);
    real("shrink_bottom")->setValue(1.25);
    real("shrink_out_bottom")->setValue(-1.5);
    real("offsetX")->setValue(1.01);
    real("offsetY")->setValue(0.99);
    real("offsetZ")->setValue(0.8);
    whole("lightPower")->setValue(55);
    EXPECT_TRUE(button("btn_save")->isEnabled());
    EXPECT_TRUE(form->profileParaIsChanged());
    button("btn_save")->click();

    want.thickness = 0.07;
    want.bottomLayers = 9;
    want.transitionLayers = 12;
    // The form takes seconds and the record keeps milliseconds, so 2.25 becomes 2250 and 31.5
    // becomes 31500.
    want.exposure = 2250;
    want.exposureBottom = 31500;
    want.cooldown = 500;
    want.cooldownBottom = 750;
    want.speed = 600;
    want.speedBottom = 400;
    want.height = 5;
    want.heightBottom = 7;
    want.antiAliasingGreyLevel = 6;
    want.checkBlur = 0;
    // Switching the check off also resets the stored index from 2 to 0; it does not keep the old
    // choice.
    want.blur = 0;
    want.shrinkIn = 0.3;
    want.shrinkOut = -0.4;
    want.shrinkInBottom = 1.25;
    want.shrinkOutBottom = -1.5;
    want.offsetX = 1.01f;
    want.offsetY = 0.99f;
    want.offsetZ = 0.8f;
    want.ledPower = 55;
    const Profile saved = stored(QStringLiteral("A"));
    EXPECT_TRUE(OrvoPrinterConfigManager::isSameProfile(saved, want));
    // No control for the cool-down point was touched, so the stored 1 has to survive the save.
    EXPECT_EQ(saved.cooldownPoint, 1);
    EXPECT_FALSE(button("btn_save")->isEnabled());
    EXPECT_FALSE(form->profileParaIsChanged());
}

// In doubles, 1.001 * 1000 lies just below 1001, so cutting off the fraction would give 1000. The
// edited record and the saved one must both hold 1001; if they were converted differently, the
// click on B would find a difference and ask about an edit that is already saved.
TEST_F(ProfileEditor, MillisecondsRoundTheSameInSaveAndInTheCheck)
{
    real("topExposureTime")->setValue(1.001);
    EXPECT_TRUE(form->profileParaIsChanged());
    EXPECT_EQ(form->editedProfile().exposure, 1001);
    button("btn_save")->click();
    EXPECT_EQ(stored(QStringLiteral("A")).exposure, 1001);
    click(QStringLiteral("B"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << "a saved value is not an unsaved edit";
}

// A TOLK speed field runs from 100 to 1500 in steps of 100, a KARDO one from 10 to 150 in steps of
// 10. The range belongs to the device type, so the second half opens a new form for the other
// printer.
TEST_F(ProfileEditor, SpeedRangesFollowTheModel)
{
    EXPECT_EQ(whole("topSpeed")->minimum(), 100);
    EXPECT_EQ(whole("topSpeed")->maximum(), 1500);
    EXPECT_EQ(whole("bottomSpeed")->singleStep(), 100);
    open(QByteArray(), "KARDO", "K1", "Orvo", "Slow");
    EXPECT_EQ(whole("topSpeed")->minimum(), 10);
    EXPECT_EQ(whole("topSpeed")->maximum(), 150);
    EXPECT_EQ(whole("bottomSpeed")->singleStep(), 10);
}

// Fast stores speed 1000, but the KARDO field ends at 150 and shows that. The difference between
// field and record must not count as an edit, and saving another field must not replace 1000 with
// 150.
TEST_F(ProfileEditor, ClampedDisplayIsNotWrittenBack)
{
    open(QByteArray(), "KARDO", "K1", "Orvo", "Fast");
    EXPECT_EQ(whole("topSpeed")->value(), 150);
    EXPECT_FALSE(form->profileParaIsChanged());
    real("topExposureTime")->setValue(1.2);
    button("btn_save")->click();
    const Profile saved = stored(QStringLiteral("Fast"), "KARDO", "K1");
    EXPECT_EQ(saved.exposure, 1200);
    EXPECT_FLOAT_EQ(saved.speed, 1000.0f) << "an untouched field keeps its stored value";
    // The whole-number field could not hold this fraction even within its range, so the value can
    // only survive by not being read back.
    EXPECT_FLOAT_EQ(saved.speedBottom, 1000.7f);
    EXPECT_FALSE(child<QCheckBox>(*form, "checkBox_blur")->isChecked());
    EXPECT_FALSE(child<QComboBox>(*form, "blur")->isVisible()) << "check 0 hides the kernel widgets";
    EXPECT_FALSE(child<QLabel>(*form, "label_blur_v")->isVisible());
}

TEST_F(ProfileEditor, EditingShrinkAloneEnablesSave)
{
    real("shrink")->setValue(0.2);
    EXPECT_TRUE(button("btn_save")->isEnabled());
}

// The save question when another profile is clicked after an edit.
struct SaveQuestionCase
{
    const char* name;
    // The number the recorder returns for the box: 1 for Save, 2 for Cancel and 0 for a box closed
    // without a choice.
    int answer;
    // Exposure of A in milliseconds after the answer: 3000 is the edit of 3.0 seconds, 1500 the
    // value from the fixture.
    int storedExposure;
};

// GoogleTest finds this overload through the namespace of the argument and prints the row's name
// instead of its raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const SaveQuestionCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

const SaveQuestionCase kSaveQuestionCases[] = {
    {"Save writes the edit", 1, 3000},
    {"Cancel drops it", 2, 1500},
    {"closing the box drops it", 0, 1500},
};

// Deriving from ProfileEditor gives each row its own store and form through SetUp.
class ProfileEditorSaveQuestion : public ProfileEditor, public ::testing::WithParamInterface<SaveQuestionCase>
{
};

// The answer decides only what happens to A's edit. The selection moves on to B in all three rows,
// and B's stored 2000 then shows as 2.0.
TEST_P(ProfileEditorSaveQuestion, AnswerDecides)
{
    QSignalSpy finished(form.get(), &OrvoProfileEditForm::editProfileFinished);
    real("topExposureTime")->setValue(3.0);
    // The answer must be queued before the click, because the box opens while the click is being
    // handled.
    boxes.answers = {GetParam().answer};
    click(QStringLiteral("B"));
    // ASSERT rather than EXPECT, since the next line reads the first entry and an empty list has
    // none.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Confirm | Do you want to save the changes?"));
    EXPECT_EQ(stored(QStringLiteral("A")).exposure, GetParam().storedExposure);
    EXPECT_EQ(form->currentProfile().name, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(real("topExposureTime")->value(), 2.0);
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_EQ(finished.last().at(0).toString(), QStringLiteral("B"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileEditorSaveQuestion, ::testing::ValuesIn(kSaveQuestionCases),
                         CaseNames::byName);

TEST_F(ProfileEditor, ClickingTheSameProfileReloadsWithoutAsking)
{
    real("topExposureTime")->setValue(3.0);
    click(QStringLiteral("A"));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_DOUBLE_EQ(real("topExposureTime")->value(), 1.5);
}

// Whether a profile is locked depends on the catalogue, not on its name: the same Locked_default
// can be edited in the first form and is locked in the second, whose catalogue lists it under the
// manufacturer.
TEST_F(ProfileEditor, BuiltinProfileLocksItsFieldsButNotShowHide)
{
    click(QStringLiteral("Locked_default"));
    EXPECT_TRUE(real("thickness")->isEnabled()) << "the shipped catalogue locks nothing";
    open(kLockingCatalogue, "TOLK", "T1", "Orvo", "Locked_default");
    for (const char* name : {"thickness", "bottomLayers", "transition_layers", "topExposureTime",
                             "bottomExposureTime", "topCoolDownTime", "bottomCoolDownTime", "topSpeed", "bottomSpeed",
                             "topHeight", "bottomHeight", "shrink", "shrink_bottom", "shrink_out",
                             "shrink_out_bottom", "checkBox_aa", "anti_aliasing_grey_level", "checkBox_blur", "blur",
                             "offsetX", "offsetY", "offsetZ", "lightPower", "btn_remove", "btn_export", "btn_save"})
        EXPECT_FALSE(form->findChild<QWidget*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(button("btn_ShowHide")->isEnabled());
    // Names are edited in the list itself, so the lock has to cover the item's editable flag as
    // well as the fields.
    EXPECT_FALSE(item(QStringLiteral("Locked_default"))->flags() & Qt::ItemIsEditable);
    // A disabled spin box still accepts setValue and signals the change, so this checks that such
    // a change does not switch Save back on.
    real("topExposureTime")->setValue(9);
    EXPECT_FALSE(button("btn_save")->isEnabled());

    // Visibility is the one setting that can still be stored for a locked profile: it was 1 and
    // must now read false.
    button("btn_ShowHide")->click();
    EXPECT_FALSE(stored(QStringLiteral("Locked_default")).visiable);
    // The lock must follow the selection, so moving to an ordinary profile enables the fields and
    // renaming again.
    click(QStringLiteral("A"));
    EXPECT_TRUE(real("thickness")->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("A"))->flags() & Qt::ItemIsEditable);
}

// Calls the action directly, because a click on a disabled button does nothing and would never
// reach the refusal. All three profiles must still be listed afterwards.
TEST_F(ProfileEditor, DeleteOfABuiltinProfileIsRefused)
{
    open(kLockingCatalogue, "TOLK", "T1", "Orvo", "Locked_default");
    // The button is disabled for a built-in profile; the refusal guards the action itself.
    form->deleteCurrent();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Warning | The default profile cannot be deleted!"));
    EXPECT_EQ(list()->count(), 3);
}

TEST_F(ProfileEditor, TwoNewProfilesGetTwoNames)
{
    QSignalSpy finished(form.get(), &OrvoProfileEditForm::editProfileFinished);
    button("btn_new")->click();
    button("btn_new")->click();
    // The first three entries are the fixture's own. The second new profile meets a taken name and
    // gets the suffix _1.
    EXPECT_EQ(itemTexts(list()).mid(3), (QStringList{"New Profile", "New Profile_1"}));
    EXPECT_EQ(list()->currentItem()->text(), QStringLiteral("New Profile_1"));
    // The newest profile becomes current in both the list and the form, and the last signal below
    // carries its name.
    EXPECT_EQ(form->currentProfile().name, QStringLiteral("New Profile_1"));
    const Profile added = stored(QStringLiteral("New Profile"));
    EXPECT_TRUE(added.visiable) << "a new profile is listed by the job panel";
    EXPECT_EQ(added.exposure, 600) << "the template is the model's first built-in profile";
    EXPECT_EQ(finished.last().at(0).toString(), QStringLiteral("New Profile_1"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Runs the same steps for both ways to start editing. Each round ends by renaming the profile back
// to B, so the second round begins with the same list as the first.
TEST_F(ProfileEditor, RenameTrimsAndRefusesEmptyAndTakenNames)
{
    for (bool editKey : {false, true}) {
        SCOPED_TRACE(editKey ? "edit key" : "double click");
        boxes.shown.clear();
        // The item is kept across the renames, so this relies on the form changing the text in
        // place instead of rebuilding the list.
        QListWidgetItem* b = item(QStringLiteral("B"));
        click(QStringLiteral("B"));
        // Three blanks are trimmed to an empty name, and A already exists; both get the same
        // warning and leave the text at B.
        renameInPlace(list(), b, QStringLiteral("   "), editKey);
        renameInPlace(list(), b, QStringLiteral("A"), editKey);
        EXPECT_EQ(boxes.shown, QStringList(2, QStringLiteral("Warning | The profile name is not valid.")));
        EXPECT_EQ(b->text(), QStringLiteral("B"));
        renameInPlace(list(), b, QStringLiteral("  Renamed  "), editKey);
        EXPECT_EQ(b->text(), QStringLiteral("Renamed"));
        const Profile renamed = stored(QStringLiteral("Renamed"));
        // Only the name may change: the exposure of 2000 and the hidden state must move along with
        // it.
        EXPECT_EQ(renamed.exposure, 2000);
        EXPECT_FALSE(renamed.visiable);
        renameInPlace(list(), b, QStringLiteral("B"), editKey);
        // Still the two warnings from above, so neither valid rename opened a box.
        EXPECT_EQ(boxes.shown.size(), 2);
        EXPECT_EQ(stored(QStringLiteral("B")).exposure, 2000);
    }
}

// Deletes down to one profile. B goes first and the selection falls to Locked_default, which can
// be deleted here because this form's catalogue does not make it built-in. The third click meets
// the last profile and is refused.
TEST_F(ProfileEditor, DeleteRemovesTheCurrentProfileAndRefusesTheLast)
{
    QSignalSpy finished(form.get(), &OrvoProfileEditForm::editProfileFinished);
    click(QStringLiteral("B"));
    list()->setCurrentItem(item(QStringLiteral("B")));
    button("btn_remove")->click();
    EXPECT_EQ(itemTexts(list()), (QStringList{"A", "Locked_default"}));
    EXPECT_EQ(form->currentProfile().name, QStringLiteral("Locked_default"));
    EXPECT_TRUE(finished.contains(QVariantList{QStringLiteral("B")}));
    button("btn_remove")->click();
    button("btn_remove")->click();
    EXPECT_EQ(itemTexts(list()), QStringList{"A"});
    // The only box is the refusal, so the two successful deletions asked nothing.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0],
              QStringLiteral("Warning | The profile cannot be deleted. At least one profile is required."));
    // The store is loaded again before counting, so the last profile is checked there as well as
    // in the list.
    store->reloadFiltered("TOLK", "T1", "Orvo");
    EXPECT_EQ(store->getCompanyPrinterProperty("TOLK", "T1", "Orvo").profiles.size(), 1);
}

// The button names the action, not the state: a visible profile offers Hide and a hidden one
// offers Show. B is stored as hidden, so selecting it alone must set both the text and the checked
// state.
TEST_F(ProfileEditor, ShowHideStoresTheVisibility)
{
    QPushButton* showHide = button("btn_ShowHide");
    EXPECT_EQ(showHide->text(), QStringLiteral("Hide"));
    showHide->click();
    EXPECT_EQ(showHide->text(), QStringLiteral("Show"));
    EXPECT_FALSE(stored(QStringLiteral("A")).visiable);
    showHide->click();
    EXPECT_TRUE(stored(QStringLiteral("A")).visiable);
    click(QStringLiteral("B"));
    EXPECT_TRUE(showHide->isChecked());
    EXPECT_EQ(showHide->text(), QStringLiteral("Show"));
}

// Checks the export by reading the file back through the store's own import check. The file counts
// as a plain profile list, the kind that is imported without a question about the manufacturer.
TEST_F(ProfileEditor, ExportWritesTheSelectedProfile)
{
    dialogs.savePath = dir + QStringLiteral("/a.ocfg");
    button("btn_export")->click();
    QList<Profile> read;
    EXPECT_EQ(store->checkImport(dialogs.savePath, read, "TOLK", "T1", "Orvo").kind,
              ProfileImportResult::Kind::ProfileList);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].name, QStringLiteral("A"));
    EXPECT_TRUE(OrvoPrinterConfigManager::isSameProfile(read[0], stored(QStringLiteral("A"))));

    // The folder does not exist, so writing fails; the warning has to name the path. It is also
    // the first box of the test, which shows that the good export above raised none.
    dialogs.savePath = dir + QStringLiteral("/missing/folder/a.ocfg");
    button("btn_export")->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].contains(dialogs.savePath)) << boxes.shown[0].toStdString();
}

// The file holds the same profile twice under a name that is already taken, so both a clash with
// the list and a clash within the file must be solved: the copies become A_1 and A_2.
TEST_F(ProfileEditor, ImportOfAProfileListAddsUniqueNames)
{
    QSignalSpy finished(form.get(), &OrvoProfileEditForm::editProfileFinished);
    Profile a = stored(QStringLiteral("A"));
    // A value different from A's 1500 tells the imported copies from the original.
    a.exposure = 4321;
    const QString path = dir + QStringLiteral("/list.ocfg");
    ASSERT_TRUE(store->exportProfiles(path, {a, a}));
    dialogs.openPath = path;
    button("btn_import")->click();
    EXPECT_EQ(itemTexts(list()).mid(3), (QStringList{"A_1", "A_2"}));
    EXPECT_EQ(stored(QStringLiteral("A_2")).exposure, 4321);
    EXPECT_EQ(form->currentProfile().name, QStringLiteral("A_2"));
    // Index 3 is the first imported entry, after the three from the fixture; added items must be
    // aligned as this test expects too.
    EXPECT_EQ(list()->item(3)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignAbsolute));
    EXPECT_TRUE(finished.contains(QVariantList{QStringLiteral("A_1")}));
}

// NaN is well-formed text in the XML but not a usable exposure. The import has to fail as a whole,
// so the user file is compared byte for byte with a copy taken before the click.
TEST_F(ProfileEditor, HostileImportWarnsWithFileAndReasonAndChangesNothing)
{
    const QByteArray before = userFile();
    dialogs.openPath = dir + QStringLiteral("/hostile.ocfg");
    writeFile(dialogs.openPath, "<Profiles><Profile name=\"Bad\"><Slice exposure=\"NaN\"/></Profile></Profiles>");
    button("btn_import")->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith(QStringLiteral("Warning | "))) << boxes.shown[0].toStdString();
    EXPECT_TRUE(boxes.shown[0].contains(dialogs.openPath));
    // The reason must name the attribute that was rejected, not only the file.
    EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("exposure")));
    EXPECT_EQ(userFile(), before);
    EXPECT_EQ(list()->count(), 3);

    dialogs.openPath.clear();
    button("btn_import")->click();
    EXPECT_EQ(boxes.shown.size(), 1) << "a cancelled dialog does nothing";
}

// Builds an import file that names its manufacturer. Compared with a bare Profiles root, this
// makes the form look at the company: the current one leads to the question about duplicates,
// another one to the question about switching.
QByteArray manufacturerFile(const QByteArray& name, const QByteArray& profiles)
{
    return "<Printer><Company name=\"" + name + "\"><Profiles>" + profiles + "</Profiles></Company></Printer>";
}

// The duplicate question: three names exist.
struct DuplicateCase
{
    const char* name;
    // 1 replaces, 2 skips, and 0 closes the box without a choice.
    int answer;
    int exposureOfA;
    // Whether Fresh, the one name not yet in the list, is imported; it also decides whether the
    // list signal is expected.
    bool newAdded;
};

void PrintTo(const DuplicateCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

const DuplicateCase kDuplicateCases[] = {
    {"Replace overwrites and adds", 1, 111, true},
    {"Skip keeps and adds", 2, 1500, true},
    {"closing imports nothing", 0, 1500, false},
};

// SetUp runs for each row, so an import in one row cannot change what the next one starts from.
class ProfileEditorDuplicates : public ProfileEditor, public ::testing::WithParamInterface<DuplicateCase>
{
};

// The file holds three names that exist and one that does not, hence the 3 in the question. Only A
// carries a value to follow: 111 if it was replaced, 1500 if it was kept. Skip leaves out the
// three duplicates but still adds Fresh, while closing the box imports nothing at all.
TEST_P(ProfileEditorDuplicates, AnswerDecides)
{
    QSignalSpy changedList(form.get(), &OrvoProfileEditForm::editProfileFinishedNew);
    dialogs.openPath = dir + QStringLiteral("/orvo.ocfg");
    writeFile(dialogs.openPath,
              manufacturerFile("Orvo", R"(<Profile name="A"><Slice exposure="111"/></Profile><Profile name="B"/>)"
                                       R"(<Profile name="Locked_default"/><Profile name="Fresh"/>)"));
    boxes.answers = {GetParam().answer};
    button("btn_import")->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], QStringLiteral("Replace or Skip Files | The destination has 3 files with the same names"));
    EXPECT_EQ(stored(QStringLiteral("A")).exposure, GetParam().exposureOfA);
    EXPECT_EQ(item(QStringLiteral("Fresh")) != nullptr, GetParam().newAdded);
    // One signal covers the whole import, however many profiles it brought; a closed box sends
    // none.
    EXPECT_EQ(changedList.size(), GetParam().newAdded ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileEditorDuplicates, ::testing::ValuesIn(kDuplicateCases), CaseNames::byName);

// With the same manufacturer and no name in common there is nothing to decide, so the import must
// run without a box.
TEST_F(ProfileEditor, SameManufacturerWithoutDuplicatesImportsWithoutAsking)
{
    dialogs.openPath = dir + QStringLiteral("/orvo.ocfg");
    writeFile(dialogs.openPath, manufacturerFile("Orvo", R"(<Profile name="Fresh"><Slice exposure="5"/></Profile>)"));
    button("btn_import")->click();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Fresh")).exposure, 5);
    EXPECT_NE(item(QStringLiteral("Fresh")), nullptr);
}

// Imports the same file twice for each name, first answering Cancel and then agreeing. The second
// name consists of a digit only and must still be shown and stored as an ordinary company name.
TEST_F(ProfileEditor, AnotherManufacturerIsAskedAboutByName)
{
    for (const QByteArray& name : {QByteArray("Resin Co"), QByteArray("3")}) {
        boxes.shown.clear();
        dialogs.openPath = dir + QStringLiteral("/other.ocfg");
        writeFile(dialogs.openPath, manufacturerFile(name, R"(<Profile name="R"><Slice exposure="5"/></Profile>)"));
        boxes.answers = {2};
        button("btn_import")->click();
        ASSERT_EQ(boxes.shown.size(), 1);
        const QString n = QString::fromUtf8(name);
        EXPECT_EQ(boxes.shown[0], QStringLiteral("Confirm | The imported profile's Manufacturer is %1. Are you sure "
                                                 "you want to import it and switch to %1?")
                                      .arg(n));
        CompanyEntry entry;
        // Loads the store afresh so that the lookup does not depend on what the import left in
        // memory.
        store->reload();
        EXPECT_FALSE(store->findCompany("TOLK", "T1", n, entry)) << "Cancel imports nothing";
        boxes.answers = {1};
        button("btn_import")->click();
        store->reload();
        // The same file is now accepted, which shows that the earlier absence came from the answer
        // and not from the file.
        EXPECT_TRUE(store->findCompany("TOLK", "T1", n, entry));
    }
}

// Closing discards the edit in two places: the hidden form goes back to 1.5, so it would not show
// the old edit when opened again, and the store keeps 1500.
TEST_F(ProfileEditor, CloseDropsUnsavedEdits)
{
    real("topExposureTime")->setValue(3.0);
    button("btn_close")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_DOUBLE_EQ(real("topExposureTime")->value(), 1.5);
    EXPECT_EQ(stored(QStringLiteral("A")).exposure, 1500);
}

// The printer has no company called Nobody, so the list is empty and the wish to select A finds
// nothing. Deleting and exporting need a selected profile, so both buttons must be off.
TEST_F(ProfileEditor, EmptyListHidesTheTabsAndDisablesDeleteAndExport)
{
    open(QByteArray(), "TOLK", "T1", "Nobody", "A");
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(child<QTabWidget>(*form, "tabs")->isVisible());
    EXPECT_FALSE(button("btn_remove")->isEnabled());
    EXPECT_FALSE(button("btn_export")->isEnabled());
}

// The downloaded A differs from the stored one in its exposure, 1600 against 1500, and in its
// cool-down point, 3 against 1. It also leaves out the bottom shrink pair, which must not count as
// a difference from the stored 5 and 1. The serial number differs from T1 and the profile is
// matched all the same.
TEST_F(ProfileEditor, DownloadedProfileSetsTheMarkersOfItsDifferences)
{
    writeFile(store->newConfigPath(), PrinterTest::configWithBody(R"(
        <Device type="TOLK"><Printer sn="any"><Company name="Orvo"><Profiles>
            <Profile name="A"><Slice thickness="0.050" bottom_layers="6" transition_layers="7" exposure="1600"
                exposure_bottom="20000" cooldown="1000" cooldown_bottom="2000" cooldown_point="3" speed="300"
                speed_bottom="200" height="8" height_bottom="10" anti_aliasing_level="1" anti_aliasing_grey_level="3"
                blur="2" check_blur="1" shrink_in="0.1" shrink_out="-0.2" offset_x="1.002" offset_y="0.998"
                offset_z="0.950" led_power="80"/></Profile>
            <Profile name="B" visiable_new="0"><Slice exposure="2000"/></Profile>
        </Profiles></Company></Printer></Device>)"));
    store->loadNewDentalConfig("TOLK", "T1", "Orvo");
    form->updateContents();
    QStringList set;
    for (const QString& name : OrvoProfileChangeMarks::markerNames()) {
        // A marker that is set carries a style sheet and one that is not has none, so the style
        // sheet serves as the test for it.
        if (!child<QPushButton>(*form, name.toLatin1().constData())->styleSheet().isEmpty())
            set.append(name);
    }
    EXPECT_EQ(set, QStringList{"topExposureTime_new"}) << "the cool-down point has no marker";
    // The tooltip gives the downloaded value in the unit of the field: 1600 milliseconds read as
    // 1.6.
    EXPECT_EQ(button("topExposureTime_new")->toolTip(), QStringLiteral("1.6"));
    // Moving to a profile the download does not contain must also clear the marker that A had set.
    click(QStringLiteral("Locked_default"));
    EXPECT_TRUE(button("topExposureTime_new")->styleSheet().isEmpty()) << "no downloaded profile, no marker";
}

// The marker rules on records: equal, different, NaN.
struct MarkCase
{
    const char* name;
    // Receives two equal profiles and changes one or both, so each row states only the difference
    // it is about.
    std::function<void(Profile& shown, Profile& downloaded)> change;
    QStringList set;        // markers that must be set
    // Left empty in rows that check only which markers are set.
    QString marker;         // one marker whose tooltip is checked
    QString toolTip;
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

// NaN is unequal to everything, itself included, so a profile with NaN on both sides still counts
// as different.
const double kMarkNaN = std::numeric_limits<double>::quiet_NaN();

// Tooltips show the downloaded value as the form would: 0.1234 becomes 0.123, 2500 milliseconds
// become 2.5, and blur index 1 becomes 3. Grey level and blur depend on their check. If both sides
// are switched off, a different value sets nothing; if both are on, the values are compared; if
// only one is on, the marker is set, with the downloaded value or unChecked as its text.
const MarkCase kMarkCases[] = {
    {"equal profiles set none", [](Profile&, Profile&) {}, {}, {}, {}},
    {"a thickness difference", [](Profile&, Profile& d) { d.thickness = 0.1234; }, {"thickness_new"}, "thickness_new", "0.123"},
    {"a NaN thickness", [](Profile& s, Profile&) { s.thickness = kMarkNaN; }, {"thickness_new"}, {}, {}},
    {"a NaN on both sides still differs", [](Profile& s, Profile& d) { s.offsetX = d.offsetX = float(kMarkNaN); }, {"offsetX_new"}, {}, {}},
    {"bottom layers", [](Profile&, Profile& d) { d.bottomLayers = 8; }, {"bottomLayers_new"}, "bottomLayers_new", "8"},
    {"transition layers and LED power", [](Profile&, Profile& d) { d.transitionLayers = 3; d.ledPower = 7; },
     {"transition_layers_new", "lightPower_new"}, "lightPower_new", "7"},
    {"times in seconds", [](Profile&, Profile& d) { d.exposure = 2500; d.cooldownBottom = 1; },
     {"topExposureTime_new", "bottomCoolDownTime_new"}, "topExposureTime_new", "2.5"},
    {"speeds and heights", [](Profile&, Profile& d) { d.speed = 12.5f; d.heightBottom = 3; },
     {"topSpeed_new", "bottomHeight_new"}, "topSpeed_new", "12.5"},
    {"a NaN speed", [](Profile&, Profile& d) { d.speedBottom = float(kMarkNaN); }, {"bottomSpeed_new"}, {}, {}},
    {"shrink values", [](Profile&, Profile& d) { d.shrinkOut = 0.5; d.shrinkInBottom = kMarkNaN; },
     {"shrink_bottom_new", "shrink_out_new"}, "shrink_out_new", "0.5"},
    {"offsets", [](Profile&, Profile& d) { d.offsetZ = 0.9f; }, {"offsetZ_new"}, "offsetZ_new", "0.9"},
    {"grey level with equal levels of 1", [](Profile& s, Profile& d) { s.antiAliasingLevel = d.antiAliasingLevel = 1; d.antiAliasingGreyLevel = 4; },
     {"anti_aliasing_grey_level_new"}, "anti_aliasing_grey_level_new", "4"},
    {"grey level with equal levels of 0", [](Profile&, Profile& d) { d.antiAliasingGreyLevel = 4; }, {}, {}, {}},
    {"levels differ, downloaded unchecked", [](Profile& s, Profile&) { s.antiAliasingLevel = 1; },
     {"anti_aliasing_grey_level_new"}, "anti_aliasing_grey_level_new", "unChecked"},
    {"levels differ, downloaded checked", [](Profile&, Profile& d) { d.antiAliasingLevel = 1; d.antiAliasingGreyLevel = 2; },
     {"anti_aliasing_grey_level_new"}, "anti_aliasing_grey_level_new", "2"},
    {"blur with equal checks of 1", [](Profile& s, Profile& d) { s.checkBlur = d.checkBlur = 1; s.blur = 2; d.blur = 1; },
     {"blur_new"}, "blur_new", "3"},
    {"blur with equal checks of 0", [](Profile&, Profile& d) { d.blur = 2; }, {}, {}, {}},
    {"checks differ, downloaded unchecked", [](Profile& s, Profile&) { s.checkBlur = 1; }, {"blur_new"}, "blur_new", "unChecked"},
    {"checks differ, downloaded checked", [](Profile&, Profile& d) { d.checkBlur = 1; d.blur = 2; }, {"blur_new"}, "blur_new", "5"},
    {"the cool-down point alone sets none", [](Profile&, Profile& d) { d.cooldownPoint = 3; }, {}, {}, {}},
};

// Needs no store or window, because the rules work on two records alone.
class ProfileMarks : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(ProfileMarks, RuleSetsExactlyTheRowsMarkers)
{
    Profile shown;
    shown.thickness = 0.05;
    shown.exposure = 1000;
    shown.offsetX = 1.0f;
    // Copied before the row's change runs, so nothing but that change can make the two differ.
    Profile downloaded = shown;
    GetParam().change(shown, downloaded);
    const QList<OrvoProfileChangeMarks::Mark> marks = OrvoProfileChangeMarks::compare(shown, downloaded);
    // The comparison returns an entry for each marker whether it is set or not, so the count is
    // the same in all rows.
    ASSERT_EQ(marks.size(), 21);
    QStringList set;
    for (const auto& m : marks) {
        if (m.set)
            set.append(m.marker);
        if (m.marker == GetParam().marker)
            EXPECT_EQ(m.toolTip, GetParam().toolTip);
    }
    // List equality includes the order, so a row with two markers must name them in the order in
    // which the comparison returns them.
    EXPECT_EQ(set, GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileMarks, ::testing::ValuesIn(kMarkCases), CaseNames::byName);

// The download gives B an exposure of 9999 against the stored 2000, which would normally set the
// marker. The visiable_new flag of 1 in the user's own file must keep it unset.
TEST_F(ProfileEditor, ProfileMarkedAsNewSetsNoMarker)
{
    // The body is copied first because replace works in place and the constant is shared by the
    // other tests.
    writeFile(store->userConfigPath(),
              PrinterTest::configWithBody(QByteArray(kEditorUserBody).replace("<Profile name=\"B\" visiable=\"0\">",
                                                                        "<Profile name=\"B\" visiable=\"0\" visiable_new=\"1\">")));
    writeFile(store->newConfigPath(), PrinterTest::configWithBody(R"(
        <Device type="TOLK"><Printer sn="any"><Company name="Orvo"><Profiles>
            <Profile name="B"><Slice exposure="9999"/></Profile>
        </Profiles></Company></Printer></Device>)"));
    // Both files must be written before this load, and the form is refreshed only after it.
    store->loadNewDentalConfig("TOLK", "T1", "Orvo");
    form->updateContents();
    click(QStringLiteral("B"));
    EXPECT_TRUE(button("topExposureTime_new")->styleSheet().isEmpty());
}

}  // namespace
