// What the main window shows of the update check, against a local HTTPS
// server: the offer of a newer version and what Yes opens, the note that the
// version is the latest (not after the automatic check at start-up) and a
// failed check.
#include "network/NetworkTestHelpers.h"

#include "app/OrvoMainWindow.h"
#include "network/OrvoCloudEndpoints.h"
#include "network/OrvoCloudToken.h"
#include "network/OrvoSoftUpdate.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

#include <ostream>

namespace {

const QString kUpdatePath = QStringLiteral("/v1/upper-software/upgrade");
const QString kLatest = QStringLiteral("ORVO Vevazavi Version:1.2.0.5 is already the latest version, no need to update.");
const QString kUnreachable = QStringLiteral("The update service could not be reached.");

QByteArray offer(const QString& url, const QByteArray& version = "1.3.0")
{
    return "{\"code\":200,\"data\":{\"url\":\"" + url.toUtf8() + "\",\"version\":\"" + version + "\"}}";
}

// Takes the place of the system's handler for the schemes an offer must
// never reach, so that a fault shows here instead of opening anything.
class OtherSchemes : public QObject
{
    Q_OBJECT
public:
    OtherSchemes()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OtherSchemes() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }

private:
    static constexpr const char* kSchemes[] = {"file", "kestova", "ftp"};
};

class UpdatePrompt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trustTestCaInQt();
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("VERSION:1.2.0.5"));
        OrvoCloudEndpoints::setApiBase(server.httpsBase());
        OrvoCloudToken::setStore(store);
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    }
    void TearDown() override
    {
        window.reset();
        OrvoCloudEndpoints::setApiBase(QString());
        OrvoCloudToken::setStore(nullptr);
        QCoreApplication::setApplicationVersion(m_version);
    }

    // The window starts its automatic check; waits for its answer.
    void open()
    {
        window = std::make_unique<OrvoMainWindow>();
        window->init();
        // The server answers on this thread: nothing can come before the spies.
        answers = std::make_unique<Answers>(window->updateCheck());
        // A loaded machine may be slow to answer; a slow answer is no failure here.
        window->updateCheck()->setTimeoutMs(60000);
        window->show();
        // A slow start-up can let the automatic check end before the spies
        // exist; its queued answer still reaches the window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return answers->count() > 0 || window->updateCheck()->isFinished(); }, 60000));
        m_answered = answers->count();
        QCoreApplication::processEvents();
    }

    // A check asked for by the user.
    void check()
    {
        window->startUpdateCheck();
        waitForAnswer();
    }

    struct Answers
    {
        explicit Answers(OrvoSoftUpdate* thread)
            : offers(thread, &OrvoSoftUpdate::updateApp), failures(thread, &OrvoSoftUpdate::updateCheckFailed)
        {
        }
        int count() const { return int(offers.count() + failures.count()); }
        QSignalSpy offers;
        QSignalSpy failures;
    };

    void waitForAnswer()
    {
        const int before = m_answered;
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers->count() > before; }, 60000));
        m_answered = answers->count();
        // The window's queued slot was posted before the spy saw the signal.
        QCoreApplication::processEvents();
    }

    HttpTestServer server;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    MessageBoxRecorder boxes;
    UrlRecorder browser;
    OtherSchemes otherSchemes;
    std::unique_ptr<OrvoMainWindow> window;
    std::unique_ptr<Answers> answers;

private:
    QString m_version;
    int m_answered = 0;
};

TEST_F(UpdatePrompt, TheAutomaticCheckKeepsTheLatestNoteToItselfAnAskedOneShowsIt)
{
    server.setReply(kUpdatePath, httpReply(200, R"({"code":200})"));
    open();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    check();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.titles.at(0), QStringLiteral("Info"));
    EXPECT_EQ(boxes.texts.at(0), kLatest);
    EXPECT_TRUE(browser.urls.isEmpty());
}

TEST_F(UpdatePrompt, AFailedAutomaticCheckIsQuietAFailedAskedOneIsShown)
{
    server.setReply(kUpdatePath, httpReply(500, "busy"));
    open();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    check();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.at(0), kUnreachable);
    // The quiet first answer is spent: the next asked check says it is the latest.
    server.setReply(kUpdatePath, httpReply(200, R"({"code":7})"));
    check();
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.at(1), kUnreachable);
    server.setReply(kUpdatePath, httpReply(200, R"({"code":200,"data":{}})"));
    check();
    ASSERT_EQ(boxes.texts.size(), 3);
    EXPECT_EQ(boxes.texts.at(2), kLatest);
}

// A check asked for while the automatic one is still running, or its thread
// still ending after it answered, must not be lost: it runs after that one.
TEST_F(UpdatePrompt, ACheckAskedWhileTheAutomaticOneRunsIsAnsweredAfterIt)
{
    HttpTestServer::Reply late = httpReply(200, R"({"code":200})");
    late.delayMs = 200;
    server.setReply(kUpdatePath, late);
    window = std::make_unique<OrvoMainWindow>();
    window->init();
    answers = std::make_unique<Answers>(window->updateCheck());
    window->updateCheck()->setTimeoutMs(60000);
    // The server answers on this thread, so the automatic check is in flight.
    ASSERT_TRUE(window->updateCheck()->isRunning());
    window->startUpdateCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers->count() == 2; }, 60000)) << answers->count();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.texts.at(0), kLatest);
}

