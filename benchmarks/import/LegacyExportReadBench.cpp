// The import's read of the 5,000-record export file of the import benchmarks (pages, overview,
// CSV and 45 MB of stored photos, with the usual faults of a real export), side by side with
// `unzip -p` of the same file: see readAgainstUnzip() for the counters (target: read ≤ 1.2×
// unzip). With the argument 1 every read starts from a heap given back to the system, as the
// first read of a session does; with 0 it reuses the heap of the read before, which shows the
// reader's own work. ExportReadBench reads this file beside its own export as well.
//   tandor_import_bench --benchmark_filter=LegacyExportRead
#include "ImportBenchExport.h"
#include "ReadAgainstUnzip.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LegacyExportReadAgainstUnzip(benchmark::State &state)
{
    const ImportBenchExport &file = ImportBenchExport::get();
    readAgainstUnzip(state, file.path, file.records, state.range(0) == 1);
}

} // namespace

BENCHMARK(BM_LegacyExportReadAgainstUnzip)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
