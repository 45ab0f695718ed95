#include "BenchStart.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

// The engine and the test server need an event loop; the application lives on main's stack.
int main(int argc, char **argv)
{
    if (!benchStart(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
