#include "core/OrvoDefaltProgressHandler.h"

#include "core/OrvoProgressBar.h"

#include <QMutexLocker>

#include <cmath>

OrvoDefaltProgressHandler::OrvoDefaltProgressHandler(QObject* parent)
    : OrvoProgressHandler(parent)
{
    QMutexLocker lock(&m_mutex);
    connectToBarLocked();
}

OrvoDefaltProgressHandler::~OrvoDefaltProgressHandler() = default;

void OrvoDefaltProgressHandler::connectToBarLocked()
{
    const quint64 serial = OrvoProgressBar::instanceSerial();
    if (serial == m_barSerial)
        return;
    m_barSerial = serial;
    disconnect(m_toBarInfo);
    disconnect(m_toBarCloseButton);
    OrvoProgressBar* bar = OrvoProgressBar::instance();
    if (!bar)
        return;
    m_toBarInfo = connect(this, &OrvoDefaltProgressHandler::percentUpdate, bar, &OrvoProgressBar::setInfo);
    m_toBarCloseButton =
        connect(this, &OrvoDefaltProgressHandler::closeBtnshow, bar, &OrvoProgressBar::setCloseBtnshow);
}

int OrvoDefaltProgressHandler::percentOf(float fraction)
{
    // Single precision, as reported: 0.4f * 100 is exactly 40, not 40.0000006.
    // A step that lands on a whole percent up to float noise is that percent:
    // stage 3 of 5 is 0.6f, whose product 60.000004 must show 60, not 61.
    const float product = fraction * 100.0f;
    const float whole = std::round(product);
    const float percent = std::fabs(product - whole) < 1e-3f ? whole : std::ceil(product);
    if (!(percent < 100.0f))  // also catches NaN
        return 100;
    return percent > -1e9f ? static_cast<int>(percent) : -1000000000;
}

void OrvoDefaltProgressHandler::beginRun()
{
    QMutexLocker lock(&m_mutex);
    m_explicitRuns = true;
    startRunLocked();
}

void OrvoDefaltProgressHandler::startRunLocked()
{
    m_running = true;
    m_lastPercent = 0;
    m_runCancelEpoch = OrvoProgressBar::cancelEpoch();
}

bool OrvoDefaltProgressHandler::startsNewRunLocked(int percent) const
{
    if (!m_running)
        return true;
    // Jobs that mark their runs are never guessed at: a run of theirs may
    // report a lower value than before and still be the cancelled one.
    return !m_explicitRuns && percent < m_lastPercent;
}

bool OrvoDefaltProgressHandler::acceptReport(int percent)
{
    QMutexLocker lock(&m_mutex);
    connectToBarLocked();
    if (startsNewRunLocked(percent))
        startRunLocked();
    m_lastPercent = percent;
    const bool cancelledRun = m_runCancelEpoch != OrvoProgressBar::cancelEpoch();
    if (percent <= 0 || percent >= 100)
        m_running = false;
    return !cancelledRun;
}

void OrvoDefaltProgressHandler::setProgress(float fraction)
{
    const int percent = percentOf(fraction);
    // Emitted outside the lock: on the GUI thread the bar's slot runs at once.
    if (acceptReport(percent))
        Q_EMIT percentUpdate(title, percent);
}

void OrvoDefaltProgressHandler::showCloseButton(bool show)
{
    {
        QMutexLocker lock(&m_mutex);
        connectToBarLocked();
    }
    Q_EMIT closeBtnshow(show);
}
