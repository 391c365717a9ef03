/*
 * Starts the program, or hands its file arguments to an instance that is already running. The
 * arguments are made absolute and joined before that choice, since either path needs them. Only a
 * first instance builds the main window and enters the event loop.
 */
#include "app/OrvoInstanceMessage.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSingleApplication.h"
#include "app/OrvoStartup.h"
#include "core/OrvoAppFolders.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <QDir>

#include <cstdio>
#include <memory>

namespace {

// A later start: hand the arguments over and end.
int forwardToRunningInstance(OrvoSingleApplication &app, const QString &message)
{
    // Without files there is nothing to hand over, so the second start ends as a success.
    if (message.isEmpty())
        return 0;
    if (app.sendMessage(message, OrvoStartup::kSendTimeoutMs))
        return 0;
    std::fprintf(stderr, "%s is already running, but it did not take the files: %s\n",
                 OrvoStartup::kApplicationName, qPrintable(app.lastError()));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    OrvoStartup::prepareProcess();
    OrvoSingleApplication app(argc, argv, true);
    OrvoStartup::markStep("application");
    // Relative file names mean the folder the user started us from.
    const QStringList arguments =
        OrvoInstanceMessage::absoluteArguments(app.arguments().mid(1), QDir::currentPath());
    const QString message = OrvoInstanceMessage::join(arguments);

    OrvoStartup::applyStyleSheet();
    OrvoStartup::markStep("style sheet");
    currentPrinterType()->setPrinterType(readDeviceModel());
    OrvoStartup::markStep("printer type");
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    // Must come after the arguments were made absolute, which relies on the old current folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QCoreApplication::processEvents();

    if (app.isRunning())
        return forwardToRunningInstance(app, message);
    OrvoStartup::markStep("single instance");

    QCoreApplication::processEvents();
    // Declared after the application object, so the window is destroyed before it, as Qt requires
    // of widgets.
    const std::unique_ptr<OrvoMainWindow> window = OrvoStartup::startMainWindow(&app, arguments);
    const int result = app.exec();
    // A new start may take over at once, even while this process winds down.
    app.closeChannel();
    return result;
}
