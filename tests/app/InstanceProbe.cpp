// Test peer of the single-instance channel.
//   instance_probe serve         listen, print "listening", then every message
//   instance_probe send MESSAGE  send to the running instance
// Exit codes of send: 0 delivered, 1 not delivered, 2 no instance running.
#include "app/OrvoSingleApplication.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("KestovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("InstanceProbe"));
    OrvoSingleApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("send")) {
        if (!app.isRunning())
            return 2;
        if (app.sendMessage(args.value(2), 5000))
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(app.lastError()));
        return 1;
    }
    if (app.isRunning() || !app.isListening()) {
        std::printf("not listening\n");
        return 3;
    }
    QObject::connect(&app, &OrvoSingleApplication::messageReceived, [](const QString &message) {
        std::printf("message:%s\n", message.toUtf8().constData());
        std::fflush(stdout);
    });
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
