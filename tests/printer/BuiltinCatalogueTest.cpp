/*
 * Checks the printer catalogue built into the program at three depths. The XML is first read as a
 * plain tree and compared with tables of devices and profile names, then selected profiles are
 * matched attribute by attribute. The remaining values go through the profile reader and are held
 * to ranges, and at the end the whole file goes through the configuration parser. The later tests
 * reach the profiles by taking first children, so they depend on the nesting that the first test
 * establishes.
 */
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "printer/OrvoPrinterConfigParser.h"

#include <QDomDocument>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using Format = OrvoPrinterConfigFormat;

namespace {

// The order is part of what is tested: the list is compared as a whole with the names in document
// order. The same holds for the three lists below.
const QStringList kTolkPrinters = {
    "Graphy S-100M(Gray) 0.05_default", "Graphy TC-80DP 0.05_default", "Graphy TC-80DP 0.1_default",
    "Graphy TC-85DAC 0.05_default", "Graphy TC-85DAC 0.1_default", "Graphy TFDH 0.05_default",
    "Graphy TFDH 0.1_default", "Graphy TC-85 0.05_default", "Graphy TC-85 0.1_default",
    "oDENTAL Cast 0.1_default", "oDENTAL Cast 0.05_default", "oDENTAL Clear Aligner 0.1_default",
    "oDENTAL C&B A2 0.05_default", "oDENTAL C&B A3 0.05_default", "oDENTAL Gingiva 0.1_default",
    "oDENTAL Gingiva 0.05_default", "oDENTAL IDB 0.1_default", "oDENTAL Model Gray V2 0.1_default",
    "oDENTAL Model Gray V2 0.05_default", "oDENTAL Night Guard 0.1_default", "oDENTAL Tray 0.1_default",
    "oSG Clear 0.1_default"};
const QStringList kTolkS = {"oIND IVORY 0.1_default", "oIND IVORY v2 0.1_default"};
// Several names also occur in the TOLK list, "oDENTAL Cast 0.1_default" for one, so a profile is
// identified only by device and name together.
const QStringList kKardo3 = {
    "oDENTAL Aligner 0.1_default", "oDENTAL Cast 0.1_default", "oDENTAL Cast 0.05_default",
    "oDENTAL Clear Aligner 0.1_default", "oDENTAL Clear Aligner 0.05_default", "oDENTAL C&B A2 0.05_default",
    "oDENTAL C&B A3 0.05_default", "oDENTAL Gingiva 0.1_default", "oDENTAL IDB 0.1_default",
    "oDENTAL IDB 0.05_default", "oDENTAL Model Gray 0.1_default", "oDENTAL Model Gray 0.05_default",
    "oDENTAL Model Gray V2 0.1_default", "oDENTAL Model Gray V2 0.05_default", "oDENTAL Model Sand 0.1_default",
    "oDENTAL Model Sand 0.05_default", "oDENTAL Night Guard 0.1_default", "oDENTAL Night Guard 0.05_default",
    "oDENTAL Tray 0.1_default", "oDENTAL Tray 0.05_default", "oSG Clear 0.1_default"};
const QStringList kKardo3R = {"oIND IVORY 0.075_default", "oIND IVORY v2 0.075_default"};

// The values that differ from device to device. Those shared by all four, such as width and
// height, are written in the test itself.
struct DeviceRow
{
    QString type;
    QString z;
    QString sn;
    QStringList profiles;
};

// Rows follow the order of the devices in the document, because the test pairs them by index.
const std::vector<DeviceRow> kDevices = {
    {"TOLK", "180", "orvo3dtolkvirtualprinter", kTolkPrinters},
    {"TOLK S", "380", "orvo3dtolksvirtualprinter", kTolkS},
    {"KARDO 3 ULTRA", "200", "orvo3dkardo3ultravirtualprinter", kKardo3},
    {"KARDO 3R ULTRA", "380", "orvo3dkardo3rultravirtualprinter", kKardo3R},
};

QDomDocument catalogue()
{
    QDomDocument doc;
    // The path is that of the built-in file. A failed read is recorded here but does not stop the
    // caller, as a function returning a value cannot use ASSERT; the callers' own checks then fail
    // on the empty document.
    EXPECT_TRUE(Format::readDocument(OrvoPrinterConfigManager::BuiltinConfigPath, doc));
    return doc;
}

// Collects direct child elements only, in document order; text and comments between them are
// skipped. A null tag, the default, matches every element.
QList<QDomElement> children(const QDomElement& parent, const QString& tag = QString())
{
    QList<QDomElement> result;
    for (QDomElement c = parent.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        result.append(c);
    return result;
}

}  // namespace

TEST(BuiltinCatalogue, HoldsFourDevicesAndTheirProfilesInOrder)
{
    const QDomElement root = catalogue().documentElement();
    ASSERT_EQ(root.tagName(), QStringLiteral("Devices"));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("sign")));
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("version")));
    const QList<QDomElement> devices = children(root);
    // Fatal, because the loop below indexes this list once for each of the four table rows.
    ASSERT_EQ(devices.size(), 4);

    int total = 0;
    for (size_t i = 0; i < kDevices.size(); ++i) {
        const DeviceRow& row = kDevices[i];
        const QDomElement& d = devices[int(i)];
        SCOPED_TRACE(row.type.toStdString());
        EXPECT_EQ(d.tagName(), QStringLiteral("Device"));
        EXPECT_EQ(d.attribute(QStringLiteral("type")), row.type);
        EXPECT_EQ(d.attribute(QStringLiteral("width")), QStringLiteral("3840"));
        EXPECT_EQ(d.attribute(QStringLiteral("height")), QStringLiteral("2400"));
        EXPECT_EQ(d.attribute(QStringLiteral("pixel_size")), QStringLiteral("50"));
        EXPECT_EQ(d.attribute(QStringLiteral("z")), row.z);
        EXPECT_FALSE(d.hasAttribute(QStringLiteral("rotation")));

        const QList<QDomElement> printers = children(d);
        // Fatal for the same reason: the only printer is taken by index right after.
        ASSERT_EQ(printers.size(), 1);
        const QDomElement& printer = printers[0];
        EXPECT_EQ(printer.tagName(), QStringLiteral("Printer"));
        EXPECT_EQ(printer.attribute(QStringLiteral("ip")), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(printer.attribute(QStringLiteral("alias")), QStringLiteral("Virtual Printer"));
        EXPECT_EQ(printer.attribute(QStringLiteral("sn")), row.sn);
        const QList<QDomElement> lists = children(printer);
        // Asking for all children, not just those with the expected tag, also proves that nothing
        // else sits beside the profile list.
        ASSERT_EQ(lists.size(), 1);
        ASSERT_EQ(lists[0].tagName(), QStringLiteral("Profiles"));

        QStringList names;
        for (const QDomElement& e : children(lists[0])) {
            names.append(e.attribute(QStringLiteral("name")));
            for (const char* absent : {"visiable", "visiable_new"})
                EXPECT_FALSE(e.hasAttribute(QLatin1String(absent)));
            const QList<QDomElement> slices = children(e, QStringLiteral("Slice"));
            ASSERT_EQ(slices.size(), 1);
            for (const char* absent : {"cooldown_point", "offset_z"})
                EXPECT_FALSE(slices[0].hasAttribute(QLatin1String(absent)));
            const QList<QDomElement> resins = children(e, QStringLiteral("Resin"));
            // An exact comparison, so "KARDO 3R ULTRA" takes the other branch. Only this one
            // device has profiles without a resin entry.
            if (row.type == QLatin1String("KARDO 3 ULTRA")) {
                EXPECT_TRUE(resins.isEmpty());
            } else {
                ASSERT_EQ(resins.size(), 1);
                EXPECT_EQ(resins[0].attribute(QStringLiteral("density")), QStringLiteral("1.0"));
                EXPECT_EQ(resins[0].attribute(QStringLiteral("price")), QStringLiteral("1.0"));
                EXPECT_EQ(resins[0].attribute(QStringLiteral("currency")), QStringLiteral("USD"));
            }
        }
        // One comparison covers missing, extra, renamed and reordered profiles.
        EXPECT_EQ(names, row.profiles);
        total += names.size();
    }
    // 22 + 2 + 21 + 2 = 47. As each list already equals its table, this guards the tables too: a
    // name dropped from both sides would still be noticed.
    EXPECT_EQ(total, 47);
}

