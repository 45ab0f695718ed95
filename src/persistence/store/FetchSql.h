#pragma once

#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"

#include <QtCore/QList>
#include <QtCore/QString>

class EntityDescription;

/**
 * The WHERE and ORDER BY text of a fetch with its parameters. IN lists longer than
 * `inlineListLimit` become `IN (SELECT v FROM temp."_in_N")`; the caller fills those tables
 * from `temporaryLists` before it runs the statement.
 */
class FetchSql
{
public:
    static constexpr int inlineListLimit = 500;

    FetchSql(const EntityDescription &entity, const Condition &condition);

    const QString &where() const { return m_where; }
    const QList<StoreValue> &parameters() const { return m_parameters; }
    const QList<QList<StoreValue>> &temporaryLists() const { return m_temporaryLists; }

    static QString orderBy(const EntityDescription &entity, const QList<SortKey> &sortKeys);
    static QString temporaryTable(qsizetype index);
    static QString escapedLikePrefix(const QString &prefix);

private:
    QString render(const Condition &condition);
    QString column(const Condition &condition, bool relationshipAllowed) const;
    QString attributeColumn(const Condition &condition, const StoreValue &value) const;
    QString parameter(const StoreValue &value);
    QString inList(const QString &column, const QList<StoreValue> &values);

    const EntityDescription &m_entity;
    QString m_where;
    QList<StoreValue> m_parameters;
    QList<QList<StoreValue>> m_temporaryLists;
};
