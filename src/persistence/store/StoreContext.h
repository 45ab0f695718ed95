#pragma once

#include "persistence/store/FetchRequest.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoredObject.h"
#include "persistence/store/StoreSchema.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class FetchSql;

/**
 * The one store context, used on the main thread only. It opens the store (creating or
 * upgrading it to the schema's version), keeps one object per row, and collects the changes
 * of one commit: from the first write on it keeps a SQLite transaction open and writes into
 * it before every read, so reads inside a commit see the commit's own inserts, changes and
 * deletions. save() checks every changed object and COMMITs; rollback() ROLLBACKs and gives
 * every touched object back its saved state.
 *
 * All failures are thrown as StoreError, or as the error of an object's save-time check.
 */
class StoreContext
{
public:
    /**
     * Opens the store at `path` (SqliteDatabase::inMemoryPath for a private in-memory store).
     * Read-write opening creates or upgrades the store; read-only opening neither writes nor
     * checks the schema, so that a check can read a store of any version.
     */
    StoreContext(std::shared_ptr<const StoreSchema> schema, const QString &path,
                 SqliteDatabase::Mode mode = SqliteDatabase::Mode::ReadWrite);
    ~StoreContext();
    StoreContext(const StoreContext &) = delete;
    StoreContext &operator=(const StoreContext &) = delete;

    /** Discards unsaved changes and closes the store (checkpointing its WAL). Idempotent. */
    void close();
    bool isClosed() const { return !m_database; }
    /**
     * Makes the calling thread the one that uses the context from now on; the thread that used
     * it so far (which opened it, say, on the pool) must no longer touch it.
     */
    void moveToCurrentThread() { m_thread = std::this_thread::get_id(); }
    bool isReadOnly() const { return m_readOnly; }
    const StoreSchema &schema() const { return *m_schema; }
    /** The schema version the store carries (for checks on read-only stores). */
    int storedSchemaVersion();
    /** The connection, for schema-level helpers and fault injection in tests. */
    SqliteDatabase &database();

    /** A new object with the entity's default values. */
    StoredObject *insert(QStringView entity);
    /** Null when the entity's objects are not of class T. */
    template <typename T>
    T *insert(QStringView entity)
    {
        return dynamic_cast<T *>(insert(entity));
    }
    /** Deletes the object and, by the declared rules, cascades to or unlinks its dependants. */
    void deleteObject(StoredObject *object);

    QList<StoredObject *> fetch(const FetchRequest &request);
    /** Throws StoreError(InvalidRequest) when an object is not of class T. */
    template <typename T>
    QList<T *> fetch(const FetchRequest &request)
    {
        return requireClasses<T>(fetch(request));
    }
    /**
     * fetch() of a request with a limit and one sort key that has an index of its own: the rows
     * meeting the condition are found as row ids and the first of them taken along that index,
     * so only the rows returned are read whole. For a condition that many large rows meet,
     * which fetch() sorts with all their columns. Throws StoreError(InvalidRequest) without
     * such an index or a limit.
     */
    QList<StoredObject *> fetchAlongIndex(const FetchRequest &request);
    template <typename T>
    QList<T *> fetchAlongIndex(const FetchRequest &request)
    {
        return requireClasses<T>(fetchAlongIndex(request));
    }
    /** The first object of the request, or null. */
    StoredObject *fetchFirst(FetchRequest request);
    /**
     * The object of the entity whose "id" attribute is `id`, or null; the current commit's
     * inserts count, its deletions do not. Throws StoreError(InvalidRequest) for an entity
     * without "id".
     */
    StoredObject *fetchObject(const QString &entity, const QUuid &id);
    /** Throws StoreError(InvalidRequest) when the object is not of class T. */
    template <typename T>
    T *fetchObject(const QString &entity, const QUuid &id)
    {
        StoredObject *object = fetchObject(entity, id);
        return object ? requireClass<T>(object) : nullptr;
    }
    /**
     * Every row of the entity with the named attributes and to-one relationships, in row
     * order, read without making objects; the current commit's changes count. Objects already
     * in memory are neither used nor changed. Throws StoreError(InvalidRequest) for an unknown
     * name.
     */
    RowScan scan(QStringView entity, const QStringList &properties);
    /** The same of the rows with these row ids only; ids without a row are skipped. */
    RowScan scan(QStringView entity, const QStringList &properties, const QList<qint64> &rowIds);
    /** The same of the rows whose row id is above `after` and at most `upTo`: a table in parts. */
    RowScan scan(QStringView entity, const QStringList &properties, qint64 after, qint64 upTo);
    /** The lowest and the highest row id of the entity's rows; none while it has none. */
    std::optional<std::pair<qint64, qint64>> rowIdBounds(QStringView entity);
    /** Counts in the store without loading rows. */
    qint64 count(const QString &entity, const Condition &condition = {});

