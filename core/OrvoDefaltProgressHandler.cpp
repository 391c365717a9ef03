#include "core/OrvoDefaltProgressHandler.h"

#include "core/OrvoProgressBar.h"

#include <cmath>

OrvoDefaltProgressHandler::OrvoDefaltProgressHandler(QObject* parent)
    : OrvoProgressHandler(parent)
{
    if (OrvoProgressBar* bar = OrvoProgressBar::instance()) {
        connect(this, &OrvoDefaltProgressHandler::percentUpdate, bar, &OrvoProgressBar::setInfo);
        connect(this, &OrvoDefaltProgressHandler::closeBtnshow, bar, &OrvoProgressBar::setCloseBtnshow);
    }
}

OrvoDefaltProgressHandler::~OrvoDefaltProgressHandler() = default;

int OrvoDefaltProgressHandler::percentOf(float fraction)
{
    const double percent = std::ceil(static_cast<double>(fraction) * 100.0);
    if (!(percent < 100.0))  // also catches NaN
        return 100;
    return percent > -1e9 ? static_cast<int>(percent) : -1000000000;
}

bool OrvoDefaltProgressHandler::startsNewRun(int percent) const
{
    return !m_running || percent < m_lastPercent;
}

void OrvoDefaltProgressHandler::setProgress(float fraction)
{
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
    Q_EMIT closeBtnshow(show);
}
