/*
 * Checks the printer configuration store against real files in temporary folders. Constructing a
 * manager runs the whole start: it reads the user's file, creates or completes it from the
 * built-in catalogue, backs up what it cannot parse and reports trouble through a listener. The
 * StoreStart tests prepare the folder first, start the store and then examine files, warnings and
 * loaded printers. The StoreLookup tests begin with a prepared user file and query the loaded
 * data, including views that stay empty until they are asked for. The last tests need no store and
 * cover profile comparison and the plain records.
 */
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterConfigParser.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace PrinterTest;

namespace {

// Sorted as the catalogue's keys sort, by character code: the space in "KARDO 3 ULTRA" comes
// before the R in "KARDO 3R ULTRA", and "TOLK" comes before its longer form "TOLK S". New user
// files list their devices in this order, so a new catalogue model must be inserted at its sorted
// place.
const QStringList kModelsInKeyOrder = {"KARDO 3 ULTRA", "KARDO 3R ULTRA", "TOLK", "TOLK S"};

// Parses the file on its own, without the store, and lists the type of each direct child of the
// root in document order. A file that cannot be opened or parsed gives an empty list, so comparing
// with a non-empty list also proves that the file is well-formed.
QStringList deviceTypes(const QString& path)
{
    QDomDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return {};
    QStringList types;
    for (QDomElement d = doc.documentElement().firstChildElement(); !d.isNull(); d = d.nextSiblingElement())
        types.append(d.attribute(QStringLiteral("type")));
    return types;
}

// Gives each test an empty folder and a listener. The listener is not cleared between starts, so
// its warnings add up when a test starts the store more than once.
class StoreStart : public ::testing::Test
{
protected:
    void SetUp() override { dir = TestEnvironment::makeTempDir(QStringLiteral("store")); }
    // Each call builds a new manager on the same folder, which stands for another program start.
    // The folder has to be prepared beforehand, because the constructor does the loading.
    std::unique_ptr<OrvoPrinterConfigManager> start()
    {
        return std::make_unique<OrvoPrinterConfigManager>(dir, &listener);
    }
    QString userFile() const { return dir + QStringLiteral("/PrinterConfig.xml"); }

    QString dir;
    RecordingConfigListener listener;
};

}  // namespace

TEST_F(StoreStart, FirstStartCreatesTheUserFileFromTheCatalogue)
{
    QDir(dir).removeRecursively();  // the folder itself is created too
    const auto store = start();
    EXPECT_TRUE(listener.warnings.isEmpty());
    EXPECT_TRUE(backupFiles(dir).isEmpty());  // nothing to back up at first start

    // The new file holds the catalogue's devices but no printers. The catalogue has virtual
    // printers of its own, and these stay in the store's default list instead of being copied to
    // the user.
    const QByteArray text = readFile(userFile());
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices>\n    <Device "));
    EXPECT_EQ(deviceTypes(userFile()), kModelsInKeyOrder);
    EXPECT_TRUE(text.contains("pixel_size=\"50.000\""));
    EXPECT_TRUE(text.contains("rotation=\"false\""));
    EXPECT_FALSE(text.contains("<Printer"));
    EXPECT_TRUE(store->userPrinters().isEmpty());
    EXPECT_EQ(store->defaultPrinters().uniqueKeys(), kModelsInKeyOrder);
}

// A file with nothing but white space counts as empty: there is nothing to lose, so it is replaced
// without a backup or a warning.
TEST_F(StoreStart, EmptyUserFileIsReplacedWithoutBackup)
{
    writeFile(userFile(), "  \n");
    const auto store = start();
    EXPECT_TRUE(listener.warnings.isEmpty());
    EXPECT_TRUE(backupFiles(dir).isEmpty());
    EXPECT_EQ(deviceTypes(userFile()), kModelsInKeyOrder);
}

