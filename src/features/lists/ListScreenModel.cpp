/*
 * Drives a list from the store to its rows. A new revision or a show leads to reload(), which
 * fetches the dataset and has indexDataset() build an index; indexed() then swaps the data in, and
 * finishReload() reads the tags, drops a vanished selection and lets recompute() query the rows
 * and emit changed(). The index may come later from the pool, so m_indexingRevision names the one
 * revision still awaited, and results for another are dropped. A filter or day change skips the
 * reading and goes straight to recompute(). While the list is hidden, both paths wait for
 * setShown(true).
 */
#include "features/lists/ListScreenModel.h"

#include "base/app/Logging.h"
#include "base/text/EnumText.h"
#include "base/thread/OffThread.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagMenuModel.h"
#include "domain/trash/DeletionPreview.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/tags/TagQuickMenuModel.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/menus/TagContextMenuItems.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/DeleteMenuButton.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

SectionOwner listScreenOwner(DetailRoute::Kind kind, const QUuid &id)
{
    switch (kind) {
    case DetailRoute::Kind::Pet:
        return SectionOwner::pet(id);
    case DetailRoute::Kind::Visit:
        return SectionOwner::visit(id);
    default:
        return SectionOwner::client(id);
    }
}

} // namespace

ListScreenModel::ListScreenModel(Kind kind, CRMRepository &repository, const TrashSyncState &sync,
                                 ListStateStore *listState, MainNavigation *navigation,
                                 SalonDayClock::Now now, QObject *parent)
    : QObject(parent),
      m_kind(std::move(kind)),
      m_repository(repository),
      m_clock(new SalonDayClock(std::move(now), this)),
      // Without the window's list state the filter lives here and is never stored.
      m_listState(listState ? listState
                            : new ListStateStore(enumRawValue(m_kind.list) + u".local"_s, nullptr, this)),
      m_sharedListState(listState != nullptr),
      m_navigation(navigation),
      m_deletion(new TrashDeletionFlow(repository, sync, this))
{
    // Both signals end in the same slot: a new revision asks for a read, and datasetLoaded()
    // resumes one that reload() had to leave because no data was at hand.
    connect(&repository, &CRMRepository::revisionChanged, this, &ListScreenModel::revisionChanged);
    connect(&repository, &CRMRepository::datasetLoaded, this, &ListScreenModel::revisionChanged);
    connect(m_listState, &ListStateStore::filterChanged, this, [this](ListKind changed) {
        if (changed == m_kind.list)
            recompute();
    });
    connect(m_clock, &SalonDayClock::dayChanged, this, &ListScreenModel::recompute);
    if (m_navigation) {
        // With a navigation the selection lives there and m_ownSelection stays unused. Its signal
        // is passed on, and changed() with it, because the stale-selection state depends on the
        // selection.
        connect(m_navigation, &MainNavigation::selectionChanged, this, [this] {
            Q_EMIT selectionChanged();
            Q_EMIT changed();
        });
    }
    connect(m_deletion, &TrashDeletionFlow::deleted, this, [this](const DeletionPreview &preview) {
        if (selection() == routeTo(preview.rootID))
            clearSelection();
    });
}

ListScreenModel::~ListScreenModel() = default;

ListStateStore &ListScreenModel::listState() const
{
    return *m_listState;
}

DetailRoute ListScreenModel::routeTo(const QUuid &id) const
{
    switch (m_kind.route) {
    case DetailRoute::Kind::Pet:
        return DetailRoute::pet(id);
    case DetailRoute::Kind::Visit:
        return DetailRoute::visit(id);
    default:
        return DetailRoute::client(id);
    }
}

// An empty m_loadedRevision differs from every revision, so a list that was never read, or whose
// last read failed, reads at the next show. The reload ends in recompute() and so covers a pending
// one; the pending flag matters only while the revision is unchanged.
void ListScreenModel::setShown(bool shown)
{
    m_shown = shown;
    if (!shown)
        return;
    if (m_loadedRevision != m_repository.revision())
        reload();
    else if (std::exchange(m_recomputePending, false))
        recompute();
}

void ListScreenModel::revisionChanged()
{
    // A hidden list reads when it is shown again.
    if (m_shown)
        reload();
}

void ListScreenModel::reload()
{
    const qint64 revision = m_repository.revision();
    std::optional<CRMDataset> data;
    try {
        data = m_repository.datasetAtHand();
    } catch (...) {
        qCWarning(lcApp, "A list could not be read");
        loadFailed(UserFacingMessage::text(std::current_exception()));
        return;
    }
    if (!data) {
        // A large store is read on the pool the first time; datasetLoaded() comes back.
        m_loading = true;
        Q_EMIT changed();
        return;
    }
    // The index already fits, as after a read whose tags failed: finishReload() then cleared only
    // m_loadedRevision. Data and tags are taken anew without building the index twice.
    if (m_indexRevision == revision) {
        m_data = std::move(*data);
        finishReload(revision);
        return;
    }
    if (m_indexingRevision == revision)
        return;
    m_indexing = std::move(*data);
    // Set before indexDataset(), since indexed() drops a revision that is not the awaited one. It
    // also outdates an earlier job: with 7 on the pool and 8 arriving, this becomes 8 and the
    // result for 7 is ignored.
    m_indexingRevision = revision;
    if (indexDataset(m_indexing, revision)) {
        indexed(revision);
        return;
    }
    // Until the first index is there the rows of none would claim an empty store; later the
    // rows of the revision before show meanwhile.
    if (!m_indexRevision && !std::exchange(m_loading, true))
        Q_EMIT changed();
}

