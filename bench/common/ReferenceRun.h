// Runs one of the reference stopwatch scripts on a mesh file and reads back
// its wall time, processor time and peak memory, measured by /usr/bin/time.
#pragma once

#include <QString>

namespace kestova::bench {

struct ReferenceRun
{
    double seconds = 0;
    double peakMiB = 0;
    // User and system processor time: steadier than wall time on a shared machine.
    double cpuSeconds = 0;
};

// `script` is a file name in ../shared/bench/ beside the checkout (or in
// KESTOVA_REFERENCE_DIR); `timesFile` is a scratch file for the figures.
ReferenceRun runReferenceScript(const char* script, const QString& mesh, const QString& timesFile);

}  // namespace kestova::bench
