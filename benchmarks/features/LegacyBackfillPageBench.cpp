// The backfill page over the synthetic store (5,000 clients, 8,000 pets, 100,000 visits,
// 20,000 facts) with 5,000 stored source rows: nine in ten give a "Rasse" weight to write,
// one in ten a weight only its "Notizen" mention, which waits for a choice.
// Target: a reload of the shown page (read, plan, outbox counts, sections built) under 250 ms,
// after a commit elsewhere (Reload) and after a choice that moves one weight (Decision).
//   tandor_features_bench --benchmark_filter=BackfillPage --benchmark_repetitions=5
#include "BenchApplication.h"
#include "StoreCopy.h"

#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillView.h"
#include "features/backfill/RepositoryLegacyBackfillStore.h"
#include "persistence/model/ImportSourceRecordMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int backfillPageRows = 5'000;

void seedBackfillPageRows(StoreContext &context, const SyntheticStore &store)
{
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    const QUuid batch = QUuid::createUuid();
    for (int index = 0; index < backfillPageRows; ++index) {
        const bool noteOnly = index % 10 == 0;
        auto *row = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
        const QString pageID = u"page-%1"_s.arg(index);
        row->setId(QUuid::createUuid());
        row->setSourceKey(u"notion:B:"_s + pageID);
        row->setSourceSystem(u"notion"_s);
        row->setSourcePageID(pageID);
        row->setContentHash(u"0"_s);
        row->setCollectionTitle(u"Hunde"_s);
        SourceOriginals cells;
        cells.html = LegacyValues({{u"Name"_s, u"Rex"_s},
                                   {u"Notizen"_s, noteOnly ? u"wiegt etwa 9 kg"_s : u"ruhig"_s}});
        row->setOriginals(cells);
        SourceInterpretation read;
        if (!noteOnly)
            read.weightText = u"7,%1 kg"_s.arg(index % 10);
        read.visitDate = u"2023-05-%1"_s.arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
        row->setInterpretation(read);
        row->setResolution(SourceResolution::Imported);
        row->setPetID(store.petIDs.at((index * 7) % store.petIDs.size()));
        row->setFirstBatchID(batch);
        row->setLastBatchID(batch);
        row->setCreatedAt(stamp);
        row->setUpdatedAt(stamp);
        row->setLocalVersion(1);
    }
    if (!context.save())
        throw std::runtime_error("the backfill rows could not be saved");
}

const SyntheticStore &backfillPageStore()
{
    static QTemporaryDir folder;
    static const SyntheticStore seeded = [] {
        SyntheticStore copy = StoreCopy::copy(SyntheticStore::shared(), folder);
        const auto persistence = copy.open();
        seedBackfillPageRows(persistence->context(), copy);
        return copy;
    }();
    return seeded;
}

void BM_BackfillPageReload(benchmark::State &state)
{
    benchApplication();
    const auto opened = StoreCopy::open(backfillPageStore());
    LegacyBackfillView *page = LegacyBackfillView::create(*opened->repository, nullptr);
    page->resize(800, 900);
    page->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page->model().reload();
        QCoreApplication::processEvents();
    }
    state.counters["open"] = double(page->model().plan()->openReviewCount());
    state.counters["planned"] = double(page->model().plan()->plannedFacts().size());
    delete page;
}
BENCHMARK(BM_BackfillPageReload)->Unit(benchmark::kMillisecond);

// A choice stored and undone: each commit plans the page again and moves one row.
void BM_BackfillPageDecision(benchmark::State &state)
{
    benchApplication();
    const auto opened = StoreCopy::open(backfillPageStore());
    LegacyBackfillView *page = LegacyBackfillView::create(*opened->repository, nullptr);
    page->resize(800, 900);
    page->show();
    QCoreApplication::processEvents();
    const QString itemID = page->model().plan()->openItems().first().id();
    bool skip = true;
    for (auto _ : state) {
        page->model().decide(itemID, skip ? std::optional(LegacyReviewChoice::Skip) : std::nullopt);
        QCoreApplication::processEvents();
        skip = !skip;
    }
    delete page;
}
BENCHMARK(BM_BackfillPageDecision)->Unit(benchmark::kMillisecond);

// The same reload without widgets: what the read, the plan and the counts take alone.
void BM_BackfillPageModelReload(benchmark::State &state)
{
    const auto opened = StoreCopy::open(backfillPageStore());
    RepositoryLegacyBackfillStore store(*opened->repository);
    LegacyBackfillPageModel model(store, nullptr, false);
    for (auto _ : state)
        model.reload();
}
BENCHMARK(BM_BackfillPageModelReload)->Unit(benchmark::kMillisecond);

} // namespace
