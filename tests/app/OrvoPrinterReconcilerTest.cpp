// A project's printer and profile against the user's printer configuration
// on a temporary folder, and the material check of print requests.
#include "app/OrvoPrinterReconciler.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "core/OrvoMessageBox.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>

namespace {

// Checks how a project's printer and profile are matched with the user's stored configuration, and
// how material names select profiles. Each fixture test starts from this XML, written to a
// temporary folder and loaded by a real configuration manager. A project is then described by
// tolk() and copied(), which repeat the stored device and profile, with one or more fields changed
// by the test. Results are judged by the returned choice, the bytes of the user file and the texts
// of the message boxes shown. The material tests need none of this and call a static function with
// plain lists.
const QByteArray kReconcileConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices>\n"
    R"(<Device type="TOLK" width="3840" height="2400" z="180" pixel_size="50.100" rotation="true">)"
    R"(<Printer ip="1.1.1.1" sn="T1" alias="Desk"><Company name="Acme"><Profiles>)"
    R"(<Profile name="Copied"><Slice thickness="0.100" bottom_layers="3" transition_layers="10" exposure="2500")"
    R"( exposure_bottom="10000" cooldown="1000" cooldown_bottom="4000" speed="120.300" speed_bottom="20.000")"
    R"( height="8.000" height_bottom="15.000" shrink_in="-0.100" shrink_out="0.200" offset_x="1.002")"
    R"( offset_y="1.004" led_power="85"/><Resin density="1.100" price="30.000" currency="EUR"/></Profile>)"
    R"(</Profiles></Company></Printer></Device>)"
    "\n</Devices>\n";

class PrinterReconciler : public ::testing::Test
{
protected:
    // The manager is built first because it supplies the path of the user file. The XML is written
    // there afterwards, so reload() is needed to make the manager take it in.
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("reconcile"));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
        QFile file(store->userConfigPath());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-prepared configuration.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kReconcileConfig);
        // Closing flushes the buffered bytes; reload() could otherwise find an incomplete file.
        file.close();
        store->reload();
        // Answers each message box with 1 instead of waiting for a user, and keeps the label texts
        // of one box as one entry, joined by a bar.
        OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
            QStringList texts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                texts << label->text();
            boxes << texts.join(QLatin1Char('|'));
            return 1;
        });
    }
    // The provider is set through a static function and captures this fixture, so it must be
    // removed before the fixture is destroyed.
    void TearDown() override { OrvoMessageBox::setAnswerProvider({}); }

    QByteArray userFile() const
    {
        QFile file(store->userConfigPath());
        // A file that cannot be opened reads as empty, so tests that look for a text in it fail
        // rather than crash.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds a new reconciler for each call, so what a second call finds comes from the store and
    // its file and not from an earlier reconciler. "Panel Co" stands for the job panel's
    // manufacturer, used when the project names none.
    std::optional<OrvoPrinterReconciler::Choice> reconcile(const OrvoPrinterProperty& printer, const Profile& profile,
                                                           const QString& manufacturer = QStringLiteral("Acme"))
    {
        OrvoPrinterReconciler reconciler(nullptr, QStringLiteral("Panel Co"), store.get());
        return reconciler.reconcile(printer, profile, manufacturer);
    }
    // Looks for the text anywhere in any box shown so far, so it does not tell which box or label
    // held it.
    bool warned(const char* text) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const QString& b) { return b.contains(QLatin1String(text)); });
    }

    // Must stay in step with the Device and Printer elements of kReconcileConfig, as the tests
    // rely on this being the stored device until they change a field.
    static OrvoPrinterProperty tolk()
    {
        OrvoPrinterProperty p;
        p.type = QStringLiteral("TOLK");
        p.width = 3840;
        p.height = 2400;
        p.z = 180;
        p.pixelSize = 50.1f;
        p.sn = QStringLiteral("T1");
        p.ip = QStringLiteral("1.1.1.1");
        p.alias = QStringLiteral("Desk");
        return p;
    }
    // The stored "Copied" as a project read it.
    static Profile copied()
    {
        // These values must agree with the stored profile: one differing setting, such as exposure
        // 3000 against 2500, is enough to have a second profile added. The XML holds no z offset,
        // and 1.0 here still counts as the same profile.
        Profile p;
        p.name = QStringLiteral("Copied");
        p.thickness = 0.1;
        p.bottomLayers = 3;
        p.transitionLayers = 10;
        p.exposure = 2500;
        p.exposureBottom = 10000;
        p.cooldown = 1000;
        p.cooldownBottom = 4000;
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
        p.density = 1.1f;
        p.price = 30.0f;
        p.currency = QStringLiteral("EUR");
        return p;
    }

    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
    QStringList boxes;
};

