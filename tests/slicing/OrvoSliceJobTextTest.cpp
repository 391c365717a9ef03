/*
 * Checks the text side of a slice job: the gcode built from layer count, printer and profile, the
 * arithmetic evaluator for its height expressions, and the task XML. Small factories supply fixed
 * inputs, and the expected lines follow from their numbers. The gcode can be built in one call or
 * as begin, repeated continue and finish, and both ways must agree. The task XML is read back
 * through OrvoParseOcode, so writer and reader are held to the same format.
 */
#include "slicing/OrvoArithmeticEvaluator.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoSliceJobText.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The layers have empty contours; the gcode tests depend on their number alone.
SliceInfo layers(int n)
{
    SliceInfo info;
    info.layerCount = n;
    info.layers = QList<LayerContours>(n);
    return info;
}

// With 2 bottom and 3 transition layers, layers 1 and 2 use the bottom values, 3 to 5 the ramp,
// and 6 onwards the normal values.
Profile rampProfile()
{
    Profile p;
    p.name = QStringLiteral("p");
    p.thickness = 0.05;
    p.bottomLayers = 2;
    p.transitionLayers = 3;
    p.exposure = 2000;
    p.exposureBottom = 10000;
    p.cooldown = 1000;
    p.cooldownBottom = 4000;
    p.height = 8.0f;
    p.heightBottom = 5.0f;
    p.speed = 1000.0f;
    p.speedBottom = 60.0f;
    p.ledPower = 85;
    return p;
}

OrvoPrinterProperty printer(const char* type)
{
    OrvoPrinterProperty pr;
    pr.type = QString::fromUtf8(type);
    pr.width = 3840;
    pr.height = 2400;
    pr.z = 180;
    pr.pixelSize = 50.0f;
    return pr;
}

// The seven lines of layer i's block (the first has no image line of its own).
QStringList layerLines(const QString& gcode, int i)
{
    const QStringList lines = gcode.split(QLatin1Char(';'));
    // The whole line is matched, so looking for 1.png cannot hit 11.png. A missing layer gives an
    // empty list, which the callers catch by checking for seven lines.
    const qsizetype at = lines.lastIndexOf(QStringLiteral("M6054 \"%1.png\"").arg(i));
    return at < 0 ? QStringList() : lines.mid(at, 7);
}

}  // namespace

TEST(OrvoSliceJobText, NoLayersGivesStartAndEndBlocksOnly)
{
    EXPECT_EQ(OrvoSliceJobText::buildJobGcode(layers(0), printer("Other"), rampProfile()).value(),
              QStringLiteral("G21;G90;M106 S0;G28 Z0;M106 S0;G1 Z500 F10;M18;"));
}

TEST(OrvoSliceJobText, FirstLayerHasTheBottomBlockThenTheLiftLines)
{
    // The lift goes to the bottom height plus one thickness, 5 + 0.050, and the bottom speed 60 is
    // written as F6. Cooldown and exposure occur twice, once before the lift and once after it.
    const QString g = OrvoSliceJobText::buildJobGcode(layers(1), printer("Other"), rampProfile()).value();
    EXPECT_EQ(g, QStringLiteral("G21;G90;M106 S0;G28 Z0;M6054 \"1.png\";G4 P4000;M106 S255;G4 P10000;M106 S0;"
                                "G0 Z5.050 F6;G0 Z0.050 F6;G4 P4000;M106 S255;G4 P10000;M106 S0;"
                                "M106 S0;G1 Z500 F10;M18;"));
    EXPECT_EQ(g.count(QStringLiteral("M6054")), 1);
}

TEST(OrvoSliceJobText, TransitionLayersRampExposureAndCooldown)
{
    const QString g = OrvoSliceJobText::buildJobGcode(layers(6), printer("Other"), rampProfile()).value();
    // Exposure falls from 10000 to 2000 in four steps of 2000 and reaches the normal value only at
    // layer 6. Cooldown falls from 4000 to 1000 in three steps of 1000, so the last transition
    // layer already has the normal one.
    const struct
    {
        int layer;
        const char* cooldown;
        const char* exposure;
    } cases[] = {{2, "G4 P4000", "G4 P10000"}, {3, "G4 P3000", "G4 P8000"}, {4, "G4 P2000", "G4 P6000"},
                 {5, "G4 P1000", "G4 P4000"},  {6, "G4 P1000", "G4 P2000"}};
    for (const auto& c : cases) {
        const QStringList block = layerLines(g, c.layer);
        ASSERT_EQ(block.size(), 7) << c.layer;
        EXPECT_EQ(block[3], QLatin1String(c.cooldown)) << c.layer;
        EXPECT_EQ(block[5], QLatin1String(c.exposure)) << c.layer;
        EXPECT_EQ(block[4], QStringLiteral("M106 S255"));
    }
}

TEST(OrvoSliceJobText, LiftLinesOfANormalLayerAreLocaleFreeAndTolkSpeedsDropTwice)
{
    const QLocale before;
    // German numbers use a decimal comma, so formatting through the default locale would produce
    // Z8,150.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Profile p = rampProfile();
    p.bottomLayers = 0;
    p.transitionLayers = 0;
    // Layer 3 lowers to 3 * 0.050 = 0.150 and lifts 8 above that. Speed 1000 is divided by ten for
    // every printer and once more for the TOLK types, giving F100 and F10.
    const struct
    {
        const char* type;
        const char* lift;
        const char* lower;
    } cases[] = {{"Other", "G0 Z8.150 F100", "G0 Z0.150 F100"},
                 {"TOLK", "G0 Z8.150 F10", "G0 Z0.150 F10"},
                 {"TOLK MAX", "G0 Z8.150 F10", "G0 Z0.150 F10"}};
    for (const auto& c : cases) {
        const QStringList block = layerLines(OrvoSliceJobText::buildJobGcode(layers(3), printer(c.type), p).value(), 3);
        ASSERT_EQ(block.size(), 7) << c.type;
        EXPECT_EQ(block[1], QLatin1String(c.lift)) << c.type;
        EXPECT_EQ(block[2], QLatin1String(c.lower)) << c.type;
    }
    QLocale::setDefault(before);
}

