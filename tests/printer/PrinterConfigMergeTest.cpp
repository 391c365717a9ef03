// Merging the built-in catalogue and a downloaded configuration into the
// user's file: small documents for the rules, the real catalogue for the whole.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterConfigMerger.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using Format = OrvoPrinterConfigFormat;
using Merger = OrvoPrinterConfigMerger;
using namespace PrinterTest;

namespace {

// A parse failure is reported with the XML text but does not stop the test, because EXPECT is
// non-fatal. The caller then goes on with whatever document Qt left behind.
QDomDocument parse(const QByteArray& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc;
}

// Both sides of a comparison pass through the same serializer and the same canonicalXml step, so
// the expected XML in the tables may be laid out differently from what the merge produces.
std::string canonical(const QDomDocument& doc)
{
    return canonicalXml(Format::toBytes(doc)).toStdString();
}

// ---- built-in catalogue ----

const QByteArray kBuiltin =
    R"(<Devices><Device type="M" width="1" height="1" z="1" pixel_size="50">)"
    R"(<Printer ip="127.0.0.1" sn="vm" alias="Virtual Printer"><Profiles>)"
    R"(<Profile name="b1_default"><Slice exposure="1"/><Resin density="1.0" price="1.0" currency="USD"/></Profile>)"
    R"(<Profile name="b2_default" visiable="0"><Slice thickness="0.1" exposure="2"/></Profile>)"
    R"(</Profiles></Printer></Device></Devices>)";

// The catalogue's printer as it must appear in the user's file. Its direct Profiles list is
// wrapped in the Orvo manufacturer, while the profiles themselves stay whole, with Resin and
// without an added visiable attribute.
const QByteArray kVirtual =
    R"(<Printer ip="127.0.0.1" sn="vm" alias="Virtual Printer"><Company name="Orvo"><Profiles>)"
    R"(<Profile name="b1_default"><Slice exposure="1"/><Resin density="1.0" price="1.0" currency="USD"/></Profile>)"
    R"(<Profile name="b2_default" visiable="0"><Slice thickness="0.1" exposure="2"/></Profile>)"
    R"(</Profiles></Company></Printer>)";
// A profile copied into a printer the user already has looks different: Resin is dropped and
// visiable="1" is added because the source has no such attribute.
const QByteArray kCopyB1 = R"(<Profile name="b1_default" visiable="1"><Slice exposure="1"/></Profile>)";
// The source already says visiable="0", so this copy keeps that value instead of getting "1".
const QByteArray kCopyB2 = R"(<Profile name="b2_default" visiable="0"><Slice thickness="0.1" exposure="2"/></Profile>)";

// One row of the built-in merge table. Both documents hold just the children of Devices; the test
// wraps them with configWithBody before parsing.
struct MergeCase
{
    const char* name;
    QByteArray user;      // Devices children
    QByteArray expected;  // Devices children after the merge
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MergeCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a row's name into the test name suffix. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique within its suite.
template <typename T>
std::string rowName(const ::testing::TestParamInfo<T>& info)
{
    return info.param.name;
}

// The rows build on kVirtual, kCopyB1 and kCopyB2, which must be defined above because
// initialization follows the order in the file. In the old layout row, the direct Profiles list
// moves under Orvo behind Note, b1_default keeps the user's exposure 9 and just b2_default is
// appended. A printer that matches the virtual one by alias or by serial stops a second virtual
// printer from being added.
const MergeCase kBuiltinCases[] = {
    {"EmptyDeviceGetsTheVirtualPrinterWithResins", R"(<Device type="M"/>)",
     R"(<Device type="M">)" + kVirtual + "</Device>"},
    {"OldLayoutGainsMissingProfilesUnderOrvo",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Profiles><Profile name="b1_default"><Slice exposure="9"/>)"
     R"(</Profile><Profile name="own"/></Profiles><Note/></Printer></Device>)",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Note/><Company name="Orvo"><Profiles>)"
     R"(<Profile name="b1_default"><Slice exposure="9"/></Profile><Profile name="own"/>)" +
         kCopyB2 + "</Profiles></Company></Printer>" + kVirtual + "</Device>"},
    {"CurrentLayoutGetsOrvoAfterItsManufacturers",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Company name="Acme"><Profiles><Profile name="x"/>)"
     R"(</Profiles></Company></Printer></Device>)",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Company name="Acme"><Profiles><Profile name="x"/>)"
     R"(</Profiles></Company><Company name="Orvo"><Profiles>)" +
         kCopyB1 + kCopyB2 + "</Profiles></Company></Printer>" + kVirtual + "</Device>"},
    {"ExistingOrvoGetsOnlyWhatItLacks",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Company name="Acme"/><Company name="Orvo"><Profiles>)"
     R"(<Profile name="b2_default"><Slice exposure="5"/></Profile></Profiles></Company></Printer></Device>)",
     R"(<Device type="M"><Printer sn="p" alias="Mine"><Company name="Acme"/><Company name="Orvo"><Profiles>)"
     R"(<Profile name="b2_default"><Slice exposure="5"/></Profile>)" +
         kCopyB1 + "</Profiles></Company></Printer>" + kVirtual + "</Device>"},
    {"VirtualPrinterKnownByAlias",
     R"(<Device type="M"><Printer sn="x" alias="Virtual Printer"><Company name="Orvo"/></Printer></Device>)",
     R"(<Device type="M"><Printer sn="x" alias="Virtual Printer"><Company name="Orvo"><Profiles>)" + kCopyB1 +
         kCopyB2 + "</Profiles></Company></Printer></Device>"},
    {"VirtualPrinterKnownBySerial",
     R"(<Device type="M"><Printer sn="vm" alias="Renamed"><Company name="Orvo"><Profiles>)" + kCopyB1 + kCopyB2 +
         "</Profiles></Company></Printer></Device>",
     R"(<Device type="M"><Printer sn="vm" alias="Renamed"><Company name="Orvo"><Profiles>)" + kCopyB1 + kCopyB2 +
         "</Profiles></Company></Printer></Device>"},
    {"OtherModelsAndUnknownElementsStay", R"(<Device type="Other"><Printer sn="q"/></Device><Note a="1"/>)",
     R"(<Device type="Other"><Printer sn="q"/></Device><Note a="1"/>)"},
};

