// Support presets kept with a profile in the user's printer configuration.
#include "printer/OrvoPrinterConfigManager.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PrinterTest;

namespace {

// Reads and saves the support settings of single profiles through a real store on a temporary user
// file. The fixture writes this body, and the tests compare loaded values with defaults, stored
// attributes and the bytes on disk. The profiles cover three states: Plain has no Supports
// element, Kept has a full one and NoSpacing has one without spacing. Orvo2 has the shape of a
// manufacturer under another tag, so lookups must not find it.
const QByteArray kPresetBody =
    R"(<Device type="TOLK"><Printer sn="T1"><Company name="Orvo"><Profiles>)"
    R"(<Profile name="Plain"><Slice/></Profile>)"
    R"(<Profile name="Kept"><Slice/><Supports diameter="1.5" head_length="2.0" touchpoint_size="0.4")"
    R"( lift_height="0.3" spacing="5.0" head_type="Cone" base_type="Disc" Connectior="0" Internal="2"/></Profile>)"
    R"(<Profile name="NoSpacing"><Supports diameter="1.5"/></Profile>)"
    R"(</Profiles></Company><Maker name="Orvo2"><Profiles><Profile name="Plain"/></Profiles></Maker>)"
    R"(</Printer></Device>)";

class SupportPreset : public ::testing::Test
{
protected:
    // The store is created first because it supplies the path. It is not reloaded after the write,
    // so the preset calls themselves have to pick up the file.
    void SetUp() override
    {
        dir = TestEnvironment::makeTempDir(QStringLiteral("preset"));
        store = std::make_unique<OrvoPrinterConfigManager>(dir, nullptr);
        writeFile(store->userConfigPath(), configWithBody(kPresetBody));
    }
    SupportsParameter get(const QString& profile, const QString& company = QStringLiteral("Orvo"))
    {
        return store->getSupportParameters(QStringLiteral("TOLK"), QStringLiteral("T1"), company, profile);
    }
    // Saves under the same printer and manufacturer that get reads by default, so a save can be
    // followed directly by a get.
    bool save(const QString& profile, const SupportsParameter& p)
    {
        return store->saveSupportParameters(QStringLiteral("TOLK"), QStringLiteral("T1"), QStringLiteral("Orvo"),
                                            profile, p);
    }
    QString dir;
    std::unique_ptr<OrvoPrinterConfigManager> store;
};

// Differs from the defaults in most fields, so a value that comes back shows it was stored. Zero
// numbers and empty texts would count as not given; the two check states are exempt, and their 0
// is stored.
SupportsParameter panelValues()
{
    SupportsParameter p;
    p._LiftHeight = 0.3f;
    p._Spacing = 4.5f;
    // Lengths are stored with one decimal, so this is written as 1.2.
    p._Diameter = 1.25f;
    p._HeadLength = 3.0f;
    p._TouchPointSize = 0.6f;
    p._HeadType = QStringLiteral("Sphere");
    p._BaseType = QStringLiteral("Square");
    p._Connection = 0;
    p._Internal = 2;
    p._SupportStyle = QStringLiteral("Tree");  // the store keeps its own
    // Not stored either: it reads back as 1.0.
    p._Factor = 7.0f;
    return p;
}

}  // namespace

TEST_F(SupportPreset, ReadsStoredValuesOverTheDefaults)
{
    // With no Supports element the values come from the default preset, including 2 for
    // _Connection.
    const SupportsParameter plain = get(QStringLiteral("Plain"));
    EXPECT_FLOAT_EQ(plain._Spacing, 4.0f);
    EXPECT_FLOAT_EQ(plain._Diameter, 1.2f);
    EXPECT_FLOAT_EQ(plain._HeadLength, 3.0f);
    EXPECT_FLOAT_EQ(plain._TouchPointSize, 0.5f);
    EXPECT_FLOAT_EQ(plain._LiftHeight, 0.0f);
    EXPECT_TRUE(plain._HeadType.isEmpty());
    EXPECT_EQ(plain._SupportStyle, QStringLiteral("Single"));
    EXPECT_EQ(plain._SupportShape, QStringLiteral("Octagon"));
    EXPECT_FLOAT_EQ(plain._Factor, 1.0f);
    EXPECT_EQ(plain._Connection, 2);
    EXPECT_EQ(plain._Internal, 0);

    const SupportsParameter kept = get(QStringLiteral("Kept"));
    EXPECT_FLOAT_EQ(kept._Diameter, 1.5f);
    EXPECT_FLOAT_EQ(kept._LiftHeight, 0.3f);
    EXPECT_FLOAT_EQ(kept._Spacing, 5.0f);
    EXPECT_EQ(kept._HeadType, QStringLiteral("Cone"));
    EXPECT_EQ(kept._BaseType, QStringLiteral("Disc"));
    EXPECT_EQ(kept._Connection, 0);  // the stored check states hold
    EXPECT_EQ(kept._Internal, 2);

    // An element that is there but lacks spacing reads 0.0, not the 4.0 of a profile that has no
    // element.
    EXPECT_FLOAT_EQ(get(QStringLiteral("NoSpacing"))._Spacing, 0.0f);  // no preset applies
}

