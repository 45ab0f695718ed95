#pragma once

#include "base/time/CalendarDate.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListResult.h"
#include "domain/lists/PetRowModel.h"

#include <memory>

/**
 * The pet list of one dataset, prepared for querying keystroke by keystroke; query() gives
 * exactly ListQuery::pets. Made once per dataset revision: search texts and tag sets are
 * prepared here, the visit days the first time a query needs them, each pet order is sorted
 * the first time it is asked for and kept, and rows are made on first use (ListQuery::petRow).
 * A cheap handle like ClientListIndex.
 */
class PetListIndex
{
public:
    PetListIndex();
    explicit PetListIndex(const CRMDataset &data);

    ListResult<PetRowModel> query(const ListFilter &filter, CalendarDate today) const;
    /** Every pet's row, in the dataset's order. */
    RowList<PetRowModel> allRows() const;
    /**
     * Whether the row at a position of allRows() has chips (ListRowTags::hasChips of its tags
     * or of its inherited flags), known without making the row.
     */
    bool rowHasChips(qsizetype position) const;

private:
    struct Facts;
    struct State;
    std::shared_ptr<State> m_state;
};
