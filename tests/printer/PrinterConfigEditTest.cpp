// Edits of the user's printer configuration: each row names a call on a
// fixture file and the document it must leave (the fixture with a few texts
// replaced); failures and no-ops must leave the file byte for byte.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

using namespace PrinterTest;

namespace {

// Expected documents are made from this text, so the left side of each replacement below must
// match it to the letter, line breaks and indents included. It leaves gaps for edits to fill: T2
// has no manufacturer, Acme no Profiles, B no visiable attribute and E no Slice. The note and
// extra attributes and the Notes, Supports and Unknown elements must come through edits of their
// surroundings. Orvo stands under both devices, so an edit that reached the wrong one would show.
const QByteArray kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<Devices sign="1" version="1.1" note="kept">
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo">
                <Profiles>
                    <Profile name="A" visiable="1" extra="kept">
                        <Slice thickness="0.050" exposure="600" cooldown_point="3"/>
                        <Resin density="1.000" price="2.000" currency="USD"/>
                        <Supports spacing="4.0"/>
                    </Profile>
                    <Profile name="B">
                        <Slice exposure="700"/>
                    </Profile>
                </Profiles>
            </Company>
            <Company name="Acme"/>
            <Notes text="kept"/>
        </Printer>
        <Printer ip="10.0.0.3" sn="T2" alias="Lab"/>
    </Device>
    <Device type="TOLK S" width="3840" height="2400" z="380" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.4" sn="S1" alias="Shelf">
            <Company name="Orvo">
                <Profiles>
                    <Profile name="C" visiable="1">
                        <Slice exposure="800"/>
                    </Profile>
                    <Profile name="E" visiable="1"/>
                </Profiles>
            </Company>
        </Printer>
    </Device>
    <Unknown keep="1"/>
</Devices>
)";

OrvoPrinterProperty printer(const QString& type, const QString& sn, const QString& ip, const QString& alias)
{
    OrvoPrinterProperty p;
    p.type = type;
    p.width = 3840;
    p.height = 2400;
    // Differs from the 180 stored for TOLK. SaveExistingDeviceChangesNothing relies on this:
    // saving a type that is already in the file returns 1 and leaves its z alone.
    p.z = 200;
    p.pixelSize = 50.0f;
    p.sn = sn;
    p.ip = ip;
    p.alias = alias;
    return p;
}

// Leaves the currency unset, so no Resin is written for it. The outer shrink, the bottom shrinks
// and the anti-aliasing and blur values are unset too and appear as zeros in kRecipeSlice. A value
// changed here needs the same change there, in the text form the store writes: 8.0f becomes 8.000.
Profile recipe(const QString& name)
{
    Profile p;
    p.name = name;
    p.thickness = 0.1;
    p.bottomLayers = 3;
    p.transitionLayers = 7;
    p.exposure = 2500;
    p.exposureBottom = 10000;
    p.cooldown = 1000;
    p.cooldownBottom = 4000;
    p.cooldownPoint = 2;
    p.speed = 120.0f;
    p.speedBottom = 20.0f;
    p.height = 8.0f;
    p.heightBottom = 15.0f;
    p.shrinkIn = -0.1;
    p.offsetX = 1.002f;
    p.offsetY = 1.0f;
    p.offsetZ = 1.0f;
    p.ledPower = 85;
    p.visiable = true;
    return p;
}

// The Slice the store writes for recipe().
const QByteArray kRecipeSlice =
    R"(<Slice thickness="0.100" bottom_layers="3" transition_layers="7" exposure="2500" exposure_bottom="10000" )"
    R"(cooldown="1000" cooldown_bottom="4000" cooldown_point="2" speed="120.000" speed_bottom="20.000" )"
    R"(height="8.000" height_bottom="15.000" anti_aliasing_level="0" anti_aliasing_grey_level="0" blur="0" )"
    R"(check_blur="0" shrink_in="-0.100" shrink_out="0.000" shrink_in_bottom="0.000" shrink_out_bottom="0.000" )"
    R"(offset_x="1.002" offset_y="1.000" offset_z="1.000" led_power="85"/>)";