TEST_F(StoreStart, DamagedFileIsKeptUnderANewBackupNameAndTheUserIsTold)
{
    const QByteArray first = "<Devices><Device type=\"TOLK\"><Printer sn=\"mine\" alias=\"Desk\"";
    writeFile(userFile(), first);
    auto store = start();
    QStringList backups = backupFiles(dir);
    // Fatal, because the next lines index the first backup.
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readFile(dir + QLatin1Char('/') + backups[0]), first);
    ASSERT_EQ(listener.warnings.size(), 1);
    // The warning must name the backup file, so that the user can find the old contents again; the
    // store also keeps the same warnings for later queries.
    EXPECT_TRUE(listener.warnings[0].contains(backups[0])) << listener.warnings[0].toStdString();
    EXPECT_EQ(store->startupWarnings(), listener.warnings);
    EXPECT_EQ(deviceTypes(userFile()), kModelsInKeyOrder);
    EXPECT_TRUE(store->hasDeviceType(QStringLiteral("TOLK")));

    // A second damaged file never replaces the first backup.
    const QByteArray second = "<Devices><oops";
    writeFile(userFile(), second);
    // The new manager is built before the assignment destroys the old one, so two of them exist on
    // this folder for a moment.
    store = start();
    backups = backupFiles(dir);
    ASSERT_EQ(backups.size(), 2);
    QList<QByteArray> contents;
    for (const QString& b : backups)
        contents.append(readFile(dir + QLatin1Char('/') + b));
    EXPECT_TRUE(contents.contains(first));
    EXPECT_TRUE(contents.contains(second));
}

TEST_F(StoreStart, MissingDevicesAreAppendedAndPrintersKept)
{
    writeFile(userFile(), configWithBody("<Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" "
                                         "pixel_size=\"50.000\"><Printer sn=\"mine\" alias=\"Desk\"/></Device>"
                                         "<Device type=\"Custom\"/>"));
    const auto store = start();
    EXPECT_TRUE(listener.warnings.isEmpty());
    // The user's devices keep their places, including the type the catalogue does not know. The
    // three absent models follow in key order.
    EXPECT_EQ(deviceTypes(userFile()),
              (QStringList{"TOLK", "Custom", "KARDO 3 ULTRA", "KARDO 3R ULTRA", "TOLK S"}));
    EXPECT_EQ(store->getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("mine")).alias,
              QStringLiteral("Desk"));

    // A file holding every model is left byte for byte as it is.
    const QByteArray complete = readFile(userFile()) + "<!-- kept -->";
    // A comment behind the root element is legal XML, so the file still parses. It also makes the
    // bytes differ from what the store wrote itself, so that a needless rewrite would be noticed.
    writeFile(userFile(), complete);
    const auto again = start();
    EXPECT_EQ(readFile(userFile()), complete);
}

TEST_F(StoreStart, FileThatCannotBeCompletedStillLoadsTheUsersPrinters)
{
    // Readable but not writable, and lacking catalogue models: the user's
    // printers and profiles must not vanish for the run.
    const QByteArray mine = configWithBody(
        "<Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50.000\">"
        "<Printer ip=\"10.0.0.2\" sn=\"mine\" alias=\"Desk\"><Company name=\"Acme\"><Profiles>" +
        profileXml("fast", "exposure=\"1000\"") + "</Profiles></Company></Printer></Device>");
    writeFile(userFile(), mine);
    // Declared outside the block so that the store outlives the limit, which is in force just
    // during the start. The file lacks three catalogue models, so the start has a reason to write
    // and runs into the limit.
    std::unique_ptr<OrvoPrinterConfigManager> store;
    {
        FileSizeLimit readOnly(16);
        store = start();
    }
    // The failed completion is reported once and the original bytes stay. The loaded data must
    // come from that file, which the alias and the exposure of 1000 prove.
    EXPECT_EQ(listener.warnings.size(), 1);
    EXPECT_EQ(readFile(userFile()), mine);
    const OrvoPrinterProperty p = store->getPrinterPropertyBySn(QStringLiteral("TOLK"), QStringLiteral("mine"));
    EXPECT_EQ(p.alias, QStringLiteral("Desk"));
    ASSERT_EQ(p.profiles.size(), 1);
    EXPECT_EQ(p.profiles[0].exposure, 1000);
}

