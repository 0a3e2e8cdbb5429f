// Links mimalloc in place of the C library's allocator and sets it up before
// any library starts allocating. Evaluating a big script, and listing its
// names, makes millions of small allocations in fresh memory; with 4 KB
// pages every page costs a fault, and faults are dear on virtual machines.
// Programs that link this get it; the engine itself stays free of any
// allocator.
#include <mimalloc.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the kernel offers transparent huge pages: its setting names the
// active choice in brackets, "always" or "madvise" (rather than "never").
bool transparenthugepages()
{
    const int setting = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (setting < 0)
        return false;
    char text[128] = {};
    const ssize_t got = read(setting, text, sizeof text - 1);
    close(setting);
    return got > 0 && (std::strstr(text, "[always]") || std::strstr(text, "[madvise]"));
}

// Memory mimalloc takes from the system from here on is asked for in huge
// pages, and memory freed stays with the program for the next allocations
// instead of going back to the system, to be faulted in again a moment later
// (evaluating frees as it goes: a vector's old buffer when it grows,
// temporary texts).
void usehugepages()
{
    mi_option_set(mi_option_decommit_delay, 1'000'000);  // milliseconds: in effect never
    if (transparenthugepages())
        mi_option_enable(mi_option_large_os_pages);
}

void setup(int, char**, char**)
{
    usehugepages();
}

}  // namespace

// The functions of .preinit_array run before the initialisation of every
// shared library, the toolkit's included, which allocate: a constructor of
// the program itself would run after theirs.
[[gnu::section(".preinit_array"), gnu::used]] void (*setupallocation)(int, char**, char**) = setup;