struct EditCase
{
    const char* name;
    // Takes the store by reference so that both suites can run the same row on a store of their
    // own. Results of the other methods are cast to int in the rows; addPrinter needs no cast and
    // also has the result 2, for a printer that was already there.
    std::function<int(OrvoPrinterConfigManager&)> call;
    int result;
    Replacements expected;  // none: the file stays byte for byte
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<EditCase>& info)
{
    return info.param.name;
}

class EditFixture : public ::testing::Test
{
protected:
    // The fixture is written anew before each test, so a row never sees the edits of another and
    // can be run alone.
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("edit"));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
        writeFile(store->userConfigPath(), kFixture);
        store->reload();
    }
    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

// Separate from PrinterConfigEditSave because a parameterised suite runs all its tests on all its
// rows, and the failed-save check fits only the rows that write.
class PrinterConfigEdit : public EditFixture, public ::testing::WithParamInterface<EditCase>
{
};

// Rows whose call writes, for the failed-save check.
class PrinterConfigEditSave : public EditFixture, public ::testing::WithParamInterface<EditCase>
{
};

const QString kTolk = QStringLiteral("TOLK");
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const QString kT1 = QStringLiteral("T1");
const QString kOrvo = QStringLiteral("Orvo");

// kRecipeSlice is read while this table is built, so it must stay defined above it; the lambdas
// run later, inside the tests. A result of 1 with no replacements is a success that had nothing to
// change, such as an alias set to its present value, while 0 is a refusal. addPrinter gives 1 for
// a new serial, 2 for a known one, whose address and alias it updates, and 0 when the serial or
// address is empty or the alias holds a character that XML forbids.
const EditCase kEditCases[] = {
    // savePrinterProperty
    {"SaveNewDevice", [](auto& s) { return int(s.savePrinterProperty(printer("KARDO 3 ULTRA", "", "", ""))); }, 1,
     {{"    <Unknown keep=\"1\"/>", "    <Unknown keep=\"1\"/>\n<Device type=\"KARDO 3 ULTRA\" width=\"3840\" "
                                    "height=\"2400\" z=\"200\" pixel_size=\"50.000\" rotation=\"false\"/>"}}},
    {"SaveExistingDeviceChangesNothing",
     [](auto& s) { return int(s.savePrinterProperty(printer("TOLK", "", "", ""))); }, 1, {}},
    // addPrinter
    {"AddPrinterUpdatesAddressAndAlias",
     [](auto& s) { return s.addPrinter(printer("TOLK", "T2", "10.0.0.9", "Bench")); }, 2,
     {{"ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"", "ip=\"10.0.0.9\" sn=\"T2\" alias=\"Bench\""}}},
    {"AddPrinterAgainChangesNothing", [](auto& s) { return s.addPrinter(printer("TOLK", "T2", "10.0.0.3", "Lab")); },
     2, {}},
    {"AddPrinterWithoutDownloadStoresItUnseeded",
     [](auto& s) { return s.addPrinter(printer("TOLK", "T3", "10.0.0.5", "New")); }, 1,
     {{"<Printer ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"/>",
       "<Printer ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"/><Printer ip=\"10.0.0.5\" sn=\"T3\" alias=\"New\"/>"}}},
    {"AddPrinterWithoutSerial", [](auto& s) { return s.addPrinter(printer("TOLK", "", "10.0.0.5", "New")); }, 0, {}},
    {"AddPrinterWithoutAddress", [](auto& s) { return s.addPrinter(printer("TOLK", "T3", "", "New")); }, 0, {}},
    {"AddPrinterWithAnAliasXmlCannotHold",
     [](auto& s) { return s.addPrinter(printer("TOLK", "T3", "10.0.0.5", QStringLiteral("220 hi\x01"))); }, 0, {}},
    // addCompany
    {"AddCompany", [](auto& s) { return int(s.addCompany(kTolk, "T2", "Beta")); }, 1,
     {{"alias=\"Lab\"/>", "alias=\"Lab\"><Company name=\"Beta\"/></Printer>"}}},
    {"AddCompanyOfATakenName", [](auto& s) { return int(s.addCompany(kTolk, kT1, "Acme")); }, 0, {}},
    {"AddCompanyToAMissingPrinter", [](auto& s) { return int(s.addCompany(kTolk, "T9", "Beta")); }, 0, {}},
    {"AddCompanyToAMissingDevice", [](auto& s) { return int(s.addCompany("NOPE", kT1, "Beta")); }, 0, {}},
    // addProfile
    {"AddProfileWithoutResin",
     [](auto& s) {
         // New goes behind B at the end of Orvo's list. The expected text can leave out the line
         // breaks because both sides are brought to canonical form before they are compared.
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), recipe("New"), kTolk, kT1, kOrvo));
     },
     1,
     {{"                </Profiles>\n            </Company>\n            <Company name=\"Acme\"/>",
       "<Profile name=\"New\" visiable=\"1\">" + kRecipeSlice +
           "</Profile></Profiles></Company><Company name=\"Acme\"/>"}}},
    {"AddProfileKeepsTheResinOfARecordWithACurrency",
     [](auto& s) {
         // Acme has no Profiles element yet, so the call must create one around the new profile.
         Profile p = recipe("New");
         p.visiable = false;
         p.density = 1.1f;
         p.price = 30.0f;
         // A currency is what makes the store write a Resin element; density 1.1f then becomes
         // 1.100 and price 30.0f becomes 30.000.
         p.currency = "EUR";
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), p, kTolk, kT1, "Acme"));
     },
     1,
     {{"<Company name=\"Acme\"/>", "<Company name=\"Acme\"><Profiles><Profile name=\"New\" visiable=\"0\">" +
                                      kRecipeSlice +
                                      "<Resin density=\"1.100\" price=\"30.000\" currency=\"EUR\"/>"
                                      "</Profile></Profiles></Company>"}}},
    {"AddProfileOfATakenName",
     [](auto& s) {
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), recipe("A"), kTolk, kT1, kOrvo));
     },
     0, {}},
    {"AddProfileToAMissingCompany",
     [](auto& s) {
         // A missing manufacturer is not created on the way, unlike a missing Profiles element.
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), recipe("New"), kTolk, kT1, "Zed"));
     },
     0, {}},
    {"AddProfileForAPropertyWithoutAlias",
     [](auto& s) { return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", ""), recipe("New"), kTolk, kT1, kOrvo)); },
     0, {}},
    // updatePrinterAlias
    {"UpdateAliasOfAPrinterOfTheSecondDevice", [](auto& s) { return int(s.updatePrinterAlias("Cloud", "S1")); }, 1,
     {{"alias=\"Shelf\"", "alias=\"Cloud\""}}},
    {"UpdateAliasToTheSameAlias", [](auto& s) { return int(s.updatePrinterAlias("Shelf", "S1")); }, 1, {}},
    {"UpdateAliasOfAMissingPrinter", [](auto& s) { return int(s.updatePrinterAlias("Cloud", "S9")); }, 0, {}},
    {"UpdateAliasToEmpty", [](auto& s) { return int(s.updatePrinterAlias("", "S1")); }, 0, {}},
    {"UpdateAliasToANameXmlCannotHold",
     [](auto& s) { return int(s.updatePrinterAlias(QStringLiteral("Cloud\x02"), "S1")); }, 0, {}},
    // updateCompany
    {"RenameCompany", [](auto& s) { return int(s.updateCompany(kTolk, kT1, "Acme", "Acme 2")); }, 1,
     {{"<Company name=\"Acme\"/>", "<Company name=\"Acme 2\"/>"}}},
    {"RenameCompanyOntoATakenName", [](auto& s) { return int(s.updateCompany(kTolk, kT1, "Acme", "Orvo")); }, 0, {}},
    {"RenameAMissingCompany", [](auto& s) { return int(s.updateCompany(kTolk, kT1, "Zed", "Zed 2")); }, 0, {}},
    {"RenameCompanyToEmpty", [](auto& s) { return int(s.updateCompany(kTolk, kT1, "Acme", "")); }, 0, {}},
    // updateProfile
    {"UpdateProfileWritesEverySliceValueAndRenames",
     [](auto& s) {
         // The old name A is passed beside the record, whose own name A2 is the new one. The Slice
         // ends up with the full set of values, so exposure goes from 600 to 2500 and attributes
         // that were absent appear. The extra attribute, the Supports and the stored Resin stay,
         // although the record has no currency.
         Profile p = recipe("A2");
         p.visiable = false;
         return int(s.updateProfile(kTolk, kT1, "A", p, kOrvo));
     },
     1,
     {{"<Profile name=\"A\" visiable=\"1\" extra=\"kept\">", "<Profile name=\"A2\" visiable=\"0\" extra=\"kept\">"},
      {"<Slice thickness=\"0.050\" exposure=\"600\" cooldown_point=\"3\"/>", kRecipeSlice}}},
    {"UpdateProfileAddsTheVisibility",
     [](auto& s) { return int(s.updateProfile(kTolk, kT1, "B", recipe("B"), kOrvo)); }, 1,
     {{"<Profile name=\"B\">\n                        <Slice exposure=\"700\"/>",
       "<Profile name=\"B\" visiable=\"1\">" + kRecipeSlice}}},
    {"UpdateProfileWithoutSliceGetsAWholeOne",
     [](auto& s) { return int(s.updateProfile("TOLK S", "S1", "E", recipe("E"), kOrvo)); }, 1,
     {{"<Profile name=\"E\" visiable=\"1\"/>", "<Profile name=\"E\" visiable=\"1\">" + kRecipeSlice + "</Profile>"}}},
    {"UpdateProfileOntoATakenName",
     [](auto& s) { return int(s.updateProfile(kTolk, kT1, "A", recipe("B"), kOrvo)); }, 0, {}},
    {"UpdateAMissingProfile", [](auto& s) { return int(s.updateProfile(kTolk, kT1, "Z", recipe("Z"), kOrvo)); }, 0,
     {}},
    {"UpdateProfileOfAMissingCompany",
     [](auto& s) { return int(s.updateProfile(kTolk, kT1, "A", recipe("A"), "Zed")); }, 0, {}},
    {"UpdateProfileToAnEmptyName", [](auto& s) { return int(s.updateProfile(kTolk, kT1, "A", recipe(""), kOrvo)); },
     0, {}},
    // setProfileVisible
    {"HideProfile", [](auto& s) { return int(s.setProfileVisible(kTolk, kT1, kOrvo, "A", false)); }, 1,
     {{"<Profile name=\"A\" visiable=\"1\"", "<Profile name=\"A\" visiable=\"0\""}}},
    {"ShowAVisibleProfile", [](auto& s) { return int(s.setProfileVisible(kTolk, kT1, kOrvo, "A", true)); }, 1, {}},
    {"VisibilityOfAMissingProfileAddsABareOne",
     [](auto& s) { return int(s.setProfileVisible(kTolk, kT1, "Acme", "Z", false)); }, 1,
     {{"<Company name=\"Acme\"/>",
       "<Company name=\"Acme\"><Profiles><Profile name=\"Z\" visiable=\"0\"/></Profiles></Company>"}}},
    {"VisibilityInAMissingCompany", [](auto& s) { return int(s.setProfileVisible(kTolk, kT1, "Zed", "A", false)); },
     0, {}},
    // deletes
    {"DeletePrinter", [](auto& s) { return int(s.deletePrinter(kTolk, "T2")); }, 1,
     {{"<Printer ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"/>", ""}}},
    {"DeleteAMissingPrinter", [](auto& s) { return int(s.deletePrinter(kTolk, "T9")); }, 0, {}},
    {"DeletePrinterOfAMissingDevice", [](auto& s) { return int(s.deletePrinter("NOPE", "T2")); }, 0, {}},
    {"DeleteCompany", [](auto& s) { return int(s.deleteCompany(kTolk, kT1, "Acme")); }, 1,
     {{"<Company name=\"Acme\"/>", ""}}},
    {"DeleteAMissingCompany", [](auto& s) { return int(s.deleteCompany(kTolk, kT1, "Zed")); }, 0, {}},
    {"DeleteProfile", [](auto& s) { return int(s.deleteProfile(kTolk, kT1, "B", kOrvo)); }, 1,
     {{"<Profile name=\"B\">\n                        <Slice exposure=\"700\"/>\n                    </Profile>", ""}}},
    {"DeleteAMissingProfile", [](auto& s) { return int(s.deleteProfile(kTolk, kT1, "Z", kOrvo)); }, 0, {}},
    {"DeleteProfileOfACompanyWithoutList", [](auto& s) { return int(s.deleteProfile(kTolk, kT1, "A", "Acme")); }, 0,
     {}},
    {"RemoveCompanyProfiles", [](auto& s) { return int(s.removeCompanyProfiles(kTolk, kOrvo)); }, 1,
     {{"<Profile name=\"A\" visiable=\"1\" extra=\"kept\">\n"
       "                        <Slice thickness=\"0.050\" exposure=\"600\" cooldown_point=\"3\"/>\n"
       "                        <Resin density=\"1.000\" price=\"2.000\" currency=\"USD\"/>\n"
       "                        <Supports spacing=\"4.0\"/>\n"
       "                    </Profile>\n"
       "                    <Profile name=\"B\">\n"
       "                        <Slice exposure=\"700\"/>\n"
       "                    </Profile>",
       ""}}},
    {"RemoveProfilesOfACompanyWithoutAny", [](auto& s) { return int(s.removeCompanyProfiles(kTolk, "Acme")); }, 1,
     {}},
    {"RemoveCompanyProfilesOfAMissingDevice", [](auto& s) { return int(s.removeCompanyProfiles("NOPE", kOrvo)); },
     0, {}},
    // values that are not numbers: "nan" and "inf" would read back as 0
    {"UpdateProfileWithANaNThickness",
     [](auto& s) {
         // One bad value refuses the whole update: the other values of the record, though valid,
         // must not reach the file either.
         Profile p = recipe("A");
         p.thickness = kNaN;
         return int(s.updateProfile(kTolk, kT1, "A", p, kOrvo));
     },
     0, {}},
    {"UpdateProfileWithAnInfiniteLiftSpeed",
     [](auto& s) {
         Profile p = recipe("A");
         // Infinity survives the conversion from double to float, so the float fields need the
         // check as much as the double ones.
         p.speed = float(kInf);
         return int(s.updateProfile(kTolk, kT1, "A", p, kOrvo));
     },
     0, {}},
    {"AddProfileWithANegativeInfiniteShrink",
     [](auto& s) {
         Profile p = recipe("New");
         p.shrinkIn = -kInf;
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), p, kTolk, kT1, kOrvo));
     },
     0, {}},
    {"AddProfileWithANaNResinPrice",
     [](auto& s) {
         Profile p = recipe("New");
         p.price = float(kNaN);
         // Needed to make the price count: without a currency no Resin is written, and the bad
         // price would not reach the file anyway.
         p.currency = "EUR";
         return int(s.addProfile(printer("TOLK", "T1", "10.0.0.2", "Desk"), p, kTolk, kT1, kOrvo));
     },
     0, {}},
    {"SaveDeviceWithAnInfinitePixelSize",
     [](auto& s) {
         // The type has to be new to the file, because for a known device the call changes nothing
         // and the refusal would not be tested.
         OrvoPrinterProperty p = printer("KARDO 3 ULTRA", "", "", "");
         p.pixelSize = float(kInf);
         return int(s.savePrinterProperty(p));
     },
     0, {}},
    {"AddPrinterWithANaNPixelSize",
     [](auto& s) {
         // Both the device and the printer are new here, so a call that stored either one before
         // refusing would leave a trace in the file.
         OrvoPrinterProperty p = printer("KARDO 3 ULTRA", "K1", "10.0.0.7", "New");
         p.pixelSize = float(kNaN);
         return s.addPrinter(p);
     },
     0, {}},
    {"SaveSupportPresetWithANaNDiameter",
     [](auto& s) {
         SupportsParameter preset;
         // A valid spacing stands beside the bad diameter, and profile A already has a Supports
         // element, so a partial write would show in the file.
         preset._Spacing = 4.0f;
         preset._Diameter = float(kNaN);
         return int(s.saveSupportParameters(kTolk, kT1, kOrvo, "A", preset));
     },
     0, {}},
};

