// Store figures on a file store with 100,000 visit-like rows: opening it, and one update
// commit (fetch by id, change three columns, save with fsync). And the verified backup of the
// shared synthetic store against what the sqlite3 program's ".backup" does with it, at most
// 0.8 times its time; BM_StoreBackupVsSqliteCli pairs them in one run and reports the ratio's
// min, median and max over nine repetitions:
//   tandor_persistence_bench --benchmark_filter=VsSqliteCli
// And the restore of a backup of a store of about 200 MB (--benchmark_filter=Restore).

#include "SyntheticStore.h"

#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int visitCount = 100'000;

std::shared_ptr<const StoreSchema> benchSchema()
{
    static const auto schema = std::make_shared<const StoreSchema>(
        1,
        QList<EntityDescription>{
            EntityDescription(u"Pet"_s).optional(u"id"_s, AttributeType::Uuid)
                .optional(u"name"_s, AttributeType::Text).index({u"id"_s}),
            EntityDescription(u"Visit"_s)
                .optional(u"id"_s, AttributeType::Uuid)
                .optional(u"visitDate"_s, AttributeType::Text)
                .optional(u"serviceText"_s, AttributeType::Text)
                .optional(u"visitNote"_s, AttributeType::Text)
                .optional(u"behaviorNote"_s, AttributeType::Text)
                .optional(u"durationMinutes"_s, AttributeType::Int64)
                .optional(u"durationSourceText"_s, AttributeType::Text)
                .optional(u"amountCents"_s, AttributeType::Int64)
                .optional(u"tipCents"_s, AttributeType::Int64)
                .optional(u"paymentMethod"_s, AttributeType::Text)
                .optional(u"currencyCode"_s, AttributeType::Text)
                .optional(u"status"_s, AttributeType::Text)
                .optional(u"sourceSystem"_s, AttributeType::Text)
                .optional(u"sourceRecordID"_s, AttributeType::Text)
                .optional(u"createdAt"_s, AttributeType::Instant)
                .optional(u"updatedAt"_s, AttributeType::Instant)
                .required(u"localVersion"_s, AttributeType::Int64)
                .optional(u"serverRevision"_s, AttributeType::Int64)
                .required(u"isDemoRecord"_s, AttributeType::Bool)
                .optional(u"careProducts"_s, AttributeType::Text)
                .optional(u"clipperBlades"_s, AttributeType::Text)
                .toOne(u"pet"_s, u"Pet"_s, u"visits"_s, DeleteRule::Cascade)
                .index({u"id"_s})});
    return schema;
}

// Made once per run; the ids of the visits are kept for the update benchmark.
struct BenchStore
{
    QTemporaryDir dir;
    QString path;
    QList<QUuid> visitIds;

    BenchStore() : path(dir.filePath(u"Store/Bench.sqlite"_s))
    {
        StoreContext context(benchSchema(), path);
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL);
        StoredObject *pet = nullptr;
        for (int i = 0; i < visitCount; ++i) {
            if (i % 5 == 0) {
                pet = context.insert(u"Pet");
                pet->setValue(u"id", QUuid::createUuid());
                pet->setValue(u"name", u"Bello "_s + QString::number(i));
            }
            StoredObject *visit = context.insert(u"Visit");
            visitIds.append(QUuid::createUuid());
            visit->setValue(u"id", visitIds.last());
            visit->setValue(u"visitDate", u"2024-03-07"_s);
            visit->setValue(u"serviceText", u"Baden, Schneiden, Krallen"_s);
            visit->setValue(u"visitNote", u"Ruhig, frisst gern Leckerli"_s);
            visit->setValue(u"durationMinutes", 90);
            visit->setValue(u"amountCents", 4550);
            visit->setValue(u"currencyCode", u"EUR"_s);
            visit->setValue(u"status", u"completed"_s);
            visit->setValue(u"createdAt", created);
            visit->setValue(u"updatedAt", created);
            visit->setValue(u"localVersion", 1);
            visit->setRelated(u"pet", pet);
        }
        context.save();
    }
};

BenchStore &benchStore()
{
    static BenchStore store;
    return store;
}

