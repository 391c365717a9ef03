/*
 * Compares two profiles value by value and returns, for each marker button, whether it is lit and
 * which downloaded value its tool tip shows. Plain numbers go through small lambdas that differ
 * only in comparison and tip format. Anti-aliasing and blur have their own functions, because
 * there a switch and a value share one marker.
 */
#include "printer/OrvoProfileChangeMarks.h"

#include <cmath>

namespace {

// The comparison is exact, with no tolerance, and a NaN on either side counts as a difference even
// when both are NaN.
bool realsDiffer(double a, double b)
{
    return a != b || std::isnan(a) || std::isnan(b);
}

bool floatsDiffer(float a, float b)
{
    return a != b || std::isnan(a) || std::isnan(b);
}

// Six significant digits hide the noise of a float widened to double: 0.1f reads "0.1".
QString realTip(double value)
{
    return QString::number(value, 'g', 6);
}

// Times are held in milliseconds but shown in seconds, so 2500 gives "2.5".
QString secondsTip(int ms)
{
    return QString::number(ms * 0.001, 'g', 6);
}

// Maps the stored blur value to the kernel size the editor's list offers; other values give an
// empty tip.
QString kernelTip(int blur)
{
    if (blur == 1)
        return QStringLiteral("3");
    if (blur == 2)
        return QStringLiteral("5");
    return QString();
}

const QString kUnchecked = QStringLiteral("unChecked");

// When both profiles have the same level, the grey level counts only if that level is 1: two
// profiles at level 0 with grey levels 2 and 4 set no mark. When the levels differ the mark is
// always set, and the tip is the downloaded grey level or "unChecked".
OrvoProfileChangeMarks::Mark antiAliasingMark(const Profile& shown, const Profile& d)
{
    OrvoProfileChangeMarks::Mark m{QStringLiteral("anti_aliasing_grey_level_new"), false, QString()};
    if (shown.antiAliasingLevel == d.antiAliasingLevel) {
        m.set = d.antiAliasingLevel == 1 && shown.antiAliasingGreyLevel != d.antiAliasingGreyLevel;
        m.toolTip = QString::number(d.antiAliasingGreyLevel);
        return m;
    }
    m.set = true;
    m.toolTip = d.antiAliasingLevel > 0 ? QString::number(d.antiAliasingGreyLevel) : kUnchecked;
    return m;
}

// Follows the same pattern as antiAliasingMark: equal switches compare the kernel only when blur
// is on. The kernel tip is replaced only when the downloaded profile has blur off and the shown
// one does not.
OrvoProfileChangeMarks::Mark blurMark(const Profile& shown, const Profile& d)
{
    OrvoProfileChangeMarks::Mark m{QStringLiteral("blur_new"), false, kernelTip(d.blur)};
    if (shown.checkBlur == d.checkBlur) {
        m.set = d.checkBlur == 1 && shown.blur != d.blur;
        return m;
    }
    m.set = true;
    if (d.checkBlur == 0)
        m.toolTip = kUnchecked;
    return m;
}

}  // namespace

QList<OrvoProfileChangeMarks::Mark> OrvoProfileChangeMarks::compare(const Profile& s, const Profile& d)
{
    const auto real = [](const char* name, double a, double b, const QString& tip) {
        return Mark{QLatin1String(name), realsDiffer(a, b), tip};
    };
    const auto single = [](const char* name, float a, float b) {
        return Mark{QLatin1String(name), floatsDiffer(a, b), realTip(b)};
    };
    const auto whole = [](const char* name, int a, int b) {
        return Mark{QLatin1String(name), a != b, QString::number(b)};
    };
    const auto time = [](const char* name, int a, int b) { return Mark{QLatin1String(name), a != b, secondsTip(b)}; };
    // The tip may round more than the comparison does: a downloaded thickness of 0.1001 against a
    // shown 0.1 sets the mark, yet its tip reads "0.1".
    return {
        real("thickness_new", s.thickness, d.thickness, QString::number(d.thickness, 'g', 3)),
        whole("bottomLayers_new", s.bottomLayers, d.bottomLayers),
        whole("transition_layers_new", s.transitionLayers, d.transitionLayers),
        time("topExposureTime_new", s.exposure, d.exposure),
        time("bottomExposureTime_new", s.exposureBottom, d.exposureBottom),
        time("topCoolDownTime_new", s.cooldown, d.cooldown),
        time("bottomCoolDownTime_new", s.cooldownBottom, d.cooldownBottom),
        single("topSpeed_new", s.speed, d.speed),
        single("bottomSpeed_new", s.speedBottom, d.speedBottom),
        single("topHeight_new", s.height, d.height),
        single("bottomHeight_new", s.heightBottom, d.heightBottom),
        real("shrink_new", s.shrinkIn, d.shrinkIn, realTip(d.shrinkIn)),
        real("shrink_bottom_new", s.shrinkInBottom, d.shrinkInBottom, realTip(d.shrinkInBottom)),
        real("shrink_out_new", s.shrinkOut, d.shrinkOut, realTip(d.shrinkOut)),
        real("shrink_out_bottom_new", s.shrinkOutBottom, d.shrinkOutBottom, realTip(d.shrinkOutBottom)),
        antiAliasingMark(s, d),
        blurMark(s, d),
        single("offsetX_new", s.offsetX, d.offsetX),
        single("offsetY_new", s.offsetY, d.offsetY),
        single("offsetZ_new", s.offsetZ, d.offsetZ),
        whole("lightPower_new", s.ledPower, d.ledPower),
    };
}

QStringList OrvoProfileChangeMarks::markerNames()
{
    QStringList names;
    // Comparing two default profiles yields the full marker list whatever the values, so the names
    // cannot drift from those compare() uses.
    for (const Mark& m : compare(Profile(), Profile()))
        names.append(m.marker);
    return names;
}
