// Cloud requests and the update check against a local HTTPS server.
#include "NetworkTestHelpers.h"

#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudReply.h"
#include "network/OrvoCloudRequest.h"
#include "network/OrvoMd5Hex.h"
#include "network/OrvoSoftUpdate.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using RequestOutcome = OrvoCloudRequest::Outcome;

// Puts the test certificate into Qt's default TLS configuration before a test body runs, so HTTPS
// to the local server verifies.
class CloudServer : public ::testing::Test
{
protected:
    void SetUp() override { trustTestCaInQt(); }

    // Runs one request to its answer.
    OrvoCloudRequest::Result post(const QString& url, int timeoutMs = 3000, qint64 maxBytes = 1024 * 1024)
    {
        // Declared before the request, and so destroyed after it, because the request works
        // through this manager.
        QNetworkAccessManager manager;
        OrvoCloudRequest request(&manager);
        QSignalSpy finished(&request, &OrvoCloudRequest::finished);
        // The values hold "+", "@", "&", "=" and a space, which would all be misread in a form if
        // sent as they are.
        request.post(QUrl(url), {{QStringLiteral("email"), QStringLiteral("a+b@c.d")}, {QStringLiteral("x"), QStringLiteral("&= ")}},
                     "Bearer test", timeoutMs, maxBytes);
        // Waits 5 s longer than the request's own limit, so a timeout is seen as an outcome of the
        // request and not as a failed wait.
        EXPECT_TRUE(finished.wait(timeoutMs + 5000));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(request.isRunning());
        // When no signal came, the checks above have already failed; the default result only
        // avoids reading from an empty list.
        return finished.isEmpty() ? OrvoCloudRequest::Result() : finished.at(0).at(0).value<OrvoCloudRequest::Result>();
    }
};

TEST(OrvoMd5Hex, GivesLowerCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(md5Hex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5Hex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The authorization is checked by shape only, "Bearer " and 32 lower-case hex digits, so its
    // value can change without touching this test.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Bearer [0-9a-f]{32}$"))
                    .match(QString::fromLatin1(OrvoCloudEndpoints::authorization(OrvoCloudEndpoints::Endpoint::Login)))
                    .hasMatch());
}

// The expected body also fixes the order of the fields, email before x as post() passes them, and
// the space as %20.
TEST_F(CloudServer, APostCarriesAnEncodedFormAndTheBearerAndAnswersWithTheBody)
{
    HttpTestServer server;
    server.setReply(QStringLiteral("/ok"), httpReply(200, "{\"code\":200}"));
    const OrvoCloudRequest::Result r = post(server.httpsUrl(QStringLiteral("/ok")));
    EXPECT_EQ(r.outcome, RequestOutcome::Ok);
    EXPECT_EQ(r.body, QByteArray("{\"code\":200}"));
    // ASSERT rather than EXPECT, because the next line reads the first element.
    ASSERT_EQ(server.requests().size(), 1);
    const HttpTestServer::Request sent = server.requests().at(0);
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(sent.headers.value("authorization"), QByteArray("Bearer test"));
    // "+" and "&" must not change meaning on the server's side.
    EXPECT_EQ(sent.body, QByteArray("email=a%2Bb%40c.d&x=%26%3D%20"));
}

struct FailureCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    HttpTestServer::Reply reply;
    RequestOutcome outcome;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Leads from HTTPS to plain http, a step the request must refuse and report as Redirected.
HttpTestServer::Reply redirectToHttp()
{
    HttpTestServer::Reply r = httpReply(302, QByteArray());
    r.headers = {{"Location", "http://127.0.0.1:1/elsewhere"}};
    return r;
}

// 2 MiB against the 1 MiB that post() allows by default. The Content-Length header gives the size
// away before any of the body is read.
HttpTestServer::Reply hugeAnnounced()
{
    HttpTestServer::Reply r = httpReply(200, QByteArray(2 * 1024 * 1024, 'x'));
    return r;
}

// The same body without an announced length, so the limit can only be met by counting what
// arrives. In pieces of 1000 bytes the 1049th goes past 1048576.
HttpTestServer::Reply hugeChunked()
{
    HttpTestServer::Reply r = httpReply(200, QByteArray(2 * 1024 * 1024, 'x'));
    r.chunked = true;
    return r;
}

