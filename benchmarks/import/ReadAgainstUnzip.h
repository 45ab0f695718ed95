#pragma once

#include "BenchHeap.h"
#include "ImportBenchExport.h"

#include "import/archive/ZipArchive.h"
#include "import/source/ImportSourceLoader.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

/**
 * The import's read of an export file beside `unzip -p` of the same file, one after the other
 * in every iteration, so that both meet the same load and the ratio comes from one run (target:
 * read ≤ 1.2× unzip). The iteration time is the read: file, fingerprint, archive, pages, CSV
 * and pairing. read_per_unzip is the sum of the reads over the sum of the unzips, and
 * read_per_unzip_min/_max the ratio of the best and worst iteration. peak_growth_MB is how far
 * the resident memory rose above what the process held before the read (the peak is reset
 * before every read), peak_per_unpacked its share of the unpacked size (target: ≤ 2);
 * heap_kept_MB what the result still holds on the heap after the read. With `freshHeap` every
 * read starts from a heap given back to the system, as the first read of a session does, and
 * pays a page fault for every page it touches; without, it reuses the heap of the read before.
 */
inline void readAgainstUnzip(benchmark::State &state, const QString &path, int records, bool freshHeap)
{
    qint64 unpacked = 0;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            for (const ZipArchive::Entry &entry : ZipArchive(file.readAll()).entries())
                unpacked += entry.size();
        }
    }
    const double unpackedMB = double(unpacked) / (1024.0 * 1024.0);
    const QByteArray unzip = "unzip -p -qq '" + path.toUtf8() + "' > /dev/null";
    double unzipSeconds = 0;
    double readSeconds = 0;
    std::vector<double> ratios;
    double peakGrowth = 0;
    double heapKept = 0;
    for (auto _ : state) {
        QElapsedTimer unzipTimer;
        unzipTimer.start();
        if (std::system(unzip.constData()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        const double unzipped = double(unzipTimer.nsecsElapsed()) / 1e9;
        unzipSeconds += unzipped;

        if (freshHeap)
            BenchHeap::releaseFreed();
        const double before = importBenchMemory("VmRSS");
        const double heapBefore = BenchHeap::allocatedMB();
        importBenchResetPeak();
        QElapsedTimer timer;
        timer.start();
        const ImportSourceLoader::Loaded loaded = ImportSourceLoader::loadFile(path, {});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        readSeconds += seconds;
        ratios.push_back(seconds / unzipped);
        peakGrowth = std::max(peakGrowth, importBenchMemory("VmHWM") - before);
        heapKept = std::max(heapKept, BenchHeap::allocatedMB() - heapBefore);
        if (int(loaded.parsedExport.records.size()) != records) {
            state.SkipWithError("not every record was read");
            break;
        }
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["unzip_ms"] = unzipSeconds * 1e3 / iterations;
    state.counters["read_per_unzip"] = unzipSeconds > 0 ? readSeconds / unzipSeconds : 0;
    if (!ratios.empty()) {
        state.counters["read_per_unzip_min"] = *std::min_element(ratios.cbegin(), ratios.cend());
        state.counters["read_per_unzip_max"] = *std::max_element(ratios.cbegin(), ratios.cend());
    }
    state.counters["unpacked_MB"] = unpackedMB;
    state.counters["peak_growth_MB"] = peakGrowth;
    state.counters["peak_per_unpacked"] = unpackedMB > 0 ? peakGrowth / unpackedMB : 0;
    state.counters["heap_kept_MB"] = heapKept;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