class BuiltinMerge : public ::testing::TestWithParam<MergeCase>
{
};

}  // namespace

// Checks the result of one merge and also that it is a fixed point, both with the sign in place
// and after it has been taken away.
TEST_P(BuiltinMerge, ReachesTheExpectedDocumentAndStaysThere)
{
    const MergeCase& c = GetParam();
    QDomDocument user = parse(configWithBody(c.user));
    const QDomDocument builtin = parse(kBuiltin);
    // True is expected for each row, even where no printer or profile is added, since the merge
    // still signs the root.
    EXPECT_TRUE(Merger::mergeDefaultProfiles(user, builtin));
    QDomDocument expected = parse(configWithBody(c.expected));
    // The rows leave out the sign that the merge puts on the root, so it is added to the expected
    // document here.
    expected.documentElement().setAttribute(QStringLiteral("sign"), QStringLiteral("1"));
    EXPECT_EQ(canonical(user), canonical(expected));

    // Signed: left alone. With the sign removed by hand: the same document again.
    const QByteArray once = Format::toBytes(user);
    // The sign="1" attribute alone makes the merge return false; the document's content does not
    // have to be compared with the catalogue.
    EXPECT_FALSE(Merger::mergeDefaultProfiles(user, builtin));
    // Without the sign the whole merge runs again, now over its own output, and has to recognize
    // every profile and printer it added before.
    user.documentElement().removeAttribute(QStringLiteral("sign"));
    EXPECT_TRUE(Merger::mergeDefaultProfiles(user, builtin));
    // This compares raw bytes, not the canonical form, so a change in element order or layout
    // would show up too.
    EXPECT_EQ(Format::toBytes(user), once);
}

