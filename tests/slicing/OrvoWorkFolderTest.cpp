/*
 * Checks which work folders survive a start by running real child processes whose folders are
 * still held or were left behind by a kill. The disabled child test makes a folder under the base
 * named in an environment variable, prints the path and sleeps. The parent reads that path from
 * the child's output, kills one child, adds folders and a file of its own, and then compares what
 * removeAbandoned deletes with what it leaves.
 */
#include "slicing/OrvoWorkFolder.h"

#include "common/TestEnvironment.h"
#include "common/TestProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>

namespace {

const char kBaseVariable[] = "KESTOVA_WORK_FOLDER_BASE";
const QString kChild = QStringLiteral("WorkFolder.DISABLED_ChildHoldsItsFolderUntilKilled");

// The folder must already exist, since QFile makes no directories. ASSERT_TRUE leaves only this
// helper, so a caller runs on after a failed open.
void writeSpool(const QString& folder)
{
    QFile spool(folder + QStringLiteral("/layers0.spool"));
    ASSERT_TRUE(spool.open(QIODevice::WriteOnly));
    spool.write(QByteArray(64 * 1024, 'x'));
}

// The folder a child made below base, from the line it prints among the
// test framework's own.
QString folderOf(QProcess& child, const QString& base)
{
    // canReadLine() comes first because a line may already be buffered, and waitForReadyRead()
    // would then wait for further output. The 30 seconds apply to each wait, not to the whole
    // search. An empty result means the child ended or fell silent without printing a path below
    // base.
    while (child.canReadLine() || child.waitForReadyRead(30000)) {
        while (child.canReadLine()) {
            const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
            if (line.startsWith(base))
                return line;
        }
    }
    return QString();
}

void backdate(const QString& path, int seconds)
{
    // utimes() takes the access time first and the modification time second; both get the same
    // moment.
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Run only as a child by the test below: an export's folder with a spool,
// held until the process is killed.
TEST(WorkFolder, DISABLED_ChildHoldsItsFolderUntilKilled)
{
    const auto folder = OrvoWorkFolder::create(qEnvironmentVariable(kBaseVariable));
    ASSERT_TRUE(folder);
    writeSpool(folder->path());
    std::printf("%s\n", qPrintable(folder->path()));
    // Stdout is a pipe here and so fully buffered: without the flush the path would stay in the
    // child during the sleep and the parent would find no folder.
    std::fflush(stdout);
    // Far longer than the parent's 30 second waits, yet finite, so a child that is never killed
    // still ends.
    QThread::sleep(300);
}

// A start removes the folders of exports whose process died and the old
// unlocked ones, and leaves every folder a living export holds.
TEST(WorkFolder, AStartRemovesOnlyTheFoldersOfExportsThatDied)
{
    const QString base = TestEnvironment::makeTempDir(QStringLiteral("exports"));
    const QString env = QString::fromLatin1(kBaseVariable) + QLatin1Char('=') + base;
    QProcess killed;
    QProcess living;
    TestProcess::startChildTest(killed, kChild, {env});
    TestProcess::startChildTest(living, kChild, {env});
    const QString deadFolder = folderOf(killed, base);
    const QString livingFolder = folderOf(living, base);
    ASSERT_FALSE(deadFolder.isEmpty());
    ASSERT_FALSE(livingFolder.isEmpty());
    killed.kill();  // SIGKILL: no destructor runs, the folder stays
    ASSERT_TRUE(killed.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(deadFolder));

    auto ours = OrvoWorkFolder::create(base);
    ASSERT_TRUE(ours);
    const QString oldUnlocked = base + QStringLiteral("/tmp20240101120000000");
    const QString newUnlocked = base + QStringLiteral("/tmp20240101120000000-2");
    for (const QString& folder : {oldUnlocked, newUnlocked}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        writeSpool(folder);
    }
    // Must follow writeSpool(), because creating a file in a folder renews the folder's
    // modification time.
    backdate(oldUnlocked, 3600);
    // Near misses that must stay: an unrelated name, a name that shares only the "tmp" start and,
    // below, a plain file whose name has the full pattern.
    const QStringList others{base + QStringLiteral("/models"), base + QStringLiteral("/tmp-notes")};
    for (const QString& folder : others)
        ASSERT_TRUE(QDir().mkpath(folder));
    QFile plain(base + QStringLiteral("/tmp20240101120000001"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The two are deadFolder and oldUnlocked. newUnlocked is just as unlocked but was made a
    // moment ago, so it stays.
    EXPECT_EQ(OrvoWorkFolder::removeAbandoned(base), 2);
    EXPECT_FALSE(QFileInfo::exists(deadFolder));
    EXPECT_FALSE(QFileInfo::exists(oldUnlocked));
    for (const QString& kept : QStringList{livingFolder, ours->path(), newUnlocked, plain.fileName()} + others)
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();

    living.kill();
    living.waitForFinished();
    const QString ourPath = ours->path();
    ours.reset();
    EXPECT_FALSE(QFileInfo::exists(ourPath)) << "an export's own end removes its folder";
    // Only livingFolder is added to the abandoned ones; newUnlocked is still too young to count.
    EXPECT_EQ(OrvoWorkFolder::removeAbandoned(base), 1) << "the second child is gone now";
}

}  // namespace