// Rows without replacements are no use for the failed-save check: a no-op such as
// UpdateAliasToTheSameAlias returns 1 without changing the file, and a refusal returns 0 whether
// saving works or not.
std::vector<EditCase> writingRows()
{
    std::vector<EditCase> rows;
    for (const EditCase& c : kEditCases) {
        if (!c.expected.isEmpty())
            rows.push_back(c);
    }
    return rows;
}

}  // namespace

TEST_P(PrinterConfigEdit, LeavesTheExpectedDocument)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(c.call(*store), c.result);
    EXPECT_FALSE(QFile::exists(store->newConfigPath()));  // edits open other files read-only
    const QByteArray after = readFile(store->userConfigPath());
    // With no replacements the bytes themselves are compared, since canonical form would hide a
    // file that was rewritten with other spacing.
    if (c.expected.isEmpty()) {
        EXPECT_EQ(after, kFixture);
        return;
    }
    EXPECT_EQ(canonicalXml(after).toStdString(), canonicalXml(withReplacements(kFixture, c.expected)).toStdString());
}

TEST_P(PrinterConfigEditSave, FailedSaveLeavesTheFileAndFails)
{
    const EditCase& c = GetParam();
    int result = 0;
    {
        // The limit of 256 is far below the size of the fixture, so the edited document cannot be
        // written out in full. The block ends the limit before the results are checked and the
        // file is read.
        FileSizeLimit limit(256);
        result = c.call(*store);
    }
    EXPECT_EQ(result, 0);
    // The old document must still be whole, so the store may not truncate or overwrite it before
    // the new one is completely written.
    EXPECT_EQ(readFile(store->userConfigPath()), kFixture);
}

