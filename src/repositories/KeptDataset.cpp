#include "repositories/KeptDataset.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

// The snapshot holds every client, contact, pet and visit but keeps none of their objects, so
// the rows are read by scans instead of fetches: with 100,000 visits making objects would cost
// most of the time and memory. The conversion follows the objects' rules (StoredObject
// values, ClientMO, PetMO, VisitMO): a link to a row that does not exist counts as no link.

namespace {

/** Converts scanned visit rows, each distinct text once. */
class VisitRowReader
{
public:
    static const QStringList &columns()
    {
        static const QStringList names{u"id"_s, u"pet"_s, u"createdAt"_s, u"visitDate"_s,
                                       u"status"_s, u"amountCents"_s, u"tipCents"_s,
                                       u"paymentMethod"_s, u"durationMinutes"_s, u"serviceText"_s};
        return names;
    }

    /** The row's own values; its pet and owner are found later. */
    KeptVisitRow read(const RowScan &scan)
    {
        KeptVisitRow row;
        row.rowId = scan.rowId();
        row.pet = scan.link(Pet);
        const auto id = scan.uuid(Id);
        const auto createdAt = scan.instant(CreatedAt);
        row.hasId = id.has_value();
        row.readable = id && createdAt;
        DatasetVisit &visit = row.visit;
        visit.id = id.value_or(QUuid());
        visit.createdAt = createdAt.value_or(QDateTime());
        if (const auto day = scan.utf8(VisitDate)) {
            visit.date = m_dates.get(*day, [](const QString &text) {
                return CalendarDate::fromIsoString(text);
            });
            row.readable = row.readable && visit.date;
        }
        if (const auto status = scan.utf8(Status))
            visit.status = m_statuses.get(*status, VisitStatus::fromRawValue);
        visit.amountCents = scan.int64(AmountCents);
        visit.tipCents = scan.int64(TipCents);
        if (const auto method = scan.utf8(PaymentMethodText))
            visit.paymentMethod = m_methods.get(*method, PaymentMethod::fromRawValue);
        visit.durationMinutes = scan.int64(DurationMinutes);
        visit.serviceText = m_services.get(scan.utf8(ServiceText));
        return row;
    }

private:
    enum Column {
        Id, Pet, CreatedAt, VisitDate, Status, AmountCents, TipCents, PaymentMethodText,
        DurationMinutes, ServiceText,
    };

    TextMemo<std::optional<CalendarDate>> m_dates;
    TextMemo<VisitStatus> m_statuses;
    TextMemo<PaymentMethod> m_methods;
    SharedTexts m_services;
};

/** Finds the visit's pet and that pet's owner; whether anything about them changed. */
bool resolveOwners(KeptVisitRow &row, const KeptClientRows &rows)
{
    const PetRow *pet = findRow(rows.pets(), row.pet);
    const ClientTableRow *owner = pet ? findRow(rows.clients(), pet->client) : nullptr;
    const bool owned = pet && pet->id && owner && owner->id;
    const QUuid petID = owned ? *pet->id : QUuid();
    const QUuid clientID = owned ? *owner->id : QUuid();
    if (owned == row.owned && petID == row.visit.petID && clientID == row.visit.clientID)
        return false;
    row.owned = owned;
    row.visit.petID = petID;
    row.visit.clientID = clientID;
    return true;
}

DatasetClient keptDatasetClient(const ClientTableRow &row, const QList<ContactRow> &contacts,
                                const QList<PetRow> &pets, const QSet<QUuid> &hiddenPets)
{
    DatasetClient client;
    client.id = *row.id;
    client.createdAt = *row.createdAt;
    client.displayName = row.displayName.value_or(QString());
    client.city = row.city;
    for (const ContactRow &contact : contacts) {
        if (contact.rawValue) {
            client.contactValues.append(*contact.rawValue);
            client.contacts.append(DatasetContact{
                ContactKind::fromRawValue(contact.kind.value_or(u"other"_s)), *contact.rawValue});
        }
        if (contact.label)
            client.contactLabels.append(*contact.label);
    }
    for (const PetRow &pet : pets) {
        if (pet.id && !hiddenPets.contains(*pet.id))
            client.petIDs.append(*pet.id);
    }
    return client;
}

/**
 * The rows whose id `hidden` does not hold, converted in row order into `items`; whether one
 * of them is damaged (`convert` gives none), which fails the snapshot.
 */
template <typename Row, typename Item, typename Convert>
bool convertVisible(const QList<Row> &rows, const QSet<QUuid> &hidden, QList<Item> &items,
                    Convert convert)
{
    items.clear();
    items.reserve(rows.size());
    bool damaged = false;
    for (const Row &row : rows) {
        if (row.id && hidden.contains(*row.id))
            continue;
        if (std::optional<Item> item = convert(row))
            items.append(std::move(*item));
        else
            damaged = true;
    }
    return damaged;
}

} // namespace

