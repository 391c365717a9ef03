// The real program on a real X display: it maps its window, and a window
// manager's close request (WM_DELETE_WINDOW) ends it with status 0.
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTitle = "ORVO Vevazavi";

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

class XDisplay
{
public:
    explicit XDisplay(const char* name = nullptr) : m_connection(xcb_connect(name, nullptr)) {}
    ~XDisplay() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t atom(const char* name)
    {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The viewable top-level windows of one process and their names. Other
    // tests may show windows on the same display at the same time.
    std::vector<std::pair<xcb_window_t, std::string>> mappedWindows(qint64 pid)
    {
        std::vector<std::pair<xcb_window_t, std::string>> found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr));
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isViewable(children[i]) && pidOf(children[i]) == pid)
                found.emplace_back(children[i], nameOf(children[i]));
        }
        return found;
    }

    void sendDeleteWindow(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    bool isViewable(xcb_window_t window)
    {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    qint64 pidOf(xcb_window_t window)
    {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return qint64(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }

    std::string nameOf(xcb_window_t window)
    {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256), nullptr));
        if (!reply)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           size_t(xcb_get_property_value_length(reply.get())));
    }

    xcb_connection_t* m_connection;
};

// The program with a fresh home and XDG folders of its own.
QProcessEnvironment sandboxedEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name).toLower());
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// How a home is spoilt before the start; the window must come up all the same.
struct HomeCase
{
    const char* name;
    void (*prepare)(const QString& home);
};

void PrintTo(const HomeCase& c, std::ostream* os)
{
    *os << c.name;
}

void freshHome(const QString&) {}

void readOnlySettingsFolder(const QString& home)
{
    const QString config = home + QStringLiteral("/xdg_config_home");
    QDir().mkpath(config);
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

void damagedCatalogue(const QString& home)
{
    const QString dir = home + QStringLiteral("/xdg_data_home/ORVO Vevazavi/ORVO Vevazavi/Settings");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/PrinterConfig.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<PrinterConfig><Company name=\"x\"><Printer");
}

class KestovaExecutable : public ::testing::TestWithParam<HomeCase>
{
};

// Starts the program, waits for its mapped main window (closing the boxes in
// front of it, as a user would), asks the window to close and waits for the end.
// Returns how many boxes came first.
int runAndClose(XDisplay& display, const QProcessEnvironment& env)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KESTOVA_EXECUTABLE), {});
    EXPECT_TRUE(program.waitForStarted(10000));

    xcb_window_t window = 0;
    int boxes = 0;
    int quietRounds = 0;  // a box may map just after the window
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && program.state() == QProcess::Running) {
        QThread::msleep(100);
        std::vector<xcb_window_t> others;
        for (const auto& [id, name] : display.mappedWindows(program.processId())) {
            if (name == kTitle)
                window = id;
            else
                others.push_back(id);
        }
        quietRounds = (window && others.empty()) ? quietRounds + 1 : 0;
        if (quietRounds == 10)
            break;
        for (xcb_window_t other : others)
            display.sendDeleteWindow(other);
        boxes += int(others.size());
    }
    EXPECT_NE(window, 0u) << "no mapped window named " << kTitle;
    if (!window)
        return boxes;

    display.sendDeleteWindow(window);
    EXPECT_TRUE(program.waitForFinished(20000)) << "the close request did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return boxes;
}

TEST_P(KestovaExecutable, MapsItsWindowAndExitsCleanlyOnCloseRequest)
{
    if (!TestEnvironment::hasGlDisplay())
        GTEST_SKIP() << "needs an X display";
    XDisplay display;
    ASSERT_TRUE(display.ok());
    const QString home = TestEnvironment::makeTempDir(QStringLiteral("home"));
    const QProcessEnvironment env = sandboxedEnvironment(home);
    GetParam().prepare(home);
    runAndClose(display, env);
}

// A display without OpenGL: the window still comes up, behind the box that
// says why there is no 3D view.
TEST(KestovaExecutableWithoutOpenGL, ShowsTheOpenGLBoxAndStillCloses)
{
    if (!TestEnvironment::hasGlDisplay())
        GTEST_SKIP() << "needs an X server";
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-extension"),
                         QStringLiteral("GLX"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server.start();
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < 20000 && server.waitForReadyRead(1000))
        number += server.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    const QByteArray name = ":" + number.trimmed();

    {
        XDisplay display(name.constData());
        ASSERT_TRUE(display.ok());
        QProcessEnvironment env = sandboxedEnvironment(TestEnvironment::makeTempDir(QStringLiteral("home")));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        // Mesa would otherwise still find OpenGL through EGL on this display.
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        EXPECT_EQ(runAndClose(display, env), 1);
    }
    server.terminate();
    server.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Homes, KestovaExecutable,
                         ::testing::Values(HomeCase{"Fresh", freshHome},
                                           HomeCase{"ReadOnlySettingsFolder", readOnlySettingsFolder},
                                           HomeCase{"DamagedCatalogue", damagedCatalogue}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