// A single row can be chosen by its full name, for example
// Rows/PrinterConfigEdit.LeavesTheExpectedDocument/RenameCompany.
INSTANTIATE_TEST_SUITE_P(Rows, PrinterConfigEdit, ::testing::ValuesIn(kEditCases), caseName);
INSTANTIATE_TEST_SUITE_P(Rows, PrinterConfigEditSave, ::testing::ValuesIn(writingRows()), caseName);

TEST(PrinterConfigEdits, EditsLeaveTheViewsUntilReload)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("views"));
    OrvoPrinterConfigManager store(dir, nullptr);
    writeFile(store.userConfigPath(), kFixture);
    store.reload();
    // Removes T2 from the file while the loaded views still list T1 and T2, hence the 2 below. A
    // caller that wants to see its edit in the views has to reload.
    ASSERT_TRUE(store.deletePrinter(kTolk, "T2"));
    EXPECT_EQ(store.getPrinters(kTolk).size(), 2);
    store.reload();
    EXPECT_EQ(store.getPrinters(kTolk).size(), 1);
}

TEST(PrinterConfigEdits, OldLayoutListIsEditedAsTheNamelessManufacturer)
{
    // The reader lists an old-layout Profiles element as a manufacturer with
    // no name; edits of that manufacturer work on the list itself.
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("old"));
    OrvoPrinterConfigManager store(dir, nullptr);
    const QByteArray body = R"(<Device type="TOLK"><Printer ip="1.1.1.1" sn="P" alias="Old"><Profiles>)"
                            R"(<Profile name="kept"><Slice exposure="5"/></Profile></Profiles></Printer></Device>)";
    writeFile(store.userConfigPath(), configWithBody(body));
    const OrvoPrinterProperty p = printer("TOLK", "P", "1.1.1.1", "Old");
    // The null manufacturer name selects the old list. The three steps build on each other, so
    // each one is asserted. Adding and deleting the profile new cancel out, and what remains is
    // the visiable attribute on kept, whose Slice keeps exposure 5.
    ASSERT_TRUE(store.addProfile(p, recipe("new"), kTolk, "P", QString()));
    ASSERT_TRUE(store.setProfileVisible(kTolk, "P", QString(), "kept", false));
    ASSERT_TRUE(store.deleteProfile(kTolk, "P", "new", QString()));
    EXPECT_EQ(canonicalXml(readFile(store.userConfigPath())).toStdString(),
              canonicalXml(configWithBody(withReplacements(body, {{"<Profile name=\"kept\">",
                                                                   "<Profile name=\"kept\" visiable=\"0\">"}})))
                  .toStdString());
}

