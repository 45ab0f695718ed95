/*
 * Builds fetch conditions as trees of immutable nodes and lets the code that runs a fetch read
 * them back. The static functions each describe one test or combine other conditions, and they all
 * end in make(), which wraps a filled node in a shared pointer. Nothing is evaluated here and
 * names are not checked. A condition without a node is valid, so every accessor has a fallback for
 * it.
 */
#include "persistence/store/Condition.h"

#include "persistence/store/EntityDescription.h"
#include "persistence/store/StoredObject.h"
#include "persistence/store/StoreError.h"

// The kind decides which fields count: values holds one operand for a comparison, the whole list
// for In and row ids for RelatedToAny, while children serves And, Or and Not. The factories fill
// the fields by position, so their order must not change on its own.
struct Condition::Node
{
    Kind kind = Kind::All;
    QString property;
    QList<StoreValue> values;
    QList<Condition> children;
    Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
    // Borrowed, not owned: the object has to stay alive for as long as the condition is used.
    const StoredObject *object = nullptr;
};

namespace {

// property() returns a reference, so its fallback must outlive the call.
const QString &emptyText()
{
    static const QString empty;
    return empty;
}

} // namespace

// Copies of a condition share this node, which is sound because it is const from here on.
Condition Condition::make(Node node)
{
    Condition condition;
    condition.m_node = std::make_shared<const Node>(std::move(node));
    return condition;
}

Condition Condition::compare(Kind kind, const QString &property, const StoreValue &value)
{
    return make({kind, property, {value}, {}, Qt::CaseSensitive, nullptr});
}

Condition Condition::equals(const QString &property, const StoreValue &value)
{
    return compare(Kind::Equals, property, value);
}

Condition Condition::notEquals(const QString &property, const StoreValue &value)
{
    return compare(Kind::NotEquals, property, value);
}

Condition Condition::less(const QString &property, const StoreValue &value)
{
    return compare(Kind::Less, property, value);
}

Condition Condition::lessOrEqual(const QString &property, const StoreValue &value)
{
    return compare(Kind::LessOrEqual, property, value);
}

Condition Condition::greater(const QString &property, const StoreValue &value)
{
    return compare(Kind::Greater, property, value);
}

Condition Condition::greaterOrEqual(const QString &property, const StoreValue &value)
{
    return compare(Kind::GreaterOrEqual, property, value);
}

Condition Condition::in(const QString &property, QList<StoreValue> values)
{
    return make({Kind::In, property, std::move(values), {}, Qt::CaseSensitive, nullptr});
}

Condition Condition::beginsWith(const QString &property, const QString &prefix,
                                Qt::CaseSensitivity sensitivity)
{
    // The prefix is stored as given; no escaping of wildcards happens at this point.
    return make({Kind::BeginsWith, property, {StoreValue(prefix)}, {}, sensitivity, nullptr});
}

Condition Condition::isNull(const QString &property)
{
    return make({Kind::IsNull, property, {}, {}, Qt::CaseSensitive, nullptr});
}

Condition Condition::isNotNull(const QString &property)
{
    return make({Kind::IsNotNull, property, {}, {}, Qt::CaseSensitive, nullptr});
}

Condition Condition::relatedTo(const QString &relationship, const StoredObject *object)
{
    // As a result, a RelatedTo node never carries a null object.
    if (!object)
        return isNull(relationship);
    return make({Kind::RelatedTo, relationship, {}, {}, Qt::CaseSensitive, object});
}

Condition Condition::relatedToAny(const QString &relationship, const QList<StoredObject *> &objects)
{
    QList<StoreValue> rowIds;
    rowIds.reserve(objects.size());
    for (const StoredObject *object : objects) {
        // Entities are compared by address, so all objects must refer to the same description
        // instance. An empty list never gets here, which keeps first() valid.
        if (&object->entity() != &objects.first()->entity())
            throw StoreError(StoreError::Kind::InvalidRequest,
                             relationship + QStringLiteral(": objects of several entities"));
        rowIds.emplaceBack(object->rowId());
    }
    // The first object stands for the entity, which the fetch checks against the relationship.
    return make({Kind::RelatedToAny, relationship, std::move(rowIds), {}, Qt::CaseSensitive,
                 objects.isEmpty() ? nullptr : objects.first()});
}

// Chained operators nest instead of flattening: a && b && c becomes all({all({a, b}), c}).
Condition Condition::all(QList<Condition> conditions)
{
    return make({Kind::And, {}, {}, std::move(conditions), Qt::CaseSensitive, nullptr});
}

Condition Condition::any(QList<Condition> conditions)
{
    return make({Kind::Or, {}, {}, std::move(conditions), Qt::CaseSensitive, nullptr});
}

Condition Condition::negated(const Condition &condition)
{
    return make({Kind::Not, {}, {}, {condition}, Qt::CaseSensitive, nullptr});
}

Condition::Kind Condition::kind() const
{
    return m_node ? m_node->kind : Kind::All;
}

const QString &Condition::property() const
{
    return m_node ? m_node->property : emptyText();
}

const QList<StoreValue> &Condition::values() const
{
    static const QList<StoreValue> none;
    return m_node ? m_node->values : none;
}

const QList<Condition> &Condition::children() const
{
    static const QList<Condition> none;
    return m_node ? m_node->children : none;
}

Qt::CaseSensitivity Condition::caseSensitivity() const
{
    return m_node ? m_node->sensitivity : Qt::CaseSensitive;
}

const StoredObject *Condition::object() const
{
    // Also null for a RelatedToAny built from an empty list.
    return m_node ? m_node->object : nullptr;
}
