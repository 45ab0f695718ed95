#include "BenchApplication.h"

#include "base/thread/FreedMemory.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

QApplication &benchApplication()
{
    return *static_cast<QApplication *>(QCoreApplication::instance());
}

// The application lives on main's stack: a static one would be destroyed after Qt's own
// globals it still uses at exit, such as the input device registry.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main does, so the figures of memory are the program's.
    FreedMemory::limitHeaps();
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
