#pragma once

#include <string>

/**
 * What every program of ours does first in main, the benchmarks' mains as well as the
 * program's own, so that a benchmark measures memory and threads as the program has them.
 */
class ProgramSetup
{
public:
    ProgramSetup() = delete;

    /**
     * First thing in main, before any other thread starts; the allocator's settings come into a
     * program with this call. Returns the allocator that serves the process and how it is set
     * up ("jemalloc 5.3.0-0-g54eaed1d…, 1 arena"), which the benchmarks report with their figures.
     */
    static std::string run();
};
