// Links mimalloc in place of the C library's allocator and lets it take
// transparent huge pages where the kernel offers them ("always" or
// "madvise"). Evaluating a big script makes millions of small allocations in
// fresh memory; with 4 KB pages every page costs a fault, and faults are dear
// on virtual machines. Programs that link this get it; the engine itself
// stays free of any allocator.
#include <mimalloc.h>

#include <fstream>
#include <string>

namespace {

// The kernel's setting names the active choice in brackets.
bool transparenthugepages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(setting, line);
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

// Before main and before most of the program's allocations: memory mimalloc
// takes from the system from here on is asked for in huge pages, and memory
// freed stays with the program for the next allocations instead of going
// back to the system, to be faulted in again a moment later (evaluating
// frees as it goes: a vector's old buffer when it grows, temporary texts).
[[gnu::constructor(101)]] void usehugepages()
{
    mi_option_set(mi_option_decommit_delay, 1'000'000);  // milliseconds: in effect never
    if (transparenthugepages())
        mi_option_enable(mi_option_large_os_pages);
}

}  // namespace
