// The error log "error_log.txt": each case runs this test program again as
// a child in a temporary folder, which makes a given number of reports and
// exits, so that opening, appending and the exit trailer are seen whole.
#include "exact/ExactEntry.h"
#include "exact/ExactInputError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace exact;

namespace {

constexpr const char* kReportsVariable = "KESTOVA_EXACT_LOG_REPORTS";

// Runs only as the child: an empty operand (reported, loads empty) and an
// out-of-range index (reported and thrown), as often as asked.
TEST(ExactErrorLogChild, DISABLED_MakesTheRequestedReports)
{
    const char* reports = std::getenv(kReportsVariable);
    if (!reports)
        GTEST_SKIP() << "runs only as the child of the log tests";
    const int count = std::atoi(reports);
    std::uint32_t indices[3] = {0, 1, 3};
    double coords[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < count; ++i) {
        ExactMesh mesh;
        if (i % 2 == 0) {
            loadExactTriangleSoup(ExactTriangleSoup{}, mesh);
            continue;
        }
        EXPECT_THROW(loadExactTriangleSoup(ExactTriangleSoup{1, 3, indices, coords}, mesh), ExactInputError);
    }
}

struct ChildRun
{
    int exitCode;
    QString errors;
};

ChildRun runChild(const QString& folder, int reports)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReportsVariable), QString::number(reports));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ExactErrorLogChild.DISABLED_MakesTheRequestedReports")});
    EXPECT_TRUE(child.waitForFinished(60000));
    return {child.exitCode(), QString::fromLocal8Bit(child.readAllStandardError())};
}

QString logText(const QString& folder)
{
    QFile file(folder + QStringLiteral("/error_log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

TEST(ExactErrorLog, ARunWithoutReportsMakesNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(runChild(folder.path(), 0).exitCode, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("error_log.txt"))));
}

TEST(ExactErrorLog, ReportsShareOneBannerAndTheTrailerComesAtExitAndRunsAppend)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ChildRun first = runChild(folder.path(), 2);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.errors.count(QStringLiteral("error at exact/exact, line #")), 2) << first.errors.toStdString();

    const QString once = logText(folder.path());
    EXPECT_TRUE(once.startsWith(QStringLiteral("Begining error logging at \n"))) << once.toStdString();
    EXPECT_EQ(once.count(QStringLiteral("Begining error logging at \n")), 1);
    EXPECT_EQ(once.count(QStringLiteral(": empty mesh input to Exact routine.\n")), 1);
    EXPECT_EQ(once.count(QStringLiteral(": mesh input to Exact routine has an out of range reference to a vertex.\n")), 1);
    EXPECT_EQ(once.count(QStringLiteral("Ending error logging at \n")), 1);
    const qsizetype trailer = once.indexOf(QStringLiteral("Ending error logging at \n"));
    EXPECT_GT(trailer, once.lastIndexOf(QStringLiteral("error at ")));
    EXPECT_TRUE(once.endsWith(QStringLiteral("\n\n")));

    EXPECT_EQ(runChild(folder.path(), 1).exitCode, 0);
    const QString twice = logText(folder.path());
    EXPECT_TRUE(twice.startsWith(once));
    EXPECT_EQ(twice.count(QStringLiteral("Begining error logging at \n")), 2);
    EXPECT_EQ(twice.count(QStringLiteral("Ending error logging at \n")), 2);
    EXPECT_EQ(twice.count(QStringLiteral("error at ")), 3);
}

// A folder that takes no log (here the log's name is taken by a folder,
// which holds also for root): the reports still reach standard error.
TEST(ExactErrorLog, ALogThatCannotBeOpenedIsSilent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("error_log.txt")));
    const ChildRun run = runChild(folder.path(), 2);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors.count(QStringLiteral("error at exact/exact, line #")), 2);
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("error_log.txt"))).isDir());
}

}  // namespace