void BM_OpenStore(benchmark::State &state)
{
    const QString path = benchStore().path;
    for (auto _ : state) {
        StoreContext context(benchSchema(), path);
        benchmark::DoNotOptimize(context.storedSchemaVersion());
        state.PauseTiming();
        context.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

void BM_UpdateCommit(benchmark::State &state)
{
    BenchStore &store = benchStore();
    StoreContext context(benchSchema(), store.path);
    qint64 round = 0;
    for (auto _ : state) {
        const QUuid id = store.visitIds[int(round * 7919 % visitCount)];
        StoredObject *visit = context.fetchFirst({u"Visit"_s, Condition::equals(u"id"_s, id)});
        visit->setValue(u"visitNote", u"Runde "_s + QString::number(++round));
        visit->setValue(u"updatedAt", QDateTime::fromMSecsSinceEpoch(1'800'000'000'000LL + round));
        visit->setValue(u"localVersion", *visit->value(u"localVersion").toInt64() + 1);
        context.save();
    }
}
BENCHMARK(BM_UpdateCommit)->Unit(benchmark::kMillisecond);

/** The shared synthetic store's counts, taken as the import takes them before it closes the store. */
const StoreBackup::EntityCounts &syntheticCounts()
{
    static const StoreBackup::EntityCounts counts = [] {
        const auto persistence = SyntheticStore::shared().open();
        return StoreBackup::entityCounts(persistence->context());
    }();
    return counts;
}

qint64 syntheticStoreBytes()
{
    return QFileInfo(SyntheticStore::shared().path).size();
}

/** One verified backup of the shared synthetic store under the root; its milliseconds. */
double timedBackup(const QString &root, const QDateTime &now)
{
    const auto started = std::chrono::steady_clock::now();
    const StoreBackup::Backup backup = StoreBackup::backupClosedStore(
        SyntheticStore::shared().path, root, syntheticCounts(), now);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    QDir(backup.folderPath).removeRecursively();
    return took.count();
}

/** The sqlite3 program's ".backup" of the shared synthetic store, started as a process; its milliseconds. */
std::optional<double> timedSqliteCliBackup(const QString &copy)
{
    const auto started = std::chrono::steady_clock::now();
    const int exitCode = QProcess::execute(u"/usr/bin/sqlite3"_s,
                                           {SyntheticStore::shared().path, u".backup "_s + copy});
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    QFile::remove(copy);
    if (exitCode != 0)
        return std::nullopt;
    return took.count();
}

void BM_StoreBackup(benchmark::State &state)
{
    syntheticCounts();
    const QTemporaryDir root;
    QDateTime now(QDate(2025, 7, 14), QTime(7, 30), QTimeZone::utc());
    for (auto _ : state) {
        state.SetIterationTime(timedBackup(root.path(), now) / 1000.0);
        now = now.addSecs(1);
    }
    state.counters["storeBytes"] = double(syntheticStoreBytes());
}
BENCHMARK(BM_StoreBackup)->Unit(benchmark::kMillisecond)->UseManualTime();

// The reference: the sqlite3 program's ".backup" of the same store, started as a process.
void BM_SqliteCliBackup(benchmark::State &state)
{
    const QTemporaryDir root;
    const QString copy = root.filePath(u"Kopie.sqlite"_s);
    for (auto _ : state) {
        const std::optional<double> took = timedSqliteCliBackup(copy);
        if (!took) {
            state.SkipWithError("sqlite3 .backup failed");
            break;
        }
        state.SetIterationTime(*took / 1000.0);
    }
    state.counters["storeBytes"] = double(syntheticStoreBytes());
}
BENCHMARK(BM_SqliteCliBackup)->Unit(benchmark::kMillisecond)->UseManualTime();

double minimumOf(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double maximumOf(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

// The verified backup against the sqlite3 program's ".backup", paired: each repetition makes
// one fresh backup of each, in turns which goes first, so both meet the same load. The time is
// the backup's; "ratio" is backup / sqlite3, with its min, median and max over the repetitions.
void BM_StoreBackupVsSqliteCli(benchmark::State &state)
{
    syntheticCounts();
    const QTemporaryDir root;
    const QString copy = root.filePath(u"Kopie.sqlite"_s);
    static QDateTime now(QDate(2025, 7, 14), QTime(8, 30), QTimeZone::utc());
    static int repetition = 0;
    double backupMs = 0;
    double sqliteMs = 0;
    for (auto _ : state) {
        std::optional<double> reference;
        if (++repetition % 2 == 0) {
            reference = timedSqliteCliBackup(copy);
            backupMs = timedBackup(root.path(), now);
        } else {
            backupMs = timedBackup(root.path(), now);
            reference = timedSqliteCliBackup(copy);
        }
        now = now.addSecs(1);
        if (!reference) {
            state.SkipWithError("sqlite3 .backup failed");
            break;
        }
        sqliteMs = *reference;
        state.SetIterationTime(backupMs / 1000.0);
    }
    state.counters["backupMs"] = backupMs;
    state.counters["sqlite3Ms"] = sqliteMs;
    state.counters["ratio"] = sqliteMs > 0 ? backupMs / sqliteMs : 0;
}
BENCHMARK(BM_StoreBackupVsSqliteCli)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", minimumOf)
    ->ComputeStatistics("max", maximumOf);

// What ".backup" does inside the sqlite3 program, without starting a process: the online
// backup in steps of 100 pages into a new file.
void BM_SqliteApiBackup(benchmark::State &state)
{
    const QByteArray source = QFile::encodeName(SyntheticStore::shared().path);
    const QTemporaryDir root;
    const QString copy = root.filePath(u"Kopie.sqlite"_s);
    for (auto _ : state) {
        sqlite3 *from = nullptr;
        sqlite3 *to = nullptr;
        sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &to,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        int rc = SQLITE_OK;
        while (backup && (rc = sqlite3_backup_step(backup, 100)) == SQLITE_OK) {
        }
        sqlite3_backup_finish(backup);
        sqlite3_close(to);
        sqlite3_close(from);
        if (rc != SQLITE_DONE) {
            state.SkipWithError("backup failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteApiBackup)->Unit(benchmark::kMillisecond);

/**
 * A synthetic store grown to about 200 MB by long visit notes, and a verified backup of it
 * under a root beside it, as the import leaves them before a restore.
 */
struct RestoreBenchScene
{
    QTemporaryDir dir;
    QString storePath = dir.filePath(u"Store/Tandor.sqlite"_s);
    QString root = dir.filePath(u"Sicherungen"_s);
    StoreBackup::Backup backup;

    RestoreBenchScene()
    {
        const SyntheticStore synthetic = SyntheticStore::generate(storePath);
        {
            SqliteDatabase store(storePath, SqliteDatabase::Mode::ReadWrite);
            {
                auto grow = store.prepare(u"UPDATE \"Visit\" SET \"visitNote\" = ?1"_s);
                grow.bind(1, QString(1'900, u'n'));
                grow.step();
            }
            store.close();
        }
        const auto persistence = synthetic.open();
        const StoreBackup::EntityCounts counts = StoreBackup::entityCounts(persistence->context());
        persistence->close();
        backup = StoreBackup::backupClosedStore(
            storePath, root, counts, QDateTime(QDate(2025, 7, 14), QTime(7, 30), QTimeZone::utc()));
    }
};

// The whole restore of a backup of about 200 MB: the backup's own check, the copy beside the
// store folder, the copy's check and both moves. The replaced store is removed between rounds.
void BM_RestoreBackup(benchmark::State &state)
{
    RestoreBenchScene scene;
    QDateTime now(QDate(2025, 7, 15), QTime(7, 30), QTimeZone::utc());
    for (auto _ : state) {
        const QString aside = StoreBackup::restore(scene.backup, scene.root, scene.storePath, now);
        state.PauseTiming();
        QDir(aside).removeRecursively();
        now = now.addSecs(1);
        state.ResumeTiming();
    }
    state.counters["storeBytes"] = double(QFileInfo(scene.storePath).size());
}
BENCHMARK(BM_RestoreBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
