/*
 * Sets the process up before Google Benchmark takes its flags out of argv; whatever remains there
 * counts as unknown.
 */
#include "BenchStart.h"

#include "base/app/ProgramSetup.h"

#include <benchmark/benchmark.h>

bool benchStart(int &argc, char **argv)
{
    const std::string allocator = ProgramSetup::run();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::AddCustomContext("allocator", allocator);
    return true;
}
