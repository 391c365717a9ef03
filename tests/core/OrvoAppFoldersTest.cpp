/*
 * Tests folder lookup, the free-space query, the white-pixel check and two stored settings against
 * the real file system and QSettings. The folder fixture deletes the standard folders before each
 * test, so a folder found afterwards was made by getDir during that test. Expected paths are built
 * from QStandardPaths, and the settings fixture clears QSettings on both sides of a test so that
 * no value leaks into the next one.
 */
#include "core/OrvoAppFolders.h"

#include "CoreTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <vector>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// LogCapture::count compares whole lines, so this text must equal the logged message to the last
// full stop.
const QString kWarning = QStringLiteral("WARNING: Call to GetDiskFreeSpaceEx() failed.");

QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList standardFolders()
{
    return {documents() + QStringLiteral("/ORVO Dental/Models"), documents() + QStringLiteral("/ORVO Dental/Reports"),
            appData() + QStringLiteral("/Logs"), appData() + QStringLiteral("/Settings"),
            appData() + QStringLiteral("/Temp")};
}

// Deletes the document folder with its parent, but only three subfolders of the application data,
// leaving whatever else is stored there.
void removeStandardFolders()
{
    QDir(documents() + QStringLiteral("/ORVO Dental")).removeRecursively();
    for (const char* sub : {"/Logs", "/Settings", "/Temp"})
        QDir(appData() + QLatin1String(sub)).removeRecursively();
}

class GetDirTest : public ::testing::Test
{
protected:
    void SetUp() override { removeStandardFolders(); }
};

TEST_F(GetDirTest, KnownKeysNameTheirFolders)
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    const struct
    {
        const char* key;
        QString expected;
    } cases[] = {
        {"APPLICATION_DIR", exeDir + QStringLiteral("/ORVO Dental")},
        {"EXECUTABLE_DIR", exeDir},
        {"CREATE_DIR", appData() + QStringLiteral("/Temp")},
        {"DOCUMENTS_DIR", documents() + QStringLiteral("/ORVO Dental/Models")},
        {"REPORTS_DIR", documents() + QStringLiteral("/ORVO Dental/Reports")},
        {"LOG_DIR", appData() + QStringLiteral("/Logs")},
        {"SETTING_DIR", appData() + QStringLiteral("/Settings")},
    };
    for (const auto& c : cases) {
        const QString dir = getDir(QLatin1String(c.key));
        // absolutePath also cleans the path, so the expected side has the same normal form as the
        // result.
        EXPECT_EQ(dir, QDir(c.expected).absolutePath()) << c.key;
        EXPECT_FALSE(dir.endsWith(QLatin1Char('/'))) << c.key;
    }
}

TEST_F(GetDirTest, EveryCallCreatesTheStandardFoldersButNotTheProgramOne)
{
    // Unknown, empty and wrongly cased keys are included because the folders must appear whatever
    // the key is. They are removed in each round, or the first call would satisfy the later ones.
    for (const char* key : {"", "TEMP_DIR", "setting_dir", "APPLICATION_DIR"}) {
        removeStandardFolders();
        getDir(QLatin1String(key));
        for (const QString& folder : standardFolders())
            EXPECT_TRUE(QFileInfo(folder).isDir()) << key << " " << qPrintable(folder);
    }
    const QString programFolder = getDir(QStringLiteral("APPLICATION_DIR"));
    EXPECT_FALSE(QFileInfo::exists(programFolder));
}

TEST_F(GetDirTest, UnknownKeysGiveTheWorkingDirectory)
{
    // The lower-case key and the one with a trailing space show that keys are matched exactly,
    // without trimming or case folding.
    for (const char* key : {"", "TEMP_DIR", "setting_dir", "SETTING_DIR "})
        EXPECT_EQ(getDir(QLatin1String(key)), QDir::current().absolutePath()) << key;
}

TEST_F(GetDirTest, UnwritableBaseIsPassedOverSilently)
{
    // A file where the edition folder should be: the document folders cannot be made.
    QDir().mkpath(documents());
    // A plain file occupies the folder's name, so no directory can be made below it. The documents
    // folder has to exist first, because opening a file does not create its parents.
    QFile blocker(documents() + QStringLiteral("/ORVO Dental"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString models = getDir(QStringLiteral("DOCUMENTS_DIR"));
    EXPECT_EQ(models, documents() + QStringLiteral("/ORVO Dental/Models"));
    EXPECT_FALSE(QFileInfo(models).isDir());
    // Settings live under the application data, so the blocked document base must not stop this
    // folder from being made.
    EXPECT_TRUE(QFileInfo(getDir(QStringLiteral("SETTING_DIR"))).isDir());
    // removeStandardFolders works on directories and would leave this file behind to block later
    // tests.
    blocker.remove();
}

TEST(DiskFreeSpace, ExistingFolderHasSpaceAndNoWarning)
{
    LogCapture log;
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("free"));
    EXPECT_GT(getDiskFreeSpaceMB(dir), 0u);
    EXPECT_EQ(log.count(kWarning), 0);
}

TEST(DiskFreeSpace, UnqueryablePathGivesZeroAndOneWarning)
{
    for (const char* path : {"/no/such/drive/at/all", ""}) {
        // A fresh capture for each path keeps the count to the warnings of one call.
        LogCapture log;
        EXPECT_EQ(getDiskFreeSpaceMB(QLatin1String(path)), 0u) << path;
        EXPECT_EQ(log.count(kWarning), 1) << path;
    }
}

TEST(IsWhiteRgb, OnlyThreeFullBytesAreWhite)
{
    const struct
    {
        unsigned char rgb[3];
        bool white;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF}, true}, {{0xFE, 0xFF, 0xFF}, false}, {{0xFF, 0xFE, 0xFF}, false},
        {{0xFF, 0xFF, 0xFE}, false}, {{0x00, 0x00, 0x00}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWhiteRgb(c.rgb), c.white) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
}

class SettingsValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    // Gives an invalid QVariant when nothing was stored, which lets the test tell a stored false
    // from a missing value.
    static QVariant storedHello() { return QSettings().value(QStringLiteral("DESKTOP/1.2.0.5_showHello")); }
};

TEST_F(SettingsValuesTest, DeviceModelDefaultsToTolk)
{
    EXPECT_EQ(readDeviceModel(), QStringLiteral("TOLK"));
    QSettings().setValue(QStringLiteral("Device/Model"), QStringLiteral("OrvoMax"));
    EXPECT_EQ(readDeviceModel(), QStringLiteral("OrvoMax"));
}

// True is written only when no value exists, while false always overwrites. For true, false, true
// the first call stores true, the second replaces it with false and the third changes nothing.
TEST_F(SettingsValuesTest, ShowHelloTrueNeverOverwrites)
{
    const struct
    {
        std::vector<bool> calls;
        bool stored;
    } cases[] = {
        {{true}, true},
        {{false}, false},
        {{false, true}, false},
        {{true, false}, false},
        {{true, false, true}, false},
    };
    for (const auto& c : cases) {
        QSettings().clear();
        for (bool call : c.calls)
            setShowHello(call);
        const QVariant stored = storedHello();
        ASSERT_TRUE(stored.isValid());
        EXPECT_EQ(stored.toBool(), c.stored) << c.calls.size();
    }
}

}  // namespace
