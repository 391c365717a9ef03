// The client against a scripted server that misbehaves on purpose.
#include "NetworkTestHelpers.h"

#include "network/FtpClient.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Login runs only after a successful Connect, so after a failure the response text still belongs
// to the step that failed. The idle limit is set before Connect because the wait for the greeting
// counts against it too.
bool connectAndLogin(FtpClient& c, const ScriptedFtpServer& server)
{
    c.SetIdleLimit(3000);
    return c.Connect(server.address().constData()) && c.Login("oftp", "pw");
}

TEST(FtpClientScripted, OverlongReplyLineIsCutAndItsRestNeverTakenForTheNextReply)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.command();
        // "226 " lies past the reply buffer in the same line.
        s.reply("500 " + std::string(300, 'x') + "226 done" + std::string(2700, 'y'));
        s.command();
        s.reply("250 deleted");
        // Waiting for one more command keeps the script from returning, which would close the
        // control connection while the client may still be reading its reply.
        s.command();
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    EXPECT_EQ(c.Raw("NOOP"), 0);
    EXPECT_EQ(c.GetResponse()[0], '5');
    // The kept text is 255 characters, which with the terminator makes 256 bytes. The line is 4 +
    // 300 + 8 + 2700 = 3012 characters, so 2757 of them and the line end must be read and dropped
    // before the next command's reply.
    EXPECT_EQ(std::strlen(c.GetResponse()), 255u);
    // Delete returns 1 only if it reads the 250 line. Had the tail of the long line stayed in the
    // stream, the response would hold x and y characters instead.
    EXPECT_EQ(c.Delete("/x"), 1) << c.GetResponse();
    EXPECT_STREQ(c.GetResponse(), "250 deleted\n");
}

// A reply of a bare code, after which the server closes: the answer's text
// is empty, never bytes left from an earlier, longer reply.
TEST(FtpClientScripted, ABareCodeAtTheEndLeavesAnEmptyText)
{
    struct Case
    {
        const char* code;
        // Gives SysType and ModDate one signature, so the same script and checks serve both.
        std::function<int(FtpClient&, char*, int)> ask;
    };
    const Case cases[] = {
        {"215", [](FtpClient& c, char* buf, int max) { return c.SysType(buf, max); }},
        {"213", [](FtpClient& c, char* buf, int max) { return c.ModDate("/job.oslr", buf, max); }},
    };
    for (const Case& k : cases) {
        const std::string code = k.code;
        ScriptedFtpServer server([code](ScriptedFtpSession& s) {
            s.serveLogin();
            s.command();
            // Fills the reply buffer with a long line first. If the next call took its text from
            // behind the code without checking how much arrived, it would return part of this
            // folder name.
            s.reply("257 \"/a/rather/long/folder/name/that/fills/the/reply/line\" is the current folder");
            s.command();
            s.send(code);  // no line end: the session ends here
        });
        FtpClient c;
        ASSERT_TRUE(connectAndLogin(c, server));
        EXPECT_EQ(c.Raw("PWD"), 1);
        char text[128];
        // Filling the array with z means that the empty string checked below can come only from a
        // terminator written by the call, not from an array that happened to start with zero.
        std::memset(text, 'z', sizeof(text));
        EXPECT_EQ(k.ask(c, text, int(sizeof(text))), 1) << k.code;
        EXPECT_STREQ(text, "") << k.code;
        // No line feed follows the code here, unlike "250 deleted\n" above, because the server
        // sent none before it closed.
        EXPECT_STREQ(c.GetResponse(), k.code);
    }
}

// One multi-line reply: the number of continuation lines, the filler characters in each, and the
// value Raw must return.
struct MultiLineCase
{
    const char* name;
    int lines;
    int lineBytes;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const MultiLineCase& c, std::ostream* os) { *os << c.name; }

class FtpClientMultiLine : public ::testing::TestWithParam<MultiLineCase>
{
};

