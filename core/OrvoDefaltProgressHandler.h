#pragma once

#include "core/OrvoProgressHandler.h"

#include <QMutex>
#include <QtGlobal>

// The progress reporter every long job uses. It connects itself to the
// program-wide progress bar on construction (or, made before the bar, at its
// first report), so reports from a worker thread reach the bar queued on the
// GUI thread.
//
// After the bar's Cancel, the reports of the run that was under way are
// dropped (also those the job makes before it notices the cancel). A job that
// reuses its handler calls beginRun when it starts, so its next run shows
// whatever the cancelled one last reported. Without beginRun the handler
// guesses: a run also starts after a final report (0 or 100 per cent) and,
// until beginRun is first called, at a value below the last one.
//
// Every operation may be called from any thread.
class OrvoDefaltProgressHandler : public OrvoProgressHandler
{
    Q_OBJECT
public:
    explicit OrvoDefaltProgressHandler(QObject* parent = nullptr);
    ~OrvoDefaltProgressHandler() override;

    void setProgress(float fraction) override;
    void showCloseButton(bool show) override;
    void beginRun() override;

    // Percent a fraction is shown as: ceil(fraction * 100), at most 100.
    static int percentOf(float fraction);

Q_SIGNALS:
    void percentUpdate(QString info, int showPercent);
    void closeBtnshow(bool show);

private:
    // Decides, under the lock, whether a report of `percent` reaches the bar.
    bool acceptReport(int percent);
    bool startsNewRunLocked(int percent) const;
    void startRunLocked();
    void connectToBarLocked();

    QMutex m_mutex;  // guards everything below
    quint64 m_barSerial = 0;
    QMetaObject::Connection m_toBarInfo;
    QMetaObject::Connection m_toBarCloseButton;
    bool m_running = false;
    bool m_explicitRuns = false;  // the job marks its runs with beginRun
    int m_lastPercent = 0;
    quint64 m_runCancelEpoch = 0;
};
