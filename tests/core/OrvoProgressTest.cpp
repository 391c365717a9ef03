/*
 * Follows a progress report from the handler, which turns a stage fraction into a job fraction and
 * then a percent, to the registered bar, which shows or hides itself and its cancel button. Calls
 * on the GUI thread take effect at once, while reports from a worker wait in the event queue until
 * deliverQueuedReports runs. Many tests deal with a cancel: late reports of the cancelled run must
 * stay hidden, and the next run must show again. The bar is found through a static instance, which
 * the fixture sets anew for each test.
 */
#include "core/OrvoDefaltProgressHandler.h"
#include "core/OrvoJobCanceller.h"
#include "core/OrvoProgressBar.h"
#include "common/PaintCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records what the generic stage arithmetic passes on.
class RecordingHandler : public OrvoProgressHandler
{
public:
    void setProgress(float fraction) override { reported.push_back(fraction); }
    void showCloseButton(bool) override {}
    std::vector<float> reported;
};

class RecordingCanceller : public OrvoJobCanceller
{
public:
    void cancelAllJobs() override { ++calls; }
    int calls = 0;
};

// Joining guarantees that the report has been queued on return, so the order of reports and
// cancels in a test is fixed even though a second thread is involved.
void reportFromWorker(OrvoProgressHandler& handler, float fraction)
{
    std::thread worker([&handler, fraction] { handler.setProgress(fraction); });
    worker.join();
}

// The result is (stage - 1 + fraction) / count: stage 2 of 4 at 0.5 gives 1.5 / 4 = 0.375. The
// fraction is not clamped, so 2.0 in stage 1 of 5 gives 0.4, and a count of zero or less reports
// nothing.
TEST(OrvoProgressHandler, StageProgressMapsIntoTheWholeJob)
{
    const struct
    {
        int stage;
        int count;
        float fraction;
        std::vector<float> expected;
    } cases[] = {
        {2, 4, 0.5f, {0.375f}},
        {1, 1, 0.25f, {0.25f}},
        {1, 5, 2.0f, {0.4f}},
        {4, 4, 1.0f, {1.0f}},
        {1, 0, 0.5f, {}},
        {3, -1, 0.5f, {}},
    };
    for (const auto& c : cases) {
        RecordingHandler handler;
        handler.stage = c.stage;
        handler.stageCount = c.count;
        handler.setStageProgress(c.fraction);
        ASSERT_EQ(handler.reported.size(), c.expected.size()) << c.stage << "/" << c.count;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(handler.reported[i], c.expected[i]) << c.stage << "/" << c.count;
    }
}

TEST(OrvoDefaltProgressHandler, PercentIsCeilingCappedAt100)
{
    const struct
    {
        float fraction;
        int percent;
    } cases[] = {
        {0.375f, 38}, {0.001f, 1}, {0.4f, 40}, {0.6f, 60}, {0.8f, 80}, {0.29f, 29}, {0.57f, 57}, {0.0f, 0}, {0.5f, 50}, {0.999f, 100}, {1.0f, 100}, {1.5f, 100}, {-0.5f, -50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvoDefaltProgressHandler::percentOf(c.fraction), c.percent) << c.fraction;
}

TEST(OrvoDefaltProgressHandler, ReportsCarryTheTitleByValue)
{
    OrvoDefaltProgressHandler handler;
    QSignalSpy percent(&handler, &OrvoDefaltProgressHandler::percentUpdate);
    QSignalSpy close(&handler, &OrvoDefaltProgressHandler::closeBtnshow);
    handler.title = QStringLiteral("Saving");
    handler.stage = 2;
    handler.stageCount = 4;
    handler.setStageProgress(0.5f);
    // Changed after the report to show that the report keeps the title it was sent with. Stage 2
    // of 4 at half way is 0.375, hence the 38 below.
    handler.title = QStringLiteral("Changed");
    handler.showCloseButton(false);
    ASSERT_EQ(percent.count(), 1);
    EXPECT_EQ(percent.at(0).at(0).toString(), QStringLiteral("Saving"));
    EXPECT_EQ(percent.at(0).at(1).toInt(), 38);
    ASSERT_EQ(close.count(), 1);
    EXPECT_FALSE(close.at(0).at(0).toBool());
}

// Builds a shown window with a bar and its cancel button, both children of the window and deleted
// with it. After window.reset() the two raw pointers must not be used until SetUp has run again.
class ProgressBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        button = new QPushButton(window.get());
        button->setObjectName(QStringLiteral("cancel_job"));
        button->setFixedSize(15, 15);
        bar = new OrvoProgressBar(window.get());
        bar->setFixedSize(400, 50);
        bar->setCancelButton(button);
        bar->setJobCanceller(&canceller);
        OrvoProgressBar::setInstance(bar);
        // Hides the bar and the button before the window is shown, so each test starts without
        // visible progress.
        bar->setInfo(QString(), 0);
        window->show();
    }
    // Destroys the bar while the canceller it points to still exists; as the last member, the
    // canceller would otherwise be destroyed before the window.
    void TearDown() override { window.reset(); }

    bool barShown() const { return bar->isVisible(); }
    bool buttonShown() const { return button->isVisible(); }
    static void deliverQueuedReports() { QCoreApplication::processEvents(); }

    std::unique_ptr<QWidget> window;
    QPushButton* button = nullptr;
    OrvoProgressBar* bar = nullptr;
    RecordingCanceller canceller;
};

