// Checks of a printer or profile against the user file, and the names the
// store derives so that nothing is added twice under one name.
#include "printer/OrvoPrinterConfigManager.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace PrinterTest;

namespace {

// Each part of this fixture feeds a test below. T1 has one list directly under the Printer (Old)
// and manufacturers with lists of their own, so both layouts are covered. The names ending in _1,
// _3 or a bare underscore drive the name derivation, and is_del marks Gone as deleted. Renaming or
// adding an entry here changes what UniqueNames must expect.
const QByteArray kBody =
    R"(<Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.100" rotation="true">)"
    R"(  <Printer ip="1.1.1.1" sn="T1" alias="Desk">)"
    R"(    <Profiles><Profile name="Old"><Slice thickness="0.05" exposure="600" offset_x="1.002"/></Profile></Profiles>)"
    R"(    <Company name="Acme"><Profiles>)"
    R"(      <Profile name="Copied"><Slice thickness="0.100" bottom_layers="3" transition_layers="10" exposure="2500")"
    R"(        exposure_bottom="10000" cooldown="1000" cooldown_bottom="4000" speed="120.300" speed_bottom="20.000")"
    R"(        height="8.000" height_bottom="15.000" shrink_in="-0.100" shrink_out="0.200" offset_x="1.002")"
    R"(        offset_y="1.004" led_power="85" cooldown_point="7" shrink_in_bottom="0.4" shrink_out_bottom="0.4"/>)"
    R"(        <Resin density="1.100" price="30.000" currency="EUR"/></Profile>)"
    R"(      <Profile name="Bare"/>)"
    R"(      <Profile name="New Profile"/><Profile name="New Profile_1"/><Profile name="Run_3"/><Profile name="Odd_"/>)"
    R"(    </Profiles></Company>)"
    R"(    <Company name="Gone" is_del="1"/><Company name="Beta"/><Company name="Beta_1"/>)"
    R"(  </Printer>)"
    R"(</Device>)";

// The record of "Copied" as the store loads it (offset_z missing reads as 1).
Profile copied()
{
    // The cooldown point, the two bottom shrinks and the resin fields stay unset although the file
    // has values for them. The first row still expects 1, so none of them may count as a
    // difference.
    Profile p;
    p.name = QStringLiteral("Copied");
    p.thickness = 0.1;
    p.bottomLayers = 3;
    p.transitionLayers = 10;
    p.exposure = 2500;
    p.exposureBottom = 10000;
    p.cooldown = 1000;
    p.cooldownBottom = 4000;
    // The nearest float to 120.3 is not the double that the text 120.300 stands for, so an exact
    // comparison would call the profile changed. The 120.31f of the OtherSpeed row must still
    // differ.
    p.speed = 120.3f;
    p.speedBottom = 20.0f;
    p.height = 8.0f;
    p.heightBottom = 15.0f;
    p.shrinkIn = -0.1;
    p.shrinkOut = 0.2;
    p.offsetX = 1.002f;
    p.offsetY = 1.004f;
    p.offsetZ = 1.0f;
    p.ledPower = 85;
    return p;
}

class PrinterConfigCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("check"));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
        writeFile(store->userConfigPath(), configWithBody(kBody));
        store->reload();
    }
    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

struct ProfileCase
{
    const char* name;
    // Applied to a fresh copied() record, so a row states just its difference and cannot affect
    // the next one.
    std::function<void(Profile&)> change;
    // 1 means the stored profile is the same, 2 that it differs, 0 that the printer has no profile
    // of that name.
    int result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProfileCase. Without it a failing row is printed as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface is added to the fixture because TestWithParam would bring in a second
// ::testing::Test base.
class PrinterConfigProfileCheck : public PrinterConfigCheck, public ::testing::WithParamInterface<ProfileCase>
{
};

// A currency in the record switches the resin comparison on: density 9 without a currency gives 1,
// while price 31 with EUR against the stored 30.000 gives 2. Old has to give 2 and not 0, which
// shows that the list directly under the Printer is searched. Bare has no Slice to compare with,
// so finding the name is enough for 1.
const ProfileCase kProfileCases[] = {
    {"SameAsLoadedThoughFloatsMeetThreeDecimalText", [](Profile&) {}, 1},
    {"CooldownPointAndBottomShrinkAreIgnored",
     [](Profile& p) { p.cooldownPoint = 1; p.shrinkInBottom = 1; p.shrinkOutBottom = 1; }, 1},
    {"ResinIgnoredWithoutCurrency", [](Profile& p) { p.density = 9; }, 1},
    {"SameResin", [](Profile& p) { p.density = 1.1f; p.price = 30; p.currency = "EUR"; }, 1},
    {"OtherResin", [](Profile& p) { p.density = 1.1f; p.price = 31; p.currency = "EUR"; }, 2},
    {"OtherCurrency", [](Profile& p) { p.density = 1.1f; p.price = 30; p.currency = "USD"; }, 2},
    {"OtherExposure", [](Profile& p) { p.exposure = 2501; }, 2},
    {"OtherOffsetZ", [](Profile& p) { p.offsetZ = 1.05f; }, 2},
    {"OtherShrink", [](Profile& p) { p.shrinkOut = 0.3; }, 2},
    {"OtherSpeed", [](Profile& p) { p.speed = 120.31f; }, 2},
    {"MissingName", [](Profile& p) { p.name = "Nope"; }, 0},
    {"OldLayoutListIsSearchedFirst", [](Profile& p) { p.name = "Old"; }, 2},
    {"StoredProfileWithoutChildrenIsSame", [](Profile& p) { p.name = "Bare"; }, 1},
};

// GoogleTest accepts only letters, digits and underscores here and needs unique names, which binds
// the name column of the table.
std::string profileCaseName(const ::testing::TestParamInfo<ProfileCase>& info)
{
    return info.param.name;
}

}  // namespace