TEST_P(FtpClientMultiLine, LongRepliesEndOnTheirFinalLineOrFailPastTheCap)
{
    const MultiLineCase param = GetParam();
    ScriptedFtpServer server([param](ScriptedFtpSession& s) {
        s.serveLogin();
        s.command();
        std::string reply;
        for (int i = 0; i < param.lines; ++i)
            reply += "211-" + std::string(static_cast<size_t>(param.lineBytes), 'f') + "\r\n";
        // Each continuation line takes 4 + lineBytes + 2 bytes. That gives 200 * 46 = 9200 bytes
        // for the first case and 800 * 106 = 84800 for the second, which is past 65536. The space
        // after 211 marks the final line, where the others have a hyphen.
        s.send(reply + "211 end\r\n");
        s.command();
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    EXPECT_EQ(c.Raw("FEAT"), param.expected) << c.GetResponse();
    // After a reply within the cap the response holds its last line alone. Past the cap, unread
    // lines could be taken for the answer to Delete, so Delete has to fail as well.
    if (param.expected)
        EXPECT_STREQ(c.GetResponse(), "211 end\n");
    else
        EXPECT_EQ(c.Delete("/x"), 0) << "a reply stream out of step is closed";
}

INSTANTIATE_TEST_SUITE_P(Replies, FtpClientMultiLine,
                         ::testing::Values(MultiLineCase{"TwoHundredLines", 200, 40, 1},
                                           MultiLineCase{"OverSixtyFourKiB", 800, 100, 0}),
                         [](const ::testing::TestParamInfo<MultiLineCase>& i) { return std::string(i.param.name); });

TEST(FtpClientScripted, MultiLineGreetingLeavesItsLastLine)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        // All three lines go out in one send, so the client may receive them together and still
        // has to go on to the line with a space after the code.
        s.send("220-Welcome\r\n220-more\r\n220 ORVO KARDO3_SN9_Desk\r\n");
        s.command();
    });
    FtpClient c;
    c.SetIdleLimit(3000);
    ASSERT_EQ(c.Connect(server.address().constData()), 1);
    EXPECT_STREQ(c.GetResponse(), "220 ORVO KARDO3_SN9_Desk\n");
}

