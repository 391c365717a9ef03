/*
 * Runs the FTP client against live servers and checks both ends: the return values and response
 * text of each call, and the bytes found in the server's root or a local temporary directory. The
 * fixture gives each of its tests a server and a logged-in Session, and quits that session
 * afterwards. Tests of failures, TLS and server-to-server copies start their own servers, since
 * they need other options, a fresh client or two servers. Callbacks are static functions that get
 * their state through a void pointer, and the tests read that state afterwards.
 */
#include "NetworkTestHelpers.h"

#include "network/FtpClient.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// Callers use qPrintable on the result directly inside the call, because the pointer it yields
// lasts only until the end of that full expression.
QString tempFile(const QTemporaryDir& dir, const char* name)
{
    return dir.path() + QLatin1Char('/') + QLatin1String(name);
}

struct Session
{
    FtpClient client;
    // Returns false if either step fails, and skips the login after a failed connect. The client's
    // response text then tells which step it was.
    bool open(const QByteArray& address, const char* user = "oftp", const char* pass = "Pelo7K5318")
    {
        client.SetIdleLimit(5000);
        return client.Connect(address.constData()) && client.Login(user, pass);
    }
};

class FtpClientWithPyftpdlib : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so Quit must cope with
    // a client that is not connected. Checking the server first reports a failed start as such and
    // not as a connect error.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << qPrintable(server.startError());
        ASSERT_TRUE(session.open(server.address())) << session.client.GetResponse();
    }
    void TearDown() override { session.client.Quit(); }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    PyFtpServer server;
    Session session;
    QTemporaryDir local;
};

TEST_F(FtpClientWithPyftpdlib, StoresListsAndRetrievesAFileUnchanged)
{
    FtpClient& c = session.client;
    const QByteArray data = randomBytes(300000);
    ASSERT_TRUE(writeBytes(tempFile(local, "up.bin"), data));
    // The space in the remote name checks that the client sends everything after the command word
    // as one name.
    ASSERT_EQ(c.Put(qPrintable(tempFile(local, "up.bin")), "/slice one.bin", FtpClient::image), 1) << c.GetResponse();
    EXPECT_EQ(readBytes(server.root() + QStringLiteral("/slice one.bin")), data);

    int64_t size = 0;
    ASSERT_EQ(c.Size("/slice one.bin", &size, FtpClient::image), 1);
    EXPECT_EQ(size, data.size());

    ASSERT_EQ(c.Nlst(qPrintable(tempFile(local, "list.txt")), "/"), 1) << c.GetResponse();
    EXPECT_TRUE(readBytes(tempFile(local, "list.txt")).contains("slice one.bin"));

    ASSERT_EQ(c.Get(qPrintable(tempFile(local, "down.bin")), "/slice one.bin", FtpClient::image), 1);
    EXPECT_EQ(readBytes(tempFile(local, "down.bin")), data);

    // A resumed download appends the rest from the restart offset.
    ASSERT_TRUE(writeBytes(tempFile(local, "part.bin"), data.left(1000)));
    // The local file already holds the first 1000 bytes, so the server should send the other
    // 299000. Comparing the whole file catches both an overwritten start and a gap or overlap at
    // the join.
    ASSERT_EQ(c.Get(qPrintable(tempFile(local, "part.bin")), "/slice one.bin", FtpClient::image, 1000), 1);
    EXPECT_EQ(readBytes(tempFile(local, "part.bin")), data);
}

