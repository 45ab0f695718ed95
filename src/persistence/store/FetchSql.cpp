/*
 * Turns a tree of conditions into the text of a WHERE clause and collects the values it compares
 * with. The constructor walks the tree once through render, which calls itself for nested
 * conditions; names are checked against the entity and quoted, while values go into a parameter
 * list and appear in the text only as numbered placeholders. Text, parameters and long lists
 * therefore belong together and come from the same object. A request that does not fit the entity
 * throws a StoreError. Ordering is built separately by a static method and takes no parameters.
 */
#include "persistence/store/FetchSql.h"

#include "persistence/store/EntityDescription.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/StoredObject.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void invalid(const EntityDescription &entity, const QString &detail)
{
    throw StoreError(StoreError::Kind::InvalidRequest, entity.name() + u": "_s + detail);
}

// The parentheses keep a nested OR whole inside an AND, which binds tighter in SQL. `empty` is the
// neutral result: an AND of nothing matches every row, an OR of nothing matches none.
QString joined(const QStringList &parts, QLatin1StringView separator, QLatin1StringView empty)
{
    if (parts.isEmpty())
        return empty;
    return u'(' + parts.join(separator) + u')';
}

} // namespace

FetchSql::FetchSql(const EntityDescription &entity, const Condition &condition) : m_entity(entity)
{
    // Rendered in the body, not in the initializer list: m_where is declared before the lists that
    // render appends to, so they would not be constructed yet.
    m_where = render(condition);
}

QString FetchSql::render(const Condition &condition)
{
    using Kind = Condition::Kind;
    // Only for kinds that carry a value, as first() needs a list that is not empty.
    const auto single = [&]() -> const StoreValue & {
        return condition.values().first();
    };
    switch (condition.kind()) {
    case Kind::All:
        return u"1"_s;
    case Kind::Equals:
        if (single().isNull())
            return column(condition, true) + u" IS NULL"_s;
        return attributeColumn(condition, single()) + u" = "_s + parameter(single());
    case Kind::NotEquals:
        if (single().isNull())
            return column(condition, true) + u" IS NOT NULL"_s;
        // IS NOT also matches rows where the column is NULL; with <> the comparison would give
        // NULL and those rows would be left out.
        return attributeColumn(condition, single()) + u" IS NOT "_s + parameter(single());
    case Kind::Less:
    case Kind::LessOrEqual:
    case Kind::Greater:
    case Kind::GreaterOrEqual: {
        // In SQL such a comparison gives NULL and would silently match nothing, so it is refused.
        if (single().isNull())
            invalid(m_entity, u"ordering comparison with null on "_s + condition.property());
        // Indexed by the distance from Less, so Condition::Kind must declare these four in this
        // order without gaps: Greater, two after Less, picks ">".
        static const QLatin1StringView operators[] = {"<"_L1, "<="_L1, ">"_L1, ">="_L1};
        const auto op = operators[int(condition.kind()) - int(Kind::Less)];
        return attributeColumn(condition, single()) + u' ' + op + u' ' + parameter(single());
    }
    case Kind::In: {
        QString name;
        for (const StoreValue &value : condition.values()) {
            if (value.isNull())
                invalid(m_entity, u"null in IN list of "_s + condition.property());
            // Each value's type is checked, though the name comes out the same each time. An empty
            // list leaves the name empty, and inList then does not use it.
            name = attributeColumn(condition, value);
        }
        return inList(name, condition.values());
    }
    case Kind::BeginsWith: {
        const QString name = attributeColumn(condition, single());
        // The index is valid here, since attributeColumn has already thrown for an unknown name.
        if (m_entity.attributes()[m_entity.attributeIndex(condition.property())].type
            != AttributeType::Text)
            invalid(m_entity, u"prefix match on a non-text attribute"_s);
        const QString like = name + u" LIKE "_s
            + parameter(escapedLikePrefix(*single().toText())) + u" ESCAPE '\\'"_s;
        if (condition.caseSensitivity() == Qt::CaseInsensitive)
            return like;
        // LIKE folds ASCII case; the exact comparison keeps the prefix case-sensitive.
        return u'(' + like + u" AND substr("_s + name + u", 1, length("_s + parameter(single())
            + u")) = "_s + parameter(single()) + u')';
    }
    case Kind::IsNull:
        return column(condition, true) + u" IS NULL"_s;
    case Kind::IsNotNull:
        return column(condition, true) + u" IS NOT NULL"_s;
    case Kind::RelatedTo: {
        const int index = m_entity.relationshipIndex(condition.property());
        if (index < 0)
            invalid(m_entity, u"no relationship "_s + condition.property());
        const StoredObject *object = condition.object();
        // A row id does not tell which entity it belongs to, so an object of another entity could
        // match unrelated rows.
        if (object->entity().index() != m_entity.relationships()[index].targetIndex)
            invalid(m_entity, condition.property() + u" cannot point at "_s + object->entity().name());
        return SchemaSql::quoted(condition.property()) + u" = "_s + parameter(object->rowId());
    }
    case Kind::RelatedToAny: {
        const int index = m_entity.relationshipIndex(condition.property());
        if (index < 0)
            invalid(m_entity, u"no relationship "_s + condition.property());
        const StoredObject *object = condition.object();
        // The entity can only be checked when the condition carries an object; the ids to compare
        // with come from values().
        if (object && object->entity().index() != m_entity.relationships()[index].targetIndex)
            invalid(m_entity, condition.property() + u" cannot point at "_s + object->entity().name());
        return inList(SchemaSql::quoted(condition.property()), condition.values());
    }
    case Kind::And:
    case Kind::Or: {
        QStringList parts;
        for (const Condition &child : condition.children())
            parts.append(render(child));
        return condition.kind() == Kind::And ? joined(parts, " AND "_L1, "1"_L1)
                                             : joined(parts, " OR "_L1, "0"_L1);
    }
    case Kind::Not:
        // NULL (an absent value compared) counts as not matching, so its negation matches.
        return u"NOT coalesce("_s + render(condition.children().first()) + u", 0)"_s;
    }
    return u"0"_s;
}

