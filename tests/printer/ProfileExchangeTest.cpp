// Profile exchange files through the real store on a fixture user file:
// export and read back, the merge of manufacturer files by mode, and files
// that are refused whole while the user's configuration stays byte for byte.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoProfileExchange.h"

#include "PrinterTestHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace PrinterTest;
using Kind = ProfileImportResult::Kind;

namespace {

// Runs a real store on a temporary user file and checks how profile files are exported, checked
// and merged into it. The fixture writes this body and keeps the resulting bytes in before; a test
// then feeds a generated exchange file to the store and compares returned kinds, reread profiles
// or raw bytes. Positions matter: Orvo on T1 holds A, B and C, so A is index 0 and the first added
// profile lands at index 3. A is hidden and has a resin, and Acme has its own A, which shows
// whether a merge stays within one manufacturer.
const QByteArray kExchangeUserBody = R"(
    <Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.000" rotation="false">
        <Printer ip="10.0.0.2" sn="T1" alias="Desk">
            <Company name="Orvo">
                <Profiles>
                    <Profile name="A" visiable="0">
                        <Slice thickness="0.050" exposure="600" offset_z="0.900"/>
                        <Resin density="1.000" price="2.000" currency="USD"/>
                    </Profile>
                    <Profile name="B" visiable="1"><Slice exposure="700"/></Profile>
                    <Profile name="C" visiable="1"><Slice exposure="800"/></Profile>
                </Profiles>
            </Company>
            <Company name="Acme"><Profiles><Profile name="A"><Slice exposure="900"/></Profile></Profiles></Company>
        </Printer>
        <Printer ip="10.0.0.3" sn="T2" alias="Lab">
            <Company name="Orvo"><Profiles/></Company>
        </Printer>
    </Device>)";

// The text goes in unescaped, so a test can place stray elements, comments or character references
// beside or inside the manufacturers.
QByteArray manufacturerFile(const QByteArray& companies)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Printer version=\"2\">" + companies + "</Printer>\n";
}

// Name and profiles are pasted in as they are; a caller needing quotes or ampersands in a name has
// to escape them itself.
QByteArray company(const QByteArray& name, const QByteArray& profiles)
{
    return "<Company name=\"" + name + "\"><Profiles>" + profiles + "</Profiles></Company>";
}

// Every field a profile list carries, none at its default.
Profile carried()
{
    Profile p;
    // The non-ASCII letter makes the round trip depend on the encoding as well as on the fields.
    p.name = QStringLiteral("Carried ü");
    p.visiable = true;
    p.thickness = 0.075;
    p.bottomLayers = 4;
    // Must stay at or below 50, because the reader lowers larger counts to 50 and the round trip
    // would no longer compare equal.
    p.transitionLayers = 9;
    p.exposure = 2500;
    p.exposureBottom = 30000;
    p.cooldown = 1200;
    p.cooldownBottom = 1500;
    p.cooldownPoint = 2;
    p.speed = 120.5f;
    p.speedBottom = 60.25f;
    p.height = 6.5f;
    p.heightBottom = 9.0f;
    p.antiAliasingLevel = 1;
    p.antiAliasingGreyLevel = 4;
    // The values from here to the shrink fields lie inside the reader's limits. A blur of 3 or a
    // checkBlur of 2 would read back as 0, as the first row of kListCases shows.
    p.blur = 2;
    p.checkBlur = 1;
    p.shrinkIn = -0.125;
    p.shrinkOut = 0.25;
    p.shrinkInBottom = 1.5;
    p.shrinkOutBottom = -2.5;
    p.offsetX = 1.002f;
    p.offsetY = 0.998f;
    p.offsetZ = 0.95f;
    p.ledPower = 85;
    return p;
}

