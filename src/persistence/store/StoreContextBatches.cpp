// The batched relationship reads of StoreContext.

#include "persistence/store/ExactSum.h"
#include "persistence/store/FetchSql.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

// Keeps the input's order and any duplicates. The batched reads of relationships run their objects
// through it first and return early on an empty result, so the code after that may call first()
// and relies on every object still being attached.
QList<StoredObject *> attached(const QList<StoredObject *> &objects)
{
    QList<StoredObject *> result;
    result.reserve(objects.size());
    for (StoredObject *object : objects) {
        if (!object->isDetached())
            result.append(object);
    }
    return result;
}

} // namespace

// `objects` must not be empty, because the entity is taken from the first one. The reference
// returned points into the entity's description, not into a copy.
const InverseRelationship &StoreContext::requireInverse(const QList<StoredObject *> &objects,
                                                        QStringView inverseName) const
{
    checkOpen();
    const EntityDescription &entity = objects.first()->entity();
    for (const StoredObject *object : objects) {
        // Entities are compared by address. The callers key parents by row id alone, and row ids
        // are unique only within one entity of one store: two objects of different entities could
        // both have row id 7 and would take each other's children.
        if (object->m_context != this || &object->entity() != &entity)
            throw StoreError(StoreError::Kind::InvalidRequest,
                             u"batched read over objects of several entities or contexts"_s);
    }
    const int index = entity.inverseRelationshipIndex(inverseName);
    if (index < 0)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no to-many relationship "_s + inverseName);
    return entity.inverseRelationships()[index];
}

// Turns the inverse into the source entity and its to-one relationship, fetches the children
// linked to any of the parents at once, and then hands each child to its parent in memory.
QHash<const StoredObject *, QList<StoredObject *>>
StoreContext::fetchRelated(const QList<StoredObject *> &objects, QStringView inverseName)
{
    QHash<const StoredObject *, QList<StoredObject *>> result;
    const QList<StoredObject *> parents = attached(objects);
    if (parents.isEmpty())
        return result;
    const InverseRelationship &inverse = requireInverse(parents, inverseName);
    const EntityDescription &source = m_schema->entityAt(inverse.sourceEntity);
    const QString &relationship = source.relationships()[inverse.sourceRelationship].name;

    QHash<qint64, const StoredObject *> byRowId;
    for (const StoredObject *parent : parents) {
        byRowId.insert(parent->rowId(), parent);
        // The entry is made before the fetch, so a parent without children still gets an empty
        // list. A parent passed twice simply has its one entry set again.
        result.insert(parent, {});
    }
    // Children are appended in the order of the fetch, whichever parent they belong to: rows 1, 2
    // and 3 linked to A, B and A give A the list 1, 3 and B the list 2.
    const auto children = runFetch(source, Condition::relatedToAny(relationship, parents), {}, 0);
    // A child's link slot holds the row id of its target, so the parent is found without another
    // query.
    for (StoredObject *child : children)
        result[byRowId.value(child->m_links[size_t(inverse.sourceRelationship)])].append(child);
    return result;
}