// ValuesIn copies the rows while static objects are being initialized, so this has to come after
// the table in the same source file.
INSTANTIATE_TEST_SUITE_P(Rows, BuiltinMerge, ::testing::ValuesIn(kBuiltinCases), rowName<MergeCase>);

namespace {

// ---- downloaded configuration ----

QByteArray download(const QByteArray& version)
{
    // The three profiles differ in their version: n1_default has 1.2, o1_default has 1.1 and
    // u1_default has none. That lets a row tell which of them a merge picked. The second Device
    // has no printers, to cover a model for which the download offers nothing.
    return R"(<Devices version=")" + version +
           R"("><Device type="TOLK S"><Printer sn="dv" ip="127.0.0.1" alias="Virtual Printer">)"
           R"(<Company name="Orvo"><Profiles>)"
           R"(<Profile name="n1_default" version="1.2"><Slice exposure="1"/><Resin currency="USD"/></Profile>)"
           R"(<Profile name="o1_default" version="1.1" visiable="0"><Slice exposure="2"/></Profile>)"
           R"(<Profile name="u1_default"><Slice exposure="3"/></Profile>)"
           R"(</Profiles></Company></Printer></Device><Device type="Empty"/></Devices>)";
}

// The Whole constants are the downloaded profiles exactly as they stand, with version, visiable
// and Resin.
const QByteArray kN1Whole =
    R"(<Profile name="n1_default" version="1.2"><Slice exposure="1"/><Resin currency="USD"/></Profile>)";
const QByteArray kO1Whole = R"(<Profile name="o1_default" version="1.1" visiable="0"><Slice exposure="2"/></Profile>)";
const QByteArray kU1Whole = R"(<Profile name="u1_default"><Slice exposure="3"/></Profile>)";
// The form a profile takes when it is added for its version: the version attribute and Resin are
// gone and visiable="1" is set.
const QByteArray kN1Copy = R"(<Profile name="n1_default" visiable="1"><Slice exposure="1"/></Profile>)";

// Builds a complete file because these rows need their own root attributes. versionAttr is pasted
// directly behind the tag name, so it must begin with a space or be empty.
QByteArray userFile(const QByteArray& versionAttr, const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices" + versionAttr + ">" + body + "</Devices>";
}

// One device with one printer. Other manufacturers go in front of Orvo, which is where the merge
// is expected to leave them.
QByteArray tolkS(const QByteArray& orvoProfiles, const QByteArray& otherCompanies = QByteArray())
{
    return R"(<Device type="TOLK S"><Printer sn="p" alias="Mine">)" + otherCompanies +
           R"(<Company name="Orvo"><Profiles>)" + orvoProfiles + "</Profiles></Company></Printer></Device>";
}

// One row of the download table. Unlike MergeCase, user and expected are whole files, since the
// version on the root decides what is merged.
struct ImportCase
{
    const char* name;
    QByteArray downloadedVersion;
    QByteArray user;
    QByteArray expected;  // empty: nothing changes
};

void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

// A list as found in a 1.0 file. In the upgrade rows the two names ending in _default are replaced
// by the downloaded profiles, and "own" survives behind them.
const QByteArray kOld10List = R"(<Profile name="Graphy S-100M(Gray) 0.05_default"/><Profile name="own"/>)"
                              R"(<Profile name="old_default"/>)";

