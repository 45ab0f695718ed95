/*
 * Holds the state behind the main window and works out its column widths. Static functions map a
 * section to a layout and its columns; shownColumns narrows that to what stands in the window now,
 * and columnWidths fits it into the available pixels using the widths the user dragged. Repository
 * changes are gathered into one queued refresh, which reads pinned groups, trash count, intake
 * badge and shop data and then emits refreshed. Dragged widths stay in the model until
 * keepWidthsInSettings writes them to the session's settings.
 */
#include "app/MainSplitModel.h"

#include "base/app/Logging.h"
#include "features/lists/ListStateStore.h"
#include "features/visits/VisitIndexPrebuild.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/SidebarModel.h"
#include "features/sync/SyncTriggers.h"
#include "platform/UserDefaults.h"
#include "platform/network/NetworkReachability.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

UserDefaults *mainSplitListStateDefaults(AppSession *session, const StoreDisplayInfo &storeInfo)
{
    if (!session || !ListStateStore::persistsFor(storeInfo))
        return nullptr;
    return &session->defaults();
}

// The result follows the order of the pinned ids, not that of the definitions.
QList<TagDefinitionRecord> mainSplitPinnedGroups(const QList<QUuid> &pinned,
                                                 const QList<TagDefinitionRecord> &definitions)
{
    QList<TagDefinitionRecord> groups;
    for (const QUuid &id : pinned) {
        // A group that is gone, or an id that names no group, stays pinned but is not shown.
        const auto found = std::find_if(
            definitions.cbegin(), definitions.cend(), [&id](const TagDefinitionRecord &definition) {
                return definition.id == id && definition.kind == TagKind(TagKindValue::Group);
            });
        if (found != definitions.cend())
            groups.append(*found);
    }
    return groups;
}

// A width that was never dragged is kept as 0.
std::optional<int> mainSplitSettingsWidth(AppSession *session, const DefaultsKey<int> &key)
{
    const int width = session ? session->defaults().value(key) : 0;
    return width > 0 ? std::optional<int>(width) : std::nullopt;
}

} // namespace

MainSplitModel::ColumnWidth MainSplitModel::listColumnWidth(SidebarSection section)
{
    // The visit table wants room for its columns, but not more than the smallest window has.
    if (section == SidebarSection::Visits)
        return {320, 760};
    return {300, 380};
}

MainSplitModel::Layout MainSplitModel::layoutFor(std::optional<SidebarSection> section)
{
    if (!section || section->hasListColumn())
        return Layout::ListAndCard;
    return Layout::FullPage;
}

QList<MainSplitModel::Column> MainSplitModel::columnsFor(std::optional<SidebarSection> section)
{
    const Column sidebar{ColumnRole::Sidebar, sidebarWidth};
    if (layoutFor(section) == Layout::FullPage)
        return {sidebar, {ColumnRole::Page, pageWidth}};
    // Without a section the middle column is as wide as the client list. The least widths there
    // are 180, 300 and 380, together 860; with the visit list they are 180, 320 and 380, together
    // 880.
    return {sidebar,
            {ColumnRole::List, listColumnWidth(section.value_or(SidebarSection::Clients))},
            {ColumnRole::Card, cardColumnWidth}};
}

