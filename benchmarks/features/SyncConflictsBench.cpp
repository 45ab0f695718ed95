// The conflicts sheet over 500 open conflicts on visits, each with four differing fields and
// no local record left, so every conflict is read from both stored versions. Open is a new
// sheet shown and painted once: the conflicts read, the rows made and measured (target under
// 50 ms). Model is the read alone.
//   tandor_features_bench --benchmark_filter=SyncConflicts
#include "BenchApplication.h"

#include "features/sync/SyncConflictsModel.h"
#include "features/sync/SyncConflictsSheet.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "platform/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/QtSyncTransport.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Measures reading and showing stored sync conflicts. SyncConflictsBenchStore writes the conflict
// rows into a temporary store and sets up a SyncEngine over its repository, and both benchmarks
// take their conflicts from that engine. The store is built on first use and shared by them, so
// its set-up stays outside the timed loops. Neither benchmark resolves a conflict, so each
// iteration finds the same rows.
constexpr int syncConflictsBenchCount = 500;
const QDateTime syncConflictsBenchInstant = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

// Gives one side of a conflict as JSON. For index 7 the local side has day 04, 75 minutes and 4500
// cents, the server side day 05, 90 minutes and 4507 cents, while service text and note agree.
// Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
QByteArray syncConflictsBenchVisit(int index, bool server)
{
    const QString text = u"{\"visitDate\":\"2026-03-%1\",\"serviceText\":\"Baden, Schneiden, Krallen %2\","
                         u"\"durationMinutes\":%3,\"amountCents\":%4,\"visitNote\":\"%5\"}"_s
                             .arg(server ? u"05"_s : u"04"_s)
                             .arg(index)
                             .arg(server ? 90 : 75)
                             .arg(4500 + (server ? index : 0))
                             .arg(u"Sehr ruhig, mag das Föhnen nicht"_s);
    return text.toUtf8();
}

// A sync-test store with the conflicts, and an engine over it that never runs a pass.
struct SyncConflictsBenchStore
{
    // The members depend on those above them: the controller on the folder, the repository on the
    // controller, the engine on the repository and tokens. Moving one would change the order of
    // construction and destruction.
    QTemporaryDir dir;
    PersistenceController persistence{StoreModel::schema(),
                                      StoreLocation::onDisk(dir.filePath(u"Tandor.sqlite"_s)),
                                      StoreEnvironment::SyncTest, syncConflictsBenchInstant,
                                      AppFlavor::Development,
                                      PersistenceController::MissingStorePolicy::Create};
    CRMRepository repository{persistence};
    InMemoryKeychain keychain;
    // Uses the same environment as the store above.
    DeviceTokenStore tokens{keychain, StoreEnvironment::SyncTest};
    SyncEngine engine{repository,
                      SyncEndpoint{u"127.0.0.1"_s, 9, {}, u"test"_s, std::nullopt},
                      std::make_shared<QtSyncTransport>(30, QStringList{}), tokens,
                      QString(UserDefaults::identityProofFormatTag.defaultValue)};

    SyncConflictsBenchStore()
    {
        StoreContext &context = persistence.context();
        for (int index = 0; index < syncConflictsBenchCount; ++index) {
            auto *row = context.insert<SyncConflictMO>(SyncConflictMO::entityName);
            row->setId(QUuid::createUuid());
            row->setEntityType(u"visit"_s);
            // A random id for which no visit is inserted, so the two snapshots are the only source
            // for the conflict.
            row->setEntityID(QUuid::createUuid());
            row->setOperationID(QUuid::createUuid());
            row->setServerRevision(100 + index);
            row->setLocalSnapshot(syncConflictsBenchVisit(index, false));
            row->setServerSnapshot(syncConflictsBenchVisit(index, true));
            // One second apart, so no two conflicts have the same time of detection.
            row->setDetectedAt(syncConflictsBenchInstant.addSecs(index));
        }
        context.save();
    }
    // Runs before any member is destroyed, so the engine is invalidated while its repository,
    // tokens and keychain still exist.
    ~SyncConflictsBenchStore() { engine.invalidate(); }
};

SyncConflictsBenchStore &syncConflictsBenchStore()
{
    // Must come before the first sheet, as Qt widgets need an application object. The benchmarks
    // here rely on this call and make none of their own.
    benchApplication();
    static SyncConflictsBenchStore store;
    return store;
}

void BM_SyncConflictsOpen(benchmark::State &state)
{
    SyncConflictsBenchStore &store = syncConflictsBenchStore();
    qsizetype shown = 0;
    for (auto _ : state) {
        SyncConflictsSheet sheet(store.engine);
        sheet.show();
        // Delivers the events that show() leaves pending, so that layout and painting fall within
        // the measured time.
        QApplication::processEvents();
        // Copied out because the sheet is gone when the counter is set after the loop.
        shown = sheet.model().conflicts().size();
        // Leaves only the hiding out of the time; the sheet is destroyed after timing resumes.
        state.PauseTiming();
        sheet.hide();
        state.ResumeTiming();
    }
    state.counters["conflicts"] = double(shown);
}
BENCHMARK(BM_SyncConflictsOpen)->Unit(benchmark::kMillisecond);

void BM_SyncConflictsModel(benchmark::State &state)
{
    SyncConflictsBenchStore &store = syncConflictsBenchStore();
    for (auto _ : state) {
        // A new model each time, so no iteration can reuse what an earlier model has read.
        SyncConflictsModel model(store.engine);
        benchmark::DoNotOptimize(model.conflicts().size());
    }
}
BENCHMARK(BM_SyncConflictsModel)->Unit(benchmark::kMillisecond);

} // namespace
