/*
 * Turns slice info, a printer and a profile into the G-code text and the task XML of a job. The
 * G-code grows in a GcodeBuild: beginJobGcode() puts in the start lines, continueJobGcode() adds a
 * number of layers, and finishJobGcode() adds the end and joins the lines. For each layer,
 * layerValues() picks the numbers, appendLayer() puts them into the template, and evaluateBraces()
 * works out the sums. buildJobGcode() runs all the steps with a cancel check.
 */
#include "slicing/OrvoSliceJobText.h"

#include "slicing/OrvoArithmeticEvaluator.h"
#include "slicing/OrvoSlicingLog.h"

#include <QStringList>
#include <QXmlStreamWriter>

namespace {

const QString StartBlock = QStringLiteral("G21|G90|M106 S0|G28 Z0|");
const QString FirstLayerBlock =
    QStringLiteral("M6054 \"$LayerNr.png\"|G4 P$CooldownTime|M106 S$LedPower|G4 P$ExposureTime|M106 S0|");
// "|" parts the lines of a template. The braces hold sums that can be worked out only once their
// placeholders have become numbers.
const QString LayerBlock = QStringLiteral(
    "M6054 \"$LayerNr.png\"|G0 Z{$LiftHeight+$LayerNr*$Thickness} F$LiftSpeed|G0 Z{$LayerNr*$Thickness} "
    "F$LiftSpeed|G4 P$CooldownTime|M106 S$LedPower|G4 P$ExposureTime|M106 S0|");
const QString EndBlock = QStringLiteral("M106 S0|G1 Z500 F10|M18|");

QStringList linesOf(const QString& block)
{
    // Each block ends with "|", and skipping empty parts keeps that from adding a blank line.
    return block.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

}  // namespace

// Gives up to six significant digits without trailing zeros, so 5.0 becomes "5" and 6.5 stays
// "6.5".
QString OrvoSliceJobText::general(double value)
{
    return QString::number(value, 'g', 6);
}

QString OrvoSliceJobText::fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

// Layers count from 1: the first b are bottom layers, the next t are transition layers, and the
// rest use the normal values. With b = 5 and t = 4, layers 6 to 9 are the transition. All three
// cases scale the speed by 0.1.
OrvoSliceJobText::LayerValues OrvoSliceJobText::layerValues(const Profile& p, int i)
{
    const int b = p.bottomLayers;
    const int t = p.transitionLayers;
    if (i <= b)
        return {p.heightBottom, p.speedBottom * 0.1, p.cooldownBottom, p.exposureBottom};
    // With t = 0 no layer gets in here, as the case above has taken all up to b, so the divisions
    // by t are never reached with zero.
    if (i <= b + t) {
        const double steps = b + t - i;
        // Speed and cooldown reach their normal values on the last transition layer. With b = 5, t
        // = 4, speedBottom 50 and speed 90, layer 6 gets 60 and layer 9 gets 90, before the factor
        // 0.1.
        const double speed = (p.speed + (double(p.speedBottom) - p.speed) / t * steps) * 0.1;
        const int cooldown = int(p.cooldown + double(p.cooldownBottom - p.cooldown) / t * steps);
        // Exposure is spread over t + 1 steps, so it reaches the normal value one layer after the
        // transition. With b = 5, t = 4, exposureBottom 12000 and exposure 2000, layer 6 gets
        // 10000 and layer 9 still gets 4000.
        const int exposure =
            int(float(b + t - i + 1) * float(p.exposureBottom - p.exposure) / float(t + 1) + float(p.exposure));
        return {p.height, speed, cooldown, exposure};
    }
    // True for one layer only, the first normal one, so the value is logged once per job.
    if (i == b + t + 1)
        qCDebug(lcSlicing) << "exposureTime=======" << p.exposure;
    return {p.height, p.speed * 0.1, p.cooldown, p.exposure};
}

// Each pass replaces the first pair of braces with its value to three decimals, until none is
// left: "Z{5+3*0.050}" becomes "Z5.150". An empty result means the evaluator rejected an
// expression.
std::optional<QString> OrvoSliceJobText::evaluateBraces(QString line)
{
    while (true) {
        const qsizetype open = line.indexOf(QLatin1Char('{'));
        const qsizetype close = line.indexOf(QLatin1Char('}'));
        if (open < 0 || close < 0)
            return line;
        const QString inner = line.mid(open + 1, close - open - 1);
        // Braces in the wrong order, or with three characters or fewer between them, end the work
        // with the rest of the line as it is. Going on would find the same pair again without end.
        if (close < open || inner.size() <= 3)
            return line;
        const std::optional<double> value =
            OrvoArithmeticEvaluator::evaluateArithmetic(inner.toLatin1() + '=');
        if (!value)
            return std::nullopt;
        line.replace(open, close - open + 1, fixed3(*value));
    }
}

bool OrvoSliceJobText::appendLayer(QStringList& lines, const Profile& p, int i)
{
    const LayerValues v = layerValues(p, i);
    for (QString line : linesOf(LayerBlock)) {
        line.replace(QLatin1String("$LayerNr"), QString::number(i))
            .replace(QLatin1String("$Thickness"), fixed3(float(p.thickness)))
            .replace(QLatin1String("$LiftHeight"), general(v.liftHeight))
            .replace(QLatin1String("$LiftSpeed"), general(v.liftSpeed))
            .replace(QLatin1String("$CooldownTime"), QString::number(v.cooldown))
            .replace(QLatin1String("$LedPower"), QString::number(3 * p.ledPower))
            .replace(QLatin1String("$ExposureTime"), QString::number(v.exposure));
        const std::optional<QString> done = evaluateBraces(line);
        if (!done)
            return false;
        // The first-layer block has already named the image of layer 1, so only that line is left
        // out; the moves and the exposure of the layer block still follow.
        if (i == 1 && done->contains(QLatin1String("M6054")))
            continue;
        lines.append(*done);
    }
    return true;
}

std::optional<QString> OrvoSliceJobText::buildJobGcode(const SliceInfo& info, const OrvoPrinterProperty& printer,
                                                       Profile profile, const std::atomic<bool>* cancel)
{
    GcodeBuild build = beginJobGcode(info, printer, std::move(profile));
    while (!build.complete()) {
        // One layer at a time keeps the wait for a cancel short. The empty result stands for a
        // failed expression as well as a cancel, so a caller must look at its flag to tell them
        // apart.
        if (!continueJobGcode(build, 1))
            return std::nullopt;
        if (cancel && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
    }
    return finishJobGcode(build);
}

OrvoSliceJobText::GcodeBuild OrvoSliceJobText::beginJobGcode(const SliceInfo& info, const OrvoPrinterProperty& printer,
                                                             Profile profile)
{
    // The profile is a copy, so this scaling stays inside the G-code. Together with the 0.1 in
    // layerValues() a speed of 65 comes out as 0.65.
    if (printer.type.startsWith(QLatin1String("TOLK"))) {
        profile.speed *= 0.1f;
        profile.speedBottom *= 0.1f;
    }
    GcodeBuild build;
    build.lines = linesOf(StartBlock);
    build.profile = profile;
    build.layers = int(info.layers.size());
    return build;
}

bool OrvoSliceJobText::continueJobGcode(GcodeBuild& build, int layers)
{
    const Profile& profile = build.profile;
    for (int k = 0; k < layers && !build.complete(); ++k) {
        // The counter moves on before the layer is built. After a false return the build may hold
        // part of a layer and cannot be taken up again.
        const int i = build.next++;
        if (i == 1) {
            for (QString line : linesOf(FirstLayerBlock))
                build.lines.append(line.replace(QLatin1String("$LayerNr"), QStringLiteral("1"))
                                       .replace(QLatin1String("$ExposureTime"), general(profile.exposureBottom))
                                       .replace(QLatin1String("$CooldownTime"), general(profile.cooldownBottom))
                                       .replace(QLatin1String("$LedPower"), QString::number(3 * profile.ledPower)));
        }
        if (!appendLayer(build.lines, profile, i))
            return false;
    }
    return true;
}

QString OrvoSliceJobText::finishJobGcode(GcodeBuild& build)
{
    // The end block is added at each call, so this must run once, after the last layer.
    build.lines.append(linesOf(EndBlock));
    // join() puts ";" only between lines, so the last line needs its own.
    return build.lines.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString OrvoSliceJobText::buildTaskXml(const SliceInfo& info, const OrvoPrinterProperty& printer, const Profile& p)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    auto attr = [&](const char* name, const QString& value) { xml.writeAttribute(QLatin1String(name), value); };
    auto num = [&](const char* name, double value) { attr(name, fixed3(value)); };
    auto integer = [&](const char* name, int value) { attr(name, QString::number(value)); };

    xml.writeStartElement(QStringLiteral("Print"));
    xml.writeStartElement(QStringLiteral("Device"));
    attr("type", printer.type);
    integer("width", printer.width);
    integer("height", printer.height);
    integer("z", printer.z);
    num("pixel_size", printer.pixelSize);
    attr("rotation", printer.rotation ? QStringLiteral("true") : QStringLiteral("false"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Profile"));
    // Attributes must be written before the first child element, because starting the child closes
    // the tag they belong to.
    attr("name", p.name);
    // The spelling "visiable", like "volumn" below, is part of the written format; a reader that
    // looks for these names would miss a corrected one.
    integer("visiable", p.visiable ? 1 : 0);
    xml.writeStartElement(QStringLiteral("Slice"));
    num("thickness", p.thickness);
    integer("transition_layers", p.transitionLayers);
    integer("bottom_layers", p.bottomLayers);
    integer("exposure", p.exposure);
    integer("cooldown", p.cooldown);
    integer("exposure_bottom", p.exposureBottom);
    integer("cooldown_bottom", p.cooldownBottom);
    num("height", p.height);
    num("speed", p.speed);
    num("height_bottom", p.heightBottom);
    num("speed_bottom", p.speedBottom);
    integer("blur", p.blur);
    integer("check_blur", p.checkBlur);
    integer("anti_aliasing_level", p.antiAliasingLevel);
    integer("anti_aliasing_grey_level", p.antiAliasingGreyLevel);
    num("shrink_in", p.shrinkIn);
    num("shrink_out", p.shrinkOut);
    num("shrink_in_bottom", p.shrinkInBottom);
    num("shrink_out_bottom", p.shrinkOutBottom);
    num("offset_x", p.offsetX);
    num("offset_y", p.offsetY);
    num("offset_z", p.offsetZ);
    integer("led_power", p.ledPower);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Resin"));
    num("density", p.density);
    num("price", p.price);
    attr("currency", p.currency);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Job"));
    xml.writeTextElement(QStringLiteral("previewImage"), QStringLiteral("preview.png"));
    // This count comes from info.layerCount, while the G-code counts the entries of info.layers,
    // so the two must agree for the job to be consistent.
    xml.writeTextElement(QStringLiteral("layers"), QString::number(info.layerCount));
    xml.writeTextElement(QStringLiteral("time"), QString::number(info.printTime));
    xml.writeTextElement(QStringLiteral("volumn"), fixed3(info.volume));
    xml.writeTextElement(QStringLiteral("thickness"), fixed3(p.thickness));
    xml.writeTextElement(QStringLiteral("price"), fixed3(double(p.price) * info.volume));
    // The weight is density times volume: 1.1 and 20 give "22.000". The price above is worked out
    // from the same volume.
    xml.writeTextElement(QStringLiteral("weight"), fixed3(double(p.density) * info.volume));
    xml.writeEndElement();
    xml.writeEndElement();
    // Dropping the line breaks leaves the XML on one line, with the indent spaces still between
    // the elements.
    return text.remove(QLatin1Char('\n'));
}
