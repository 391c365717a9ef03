/*
 * Holds the support settings as atomics behind a single shared object, and checks sizes before
 * they are stored. Setters by text look up the code in an option table and pass it to the setter
 * by number; float setters go through storeIf. Where a setter takes a notify flag, delegates are
 * told after the store, so they read the new value. Other setters store silently, and their caller
 * must call notifyDelegates() if the panels are to follow.
 */
#include "supports/OrvoSupportParam.h"

#include "supports/detail/OrvoSupportsLog.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

namespace {

constexpr float kMaxHeadRatio = 1.0f;
constexpr float kMaxTiltAngle = 90.0f;  // degrees; a column tilted this far lies on the tray

// The finite test rejects NaN and also infinity, which the comparison alone would let through.
bool finiteAtLeast(float value, float low)
{
    return std::isfinite(value) && value >= low;
}

// Without an application object there is no GUI thread to compare with, so any thread passes.
bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}  // namespace

OrvoSupportParam* OrvoSupportParam::instance()
{
    // Lives until the process ends; made on first use.
    static OrvoSupportParam* const param = new OrvoSupportParam;
    return param;
}

// Fills the option tables. The integer keys are the codes the setters store, so changing one
// changes the meaning of stored values; the texts are both shown and matched by the setters by
// text.
OrvoSupportParam::OrvoSupportParam()
{
    const char* const ratios[][2] = {{"0.5", "50%"}, {"0.6", "60%"}, {"0.7", "70%"},
                                     {"0.8", "80%"}, {"0.9", "90%"}, {"1.0", "100%"}};
    for (const auto& r : ratios)
        m_headRatioTable.insert(QObject::tr(r[0]), QObject::tr(r[1]));
    m_patternNames = {{0, QObject::tr("Tree")}, {1, QObject::tr("Single")}};
    m_headShapeNames = {{2, QObject::tr("Octagon")}};
    m_baseTypeNames = {{1, QStringLiteral("Point")}, {2, QStringLiteral("Linear")}, {4, QStringLiteral("Full")}};
    m_modeNames = {{0, QObject::tr("Normal")}, {1, QObject::tr("Advanced")}};
}

OrvoSupportParam::Snapshot OrvoSupportParam::snapshot() const
{
    // Filled by position: the order must match the fields of Snapshot. Two swapped floats would
    // still compile.
    return Snapshot{pattern(),     headShape(),   baseType(),        mode(),         liftHeight(),   overhangCosine,
                    headRatio(),   spacing(),     touchRadius(),     headLength(),   bodyRadius(),   tiltAngle(),
                    baseThickness(), connection(), littleSupport(),  internalSupport()};
}

// Walks the table in rising key order, so the lowest code wins if two texts are equal. The match
// is exact, including case, and -1 cannot clash with a code because the tables hold none below 0.
int OrvoSupportParam::codeOf(const QMap<int, QString>& table, const QString& text)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.value() == text)
            return it.key();
    return -1;
}

void OrvoSupportParam::notifyIf(bool notify)
{
    if (notify)
        notifyDelegates();
}

// The caller has already judged the value; a refused one leaves the old value in place and is only
// logged at debug level. The result tells the caller whether there is a change to announce.
bool OrvoSupportParam::storeIf(std::atomic<float>& member, float value, bool valid, const char* name)
{
    if (!valid) {
        qCDebug(lcSupports) << "support parameter" << name << "refused:" << value;
        return false;
    }
    member.store(value);
    return true;
}

void OrvoSupportParam::notifyDelegates()
{
    // Off the GUI thread the delegates are skipped, but a value stored just before the call stays
    // stored.
    if (!onGuiThread()) {
        qCWarning(lcSupports) << "Support panels are only told of changes on the GUI thread";
        return;
    }
    // Delegates run synchronously and the loop walks the live list, so updateUIParam() must not
    // add or clear delegates. A setter called from there with notify true would come back into
    // this loop.
    for (OrvoSupportParamDelegate* delegate : std::as_const(m_delegates))
        delegate->updateUIParam();
}