TEST(PrinterConfigEdits, SavePrinterPropertyCreatesAMissingFile)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("missing"));
    OrvoPrinterConfigManager store(dir, nullptr);
    // The removal succeeds only if there is a file, so constructing the store must already have
    // left one at this path. Without it the save has to build the whole document, root element
    // included.
    ASSERT_TRUE(QFile::remove(store.userConfigPath()));
    ASSERT_TRUE(store.savePrinterProperty(printer("Custom", "", "", "")));
    EXPECT_EQ(canonicalXml(readFile(store.userConfigPath())).toStdString(),
              canonicalXml(configWithBody("<Device type=\"Custom\" width=\"3840\" height=\"2400\" z=\"200\" "
                                          "pixel_size=\"50.000\" rotation=\"false\"/>"))
                  .toStdString());
    EXPECT_FALSE(store.savePrinterProperty(printer("", "", "", "")));
}

namespace {

// A download with "Orvo" first for TOLK and another maker first for TOLK S.
const QByteArray kDownloadBody =
    R"(<Device type="TOLK"><Printer sn="v" ip="127.0.0.1" alias="Virtual Printer"><Company name="Orvo"><Profiles>)"
    R"(<Profile name="D1" version="1.2"><Slice thickness="0.05" offset_x="1.002"/><Resin currency="USD"/></Profile>)"
    R"(<Profile name="D2" visiable="0"><Slice exposure="900" transition_layers="60" bogus="1"/></Profile>)"
    R"(<Profile name="D1"><Slice thickness="0.1"/></Profile>)"
    R"(</Profiles></Company></Printer></Device>)"
    R"(<Device type="TOLK S"><Printer sn="w"><Company name="Other"><Profiles><Profile name="X"/></Profiles>)"
    R"(</Company></Printer></Device>)";

}  // namespace

