/*
 * Splits visit rows into the sections of the visit table. group() first puts the positions of the
 * rows in order, then deals them out by month, client or pet and picks each section's rows by its
 * positions. For clients and pets groupedVisits() does the dealing and orders the groups by title,
 * after which group() adds the ids and tells apart pets with ambiguous titles.
 */
#include "domain/lists/ListQuery.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "domain/lists/VisitGroupTitles.h"
#include "domain/values/DisplayText.h"

#include <QtCore/QHash>

#include <algorithm>
#include <map>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

struct KeyedVisitGroup
{
    QUuid key;
    // Positions in the row source, not indexes into the list being grouped, so they can go to
    // picking() unchanged.
    QList<int> positions;
    /** The group's newest row, whose title the group takes. */
    int newest = -1;
    // Filled only after all rows are dealt out, since the newest row is not known before.
    QString title;
};

/**
 * One group per key, in the order the keys first appear, each with its rows in the given
 * order; then ordered by title, equal titles by id text.
 */
template <typename Key, typename Title>
QList<KeyedVisitGroup> groupedVisits(const RowList<VisitRowModel> &rows, Key key, Title title)
{
    QList<KeyedVisitGroup> groups;
    // Holds indexes into groups rather than pointers, because appending a group can move the
    // others in memory.
    QHash<QUuid, qsizetype> byKey;
    // Needs at least one row, as base() is dereferenced without a check; group() returns before
    // calling this when there are none.
    const RowSource<VisitRowModel> &base = *rows.base();
    for (const int position : rows.positions()) {
        const QUuid groupKey = key(base.row(position));
        const auto found = byKey.constFind(groupKey);
        KeyedVisitGroup *group = nullptr;
        if (found == byKey.cend()) {
            byKey.insert(groupKey, groups.size());
            groups.append({groupKey, {}, position, {}});
            group = &groups.last();
        } else {
            group = &groups[*found];
            // Matters for rows in the user's order, where the first need not be the newest. Rows
            // of 2 May, 9 May and 1 April keep that order in positions, while newest moves to the
            // one of 9 May.
            if (ListQuery::visitNewestFirst(base.row(position), base.row(group->newest)))
                group->newest = position;
        }
        group->positions.append(position);
    }
    // One sort key per group is made up front, so the sort compares keys and does not collate the
    // titles again each time.
    QList<QCollatorSortKey> titleKeys;
    titleKeys.reserve(groups.size());
    for (KeyedVisitGroup &group : groups) {
        group.title = title(base.row(group.newest));
        titleKeys.append(UnicodeText::germanSortKey(group.title));
    }
    // Sorts indexes instead of the groups themselves: titleKeys runs parallel to groups, and
    // moving groups during the sort would break that pairing.
    QList<qsizetype> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    // Titles are never empty, so their keys order them as germanCompare does.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (const int byTitle = titleKeys[a].compare(titleKeys[b]))
            return byTitle < 0;
        return uuidTextLess(groups[a].key, groups[b].key);
    });
    QList<KeyedVisitGroup> sorted;
    sorted.reserve(groups.size());
    for (const qsizetype index : order)
        sorted.append(std::move(groups[index]));
    return sorted;
}

} // namespace

QList<VisitRowGroup> ListQuery::group(const RowList<VisitRowModel> &given, VisitGroupingMode mode,
                                      GroupRows order)
{
    RowList<VisitRowModel> rows = given;
    // An empty list is left as it is, so that base() is not dereferenced for it.
    if (order == GroupRows::NewestFirst && !given.isEmpty()) {
        const RowSource<VisitRowModel> &base = *given.base();
        QList<int> positions = given.positions();
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return visitNewestFirst(base.row(a), base.row(b));
        });
        rows = given.picking(std::move(positions));
    }

    QList<VisitRowGroup> groups;
    // Has to come before the empty check below, which would otherwise drop the one group this mode
    // gives for no rows.
    if (mode == VisitGroupingMode::None) {
        groups.append({VisitGroupTitles::allID(), VisitGroupTitles::allVisits(), rows});
        return groups;
    }
    if (rows.isEmpty())
        return groups;
    switch (mode) {
    case VisitGroupingMode::None:
        break;
    case VisitGroupingMode::Date: {
        // Months newest first, each one group however its rows are spread over the list.
        std::map<qint64, QList<int>, std::greater<>> months;
        QList<int> undated;
        const RowSource<VisitRowModel> &base = *rows.base();
        for (const int position : rows.positions()) {
            const std::optional<CalendarDate> &date = base.row(position).date;
            if (date)
                months[date->year() * 12 + date->month() - 1].append(position);
            else
                undated.append(position);
        }
        // The key counts months from year 0 with January as 0, so December stays in its own year.
        // March 2024 is 2024 * 12 + 3 - 1 = 24290, and back: 24290 / 12 = 2024 and 24290 % 12 + 1
        // = 3.
        for (auto &[month, positions] : months) {
            groups.append({VisitGroupTitles::monthID(month / 12, month % 12 + 1),
                           VisitGroupTitles::monthTitle(month / 12, month % 12 + 1),
                           rows.picking(std::move(positions))});
        }
        if (!undated.isEmpty())
            groups.append({VisitGroupTitles::undatedID(), VisitGroupTitles::undated(),
                           rows.picking(undated)});
        break;
    }
    case VisitGroupingMode::Clients: {
        // Grouped by id, not by title, so two clients with the same title get a group each.
        const auto keyed = groupedVisits(
            rows, [](const VisitRowModel &row) { return row.clientID; },
            [](const VisitRowModel &row) { return VisitGroupTitles::clientTitle(row); });
        for (const KeyedVisitGroup &group : keyed)
            groups.append({uuidUpperText(group.key), group.title, rows.picking(group.positions)});
        break;
    }
    case VisitGroupingMode::Pets: {
        const auto keyed = groupedVisits(
            rows, [](const VisitRowModel &row) { return row.petID; },
            [](const VisitRowModel &row) { return VisitGroupTitles::petTitle(row); });
        QList<std::pair<QUuid, QString>> titles;
        titles.reserve(keyed.size());
        for (const KeyedVisitGroup &group : keyed)
            titles.append({group.key, group.title});
        // Only pets with a visit among these rows are compared, so whether a title carries a
        // reference can change with the filter. It is added after the sort and does not affect the
        // order of the groups.
        const QSet<QUuid> ambiguous = DisplayText::ambiguousIDs(titles);
        for (const KeyedVisitGroup &group : keyed) {
            const QString title = ambiguous.contains(group.key)
                ? VisitGroupTitles::withReference(group.title, group.key)
                : group.title;
            groups.append({uuidUpperText(group.key), title, rows.picking(group.positions)});
        }
        break;
    }
    }
    return groups;
}
