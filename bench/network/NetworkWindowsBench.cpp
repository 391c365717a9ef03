// The printer and cloud windows on a GUI thread: the longest stall of the
// printer window while a printer that greets after 2 s is added, listed and
// a slice deleted; the memory of 100 sign-ins; the job panel's link icons of
// 20 printers of which 5 stay silent; a sign-in up to the updated rows beside
// bare QNetworkAccessManager posts to the same server. All peers on loopback.
#include "NetworkTestHelpers.h"
#include "slicing/RightTools/JobPanelTestHelpers.h"

#include "core/OrvoMessageBox.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoLoginWindow.h"
#include "network/OrvoPrinterGreeting.h"
#include "network/OrvoPrinterItem.h"
#include "network/OrvoPrinterNet.h"
#include "network/User.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "slicing/RightTools/RightTools.h"

#include "bench/common/BenchMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

const QString kLoginPath = QStringLiteral("/cloud/account/login");
const QString kListPath = QStringLiteral("/cloud/printer/getlist");
const QByteArray kLoginBody = R"({"code":200,"data":{"uid":"1234","token":"tok","cloud_url":""}})";
const QByteArray kListBody =
    R"({"code":200,"token":"tok","data":[{"printer_sn":"B1","printer_name":"lab"},{"printer_sn":"B2","printer_name":"desk"}]})";

// Runs the GUI thread's event loop until done() holds (or the time is up)
// and keeps the longest gap between two ticks of a 1-ms timer: the longest
// time the thread could not answer the user.
class StallMeter
{
public:
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            m_worstNs = std::max(m_worstNs, now - last);
            last = now;
            if (done() || clock.elapsed() > limitMs)
                loop.quit();
        });
        tick.start();
        loop.exec();
        return done();
    }
    double worstMs() const { return m_worstNs / 1e6; }

private:
    qint64 m_worstNs = 0;
};

// The test HTTPS server on a thread of its own, so that its work is not
// counted as the client's.
class ServerThread : public QThread
{
public:
    ServerThread()
    {
        start();
        m_base = m_ready.get_future().get();
    }
    ~ServerThread() override
    {
        quit();
        wait();
    }
    QString base() const { return m_base; }
    QString url(const QString& path) const { return m_base + path; }
    void forgetRequests()
    {
        QMetaObject::invokeMethod(m_server, [this] { m_server->clearRequests(); }, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        HttpTestServer server;
        server.setReply(kLoginPath, httpReply(200, kLoginBody));
        server.setReply(kListPath, httpReply(200, kListBody));
        m_server = &server;
        m_ready.set_value(server.httpsBase());
        exec();
        m_server = nullptr;
    }

private:
    std::promise<QString> m_ready;
    QString m_base;
    HttpTestServer* m_server = nullptr;
};

// Printers that answer the FTP port with a greeting, and printers that take
// the connection and never say anything, all on one port as the job panel
// asks them.
class GreetingPrinters
{
public:
    // Printers on 127.0.0.first and on; the first one's free port is every one's.
    GreetingPrinters(int first, int answering, int silent)
    {
        for (int i = 0; i < answering + silent; ++i) {
            const QByteArray ip = "127.0.0." + QByteArray::number(first + i);
            const int fd = listenOn(ip, m_port);
            if (fd < 0)
                continue;
            if (m_port == 0)
                m_port = boundPort(fd);
            m_listeners.push_back({fd, i < answering, i});
            (i < answering ? m_answering : m_silent).append(QString::fromLatin1(ip));
        }
        m_thread = std::thread([this] { serve(); });
    }
    ~GreetingPrinters()
    {
        m_stop = true;
        m_thread.join();
        for (const Listener& l : m_listeners)
            close(l.fd);
        for (int fd : m_held)
            close(fd);
    }
    QStringList answering() const { return m_answering; }
    QStringList silent() const { return m_silent; }
    int port() const { return m_port; }

private:
    struct Listener
    {
        int fd;
        bool greets;
        int index;
    };