TEST(BuiltinCatalogue, TellingRowsAreExact)
{
    struct Row
    {
        QString model;
        QString profile;
        // Attribute names with their text exactly as written in the file. Attributes not listed
        // here are not checked.
        QMap<QString, QString> attrs;
    };
    // Builds the expected attributes from values given by position: {"0.05", "6", "7", "600", ...}
    // means thickness 0.05, bottom_layers 6, transition_layers 7, exposure 600. No more values
    // than keys may be passed, since the index is not checked; the rows below give all 13.
    const auto slice = [](std::initializer_list<const char*> values, QMap<QString, QString> extra = {}) {
        static const char* keys[] = {"thickness", "bottom_layers", "transition_layers", "exposure",
                                     "exposure_bottom", "cooldown", "cooldown_bottom", "speed",
                                     "speed_bottom", "height", "height_bottom", "offset_x", "led_power"};
        // Starts from the extras, so a positional value would replace an extra with the same name.
        QMap<QString, QString> m = extra;
        int i = 0;
        for (const char* v : values)
            m.insert(QLatin1String(keys[i++]), QLatin1String(v));
        // Has to follow the loop, which puts offset_x in the map. The rows expect the same offset
        // in both directions, so it is given once.
        m.insert(QStringLiteral("offset_y"), m.value(QStringLiteral("offset_x")));
        return m;
    };
    // Compared as text and not as numbers, so "1", "1.0" and "1.000" are three different values
    // and trailing zeros must be kept when a row is edited.
    const std::vector<Row> rows = {
        {"TOLK", "Graphy S-100M(Gray) 0.05_default",
         slice({"0.05", "6", "7", "600", "15000", "10000", "10000", "1000", "800", "8", "15", "1.002", "100"})},
        {"TOLK", "oDENTAL Model Gray V2 0.1_default",
         slice({"0.1", "3", "7", "1000", "15000", "500", "500", "1500", "1500", "8", "15", "1.002", "100"},
               {{"shrink_in_bottom", "0.4"}, {"shrink_out_bottom", "0.4"}})},
        {"TOLK", "oDENTAL C&B A2 0.05_default",
         slice({"0.05", "3", "7", "800", "8000", "500", "500", "1500", "1500", "8", "15", "1", "85"},
               {{"shrink_in", "-0.1"}})},
        {"TOLK S", "oIND IVORY 0.1_default",
         slice({"0.1", "3", "7", "800", "10000", "500", "500", "1500", "1500", "8", "15", "1.000", "55"})},
        {"KARDO 3 ULTRA", "oDENTAL Model Gray 0.1_default",
         slice({"0.100", "3", "10", "2500", "10000", "1000", "4000", "120.000", "20.000", "8.000", "15.000", "1.0",
                "85"})},
        {"KARDO 3R ULTRA", "oIND IVORY v2 0.075_default",
         slice({"0.075", "3", "10", "1400", "20000", "1000", "4000", "120", "20", "6", "15", "1.000", "55"})},
    };

    const QDomElement root = catalogue().documentElement();
    for (const Row& row : rows) {
        SCOPED_TRACE((row.model + QLatin1Char('/') + row.profile).toStdString());
        QDomElement found;
        for (const QDomElement& d : children(root))
            if (d.attribute(QStringLiteral("type")) == row.model)
                for (const QDomElement& p : children(d.firstChildElement().firstChildElement()))
                    if (p.attribute(QStringLiteral("name")) == row.profile)
                        found = p.firstChildElement(QStringLiteral("Slice"));
        // A misspelt model or profile leaves the element null and stops here, instead of producing
        // a failure for every attribute.
        ASSERT_FALSE(found.isNull());
        for (auto it = row.attrs.cbegin(); it != row.attrs.cend(); ++it)
            EXPECT_EQ(found.attribute(it.key()), it.value()) << it.key().toStdString();
    }
}

