/*
 * Measures a piece of work in a forked copy of the process and carries the figures back through a
 * pipe. The child sends raw native values in a fixed order: the peak, the number of laps, the
 * processor laps, then the wall laps. The parent must read them in that order, and it reaps the
 * child only afterwards. Whatever the work changes in memory stays in the child, so callers get
 * nothing back but the figures.
 */
#include "ChildMeasure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

namespace kestova::bench {

namespace {

// The field name must include its colon, because whole words are compared. The value is in kB, so
// 2048 gives 2.0, and a field that is not found gives 0.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        std::getline(status, key);
    }
    return 0;
}

void writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // An error ends the sending quietly; the parent then meets the end of the pipe too soon
        // and leaves ok false.
        if (n <= 0)
            return;
        p += n;
        size -= std::size_t(n);
    }
}

double wallSecondsNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

bool readAll(int fd, void* data, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, static_cast<char*>(data) + got, size - got);
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

double cpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

}  // namespace

ChildFigures measureInChild(const std::function<void(const std::function<void()>& lap)>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";  // peak := current
        const double base = statusMiB("VmRSS:");
        std::vector<double> laps;
        std::vector<double> wallLaps;
        double start = cpuSeconds();
        double wallStart = wallSecondsNow();
        work([&] {
            const double now = cpuSeconds();
            const double wallNow = wallSecondsNow();
            laps.push_back(now - start);
            wallLaps.push_back(wallNow - wallStart);
            // The next lap starts from the readings taken before the pushes, so laps join without
            // a gap. Work after the last lap call is not timed.
            start = now;
            wallStart = wallNow;
        });
        const double peak = statusMiB("VmHWM:") - base;
        const std::size_t count = laps.size();
        writeAll(fds[1], &peak, sizeof peak);
        writeAll(fds[1], &count, sizeof count);
        writeAll(fds[1], laps.data(), count * sizeof(double));
        writeAll(fds[1], wallLaps.data(), count * sizeof(double));
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's own write end is closed by now, so a child that dies early ends the reads
    // instead of leaving them blocked.
    ChildFigures figures;
    std::size_t count = 0;
    const bool head = ::read(fds[0], &figures.peakMiB, sizeof figures.peakMiB) == ssize_t(sizeof figures.peakMiB)
        && ::read(fds[0], &count, sizeof count) == ssize_t(sizeof count);
    if (head) {
        figures.seconds.resize(count);
        std::size_t got = 0;
        while (got < count * sizeof(double)) {
            const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(figures.seconds.data()) + got,
                                     count * sizeof(double) - got);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        figures.wallSeconds.resize(count);
        figures.ok = got == count * sizeof(double) &&
                     readAll(fds[0], figures.wallSeconds.data(), count * sizeof(double));
    }
    ::close(fds[0]);
    // Waiting comes after reading: a child with more laps than the pipe holds would otherwise
    // block in write while the parent waits for it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    figures.ok = figures.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

}  // namespace kestova::bench