class CloudFailures : public CloudServer, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CloudFailures, EndWithTheirOutcomeAndNoBody)
{
    const FailureCase c = GetParam();
    HttpTestServer server;
    server.setReply(QStringLiteral("/x"), c.reply);
    // Only the silent server waits for the limit; the others must not race it.
    const int limitMs = c.reply.silent ? 500 : 15000;
    const OrvoCloudRequest::Result r = post(server.httpsUrl(QStringLiteral("/x")), limitMs);
    EXPECT_EQ(r.outcome, c.outcome);
    // Matters most for the 500 case, whose body says code 200: a caller that looked at it could
    // take the failure for a success.
    EXPECT_TRUE(r.body.isEmpty());
    // Nothing followed a redirection.
    EXPECT_EQ(server.requests().size(), 1);
}

// Built before main() runs, so the reply helpers used here must not need an application object.
const FailureCase kFailures[] = {
    {"ServerError500", httpReply(500, "{\"code\":200}"), RequestOutcome::ServerError},
    {"RedirectToPlainHttpIsNotFollowed", redirectToHttp(), RequestOutcome::Redirected},
    {"SilentServerTimesOut", silentReply(), RequestOutcome::Timeout},
    {"AnnouncedHugeBody", hugeAnnounced(), RequestOutcome::TooLarge},
    {"ChunkedHugeBody", hugeChunked(), RequestOutcome::TooLarge},
};

