/*
 * Feeds the change history from two sides that move independently: local reads, started one at a
 * time by m_localReads, and server pages fetched through the engine's client. reload() asks for
 * both; once the first page is in, loadMore() and loadAll() go on from m_nextBefore. Answers still
 * wanted end in takeLocal(), applyPage() or applyFailure(), which store the result before they
 * signal. The visible lists hold positions in the entry lists, so they have to follow each change
 * of entries or filter. Raising m_generation makes answers to an earlier reload() worthless.
 */
#include "features/history/ChangeHistoryModel.h"

#include "base/thread/OffThread.h"
#include "domain/history/ChangeHistoryPresentation.h"
#include "features/history/ChangeHistoryEngine.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/client/SyncCancelHandle.h"

#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

// The engine may be null, so its uses test for it first. An empty `now` is replaced by the UTC
// clock, which lets passing() call m_now without a test.
ChangeHistoryModel::ChangeHistoryModel(CRMRepository &repository,
                                       std::unique_ptr<ChangeHistoryEngine> engine, Now now,
                                       QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_engine(std::move(engine))
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
    , m_localReads([this] { readLocal(); })
{
    // A sync pass saves many times in a row; the local side is read once after them.
    connect(&m_repository, &CRMRepository::revisionChanged, this, &ChangeHistoryModel::scheduleLocalRead);
    if (m_engine)
        connect(m_engine.get(), &ChangeHistoryEngine::changed, this, &ChangeHistoryModel::stateChanged);
}

ChangeHistoryModel::~ChangeHistoryModel()
{
    // Done in the body, while the members and the callbacks' QPointer are still alive: an answer
    // that a cancel brings at once meets a whole object and is dropped as a SyncCancellation.
    cancelRequests();
}

QString ChangeHistoryModel::noEngineText()
{
    return u"Der Verlauf aller Geräte steht nur in der App mit Synchronisation zur Verfügung."_s;
}

QString ChangeHistoryModel::noSessionText()
{
    return u"In dieser Sitzung gab es noch keinen Abgleich mit dem Server. Bitte „Jetzt synchronisieren“ und erneut laden."_s;
}

QString ChangeHistoryModel::sessionLostText()
{
    return u"Der letzte Abgleich mit dem Server ist fehlgeschlagen – der Verlauf aller Geräte kann gerade nicht geladen werden. Bitte „Jetzt synchronisieren“ und erneut laden."_s;
}

QString ChangeHistoryModel::noHistoryText()
{
    return u"Der Server bietet den Änderungsverlauf noch nicht an (Serverstand vor 1.9.2). Sichtbar sind nur die lokalen, noch nicht bestätigten Änderungen."_s;
}

QString ChangeHistoryModel::thisDeviceText() const
{
    const std::optional<QString> label = m_engine ? m_engine->deviceLabel() : std::nullopt;
    if (!label)
        return u"Dieses Gerät"_s;
    // An empty label is not a missing one: "" gives "Gerät ohne Namen (dieses Gerät)", "Empfang"
    // gives "Empfang (dieses Gerät)".
    return (label->isEmpty() ? u"Gerät ohne Namen"_s : *label) + u" (dieses Gerät)"_s;
}

void ChangeHistoryModel::setServerState(ServerState state)
{
    if (m_serverState == state)
        return;
    m_serverState = std::move(state);
    Q_EMIT stateChanged();
}

void ChangeHistoryModel::setHasMore(bool hasMore)
{
    if (std::exchange(m_hasMore, hasMore) != hasMore)
        Q_EMIT stateChanged();
}

void ChangeHistoryModel::setLoadingAll(bool loading)
{
    // std::exchange stores the new flag and returns the old one, so the signal goes out only on a
    // change and listeners already read the new value.
    if (std::exchange(m_isLoadingAll, loading) != loading)
        Q_EMIT stateChanged();
}

void ChangeHistoryModel::setLocalError(std::optional<QString> error)
{
    if (m_localError == error)
        return;
    m_localError = std::move(error);
    Q_EMIT stateChanged();
}

void ChangeHistoryModel::setFilter(const ChangeHistoryFilter &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // Entries already loaded are filtered at once; the pages that loadAll() brings are then
    // filtered one by one as they arrive.
    refilter();
    if (m_filter.isActive())
        loadAll();
}

void ChangeHistoryModel::setSearch(const QString &search)
{
    ChangeHistoryFilter filter = m_filter;
    filter.search = search;
    setFilter(filter);
}

void ChangeHistoryModel::setShown(bool shown)
{
    m_shown = shown;
    // m_shown has to be set before this, as scheduleLocalRead() would otherwise only mark the side
    // stale again. While hiding, the short circuit leaves the stale mark untouched.
    if (shown && std::exchange(m_localStale, false))
        scheduleLocalRead();
}

void ChangeHistoryModel::scheduleLocalRead()
{
    if (!m_shown) {
        m_localStale = true;
        return;
    }
    // Several saves before the event loop turns share one queued call: the first sets the flag,
    // the others return here.
    if (std::exchange(m_localReadQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before asking, so a save that comes during the read queues another one and
            // is not lost.
            m_localReadQueued = false;
            m_localReads.ask();
        },
        Qt::QueuedConnection);
}

void ChangeHistoryModel::readLocal()
{
    const PersistenceController &persistence = m_repository.persistence();
    // An in-memory store has no file that a second connection could open, and a closed one is not
    // opened anew; both are read through the repository on this thread.
    if (persistence.isClosed() || persistence.location().isInMemory()) {
        std::optional<QList<ChangeHistoryEntry>> entries;
        std::exception_ptr failure;
        try {
            entries = m_repository.unconfirmedHistoryEntries(thisDeviceText());
        } catch (...) {
            failure = std::current_exception();
        }
        takeLocal(std::move(entries), failure);
        return;
    }
    setReadingLocal(true);
    // Path and device text are copied into the job on this thread, so the reading part touches
    // neither the model nor the repository object.
    OffThread::run<QList<ChangeHistoryEntry>>(
        this,
        [path = persistence.location().path(), device = thisDeviceText()] {
            StoreContext reader(StoreModel::schema(), path, SqliteDatabase::Mode::ReadBeside);
            return CRMRepository::unconfirmedHistoryEntries(reader, device);
        },
        [this](std::optional<QList<ChangeHistoryEntry>> entries, const std::exception_ptr &failure) {
            takeLocal(std::move(entries), failure);
        });
}

void ChangeHistoryModel::takeLocal(std::optional<QList<ChangeHistoryEntry>> entries,
                                   const std::exception_ptr &failure)
{
    // Shown even when saves came meanwhile: it is newer than what shows, and under a long
    // pull there may never be a read without one.
    showLocal(std::move(entries), failure);
    // Has to come last: it may start the next read, whose reading flag showLocal() would then
    // clear.
    m_localReads.finished();
}

void ChangeHistoryModel::showLocal(std::optional<QList<ChangeHistoryEntry>> entries,
                                   const std::exception_ptr &failure)
{
    // Set on failure too, so isLoadingLocal() is true during the first read only, whatever that
    // read brought.
    m_localReadOnce = true;
    setReadingLocal(false);
    if (!entries) {
        // The entries read before stay with the error above them.
        setLocalError(UserFacingMessage::text(failure));
        return;
    }
    setLocalError(std::nullopt);
    // Equal entries keep their positions, so the visible list stays valid and views are spared a
    // rebuild.
    if (*entries == m_localEntries)
        return;
    m_localEntries = *std::move(entries);
    m_visibleLocal = passing(m_localEntries, 0);
    Q_EMIT visibleChanged(false);
}

void ChangeHistoryModel::setReadingLocal(bool reading)
{
    if (std::exchange(m_localReading, reading) != reading)
        Q_EMIT stateChanged();
}

void ChangeHistoryModel::cancelRequests()
{
    // A cancelled request may answer at once; the handles are let go of first.
    const std::shared_ptr<SyncCancelHandle> first = std::exchange(m_firstRequest, nullptr);
    // The local copies also keep both handles alive until their cancel() has returned.
    const std::shared_ptr<SyncCancelHandle> page = std::exchange(m_pageRequest, nullptr);
    if (first)
        first->cancel();
    if (page)
        page->cancel();
}

void ChangeHistoryModel::reload()
{
    // The local side does not depend on the server, so it is read even when one of the checks
    // below ends the call.
    m_localReads.ask();
    // Raised before cancelling, so that an answer set off by the cancel is already out of date.
    // After a step from 3 to 4, a callback holding 3 returns without touching anything.
    const int generation = ++m_generation;
    cancelRequests();
    // A running loadAll ends with the pages it was reading; an active filter starts it again.
    m_loadAllRound = 0;
    setLoadingAll(false);

    // The checks run from the broadest cause to the narrowest, and the first that applies gives
    // the text. Server entries loaded before stay in place in each case.
    if (!m_engine) {
        setServerState(ServerState::unavailable(noEngineText()));
        return;
    }
    if (!m_engine->serverProtocolVersion()) {
        setServerState(ServerState::unavailable(noSessionText()));
        return;
    }
    if (m_engine->sessionLost()) {
        setServerState(ServerState::unavailable(sessionLostText()));
        return;
    }
    const std::shared_ptr<const ChangeHistoryPageSource> client = m_engine->historyClient();
    if (!client) {
        setServerState(ServerState::unavailable(noHistoryText()));
        return;
    }
    // Set before asking, because an answer that comes at once moves the state on to Loaded or
    // Failed and must not be overwritten.
    setServerState(ServerState::of(ServerState::Kind::Loading));
    m_firstRequest = client->page(std::nullopt, pageSize,
                                  [model = QPointer(this), generation](ChangeHistoryPageSource::Result result) {
        if (!model || model->m_generation != generation || std::holds_alternative<SyncCancellation>(result))
            return;
        model->m_firstRequest.reset();
        if (const auto *page = std::get_if<ChangeHistoryPage>(&result))
            model->applyPage(*page, true);
        else
            model->applyFailure(std::get<ChangeHistoryClientError>(result));
        // Filtering needs the older pages as well. After a failure the run ends at once, since
        // continueLoadAll() finds the state not Loaded.
        if (model->m_filter.isActive())
            model->loadAll();
    });
}

void ChangeHistoryModel::loadMore()
{
    // One older page at a time, and only on top of a loaded one. During a reload or after a
    // failure the state is not Loaded, so no page is appended to entries about to be replaced.
    if (m_pageRequest || !m_hasMore || !m_nextBefore || !m_engine
        || m_serverState.kind() != ServerState::Kind::Loaded)
        return;
    const std::shared_ptr<const ChangeHistoryPageSource> client = m_engine->historyClient();
    if (!client)
        return;
    const int generation = m_generation;
    // The flag is set before asking, so an answer that comes at once clears it.
    auto handle = std::make_shared<SyncCancelHandle>();
    // This handle stands for the request before page() has returned one, and gives the callback
    // something to compare itself with.
    m_pageRequest = handle;
    const std::shared_ptr<SyncCancelHandle> request = client->page(
        m_nextBefore, pageSize, [model = QPointer(this), generation, handle](ChangeHistoryPageSource::Result result) {
        if (!model || model->m_generation != generation || model->m_pageRequest != handle
            || std::holds_alternative<SyncCancellation>(result))
            return;
        model->m_pageRequest.reset();
        if (const auto *page = std::get_if<ChangeHistoryPage>(&result))
            model->applyPage(*page, false);
        else
            model->applyFailure(std::get<ChangeHistoryClientError>(result));
        model->continueLoadAll();
    });
    // False when the answer has already come, or when its callback has already started the next
    // page. Otherwise cancelling our handle is passed on to the real request.
    if (m_pageRequest == handle) {
        handle->setOnCancel([request] {
            if (request)
                request->cancel();
        });
        Q_EMIT stateChanged();
    }
}

void ChangeHistoryModel::loadAll()
{
    if (m_isLoadingAll)
        return;
    m_loadAllRound = 0;
    setLoadingAll(true);
    continueLoadAll();
}

void ChangeHistoryModel::continueLoadAll()
{
    // A page on its way continues the run when it has arrived.
    while (m_isLoadingAll && !m_pageRequest) {
        // With 100 rounds of 200 entries a run asks for at most 20,000 entries beyond those
        // loaded. The limit also ends the loop when loadMore() returns without having sent a
        // request.
        if (m_loadAllRound >= loadAllRounds || !m_hasMore
            || m_serverState.kind() != ServerState::Kind::Loaded) {
            setLoadingAll(false);
            return;
        }
        ++m_loadAllRound;
        // If the answer comes at once, its callback calls continueLoadAll() from inside this call;
        // the loop condition then sees whether that run has ended or waits for a page.
        loadMore();
    }
}

void ChangeHistoryModel::syncAndReload()
{
    if (!m_engine)
        return;
    m_engine->runSync([model = QPointer(this)] {
        if (model)
            model->reload();
    });
}

void ChangeHistoryModel::applyPage(const ChangeHistoryPage &page, bool first)
{
    const std::optional<QString> deviceID = m_engine ? m_engine->deviceID() : std::nullopt;
    const QList<ChangeHistoryEntry> entries = ChangeHistoryPresentation::entries(page, deviceID);
    // With 200 entries held and 50 new ones, filtering starts at 200 and tests positions 200 to
    // 249 only.
    const qsizetype start = first ? 0 : m_serverEntries.size();
    if (first) {
        m_serverEntries.clear();
        m_devices.clear();
    }
    m_serverEntries.append(entries);

    // Only the new page's devices are looked at; the first entry of a device names it.
    QSet<QString> known;
    for (const Device &device : std::as_const(m_devices))
        known.insert(device.id);
    bool newDevice = false;
    for (const ChangeHistoryEntry &entry : entries) {
        if (entry.deviceID && !known.contains(*entry.deviceID)) {
            known.insert(*entry.deviceID);
            m_devices.append({*entry.deviceID, entry.deviceText});
            newDevice = true;
        }
    }
    if (newDevice) {
        // Numeric mode puts "Gerät 2" before "Gerät 10". Devices whose names compare equal keep
        // their order through the stable sort.
        QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(m_devices.begin(), m_devices.end(), [&collator](const Device &a, const Device &b) {
            return collator.compare(a.text, b.text) < 0;
        });
    }

    m_nextBefore = page.nextBefore;
    m_hasMore = page.hasMore;
    // Assigned directly instead of through setServerState(), so that one stateChanged goes out
    // below, when entries, devices and paging values agree.
    m_serverState = ServerState::of(ServerState::Kind::Loaded);
    if (first)
        m_visibleServer.clear();
    filterServerFrom(start);
    Q_EMIT stateChanged();
    Q_EMIT visibleChanged(!first);
}

void ChangeHistoryModel::applyFailure(const ChangeHistoryClientError &error)
{
    // Entries already loaded stay. As only applyPage() sets Loaded, a failed older page blocks
    // loadMore() until reload() succeeds.
    setServerState(ServerState::failed(error.germanMessage()));
}

QList<qsizetype> ChangeHistoryModel::passing(const QList<ChangeHistoryEntry> &entries, qsizetype first) const
{
    QList<qsizetype> kept;
    if (!m_filter.isActive()) {
        kept.reserve(entries.size() - first);
        for (qsizetype i = first; i < entries.size(); ++i)
            kept.append(i);
        return kept;
    }
    // Words and the period's start are worked out once for all entries.
    const ChangeHistoryFilter::Pass pass = m_filter.pass(m_now());
    for (qsizetype i = first; i < entries.size(); ++i) {
        if (m_filter.matches(entries.at(i), pass))
            kept.append(i);
    }
    return kept;
}

void ChangeHistoryModel::filterServerFrom(qsizetype first)
{
    m_visibleServer.append(passing(m_serverEntries, first));
}

void ChangeHistoryModel::refilter()
{
    m_visibleLocal = passing(m_localEntries, 0);
    m_visibleServer = passing(m_serverEntries, 0);
    Q_EMIT visibleChanged(false);
}

#include "moc_ChangeHistoryModel.cpp"