TEST(PrinterConfigEdits, NewPrinterIsSeededFromTheDownloadedMakerProfiles)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("seed"));
    OrvoPrinterConfigManager store(dir, nullptr);
    writeFile(store.userConfigPath(), kFixture);
    writeFile(store.newConfigPath(), configWithBody(kDownloadBody));
    const QByteArray download = readFile(store.newConfigPath());

    // The fixture and the download were written after the store was constructed and no reload
    // followed, so the edit has to take both from disk.
    EXPECT_EQ(store.addPrinter(printer("TOLK", "T3", "10.0.0.5", "New")), 1);
    // Seeding copies the Orvo profiles of the matching device, not the download's own printer. The
    // first D1 wins, so thickness 0.05 stays and 0.1 is dropped. The copy keeps the attribute text
    // as it stands (0.05, not 0.050) and fills in no missing attribute except visiable, which
    // becomes 1 when absent. The version attribute, the unknown bogus attribute and the Resin are
    // left out.
    const Replacements seeded = {
        {"<Printer ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"/>",
         "<Printer ip=\"10.0.0.3\" sn=\"T2\" alias=\"Lab\"/><Printer ip=\"10.0.0.5\" sn=\"T3\" alias=\"New\">"
         "<Company name=\"Orvo\"><Profiles>"
         "<Profile name=\"D1\" visiable=\"1\"><Slice thickness=\"0.05\" offset_x=\"1.002\"/></Profile>"
         "<Profile name=\"D2\" visiable=\"0\"><Slice exposure=\"900\" transition_layers=\"60\"/></Profile>"
         "</Profiles></Company></Printer>"}};
    EXPECT_EQ(canonicalXml(readFile(store.userConfigPath())).toStdString(),
              canonicalXml(withReplacements(kFixture, seeded)).toStdString());

    // Another maker listed first: the printer is stored without a manufacturer.
    EXPECT_EQ(store.addPrinter(printer("TOLK S", "S2", "10.0.0.6", "Side")), 1);
    store.reload();
    const OrvoPrinterProperty side = store.getPrinterPropertyBySn(QStringLiteral("TOLK S"), QStringLiteral("S2"));
    EXPECT_EQ(side.alias, QStringLiteral("Side"));
    EXPECT_TRUE(side.companies.isEmpty());

    // The seeded copies read back as their sources did.
    const OrvoPrinterProperty seededPrinter = store.getPrinterPropertyBySn(kTolk, QStringLiteral("T3"));
    // Must stop the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(seededPrinter.profiles.size(), 2);
    EXPECT_TRUE(seededPrinter.profiles[0].visiable);
    EXPECT_FLOAT_EQ(seededPrinter.profiles[0].offsetZ, 1.0f);
    EXPECT_FALSE(seededPrinter.profiles[1].visiable);
    // The file keeps the 60 that was compared above; the cap of 50 applies on reading.
    EXPECT_EQ(seededPrinter.profiles[1].transitionLayers, 50);  // copied text meets the reader's limits
    EXPECT_EQ(readFile(store.newConfigPath()), download);
}

