#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

/**
 * For what a user meets once: one timed run per repetition, each on state made anew outside
 * the timing, so no run starts from what an earlier one kept. The report adds the least and
 * the greatest repetition to the mean and median.
 */
inline void onceEachRepetition(benchmark::internal::Benchmark *bench)
{
    bench->Iterations(1)
        ->Repetitions(7)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double> &runs) { return *std::min_element(runs.begin(), runs.end()); })
        ->ComputeStatistics("max", [](const std::vector<double> &runs) { return *std::max_element(runs.begin(), runs.end()); });
}
