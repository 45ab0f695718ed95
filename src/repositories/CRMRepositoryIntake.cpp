/*
 * Reads booking intakes for display and records the user's decision on one of them. For the list,
 * the records, outbox states, trash and linked clients, pets and visits are loaded first; then
 * each record becomes an item that prefers linked data over what was booked. Candidate and linked
 * cards are looked up for a single record and leave out what lies in the trash. A decision changes
 * its row and is queued in the outbox within one commit, and the list later reads that outbox to
 * mark intakes as queued or stuck.
 */
#include "repositories/CRMRepository.h"

#include "base/error/EncodingError.h"
#include "domain/intake/BookingSnapshotView.h"
#include "domain/pets/PetSex.h"
#include "domain/sync/MutationState.h"
#include "domain/values/DisplayText.h"
#include "domain/values/Money.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptIntakes.h"

#include <QtCore/QHash>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The values follow the set's iteration order, which is arbitrary; that does no harm in a
// membership condition, which is what they are used for here.
QList<StoreValue> intakeRepoIDValues(const QSet<QUuid> &ids)
{
    QList<StoreValue> values;
    values.reserve(ids.size());
    for (const QUuid &id : ids)
        values.append(id);
    return values;
}

/** The rows of the entity with those ids, by id; one query, however many bookings name them. */
template <typename T>
QHash<QUuid, T *> intakeRepoRowsByID(StoreContext &context, const QSet<QUuid> &ids)
{
    // An id without a row is missing from the result, so value(id) gives a null pointer that
    // callers must test. Rows lacking an id are dropped, and if two rows share one, the later
    // fetched replaces the earlier.
    QHash<QUuid, T *> rows;
    if (ids.isEmpty())
        return rows;
    for (T *row : context.fetch<T>(FetchRequest(T::entityName, Condition::in(u"id"_s, intakeRepoIDValues(ids)))))
        if (const auto id = row->id())
            rows.insert(*id, row);
    return rows;
}

// A blank booked text reads as nothing, so a blank name or animal type is not shown as one.
std::optional<QString> intakeRepoSnapshotText(const BookingIntakeRecord &record, const QString &key)
{
    // A snapshot that yields no view and a key without text both come back as nullopt, so callers
    // cannot and need not tell them apart.
    const std::optional<BookingSnapshotView> snapshot = BookingSnapshotView::of(record.snapshot);
    return snapshot ? snapshot->text(key) : std::nullopt;
}

// Outbox conditions compare states by their raw enum value, so the states have to be turned into
// these texts first.
QList<StoreValue> intakeRepoStateTexts(const QList<MutationState> &states)
{
    QList<StoreValue> texts;
    for (MutationState state : states)
        texts.append(enumRawValue(state));
    return texts;
}

} // namespace

// Reads

QSet<QUuid> CRMRepository::queuedDecisionIntakeIDs(const QList<MutationState> &states) const
{
    // Matches on entity type and state, not on the field a mutation changes. Several outbox rows
    // of one intake collapse into one id, and a row without an entity id is passed over.
    const QList<StoreValue> texts = intakeRepoStateTexts(states);
    const auto rows = m_persistence.context().fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName,
        Condition::equals(u"entityType"_s, enumRawValue(SyncEntityType::BookingIntake))
            && Condition::in(u"state"_s, texts)));
    QSet<QUuid> ids;
    for (const PendingMutationMO *row : rows)
        if (const auto id = row->entityID())
            ids.insert(*id);
    return ids;
}

// Maps booked free text to a species. nullopt means there was no text, while a text that fits
// neither dog nor cat gives Unknown: " Hund" is trimmed and lowered to "hund" and gives Dog,
// "Hamster" gives Unknown.
std::optional<PetSpecies> CRMRepository::species(const std::optional<QString> &fromBooking)
{
    if (!fromBooking)
        return std::nullopt;
    QString text = *fromBooking;
    qsizetype start = 0;
    qsizetype end = text.size();
    // Spaces and tabs are cut from both ends. Each loop checks the range before it reads a
    // character, so a text of blanks alone ends as an empty range and falls through to Unknown.
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    text = text.mid(start, end - start).toLower();
    if (text == u"hund" || text == u"dog")
        return PetSpecies(PetSpeciesValue::Dog);
    if (text == u"katze" || text == u"cat")
        return PetSpecies(PetSpeciesValue::Cat);
    return PetSpecies(PetSpeciesValue::Unknown);
}

IntakeOverview CRMRepository::intakeOverview() const
{
    // Uncommitted changes would otherwise end up in m_keptIntakes or the cached overview, so this
    // path works on a local object that is gone when the call returns.
    if (!storeIsClean()) {
        // What a commit has not saved yet is read whole and kept nowhere.
        KeptIntakes once;
        return readIntakeOverview(once);
    }
    // On a clean store the overview goes through the cache under m_revision, and a fresh read
    // works on the shared m_keptIntakes.
    return m_intakeOverviewCache.get(m_revision, true, [this] { return readIntakeOverview(*m_keptIntakes); });
}

