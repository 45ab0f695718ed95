// Opening the visit form from the visit list ("Neuer Besuch", the pet still to be picked) on
// the synthetic store with 8,000 pets: the model reads the pet choices and the sheet builds
// its picker over them, shown once. Target under 30 ms. Kept opens again at the same revision;
// AfterSave follows a visit save, as the next "Neuer Besuch" after the last one.
//   tandor_features_bench --benchmark_filter=VisitForm

#include "FormOpenBench.h"

#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormView.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>

namespace {

qsizetype visitFormBenchOpen(CRMRepository &repository, UserDefaults &defaults)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(10, 30));
    VisitFormView view(std::make_unique<VisitFormModel>(
                           repository, VisitFormModel::Mode::create(std::nullopt), now),
                       repository, TrashSyncState::notYetKnown(), defaults, {});
    view.show();
    QApplication::processEvents();
    return view.model().petChoices().size();
}

void BM_VisitFormOpenKept(benchmark::State &state)
{
    runFormOpen(state, "pets", visitFormBenchOpen);
}
BENCHMARK(BM_VisitFormOpenKept)->Unit(benchmark::kMillisecond);

void BM_VisitFormOpenAfterSave(benchmark::State &state)
{
    runFormOpen(state, "pets", visitFormBenchOpen, &OpenedStore::commitVisitEdit);
}
BENCHMARK(BM_VisitFormOpenAfterSave)->Unit(benchmark::kMillisecond);

} // namespace
