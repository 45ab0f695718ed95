#include "features/lists/ListScreenModel.h"

#include "base/app/Logging.h"

#include "domain/trash/DeletionPreview.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/TagQuickMenuModel.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

DetailRoute listScreenRouteOf(const DeletionPreview &preview)
{
    switch (preview.root) {
    case TrashRootType::Client:
        return DetailRoute::client(preview.rootID);
    case TrashRootType::Pet:
        return DetailRoute::pet(preview.rootID);
    case TrashRootType::Visit:
        break;
    }
    return DetailRoute::visit(preview.rootID);
}

} // namespace

ListScreenModel::ListScreenModel(ListKind kind, CRMRepository &repository, const TrashSyncState &sync,
                                 ListStateStore *listState, MainNavigation *navigation,
                                 SalonDayClock::Now now, QObject *parent)
    : QObject(parent),
      m_kind(kind),
      m_repository(repository),
      m_clock(new SalonDayClock(std::move(now), this)),
      // Without the window's list state the filter lives here and is never stored.
      m_listState(listState ? listState : new ListStateStore(u"list.local"_s, nullptr, this)),
      m_sharedListState(listState != nullptr),
      m_navigation(navigation),
      m_deletion(new TrashDeletionFlow(repository, sync, this))
{
    connect(&repository, &CRMRepository::revisionChanged, this, &ListScreenModel::revisionChanged);
    connect(m_listState, &ListStateStore::filterChanged, this, [this](ListKind changed) {
        if (changed == m_kind)
            recomputeWhenShown();
    });
    connect(m_clock, &SalonDayClock::dayChanged, this, &ListScreenModel::recomputeWhenShown);
    if (m_navigation) {
        connect(m_navigation, &MainNavigation::selectionChanged, this, [this] {
            Q_EMIT selectionChanged();
            Q_EMIT changed();
        });
    }
    // A card moved to the trash from this list is no longer selected.
    connect(m_deletion, &TrashDeletionFlow::deleted, this, [this](const DeletionPreview &preview) {
        if (selection() == listScreenRouteOf(preview))
            clearSelection();
    });
}

ListScreenModel::~ListScreenModel() = default;

ListStateStore &ListScreenModel::listState() const
{
    return *m_listState;
}

MainNavigation *ListScreenModel::navigation() const
{
    return m_navigation;
}

void ListScreenModel::setShown(bool shown)
{
    m_shown = shown;
    if (!shown)
        return;
    if (m_loadedRevision != m_repository.revision())
        reload();
    else if (m_recomputePending)
        recomputeWhenShown();
}

void ListScreenModel::revisionChanged()
{
    // A hidden list reads when it is shown again.
    if (m_shown)
        reload();
}

std::optional<CRMDataset> ListScreenModel::readDataset(const std::function<void()> &alsoRead)
{
    const qint64 revision = m_repository.revision();
    try {
        CRMDataset data = m_repository.dataset();
        if (alsoRead)
            alsoRead();
        m_loadError.reset();
        m_loadedRevision = revision;
        return data;
    } catch (...) {
        qCWarning(lcApp, "A list of the main window could not be read");
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_loadedRevision.reset();
        m_indexRevision.reset();
        return std::nullopt;
    }
}

bool ListScreenModel::takeNewRevision()
{
    const qint64 revision = m_repository.revision();
    if (m_indexRevision == revision)
        return false;
    m_indexRevision = revision;
    return true;
}

void ListScreenModel::recomputeWhenShown()
{
    if (!m_shown) {
        m_recomputePending = true;
        return;
    }
    m_recomputePending = false;
    recompute();
}

const ListFilter &ListScreenModel::filter() const
{
    return m_listState->filter(m_kind);
}

void ListScreenModel::setFilter(const ListFilter &filter)
{
    // The list state tells when the value changed, and the list follows.
    m_listState->setFilter(m_kind, filter);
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

void ListScreenModel::runTagAction(const SectionOwner &owner, const QString &ownerName,
                                   const TagMenuAction &action)
{
    const QPointer<ListScreenModel> self(this);
    const TagQuickMenuModel::Outcome outcome = TagQuickMenuModel(m_repository, owner, ownerName).run(action);
    // The write's reload may have ended the list.
    if (!self)
        return;
    if (outcome.quickTag)
        Q_EMIT quickTagRequested(*outcome.quickTag);
    if (outcome.failure)
        setMenuFailure(*outcome.failure);
}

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