TEST_F(StoreStart, UnusableFolderStillLoadsTheCatalogueAndWarns)
{
    // A regular file where the folder should be: unusable even for root.
    const QString blocked = dir + QStringLiteral("/blocked");
    writeFile(blocked, "x");
    // Built directly instead of through start(), because the folder lies below a regular file and
    // so can never be created.
    OrvoPrinterConfigManager store(blocked + QStringLiteral("/Settings"), &listener);
    ASSERT_EQ(listener.warnings.size(), 1);
    EXPECT_TRUE(store.userPrinters().isEmpty());
    EXPECT_TRUE(store.hasDeviceType(QStringLiteral("TOLK")));
    // The area comes from the catalogue: 3840 pixels of 50 micrometres are 192 mm, 2400 are 120
    // mm, and z is taken as it is.
    EXPECT_EQ(store.getPrinterProperty(QStringLiteral("TOLK")).buildArea(), QVector3D(192, 120, 180));
}

TEST_F(StoreStart, UnparsableFileThatCannotBeMovedIsLeftAlone)
{
    // The user file is a folder: it cannot be read as a file nor replaced.
    QDir().mkpath(userFile());
    // The start must not give up here: it warns once, leaves the folder in place and goes on with
    // an empty user list and the built-in catalogue.
    const auto store = start();
    EXPECT_EQ(listener.warnings.size(), 1);
    EXPECT_TRUE(QFileInfo(userFile()).isDir());
    EXPECT_TRUE(store->userPrinters().isEmpty());
    EXPECT_TRUE(store->hasDeviceType(QStringLiteral("TOLK S")));
}

namespace {

// A user file with two TOLK printers, one KARDO printer and downloaded profiles.
const QByteArray kUserBody =
    "<Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50.000\">"
    "  <Printer ip=\"1.1.1.1\" sn=\"T1\" alias=\"Desk\">"
    "    <Company name=\"Acme\"><Profiles>"
    + profileXml("fast", "exposure=\"1000\"") + profileXml("fine", "exposure=\"2000\"") +
    "    </Profiles></Company>"
    "    <Company name=\"Old\" is_del=\"1\"><Profiles>" + profileXml("old", "") + "</Profiles></Company>"
    "    <Company name=\"Beta\" is_del=\"0\"><Profiles>" + profileXml("beta", "exposure=\"3000\"") +
    "</Profiles></Company>"
    "  </Printer>"
    "  <Printer ip=\"2.2.2.2\" sn=\"T2\" alias=\"Desk\">"
    "    <Company name=\"Acme\"><Profiles>" + profileXml("fast", "exposure=\"1111\"") + "</Profiles></Company>"
    "  </Printer>"
    "</Device>"
    "<Device type=\"KARDO 3 ULTRA\" width=\"3840\" height=\"2400\" z=\"200\" pixel_size=\"50.000\">"
    "  <Printer sn=\"K1\" alias=\"Lab\"><Company name=\"Acme\"><Profiles>" + profileXml("k", "") +
    "</Profiles></Company></Printer>"
    "</Device>";

// Starts the store on a folder in which both files have the same body, so the expected values do
// not depend on which file a view is read from. The listener is null, which the manager has to
// accept.
class StoreLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("lookup"));
        writeFile(dir + QStringLiteral("/PrinterConfig.xml"), configWithBody(kUserBody));
        writeFile(dir + QStringLiteral("/PrinterConfigNew2023.xml"), configWithBody(kUserBody));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
    }
    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

}  // namespace

