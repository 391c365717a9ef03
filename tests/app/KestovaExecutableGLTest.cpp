// The real program on a real X display: it maps its window, and a window
// manager's close request (WM_DELETE_WINDOW) ends it with status 0.
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "common/ProgramSandbox.h"
#include "common/XcbDisplay.h"

#include <set>
#include <string>

namespace {

using ProgramSandbox::sandboxedEnvironment;
using XcbWindows::XDisplay;

constexpr const char* kTitle = "ORVO Vevazavi";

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
    std::set<xcb_window_t> boxes;  // a box stays mapped a few rounds after its close request
    int quietRounds = 0;  // a box may map just after the window
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000 && program.state() == QProcess::Running) {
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
        boxes.insert(others.begin(), others.end());
    }
    EXPECT_NE(window, 0u) << "no mapped window named " << kTitle;
    if (!window)
        return int(boxes.size());

    display.sendDeleteWindow(window);
    EXPECT_TRUE(program.waitForFinished(20000)) << "the close request did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return int(boxes.size());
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
    // A loaded machine can take more than a second to start the server: keep
    // waiting until the overall bound, not only while output keeps coming.
    while (!number.contains('\n') && clock.elapsed() < 20000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(1000);
        number += server.readAllStandardOutput();
    }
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