TEST_F(ProgressBarTest, ShownStrictlyBetweenZeroAndHundred)
{
    const struct
    {
        int percent;
        bool shown;
    } cases[] = {{1, true}, {50, true}, {99, true}, {0, false}, {100, false}, {-5, false}, {150, false}};
    for (const auto& c : cases) {
        // Brings the bar up first, so the hidden cases test a real change and do not simply keep
        // the state left by the case before.
        bar->setInfo(QStringLiteral("Repairing"), 40);
        bar->setInfo(QStringLiteral("Repairing"), c.percent);
        EXPECT_EQ(barShown(), c.shown) << c.percent;
        EXPECT_EQ(buttonShown(), c.shown) << c.percent;
    }
    EXPECT_EQ(bar->info(), QStringLiteral("Repairing"));
}

TEST_F(ProgressBarTest, HandlerDrivesTheBar)
{
    OrvoDefaltProgressHandler handler;
    handler.title = QStringLiteral("Slicing");
    handler.setProgress(0.001f);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->info(), QStringLiteral("Slicing"));
    handler.setProgress(0.0f);
    EXPECT_FALSE(barShown());
}

TEST_F(ProgressBarTest, HiddenCancelButtonLastsUntilTheJobEnds)
{
    OrvoDefaltProgressHandler handler;
    // Called while the bar is still hidden, so the request must be remembered until the bar
    // appears. Reaching 100 per cent ends the job and forgets it, and the report of 0.2 shows the
    // button again.
    handler.showCloseButton(false);
    handler.setProgress(0.5f);
    EXPECT_TRUE(barShown());
    EXPECT_FALSE(buttonShown());
    handler.setProgress(1.0f);
    handler.setProgress(0.2f);
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(buttonShown());
}

TEST_F(ProgressBarTest, CancelButtonNeverShowsWithoutTheBar)
{
    // With the bar hidden this only permits the button; it comes into view together with the bar
    // at 30.
    bar->setCloseBtnshow(true);
    EXPECT_FALSE(buttonShown());
    bar->setInfo(QStringLiteral("Saving"), 30);
    EXPECT_TRUE(buttonShown());
}

TEST_F(ProgressBarTest, CancelHidesAtOnceAndCancelsAllJobs)
{
    bar->setInfo(QStringLiteral("Saving"), 40);
    button->click();
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->info().isEmpty());
    EXPECT_EQ(canceller.calls, 1);
}

TEST_F(ProgressBarTest, LateReportsOfACancelledJobStayHidden)
{
    OrvoDefaltProgressHandler handler;
    handler.title = QStringLiteral("Saving");
    reportFromWorker(handler, 0.2f);
    deliverQueuedReports();
    ASSERT_TRUE(barShown());

    reportFromWorker(handler, 0.3f);  // queued before the cancel, delivered after it
    bar->calcelJob();
    reportFromWorker(handler, 0.4f);  // the job has not noticed the cancel yet
    deliverQueuedReports();
    // The second pass takes up events that were posted during the first.
    deliverQueuedReports();
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(canceller.calls, 1);
}

TEST_F(ProgressBarTest, NextRunAfterACancelShowsAgain)
{
    const struct
    {
        const char* name;
        std::vector<float> afterCancel;  // reports of the cancelled run before the next run
        float nextRun;
    } cases[] = {
        {"ended with 100", {0.6f, 1.0f}, 0.7f},
        {"restarts lower", {0.6f}, 0.05f},
        {"cancelled by status, restarts lower", {}, 0.1f},
    };
    for (const auto& c : cases) {
        OrvoDefaltProgressHandler handler;
        reportFromWorker(handler, 0.5f);
        deliverQueuedReports();
        bar->calcelJob();
        for (float fraction : c.afterCancel)
            reportFromWorker(handler, fraction);
        deliverQueuedReports();
        deliverQueuedReports();
        EXPECT_FALSE(barShown()) << c.name;
        reportFromWorker(handler, c.nextRun);
        deliverQueuedReports();
        EXPECT_TRUE(barShown()) << c.name;
        // Hides the bar again, so the next case does not start with the progress of this one.
        bar->setInfo(QString(), 0);
    }
}