    /** One group of sumGrouped(). */
    struct GroupSum
    {
        StoreValue key;
        /** Absent when the sum leaves the signed 64-bit range. */
        std::optional<qint64> sum;
    };
    /**
     * Per distinct value of the attribute `groupBy` (rows without one are skipped), the sum of
     * the Int64 attribute `summed` over the rows meeting the condition, added up in the store
     * without loading rows; the current commit's changes count. Conditions whose lists need a
     * temporary table are refused with StoreError(InvalidRequest). Meant for the rows of a few
     * groups found through an index: grouping a whole large table sorts it on disk, where a
     * row scan summed in memory is several times faster.
     */
    QList<GroupSum> sumGrouped(QStringView entity, const QString &groupBy, const QString &summed,
                               const Condition &condition = {});
    /** One group of countGrouped(): the attributes' values (null for NULL) and its row count. */
    struct GroupCount
    {
        QList<StoreValue> keys;
        qint64 count = 0;
    };
    /**
     * The number of rows per distinct combination of the attributes `groupBy`, NULL being a
     * value of its own, counted in the store without loading rows; the current commit's
     * changes count. Groups come in no particular order.
     */
    QList<GroupCount> countGrouped(QStringView entity, const QStringList &groupBy);

    // Batched reads of relationships, so that mapping many rows costs a few queries, not one
    // per row. The objects must all be of one entity; detached ones are skipped.

    /**
     * The objects of the to-many relationship `inverseName` of every object, in one fetch.
     * Every object that is not detached has an entry; each list is in row order.
     */
    QHash<const StoredObject *, QList<StoredObject *>>
    fetchRelated(const QList<StoredObject *> &objects, QStringView inverseName);
    /** The sizes of those lists, counted in one query without loading rows. */
    QHash<const StoredObject *, qint64> countRelated(const QList<StoredObject *> &objects,
                                                     QStringView inverseName);
    /** Loads the targets of a to-one relationship in one fetch, so related() finds them in memory. */
    void prefetchRelated(const QList<StoredObject *> &objects, QStringView relationship);
    template <typename T>
    static QList<StoredObject *> asStored(const QList<T *> &objects)
    {
        return QList<StoredObject *>(objects.begin(), objects.end());
    }

    /**
     * A number that grows with every save that changed rows of the entity (0 for an unknown
     * one): what was read of a few entities stays right while their numbers stay.
     */
    qint64 changeStamp(QStringView entity) const;
    /**
     * The row ids, ascending and each once, of the entity's rows that saves inserted, changed
     * or deleted since its changeStamp() was `stamp`; none when that is too long ago to be
     * known, so that the caller reads the entity afresh.
     */
    std::optional<QList<qint64>> changedRowsSince(QStringView entity, qint64 stamp) const;
    /** How many changed rows of an entity changedRowsSince() can tell. */
    static constexpr qsizetype changedRowsKept = 4096;
    /** Every entity's changeStamp(), for a read on another connection (continueStamps()). */
    const std::vector<qint64> &changeStamps() const { return m_changeStamps; }
    /**
     * On a reading connection before its first read: its stamps go on from those of the
     * connection that writes, taken before this one's snapshot began, so that what is kept from
     * a read here can be brought up to date there from the rows changed since.
     */
    void continueStamps(const std::vector<qint64> &stamps);
    /**
     * A number no other context of the process has had, so that what is kept of a context's
     * rows along with its change stamps is not taken for another one's.
     */
    quint64 serial() const { return m_serial; }

    /**
     * Opens the write transaction now instead of at the first write, so that the reads of a
     * commit share one snapshot (and one lock) with its writes. save() or rollback() ends it.
     * Does nothing while one is open.
     */
    void beginCommit();

    /** When a commit's save() may return. */
    enum class Durability {
        /** Once the commit is on the disk. */
        EveryCommit,
        /**
         * Once the commit is in the file system: the store stays whole, but a power cut may
         * lose the last such commits until syncCommits() or a later EveryCommit save. Only for
         * commits the program redoes by itself when they are lost.
         */
        Deferred,
    };
    /** For the commits that begin from now on. */
    void setDurability(Durability durability) { m_durability = durability; }
    Durability durability() const { return m_durability; }
    /** Whether a Deferred commit may still be lost to a power cut. */
    bool hasUnsyncedCommits() const { return m_unsyncedCommits; }
    /** Puts every commit so far on the disk, with one sync when a Deferred one waits. */
    void syncCommits();

