/*
 * Asks a thread's event loop to quit, waits up to waitMs, and ends the whole process with exit
 * code 0 if the thread is still running.
 */
#include "app/OrvoThreadTeardown.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSettings>
#include <QThread>

#include <cstdio>
#include <cstdlib>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

void OrvoThreadTeardown::quitAndWait(QThread& thread, const QString& job, int waitMs)
{
    thread.quit();
    QElapsedTimer clock;
    clock.start();
    if (thread.wait(waitMs))
        return;
    qCCritical(lcApp).noquote() << "The running job of" << job << "did not stop within" << clock.elapsed()
                                << "ms after it was cancelled; the program ends now.";
    // quick_exit runs no static destructors or atexit handlers, so settings and stdio buffers are
    // written out by hand first.
    QSettings().sync();
    std::fflush(nullptr);
    std::quick_exit(0);
}
