/*
 * Holds the steps of a program start, from process settings to the first visible window.
 * prepareProcess comes before the application object is created, while applyStyleSheet needs that
 * object to exist. startMainWindow then builds, connects and shows the window, and leaves the
 * remaining work to timers and a pool thread. markStep runs through these steps and measures from
 * its own first call.
 */
#include "app/OrvoStartup.h"

#include "app/OrvoInstanceMessage.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSingleApplication.h"
#include "core/OrvoAppFolders.h"
#include "slicing/OrvoWorkFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QScreen>
#include <QSurfaceFormat>
#include <QThreadPool>
#include <QTimer>

// The maker's web domain; a build may set its own with
// -DKESTOVA_ORGANISATION_DOMAIN=...
#ifndef KESTOVA_ORGANISATION_DOMAIN
#define KESTOVA_ORGANISATION_DOMAIN "orvo-vevazavi.com"
#endif

// The warning threshold keeps the debug lines of markStep silent until a logging rule enables
// them.
Q_LOGGING_CATEGORY(lcStartup, "kestova.app.startup", QtWarningMsg)

namespace OrvoStartup {

void markStep(const char *step)
{
    // Started by the first call, so later times count from there; 12345678 ns is logged as 12.3
    // ms.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    qCDebug(lcStartup, "%7.1f ms  %s", clock.nsecsElapsed() / 1e6, step);
}

void prepareProcess()
{
    markStep("process start");
    // High-DPI scaling is always on in Qt 6.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    // Qt reads this attribute when the application object is created, so setting it later has no
    // effect.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationDomain(QStringLiteral(KESTOVA_ORGANISATION_DOMAIN));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));

    // These sizes are requests: the platform may give a context with other values.
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
}

bool applyStyleSheet()
{
    QFile theme(QStringLiteral(":/theme.qss"));
    if (!theme.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = theme.readAll();
    // Cuts the sheet at the first zero byte, so that padding after the text does not reach the
    // style sheet parser; a file without one is used whole.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    qApp->setStyleSheet(QString::fromLatin1(bytes));
    return true;
}

void removeAbandonedExportFolders()
{
    // Off the GUI thread: a killed export can leave hundreds of megabytes.
    const QString base = getDir(QStringLiteral("CREATE_DIR"));
    // The path is captured by value because the task may run after this function has returned.
    QThreadPool::globalInstance()->start([base] { OrvoWorkFolder::removeAbandoned(base); });
}

// The caller owns the returned window and must keep it alive while the event loop runs. A null app
// skips the message connections and the activation window, and the rest of the start goes on
// unchanged.
std::unique_ptr<OrvoMainWindow> startMainWindow(OrvoSingleApplication *app, const QStringList &arguments)
{
    markStep("window");
    auto window = std::make_unique<OrvoMainWindow>();
    window->init();
    markStep("window built");
    if (app) {
        QObject::connect(app, &OrvoSingleApplication::messageReceived, window.get(), &OrvoMainWindow::handleMessage);
        QObject::connect(window.get(), &OrvoMainWindow::needToShow, app, &OrvoSingleApplication::activateWindow);
    }
    window->setStartMode(arguments.isEmpty() ? 1 : 2);
    if (!arguments.isEmpty())
        window->setLoadParameters(OrvoInstanceMessage::join(arguments));
    window->setWindowTitle(QString::fromLatin1(kApplicationName));
    window->setMinimumSize(800, 600);
    if (const QScreen *screen = window->screen())
        window->fitInto(screen->availableGeometry());
    window->show();
    markStep("shown");
    // The zero timer holds the message back until the event loop runs, so it does not block the
    // rest of this function.
    if (!window->mainWidget()->openGLAvailable())
        QTimer::singleShot(0, window->mainWidget(), &OrvoMainWidget::promptErrorAboutOpengl);
    if (app)
        app->setActivationWindow(window.get(), true);
    // With the window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(10, window.get(), &OrvoMainWindow::onAppStartDelayExec);
    removeAbandonedExportFolders();
    return window;
}

} // namespace OrvoStartup
