// The intake card's reload right after a commit, on a copy of the synthetic store (5,000
// clients, 8,000 pets, 100,000 visits) with 10,000 booking intakes, two thirds linked to a
// client, pet and visit, one third waiting for assignment with a candidate client and pet. The
// card is hidden while the commit runs and shown again, so only its reload is timed: the
// overview after the commit, the linked cards, the candidates and, for a booking to assign,
// the client choices. Target: < 10 ms per reload.
#include "StoreCopy.h"

#include "base/json/JSONValue.h"
#include "domain/clients/ClientDraft.h"
#include "features/intake/IntakeCardModel.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int intakeCardBenchBookings = 10'000;

struct IntakeCardBenchStore
{
    std::unique_ptr<StoreCopy::Opened> opened;
    QList<QUuid> bookingIDs;
    qint64 round = 0;

    IntakeCardBenchStore() : opened(StoreCopy::open(SyntheticStore::shared()))
    {
        const SyntheticStore &shape = SyntheticStore::shared();
        StoreContext &context = opened->persistence->context();
        const QDateTime start = QDateTime::fromString(u"2025-01-01T08:00:00Z"_s, Qt::ISODate);
        for (int i = 0; i < intakeCardBenchBookings; ++i) {
            auto *row = context.insert<BookingIntakeMO>(BookingIntakeMO::entityName);
            const QUuid id = QUuid::createUuid();
            row->setId(id);
            row->setConnectorID(QUuid::createUuid());
            row->setSourceBookingID(10'000 + i);
            row->stampNew(start);
            BookingIntakePayloadV5 payload;
            payload.state = i % 3 ? u"linked"_s : u"needs_match"_s;
            payload.privacy = u"salon"_s;
            payload.sourcePresence = u"present"_s;
            payload.startAt = start.addSecs(3600LL * (i % 2000));
            payload.snapshot = JSONValue::fromObject(
                {{u"customerName"_s, JSONValue::fromString(u"Kundin "_s + QString::number(i))},
                 {u"animalName"_s, JSONValue::fromString(u"Tier "_s + QString::number(i))},
                 {u"animalType"_s, JSONValue::fromString(u"Hund"_s)}});
            if (i % 3) {
                payload.reasonCode = u"existing_pet"_s;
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
        context.save();
    }

    CRMRepository &repository() { return *opened->repository; }

    /** A new client elsewhere, as the client form saves one. */
    void commitElsewhere()
    {
        ClientDraft draft;
        draft.displayName = u"Bank "_s + QString::number(++round);
        repository().createClient(draft);
    }
};

IntakeCardBenchStore &intakeCardBenchStore()
{
    static IntakeCardBenchStore store;
    return store;
}

/** bookingIndex: 0 is a booking to assign, 1 a linked one. */
void BM_IntakeCardReloadAfterCommit(benchmark::State &state)
{
    IntakeCardBenchStore &store = intakeCardBenchStore();
    IntakeCardModel model(store.repository(), store.bookingIDs.at(int(state.range(0))));
    model.setShown(true);
    if (!model.item())
        state.SkipWithError("the booking was not found");
    for (auto _ : state) {
        state.PauseTiming();
        model.setShown(false);
        store.commitElsewhere();
        state.ResumeTiming();
        model.setShown(true);
    }
}
BENCHMARK(BM_IntakeCardReloadAfterCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/** The overview alone after the same commit: the share of the reload the list and badge pay too. */
void BM_IntakeCardOverviewAfterCommit(benchmark::State &state)
{
    IntakeCardBenchStore &store = intakeCardBenchStore();
    store.repository().intakeOverview();
    for (auto _ : state) {
        state.PauseTiming();
        store.commitElsewhere();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.repository().intakeOverview());
    }
}
BENCHMARK(BM_IntakeCardOverviewAfterCommit)->Unit(benchmark::kMillisecond);

/** The card's reload when the overview of the revision was already read, by the list or the badge. */
void BM_IntakeCardReloadWithOverviewRead(benchmark::State &state)
{
    IntakeCardBenchStore &store = intakeCardBenchStore();
    IntakeCardModel model(store.repository(), store.bookingIDs.at(int(state.range(0))));
    model.setShown(true);
    for (auto _ : state) {
        state.PauseTiming();
        model.setShown(false);
        store.commitElsewhere();
        store.repository().intakeOverview();
        state.ResumeTiming();
        model.setShown(true);
    }
}
BENCHMARK(BM_IntakeCardReloadWithOverviewRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