namespace {

const char kEditorDir[] = "KESTOVA_EDITOR_DIR";
const char kEditorPrefix[] = "KESTOVA_EDITOR_PREFIX";
// Used by the child for its loop and by the parent for its count, so the two cannot drift apart.
constexpr int kEditsPerEditor = 200;

}  // namespace

// One of two programs editing one configuration: a manufacturer per edit.
TEST(PrinterConfigEdits, DISABLED_ChildAddsManufacturers)
{
    // The DISABLED_ prefix keeps GoogleTest from running this in a normal run; the two-program
    // test below starts it by name with both variables set.
    const QString dir = qEnvironmentVariable(kEditorDir);
    const QString prefix = qEnvironmentVariable(kEditorPrefix);
    ASSERT_FALSE(dir.isEmpty());
    OrvoPrinterConfigManager store(dir, nullptr);
    // The parent later looks for each of these names, so the first edit that fails ends the
    // child's test as failed. For the first editor the names run from Editor0-0 to Editor0-199.
    for (int i = 0; i < kEditsPerEditor; ++i)
        ASSERT_TRUE(store.addCompany(kTolk, kT1, prefix + QString::number(i))) << i;
}

// Two programs editing one file at once: every edit reported done is in it.
TEST(PrinterConfigEdits, EditsOfTwoProgramsAtOnceAllLand)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("two-editors"));
    OrvoPrinterConfigManager store(dir, nullptr);
    writeFile(store.userConfigPath(), kFixture);
    // Starts at -1 so that a child that never reports is not taken for a success, which is 0.
    int results[2] = {-1, -1};
    std::vector<std::thread> editors;
    for (int e = 0; e < 2; ++e) {
        // The threads are there to have both child programs running at once. The loop variable e
        // is captured by value because it may have changed before the thread reads it; dir and
        // results are captured by reference and outlive the threads, which are joined below. Each
        // thread writes its own element, so results needs no lock.
        editors.emplace_back([&, e] {
            results[e] = runChildTest(QStringLiteral("PrinterConfigEdits.DISABLED_ChildAddsManufacturers"),
                                      {QString::fromLatin1(kEditorDir) + QLatin1Char('=') + dir,
                                       QString::fromLatin1(kEditorPrefix) + QStringLiteral("=Editor%1-").arg(e)},
                                      120000);
        });
    }
    // Joining has to come before results is read, and a std::thread destroyed while still joinable
    // would terminate the program.
    for (std::thread& t : editors)
        t.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    // The children wrote through stores of their own, so this one has to read the file again.
    store.reload();
    CompanyEntry entry;
    int landed = 0;
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < kEditsPerEditor; ++i)
            landed += store.findCompany(kTolk, kT1, QStringLiteral("Editor%1-%2").arg(e).arg(i), entry) ? 1 : 0;
    // All 400 names must be there. If both programs read the same document and then saved one
    // after the other, the later save would drop the earlier one's manufacturer and the count
    // would fall short.
    EXPECT_EQ(landed, 2 * kEditsPerEditor);
    // No lock file may stay beside the configuration once both programs are done.
    EXPECT_FALSE(QFile::exists(store.userConfigPath() + QStringLiteral(".lock")));
}
