#pragma once

#include "base/time/CalendarDate.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ClientRowModel.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListResult.h"

#include <memory>

/**
 * The client list of one dataset, prepared for querying keystroke by keystroke; query() gives
 * exactly ListQuery::clients. Made once per dataset revision: it normalises every client's
 * search text and reduces what the filters test (tags, pets' species, visit days by species)
 * to sets and numbers, the visit days only once a query needs them. Each client order is
 * sorted the first time it is asked for (the names collated once, for all orders) and kept.
 * A query then only tests the prepared facts and walks the kept order: no normalising,
 * collating or tag-set building per keystroke.
 *
 * Rows are made on first use (ListQuery::clientRow) and shared by every result.
 *
 * A cheap handle: copies share the prepared state, and results share its rows and outlive it.
 * Safe to query from several threads, though the list screens use it on the main thread.
 */
class ClientListIndex
{
public:
    /** An index of no clients. */
    ClientListIndex();
    explicit ClientListIndex(const CRMDataset &data);

    ListResult<ClientRowModel> query(const ListFilter &filter, CalendarDate today) const;
    /** Every client's row, in the dataset's order. */
    RowList<ClientRowModel> allRows() const;

    /** What a row's height depends on, known without making the row. */
    struct RowShape
    {
        /** How many pets the row lists. */
        int pets = 0;
        /** Whether the row's tags give chips (ListRowTags::hasChips). */
        bool chips = false;

        friend bool operator==(const RowShape &, const RowShape &) = default;
    };
    /** The shape of the row at a position of allRows(). */
    RowShape rowShape(qsizetype position) const;

private:
    struct Facts;
    struct Visits;
    struct State;
    std::shared_ptr<State> m_state;
};