// With a 1.1 file and a 1.2 download, just n1_default is added; u1_default has no version and is
// left out. A file without a version takes each missing profile: n1_default as a copy, u1_default
// whole. An upgrade from 1.0 to 1.1 does not go on to a merge, so in the row whose list is not the
// old one o1_default stays absent although its version is 1.1, and only the root version moves.
const ImportCase kImportCases[] = {
    {"AddsTheProfilesOfTheNewVersion", "1.2", userFile(R"( version="1.1")", tolkS(kO1Whole)),
     userFile(R"( version="1.2")", tolkS(kO1Whole + kN1Copy))},
    {"NamesAlreadyPresentAreNotAddedAgain", "1.2", userFile(R"( version="1.1")", tolkS(kN1Copy)),
     userFile(R"( version="1.2")", tolkS(kN1Copy))},
    {"VersionsCompareAsNumbers", "1.10", userFile(R"( version="1.9")", tolkS("")),
     userFile(R"( version="1.10")", tolkS(""))},
    {"OlderDownloadNeverSetsTheFileBack", "1.9", userFile(R"( version="1.10")", tolkS("")), ""},
    {"SameVersionChangesNothing", "1.2", userFile(R"( version="1.2.0")", tolkS("")), ""},
    {"NonNumericDownloadIsNotMerged", "1.2-beta", userFile(R"( version="1.1")", tolkS("")), ""},
    {"NonNumericUserVersionIsNotMerged", "1.2", userFile(R"( version="x")", tolkS("")), ""},
    {"UpgradeReplacesOnlyBuiltinEntriesThenMerges", "1.2", userFile(R"( version="1.0")", tolkS(kOld10List)),
     userFile(R"( version="1.2")",
              tolkS(kN1Whole + kO1Whole + kU1Whole + R"(<Profile name="own"/>)"))},
    {"UpgradeStopsAtItsOwnVersion", "1.1", userFile(R"( version="1.0")", tolkS(kOld10List)),
     userFile(R"( version="1.1")", tolkS(kN1Whole + kO1Whole + kU1Whole + R"(<Profile name="own"/>)"))},
    {"UpgradeLeavesListsThatAreNotTheOldOne", "1.1", userFile(R"( version="1.0")", tolkS(kU1Whole)),
     userFile(R"( version="1.1")", tolkS(kU1Whole))},
    {"NeverMergedFileTakesEveryMissingProfileWhole", "1.2", userFile("", tolkS(kO1Whole)),
     userFile(R"( version="1.2")", tolkS(kO1Whole + kN1Copy + kU1Whole))},
    {"DeviceWithoutPrintersGetsTheDownloadedPrinter", "1.2",
     userFile(R"( version="1.1")", R"(<Device type="TOLK S"/><Device type="Empty"/>)"),
     userFile(R"( version="1.2")",
              R"(<Device type="TOLK S"><Printer sn="dv" ip="127.0.0.1" alias="Virtual Printer">)"
              R"(<Company name="Orvo"><Profiles>)"
              R"(<Profile name="n1_default" visiable="1"><Slice exposure="1"/></Profile>)"
              R"(<Profile name="o1_default" visiable="1"><Slice exposure="2"/></Profile>)"
              R"(<Profile name="u1_default" visiable="1"><Slice exposure="3"/></Profile>)"
              R"(</Profiles></Company></Printer></Device><Device type="Empty"/>)")},
    {"UsersOwnManufacturersStay", "1.2",
     userFile(R"( version="1.1")", tolkS("", R"(<Company name="Acme"><Profiles><Profile name="a"/></Profiles></Company>)")),
     userFile(R"( version="1.2")",
              tolkS(kN1Copy, R"(<Company name="Acme"><Profiles><Profile name="a"/></Profiles></Company>)"))},
};

class DownloadMerge : public ::testing::TestWithParam<ImportCase>
{
};

}  // namespace

