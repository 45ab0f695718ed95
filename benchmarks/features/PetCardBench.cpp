// The pet card's reload right after a commit elsewhere, on the synthetic file store (5,000
// clients, 8,000 pets, 100,000 visits, 15,000 tags), for a regular with about 130 visits: the
// card is hidden while the commit runs and shown again, so only its reload is timed. The model
// reads the pet and its visits through their links, its tags, its import records and the trash
// index; the whole store's snapshot is never made. The view variant adds the widgets the card
// makes again after an edit of the pet itself. Budget: one frame, 16 ms.
#include "CardViewBench.h"
#include "OpenedStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "features/pets/PetCardModel.h"
#include "features/pets/PetDetailView.h"
#include "features/trash/TrashSyncState.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int petCardBenchVisits = 130;

/** The synthetic store, open while one benchmark runs, with one pet brought up to about 130 visits. */
struct PetCardBenchStore
{
    PetCardBenchStore()
    {
        const qsizetype stored = repository->petDetail(pet)->visits.size();
        for (qsizetype index = stored; index < petCardBenchVisits; ++index) {
            VisitDraft draft;
            draft.petID = pet;
            draft.visitDate = CalendarDate::fromDayNumber(18'262 + index * 9);
            draft.serviceText = u"Baden & Schneiden"_s;
            draft.amountText = u"45"_s;
            draft.status = VisitStatusValue::Completed;
            repository->createVisit(draft);
        }
    }

    void commitElsewhere() { repository->createClient({u"Neu "_s + QString::number(++round), {}, {}, {}}); }

    /** A new note on the pet, as its form saves it. */
    void editPet()
    {
        const PetDraft baseline = PetDraft::fromRecord(repository->petDetail(pet)->pet);
        PetDraft draft = baseline;
        draft.note = u"Runde "_s + QString::number(++round);
        repository->updatePet(pet, draft, baseline);
    }

    OpenedStore opened;
    CRMRepository *repository = &opened.repository();
    QUuid pet = SyntheticStore::shared().petIDs.at(2'025);
    int round = 0;
};

void BM_PetCardReloadAfterCommitElsewhere(benchmark::State &state)
{
    PetCardBenchStore store;
    PetCardModel model(*store.repository, TrashSyncState::notYetKnown(), store.pet);
    model.setShown(true);
    for (auto _ : state) {
        state.PauseTiming();
        model.setShown(false);
        store.commitElsewhere();
        state.ResumeTiming();
        model.setShown(true);
    }
    state.counters["visits"] = double(model.detail()->visits.size());
    state.counters["completed"] = double(model.summary()->completed);
}
BENCHMARK(BM_PetCardReloadAfterCommitElsewhere)->Unit(benchmark::kMillisecond);

// The card's own pet edited: the model reads it and the view makes its blocks again.
void BM_PetCardViewAfterOwnEdit(benchmark::State &state)
{
    PetCardBenchStore store;
    PetDetailView view(*store.repository, TrashSyncState::notYetKnown(), store.pet, nullptr);
    benchCardViewAfter(state, view, [&] { store.editPet(); });
}
BENCHMARK(BM_PetCardViewAfterOwnEdit)->Unit(benchmark::kMillisecond);

} // namespace
