// Upload speed beside curl on the same local pyftpdlib, cancel latency of an
// upload in each phase, and peak memory of upload and download.
#include "NetworkTestHelpers.h"

#include "network/OrvoDownloadTool.h"
#include "network/OrvoPrinterFtpSteps.h"
#include "network/OrvoCredentialStore.h"
#include "network/OrvoReachabilityProbe.h"
#include "network/OrvoSendLocalSlices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr qint64 kUploadBytes = 200LL * 1024 * 1024;

class NoStore : public OrvoCredentialStore
{
public:
    Result readSecret(const QString&, QString*, QString*) override { return Result::NotFound; }
    bool writeSecret(const QString&, const QString&, QString*) override { return false; }
};

long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// Peak RSS growth from here on, after resetting the peak.
struct PeakRss
{
    PeakRss()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        base = statusKiB("VmRSS:");
    }
    double growthMiB() const { return (statusKiB("VmHWM:") - base) / 1024.0; }
    long base;
};

QString uploadFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.path() + QStringLiteral("/bench.orvo");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 200; ++i)
            f.write(randomBytes(1024 * 1024, static_cast<quint32>(i + 1)));
    }
    return path;
}

std::unique_ptr<OrvoSendLocalSlices> makeSender(int port, const QString& file)
{
    auto sender = std::make_unique<OrvoSendLocalSlices>(std::make_shared<NoStore>());
    sender->retranslateText();
    sender->setHost(QStringLiteral("127.0.0.1"));
    sender->setPort(QString::number(port));
    sender->m_printerModel = QStringLiteral("TOLK S");
    sender->setFilePath(file);
    return sender;
}

void BM_Upload200MB_Ours(benchmark::State& state)
{
    PyFtpServer server;
    const QString file = uploadFile();
    double peak = 0;
    for (auto _ : state) {
        PeakRss rss;
        auto sender = makeSender(server.port(), file);
        sender->start();
        sender->wait();
        peak = std::max(peak, rss.growthMiB());
    }
    state.counters["peak_rss_growth_MiB"] = peak;
    state.SetBytesProcessed(state.iterations() * kUploadBytes);
}
BENCHMARK(BM_Upload200MB_Ours)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_Upload200MB_CurlReference(benchmark::State& state)
{
    PyFtpServer server;
    const QString file = uploadFile();
    const QString url = QStringLiteral("ftp://oftp:Pelo7K5318@127.0.0.1:%1/bench.orvo").arg(server.port());
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--disable-epsv"),
                                            QStringLiteral("-T"), file, url});
        curl.waitForFinished(120000);
    }
    state.SetBytesProcessed(state.iterations() * kUploadBytes);
}
BENCHMARK(BM_Upload200MB_CurlReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// Printers that hold an upload in one phase until it is cancelled.
ScriptedFtpServer::Script stalledData()
{
    return [](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();
        s.reply("150 go");
        const int data = s.acceptData(3000);
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply("250 ok");
        if (data >= 0)
            close(data);
    };
}

ScriptedFtpServer::Script noGreeting()
{
    return [](ScriptedFtpSession& s) { s.command(); };
}

// Worst cancel → run() returned over 20 sends, cancelled mid-phase.
void cancelLatency(benchmark::State& state, const std::function<int()>& port, int settleMs)
{
    const QString file = uploadFile();
    double worst = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            auto sender = makeSender(port(), file);
            sender->start();
            QThread::msleep(static_cast<unsigned long>(settleMs));
            const auto start = std::chrono::steady_clock::now();
            sender->cancel();
            sender->wait();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
        }
    }
    state.counters["worst_cancel_ms"] = worst;
}