// One call has to do all the work, including an upgrade followed by a merge. A second call must
// then find nothing to do.
TEST_P(DownloadMerge, ReachesTheExpectedDocumentInOneCall)
{
    const ImportCase& c = GetParam();
    QDomDocument user = parse(c.user);
    const QDomDocument downloaded = parse(download(c.downloadedVersion));
    const QByteArray before = Format::toBytes(user);
    // An empty expected document doubles as the expected return value: the import reports true
    // exactly for the rows that change the file.
    EXPECT_EQ(Merger::importNewConfig(user, downloaded), !c.expected.isEmpty());
    if (c.expected.isEmpty()) {
        // A refused download must leave the document byte for byte as it was, including its
        // version attribute.
        EXPECT_EQ(Format::toBytes(user), before);
        return;
    }
    EXPECT_EQ(canonical(user), canonical(parse(c.expected)));
    const QByteArray once = Format::toBytes(user);
    // The first call raised the root version to that of the download, so the same download now
    // counts as already merged.
    EXPECT_FALSE(Merger::importNewConfig(user, downloaded));
    EXPECT_EQ(Format::toBytes(user), once);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadMerge, ::testing::ValuesIn(kImportCases), rowName<ImportCase>);

TEST(PrinterConfigMerge, VersionOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        // The exact value is compared, so compareVersions has to return -1, 0 or 1 and not just a
        // number of the right sign.
        int order;
    };
    // Parts compare as whole numbers from the left: 1.9 is below 1.10 because 9 < 10, and 2 is
    // above 1.99 because the first part decides. An absent part counts as 0, which makes 1.2 equal
    // to 1.2.0.
    for (const Case& c : {Case{"1.9", "1.10", -1}, Case{"1.1", "1.10", -1}, Case{"1.10", "1.9", 1},
                          Case{"1.2", "1.2.0", 0}, Case{"2", "1.99", 1}}) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = Merger::parseVersion(QString::fromLatin1(c.a));
        const auto b = Merger::parseVersion(QString::fromLatin1(c.b));
        // Both results are dereferenced next, so the test has to stop here if either version was
        // not parsed.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(Merger::compareVersions(*a, *b), c.order);
    }
    // QString::toInt would accept a plus sign and surrounding spaces, and QChar::isDigit accepts
    // the fullwidth 1 in the last entry, so the parser needs stricter checks than these. That
    // entry is also why the texts are read as UTF-8 and not as Latin-1.
    for (const char* bad : {"", "1.", ".1", "1..2", "1.x", "+1.2", " 1.2", "1.2 ", "１.2"})
        EXPECT_FALSE(Merger::parseVersion(QString::fromUtf8(bad))) << bad;
}

namespace {

// Runs the merges through the store and real files. Each test gets its own directory, so no user
// file or download carries over from one test to the next.
class StoreMerge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("merge"));
        // Constructing the store already puts a user file on disk; the tests below read it or
        // remove it without creating one first.
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
    }
    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

}  // namespace

