#include "app/OrvoStartup.h"

#include <QApplication>
#include <QFile>
#include <QSurfaceFormat>

// The maker's web domain; a build may set its own with
// -DKESTOVA_ORGANISATION_DOMAIN=...
#ifndef KESTOVA_ORGANISATION_DOMAIN
#define KESTOVA_ORGANISATION_DOMAIN "orvo-vevazavi.com"
#endif

namespace OrvoStartup {

void prepareProcess()
{
    // High-DPI scaling is always on in Qt 6.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationDomain(QStringLiteral(KESTOVA_ORGANISATION_DOMAIN));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));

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
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    qApp->setStyleSheet(QString::fromLatin1(bytes));
    return true;
}

} // namespace OrvoStartup
