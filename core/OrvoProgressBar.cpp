/*
 * Shows the progress of jobs as a pixmap bar with a caption and turns a click on its cancel button
 * into a cancel of all jobs. Reports enter through setInfo, which stores them, lets applyValue
 * show or hide bar and button, and leaves the drawing to a throttled repaint, so m_percent can run
 * ahead of the value QProgressBar holds. A cancel raises the epoch, starts dropping queued reports
 * and resets the bar before the canceller is called. The instance pointer and both counters are
 * atomic; the other members are plain and belong to the GUI thread.
 */
#include "core/OrvoProgressBar.h"

#include "core/OrvoJobCanceller.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

std::atomic<OrvoProgressBar*> OrvoProgressBar::s_instance{nullptr};
std::atomic<quint64> OrvoProgressBar::s_cancelEpoch{0};
std::atomic<quint64> OrvoProgressBar::s_instanceSerial{0};

OrvoProgressBar::OrvoProgressBar(QWidget* parent)
    : QProgressBar(parent)
    , m_background(QStringLiteral(":/image/processbar_bg.png"))
    , m_foreground(QStringLiteral(":/image/processbar_fg.png"))
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::WindowModal);
    setRange(0, 100);
    setValue(0);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &OrvoProgressBar::repaintLater);
}

OrvoProgressBar::~OrvoProgressBar()
{
    // The exchange clears the pointer only while it still names this bar, so the death of a
    // replaced bar leaves its successor registered. It needs a local copy because a failed
    // exchange overwrites its first argument.
    OrvoProgressBar* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

OrvoProgressBar* OrvoProgressBar::instance()
{
    return s_instance.load();
}

void OrvoProgressBar::setInstance(OrvoProgressBar* bar)
{
    // The pointer is stored before the serial moves, so a reader that sees the new serial does not
    // get the old bar.
    s_instance.store(bar);
    s_instanceSerial.fetch_add(1);
}

quint64 OrvoProgressBar::instanceSerial()
{
    return s_instanceSerial.load();
}

quint64 OrvoProgressBar::cancelEpoch()
{
    return s_cancelEpoch.load();
}

void OrvoProgressBar::setCancelButton(QPushButton* button)
{
    // Without this a replaced button would still cancel, and setting the same button twice would
    // make one click cancel twice.
    if (m_cancelButton)
        disconnect(m_cancelButton, nullptr, this, nullptr);
    m_cancelButton = button;
    if (!button)
        return;
    connect(button, &QPushButton::clicked, this, &OrvoProgressBar::calcelJob);
    updateCancelButton();
}

QPushButton* OrvoProgressBar::cancelButton() const
{
    return m_cancelButton;
}

void OrvoProgressBar::setJobCanceller(OrvoJobCanceller* canceller)
{
    m_canceller = canceller;
}

void OrvoProgressBar::placeAt(int x, int y)
{
    move(x, y);
    if (m_cancelButton)
        m_cancelButton->move(x + width(), y);
}

QString OrvoProgressBar::info() const
{
    return m_info;
}

bool OrvoProgressBar::isQueuedReportBeforeCancel() const
{
    // Only signal deliveries are reports from jobs; the sender may be gone, so
    // it is compared, never used.
    return m_drainingAfterCancel && sender() != nullptr;
}

void OrvoProgressBar::setInfo(QString info, int percent)
{
    if (isQueuedReportBeforeCancel())
        return;
    m_info = info;
    applyValue(percent);
    scheduleRepaint();
    // Carries the clamped percent: a report of 120 goes out as 100.
    Q_EMIT reported(m_info, m_percent);
}

void OrvoProgressBar::applyValue(int percent)
{
    // Out-of-range values would be ignored by QProgressBar and leave a stale bar.
    const int value = qBound(0, percent, 100);
    m_percent = value;
    // Either end also re-arms the cancel button for the next job, undoing an earlier
    // setCloseBtnshow(false).
    if (value == 0 || value == 100) {
        m_cancelWanted = true;
        hide();
    } else if (isHidden()) {
        show();
        raise();
    }
    updateCancelButton();
}

void OrvoProgressBar::setCloseBtnshow(bool show)
{
    m_cancelWanted = show;
    updateCancelButton();
}

// isHidden tells of the bar's own show or hide, not of whether its parent is on screen, so the
// button is set correctly even before the window appears.
void OrvoProgressBar::updateCancelButton()
{
    if (!m_cancelButton)
        return;
    // Never a lone button without its bar.
    const bool visible = m_cancelWanted && !isHidden();
    m_cancelButton->setVisible(visible);
    if (visible)
        m_cancelButton->raise();
}

void OrvoProgressBar::scheduleRepaint()
{
    if (m_repaintTimer.isActive())
        return;  // the change goes with the repaint already due
    // Before the first repaint the timer is invalid and counts as a full interval, so the first
    // report is drawn at once. With 20 ms gone since the last repaint, the timer waits the other
    // 30.
    const qint64 since = m_lastRepaint.isValid() ? m_lastRepaint.elapsed() : qint64(kRepaintIntervalMs);
    if (since >= kRepaintIntervalMs)
        repaintLater();
    else
        m_repaintTimer.start(int(kRepaintIntervalMs - since));
}

// The base class value is read by its qualified name, since value() of this class returns
// m_percent and would never differ.
void OrvoProgressBar::repaintLater()
{
    m_lastRepaint.start();
    if (QProgressBar::value() != m_percent) {
        // QProgressBar repaints at once on a new value; this one goes with the update below.
        setUpdatesEnabled(false);
        setValue(m_percent);
        setUpdatesEnabled(true);
    }
    update();
}

void OrvoProgressBar::calcelJob()
{
    s_cancelEpoch.fetch_add(1);
    if (!m_drainingAfterCancel) {
        m_drainingAfterCancel = true;
        // The queued call runs after the reports already waiting for this bar and so marks their
        // end. A second cancel before that needs no further marker.
        QMetaObject::invokeMethod(
            this, [this] { m_drainingAfterCancel = false; }, Qt::QueuedConnection);
    }
    m_info.clear();
    // Goes past setInfo, so the reset emits no reported signal.
    applyValue(0);
    scheduleRepaint();
    if (m_canceller)
        m_canceller->cancelAllJobs();
}

void OrvoProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The foreground uses the same rectangle as source and target, so it is uncovered from the
    // left, not stretched. At a width of 204 the track is 200 wide, and 25 per cent uncovers 50
    // pixels.
    const QRect track(2, 2, width() - 4, 10);
    const int span = maximum() - minimum();
    const double ratio = span > 0 ? double(value() - minimum()) / double(span) : 0.0;
    const QRect filled(track.x(), track.y(), int(ratio * track.width()), track.height());

    painter.drawPixmap(track, m_background);
    painter.drawPixmap(filled, m_foreground, filled);

    const QRect textRect(0, int(height() * 0.45), width(), height() / 2);
    QFont font(QStringLiteral("Arial"), 10);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#FFFFFF")));
    painter.drawText(textRect, Qt::AlignCenter, m_info + QStringLiteral("..."));
}
