// The job panel's exact texts and numbers: result lines, file names, printer
// keys and the pixel transform.
#include "common/CaseNames.h"

#include "printer/OrvoPrinterProperty.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/RightTools/OrvoPrinterKey.h"
#include "slicing/OrvoSliceFileName.h"
#include "slicing/RightTools/OrvoSliceResultText.h"

#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fields not set here keep the defaults of Profile, and some cases rely on that: the anti-aliasing
// level and the LED power are expected to be 0 unless a case changes them.
Profile baseProfile()
{
    Profile p;
    p.thickness = 0.05;
    p.speed = 300.0f;
    p.offsetX = 1.0f;
    p.offsetY = 1.0f;
    p.offsetZ = 1.0f;
    return p;
}

SliceInfo baseInfo()
{
    SliceInfo info;
    // 90061 = 25 * 3600 + 1 * 60 + 1, which must read 25:01:01. A value past 24 hours shows
    // whether the hours wrap at a day.
    info.printTime = 90061;
    info.volume = 1.0f;
    info.layerCount = 200;
    return info;
}

// One expectation about the text built from a changed record.
struct TextCase
{
    const char* name;
    // Runs on fresh copies of the base records, so a case states only what differs and cannot
    // affect another case.
    std::function<void(SliceInfo&, Profile&)> change;
    // Picks the function under test: forLoadedFile when true, forSlicingResult when false.
    bool loadedFile;
    const char* fragment;  // must appear (or, with absent, must not)
    bool absent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Fragments that must appear run to the line break, spaces before it included, so "Image Blur:3\n"
// cannot be met by a longer number. Fragments that must be absent hold only the label, so the line
// fails the case whatever its value.
const TextCase kTextCases[] = {
    {"time over a day keeps counting hours", [](SliceInfo&, Profile&) {}, false, "Estimated Time:25:01:01\n", false},
    {"time under a minute", [](SliceInfo& i, Profile&) { i.printTime = 59; }, false, "Estimated Time:00:00:59\n",
     false},
    {"volume with three decimals", [](SliceInfo&, Profile&) {}, false, "Volume:1.000mL\n", false},
    {"motor speed in shortest form", [](SliceInfo&, Profile&) {}, false, "Motor Speed:300 mm/min \n", false},
    {"no anti aliasing line at level 0", [](SliceInfo&, Profile& p) { p.antiAliasingGreyLevel = 4; }, false,
     "Anti-aliasing:", true},
    {"anti aliasing shows its grey level",
     [](SliceInfo&, Profile& p) {
         // Level and grey level differ on purpose: level 1 switches the line on, while the number
         // shown is the grey level 4.
         p.antiAliasingLevel = 1;
         p.antiAliasingGreyLevel = 4;
     },
     false, "Anti-aliasing:4\n", false},
    {"blur 1 is kernel 3", [](SliceInfo&, Profile& p) { p.blur = 1; }, false, "Image Blur:3\n", false},
    {"blur 2 is kernel 5", [](SliceInfo&, Profile& p) { p.blur = 2; }, false, "Image Blur:5\n", false},
    {"blur 3 shows no blur line", [](SliceInfo&, Profile& p) { p.blur = 3; }, false, "Image Blur:", true},
    {"slicing result shows an out of range shrink as it is", [](SliceInfo&, Profile& p) { p.shrinkIn = 4.0; },
     false, "Shrink Internal:4.000 mm \n", false},
    {"loaded file shows 0 for both shrink lines",
     [](SliceInfo&, Profile& p) {
         // Both values are nonzero, so the expected 0.000 cannot come from the profile. The single
         // fragment spans two lines and so also fixes their order.
         p.shrinkIn = 4.0;
         p.shrinkOut = 0.5;
     },
     true, "Shrink Internal:0.000 mm \nShrink External:0.000 mm \n", false},
    {"loaded file shows offset z 0 as 1", [](SliceInfo&, Profile& p) { p.offsetZ = 0.0f; }, true,
     "Offset Z:1.000\n", false},
    {"led power in percent", [](SliceInfo&, Profile& p) { p.ledPower = 85; }, false, "LED Power:85%\n", false},
};

class ResultText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ResultText, HoldsTheExpectedLine)
{
    const TextCase& c = GetParam();
    SliceInfo info = baseInfo();
    Profile profile = baseProfile();
    c.change(info, profile);
    const QString text = c.loadedFile ? OrvoSliceResultText::forLoadedFile(info, profile)
                                      : OrvoSliceResultText::forSlicingResult(info, profile);
    // One comparison serves both kinds of case: with absent set, contains() must be false. The
    // whole text is printed on failure.
    EXPECT_EQ(text.contains(QString::fromUtf8(c.fragment)), !c.absent) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultText, ::testing::ValuesIn(kTextCases), CaseNames::byName);

