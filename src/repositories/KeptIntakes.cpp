/*
 * Keeps booking rows, values of their linked cards and finished list items between saves by
 * comparing remembered change stamps with the store's current ones. records() drops the items of
 * changed booking rows, and fetchLinked() drops all items once a stamp of anything else they show
 * has moved. item() checks no stamp itself, so both have to run before it. When a row fails to
 * read, records() forgets its rows and stamp, which makes its next call read everything.
 */
#include "repositories/KeptIntakes.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace {

/** The ids of `wanted` that `known` has no entry for. */
template <typename Hash>
QList<StoreValue> keptIntakesMissing(const QSet<QUuid> &wanted, const Hash &known)
{
    QList<StoreValue> missing;
    for (const QUuid &id : wanted)
        if (!known.contains(id))
            missing.append(id);
    return missing;
}

} // namespace

const QMap<qint64, BookingIntakeRecord> &KeptIntakes::records(StoreContext &context)
{
    try {
        // Without a kept stamp there is nothing to compare with, so this stays empty, just as when
        // the store cannot name the changed rows; both lead to readAll().
        const std::optional<QList<qint64>> changed =
            m_stamp ? context.changedRowsSince(BookingIntakeMO::entityName, *m_stamp) : std::nullopt;
        const qint64 stamp = context.changeStamp(BookingIntakeMO::entityName);
        if (!changed) {
            readAll(context);
        } else if (!changed->isEmpty()) {
            // Rows and items go before the scan, so a row that the scan no longer returns stays
            // out of both maps.
            for (qint64 rowId : *changed) {
                m_rows.remove(rowId);
                m_items.remove(rowId);
            }
            RowScan scan = context.scan(BookingIntakeMO::entityName, BookingIntakeMO::scanColumns(), *changed);
            while (scan.next())
                m_rows.insert(scan.rowId(), BookingIntakeMO::makeRecord(scan));
        }
        // Set only after every row was read; an earlier assignment would mark unread changes as
        // taken in.
        m_stamp = stamp;
    } catch (...) {
        // A damaged row keeps failing until it is read whole again.
        m_rows.clear();
        m_items.clear();
        m_stamp.reset();
        throw;
    }
    return m_rows;
}

void KeptIntakes::readAll(StoreContext &context)
{
    m_rows.clear();
    m_items.clear();
    RowScan scan = context.scan(BookingIntakeMO::entityName, BookingIntakeMO::scanColumns());
    while (scan.next())
        m_rows.insert(scan.rowId(), BookingIntakeMO::makeRecord(scan));
}

void KeptIntakes::fetchLinked(StoreContext &context, const QSet<QUuid> &clientIDs,
                              const QSet<QUuid> &petIDs, const QSet<QUuid> &visitIDs)
{
    // The stamps start at -1 and are compared per kind. A moved one clears that whole kind, since
    // a stamp does not tell which rows changed.
    const qint64 clientStamp = context.changeStamp(ClientMO::entityName);
    const qint64 petStamp = context.changeStamp(PetMO::entityName);
    const qint64 visitStamp = context.changeStamp(VisitMO::entityName);
    if (clientStamp != m_clientStamp)
        m_clientNames.clear();
    if (petStamp != m_petStamp)
        m_pets.clear();
    // Both go together: ids to fetch are found by looking in m_visitStatuses alone, and
    // m_existingVisits is filled only from that same fetch.
    if (visitStamp != m_visitStamp) {
        m_visitStatuses.clear();
        m_existingVisits.clear();
    }
    m_clientStamp = clientStamp;
    m_petStamp = petStamp;
    m_visitStamp = visitStamp;
    // Stamps only grow, so their sum moves whenever one of them does.
    const qint64 inputs = clientStamp + petStamp + visitStamp
        + context.changeStamp(PetObservationMO::entityName) + context.changeStamp(TrashEntryMO::entityName);
    if (inputs != m_itemInputs)
        m_items.clear();
    m_itemInputs = inputs;

    if (const QList<StoreValue> ids = keptIntakesMissing(clientIDs, m_clientNames); !ids.isEmpty()) {
        // Each id gets an empty entry before the query, so one without a row counts as known and
        // is not asked for again until the client stamp moves. With A known and A and B wanted,
        // only B is queried.
        for (const StoreValue &id : ids)
            m_clientNames.insert(*id.toUuid(), std::nullopt);
        for (const ClientMO *client :
             context.fetch<ClientMO>(FetchRequest(ClientMO::entityName, Condition::in(u"id"_s, ids))))
            if (const auto id = client->id())
                m_clientNames.insert(*id, client->displayName());
    }
    if (const QList<StoreValue> ids = keptIntakesMissing(petIDs, m_pets); !ids.isEmpty()) {
        for (const StoreValue &id : ids)
            m_pets.insert(*id.toUuid(), LinkedPet());
        for (const PetMO *pet : context.fetch<PetMO>(FetchRequest(PetMO::entityName, Condition::in(u"id"_s, ids))))
            if (const auto id = pet->id())
                m_pets.insert(*id, LinkedPet{pet->name(), pet->species()});
    }
    if (const QList<StoreValue> ids = keptIntakesMissing(visitIDs, m_visitStatuses); !ids.isEmpty()) {
        for (const StoreValue &id : ids)
            m_visitStatuses.insert(*id.toUuid(), std::nullopt);
        for (const VisitMO *visit :
             context.fetch<VisitMO>(FetchRequest(VisitMO::entityName, Condition::in(u"id"_s, ids)))) {
            if (const auto id = visit->id()) {
                m_visitStatuses.insert(*id, visit->status());
                // An empty status can mean a missing visit or a visit without a status; only ids
                // that came back enter this set, which tells the two apart.
                m_existingVisits.insert(*id);
            }
        }
    }
}

const QHash<QUuid, QList<PetFactRecord>> &
KeptIntakes::proposedFacts(StoreContext &context, const std::function<QList<PetFactRecord>()> &read)
{
    const qint64 stamp =
        context.changeStamp(PetObservationMO::entityName) + context.changeStamp(TrashEntryMO::entityName);
    if (m_factStamp != stamp) {
        // Dropped before read() runs: if that throws, the next call reads again instead of giving
        // out the emptied map as current.
        m_factStamp.reset();
        m_factsByIntake.clear();
        // Facts that name no booking are left out, as there is no key to file them under.
        for (const PetFactRecord &fact : read())
            if (fact.intakeID)
                m_factsByIntake[*fact.intakeID].append(fact);
        m_factStamp = stamp;
    }
    return m_factsByIntake;
}

// Calls `make` only when the row has no kept item. The reference points into m_items, so a later
// insertion or clearing may invalidate it.
const IntakeListItem &KeptIntakes::item(qint64 rowId, const std::function<IntakeListItem()> &make)
{
    auto found = m_items.find(rowId);
    if (found == m_items.end())
        found = m_items.insert(rowId, make());
    return *found;
}