// Uses the real catalogue, so the counts and serials below have to follow when its profiles or
// printers change.
TEST_F(StoreMerge, NewFileGetsTheWholeCatalogueOnce)
{
    ASSERT_TRUE(store->mergeDefaultProfiles());
    const QByteArray merged = readFile(store->userConfigPath());
    // Reload first, so that the getters below are checked against what reached the disk.
    store->reload();
    struct Expect
    {
        const char* model;
        const char* sn;
        int profiles;
    };
    // Each model has exactly one printer, the virtual one, and its profiles all sit under the
    // single manufacturer Orvo.
    for (const Expect& e : {Expect{"TOLK", "orvo3dtolkvirtualprinter", 22}, Expect{"TOLK S", "orvo3dtolksvirtualprinter", 2},
                            Expect{"KARDO 3 ULTRA", "orvo3dkardo3ultravirtualprinter", 21},
                            Expect{"KARDO 3R ULTRA", "orvo3dkardo3rultravirtualprinter", 2}}) {
        SCOPED_TRACE(e.model);
        const QList<OrvoPrinterProperty> printers = store->getPrinters(QString::fromLatin1(e.model));
        // Fatal on purpose, because the lines after it index the first printer.
        ASSERT_EQ(printers.size(), 1);
        EXPECT_EQ(printers[0].sn, QString::fromLatin1(e.sn));
        EXPECT_EQ(printers[0].alias, QStringLiteral("Virtual Printer"));
        EXPECT_EQ(printers[0].profiles.size(), e.profiles);
        ASSERT_EQ(printers[0].companies.size(), 1);
        EXPECT_EQ(printers[0].companies[0].name, QStringLiteral("Orvo"));
    }
    Profile p;
    ASSERT_TRUE(store->getProfileByName(QStringLiteral("TOLK"), QStringLiteral("orvo3dtolkvirtualprinter"),
                                        QStringLiteral("Graphy S-100M(Gray) 0.05_default"), p));
    EXPECT_EQ(p.currency, QStringLiteral("USD"));  // the catalogue's own profiles keep their resin
    EXPECT_EQ(p.exposure, 600);

    // Once merged, the file stays as it is; with the sign removed by hand it
    // merges to the same bytes.
    ASSERT_TRUE(store->mergeDefaultProfiles());
    // The store returned true although the file was already signed, where the merger itself
    // answers false. For the store, true means that nothing failed, not that something changed.
    EXPECT_EQ(readFile(store->userConfigPath()), merged);
    QByteArray unsigned_ = merged;
    // Makes sure the replacement below really takes the sign away. If the tag were written
    // differently, replace would do nothing and the test would pass without merging again.
    ASSERT_EQ(unsigned_.count("<Devices sign=\"1\">"), 1);
    unsigned_.replace("<Devices sign=\"1\">", "<Devices>");
    // The file is changed behind the store's back, so the next merge has to read it from disk to
    // notice that the sign is gone.
    writeFile(store->userConfigPath(), unsigned_);
    ASSERT_TRUE(store->mergeDefaultProfiles());
    EXPECT_EQ(readFile(store->userConfigPath()), merged);
}

TEST_F(StoreMerge, DownloadIsMergedFromTheFileTheDownloadWrites)
{
    ASSERT_TRUE(store->mergeDefaultProfiles());
    // With no download on disk the import reports false, unlike a download that was already
    // merged, which gives true further down.
    EXPECT_FALSE(store->importNewConfig());  // nothing downloaded yet
    // The test plays the part of the download by writing straight to the path from which the store
    // imports.
    writeFile(store->newConfigPath(), download("1.2"));
    ASSERT_TRUE(store->importNewConfig());
    store->reload();
    Profile p;
    EXPECT_TRUE(store->getProfileByName(QStringLiteral("TOLK S"), QStringLiteral("orvo3dtolksvirtualprinter"),
                                        QStringLiteral("u1_default"), p));  // never merged before: all missing
    const QByteArray once = readFile(store->userConfigPath());
    ASSERT_TRUE(store->importNewConfig());
    // The second import succeeds without touching the file, since both versions are now 1.2.
    EXPECT_EQ(readFile(store->userConfigPath()), once);

    // A damaged or oversized download changes nothing.
    writeFile(store->newConfigPath(), "<Devices version=\"9\"><Device");
    // Version 9 would be newer than the file, so the broken XML is what has to stop this import.
    EXPECT_FALSE(store->importNewConfig());
    EXPECT_EQ(readFile(store->userConfigPath()), once);
}

// A save that fails must neither damage the file nor count as done: the same store object has to
// succeed on the next call.
TEST_F(StoreMerge, FailedSaveKeepsTheFileAndIsRepeatedLater)
{
    const QByteArray before = readFile(store->userConfigPath());
    {
        // The limit applies inside this block only. It has to be gone before the retry, which
        // writes the full catalogue.
        FileSizeLimit limit(512);
        EXPECT_FALSE(store->mergeDefaultProfiles());
    }
    EXPECT_EQ(readFile(store->userConfigPath()), before);
    EXPECT_TRUE(store->mergeDefaultProfiles());
    // Shows that the retry really wrote the merged file and did not just report success.
    EXPECT_NE(readFile(store->userConfigPath()), before);
}

