#pragma once

#include <QString>

class QThread;

// Stops a thread at teardown: quit its loop and wait a bounded time for the
// running job to notice its cancel flag. A job that never looks at its flag
// must not hang the closing program, and killing the thread mid-write could
// leave a file half-written: past the bound the settings are written out and
// the process ends at once.
class OrvoThreadTeardown
{
public:
    static constexpr int kWaitMs = 5000;

    // Returns once the thread has stopped; does not return past the bound.
    static void quitAndWait(QThread& thread, const QString& job, int waitMs = kWaitMs);
};