void BM_CancelLatency_DataFlowing(benchmark::State& state)
{
    PyFtpServer server;
    cancelLatency(state, [&] { return server.port(); }, 150);
}
BENCHMARK(BM_CancelLatency_DataFlowing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CancelLatency_ServerStopsReading(benchmark::State& state)
{
    ScriptedFtpServer server(stalledData());
    cancelLatency(state, [&] { return server.port(); }, 300);
}
BENCHMARK(BM_CancelLatency_ServerStopsReading)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CancelLatency_AwaitingGreeting(benchmark::State& state)
{
    ScriptedFtpServer server(noGreeting());
    cancelLatency(state, [&] { return server.port(); }, 100);
}
BENCHMARK(BM_CancelLatency_AwaitingGreeting)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 50 MB from Python's own HTTP server, streamed to disk.
void BM_Download50MB(benchmark::State& state)
{
    QTemporaryDir served;
    QFile big(served.path() + QStringLiteral("/big.bin"));
    big.open(QIODevice::WriteOnly);
    for (int i = 0; i < 50; ++i)
        big.write(randomBytes(1024 * 1024, static_cast<quint32>(100 + i)));
    big.close();
    QProcess http;
    http.setWorkingDirectory(served.path());
    http.setProcessChannelMode(QProcess::MergedChannels);
    http.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-u"), QStringLiteral("-c"),
                QStringLiteral("import http.server,socketserver\n"
                               "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),http.server.SimpleHTTPRequestHandler)\n"
                               "print(s.server_address[1],flush=True)\ns.serve_forever()")});
    http.waitForReadyRead(10000);
    const int port = http.readLine().trimmed().toInt();
    QTemporaryDir target;
    double peak = 0;
    for (auto _ : state) {
        PeakRss rss;
        OrvoDownloadTool tool(QStringLiteral("http://127.0.0.1:%1/big.bin").arg(port), target.path());
        QEventLoop loop;
        QObject::connect(&tool, &OrvoDownloadTool::sigDownloadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        tool.startRequest();
        while (tool.isDownloading())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        peak = std::max(peak, rss.growthMiB());
    }
    state.counters["peak_rss_growth_MiB"] = peak;
    http.kill();
    http.waitForFinished();
}
BENCHMARK(BM_Download50MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 20 offline printers probed in one round: the longest gap of a 1-ms timer on
// the calling thread, and the time until every row has its answer.
void BM_Probe20OfflinePrinters(benchmark::State& state)
{
    const OfflinePrinters offline(20);
    const QStringList ips = offline.ips();
    const QList<int> ports = offline.ports();
    double worstGapMs = 0;
    double allAnsweredMs = 0;
    for (auto _ : state) {
        OrvoReachabilityProbe probe;
        int answered = 0;
        QObject::connect(&probe, &OrvoReachabilityProbe::probed, [&answered] { ++answered; });
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 gap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        });
        tick.start();
        probe.newRound();
        for (int i = 0; i < ips.size(); ++i) {
            probe.setPort(ports.at(i));
            probe.probe(ips.at(i));
        }
        gap = std::max(gap, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
        QEventLoop loop;
        while (answered < ips.size() && clock.elapsed() < 20000)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        allAnsweredMs = clock.nsecsElapsed() / 1e6;
        worstGapMs = std::max(worstGapMs, gap / 1e6);
    }
    state.counters["printers"] = ips.size();
    state.counters["worst_gap_ms"] = worstGapMs;
    state.counters["all_answered_ms"] = allAnsweredMs;
}
BENCHMARK(BM_Probe20OfflinePrinters)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The printer window's slice list: NLST of a printer holding 10,000 files,
// written to the listing file and read back into names.
void BM_List10000RemoteNames(benchmark::State& state)
{
    PyFtpServer server;
    if (!server.isRunning()) {
        state.SkipWithError("no FTP server");
        return;
    }
    for (int i = 0; i < 10000; ++i)
        writeBytes(server.root() + QStringLiteral("/slice_%1.oslr").arg(i), "x");
    QTemporaryDir scratch;
    OrvoPrinterFtpSteps::Login login;
    login.address = QStringLiteral("127.0.0.1");
    login.port = server.port();
    login.user = QStringLiteral("oftp");
    login.password = QStringLiteral("Pelo7K5318");
    qsizetype names = 0;
    for (auto _ : state) {
        const OrvoPrinterFtpSteps::ListResult r =
            OrvoPrinterFtpSteps::list(login, scratch.filePath(QStringLiteral("Ftpfilelist.txt")), nullptr);
        names = r.names.size();
    }
    state.counters["names"] = double(names);
}
BENCHMARK(BM_List10000RemoteNames)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
