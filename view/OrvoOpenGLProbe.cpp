#include "view/OrvoOpenGLProbe.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

Q_LOGGING_CATEGORY(lcOpenGLProbe, "kestova.view.opengl", QtWarningMsg)

namespace {

const QPair<int, int> kMinimumVersion(2, 1);

// Platforms that draw windows without OpenGL composition cannot host an
// OpenGL widget, even where a context can be made on the side.
bool platformHostsOpenGLWidgets()
{
    const QString platform = QGuiApplication::platformName();
    for (const char* name : {"offscreen", "minimal", "linuxfb", "vnc"}) {
        if (platform == QLatin1String(name))
            return false;
    }
    return true;
}

}  // namespace

bool OrvoOpenGLProbe::isAvailable()
{
    // A process keeps its display: the main view and the slice preview both
    // ask at start-up, and one probe (and one warning) answers both.
    static const bool available = [] {
        const bool found = platformHostsOpenGLWidgets() && tryContext();
        if (!found)
            qCWarning(lcOpenGLProbe) << "No OpenGL 2.1 context on this display; the 3D views are left out.";
        return found;
    }();
    return available;
}

bool OrvoOpenGLProbe::tryContext()
{
    // With shared contexts the application has made one already: its version
    // answers without a second context.
    if (const QOpenGLContext* shared = QOpenGLContext::globalShareContext(); shared && shared->isValid())
        return shared->format().version() >= kMinimumVersion;
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    if (!surface.isValid())
        return false;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create() || !context.makeCurrent(&surface))
        return false;
    const QSurfaceFormat format = context.format();
    context.doneCurrent();
    return format.version() >= kMinimumVersion;
}