IntakeOverview CRMRepository::readIntakeOverview(KeptIntakes &kept) const
{
    StoreContext &context = m_persistence.context();
    const QMap<qint64, BookingIntakeRecord> &records = kept.records(context);
    // Failed and Conflict are in both state lists, so a stuck decision also counts as queued;
    // Pending and Sending make it queued but not stuck.
    const QSet<QUuid> queued = queuedDecisionIntakeIDs(
        {MutationState::Pending, MutationState::Sending, MutationState::Failed, MutationState::Conflict});
    const QSet<QUuid> stuck = queuedDecisionIntakeIDs({MutationState::Failed, MutationState::Conflict});
    const DeletionIndex hidden = deletionIndex();
    const QHash<QUuid, QList<PetFactRecord>> &factsByIntake =
        kept.proposedFacts(context, [this] { return proposedFacts(); });

    // Gathered as sets so that an id named by several bookings is handed over once and one
    // fetchLinked() call covers the lot. That call must come before makeItem(), which takes names,
    // species and visit statuses from kept.
    QSet<QUuid> clientIDs, petIDs, visitIDs;
    for (const BookingIntakeRecord &record : records) {
        if (record.clientID)
            clientIDs.insert(*record.clientID);
        if (record.petID)
            petIDs.insert(*record.petID);
        if (record.visitID)
            visitIDs.insert(*record.visitID);
    }
    kept.fetchLinked(context, clientIDs, petIDs, visitIDs);

    // Newest start first (none counts as earliest), then the higher booking number; sorted
    // by plain keys so that no item moves.
    struct OrderKey
    {
        qint64 start;
        qint64 number;
        qint64 rowId;
        const BookingIntakeRecord *record;
    };
    // The keys hold pointers into records, so that map must not change until the items have been
    // built.
    std::vector<OrderKey> order;
    order.reserve(size_t(records.size()));
    for (auto row = records.begin(); row != records.end(); ++row)
        order.push_back({row->startAt ? row->startAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
                         row->sourceBookingID, row.key(), &*row});
    // Both comparisons are descending. Starts of 3000, none and 5000 come out as 5000, 3000, none,
    // because none was given the smallest qint64. Full ties keep the map's ascending row key
    // order.
    std::stable_sort(order.begin(), order.end(), [](const OrderKey &a, const OrderKey &b) {
        return a.start != b.start ? a.start > b.start : a.number > b.number;
    });

    // Builds what rests on the record, its linked rows, its facts and the trash. The two outbox
    // flags are left to the loop below.
    const auto makeItem = [&](const BookingIntakeRecord &record) {
        IntakeListItem item;
        const std::optional<QString> clientName =
            record.clientID ? kept.clientNames().value(*record.clientID) : std::nullopt;
        const KeptIntakes::LinkedPet pet =
            record.petID ? kept.pets().value(*record.petID) : KeptIntakes::LinkedPet();
        const bool visitExists = record.visitID && kept.existingVisits().contains(*record.visitID);
        if (visitExists)
            if (const auto status = kept.visitStatuses().value(*record.visitID))
                item.visitStatus = VisitStatus::fromRawValue(*status);
        // Set even if the visit's row was not found. It must precede the completion check, because
        // a visit in the trash does not ask to be completed even when its status is NeedsReview.
        item.visitInTrash = record.visitID && hidden.visitIDs.contains(*record.visitID);
        const bool visitNeedsCompletion = visitExists && item.visitStatus
            && item.visitStatus->known() == VisitStatusValue::NeedsReview && !item.visitInTrash;
        item.proposedFacts = factsByIntake.value(record.id);
        // The sections depend on the visit check and on whether facts are proposed, so both have
        // to be settled before this call.
        item.sections = record.sections(visitNeedsCompletion, !item.proposedFacts.isEmpty());
        // Each field falls back on its own: a linked pet with a name but no species shows its
        // stored name beside the species read from the booked animal type.
        if (clientName)
            item.clientName = clientName;
        else
            item.clientName = intakeRepoSnapshotText(record, u"customerName"_s);
        if (pet.name)
            item.petName = pet.name;
        else
            item.petName = intakeRepoSnapshotText(record, u"animalName"_s);
        if (pet.species)
            item.species = PetSpecies::fromRawValue(*pet.species);
        else
            item.species = species(intakeRepoSnapshotText(record, u"animalType"_s));
        item.record = record;
        return item;
    };

    IntakeOverview overview;
    overview.items.reserve(records.size());
    for (const OrderKey &key : order) {
        IntakeListItem item = kept.item(key.rowId, [&] { return makeItem(*key.record); });
        // These flags are set on the local copy after kept.item() returns, so they come from this
        // read's outbox queries whatever the kept item holds.
        item.decisionQueued = queued.contains(item.record.id);
        item.decisionStuck = stuck.contains(item.record.id);
        overview.items.append(std::move(item));
    }
    return overview;
}