TEST(FtpClientScripted, PassiveReplyNamingAnotherHostIsNeverConnected)
{
    // Declared before the server, so it outlives the script that holds a reference to it.
    std::atomic<bool> foreignSawConnection{false};
    ScriptedFtpServer server([&](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.2"));
        const std::string next = s.command();
        // The flag is stored before the 500 goes out, so a client call that waits for this reply
        // returns with the result already in place.
        foreignSawConnection = s.dataListenerSawConnection(300);
        if (!next.empty())
            s.reply("500 no");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    QTemporaryDir local;
    EXPECT_EQ(c.Get(qPrintable(local.path() + "/x"), "/x", FtpClient::image), 0);
    // Checked before Quit, whose own reply would replace the text that names the refused host.
    EXPECT_NE(std::strstr(c.GetResponse(), "127.0.0.2"), nullptr) << c.GetResponse();
    c.Quit();
    EXPECT_FALSE(foreignSawConnection.load());
    EXPECT_FALSE(server.hasCommand(QStringLiteral("RETR")));
}

struct BadPasvCase
{
    const char* name;
    const char* reply;
};

void PrintTo(const BadPasvCase& c, std::ostream* os) { *os << c.name; }

class FtpClientBadPasv : public ::testing::TestWithParam<BadPasvCase>
{
};

// Quit returning 1 shows that the refusal costs just the listing: the control connection stays
// open and in step. The command list then proves that NLST was not sent.
TEST_P(FtpClientBadPasv, IsRefusedBeforeTheTransferCommand)
{
    const std::string reply = GetParam().reply;
    ScriptedFtpServer server([reply](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(reply);
        s.answerUntil("QUIT");
        s.reply("221 bye");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    QTemporaryDir local;
    EXPECT_EQ(c.Nlst(qPrintable(local.path() + "/l"), nullptr), 0);
    EXPECT_EQ(c.Quit(), 1);
    EXPECT_FALSE(server.hasCommand(QStringLiteral("NLST")));
}

// The last two numbers give the port as high * 256 + low, so 4,1 would be port 1025 and is wrong
// solely for its missing parentheses. 0,0 gives port 0, and 300 does not fit in one byte.
INSTANTIATE_TEST_SUITE_P(
    Replies, FtpClientBadPasv,
    ::testing::Values(BadPasvCase{"NumberOver255", "227 ok (127,0,0,1,300,1)"},
                      BadPasvCase{"PortZero", "227 ok (127,0,0,1,0,0)"},
                      BadPasvCase{"NoParenthesis", "227 ok 127,0,0,1,4,1"},
                      BadPasvCase{"TooFewNumbers", "227 ok (127,0,0,1,4)"}),
    [](const ::testing::TestParamInfo<BadPasvCase>& i) { return std::string(i.param.name); });

TEST(FtpClientScripted, UploadCutShortByTheServerFailsDespiteItsClosingReply)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();  // STOR
        s.reply("150 go");
        const int data = s.acceptData(3000);
        std::vector<char> buf(65536);
        size_t got = 0;
        // Takes about 1 MiB of the 16 MiB file and then stops. The rest is meant to be far more
        // than socket buffers hold, so the client is still sending when the connection goes away.
        // A negative descriptor means no data connection came, and the loop is skipped.
        while (data >= 0 && got < (1u << 20)) {
            const ssize_t n = recv(data, buf.data(), buf.size(), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (data >= 0) {
            shutdown(data, SHUT_RDWR);
            close(data);
        }
        s.reply("226 transfer complete");
        s.answerUntil("QUIT");
    });
    QTemporaryDir local;
    ASSERT_TRUE(writeBytes(local.path() + "/big.bin", randomBytes(16 << 20)));
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    // The 226 alone would count as success, so the result must also depend on whether the whole
    // file was sent.
    EXPECT_EQ(c.Put(qPrintable(local.path() + "/big.bin"), "/big.bin", FtpClient::image), 0);
    EXPECT_NE(std::strstr(c.GetResponse(), "stopped short"), nullptr) << c.GetResponse();
    c.Quit();
}

TEST(FtpClientScripted, ControlDroppedMidTransferFailsCleanly)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();
        s.reply("150 go");
        const int data = s.acceptData(3000);
        char buf[4096];
        if (data >= 0) {
            // One receive of at most 4096 bytes makes sure the transfer has begun before both
            // connections drop.
            recv(data, buf, sizeof(buf), 0);
            close(data);
        }
        // Returning closes the control connection without a reply.
    });
    QTemporaryDir local;
    ASSERT_TRUE(writeBytes(local.path() + "/f.bin", randomBytes(8 << 20)));
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    EXPECT_EQ(c.Put(qPrintable(local.path() + "/f.bin"), "/f.bin", FtpClient::image), 0);
    // Later calls on the lost control connection must return 0 rather than wait for replies that
    // cannot come.
    EXPECT_EQ(c.Delete("/f.bin"), 0);
    EXPECT_EQ(c.Quit(), 0);
}

// The script accepts the connection but sends no greeting, so Connect has to give up by itself.
// With a limit of 300 ms, the bound of three seconds leaves room for a slow machine yet still
// catches a wait that ignores the limit.
TEST(FtpClientScripted, SilentServerFailsTheGreetingWithinTheIdleLimit)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) { s.command(); });
    FtpClient c;
    c.SetIdleLimit(300);
    const auto start = Clock::now();
    EXPECT_EQ(c.Connect(server.address().constData()), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(std::strstr(c.GetResponse(), "timed out"), nullptr) << c.GetResponse();
    EXPECT_EQ(c.Quit(), 0);
}