TEST(ResultTextLocale, NumbersIgnoreTheDefaultLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is put back before the
    // checks, so the German locale does not leak into later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Profile p = baseProfile();
    // German writes a decimal comma, so text that followed the default locale would hold 6,500.
    // The value 6.5 is exact in a float, which leaves no rounding in the three decimals.
    p.height = 6.5f;
    const QString text = OrvoSliceResultText::forSlicingResult(baseInfo(), p);
    QLocale::setDefault(saved);
    EXPECT_TRUE(text.contains(QStringLiteral("Rise Height:6.500 mm \n"))) << qPrintable(text);
    // The LED power line must be the last one; it reads 0% because baseProfile() leaves that field
    // alone.
    EXPECT_TRUE(text.endsWith(QStringLiteral("LED Power:0%\n")));
}

// ---------------------------------------------------------------- file names

struct NameCase
{
    const char* name;
    // A file name or path for SliceSuffix, but a bare scene name for DefaultSliceName.
    const char* input;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SliceSuffix : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SliceSuffix, EndsInLowerCaseSuffix)
{
    // This exact word selects the suffix check, which rewrites name in place. With other values
    // the same parameter holds a folder, as the SliceSuffixFolder test shows.
    QString mode = QStringLiteral("checkSliceSuffix");
    QString name = QString::fromUtf8(GetParam().input);
    checkSliceSuffix(mode, name);
    EXPECT_EQ(name, QString::fromUtf8(GetParam().expected));
}

const NameCase kSuffixCases[] = {
    {"upper case suffix is re cased", "part.OSLR", "part.oslr"},
    {"missing suffix is appended", "part", "part.oslr"},
    {"correct suffix is kept", "part.oslr", "part.oslr"},
    {"mixed case in a folder", "/tmp/a.OsLr", "/tmp/a.oslr"},
};
INSTANTIATE_TEST_SUITE_P(Table, SliceSuffix, ::testing::ValuesIn(kSuffixCases), CaseNames::byName);

class DefaultSliceName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DefaultSliceName, IsSceneDeviceAndSuffixWithoutFolders)
{
    // The device is fixed to TOLK, so the cases vary only the scene name.
    EXPECT_EQ(OrvoSliceFileName::defaultName(QString::fromUtf8(GetParam().input), QStringLiteral("TOLK")),
              QString::fromUtf8(GetParam().expected));
}

// Slash, backslash, tab and line break each become one underscore, while dots stay: "../up/x"
// gives ".._up_x", a single file name with no folder part. An empty scene name keeps the dash in
// front of the device.
const NameCase kDefaultNameCases[] = {
    {"scene name", "bracket", "bracket-TOLK.oslr"},
    {"no scene name", "", "-TOLK.oslr"},
    {"slash cannot leave the folder", "../up/x", ".._up_x-TOLK.oslr"},
    {"backslash", "a\\b", "a_b-TOLK.oslr"},
    {"control characters", "a\tb\nc", "a_b_c-TOLK.oslr"},
};
INSTANTIATE_TEST_SUITE_P(Table, DefaultSliceName, ::testing::ValuesIn(kDefaultNameCases), CaseNames::byName);

TEST(SliceSuffixFolder, OtherModesTakeTheRememberedFolderOnlyWhenStored)
{
    // Settings outlast a test, so the key is removed first to get the state without a remembered
    // folder, and again at the end so that later tests do not find /srv/jobs/.
    QSettings().remove(QStringLiteral("FILESAVEPATH"));
    QString mode = QStringLiteral("/fallback/");
    QString name = QStringLiteral("x");
    checkSliceSuffix(mode, name);
    EXPECT_EQ(mode, QStringLiteral("/fallback/"));
    OrvoSliceFileName::rememberFolderOf(QStringLiteral("/srv/jobs/a.oslr"));
    // The same call as before now replaces mode, because a folder is stored. It comes back with
    // its trailing slash and without the file name.
    checkSliceSuffix(mode, name);
    EXPECT_EQ(mode, QStringLiteral("/srv/jobs/"));
    // In this mode the name is left alone and gets no suffix.
    EXPECT_EQ(name, QStringLiteral("x"));
    QSettings().remove(QStringLiteral("FILESAVEPATH"));
}

