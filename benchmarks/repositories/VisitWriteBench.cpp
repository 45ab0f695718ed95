// One visit update through the repository on a synthetic file store (5,000 clients, 8,000
// pets, 100,000 visits): trash check, row read, field merge, outbox row and the saved commit
// with its fsync. Target: under 5 ms, and within 1.2 times the same write done by hand with
// the SQLite C API (BM_BareSqliteVisitUpdate). Compare the two from one run, so that both
// meet the same load:
//   tandor_repositories_bench --benchmark_filter='UpdateVisitCommit|BareSqlite'
//     --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include "OpenedStore.h"

#include "persistence/model/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtCore/QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

/** The payload of an outbox row the repository wrote, so that the hand-written row is as large. */
QByteArray repositoryOutboxPayload()
{
    OpenedStore store;
    store.commitVisitEdit();
    const auto newest = store.persistence().context().fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, {}, {{u"localSequence"_s, false}}, 1));
    return newest.first()->payload().value_or(QByteArray());
}

/** A connection and its statements, closed however the benchmark ends. */
class BareConnection
{
public:
    explicit BareConnection(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr)
            != SQLITE_OK)
            fail();
        execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
    }
    ~BareConnection()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    void execute(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK)
            fail();
        m_statements.push_back(statement);
        return statement;
    }
    void runToEnd(sqlite3_stmt *statement)
    {
        while (true) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail();
        }
        sqlite3_reset(statement);
    }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(m_db)); }

    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// The floor of BM_UpdateVisitCommit: the visit's three changed columns and its outbox row
// written by hand into the same store, with statements prepared once, in one WAL commit
// with synchronous=FULL.
void BM_BareSqliteVisitUpdate(benchmark::State &state)
{
    const QByteArray payload = repositoryOutboxPayload();
    const QList<QUuid> &visitIDs = SyntheticStore::shared().visitIDs;
    BareConnection connection(SyntheticStore::shared().path);
    sqlite3_stmt *begin = connection.prepare("BEGIN IMMEDIATE");
    sqlite3_stmt *commit = connection.prepare("COMMIT");
    sqlite3_stmt *update = connection.prepare(
        "UPDATE \"Visit\" SET \"visitNote\" = ?1, \"updatedAt\" = ?2, "
        "\"localVersion\" = \"localVersion\" + 1 WHERE \"id\" = ?3");
    sqlite3_stmt *insert = connection.prepare(
        "INSERT INTO \"PendingMutation\" (\"operationID\", \"entityType\", \"entityID\", "
        "\"operationType\", \"payload\", \"payloadSchemaVersion\", \"localSequence\", "
        "\"enqueuedAt\", \"baseServerRevision\", \"entityLocalVersion\", \"state\", \"origin\", "
        "\"attemptCount\", \"lastAttemptAt\") VALUES (?1, 'visit', ?2, 'update', ?3, 2, ?4, ?5, "
        "NULL, 2, 'pending', 'user', 0, NULL)");
    sqlite3_stmt *highest =
        connection.prepare("SELECT coalesce(max(\"localSequence\"), 0) FROM \"PendingMutation\"");
    sqlite3_step(highest);
    qint64 sequence = sqlite3_column_int64(highest, 0);
    sqlite3_reset(highest);

    qint64 round = 0;
    for (auto _ : state) {
        ++round;
        const QByteArray id = visitIDs[int(round * 7'919 % visitIDs.size())].toRfc4122();
        const QByteArray operationID = QUuid::createUuid().toRfc4122();
        const QByteArray note = "Handrunde " + QByteArray::number(round);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();

        connection.runToEnd(begin);
        sqlite3_bind_text(update, 1, note.constData(), int(note.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, now);
        sqlite3_bind_blob(update, 3, id.constData(), 16, SQLITE_STATIC);
        connection.runToEnd(update);
        sqlite3_bind_blob(insert, 1, operationID.constData(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, id.constData(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, payload.constData(), int(payload.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 4, ++sequence);
        sqlite3_bind_int64(insert, 5, now);
        connection.runToEnd(insert);
        connection.runToEnd(commit);
    }
    state.counters["payloadBytes"] = double(payload.size());
}
BENCHMARK(BM_BareSqliteVisitUpdate)->Unit(benchmark::kMillisecond);

} // namespace