TEST_F(StoreLookup, ByModelSerialAndManufacturer)
{
    const QString tolk = QStringLiteral("TOLK");
    const QString kardo = QStringLiteral("KARDO 3 ULTRA");

    // Each row boils its answer down to one string, so that different return types share a table;
    // flags appear as 1 or 0. The lambdas capture by reference and run in the loop below, while
    // the locals still exist.
    struct Case
    {
        const char* what;
        std::function<QString()> result;
        QString expected;
    };
    // "2T2" means two printers with T2 in front, although T2 stands second in the file. Both carry
    // the alias Desk, and T2 comes back as "Desk1" to keep them apart. The company lookup is empty
    // here because no filtered view has been loaded yet.
    const std::vector<Case> cases = {
        {"printers newest first", [&] { return QString::number(store->getPrinters(tolk).size()) +
                                               store->getPrinters(tolk).first().sn; }, "2T2"},
        {"unique aliases", [&] { return store->getPrinters(tolk)[0].alias; }, "Desk1"},
        {"unknown model has no printers", [&] { return QString::number(store->getPrinters("X").size()); }, "0"},
        {"by serial", [&] { return store->getPrinterPropertyBySn(tolk, "T1").ip; }, "1.1.1.1"},
        {"by serial, first company's profiles",
         [&] { return QString::number(store->getPrinterPropertyBySn(tolk, "T1").profiles.size()); }, "2"},
        {"serial of another model", [&] { return store->getPrinterPropertyBySn(kardo, "T1").sn; }, ""},
        {"company needs a filtered view",
         [&] { return store->getCompanyPrinterProperty(tolk, "T1", "Acme").sn; }, ""},
        {"listed companies skip deleted ones", [&] {
             // Old is marked with is_del 1 and drops out. Acme has no such attribute and shows an
             // empty mark, whereas Beta keeps its explicit 0, hence "Acme:,Beta:0".
             QStringList names;
             for (const CompanyEntry& c : store->getPrinterPropertyBySn(tolk, "T1").companies)
                 names.append(c.name + QLatin1Char(':') + c.isDel);
             return names.join(QLatin1Char(','));
         }, "Acme:,Beta:0"},
        {"findCompany", [&] {
             // The entry starts with recognisable contents, so the result shows whether
             // findCompany has overwritten both fields.
             CompanyEntry e{"untouched", "x"};
             const bool found = store->findCompany(tolk, "T1", "Beta", e);
             return QString::number(found) + e.name + e.isDel;
         }, "1Beta0"},
        {"findCompany of a deleted one", [&] {
             // A deleted company counts as not found, and the entry passed in must then stay as it
             // was.
             CompanyEntry e{"untouched", "x"};
             const bool found = store->findCompany(tolk, "T1", "Old", e);
             return QString::number(found) + e.name;
         }, "0untouched"},
        {"profile by name per serial", [&] {
             // Both printers have a profile called "fast", with exposures 1000 and 1111; getting
             // 1111 proves that the serial decides.
             Profile p;
             store->getProfileByName(tolk, "T2", "fast", p);
             return QString::number(p.exposure);
         }, "1111"},
        {"profile missing", [&] {
             // "fine" exists under T1 but not under T2, so the search must not spill over to
             // another printer of the same model.
             Profile p;
             return QString::number(store->getProfileByName(tolk, "T2", "fine", p));
         }, "0"},
        {"user device types", [&] {
             // At start TOLK S was added to the user's file as a device without printers. It still
             // does not count as a user device type, so a device entry alone is not enough.
             return QString::number(store->hasUserDeviceType(tolk)) +
                    QString::number(store->hasUserDeviceType("TOLK S"));
         }, "10"},
        {"catalogue printers", [&] {
             // This lookup asks the catalogue: the virtual printer's serial is found, the user's
             // T1 is not.
             return QString::number(store->hasPrinter(tolk, "orvo3dtolkvirtualprinter")) +
                    QString::number(store->hasPrinter(tolk, "T1"));
         }, "10"},
        {"catalogue profiles by name (none at the top level)", [&] {
             Profile p;
             return QString::number(store->getDefaultProfileByName(tolk, "", "oSG Clear 0.1_default", p));
         }, "0"},
        {"catalogue models", [&] {
             // Model names are compared case-sensitively, and an empty name is not a model.
             return QString::number(store->hasDeviceType("TOLK S")) + QString::number(store->hasDeviceType("tolk")) +
                    QString::number(store->hasDeviceType(""));
         }, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result(), c.expected);
    }
}

