/*
 * Builds the sorted, searchable pet list from kept pet and client rows, visit counts and the set
 * of pets the trash hides. current() first brings the rows and visit counts up to date, because
 * new entries take their counts from m_visitCounts, and then does the least work that fits:
 * recount, patch single entries, or rebuild. While it works the list is marked stale, so a call
 * that throws is followed by a full rebuild.
 */
#include "repositories/KeptPetList.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

/** Beyond this many changed pets, making the whole list again is about as quick. */
constexpr qsizetype keptPetPatchLimit = 256;

// A row without an id is never hidden, so it still reaches keptPetListItem(), which reports it as
// corrupt.
bool isHiddenPetRow(const PetRow &row, const QSet<QUuid> &hiddenPets)
{
    return row.id && hiddenPets.contains(*row.id);
}

/** What PetMO::makeListItem gives for the row: the owner's contacts in row order. */
PetListItem keptPetListItem(const PetRow &row, const KeptClientRows &rows, int visitCount)
{
    const ClientTableRow *owner = findRow(rows.clients(), row.client);
    // An entry needs its own id and creation time and an owner with an id; a pet whose client row
    // cannot be found is therefore an error too, not an entry without an owner.
    if (!row.id || !row.createdAt || !owner || !owner->id)
        throw CRMError::corruptRecord(SyncEntityType::Pet);
    PetListItem item;
    item.id = *row.id;
    item.createdAt = *row.createdAt;
    item.ownerID = *owner->id;
    item.name = row.name;
    item.species = row.species;
    item.breed = row.breed;
    item.ownerDisplayName = owner->displayName.value_or(QString());
    item.ownerCity = owner->city;
    QList<ContactRow> contacts = rows.contactsOf(row.client);
    std::sort(contacts.begin(), contacts.end(),
              [](const ContactRow &a, const ContactRow &b) { return a.rowId < b.rowId; });
    for (const ContactRow &contact : std::as_const(contacts)) {
        if (contact.rawValue)
            item.ownerContactValues.append(*contact.rawValue);
    }
    item.visitCount = visitCount;
    return item;
}

// Absent values become empty strings, so name, breed, owner and city stay at positions 0 to 3 and
// the contacts follow from 4.
QStringList petSearchFields(const PetListItem &item)
{
    return QStringList{item.name.value_or(QString()), item.breed.value_or(QString()),
                       item.ownerDisplayName, item.ownerCity.value_or(QString())}
        + item.ownerContactValues;
}

/** Pet list order, then row order, as a stable sort of the rows in row order keeps it. */
bool keptPetListOrder(const PetListItem &a, qint64 aRow, const PetListItem &b, qint64 bRow)
{
    // Asking both ways round separates before, after and tie. Two pets that tie, in rows 7 and 12,
    // come out with row 7 first, so patched and rebuilt lists agree on their order.
    if (CRMRepository::petListOrder(a, b))
        return true;
    if (CRMRepository::petListOrder(b, a))
        return false;
    return aRow < bRow;
}

} // namespace

KeptPetList::KeptPetList() : m_entries(keptPetListOrder, petSearchFields) {}

const SearchableList<PetListItem> &
KeptPetList::current(StoreContext &context, const std::function<DeletionIndex()> &hidden)
{
    const bool everything = m_stale;
    // Stays set until the list is complete. refreshVisits() moves its stamp on and reports a
    // change only once, so after a later throw the next call could not learn what was missed and
    // has to rebuild.
    m_stale = true;
    const KeptClientRows::Changes changes = m_rows.refresh(context);
    const std::optional<QSet<qint64>> counted = refreshVisits(context);
    const qint64 trashStamp = context.changeStamp(TrashEntryMO::entityName);
    // Visit counts leave nothing out for the trash, so a visit save needs no deletion index.
    if (!everything && !changes.any() && trashStamp == m_trashStamp) {
        recount(counted);
        m_stale = false;
        return m_entries.list();
    }
    // Asked for only on this path; a call that finds just visit changes has returned above.
    const QSet<QUuid> hiddenPets = hidden().petIDs;
    m_trashStamp = trashStamp;

    bool patched = false;
    if (!everything && !changes.all) {
        QSet<qint64> pets = changes.pets;
        // An owner's name, city or contacts are part of each of its pets' entries.
        for (const qint64 client : changes.clients) {
            for (const PetRow &pet : m_rows.petsOf(client))
                pets.insert(pet.rowId);
        }
        // The trash can hide or reveal a pet without its row changing. The flips are ids while
        // entries go by row id, hence the walk over the pet rows.
        const QSet<QUuid> flips = DeletionIndex::flipped(m_hiddenPets, hiddenPets);
        if (!flips.isEmpty()) {
            for (const PetRow &pet : m_rows.pets()) {
                if (pet.id && flips.contains(*pet.id))
                    pets.insert(pet.rowId);
            }
        }
        patched = patch(pets, hiddenPets);
    }
    // A patch takes fresh counts only for the pets it made again, so other pets whose visits
    // changed still need the recount; a rebuild has already read every count.
    if (patched)
        recount(counted);
    else
        rebuild(hiddenPets);
    m_hiddenPets = hiddenPets;
    m_stale = false;
    return m_entries.list();
}

