#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

// The engine and the test server need an event loop; the application lives on main's stack.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