TEST_F(StoreLookup, UnknownModelGivesAnEmptyProperty)
{
    // Apart from being unknown, these names sort before, between and after the real keys: "AAA" in
    // front, "NOPE" between KARDO and TOLK, "tolk" at the end. A lookup that took the nearest key
    // without checking for equality would return a neighbour's data.
    const QStringList unknown = {"NOPE", "", "tolk", "AAA"};
    for (const QString& model : unknown) {
        SCOPED_TRACE(model.toStdString());
        const OrvoPrinterProperty p = store->getPrinterProperty(model);
        EXPECT_TRUE(p.type.isEmpty());
        EXPECT_EQ(p.buildArea(), QVector3D(0, 0, 0));
    }
    const OrvoPrinterProperty k = store->getPrinterProperty(QStringLiteral("KARDO 3R ULTRA"));
    EXPECT_EQ(k.sn, QStringLiteral("orvo3dkardo3rultravirtualprinter"));
    EXPECT_EQ(k.buildArea(), QVector3D(192, 120, 380));
}

TEST_F(StoreLookup, FilteredViewsAndReload)
{
    const QString tolk = QStringLiteral("TOLK");
    // A filtered load replaces the user's printers in memory, so the KARDO printer disappears, and
    // the company view then answers for Beta alone.
    store->reloadFiltered(tolk, QStringLiteral("T1"), QStringLiteral("Beta"));
    EXPECT_TRUE(store->getPrinters(QStringLiteral("KARDO 3 ULTRA")).isEmpty());
    const OrvoPrinterProperty beta = store->getCompanyPrinterProperty(tolk, QStringLiteral("T1"), QStringLiteral("Beta"));
    ASSERT_EQ(beta.profiles.size(), 1);
    EXPECT_EQ(beta.profiles[0].name, QStringLiteral("beta"));
    EXPECT_TRUE(store->getCompanyPrinterProperty(tolk, QStringLiteral("T1"), QStringLiteral("Acme")).sn.isEmpty());

    // A full reload brings all printers back and also empties the company view; callers must load
    // that view again afterwards.
    store->reload();
    EXPECT_EQ(store->getPrinters(QStringLiteral("KARDO 3 ULTRA")).size(), 1);
    EXPECT_TRUE(store->getCompanyPrinterProperty(tolk, QStringLiteral("T1"), QStringLiteral("Beta")).sn.isEmpty());

    // The user memory is a separate view, which stays empty until loadNewDentalConfig fills it;
    // reload() does not do so.
    EXPECT_TRUE(store->getPrinterPropertyFromUserMemory(tolk, QString(), QStringLiteral("Acme")).sn.isEmpty());
    // With an empty serial any printer of the model may match. T1 and T2 both offer Acme, and T2
    // wins with its single profile, where T1 would have given two. Asking for Beta afterwards
    // finds nothing, because the load was for Acme.
    store->loadNewDentalConfig(tolk, QString(), QStringLiteral("Acme"));
    const OrvoPrinterProperty acme = store->getPrinterPropertyFromUserMemory(tolk, QString(), QStringLiteral("Acme"));
    EXPECT_EQ(acme.sn, QStringLiteral("T2"));  // newest first
    EXPECT_EQ(acme.profiles.size(), 1);
    EXPECT_TRUE(store->getPrinterPropertyFromUserMemory(tolk, QString(), QStringLiteral("Beta")).sn.isEmpty());
    // The downloaded view selects by name, deletion marks aside.
    store->loadNewDentalConfig(tolk, QString(), QStringLiteral("Old"));
    // Company Old exists under T1 alone, so T1 is found even though T2 comes first in the order.
    EXPECT_EQ(store->getPrinterPropertyFromUserMemory(tolk, QString(), QStringLiteral("Old")).sn, QStringLiteral("T1"));
}

