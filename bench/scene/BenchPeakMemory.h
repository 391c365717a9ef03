#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

namespace benchmemory {

// Peak resident memory since the last reset, in MiB (Linux).
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double peakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Bytes the allocator has handed out and not yet taken back.
inline double heapBytes()
{
    return double(mallinfo2().uordblks);
}

}  // namespace benchmemory
