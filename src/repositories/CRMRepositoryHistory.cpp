// This device's unconfirmed changes from the outbox, and the card names the history shows for them.

#include "repositories/CRMRepository.h"

#include "base/text/UuidText.h"
#include "base/thread/OffThread.h"
#include "domain/values/DisplayText.h"
#include "domain/values/TextInput.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/RecordMapping.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/ReadTransaction.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

/** The cards one outbox row concerns, as far as its own data tell. */
struct CardIDs
{
    // Unset means the row's own data name no such card. historyNames may fill in pet and client
    // later from the visit or pet.
    std::optional<QUuid> client;
    std::optional<QUuid> pet;
    std::optional<QUuid> visit;
};

// Null both for a missing member and for one that is not a string. The pointer leads into the
// entity, so it must not outlive it.
const QString *textMember(const JSONValue::Object &entity, const QString &name)
{
    const auto found = entity.find(name);
    return found == entity.end() ? nullptr : found->second.asString();
}

// A missing member and a text that is no UUID both give an empty id.
std::optional<QUuid> idMember(const JSONValue::Object &entity, const QString &name)
{
    const QString *text = textMember(entity, name);
    return text ? parseUuidText(*text) : std::nullopt;
}

/** A section, tag assignment or trash entry names its card by type and id. */
void takeCard(CardIDs &ids, const JSONValue::Object &entity, const QString &typeName,
              const QString &idName)
{
    // Without a type the id could belong to any table, so the ids are left untouched.
    const QString *type = textMember(entity, typeName);
    if (!type)
        return;
    // May be empty if the id is missing or unreadable; the card then simply stays unset.
    const auto id = idMember(entity, idName);
    if (*type == u"client")
        ids.client = id;
    else if (*type == u"pet")
        ids.pet = id;
    else if (*type == u"visit")
        ids.visit = id;
}

// Client, pet and visit rows are their own card and need only the entity id. The other kinds have
// to name their cards in the payload, and some concern no card at all.
CardIDs cardIDs(const PendingMutationRecord &record, const JSONValue::Object &envelope)
{
    const JSONValue::Object entity = ChangeHistoryPresentation::entityObject(record, envelope);
    CardIDs ids;
    switch (record.entityType) {
    case SyncEntityType::Client:
        ids.client = record.entityID;
        break;
    case SyncEntityType::Contact:
        // A contact has no card of its own, so its client stands for it.
        ids.client = idMember(entity, u"clientID"_s);
        break;
    case SyncEntityType::Pet:
        ids.pet = record.entityID;
        break;
    case SyncEntityType::Visit:
        ids.visit = record.entityID;
        break;
    case SyncEntityType::CustomSection:
    case SyncEntityType::TagAssignment:
        takeCard(ids, entity, u"ownerType"_s, u"ownerID"_s);
        break;
    case SyncEntityType::TrashEntry:
        takeCard(ids, entity, u"rootType"_s, u"rootID"_s);
        break;
    case SyncEntityType::PetObservation:
        // Either may be missing; a pet that is missing here can still be found through the visit.
        ids.pet = idMember(entity, u"petID"_s);
        ids.visit = idMember(entity, u"visitID"_s);
        break;
    case SyncEntityType::BookingIntake:
    case SyncEntityType::ShopSale:
        ids.client = idMember(entity, u"clientID"_s);
        ids.pet = idMember(entity, u"petID"_s);
        ids.visit = idMember(entity, u"visitID"_s);
        break;
    // These kinds lead to no card, so the ids stay empty. They are listed instead of caught by a
    // default, which lets the compiler warn when a new kind is added to the enum.
    case SyncEntityType::ImportSourceRecord:
    case SyncEntityType::ImportBatch:
    case SyncEntityType::TagDefinition:
    case SyncEntityType::ShopProduct:
    case SyncEntityType::ShopSaleLine:
    case SyncEntityType::ShopStockMovement:
        break;
    }
    return ids;
}

/** The rows with these ids in one fetch, the first row of each id. */
template <typename Row>
QHash<QUuid, Row *> rowsByID(StoreContext &context, const QString &entity, const QSet<QUuid> &ids)
{
    QHash<QUuid, Row *> rows;
    // Spares a fetch when no row names a card of this kind.
    if (ids.isEmpty())
        return rows;
    const QList<StoreValue> values(ids.cbegin(), ids.cend());
    for (Row *row : context.fetch<Row>({entity, Condition::in(u"id"_s, values)})) {
        // Rows without an id are skipped, and a second row with the same id does not replace the
        // first.
        if (const auto id = row->id(); id && !rows.contains(*id))
            rows.insert(*id, row);
    }
    // An id without a row has no entry, so callers must expect it to be missing.
    return rows;
}