// A job that keeps its handler marks each run; the run after a Cancel shows
// from its first report, whatever the cancelled run reported last.
TEST_F(ProgressBarTest, ReusedHandlerShowsTheRunAfterACancel)
{
    const struct
    {
        const char* name;
        std::vector<float> beforeCancel;
        std::vector<float> lateReports;  // the cancelled run, before it notices
    } cases[] = {
        {"cancelled before its first report", {}, {0.02f}},
        {"cancelled at 3 per cent", {0.01f, 0.03f}, {0.04f}},
        {"cancelled at half way", {0.2f, 0.5f}, {0.55f, 0.3f}},
        {"cancelled at 99 per cent", {0.5f, 0.99f}, {}},
    };
    const std::vector<std::pair<float, int>> nextRun = {{0.05f, 5}, {0.25f, 25}, {0.5f, 50}, {0.875f, 88}};
    for (const auto& c : cases) {
        OrvoDefaltProgressHandler handler;
        handler.beginRun();
        for (float fraction : c.beforeCancel)
            reportFromWorker(handler, fraction);
        deliverQueuedReports();
        bar->calcelJob();
        for (float fraction : c.lateReports)
            reportFromWorker(handler, fraction);
        deliverQueuedReports();
        deliverQueuedReports();
        EXPECT_FALSE(barShown()) << c.name;

        // From here reports belong to a new run, so even 5 per cent shows at once after a run
        // cancelled at 99.
        handler.beginRun();
        for (const auto& [fraction, percent] : nextRun) {
            reportFromWorker(handler, fraction);
            deliverQueuedReports();
            EXPECT_TRUE(barShown()) << c.name << " at " << percent;
            EXPECT_EQ(bar->value(), percent) << c.name;
        }
        reportFromWorker(handler, 1.0f);
        deliverQueuedReports();
        EXPECT_FALSE(barShown()) << c.name;
    }
}

// Two workers report through one handler while the GUI thread starts new runs
// and cancels; the handler's run state stays whole and the next run shows.
TEST_F(ProgressBarTest, TwoReportingThreadsAndAGuiResetShareOneHandler)
{
    OrvoDefaltProgressHandler handler;
    handler.title = QStringLiteral("Repairing");
    std::atomic<int> emitted{0};
    std::atomic<int> outOfRange{0};
    // The direct connection runs this lambda on whichever thread reports, so the counters are
    // atomic and no report waits in the queue before it is counted.
    QObject::connect(
        &handler, &OrvoDefaltProgressHandler::percentUpdate, &handler,
        [&](const QString&, int percent) {
            ++emitted;
            if (percent < 1 || percent > 100)
                ++outOfRange;
        },
        Qt::DirectConnection);
    constexpr int kReports = 3000;
    std::atomic<int> running{2};
    // Under load a worker can finish inside one cancelled run; each keeps
    // reporting (boundedly) until some report has gone through.
    auto worker = [&](int offset) {
        for (int i = 0; i < kReports || (emitted.load() == 0 && i < 100 * kReports); ++i)
            handler.setProgress(float((i * 7 + offset) % 99 + 1) / 100.0f);
        --running;
    };
    std::thread first(worker, 0);
    std::thread second(worker, 50);
    // Starts a run in every round and cancels in every third, while the workers keep reporting.
    // The round limit bounds the loop in case a worker does not finish.
    for (int round = 0; running.load() > 0 && round < 100000; ++round) {
        if (round % 3 == 0)
            bar->calcelJob();
        handler.beginRun();
        deliverQueuedReports();
    }
    first.join();
    second.join();
    deliverQueuedReports();
    deliverQueuedReports();
    EXPECT_GT(emitted.load(), 0);
    EXPECT_EQ(outOfRange.load(), 0);

    // With the workers gone the outcome no longer depends on timing: a fresh run must show its
    // value directly.
    handler.beginRun();
    handler.setProgress(0.42f);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(bar->value(), 42);
}

// A cancel silences only the handler whose run was cancelled. The direct call with 1 per cent
// shows although the bar stood at 50, and so does the first report of another handler.
TEST_F(ProgressBarTest, OtherJobsAndDirectCallsShowRightAfterACancel)
{
    OrvoDefaltProgressHandler cancelled;
    cancelled.setProgress(0.5f);
    bar->calcelJob();
    bar->setInfo(QStringLiteral("Uploading"), 1);  // the job panel's own call
    EXPECT_TRUE(barShown());
    bar->setInfo(QString(), 0);
    deliverQueuedReports();

    OrvoDefaltProgressHandler next;
    reportFromWorker(next, 0.1f);
    deliverQueuedReports();
    EXPECT_TRUE(barShown());
}