TEST_P(PrinterConfigProfileCheck, FindsAndComparesTheStoredProfile)
{
    Profile p = copied();
    GetParam().change(p);
    EXPECT_EQ(store->findProfileInFile(QStringLiteral("TOLK"), QStringLiteral("T1"), p), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Rows, PrinterConfigProfileCheck, ::testing::ValuesIn(kProfileCases), profileCaseName);

// -1 is kept apart from 0: it means that the place to look in was not reached, whereas 0 means
// that the printer was found without the profile.
TEST_F(PrinterConfigCheck, ProfileCheckNeedsTheFileDeviceAndPrinter)
{
    EXPECT_EQ(store->findProfileInFile(QStringLiteral("TOLK"), QStringLiteral("T9"), copied()), -1);
    EXPECT_EQ(store->findProfileInFile(QStringLiteral("NOPE"), QStringLiteral("T1"), copied()), -1);
    // There is no reload between this write and the check, so the answer has to come from the file
    // and not from the loaded views.
    writeFile(store->userConfigPath(), "<Devices><broken");
    EXPECT_EQ(store->findProfileInFile(QStringLiteral("TOLK"), QStringLiteral("T1"), copied()), -1);
}

TEST_F(PrinterConfigCheck, DeviceState)
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("TOLK");
    p.width = 3840;
    p.height = 2400;
    p.z = 180;
    p.pixelSize = 50.1f;  // against the text "50.100"
    p.rotation = false;   // not compared
    EXPECT_EQ(store->checkDeviceState(p), 1);
    p.width = 3841;
    EXPECT_EQ(store->checkDeviceState(p), 2);
    p.width = 3840;
    p.pixelSize = 50.2f;
    EXPECT_EQ(store->checkDeviceState(p), 2);
    p.type = QStringLiteral("NOPE");
    EXPECT_EQ(store->checkDeviceState(p), 0);
    const QByteArray before = readFile(store->userConfigPath());
    QFile::remove(store->userConfigPath());
    // A missing file gives -1, which a caller can tell from 0, a file without the device.
    EXPECT_EQ(store->checkDeviceState(p), -1);
    writeFile(store->userConfigPath(), before);
}

TEST_F(PrinterConfigCheck, UniqueNames)
{
    const QString tolk = QStringLiteral("TOLK");
    const QString t1 = QStringLiteral("T1");
    struct Case
    {
        const char* what;
        QString result;
        QString expected;
    };
    // uniqueProfileName takes no manufacturer, so the store is first loaded for Acme, whose list
    // holds the names tested here.
    store->reloadFiltered(tolk, t1, QStringLiteral("Acme"));
    // The calls run while the array is built, so the store must be in the right state before this
    // line. A number after the last underscore is counted up (Run_3 to Run_4); with no digits
    // there, as in Odd_, a new suffix is appended.
    const Case profileCases[] = {
        {"free name unchanged", store->uniqueProfileName(tolk, t1, "Fresh"), "Fresh"},
        {"name and _1 taken", store->uniqueProfileName(tolk, t1, "New Profile"), "New Profile_2"},
        {"numbered name counts on", store->uniqueProfileName(tolk, t1, "Run_3"), "Run_4"},
        {"trailing underscore", store->uniqueProfileName(tolk, t1, "Odd_"), "Odd__1"},
        {"empty type", store->uniqueProfileName("", t1, "Fresh"), ""},
        {"empty name", store->uniqueProfileName(tolk, t1, ""), ""},
    };
    for (const Case& c : profileCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
    // A null QString compares equal to an empty one, so the table row above cannot prove null.
    EXPECT_TRUE(store->uniqueProfileName("", t1, "Fresh").isNull());

    store->reload();
    // Beta and Beta_1 are taken under T1, which leaves Beta_2. The fixture has no T9, so nothing
    // there takes Beta.
    const Case companyCases[] = {
        {"taken, _1 taken too", store->uniqueCompanyName(tolk, t1, "Beta"), "Beta_2"},
        {"deleted manufacturer's name is free", store->uniqueCompanyName(tolk, t1, "Gone"), "Gone"},
        {"other serial", store->uniqueCompanyName(tolk, "T9", "Beta"), "Beta"},
    };
    for (const Case& c : companyCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST_F(PrinterConfigCheck, NumberedDeviceNames)
{
    // The views hold devices with printers only: give the named ones printers.
    writeFile(store->userConfigPath(),
              configWithBody("<Device type=\"Custom\"><Printer sn=\"a\"/></Device>"
                             "<Device type=\"Custom(1)\"><Printer sn=\"b\"/></Device>"
                             "<Device type=\"Kit(2) B\"><Printer sn=\"c\"/></Device>"));
    store->reload();
    // Custom and Custom(1) are taken, so 2 is the next free number.
    EXPECT_EQ(store->nextNumberedName(QStringLiteral("Custom")), QStringLiteral("Custom(2)"));
    // The number in brackets is counted up in place, and the text after it stays.
    EXPECT_EQ(store->nextNumberedName(QStringLiteral("Kit(2) B")), QStringLiteral("Kit(3) B"));
    EXPECT_EQ(store->nextNumberedName(QStringLiteral("Fresh")), QStringLiteral("Fresh"));
    EXPECT_TRUE(store->nextNumberedName(QString()).isNull());
}
