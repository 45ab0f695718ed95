#include "BenchStart.h"

#include <benchmark/benchmark.h>

// The main of the benchmark programs that need no application object.
int main(int argc, char **argv)
{
    if (!benchStart(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
