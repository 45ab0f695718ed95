// The list state document with 200 saved views, each a busy visit filter (about 155 kB).
// Persist is the work of one write on the main thread: the change, encoding, and handing the
// bytes to QSettings; the disk write follows on the timer and is measured apart as Sync.
// FilterChanged is the common write (a search keystroke), ViewSaved adds one view, and
// FirstWrite is the first write after opening, which encodes every view. Load is the decode
// when the main window opens.
#include "BenchApplication.h"

#include "features/lists/ListStateStore.h"
#include "platform/UserDefaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int listStateBenchViews = 200;
const QString listStateBenchKey = u"production.0123456789ab"_s;

ListFilter listStateBenchFilter(int index)
{
    ListFilter filter;
    filter.query = u"Müller Pudel "_s + QString::number(index);
    filter.species = SpeciesFilter::Dog;
    filter.period = PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2025, 1, 1),
                                    CalendarDate::fromYearMonthDay(2025, 12, 31));
    for (int tag = 0; tag < 3; ++tag) {
        filter.tags.groups.insert(QUuid::createUuid());
        filter.tags.flags.insert(QUuid::createUuid());
    }
    filter.includeInheritedFlags = true;
    filter.statuses = {u"done"_s, u"planned"_s};
    filter.payments = {u"cash"_s, u"none"_s};
    filter.clientID = QUuid::createUuid();
    filter.serviceKey = u"Baden Schneiden"_s;
    filter.grouping = VisitGroupingMode::Clients;
    return filter;
}

struct ListStateBenchSetup
{
    QTemporaryDir dir;
    UserDefaults defaults{
        std::make_unique<QSettings>(dir.filePath(u"settings.ini"_s), QSettings::IniFormat)};

    ListStateBenchSetup()
    {
        // The store starts its write timer, which wants an application object.
        benchApplication();
        ListStateStore source(listStateBenchKey, nullptr);
        QList<SavedListView> views;
        for (int index = 0; index < listStateBenchViews; ++index) {
            views.append({QUuid::createUuid(), u"Ansicht "_s + QString::number(index),
                          ListKind::Visits, listStateBenchFilter(index)});
        }
        source.setSavedViews(views);
        source.setFilter(ListKind::Visits, listStateBenchFilter(0));
        source.setVisitColumns(QByteArray(2'000, 'c'));
        defaults.setData(UserDefaults::listState, listStateBenchKey, source.encodedDocument());
        defaults.sync();
    }

    std::unique_ptr<ListStateStore> open()
    {
        return std::make_unique<ListStateStore>(listStateBenchKey, &defaults);
    }

    void handOver(const ListStateStore &store)
    {
        defaults.setData(UserDefaults::listState, listStateBenchKey, store.encodedDocument());
    }
};

void BM_ListStatePersistFilterChanged(benchmark::State &state)
{
    ListStateBenchSetup setup;
    const auto store = setup.open();
    setup.handOver(*store);
    int keystroke = 0;
    for (auto _ : state) {
        ListFilter filter = store->clients();
        filter.query = u"Müller"_s.left(1 + keystroke++ % 6);
        store->setFilter(ListKind::Clients, filter);
        setup.handOver(*store);
    }
    state.counters["document_kB"] = double(store->encodedDocument().size()) / 1024;
}
BENCHMARK(BM_ListStatePersistFilterChanged)->Unit(benchmark::kMicrosecond);

void BM_ListStatePersistViewSaved(benchmark::State &state)
{
    ListStateBenchSetup setup;
    const auto store = setup.open();
    setup.handOver(*store);
    for (auto _ : state) {
        store->saveView(u"Neue Ansicht"_s, ListKind::Visits);
        setup.handOver(*store);
        state.PauseTiming();
        store->deleteView(store->savedViews().constLast().id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListStatePersistViewSaved)->Unit(benchmark::kMicrosecond);

void BM_ListStatePersistFirstWrite(benchmark::State &state)
{
    ListStateBenchSetup setup;
    std::unique_ptr<ListStateStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset(); // its closing write goes to disk, which is not this benchmark's
        store = setup.open();
        state.ResumeTiming();
        store->setFilter(ListKind::Clients, listStateBenchFilter(1));
        setup.handOver(*store);
    }
}
BENCHMARK(BM_ListStatePersistFirstWrite)->Unit(benchmark::kMicrosecond);

void BM_ListStateSync(benchmark::State &state)
{
    ListStateBenchSetup setup;
    const auto store = setup.open();
    int keystroke = 0;
    for (auto _ : state) {
        ListFilter filter = store->clients();
        filter.query = QString::number(keystroke++);
        store->setFilter(ListKind::Clients, filter);
        if (!store->flush())
            state.SkipWithError("settings file not written");
    }
}
BENCHMARK(BM_ListStateSync)->Unit(benchmark::kMicrosecond);

void BM_ListStateLoad(benchmark::State &state)
{
    ListStateBenchSetup setup;
    for (auto _ : state) {
        const auto store = setup.open();
        if (store->savedViews().size() != listStateBenchViews)
            state.SkipWithError("views lost");
    }
}
BENCHMARK(BM_ListStateLoad)->Unit(benchmark::kMicrosecond);

} // namespace