MainSplitModel::MainSplitModel(StoreDisplayInfo storeInfo,
                               std::shared_ptr<AppDependencies> dependencies,
                               std::optional<SidebarSection> section, AppSession *session,
                               QObject *parent)
    : QObject(parent),
      m_storeInfo(std::move(storeInfo)),
      m_dependencies(std::move(dependencies)),
      m_session(session),
      m_navigation(new MainNavigation(section, this)),
      m_sidebar(new SidebarModel(m_storeInfo.environment, this)),
      m_listState(new ListStateStore(ListStateStore::storeKey(m_storeInfo),
                                     mainSplitListStateDefaults(session, m_storeInfo), this)),
      m_keptSidebarWidth(mainSplitSettingsWidth(session, UserDefaults::sidebarWidth)),
      m_keptListWidth(mainSplitSettingsWidth(session, UserDefaults::listColumnWidth))
{
    // Connected after the navigation was made with its starting section, so only later changes are
    // written to the session.
    connect(m_navigation, &MainNavigation::sectionChanged, this, [this] {
        if (m_session)
            m_session->setLastSection(m_navigation->section());
    });
    // A saved change refreshes through the queue, while a change of the pinned groups, connected
    // below, refreshes at once.
    connect(&m_dependencies->repository(), &CRMRepository::revisionChanged, this,
            &MainSplitModel::scheduleRefresh);
    connect(m_listState, &ListStateStore::pinnedGroupsChanged, this, &MainSplitModel::refresh);
    new VisitIndexPrebuild(m_dependencies->repository(), m_listState, this);
    // Without a sync engine both members stay null, which callers of syncTriggers() must expect.
    if (SyncEngine *engine = m_dependencies->syncEngine()) {
        m_reachability = std::make_unique<NetworkReachability>();
        m_syncTriggers = new SyncTriggers(*engine, session, *m_reachability, this);
    }
}

AppSession *MainSplitModel::session() const
{
    return m_session;
}

AppUpdater *MainSplitModel::updater() const
{
    return m_updater;
}

void MainSplitModel::setUpdater(AppUpdater *updater)
{
    m_updater = updater;
}

MainSplitModel::~MainSplitModel()
{
    // As a child object the triggers would otherwise be deleted by the QObject base destructor,
    // after the members and so after the m_reachability they were given.
    delete std::exchange(m_syncTriggers, nullptr);
}

MainSplitModel::Layout MainSplitModel::layout() const
{
    return layoutFor(m_navigation->section());
}

bool MainSplitModel::showsCardColumn() const
{
    // Without a section the window asks for one in the list column and for an entry beside it.
    return layout() == Layout::ListAndCard && (m_navigation->selection() || !m_navigation->section());
}

QList<MainSplitModel::Column> MainSplitModel::shownColumns() const
{
    QList<Column> columns = columnsFor(m_navigation->section());
    // The card is the last of the three, so without it the list becomes the last column and takes
    // the rest of the room.
    if (layout() == Layout::ListAndCard && !showsCardColumn())
        columns.removeLast();
    return columns;
}

QList<int> MainSplitModel::columnWidths(int available) const
{
    const QList<Column> columns = shownColumns();
    QList<int> widths;
    int used = 0;
    for (qsizetype index = 0; index + 1 < columns.size(); ++index) {
        const ColumnWidth width = columns[index].width;
        // A kept width below the column's minimum is raised to it: a sidebar kept at 150 gets 180.
        widths.append(std::max(width.minimum, keptWidth(columns[index].role).value_or(width.ideal)));
        used += widths.constLast();
    }
    widths.append(std::max(columns.constLast().width.minimum, available - used));
    // With client list and card in 900 pixels and nothing dragged, the wishes are 210, 380 and
    // 380, which is 70 too many. The card is at its minimum and gives nothing, the list gives 70
    // of its spare 80, and the result is 210, 310 and 380. Below the sum of the minimums some
    // excess remains, and the widths add up to more than available.
    int excess = std::accumulate(widths.cbegin(), widths.cend(), 0) - available;
    for (qsizetype index = widths.size() - 1; index >= 0 && excess > 0; --index) {
        const int given = std::min(excess, widths[index] - columns[index].width.minimum);
        widths[index] -= given;
        excess -= given;
    }
    return widths;
}

void MainSplitModel::keepDraggedWidths(const QList<int> &widths, int divider)
{
    const QList<Column> columns = shownColumns();
    // Widths are matched to columns by position, so a list of another length is ignored.
    if (widths.size() != columns.size() || divider < 1 || divider >= columns.size())
        return;
    // With the card shown, divider 2 touches list and card, and the list alone is kept. With the
    // card hidden, divider 1 touches sidebar and list; the list is then last, so only the sidebar
    // is kept.
    for (const int index : {divider - 1, divider}) {
        if (index + 1 == columns.size())
            continue;
        if (columns[index].role == ColumnRole::Sidebar)
            m_keptSidebarWidth = widths[index];
        else if (columns[index].role == ColumnRole::List)
            m_keptListWidth = widths[index];
    }
}

