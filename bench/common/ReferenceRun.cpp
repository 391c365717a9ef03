/*
 * Starts a bash script under /usr/bin/time, which writes its figures to a separate file so that
 * the script's own output cannot mix with them. That output goes to stderr with the exit code, and
 * the figures are then parsed from the file. A run without readable figures comes back as all
 * zeros.
 */
#include "ReferenceRun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>

#include <cstdio>

namespace kestova::bench {

ReferenceRun runReferenceScript(const char* script, const QString& mesh, const QString& timesFile)
{
    // A worktree beside the main checkout names the checkout's folder.
    const QString root = qEnvironmentVariableIsSet("KESTOVA_REFERENCE_DIR")
                             ? qEnvironmentVariable("KESTOVA_REFERENCE_DIR")
                             : QDir::cleanPath(QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-f"), QStringLiteral("%e %M %U %S"), QStringLiteral("-o"),
                                                    timesFile, QStringLiteral("bash"),
                                                    root + QLatin1Char('/') + QString::fromLatin1(script), mesh});
    // Waits without a time limit, since the process object's default would cut off a long script.
    process.waitForFinished(-1);
    std::fprintf(stderr, "%s: exit %d\n%s\n", script, process.exitCode(), process.readAll().constData());
    ReferenceRun run;
    QFile file(timesFile);
    if (file.open(QIODevice::ReadOnly)) {
        // Newlines become spaces here, so the figures are counted from the end: "12.5 204800 11.0
        // 0.5" gives 12.5 s of wall time, 200 MiB and 11.5 s of processor time.
        const QList<QByteArray> parts = file.readAll().simplified().split(' ');
        // The figures are the last line; a failing command's note may come before.
        if (parts.size() >= 4) {
            const qsizetype n = parts.size();
            run.seconds = parts.at(n - 4).toDouble();
            run.peakMiB = parts.at(n - 3).toDouble() / 1024.0;
            run.cpuSeconds = parts.at(n - 2).toDouble() + parts.at(n - 1).toDouble();
        }
    }
    return run;
}

}  // namespace kestova::bench
