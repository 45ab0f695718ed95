#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <algorithm>
#include <optional>

class StoreContext;

// The client, contact and pet rows that the snapshot and the client list are made of, each
// table read in one scan without making objects (StoreContext::scan). Values follow the
// objects' rules: what ClientMO, ContactMO and PetMO would give. Links hold the target's row
// id, 0 for none.

struct ClientTableRow
{
    qint64 rowId = 0;
    std::optional<QUuid> id;
    std::optional<QDateTime> createdAt;
    std::optional<QString> displayName;
    std::optional<QString> city;

    friend bool operator==(const ClientTableRow &, const ClientTableRow &) = default;
};

struct ContactRow
{
    qint64 rowId = 0;
    qint64 client = 0;
    int sortIndex = 0;
    std::optional<QString> kind;
    std::optional<QString> rawValue;
    std::optional<QString> label;

    friend bool operator==(const ContactRow &, const ContactRow &) = default;
};

struct PetRow
{
    qint64 rowId = 0;
    std::optional<QUuid> id;
    qint64 client = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QString> name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    PetSex sex = PetSexValue::Unknown;

    friend bool operator==(const PetRow &, const PetRow &) = default;
};

// Each reads every row in row order, or with `rowIds` only the rows of those ids.
QList<ClientTableRow> scanClients(StoreContext &context,
                             const std::optional<QList<qint64>> &rowIds = std::nullopt);
QList<ContactRow> scanContacts(StoreContext &context,
                               const std::optional<QList<qint64>> &rowIds = std::nullopt);
/** A missing species or sex reads as unknown. */
QList<PetRow> scanPets(StoreContext &context,
                       const std::optional<QList<qint64>> &rowIds = std::nullopt);

/** Contact order: ascending sort index, equal ones in row order. */
inline bool contactOrder(const ContactRow &a, const ContactRow &b)
{
    return a.sortIndex != b.sortIndex ? a.sortIndex < b.sortIndex : a.rowId < b.rowId;
}

/** The row with that row id among rows in row order, or null. */
template <typename Row>
const Row *findRow(const QList<Row> &rows, qint64 rowId)
{
    const auto found = std::lower_bound(rows.cbegin(), rows.cend(), rowId,
                                        [](const Row &row, qint64 id) { return row.rowId < id; });
    return found != rows.cend() && found->rowId == rowId ? &*found : nullptr;
}

/**
 * Rows in row order brought up to date in a new list: the rows of `changed` (ascending)
 * leave `kept`, and `fresh`, what is stored now under those ids in row order, takes their
 * places.
 */
template <typename Row>
QList<Row> mergedRows(const QList<Row> &kept, const QList<qint64> &changed, QList<Row> fresh)
{
    QList<Row> merged;
    merged.reserve(kept.size() + fresh.size());
    auto gone = changed.cbegin();
    auto next = fresh.begin();
    for (const Row &row : kept) {
        for (; next != fresh.end() && next->rowId < row.rowId; ++next)
            merged.append(std::move(*next));
        gone = std::lower_bound(gone, changed.cend(), row.rowId);
        if (gone == changed.cend() || *gone != row.rowId)
            merged.append(row);
    }
    for (; next != fresh.end(); ++next)
        merged.append(std::move(*next));
    return merged;
}

/** mergedRows() in the list itself. */
template <typename Row>
void replaceRows(QList<Row> &rows, const QList<qint64> &changed, QList<Row> fresh)
{
    // A few changes are made in place: a search each, and a move of the rows after it only
    // for a row that comes or goes. Many are merged in one pass.
    if (changed.size() > 64) {
        rows = mergedRows(rows, changed, std::move(fresh));
        return;
    }
    auto next = fresh.begin();
    for (const qint64 rowId : changed) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), rowId,
                                         [](const Row &row, qint64 id) { return row.rowId < id; });
        const bool kept = at != rows.end() && at->rowId == rowId;
        const bool stored = next != fresh.end() && next->rowId == rowId;
        if (kept && stored)
            *at = std::move(*next++);
        else if (kept)
            rows.erase(at);
        else if (stored)
            rows.insert(at, std::move(*next++));
    }
}