// Stores the code as given; only the text form limits it to the table.
void OrvoSupportParam::setPattern(int pattern, bool notify)
{
    m_pattern.store(pattern);
    notifyIf(notify);
}

void OrvoSupportParam::setPatternByText(const QString& text, bool notify)
{
    const int code = codeOf(m_patternNames, text);
    if (code >= 0)
        setPattern(code, notify);
}

void OrvoSupportParam::setHeadShape(int shape)
{
    m_headShape.store(shape);
}

void OrvoSupportParam::setHeadShapeByText(const QString& text)
{
    const int code = codeOf(m_headShapeNames, text);
    if (code >= 0)
        setHeadShape(code);
}

void OrvoSupportParam::setBaseType(int type)
{
    m_baseType.store(type);
}

void OrvoSupportParam::setBaseTypeByText(const QString& text, bool notify)
{
    const int code = codeOf(m_baseTypeNames, text);
    if (code < 0)
        return;
    // setBaseType has no notify flag, so the delegates are told here.
    setBaseType(code);
    notifyIf(notify);
}

void OrvoSupportParam::setMode(int mode)
{
    m_mode.store(mode);
}

void OrvoSupportParam::setModeByText(const QString& text)
{
    const int code = codeOf(m_modeNames, text);
    if (code >= 0)
        setMode(code);
}

void OrvoSupportParam::setLiftHeight(float height)
{
    storeIf(m_liftHeight, height, finiteAtLeast(height, 0.0f), "lift height");
}

void OrvoSupportParam::setHeadRatio(float ratio, bool notify)
{
    // The head's contact end is the touch radius times the ratio: never
    // negative, never wider than the touch point.
    if (storeIf(m_headRatio, ratio, finiteAtLeast(ratio, 0.0f) && ratio <= kMaxHeadRatio, "head ratio"))
        notifyIf(notify);
}

void OrvoSupportParam::setHeadRatioByText(const QString& text, bool notify)
{
    // Expects a number such as "0.7", the form of the ratio table's keys. A label such as "70%"
    // does not parse and gives 0, which is within range and therefore stored.
    setHeadRatio(text.toFloat(), notify);
}

void OrvoSupportParam::setSpacing(float spacing, bool notify)
{
    // Stricter than the other sizes: 0 is refused here, while a radius or length of 0 is accepted.
    if (storeIf(m_spacing, spacing, std::isfinite(spacing) && spacing > 0.0f, "spacing"))
        notifyIf(notify);
}

void OrvoSupportParam::setTouchRadius(float radius, bool notify)
{
    if (storeIf(m_touchRadius, radius, finiteAtLeast(radius, 0.0f), "touch radius"))
        notifyIf(notify);
}

void OrvoSupportParam::setHeadLength(float length, bool notify)
{
    if (storeIf(m_headLength, length, finiteAtLeast(length, 0.0f), "head length"))
        notifyIf(notify);
}

void OrvoSupportParam::setBodyRadius(float radius, bool notify)
{
    if (storeIf(m_bodyRadius, radius, finiteAtLeast(radius, 0.0f), "body radius"))
        notifyIf(notify);
}

void OrvoSupportParam::setTiltAngle(float angle, bool notify)
{
    // The sign is free but the limit itself is excluded: 89.9 and -89.9 are stored, 90 and -90 are
    // refused.
    if (storeIf(m_tiltAngle, angle, std::isfinite(angle) && std::fabs(angle) < kMaxTiltAngle, "tilt angle"))
        notifyIf(notify);
}

void OrvoSupportParam::setBaseThickness(float thickness, bool notify)
{
    if (storeIf(m_baseThickness, thickness, finiteAtLeast(thickness, 0.0f), "base thickness"))
        notifyIf(notify);
}

void OrvoSupportParam::setConnection(bool connection)
{
    m_connection.store(connection);
}

void OrvoSupportParam::setLittleSupport(bool little)
{
    m_littleSupport.store(little);
}

void OrvoSupportParam::setInternalSupport(bool internal)
{
    m_internalSupport.store(internal);
}
