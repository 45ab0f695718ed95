#pragma once

#include "domain/values/SearchNormalizer.h"

#include <QtCore/QList>
#include <QtCore/QString>

/**
 * List rows in their order together with their search fields, normalised once, so that each
 * keystroke of a search only filters.
 */
template <typename Item>
struct SearchableList
{
    QList<Item> items;
    /** One per item, in the same order. */
    QList<SearchNormalizer::PreparedFields> fields;

    void append(Item item, const QStringList &searchFields)
    {
        items.append(std::move(item));
        fields.append(SearchNormalizer::prepare(searchFields));
    }

    void insert(qsizetype position, Item item, const QStringList &searchFields)
    {
        items.insert(position, std::move(item));
        fields.insert(position, SearchNormalizer::prepare(searchFields));
    }

    void removeAt(qsizetype position)
    {
        items.removeAt(position);
        fields.removeAt(position);
    }

    /** The items that match, in list order; all of them for an empty query. */
    QList<Item> matching(const QString &query) const
    {
        const QStringList words = SearchNormalizer::queryWords(query);
        if (words.isEmpty())
            return items;
        QList<Item> result;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (SearchNormalizer::matches(words, fields[i]))
                result.append(items[i]);
        }
        return result;
    }
};
