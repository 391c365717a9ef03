// The connection check and the parallel reachability probe against scripted
// printers on loopback.
#include "NetworkTestHelpers.h"

#include "network/OrvoPrinterGreeting.h"
#include "network/OrvoReachabilityProbe.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct AddressCase
{
    const char* text;
    bool valid;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrvoPrinterGreetingAddress : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(OrvoPrinterGreetingAddress, OnlyAWholeDottedIPv4AddressPasses)
{
    EXPECT_EQ(OrvoPrinterGreeting::isIPv4Address(QString::fromLatin1(GetParam().text)), GetParam().valid);
}

const AddressCase kAddresses[] = {
    {"127.0.0.1", true},       {"255.255.255.255", true}, {"001.020.3.4", true},
    {"127.0.0.256", false},    {"192.168.1.300", false},  {"1.2.3", false},
    {"1.2.3.4.5", false},      {" 1.2.3.4", false},       {"1.2.3.4 ", false},
    {"x1.2.3.4", false},       {"1.2.3.4:21", false},     {"", false},
    {"localhost", false},
};

INSTANTIATE_TEST_SUITE_P(Table, OrvoPrinterGreetingAddress, ::testing::ValuesIn(kAddresses),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rest is replaced. The index keeps names unique and gives the empty
                             // text one as well: "n11_".
                             std::string name = info.param.text;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return "n" + std::to_string(info.index) + "_" + name;
                         });

TEST(OrvoPrinterGreeting, IdentificationIsTheGreetingsSecondWordWhenAcceptable)
{
    // The line end is not part of the word.
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220 TOLKS_123_My_Printer\n")),
              QStringLiteral("TOLKS_123_My_Printer"));
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220 TOLK_1_a ready\r\n")),
              QStringLiteral("TOLK_1_a"));
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220\n")), QString());
    // Empty parts are kept: a double blank leaves the second word empty.
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220  TOLK_1_a\n")), QString());
    // An escape character inside the word makes it unacceptable, so a printer cannot pass control
    // sequences on to whatever shows its name.
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220 TOLK_1_\x1b[2J\n")), QString());
    // The word is 207 characters long, 7 of prefix and 200 letters, and is refused for its length
    // rather than shortened.
    EXPECT_EQ(OrvoPrinterGreeting::identificationOf(QStringLiteral("220 TOLK_1_") + QString(200, QLatin1Char('a'))),
              QString());
}

TEST(OrvoPrinterGreeting, ReadsTheIdentificationWithoutLoggingIn)
{
    // After the greeting the script waits for the next command, so a USER sent by the reader would
    // be recorded.
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.reply("220 TOLKS_123_My_Printer");
        s.command();
    });
    const OrvoPrinterGreeting::Result r = OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), server.port());
    EXPECT_TRUE(r.reachable);
    EXPECT_EQ(r.identification, QStringLiteral("TOLKS_123_My_Printer"));
    EXPECT_FALSE(server.hasCommand(QStringLiteral("USER")));
}

// A server is really listening on the port, so only the address check can keep the connection from
// being made.
TEST(OrvoPrinterGreeting, AnInvalidAddressNeverConnects)
{
    std::atomic<bool> accepted{false};
    ScriptedFtpServer server([&accepted](ScriptedFtpSession& s) {
        accepted.store(true);
        s.reply("220 TOLK_1_a");
    });
    const OrvoPrinterGreeting::Result r = OrvoPrinterGreeting::read(QStringLiteral("127.0.0.256"), server.port());
    EXPECT_FALSE(r.reachable);
    EXPECT_TRUE(r.identification.isEmpty());
    // Leaves time for a stray connection to be accepted before the flag is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(accepted.load());
}

TEST(OrvoPrinterGreeting, RefusedOrNegativeGreetingsAreUnreachable)
{
    // The second word would be a valid identification, but the 421 code makes the printer
    // unreachable and the word must be dropped.
    ScriptedFtpServer busy([](ScriptedFtpSession& s) { s.reply("421 TOLK_1_a too many users"); });
    const OrvoPrinterGreeting::Result r = OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), busy.port());
    EXPECT_FALSE(r.reachable);
    EXPECT_TRUE(r.identification.isEmpty());

    // Listening and closing again yields a port that was free a moment ago, so connecting to it is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    EXPECT_FALSE(OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), port).reachable);
}

