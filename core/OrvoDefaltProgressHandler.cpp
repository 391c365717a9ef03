#include "core/OrvoDefaltProgressHandler.h"

#include "core/OrvoProgressBar.h"

#include <cmath>

OrvoDefaltProgressHandler::OrvoDefaltProgressHandler(QObject* parent)
    : OrvoProgressHandler(parent)
{
    connectToBar();
}

OrvoDefaltProgressHandler::~OrvoDefaltProgressHandler() = default;

void OrvoDefaltProgressHandler::connectToBar()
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
    const float percent = std::ceil(fraction * 100.0f);
    if (!(percent < 100.0f))  // also catches NaN
        return 100;
    return percent > -1e9f ? static_cast<int>(percent) : -1000000000;
}

bool OrvoDefaltProgressHandler::startsNewRun(int percent) const
{
    return !m_running || percent < m_lastPercent;
}

void OrvoDefaltProgressHandler::setProgress(float fraction)
{
    connectToBar();
    const int percent = percentOf(fraction);
    const quint64 epoch = OrvoProgressBar::cancelEpoch();
    if (startsNewRun(percent)) {
        m_running = true;
        m_runCancelEpoch = epoch;
    }
    m_lastPercent = percent;
    const bool cancelledRun = m_runCancelEpoch != epoch;
    if (percent <= 0 || percent >= 100)
        m_running = false;
    if (cancelledRun)
        return;
    Q_EMIT percentUpdate(title, percent);
}

void OrvoDefaltProgressHandler::showCloseButton(bool show)
{
    connectToBar();
    Q_EMIT closeBtnshow(show);
}