TEST_F(StoreLookup, DefaultProfileIsTheFirstBuiltinProfile)
{
    // Density and currency are filled in beforehand to show that getDefaultProfile leaves them
    // alone while it sets name, layers, exposure and the rest. What the caller passes in therefore
    // matters.
    Profile p;
    p.density = 7.0f;
    p.currency = QStringLiteral("kept");
    ASSERT_TRUE(store->getDefaultProfile(QStringLiteral("TOLK"), p));
    EXPECT_EQ(p.name, QStringLiteral("Graphy S-100M(Gray) 0.05_default"));
    EXPECT_DOUBLE_EQ(p.thickness, 0.05);
    EXPECT_EQ(p.exposure, 600);
    EXPECT_EQ(p.bottomLayers, 6);
    EXPECT_FLOAT_EQ(p.speedBottom, 800.0f);
    EXPECT_FLOAT_EQ(p.offsetX, 1.002f);
    EXPECT_FLOAT_EQ(p.offsetZ, 1.0f);  // a new profile never gets a Z factor of 0
    EXPECT_FLOAT_EQ(p.density, 7.0f);
    EXPECT_EQ(p.currency, QStringLiteral("kept"));

    Profile k;
    ASSERT_TRUE(store->getDefaultProfile(QStringLiteral("KARDO 3 ULTRA"), k));
    EXPECT_EQ(k.name, QStringLiteral("oDENTAL Aligner 0.1_default"));
    // An unknown model must return false instead of falling back to another model's profile.
    EXPECT_FALSE(store->getDefaultProfile(QStringLiteral("NOPE"), k));
}