// A report per percent, each taken from the event queue as a job's reports
// are: the bar repaints at most once per interval, and the last report is
// painted once the burst is over.
TEST_F(ProgressBarTest, ReportsInABurstRepaintAtMostOncePerInterval)
{
    bar->setInfo(QStringLiteral("Saving"), 1);
    QElapsedTimer settle;
    settle.start();
    // Lets repaints that are still pending finish before the counter is attached, so that they are
    // not counted as part of the burst.
    while (settle.elapsed() < 3 * OrvoProgressBar::kRepaintIntervalMs)
        QCoreApplication::processEvents();
    PaintCounter counter;
    bar->installEventFilter(&counter);
    QElapsedTimer burst;
    burst.start();
    for (int percent = 2; percent < 99; ++percent) {
        QMetaObject::invokeMethod(bar, [this, percent] { bar->setInfo(QStringLiteral("Saving"), percent); },
                                  Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }
    const qint64 span = burst.elapsed();
    // Allows one paint at the start, one for each full interval and one for the interval under
    // way. A burst of two and a half intervals may thus paint 1 + 2 + 1 = 4 times, far below its
    // 97 reports.
    EXPECT_LE(counter.paints, 1 + span / OrvoProgressBar::kRepaintIntervalMs + 1) << "over " << span << " ms";
    EXPECT_EQ(bar->value(), 98);

    const int duringBurst = counter.paints;
    QElapsedTimer after;
    after.start();
    // Waits well past one interval, so the delayed repaint has time to run.
    while (after.elapsed() < 3 * OrvoProgressBar::kRepaintIntervalMs)
        QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, duringBurst) << "the last value is painted";
    bar->removeEventFilter(&counter);
}

TEST_F(ProgressBarTest, PlaceAtPutsTheButtonAtTheRightEdge)
{
    bar->placeAt(120, 530);
    EXPECT_EQ(bar->pos(), QPoint(120, 530));
    // The fixture fixes the bar's width at 400, so the button starts at 120 + 400 = 520, at the
    // same height.
    EXPECT_EQ(button->pos(), QPoint(520, 530));
}

TEST_F(ProgressBarTest, PaintsTheFilledPartFromTheForegroundImage)
{
    bar->setInfo(QString(), 50);
    const QImage shot = bar->grab().toImage();
    // The background is 396 wide and starts 2 pixels in, which leaves 2 pixels on each side of the
    // 400-wide bar; the comparison below subtracts this offset.
    const QImage background = QImage(QStringLiteral(":/image/processbar_bg.png")).scaled(396, 10);
    const QImage foreground(QStringLiteral(":/image/processbar_fg.png"));
    ASSERT_FALSE(foreground.isNull());
    const int y = 6;
    // At 50 per cent the fill ends near x = 200, so samples up to 190 lie inside it and those from
    // 210 outside, clear of the edge.
    for (int x : {20, 100, 190})
        EXPECT_EQ(shot.pixelColor(x, y).rgb(), foreground.pixelColor(x, y).rgb()) << x;
    for (int x : {210, 300, 380})
        EXPECT_EQ(shot.pixelColor(x, y).rgb(), background.pixelColor(x - 2, y - 2).rgb()) << x;
}

TEST_F(ProgressBarTest, HandlerMadeBeforeTheBarReachesItAtItsFirstReport)
{
    // Removes the fixture's bar so that the handler is created with none registered. SetUp then
    // builds a new one, which the handler must find when it reports, not when it is constructed.
    window.reset();
    OrvoDefaltProgressHandler early;
    SetUp();
    early.setProgress(0.4f);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(bar->value(), 40);

    // A bar registered later takes over; the first one hears no more.
    auto* second = new OrvoProgressBar(window.get());
    OrvoProgressBar::setInstance(second);
    early.setProgress(0.5f);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(second->value(), 50);
}

TEST_F(ProgressBarTest, DestroyedBarLeavesNoDanglingInstance)
{
    // Deletes the bar along with its parent window. TearDown resets the pointer again, which does
    // nothing on an empty unique_ptr.
    window.reset();
    EXPECT_EQ(OrvoProgressBar::instance(), nullptr);
    OrvoDefaltProgressHandler handler;  // connects to nothing, reports go nowhere
    handler.setProgress(0.5f);
}

}  // namespace