// The generator gives names such as
// Replies/CloudFailures.EndWithTheirOutcomeAndNoBody/SilentServerTimesOut, so one case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Replies, CloudFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// This certificate is not the one SetUp() adds to Qt's configuration, so verification fails. The
// empty request list shows that neither the form nor the bearer left the client.
TEST_F(CloudServer, AnUntrustedCertificateIsRefusedBeforeAnythingIsSent)
{
    HttpTestServer server(TestCertificate::stranger());
    server.setReply(QStringLiteral("/ok"), httpReply(200, "{\"code\":200}"));
    EXPECT_EQ(post(server.httpsUrl(QStringLiteral("/ok"))).outcome, RequestOutcome::TlsError);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The server does listen on the plain port and would answer with 200, so the error can only come
// from the client turning the scheme down.
TEST_F(CloudServer, APlainHttpAddressIsNeverContacted)
{
    HttpTestServer server;
    server.setReply(QStringLiteral("/ok"), httpReply(200, "{\"code\":200}"));
    EXPECT_EQ(post(server.httpUrl(QStringLiteral("/ok"))).outcome, RequestOutcome::NetworkError);
    EXPECT_TRUE(server.requests().isEmpty());
}

// Covers what makes a login reply invalid: a root that is no object, an empty token, one with a
// control character and one that is too long. A numeric uid is accepted and becomes text.
TEST(OrvoCloudReply, LoginNeedsAnObjectAndUsableSecrets)
{
    const OrvoCloudReply::Login ok =
        OrvoCloudReply::parseLogin(R"({"code":200,"data":{"uid":42,"token":"t0k","cloud_url":"https://x"}})");
    EXPECT_TRUE(ok.valid);
    EXPECT_EQ(ok.uid, QStringLiteral("42"));
    EXPECT_EQ(ok.token, QStringLiteral("t0k"));
    // A string code is a reply, with code 0: refused.
    const OrvoCloudReply::Login text = OrvoCloudReply::parseLogin(R"({"code":"200"})");
    EXPECT_TRUE(text.valid);
    EXPECT_EQ(text.code, 0);
    EXPECT_FALSE(OrvoCloudReply::parseLogin("[200]").valid);
    EXPECT_FALSE(OrvoCloudReply::parseLogin(R"({"code":200,"data":{"uid":"1","token":""}})").valid);
    // In a raw string \n stays a JSON escape, so the parser sees a line feed inside the token.
    EXPECT_FALSE(OrvoCloudReply::parseLogin(R"({"code":200,"data":{"uid":"1","token":"a\nb"}})").valid);
    // 4097 characters must be refused, so the parser's limit can't lie above 4096.
    const QByteArray longToken = "{\"code\":200,\"data\":{\"uid\":\"1\",\"token\":\"" + QByteArray(4097, 'a') + "\"}}";
    EXPECT_FALSE(OrvoCloudReply::parseLogin(longToken).valid);
}

TEST(OrvoCloudReply, ANumericIdBeyondSixtyFourBitsIsRefusedNotConverted)
{
    const OrvoCloudReply::Login big =
        OrvoCloudReply::parseLogin(R"({"code":200,"data":{"uid":2e107,"token":"t0k"}})");
    EXPECT_FALSE(big.valid);
    EXPECT_TRUE(big.uid.isEmpty());
    // This is the lowest signed 64-bit number. It must come back digit for digit, which shows that
    // whole numbers in range are not rounded or put into exponent form.
    const OrvoCloudReply::Login largest =
        OrvoCloudReply::parseLogin(R"({"code":200,"data":{"uid":-9223372036854775808,"token":"t0k"}})");
    EXPECT_TRUE(largest.valid);
    EXPECT_EQ(largest.uid, QStringLiteral("-9223372036854775808"));
}

// Of four entries one is left: the second A1 replaces the first, B2 has a control character in its
// name, and C3 has an empty name.
TEST(OrvoCloudReply, PrinterListKeepsTheLastNameOfASerialAndSkipsBadNames)
{
    const OrvoCloudReply::PrinterList list = OrvoCloudReply::parsePrinterList(
        R"({"code":200,"token":"new","data":[{"printer_sn":"A1","printer_name":"first"},)"
        R"({"printer_sn":"A1","printer_name":"second"},{"printer_sn":"B2","printer_name":"bad\u0007"},)"
        R"({"printer_sn":"C3","printer_name":""}]})");
    ASSERT_TRUE(list.valid);
    EXPECT_EQ(list.token, QStringLiteral("new"));
    EXPECT_EQ(list.printers, (QMap<QString, QString>{{QStringLiteral("A1"), QStringLiteral("second")}}));
    // Stricter than parseLogin(), which takes the same text as a valid reply with code 0.
    EXPECT_FALSE(OrvoCloudReply::parsePrinterList(R"({"code":"200"})").valid);
}

// ---------------------------------------------------------------- update check

struct UpdateOutcome
{
    // Each entry is a pair, the url and then the version, for one updateApp signal.
    QList<QStringList> updates;
    QStringList failures;
};

// Runs a check to its end and collects its signals. The lambdas refer to the local result, so give
// each check to this function once.
UpdateOutcome runCheck(OrvoSoftUpdate& check)
{
    UpdateOutcome out;
    QObject::connect(&check, &OrvoSoftUpdate::updateApp, &check,
                     [&out](const QString& url, const QString& version) { out.updates.append({url, version}); });
    QObject::connect(&check, &OrvoSoftUpdate::updateCheckFailed, &check,
                     [&out](const QString& reason) { out.failures.append(reason); });
    check.start();
    // qWaitFor() keeps the event loop turning. The HTTP server lives on this thread, so a plain
    // blocking wait would keep it from ever answering the check.
    EXPECT_TRUE(QTest::qWaitFor([&check] { return check.isFinished(); }, 20000));
    QTest::qWait(20);  // the queued signals
    QCoreApplication::processEvents();
    return out;
}

// Points the cloud endpoints at a server of its own for each test, which OrvoSoftUpdate then
// contacts without being told.
class UpdateCheck : public CloudServer
{
protected:
    void SetUp() override
    {
        CloudServer::SetUp();
        OrvoCloudEndpoints::setApiBase(server.httpsBase());
    }
    // The base is shared by the whole process, so the port of a server about to go away must not
    // be left to later tests.
    void TearDown() override { OrvoCloudEndpoints::setApiBase(QString()); }
    // The path has to match the one the update check posts to; any other would get the server's
    // 404 and every case would look like a failure.
    void answer(const HttpTestServer::Reply& r) { server.setReply(QStringLiteral("/v1/upper-software/upgrade"), r); }

    HttpTestServer server;
};

TEST_F(UpdateCheck, SendsTheQueryOnceInOrderEvenWhenItIsSetTwice)
{
    // The file name says 1.2 and the version field 1.3. The expected result shows that the version
    // comes from the field, not from the address.
    answer(httpReply(200, R"({"code":200,"data":{"url":"https://dl/x_1.2.exe","version":"1.3"}})"));
    OrvoSoftUpdate check;
    check.setQuery(QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"));
    check.setQuery(QStringLiteral("vevazavi"), QStringLiteral("windows"), QStringLiteral("1.2.0.5"), QString());
    const UpdateOutcome out = runCheck(check);
    ASSERT_EQ(server.requests().size(), 1);
    // The values of the second setQuery() replace those of the first, and an empty region is still
    // sent as a field.
    EXPECT_EQ(server.requests().at(0).body, QByteArray("type=vevazavi&system=windows&version=1.2.0.5&region="));
    EXPECT_EQ(server.requests().at(0).headers.value("authorization"),
              OrvoCloudEndpoints::authorization(OrvoCloudEndpoints::Endpoint::Update));
    EXPECT_EQ(out.updates, (QList<QStringList>{{QStringLiteral("https://dl/x_1.2.exe"), QStringLiteral("1.3")}}));
    EXPECT_TRUE(out.failures.isEmpty());
}

struct UpdateCase
{
    const char* name;
    HttpTestServer::Reply reply;
    QStringList update;  // empty: no updateApp
    bool fails;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateReplies : public UpdateCheck, public ::testing::WithParamInterface<UpdateCase>
{
};

// Checks both signals for each reply, so a case also fails if an update is reported along with a
// failure.
TEST_P(UpdateReplies, ReportAnUpdateNoneOrAFailure)
{
    const UpdateCase c = GetParam();
    answer(c.reply);
    OrvoSoftUpdate check;
    check.setTimeoutMs(c.reply.silent ? 500 : 15000);  // only the silent server meets the limit
    check.setQuery(QStringLiteral("vevazavi"), QStringLiteral("windows"), QStringLiteral("1.0"), QString());
    const UpdateOutcome out = runCheck(check);
    if (c.update.isEmpty())
        EXPECT_TRUE(out.updates.isEmpty());
    else
        EXPECT_EQ(out.updates, QList<QStringList>{c.update});
    EXPECT_EQ(out.failures.size(), c.fails ? 1 : 0);
}

// In the first case the list holds two empty strings and is not itself empty: updateApp is
// expected, with no url and no version. The last case is valid JSON with code 200 and 70 KiB of
// padding, so only its size can make it fail.
const UpdateCase kUpdateCases[] = {
    {"CodeAloneIsTheLatest", httpReply(200, R"({"code":200})"), {QString(), QString()}, false},
    {"UrlWithoutVersion", httpReply(200, R"({"code":200,"data":{"url":"https://dl/a.exe"}})"),
     {QStringLiteral("https://dl/a.exe"), QString()}, false},
    {"ArrayFails", httpReply(200, "[1,2]"), {}, true},
    {"StringCodeFails", httpReply(200, R"({"code":"200"})"), {}, true},
    {"RefusedCodeFails", httpReply(200, R"({"code":403})"), {}, true},
    {"MalformedFails", httpReply(200, "{code:"), {}, true},
    {"ServerErrorFails", httpReply(500, "oops"), {}, true},
    {"SilentServerTimesOut", silentReply(), {}, true},
    {"OverTheUpdateLimit", httpReply(200, "{\"code\":200,\"pad\":\"" + QByteArray(70 * 1024, 'x') + "\"}"), {}, true},
};

INSTANTIATE_TEST_SUITE_P(Replies, UpdateReplies, ::testing::ValuesIn(kUpdateCases),
                         [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// Aborting must end the thread quickly and stay quiet, even though the server never answers and
// the time limit is still far off.
TEST_F(UpdateCheck, AbortingAtShutdownEndsASilentCheckAtOnceWithoutASignal)
{
    answer(silentReply());
    OrvoSoftUpdate check;
    check.setQuery(QStringLiteral("vevazavi"), QStringLiteral("windows"), QStringLiteral("1.0"), QString());
    QSignalSpy updates(&check, &OrvoSoftUpdate::updateApp);
    QSignalSpy failures(&check, &OrvoSoftUpdate::updateCheckFailed);
    check.start();
    // Once the server has the request, the check is waiting for the reply, so the abort meets a
    // request under way and not one yet to start.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.requests().isEmpty(); }, 5000));
    check.abortCheck();  // waits for the thread: within one poll, far below the 10 s limit
    EXPECT_TRUE(check.isFinished());
    // Delivers signals still queued from the check's thread; without this a late one would go
    // uncounted.
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(failures.count(), 0);
}

}  // namespace
