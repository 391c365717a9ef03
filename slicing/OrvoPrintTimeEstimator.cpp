/*
 * Estimates the print time of a job in whole seconds from a profile's exposure, cooldown and lift
 * settings and the layer count. printTime picks one of two models by the prefix of the printer
 * type. Both work out the time of a bottom layer and of a normal layer, multiply by their counts
 * and truncate through wholeSeconds; with fewer layers than the profile has bottom layers, every
 * layer counts as a bottom one.
 */
#include "slicing/OrvoPrintTimeEstimator.h"

#include "printer/Profile.h"
#include "slicing/OrvoSlicingLog.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Lift-time addend of the "TOLK" model per whole hundred of lift speed 1..15.
constexpr double kTolkAddend[] = {0.7578, 0.752, 0.749, 0.745, 0.74379, 0.74, 0.736, 0.734,
                                  0.732,  0.73,  0.73,  0.726, 0.723,   0.72, 0.717};
constexpr int kTolkAddendRows = int(sizeof(kTolkAddend) / sizeof(kTolkAddend[0]));

// Seconds as a whole number: truncated, NaN and negatives to 0, huge to INT_MAX.
int wholeSeconds(double seconds)
{
    // The negated comparison also catches NaN. The upper bound is tested before the cast because
    // converting a double beyond int's range is undefined.
    if (!(seconds > 0.0))
        return 0;
    if (seconds >= double(INT_MAX))
        return INT_MAX;
    return int(seconds);
}

// 2 x height / velocity, the time of one lift and return; nothing when the
// velocity cannot give a finite time.
float liftTime(float height, float velocity)
{
    if (!(velocity > 0.0f) || !std::isfinite(velocity))
        return 0.0f;
    return 2.0f * height / velocity;
}

}  // namespace

bool OrvoPrintTimeEstimator::isTolkFamily(const QString& printerType)
{
    return printerType.startsWith(QLatin1String("TOLK"), Qt::CaseSensitive);
}

float OrvoPrintTimeEstimator::liftVelocity(float height, float speed)
{
    double v;
    if (height > 11.0f)
        v = speed * 0.02727 + 0.4414;
    else if (height > 8.0f)
        v = speed * 0.02555 + 0.4626;
    else if (height > 4.0f)
        v = speed * 0.02088 + 0.5403;
    else if (height > 1.0f)
        v = std::log(2.0f * speed) * 0.00895 * height + 0.4474;
    else
        v = speed * 0.00895 + 0.4474;
    return float(v);
}

int OrvoPrintTimeEstimator::printTime(const Profile& profile, const QString& printerType, int layers)
{
    return isTolkFamily(printerType) ? tolkPrintTime(profile, layers) : otherPrintTime(profile, layers);
}

int OrvoPrintTimeEstimator::tolkPrintTime(const Profile& p, int layers)
{
    // Below 100 mm/min the fit has no row; it is read as the first one.
    const double hundreds = std::floor(double(p.speed) * 0.01);
    const int n = std::isfinite(hundreds) ? int(std::clamp(hundreds, 1.0, double(INT_MAX))) : 1;
    // Speed 250 gives n = 2 and k of about 0.579, so a height of 5 takes 5 * 0.579 + 0.752 = 3.65
    // s. From n = 16 on there is no addend.
    const float k = float(std::pow(double(n), -0.982) * 1.143);
    float a = k * p.height;
    float b = k * p.heightBottom;
    if (n >= 1 && n <= kTolkAddendRows) {
        a = float(a + kTolkAddend[n - 1]);
        b = float(b + kTolkAddend[n - 1]);
    }
    qCDebug(lcSlicing) << "speed:" << n << " t_up_value:" << a;
    const int bottom = p.bottomLayers;
    if (layers < bottom)
        return wholeSeconds(layers * (p.cooldownBottom * 0.001 + p.exposureBottom * 0.001 + b));
    const float u = float(p.cooldown * 0.001 + p.exposure * 0.001 + a);
    const float t = float(p.cooldownBottom * 0.001 + p.exposureBottom * 0.001 + b);
    const int total = wholeSeconds(double(float(float(layers - bottom) * u + float(bottom) * t)) + 47.5);
    qCDebug(lcSlicing) << "all:" << total << " oneLayer:" << u << " oneLayer_b:" << t;
    return total;
}

int OrvoPrintTimeEstimator::otherPrintTime(const Profile& p, int layers)
{
    const int bottom = p.bottomLayers;
    if (layers < bottom) {
        // Height over speed is in minutes here, hence the factor 60 below: height 6 at speed 120
        // takes 12 / 120 = 0.1 minutes, or 6 s.
        const float lift = p.speedBottom > 0.0f ? 2.0f * p.heightBottom / p.speedBottom : 0.0f;
        return wholeSeconds(layers * (p.cooldownBottom * 0.001 + p.exposureBottom * 0.001 + double(lift) * 60.0));
    }
    const float u =
        float(p.cooldown * 0.001 + p.exposure * 0.001 + liftTime(p.height, liftVelocity(p.height, p.speed)));
    const float t = float(p.cooldownBottom * 0.001 + p.exposureBottom * 0.001 +
                          liftTime(p.heightBottom, liftVelocity(p.heightBottom, p.speedBottom)));
    return wholeSeconds(float(layers - bottom) * u + float(bottom) * t);
}
