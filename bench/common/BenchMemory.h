#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

namespace benchmemory {

// Peak resident size of the process in MB (VmHWM).
inline double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Current resident size of the process in MB (VmRSS).
inline double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Starts a new peak from the current resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Bytes the allocator has handed out and not yet taken back.
inline double heapBytes()
{
    return double(mallinfo2().uordblks);
}

}  // namespace benchmemory
