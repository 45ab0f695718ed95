// The visit card's reload right after a commit, on the synthetic file store (5,000 clients,
// 8,000 pets, 100,000 visits, 15,000 tags): the card is hidden while the commit runs and shown
// again, so only its reload is timed. It reads the visit, its tags, import records, booking and
// facts over their indexes and the trash index, never the whole store. The view variant adds
// the widgets the card makes again after a status change. Budget: one frame, 16 ms.
#include "OpenedStore.h"

#include "domain/clients/ClientDraft.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitCardModel.h"
#include "features/visits/VisitDetailView.h"
#include "domain/visits/VisitRecord.h"
#include "repositories/CRMRepository.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/** The synthetic store, open while one benchmark runs, with the visit of the card. */
struct VisitCardBenchStore
{
    VisitCardBenchStore()
    {
        const QList<QUuid> &visits = SyntheticStore::shared().visitIDs;
        visit = visits[visits.size() / 3];
        // An earlier benchmark of the run may have left the status changed.
        noShow = repository->visitRecord(visit)->status == VisitStatus(VisitStatusValue::NoShow);
    }

    /** A new client elsewhere, as the client form saves one. */
    void commitElsewhere()
    {
        ClientDraft draft;
        draft.displayName = u"Bank "_s + QString::number(++round);
        repository->createClient(draft);
    }

    /** The card's own visit gets the other status. */
    void toggleStatus()
    {
        noShow = !noShow;
        repository->setVisitStatus(visit, noShow ? VisitStatusValue::NoShow : VisitStatusValue::Completed);
    }

    OpenedStore opened;
    CRMRepository *repository = &opened.repository();
    QUuid visit;
    qint64 round = 0;
    bool noShow = false;
};

void BM_VisitCardReloadAfterCommit(benchmark::State &state)
{
    VisitCardBenchStore store;
    VisitCardModel model(*store.repository, TrashSyncState::notYetKnown(), store.visit);
    model.setShown(true);
    for (auto _ : state) {
        state.PauseTiming();
        model.setShown(false);
        store.commitElsewhere();
        state.ResumeTiming();
        model.setShown(true);
    }
}
BENCHMARK(BM_VisitCardReloadAfterCommit)->Unit(benchmark::kMillisecond);

void BM_VisitCardViewAfterOwnEdit(benchmark::State &state)
{
    VisitCardBenchStore store;
    VisitDetailView view(*store.repository, TrashSyncState::notYetKnown(), store.visit);
    view.resize(640, 900);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        view.hide();
        store.toggleStatus();
        state.ResumeTiming();
        view.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_VisitCardViewAfterOwnEdit)->Unit(benchmark::kMillisecond);

} // namespace
