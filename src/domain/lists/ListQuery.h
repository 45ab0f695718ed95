#pragma once

#include "base/time/CalendarDate.h"
#include "domain/dataset/CRMDataset.h"
#include "domain/lists/ClientRowModel.h"
#include "domain/lists/ListFilter.h"
#include "domain/lists/ListKind.h"
#include "domain/lists/ListResult.h"
#include "domain/lists/PetRowModel.h"
#include "domain/lists/RowList.h"
#include "domain/lists/VisitRowGroup.h"
#include "domain/lists/VisitRowModel.h"
#include "domain/pets/SpeciesFilter.h"

#include <QtCore/QList>

#include <functional>

/**
 * The list queries: pure functions from the in-memory dataset and a list's filter to the rows
 * of the client, pet and visit lists. `today` is the salon's day, passed in by the caller; it
 * only resolves the period. Names compare in German alphabetical order ignoring case
 * (UnicodeText::germanCompare).
 *
 * These functions are the reference: each call does all the work. The list screens keep a
 * ClientListIndex, PetListIndex or VisitListIndex per dataset revision instead, whose query()
 * gives exactly what these give and costs a keystroke almost nothing.
 */
namespace ListQuery {

// Rules all three lists share.

/** all: every pet; dog, cat: that species; other: every species but dog and cat. */
bool speciesMatches(SpeciesFilter filter, const PetSpecies &species);

// Client list.

/** The clients that pass, in the filter's client order, and the clients hidden only because
 *  their relevant visits in a period have no date. */
ListResult<ClientRowModel> clients(const CRMDataset &data, const ListFilter &filter,
                                   CalendarDate today);
/** One row; `pets` are the client's pets found in the dataset, `visits` all its visits. */
ClientRowModel clientRow(const DatasetClient &client, const QList<DatasetPet> &pets,
                         const DatasetVisitGroup &visits, const CRMDataset &data);
using ClientOrder = std::function<bool(const ClientRowModel &, const ClientRowModel &)>;
/** Whether the first row comes before the second under the sort. */
ClientOrder clientComparator(ClientSort sort);
/** Named before unnamed (absent name), then by name, then older first, then by id text. */
bool clientPetOrder(const DatasetPet &a, const DatasetPet &b);

// Pet list.

ListResult<PetRowModel> pets(const CRMDataset &data, const ListFilter &filter, CalendarDate today);
PetRowModel petRow(const DatasetPet &pet, const DatasetVisitGroup &visits, const CRMDataset &data);
using PetOrder = std::function<bool(const PetRowModel &, const PetRowModel &)>;
PetOrder petComparator(PetSort sort);

// Visit list.

/** The visits that pass, newest first, and the undated ones that only a period range hid. */
ListResult<VisitRowModel> visits(const CRMDataset &data, const ListFilter &filter,
                                 CalendarDate today);
VisitRowModel visitRow(const DatasetVisit &visit, const CRMDataset &data);
/** Dated before undated, later day first, later creation first, then the smaller id text. */
bool visitNewestFirst(const VisitRowModel &a, const VisitRowModel &b);
/**
 * The first `count` dated rows of visits() without a filter, in visitNewestFirst order: picked
 * in one pass, so only the rows kept are made and nothing is sorted.
 */
QList<VisitRowModel> newestDatedVisits(const CRMDataset &data, qsizetype count);

/** The order of the rows inside each group. */
enum class GroupRows {
    /** Newest first (visitNewestFirst), whatever order the rows came in. */
    NewestFirst,
    /**
     * In the order given, for a table sorted by the user's columns. The groups, their ids,
     * titles and order are those of NewestFirst: each month still makes one group, and a
     * pet's or client's group takes its title from its newest row.
     */
    AsGiven,
};

/**
 * The sections of the visit table. date: one group per month, newest month first, titled with
 * the German month and year, and a last group "undated" ("Ohne Datum"); pets and clients: one
 * group per pet or client in title order (equal titles by id text), same-titled pets told
 * apart with " · Nr. " and the first four characters of their id; none: one group "all"
 * ("Alle Besuche"), even for no rows. No rows give no groups for the other modes.
 */
QList<VisitRowGroup> group(const RowList<VisitRowModel> &rows, VisitGroupingMode mode,
                           GroupRows order = GroupRows::NewestFirst);

// The visit table's sortable columns.

/**
 * The ascending order of one column as negative, 0 or positive. Date: undated first, then by
 * day; amount and tip: unknown first, then by cents (an unknown amount never meets a stored
 * -1); texts (pet, owner, service, payment, status, markers) by germanNumericCompare of their
 * keys, so "Paket 9" comes before "Paket 10".
 */
int compareVisitColumn(const VisitRowModel &a, const VisitRowModel &b, VisitColumn column);
/**
 * Whether row a comes before row b under the user's sort keys, the first key deciding first; a
 * descending key flips that key's comparison. Rows equal under every key follow
 * visitNewestFirst, so the order is total.
 */
bool visitTableOrder(const VisitRowModel &a, const VisitRowModel &b,
                     const QList<VisitColumnSort> &keys);
/** The rows stably sorted by visitTableOrder; rows of an index are better sorted by
 *  VisitListIndex::sortedForTable, which gives the same order without collating per compare. */
RowList<VisitRowModel> sortedForTable(const RowList<VisitRowModel> &rows,
                                      const QList<VisitColumnSort> &keys);

} // namespace ListQuery
