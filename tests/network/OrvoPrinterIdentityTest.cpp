// Model names and codes, and the identification printers announce themselves by.
#include "network/OrvoPrinterIdentity.h"
#include "network/OrvoPrinterModelCode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Fixes the exact rules for turning model names into codes and back, and for splitting an
// identification text into model, serial and alias. The mapping tests call the free functions
// directly. The rows of kIdentityCases each go through OrvoPrinterIdentity::parse, which is
// expected to return all three fields empty for a text it refuses, but to keep the fields of a
// well-formed text whose model is unknown. The last test probes the length limit and single
// characters through isAcceptable, the check that parse has to agree with.
TEST(OrvoPrinterModelCode, NamesAndCodesMapBothWaysAndUnknownTextsPassUnchanged)
{
    const struct { const char* name; const char* code; } known[] = {
        {"TOLK", "TOLK"}, {"TOLK S", "TOLKS"}, {"KARDO 3 ULTRA", "K3ULTRA"},
        {"KARDO 3R ULTRA", "K3RULTRA"}};
    for (const auto& k : known) {
        EXPECT_EQ(modelNameToCode(QString::fromLatin1(k.name)), QLatin1String(k.code));
        EXPECT_EQ(modelCodeToName(QString::fromLatin1(k.code)), QLatin1String(k.name));
        EXPECT_TRUE(modelNameMatchesCode(QString::fromLatin1(k.name), QString::fromLatin1(k.code)));
        EXPECT_TRUE(isKnownModelName(QString::fromLatin1(k.name)));
    }
    // Unmapped text comes back as it went in, so the result does not tell a caller whether a
    // mapping exists; isKnownModelName answers that.
    EXPECT_EQ(modelNameToCode(QStringLiteral("tolk s")), QStringLiteral("tolk s"));
    EXPECT_EQ(modelCodeToName(QStringLiteral("FOO")), QStringLiteral("FOO"));
    // "TOLKS" is a code, and the name that belongs to it is "TOLK S", so the name check refuses
    // it.
    EXPECT_FALSE(isKnownModelName(QStringLiteral("TOLKS")));
}

TEST(OrvoPrinterModelCode, MatchingIsExactAndShortCodesOnlyMatchTheirDisplayName)
{
    // A code in the name's place does not match even itself, because the name for "TOLKS" is "TOLK
    // S".
    EXPECT_FALSE(modelNameMatchesCode(QStringLiteral("TOLKS"), QStringLiteral("TOLKS")));
    EXPECT_FALSE(modelNameMatchesCode(QStringLiteral("TOLK"), QStringLiteral("TOLKS")));
    EXPECT_FALSE(modelNameMatchesCode(QStringLiteral("TOLK S"), QStringLiteral("TOLK")));
    EXPECT_FALSE(modelNameMatchesCode(QStringLiteral("tolk"), QStringLiteral("TOLK")));
    EXPECT_FALSE(modelNameMatchesCode(QStringLiteral("TOLK "), QStringLiteral("TOLK")));
    // Two unknown texts match when they are equal, in line with the mapping that leaves "FOO" as
    // "FOO".
    EXPECT_TRUE(modelNameMatchesCode(QStringLiteral("FOO"), QStringLiteral("FOO")));
}

struct IdentityCase
{
    const char* label;
    const char* text;
    // Decides the alias when the text has just two parts: the first eight characters of the
    // serial, or the whole text.
    OrvoPrinterIdentity::TwoFields twoFields;
    const char* model;
    const char* serial;
    const char* alias;
    bool known;
};

// GoogleTest finds this overload by argument type and prints label and text in a failure instead
// of the raw bytes of the struct.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.label << " \"" << c.text << '"'; }

class OrvoPrinterIdentityParse : public ::testing::TestWithParam<IdentityCase>
{
};

TEST_P(OrvoPrinterIdentityParse, SplitsModelSerialAndAlias)
{
    const IdentityCase c = GetParam();
    const OrvoPrinterIdentity id = OrvoPrinterIdentity::parse(QString::fromUtf8(c.text), c.twoFields);
    EXPECT_EQ(id.model, QString::fromUtf8(c.model));
    EXPECT_EQ(id.serial, QString::fromUtf8(c.serial));
    EXPECT_EQ(id.alias, QString::fromUtf8(c.alias));
    EXPECT_EQ(id.isKnownPrinter(), c.known);
}