QString FetchSql::inList(const QString &column, const QList<StoreValue> &values)
{
    if (values.isEmpty())
        return u"0"_s;
    if (values.size() > inlineListLimit) {
        // The list's position numbers its table: the first long list is read from _in_0. A list of
        // exactly 500 values still goes inline.
        m_temporaryLists.append(values);
        return column + u" IN (SELECT v FROM "_s + temporaryTable(m_temporaryLists.size() - 1) + u')';
    }
    QStringList placeholders;
    for (const StoreValue &value : values)
        placeholders.append(parameter(value));
    return column + u" IN ("_s + placeholders.join(u", "_s) + u')';
}

QString FetchSql::column(const Condition &condition, bool relationshipAllowed) const
{
    // A relationship passes only where the caller allows it, which the null tests do: they compare
    // with no value, so there is no type to match.
    const QString &name = condition.property();
    if (m_entity.attributeIndex(name) < 0
        && !(relationshipAllowed && m_entity.relationshipIndex(name) >= 0))
        invalid(m_entity, u"no attribute "_s + name);
    return SchemaSql::quoted(name);
}

QString FetchSql::attributeColumn(const Condition &condition, const StoreValue &value) const
{
    const int index = m_entity.attributeIndex(condition.property());
    if (index < 0)
        invalid(m_entity, u"no attribute "_s + condition.property());
    const AttributeDescription &attribute = m_entity.attributes()[index];
    // A null has no type to compare, so it passes for any attribute.
    if (!value.isNull() && value.type() != attribute.type)
        invalid(m_entity, attribute.name + u" is "_s + attributeTypeName(attribute.type));
    return SchemaSql::quoted(attribute.name);
}

QString FetchSql::parameter(const StoreValue &value)
{
    // Appending first makes the size the placeholder's number, counted from 1. As each placeholder
    // names its own entry, the order in which the parts of an expression are evaluated does not
    // matter. A value used twice is listed twice.
    m_parameters.append(value);
    return u'?' + QString::number(m_parameters.size());
}

QString FetchSql::orderBy(const EntityDescription &entity, const QList<SortKey> &sortKeys)
{
    // Rows that compare equal come in insertion order; most fetches sort by nothing else.
    static const QString inserted = u" ORDER BY "_s + SchemaSql::quoted(SchemaSql::rowIdColumn);
    if (sortKeys.isEmpty())
        return inserted;
    QStringList keys;
    for (const SortKey &key : sortKeys) {
        if (entity.attributeIndex(key.attribute) < 0)
            invalid(entity, u"cannot sort by "_s + key.attribute);
        keys.append(SchemaSql::quoted(key.attribute) + (key.ascending ? u" ASC"_s : u" DESC"_s));
    }
    // The row id comes last, so it decides only between rows that are equal in all sort keys.
    keys.append(SchemaSql::quoted(SchemaSql::rowIdColumn));
    return u" ORDER BY "_s + keys.join(u", "_s);
}

QString FetchSql::temporaryTable(qsizetype index)
{
    return u"temp.\"_in_"_s + QString::number(index) + u'"';
}

// Makes the prefix match literally: 5%_a becomes 5\%\_a%, where only the last % is a wildcard. The
// backslash is escaped too, since render declares it as the ESCAPE character.
QString FetchSql::escapedLikePrefix(const QString &prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 1);
    for (const QChar c : prefix) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped + u'%';
}