TEST(OrvoPrinterGreeting, SilentAndTricklingServersEndWithinTheirLimits)
{
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    auto start = Clock::now();
    // The arguments are no stop flag and a limit of 300 ms; the 3 s bound below leaves room for a
    // slow machine.
    EXPECT_FALSE(OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), silent.port(), nullptr, 300).reachable);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));

    // One byte every 50 ms never lets the silence limit fire; the time limit still does.
    std::atomic<bool> done{false};
    // "220-" opens a multi-line FTP reply that never ends. The script could go on for 200 times 50
    // ms, 10 s, so finishing below 3 s shows that the reader gave up. The flag is declared before
    // the server because the script reads it until the server is gone.
    ScriptedFtpServer trickle([&done](ScriptedFtpSession& s) {
        for (int i = 0; i < 200 && !done.load(); ++i) {
            s.send(i == 0 ? "220-" : "x");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    start = Clock::now();
    EXPECT_FALSE(OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), trickle.port(), nullptr, 300).reachable);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    // Ends the script early, so the server need not play out its remaining bytes.
    done.store(true);
}

// The flag is set after 100 ms from another thread, because read() blocks this one. It must notice
// the flag while waiting and not only between steps.
TEST(OrvoPrinterGreeting, StopFlagEndsTheWaitWithinASlice)
{
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.store(true);
    });
    const auto start = Clock::now();
    EXPECT_FALSE(OrvoPrinterGreeting::read(QStringLiteral("127.0.0.1"), silent.port(), &stop).reachable);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    // A std::thread must be joined before it is destroyed, or the program terminates; the stop
    // flag also has to outlive it.
    stopper.join();
}

// The arguments of one probed signal, kept for checking after all answers are in.
struct ProbeAnswer
{
    quint64 round;
    QString ip;
    bool reachable;
    QString identification;
};

TEST(OrvoReachabilityProbe, ProbesInParallelAndReportsOnItsOwnThread)
{
    ScriptedFtpServer printer([](ScriptedFtpSession& s) {
        s.reply("220 TOLK_42_lab");
        s.command();
    });
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    OrvoReachabilityProbe probe;
    probe.setStepTimeoutMs(500);
    QList<ProbeAnswer> answers;
    QObject::connect(&probe, &OrvoReachabilityProbe::probed,
                     [&answers](quint64 round, const QString& ip, bool ok, const QString& id) {
                         // The answers must arrive on the main thread; the list below is filled
                         // without a lock and depends on it.
                         EXPECT_EQ(QThread::currentThread(), qApp->thread());
                         answers.append({round, ip, ok, id});
                     });
    const quint64 round = probe.newRound();
    // The silent one goes first; the answering one must not wait behind it.
    probe.setPort(silent.port());
    probe.probe(QStringLiteral("127.0.0.1"));
    // The port is taken when probe() is called, so changing it here does not redirect the probe
    // already started.
    probe.setPort(printer.port());
    probe.probe(QStringLiteral("127.0.0.1"));
    // An invalid address is answered as unreachable too, so a caller can count on one answer per
    // probe: three here.
    probe.probe(QStringLiteral("127.0.0.256"));
    // Answers are delivered only while this thread processes events, which qWaitFor does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 5000));
    int reachable = 0;
    for (const ProbeAnswer& a : answers) {
        EXPECT_EQ(a.round, round);
        if (a.reachable) {
            ++reachable;
            EXPECT_EQ(a.identification, QStringLiteral("TOLK_42_lab"));
        }
    }
    EXPECT_EQ(reachable, 1);
    // The silent printer answers last, after its limit.
    EXPECT_FALSE(answers.last().reachable);
    EXPECT_EQ(probe.pending(), 0);
}

// A new round makes the running probes stale: they stop early and their answers are never emitted.
TEST(OrvoReachabilityProbe, AnswersOfAnEarlierRoundAreDroppedAndItsProbesStop)
{
    std::atomic<bool> connected{false};
    ScriptedFtpServer silent([&connected](ScriptedFtpSession& s) {
        connected.store(true);
        s.command();
    });
    OrvoReachabilityProbe probe;
    probe.setPort(silent.port());
    QSignalSpy spy(&probe, &OrvoReachabilityProbe::probed);
    const quint64 first = probe.newRound();
    // probe() returns the round it belongs to, which lets a caller match the answer later.
    EXPECT_EQ(probe.probe(QStringLiteral("127.0.0.1")), first);
    // The probe is under way: connected, waiting for a greeting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.load(); }, 20000));
    const quint64 second = probe.newRound();
    EXPECT_NE(first, second);
    // The stale probe gives up within a slice instead of its 3 s limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.pending() == 0; }, 1500));
    EXPECT_EQ(spy.count(), 0);
}

TEST(OrvoReachabilityProbe, DestroyingTheProbeWhileProbesRunReturnsPromptly)
{
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    const auto start = Clock::now();
    {
        OrvoReachabilityProbe probe;
        probe.setPort(silent.port());
        // Several probes wait at once, so the destructor has to stop them all rather than sit out
        // each one's limit.
        for (int i = 0; i < 4; ++i)
            probe.probe(QStringLiteral("127.0.0.1"));
        // Gives the probes time to start, so that they are running when the block ends.
        QTest::qWait(50);
    }
    // The time covers the 50 ms wait and the destructor, and the bound is well below the 3 s limit
    // of a single probe.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
}

}  // namespace