// Values the telling rows leave open stay within the patterns of the catalogue.
TEST(BuiltinCatalogue, OtherValuesFollowThePatterns)
{
    const QDomElement root = catalogue().documentElement();
    for (const QDomElement& d : children(root)) {
        // A prefix test, so it is true for both "TOLK" and "TOLK S".
        const bool tolk = d.attribute(QStringLiteral("type")).startsWith(QLatin1String("TOLK"));
        for (const QDomElement& e : children(d.firstChildElement().firstChildElement())) {
            const QString name = e.attribute(QStringLiteral("name"));
            SCOPED_TRACE(name.toStdString());
            Profile p;
            // Uses the program's own reader, so the checks below see converted numbers and not the
            // file's text.
            ASSERT_TRUE(Format::readProfileElement(e, p));
            // The thickness is also part of the name: "oIND IVORY v2 0.075_default" gives
            // "0.075_default" after the last space and "0.075" before the underscore.
            const QString thickness = name.section(QLatin1Char(' '), -1).section(QLatin1Char('_'), 0, 0);
            EXPECT_DOUBLE_EQ(p.thickness, thickness.toDouble());
            EXPECT_TRUE(p.bottomLayers == 3 || p.bottomLayers == 6);
            // The number of transition layers depends on the device family alone, not on resin or
            // thickness.
            EXPECT_EQ(p.transitionLayers, tolk ? 7 : 10);
            EXPECT_GE(p.exposure, 100);
            EXPECT_LE(p.exposure, 3400);
            EXPECT_GE(p.exposureBottom, 7000);
            EXPECT_LE(p.exposureBottom, 25000);
            EXPECT_GE(p.cooldown, 500);
            EXPECT_LE(p.cooldown, 10000);
            EXPECT_GE(p.ledPower, 50);
            EXPECT_LE(p.ledPower, 100);
            EXPECT_GE(p.offsetX, 1.0f);
            // Float literals on purpose: 1.008 stored as a float need not equal the double 1.008,
            // and the limit itself is allowed.
            EXPECT_LE(p.offsetX, 1.008f);
            EXPECT_EQ(p.antiAliasingLevel + p.antiAliasingGreyLevel + p.blur + p.checkBlur, 0);
            EXPECT_TRUE(name.endsWith(QLatin1String("_default")));
        }
    }
}

