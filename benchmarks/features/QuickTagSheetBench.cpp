// The quick tag sheet's name check while the user types, over a store of 500 flags and groups.
// Keystroke is one change of the name: the lookup in the definitions the sheet read at this
// revision (target under 1 ms). Open is a new sheet, which reads the definitions once.
//   tandor_features_bench --benchmark_filter=QuickTag

#include "domain/tags/QuickTagRequest.h"
#include "features/organisation/tags/QuickTagSheetModel.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Times two uses of QuickTagSheetModel against a store of flag and group definitions in a
// temporary folder. QuickTagBenchStore builds that store, a repository over it and a request for a
// group tag, and both benchmarks make one before their timed loop, so filling it is not measured.
// The keystroke run keeps one sheet and changes its name, while the open run makes a sheet in
// every iteration.
constexpr int quickTagBenchDefinitions = 500;
const QDateTime quickTagBenchInstant = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

struct QuickTagBenchStore
{
    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // store file is created in it and is removed only after the controller has gone.
    QTemporaryDir dir;
    PersistenceController persistence{StoreModel::schema(),
                                      StoreLocation::onDisk(dir.filePath(u"Tandor.sqlite"_s)),
                                      StoreEnvironment::Development, quickTagBenchInstant,
                                      AppFlavor::Development,
                                      PersistenceController::MissingStorePolicy::Create};
    CRMRepository repository{persistence};
    QuickTagRequest request{TagKindValue::Group, SectionOwner::client(QUuid::createUuid()),
                            u"Anna"_s};

    QuickTagBenchStore()
    {
        StoreContext &context = persistence.context();
        for (int index = 0; index < quickTagBenchDefinitions; ++index) {
            auto *row = context.insert<TagDefinitionMO>(TagDefinitionMO::entityName);
            row->setId(QUuid::createUuid());
            row->setCreatedAt(quickTagBenchInstant);
            row->setUpdatedAt(quickTagBenchInstant);
            row->setLocalVersion(1);
            // Each number is used by two rows: 498 becomes the group and 499 the flag with number
            // 249.
            row->setKind(index % 2 == 0 ? u"group"_s : u"flag"_s);
            row->setName(u"Stammkunden  "_s + QString::number(index / 2));
            row->setColorKey(u"blue"_s);
            row->setScopes(u"client,pet,visit"_s);
            row->setSortIndex(index / 2 + 1);
        }
        context.save();
    }
};

void BM_QuickTagKeystroke(benchmark::State &state)
{
    QuickTagBenchStore store;
    QuickTagSheetModel sheet(store.repository, store.request);
    const QString typed = u"stammkunden 249"_s;
    qsizetype length = 0;
    for (auto _ : state) {
        // Runs from 1 to 15 and wraps, as 15 % 15 + 1 is 1, so the name is never empty. At 15 the
        // text differs from the name in row 498 only in case and spacing.
        length = length % typed.size() + 1;
        sheet.setName(typed.left(length));
        benchmark::DoNotOptimize(sheet.existing());
    }
}
BENCHMARK(BM_QuickTagKeystroke)->Unit(benchmark::kMicrosecond);

void BM_QuickTagOpen(benchmark::State &state)
{
    QuickTagBenchStore store;
    for (auto _ : state) {
        // Made and destroyed inside the timed body, so both count.
        QuickTagSheetModel sheet(store.repository, store.request);
        benchmark::DoNotOptimize(sheet.existing());
    }
}
BENCHMARK(BM_QuickTagOpen)->Unit(benchmark::kMicrosecond);

} // namespace