// Compares what a profile list transports. Name, visibility and cooldownPoint are checked by
// themselves, so the result does not hang on isSameProfile covering them. The resin has to stay
// out of the comparison: the export test passes a density of 1.2 against one read back as 0.
void expectSameCarried(const Profile& a, const Profile& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.visiable, b.visiable);
    EXPECT_TRUE(OrvoPrinterConfigManager::isSameProfile(a, b));
    EXPECT_EQ(a.cooldownPoint, b.cooldownPoint);
}

class ProfileExchange : public ::testing::Test
{
protected:
    // The order matters. The store comes first because it supplies the path of the user file, the
    // reload makes it take up the body just written, and the snapshot comes last so that it holds
    // whatever is on disk when the test starts.
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("exchange"));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
        writeFile(store->userConfigPath(), configWithBody(kExchangeUserBody));
        store->reload();
        before = readFile(store->userConfigPath());
    }

    // Calls without a name share in.ocfg, so a second call in a test overwrites the first file; a
    // path kept from before then points to the new contents.
    QString exchangePath(const QByteArray& bytes, const QString& name = QStringLiteral("in.ocfg"))
    {
        const QString path = dir + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }

    // Runs a merge aimed at Orvo. The exchange file goes into the same folder as the store but
    // under its own name, so comparing the user file afterwards shows only what the store wrote.
    ProfileImportResult import(const QByteArray& file, ProfileImportMode mode, const QString& sn = "T1")
    {
        return store->importProfiles(exchangePath(file), QStringLiteral("TOLK"), sn, QStringLiteral("Orvo"), mode);
    }

    // Takes no mode, since a check only reports. A profile list is appended to read, while a
    // manufacturer file is answered through the kind, with a name or a count.
    ProfileImportResult check(const QByteArray& file, QList<Profile>& read)
    {
        return store->checkImport(exchangePath(file), read, QStringLiteral("TOLK"), QStringLiteral("T1"),
                                  QStringLiteral("Orvo"));
    }

    // The profiles of one manufacturer of printer T1 as the store reads them.
    QList<Profile> profilesOf(const QString& company)
    {
        // The filter is set again on each call, so the property fetched next is that of the
        // requested manufacturer. The list is returned by value, and tests can hold one
        // manufacturer's list while asking for another's.
        store->reloadFiltered(QStringLiteral("TOLK"), QStringLiteral("T1"), company);
        return store->getCompanyPrinterProperty(QStringLiteral("TOLK"), QStringLiteral("T1"), company).profiles;
    }

    // Reads from disk at each call, so a comparison with before sees the file and not the store's
    // memory.
    QByteArray userFile() const { return readFile(store->userConfigPath()); }

    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    // Bytes of the user file after SetUp; a test that expects no write compares against these.
    QByteArray before;
};

TEST_F(ProfileExchange, ExportReadsBackEveryCarriedField)
{
    // Differs from carried() in name and visibility and gains a resin, so one export covers a
    // shown and a hidden profile as well as data that has to be left behind.
    Profile hidden = carried();
    hidden.name = QStringLiteral("Hidden");
    hidden.visiable = false;
    hidden.density = 1.2f;
    hidden.currency = QStringLiteral("EUR");
    const QString path = dir + QStringLiteral("/out.ocfg");
    ASSERT_TRUE(store->exportProfiles(path, {carried(), hidden}));

    // Begins with one default profile to reveal a reader that clears the list: 1 held plus 2 read
    // gives 3, with the exported ones at indexes 1 and 2.
    QList<Profile> read{Profile()};
    const ProfileImportResult r = store->checkImport(path, read, "TOLK", "T1", "Orvo");
    EXPECT_EQ(r.kind, Kind::ProfileList);
    ASSERT_EQ(read.size(), 3);  // appended to what the list held
    expectSameCarried(read[1], carried());
    expectSameCarried(read[2], hidden);
    EXPECT_TRUE(read[2].currency.isEmpty()) << "the resin does not travel";
    // The exported profile had 1.2, so 0 shows that the density was lost on the way as intended.
    EXPECT_EQ(read[2].density, 0.0f);
    // The raw text is searched too, because a reader that merely ignores these parts would hide
    // that they had been written.
    const QByteArray text = readFile(path);
    EXPECT_FALSE(text.contains("<Resin")) << text.constData();
    EXPECT_FALSE(text.contains("visiable_new")) << text.constData();
    EXPECT_EQ(userFile(), before);
}