CRMDataset KeptDataset::current(StoreContext &context, const DeletionIndex &hidden,
                                const std::function<TagIndex()> &readTags)
{
    // Every table is read before anything is converted, so that a store error comes before
    // a damaged row.
    const bool everything = m_stale;
    m_stale = true;
    const KeptClientRows::Changes rows = m_rows.refresh(context);
    ChangedVisits visits = readVisits(context);

    const bool allVisits = !visits.ids || rows.all || everything;
    if (allVisits)
        m_regroupAll = true;
    bool visitsChanged = applyVisits(std::move(visits));
    if (allVisits) {
        visitsChanged = resolveVisits(std::nullopt) || visitsChanged;
    } else if (rows.any()) {
        // A visit's pet and client follow the pet's row and its owner's.
        QSet<qint64> pets = rows.pets;
        for (const qint64 client : rows.clients) {
            for (const PetRow &pet : m_rows.petsOf(client))
                pets.insert(pet.rowId);
        }
        visitsChanged = resolveVisits(pets) || visitsChanged;
    }

    const bool hiddenPetsChanged = everything || hidden.petIDs != m_hidden.petIDs;
    if (everything || rows.any() || hiddenPetsChanged || hidden.clientIDs != m_hidden.clientIDs)
        deriveClients(hidden);
    if (everything || rows.any() || hiddenPetsChanged)
        derivePets(hidden);
    const QSet<QUuid> flipped = DeletionIndex::flipped(m_hidden.visitIDs, hidden.visitIDs);
    if (allVisits || visitsChanged || !flipped.isEmpty())
        deriveVisits(hidden, flipped);
    m_hidden = hidden;
    m_stale = false;

    if (m_clientsDamaged)
        throw CRMError::corruptRecord(SyncEntityType::Client);
    if (m_petsDamaged)
        throw CRMError::corruptRecord(SyncEntityType::Pet);
    if (m_visitsDamaged)
        throw CRMError::corruptRecord(SyncEntityType::Visit);

    const TagIndex &tagIndex = tags(context, hidden, readTags);
    CRMDataset snapshot = m_snapshot && !m_regroupAll
        ? CRMDataset(*m_snapshot, m_clients, m_pets, m_visibleVisits, tagIndex, m_regroupedPets,
                     m_regroupedClients)
        : CRMDataset(m_clients, m_pets, m_visibleVisits, tagIndex);
    m_snapshot = snapshot;
    m_regroupedPets.clear();
    m_regroupedClients.clear();
    m_regroupAll = false;
    return snapshot;
}

KeptDataset::ChangedVisits KeptDataset::readVisits(StoreContext &context)
{
    ChangedVisits changed;
    const qint64 stamp = context.changeStamp(VisitMO::entityName);
    if (stamp == m_visitStamp)
        return changed;
    changed.ids = m_visitStamp < 0 ? std::nullopt
                                   : context.changedRowsSince(VisitMO::entityName, m_visitStamp);
    if (changed.ids && changed.ids->isEmpty())
        return changed;
    changed.rows.reserve(changed.ids ? changed.ids->size() : context.count(VisitMO::entityName));
    RowScan scan = changed.ids
        ? context.scan(VisitMO::entityName, VisitRowReader::columns(), *changed.ids)
        : context.scan(VisitMO::entityName, VisitRowReader::columns());
    VisitRowReader reader;
    while (scan.next())
        changed.rows.append(reader.read(scan));
    m_visitStamp = stamp;
    return changed;
}

