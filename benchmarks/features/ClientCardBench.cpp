// The client card's reload right after a commit elsewhere, on the synthetic file store (5,000
// clients, 8,000 pets, 100,000 visits, 15,000 tags): the card is hidden while the commit runs
// and shown again, so only its reload is timed. The model reads the client, its pets and
// visits through their links, its tags and the trash index; the whole store's snapshot is
// never made. The view variant adds the widgets the card makes again. Budget: one frame, 16 ms.
#include "CardViewBench.h"
#include "OpenedStore.h"

#include "domain/clients/ClientDraft.h"
#include "features/clients/ClientCardModel.h"
#include "features/clients/ClientDetailView.h"
#include "features/trash/TrashSyncState.h"
#include "repositories/CRMRepository.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

/**
 * The synthetic store, open while one benchmark runs, with the card of a client that has pets,
 * visits and tags.
 */
struct ClientCardBenchStore
{
    ClientCardBenchStore()
    {
        const QList<QUuid> &clients = SyntheticStore::shared().clientIDs;
        // The first client with visits and tags, so that every part of the card has work.
        for (const QUuid &id : clients) {
            const CardTags tags = repository->cardTags(SectionOwner::client(id));
            if (!tags.groups.isEmpty() && !repository->cardVisits(SectionOwner::client(id)).isEmpty()) {
                client = id;
                break;
            }
        }
        if (client.isNull())
            throw std::logic_error("no client with visits and tags");
        other = clients[clients.size() / 2];
        // A new group for each benchmark, as the store is shared by the whole run.
        static int openings = 0;
        group = repository->quickCreateTag(TagKindValue::Group, u"Bank "_s + QString::number(++openings),
                                           std::nullopt, std::nullopt, SectionOwner::client(other));
    }

    /** Gives the other client the group or takes it away again. */
    void toggleTagElsewhere()
    {
        active = !active;
        repository->setTag(group, SectionOwner::client(other), active);
    }

    /** A new note on the other client, as its form saves it. */
    void editClientElsewhere() { editNote(other); }

    void editNote(const QUuid &id)
    {
        static qint64 round = 0;
        const ClientDraft baseline = ClientDraft::fromRecord(repository->clientDetail(id)->client);
        ClientDraft draft = baseline;
        draft.note = u"Runde "_s + QString::number(++round);
        repository->updateClient(id, draft, baseline);
    }

    OpenedStore opened;
    CRMRepository *repository = &opened.repository();
    QUuid client;
    QUuid other;
    QUuid group;
    bool active = true;
};

template <void (ClientCardBenchStore::*commit)()>
void modelReloadAfter(benchmark::State &state)
{
    ClientCardBenchStore store;
    ClientCardModel model(*store.repository, TrashSyncState::notYetKnown(), store.client);
    model.setShown(true);
    for (auto _ : state) {
        state.PauseTiming();
        model.setShown(false);
        (store.*commit)();
        state.ResumeTiming();
        model.setShown(true);
    }
    state.counters["pets"] = double(model.detail()->pets.size());
    state.counters["completed"] = double(model.summary()->completed);
}

void BM_ClientCardReloadAfterTagToggle(benchmark::State &state)
{
    modelReloadAfter<&ClientCardBenchStore::toggleTagElsewhere>(state);
}
BENCHMARK(BM_ClientCardReloadAfterTagToggle)->Unit(benchmark::kMillisecond);

void BM_ClientCardReloadAfterClientEdit(benchmark::State &state)
{
    modelReloadAfter<&ClientCardBenchStore::editClientElsewhere>(state);
}
BENCHMARK(BM_ClientCardReloadAfterClientEdit)->Unit(benchmark::kMillisecond);

// The card's own client edited: the model reads it and the view makes its blocks again.
void BM_ClientCardViewAfterOwnEdit(benchmark::State &state)
{
    ClientCardBenchStore store;
    ClientDetailView view(*store.repository, TrashSyncState::notYetKnown(), store.client);
    benchCardViewAfter(state, view, [&] { store.editNote(store.client); });
}
BENCHMARK(BM_ClientCardViewAfterOwnEdit)->Unit(benchmark::kMillisecond);

} // namespace
