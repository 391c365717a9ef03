#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>

class QProcess;

// Helpers for tests that need the operating system to fail a write or that
// run part of themselves in a second process.
namespace TestProcess {

// Lets no file grow beyond the given size while it lives (SIGXFSZ ignored),
// so that writes fail even for root, with the system's own reason.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// Starts this test program again with only the named (disabled) test and the
// given environment entries ("NAME=value"); the child's errors reach ours.
void startChildTest(QProcess& child, const QString& testName, const QStringList& environment);

// Runs the child to its end; returns its exit code, or -1 when it did not finish.
int runChildTest(const QString& testName, const QStringList& environment, int timeoutMs = 60000);

}  // namespace TestProcess
