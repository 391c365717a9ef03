/*
 * Tells whether the default surface format yields an OpenGL context of at least version 2.1, by
 * making one current on an offscreen surface.
 */
#include "app/OrvoOpenGLProbe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

bool OrvoOpenGLProbe::isAvailable()
{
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
    // Pairs compare the major number first: 3.0 passes, 2.0 fails.
    return format.version() >= qMakePair(2, 1);
}
