// The program's start, from main's first line until the main window has painted (the time;
// figures_ms: until it has painted the overview's figures, read meanwhile on the pool), over an empty
// development store (/0) and over the synthetic store (/1: 5,000 clients, 8,000 pets, 100,000
// visits, 20,000 pet facts). Each repetition starts the program anew (tandor_startup_probe, main's
// work unchanged) in a sandbox of its own, so that nothing is kept from one start to the next but
// what the system's file cache holds. Target: 500 ms on the synthetic store.
//   tandor_app_bench --benchmark_filter=Startup
#include "SyntheticStore.h"

#include "features/StoreSandbox.h"
#include "features/session/AppBootstrap.h"
#include "persistence/store/SqliteDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct StartTimes
{
    double firstPaint = 0;
    double figures = 0;
};

/** The milliseconds the probe reported; none when it failed. */
std::optional<StartTimes> startOnce(const QString &sandboxDir)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, sandboxDir + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, sandboxDir + u"/cache"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, sandboxDir + u"/config"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + u"/tandor_startup_probe"_s, {});
    if (!probe.waitForFinished(120'000) || probe.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    StartTimes times;
    int found = 0;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "firstPaint")
            times.firstPaint = words[1].toDouble();
        else if (words[0] == "figures")
            times.figures = words[1].toDouble();
        else
            continue;
        ++found;
    }
    return found == 2 ? std::optional(times) : std::nullopt;
}

void BM_StartupToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreSandbox sandbox;
        if (state.range(0) == 1) {
            const QString path = AppBootstrap::storePath(StoreSelection::Development, AppFlavor::Development);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile::copy(SyntheticStore::shared().path, path);
            SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite)
                .execute(u"UPDATE StoreMetadata SET environment = 'development'"_s);
        }
        const std::optional<StartTimes> times = startOnce(sandbox.path(QString()));
        state.ResumeTiming();
        if (!times) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(times->firstPaint / 1000);
        state.counters["figures_ms"] = times->figures;
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
