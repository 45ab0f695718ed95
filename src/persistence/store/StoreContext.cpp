/*
 * Keeps one object in memory for a stored row and turns changes to such objects into SQLite
 * transactions. A changed object is put on two lists: m_touched holds what the current commit has
 * changed, m_dirty what the database has not been told yet. Fetches, counts and scans first flush
 * the dirty objects into the open transaction, so queries see unsaved changes. save() validates,
 * flushes and commits; rollback() gives the touched objects their saved values back. Calls belong
 * on the thread that made the context.
 */
#include "persistence/store/StoreContext.h"

#include "base/app/Logging.h"
#include "persistence/store/FetchSql.h"
#include "persistence/store/SchemaMigrator.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/StoreError.h"

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

quint64 nextSerial()
{
    // Atomic, so that contexts made on different threads get different numbers. The first one is
    // 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

StoreContext::StoreContext(std::shared_ptr<const StoreSchema> schema, const QString &path,
                           SqliteDatabase::Mode mode)
    : m_schema(std::move(schema)), m_serial(nextSerial()),
      m_database(std::make_unique<SqliteDatabase>(path, mode)),
      m_readOnly(mode != SqliteDatabase::Mode::ReadWrite),
      m_thread(std::this_thread::get_id())
{
    // Runs before anything reads the tables. A read-only context skips it and takes the store as
    // it is.
    if (!m_readOnly)
        SchemaMigrator::prepare(*m_database, *m_schema);
    const qsizetype entities = m_schema->entities().size();
    // These vectors are indexed by EntityDescription::index(). m_sql is filled by position below,
    // so the order of entities() must match those indexes.
    m_objects.resize(size_t(entities));
    // 0 means that the next row id is not known yet; nextRowId() then asks the store.
    m_nextRowIds.assign(size_t(entities), 0);
    m_changeStamps.assign(size_t(entities), 0);
    m_changedRows.resize(size_t(entities));
    for (const EntityDescription &entity : m_schema->entities())
        m_sql.push_back(sqlOf(entity));
}

// The column order set here is row id, attributes, relationships. writeObject() binds in this
// order and objectFromRow() reads in it, so the three must change together. With 3 attributes and
// 2 relationships the insert has 6 placeholders.
StoreContext::EntitySql StoreContext::sqlOf(const EntityDescription &entity)
{
    const QString columns = SchemaSql::selectColumns(entity);
    const QString table = SchemaSql::quoted(entity.name());
    const QStringList placeholders(entity.attributes().size() + entity.relationships().size() + 1,
                                   u"?"_s);
    EntitySql sql;
    sql.selectFrom = u"SELECT "_s + columns + u" FROM "_s + table;
    sql.insert = u"INSERT INTO "_s + table + u" ("_s + columns + u") VALUES ("_s
        + placeholders.join(u", "_s) + u')';
    // byId stays empty for an entity without a UUID attribute called "id"; fetchObject() takes the
    // empty text as a refusal.
    const int id = entity.attributeIndex(u"id");
    if (id >= 0 && entity.attributes()[id].type == AttributeType::Uuid)
        sql.byId = sql.selectFrom + u" WHERE \"id\" = ?1"_s
            + FetchSql::orderBy(entity, {}) + u" LIMIT 1"_s;
    return sql;
}

StoreContext::~StoreContext()
{
    // An exception leaving a destructor would end the program, so a failure is just logged here. A
    // caller that has to know calls close() itself first.
    try {
        close();
    } catch (const StoreError &error) {
        qCWarning(lcPersistence, "Store close failed: %s", error.what());
    }
}

// Unsaved changes are dropped, and a second call does nothing. The rollback comes before the
// database is moved out, because it needs m_database to be set.
void StoreContext::close()
{
    if (!m_database)
        return;
    rollback();
    // Leave no database behind even when closing fails; the store stays as last saved.
    const std::unique_ptr<SqliteDatabase> database = std::move(m_database);
    // The checkpoint of closing syncs the log only when it can copy pages out of it.
    if (std::exchange(m_unsyncedCommits, false))
        database->syncLog();
    database->close();
}

int StoreContext::storedSchemaVersion()
{
    checkOpen();
    return m_database->userVersion();
}

SqliteDatabase &StoreContext::database()
{
    checkOpen();
    return *m_database;
}

// Makes the object with its default values and its final row id at once; the row itself is written
// by the next flush. As the object is not saved yet, a rollback detaches it.
StoredObject *StoreContext::insert(QStringView entityName)
{
    checkWritable();
    const EntityDescription &entity = requireEntity(entityName);
    // A row deleted in this commit keeps its object, and so its row id, until the save,
    // though the store may already count the id as free.
    auto &objects = m_objects[size_t(entity.index())];
    qint64 rowId = nextRowId(entity);
    while (objects.contains(rowId))
        rowId = nextRowId(entity);
    std::unique_ptr<StoredObject> made = entity.makeObject();
    StoredObject *object = made.get();
    object->m_context = this;
    object->m_entity = &entity;
    object->m_rowId = rowId;
    for (const AttributeDescription &attribute : entity.attributes())
        object->m_values.push_back(attribute.defaultValue);
    // A link of 0 means no related object and is written as NULL.
    object->m_links.assign(size_t(entity.relationships().size()), 0);
    // One flag per column, attributes first and then links. They can start as false because an
    // INSERT writes the whole row regardless.
    object->m_unwrittenColumns.assign(object->m_values.size() + object->m_links.size(), false);
    objects.emplace(rowId, std::move(made));
    markDirty(object);
    return object;
}

// Deletes the object and follows the relationships that point at it: a cascading one deletes the
// dependant by calling this method again, another one has its link cleared. The rows go with the
// following flushes, and the deletion can be undone by rollback() until save().
void StoreContext::deleteObject(StoredObject *object)
{
    willChange(object);
    // Dependants are found in the database, so it must hold every link set so far.
    flush();
    markDirty(object);
    // Set before the dependants are visited, so that a cycle of cascades ends: when A and B point
    // at each other, deleting A reaches B, and B then finds A already deleted.
    object->m_deleted = true;
    const EntityDescription &entity = object->entity();
    for (const InverseRelationship &inverse : entity.inverseRelationships()) {
        const EntityDescription &source = m_schema->entityAt(inverse.sourceEntity);
        const RelationshipDescription &relationship = source.relationships()[inverse.sourceRelationship];
        const auto dependants = runFetch(source, Condition::relatedTo(relationship.name, object), {}, 0);
        for (StoredObject *dependant : dependants) {
            // The list was fetched before the loop, so the cascade of an earlier dependant may
            // have deleted this one meanwhile. Changing it again would throw in willChange().
            if (dependant->m_deleted)
                continue;
            if (relationship.deleteRule == DeleteRule::Cascade)
                deleteObject(dependant);
            else
                dependant->setRelated(inverse.sourceRelationship, nullptr);
        }
    }
}

QList<StoredObject *> StoreContext::fetch(const FetchRequest &request)
{
    return runFetch(requireEntity(request.entity), request.condition, request.sortKeys,
                    request.limit);
}

StoredObject *StoreContext::fetchFirst(FetchRequest request)
{
    // The request was passed by value, so the caller's own limit is unchanged.
    request.limit = 1;
    const auto objects = fetch(request);
    return objects.isEmpty() ? nullptr : objects.first();
}

StoredObject *StoreContext::fetchObject(const QString &entityName, const QUuid &id)
{
    // Every write fetches its rows by id, so that statement is written once per entity.
    const EntityDescription &entity = requireEntity(entityName);
    const QString &sql = m_sql[size_t(entity.index())].byId;
    if (sql.isEmpty())
        throw StoreError(StoreError::Kind::InvalidRequest, entity.name() + u": no id"_s);
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    flush();
    auto statement = m_database->prepare(sql);
    statement.bind(1, id);
    // A row whose object is already in memory gives that same object, so pointers to one row
    // compare equal.
    return statement.step() ? objectFromRow(entity, statement) : nullptr;
}

RowScan StoreContext::scan(QStringView entityName, const QStringList &properties)
{
    return scanRows(entityName, properties, nullptr);
}

RowScan StoreContext::scan(QStringView entityName, const QStringList &properties,
                           const QList<qint64> &rowIds)
{
    return scanRows(entityName, properties, &rowIds);
}

// The span leaves out `after` and includes `upTo`, so neighbouring spans such as 0 to 100 and 100
// to 200 meet without reading row 100 twice.
RowScan StoreContext::scan(QStringView entityName, const QStringList &properties, qint64 after,
                           qint64 upTo)
{
    return scanRows(entityName, properties, nullptr, std::pair(after, upTo));
}

// Gives the lowest and highest row id, or none for an empty table, where min() is NULL. As scan()
// leaves out its lower end, bounds of 5 and 9 are covered by scanning after 4 up to 9.
std::optional<std::pair<qint64, qint64>> StoreContext::rowIdBounds(QStringView entityName)
{
    const EntityDescription &entity = requireEntity(entityName);
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    flush();
    // Each its own query: SQLite looks up a lone min() or max() at the table's end, but scans
    // the whole table for both in one.
    const QString from = SchemaSql::quoted(SchemaSql::rowIdColumn) + u") FROM "_s
        + SchemaSql::quoted(entity.name());
    auto statement = m_database->prepare(u"SELECT (SELECT min("_s + from + u"), (SELECT max("_s + from
                                         + u")"_s);
    if (!statement.step() || statement.columnIsNull(0))
        return std::nullopt;
    return std::pair(statement.columnInt64(0), statement.columnInt64(1));
}

// Builds one SELECT in row id order and hands the running statement to the RowScan, which reads
// rows as it is stepped. Result column 0 is the row id and the properties follow from 1, while
// `columns` describes the properties alone. An unknown property throws before anything is flushed.
RowScan StoreContext::scanRows(QStringView entityName, const QStringList &properties,
                               const QList<qint64> *rowIds, std::optional<std::pair<qint64, qint64>> span)
{
    const EntityDescription &entity = requireEntity(entityName);
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    std::vector<RowScan::Column> columns;
    QStringList selected{SchemaSql::quoted(SchemaSql::rowIdColumn)};
    for (const QString &name : properties) {
        if (const int attribute = entity.attributeIndex(name); attribute >= 0) {
            columns.push_back({false, entity.attributes()[attribute].type});
        } else if (entity.relationshipIndex(name) >= 0) {
            // A relationship is stored as the row id of its target, hence the integer type.
            columns.push_back({true, AttributeType::Int64});
        } else {
            throw StoreError(StoreError::Kind::InvalidRequest,
                             entity.name() + u": no property "_s + name);
        }
        selected.append(SchemaSql::quoted(name));
    }
    flush();
    const QString rowIdColumn = SchemaSql::quoted(SchemaSql::rowIdColumn);
    QString sql = u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s
        + SchemaSql::quoted(entity.name());
    // The ids travel as one JSON array, so that the statement's text, and its cache entry,
    // is the same however many rows are asked for.
    if (rowIds)
        sql += u" WHERE "_s + rowIdColumn + u" IN (SELECT value FROM json_each(?1))"_s;
    else if (span)
        sql += u" WHERE "_s + rowIdColumn + u" > ?1 AND "_s + rowIdColumn + u" <= ?2"_s;
    SqliteStatement statement = m_database->prepare(sql + u" ORDER BY "_s + rowIdColumn);
    if (rowIds) {
        QStringList ids;
        ids.reserve(rowIds->size());
        for (const qint64 rowId : *rowIds)
            ids.append(QString::number(rowId));
        // Ids 3 and 7 become "[3,7]". An empty list becomes "[]" and matches no row; an id given
        // twice still yields its row once, since IN tests membership.
        statement.bind(1, u'[' + ids.join(u',') + u']');
    } else if (span) {
        statement.bind(1, span->first);
        statement.bind(2, span->second);
    }
    return RowScan(std::move(statement), std::move(columns));
}

qint64 StoreContext::count(const QString &entity, const Condition &condition)
{
    return runCount(requireEntity(entity), condition);
}

// Takes the write lock before the first change, so that what is read from here on cannot be
// altered by another connection before the save.
void StoreContext::beginCommit()
{
    checkWritable();
    beginTransactionIfNeeded();
}

// Being touched is not enough: a value may have been set and then set back, so the objects
// themselves are asked.
bool StoreContext::hasChanges() const
{
    for (const StoredObject *object : m_touched) {
        if (object->hasChanges())
            return true;
    }
    return false;
}

// Returns false when there was nothing to commit. If validation or a write throws, the changes
// stay in the objects, and the caller can correct them and save again or roll back.
bool StoreContext::save()
{
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    std::vector<StoredObject *> changed;
    for (StoredObject *object : m_touched) {
        if (object->hasChanges())
            changed.push_back(object);
    }
    if (changed.empty()) {
        // Ends a transaction whose writes cancelled out; the store stays as it is.
        rollback();
        return false;
    }
    // Validation of the whole set comes before the COMMIT, so one invalid object keeps the entire
    // commit out. Deleted objects are exempt, as their values will not be stored.
    for (const StoredObject *object : changed) {
        if (object->m_deleted)
            continue;
        if (object->m_saved)
            object->validateForUpdate();
        else
            object->validateForInsert();
    }
    flush();
    try {
        runTransactionStatement(u"COMMIT"_s);
    } catch (const StoreError &) {
        // If SQLite kept the transaction open, the flushed writes still stand and COMMIT can be
        // tried again. If it dropped the transaction, this marks the objects for rewriting.
        recoverIfTransactionLost();
        throw;
    }
    m_transactionOpen = false;
    // A synced commit syncs the log, and with it every commit before it.
    m_unsyncedCommits = m_connectionDurability == Durability::Deferred;
    // One changed object raises its entity's stamp by one and adds one row id to the journal, so
    // the last n entries explain the last n steps of the stamp. changedRowsSince() relies on this
    // pairing. Beyond changedRowsKept the oldest entry goes.
    for (const StoredObject *object : changed) {
        const auto entity = size_t(object->entity().index());
        ++m_changeStamps[entity];
        std::deque<qint64> &journal = m_changedRows[entity];
        journal.push_back(object->rowId());
        if (qsizetype(journal.size()) > changedRowsKept)
            journal.pop_front();
    }
    finishCommit();
    return true;
}

void StoreContext::syncCommits()
{
    checkOpen();
    if (!m_unsyncedCommits)
        return;
    m_database->syncLog();
    // Cleared after the sync has succeeded, so that a failed one is tried again by the next call
    // or by close().
    m_unsyncedCommits = false;
}

qint64 StoreContext::changeStamp(QStringView entity) const
{
    const EntityDescription *described = m_schema->entity(entity);
    return described ? m_changeStamps[size_t(described->index())] : 0;
}

// Lets the stamps go on from given values instead of 0; a list of another length is ignored. The
// journal is not carried over, so in a context that has not saved yet, asking for rows since an
// earlier stamp gives none.
void StoreContext::continueStamps(const std::vector<qint64> &stamps)
{
    if (stamps.size() == m_changeStamps.size())
        m_changeStamps = stamps;
}

// Gives the rows changed after `stamp`, sorted and without repeats. With the stamp now at 13 and
// 10 asked for, the last three journal entries count: 8, 5, 8 become 5, 8. An equal stamp gives an
// empty list, as does an unknown entity.
std::optional<QList<qint64>> StoreContext::changedRowsSince(QStringView entity, qint64 stamp) const
{
    const EntityDescription *described = m_schema->entity(entity);
    if (!described)
        return QList<qint64>();
    const auto index = size_t(described->index());
    const std::deque<qint64> &journal = m_changedRows[index];
    const qint64 steps = m_changeStamps[index] - stamp;
    // Below zero, the stamp is ahead of this context's count; above the journal's size, some of
    // the changes are no longer recorded. Both give no list, which is different from an empty one:
    // the changes are unknown.
    if (steps < 0 || steps > qint64(journal.size()))
        return std::nullopt;
    QList<qint64> rows(journal.end() - steps, journal.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void StoreContext::rollback()
{
    checkOpen();
    // SQLite is asked rather than m_transactionOpen, because it may have ended the transaction by
    // itself after an error, and ROLLBACK would then fail.
    if (m_database->inTransaction())
        runTransactionStatement(u"ROLLBACK"_s);
    m_transactionOpen = false;
    const std::vector<StoredObject *> touched = std::move(m_touched);
    m_touched.clear();
    m_dirty.clear();
    for (StoredObject *object : touched) {
        object->m_touched = false;
        object->m_dirty = false;
        std::fill(object->m_unwrittenColumns.begin(), object->m_unwrittenColumns.end(), false);
        if (!object->m_saved) {
            // Its row id may be beyond what the store now holds; count again from the store.
            m_nextRowIds[size_t(object->entity().index())] = 0;
            detach(object);
            continue;
        }
        // touch() copied these before the first change. An object deleted in this commit comes
        // back the same way, as it is detached only once the commit has succeeded.
        object->m_values = std::move(object->m_savedValues);
        object->m_links = std::move(object->m_savedLinks);
        object->m_savedValues = {};
        object->m_savedLinks = {};
        object->m_deleted = false;
        object->m_inDatabase = true;
    }
}

// Drops unsaved changes and frees the objects, the detached ones included. Pointers handed out
// earlier are invalid after this.
void StoreContext::reset()
{
    rollback();
    for (auto &objects : m_objects)
        objects.clear();
    m_detached.clear();
}

void StoreContext::throwWrongClass(const StoredObject *object)
{
    throw StoreError(StoreError::Kind::InvalidRequest,
                     object->entity().name() + u": object of another class"_s);
}

const EntityDescription &StoreContext::requireEntity(QStringView name) const
{
    checkOpen();
    const EntityDescription *entity = m_schema->entity(name);
    if (!entity)
        throw StoreError(StoreError::Kind::InvalidRequest, u"unknown entity "_s + name);
    return *entity;
}

void StoreContext::checkOpen() const
{
    if (!m_database)
        throw StoreError(StoreError::Kind::Closed, u"store context closed"_s);
}

void StoreContext::checkWritable() const
{
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    if (m_readOnly)
        throw StoreError(StoreError::Kind::ReadOnly, u"store opened read-only"_s);
}

// The check to pass before an object is changed. An object of another context is refused because
// this one would list it without owning it. A detached object no longer stands for a row: its
// deletion was committed or its insertion rolled back.
void StoreContext::willChange(const StoredObject *object)
{
    checkWritable();
    if (object->m_context != this)
        throw StoreError(StoreError::Kind::InvalidRequest, u"object of another context"_s);
    if (object->m_deleted || object->m_detached)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         object->entity().name() + u": object deleted"_s);
}

// Must run before the values change, since it copies them as the state to return to. Later calls
// in the same commit return early, so a half-changed state does not replace that copy. A new
// object has no saved state and gets no copy.
void StoreContext::touch(StoredObject *object)
{
    if (object->m_touched)
        return;
    if (object->m_saved) {
        object->m_savedValues = object->m_values;
        object->m_savedLinks = object->m_links;
    }
    object->m_touched = true;
    m_touched.push_back(object);
}

// Columns count through the attributes and then the relationships: with 3 attributes, the first
// relationship is column 3. A negative column marks none, which suits inserting and deleting.
void StoreContext::markDirty(StoredObject *object, int column)
{
    touch(object);
    if (column >= 0)
        object->m_unwrittenColumns[size_t(column)] = true;
    if (!object->m_dirty) {
        object->m_dirty = true;
        m_dirty.push_back(object);
    }
}

// Writes the pending objects into the transaction, opening one if needed, but does not commit.
// m_dirty is emptied first and filled again if a write fails.
void StoreContext::flush()
{
    if (m_dirty.empty())
        return;
    const std::vector<StoredObject *> pending = std::move(m_dirty);
    m_dirty.clear();
    try {
        beginTransactionIfNeeded();
        for (StoredObject *object : pending) {
            if (!object->m_dirty)
                continue;
            writeObject(object);
            // Cleared after the write, so on an error the failing object and those behind it are
            // still marked and go back on the list.
            object->m_dirty = false;
        }
    } catch (const StoreError &) {
        // What was not written stays pending, so a later flush writes it.
        for (StoredObject *object : pending) {
            if (object->m_dirty)
                m_dirty.push_back(object);
        }
        // Comes after the list is refilled: if the whole transaction is gone, this replaces the
        // list with the touched objects.
        recoverIfTransactionLost();
        throw;
    }
}

// Chooses the statement from two flags: a deleted object needs a DELETE if its row exists, one
// without a row an INSERT, another an UPDATE. An object inserted and deleted between two flushes
// needs no SQL.
void StoreContext::writeObject(StoredObject *object)
{
    const EntityDescription &entity = object->entity();
    if (object->m_deleted) {
        if (object->m_inDatabase) {
            auto statement = m_database->prepare(u"DELETE FROM "_s
                                                 + SchemaSql::quoted(entity.name()) + u" WHERE "_s
                                                 + SchemaSql::quoted(SchemaSql::rowIdColumn)
                                                 + u" = ?1"_s);
            statement.bind(1, object->m_rowId);
            statement.run();
            object->m_inDatabase = false;
        }
        return;
    }

    const size_t attributes = object->m_values.size();
    // Maps a flat column number to its value: with 3 attributes, column 4 is m_links[1]. A link of
    // 0 becomes NULL.
    const auto columnValue = [&](size_t column) {
        if (column < attributes)
            return object->m_values[column];
        const qint64 link = object->m_links[column - attributes];
        return link == 0 ? StoreValue() : StoreValue(link);
    };
    const auto columnName = [&](size_t column) {
        return column < attributes
            ? entity.attributes()[qsizetype(column)].name
            : entity.relationships()[qsizetype(column - attributes)].name;
    };
    std::vector<bool> &unwritten = object->m_unwrittenColumns;

    if (!object->m_inDatabase) {
        auto statement = m_database->prepare(m_sql[size_t(entity.index())].insert);
        // The row id takes parameter 1, so column 0 goes to parameter 2.
        statement.bind(1, object->m_rowId);
        for (size_t column = 0; column < unwritten.size(); ++column)
            statement.bind(int(column + 2), columnValue(column));
        statement.run();
        object->m_inDatabase = true;
    } else {
        // Only the columns written since the last flush: indexes over the others stay untouched.
        QString sql = u"UPDATE "_s + SchemaSql::quoted(entity.name()) + u" SET "_s;
        // The length of the bare prefix shows whether a column has been added yet, both for
        // placing commas and for noticing that there is nothing to write.
        const qsizetype noneYet = sql.size();
        for (size_t column = 0; column < unwritten.size(); ++column) {
            if (!unwritten[column])
                continue;
            if (sql.size() > noneYet)
                sql += u", "_s;
            sql += SchemaSql::quoted(columnName(column)) + u" = ?"_s;
        }
        if (sql.size() == noneYet)
            return;
        sql += u" WHERE "_s + SchemaSql::quoted(SchemaSql::rowIdColumn) + u" = ?"_s;
        auto statement = m_database->prepare(sql);
        int parameter = 1;
        // Goes through the flags in the same order as the loop that built the text, so values meet
        // their placeholders. With columns 0 and 2 unwritten, they are parameters 1 and 2, and the
        // row id is 3.
        for (size_t column = 0; column < unwritten.size(); ++column) {
            if (unwritten[column])
                statement.bind(parameter++, columnValue(column));
        }
        statement.bind(parameter, object->m_rowId);
        statement.run();
    }
    // Reached after a successful write; an exception leaves the flags set for the next attempt.
    std::fill(unwritten.begin(), unwritten.end(), false);
}

void StoreContext::beginTransactionIfNeeded()
{
    if (m_transactionOpen)
        return;
    // Set only here, outside a transaction, so that every commit runs with what was asked
    // when it began, whatever happened to the one before.
    if (m_connectionDurability != m_durability) {
        m_database->setSyncsEveryCommit(m_durability == Durability::EveryCommit);
        m_connectionDurability = m_durability;
    }
    // IMMEDIATE takes the write lock now, so a store that another connection is writing to is
    // noticed here and not halfway through the writes.
    runTransactionStatement(u"BEGIN IMMEDIATE"_s);
    m_transactionOpen = true;
}

void StoreContext::runTransactionStatement(const QString &sql)
{
    m_database->prepare(sql).run();
}

// Called after a failed write or COMMIT. While SQLite still has the transaction, the earlier
// writes stand and nothing needs repeating.
void StoreContext::recoverIfTransactionLost()
{
    if (!m_transactionOpen || m_database->inTransaction())
        return;
    // SQLite rolled the transaction back by itself (a failed COMMIT, a full disk). The
    // objects still hold the commit's changes; mark them all for writing again.
    m_transactionOpen = false;
    m_dirty.clear();
    for (StoredObject *object : m_touched) {
        // The rollback removed the rows of new objects and restored those of saved ones, so the
        // former are inserted again and the latter updated or deleted.
        object->m_inDatabase = object->m_saved;
        object->m_dirty = true;
        std::fill(object->m_unwrittenColumns.begin(), object->m_unwrittenColumns.end(), true);
        m_dirty.push_back(object);
    }
}

// Makes the current values the saved state by dropping the copies kept for rollback. Deleted
// objects leave the map here, which frees their row ids for insert().
void StoreContext::finishCommit()
{
    const std::vector<StoredObject *> touched = std::move(m_touched);
    m_touched.clear();
    for (StoredObject *object : touched) {
        object->m_touched = false;
        if (object->m_deleted) {
            detach(object);
            continue;
        }
        object->m_saved = true;
        object->m_savedValues = {};
        object->m_savedLinks = {};
    }
}

void StoreContext::detach(StoredObject *object)
{
    object->m_detached = true;
    object->m_inDatabase = false;
    auto &objects = m_objects[size_t(object->entity().index())];
    // The pointer is compared as well as the id, so that a different object under the same row id
    // stays in place.
    const auto found = objects.find(object->m_rowId);
    if (found != objects.end() && found->second.get() == object) {
        // Kept alive for callers that still hold it; its row id may be reused.
        m_detached.push_back(std::move(found->second));
        objects.erase(found);
    }
}

// Asks the store once and then counts in memory: with a maximum of 41 it returns 42, then 43
// without a query. An empty table starts at 1, which leaves 0 free to mean no link. rollback()
// sets the counter back to unknown.
qint64 StoreContext::nextRowId(const EntityDescription &entity)
{
    qint64 &next = m_nextRowIds[size_t(entity.index())];
    if (next == 0) {
        auto statement = m_database->prepare(u"SELECT coalesce(max("_s
                                              + SchemaSql::quoted(SchemaSql::rowIdColumn)
                                              + u"), 0) FROM "_s + SchemaSql::quoted(entity.name()));
        statement.step();
        // Unknown only while the entity has no new objects, so the store's maximum is all.
        next = statement.columnInt64(0) + 1;
    }
    return next++;
}

// The row must come from a selectFrom statement, with the row id in column 0. If the object is
// already in memory it is returned as it is and the rest of the row is ignored, so unsaved changes
// are not overwritten.
StoredObject *StoreContext::objectFromRow(const EntityDescription &entity, const SqliteStatement &row)
{
    const qint64 rowId = row.columnInt64(0);
    auto &objects = m_objects[size_t(entity.index())];
    if (const auto found = objects.find(rowId); found != objects.end())
        return found->second.get();

    std::unique_ptr<StoredObject> made = entity.makeObject();
    StoredObject *object = made.get();
    object->m_context = this;
    object->m_entity = &entity;
    object->m_rowId = rowId;
    int column = 1;
    for (const AttributeDescription &attribute : entity.attributes())
        object->m_values.push_back(row.column(column++, attribute.type));
    for (qsizetype i = 0; i < entity.relationships().size(); ++i, ++column)
        object->m_links.push_back(row.columnIsNull(column) ? 0 : row.columnInt64(column));
    object->m_unwrittenColumns.assign(object->m_values.size() + object->m_links.size(), false);
    object->m_saved = true;
    object->m_inDatabase = true;
    objects.emplace(rowId, std::move(made));
    return object;
}

// Finds an object by row id, without a query if it is in memory. An object deleted in this commit
// is still found, as it stays in the map until the save.
StoredObject *StoreContext::loadObject(int entityIndex, qint64 rowId)
{
    checkOpen();
    auto &objects = m_objects[size_t(entityIndex)];
    if (const auto found = objects.find(rowId); found != objects.end())
        return found->second.get();
    // Not in memory means not touched in this commit, so the stored row is current.
    const EntityDescription &entity = m_schema->entityAt(entityIndex);
    auto statement = m_database->prepare(m_sql[size_t(entityIndex)].selectFrom + u" WHERE "_s
                                         + SchemaSql::quoted(SchemaSql::rowIdColumn) + u" = ?1"_s);
    statement.bind(1, rowId);
    return statement.step() ? objectFromRow(entity, statement) : nullptr;
}

// Puts each list into a temporary table, calls `run` and empties the tables again. `run` has to
// finish its statement before it returns, because the tables are cleared and the savepoint
// released straight after; both callers keep the statement local to their lambda.
template <typename Run>
auto StoreContext::withTemporaryLists(const QList<QList<StoreValue>> &lists, Run run)
    -> decltype(run())
{
    if (lists.isEmpty())
        return run();
    // Outside a commit the list tables get a transaction of their own, so that filling them
    // is one write of the in-memory temporary database rather than one per value.
    const bool ownTransaction = !m_database->inTransaction();
    // Outside a transaction a SAVEPOINT opens one, and its RELEASE commits it. m_transactionOpen
    // is not involved, as this is no commit of the context.
    if (ownTransaction)
        m_database->execute(u"SAVEPOINT in_lists"_s);
    try {
        for (qsizetype i = 0; i < lists.size(); ++i) {
            const QString table = FetchSql::temporaryTable(i);
            m_database->execute(u"CREATE TABLE IF NOT EXISTS "_s + table + u" (v)"_s);
            // The table outlasts the call, and a failure inside a commit can leave rows in it, so
            // it is emptied before filling too.
            m_database->execute(u"DELETE FROM "_s + table);
            auto insert = m_database->prepare(u"INSERT INTO "_s + table + u" (v) VALUES (?1)"_s);
            for (const StoreValue &value : lists[i]) {
                insert.bind(1, value);
                insert.run();
                // Without this the next bind would be refused, since the statement has already
                // been stepped.
                insert.reset();
            }
        }
        auto result = run();
        for (qsizetype i = 0; i < lists.size(); ++i)
            m_database->execute(u"DELETE FROM "_s + FetchSql::temporaryTable(i));
        if (ownTransaction)
            m_database->execute(u"RELEASE in_lists"_s);
        return result;
    } catch (const StoreError &) {
        // If SQLite has already ended the transaction, the savepoint is gone too. ROLLBACK TO
        // undoes the work but keeps the savepoint, hence the RELEASE after it.
        if (ownTransaction && m_database->inTransaction())
            m_database->execute(u"ROLLBACK TO in_lists; RELEASE in_lists"_s);
        throw;
    }
}

// Selects whole rows, so new objects come complete. A limit of 0 or less means no limit.
QList<StoredObject *> StoreContext::runFetch(const EntityDescription &entity,
                                             const Condition &condition,
                                             const QList<SortKey> &sortKeys, qint64 limit)
{
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    flush();
    const FetchSql sql(entity, condition);
    // In one piece: the column list makes the text long, and growing it copied it again.
    const QString text = m_sql[size_t(entity.index())].selectFrom + u" WHERE "_s + sql.where()
        + FetchSql::orderBy(entity, sortKeys)
        + (limit > 0 ? u" LIMIT "_s + QString::number(limit) : QString());
    return runSelect(entity, text, sql);
}

// Walks the index of the sort key in order and stops after `limit` matching ids, then reads whole
// rows for those ids alone. With 10000 matches and a limit of 20, full rows are read for 20. It
// needs one sort key with an index on exactly that column; INDEXED BY makes SQLite fail rather
// than choose another.
QList<StoredObject *> StoreContext::fetchAlongIndex(const FetchRequest &request)
{
    const EntityDescription &entity = requireEntity(request.entity);
    const bool indexed = request.sortKeys.size() == 1
        && std::any_of(entity.indexes().cbegin(), entity.indexes().cend(), [&](const IndexDescription &index) {
               return index.columns == QStringList{request.sortKeys.first().attribute};
           });
    if (!indexed || request.limit <= 0)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no index and limit to fetch along"_s);
    checkOpen();
    Q_ASSERT(std::this_thread::get_id() == m_thread);
    flush();
    const FetchSql sql(entity, request.condition);
    const QString table = SchemaSql::quoted(entity.name());
    const QString rowId = SchemaSql::quoted(SchemaSql::rowIdColumn);
    // Used twice: inside, it decides which rows fall within the limit; outside, it sorts them
    // again, because IN does not keep the order of its list.
    const QString order = FetchSql::orderBy(entity, request.sortKeys);
    const QString index = SchemaSql::quoted(SchemaSql::indexName(entity, {request.sortKeys.first().attribute}));
    // Both inner selects read indexes only; the condition's own index, if any, finds the ids.
    const QString text = m_sql[size_t(entity.index())].selectFrom + u" WHERE "_s + rowId + u" IN (SELECT "_s
        + rowId + u" FROM "_s + table + u" INDEXED BY "_s + index + u" WHERE "_s + rowId + u" IN (SELECT "_s
        + rowId + u" FROM "_s + table + u" WHERE "_s + sql.where() + u')' + order + u" LIMIT "_s
        + QString::number(request.limit) + u')' + order;
    return runSelect(entity, text, sql);
}

QList<StoredObject *> StoreContext::runSelect(const EntityDescription &entity, const QString &text,
                                              const FetchSql &sql)
{
    return withTemporaryLists(sql.temporaryLists(), [&] {
        // Prepared inside the lambda because the text may name the temporary tables, which must
        // exist before SQLite can compile it.
        auto statement = m_database->prepare(text);
        for (qsizetype i = 0; i < sql.parameters().size(); ++i)
            statement.bind(int(i + 1), sql.parameters()[i]);
        QList<StoredObject *> objects;
        while (statement.step())
            objects.append(objectFromRow(entity, statement));
        return objects;
    });
}

// Counts in the database without making objects. The flush before it lets unsaved inserts, changes
// and deletions count.
qint64 StoreContext::runCount(const EntityDescription &entity, const Condition &condition)
{
    checkOpen();
    flush();
    const FetchSql sql(entity, condition);
    const QString text = u"SELECT count(*) FROM "_s + SchemaSql::quoted(entity.name())
        + u" WHERE "_s + sql.where();
    return withTemporaryLists(sql.temporaryLists(), [&] {
        auto statement = m_database->prepare(text);
        for (qsizetype i = 0; i < sql.parameters().size(); ++i)
            statement.bind(int(i + 1), sql.parameters()[i]);
        // count(*) yields one row even for an empty table, so the result of the step needs no
        // check.
        statement.step();
        return statement.columnInt64(0);
    });
}