// ---------------------------------------------------------------- printer keys

struct KeyCase
{
    const char* name;
    const char* key;
    const char* printerName;
    // The full device type, not the short code in the key: "TOLKS" in the key gives "TOLK S".
    const char* model;
    const char* serial;
    const char* itemText;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PrinterKey : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(PrinterKey, SplitsNameModelAndSerial)
{
    const KeyCase& c = GetParam();
    const OrvoPrinterKey key = OrvoPrinterKey::parse(QString::fromUtf8(c.key));
    EXPECT_EQ(key.name, QString::fromUtf8(c.printerName));
    EXPECT_EQ(key.modelName(), QString::fromUtf8(c.model));
    EXPECT_EQ(key.serial, QString::fromUtf8(c.serial));
    EXPECT_EQ(OrvoPrinterKey::itemText(QString::fromUtf8(c.key)), QString::fromUtf8(c.itemText));
}

// A key is short code, serial and name, and only the first two underscores separate:
// "TOLK_123456_lab_a" gives the name "lab_a". With fewer than two there is neither model nor
// serial, and "TOLK_123" leaves "123" as the name. The item text drops the underscores inside the
// name as well, hence "laba".
const KeyCase kKeyCases[] = {
    {"name with underscore", "TOLK_123456_lab_a", "lab_a", "TOLK", "123456", "laba"},
    {"short code becomes the display name", "TOLKS_7_x", "x", "TOLK S", "7", "x"},
    {"no underscore", "abc", "abc", "", "", ""},
    {"two fields give no serial", "TOLK_123", "123", "", "", ""},
    {"item text drops the separators", "TOLKS_123_My_Printer", "My_Printer", "TOLK S", "123", "MyPrinter"},
};
INSTANTIATE_TEST_SUITE_P(Table, PrinterKey, ::testing::ValuesIn(kKeyCases), CaseNames::byName);

TEST(PrinterKeyMake, UsesTheShortCodeOfTheDeviceType)
{
    // The underscore in the name goes into the key unescaped. Parsing can still recover it, since
    // everything after the second underscore belongs to the name.
    EXPECT_EQ(OrvoPrinterKey::make(QStringLiteral("KARDO 3 ULTRA"), QStringLiteral("9"), QStringLiteral("a_b")),
              QStringLiteral("K3ULTRA_9_a_b"));
}

// ---------------------------------------------------------------- transform

struct TransformCase
{
    const char* name;
    bool rotation;
    QPointF mm;
    QPointF pixel;
};

void PrintTo(const TransformCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PixelTransform : public ::testing::TestWithParam<TransformCase>
{
};

// The expected pixels follow from these sizes: the centre is 3840 / 2 = 1920 by 2400 / 2 = 1200,
// and at a pixel size of 50 one millimetre covers 1000 / 50 = 20 pixels.
TEST_P(PixelTransform, MapsTrayMillimetresToPixels)
{
    OrvoPrinterProperty printer;
    printer.width = 3840;
    printer.height = 2400;
    printer.pixelSize = 50.0f;
    printer.rotation = GetParam().rotation;
    const QPointF p = OrvoLayerRasterizer::pixelTransform(printer).map(GetParam().mm);
    EXPECT_NEAR(p.x(), GetParam().pixel.x(), 1e-6);
    EXPECT_NEAR(p.y(), GetParam().pixel.y(), 1e-6);
}

// Rotation swaps the image's sides, so the centre moves to (1200, 1920). Tray x then runs against
// pixel y: one millimetre gives 1920 - 20 = 1900 and leaves pixel x unchanged.
const TransformCase kTransformCases[] = {
    {"origin is the image centre", false, {0, 0}, {1920, 1200}},
    {"one millimetre is twenty pixels", false, {1, 0}, {1940, 1200}},
    {"rotated origin", true, {0, 0}, {1200, 1920}},
    {"rotated x runs up the image", true, {1, 0}, {1200, 1900}},
};
INSTANTIATE_TEST_SUITE_P(Table, PixelTransform, ::testing::ValuesIn(kTransformCases), CaseNames::byName);

}  // namespace
