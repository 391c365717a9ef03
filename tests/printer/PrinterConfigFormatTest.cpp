/*
 * Checks the XML form of printer devices and profiles in both directions. The reading tests parse
 * a small snippet into a QDomDocument, hand its root element to the Format functions and compare
 * the resulting record with expected values; readProfile and readSlice carry that path for the
 * table-driven cases. The writing side is covered by inspecting produced attributes and by sending
 * one fully filled profile through a file and back. The tests share no state, and those that touch
 * the disk make their own temporary directory.
 */
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

using Format = OrvoPrinterConfigFormat;

namespace {

// Uses EXPECT rather than ASSERT because the fatal macros need a void function. After a failed
// parse the caller still gets a Profile, so its own comparisons may fail as well; the first
// message is the one to look at.
Profile readProfile(const QByteArray& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    Profile p;
    EXPECT_TRUE(Format::readProfileElement(doc.documentElement(), p));
    return p;
}

Profile readSlice(const QByteArray& sliceAttrs)
{
    return readProfile(PrinterTest::profileXml("p", sliceAttrs));
}

// One row of the Slice table. The member is fetched as a double so that int, float and double
// fields fit the same table; INT_MIN and INT_MAX are exact in a double, so the saturation rows
// lose nothing.
struct SliceCase
{
    const char* attrs;
    std::function<double(const Profile&)> member;
    double expected;
};

}  // namespace

// Conversions and reader's limits of single Slice values.
TEST(PrinterConfigFormat, SliceConversionsAndLimits)
{
    const auto transition = [](const Profile& p) { return double(p.transitionLayers); };
    const auto blur = [](const Profile& p) { return double(p.blur); };
    const auto checkBlur = [](const Profile& p) { return double(p.checkBlur); };
    const auto offsetZ = [](const Profile& p) { return double(p.offsetZ); };
    const auto ledPower = [](const Profile& p) { return double(p.ledPower); };
    const auto exposure = [](const Profile& p) { return double(p.exposure); };
    const auto thickness = [](const Profile& p) { return p.thickness; };
    const auto speed = [](const Profile& p) { return double(p.speed); };
    const auto cooldownPoint = [](const Profile& p) { return double(p.cooldownPoint); };

    // Values outside the limits do not all end up the same way: transition_layers of 60 or -1
    // becomes 50, blur of 3 becomes 0, an offset_z of 0 or less becomes 1, and an exposure too
    // large for an int stops at the int limit. Fractions are rounded, not cut: 7.6 gives 8 and
    // 600.9 gives 601.
    const std::vector<SliceCase> cases = {
        {"transition_layers=\"60\"", transition, 50},
        {"transition_layers=\"-1\"", transition, 50},
        {"transition_layers=\"50\"", transition, 50},
        {"transition_layers=\"0\"", transition, 0},
        {"transition_layers=\"7.6\"", transition, 8},
        {"blur=\"0\"", blur, 0},
        {"blur=\"3\"", blur, 0},
        {"blur=\"-1\"", blur, 0},
        {"blur=\"1\"", blur, 1},
        {"blur=\"2.0\"", blur, 2},
        {"check_blur=\"2\"", checkBlur, 0},
        {"check_blur=\"1\"", checkBlur, 1},
        {"", offsetZ, 1},
        {"offset_z=\"0\"", offsetZ, 1},
        {"offset_z=\"-2\"", offsetZ, 1},
        {"offset_z=\"abc\"", offsetZ, 1},
        {"offset_z=\"1.05\"", offsetZ, 1.05},
        // Integers are read as decimals and rounded: what a writer put out as
        // "85.0" must not come back as 0.
        {"led_power=\"85.0\"", ledPower, 85},
        {"led_power=\"85\"", ledPower, 85},
        {"exposure=\"600.9\"", exposure, 601},
        {"exposure=\"600\"", exposure, 600},
        {"exposure=\"1e3\"", exposure, 1000},
        {"exposure=\"abc\"", exposure, 0},
        {"exposure=\"inf\"", exposure, 0},
        {"exposure=\"nan\"", exposure, 0},
        {"exposure=\"99999999999\"", exposure, INT_MAX},
        {"exposure=\"-99999999999\"", exposure, INT_MIN},
        {"thickness=\"0.05\"", thickness, 0.05},
        {"thickness=\" 0.1 \"", thickness, 0.1},
        {"thickness=\"0,05\"", thickness, 0},  // the user's locale is never used
        {"speed=\"1e300\"", speed, 0},         // beyond float range
        {"", speed, 0},
        {"cooldown_point=\"3.0\"", cooldownPoint, 3},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.attrs);
        const Profile p = readSlice(c.attrs);
        // The tolerance absorbs the widening of float fields: 1.05f is about 1.04999995 as a
        // double, some 5e-8 away from the expected 1.05.
        EXPECT_NEAR(c.member(p), c.expected, 1e-6);
    }
}