// The store does the ranking and returns at most one row, in the same order the overview uses. The
// trash is not consulted here.
std::optional<BookingIntakeRecord> CRMRepository::intakeItem(const QUuid &visitID) const
{
    // Several bookings may name one visit: the newest start wins, then the higher number.
    const QList<BookingIntakeMO *> rows = m_persistence.context().fetch<BookingIntakeMO>(
        FetchRequest(BookingIntakeMO::entityName, Condition::equals(u"visitID"_s, visitID),
                     {{u"startAt"_s, false}, {u"sourceBookingID"_s, false}}, 1));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first()->makeRecord();
}

// Cards come as clients, then pets, then visits, each group in the order of its candidate list. A
// missing list counts as empty, and an id whose row is gone or in the trash yields no card.
QList<IntakeCandidateCard> CRMRepository::intakeCandidates(const BookingIntakeRecord &record) const
{
    StoreContext &context = m_persistence.context();
    const DeletionIndex hidden = deletionIndex();
    const IntakeCandidates candidates = record.candidates.value_or(IntakeCandidates());
    const QList<QUuid> candidateClients = candidates.client.value_or(QList<QUuid>());
    const QList<QUuid> candidatePets = candidates.pet.value_or(QList<QUuid>());
    const QList<QUuid> candidateVisits = candidates.visit.value_or(QList<QUuid>());
    QList<IntakeCandidateCard> cards;

    const auto clients = intakeRepoRowsByID<ClientMO>(
        context, QSet<QUuid>(candidateClients.begin(), candidateClients.end()));
    for (const QUuid &id : candidateClients) {
        const ClientMO *client = clients.value(id);
        if (!client || hidden.clientIDs.contains(id))
            continue;
        QStringList parts;
        if (const auto city = client->city())
            parts.append(*city);
        QList<ContactMO *> contacts = client->contactObjects();
        // Contacts with the same sortIndex keep the order in which the client returned them.
        std::stable_sort(contacts.begin(), contacts.end(), [](const ContactMO *a, const ContactMO *b) {
            return a->sortIndex() < b->sortIndex();
        });
        for (const ContactMO *contact : contacts)
            if (const auto raw = contact->rawValue())
                parts.append(*raw);
        QStringList petNames;
        for (const PetMO *pet : client->petObjects())
            if (const auto name = pet->name())
                petNames.append(*name);
        // Compares character codes, not a locale's alphabet, so the order is the same on any
        // system: "Zora" comes before "anna".
        std::sort(petNames.begin(), petNames.end(), [](const QString &a, const QString &b) {
            return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
        });
        if (!petNames.isEmpty())
            parts.append(u"Tiere: "_s + petNames.join(u", "_s));
        const auto name = client->displayName();
        cards.append({id, IntakeCandidateCard::Kind::Client, name ? *name : u"–"_s,
                      parts.join(DisplayText::separator), id, std::nullopt});
    }

    const auto pets = intakeRepoRowsByID<PetMO>(
        context, QSet<QUuid>(candidatePets.begin(), candidatePets.end()));
    // The two lists are filled together and share their index: identities.at(i) belongs to
    // shownPets.at(i). Skipped pets enter neither, so they play no part in the ambiguity check.
    QList<const PetMO *> shownPets;
    QList<std::pair<QUuid, QString>> identities;
    for (const QUuid &id : candidatePets) {
        const PetMO *pet = pets.value(id);
        if (!pet || hidden.petIDs.contains(id))
            continue;
        shownPets.append(pet);
        identities.append({id, DisplayText::petIdentity(pet->name(), pet->breed(),
                                                        PetSpecies::fromRawValue(pet->species().value_or(QString())))});
    }
    const QSet<QUuid> ambiguous = DisplayText::ambiguousIDs(identities);
    for (qsizetype i = 0; i < shownPets.size(); ++i) {
        const PetMO *pet = shownPets.at(i);
        const QUuid &id = identities.at(i).first;
        QString title = identities.at(i).second;
        // Pets whose identity text does not tell them apart get an id reference in front of the
        // title.
        if (ambiguous.contains(id))
            title = DisplayText::idReference(id) + DisplayText::separator + title;
        QStringList parts{PetSpecies::fromRawValue(pet->species().value_or(QString())).germanLabel()};
        const PetSex sex = PetSex::fromRawValue(pet->sex().value_or(u"unknown"_s));
        if (sex.known() != PetSexValue::Unknown)
            parts.append(sex.germanLabel());
        const ClientMO *owner = pet->client();
        if (owner && owner->displayName())
            parts.append(*owner->displayName());
        cards.append({id, IntakeCandidateCard::Kind::Pet, title, parts.join(DisplayText::separator),
                      owner ? owner->id() : std::nullopt, id});
    }

    const auto visits = intakeRepoRowsByID<VisitMO>(
        context, QSet<QUuid>(candidateVisits.begin(), candidateVisits.end()));
    for (const QUuid &id : candidateVisits) {
        const VisitMO *visit = visits.value(id);
        if (!visit || hidden.visitIDs.contains(id))
            continue;
        // A visit without a date, or with a text that gives no calendar date, still gets a card,
        // titled "ohne Datum".
        const auto day = visit->visitDate() ? CalendarDate::fromIsoString(*visit->visitDate()) : std::nullopt;
        QStringList parts;
        if (const auto service = visit->serviceText())
            parts.append(*service);
        // The test is for a missing amount, not for zero: 0 cents is formatted as money, and no
        // amount reads "unbekannt".
        const auto amount = visit->amountCents();
        parts.append(amount ? Money::format(*amount) : u"unbekannt"_s);
        parts.append(VisitStatus::fromRawValue(visit->status().value_or(QString())).germanLabel());
        const PetMO *pet = visit->pet();
        const ClientMO *owner = pet ? pet->client() : nullptr;
        cards.append({id, IntakeCandidateCard::Kind::Visit,
                      u"Besuch "_s + (day ? day->germanDisplay() : u"ohne Datum"_s),
                      parts.join(DisplayText::separator), owner ? owner->id() : std::nullopt,
                      pet ? pet->id() : std::nullopt});
    }
    return cards;
}

