#include "base/app/ProgramSetup.h"

#include <dlfcn.h>

#include <cstddef>

// Read by jemalloc at its first allocation, before main; other allocators ignore it. An import
// reads and plans on several pool threads at once. jemalloc serves each thread from a cache of
// its own and locks each size class of an arena apart, so threads on one arena seldom wait for
// each other; with more arenas, what one load's threads freed sits in arenas the next load's
// threads do not use, and the process grows with every load of the same file. A background
// thread hands what stayed free for three seconds back to the system, so nothing trims the heap
// while other threads wait for it.
extern "C" const char *malloc_conf;
const char *malloc_conf = "narenas:1,background_thread:true,dirty_decay_ms:3000";

std::string ProgramSetup::run()
{
    // Looked up rather than linked: sanitizer builds keep their own allocator, and the
    // allocator comparison runs the benchmarks on others.
    using MallCtl = int (*)(const char *, void *, std::size_t *, void *, std::size_t);
    const auto mallctl = reinterpret_cast<MallCtl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!mallctl) {
        using MiVersion = int (*)();
        if (const auto miVersion = reinterpret_cast<MiVersion>(dlsym(RTLD_DEFAULT, "mi_version")))
            return "mimalloc " + std::to_string(miVersion());
        return "the C library's malloc";
    }
    const char *version = "";
    std::size_t size = sizeof version;
    mallctl("version", &version, &size, nullptr, 0);
    unsigned arenas = 0;
    size = sizeof arenas;
    mallctl("opt.narenas", &arenas, &size, nullptr, 0);
    return "jemalloc " + std::string(version) + ", " + std::to_string(arenas)
        + (arenas == 1 ? " arena" : " arenas");
}