TEST(FtpClientScripted, ArgumentsThatWouldSplitOrOverflowACommandAreNeverSent)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("QUIT");
        s.reply("221 bye");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    EXPECT_EQ(c.Delete("/a\r\nDELE /important"), 0);
    EXPECT_EQ(c.Mkdir("/a\nb"), 0);
    // Rename takes two commands, RNFR and then RNTO. The bad second name must be found before the
    // first is sent, or the server would be left waiting for RNTO; the RNFR check below relies on
    // this.
    EXPECT_EQ(c.Rename("/ok", "/b\rc"), 0);
    // That makes 248 characters: 5 + 248 + 2 + 1 = 256 just fits, and one more character makes 257
    // and is refused.
    const std::string longest(256 - 3 - 5, 'n');  // "DELE " + name + CR LF + NUL = 256
    EXPECT_EQ(c.Delete(longest.c_str()), 1) << c.GetResponse();
    EXPECT_EQ(c.Delete((longest + "n").c_str()), 0);
    QTemporaryDir local;
    EXPECT_EQ(c.Nlst(qPrintable(local.path() + "/l"), std::string(300, 'p').c_str()), 0);
    EXPECT_EQ(c.Quit(), 1);
    const QStringList commands = server.commands();
    for (const QString& cmd : commands) {
        EXPECT_FALSE(cmd.contains(QStringLiteral("important")));
        EXPECT_FALSE(cmd.startsWith(QStringLiteral("MKD")));
        EXPECT_FALSE(cmd.startsWith(QStringLiteral("RNFR")));
    }
    // The one DELE is the name of the longest allowed length. The split name and the name one
    // character longer left no trace on the server.
    EXPECT_EQ(commands.filter(QStringLiteral("DELE")).size(), 1);
    // Nlst must reject its overlong argument before it starts to set up the transfer, so not even
    // TYPE may have been sent.
    EXPECT_FALSE(server.hasCommand(QStringLiteral("TYPE")));
}

TEST(FtpClientScripted, ActiveModeAcceptsOnlyTheServersAddress)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        const std::string port = s.answerUntil("PORT");
        s.reply("200 ok");
        s.command();  // RETR
        s.reply("150 go");
        const int fd = ScriptedFtpSession::connectFrom("127.0.0.2", port);
        if (fd >= 0) {
            // The client may already have closed this connection. MSG_NOSIGNAL turns that into an
            // error return instead of a SIGPIPE that would end the test process.
            send(fd, "stolen", 6, MSG_NOSIGNAL);
            // Holding the connection open for a moment lets the client see it and judge the peer
            // address before it closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            close(fd);
        }
        s.reply("226 done");
        s.answerUntil("QUIT");
        s.reply("221 bye");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    c.SetConnmode(FtpClient::activemode);
    QTemporaryDir local;
    EXPECT_EQ(c.Get(qPrintable(local.path() + "/x"), "/x", FtpClient::image), 0);
    EXPECT_NE(std::strstr(c.GetResponse(), "foreign"), nullptr) << c.GetResponse();
    // The local file may exist after the failure, but the six bytes from the foreign address must
    // not be in it.
    EXPECT_FALSE(readBytes(local.path() + "/x").contains("stolen"));
}

// The script accepts PORT and announces the transfer with 150 but does not connect, so the
// client's wait on its listening socket has to end by itself.
TEST(FtpClientScripted, ActiveModeTimesOutWhenTheServerNeverConnects)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PORT");
        s.reply("200 ok");
        s.command();
        s.reply("150 go");
        s.answerUntil("QUIT");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    c.SetConnmode(FtpClient::activemode);
    QTemporaryDir local;
    EXPECT_EQ(c.Get(qPrintable(local.path() + "/x"), "/x", FtpClient::image), 0);
    EXPECT_STREQ(c.GetResponse(), "timed out waiting for connection");
}

// The offset 5 makes the client send REST 5 after the PASV answer. If it went on to RETR after the
// 502, the server would send the file from byte 0 and the resumed copy would be wrong.
TEST(FtpClientScripted, RefusedRestFailsBeforeAnyDataConnection)
{
    ScriptedFtpServer server([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();
        s.reply("502 no REST");
        s.answerUntil("QUIT");
    });
    FtpClient c;
    ASSERT_TRUE(connectAndLogin(c, server));
    QTemporaryDir local;
    EXPECT_EQ(c.Get(qPrintable(local.path() + "/x"), "/x", FtpClient::image, 5), 0);
    EXPECT_FALSE(server.hasCommand(QStringLiteral("RETR")));
    EXPECT_TRUE(server.hasCommand(QStringLiteral("REST 5")));
}

}  // namespace
