/*
 * Checks how a configuration file becomes a multimap from model name to printers, for a whole
 * parse and for the two parses filtered by printer or by manufacturer. Most tests write a small
 * document into a fresh temporary directory, parse it and compare the entries. Within a model the
 * map returns the newest insertion first, so expected lists run backwards compared with the file.
 * The filtered parses fill in less and match elements more loosely than the whole parse, and the
 * tests pin down these differences. Unreadable or cut-off files must yield an empty or partial map
 * and no crash.
 */
#include "printer/OrvoPrinterConfigParser.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

using Parser = OrvoPrinterConfigParser;
using namespace PrinterTest;

namespace {

// Each call makes its own directory, so a path stays valid when a test writes another
// configuration.
QString writeConfig(const QByteArray& body)
{
    const QString path = TestEnvironment::makeTempDir(QStringLiteral("parser")) + QStringLiteral("/PrinterConfig.xml");
    writeFile(path, configWithBody(body));
    return path;
}

// Keeps the order of the list it is given; for QMultiMap::values that is newest first.
QStringList aliases(const QList<OrvoPrinterProperty>& printers)
{
    QStringList result;
    for (const OrvoPrinterProperty& p : printers)
        result.append(p.alias);
    return result;
}

QStringList profileNames(const OrvoPrinterProperty& p)
{
    QStringList result;
    for (const Profile& profile : p.profiles)
        result.append(profile.name);
    return result;
}

// Two models; the TOLK printer lists a deleted manufacturer first.
const QByteArray kTwoModels =
    "<Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" pixel_size=\"50.000\" rotation=\"true\">"
    "  <Printer ip=\"10.0.0.1\" sn=\"S1\" alias=\"Left\">"
    "    <Company name=\"Gone\" is_del=\"1\"><Profiles>"
    + profileXml("g1", "exposure=\"100\"") +
    "    </Profiles></Company>"
    "    <Company name=\"Acme\" is_del=\"0\"><Profiles>"
    + profileXml("a1", "exposure=\"200\"") + profileXml("a2", "exposure=\"300\"") +
    "    </Profiles></Company>"
    "    <Company name=\"Beta\"><Profiles>" + profileXml("b1", "") + "</Profiles>"
    "      <Profiles>" + profileXml("b2", "") + "</Profiles></Company>"
    "  </Printer>"
    "  <Printer ip=\"10.0.0.2\" sn=\"S2\" alias=\"Right\">"
    "    <Company name=\"Acme\"><Profiles>" + profileXml("a9", "") + "</Profiles></Company>"
    "  </Printer>"
    "  <Unknown sn=\"S3\"/>"
    "</Device>"
    "<Foo type=\"TOLK\"><Printer sn=\"S9\"/></Foo>"
    "<Device type=\"KARDO 3 ULTRA\" width=\"abc\" z=\"200.4\" pixel_size=\"50\"><Printer sn=\"K1\"/></Device>";

}  // namespace

TEST(PrinterConfigParser, WholeParse)
{
    const PrinterPropertyMap map = Parser::parseConfigFile(writeConfig(kTwoModels));
    // The three are S1, S2 and K1. The Unknown element inside the TOLK device and the printer
    // below Foo are not counted, as a whole parse goes by element names.
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map.uniqueKeys(), (QList<QString>{QStringLiteral("KARDO 3 ULTRA"), QStringLiteral("TOLK")}));

    // Newest first: the second Printer of the file comes first.
    const QList<OrvoPrinterProperty> tolk = map.values(QStringLiteral("TOLK"));
    ASSERT_EQ(tolk.size(), 2);
    EXPECT_EQ(tolk[0].sn, QStringLiteral("S2"));
    const OrvoPrinterProperty& s1 = tolk[1];
    EXPECT_EQ(s1.type, QStringLiteral("TOLK"));
    EXPECT_EQ(s1.width, 3840);
    EXPECT_FLOAT_EQ(s1.pixelSize, 50.0f);
    EXPECT_TRUE(s1.rotation);
    EXPECT_EQ(s1.ip, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(s1.alias, QStringLiteral("Left"));
    // A whole parse asks for no particular manufacturer, so company stays unset. The filtered
    // parses below set it when they find the one requested.
    EXPECT_FALSE(s1.company.has_value());
    // Profiles come from the first manufacturer, even a deleted one.
    EXPECT_EQ(profileNames(s1), QStringList{QStringLiteral("g1")});
    // The deleted manufacturer Gone is left out of this list even though the printer's profiles
    // were just seen to come from it.
    ASSERT_EQ(s1.companies.size(), 2);
    EXPECT_EQ(s1.companies[0], (CompanyEntry{QStringLiteral("Acme"), QStringLiteral("0")}));
    // Beta has no is_del attribute, which reads as an empty string and still counts as not
    // deleted.
    EXPECT_EQ(s1.companies[1], (CompanyEntry{QStringLiteral("Beta"), QString()}));

    // Wrong types read as 0; decimals are rounded.
    const OrvoPrinterProperty kardo = map.value(QStringLiteral("KARDO 3 ULTRA"));
    // The width is "abc" and the height is absent; both give 0 rather than an error.
    EXPECT_EQ(kardo.width, 0);
    EXPECT_EQ(kardo.height, 0);
    EXPECT_EQ(kardo.z, 200);
    EXPECT_FALSE(kardo.rotation);
}