    /** Whether any object differs from its saved state. */
    bool hasChanges() const;
    /**
     * Checks every inserted and changed object, writes and commits. Gives false and writes
     * nothing when nothing differs from the saved state. On failure nothing is written and
     * the context keeps its changes; rollback() discards them.
     */
    bool save();
    /** Discards every change since the last save; deleted objects come back. */
    void rollback();
    /** rollback(), then forgets every object: pointers handed out before become invalid. */
    void reset();

private:
    friend class StoredObject;

    template <typename T>
    static T *requireClass(StoredObject *object)
    {
        T *typed = dynamic_cast<T *>(object);
        if (!typed)
            throwWrongClass(object);
        return typed;
    }
    template <typename T>
    static QList<T *> requireClasses(const QList<StoredObject *> &objects)
    {
        QList<T *> typed;
        typed.reserve(objects.size());
        for (StoredObject *object : objects)
            typed.append(requireClass<T>(object));
        return typed;
    }
    [[noreturn]] static void throwWrongClass(const StoredObject *object);

    const EntityDescription &requireEntity(QStringView name) const;
    /** The inverse of `objects`' entity with the source entity and relationship it mirrors. */
    const InverseRelationship &requireInverse(const QList<StoredObject *> &objects,
                                              QStringView inverseName) const;
    /** scan() of every row, of the rows with the given ids or of those in a span of row ids. */
    RowScan scanRows(QStringView entity, const QStringList &properties, const QList<qint64> *rowIds,
                     std::optional<std::pair<qint64, qint64>> span = std::nullopt);
    void checkOpen() const;
    void checkWritable() const;
    void willChange(const StoredObject *object);
    void touch(StoredObject *object);
    /** `column` counts attributes, then relationships; -1 for inserts and deletions. */
    void markDirty(StoredObject *object, int column = -1);

    void flush();
    void writeObject(StoredObject *object);
    void beginTransactionIfNeeded();
    /** BEGIN, COMMIT and ROLLBACK come from the statement cache: one of each per commit. */
    void runTransactionStatement(const QString &sql);
    void recoverIfTransactionLost();
    void finishCommit();
    void detach(StoredObject *object);

    qint64 nextRowId(const EntityDescription &entity);
    StoredObject *objectFromRow(const EntityDescription &entity, const SqliteStatement &row);
    StoredObject *loadObject(int entityIndex, qint64 rowId);
    QList<StoredObject *> runFetch(const EntityDescription &entity, const Condition &condition,
                                   const QList<SortKey> &sortKeys, qint64 limit);
    QList<StoredObject *> runSelect(const EntityDescription &entity, const QString &text,
                                    const FetchSql &sql);
    qint64 runCount(const EntityDescription &entity, const Condition &condition);
    template <typename Run>
    auto withTemporaryLists(const QList<QList<StoreValue>> &lists, Run run) -> decltype(run());

    std::shared_ptr<const StoreSchema> m_schema;
    quint64 m_serial = 0;
    std::unique_ptr<SqliteDatabase> m_database;
    bool m_readOnly = false;
    bool m_transactionOpen = false;
    Durability m_durability = Durability::EveryCommit;
    /** What the connection was last set to; applied before a transaction begins. */
    Durability m_connectionDurability = Durability::EveryCommit;
    bool m_unsyncedCommits = false;
    std::thread::id m_thread;
    std::vector<std::unordered_map<qint64, std::unique_ptr<StoredObject>>> m_objects;
    std::vector<std::unique_ptr<StoredObject>> m_detached;
    std::vector<StoredObject *> m_touched;
    std::vector<StoredObject *> m_dirty;
    std::vector<qint64> m_nextRowIds; // 0 while unknown
    std::vector<qint64> m_changeStamps;
    /** Per entity the row ids of the last changes, one per step of its change stamp. */
    std::vector<std::deque<qint64>> m_changedRows;
    /** The statements every commit runs, written once per entity. */
    struct EntitySql
    {
        /** "SELECT <every column> FROM <table>". */
        QString selectFrom;
        QString insert;
        /** The fetch by "id"; empty for an entity without it. */
        QString byId;
    };
    static EntitySql sqlOf(const EntityDescription &entity);
    std::vector<EntitySql> m_sql;
};
