// The in-memory snapshot of clients, pets and visits.

#include "repositories/CRMRepository.h"

#include "domain/trash/DeletionIndex.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/TrashStore.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/ClientRows.h"

using namespace Qt::StringLiterals;

// The snapshot reads every client, contact, pet and visit but keeps none of their objects, so
// it scans the four tables row by row instead of fetching objects: with 100,000 visits making
// and keeping objects would cost most of the time and memory. The conversion follows the
// objects' rules (StoredObject values, ClientMO, PetMO, VisitMO): a link to a row that does
// not exist counts as no link.

namespace {

DatasetClient datasetClient(const ClientRow &row, std::span<const ContactRow> contacts,
                            std::span<const PetRow *const> pets, const DeletionIndex &hidden)
{
    if (!row.id || !row.createdAt)
        throw CRMError::corruptRecord(SyncEntityType::Client);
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
    for (const PetRow *pet : pets) {
        if (pet->id && !hidden.petIDs.contains(*pet->id))
            client.petIDs.append(*pet->id);
    }
    return client;
}

/**
 * Converts the visit rows as the scan reads them. A damaged row is remembered, not thrown, so
 * that the owners' damage is raised before it.
 */
class VisitScan
{
public:
    VisitScan(const QList<PetRow> &pets, const QList<ClientRow> &clients,
              const QHash<qint64, qsizetype> &clientPositions)
    {
        m_owners.reserve(pets.size());
        for (const PetRow &pet : pets) {
            const ClientRow *owner = rowWithId(clients, clientPositions, pet.client);
            m_owners.insert(pet.rowId, {pet.id, owner ? owner->id : std::nullopt});
        }
    }

    /**
     * The visits the trash does not hide, in row order. A damaged row ends the conversion but
     * not the scan, so that a store error still comes first; corrupt() tells about it.
     */
    QList<DatasetVisit> read(StoreContext &context, const QSet<QUuid> &hiddenVisits)
    {
        QList<DatasetVisit> visits;
        visits.reserve(context.count(VisitMO::entityName));
        RowScan scan = context.scan(VisitMO::entityName,
                                    {u"id"_s, u"pet"_s, u"createdAt"_s, u"visitDate"_s,
                                     u"status"_s, u"amountCents"_s, u"tipCents"_s,
                                     u"paymentMethod"_s, u"durationMinutes"_s, u"serviceText"_s});
        while (scan.next()) {
            if (m_corrupt)
                continue;
            const auto id = scan.uuid(Id);
            if (id && hiddenVisits.contains(*id))
                continue;
            visits.emplace_back();
            if (!convert(scan, id, visits.back())) {
                m_corrupt = true;
                visits.clear();
            }
        }
        return visits;
    }

    bool corrupt() const { return m_corrupt; }

private:
    enum Column {
        Id, Pet, CreatedAt, VisitDate, Status, AmountCents, TipCents, PaymentMethodText,
        DurationMinutes, ServiceText,
    };

    bool convert(const RowScan &scan, const std::optional<QUuid> &id, DatasetVisit &visit)
    {
        const auto owners = m_owners.constFind(scan.link(Pet));
        const auto createdAt = scan.instant(CreatedAt);
        if (!id || owners == m_owners.cend() || !owners->petID || !owners->clientID || !createdAt)
            return false;
        visit.id = *id;
        visit.petID = *owners->petID;
        visit.clientID = *owners->clientID;
        visit.createdAt = *createdAt;
        if (const auto day = scan.utf8(VisitDate)) {
            const auto &date = m_dates.get(*day, [](const QString &text) {
                return CalendarDate::fromIsoString(text);
            });
            if (!date)
                return false;
            visit.date = date;
        }
        if (const auto status = scan.utf8(Status))
            visit.status = m_statuses.get(*status, VisitStatus::fromRawValue);
        else
            visit.status = m_missingStatus;
        visit.amountCents = scan.int64(AmountCents);
        visit.tipCents = scan.int64(TipCents);
        if (const auto method = scan.utf8(PaymentMethodText))
            visit.paymentMethod = m_methods.get(*method, PaymentMethod::fromRawValue);
        visit.durationMinutes = scan.int64(DurationMinutes);
        visit.serviceText = m_services.get(scan.utf8(ServiceText));
        return true;
    }

    /** The ids of a pet row and of its owner row; none where the row or its id is missing. */
    struct Owners
    {
        std::optional<QUuid> petID;
        std::optional<QUuid> clientID;
    };

    QHash<qint64, Owners> m_owners; // by the pet's row id
    const VisitStatus m_missingStatus = VisitStatusValue::NeedsReview;
    TextMemo<std::optional<CalendarDate>> m_dates;
    TextMemo<VisitStatus> m_statuses;
    TextMemo<PaymentMethod> m_methods;
    SharedTexts m_services;
    bool m_corrupt = false;
};

} // namespace

bool CRMRepository::storeIsClean() const
{
    // Inside a commit the context holds changes that its end may keep or discard.
    return !m_persistence.isClosed() && !m_persistence.context().hasChanges();
}

DeletionIndex CRMRepository::deletionIndex() const
{
    return m_deletionIndexCache.get(m_revision, storeIsClean(), [this] {
        return TrashStore::index(m_persistence.context());
    });
}

CRMDataset CRMRepository::dataset() const
{
    return m_datasetCache.get(m_revision, storeIsClean(), [this] { return readDataset(); });
}

CRMDataset CRMRepository::readDataset() const
{
    const DeletionIndex hidden = deletionIndex();
    StoreContext &context = m_persistence.context();

    // Every table is read before anything is converted, so that a store error comes before
    // a damaged row; clients, then pets, then visits are converted.
    const QList<ClientRow> clientRows = scanClients(context);
    const RowsByClient<ContactRow> contacts = scanContacts(context);
    const QList<PetRow> petRows = scanPets(context);
    const QHash<qint64, qsizetype> clientPositions = positionsByRowId(clientRows);
    VisitScan visitScan(petRows, clientRows, clientPositions);
    QList<DatasetVisit> visits = visitScan.read(context, hidden.visitIDs);

    const RowsByClient<const PetRow *> petsOfClients = petsByClient(petRows);
    QList<DatasetClient> clients;
    clients.reserve(clientRows.size());
    for (const ClientRow &row : clientRows) {
        if (row.id && hidden.clientIDs.contains(*row.id))
            continue;
        clients.append(datasetClient(row, contacts.of(row.rowId), petsOfClients.of(row.rowId),
                                     hidden));
    }

    QList<DatasetPet> pets;
    pets.reserve(petRows.size());
    for (const PetRow &row : petRows) {
        if (row.id && hidden.petIDs.contains(*row.id))
            continue;
        const ClientRow *owner = rowWithId(clientRows, clientPositions, row.client);
        if (!row.id || !owner || !owner->id || !row.createdAt)
            throw CRMError::corruptRecord(SyncEntityType::Pet);
        pets.append(DatasetPet{*row.id, *owner->id, row.name, row.species, row.breed,
                               *row.createdAt, row.sex});
    }

    if (visitScan.corrupt())
        throw CRMError::corruptRecord(SyncEntityType::Visit);
    return CRMDataset(std::move(clients), std::move(pets), std::move(visits), tagIndex());
}