void ListScreenModel::indexed(qint64 revision, const std::exception_ptr &error)
{
    if (m_indexingRevision != revision)
        return;
    m_indexingRevision.reset();
    if (error) {
        qCWarning(lcApp, "A list could not index the dataset");
        m_indexing = CRMDataset::empty();
        loadFailed(UserFacingMessage::text(error));
        return;
    }
    m_data = std::exchange(m_indexing, CRMDataset::empty());
    m_indexRevision = revision;
    finishReload(revision);
}

// Builds once more from the dataset kept in m_indexing, without asking the store for it, as long
// as that revision is both awaited and current.
void ListScreenModel::indexAgain(qint64 revision)
{
    if (m_indexingRevision != revision)
        return;
    if (revision != m_repository.revision()) {
        // Moved on meanwhile: the newest revision is read now, or at the next show.
        m_indexingRevision.reset();
        m_indexing = CRMDataset::empty();
        if (m_shown)
            reload();
        return;
    }
    if (indexDataset(m_indexing, revision))
        indexed(revision);
}

void ListScreenModel::runIndexing(qint64 revision, std::function<std::function<void()>()> make)
{
    OffThread::run<std::function<void()>>(
        this, std::move(make),
        [this, revision](std::optional<std::function<void()>> take, const std::exception_ptr &error) {
            // A newer revision is being indexed, or the list failed meanwhile.
            if (m_indexingRevision != revision)
                return;
            // The awaited revision is tested before this and not just in indexed(): an outdated
            // job would otherwise overwrite the index that the shown rows are queried from.
            if (take)
                (*take)();
            indexed(revision, error);
        });
}

// Swaps data and index for empty ones, so no rows of an earlier read stay beside the error.
// Clearing m_indexingRevision makes a job still on the pool miss its check and be dropped.
void ListScreenModel::loadFailed(const QString &message)
{
    m_loading = false;
    m_loadError = message;
    m_data = CRMDataset::empty();
    m_indexingRevision.reset();
    // No rows then; an empty dataset is indexed here at once.
    indexDataset(m_data, failedRevision);
    // Cleared after the empty dataset is indexed, because the index now belongs to no stored
    // revision: the next reload() must build one even if the revision has not moved.
    m_indexRevision.reset();
    m_loadedRevision.reset();
    recompute();
}

void ListScreenModel::finishReload(qint64 revision)
{
    m_loading = false;
    m_loadError.reset();
    m_loadedRevision = revision;
    try {
        m_definitions = m_repository.tagDefinitions(true, false);
        m_definitionsNotice.reset();
    } catch (...) {
        // The rows are fine; filters and menus keep the tags read before.
        qCWarning(lcApp, "The tag definitions of a list could not be read");
        m_definitionsNotice = definitionsNoticeText(UserFacingMessage::text(std::current_exception()));
        // Without a loaded revision the next show tries the tags again; m_indexRevision stays, so
        // that retry needs no new index.
        m_loadedRevision.reset();
    }

    // A record deleted or trashed elsewhere is gone, not merely filtered out.
    const std::optional<DetailRoute> selected = selection();
    // holds() is asked instead of rowOf(): a record the filter hides keeps its selection and is
    // reported as stale. A selection of another kind belongs to another list and is left alone.
    if (selected && selected->kind() == m_kind.route && !holds(selected->id()))
        clearSelection();
    recompute();
}

// Only the number of visits counts, and the bound is inclusive: were it 1000, then 1000 visits
// would go to the pool and 999 would be indexed here.
bool ListScreenModel::indexesOnPool(const CRMDataset &data)
{
    // The same line as the store's own read on the pool.
    return data.visits().size() >= CRMRepository::datasetBesideVisits;
}

void ListScreenModel::recompute()
{
    if (!m_shown) {
        m_recomputePending = true;
        return;
    }
    m_recomputePending = false;
    query(filter(), m_clock->today());
    Q_EMIT changed();
}

const ListFilter &ListScreenModel::filter() const
{
    return m_listState->filter(m_kind.list);
}

void ListScreenModel::setFilter(const ListFilter &filter)
{
    // The list state tells when the value changed, and the list follows.
    m_listState->setFilter(m_kind.list, filter);
}

void ListScreenModel::setQuery(const QString &query)
{
    ListFilter changed = filter();
    changed.query = query;
    setFilter(changed);
}

void ListScreenModel::resetFilter()
{
    setFilter(filter().withoutConditions());
}

