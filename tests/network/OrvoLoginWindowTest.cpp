// The sign-in window, the cloud printer list and the printer row's cloud
// button against a local HTTPS server.
#include "NetworkTestHelpers.h"

#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoLoginWindow.h"
#include "network/OrvoPrinterItem.h"
#include "network/User.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString kLoginPath = QStringLiteral("/cloud/account/login");
const QString kListPath = QStringLiteral("/cloud/printer/getlist");
// The "+" and "&" are deliberate: both have a meaning in form data, so the request body shows
// whether the window encodes them.
const QString kPassword = QStringLiteral("s3cret+pw&x");
const QString kToken = QStringLiteral("tok-9f8e7d6c5b4a");
// The three texts are compared character for character with the recorded message boxes, so wording
// and spacing here must follow the window's.
const QString kNetworkText = QStringLiteral("Network error, please try again.");
const QString kPasswordText = QStringLiteral("The password you entered is incorrect. Please try again.");
const QString kAccountText = QStringLiteral("The account  you entered does not exit. Please try again.");

// Builds a successful sign-in answer. The uid is a JSON string, and cloudUrl goes in without JSON
// escaping, so pass no quote or backslash.
QByteArray loginOk(const QString& cloudUrl)
{
    return "{\"code\":200,\"data\":{\"uid\":\"1234\",\"token\":\"" + kToken.toUtf8() + "\",\"cloud_url\":\"" +
           cloudUrl.toUtf8() + "\"}}";
}

// Gives each test cleared settings, a signed-out user, an in-memory token store and its own
// server. The parameterised suites below derive from it and rely on the same starting state.
class CloudWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trustTestCaInQt();
        // Settings outlive a test, so both ends clear them. Otherwise a leftover USERINFO/logout
        // or userID would decide how the next window starts.
        QSettings().clear();
        User::instance().signOut();
        store = std::make_shared<MemoryCredentialStore>();
        // The test keeps its own reference to the store, so it can seed secrets before a window
        // exists and inspect them afterwards.
        OrvoCloudToken::setStore(store);
        OrvoCloudEndpoints::setApiBase(server.httpsBase());
        // The list answer brings its own token, so a full sign-in ends with "tok2" in the store,
        // not with kToken. Tests that need another list answer replace this one.
        server.setReply(kListPath, httpReply(200, R"({"code":200,"token":"tok2","data":[{"printer_sn":"SN1","printer_name":"cloud one"}]})"));
    }
    void TearDown() override
    {
        // The server dies with the fixture, so the API base must not keep pointing at it.
        OrvoCloudEndpoints::setApiBase(QString());
        OrvoCloudToken::setStore(nullptr);
        QSettings().clear();
        User::instance().signOut();
    }

    // Counts exact path matches; each comparison adds 0 or 1.
    int requestsTo(const QString& path) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.path == path;
        return n;
    }

    // The fields are found by object name, and findChild returns null for an unknown one, so these
    // names must stay equal to the form's.
    void type(OrvoLoginWindow& window, const QString& email, const QString& password)
    {
        window.findChild<QLineEdit*>(QStringLiteral("lineEdit_username"))->setText(email);
        window.findChild<QLineEdit*>(QStringLiteral("lineEdit_password"))->setText(password);
    }

    // Signs in by typing and Return; waits for the answer (and the list).
    void signIn(OrvoLoginWindow& window, Qt::Key key = Qt::Key_Return)
    {
        window.show();
        type(window, QStringLiteral("me@example.com"), kPassword);
        // The checks that follow run without an event loop in between, so the key press itself
        // must start the sign-in and disable the button.
        QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("lineEdit_password")), key);
        EXPECT_TRUE(window.isSignInRunning());
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("pushButton_signIn"))->isEnabled());
        // qWaitFor keeps processing events while it polls. The silent-server case comes through
        // here too, so the window has to give up by itself within 8 s. The second wait ends at
        // once when no list was started, as after a refusal, and its result is therefore ignored.
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isSignInRunning(); }, 8000));
        (void)QTest::qWaitFor([&window] { return !window.isListRunning(); }, 8000);
    }

    HttpTestServer server;
    std::shared_ptr<MemoryCredentialStore> store;
    // Holds the texts and titles of the message boxes; an empty list is how a test proves that no
    // warning appeared.
    MessageBoxRecorder boxes;
    UrlRecorder browser;
};

