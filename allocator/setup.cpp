// Links mimalloc in place of the C library's allocator and sets it up before
// any library starts allocating. Evaluating a big script, and listing its
// names, makes millions of small allocations in fresh memory; with 4 KB
// pages every page costs a fault, and faults are dear on virtual machines.
// Programs that link this get it; the engine itself stays free of any
// allocator.
#include <mimalloc.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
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

// Whether the environment the program started with sets the variable. (The
// C library's getenv cannot be asked yet: it is not initialised.)
bool isset(char** environment, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (char** entry = environment; entry && *entry; ++entry)
        if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
            return true;
    return false;
}

// Memory mimalloc takes from the system from here on is asked for in huge
// pages, and memory freed stays with the program for the next allocations
// instead of going back to the system, to be faulted in again a moment later
// (evaluating frees as it goes: a vector's old buffer when it grows,
// temporary texts). mimalloc's own MIMALLOC_LARGE_OS_PAGES, when set, decides
// instead (=0 shows what a system without huge pages gets).
void usehugepages(char** environment)
{
    mi_option_set(mi_option_decommit_delay, 1'000'000);  // milliseconds: in effect never
    if (!isset(environment, "MIMALLOC_LARGE_OS_PAGES") && transparenthugepages())
        mi_option_enable(mi_option_large_os_pages);
}

// GLib's slice allocator (GLib 2.74, Debian 12's; 2.76 dropped it) carves
// the small blocks of GTK's objects from slabs of 256 bytes to 4 KB aligned
// to their size, and mimalloc gives such an aligned block by allocating about
// twice its size: the rows of the window's list took 420 bytes each instead
// of 190, and fresh memory is what a first open waits for. GLib can take each
// block from malloc instead (what G_SLICE=always-malloc asks for, and what
// later versions always do), but only when told so before its first block:
// here, before GLib initialises. When the user set G_SLICE, GLib follows
// that alone; a program without GLib has nothing to set.
void slicesfrommalloc(char** environment)
{
    if (isset(environment, "G_SLICE"))
        return;
    using SetConfig = void (*)(int, std::int64_t);
    constexpr int alwaysmalloc = 1;  // G_SLICE_CONFIG_ALWAYS_MALLOC
    if (auto setconfig = reinterpret_cast<SetConfig>(dlsym(RTLD_DEFAULT, "g_slice_set_config")))
        setconfig(alwaysmalloc, 1);
}

void setup(int, char**, char** environment)
{
    usehugepages(environment);
    slicesfrommalloc(environment);
}

}  // namespace

// The functions of .preinit_array run before the initialisation of every
// shared library, GLib's and the toolkit's included: a constructor of the
// program itself would run after theirs.
[[gnu::section(".preinit_array"), gnu::used]] void (*setupallocation)(int, char**, char**) = setup;