struct OfferCase
{
    const char* name;
    QString path;  // below the server's https base; a full address when it has a scheme
    int answer;    // 1 Yes, 2 No, 0 the box closed
    bool opened;   // the browser got the address and the window closed
    QString warning;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class UpdateOffer : public UpdatePrompt, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(UpdateOffer, YesOpensAnInstallerAddressAndClosesTheWindow)
{
    const OfferCase c = GetParam();
    const QString address = c.path.contains(QLatin1String("://")) ? c.path : server.httpsUrl(c.path);
    server.setReply(kUpdatePath, httpReply(200, offer(address)));
    boxes.choice = c.answer;
    open();
    ASSERT_GE(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.titles.at(0), QStringLiteral("Update Available"));
    EXPECT_EQ(boxes.texts.at(0),
              QStringLiteral("A new version of ORVO Vevazavi (v 1.3.0) is available! \nWould you like to updrade now ?"));
    if (c.opened) {
        ASSERT_EQ(browser.urls.size(), 1);
        EXPECT_EQ(browser.urls.at(0), QUrl(address));
    } else {
        EXPECT_TRUE(browser.urls.isEmpty());
    }
    EXPECT_TRUE(otherSchemes.urls.isEmpty());
    EXPECT_EQ(window->isVisible(), !c.opened);
    EXPECT_EQ(boxes.texts.size() > 1 ? boxes.texts.at(1) : QString(), c.warning);
}

const QString kNotTrusted = QStringLiteral("The download address is not trusted; it was not opened.");

const OfferCase kOffers[] = {
    {"InstallerFile", QStringLiteral("/dl/Kestova_1.3.0.exe"), 1, true, QString()},
    {"FolderAddress", QStringLiteral("/dl/releases/"), 1, true, QString()},
    {"UnderscoreAfterTheLastDot", QStringLiteral("/dl/Kestova.1_3"), 1, false, QString()},
    {"No", QStringLiteral("/dl/Kestova_1.3.0.exe"), 2, false, QString()},
    {"BoxClosed", QStringLiteral("/dl/Kestova_1.3.0.exe"), 0, false, QString()},
    {"PlainHttpIsNotOpened", QStringLiteral("http://127.0.0.1:9/dl/Kestova_1.3.0.exe"), 1, false, kNotTrusted},
    {"FileIsNotOpened", QStringLiteral("file:///usr/bin/Kestova_1.3.0.exe"), 1, false, kNotTrusted},
    {"CustomSchemeIsNotOpened", QStringLiteral("kestova://127.0.0.1/dl/Kestova_1.3.0.exe"), 1, false, kNotTrusted},
    {"UserInfoIsNotOpened", QStringLiteral("https://me:pw@127.0.0.1:9/dl/Kestova_1.3.0.exe"), 1, false, kNotTrusted},
};

INSTANTIATE_TEST_SUITE_P(Offers, UpdateOffer, ::testing::ValuesIn(kOffers),
                         [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// The automatic check's silence is its own: a declined offer at start-up
// leaves the next asked check free to say that this is the latest version.
TEST_F(UpdatePrompt, AnOfferAtStartUpLeavesTheNextAskedCheckItsNote)
{
    server.setReply(kUpdatePath, httpReply(200, offer(server.httpsUrl(QStringLiteral("/dl/Kestova_1.3.0.exe")))));
    boxes.choice = 2;
    open();
    ASSERT_EQ(boxes.titles, QStringList{QStringLiteral("Update Available")});
    server.setReply(kUpdatePath, httpReply(200, R"({"code":200})"));
    check();
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.at(1), kLatest);
}

// The version goes into the box: anything but digits and dots, or a longer
// one than a version is, makes the answer a failure.
TEST_F(UpdatePrompt, AnOfferWithAnUnusableVersionCountsAsAFailure)
{
    const QString address = server.httpsUrl(QStringLiteral("/dl/Kestova_1.3.0.exe"));
    server.setReply(kUpdatePath, httpReply(200, offer(address, "<b>9</b>")));
    open();
    EXPECT_TRUE(boxes.texts.isEmpty()) << "the automatic check stays quiet";
    for (const QByteArray& version : {QByteArray("1.3.0 beta"), QByteArray(33, '1'), QByteArray()}) {
        server.setReply(kUpdatePath, httpReply(200, offer(address, version)));
        check();
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_EQ(boxes.texts.last(), kUnreachable) << version.toStdString();
    }
    server.setReply(kUpdatePath, httpReply(200, offer(address, QByteArray(32, '1'))));
    boxes.choice = 2;
    check();
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("Update Available"));
    EXPECT_TRUE(browser.urls.isEmpty());
}

}  // namespace

#include "UpdateCheckPromptTest.moc"