// The limits run from -3 to 3 with both ends allowed. One value outside them clears its partner
// too: 0.2 with 4 gives 0 and 0. The normal and the bottom pair are judged apart, so 3 and 3
// survive next to a rejected bottom pair of 0.4 and 9.
TEST(PrinterConfigFormat, ShrinkValuesAreLimitedInPairs)
{
    struct Case
    {
        const char* attrs;
        double in, out, inBottom, outBottom;
    };
    const std::vector<Case> cases = {
        {"shrink_in=\"0.2\" shrink_out=\"4\"", 0, 0, 0, 0},
        {"shrink_in=\"0.2\" shrink_out=\"-3\"", 0.2, -3, 0, 0},
        {"shrink_in=\"-3.01\" shrink_out=\"1\"", 0, 0, 0, 0},
        {"shrink_in=\"3\" shrink_out=\"3\" shrink_in_bottom=\"0.4\" shrink_out_bottom=\"9\"", 3, 3, 0, 0},
        {"shrink_in_bottom=\"0.4\" shrink_out_bottom=\"0.4\"", 0, 0, 0.4, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        const Profile p = readSlice(c.attrs);
        EXPECT_DOUBLE_EQ(p.shrinkIn, c.in);
        EXPECT_DOUBLE_EQ(p.shrinkOut, c.out);
        EXPECT_DOUBLE_EQ(p.shrinkInBottom, c.inBottom);
        EXPECT_DOUBLE_EQ(p.shrinkOutBottom, c.outBottom);
    }
}

TEST(PrinterConfigFormat, ProfileVisibility)
{
    // An absent visiable reads as true while an absent visiable_new reads as false. Present values
    // go through a number, so "true" becomes 0 and hides the profile, and 2 counts as set.
    struct Case
    {
        const char* extra;
        bool visiable, visiableNew;
    };
    const std::vector<Case> cases = {
        {"", true, false},
        {" visiable=\"0\"", false, false},
        {" visiable=\"true\"", false, false},  // integer conversion
        {" visiable=\"2\"", true, false},
        {" visiable_new=\"1\"", true, true},
        {" visiable=\"1\" visiable_new=\"0\"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // The extra text brings its own leading space, since it is placed behind other attributes.
        const Profile p = readProfile(PrinterTest::profileXml("p", "", c.extra));
        EXPECT_EQ(p.visiable, c.visiable);
        EXPECT_EQ(p.visiableNew, c.visiableNew);
    }
}

TEST(PrinterConfigFormat, ProfileChildren)
{
    // A missing Slice still yields the reader's defaults, which differ from a default-constructed
    // Profile: offsetZ is 1 here, not 0. Unknown child elements do not make the read fail.
    const Profile noSlice = readProfile("<Profile name=\"n\"><Supports diameter=\"2\"/><Unknown/></Profile>");
    EXPECT_EQ(noSlice.name, QStringLiteral("n"));
    EXPECT_EQ(noSlice.exposure, 0);
    EXPECT_FLOAT_EQ(noSlice.offsetZ, 1.0f);
    EXPECT_FLOAT_EQ(noSlice.density, 0.0f);
    EXPECT_TRUE(noSlice.currency.isEmpty());

    // Repeated children are not merged. The second Slice has no led_power, so the 50 from the
    // first must not shine through, and the second Resin likewise resets density and currency.
    const Profile lastWins = readProfile(
        "<Profile name=\"n\"><Slice exposure=\"100\" led_power=\"50\"/><Resin density=\"1.1\" currency=\"EUR\"/>"
        "<Slice exposure=\"200\"/><Resin price=\"2.5\"/></Profile>");
    EXPECT_EQ(lastWins.exposure, 200);
    EXPECT_EQ(lastWins.ledPower, 0);  // the last Slice describes everything
    EXPECT_FLOAT_EQ(lastWins.price, 2.5f);
    EXPECT_FLOAT_EQ(lastWins.density, 0.0f);
    EXPECT_TRUE(lastWins.currency.isEmpty());

    // An element with another tag name is refused before anything is stored, so the caller's
    // record keeps its contents.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray("<Slice exposure=\"1\"/>")));
    Profile untouched;
    untouched.name = QStringLiteral("kept");
    EXPECT_FALSE(Format::readProfileElement(doc.documentElement(), untouched));
    EXPECT_EQ(untouched.name, QStringLiteral("kept"));
}

TEST(PrinterConfigFormat, RotationReadsBackWhatIsWritten)
{
    // Just the exact texts "true" and "1" switch rotation on; the comparison is case-sensitive, so
    // "TRUE" reads as false.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", false}, {"rotation=\"true\"", true}, {"rotation=\"1\"", true},
        {"rotation=\"0\"", false}, {"rotation=\"false\"", false}, {"rotation=\"TRUE\"", false},
    };
    for (const auto& [attrs, expected] : cases) {
        SCOPED_TRACE(attrs);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent("<Device " + QByteArray(attrs) + "/>"));
        EXPECT_EQ(Format::readRotation(doc.documentElement()), expected);
    }
    // The writer puts out a word, not a number, so this loop guards against the reader and writer
    // drifting apart on the spelling.
    for (bool rotation : {false, true}) {
        QDomDocument doc;
        OrvoPrinterProperty d;
        d.rotation = rotation;
        EXPECT_EQ(Format::readRotation(Format::writeDeviceElement(doc, d)), rotation);
    }
}