TEST_F(CloudWindow, ASignInStoresTheTokenSafelyFetchesThePrintersAndLogsNoSecret)
{
    // Created before the window so that it hears the whole sign-in.
    LogRecorder log;
    server.setReply(kLoginPath, httpReply(200, loginOk(server.httpsUrl(QStringLiteral("/dash")))));
    OrvoLoginWindow window(nullptr);
    // The list signal fires while signIn() is still waiting, so the spy has to be attached
    // beforehand.
    QSignalSpy lists(&window, &OrvoLoginWindow::sig_updatePrinterList);
    signIn(window);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window.isSignedOut());
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(requestsTo(kLoginPath), 1);
    // The sign-in is the first request the server sees. In its body "@" becomes %40, "+" becomes
    // %2B and "&" becomes %26; a bare "+" would be read as a blank and a bare "&" would cut the
    // password in two.
    const QByteArray body = server.requests().at(0).body;
    EXPECT_EQ(body, "email=me%40example.com&password=s3cret%2Bpw%26x&client=dental");
    ASSERT_EQ(lists.count(), 1);
    // The signal's first argument maps serial number to printer name; the second is true while
    // signed in and false after a logout.
    const QMap<QString, QString> printers = lists.at(0).at(0).value<QMap<QString, QString>>();
    EXPECT_EQ(printers, (QMap<QString, QString>{{QStringLiteral("SN1"), QStringLiteral("cloud one")}}));
    EXPECT_TRUE(lists.at(0).at(1).toBool());
    // The list request comes last and carries the uid from the sign-in answer, with no token in
    // its body.
    EXPECT_EQ(server.requests().last().body, "uid=1234");
    // The list's fresh token replaced the sign-in's, in the store only.
    EXPECT_EQ(store->secrets.value(QStringLiteral("userToken")), QStringLiteral("tok2"));
    // The uid arrives as the string "1234" and is kept as a number. The refusal tests expect -1
    // when nobody is signed in.
    EXPECT_EQ(User::instance().customerId(), 1234);
    QSettings settings;
    EXPECT_FALSE(settings.value(QStringLiteral("USERINFO/logout")).toBool());
    EXPECT_EQ(settings.value(QStringLiteral("USERINFO/userID")).toString(), QStringLiteral("1234"));
    // QSettings may hold changes in memory; sync() writes them out, so the raw file read next
    // contains all that was stored.
    settings.sync();
    QFile file(settings.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The search runs over the raw file bytes and not over known keys, so a secret saved under any
    // key is found.
    for (const QString& secret : {kPassword, kToken, QStringLiteral("tok2")}) {
        EXPECT_FALSE(stored.contains(secret.toUtf8())) << "settings hold " << secret.toStdString();
        EXPECT_FALSE(log.all().contains(secret)) << "log holds " << secret.toStdString();
    }
    // A logged request body would hold the password as "s3cret%2Bpw%26x", which the search for the
    // plain text misses.
    EXPECT_FALSE(log.all().contains(QStringLiteral("s3cret%2B")));
}

