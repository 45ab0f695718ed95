// The change history over a store with 5,000 outbox rows, 500 of them unconfirmed, and pages of
// 200 events recorded as the server sends them, answered at once by a page source. Targets:
//   PagePresented: one page decoded and turned into entries: < 8 ms.
//   HundredPages:  a reload and loadAll() over 101 pages, the local side included: < 1 s.
//   Keystroke:     a search change over 20,700 entries, the list rows included: < 8 ms.
//   ListReset:     the list's rows reset and laid out by a shown view: < 16 ms.
#include "BenchApplication.h"
#include "SyntheticStore.h"

#include "base/text/EnumText.h"
#include "domain/history/ChangeHistoryPresentation.h"
#include "domain/sync/MutationState.h"
#include "features/history/ChangeHistoryEngine.h"
#include "features/history/ChangeHistoryListModel.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/client/ChangeHistoryPageSource.h"
#include "engine/client/SyncCancelHandle.h"
#include "base/thread/OffThread.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimeZone>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// With 200 events to a page this makes 20,200 events. The page builder and the page source both
// count from it, so their cursor arithmetic must change together.
constexpr int historyBenchPages = 101;

/** Page `number` (0 the newest) as the server writes it: 200 updates of clients and pets by three devices. */
QByteArray historyBenchPage(int number, const QList<QUuid> &clients, const QList<QUuid> &pets)
{
    QJsonArray events;
    QJsonObject clientCards;
    QJsonObject petCards;
    // Cursors fall from the newest event to the oldest without a gap: page 0 holds 20,200 down to
    // 20,001, page 100 holds 200 down to 1.
    const qint64 top = qint64(historyBenchPages - number) * 200;
    for (int i = 0; i < 200; ++i) {
        const qint64 cursor = top - i;
        // Gives 67 pet events and 133 client events on each page.
        const bool pet = i % 3 == 0;
        // The modulo lets any cursor pick a card from the lists, which therefore must not be
        // empty.
        const QUuid id = pet ? pets.at(int(cursor % pets.size())) : clients.at(int(cursor % clients.size()));
        // For a client event this is the changed client itself, for a pet event the client the
        // pet's card names as its owner. Both kinds put it in their context, so its card goes into
        // the page either way.
        const QString client = clients.at(int(cursor % clients.size())).toString(QUuid::WithoutBraces).toUpper();
        // The name follows from the position in the list, not from the cursor, so a client is
        // called the same on every page. Inserting a client a second time only replaces its card.
        clientCards.insert(client, QJsonObject{{u"state"_s, u"active"_s}, {u"name"_s, QString(u"Kundin "_s + QString::number(cursor % clients.size()))}});
        if (pet)
            petCards.insert(id.toString(QUuid::WithoutBraces).toUpper(),
                            QJsonObject{{u"state"_s, u"active"_s}, {u"name"_s, QString(u"Tier "_s + QString::number(cursor))},
                                        {u"breed"_s, u"Pudel"_s}, {u"species"_s, u"dog"_s}, {u"clientID"_s, client}});
        // Ten minutes lie between neighbouring cursors, so times and cursors sort alike: cursor 1
        // is 08:10 on 1 January 2026, cursor 20,200 is 14:40 on 21 May.
        const QString time = QDateTime(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc()).addSecs(cursor * 600).toString(Qt::ISODate);
        events.append(QJsonObject{
            {u"cursor"_s, cursor},
            {u"recordedAt"_s, time},
            {u"changedAt"_s, time},
            {u"deviceID"_s, QString(u"device-"_s + QString::number(cursor % 3))},
            {u"entityType"_s, pet ? u"pet"_s : u"client"_s},
            {u"entityID"_s, id.toString(QUuid::WithoutBraces).toUpper()},
            {u"revision"_s, cursor},
            {u"operation"_s, u"upsert"_s},
            {u"action"_s, u"update"_s},
            {u"fields"_s, QJsonArray{QJsonObject{{u"name"_s, pet ? u"note"_s : u"city"_s},
                                                 {u"new"_s, QString(u"Wert "_s + QString::number(cursor))},
                                                 {u"old"_s, QString(u"Wert "_s + QString::number(cursor - 1))},
                                                 {u"oldKnown"_s, true}}}},
            {u"context"_s, QJsonObject{{u"clientID"_s, client}}},
        });
    }
    // Labels count from 1 while the IDs count from 0: "device-0" is "Gerät 1", the same pair
    // HistoryBenchEngine gives as its own device.
    QJsonObject devices;
    for (int device = 0; device < 3; ++device)
        devices.insert(u"device-"_s + QString::number(device),
                       QJsonObject{{u"kind"_s, u"device"_s}, {u"label"_s, QString(u"Gerät "_s + QString::number(device + 1))}});
    QJsonObject page{{u"highWatermark"_s, qint64(historyBenchPages) * 200},
                     {u"hasMore"_s, number + 1 < historyBenchPages},
                     {u"events"_s, events},
                     {u"cards"_s, QJsonObject{{u"clients"_s, clientCards}, {u"pets"_s, petCards},
                                              {u"visits"_s, QJsonObject{}}, {u"tags"_s, QJsonObject{}}}},
                     {u"devices"_s, devices}};
    // The next page starts below the lowest cursor of this one, 20,001 for page 0. The last page
    // carries no such key, and its hasMore is false.
    if (number + 1 < historyBenchPages)
        page.insert(u"nextBefore"_s, top - 199);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

/** Answers every request at once with the recorded page its cursor asks for. */
class HistoryBenchPages : public ChangeHistoryPageSource
{
public:
    explicit HistoryBenchPages(QList<QByteArray> pages) : m_pages(std::move(pages)) {}

    // The requested page size is ignored, as the recorded pages have a fixed one. `done` runs
    // before this returns, so the caller holds the cancel handle only when the answer is already
    // there and nothing is left to cancel.
    std::shared_ptr<SyncCancelHandle> page(std::optional<qint64> before, int, std::function<void(Result)> done) const override
    {
        // Turns the cursor back into a page number: 20,001 gives 101 - 20,000 / 200 = 1, and 201
        // gives page 100. This fits the values written as nextBefore; one from the middle of a
        // page would skip the rest of that page, and one below 201 would index past the list.
        const int number = before ? int(historyBenchPages - (*before - 1) / 200) : 0;
        // Decoding happens on each request, so its cost is part of every load that goes through
        // this source.
        done(ChangeHistoryPage::decode(m_pages.at(number)));
        return std::make_shared<SyncCancelHandle>();
    }

private:
    QList<QByteArray> m_pages;
};

// Stands in for a connected device with fixed answers, so a model built on it needs no network.
// Its only variable part is the page source it hands on.
class HistoryBenchEngine : public ChangeHistoryEngine
{
public:
    explicit HistoryBenchEngine(std::shared_ptr<const HistoryBenchPages> pages) : m_pages(std::move(pages)) {}

    std::optional<int> serverProtocolVersion() const override { return 5; }
    bool sessionLost() const override { return false; }
    std::optional<QString> deviceID() const override { return u"device-0"_s; }
    std::optional<QString> deviceLabel() const override { return u"Gerät 1"_s; }
    std::shared_ptr<const ChangeHistoryPageSource> historyClient() const override { return m_pages; }
    // Reports the sync as finished without doing one, so nothing changes in the store.
    void runSync(std::function<void()> done) override { done(); }

private:
    std::shared_ptr<const HistoryBenchPages> m_pages;
};

/** A small synthetic store with the outbox rows, and the recorded pages. */
class HistoryBenchStore
{
public:
    // Built on the first call and then shared by the benchmarks, which only read from it.
    static HistoryBenchStore &shared()
    {
        static HistoryBenchStore store;
        return store;
    }

    CRMRepository &repository() { return *m_repository; }
    const QList<QByteArray> &pages() const { return m_pages; }
    std::unique_ptr<ChangeHistoryEngine> engine() const
    {
        // Each model gets an engine of its own. Copying the page list shares its data, so no page
        // bytes are duplicated.
        return std::make_unique<HistoryBenchEngine>(std::make_shared<const HistoryBenchPages>(m_pages));
    }

private:
    HistoryBenchStore()
        : m_synthetic(SyntheticStore::generate(m_dir.filePath(u"Store"_s),
                                               {500, 2, 800, 5'000, 1'000, 20, 100, 100, 100}))
        , m_persistence(m_synthetic.open())
        , m_repository(std::make_unique<CRMRepository>(*m_persistence))
    {
        // One commit holds all the rows, written straight into the outbox instead of through 5,000
        // separate edits.
        m_repository->performCommit(MutationOrigin::User, [this](const CommitContext &commit) {
            for (int sequence = 1; sequence <= 5'000; ++sequence) {
                auto *row = commit.context.insert<PendingMutationMO>(PendingMutationMO::entityName);
                const bool pet = sequence % 2 == 0;
                row->setOperationID(QUuid::createUuid());
                row->setEntityType(pet ? u"pet"_s : u"client"_s);
                row->setEntityID(pet ? m_synthetic.petIDs.at(sequence % m_synthetic.petIDs.size())
                                     : m_synthetic.clientIDs.at(sequence % m_synthetic.clientIDs.size()));
                row->setOperationType(u"update"_s);
                row->setPayload("{}");
                row->setPayloadSchemaVersion(2);
                row->setLocalSequence(sequence);
                row->setEnqueuedAt(QDateTime::currentDateTimeUtc());
                row->setEntityLocalVersion(1);
                // Sequences 4,501 to 5,000 stay pending, half of them pets and half clients; those
                // are the 500 local entries a loaded model shows. The other 4,500 count as
                // confirmed.
                row->setState(enumRawValue(sequence > 4'500 ? MutationState::Pending : MutationState::Acknowledged));
                row->setOrigin(u"user"_s);
            }
        });
        // Comes after the store is generated, because the events refer to its client and pet IDs.
        for (int number = 0; number < historyBenchPages; ++number)
            m_pages.append(historyBenchPage(number, m_synthetic.clientIDs, m_synthetic.petIDs));
    }

    // The order of these members matters: the store is generated inside the folder, the controller
    // opens it and the repository works on the controller. Destruction runs the other way, so the
    // folder goes after the store is closed.
    QTemporaryDir m_dir;
    SyntheticStore m_synthetic;
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
    QList<QByteArray> m_pages;
};

/** A model with every page and the local side loaded: 20,200 server and 500 local entries. */
std::unique_ptr<ChangeHistoryModel> loadedHistoryModel()
{
    HistoryBenchStore &store = HistoryBenchStore::shared();
    auto model = std::make_unique<ChangeHistoryModel>(store.repository(), store.engine());
    model->reload();
    model->loadAll();
    // The local side answers from the thread pool.
    while (model->isReadingLocal()) {
        // Waiting lets the pool's work finish, and processing events then delivers what it posted
        // to this thread. Either alone could leave the model reading, so both repeat until it
        // reports that it is done.
        OffThread::pool().waitForDone();
        QCoreApplication::processEvents();
    }
    return model;
}

void BM_HistoryPagePresented(benchmark::State &state)
{
    // Taken outside the loop, so building the shared store is not timed; each iteration decodes
    // the same bytes afresh.
    const QByteArray &page = HistoryBenchStore::shared().pages().at(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ChangeHistoryPresentation::entries(ChangeHistoryPage::decode(page), u"device-0"_s));
}
BENCHMARK(BM_HistoryPagePresented)->Unit(benchmark::kMillisecond);

// Each iteration builds a new model, loads it and destroys it again, all inside the timed part.
// Nothing loaded carries over to the next round.
void BM_HistoryHundredPages(benchmark::State &state)
{
    benchApplication();
    qsizetype entries = 0;
    for (auto _ : state)
        entries = loadedHistoryModel()->serverEntries().size();
    state.counters["server entries"] = double(entries);
}
BENCHMARK(BM_HistoryHundredPages)->Unit(benchmark::kMillisecond);

void BM_HistoryKeystroke(benchmark::State &state)
{
    benchApplication();
    const std::unique_ptr<ChangeHistoryModel> model = loadedHistoryModel();
    // Attached to the model without a view, so the timing covers the rows' reaction to a search
    // but no layout or painting.
    ChangeHistoryListModel rows(*model);
    const QString searches[] = {u"wert 1"_s, u"wert 12"_s};
    int round = 0;
    // Alternates the two texts, starting with "wert 12", so that every iteration is a real change
    // of the search.
    for (auto _ : state)
        model->setSearch(searches[++round % 2]);
    state.counters["entries"] = double(model->serverEntries().size() + model->localEntries().size());
    state.counters["rows"] = double(rows.rowCount());
}
BENCHMARK(BM_HistoryKeystroke)->Unit(benchmark::kMillisecond);

void BM_HistoryListReset(benchmark::State &state)
{
    benchApplication();
    // Model, rows and view are declared in this order so that they are destroyed in reverse: the
    // view refers to the rows and the rows to the model.
    const std::unique_ptr<ChangeHistoryModel> model = loadedHistoryModel();
    ChangeHistoryListModel rows(*model);
    QListView view;
    view.setItemDelegate(new ChangeHistoryRow(view, [](const QString &) {}, [](const QString &) {}));
    view.setModel(&rows);
    view.resize(720, 900);
    view.show();
    ChangeHistoryFilter all;
    ChangeHistoryFilter one = all;
    // Matches the events whose cursor leaves 1 when divided by 3, which is 6,734 of the 20,200 on
    // the server.
    one.deviceID = u"device-1"_s;
    int round = 0;
    for (auto _ : state) {
        // The first iteration narrows to one device, the second goes back to all, and so on. Each
        // one therefore changes the filter, and the reported time averages a short list and a long
        // one.
        model->setFilter(++round % 2 ? one : all);
        // The view lays out every row's height and paints the first screen.
        QApplication::processEvents();
        // Paints at once, inside the timed part, where an update would only queue the painting.
        view.viewport()->repaint();
    }
    // Read after the loop, so it reflects the filter of the last iteration.
    state.counters["rows"] = double(rows.rowCount());
}
BENCHMARK(BM_HistoryListReset)->Unit(benchmark::kMillisecond);

} // namespace