// The three links are resolved independently, so a trashed or missing client leaves its own card
// empty without affecting pet and visit.
IntakeLinkedCards CRMRepository::intakeLinkedCards(const BookingIntakeRecord &record) const
{
    StoreContext &context = m_persistence.context();
    const DeletionIndex hidden = deletionIndex();
    IntakeLinkedCards cards;
    if (record.clientID && !hidden.clientIDs.contains(*record.clientID))
        if (const auto *client = context.fetchObject<ClientMO>(ClientMO::entityName, *record.clientID))
            cards.client = client->makeRecord();
    if (record.petID && !hidden.petIDs.contains(*record.petID))
        if (const auto *pet = context.fetchObject<PetMO>(PetMO::entityName, *record.petID))
            cards.pet = pet->makeRecord();
    if (record.visitID && !hidden.visitIDs.contains(*record.visitID))
        if (const auto *visit = context.fetchObject<VisitMO>(VisitMO::entityName, *record.visitID))
            cards.visit = visit->makeRecord();
    return cards;
}

// Writes

void CRMRepository::decideIntake(const QUuid &id, const IntakeDecision &decision)
{
    // The checks run inside the commit, on the same context that is then written. Throwing at
    // either of them happens before the row is touched.
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        auto *row = commit.context.fetchObject<BookingIntakeMO>(BookingIntakeMO::entityName, id);
        if (!row)
            throw CRMError::notFound(SyncEntityType::BookingIntake);
        // A second decision stacked on one still travelling would race it at the server.
        const qint64 travelling = commit.context.count(
            PendingMutationMO::entityName,
            Condition::equals(u"entityType"_s, enumRawValue(SyncEntityType::BookingIntake))
                && Condition::equals(u"entityID"_s, id)
                && Condition::in(u"state"_s, intakeRepoStateTexts({MutationState::Pending, MutationState::Sending})));
        // Failed and Conflict are not counted, so an intake whose earlier decision got stuck can
        // be decided again.
        if (travelling > 0)
            throw CRMError::plain(CRMError::Kind::DecisionStillTransferring);
        // Taken before the row is changed, so the outbox entry names the server revision this
        // decision was based on.
        const std::optional<qint64> baseRevision = row->serverRevision();
        try {
            row->setDecision(decision);
        } catch (const EncodingError &) {
            // Callers get a CRMError for an encoding failure too, and nothing has been queued at
            // that point.
            throw CRMError::payloadEncodingFailed();
        }
        // Version and time must be set before makePayload() and enqueue(), which read the row as
        // it then stands: a local version of 3 is queued as 4.
        row->setLocalVersion(row->localVersion() + 1);
        row->setUpdatedAt(commit.now);
        OutboxWriter::enqueue(row->makePayload(), MutationOperation::Update, {u"decision"_s},
                              baseRevision, row->localVersion(), commit);
    });
}