std::optional<QSet<qint64>> KeptPetList::refreshVisits(StoreContext &context)
{
    const qint64 stamp = context.changeStamp(VisitMO::entityName);
    // An empty set says that no count moved, while an empty optional, returned further down, says
    // that any may have.
    if (stamp == m_visitStamp)
        return QSet<qint64>();
    const std::optional<QList<qint64>> ids =
        m_visitStamp < 0 ? std::nullopt : context.changedRowsSince(VisitMO::entityName, m_visitStamp);
    QList<VisitPetRow> rows;
    if (!ids || !ids->isEmpty()) {
        static const QStringList columns{u"pet"_s};
        rows.reserve(ids ? ids->size() : context.count(VisitMO::entityName));
        RowScan scan = ids ? context.scan(VisitMO::entityName, columns, *ids)
                           : context.scan(VisitMO::entityName, columns);
        while (scan.next())
            rows.append(VisitPetRow{scan.rowId(), scan.link(0)});
    }
    // Moved on only after the scan went through; if the scan throws, the next call asks for the
    // same changes again.
    m_visitStamp = stamp;

    if (!ids) {
        m_visits = std::move(rows);
        m_visitCounts.clear();
        for (const VisitPetRow &visit : std::as_const(m_visits)) {
            if (visit.pet != 0)
                ++m_visitCounts[visit.pet];
        }
        return std::nullopt;
    }
    QSet<qint64> pets;
    // Compares the pet of each visit before and after. If visit 40 moves from pet 3 to pet 5, pet
    // 3 loses one, pet 5 gains one and both are returned. A new visit has 0 before and a deleted
    // one 0 after, so only one side counts. A visit that keeps its pet changes nothing.
    for (const qint64 rowId : *ids) {
        const VisitPetRow *before = findRow(m_visits, rowId);
        const VisitPetRow *after = findRow(rows, rowId);
        const qint64 petBefore = before ? before->pet : 0;
        const qint64 petAfter = after ? after->pet : 0;
        if (petBefore == petAfter)
            continue;
        if (petBefore != 0) {
            --m_visitCounts[petBefore];
            pets.insert(petBefore);
        }
        if (petAfter != 0) {
            ++m_visitCounts[petAfter];
            pets.insert(petAfter);
        }
    }
    // Only now, because the loop above needs the old rows to find the pet each visit had before.
    replaceRows(m_visits, *ids, std::move(rows));
    return pets;
}

// An empty optional means every entry, an empty set means none.
void KeptPetList::recount(const std::optional<QSet<qint64>> &pets)
{
    if (pets && pets->isEmpty())
        return;
    const QList<qint64> &rowIds = m_entries.rowIds();
    for (qsizetype i = 0; i < rowIds.size(); ++i) {
        if (pets && !pets->contains(rowIds[i]))
            continue;
        // A pet without an entry in the hash counts as 0, the same as one whose visits were all
        // taken away.
        const int count = m_visitCounts.value(rowIds[i]);
        // Only a count that moved detaches the list from the copies given out.
        if (m_entries.list().items[i].visitCount != count)
            m_entries.item(i).visitCount = count;
    }
}

// `items` and `rowIds` grow together, so one position means the same pet in both. m_entries is
// touched only at the end, and a damaged row that throws leaves the old list in place.
void KeptPetList::rebuild(const QSet<QUuid> &hiddenPets)
{
    QList<PetListItem> items;
    QList<qint64> rowIds;
    items.reserve(m_rows.pets().size());
    rowIds.reserve(m_rows.pets().size());
    for (const PetRow &row : m_rows.pets()) {
        if (isHiddenPetRow(row, hiddenPets))
            continue;
        items.append(keptPetListItem(row, m_rows, m_visitCounts.value(row.rowId)));
        rowIds.append(row.rowId);
    }
    m_entries.reset(std::move(items), rowIds);
}

bool KeptPetList::patch(const QSet<qint64> &pets, const QSet<QUuid> &hiddenPets)
{
    // 256 pets are still patched; 257 make the caller rebuild.
    if (pets.size() > keptPetPatchLimit)
        return false;
    // Every entry is made before the list changes, so that a damaged row leaves it whole.
    QList<std::pair<qint64, PetListItem>> fresh;
    // A pet that is gone or hidden gets no fresh entry. Its row id is still in `pets`, so
    // replace() is told about it without being given anything to put in its place.
    for (const qint64 rowId : pets) {
        const PetRow *row = findRow(m_rows.pets(), rowId);
        if (row && !isHiddenPetRow(*row, hiddenPets))
            fresh.append({rowId, keptPetListItem(*row, m_rows, m_visitCounts.value(rowId))});
    }

    m_entries.replace(pets, std::move(fresh));
    return true;
}