QString visitText(const VisitRecord &visit)
{
    // Gives "Besuch vom" with the date, or "Besuch ohne Datum".
    return u"Besuch "_s + (visit.visitDate ? u"vom "_s + visit.visitDate->germanDisplay()
                                            : u"ohne Datum"_s);
}

QString petText(const PetRecord &pet)
{
    QString text = u"Tier: "_s + pet.displayName();
    // A missing breed and an empty one are treated alike, so no separator is left dangling at the
    // end.
    if (const auto breed = TextInput::optional(pet.breed.value_or(QString())))
        text += DisplayText::separator + *breed;
    return text;
}

QString clientText(const ClientMO &client)
{
    return u"Kunde: "_s + DisplayText::clientName(client.displayName().value_or(QString()));
}

/** The names of each row, its envelope at the same place in `envelopes`. */
QList<ChangeHistoryPresentation::LocalNames> historyNames(StoreContext &context,
                                                         const QList<PendingMutationRecord> &records,
                                                         const QList<JSONValue::Object> &envelopes)
{
    QList<CardIDs> ids;
    ids.reserve(records.size());
    // Keeps the place of each record: the ids at i belong to records and envelopes at i, and the
    // result relies on that. Both lists must therefore be of the same length.
    for (qsizetype i = 0; i < records.size(); ++i)
        ids.append(cardIDs(records.at(i), envelopes.at(i)));

    // Visits, then pets, then clients, each in one fetch; the trash is not asked, since a
    // change of a card in the trash still names it. Ids from the payload win over those
    // derived from a visit or pet.
    QSet<QUuid> wanted;
    // The set gathers each id once, however many rows concern the same visit.
    for (const CardIDs &card : std::as_const(ids)) {
        if (card.visit)
            wanted.insert(*card.visit);
    }
    const auto visitRows = rowsByID<VisitMO>(context, VisitMO::entityName, wanted);
    QHash<QUuid, VisitRecord> visits;
    for (const VisitRecord &visit : RecordMapping::visitRecords(visitRows.values()))
        visits.insert(visit.id, visit);

    wanted.clear();
    // Not const, unlike the loop before: the pet found through the visit is written back into the
    // card, and the client step below builds on it.
    for (CardIDs &card : ids) {
        // An observation that names only visit V gets the pet P of V here, and the client C of P
        // in the next round. A pet named by the payload is not replaced.
        if (!card.pet && card.visit && visits.contains(*card.visit))
            card.pet = visits.value(*card.visit).petID;
        if (card.pet)
            wanted.insert(*card.pet);
    }
    const auto petRows = rowsByID<PetMO>(context, PetMO::entityName, wanted);
    // Loads the pets' clients together before the rows are made into records one by one.
    context.prefetchRelated(StoreContext::asStored(petRows.values()), u"client");
    QHash<QUuid, PetRecord> pets;
    for (const PetMO *row : petRows) {
        const PetRecord pet = row->makeRecord(0); // the history shows no visit count
        pets.insert(pet.id, pet);
    }

    // The set is used again, so the pet ids must go before client ids are gathered.
    wanted.clear();
    for (CardIDs &card : ids) {
        // Runs after the pets are known, including those derived from a visit; done earlier, such
        // rows would miss their client.
        if (!card.client && card.pet && pets.contains(*card.pet))
            card.client = pets.value(*card.pet).clientID;
        if (card.client)
            wanted.insert(*card.client);
    }
    const auto clients = rowsByID<ClientMO>(context, ClientMO::entityName, wanted);

    QList<ChangeHistoryPresentation::LocalNames> names;
    names.reserve(ids.size());
    for (const CardIDs &card : std::as_const(ids)) {
        // The end iterator stands for "no such card", both when no id is known and when the id has
        // no row.
        const auto visit = card.visit ? visits.constFind(*card.visit) : visits.cend();
        const auto pet = card.pet ? pets.constFind(*card.pet) : pets.cend();
        // Null as well when the id is known but no client row has it, since value() then gives a
        // null pointer.
        const ClientMO *client = card.client ? clients.value(*card.client) : nullptr;

        ChangeHistoryPresentation::LocalNames entry;
        // The pet is the subject if there is one, and its client goes among the related names.
        // Only without a pet does the client become the subject.
        if (pet != pets.cend()) {
            entry.subject = petText(*pet);
            if (client)
                entry.related.append(clientText(*client));
        } else if (client) {
            entry.subject = clientText(*client);
        }
        // The link leads to the closest card: visit before pet before client. A visit is named
        // among the related cards and never as subject, so a row with a visit alone has an empty
        // subject.
        if (visit != visits.cend()) {
            entry.related.append(visitText(*visit));
            entry.link = ChangeHistoryCardLink::visit(visit->id);
        } else if (pet != pets.cend()) {
            entry.link = ChangeHistoryCardLink::pet(pet->id);
        } else if (client) {
            entry.link = ChangeHistoryCardLink::client(*card.client);
        }
        // Appended even when nothing was found, so that the names keep the same places as the
        // records.
        names.append(entry);
    }
    return names;
}

