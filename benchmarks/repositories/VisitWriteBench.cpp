// One visit update through the repository on a synthetic file store (5,000 clients, 8,000
// pets, 100,000 visits): trash check, row read, field merge, outbox row and the saved commit
// with its fsync. Targets: under 5 ms, and within 1.2 times the same write done by hand with
// the SQLite C API: the "ratio" of BM_UpdateVisitAgainstBareSqlite, or BM_UpdateVisitCommit
// against BM_BareSqliteVisitUpdate from one run:
//   tandor_repositories_bench --benchmark_filter='VisitCommit|Bare' --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true

#include "OpenedStore.h"

#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtCore/QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

void BM_UpdateVisitCommit(benchmark::State &state)
{
    OpenedStore store;
    for (auto _ : state) {
        // A different visit each round, as the form would load it; the read stays outside.
        state.PauseTiming();
        const VisitEdit edit = store.nextVisitEdit();
        state.ResumeTiming();

        benchmark::DoNotOptimize(store.repository().updateVisit(edit.id, edit.draft, edit.baseline));
    }
    state.counters["revision"] = double(store.repository().revision());
}
BENCHMARK(BM_UpdateVisitCommit)->Unit(benchmark::kMillisecond);

/**
 * The floor of a visit update: its three changed columns and its outbox row written by hand,
 * with statements prepared once, BEGIN IMMEDIATE, one UPDATE, one INSERT, COMMIT. It runs on
 * the repository's own connection (WAL, synchronous=FULL), so that both share the store, its
 * page cache and its log. Its outbox rows take negative row ids, which the store context never
 * hands out, and the visits it changes are not read back.
 */
class BareVisitWrite
{
public:
    BareVisitWrite(sqlite3 *db, QByteArray payload) : m_db(db), m_payload(std::move(payload))
    {
        m_begin = prepare("BEGIN IMMEDIATE");
        m_commit = prepare("COMMIT");
        m_update = prepare("UPDATE \"Visit\" SET \"visitNote\" = ?1, \"updatedAt\" = ?2, "
                           "\"localVersion\" = \"localVersion\" + 1 WHERE \"id\" = ?3");
        m_insert = prepare(
            "INSERT INTO \"PendingMutation\" (\"_pk\", \"operationID\", \"entityType\", "
            "\"entityID\", \"operationType\", \"payload\", \"payloadSchemaVersion\", "
            "\"localSequence\", \"enqueuedAt\", \"baseServerRevision\", \"entityLocalVersion\", "
            "\"state\", \"origin\", \"attemptCount\", \"lastAttemptAt\") VALUES (?1, ?2, 'visit', "
            "?3, 'update', ?4, 2, ?5, ?6, NULL, 2, 'pending', 'user', 0, NULL)");
        // Below those of earlier runs of the program.
        sqlite3_stmt *lowest = prepare("SELECT min(min(\"_pk\"), 0) FROM \"PendingMutation\"");
        sqlite3_step(lowest);
        m_lowestRowId = sqlite3_column_int64(lowest, 0);
        sqlite3_finalize(lowest);
    }
    ~BareVisitWrite()
    {
        for (sqlite3_stmt *statement : {m_begin, m_commit, m_update, m_insert})
            sqlite3_finalize(statement);
    }
    BareVisitWrite(const BareVisitWrite &) = delete;
    BareVisitWrite &operator=(const BareVisitWrite &) = delete;

