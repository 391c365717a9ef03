/*
 * Writes a slicing result and a profile as lines of label and value. The texts for a slicing run
 * and for a loaded file both end in build, which fixes the order, the labels and the units; a
 * loaded file first gets a corrected copy of its profile. Labels are looked up on each call, so a
 * text made after a language change comes in the new language.
 */
#include "slicing/RightTools/OrvoSliceResultText.h"

#include <QCoreApplication>

namespace {

QString fixed3(double value)
{
    // Pads with zeros: 0.05 reads "0.050".
    return QString::number(value, 'f', 3);
}

QString g6(double value)
{
    // Six significant digits without padding: 65 reads "65", while 1234567 reads "1.23457e+06".
    return QString::number(value, 'g', 6);
}

bool pairInRange(double a, double b)
{
    // The limits themselves count as inside. NaN fails the comparisons and so counts as outside.
    return a >= -3.0 && a <= 3.0 && b >= -3.0 && b <= 3.0;
}

}  // namespace

QString OrvoSliceResultText::formatTime(int seconds)
{
    // A negative time reads 00:00:00.
    seconds = qMax(seconds, 0);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // 3725 s gives 1 hour, 125 / 60 = 2 minutes and 5 seconds, "01:02:05". Two is the least width,
    // so 360000 s reads "100:00:00".
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds % 3600 / 60) + QLatin1Char(':') + two(seconds % 60);
}

QString OrvoSliceResultText::forSlicingResult(const SliceInfo& info, const Profile& profile)
{
    return build(info, profile);
}

QString OrvoSliceResultText::forLoadedFile(const SliceInfo& info, const Profile& profile)
{
    Profile p = profile;
    // The pair is judged as one: with 0.1 and 4 the second is outside, and both read 0.000.
    if (!pairInRange(p.shrinkIn, p.shrinkOut))
        p.shrinkIn = p.shrinkOut = 0.0;
    if (!pairInRange(p.shrinkInBottom, p.shrinkOutBottom))
        p.shrinkInBottom = p.shrinkOutBottom = 0.0;
    // Just an exact 0 is replaced; 0.001 stays as it is.
    if (p.offsetZ == 0.0f)
        p.offsetZ = 1.0f;
    return build(info, p);
}

QString OrvoSliceResultText::forSlcFile(float thickness, float layers)
{
    // The layer count comes as a float, and g6 writes a whole number without decimals.
    return QCoreApplication::translate("RightTools", "Layer Thickness:") + fixed3(thickness) + QStringLiteral(" mm\n") + QCoreApplication::translate("RightTools", "Layers:") + g6(layers);
}

QString OrvoSliceResultText::build(const SliceInfo& info, Profile p)
{
    const QString mm = QStringLiteral(" mm \n");
    const QString s = QStringLiteral(" s \n");
    const QString speed = QStringLiteral(" mm/min \n");
    const QString nl = QStringLiteral("\n");
    QString t;
    t += QCoreApplication::translate("RightTools", "Estimated Time:") + formatTime(info.printTime) + nl;
    t += QCoreApplication::translate("RightTools", "Volume:") + fixed3(info.volume) + QStringLiteral("mL\n");
    t += QCoreApplication::translate("RightTools", "Layers:") + QString::number(info.layerCount) + nl;
    t += QCoreApplication::translate("RightTools", "Layer Thickness:") + fixed3(p.thickness) + mm;
    t += QCoreApplication::translate("RightTools", "Initial Layers:") + QString::number(p.bottomLayers) + QStringLiteral(" \n");
    t += QCoreApplication::translate("RightTools", "Transition Layers:") + QString::number(p.transitionLayers) + QStringLiteral(" \n");
    // The profile holds exposure and cool-down in milliseconds: 2500 reads "2.500 s".
    t += QCoreApplication::translate("RightTools", "Exposure Time:") + fixed3(p.exposure / 1000.0) + s;
    t += QCoreApplication::translate("RightTools", "Cool Down Time:") + fixed3(p.cooldown / 1000.0) + s;
    t += QCoreApplication::translate("RightTools", "Motor Speed:") + g6(p.speed) + speed;
    t += QCoreApplication::translate("RightTools", "Rise Height:") + fixed3(p.height) + mm;
    t += QCoreApplication::translate("RightTools", "Shrink Internal:") + fixed3(p.shrinkIn) + mm;
    t += QCoreApplication::translate("RightTools", "Shrink External:") + fixed3(p.shrinkOut) + mm;
    t += QCoreApplication::translate("RightTools", "Initial Exposure Time:") + fixed3(p.exposureBottom / 1000.0) + s;
    t += QCoreApplication::translate("RightTools", "Initial Cool Down Time:") + fixed3(p.cooldownBottom / 1000.0) + s;
    t += QCoreApplication::translate("RightTools", "Initial Motor Speed:") + g6(p.speedBottom) + speed;
    t += QCoreApplication::translate("RightTools", "Initial Rise Height:") + fixed3(p.heightBottom) + mm;
    t += QCoreApplication::translate("RightTools", "Initial Shrink Internal:") + fixed3(p.shrinkInBottom) + mm;
    t += QCoreApplication::translate("RightTools", "Initial Shrink External:") + fixed3(p.shrinkOutBottom) + mm;
    t += QCoreApplication::translate("RightTools", "Offset X:") + fixed3(p.offsetX) + nl;
    t += QCoreApplication::translate("RightTools", "Offset Y:") + fixed3(p.offsetY) + nl;
    t += QCoreApplication::translate("RightTools", "Offset Z:") + fixed3(p.offsetZ) + nl;
    // The level decides whether the line appears, but the number shown is the grey level.
    if (p.antiAliasingLevel > 0)
        t += QCoreApplication::translate("RightTools", "Anti-aliasing:") + QString::number(p.antiAliasingGreyLevel) + nl;
    // The setting is an index and the text shows another number: 1 reads 3 and 2 reads 5. Other
    // values leave the line out.
    if (p.blur == 1 || p.blur == 2)
        t += QCoreApplication::translate("RightTools", "Image Blur:") + QString::number(p.blur == 1 ? 3 : 5) + nl;
    t += QCoreApplication::translate("RightTools", "LED Power:") + QString::number(p.ledPower) + QStringLiteral("%\n");
    return t;
}
