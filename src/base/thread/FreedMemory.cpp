#include "base/thread/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void FreedMemory::limitHeaps()
{
#if defined(__GLIBC__)
    // glibc gives threads heaps of their own, up to eight per core, and what a heap holds free
    // serves only the threads on it. An export is read and planned on whichever pool threads
    // are free, so every load left its leftovers in other heaps than the last, and the process
    // grew with each load of the same file. In one heap the next load reuses them. Threads that
    // allocate at the same time wait for each other now, so reads on several threads are slower.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void FreedMemory::release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
