// Planning the generated 5,000-record export (1,500 owners, with the usual faults) against an
// empty store and against a known store of 5,000 clients, 8,000 pets and 5,000 records of an
// earlier import; and 1,000 records whose 200 owners share one phone number.
#include "GeneratedExport.h"

#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/importplan/ImportSourceInfo.h"
#include "import/planner/ImportPlanner.h"

#include <benchmark/benchmark.h>

namespace {

void runPlanner(benchmark::State &state, const ParsedExport &exportData, const ImportBaseline &baseline)
{
    const ImportSourceInfo source{QStringLiteral("export.zip"), QStringLiteral("00"), 1};
    const ImportDecisions decisions;
    for (auto _ : state) {
        ImportPlan plan = ImportPlanner::plan(exportData, source, baseline, decisions);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["records"] = double(exportData.records.size());
}

void BM_PlanAgainstEmptyStore(benchmark::State &state)
{
    runPlanner(state, GeneratedExport::make({}), ImportBaseline{});
}

void BM_PlanAgainstKnownStore(benchmark::State &state)
{
    runPlanner(state, GeneratedExport::make({}), GeneratedExport::knownStore(5'000, 1'500, 8'000, 5'000));
}

void BM_PlanOwnersOnOneNumber(benchmark::State &state)
{
    runPlanner(state, GeneratedExport::make({.records = 1'000, .owners = 200, .ownersOnOneNumber = 200}),
               ImportBaseline{});
}

} // namespace

BENCHMARK(BM_PlanAgainstEmptyStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanAgainstKnownStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOwnersOnOneNumber)->Unit(benchmark::kMillisecond);
