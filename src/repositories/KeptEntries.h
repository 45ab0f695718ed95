#pragma once

#include "repositories/SearchableList.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <numeric>
#include <utility>

/**
 * A kept list whose entries each stand for one store row: made whole, or brought up to date
 * for a few rows, each fresh entry put in its place by a binary search instead of sorting the
 * whole list again. `less` orders entries with their row ids, `fields` gives an entry's search
 * fields.
 */
template <typename Item>
class KeptEntries
{
public:
    using Less = bool (*)(const Item &, qint64, const Item &, qint64);
    using Fields = QStringList (*)(const Item &);

    KeptEntries(Less less, Fields fields) : m_less(less), m_fields(fields) {}

    const SearchableList<Item> &list() const { return m_list; }
    /** The row of each entry, in list order. */
    const QList<qint64> &rowIds() const { return m_rowIds; }
    /** For changes that neither move an entry nor touch its search fields. */
    Item &item(qsizetype position) { return m_list.items[position]; }

    /** Every entry anew, from items and their rows in any order. */
    void reset(QList<Item> items, const QList<qint64> &rowIds)
    {
        QList<qsizetype> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
            return m_less(std::as_const(items)[i], rowIds[i], std::as_const(items)[j], rowIds[j]);
        });
        m_list = {};
        m_list.items.reserve(items.size());
        m_list.fields.reserve(items.size());
        m_rowIds.clear();
        m_rowIds.reserve(items.size());
        for (const qsizetype i : order) {
            const QStringList fields = m_fields(items[i]);
            m_list.append(std::move(items[i]), fields);
            m_rowIds.append(rowIds[i]);
        }
    }

    /** Takes out the entries of these rows and puts the fresh ones, made for them, in place. */
    void replace(const QSet<qint64> &rows, QList<std::pair<qint64, Item>> fresh)
    {
        for (qsizetype i = m_rowIds.size() - 1; i >= 0; --i) {
            if (rows.contains(m_rowIds[i])) {
                m_list.removeAt(i);
                m_rowIds.removeAt(i);
            }
        }
        for (auto &[rowId, item] : fresh) {
            qsizetype at = 0;
            for (qsizetype end = m_rowIds.size(); at < end;) {
                const qsizetype middle = at + (end - at) / 2;
                if (m_less(std::as_const(m_list.items)[middle], m_rowIds[middle], item, rowId))
                    at = middle + 1;
                else
                    end = middle;
            }
            const QStringList fields = m_fields(item);
            m_list.insert(at, std::move(item), fields);
            m_rowIds.insert(at, rowId);
        }
    }

private:
    Less m_less;
    Fields m_fields;
    SearchableList<Item> m_list;
    QList<qint64> m_rowIds;
};
