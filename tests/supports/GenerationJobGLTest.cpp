// The generation job on a real worker thread with a context shared with a
// window's: the signals of a run, its progress, cancel and failures.
#include "MeshFileHelpers.h"
#include "SupportTestHelpers.h"

#include "core/OrvoProgressBar.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoProbeScope.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace supporttest;

namespace {

// Runs the generation job on a worker thread and writes down each signal as a word, so a test can
// compare the whole course of a run with a list. The signals reach a receiver living on the test's
// thread, so the event list is touched by that thread alone. A test that needs drawing calls
// giveContext first; run then queues the job and handles events until "finish" or "cancel"
// arrives.
class GenerationJobGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_thread.start();
        m_job = new OrvoCreateSupports;
        m_job->moveToThread(&m_thread);
        QObject::connect(m_job, &OrvoCreateSupports::sig_addInstanceSupport, &m_receiver,
                         [this](OrvoModelInstance* model) { m_events << QStringLiteral("add ") + model->getName(); });
        QObject::connect(m_job, &OrvoCreateSupports::sig_generateCommand, &m_receiver, [this] { m_events << "command"; });
        QObject::connect(m_job, &OrvoCreateSupports::sig_generateFinish, &m_receiver, [this] { m_events << "finish"; });
        QObject::connect(m_job, &OrvoCreateSupports::sig_cancelSupportTask, &m_receiver, [this] { m_events << "cancel"; });
        QObject::connect(m_job, &OrvoCreateSupports::sig_generateFailed, &m_receiver,
                         [this](const QString& text) { m_events << "failed " + text; });
        // Created here and not on the worker, because on some platforms Qt backs an offscreen
        // surface with a window, which belongs to the main thread.
        m_surface = QSharedPointer<QOffscreenSurface>::create();
        m_surface->setFormat(QSurfaceFormat::defaultFormat());
        m_surface->create();
    }
    void TearDown() override
    {
        // The thread has to be stopped before the job is deleted: the job lives on it and might
        // still be running there.
        m_thread.quit();
        m_thread.wait();
        delete m_job;
    }
    // A fresh context for the run, moved to the worker and deleted there.
    void giveContext()
    {
        auto* context = new QOpenGLContext;
        context->setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(context->create());
        // A context can only be moved while it is not current in any thread, so it is handed over
        // right after it is created.
        context->moveToThread(&m_thread);
        // With deleteLater as the deleter, dropping the last reference posts the deletion to the
        // context's own thread instead of destroying it where the reference was dropped.
        m_job->setContext(QSharedPointer<QOpenGLContext>(context, &QObject::deleteLater));
        m_job->setSurface(m_surface);
    }
    // Runs the job and waits for its last signal.
    QStringList run(const QList<spOrvoModelInstance>& models)
    {
        // Cleared so that a second run in the same test reports its own signals alone.
        m_events.clear();
        // The job gets plain pointers, so the caller's list must stay alive throughout. A list
        // written in the call does, as run returns only after the job's last signal or the
        // timeout.
        QList<OrvoModelInstance*> raw;
        for (const spOrvoModelInstance& m : models)
            raw.append(m.data());
        m_job->setModelInstances(raw);
        QMetaObject::invokeMethod(m_job, &OrvoCreateSupports::createSupport, Qt::QueuedConnection);
        // Waiting this way keeps handling events; without that the queued signals would never
        // reach the list.
        const bool ended = QTest::qWaitFor(
            [this] {
                return m_events.contains(QStringLiteral("finish")) || m_events.contains(QStringLiteral("cancel"));
            },
            120000);
        EXPECT_TRUE(ended);
        // A little longer, to catch any signal sent after the one that should be the last.
        QTest::qWait(20);
        return m_events;
    }

    QThread m_thread;
    // Receives the job's signals queued on this thread, in their order.
    QObject m_receiver;
    OrvoCreateSupports* m_job = nullptr;
    QSharedPointer<QOffscreenSurface> m_surface;
    QStringList m_events;
};

spOrvoModelInstance liftedSphere(const QString& name)
{
    spOrvoModelInstance m = loadInstance(MeshFileHelpers::sphereMesh(2000, 8), name, 5.0f);
    // The "add" events carry this name, so it must be set for the expected lists to match.
    m->setName(name);
    return m;
}

TEST(GenerationJob, ProgressUnitsPerModel)
{
    struct Case
    {
        int pattern;
        bool connection;
        int units;
    };
    // 30 units are the base; braces add 5 and pattern 0 adds 5, so both together give 40.
    for (const Case c : {Case{1, false, 30}, Case{1, true, 35}, Case{0, false, 35}, Case{0, true, 40}}) {
        OrvoSupportParam::Snapshot p = defaultParameters();
        p.pattern = c.pattern;
        p.connection = c.connection;
        EXPECT_EQ(OrvoCreateSupports::unitsPerModel(p), c.units) << c.pattern << c.connection;
    }
}