// One server answer and the single message box text it must lead to.
struct RefusalCase
{
    const char* name;
    HttpTestServer::Reply reply;
    QString text;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the object's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SignInRefusals : public CloudWindow, public ::testing::WithParamInterface<RefusalCase>
{
};

// Whatever the reason for the refusal, the end state must be the same: one message, no token, no
// list request and a button ready for another try.
TEST_P(SignInRefusals, EndVisiblySignedOutWithSignInEnabled)
{
    const RefusalCase c = GetParam();
    // Seeds the user ID of an earlier sign-in, so the test also shows that a refusal does not fall
    // back to it.
    QSettings().setValue(QStringLiteral("USERINFO/userID"), QStringLiteral("old"));
    server.setReply(kLoginPath, c.reply);
    OrvoLoginWindow window(nullptr);
    QSignalSpy lists(&window, &OrvoLoginWindow::sig_updatePrinterList);
    // Enter is the keypad key; the other tests use Return, so both ways of submitting are covered.
    signIn(window, Qt::Key_Enter);
    // An ASSERT, because at(0) below needs an element.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.at(0), c.text);
    EXPECT_TRUE(window.isSignedOut());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("pushButton_signIn"))->isEnabled());
    EXPECT_EQ(lists.count(), 0);
    EXPECT_EQ(requestsTo(kListPath), 0);
    EXPECT_EQ(User::instance().customerId(), -1);
    EXPECT_TRUE(store->secrets.value(QStringLiteral("userToken")).isEmpty());
}

// Codes 2002 and 2006 have their own meaning, and another code such as 500 gets the account text.
// A code of the wrong type, "200" as a string, does not count as success and lands there too. Code
// 200 without a token, a body that is no JSON object and HTTP 503 around a good code all give the
// network text. The table copies the texts above, so it must stay below them: globals in one file
// are initialised in order.
const RefusalCase kRefusals[] = {
    {"WrongPassword2002", httpReply(200, R"({"code":2002})"), kPasswordText},
    {"UnknownAccount2006", httpReply(200, R"({"code":2006})"), kAccountText},
    {"Code500InTheBody", httpReply(200, R"({"code":500})"), kAccountText},
    {"StringCode", httpReply(200, R"({"code":"200"})"), kAccountText},
    {"OkWithoutToken", httpReply(200, R"({"code":200,"data":{"uid":"1"}})"), kNetworkText},
    {"MalformedBody", httpReply(200, "{\"code\":"), kNetworkText},
    {"JsonArray", httpReply(200, "[200]"), kNetworkText},
    {"HttpServerError", httpReply(503, R"({"code":200})"), kNetworkText},
    {"SilentServer", silentReply(), kNetworkText},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Replies, SignInRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CloudWindow, AnUntrustedCertificateGivesTheNetworkText)
{
    HttpTestServer stranger(TestCertificate::stranger());
    // The answer itself would sign the user in, so only the certificate can cause the failure.
    stranger.setReply(kLoginPath, httpReply(200, loginOk(QStringLiteral("https://127.0.0.1/d"))));
    OrvoCloudEndpoints::setApiBase(stranger.httpsBase());
    OrvoLoginWindow window(nullptr);
    signIn(window);
    EXPECT_EQ(boxes.texts, QStringList{kNetworkText});
    // The TLS handshake fails before any HTTP is sent, so the password never reaches the other
    // server.
    EXPECT_TRUE(stranger.requests().isEmpty());
    EXPECT_TRUE(window.isSignedOut());
}