bool KeptDataset::applyVisits(ChangedVisits changed)
{
    if (!changed.ids) {
        m_visits = std::move(changed.rows);
        return true;
    }
    if (changed.ids->isEmpty())
        return false;
    for (KeptVisitRow &row : changed.rows)
        resolveOwners(row, m_rows);
    // A save of what the snapshot does not carry, such as a visit's note, changes nothing here.
    bool differs = false;
    for (const qint64 rowId : *changed.ids) {
        const KeptVisitRow *before = findRow(m_visits, rowId);
        const KeptVisitRow *after = findRow(changed.rows, rowId);
        if (before && after && *before == *after)
            continue;
        differs = true;
        if (before)
            regroup(*before);
        if (after)
            regroup(*after);
    }
    replaceRows(m_visits, *changed.ids, std::move(changed.rows));
    return differs;
}

bool KeptDataset::resolveVisits(const std::optional<QSet<qint64>> &pets)
{
    if (pets && pets->isEmpty())
        return false;
    bool changed = false;
    for (KeptVisitRow &row : m_visits) {
        if (pets && !pets->contains(row.pet))
            continue;
        const KeptVisitRow before = row;
        if (!resolveOwners(row, m_rows))
            continue;
        regroup(before);
        regroup(row);
        changed = true;
    }
    return changed;
}

void KeptDataset::deriveClients(const DeletionIndex &hidden)
{
    m_clientsDamaged = convertVisible(m_rows.clients(), hidden.clientIDs, m_clients,
                                      [&](const ClientTableRow &row) -> std::optional<DatasetClient> {
        if (!row.id || !row.createdAt)
            return std::nullopt;
        return keptDatasetClient(row, m_rows.contactsOf(row.rowId), m_rows.petsOf(row.rowId),
                                 hidden.petIDs);
    });
}

void KeptDataset::derivePets(const DeletionIndex &hidden)
{
    m_petsDamaged = convertVisible(m_rows.pets(), hidden.petIDs, m_pets,
                                   [&](const PetRow &row) -> std::optional<DatasetPet> {
        const ClientTableRow *owner = findRow(m_rows.clients(), row.client);
        if (!row.id || !owner || !owner->id || !row.createdAt)
            return std::nullopt;
        return DatasetPet{*row.id, *owner->id, row.name, row.species, row.breed, *row.createdAt,
                          row.sex};
    });
}

void KeptDataset::deriveVisits(const DeletionIndex &hidden, const QSet<QUuid> &flipped)
{
    m_visibleVisits.clear();
    m_visibleVisits.reserve(m_visits.size());
    m_visitsDamaged = false;
    for (const KeptVisitRow &row : std::as_const(m_visits)) {
        if (row.hasId && flipped.contains(row.visit.id))
            regroup(row);
        if (row.hasId && hidden.visitIDs.contains(row.visit.id))
            continue;
        if (!row.readable || !row.owned) {
            m_visitsDamaged = true;
            continue;
        }
        m_visibleVisits.append(row.visit);
    }
}

void KeptDataset::regroup(const KeptVisitRow &row)
{
    if (m_regroupAll)
        return;
    m_regroupedPets.insert(row.visit.petID);
    m_regroupedClients.insert(row.visit.clientID);
}

const TagIndex &KeptDataset::tags(StoreContext &context, const DeletionIndex &hidden,
                                  const std::function<TagIndex()> &readTags)
{
    const qint64 definitions = context.changeStamp(TagDefinitionMO::entityName);
    const qint64 assignments = context.changeStamp(TagAssignmentMO::entityName);
    if (!m_tags || definitions != m_tagDefinitionStamp || assignments != m_tagAssignmentStamp
        || hidden != m_tagsHidden) {
        m_tags = readTags();
        m_tagsHidden = hidden;
        m_tagDefinitionStamp = definitions;
        m_tagAssignmentStamp = assignments;
    }
    return *m_tags;
}