// A failed lookup must be distinguishable from a profile with defaults: it gives spacing 0 and an
// empty style, where defaults give 4.0 and Single.
TEST_F(SupportPreset, MissingStepsGiveTheEmptyResult)
{
    struct Case
    {
        const char* what;
        SupportsParameter result;
    };
    // The lookups run while the array is built; the loop below only examines the results. In the
    // Orvo2 row a profile called Plain does exist, so only the tag of its parent can make the
    // lookup fail.
    const Case cases[] = {
        {"empty type", store->getSupportParameters("", "T1", "Orvo", "Plain")},
        {"missing profile", get(QStringLiteral("Nope"))},
        {"manufacturer not tagged Company", get(QStringLiteral("Plain"), QStringLiteral("Orvo2"))},
        {"missing printer", store->getSupportParameters("TOLK", "T9", "Orvo", "Plain")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.result._Spacing, 0.0f);
        EXPECT_EQ(c.result._Connection, 0);
        EXPECT_TRUE(c.result._SupportStyle.isEmpty());
    }
}

TEST_F(SupportPreset, SavedPresetReadsBack)
{
    ASSERT_TRUE(save(QStringLiteral("Plain"), panelValues()));
    const QByteArray bytes = readFile(store->userConfigPath());
    // Fixes the attribute order and the one-decimal format, which reading the values back would
    // not reveal.
    EXPECT_TRUE(bytes.contains("<Supports diameter=\"1.2\" head_length=\"3.0\" touchpoint_size=\"0.6\" "
                               "lift_height=\"0.3\" spacing=\"4.5\" head_type=\"Sphere\" base_type=\"Square\" "
                               "Connectior=\"0\" Internal=\"2\"/>"))
        << bytes.toStdString();
    const SupportsParameter back = get(QStringLiteral("Plain"));
    EXPECT_FLOAT_EQ(back._LiftHeight, 0.3f);
    EXPECT_FLOAT_EQ(back._Spacing, 4.5f);
    EXPECT_FLOAT_EQ(back._TouchPointSize, 0.6f);
    EXPECT_EQ(back._HeadType, QStringLiteral("Sphere"));
    EXPECT_EQ(back._Connection, 0);
    EXPECT_EQ(back._Internal, 2);
    EXPECT_EQ(back._SupportStyle, QStringLiteral("Single"));
    EXPECT_FLOAT_EQ(back._Factor, 1.0f);

    // The same values again change nothing on disk.
    ASSERT_TRUE(save(QStringLiteral("Plain"), panelValues()));
    // Saving equal values still returns true, so callers cannot take success as a sign that the
    // file changed.
    EXPECT_EQ(readFile(store->userConfigPath()), bytes);
}

TEST_F(SupportPreset, ValuesNotGivenKeepWhatIsStored)
{
    SupportsParameter p = panelValues();
    // Four values are marked as not given, two by zero and two by empty text. Kept has its own
    // values for them, and those have to survive the save.
    p._LiftHeight = 0.0f;
    p._TouchPointSize = 0.0f;
    p._HeadType.clear();
    p._BaseType.clear();
    ASSERT_TRUE(save(QStringLiteral("Kept"), p));
    const SupportsParameter back = get(QStringLiteral("Kept"));
    EXPECT_FLOAT_EQ(back._LiftHeight, 0.3f);
    EXPECT_FLOAT_EQ(back._TouchPointSize, 0.4f);
    EXPECT_EQ(back._HeadType, QStringLiteral("Cone"));
    EXPECT_EQ(back._BaseType, QStringLiteral("Disc"));
    // A given value does overwrite: the stored 5.0 becomes 4.5 in the same save that leaves the
    // lift height alone.
    EXPECT_FLOAT_EQ(back._Spacing, 4.5f);

    // Into a new element, they are left out.
    ASSERT_TRUE(save(QStringLiteral("Plain"), p));
    const QByteArray bytes = readFile(store->userConfigPath());
    // With nothing stored to fall back on, the four attributes are missing altogether and not
    // written as 0.0 or empty. Connectior is present with 0, because that is a real check state.
    EXPECT_TRUE(bytes.contains("<Supports diameter=\"1.2\" head_length=\"3.0\" spacing=\"4.5\" Connectior=\"0\" "
                               "Internal=\"2\"/>"))
        << bytes.toStdString();
}

TEST_F(SupportPreset, SaveFailuresWriteNothing)
{
    // One snapshot serves all the failures below, so a write by any of them shows in the final
    // comparison.
    const QByteArray before = readFile(store->userConfigPath());
    EXPECT_FALSE(store->saveSupportParameters("", "T1", "Orvo", "Plain", panelValues()));
    EXPECT_FALSE(save(QStringLiteral("Nope"), panelValues()));
    EXPECT_FALSE(store->saveSupportParameters("TOLK", "T1", "Orvo2", "Plain", panelValues()));
    {
        // Here the target exists and the values are new, so the save gets as far as writing and
        // fails there. The limit ends with the block.
        FileSizeLimit limit(64);
        EXPECT_FALSE(save(QStringLiteral("Plain"), panelValues()));
    }
    EXPECT_EQ(readFile(store->userConfigPath()), before);
}

TEST_F(SupportPreset, PresetFollowsARenamedProfileAndGoesWithItsManufacturer)
{
    // Only the name is set, since the preset is not part of what the update passes; it has to stay
    // with the stored profile.
    Profile renamed;
    renamed.name = QStringLiteral("Kept 2");
    ASSERT_TRUE(store->updateProfile("TOLK", "T1", "Kept", renamed, "Orvo"));
    // 5.0 is Kept's stored spacing. If the rename had dropped the element, the default of 4.0
    // would appear here.
    EXPECT_FLOAT_EQ(get(QStringLiteral("Kept 2"))._Spacing, 5.0f);
    ASSERT_TRUE(store->deleteCompany("TOLK", "T1", "Orvo"));
    // Zero is the result of a failed lookup: the profile went with its manufacturer, and no
    // default preset is offered for it.
    EXPECT_FLOAT_EQ(get(QStringLiteral("Kept 2"))._Spacing, 0.0f);
}
