// The process's peak memory, from the kernel's own accounting.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

// Resets the high-water mark of resident memory to the current size.
inline void resetpeakmemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Resident memory at its highest since the last reset, in kilobytes.
inline long peakmemorykb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(std::strlen("VmHWM:")));
    return -1;
}
