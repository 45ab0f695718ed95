/*
 * Finds the allocator in use at run time by looking its functions up by name with dlsym, so
 * nothing here links against jemalloc or mimalloc. All three functions try jemalloc first, then
 * mimalloc, and otherwise take the process to be on glibc's malloc.
 */
#include "BenchHeap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace {

using MallCtl = int (*)(const char *, void *, std::size_t *, void *, std::size_t);

MallCtl jemalloc()
{
    // Looked up on the first call and kept; null when no loaded library exports the symbol.
    static const auto mallctl = reinterpret_cast<MallCtl>(dlsym(RTLD_DEFAULT, "mallctl"));
    return mallctl;
}

void *mimalloc(const char *function)
{
    return dlsym(RTLD_DEFAULT, function);
}

} // namespace

void BenchHeap::releaseFreed()
{
    if (const MallCtl mallctl = jemalloc()) {
        // 4096 stands for every arena (MALLCTL_ARENAS_ALL).
        mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    } else if (void *collect = mimalloc("mi_collect")) {
        reinterpret_cast<void (*)(bool)>(collect)(true);
    } else {
        malloc_trim(0);
    }
}

void BenchHeap::keepFreed()
{
    if (const MallCtl mallctl = jemalloc()) {
        ssize_t never = -1;
        // This sets only the default for arenas created later, so the loop below sets those that
        // exist already. A decay time of -1 turns purging off.
        mallctl("arenas.dirty_decay_ms", nullptr, nullptr, &never, sizeof never);
        unsigned arenas = 0;
        std::size_t size = sizeof arenas;
        mallctl("arenas.narenas", &arenas, &size, nullptr, 0);
        for (unsigned arena = 0; arena < arenas; ++arena) {
            const std::string name = "arena." + std::to_string(arena) + ".dirty_decay_ms";
            mallctl(name.c_str(), nullptr, nullptr, &never, sizeof never);
        }
    } else if (!mimalloc("mi_version")) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
}

double BenchHeap::allocatedMB()
{
    if (const MallCtl mallctl = jemalloc()) {
        // Its statistics are as of the last epoch.
        std::uint64_t epoch = 1;
        mallctl("epoch", nullptr, nullptr, &epoch, sizeof epoch);
        std::size_t allocated = 0;
        std::size_t size = sizeof allocated;
        mallctl("stats.allocated", &allocated, &size, nullptr, 0);
        return double(allocated) / (1024.0 * 1024.0);
    }
    // Checked before mallinfo2, whose figures cover only the C library's own heap.
    if (mimalloc("mi_version"))
        return 0;
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}