TEST_F(ProfileExchange, EmptyExportIsAnEmptyProfileList)
{
    const QString path = dir + QStringLiteral("/empty.ocfg");
    ASSERT_TRUE(store->exportProfiles(path, {}));
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.constData();
    // The expected form holds the root alone, with no attributes and no children.
    EXPECT_EQ(canonicalXml(text), QStringLiteral("<Profiles "));
    QList<Profile> read;
    // An empty list is a valid result and not a failure; the kind still tells the caller which
    // sort of file it was.
    EXPECT_EQ(store->checkImport(path, read, "TOLK", "T1", "Orvo").kind, Kind::ProfileList);
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(ProfileExchange, ExportThatCannotBeWrittenFailsAndKeepsTheOldFile)
{
    const QString path = dir + QStringLiteral("/kept.ocfg");
    writeFile(path, "old contents");
    {
        // The XML declaration alone takes 38 of the 64 bytes, so a full profile cannot fit. The
        // block ends the limit before the later steps, which have to fail for their own reasons.
        FileSizeLimit limit(64);
        QString error;
        EXPECT_FALSE(store->exportProfiles(path, {carried()}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readFile(path), QByteArray("old contents"));
    QString error;
    // The export does not create missing folders; it reports the failure instead.
    EXPECT_FALSE(store->exportProfiles(dir + QStringLiteral("/no/such/folder/x.ocfg"), {carried()}, &error));
    EXPECT_FALSE(error.isEmpty());
    Profile control = carried();
    // XML 1.0 has no way to hold the character 0x07. The valid profile goes first in the export
    // below, so a writer that stopped halfway would leave a partial file behind.
    control.name = QStringLiteral("bell") + QChar(0x7);
    // Cleared so that the message of the previous failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(store->exportProfiles(path, {carried(), control}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("old contents"));
}

// Profile-list files as checkImport reads them.
struct ListCase
{
    // Label of the row, used when the case is printed. Test names within a suite have to be
    // unique, so two rows should not share one.
    const char* name;
    QByteArray body;  // inside the Profiles root
    // An ASSERT inside this function leaves only the function; the test body goes on and still
    // compares the user file.
    std::function<void(const QList<Profile>&)> expect;
};

// GoogleTest finds this overload by argument type when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

// Each row gives the inside of the root element and the checks on the list read from it. These
// files count as valid even where a value is out of range or the list is cut short.
const ListCase kListCases[] = {
    {"values beyond the reader's limits read as it reads them",
     R"(<Profile name="L"><Slice transition_layers="60" blur="3" check_blur="2" shrink_in="4" shrink_out="1")"
     R"( shrink_in_bottom="0.5" shrink_out_bottom="-0.5"/></Profile>)",
     [](const QList<Profile>& read) {
         ASSERT_EQ(read.size(), 1);
         // Two treatments meet in this row: a count of 60 is lowered to the limit of 50, whereas
         // blur, check_blur, shrink_in and shrink_out drop to 0 when out of range.
         EXPECT_EQ(read[0].transitionLayers, 50);
         EXPECT_EQ(read[0].blur, 0);
         EXPECT_EQ(read[0].checkBlur, 0);
         EXPECT_EQ(read[0].shrinkIn, 0.0);
         EXPECT_EQ(read[0].shrinkOut, 0.0);
         EXPECT_EQ(read[0].shrinkInBottom, 0.5);
     }},
    {"hidden and absent visibility",
     R"(<Profile name="H" visiable="0"><Slice/></Profile><Profile name="V"><Slice/></Profile>)",
     [](const QList<Profile>& read) {
         ASSERT_EQ(read.size(), 2);
         EXPECT_FALSE(read[0].visiable);
         EXPECT_TRUE(read[1].visiable);
     }},
    {"a second child that is not a profile ends the list",
     R"(<Profile name="First"><Slice exposure="5"/></Profile><Other/><Profile name="Later"/>)",
     [](const QList<Profile>& read) {
         // Reading stops at the foreign element, so Later is lost but First is kept and the file
         // is accepted. A manufacturer file is stricter: there a foreign child of the root fails
         // the import.
         ASSERT_EQ(read.size(), 1);
         EXPECT_EQ(read[0].name, QStringLiteral("First"));
         EXPECT_EQ(read[0].exposure, 5);
     }},
    {"a later slice overrides an earlier one and absent values read as defaults",
     R"(<Profile name="S"><Slice exposure="5" led_power="40"/><Slice exposure="6"/></Profile>)",
     [](const QList<Profile>& read) {
         ASSERT_EQ(read.size(), 1);
         EXPECT_EQ(read[0].exposure, 6);
         // The second slice replaces the first as a whole and is not merged into it: it has no
         // led_power, so the 40 from the first one is gone.
         EXPECT_EQ(read[0].ledPower, 0);
         EXPECT_EQ(read[0].offsetZ, 1.0f);
     }},
};

// Joins the store fixture with the table, so each row starts from its own SetUp and its own user
// file.
class ProfileListRead : public ProfileExchange, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(ProfileListRead, ReadsAsTheRowSays)
{
    QList<Profile> read;
    const QByteArray file = "<?xml version=\"1.0\"?><Profiles>" + GetParam().body + "</Profiles>";
    // A wrong kind is recorded without ending the test, so the row's own checks run as well.
    EXPECT_EQ(check(file, read).kind, Kind::ProfileList);
    GetParam().expect(read);
    EXPECT_EQ(userFile(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileListRead, ::testing::ValuesIn(kListCases), CaseNames::byName);

TEST_F(ProfileExchange, CheckNamesAnotherManufacturerAndChangesNothing)
{
    QList<Profile> read;
    // The store is asked about Orvo, and the file holds only another manufacturer. If Orvo were
    // there too, the answer would be a count result, as with Fresh in the next test.
    const ProfileImportResult r =
        check(manufacturerFile(company("3", "<Profile name=\"A\"><Slice/></Profile>")), read);
    EXPECT_EQ(r.kind, Kind::OtherManufacturer);
    EXPECT_EQ(r.name, QStringLiteral("3")) << "a manufacturer made of digits is a name, not a count";
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(userFile(), before);
}

TEST_F(ProfileExchange, CheckCountsExistingNamesAndNeverWrites)
{
    QList<Profile> read;
    const QByteArray all = company("Orvo", "<Profile name=\"A\"/><Profile name=\"B\"/><Profile name=\"C\"/>");
    // A, B and C all exist under Orvo on T1, which gives the count of 3.
    ProfileImportResult r = check(manufacturerFile(all), read);
    EXPECT_EQ(r.kind, Kind::Duplicates);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(userFile(), before);

    // Neither N1 nor N2 exists yet. Fresh is unknown to the printer, and its profile does not turn
    // the answer into another kind.
    r = check(manufacturerFile(company("Orvo", "<Profile name=\"N1\"/><Profile name=\"N2\"/>") +
                               company("Fresh", "<Profile name=\"F\"/>")),
              read);
    EXPECT_EQ(r.kind, Kind::NoDuplicates);
    EXPECT_EQ(userFile(), before) << "counting adds no manufacturer either";

    // The Count mode of the import has to agree with checkImport on the same file, and it writes
    // just as little.
    r = store->importProfiles(exchangePath(manufacturerFile(all)), "TOLK", "T1", "Orvo", ProfileImportMode::Count);
    EXPECT_EQ(r.kind, Kind::Duplicates);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(userFile(), before);
}

TEST_F(ProfileExchange, ReplaceTakesTheFileValuesButKeepsOffsetZAndVisibility)
{
    // The file contradicts the stored A in each kept value: visiable 1 against 0, offset_z 0.700
    // against 0.900, and another currency. Whichever side wins is therefore visible in the checks.
    const QByteArray file = manufacturerFile(company(
        "Orvo", R"(<Profile name="A" visiable="1"><Slice exposure="1234" offset_z="0.700" led_power="55"/>)"
                R"(<Resin density="9" currency="XXX"/></Profile>)"));
    const ProfileImportResult r = import(file, ProfileImportMode::Replace);
    ASSERT_EQ(r.kind, Kind::Imported) << r.reason.toStdString();
    const QList<Profile> orvo = profilesOf(QStringLiteral("Orvo"));
    // Replacing works by name within the manufacturer, so A is changed in place and nothing is
    // added.
    ASSERT_EQ(orvo.size(), 3);
    EXPECT_EQ(orvo[0].exposure, 1234);
    EXPECT_EQ(orvo[0].ledPower, 55);
    EXPECT_EQ(orvo[0].thickness, 0.0) << "a value the file lacks reads as the file's profile reads";
    EXPECT_FLOAT_EQ(orvo[0].offsetZ, 0.9f);
    EXPECT_FALSE(orvo[0].visiable);
    EXPECT_EQ(orvo[0].currency, QStringLiteral("USD")) << "the stored resin stays";
    EXPECT_EQ(profilesOf(QStringLiteral("Acme"))[0].exposure, 900) << "only the matching manufacturer changes";
}

TEST_F(ProfileExchange, SkipAddsNewNamesOnlyOnceWithTheirSliceAlone)
{
    // One known name, then a new name twice with different exposures. The first N also brings a
    // resin and supports, which are dropped because Orvo already exists; a new manufacturer keeps
    // them.
    const QByteArray file = manufacturerFile(company(
        "Orvo", R"(<Profile name="A"><Slice exposure="1"/></Profile>)"
                R"(<Profile name="N"><Slice exposure="2"/><Resin density="3" currency="EUR"/><Supports spacing="5"/></Profile>)"
                R"(<Profile name="N" visiable="0"><Slice exposure="3"/></Profile>)"));
    ASSERT_EQ(import(file, ProfileImportMode::Skip).kind, Kind::Imported);
    const QList<Profile> orvo = profilesOf(QStringLiteral("Orvo"));
    ASSERT_EQ(orvo.size(), 4) << "the second N counts as existing";
    // The stored exposure stays at 600; the file's 1 is skipped.
    EXPECT_EQ(orvo[0].exposure, 600);
    EXPECT_EQ(orvo[3].name, QStringLiteral("N"));
    // The first N is added with 2. By the time the second is handled the name exists, so its 3 and
    // its hidden flag are skipped.
    EXPECT_EQ(orvo[3].exposure, 2);
    EXPECT_TRUE(orvo[3].visiable) << "no visibility in the file reads as shown";
    EXPECT_TRUE(orvo[3].currency.isEmpty());
    const QByteArray text = userFile();
    // Checked on the raw bytes, since an empty attribute might read back like a missing one.
    EXPECT_FALSE(text.contains("visiable=\"\"")) << "missing attributes are left out, never written empty";
    // The closing quote is left out of the pattern so that 5.0 or 5.00 would be caught too.
    EXPECT_FALSE(text.contains("spacing=\"5")) << text.constData();
}

TEST_F(ProfileExchange, ReplaceCountsAFileDuplicateAsExisting)
{
    // The first N is added with exposure 2; the second then finds it and replaces it, leaving one
    // new profile with 3. Skip mode ends with 2 for the same sequence.
    const QByteArray file = manufacturerFile(company(
        "Orvo", R"(<Profile name="N"><Slice exposure="2"/></Profile><Profile name="N"><Slice exposure="3"/></Profile>)"));
    ASSERT_EQ(import(file, ProfileImportMode::Replace).kind, Kind::Imported);
    const QList<Profile> orvo = profilesOf(QStringLiteral("Orvo"));
    ASSERT_EQ(orvo.size(), 4);
    EXPECT_EQ(orvo[3].exposure, 3);
}

TEST_F(ProfileExchange, NewManufacturerIsRebuiltFromKnownParts)
{
    // Known and unknown attributes and elements are mixed at several levels. Orvo follows as a
    // second manufacturer, so a single import has to create one and merge into the other.
    const QByteArray file = manufacturerFile(company(
        "Fresh",
        R"(<Profile name="F" visiable="0" version="7" visiable_new="1"><Slice exposure="2" blur="9" bogus="1"/>)"
        R"(<Resin density="1.5" price="20" currency="EUR" odd="x"/><Supports spacing="4.5" Connectior="0" head_type="Cone"/>)"
        R"(<Script run="yes"/></Profile>)") +
        "<Company name=\"Orvo\"><Profiles><Profile name=\"Z\"><Slice exposure=\"4\"/></Profile></Profiles><Extra/></Company>");
    ASSERT_EQ(import(file, ProfileImportMode::Skip).kind, Kind::Imported);
    store->reload();
    const QList<CompanyEntry> companies = store->getPrinterPropertyBySn("TOLK", "T1").companies;
    // Orvo and Acme keep their places and the new manufacturer is appended, hence index 2.
    ASSERT_EQ(companies.size(), 3);
    EXPECT_EQ(companies[2].name, QStringLiteral("Fresh"));
    const QList<Profile> fresh = profilesOf(QStringLiteral("Fresh"));
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_FALSE(fresh[0].visiable);
    // The file says visiable_new is 1, but that mark is not taken over.
    EXPECT_FALSE(fresh[0].visiableNew);
    EXPECT_EQ(fresh[0].blur, 0) << "a value beyond the limits is written as the reader reads it";
    EXPECT_EQ(fresh[0].currency, QStringLiteral("EUR"));
    EXPECT_FLOAT_EQ(fresh[0].density, 1.5f);
    const SupportsParameter supports = store->getSupportParameters("TOLK", "T1", "Fresh", "F");
    EXPECT_FLOAT_EQ(supports._Spacing, 4.5f);
    // Unchecked is the file's 0. A profile without stored supports reads 2 here, so this value can
    // only have come from the import.
    EXPECT_EQ(supports._Connection, Qt::Unchecked);
    EXPECT_EQ(supports._HeadType, QStringLiteral("Cone"));
    const QByteArray text = userFile();
    // Searched in the raw bytes because the reader would not report parts it does not know.
    for (const char* dropped : {"bogus", "odd=", "Script", "version=\"7\"", "Extra"})
        EXPECT_FALSE(text.contains(dropped)) << dropped;
    // The three stored profiles plus Z, although Orvo comes second in the file; Acme, which the
    // file does not mention, keeps its one.
    EXPECT_EQ(profilesOf(QStringLiteral("Orvo")).size(), 4);
    EXPECT_EQ(profilesOf(QStringLiteral("Acme")).size(), 1);
}

// Imports that fail: nothing is written.
struct FailCase
{
    const char* name;
    // A function instead of the bytes themselves, so the very large inputs are built only when
    // their row runs.
    std::function<QByteArray()> file;  // empty result: an empty path
    // Printer to import into. The fixture has T1 and T2, so T9 is a printer that does not exist.
    const char* sn;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

// Names run from P0 to P(n-1) and are distinct, so a refusal cannot be due to duplicates.
QByteArray manyProfiles(int n)
{
    QByteArray profiles;
    for (int i = 0; i < n; ++i)
        profiles += "<Profile name=\"P" + QByteArray::number(i) + "\"/>";
    return manufacturerFile(company("Orvo", profiles));
}

// Each row has one flaw in an otherwise acceptable request, so the failure can be traced to it.
// Bad values appear under both Orvo and Fresh, because merging into an existing manufacturer and
// building a new one must both refuse them. The profile-list row is a file that checkImport
// accepts but importProfiles does not.
const FailCase kFailCases[] = {
    {"an empty path", [] { return QByteArray(); }, "T1"},
    {"a missing target printer", [] { return manufacturerFile(company("Orvo", "<Profile name=\"Q\"/>")); }, "T9"},
    {"a profile-list file", [] { return QByteArray("<Profiles><Profile name=\"Q\"><Slice/></Profile></Profiles>"); }, "T1"},
    {"a child of the root that is not a manufacturer",
     [] { return manufacturerFile(company("Orvo", "<Profile name=\"Q\"/>") + "<Profiles/>"); }, "T1"},
    {"a file that is not XML", [] { return QByteArray("<Printer><Company"); }, "T1"},
    {"a NaN exposure", [] { return manufacturerFile(company("Fresh", "<Profile name=\"Q\"><Slice exposure=\"nan\"/></Profile>")); }, "T1"},
    {"an infinite thickness", [] { return manufacturerFile(company("Orvo", "<Profile name=\"Q\"><Slice thickness=\"inf\"/></Profile>")); }, "T1"},
    {"a resin price that is no number", [] { return manufacturerFile(company("Fresh", "<Profile name=\"Q\"><Resin price=\"cheap\"/></Profile>")); }, "T1"},
    {"a support spacing that is no number", [] { return manufacturerFile(company("Fresh", "<Profile name=\"Q\"><Supports spacing=\"1e999\"/></Profile>")); }, "T1"},
    {"a profile name of blanks", [] { return manufacturerFile(company("Orvo", "<Profile name=\"  \"/>")); }, "T1"},
    {"a profile without a name", [] { return manufacturerFile(company("Orvo", "<Profile/>")); }, "T1"},
    {"a manufacturer name over 128 characters", [] { return manufacturerFile(company(QByteArray(129, 'm'), "")); }, "T1"},
    {"a profile name over 128 characters", [] { return manufacturerFile(company("Orvo", "<Profile name=\"" + QByteArray(129, 'p') + "\"/>")); }, "T1"},
    {"text XML cannot hold", [] { return manufacturerFile(company("Orvo", "<Profile name=\"&#xFFFE;\"/>")); }, "T1"},
    {"a manufacturer without its profile list", [] { return manufacturerFile("<Company name=\"Fresh\"><Profile name=\"Q\"/></Company>"); }, "T1"},
    {"more than 10000 profiles", [] { return manyProfiles(OrvoProfileExchange::MaxProfiles + 1); }, "T1"},
    {"a file over 16 MiB",
     [] {
         // The padding sits in an XML comment, so the document stays well formed with a single
         // profile and only its size is wrong. The padding alone reaches the limit and the markup
         // around it goes past.
         return manufacturerFile(company("Orvo", "<Profile name=\"Q\"/>") + "<!--" +
                                 QByteArray(OrvoProfileExchange::MaxFileBytes, 'x') + "-->");
     },
     "T1"},
};

class ProfileImportFailure : public ProfileExchange, public ::testing::WithParamInterface<FailCase>
{
};

TEST_P(ProfileImportFailure, FailsWithAReasonAndWritesNothing)
{
    const QByteArray bytes = GetParam().file();
    // Empty bytes stand for an empty path, and then no exchange file is created.
    const QString path = bytes.isEmpty() ? QString() : exchangePath(bytes);
    // Count has to fail like the writing modes; otherwise a user could be shown a count for a file
    // that the import then rejects.
    for (ProfileImportMode mode : {ProfileImportMode::Replace, ProfileImportMode::Skip, ProfileImportMode::Count}) {
        const ProfileImportResult r = store->importProfiles(path, "TOLK", GetParam().sn, "Orvo", mode);
        EXPECT_EQ(r.kind, Kind::Failed);
        EXPECT_FALSE(r.reason.isEmpty());
    }
    EXPECT_EQ(userFile(), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileImportFailure, ::testing::ValuesIn(kFailCases), CaseNames::byName);

TEST_F(ProfileExchange, CheckRefusesAHostileProfileListWhole)
{
    QList<Profile> read;
    // The valid profile comes first, so a reader that appended as it went would leave Good in the
    // list. The reason has to name the offending field.
    const ProfileImportResult r = check(
        R"(<Profiles><Profile name="Good"><Slice exposure="1"/></Profile><Profile name="Bad"><Slice exposure="NaN"/></Profile></Profiles>)",
        read);
    EXPECT_EQ(r.kind, Kind::Failed);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("exposure"))) << r.reason.toStdString();
    EXPECT_TRUE(read.isEmpty()) << "nothing is half read";
}

TEST_F(ProfileExchange, ExactlyTheLimitsAreTaken)
{
    QByteArray profiles;
    // The prefix and a six-digit number together make exactly the longest name: with a limit of
    // 128, 122 letters plus 6 digits. Starting at 100000 keeps the width constant and the names
    // distinct. At about 146 bytes a profile, 10000 of them stay far below the file size limit.
    for (int i = 0; i < OrvoProfileExchange::MaxProfiles; ++i)
        profiles += "<Profile name=\"" + QByteArray(OrvoProfileExchange::MaxNameLength - 6, 'n') +
                    QByteArray::number(100000 + i) + "\"/>";
    QList<Profile> read;
    EXPECT_EQ(check("<Profiles>" + profiles + "</Profiles>", read).kind, Kind::ProfileList);
    EXPECT_EQ(read.size(), OrvoProfileExchange::MaxProfiles);
}

TEST_F(ProfileExchange, AnImportThatCannotBeWrittenFails)
{
    // Written before the limit starts, because the exchange file is itself longer than 64 bytes.
    const QString path = exchangePath(manufacturerFile(company("Orvo", "<Profile name=\"Q\"/>")));
    {
        FileSizeLimit limit(64);
        const ProfileImportResult r = store->importProfiles(path, "TOLK", "T1", "Orvo", ProfileImportMode::Skip);
        EXPECT_EQ(r.kind, Kind::Failed);
        EXPECT_FALSE(r.reason.isEmpty());
    }
    EXPECT_EQ(userFile(), before);
}

TEST_F(ProfileExchange, AddedProfilesGetNamesUniqueAmongThemselves)
{
    store->reloadFiltered("TOLK", "T1", "Orvo");
    const OrvoPrinterProperty property = store->getPrinterProperty("TOLK");
    Profile a = carried();
    a.name = QStringLiteral("A");
    // A is already taken in the store and appears twice in the batch. The first becomes A_1, and
    // the second has to take that new name into account to become A_2.
    QList<Profile> added{a, a, carried()};
    ASSERT_TRUE(store->addProfiles(property, added, "TOLK", "T1", "Orvo"));
    EXPECT_EQ(added[0].name, QStringLiteral("A_1"));
    EXPECT_EQ(added[1].name, QStringLiteral("A_2"));
    EXPECT_EQ(added[2].name, carried().name);
    // Three stored profiles plus the three added.
    EXPECT_EQ(profilesOf(QStringLiteral("Orvo")).size(), 6);

    // A fresh snapshot is needed, since the successful call above has already changed the file
    // from before.
    const QByteArray now = userFile();
    QList<Profile> none{a};
    // Nobody is not a manufacturer of T1, so the call fails before anything is stored.
    EXPECT_FALSE(store->addProfiles(property, none, "TOLK", "T1", "Nobody"));
    EXPECT_EQ(none[0].name, QStringLiteral("A")) << "names are written back only when added";
    EXPECT_EQ(userFile(), now);
}

}  // namespace