using TF = OrvoPrinterIdentity::TwoFields;
// Only the first two separators split, so "TOLKS_123_My_Printer" keeps "My_Printer" as alias. "_x"
// loses its leading separator, and the "x" that remains has no serial, so the result is empty.
const IdentityCase kIdentityCases[] = {
    {"ThreeFieldsShortCode", "TOLKS_123_My_Printer", TF::AliasFromSerial, "TOLK S", "123", "My_Printer", true},
    {"TwoFieldsDiscovery", "TOLK_ABCDEFGHIJK", TF::AliasFromSerial, "TOLK", "ABCDEFGHIJK", "ABCDEFGH", true},
    {"TwoFieldsAddedByDialog", "TOLK_ABCDEFGHIJK", TF::AliasIsWhole, "TOLK", "ABCDEFGHIJK", "TOLK_ABCDEFGHIJK", true},
    {"KardoCode", "K3ULTRA_9_lab", TF::AliasFromSerial, "KARDO 3 ULTRA", "9", "lab", true},
    {"LeadingSeparatorSkipped", "_x", TF::AliasFromSerial, "", "", "", false},
    {"UnknownModelKeptButNotKnown", "FOO_1_a", TF::AliasFromSerial, "FOO", "1", "a", false},
    {"NoSeparator", "TOLK", TF::AliasFromSerial, "", "", "", false},
    {"EmptySerial", "TOLK__a", TF::AliasFromSerial, "", "", "", false},
    {"ControlCharacterRefused", "TOLK_1_a\x01", TF::AliasFromSerial, "", "", "", false},
    {"LineEndRefused", "TOLK_1_a\n", TF::AliasFromSerial, "", "", "", false},
    {"NonAsciiAliasKept", "TOLK_1_Dr\xc3\xb6m", TF::AliasFromSerial, "TOLK", "1", "Dr\xc3\xb6m", true},
};

// The label becomes part of the test name, so it must be unique in the table and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, OrvoPrinterIdentityParse, ::testing::ValuesIn(kIdentityCases),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(OrvoPrinterIdentity, LengthLimitIsInclusiveAndXmlForbiddenCharactersAreRefused)
{
    const QString prefix = QStringLiteral("TOLK_1_");
    // The prefix is 7 characters long, so kMaxLength - 7 letters bring the text exactly to the
    // limit; one more letter must be refused.
    const QString exact = prefix + QString(OrvoPrinterIdentity::kMaxLength - prefix.size(), QLatin1Char('a'));
    EXPECT_TRUE(OrvoPrinterIdentity::isAcceptable(exact));
    EXPECT_EQ(OrvoPrinterIdentity::parse(exact, TF::AliasFromSerial).serial, QStringLiteral("1"));
    EXPECT_FALSE(OrvoPrinterIdentity::isAcceptable(exact + QLatin1Char('a')));
    EXPECT_TRUE(OrvoPrinterIdentity::parse(exact + QLatin1Char('a'), TF::AliasFromSerial).isEmpty());

    // Tab and 0x85 are legal in XML 1.0 but refused here as well. 0xD800 and 0xDC00 are halves of
    // a surrogate pair, each tried alone.
    const char16_t forbidden[] = {0x00, 0x09, 0x1B, 0x7F, 0x85, 0xFFFE, 0xFFFF, 0xD800, 0xDC00};
    for (char16_t c : forbidden)
        EXPECT_FALSE(OrvoPrinterIdentity::isAcceptable(prefix + QChar(c))) << int(c);
    // A surrogate pair is one ordinary character outside the basic plane.
    EXPECT_TRUE(OrvoPrinterIdentity::isAcceptable(prefix + QString::fromUtf8("\xf0\x9f\x96\xa8")));
    // Markup characters are fine here; the XML writer escapes them and labels show plain text.
    EXPECT_TRUE(OrvoPrinterIdentity::isAcceptable(QStringLiteral("TOLK_1_<b>&amp;")));
}

}  // namespace