TEST(PrinterConfigManager, IsSameProfileIsSymmetricWithTolerance)
{
    // Both speeds are 1500 so that the rows can edit either one away from that value. Fields not
    // set here keep their defaults, mostly 0, which also tests the comparison against zero.
    Profile base;
    base.thickness = 0.05;
    base.exposure = 800;
    base.speed = 1500.0f;
    base.speedBottom = 1500.0f;
    base.height = 8.0f;
    base.offsetX = 1.002f;
    base.offsetZ = 1.0f;
    base.ledPower = 100;

    struct Case
    {
        const char* what;
        std::function<void(Profile&)> change;
        bool same;
    };
    // The tolerance covers noise, not edits: 1500.0001f is one float step above 1500 and
    // 0.0500000001 is 1e-10 off, and both count as equal, while an offset of 1.004 against 1.002
    // does not. The infinite rows matter because a tolerance scaled by the larger value would
    // itself become infinite and let anything match. A new field that should affect equality needs
    // its own row.
    const std::vector<Case> cases = {
        {"identical", [](Profile&) {}, true},
        {"name, density, price, currency, visibility and cooldown point are ignored",
         [](Profile& p) {
             p.name = "other";
             p.density = 2;
             p.price = 3;
             p.currency = "EUR";
             p.visiable = true;
             p.cooldownPoint = 4;
             p.deviceType = "TOLK";
         },
         true},
        {"speed edited away from 1500", [](Profile& p) { p.speed = 1000.0f; }, false},
        {"bottom speed edited away from 1500", [](Profile& p) { p.speedBottom = 900.0f; }, false},
        {"speed within rounding noise", [](Profile& p) { p.speed = 1500.0001f; }, true},
        {"thickness within rounding noise", [](Profile& p) { p.thickness = 0.0500000001; }, true},
        {"thickness", [](Profile& p) { p.thickness = 0.1; }, false},
        {"bottom layers", [](Profile& p) { p.bottomLayers = 1; }, false},
        {"transition layers", [](Profile& p) { p.transitionLayers = 1; }, false},
        {"exposure", [](Profile& p) { p.exposure = 801; }, false},
        {"bottom exposure", [](Profile& p) { p.exposureBottom = 1; }, false},
        {"cooldown", [](Profile& p) { p.cooldown = 1; }, false},
        {"bottom cooldown", [](Profile& p) { p.cooldownBottom = 1; }, false},
        {"height", [](Profile& p) { p.height = 8.01f; }, false},
        {"bottom height", [](Profile& p) { p.heightBottom = 1; }, false},
        {"anti-aliasing", [](Profile& p) { p.antiAliasingLevel = 1; }, false},
        {"grey level", [](Profile& p) { p.antiAliasingGreyLevel = 1; }, false},
        {"check blur", [](Profile& p) { p.checkBlur = 1; }, false},
        {"blur", [](Profile& p) { p.blur = 1; }, false},
        {"shrink in", [](Profile& p) { p.shrinkIn = 0.1; }, false},
        {"shrink out", [](Profile& p) { p.shrinkOut = 0.1; }, false},
        {"bottom shrink in", [](Profile& p) { p.shrinkInBottom = 0.1; }, false},
        {"bottom shrink out", [](Profile& p) { p.shrinkOutBottom = 0.1; }, false},
        {"offset x", [](Profile& p) { p.offsetX = 1.004f; }, false},
        {"offset y", [](Profile& p) { p.offsetY = 1.0f; }, false},
        {"offset z", [](Profile& p) { p.offsetZ = 1.05f; }, false},
        {"led power", [](Profile& p) { p.ledPower = 85; }, false},
        {"infinite thickness", [](Profile& p) { p.thickness = std::numeric_limits<double>::infinity(); }, false},
        {"negative infinite shrink", [](Profile& p) { p.shrinkIn = -std::numeric_limits<double>::infinity(); },
         false},
        {"infinite height", [](Profile& p) { p.height = std::numeric_limits<float>::infinity(); }, false},
        {"thickness not a number", [](Profile& p) { p.thickness = std::numeric_limits<double>::quiet_NaN(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile other = base;
        c.change(other);
        // Compared in both orders, since a tolerance taken from one argument alone could give
        // different answers when the arguments are swapped.
        EXPECT_EQ(OrvoPrinterConfigManager::isSameProfile(base, other), c.same);
        EXPECT_EQ(OrvoPrinterConfigManager::isSameProfile(other, base), c.same);
    }
}

TEST(PrinterRecords, ValueSemanticsAndBuildArea)
{
    // A default-constructed record must have zero dimensions, because lookups of unknown models
    // return one and callers may ask for its area.
    OrvoPrinterProperty empty;
    EXPECT_EQ(empty.buildArea(), QVector3D(0, 0, 0));
    EXPECT_FALSE(empty.company.has_value());

    OrvoPrinterProperty small;
    small.width = 2560;
    small.height = 1440;
    small.pixelSize = 47.25f;
    small.z = 150;
    // Pixels times pixel size in micrometres, divided by 1000: 2560 * 47.25 gives 120.96 mm and
    // 1440 * 47.25 gives 68.04 mm. The small tolerance allows for float arithmetic.
    const QVector3D area = small.buildArea();
    EXPECT_NEAR(area.x(), 120.96f, 1e-3);
    EXPECT_NEAR(area.y(), 68.04f, 1e-3);
    EXPECT_FLOAT_EQ(area.z(), 150.0f);

    Profile p;
    p.deviceType = QStringLiteral("TOLK");
    p.visiableNew = true;
    p.cooldownPoint = 3;
    small.profiles.append(p);
    // Copies must be independent: appending to the copy's lists may not show in the original, even
    // if the containers share their data until the first change.
    OrvoPrinterProperty copy = small;
    copy.profiles.append(Profile());
    copy.companies.append(CompanyEntry{QStringLiteral("Acme"), QString()});
    EXPECT_EQ(small.profiles.size(), 1);
    EXPECT_TRUE(small.companies.isEmpty());
    const Profile q = copy.profiles.first();
    EXPECT_EQ(q.deviceType, QStringLiteral("TOLK"));
    EXPECT_TRUE(q.visiableNew);
    EXPECT_EQ(q.cooldownPoint, 3);

    // These are the bare defaults, not those of the XML reader, which gives an offsetZ of 1 and
    // visiable as true when the attributes are absent. Code that builds a Profile by hand has to
    // set both itself.
    const Profile defaults;
    EXPECT_FALSE(defaults.visiable);
    EXPECT_EQ(defaults.ledPower, 0);
    EXPECT_FLOAT_EQ(defaults.offsetZ, 0.0f);
}