    void write(const QUuid &visitID)
    {
        ++m_round;
        const QByteArray id = visitID.toRfc4122();
        const QByteArray operationID = QUuid::createUuid().toRfc4122();
        const QByteArray note = "Handrunde " + QByteArray::number(m_round);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();

        run(m_begin);
        sqlite3_bind_text(m_update, 1, note.constData(), int(note.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_update, 2, now);
        sqlite3_bind_blob(m_update, 3, id.constData(), 16, SQLITE_STATIC);
        run(m_update);
        sqlite3_bind_int64(m_insert, 1, m_lowestRowId - m_round);
        sqlite3_bind_blob(m_insert, 2, operationID.constData(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(m_insert, 3, id.constData(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(m_insert, 4, m_payload.constData(), int(m_payload.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_insert, 5, m_round);
        sqlite3_bind_int64(m_insert, 6, now);
        run(m_insert);
        run(m_commit);
    }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return statement;
    }
    void run(sqlite3_stmt *statement)
    {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    sqlite3 *m_db;
    QByteArray m_payload;
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    qint64 m_lowestRowId = 0;
    qint64 m_round = 0;
};

/** The payload of the newest outbox row, as large as the repository writes them. */
QByteArray newestOutboxPayload(OpenedStore &store)
{
    const auto newest = store.persistence().context().fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, {}, {{u"localSequence"_s, false}}, 1));
    return newest.first()->payload().value_or(QByteArray());
}

/** A connection of its own to the shared store, set up as the store context sets up its own. */
class BareConnection
{
public:
    BareConnection()
    {
        const QByteArray path = QFile::encodeName(SyntheticStore::shared().path);
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(m_db,
                            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
                            "PRAGMA foreign_keys = ON",
                            nullptr, nullptr, nullptr)
                != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~BareConnection() { sqlite3_close(m_db); }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The floor alone, on a connection of its own; compare with BM_UpdateVisitCommit from the
// same run, with --benchmark_enable_random_interleaving=true and a few repetitions.
void BM_BareSqliteVisitUpdate(benchmark::State &state)
{
    QByteArray payload;
    {
        OpenedStore store;
        store.commitVisitEdit();
        payload = newestOutboxPayload(store);
    }
    const BareConnection connection;
    BareVisitWrite bare(connection.handle(), payload);
    const QList<QUuid> &visitIDs = SyntheticStore::shared().visitIDs;
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        bare.write(visitIDs[int((round * 6'007 + 13) % visitIDs.size())]);
    }
}
BENCHMARK(BM_BareSqliteVisitUpdate)->Unit(benchmark::kMillisecond);

/** Wall and thread CPU time of what runs in between, added to running totals. */
class Stopwatch
{
public:
    template <typename Run>
    void time(Run run)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        run();
        m_cpu += cpuSeconds() - cpuStart;
        m_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    double wall() const { return m_wall; }
    double cpu() const { return m_cpu; }

private:
    static double cpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    double m_wall = 0;
    double m_cpu = 0;
};

// Both writes in turn, each round in the other order, so that load on the machine, the log's
// checkpoints and the disk meet both alike: "ratio" (wall) and "cpuRatio" hold on a busy
// machine. "repository" and "bare" are milliseconds per write.
void BM_UpdateVisitAgainstBareSqlite(benchmark::State &state)
{
    OpenedStore store;
    store.commitVisitEdit();
    BareVisitWrite bare(store.persistence().context().database().handle(),
                        newestOutboxPayload(store));
    const QList<QUuid> &visitIDs = SyntheticStore::shared().visitIDs;

    Stopwatch repository;
    Stopwatch byHand;
    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        const VisitEdit edit = store.nextVisitEdit();
        const QUuid &bareID = visitIDs[int((round * 6'007 + 13) % visitIDs.size())];
        const auto viaRepository = [&] {
            benchmark::DoNotOptimize(
                store.repository().updateVisit(edit.id, edit.draft, edit.baseline));
        };
        const auto viaBare = [&] { bare.write(bareID); };
        if (round % 2 == 0) {
            repository.time(viaRepository);
            byHand.time(viaBare);
        } else {
            byHand.time(viaBare);
            repository.time(viaRepository);
        }
    }
    const double rounds = double(round);
    state.counters["repository"] = repository.wall() / rounds * 1e3;
    state.counters["bare"] = byHand.wall() / rounds * 1e3;
    state.counters["repositoryCpu"] = repository.cpu() / rounds * 1e3;
    state.counters["bareCpu"] = byHand.cpu() / rounds * 1e3;
    state.counters["ratio"] = repository.wall() / byHand.wall();
    state.counters["cpuRatio"] = repository.cpu() / byHand.cpu();
}
BENCHMARK(BM_UpdateVisitAgainstBareSqlite)->Unit(benchmark::kMillisecond);

} // namespace
