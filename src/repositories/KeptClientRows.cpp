/*
 * Keeps copies of the client, contact and pet rows, with contacts and pets also grouped by owner,
 * and reads again only what saves have changed. refresh() reads first, then compares the new rows
 * with the kept ones to fill Changes, and only then replaces the rows and regroups them. A read
 * that throws therefore leaves rows, groups and stamps as they were. The comparison has to come
 * before the replacement, since it needs both states.
 */
#include "repositories/KeptClientRows.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/store/StoreContext.h"

namespace {

/** The rows of one table that saves changed and what they hold now. */
template <typename Row>
struct ChangedRows
{
    /** Ascending; none when the table was read whole. */
    std::optional<QList<qint64>> ids;
    // An id in `ids` without a row here belongs to a row that is no longer stored.
    QList<Row> rows;
};

template <typename Row>
ChangedRows<Row> readChangedRows(StoreContext &context, const QString &entity, qint64 stamp,
                                 QList<Row> (*scan)(StoreContext &,
                                                    const std::optional<QList<qint64>> &))
{
    ChangedRows<Row> read;
    if (stamp >= 0)
        read.ids = context.changedRowsSince(entity, stamp);
    // Without ids, as after a negative stamp, this reads the whole table; with an empty list there
    // is nothing to read.
    if (!read.ids || !read.ids->isEmpty())
        read.rows = scan(context, read.ids);
    return read;
}

/**
 * Calls `changed(rowId, before, after)` for each row read again that differs from the kept
 * one; `before` or `after` is null for a row that came or went.
 */
template <typename Row, typename Changed>
void forEachChange(const QList<Row> &kept, const ChangedRows<Row> &read, Changed changed)
{
    // `ids` must be present, so this may run only when the table was not read whole.
    for (const qint64 rowId : *read.ids) {
        const Row *before = findRow(kept, rowId);
        const Row *after = findRow(read.rows, rowId);
        // A row that came and went between two calls is null on both sides and is still reported,
        // so callbacks check each pointer.
        if (!before || !after || !(*before == *after))
            changed(rowId, before, after);
    }
}

template <typename Row>
void applyChangedRows(QList<Row> &kept, ChangedRows<Row> read)
{
    if (read.ids)
        replaceRows(kept, *read.ids, std::move(read.rows));
    else
        kept = std::move(read.rows);
}

} // namespace

KeptClientRows::Changes KeptClientRows::refresh(StoreContext &context)
{
    const qint64 clientStamp = context.changeStamp(ClientMO::entityName);
    const qint64 contactStamp = context.changeStamp(ContactMO::entityName);
    const qint64 petStamp = context.changeStamp(PetMO::entityName);
    if (clientStamp == m_clientStamp && contactStamp == m_contactStamp && petStamp == m_petStamp)
        return {};

    auto clients = readChangedRows(context, ClientMO::entityName, m_clientStamp, scanClients);
    auto contacts = readChangedRows(context, ContactMO::entityName, m_contactStamp, scanContacts);
    auto pets = readChangedRows(context, PetMO::entityName, m_petStamp, scanPets);

    Changes changes;
    QSet<qint64> changedOwnerIDs; // whose id came, went or changed
    // One table read whole is enough, as its single changes are unknown. The sets then stay empty,
    // so a caller has to look at `all` first.
    changes.all = !clients.ids || !contacts.ids || !pets.ids;
    if (!changes.all) {
        // A save of what these rows do not carry, such as a client's note, changes nothing here.
        forEachChange(m_clients, clients, [&](qint64 rowId, const ClientTableRow *before, const ClientTableRow *after) {
            changes.clients.insert(rowId);
            if (!before || !after || before->id != after->id)
                changedOwnerIDs.insert(rowId);
        });
        // Both owners count: a contact moved from client 7 to client 9 changes what each of them
        // shows. 0 means no owner and is skipped.
        const auto owners = [&](qint64, const auto *before, const auto *after) {
            if (before && before->client != 0)
                changes.clients.insert(before->client);
            if (after && after->client != 0)
                changes.clients.insert(after->client);
        };
        forEachChange(m_contacts, contacts, owners);
        forEachChange(m_pets, pets, [&](qint64 rowId, const PetRow *before, const PetRow *after) {
            changes.pets.insert(rowId);
            owners(rowId, before, after);
            // A pet that was only renamed is in `pets` but not here; one moved to another client
            // is in both.
            if (!before || !after || before->id != after->id || before->client != after->client)
                changes.refiledPets.insert(rowId);
        });
    }
    applyChangedRows(m_clients, std::move(clients));
    applyChangedRows(m_contacts, std::move(contacts));
    applyChangedRows(m_pets, std::move(pets));
    // Without a set every client is regrouped, otherwise only those whose own, contact or pet rows
    // changed.
    regroup(changes.all ? std::nullopt : std::optional(changes.clients));
    // Needs the new groups, so it follows regroup(). These pets may be unchanged themselves; a pet
    // that left such an owner was already added by its own change.
    for (const qint64 owner : std::as_const(changedOwnerIDs)) {
        for (const PetRow &pet : m_petsOfClient.value(owner))
            changes.refiledPets.insert(pet.rowId);
    }
    // Stored last, so that after a failed read the next call starts from the old stamps and asks
    // for the same changes again.
    m_clientStamp = clientStamp;
    m_contactStamp = contactStamp;
    m_petStamp = petStamp;
    return changes;
}

void KeptClientRows::regroup(const std::optional<QSet<qint64>> &clients)
{
    const auto regrouped = [&](qint64 client) { return !clients || clients->contains(client); };
    if (clients) {
        for (const qint64 client : *clients) {
            // The loops below only append, so a group left in place would hold its rows twice.
            m_contactsOfClient.remove(client);
            m_petsOfClient.remove(client);
        }
    } else {
        m_contactsOfClient.clear();
        m_petsOfClient.clear();
    }
    // Spares a pass over all contacts and pets when no client is affected.
    if (clients && clients->isEmpty())
        return;
    for (const ContactRow &contact : std::as_const(m_contacts)) {
        if (contact.client != 0 && regrouped(contact.client))
            m_contactsOfClient[contact.client].append(contact);
    }
    // Contacts arrive in row order and need sorting by index; groups that were not refilled are
    // still in order.
    for (auto group = m_contactsOfClient.begin(); group != m_contactsOfClient.end(); ++group) {
        if (regrouped(group.key()))
            std::sort(group->begin(), group->end(), contactOrder);
    }
    // No sort is needed here: m_pets is in row order, and appending keeps it.
    for (const PetRow &pet : std::as_const(m_pets)) {
        if (pet.client != 0 && regrouped(pet.client))
            m_petsOfClient[pet.client].append(pet);
    }
}