TEST_F(FtpClientWithPyftpdlib, DirectoryCommandsAndRenameDelete)
{
    FtpClient& c = session.client;
    char path[64];
    ASSERT_EQ(c.Mkdir("/jobs"), 1);
    ASSERT_EQ(c.Chdir("/jobs"), 1);
    ASSERT_EQ(c.Pwd(path, sizeof(path)), 1);
    EXPECT_STREQ(path, "/jobs");
    // Four bytes hold three characters and the terminator, so "/jobs" comes back as "/jo". The
    // call still returns 1: a short buffer cuts the answer but is no failure.
    char shortPath[4];
    ASSERT_EQ(c.Pwd(shortPath, sizeof(shortPath)), 1);
    EXPECT_STREQ(shortPath, "/jo");
    // Leaves the directory before removing it, so the session's current directory stays valid.
    ASSERT_EQ(c.Cdup(), 1);
    ASSERT_EQ(c.Rmdir("/jobs"), 1);
    EXPECT_EQ(c.Chdir("/jobs"), 0);
    EXPECT_EQ(c.GetResponse()[0], '5');

    ASSERT_TRUE(writeBytes(server.root() + QStringLiteral("/a.txt"), "abc"));
    ASSERT_EQ(c.Rename("/a.txt", "/b.txt"), 1);
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/b.txt")));
    // A modification time has 14 digits, so a buffer of six bytes forces a cut after five.
    char date[6];
    ASSERT_EQ(c.ModDate("/b.txt", date, sizeof(date)), 1);
    EXPECT_EQ(std::strlen(date), 5u) << "at most size-1 bytes and the terminator";
    char sys[16];
    ASSERT_EQ(c.SysType(sys, sizeof(sys)), 1);
    EXPECT_STREQ(sys, "UNIX");
    ASSERT_EQ(c.Delete("/b.txt"), 1);
    EXPECT_EQ(c.Delete("/b.txt"), 0);
}

TEST_F(FtpClientWithPyftpdlib, AsciiTransfersTranslateLineEnds)
{
    FtpClient& c = session.client;
    // Mixes bare LF with CR LF on purpose. The client must add a CR where it is missing and must
    // not double the one already there.
    ASSERT_TRUE(writeBytes(tempFile(local, "t.txt"), "one\ntwo\r\nthree\n"));
    ASSERT_EQ(c.Put(qPrintable(tempFile(local, "t.txt")), "/t.txt", FtpClient::ascii), 1);
    // The server stores its own line ends: every line arrived as CR LF once.
    EXPECT_EQ(readBytes(server.root() + QStringLiteral("/t.txt")), QByteArray("one\ntwo\nthree\n"));
    ASSERT_TRUE(writeBytes(server.root() + QStringLiteral("/w.txt"), "a\r\nb\r\n"));
    // The same remote file is fetched twice. The image transfer keeps all six bytes, and the ascii
    // transfer drops both CRs and leaves four.
    ASSERT_EQ(c.Get(qPrintable(tempFile(local, "w.txt")), "/w.txt", FtpClient::image), 1);
    EXPECT_EQ(readBytes(tempFile(local, "w.txt")), QByteArray("a\r\nb\r\n"));
    ASSERT_EQ(c.Get(qPrintable(tempFile(local, "w2.txt")), "/w.txt", FtpClient::ascii), 1);
    EXPECT_EQ(readBytes(tempFile(local, "w2.txt")), QByteArray("a\nb\n"));
}

struct ProgressLog
{
    std::vector<int64_t> totals;
    // A negative value means the transfer is never stopped. Otherwise record returns zero once
    // that many totals are stored: with 3, the first two calls return 1 and the third returns 0.
    int stopAfter = -1;
    // Static, so that it fits a plain function pointer. The argument must point to a ProgressLog,
    // because the cast is unchecked.
    static int record(int64_t total, void* arg)
    {
        auto* self = static_cast<ProgressLog*>(arg);
        self->totals.push_back(total);
        return self->stopAfter < 0 || int(self->totals.size()) < self->stopAfter;
    }
};

