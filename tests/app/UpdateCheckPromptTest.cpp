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
#include <QSignalSpy>
#include <QTest>

#include <ostream>

namespace {

const QString kUpdatePath = QStringLiteral("/v1/upper-software/upgrade");
const QString kLatest = QStringLiteral("ORVO Vevazavi Version:1.2.0.5 is already the latest version, no need to update.");

QByteArray offer(const QString& url)
{
    return "{\"code\":200,\"data\":{\"url\":\"" + url.toUtf8() + "\",\"version\":\"1.3.0\"}}";
}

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
    EXPECT_TRUE(boxes.texts.at(0).startsWith(QStringLiteral("The update check failed"))) << boxes.texts.at(0).toStdString();
    // The quiet first answer is spent: the next asked check says it is the latest.
    server.setReply(kUpdatePath, httpReply(200, R"({"code":7})"));
    check();
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts.at(1).startsWith(QStringLiteral("The update check failed")));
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
};

INSTANTIATE_TEST_SUITE_P(Offers, UpdateOffer, ::testing::ValuesIn(kOffers),
                         [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}  // namespace