TEST(OrvoSliceJobText, ABraceThatDoesNotEvaluateOrACancelFailsTheBuild)
{
    Profile p = rampProfile();
    // Not-a-number has no digits the evaluator accepts, so the height expressions fail and the
    // build returns no text.
    p.thickness = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(OrvoSliceJobText::buildJobGcode(layers(2), printer("Other"), p));
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(OrvoSliceJobText::buildJobGcode(layers(2), printer("Other"), rampProfile(), &cancel));
}

TEST(OrvoSliceJobText, AGcodeBuiltInStepsOfAnySizeIsTheWholeBuild)
{
    const std::optional<QString> whole = OrvoSliceJobText::buildJobGcode(layers(40), printer("TOLK"), rampProfile());
    ASSERT_TRUE(whole);
    for (int step : {1, 3, 8, 40, 1000}) {
        OrvoSliceJobText::GcodeBuild build =
            OrvoSliceJobText::beginJobGcode(layers(40), printer("TOLK"), rampProfile());
        int turns = 0;
        while (!build.complete()) {
            ASSERT_TRUE(OrvoSliceJobText::continueJobGcode(build, step));
            ++turns;
        }
        // One turn per started step: 40 layers in steps of 3 take (40 + 2) / 3 = 14 turns, and a
        // step of 1000 takes a single turn.
        EXPECT_EQ(turns, (40 + step - 1) / step) << "step " << step;
        EXPECT_EQ(OrvoSliceJobText::finishJobGcode(build), *whole) << "step " << step;
    }
}

TEST(OrvoArithmeticEvaluator, EvaluatesSumsAndProductsAndRefusesMalformedText)
{
    // The closing equals sign is required. Equal operators group from the left, so 8-2-1 is 5 and
    // 8/4/2 is 1. Exponents, division by zero and a number of twenty digits are refused.
    const struct
    {
        const char* text;
        double value;  // NaN: must fail
    } cases[] = {
        {"8+3*0.050=", 8.15}, {"(1+2)*3=", 9}, {"8-2-1=", 5}, {"8/4/2=", 1}, {"3*0.050=", 0.15},
        {"1e3=", NAN}, {"(1+2=", NAN}, {"1+2)=", NAN}, {"1/0=", NAN}, {"12345678901234567890=", NAN},
        {"1+2", NAN}, {"abc=", NAN}, {"=", NAN}, {"1..2=", NAN}, {".=", NAN}, {"1+=", NAN}, {"", NAN},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = OrvoArithmeticEvaluator::evaluateArithmetic(QByteArray(c.text));
        // NaN is unequal even to itself, so the marker for an expected failure needs isnan.
        if (std::isnan(c.value))
            EXPECT_FALSE(v) << c.text;
        else
            EXPECT_NEAR(v.value_or(-1), c.value, 1e-12) << c.text;
    }
}

TEST(OrvoSliceJobText, TaskIsOneLineWithThreeDecimalsAndReadsBack)
{
    Profile p = rampProfile();
    // The markup characters test the escaping in both directions, the others the encoding.
    p.name = QStringLiteral("a<b & \"c\" Résine 樹脂");
    p.currency = QStringLiteral("€");
    p.density = 1.1f;
    p.price = 0.05f;
    SliceInfo info = layers(0);
    // The count is set apart from the empty layer list, since the task text takes it from
    // layerCount.
    info.layerCount = 600;
    info.printTime = 3600;
    info.volume = 2.0f;
    const QString xml = OrvoSliceJobText::buildTaskXml(info, printer("TOLK"), p);
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));
    EXPECT_FALSE(xml.startsWith(QLatin1String("<?xml")));
    EXPECT_TRUE(xml.startsWith(QLatin1String("<Print>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("pixel_size=\"50.000\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("thickness=\"0.050\"")));
    const qsizetype resin = xml.indexOf(QLatin1String("<Resin"));
    EXPECT_TRUE(xml.indexOf(QLatin1String("<Slice")) < resin && resin < xml.indexOf(QLatin1String("</Profile>")));
    // Line breaks are gone but the indentation remains, and Resin sits two levels below Print.
    EXPECT_TRUE(xml.contains(QLatin1String("/>  <Resin"))) << "one space per level";
    // Weight is volume times density: 2.0 * 1.1 = 2.200.
    EXPECT_TRUE(xml.contains(QLatin1String("<weight>2.200</weight>")));
    EXPECT_EQ(xml, OrvoSliceJobText::buildTaskXml(info, printer("TOLK"), p));  // deterministic

    OrvoParseOcode reader;
    ASSERT_TRUE(reader.parseTask(xml));
    ASSERT_EQ(reader.printer().profiles.size(), 1);
    EXPECT_EQ(reader.printer().profiles[0].name, p.name);
    EXPECT_EQ(reader.printer().profiles[0].currency, p.currency);
    EXPECT_EQ(reader.printer().profiles[0].exposureBottom, 10000);
    EXPECT_EQ(reader.printer().width, 3840);
    EXPECT_EQ(reader.jobInfo().layers, 600);
    EXPECT_EQ(reader.jobInfo().time, 3600);
    EXPECT_EQ(reader.recordedPrinterType(), QStringLiteral("TOLK"));
}