TEST(PrinterConfigMerge, OddDocumentsMergeOnceAndStay)
{
    // Shapes a hand-edited or foreign file may have; each must merge without
    // harm and reach its fixed point in one call.
    const QByteArray users[] = {
        "<Devices/>",
        R"(<Devices><Device/><Device type=""><Printer/></Device><!-- c --><Device type="TOLK S">text</Device></Devices>)",
        R"(<Devices version="1.0"><Device type="TOLK S"><Printer sn="a"><Company/><Company name="Orvo"/></Printer>)"
        R"(<Printer sn="b"><Profiles><Note/><Profile/></Profiles></Printer></Device></Devices>)",
        R"(<Devices><Device type="TOLK S"><Printer sn="a"><Profiles/><Company name="Orvo"><Profiles>)"
        R"(<Profile name="x"/></Profiles></Company></Printer></Device><Device type="TOLK S"/></Devices>)",
    };
    // The second download mixes the two layouts, repeats the TOLK S device and lists profile y
    // twice, so duplicates within the download are covered as well.
    const QByteArray downloads[] = {
        R"(<Devices version="1.2"/>)",
        R"(<Devices version="1.2"><Device type="TOLK S"><Printer sn="d"><Profiles><Profile name="x" version="1.2"/>)"
        R"(</Profiles></Printer></Device><Device type="TOLK S"><Printer sn="e"><Company name="Orvo"><Profiles>)"
        R"(<Profile name="y" version="1.2"/><Profile name="y" version="1.2"/></Profiles></Company></Printer></Device>)"
        R"(</Devices>)",
        // The version that selects the one-time upgrade of old files.
        R"(<Devices version="1.0"><Device type="TOLK S"><Printer sn="d"><Company name="Orvo"><Profiles>)"
        R"(<Profile name="z_default" version="1.0"/></Profiles></Company></Printer></Device></Devices>)",
    };
    // The small catalogue is moved to the model that the documents above use, as its device would
    // otherwise match none of them. The replacement works on a copy because kBuiltin is shared and
    // const.
    const QDomDocument builtin = parse(QByteArray(kBuiltin).replace("type=\"M\"", "type=\"TOLK S\""));
    for (const QByteArray& u : users) {
        for (const QByteArray& d : downloads) {
            SCOPED_TRACE(u.toStdString() + " + " + d.toStdString());
            QDomDocument user = parse(u);
            const QDomDocument downloaded = parse(d);
            // The results of this first round are not checked; what counts is the state after it.
            Merger::mergeDefaultProfiles(user, builtin);
            Merger::importNewConfig(user, downloaded);
            const QByteArray once = Format::toBytes(user);
            QDomDocument reread;
            // Whatever the odd input was, the merged text must still be well-formed XML.
            ASSERT_TRUE(reread.setContent(once));
            EXPECT_FALSE(Merger::mergeDefaultProfiles(user, builtin));
            EXPECT_FALSE(Merger::importNewConfig(user, downloaded));
            EXPECT_EQ(Format::toBytes(user), once);
            // Repeats the built-in merge on a document that now also holds imported entries. It
            // may add back the sign but nothing else.
            user.documentElement().removeAttribute(QStringLiteral("sign"));
            Merger::mergeDefaultProfiles(user, builtin);
            EXPECT_EQ(Format::toBytes(user), once);
        }
    }
}

TEST_F(StoreMerge, MissingUserFileIsNotCreated)
{
    // The store created this file when it was constructed, so a failed removal would mean that the
    // premise of the test is wrong.
    ASSERT_TRUE(QFile::remove(store->userConfigPath()));
    // A valid download is supplied so that the absent user file is the one reason left for the
    // import to fail.
    writeFile(store->newConfigPath(), download("1.2"));
    EXPECT_FALSE(store->mergeDefaultProfiles());
    EXPECT_FALSE(store->importNewConfig());
    EXPECT_FALSE(QFile::exists(store->userConfigPath()));
}
