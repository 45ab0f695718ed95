#pragma once

#include "persistence/store/StoreValue.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class StoredObject;

/**
 * A typed fetch condition over attributes and to-one relationships of one entity. Values are
 * always bound as parameters; names are checked against the schema when the fetch runs
 * (StoreError(InvalidRequest) for an unknown name or a value of the wrong type).
 * A default-made condition matches every row.
 */
class Condition
{
public:
    enum class Kind { All, Equals, NotEquals, Less, LessOrEqual, Greater, GreaterOrEqual, In,
                      BeginsWith, IsNull, IsNotNull, RelatedTo, And, Or, Not, RelatedToAny };

    Condition() = default;

    /** A null value matches absent values. */
    static Condition equals(const QString &property, const StoreValue &value);
    /** Absent values differ from every value. */
    static Condition notEquals(const QString &property, const StoreValue &value);
    static Condition less(const QString &property, const StoreValue &value);
    static Condition lessOrEqual(const QString &property, const StoreValue &value);
    static Condition greater(const QString &property, const StoreValue &value);
    static Condition greaterOrEqual(const QString &property, const StoreValue &value);
    /** Any number of values; long lists go through a temporary table. */
    static Condition in(const QString &property, QList<StoreValue> values);
    /** `%` and `_` in the prefix match only themselves. Case folding covers ASCII letters only. */
    static Condition beginsWith(const QString &property, const QString &prefix,
                                Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    static Condition isNull(const QString &property);
    static Condition isNotNull(const QString &property);
    /** Rows whose to-one relationship points at the object; a null object means no link. */
    static Condition relatedTo(const QString &relationship, const StoredObject *object);
    /**
     * Rows whose to-one relationship points at any of the objects, which must all be of one
     * entity (StoreError(InvalidRequest) otherwise); no rows for an empty list. Long lists go
     * through a temporary table, like `in`.
     */
    static Condition relatedToAny(const QString &relationship, const QList<StoredObject *> &objects);
    static Condition all(QList<Condition> conditions);
    static Condition any(QList<Condition> conditions);
    /** Rows for which the condition does not hold; absent values count as not matching. */
    static Condition negated(const Condition &condition);

    friend Condition operator&&(const Condition &a, const Condition &b) { return all({a, b}); }
    friend Condition operator||(const Condition &a, const Condition &b) { return any({a, b}); }
    friend Condition operator!(const Condition &a) { return negated(a); }

    Kind kind() const;
    const QString &property() const;
    const QList<StoreValue> &values() const;
    const QList<Condition> &children() const;
    Qt::CaseSensitivity caseSensitivity() const;
    const StoredObject *object() const;

private:
    struct Node;
    static Condition make(Node node);
    static Condition compare(Kind kind, const QString &property, const StoreValue &value);

    std::shared_ptr<const Node> m_node;
};
