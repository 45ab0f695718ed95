/*
 * Keeps a sorted, searchable client list in step with the kept rows and the trash. current()
 * refreshes the rows, compares the trash stamp and then returns the list untouched, patches the
 * entries of the clients concerned or rebuilds it whole. Rows are known by row id but the trash by
 * UUID, so changes in the trash are first translated into client row ids. The returned reference
 * points into this object, and a later call may change what it shows.
 */
#include "repositories/KeptClientList.h"

#include "base/text/UnicodeText.h"
#include "base/text/UuidText.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/StoreContext.h"

namespace {

/** Beyond this many changed clients, making the whole list again is about as quick. */
constexpr qsizetype patchedClientsLimit = 256;

ClientListItem clientListItem(const ClientTableRow &row, const KeptClientRows &rows,
                              const QSet<QUuid> &hiddenPets)
{
    // Values and labels are gathered apart, so they do not pair up by position: a contact with
    // only a label adds to the second list alone.
    QStringList contactValues;
    QStringList contactLabels;
    for (const ContactRow &contact : rows.contactsOf(row.rowId)) {
        if (contact.rawValue)
            contactValues.append(*contact.rawValue);
        if (contact.label)
            contactLabels.append(*contact.label);
    }
    // A pet in the trash is no part of its owner's row, so its name is neither shown nor found.
    QList<std::optional<QString>> petNames;
    // A pet without an id cannot be matched with the trash and stays in.
    for (const PetRow &pet : rows.petsOf(row.rowId)) {
        if (!pet.id || !hiddenPets.contains(*pet.id))
            petNames.append(pet.name);
    }
    return ClientMO::makeListItem(row.id, row.createdAt, row.displayName, row.city,
                                  std::span(petNames.constData(), size_t(petNames.size())),
                                  std::move(contactValues), std::move(contactLabels));
}

QStringList clientSearchFields(const ClientListItem &item)
{
    // A missing city still takes its place as an empty text, so the pet names start at index 2.
    QStringList fields{item.displayName, item.city.value_or(QString())};
    fields.reserve(2 + item.petNames.size() + item.contactValues.size() + item.contactLabels.size());
    fields << item.petNames << item.contactValues << item.contactLabels;
    return fields;
}

/** Client list order: name, creation time, id; then row order, as a stable sort keeps it. */
bool clientListOrder(const ClientListItem &a, qint64 aRow, const ClientListItem &b, qint64 bRow)
{
    if (const int byName = UnicodeText::germanCompare(a.displayName, b.displayName); byName != 0)
        return byName < 0;
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    if (a.id != b.id)
        return uuidUpperText(a.id) < uuidUpperText(b.id);
    return aRow < bRow;
}

// A row without an id counts as shown and so goes on to makeListItem().
bool isHiddenClient(const ClientTableRow &row, const DeletionIndex &hidden)
{
    return row.id && hidden.clientIDs.contains(*row.id);
}

} // namespace

KeptClientList::KeptClientList() : m_entries(clientListOrder, clientSearchFields) {}

const SearchableList<ClientListItem> &
KeptClientList::current(StoreContext &context, const std::function<DeletionIndex()> &hidden)
{
    const bool everything = m_stale;
    // Raised before anything can throw. refresh() reports a change only once, so after a later
    // failure the next call would otherwise see nothing new and return the old entries.
    m_stale = true;
    const KeptClientRows::Changes changes = m_rows.refresh(context);
    const qint64 trashStamp = context.changeStamp(TrashEntryMO::entityName);
    if (!everything && !changes.any() && trashStamp == m_trashStamp) {
        m_stale = false;
        return m_entries.list();
    }
    const DeletionIndex index = hidden();
    m_trashStamp = trashStamp;

    bool patched = false;
    if (!everything && !changes.all) {
        QSet<qint64> clients = changes.clients;
        // m_hidden still holds what the trash hid at the last successful call, which is why it is
        // replaced only at the end.
        const QSet<QUuid> clientFlips = DeletionIndex::flipped(m_hidden.clientIDs, index.clientIDs);
        const QSet<QUuid> petFlips = DeletionIndex::flipped(m_hidden.petIDs, index.petIDs);
        if (!clientFlips.isEmpty()) {
            for (const ClientTableRow &row : m_rows.clients()) {
                if (row.id && clientFlips.contains(*row.id))
                    clients.insert(row.rowId);
            }
        }
        if (!petFlips.isEmpty()) {
            for (const PetRow &pet : m_rows.pets()) {
                // A pet has no entry of its own, so its owner's is made again. A pet without an
                // owner adds 0, for which patch() finds no row.
                if (pet.id && petFlips.contains(*pet.id))
                    clients.insert(pet.client);
            }
        }
        patched = patch(clients, index);
    }
    if (!patched)
        rebuild(index);
    m_hidden = index;
    m_stale = false;
    return m_entries.list();
}

void KeptClientList::rebuild(const DeletionIndex &hidden)
{
    QList<ClientListItem> items;
    QList<qint64> rowIds;
    items.reserve(m_rows.clients().size());
    rowIds.reserve(m_rows.clients().size());
    for (const ClientTableRow &row : m_rows.clients()) {
        // Skipped before either append, because items and rowIds must match index by index.
        if (isHiddenClient(row, hidden))
            continue;
        items.append(clientListItem(row, m_rows, hidden.petIDs));
        rowIds.append(row.rowId);
    }
    m_entries.reset(std::move(items), rowIds);
}

bool KeptClientList::patch(const QSet<qint64> &clients, const DeletionIndex &hidden)
{
    // 256 clients are still patched, 257 lead to a rebuild; nothing has been touched at this
    // point.
    if (clients.size() > patchedClientsLimit)
        return false;
    // Every entry is made before the list changes, so that a damaged row leaves it whole.
    QList<std::pair<qint64, ClientListItem>> fresh;
    for (const qint64 rowId : clients) {
        // A client that is gone or hidden gets no new entry, but its id stays in `clients`, so
        // replace() receives the id without an item.
        const ClientTableRow *row = findRow(m_rows.clients(), rowId);
        if (row && !isHiddenClient(*row, hidden))
            fresh.append({rowId, clientListItem(*row, m_rows, hidden.petIDs)});
    }

    m_entries.replace(clients, std::move(fresh));
    return true;
}
