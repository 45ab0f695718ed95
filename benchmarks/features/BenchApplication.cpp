#include "BenchApplication.h"

#include "BenchStart.h"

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
    if (!benchStart(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
