#pragma once

#include "base/time/CalendarDate.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListQuery.h"
#include "domain/lists/ListResult.h"
#include "domain/lists/VisitRowGroup.h"
#include "domain/lists/VisitRowModel.h"

#include <QtCore/QUuid>

#include <memory>
#include <optional>

/**
 * The visit list of one dataset, prepared for querying keystroke by keystroke. Made once per
 * dataset revision: the visits are sorted newest first and reduced to a few numbers each; a
 * visit's pet and owner (search text, species, names) and its service text are prepared once
 * per distinct pet and owner or text, however many visits share them. query() gives exactly
 * ListQuery::visits: it matches each query word once per distinct text and then tests numbers
 * per visit, keeping the newest-first order. Rows are made on first use (ListQuery::visitRow):
 * filtering, sorting and grouping need none of them.
 *
 * group() and sortedForTable() give exactly ListQuery::group and ListQuery::sortedForTable for
 * rows of this index (a query's rows, a group's rows, a sorted table's rows); titles and text
 * columns are collated once, the first time they are needed, and kept. Rows of anything else
 * are handed to the ListQuery functions.
 *
 * A cheap handle like ClientListIndex.
 */
class VisitListIndex
{
public:
    VisitListIndex();
    explicit VisitListIndex(const CRMDataset &data);
    /**
     * The index of a dataset that follows `previous`'s, equal to VisitListIndex(data). When
     * only the statuses, payments, amounts or services of some visits changed, as a visit's
     * save does, the previous facts are taken over and those visits' facts made again, which
     * is much cheaper than a whole build.
     */
    VisitListIndex(const CRMDataset &data, const VisitListIndex &previous);

    ListResult<VisitRowModel> query(const ListFilter &filter, CalendarDate today) const;
    QList<VisitRowGroup> group(const RowList<VisitRowModel> &rows, VisitGroupingMode mode,
                               ListQuery::GroupRows order = ListQuery::GroupRows::NewestFirst) const;
    RowList<VisitRowModel> sortedForTable(const RowList<VisitRowModel> &rows,
                                          const QList<VisitColumnSort> &keys) const;
    /** How far the amounts or the tips of the visits reach: what their columns must fit. */
    struct MoneyExtent
    {
        /** The largest size, without its sign. */
        qint64 largest = 0;
        bool negative = false;

        void add(const std::optional<qint64> &cents);
        friend bool operator==(const MoneyExtent &, const MoneyExtent &) = default;
    };
    MoneyExtent amountExtent() const;
    MoneyExtent tipExtent() const;

    /** Every visit's row, newest first. */
    RowList<VisitRowModel> allRows() const;
    /**
     * Where the visit's row stands among the index's rows (the positions of its row lists);
     * none when the dataset has no such visit. Found without making rows.
     */
    std::optional<int> positionOf(const QUuid &visitID) const;

private:
    struct Facts;
    struct State;
    std::shared_ptr<State> m_state;
};
