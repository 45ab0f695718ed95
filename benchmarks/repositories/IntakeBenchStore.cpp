/*
 * Fills a copy of the synthetic store with booking intakes and pet facts and hands it to the
 * benchmarks as one shared object. The constructor writes all rows in a single save and keeps the
 * booking IDs in insertion order; that list ties the facts to their bookings and later feeds the
 * decisions. Decisions change the copy and advance a cursor that outlives each benchmark, so the
 * next one continues where the last stopped.
 */
#include "IntakeBenchStore.h"

#include "base/json/JSONValue.h"
#include "domain/intake/IntakeDecision.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QDateTime>

using namespace Qt::StringLiterals;

IntakeBenchStore::IntakeBenchStore() : opened(StoreCopy::open(SyntheticStore::shared()))
{
    const SyntheticStore &shape = SyntheticStore::shared();
    StoreContext &context = opened->persistence->context();
    const QDateTime start = QDateTime::fromString(u"2025-01-01T08:00:00Z"_s, Qt::ISODate);
    for (int i = 0; i < bookings; ++i) {
        auto *row = context.insert<BookingIntakeMO>(BookingIntakeMO::entityName);
        const QUuid id = QUuid::createUuid();
        row->setId(id);
        row->setConnectorID(QUuid::createUuid());
        row->setSourceBookingID(10'000 + i);
        row->stampNew(start);
        BookingIntakePayloadV5 payload;
        // Bookings 0, 3 and 6 need a match; 1, 2, 4 and 5 are linked. The branch below must test
        // the same remainder, or state and links would disagree.
        payload.state = i % 3 ? u"linked"_s : u"needs_match"_s;
        payload.privacy = u"salon"_s;
        payload.sourcePresence = u"present"_s;
        // Starts are an hour apart and repeat after 2,000 bookings: 0, 2,000 and 4,000 share one.
        payload.startAt = start.addSecs(3600LL * (i % 2000));
        payload.snapshot = JSONValue::fromObject(
            {{u"customerName"_s, JSONValue::fromString(u"Kundin "_s + QString::number(i))},
             {u"animalName"_s, JSONValue::fromString(u"Tier "_s + QString::number(i))},
             {u"animalType"_s, JSONValue::fromString(u"Hund"_s)}});
        if (i % 3) {
            payload.clientID = shape.clientIDs.at(i % shape.clientIDs.size());
            payload.petID = shape.petIDs.at(i % shape.petIDs.size());
            payload.visitID = shape.visitIDs.at(i % shape.visitIDs.size());
        } else {
            IntakeCandidates candidates;
            candidates.client = QList<QUuid>{shape.clientIDs.at(i % shape.clientIDs.size())};
            candidates.pet = QList<QUuid>{shape.petIDs.at(i % shape.petIDs.size())};
            payload.candidates = candidates;
        }
        row->apply(payload);
        bookingIDs.append(id);
    }
    // Proposed facts come with their booking; an existing fact never changes its booking.
    for (int i = 0; i < proposedFacts; ++i) {
        auto *fact = context.insert<PetObservationMO>(PetObservationMO::entityName);
        fact->setId(QUuid::createUuid());
        fact->stampNew(start);
        fact->setPetID(shape.petIDs.at(i % shape.petIDs.size()));
        fact->setKind(u"note"_s);
        fact->setStatus(u"proposed"_s);
        fact->setSourceKind(u"manual"_s);
        fact->setTextValue(u"Mag keine Föhne"_s);
        // Every fifth booking gets a fact, the last one (i = 1,999) going to booking 9,995. Five
        // times proposedFacts must not exceed bookings.
        fact->setIntakeID(bookingIDs.at(i * 5));
        fact->setIsDemoRecord(false);
    }
    context.save();
}

IntakeBenchStore &IntakeBenchStore::shared()
{
    static IntakeBenchStore store;
    return store;
}

CRMRepository &IntakeBenchStore::repository()
{
    return *opened->repository;
}

// References taken from repository() before this call are dead afterwards; bookingIDs and the
// cursor stay.
void IntakeBenchStore::reopen()
{
    // The store takes one opening at a time.
    opened->repository.reset();
    opened->persistence.reset();
    // Works on a copy, so that the shared description keeps its own path.
    SyntheticStore same = SyntheticStore::shared();
    same.path = opened->path;
    opened->persistence = same.open();
    opened->repository = std::make_unique<CRMRepository>(*opened->persistence);
}

void IntakeBenchStore::decideNext()
{
    IntakeDecision decision;
    decision.requestID = QUuid::createUuid();
    decision.action = IntakeDecision::Action::CreateClient;
    // The cursor wraps: after booking 9,999 comes booking 0 again.
    repository().decideIntake(bookingIDs.at(nextBooking++ % bookingIDs.size()), decision);
}