    static int listenOn(const QByteArray& ip, int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        inet_pton(AF_INET, ip.constData(), &addr.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    static int boundPort(int fd)
    {
        sockaddr_in addr = {};
        socklen_t len = sizeof(addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    void serve()
    {
        std::vector<pollfd> fds;
        for (const Listener& l : m_listeners)
            fds.push_back({l.fd, POLLIN, 0});
        while (!m_stop) {
            if (poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const int c = accept4(m_listeners[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0)
                    continue;
                if (m_listeners[i].greets) {
                    const std::string greeting =
                        "220 TOLK_P" + std::to_string(m_listeners[i].index) + "_row" + std::to_string(m_listeners[i].index) + "\r\n";
                    (void)!write(c, greeting.data(), greeting.size());
                }
                m_held.push_back(c);  // a silent printer keeps the line open and says nothing
            }
        }
    }

    std::vector<Listener> m_listeners;
    std::vector<int> m_held;
    QStringList m_answering;
    QStringList m_silent;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---------------------------------------------------------------- printer window

// Add, list and delete against a printer that greets 2 s after each
// connection: the GUI thread's longest stall over the three steps.
void BM_PrinterWindowStall_Greeting2s(benchmark::State& state)
{
    PyFtpServer::Options options;
    options.banner = QStringLiteral("TOLK_AB12345678_lab2");
    options.greetingDelayMs = 2000;
    PyFtpServer server(options);
    if (!server.isRunning()) {
        state.SkipWithError("no FTP server");
        return;
    }
    for (const char* name : {"a.oslr", "b.oslr"})
        writeBytes(server.root() + QLatin1Char('/') + QLatin1String(name), "x");
    MessageBoxRecorder boxes;  // Delete Slice: OK
    double worstMs = 0;
    double stepsMs = 0;
    bool ok = true;
    QString failure;
    for (auto _ : state) {
        removeUserPrinters(QStringLiteral("TOLK"));
        OrvoPrinterNet dialog;
        dialog.setCredentialStore(std::make_shared<MemoryCredentialStore>());
        dialog.setPort(server.port());
        dialog.setPrinterType(QStringLiteral("TOLK"));
        dialog.show();
        OrvoPrinterNetEditForm& form = dialog.form();
        StallMeter meter;
        QElapsedTimer clock;
        clock.start();
        dialog.on_btn_NewPrinter_clicked();
        form.le_ftpMachinesIP->setText(QStringLiteral("127.0.0.1"));
        form.btn_NewFtpMachine->click();
        ok = meter.runUntil([&] { return !dialog.isBusy(); }, 30000) && ok;
        if (!ok || dialog.printers().isEmpty())
            failure = QStringLiteral("add: ") + form.lb_ConnectStatus->text();
        const QList<QListWidgetItem*> added = form.listWidget_machines->findItems(QStringLiteral("lab2"), Qt::MatchExactly);
        if (added.isEmpty()) {
            failure = QStringLiteral("add: no row");
            break;
        }
        form.listWidget_machines->setCurrentItem(added.first());
        dialog.on_listWidget_machines_itemClicked(added.first());
        if (!form.btn_RefreshFtpFileList->isEnabled())
            failure = QStringLiteral("list: the button is disabled");
        form.btn_RefreshFtpFileList->click();
        ok = meter.runUntil([&] { return !dialog.isBusy(); }, 30000) && ok;
        if (form.fileList->topLevelItemCount() != 2 && failure.isEmpty())
            failure = QStringLiteral("list: %1 names ").arg(form.fileList->topLevelItemCount()) + form.lb_ConnectStatus->text();
        if (form.fileList->topLevelItemCount() > 0)
            form.fileList->setCurrentItem(form.fileList->topLevelItem(0));
        dialog.on_btnDelFtpFile_clicked();
        ok = meter.runUntil([&] { return !dialog.isBusy(); }, 30000) && ok;
        if (QFile::exists(server.root() + QStringLiteral("/a.oslr")) && QFile::exists(server.root() + QStringLiteral("/b.oslr")) &&
            failure.isEmpty())
            failure = QStringLiteral("delete: ") + form.lb_ConnectStatus->text();
        stepsMs = clock.elapsed();
        worstMs = std::max(worstMs, meter.worstMs());
    }
    removeUserPrinters(QStringLiteral("TOLK"));
    if (!ok || !failure.isEmpty())
        state.SkipWithError((failure.isEmpty() ? QStringLiteral("a step did not end") : failure).toUtf8().constData());
    state.counters["worst_gui_stall_ms"] = worstMs;
    state.counters["three_steps_ms"] = stepsMs;
}
BENCHMARK(BM_PrinterWindowStall_Greeting2s)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---------------------------------------------------------------- sign-in

// The cloud service's address and the token's store, set before the window
// that reads them is made.
struct CloudSetting
{
    explicit CloudSetting(const QString& base)
    {
        OrvoCloudEndpoints::setApiBase(base);
        OrvoCloudToken::setStore(store);
    }
    ~CloudSetting()
    {
        OrvoCloudEndpoints::setApiBase(QString());
        OrvoCloudToken::setStore(nullptr);
        User::instance().signOut();
        QSettings().remove(QStringLiteral("USERINFO"));
    }
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
};

class SignInBench
{
public:
    SignInBench() : setting(server.base()), window(nullptr) {}

    // Signs in and waits for the printer list; then signs out again.
    bool signInAndOut()
    {
        const bool in = signIn();
        window.on_pushButton_logout_clicked();
        return in;
    }
    // A sign-in empties the password field: it is typed every time.
    bool signIn()
    {
        m_listed = false;
        window.findChild<QLineEdit*>(QStringLiteral("lineEdit_username"))->setText(QStringLiteral("me@example.com"));
        window.findChild<QLineEdit*>(QStringLiteral("lineEdit_password"))->setText(QStringLiteral("pw"));
        window.on_pushButton_signIn_clicked();
        return waitForFlag(m_listed);
    }
    void listenForRows(const std::function<void()>& whenUpdated)
    {
        QObject::connect(&window, &OrvoLoginWindow::sig_updatePrinterList, &window,
                         [this, whenUpdated](const QMap<QString, QString>&, bool signedIn) {
                             if (!signedIn)
                                 return;
                             whenUpdated();
                             m_listed = true;
                         });
    }

    ServerThread server;
    CloudSetting setting;
    OrvoLoginWindow window;

private:
    static bool waitForFlag(const bool& flag)
    {
        QElapsedTimer clock;
        clock.start();
        while (!flag && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return flag;
    }
    bool m_listed = false;
};

// Resident memory after 100 sign-ins (each with its printer list and a
// sign-out) against that after the first 10.
void BM_SignIn100Memory(benchmark::State& state)
{
    SignInBench bench;
    bench.listenForRows([] {});
    bool ok = true;
    double growthMiB = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            ok = bench.signInAndOut() && ok;
        bench.server.forgetRequests();
        const double before = benchmemory::residentMegabytes();
        for (int i = 0; i < 100; ++i)
            ok = bench.signInAndOut() && ok;
        bench.server.forgetRequests();
        growthMiB = benchmemory::residentMegabytes() - before;
    }
    if (!ok)
        state.SkipWithError("a sign-in failed");
    state.counters["rss_growth_MiB"] = growthMiB;
}
BENCHMARK(BM_SignIn100Memory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Pressing Sign in until the job panel's rows show the bound printers: the
// sign-in post, the printer-list post and the rows' update.
void BM_SignInToUpdatedRows(benchmark::State& state)
{
    JobPanelTest::resetPrinterState();
    removeUserPrinters(QStringLiteral("TOLK"));
    addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("B1"), QStringLiteral("lab"), QStringLiteral("127.0.0.1"));
    addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("B2"), QStringLiteral("desk"), QStringLiteral("127.0.0.1"));
    addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("U3"), QStringLiteral("free"), QStringLiteral("127.0.0.1"));
    QSettings().setValue(QStringLiteral("PrinterSetting/PrinterType"), QStringLiteral("TOLK"));
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    std::unique_ptr<RightTools> panel = JobPanelTest::makePanel(9);
    SignInBench bench;
    if (state.range(0))
        QObject::connect(&bench.window, &OrvoLoginWindow::sig_updatePrinterList, panel.get(),
                         &RightTools::updatePrinterItems);
    QElapsedTimer clock;
    qint64 updatedNs = 0;
    bench.listenForRows([&] { updatedNs = clock.nsecsElapsed(); });
    int bound = 0;
    for (int i = 0; i < 3; ++i)  // the first TLS handshakes and the panel's first rebuild
        bench.signInAndOut();
    for (auto _ : state) {
        clock.start();
        if (!bench.signIn()) {
            state.SkipWithError("the sign-in failed");
            break;
        }
        state.SetIterationTime(updatedNs / 1e9);
        QSet<QString> boundSerials;
        for (OrvoPrinterItem* row : panel->findChildren<OrvoPrinterItem*>())
            if (row->isCloudBound())
                boundSerials.insert(row->printerSn());
        bound = int(boundSerials.size());
        bench.window.on_pushButton_logout_clicked();
        bench.server.forgetRequests();
    }
    state.counters["bound_rows"] = bound;
    panel.reset();
    removeUserPrinters(QStringLiteral("TOLK"));
}
BENCHMARK(BM_SignInToUpdatedRows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->UseManualTime();

// The same server, the same sign-in post and then the list post, through a
// bare QNetworkAccessManager: the floor the sign-in stands on.
void barePosts(benchmark::State& state, bool withList)
{
    ServerThread server;
    QNetworkAccessManager manager;
    const auto post = [&](const QString& path, const QByteArray& body) {
        QNetworkRequest request{QUrl(server.url(path))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        const bool ok = reply->error() == QNetworkReply::NoError && !answer.isEmpty();
        reply->deleteLater();
        return ok;
    };
    const auto once = [&] {
        bool ok = post(kLoginPath, "email=me%40example.com&password=pw&client=dental");
        if (withList)
            ok = post(kListPath, "uid=1234") && ok;
        return ok;
    };
    for (int i = 0; i < 3; ++i)
        once();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!once()) {
            state.SkipWithError("a post failed");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        server.forgetRequests();
    }
}

void BM_BarePost(benchmark::State& state) { barePosts(state, false); }
BENCHMARK(BM_BarePost)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->UseManualTime();

void BM_BareSignInAndListPosts(benchmark::State& state) { barePosts(state, true); }
BENCHMARK(BM_BareSignInAndListPosts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->UseManualTime();

// ---------------------------------------------------------------- link icons

// The job panel opened with 20 printers, 5 of which accept the connection
// and never greet: the time until every row's link icon is set, beside the
// probe's own time limit.
void BM_JobPanel20PrintersFiveSilent(benchmark::State& state)
{
    double allMs = 0;
    double answeringMs = 0;
    double initMs = 0;
    int reachable = 0;
    for (auto _ : state) {
        JobPanelTest::resetPrinterState();
        removeUserPrinters(QStringLiteral("TOLK"));
        GreetingPrinters printers(10, 15, 5);
        int n = 0;
        for (const QString& ip : printers.answering() + printers.silent()) {
            addUserPrinter(QStringLiteral("TOLK"), QStringLiteral("P%1").arg(n), QStringLiteral("row%1").arg(n), ip);
            ++n;
        }
        QSettings().setValue(QStringLiteral("PrinterSetting/PrinterType"), QStringLiteral("TOLK"));
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<RightTools> panel = JobPanelTest::makePanel(printers.port());
        initMs = clock.elapsed();  // the probes start at the end of the panel's set-up
        const auto answered = [&] {
            int up = 0;
            for (OrvoPrinterItem* row : panel->findChildren<OrvoPrinterItem*>())
                up += row->linkState();
            return up;
        };
        JobPanelTest::waitUntil([&] { return answered() >= printers.answering().size(); }, 20000);
        answeringMs = clock.elapsed();
        JobPanelTest::waitUntil([&] { return panel->pendingProbes() == 0; }, 20000);
        allMs = clock.elapsed();
        reachable = answered();
        panel.reset();
    }
    removeUserPrinters(QStringLiteral("TOLK"));
    state.counters["printers"] = 20;
    state.counters["reachable_rows"] = reachable;
    state.counters["answering_icons_ms"] = answeringMs;
    state.counters["all_icons_ms"] = allMs;
    state.counters["panel_setup_ms"] = initMs;
    state.counters["probe_time_limit_ms"] = OrvoPrinterGreeting::kStepTimeoutMs;
}
BENCHMARK(BM_JobPanel20PrintersFiveSilent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Settings and printer configuration in a home of their own; cloud
    // requests only to the servers here.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("KESTOVA_CLOUD_API_BASE", "https://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KestovaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("KestovaBench"));
    QApplication app(argc, argv);
    trustTestCaInQt();
    JobPanelTest::writeSeedConfiguration();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
