#pragma once

#include "persistence/store/Condition.h"

#include <QtCore/QList>
#include <QtCore/QString>

struct SortKey
{
    QString attribute;
    bool ascending = true;
};

/**
 * What to fetch: rows of one entity that meet the condition, ordered by the sort keys and
 * then by row id (insertion order), so that the order is the same on every run; at most
 * `limit` rows, 0 for all.
 */
struct FetchRequest
{
    FetchRequest(QString entityName, Condition where = {}, QList<SortKey> sortedBy = {},
                 qint64 maximum = 0)
        : entity(std::move(entityName)), condition(std::move(where)),
          sortKeys(std::move(sortedBy)), limit(maximum)
    {
    }

    QString entity;
    Condition condition;
    QList<SortKey> sortKeys;
    qint64 limit = 0;
};