/** Each row's envelope; the payloads, some of them large, are read side by side. */
QList<JSONValue::Object> historyEnvelopes(const QList<PendingMutationRecord> &records)
{
    // Created at full length beforehand, so the chunks fill existing places and the list is not
    // resized while they run.
    QList<JSONValue::Object> envelopes(records.size());
    // Taken once before the chunks start: data() may detach the list, which must not happen from
    // several threads. Each chunk then writes only its own places.
    JSONValue::Object *read = envelopes.data();
    OffThread::forEachChunk(size_t(records.size()), 64, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            read[i] = ChangeHistoryPresentation::envelope(records.at(qsizetype(i)));
    });
    return envelopes;
}

// Gives the rows in descending local sequence, so the limit cuts off the oldest. Pending, sending,
// failed and conflicting rows count as unconfirmed; a new state that should show up here has to be
// added to the list.
QList<PendingMutationRecord> unconfirmedMutationRows(StoreContext &context, qint64 limit)
{
    const QList<StoreValue> unconfirmed{
        enumRawValue(MutationState::Pending), enumRawValue(MutationState::Sending),
        enumRawValue(MutationState::Failed), enumRawValue(MutationState::Conflict)};
    // Most of a long outbox can be unconfirmed; only the rows returned are read whole.
    const auto rows = context.fetchAlongIndex<PendingMutationMO>(
        {PendingMutationMO::entityName, Condition::in(u"state"_s, unconfirmed),
         {{u"localSequence"_s, false}}, limit});
    QList<PendingMutationRecord> records;
    records.reserve(rows.size());
    for (const PendingMutationMO *row : rows)
        records.append(row->makeRecord());
    return records;
}

QList<ChangeHistoryEntry> unconfirmedEntries(StoreContext &context, const QString &thisDevice)
{
    // The 500 newest at most: however long the outbox grows offline, a reload stays bounded.
    const QList<PendingMutationRecord> records = unconfirmedMutationRows(context, 500);
    // Each payload is read once for the card names and the entry.
    const QList<JSONValue::Object> envelopes = historyEnvelopes(records);
    // Must be given the very same records and envelopes, since the entries below join all three by
    // place.
    const QList<ChangeHistoryPresentation::LocalNames> names = historyNames(context, records, envelopes);
    QList<ChangeHistoryEntry> entries;
    entries.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        entries.append(ChangeHistoryPresentation::localEntry(records.at(i), envelopes.at(i), names.at(i), thisDevice));
    return entries;
}

} // namespace

// Returns the bare records with a limit of the caller's choice, without card names.
QList<PendingMutationRecord> CRMRepository::unconfirmedMutations(qint64 limit) const
{
    return unconfirmedMutationRows(m_persistence.context(), limit);
}

// Reads on the repository's own context; the overload below does the same on a reader passed in.
QList<ChangeHistoryEntry> CRMRepository::unconfirmedHistoryEntries(const QString &thisDevice) const
{
    return unconfirmedEntries(m_persistence.context(), thisDevice);
}

QList<ChangeHistoryEntry> CRMRepository::unconfirmedHistoryEntries(StoreContext &reader, const QString &thisDevice)
{
    // The rows and the cards they name from one snapshot.
    const ReadTransaction snapshot(reader);
    // The snapshot is a named local, so it stays open until the entries are built; the fetches for
    // rows, visits, pets and clients all run within it.
    return unconfirmedEntries(reader, thisDevice);
}

ChangeHistoryPresentation::LocalNames
CRMRepository::localHistoryNames(const PendingMutationRecord &record) const
{
    // Taking the first is sound because historyNames gives one entry per record, even when no card
    // was found.
    return localHistoryNames(QList<PendingMutationRecord>{record}).constFirst();
}

QList<ChangeHistoryPresentation::LocalNames>
CRMRepository::localHistoryNames(const QList<PendingMutationRecord> &records) const
{
    // For records the caller already has. Names come out in the order of the records, and an empty
    // list gives an empty result.
    return historyNames(m_persistence.context(), records, historyEnvelopes(records));
}
