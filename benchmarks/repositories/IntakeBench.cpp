// The booking intake's reads and its one write on a copy of the synthetic store (5,000
// clients, 8,000 pets, 100,000 visits) with 10,000 booking intakes linked to clients, pets and
// visits, and 2,000 of the pet facts proposed by them. Targets:
//   overview after a commit < 40 ms; overview at the same revision < 0.5 ms;
//   decideIntake < 15 ms.

#include "StoreCopy.h"

#include "base/json/JSONValue.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int intakeBenchBookings = 10'000;
constexpr int intakeBenchProposedFacts = 2'000;

struct IntakeBenchStore
{
    std::unique_ptr<StoreCopy::Opened> opened;
    QList<QUuid> bookingIDs;
    qsizetype nextBooking = 0;

    IntakeBenchStore() : opened(StoreCopy::open(SyntheticStore::shared()))
    {
        const SyntheticStore &shape = SyntheticStore::shared();
        StoreContext &context = opened->persistence->context();
        const QDateTime start = QDateTime::fromString(u"2025-01-01T08:00:00Z"_s, Qt::ISODate);
        for (int i = 0; i < intakeBenchBookings; ++i) {
            auto *row = context.insert<BookingIntakeMO>(BookingIntakeMO::entityName);
            const QUuid id = QUuid::createUuid();
            row->setId(id);
            row->setConnectorID(QUuid::createUuid());
            row->setSourceBookingID(10'000 + i);
            row->stampNew(start);
            BookingIntakePayloadV5 payload;
            payload.state = i % 3 ? u"linked"_s : u"needsMatch"_s;
            payload.privacy = u"salon"_s;
            payload.sourcePresence = u"present"_s;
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
        for (int i = 0; i < intakeBenchProposedFacts; ++i) {
            auto *fact = context.insert<PetObservationMO>(PetObservationMO::entityName);
            fact->setId(QUuid::createUuid());
            fact->stampNew(start);
            fact->setPetID(shape.petIDs.at(i % shape.petIDs.size()));
            fact->setKind(u"note"_s);
            fact->setStatus(u"proposed"_s);
            fact->setSourceKind(u"manual"_s);
            fact->setTextValue(u"Mag keine Föhne"_s);
            fact->setIntakeID(bookingIDs.at(i * 5));
            fact->setIsDemoRecord(false);
        }
        context.save();
    }

    CRMRepository &repository() { return *opened->repository; }

    /** A decision on another booking each call, so that none waits for an earlier one. */
    void decideNext()
    {
        IntakeDecision decision;
        decision.requestID = QUuid::createUuid();
        decision.action = IntakeDecision::Action::CreateClient;
        repository().decideIntake(bookingIDs.at(nextBooking++ % bookingIDs.size()), decision);
    }
};

IntakeBenchStore &intakeBenchStore()
{
    static IntakeBenchStore store;
    return store;
}

void BM_IntakeOverviewAfterCommit(benchmark::State &state)
{
    IntakeBenchStore &store = intakeBenchStore();
    // The first read of a session fills what later reads keep.
    store.repository().intakeOverview();
    for (auto _ : state) {
        store.decideNext();
        // Only the read counts, not the commit before it.
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.repository().intakeOverview());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["items"] = double(store.repository().intakeOverview().items.size());
}
BENCHMARK(BM_IntakeOverviewAfterCommit)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_IntakeOverviewSameRevision(benchmark::State &state)
{
    IntakeBenchStore &store = intakeBenchStore();
    store.repository().intakeOverview();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.repository().intakeOverview());
}
BENCHMARK(BM_IntakeOverviewSameRevision)->Unit(benchmark::kMicrosecond);

void BM_DecideIntake(benchmark::State &state)
{
    IntakeBenchStore &store = intakeBenchStore();
    for (auto _ : state)
        store.decideNext();
}
BENCHMARK(BM_DecideIntake)->Unit(benchmark::kMillisecond);

} // namespace
