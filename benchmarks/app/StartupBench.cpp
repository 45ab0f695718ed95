// The program's start, from main's first line until the main window has painted, over an empty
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

/** The milliseconds the probe reported; none when it failed. */
std::optional<double> startOnce(const QString &sandboxDir)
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
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("firstPaint "))
            return line.mid(11).toDouble();
    }
    return std::nullopt;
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
        const std::optional<double> milliseconds = startOnce(sandbox.path(QString()));
        state.ResumeTiming();
        if (!milliseconds) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(*milliseconds / 1000);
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
