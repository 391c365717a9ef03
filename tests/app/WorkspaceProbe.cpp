// A program that closes its window while a job that never looks at its
// cancel flag holds the worker thread. The teardown must end the process
// with 0 at its bound; returning from it is a failure (exit 3).
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"

#include <QApplication>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KestovaProbe"));
    QCoreApplication::setApplicationName(QStringLiteral("WorkspaceProbe"));
    auto* window = new OrvoMainWindow;
    window->init();
    window->show();

    // Written, never synced by its own object: only the teardown's sync keeps it.
    auto* settings = new QSettings;
    settings->setValue(QStringLiteral("probe/marker"), QStringLiteral("kept"));

    std::atomic<bool> started{false};
    QMetaObject::invokeMethod(window->mainWidget()->modelLoader(), [&started] {
        started.store(true);
        QThread::sleep(60);  // deaf to every cancel, but ends by itself
    });
    while (!started.load())
        QThread::msleep(5);

    std::fprintf(stderr, "closing\n");
    std::fflush(stderr);
    delete window;
    return 3;
}