TEST_F(CloudWindow, EmptyFieldsAndEscapeSendNothing)
{
    OrvoLoginWindow window(nullptr);
    window.show();
    type(window, QStringLiteral("me@example.com"), QString());
    // Escape must neither submit nor close the window; the visibility check at the end covers the
    // second part.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isSignInRunning());
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isSignInRunning());
    auto* error = window.findChild<QLabel*>(QStringLiteral("error_label"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Please enter email or password."));
    // Gives a wrongly sent request time to arrive before the server's list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(window.isVisible());
}

// The inner block destroys the window while the server still holds back its answer.
TEST_F(CloudWindow, DestroyingTheWindowAbortsARunningSignInSilently)
{
    server.setReply(kLoginPath, silentReply());
    {
        OrvoLoginWindow window(nullptr);
        window.show();
        type(window, QStringLiteral("me@example.com"), kPassword);
        window.on_pushButton_signIn_clicked();
        window.on_pushButton_signIn_clicked();  // ignored while one runs
        // Waits until the request has arrived, so the destructor meets a sign-in that is really
        // under way.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !server.requests().isEmpty(); }, 5000));
    }
    // Runs the event loop a little longer, so a late callback or message box would show itself.
    QTest::qWait(100);
    // Two calls of the slot led to one request, which proves the second was ignored.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(CloudWindow, WithoutRememberTheNextStartIsSignedOutWithEmptyFields)
{
    server.setReply(kLoginPath, httpReply(200, loginOk(QStringLiteral("https://127.0.0.1/d"))));
    {
        OrvoLoginWindow window(nullptr);
        // Must be unticked before signing in, since the choice is checked in the settings right
        // afterwards.
        window.findChild<QCheckBox*>(QStringLiteral("checkBox"))->setChecked(false);
        signIn(window);
        EXPECT_FALSE(window.isSignedOut());
    }
    QSettings settings;
    EXPECT_FALSE(settings.value(QStringLiteral("USERINFO/isRemeber")).toBool());
    // The user name is stored even without remembering; the next window leaves its field empty
    // because of the logout flag set below.
    EXPECT_EQ(settings.value(QStringLiteral("USERINFO/username")).toString(), QStringLiteral("me@example.com"));
    // What the main widget does at start-up when the sign-in is not remembered.
    settings.setValue(QStringLiteral("USERINFO/logout"), true);
    OrvoLoginWindow next(nullptr);
    EXPECT_TRUE(next.isSignedOut());
    EXPECT_TRUE(next.findChild<QLineEdit*>(QStringLiteral("lineEdit_username"))->text().isEmpty());
    // Signed out, this call must send nothing, so the count stays at the one request made by the
    // first window.
    next.getCloudDeviceList();
    QTest::qWait(50);
    EXPECT_EQ(requestsTo(kListPath), 1) << "only the first window's list";
}

TEST_F(CloudWindow, ARefusedListStillAnswersEmptyAndKeepsTheToken)
{
    QSettings settings;
    // Settings and store are filled before the window is built, so it starts signed in without a
    // sign-in request.
    settings.setValue(QStringLiteral("USERINFO/userID"), QStringLiteral("77"));
    settings.setValue(QStringLiteral("USERINFO/logout"), false);
    store->secrets.insert(QStringLiteral("userToken"), kToken);
    // The refusal also carries a token; taking it over without looking at the code would overwrite
    // the good one.
    server.setReply(kListPath, httpReply(200, R"({"code":403,"token":"other"})"));
    OrvoLoginWindow window(nullptr);
    EXPECT_FALSE(window.isSignedOut());
    QSignalSpy lists(&window, &OrvoLoginWindow::sig_updatePrinterList);
    window.getCloudDeviceList();
    ASSERT_TRUE(lists.wait(5000));
    const QMap<QString, QString> printers = lists.at(0).at(0).value<QMap<QString, QString>>();
    EXPECT_TRUE(printers.isEmpty());
    // The flag stays true: a refused list leaves the user signed in and only yields an empty map.
    EXPECT_TRUE(lists.at(0).at(1).toBool());
    EXPECT_EQ(store->secrets.value(QStringLiteral("userToken")), kToken);
}

TEST_F(CloudWindow, ALegacySettingsTokenMovesToTheStoreAndLeavesTheSettingsEvenWhenRefused)
{
    // The first pass lets the store accept the token, the second makes it refuse. In both, read()
    // returns the token and removes it from the settings, so after a refusal it is held in neither
    // place.
    for (bool refuse : {false, true}) {
        QSettings settings;
        settings.setValue(QStringLiteral("USERINFO/userToken"), kToken);
        // The first pass leaves the token in the store, which would hide the outcome of the
        // second.
        store->secrets.clear();
        store->refuseWrites = refuse;
        EXPECT_EQ(OrvoCloudToken::read(), kToken);
        EXPECT_FALSE(settings.contains(QStringLiteral("USERINFO/userToken")));
        EXPECT_EQ(store->secrets.value(QStringLiteral("userToken")), refuse ? QString() : kToken);
    }
}

TEST_F(CloudWindow, LogoutAnswersAnEmptySignedOutListAndTheDashboardNeedsASignIn)
{
    // The address already has a query, so the token must be joined with "&": "/dash?a=1" opens as
    // "/dash?a=1&token=tok2".
    server.setReply(kLoginPath, httpReply(200, loginOk(server.httpsUrl(QStringLiteral("/dash?a=1")))));
    OrvoLoginWindow window(nullptr);
    signIn(window);
    window.on_cloud_clicked();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.at(0).toString(QUrl::FullyEncoded), server.httpsUrl(QStringLiteral("/dash?a=1&token=tok2")));
    // A new spy, so that the list signal from the sign-in is not counted.
    QSignalSpy lists(&window, &OrvoLoginWindow::sig_updatePrinterList);
    window.on_pushButton_logout_clicked();
    // Checked without a wait: the logout emits its list directly, with no request to the server.
    ASSERT_EQ(lists.count(), 1);
    EXPECT_FALSE(lists.at(0).at(1).toBool());
    EXPECT_TRUE(QSettings().value(QStringLiteral("USERINFO/logout")).toBool());
    // Signed out, the same click brings back the window that the sign-in had hidden, and the
    // browser count stays at one.
    window.on_cloud_clicked();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(browser.urls.size(), 1);
}

// ---------------------------------------------------------------- printer row

struct RowCase
{
    const char* name;
    bool loggedOut;
    QString cloudUrl;  // "%1" is the test server's base
    // False adds "client=dental" to the opened address; true leaves it out.
    bool bound;
    QString opened;    // empty: nothing opened
    QString message;   // the warning shown, if any
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowButton : public CloudWindow, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(RowButton, OpensOnlyATrustedDashboardWithTheEncodedToken)
{
    const RowCase c = GetParam();
    QSettings settings;
    settings.setValue(QStringLiteral("USERINFO/logout"), c.loggedOut);
    // "%1" becomes the test server's base, which is also the API base; addresses without a marker
    // pass through unchanged.
    settings.setValue(QStringLiteral("USERINFO/cloud_url"), c.cloudUrl.arg(server.httpsBase()));
    // Opened correctly, this token reads "a%2Bb%26c"; unencoded, its "&" would start a new query
    // parameter.
    store->secrets.insert(QStringLiteral("userToken"), QStringLiteral("a+b&c"));
    OrvoPrinterItem row;
    row.setCloudBindIcon(c.bound);
    row.setButtonVisible(true);
    row.show();
    QTest::mouseClick(row.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    if (c.opened.isEmpty()) {
        EXPECT_TRUE(browser.urls.isEmpty());
    } else {
        ASSERT_EQ(browser.urls.size(), 1);
        // arg() fills only the lowest-numbered marker. That is "%1", so "%2B" and "%26" in the
        // expected address survive although they look like markers.
        EXPECT_EQ(browser.urls.at(0).toString(QUrl::FullyEncoded), c.opened.arg(server.httpsBase()));
    }
    EXPECT_EQ(boxes.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (c.loggedOut) {
        EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("warnning")});
    }
}

const QString kUntrusted = QStringLiteral("The cloud address is not trusted; it was not opened.");

// The logged-out row has a good address, so its text can only come from the sign-in check. The
// rows with a refused address are signed in, so theirs comes from the address check.
const RowCase kRows[] = {
    {"LoggedOut", true, QStringLiteral("%1/d"), true, QString(), QStringLiteral("Please login!")},
    {"BoundHasNoClient", false, QStringLiteral("%1/d"), true, QStringLiteral("%1/d?token=a%2Bb%26c"), QString()},
    {"UnboundAddsClient", false, QStringLiteral("%1/d"), false,
     QStringLiteral("%1/d?token=a%2Bb%26c&client=dental"), QString()},
    {"EmptyCloudUrl", false, QString(), true, QString(), kUntrusted},
    {"PlainHttp", false, QStringLiteral("http://127.0.0.1/d"), true, QString(), kUntrusted},
    {"UserInfo", false, QStringLiteral("https://me@127.0.0.1/d"), true, QString(), kUntrusted},
    {"ForeignHost", false, QStringLiteral("https://evil.example/d"), true, QString(), kUntrusted},
};

INSTANTIATE_TEST_SUITE_P(Rows, RowButton, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

}  // namespace