TEST(PrinterConfigParser, FilteredParses)
{
    const QString path = writeConfig(kTwoModels);
    const QString tolk = QStringLiteral("TOLK");

    const PrinterPropertyMap one = Parser::parseConfigFileForPrinter(path, tolk, QStringLiteral("S1"),
                                                                     QStringLiteral("Beta"));
    ASSERT_EQ(one.size(), 1);
    const OrvoPrinterProperty p = one.value(tolk);
    // The filtered parse leaves the device's own attributes at their defaults. The model is known
    // only from the map key, so callers cannot rely on type or width here.
    EXPECT_TRUE(p.type.isEmpty());
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.sn, QStringLiteral("S1"));
    EXPECT_EQ(p.company, std::optional<QString>(QStringLiteral("Beta")));
    EXPECT_EQ(profileNames(p), QStringList{QStringLiteral("b2")});  // the last Profiles wins
    // The list still names both manufacturers that are not deleted, not just the requested Beta.
    EXPECT_EQ(p.companies.size(), 2);

    // A printer without the manufacturer is still listed, without company.
    const PrinterPropertyMap missing = Parser::parseConfigFileForPrinter(path, tolk, QStringLiteral("S2"),
                                                                         QStringLiteral("Beta"));
    ASSERT_EQ(missing.size(), 1);
    EXPECT_FALSE(missing.value(tolk).company.has_value());
    // S2 does have Acme, yet the list is empty. When the requested manufacturer is not found, an
    // empty companies list does not mean that the printer has none.
    EXPECT_TRUE(missing.value(tolk).companies.isEmpty());

    const PrinterPropertyMap company = Parser::parseConfigFileForCompany(path, tolk, QStringLiteral("Acme"));
    // Every child of the matching Devices counts (the Unknown element and the
    // Foo element whose type is TOLK included).
    EXPECT_EQ(company.size(), 4);
    const QList<OrvoPrinterProperty> acme = company.values(tolk);
    int withCompany = 0;
    for (const OrvoPrinterProperty& e : acme)
        withCompany += e.company.has_value() ? 1 : 0;
    // Only S1 and S2 contain Acme. The other two entries are present without a company, so callers
    // have to check it before use.
    EXPECT_EQ(withCompany, 2);

    EXPECT_TRUE(Parser::parseConfigFileForPrinter(path, QStringLiteral("NONE"), QStringLiteral("S1"),
                                                  QStringLiteral("Acme"))
                    .isEmpty());
}

// Printers of a model are handled in file order: the first to use an alias keeps it, and a later
// duplicate gets the lowest free number, starting at 1.
TEST(PrinterConfigParser, AliasesBecomeUnique)
{
    struct Case
    {
        QStringList fileAliases;
        QStringList expectedNewestFirst;
    };
    // In the second row the third printer wants A, finds A and A1 taken and becomes A2. In the
    // third row each name has its own count, giving A1 and B1. An empty alias is treated like any
    // other, so the second one becomes "1".
    const std::vector<Case> cases = {
        {{"A", "A", "A"}, {"A2", "A1", "A"}},
        {{"A", "A1", "A"}, {"A2", "A1", "A"}},
        {{"A", "B", "A", "B"}, {"B1", "A1", "B", "A"}},
        {{"", ""}, {"1", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileAliases.join(QLatin1Char(',')).toStdString());
        QByteArray body = "<Device type=\"TOLK\">";
        // The alias goes into the XML unescaped, so a new row must not contain quotes, ampersands
        // or angle brackets.
        for (const QString& alias : c.fileAliases)
            body += "<Printer alias=\"" + alias.toUtf8() + "\"/>";
        body += "</Device>";
        const PrinterPropertyMap map = Parser::parseConfigFile(writeConfig(body));
        EXPECT_EQ(aliases(map.values(QStringLiteral("TOLK"))), c.expectedNewestFirst);
    }
}

TEST(PrinterConfigParser, BadFilesGiveEmptyMapsAndNeverCrash)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("parser"));
    EXPECT_TRUE(Parser::parseConfigFile(dir + QStringLiteral("/absent.xml")).isEmpty());
    const QString bad = dir + QStringLiteral("/bad.xml");
    writeFile(bad, "not xml at all");
    EXPECT_TRUE(Parser::parseConfigFile(bad).isEmpty());
    // A filtered parse has to cope with the same broken file, here with a null manufacturer name
    // as well.
    EXPECT_TRUE(Parser::parseConfigFileForCompany(bad, QStringLiteral("TOLK"), QString()).isEmpty());

    // Every prefix of a real configuration either parses or gives nothing.
    const QByteArray full = configWithBody(kTwoModels);
    // The cut moves on by 7 bytes each time, so it falls inside tags, attribute values and text
    // alike. The complete document is not among the prefixes.
    for (int n = 0; n < full.size(); n += 7) {
        writeFile(bad, full.left(n));
        const PrinterPropertyMap map = Parser::parseConfigFile(bad);
        // Three is the number of printers in the full document, so a cut-off file may lose entries
        // but not gain any.
        EXPECT_LE(map.size(), 3);
    }
}
