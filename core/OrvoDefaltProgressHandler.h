#pragma once

#include "core/OrvoProgressHandler.h"

#include <QtGlobal>

// The progress reporter every long job uses. It connects itself to the
// program-wide progress bar on construction (or, made before the bar, at its
// first report), so reports from a worker thread reach the bar queued on the
// GUI thread.
//
// After the bar's Cancel, the reports of a run that was under way are dropped
// (also those the job makes before it notices the cancel); the handler's next
// run, which starts after a final report (0 or 100 per cent) or with a value
// below the last one, shows again.
class OrvoDefaltProgressHandler : public OrvoProgressHandler
{
    Q_OBJECT
public:
    explicit OrvoDefaltProgressHandler(QObject* parent = nullptr);
    ~OrvoDefaltProgressHandler() override;

    void setProgress(float fraction) override;
    void showCloseButton(bool show) override;

    // Percent a fraction is shown as: ceil(fraction * 100), at most 100.
    static int percentOf(float fraction);

Q_SIGNALS:
    void percentUpdate(QString info, int showPercent);
    void closeBtnshow(bool show);

private:
    bool startsNewRun(int percent) const;
    void connectToBar();

    // Only touched by the thread that reports.
    quint64 m_barSerial = 0;
    QMetaObject::Connection m_toBarInfo;
    QMetaObject::Connection m_toBarCloseButton;
    bool m_running = false;
    int m_lastPercent = 0;
    quint64 m_runCancelEpoch = 0;
};
