#pragma once

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace benchgl {

// The program's OpenGL for benchmarks that draw: desktop OpenGL 2.1 with the
// compatibility profile, a depth and a stencil buffer. Call before the
// application object exists.
inline void useProgramFormat()
{
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace benchgl