TEST(PrinterConfigFormat, WrittenNumbersFollowTheWritingRules)
{
    // Decimals carry exactly three places and a point, so 0.05 becomes "0.050". Anything finer
    // than a thousandth would be lost on writing.
    EXPECT_EQ(Format::decimalText(50), QStringLiteral("50.000"));
    EXPECT_EQ(Format::decimalText(0.05), QStringLiteral("0.050"));
    EXPECT_EQ(Format::decimalText(-0.1), QStringLiteral("-0.100"));
    EXPECT_EQ(Format::integerText(-7), QStringLiteral("-7"));

    QDomDocument doc;
    OrvoPrinterProperty d;
    d.type = QStringLiteral("TOLK");
    d.width = 3840;
    d.height = 2400;
    d.z = 180;
    d.pixelSize = 50.0f;
    // Integer fields are written without decimals and pixel_size with three. The rotation was not
    // set on the record, so "false" is its default in written form.
    const QDomElement e = Format::writeDeviceElement(doc, d);
    EXPECT_EQ(e.attribute(QStringLiteral("pixel_size")), QStringLiteral("50.000"));
    EXPECT_EQ(e.attribute(QStringLiteral("width")), QStringLiteral("3840"));
    EXPECT_EQ(e.attribute(QStringLiteral("rotation")), QStringLiteral("false"));
}