// Groups the source table by its link column, so each result row is one parent's row id and the
// number of rows that point to it.
QHash<const StoredObject *, qint64> StoreContext::countRelated(const QList<StoredObject *> &objects,
                                                               QStringView inverseName)
{
    QHash<const StoredObject *, qint64> result;
    const QList<StoredObject *> parents = attached(objects);
    if (parents.isEmpty())
        return result;
    const InverseRelationship &inverse = requireInverse(parents, inverseName);
    const EntityDescription &source = m_schema->entityAt(inverse.sourceEntity);
    const QString column =
        SchemaSql::quoted(source.relationships()[inverse.sourceRelationship].name);

    QHash<qint64, const StoredObject *> byRowId;
    for (const StoredObject *parent : parents) {
        byRowId.insert(parent->rowId(), parent);
        // GROUP BY yields no row for a parent without children, so its zero has to be set here.
        result.insert(parent, 0);
    }
    // The counting is done by SQLite from the tables, not from objects. Without the flush, a child
    // linked to another parent in this commit would still be counted under its old one.
    flush();
    // Chunks short enough for inline parameters; no temporary tables needed.
    for (qsizetype start = 0; start < parents.size(); start += FetchSql::inlineListLimit) {
        // A last chunk may be shorter, as mid() stops at the end of the list.
        const FetchSql sql(source,
                           Condition::relatedToAny(source.relationships()[inverse.sourceRelationship].name,
                                                   parents.mid(start, FetchSql::inlineListLimit)));
        auto statement = m_database->prepare(u"SELECT "_s + column + u", count(*) FROM "_s
                                             + SchemaSql::quoted(source.name()) + u" WHERE "_s
                                             + sql.where() + u" GROUP BY "_s + column);
        for (qsizetype i = 0; i < sql.parameters().size(); ++i)
            statement.bind(int(i + 1), sql.parameters()[i]);
        // Assigning rather than adding is right: a parent's children are all counted in the chunk
        // that names it, and a parent repeated in a later chunk gets the same number again instead
        // of double.
        while (statement.step())
            result[byRowId.value(statement.columnInt64(0))] = statement.columnInt64(1);
    }
    return result;
}

// Collects the distinct targets that have no object yet and reads them in chunks by row id.
// Nothing is flushed first, so leaving out targets that are in memory matters for correctness, not
// just for speed.
void StoreContext::prefetchRelated(const QList<StoredObject *> &objects, QStringView relationship)
{
    const QList<StoredObject *> sources = attached(objects);
    if (sources.isEmpty())
        return;
    checkOpen();
    const EntityDescription &entity = sources.first()->entity();
    const int index = entity.relationshipIndex(relationship);
    if (index < 0)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no relationship "_s + relationship);
    const int targetIndex = entity.relationships()[index].targetIndex;
    const auto &loaded = m_objects[size_t(targetIndex)];

    // Targets already in memory may hold unsaved changes and must not be read again.
    QSet<qint64> seen;
    QList<qint64> missing;
    for (const StoredObject *object : sources) {
        // The relationship index was looked up in the first object's entity and would pick an
        // unrelated link slot in an object of another one.
        if (&object->entity() != &entity)
            throw StoreError(StoreError::Kind::InvalidRequest,
                             u"batched read over objects of several entities"_s);
        // A link of 0 means no target. With links 5, 0, 5 and 9, and 9 already in memory, only 5
        // is read.
        const qint64 target = object->m_links[size_t(index)];
        if (target != 0 && !loaded.contains(target) && !seen.contains(target)) {
            seen.insert(target);
            missing.append(target);
        }
    }
    if (missing.isEmpty())
        return;
    const EntityDescription &target = m_schema->entityAt(targetIndex);
    // The text stops at the opening bracket; each chunk adds its own placeholders, such as "?, ?,
    // ?" for three ids, and closes it.
    const QString select = m_sql[size_t(targetIndex)].selectFrom + u" WHERE "_s
        + SchemaSql::quoted(SchemaSql::rowIdColumn) + u" IN ("_s;
    for (qsizetype start = 0; start < missing.size(); start += FetchSql::inlineListLimit) {
        const QList<qint64> chunk = missing.mid(start, FetchSql::inlineListLimit);
        QStringList placeholders(chunk.size(), u"?"_s);
        auto statement = m_database->prepare(select + placeholders.join(u", "_s) + u')');
        for (qsizetype i = 0; i < chunk.size(); ++i)
            statement.bind(int(i + 1), chunk[i]);
        // Called for its effect on the context, so the object returned is not needed here. An id
        // without a row yields no step and is passed over.
        while (statement.step())
            objectFromRow(target, statement);
    }
}

