#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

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

// Runs the event loop for the time: shown widgets get their contexts.
inline void processEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The benchmarks the command line names; false for an argument it does not know.
inline bool runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

}  // namespace benchgl
