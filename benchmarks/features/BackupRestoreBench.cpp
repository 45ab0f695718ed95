// The backup before an import and the restore of a backup, as the session runs them, on an
// import-review store the size of the synthetic store (5,000 clients, 8,000 pets, 100,000
// visits, 20,000 facts). stall_ms is the longest the event loop stood still during the step,
// closing and reopening the store included (target: 50 ms); the copy and its checks run on a
// pool thread.
//   tandor_features_bench --benchmark_filter=BackupRestore
#include "GuiStallMeter.h"
#include "SyntheticStore.h"

#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"

#include "features/StoreSandbox.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <benchmark/benchmark.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

/** A session on a copy of the synthetic store, made the development build's import-review store. */
struct BackupRestoreBenchSession
{
    BackupRestoreBenchSession()
    {
        const QString path = AppBootstrap::storePath(StoreSelection::ImportReview, AppFlavor::Development);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(SyntheticStore::shared().path, path);
        SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite)
            .execute(u"UPDATE StoreMetadata SET environment = 'importReview'"_s);
        session = std::make_unique<AppSession>(
            AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(),
                                 AppFlavor::Development, QDateTime::currentDateTimeUtc()),
            StoreSelection::ImportReview, forms, sandbox.defaults(),
            AppSession::Options{AppFlavor::Development, {},
                                [this] { return sandbox.path(u"Sicherungen"_s); },
                                // A second per reading: each restore keeps its own aside folder.
                                [this] { return now = now.addSecs(1); }});
    }

    /** The import's backup step: counts while open, then copied off this thread while closed. */
    StoreBackup::Backup backup(const QDateTime &at)
    {
        const StoreBackup::EntityCounts counts =
            StoreBackup::entityCounts(session->state().dependencies()->persistence().context());
        const QString root = session->locateBackups()();
        std::optional<StoreBackup::Backup> made;
        QEventLoop loop;
        // As the import's apply makes it.
        session->withClosedStoreOffThread<StoreBackup::Backup>(
            AppSession::Work::Import, &loop,
            [counts, root, at](const QString &storePath) {
                return StoreBackup::backupClosedStore(storePath, root, counts, at);
            },
            [&](std::optional<StoreBackup::Backup> backup, const std::exception_ptr &) {
                made = std::move(backup);
                loop.quit();
            });
        loop.exec();
        return made.value_or(StoreBackup::Backup{});
    }

    StoreSandbox sandbox;
    OpenFormRegistry forms;
    QDateTime now = QDateTime::currentDateTimeUtc();
    std::unique_ptr<AppSession> session;
};

/** Runs the step as the iteration's timed part; gives the longest stall of the event loop. */
template <typename Step>
double stallOfStep(benchmark::State &state, Step step)
{
    GuiStallMeter meter;
    meter.start();
    QElapsedTimer timer;
    timer.start();
    step();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    return meter.stop();
}

void BM_BackupRestoreBackup(benchmark::State &state)
{
    BackupRestoreBenchSession bench;
    double stall = 0;
    for (auto _ : state)
        stall = std::max(stall, stallOfStep(state, [&] { bench.backup(bench.session->clock()()); }));
    state.counters["stall_ms"] = stall;
    state.counters["store_MB"] = double(QFileInfo(SyntheticStore::shared().path).size()) / 1e6;
}
BENCHMARK(BM_BackupRestoreBackup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BackupRestoreRestore(benchmark::State &state)
{
    BackupRestoreBenchSession bench;
    const StoreBackup::Backup backup = bench.backup(bench.session->clock()());
    double stall = 0;
    int reports = 0;
    for (auto _ : state) {
        stall = std::max(stall, stallOfStep(state, [&] {
            QEventLoop loop;
            bench.session->restoreImportBackup(
                backup, [&](qint64, qint64) { ++reports; }, [&loop] { loop.quit(); });
            loop.exec();
        }));
        if (bench.session->notice() || !bench.session->isStoreOpen()) {
            state.SkipWithError("the backup was not restored");
            break;
        }
    }
    state.counters["stall_ms"] = stall;
    state.counters["progress_reports"] = reports;
}
BENCHMARK(BM_BackupRestoreRestore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