// The order decides: a failed read leaves an empty dataset, so testing hasRecords() first would
// report an empty store instead of the failure. While loading, neither is known, hence no overlay.
std::optional<ListScreenModel::Overlay> ListScreenModel::overlay() const
{
    if (m_loading)
        return std::nullopt;
    if (m_loadError) {
        Overlay failed = m_kind.loadFailed;
        failed.description = *m_loadError;
        return failed;
    }
    if (!hasRecords())
        return m_kind.empty;
    if (resultCount() == 0)
        return m_kind.noMatch;
    return std::nullopt;
}

std::optional<DetailRoute> ListScreenModel::selection() const
{
    return m_navigation ? m_navigation->selection() : m_ownSelection;
}

void ListScreenModel::select(const DetailRoute &route)
{
    if (m_navigation) {
        m_navigation->selectEntry(route, false);
        return;
    }
    if (m_ownSelection == route)
        return;
    m_ownSelection = route;
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

void ListScreenModel::clearSelection()
{
    if (m_navigation) {
        m_navigation->selectEntry(std::nullopt, true);
        return;
    }
    if (!std::exchange(m_ownSelection, std::nullopt))
        return;
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

// True, for example, when client A is selected and a search hides A. Without records the overlay
// speaks instead, and a route of another kind is not this list's.
bool ListScreenModel::isSelectionStale() const
{
    const std::optional<DetailRoute> selected = selection();
    return selected && selected->kind() == m_kind.route && hasRecords() && rowOf(selected->id()) < 0;
}

std::optional<QUuid> ListScreenModel::menuID(const QList<DetailRoute> &routes) const
{
    if (routes.size() != 1 || routes.first().kind() != m_kind.route || rowOf(routes.first().id()) < 0)
        return std::nullopt;
    return routes.first().id();
}

QList<MenuEntry> ListScreenModel::openEntries(const QUuid &id, std::function<void()> edit)
{
    // Every action holds ids and this model by a guarded pointer: a reload under the open menu,
    // or the list going away, leaves nothing dangling.
    const QPointer<ListScreenModel> self(this);
    const DetailRoute route = routeTo(id);
    QList<MenuEntry> entries = CardOpenMenuItems::entries(route, [self, route] {
        if (self)
            self->select(route);
    }, m_openWindow);
    entries.append(MenuEntry::action(u"Bearbeiten …"_s, std::move(edit)));
    return entries;
}

QList<MenuEntry> ListScreenModel::tagEntries(const QUuid &id, const QString &name, const QList<AppliedTag> &tags)
{
    const QPointer<ListScreenModel> self(this);
    return TagContextMenuItems::entries(
        TagMenuModel(listScreenOwner(m_kind.route, id), m_definitions, tags),
        [self, id, name](const TagMenuAction &action) {
            if (self)
                self->runTagAction(id, name, action);
        });
}

MenuEntry ListScreenModel::deleteEntry(const QString &title, const QUuid &id)
{
    return DeleteMenuButton::entry(title, m_kind.trashRoot, id, *m_deletion);
}

void ListScreenModel::runTagAction(const QUuid &id, const QString &name, const TagMenuAction &action)
{
    const QPointer<ListScreenModel> self(this);
    const TagQuickMenuModel::Outcome outcome =
        TagQuickMenuModel(m_repository, listScreenOwner(m_kind.route, id), name).run(action);
    // The write's reload may have ended the list.
    if (!self)
        return;
    if (outcome.quickTag)
        Q_EMIT quickTagRequested(*outcome.quickTag);
    if (outcome.failure)
        setMenuFailure(*outcome.failure);
}

// Emits even when the text is the same as before, so that a repeated refusal is shown again.
void ListScreenModel::setMenuFailure(const QString &message)
{
    m_menuFailure = message;
    Q_EMIT menuFailureChanged();
}

void ListScreenModel::dismissMenuFailure()
{
    if (std::exchange(m_menuFailure, std::nullopt))
        Q_EMIT menuFailureChanged();
}

void ListScreenModel::showUndated()
{
    if (m_kind.list == ListKind::Visits) {
        // The visit list itself: only those, then over the whole time.
        ListFilter undated = filter();
        undated.undatedOnly = true;
        setFilter(undated);
        // The second write starts from filter() again and so builds on what the store kept of the
        // first.
        ListFilter whole = filter();
        whole.period = PeriodSelection::all();
        setFilter(whole);
        return;
    }
    // Another list can hand a filter over only through the window's store, since a local one would
    // not reach the visit list, and it needs the navigation to go there.
    if (!m_sharedListState || !m_navigation)
        return;
    // Starts from a fresh filter, so of this list's conditions only the species goes along. It is
    // written before the section is selected, so the visit list opens with it in place.
    ListFilter visits;
    visits.species = filter().species;
    visits.undatedOnly = true;
    m_listState->setFilter(ListKind::Visits, visits);
    m_navigation->selectSection(SidebarSection::Visits, false);
}

QString ListScreenModel::definitionsNoticeText(const QString &message)
{
    return u"Markierungen konnten nicht geladen werden: "_s + message;
}

QString ListScreenModel::noMatchDescription()
{
    return u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s;
}

#include "moc_ListScreenModel.cpp"