TEST_F(FtpClientWithPyftpdlib, TransferCallbackSeesRunningTotalsAndItsZeroFailsTheTransfer)
{
    FtpClient& c = session.client;
    ProgressLog log;
    c.SetCallbackArg(&log);
    c.SetCallbackXferFunction(&ProgressLog::record);
    c.SetCallbackBytes(100);
    ASSERT_TRUE(writeBytes(tempFile(local, "ten.txt"), randomBytes(10000)));
    ASSERT_EQ(c.Put(qPrintable(tempFile(local, "ten.txt")), "/ten.txt", FtpClient::ascii), 1);
    ASSERT_FALSE(log.totals.empty());
    EXPECT_TRUE(std::is_sorted(log.totals.begin(), log.totals.end()));
    // At worst every byte of the random data is a line feed that gains a CR, which doubles 10000
    // to 20000.
    EXPECT_LE(log.totals.back(), 10000 + 10000);  // CR insertion may add bytes

    // The server's closing reply reads 226, yet the file did not all go.
    log.totals.clear();
    log.stopAfter = 1;
    // Four MiB leave most of the file unsent when the very first callback returns zero, so the
    // transfer cannot finish by chance.
    ASSERT_TRUE(writeBytes(tempFile(local, "big.bin"), randomBytes(4 << 20)));
    EXPECT_EQ(c.Put(qPrintable(tempFile(local, "big.bin")), "/big.bin", FtpClient::image), 0);
    EXPECT_NE(std::strstr(c.GetResponse(), "stopped short"), nullptr) << c.GetResponse();
    // The control connection still works after the aborted transfer.
    EXPECT_EQ(c.Delete("/big.bin"), 1) << c.GetResponse();
}

TEST_F(FtpClientWithPyftpdlib, ActiveModeTransfersBothWays)
{
    FtpClient& c = session.client;
    c.SetConnmode(FtpClient::activemode);
    const QByteArray data = randomBytes(200000, 7);
    ASSERT_TRUE(writeBytes(tempFile(local, "a.bin"), data));
    ASSERT_EQ(c.Put(qPrintable(tempFile(local, "a.bin")), "/a.bin", FtpClient::image), 1) << c.GetResponse();
    // Downloads under another local name, so the comparison cannot read the uploaded source file
    // by mistake.
    ASSERT_EQ(c.Get(qPrintable(tempFile(local, "b.bin")), "/a.bin", FtpClient::image), 1) << c.GetResponse();
    EXPECT_EQ(readBytes(tempFile(local, "b.bin")), data);
}

TEST_F(FtpClientWithPyftpdlib, LogCallbackNeverSeesThePassword)
{
    // Collects all logged text in one string and ignores the flag. It is declared before the
    // client, so the pointer the client holds stays valid for the client's whole life.
    struct Log
    {
        QByteArray text;
        static void add(char* t, void* arg, bool) { static_cast<Log*>(arg)->text += t; }
    } log;
    // A new client is needed because the fixture's session has already logged in, and the callback
    // must be in place before the login commands go out.
    FtpClient c;
    c.SetCallbackArg(&log);
    c.SetCallbackLogFunction(&Log::add);
    ASSERT_EQ(c.Connect(server.address().constData()), 1);
    ASSERT_EQ(c.Login("oftp", "Pelo7K5318"), 1);
    EXPECT_TRUE(log.text.contains("USER oftp"));
    // Finding the command word proves that the login step was logged at all. Without this, an
    // empty log would also pass the check that the password is absent.
    EXPECT_TRUE(log.text.contains("PASS "));
    EXPECT_FALSE(log.text.contains("Pelo7K5318"));
    EXPECT_TRUE(log.text.contains("230"));
    c.Quit();
}

TEST(FtpClient, LoginAndConnectFailuresAreReported)
{
    PyFtpServer server;
    ASSERT_TRUE(server.isRunning());
    FtpClient c;
    // Quit before any Connect must return 0 and set a message, rather than use a connection that
    // does not exist.
    EXPECT_EQ(c.Quit(), 0);
    EXPECT_STREQ(c.GetResponse(), "error: no anwser from server\n");
    ASSERT_EQ(c.Connect(server.address().constData()), 1);
    EXPECT_NE(std::strstr(c.GetResponse(), "KARDO3_SN123_Bench"), nullptr);
    EXPECT_EQ(c.Login("oftp", "wrong"), 0);
    EXPECT_EQ(c.GetResponse()[0], '5');
    EXPECT_EQ(c.Login(std::string(58, 'u').c_str(), "x"), 0);
    // Quit still gets its reply after the refused logins, so a failed login leaves the control
    // connection usable.
    EXPECT_EQ(c.Quit(), 1);
    EXPECT_EQ(c.Delete("/x"), 0) << "after Quit the connection is closed";

    FtpClient noService;
    // The part after the colon may be a service name as well as a number. An unknown name fails in
    // the lookup, and the message says so, while the refused port below fails in connect.
    EXPECT_EQ(noService.Connect("127.0.0.1:no-such-service-name"), 0);
    EXPECT_NE(std::strstr(noService.GetResponse(), "getservbyname"), nullptr);
    FtpClient refused;
    EXPECT_EQ(refused.Connect("127.0.0.1:1"), 0);
    EXPECT_NE(std::strstr(refused.GetResponse(), "connect"), nullptr);
}

