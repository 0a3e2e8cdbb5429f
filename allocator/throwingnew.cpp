// The throwing forms of operator new, on mimalloc. Debian's libmimalloc is
// built as C: when it finds no memory for operator new it calls abort()
// instead of throwing std::bad_alloc, and a new-handler does not help (the
// library asks a weak stand-in of its own for the handler, which is always
// null). The programs report running out of memory in words, so they need the
// exception the language promises; defined in the program, these take the
// place of the library's for every library in the process. The nothrow forms
// and every operator delete stay mimalloc's, which pair with these.
#include <mimalloc.h>

#include <cstddef>
#include <new>

namespace {

void* orthrow(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

}  // namespace

void* operator new(std::size_t size)
{
    return orthrow(mi_malloc(size));
}

void* operator new[](std::size_t size)
{
    return orthrow(mi_malloc(size));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orthrow(mi_malloc_aligned(size, static_cast<std::size_t>(alignment)));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orthrow(mi_malloc_aligned(size, static_cast<std::size_t>(alignment)));
}
