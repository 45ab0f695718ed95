#pragma once

#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <span>
#include <utility>

class StoreContext;

// The client, contact and pet rows that the snapshot and the client list read, each table in
// one scan without making objects (StoreContext::scan). Values follow the objects' rules:
// what ClientMO, ContactMO and PetMO would give. Links hold the target's row id, 0 for none.

struct ClientRow
{
    qint64 rowId = 0;
    std::optional<QUuid> id;
    std::optional<QDateTime> createdAt;
    std::optional<QString> displayName;
    std::optional<QString> city;
};

struct ContactRow
{
    int sortIndex = 0;
    std::optional<QString> kind;
    std::optional<QString> rawValue;
    std::optional<QString> label;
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
};

/**
 * Rows grouped by the row id of the client they point at, all in one list: a client's group
 * keeps the order in which the rows were added. Thousands of clients with a few rows each
 * cost two allocations, not one list each.
 */
template <typename Row>
class RowsByClient
{
public:
    /** `scanned`: each row with its client's row id; rows without a client are left out. */
    explicit RowsByClient(QList<std::pair<qint64, Row>> scanned)
    {
        for (const auto &[client, row] : std::as_const(scanned)) {
            if (client != 0)
                ++m_groups[client].size;
        }
        qsizetype start = 0;
        for (Group &group : m_groups) {
            group.start = start;
            start += group.size;
            group.size = 0;
        }
        m_rows.resize(start);
        for (auto &[client, row] : scanned) {
            if (client == 0)
                continue;
            Group &group = m_groups[client];
            m_rows[group.start + group.size++] = std::move(row);
        }
    }

    /** The client's rows; none for a client without any. */
    std::span<const Row> of(qint64 client) const
    {
        const auto found = m_groups.constFind(client);
        if (found == m_groups.cend())
            return {};
        return std::span<const Row>(m_rows.constData() + found->start, size_t(found->size));
    }

    /** Calls `change(std::span<Row>)` with every client's rows, to sort them. */
    template <typename Change>
    void changeEachGroup(Change &&change)
    {
        for (const Group &group : std::as_const(m_groups))
            change(std::span<Row>(m_rows.data() + group.start, size_t(group.size)));
    }

private:
    struct Group
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    QList<Row> m_rows;
    QHash<qint64, Group> m_groups;
};

/** Every client row in row order. */
QList<ClientRow> scanClients(StoreContext &context);
/** Each client's contact rows in contact order: ascending sort index, equal ones in row order. */
RowsByClient<ContactRow> scanContacts(StoreContext &context);
/** Every pet row in row order; a missing species or sex reads as unknown. */
QList<PetRow> scanPets(StoreContext &context);
/** Each client's pets, in row order. */
RowsByClient<const PetRow *> petsByClient(const QList<PetRow> &pets);
/**
 * The stored names of each client's pets that the trash does not hide (a pet without id is
 * not hidden), in row order.
 */
RowsByClient<std::optional<QString>> visiblePetNames(StoreContext &context,
                                                     const QSet<QUuid> &hiddenPets);

/** Row id to position in `rows`. */
template <typename Row>
QHash<qint64, qsizetype> positionsByRowId(const QList<Row> &rows)
{
    QHash<qint64, qsizetype> positions;
    positions.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        positions.insert(rows[i].rowId, i);
    return positions;
}

/** The row with that row id, or null (a link to no row). */
template <typename Row>
const Row *rowWithId(const QList<Row> &rows, const QHash<qint64, qsizetype> &positions,
                     qint64 rowId)
{
    const auto found = positions.constFind(rowId);
    return found == positions.cend() ? nullptr : &rows[*found];
}