TEST(FtpClient, PassiveAddressOtherThanTheServerIsRefused)
{
    PyFtpServer::Options options;
    // Makes the server announce this address in its passive replies while the control connection
    // goes elsewhere, so the client sees a mismatch from an otherwise normal server.
    options.masquerade = QStringLiteral("127.0.0.2");
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning());
    Session s;
    ASSERT_TRUE(s.open(server.address()));
    QTemporaryDir local;
    EXPECT_EQ(s.client.Nlst(qPrintable(local.path() + "/l.txt"), "/"), 0);
    EXPECT_NE(std::strstr(s.client.GetResponse(), "127.0.0.2"), nullptr) << s.client.GetResponse();
    s.client.Quit();
}

// ----- TLS ---------------------------------------------------------------------

struct CertCheck
{
    bool answer = true;
    int calls = 0;
    static bool check(void* arg, x509_st* cert)
    {
        auto* self = static_cast<CertCheck*>(arg);
        ++self->calls;
        // A null certificate is rejected whatever the answer is set to, so a passing test also
        // shows that the callback was given a certificate.
        return cert && self->answer;
    }
};

TEST(FtpClientTls, ProtectedControlAndDataWithATrustedCertificate)
{
    PyFtpServer::Options options;
    options.tls = true;
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.startError());
    // The trust must be in place before the handshake and lasts until the end of the test, which
    // covers the data connections too.
    ScopedTrustedTestCa trust;
    FtpClient c;
    CertCheck check;
    c.SetCallbackArg(&check);
    c.SetCallbackCertFunction(&CertCheck::check);
    c.SetIdleLimit(5000);
    ASSERT_EQ(c.Connect(server.address().constData()), 1);
    // Encryption comes before Login, so that the user name and password travel over the protected
    // connection.
    ASSERT_EQ(c.NegotiateEncryption(), 1) << c.GetResponse();
    // Counted before any data connection opens, so the number covers the control handshake alone.
    EXPECT_EQ(check.calls, 1);
    ASSERT_EQ(c.Login("oftp", "Pelo7K5318"), 1);
    ASSERT_EQ(c.SetDataEncryption(FtpClient::privatelevel), 1) << c.GetResponse();
    QTemporaryDir local;
    const QByteArray data = randomBytes(500000, 3);
    ASSERT_TRUE(writeBytes(local.path() + "/s.bin", data));
    ASSERT_EQ(c.Put(qPrintable(local.path() + "/s.bin"), "/s.bin", FtpClient::image), 1) << c.GetResponse();
    ASSERT_EQ(c.Get(qPrintable(local.path() + "/r.bin"), "/s.bin", FtpClient::image), 1) << c.GetResponse();
    EXPECT_EQ(readBytes(local.path() + "/r.bin"), data);
    EXPECT_EQ(c.Quit(), 1);
}

// Each case breaks one condition and keeps the other two good: a trusted issuer, a host name that
// matches the certificate, and a callback that agrees. So each check must be able to fail the
// handshake by itself.
struct TlsRefusal
{
    const char* name;
    bool trustCa;
    const char* host;  // how the server is addressed
    bool callbackAnswer;
};

void PrintTo(const TlsRefusal& c, std::ostream* os) { *os << c.name; }

class FtpClientTlsRefusal : public ::testing::TestWithParam<TlsRefusal>
{
};

