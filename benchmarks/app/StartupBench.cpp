// The program's start as the user meets it: from the event loop's start (exec) until the main
// window has painted what the user waits for, over an empty development store (first argument 0)
// and over the synthetic store (1: 5,000 clients, 8,000 pets, 100,000 visits, 20,000 pet facts)
// or one of twice its size (2).
// The second argument is what is shown: 0 the overview's figures, 1 the client rows and 2 the
// visit rows, with "Kunden" or "Besuche" clicked at the first paint. Counters: first_paint_ms
// (exec until the first paint), main_to_exec_ms, stall_ms (the longest the event loop stood
// still until then), peak_mb (the most memory the program held until then) and load (the
// machine's load average). Each repetition starts the program
// anew (tandor_startup_probe, main's work unchanged) in a sandbox of its own, so that nothing is
// kept from one start to the next but what the system's file cache holds. Targets on the
// synthetic store: 500 ms, stall 50 ms.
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
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

struct StartTimes
{
    double exec = 0;
    double firstPaint = 0;
    double shown = 0;
    double stall = 0;
    double peakMemory = 0;
};

const char *const openedAtFirstPaint[] = {"", "clients", "visits"};

/** The one-minute load average where the system tells it, for comparing runs on a shared machine. */
double loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

/** The synthetic store of twice the default size, generated on first use. */
const QString &twiceSizeStore()
{
    static const QTemporaryDir dir;
    static const QString path = [] {
        SyntheticStoreSize size;
        for (int *count : {&size.clients, &size.pets, &size.visits, &size.petFacts, &size.clientTags,
                           &size.petTags, &size.visitTags})
            *count *= 2;
        return SyntheticStore::generate(dir.filePath(u"Store/Tandor.sqlite"_s), size).path;
    }();
    return path;
}

/** The milliseconds the probe reported; none when it failed. */
std::optional<StartTimes> startOnce(const QString &sandboxDir, int opened)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, sandboxDir + u"/data"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, sandboxDir + u"/cache"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, sandboxDir + u"/config"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"TANDOR_PROBE_OPEN"_s, QString::fromLatin1(openedAtFirstPaint[opened]));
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
        double *const into = words[0] == "exec"         ? &times.exec
                             : words[0] == "firstPaint" ? &times.firstPaint
                             : words[0] == "shown"      ? &times.shown
                             : words[0] == "stall"      ? &times.stall
                             : words[0] == "peakMemory" ? &times.peakMemory
                                                        : nullptr;
        if (!into)
            continue;
        *into = words[1].toDouble();
        ++found;
    }
    return found == 5 ? std::optional(times) : std::nullopt;
}

void BM_StartupToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        StoreSandbox sandbox;
        if (state.range(0) > 0) {
            const QString path = AppBootstrap::storePath(StoreSelection::Development, AppFlavor::Development);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile::copy(state.range(0) == 1 ? SyntheticStore::shared().path : twiceSizeStore(), path);
            SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite)
                .execute(u"UPDATE StoreMetadata SET environment = 'development'"_s);
        }
        const std::optional<StartTimes> times = startOnce(sandbox.path(QString()), int(state.range(1)));
        state.ResumeTiming();
        if (!times) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(times->shown / 1000);
        state.counters["first_paint_ms"] = times->firstPaint;
        state.counters["main_to_exec_ms"] = times->exec;
        state.counters["stall_ms"] = times->stall;
        state.counters["peak_mb"] = times->peakMemory;
        state.counters["load"] = loadAverage();
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->ArgNames({"store", "shown"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
