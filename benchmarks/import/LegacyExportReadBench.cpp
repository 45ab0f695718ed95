// The import's read of the 5,000-record export file of the import benchmarks (pages, overview,
// CSV and 45 MB of stored photos), side by side with `unzip -p` of the same file: every
// iteration runs both, so the ratio comes from one run (target: read ≤ 2× unzip). The iteration
// time is the read: file, fingerprint, archive, pages, CSV and pairing.
// peak_growth_MB is how far the resident memory rose above what the process held before the
// read (the peak is reset before every read), peak_per_unpacked its share of the unpacked size
// (target: ≤ 2); heap_kept_MB what the result still holds on the heap after the read.
// With the argument 1 every read starts from a heap given back to the system, as the first
// read of a session does, and pays a page fault for every page it touches; with 0 it reuses
// the heap of the read before, which shows the reader's own work.
//   tandor_import_bench --benchmark_filter=LegacyExportRead
#include "BenchHeap.h"
#include "ImportBenchExport.h"

#include "import/archive/ZipArchive.h"
#include "import/source/ImportSourceLoader.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

qint64 unpackedBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 total = 0;
    for (const ZipArchive::Entry &entry : ZipArchive(file.readAll()).entries())
        total += entry.size();
    return total;
}

void BM_LegacyExportReadAgainstUnzip(benchmark::State &state)
{
    const ImportBenchExport &file = ImportBenchExport::get();
    const double unpackedMB = double(unpackedBytes(file.path)) / (1024.0 * 1024.0);
    const QByteArray unzip = "unzip -p -qq '" + file.path.toUtf8() + "' > /dev/null";
    double unzipSeconds = 0;
    double readSeconds = 0;
    double peakGrowth = 0;
    double heapKept = 0;
    for (auto _ : state) {
        QElapsedTimer unzipTimer;
        unzipTimer.start();
        if (std::system(unzip.constData()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        unzipSeconds += double(unzipTimer.nsecsElapsed()) / 1e9;

        if (state.range(0) == 1)
            BenchHeap::releaseFreed();
        const double before = importBenchMemory("VmRSS");
        const double heapBefore = BenchHeap::allocatedMB();
        importBenchResetPeak();
        QElapsedTimer timer;
        timer.start();
        const ImportSourceLoader::Loaded loaded = ImportSourceLoader::loadFile(file.path, {});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        readSeconds += seconds;
        peakGrowth = std::max(peakGrowth, importBenchMemory("VmHWM") - before);
        heapKept = std::max(heapKept, BenchHeap::allocatedMB() - heapBefore);
        if (int(loaded.parsedExport.records.size()) != file.records) {
            state.SkipWithError("not every record was read");
            break;
        }
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["unzip_ms"] = unzipSeconds * 1e3 / iterations;
    state.counters["read_per_unzip"] = unzipSeconds > 0 ? readSeconds / unzipSeconds : 0;
    state.counters["unpacked_MB"] = unpackedMB;
    state.counters["peak_growth_MB"] = peakGrowth;
    state.counters["peak_per_unpacked"] = unpackedMB > 0 ? peakGrowth / unpackedMB : 0;
    state.counters["heap_kept_MB"] = heapKept;
}

} // namespace

BENCHMARK(BM_LegacyExportReadAgainstUnzip)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