TEST(PrinterConfigFormat, ProfileSurvivesWriteAndRead)
{
    // Each number has at most three decimals and lies within the reader's limits (transition
    // layers up to 50, shrink values between -3 and 3), so neither rounding nor limiting can
    // change it on the way. The name holds &, < and quotes to exercise XML escaping. The two
    // visibility flags are the opposite of what the reader assumes for absent attributes, so a
    // flag that was not written would show up.
    Profile p;
    p.name = QStringLiteral("oDENTAL C&B A2 0.05_default <\"x\">");
    p.thickness = 0.05;
    p.bottomLayers = 3;
    p.transitionLayers = 7;
    p.exposure = 800;
    p.exposureBottom = 8000;
    p.cooldown = 500;
    p.cooldownBottom = 600;
    p.cooldownPoint = 2;
    p.speed = 1500.0f;
    p.speedBottom = 120.5f;
    p.height = 8.0f;
    p.heightBottom = 15.0f;
    p.antiAliasingLevel = 1;
    p.antiAliasingGreyLevel = 3;
    p.blur = 2;
    p.checkBlur = 1;
    p.shrinkIn = -0.1;
    p.shrinkOut = 0.2;
    p.shrinkInBottom = 0.4;
    p.shrinkOutBottom = -2.5;
    p.offsetX = 1.002f;
    p.offsetY = 1.004f;
    p.offsetZ = 1.05f;
    p.ledPower = 85;
    p.density = 1.1f;
    p.price = 99.5f;
    p.currency = QStringLiteral("EUR");
    p.visiable = false;
    p.visiableNew = true;

    // The new document already has its root element, and the profile is hung directly below it;
    // reading back therefore starts at the root's first child.
    QDomDocument doc = Format::newDocument();
    doc.documentElement().appendChild(Format::writeProfileElement(doc, p));
    const QString path = TestEnvironment::makeTempDir(QStringLiteral("format")) + QStringLiteral("/profile.xml");
    ASSERT_TRUE(Format::writeDocument(path, doc));

    QDomDocument back;
    ASSERT_TRUE(Format::readDocument(path, back));
    Profile q;
    ASSERT_TRUE(Format::readProfileElement(back.documentElement().firstChildElement(), q));
    EXPECT_EQ(q.name, p.name);
    EXPECT_DOUBLE_EQ(q.thickness, p.thickness);
    EXPECT_EQ(q.bottomLayers, p.bottomLayers);
    EXPECT_EQ(q.transitionLayers, p.transitionLayers);
    EXPECT_EQ(q.exposure, p.exposure);
    EXPECT_EQ(q.exposureBottom, p.exposureBottom);
    EXPECT_EQ(q.cooldown, p.cooldown);
    EXPECT_EQ(q.cooldownBottom, p.cooldownBottom);
    EXPECT_EQ(q.cooldownPoint, p.cooldownPoint);
    EXPECT_FLOAT_EQ(q.speed, p.speed);
    EXPECT_FLOAT_EQ(q.speedBottom, p.speedBottom);
    EXPECT_FLOAT_EQ(q.height, p.height);
    EXPECT_FLOAT_EQ(q.heightBottom, p.heightBottom);
    EXPECT_EQ(q.antiAliasingLevel, p.antiAliasingLevel);
    EXPECT_EQ(q.antiAliasingGreyLevel, p.antiAliasingGreyLevel);
    EXPECT_EQ(q.blur, p.blur);
    EXPECT_EQ(q.checkBlur, p.checkBlur);
    EXPECT_DOUBLE_EQ(q.shrinkIn, p.shrinkIn);
    EXPECT_DOUBLE_EQ(q.shrinkOut, p.shrinkOut);
    EXPECT_DOUBLE_EQ(q.shrinkInBottom, p.shrinkInBottom);
    EXPECT_DOUBLE_EQ(q.shrinkOutBottom, p.shrinkOutBottom);
    EXPECT_FLOAT_EQ(q.offsetX, p.offsetX);
    EXPECT_FLOAT_EQ(q.offsetY, p.offsetY);
    EXPECT_FLOAT_EQ(q.offsetZ, p.offsetZ);
    EXPECT_EQ(q.ledPower, p.ledPower);
    EXPECT_FLOAT_EQ(q.density, p.density);
    EXPECT_FLOAT_EQ(q.price, p.price);
    EXPECT_EQ(q.currency, p.currency);
    EXPECT_EQ(q.visiable, p.visiable);
    EXPECT_EQ(q.visiableNew, p.visiableNew);

    // The layout itself is part of the contract: declaration, line break, Devices root and an
    // indent of four spaces. A mismatch prints the first 80 characters.
    const QByteArray text = PrinterTest::readFile(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices>\n    <Profile"))
        << text.left(80).toStdString();
}

TEST(PrinterConfigFormat, WriteFailureLeavesNothingBehind)
{
    // The parent folders of the target do not exist and the writer does not create them, so the
    // write has to fail, report a reason and leave no file.
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("format"));
    const QString target = dir + QStringLiteral("/missing/sub/file.xml");
    QString error;
    EXPECT_FALSE(Format::writeDocument(target, Format::newDocument(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    // The error argument may be omitted, as in this first read. Both an absent file and a
    // truncated one make readDocument return false, and after the parse failure the document is
    // null, not half filled.
    QDomDocument doc;
    EXPECT_FALSE(Format::readDocument(dir + QStringLiteral("/none.xml"), doc));
    PrinterTest::writeFile(dir + QStringLiteral("/bad.xml"), "<Devices><Device");
    EXPECT_FALSE(Format::readDocument(dir + QStringLiteral("/bad.xml"), doc, &error));
    EXPECT_TRUE(doc.isNull());
}