std::optional<int> MainSplitModel::keptWidth(ColumnRole role) const
{
    switch (role) {
    case ColumnRole::Sidebar:
        return m_keptSidebarWidth;
    case ColumnRole::List:
        return m_keptListWidth;
    case ColumnRole::Card:
    case ColumnRole::Page:
        break;
    }
    return std::nullopt;
}

void MainSplitModel::keepWidthsInSettings() const
{
    if (!m_session)
        return;
    // A width that is absent leaves its setting untouched.
    if (m_keptSidebarWidth)
        m_session->defaults().setValue(UserDefaults::sidebarWidth, *m_keptSidebarWidth);
    if (m_keptListWidth)
        m_session->defaults().setValue(UserDefaults::listColumnWidth, *m_keptListWidth);
}

void MainSplitModel::scheduleRefresh()
{
    if (std::exchange(m_refreshQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the reads, so a change signalled during refresh queues another one.
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void MainSplitModel::refresh()
{
    try {
        const QList<QUuid> &pinned = m_listState->pinnedGroups();
        // With nothing pinned the definitions are not read, and an earlier error is cleared all
        // the same.
        m_pinnedGroups = pinned.isEmpty()
            ? QList<TagDefinitionRecord>()
            : mainSplitPinnedGroups(pinned, m_dependencies->repository().tagDefinitions(true, false));
        m_pinnedGroupsError.reset();
    } catch (...) {
        // The last groups read stay, marked as possibly out of date.
        qCDebug(lcApp, "Sidebar refresh could not read the tag definitions");
        m_pinnedGroupsError = u"Gruppen konnten nicht gelesen werden: "_s
            + UserFacingMessage::text(std::current_exception());
    }
    try {
        m_trashCount = m_dependencies->repository().trashCount();
        m_trashCountError.reset();
    } catch (...) {
        qCDebug(lcApp, "Sidebar refresh could not count the trash");
        m_trashCount = 0;
        m_trashCountError = UserFacingMessage::text(std::current_exception());
    }
    try {
        m_sidebar->setIntakeBadge(m_dependencies->repository().intakeOverview().badgeCount());
    } catch (const std::exception &) {
        // The last count stands until a read succeeds.
        qCDebug(lcApp, "Sidebar refresh could not read the booking intake");
    }
    StoreContext &context = m_dependencies->persistence().context();
    try {
        m_hasShopData = context.count(ShopProductMO::entityName) > 0;
    } catch (const std::exception &error) {
        qCDebug(lcApp, "Sidebar refresh could not count shop products: %s", error.what());
        m_hasShopData = false;
    }
    // Passed on after a failed read too, so the sidebar gets the earlier groups together with the
    // error.
    m_sidebar->setPinnedGroups(m_pinnedGroups, m_pinnedGroupsError);
    Q_EMIT refreshed();
}

void MainSplitModel::openPinned(const TagDefinitionRecord &group)
{
    const QSet<TagScope> scopes = group.scopes();
    // Visits are the fallback for a group with neither client nor pet scope. A group for both
    // clients and pets opens the client list, as that scope is tested first.
    ListKind kind = ListKind::Visits;
    SidebarSection section = SidebarSection::Visits;
    if (scopes.contains(TagScopeValue::Client)) {
        kind = ListKind::Clients;
        section = SidebarSection::Clients;
    } else if (scopes.contains(TagScopeValue::Pet)) {
        kind = ListKind::Pets;
        section = SidebarSection::Pets;
    }
    // The filter is set before the section changes, so a list built for the new section meets it
    // already in place.
    ListFilter filter = m_listState->filter(kind).withoutConditions();
    filter.tags.groups = {group.id};
    m_listState->setFilter(kind, filter);
    m_navigation->selectSection(section, false);
}

#include "moc_MainSplitModel.cpp"