TEST(BuiltinCatalogue, WholeParseFindsNoProfilesAndOneNamelessManufacturer)
{
    const PrinterPropertyMap map = OrvoPrinterConfigParser::parseConfigFile(OrvoPrinterConfigManager::BuiltinConfigPath);
    ASSERT_EQ(map.size(), 4);
    // Sorted by key, not in document order. A space sorts before "R", so "KARDO 3 ULTRA" precedes
    // "KARDO 3R ULTRA", and "TOLK" comes before the longer "TOLK S".
    EXPECT_EQ(map.keys(), (QList<QString>{"KARDO 3 ULTRA", "KARDO 3R ULTRA", "TOLK", "TOLK S"}));
    for (const OrvoPrinterProperty& p : map) {
        // The 47 profiles of the file stand below the printers, and this parse leaves the
        // property's own profile list empty. Code that needs them cannot take them from here.
        EXPECT_TRUE(p.profiles.isEmpty());
        ASSERT_EQ(p.companies.size(), 1);
        // The one entry has to equal a default-constructed one, so nothing in it may have been
        // filled in.
        EXPECT_EQ(p.companies[0], CompanyEntry());
        // Width and depth follow from the resolution and the pixel size: 3840 * 50 = 192000 and
        // 2400 * 50 = 120000, divided by 1000 to give 192 and 120. The height is the device's own
        // z.
        EXPECT_EQ(p.buildArea(), QVector3D(192, 120, float(p.z)));
    }
}