// The condition stands in brackets in the statement, so that an OR inside it cannot let rows
// without a key past the IS NOT NULL test.
QList<StoreContext::GroupSum> StoreContext::sumGrouped(QStringView entityName, const QString &groupBy,
                                                       const QString &summed,
                                                       const Condition &condition)
{
    checkOpen();
    const EntityDescription &entity = requireEntity(entityName);
    const int group = entity.attributeIndex(groupBy);
    const int value = entity.attributeIndex(summed);
    // The index tests come first, so attributes() is never indexed with a negative number.
    if (group < 0 || value < 0 || entity.attributes()[value].type != AttributeType::Int64)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no sum of "_s + summed + u" by "_s + groupBy);
    const FetchSql sql(entity, condition);
    // The statement below is prepared directly and not run through withTemporaryLists(), so a
    // condition that needs such tables would have nothing to read them from.
    if (!sql.temporaryLists().isEmpty())
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": grouped sum over a long list"_s);
    flush();
    const QString key = SchemaSql::quoted(groupBy);
    const QString number = SchemaSql::quoted(summed);
    // SQLite's SUM fails the whole statement on overflow; ExactSum's parts cannot overflow.
    auto statement = m_database->prepare(
        u"SELECT "_s + key + u", SUM("_s + number + u" >> 32), SUM("_s + number
        + u" & 4294967295) FROM "_s + SchemaSql::quoted(entity.name()) + u" WHERE "_s + key
        + u" IS NOT NULL AND ("_s + sql.where() + u") GROUP BY "_s + key);
    for (qsizetype i = 0; i < sql.parameters().size(); ++i)
        statement.bind(int(i + 1), sql.parameters()[i]);
    QList<GroupSum> sums;
    const AttributeType keyType = entity.attributes()[group].type;
    while (statement.step()) {
        ExactSum sum;
        // Each value is split into value >> 32 and its low 32 bits, which are summed apart. For -1
        // the parts are -1 and 4294967295, and -1 * 2^32 + 4294967295 is -1 again. Two values of
        // 2^62 give a high sum of 2^31 and a low sum of 0, which together make 2^63, one past the
        // signed range, so that group has no sum.
        sum.addParts(statement.columnInt64(1), statement.columnInt64(2));
        sums.append({statement.column(0, keyType), sum.value()});
    }
    return sums;
}

// `types` and `columns` are filled in step, so the type at position i belongs to result column i.
// An entity without rows gives an empty list, since GROUP BY then forms no group.
QList<StoreContext::GroupCount> StoreContext::countGrouped(QStringView entityName,
                                                           const QStringList &groupBy)
{
    checkOpen();
    const EntityDescription &entity = requireEntity(entityName);
    std::vector<AttributeType> types;
    QStringList columns;
    for (const QString &name : groupBy) {
        const int index = entity.attributeIndex(name);
        if (index < 0)
            throw StoreError(StoreError::Kind::InvalidRequest,
                             entity.name() + u": no count by "_s + name);
        types.push_back(entity.attributes()[index].type);
        columns.append(SchemaSql::quoted(name));
    }
    // Without a column the statement would begin "SELECT , count(*)", which is not valid SQL.
    if (columns.isEmpty())
        throw StoreError(StoreError::Kind::InvalidRequest, entity.name() + u": count by nothing"_s);
    // Comes after all checks of the request, so a refused one writes nothing.
    flush();
    const QString keys = columns.join(u", "_s);
    auto statement = m_database->prepare(u"SELECT "_s + keys + u", count(*) FROM "_s
                                         + SchemaSql::quoted(entity.name()) + u" GROUP BY "_s + keys);
    QList<GroupCount> groups;
    // The count follows the keys: grouping by two attributes puts them in columns 0 and 1 and the
    // count in column 2.
    const int countColumn = int(types.size());
    while (statement.step()) {
        GroupCount group;
        for (int i = 0; i < countColumn; ++i)
            group.keys.append(statement.column(i, types[size_t(i)]));
        group.count = statement.columnInt64(countColumn);
        groups.append(std::move(group));
    }
    return groups;
}