TEST_F(PrinterReconciler, SameDeviceAndProfileChangeNothing)
{
    const QByteArray before = userFile();
    const auto choice = reconcile(tolk(), copied());
    // The choice is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->printerType, QStringLiteral("TOLK"));
    EXPECT_EQ(choice->profileName, QStringLiteral("Copied"));
    // Comparing the whole file byte by byte also catches a rewrite that would merely reorder or
    // reformat it.
    EXPECT_EQ(userFile(), before);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(PrinterReconciler, OtherSettingsAreAddedOnceUnderAFreeName)
{
    Profile changed = copied();
    // The name stays "Copied" while a setting differs, so the name is taken and the project's
    // profile needs another one that still begins with it.
    changed.exposure = 3000;
    const auto choice = reconcile(tolk(), changed);
    ASSERT_TRUE(choice);
    EXPECT_NE(choice->profileName, QStringLiteral("Copied"));
    EXPECT_TRUE(choice->profileName.startsWith(QStringLiteral("Copied")));
    const QByteArray once = userFile();
    EXPECT_TRUE(once.contains("name=\"" + choice->profileName.toUtf8() + "\""));

    // Opened again: the copy made the first time is selected, nothing added.
    const auto again = reconcile(tolk(), changed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->profileName, choice->profileName);
    // An unchanged file shows that the second run found the added copy by its settings, although
    // the project still calls it "Copied".
    EXPECT_EQ(userFile(), once);
}

TEST_F(PrinterReconciler, UnknownTypeWarnsAndAddsThePlausibleDevice)
{
    OrvoPrinterProperty other = tolk();
    // Only the type and serial number are new. The dimensions stay at 3840 x 2400 x 180, which is
    // why the device passes as plausible and is added.
    other.type = QStringLiteral("Zeta 9");
    other.sn = QStringLiteral("Z1");
    Profile profile = copied();
    profile.name = QStringLiteral("Zeta resin");
    const auto choice = reconcile(other, profile);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(warned("Unknown Printer:Zeta 9")) << boxes.join(u'\n').toStdString();
    const QByteArray file = userFile();
    EXPECT_TRUE(file.contains("type=\"Zeta 9\""));
    EXPECT_TRUE(file.contains("name=\"Zeta resin\""));
    // Adding the new device must leave the configured one in place.
    EXPECT_TRUE(file.contains("type=\"TOLK\" width=\"3840\""));
}

TEST_F(PrinterReconciler, OtherDimensionsKeepTheConfiguredDevice)
{
    OrvoPrinterProperty wider = tolk();
    // The type is still known, so this is a conflict about one device: 1000 against the stored
    // 3840. The stored width wins, yet the project's profile is still added.
    wider.width = 1000;
    Profile profile = copied();
    profile.name = QStringLiteral("From the project");
    const auto choice = reconcile(wider, profile, QString());
    ASSERT_TRUE(choice);
    EXPECT_TRUE(warned("other dimensions")) << boxes.join(u'\n').toStdString();
    const QByteArray file = userFile();
    EXPECT_TRUE(file.contains("width=\"3840\""));
    EXPECT_FALSE(file.contains("width=\"1000\""));
    // The project names no manufacturer: the job panel's is used, made when missing.
    EXPECT_TRUE(file.contains("name=\"Panel Co\""));
    EXPECT_TRUE(file.contains("name=\"From the project\""));
}

TEST_F(PrinterReconciler, ImplausibleDeviceOrUnreadableFileAddsAndSelectsNothing)
{
    OrvoPrinterProperty broken = tolk();
    broken.type = QStringLiteral("Zeta 9");
    // A width of 0 makes the unknown device implausible: no choice comes back and the file keeps
    // its bytes.
    broken.width = 0;
    const QByteArray before = userFile();
    EXPECT_FALSE(reconcile(broken, copied()));
    EXPECT_EQ(userFile(), before);

    // WriteOnly truncates the file, leaving just a broken piece of XML. The manager is not
    // reloaded, so the reconciler itself has to notice the state of the file on disk.
    QFile file(store->userConfigPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Devices><Device");
    file.close();
    EXPECT_FALSE(reconcile(tolk(), copied()));
}

TEST_F(PrinterReconciler, AProfileWithoutANameIsNotAdded)
{
    Profile unnamed = copied();
    unnamed.name.clear();
    // Makes the settings differ from the stored ones, so the missing name is what keeps the
    // profile out. A choice is returned all the same.
    unnamed.exposure = 1;
    const QByteArray before = userFile();
    ASSERT_TRUE(reconcile(tolk(), unnamed));
    EXPECT_EQ(userFile(), before);
}

// One call of matchMaterials: the profiles on offer, the materials asked for, the profiles
// expected to be selected in order, and the last material expected to be reported.
struct MaterialCase
{
    const char* name;
    QStringList profiles;
    QStringList materials;
    QStringList selected;
    QString last;
};

void PrintTo(const MaterialCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class MaterialCheck : public ::testing::TestWithParam<MaterialCase>
{
};

TEST_P(MaterialCheck, SelectsProfilesStartingWithAMaterial)
{
    const MaterialCase& c = GetParam();
    QStringList selected;
    QString last;
    // Selections arrive through the callback, one per match, so the list records their order as
    // well. The return value must be true exactly when something was selected.
    const bool matched = OrvoPrinterReconciler::matchMaterials(
        c.profiles, c.materials, [&](const QString& name) { selected << name; }, &last);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(matched, !c.selected.isEmpty());
    EXPECT_EQ(last, c.last);
}

// A profile matches when it starts with the material, so "Grey" selects "grey resin". In the third
// case the blank after "Grey" does not replace it as the last material; with no profiles the last
// material stays empty.
const MaterialCase kMaterialCases[] = {
    {"blanks are skipped and case is ignored", {"grey resin", "Clear"}, {"", "  ", "Grey"}, {"grey resin"}, "Grey"},
    {"every match is selected in list order", {"Grey A", "Clear", "Grey B"}, {"Grey"}, {"Grey A", "Grey B"}, "Grey"},
    {"no match names the last material", {"Clear"}, {"Grey", " "}, {}, "Grey"},
    {"an empty list tries nothing", {}, {"Grey"}, {}, ""},
};

// The case names contain spaces, which GoogleTest does not accept in test names, so byName has to
// supply usable ones.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialCheck, ::testing::ValuesIn(kMaterialCases), CaseNames::byName);

}  // namespace
