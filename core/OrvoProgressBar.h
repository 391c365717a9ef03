#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QTimer>

#include <atomic>

class QPushButton;
class OrvoJobCanceller;

// The program-wide progress bar: visible while a job is between 0 and 100 per
// cent, hidden at either end, with a small cancel button beside it. Its owner
// creates it once, registers it with setInstance, gives it the cancel button
// and the job canceller, and places it with placeAt.
class OrvoProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit OrvoProgressBar(QWidget* parent = nullptr);
    ~OrvoProgressBar() override;

    // The program-wide bar (null until one is registered; cleared when it dies).
    // Readable from any thread.
    static OrvoProgressBar* instance();
    static void setInstance(OrvoProgressBar* bar);
    // Changes whenever another bar is registered (0: none registered yet).
    static quint64 instanceSerial();

    // Counts the cancels; handlers use it to drop reports of cancelled runs.
    static quint64 cancelEpoch();

    // The button beside the bar; its click cancels all jobs. Not owned.
    void setCancelButton(QPushButton* button);
    QPushButton* cancelButton() const;

    // Who stops the jobs on Cancel. Not owned; may be null; clear it before
    // the canceller dies.
    void setJobCanceller(OrvoJobCanceller* canceller);

    // Moves the bar's top-left corner to (x, y) in its parent and the cancel
    // button to the bar's right edge at the same height.
    void placeAt(int x, int y);

    QString info() const;
    // The percent last reported; the bar shows it with its next repaint.
    int value() const { return m_percent; }

    static constexpr int kRepaintIntervalMs = 50;

Q_SIGNALS:
    // Every report the bar takes, before its throttled repaint shows it.
    void reported(QString info, int percent);

public Q_SLOTS:
    void setInfo(QString info, int percent);
    void setCloseBtnshow(bool show);
    void calcelJob();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyValue(int percent);
    void updateCancelButton();
    // Repaints come through update(), at most one per kRepaintIntervalMs:
    // under a software-rendered 3D view every repaint of the window is costly.
    void scheduleRepaint();
    void repaintLater();
    bool isQueuedReportBeforeCancel() const;

    QString m_info;
    int m_percent = 0;
    bool m_cancelWanted = true;
    // Reports queued before a cancel are still in the event queue; they are
    // dropped until the marker posted by the cancel comes through.
    bool m_drainingAfterCancel = false;
    QPixmap m_background;
    QPixmap m_foreground;
    QPointer<QPushButton> m_cancelButton;
    OrvoJobCanceller* m_canceller = nullptr;
    QElapsedTimer m_lastRepaint;
    QTimer m_repaintTimer;

    static std::atomic<OrvoProgressBar*> s_instance;
    static std::atomic<quint64> s_instanceSerial;
    static std::atomic<quint64> s_cancelEpoch;
};