TEST_F(GenerationJobGL, EmptyListOnlyFinishes)
{
    giveContext();
    EXPECT_EQ(run({}), QStringList{"finish"});
}

TEST_F(GenerationJobGL, TwoModelsAddAddCommandFinishWithProgressRisingToTheEnd)
{
    OrvoProgressBar bar;
    OrvoProgressBar::setInstance(&bar);
    QList<int> percents;
    QObject::connect(&bar, &QProgressBar::valueChanged, &bar, [&](int v) { percents << v; });
    giveContext();
    const QStringList events = run({liftedSphere("one"), liftedSphere("two")});
    EXPECT_EQ(events, (QStringList{"add one", "add two", "command", "finish"}));
    // Progress may still be queued when "finish" arrives, so it gets time to reach the bar.
    QTest::qWait(100);
    // The bar is a local, so its pointer is withdrawn before the assertion below can leave the
    // test.
    OrvoProgressBar::setInstance(nullptr);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(bar.value(), 100);
    for (int i = 1; i < percents.size(); ++i) {
        // A fall to 0 is allowed as a fresh start; any other value must be at least the one before
        // it.
        if (percents[i] != 0)
            EXPECT_GE(percents[i], percents[i - 1]) << i;
    }
}

TEST_F(GenerationJobGL, ModelWithoutOverhangGetsNoAdd)
{
    giveContext();
    // A box on the tray needs nothing; a model without faces gives nothing.
    const spOrvoModelInstance resting = loadInstance(MeshFileHelpers::cubeMesh(), "resting", 0.0f);
    resting->setName("resting");
    // The resting model comes first, which shows that one without supports does not end the run
    // for the next.
    const QStringList events = run({resting, liftedSphere("lifted")});
    EXPECT_EQ(events, (QStringList{"add lifted", "command", "finish"}));
}

TEST_F(GenerationJobGL, CancelInTheSecondOfThreeEndsWithCancelOnly)
{
    giveContext();
    // Cancelled right as the first model is handed over, on the worker.
    QObject::connect(m_job, &OrvoCreateSupports::sig_addInstanceSupport, m_job,
                     [this] { m_job->setCancel(1); }, Qt::DirectConnection);
    // The direct slot runs inside the emit, on the worker, so the flag is up before the second
    // model begins. A queued one would have to wait until the job returned to its event loop.
    const QStringList events = run({liftedSphere("one"), liftedSphere("two"), liftedSphere("three")});
    EXPECT_EQ(events, (QStringList{"add one", "cancel"}));
    // A second run starts with a clear flag.
    QObject::disconnect(m_job, &OrvoCreateSupports::sig_addInstanceSupport, m_job, nullptr);
    EXPECT_EQ(run({liftedSphere("again")}), (QStringList{"add again", "command", "finish"}));
}

// Every probe of a model's run, through placement, column ends and braces,
// draws one probe buffer built once; a buffer per probe made a large model's
// run take minutes.
TEST_F(GenerationJobGL, EveryProbeOfAModelDrawsOneBufferBuiltOnce)
{
    giveContext();
    OrvoProbeScope::Counters& counters = OrvoProbeScope::counters();
    // The counters are shared by the whole process, so only their growth during this run is
    // compared.
    const std::uint64_t built = counters.buffersBuilt.load();
    const std::uint64_t probes = counters.probes.load();
    EXPECT_EQ(run({liftedSphere("one"), liftedSphere("two")}),
              (QStringList{"add one", "add two", "command", "finish"}));
    // Two models, two buffers, while more than four probes were drawn: some of them must have
    // shared a buffer.
    EXPECT_EQ(counters.buffersBuilt.load() - built, 2u);
    EXPECT_GT(counters.probes.load() - probes, 4u);
}

TEST_F(GenerationJobGL, NoContextFailsLikeACancelWithAText)
{
    // No context at all: the probes cannot draw.
    const QStringList events = run({liftedSphere("one")});
    // Asserted, because both entries are read by index below.
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith("failed ")) << events[0].toStdString();
    EXPECT_EQ(events[1], "cancel");
}

TEST_F(GenerationJobGL, ContextIsReleasedAfterEveryRun)
{
    giveContext();
    run({liftedSphere("one")});
    bool currentAfter = true;
    // The current context is kept per thread, so the question must be asked on the worker. The
    // blocking call returns only after the lambda has run, so it may write to a local of this
    // function.
    QMetaObject::invokeMethod(
        m_job, [&] { currentAfter = QOpenGLContext::currentContext() != nullptr; }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(currentAfter);
    // Cancelled runs too.
    m_job->setCancel(0);
    QObject::connect(m_job, &OrvoCreateSupports::sig_addInstanceSupport, m_job,
                     [this] { m_job->setCancel(1); }, Qt::DirectConnection);
    run({liftedSphere("two"), liftedSphere("three")});
    QMetaObject::invokeMethod(
        m_job, [&] { currentAfter = QOpenGLContext::currentContext() != nullptr; }, Qt::BlockingQueuedConnection);
    EXPECT_FALSE(currentAfter);
}

}  // namespace
