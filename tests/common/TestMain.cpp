// Shared main of every test program: a sandboxed HOME and settings store, a
// QApplication on the platform CMake chose, then GoogleTest.  Built with
// KESTOVA_TEST_CORE_APPLICATION, for tests that need no GUI, it makes a
// QCoreApplication instead: no platform plugin, no fonts, no Qt GUI libraries
// to load, which is most of a short test's time.
#include "TestEnvironment.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef KESTOVA_TEST_CORE_APPLICATION
#include <QCoreApplication>
#else
#include <QApplication>
#include <QSurfaceFormat>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

void setupSandbox(const QString& root)
{
    const QByteArray r = root.toLocal8Bit();
    qputenv("KESTOVA_TEST_SANDBOX", r);
    // Cloud requests and the printer list download of every test program, and
    // of the programs it starts, stay on loopback: a closed port unless a test
    // points them at its server.
    qputenv("KESTOVA_CLOUD_API_BASE", "https://127.0.0.1:9");
    qputenv("KESTOVA_CONFIG_DOWNLOAD_URL", "https://127.0.0.1:9/printer-config/PrinterConfigNew2023.xml");
    qputenv("HOME", r);
    qputenv("XDG_CONFIG_HOME", r + "/config");
    qputenv("XDG_DATA_HOME", r + "/data");
    qputenv("XDG_CACHE_HOME", r + "/cache");
    qputenv("XDG_RUNTIME_DIR", r + "/runtime");
    for (const char* sub : {"/config", "/data", "/cache", "/runtime", "/work"})
        QDir().mkpath(root + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/config"));
}

// Read before InitGoogleTest, which takes the flag out of argv: listing the
// tests needs no application, so no display either.
bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

// ctest runs a program's cases in shards, which GoogleTest takes from two
// environment variables.  Once the shard's cases are chosen they are taken
// out again: a case that starts a program (often this one, for one case of
// its own) means that program to run what it asks for, not a shard of it.
class ShardVariablesScrubber : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

// Tests on a real display cannot run without one; ctest reports them skipped.
constexpr int kSkippedNoDisplay = 77;

bool needsMissingDisplay()
{
    return qEnvironmentVariableIsSet("KESTOVA_TEST_GL") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv)
{
    const bool listing = listingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShardVariablesScrubber);
    if (listing)
        return RUN_ALL_TESTS();
    if (needsMissingDisplay()) {
        std::fprintf(stderr, "No display: tests that need OpenGL on a real display are skipped "
                             "(run them with scripts/test.sh, which starts Xvfb).\n");
        return kSkippedNoDisplay;
    }

    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/kestova-test-XXXXXX"));
    if (!sandbox.isValid())
        return 2;
    setupSandbox(sandbox.path());
    QStandardPaths::setTestModeEnabled(true);

    QCoreApplication::setOrganizationName(QStringLiteral("KestovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("KestovaTest"));
#ifdef KESTOVA_TEST_CORE_APPLICATION
    QCoreApplication app(argc, argv);
#else
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