TEST_P(FtpClientTlsRefusal, HandshakeFails)
{
    const TlsRefusal& param = GetParam();
    PyFtpServer::Options options;
    options.tls = true;
    PyFtpServer server(options);
    ASSERT_TRUE(server.isRunning());
    // A pointer lets the trust be optional and still last to the end of the test, which an object
    // inside the if block would not.
    std::unique_ptr<ScopedTrustedTestCa> trust;
    if (param.trustCa)
        trust = std::make_unique<ScopedTrustedTestCa>();
    else
        qputenv("SSL_CERT_FILE", "/nonexistent-test-ca.pem");
    FtpClient c;
    CertCheck check;
    check.answer = param.callbackAnswer;
    c.SetCallbackArg(&check);
    c.SetCallbackCertFunction(&CertCheck::check);
    c.SetIdleLimit(5000);
    const QByteArray address = QByteArray(param.host) + ":" + QByteArray::number(server.port());
    // Connect succeeds in every case, because the conversation starts in clear and TLS begins
    // later, in NegotiateEncryption.
    ASSERT_EQ(c.Connect(address.constData()), 1);
    EXPECT_EQ(c.NegotiateEncryption(), 0);
    EXPECT_EQ(c.Login("oftp", "Pelo7K5318"), 0) << "nothing goes in clear after a failed handshake";
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    if (!param.trustCa)
        qunsetenv("SSL_CERT_FILE");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FtpClientTlsRefusal,
    ::testing::Values(TlsRefusal{"UntrustedCertificate", false, "127.0.0.1", true},
                      TlsRefusal{"NameNotInCertificate", true, "localhost", true},
                      TlsRefusal{"CallbackRejects", true, "127.0.0.1", false}),
    [](const ::testing::TestParamInfo<TlsRefusal>& info) { return std::string(info.param.name); });

// ----- server to server --------------------------------------------------------

struct FxpCase
{
    const char* name;
    // In a direct copy one server listens and the other connects to it. The two cases swap these
    // roles.
    FtpClient::fxpmethod method;
};

void PrintTo(const FxpCase& c, std::ostream* os) { *os << c.name; }

class FtpClientFxp : public ::testing::TestWithParam<FxpCase>
{
};

TEST_P(FtpClientFxp, CopiesBetweenTwoServers)
{
    PyFtpServer source;
    PyFtpServer target;
    ASSERT_TRUE(source.isRunning() && target.isRunning());
    const QByteArray data = randomBytes(100000, 11);
    // The file is put straight into the source server's root, so the copy does not depend on an
    // upload by the client.
    ASSERT_TRUE(writeBytes(source.root() + "/job.bin", data));
    Session s, t;
    ASSERT_TRUE(s.open(source.address()) && t.open(target.address()));
    EXPECT_EQ(FtpClient::Fxp(&s.client, &t.client, "/job.bin", "/copy.bin", FtpClient::image, GetParam().method), 1)
        << s.client.GetResponse() << " / " << t.client.GetResponse();
    EXPECT_EQ(readBytes(target.root() + "/copy.bin"), data);
    // The source refuses the missing file when the target may already be prepared to receive. Fxp
    // has to collect the outstanding replies on both connections, or a NOOP below would read a
    // leftover one.
    EXPECT_EQ(FtpClient::Fxp(&s.client, &t.client, "/missing.bin", "/none.bin", FtpClient::image,
                             GetParam().method),
              0);
    // Both conversations are still in step after the failed copy.
    EXPECT_EQ(s.client.Raw("NOOP"), 1) << s.client.GetResponse();
    EXPECT_EQ(t.client.Raw("NOOP"), 1) << t.client.GetResponse();
    s.client.Quit();
    t.client.Quit();
}

INSTANTIATE_TEST_SUITE_P(Methods, FtpClientFxp,
                         ::testing::Values(FxpCase{"TargetPassive", FtpClient::targetpassive},
                                           FxpCase{"SourcePassive", FtpClient::sourcepassive}),
                         [](const ::testing::TestParamInfo<FxpCase>& info) { return std::string(info.param.name); });

}  // namespace
