#include "features/visits/VisitListModel.h"

#include "features/visits/VisitListKeptIndex.h"
#include "features/visits/VisitTableModel.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

ListScreenModel::Kind visitListKind()
{
    return {ListKind::Visits,
            DetailRoute::Kind::Visit,
            TrashRootType::Visit,
            {u"Besuche konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, {}, {}},
            {u"Noch keine Besuche"_s, u"calendar"_s, u"Ein Besuch wird immer einem bestehenden Tier zugeordnet."_s,
             u"Besuch erfassen"_s},
            {u"Keine passenden Besuche"_s, u"line.3.horizontal.decrease.circle"_s,
             ListScreenModel::noMatchDescription(), {}}};
}

} // namespace

VisitListModel::VisitListModel(CRMRepository &repository, const TrashSyncState &sync,
                               ListStateStore *listState, MainNavigation *navigation,
                               SalonDayClock::Now now, QObject *parent)
    : ListScreenModel(visitListKind(), repository, sync, listState, navigation, std::move(now), parent),
      m_tableModel(new VisitTableModel(this))
{
}

VisitListModel::~VisitListModel() = default;

bool VisitListModel::indexDataset(const CRMDataset &data, qint64 revision)
{
    if (std::optional<VisitListIndex> kept = VisitListKeptIndex::at(repository(), revision)) {
        m_index = std::move(*kept);
        return true;
    }
    // A save changes a visit or two: the new index takes over what still holds of the last,
    // this list's own or, for a new list, the one the last visit list left.
    const VisitListIndex &previous = VisitListKeptIndex::previous(repository(), m_index);
    if (!indexesOnPool(data)) {
        m_index = VisitListIndex(data, previous);
        // An empty one is no work to make again, and may be a failed read's.
        if (!data.visits().isEmpty())
            VisitListKeptIndex::keep(repository(), revision, m_index);
        return true;
    }
    // Made for the repository, so that a list closed meanwhile leaves it to the next one; a
    // list opened while the pool makes it anyway waits for that one.
    if (!VisitListKeptIndex::isMaking(repository()))
        VisitListKeptIndex::make(repository(), data, revision, previous, filter(), m_sortOrder, clock().today());
    VisitListKeptIndex::whenMade(this, [this, revision](qint64 made, const std::exception_ptr &error) {
        if (error && made == revision)
            indexed(revision, error);
        else
            indexAgain(revision);
    });
    return false;
}

void VisitListModel::firstShow(const VisitListIndex &index, const ListFilter &filter,
                               const QList<VisitColumnSort> &order, CalendarDate today)
{
    const ListResult<VisitRowModel> result = index.query(filter, today);
    index.group(index.sortedForTable(result.rows, order), filter.grouping, ListQuery::GroupRows::AsGiven);
}

void VisitListModel::query(const ListFilter &filter, CalendarDate today)
{
    m_result = m_index.query(filter, today);
    regroup();
}

bool VisitListModel::holds(const QUuid &visitID) const
{
    return m_index.positionOf(visitID).has_value();
}

bool VisitListModel::hasRecords() const
{
    return !data().visits().isEmpty();
}

int VisitListModel::rowOf(const QUuid &visitID) const
{
    const std::optional<int> position = m_index.positionOf(visitID);
    return position ? int(m_result.rows.positions().indexOf(*position)) : -1;
}

void VisitListModel::regroup()
{
    // The sort keys apply inside each section; the sections keep their own order.
    m_tableModel->setGroups(m_index.group(m_index.sortedForTable(m_result.rows, m_sortOrder),
                                          filter().grouping, ListQuery::GroupRows::AsGiven));
}

void VisitListModel::setSortOrder(const QList<VisitColumnSort> &order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    Q_EMIT sortOrderChanged();
    // The rows found stay; only their order and sections change.
    regroup();
    Q_EMIT changed();
}

void VisitListModel::sortByColumn(VisitColumn column)
{
    QList<VisitColumnSort> order = m_sortOrder;
    if (!order.isEmpty() && order.first().column == column) {
        order.first().ascending = !order.first().ascending;
    } else {
        order.removeIf([column](const VisitColumnSort &key) { return key.column == column; });
        order.prepend({column, true});
    }
    setSortOrder(order);
}

const QList<VisitRowGroup> &VisitListModel::groups() const
{
    return m_tableModel->groups();
}

std::optional<QUuid> VisitListModel::selectedVisit() const
{
    const std::optional<DetailRoute> selected = selection();
    if (!selected || selected->kind() != DetailRoute::Kind::Visit)
        return std::nullopt;
    return selected->id();
}

QModelIndex VisitListModel::indexOf(const QUuid &visitID, int column) const
{
    const std::optional<int> position = m_index.positionOf(visitID);
    return position ? m_tableModel->indexOfPosition(*position, column) : QModelIndex();
}

std::optional<VisitRowModel> VisitListModel::menuRow(const QList<QUuid> &visitIDs) const
{
    if (visitIDs.size() != 1)
        return std::nullopt;
    const QModelIndex index = indexOf(visitIDs.first());
    if (!index.isValid())
        return std::nullopt;
    return groups()[index.parent().row()].rows[index.row()];
}

QList<MenuEntry> VisitListModel::contextMenu(const QList<QUuid> &visitIDs)
{
    const std::optional<VisitRowModel> row = menuRow(visitIDs);
    return row ? contextMenu(*row) : QList<MenuEntry>();
}

QList<MenuEntry> VisitListModel::contextMenu(const QList<DetailRoute> &routes)
{
    const std::optional<QUuid> id = menuID(routes);
    return id ? contextMenu(QList<QUuid>{*id}) : QList<MenuEntry>();
}

QList<MenuEntry> VisitListModel::contextMenu(const VisitRowModel &row)
{
    // Every action holds the id and this model by a guarded pointer: a reload under the open
    // menu, or the list going away, leaves nothing dangling.
    const QPointer<VisitListModel> self(this);
    const QUuid id = row.id;

    QList<MenuEntry> entries = openEntries(id, [self, id] {
        if (self)
            self->editVisit(id);
    });

    QList<MenuEntry> statuses;
    for (const VisitStatus &status : VisitStatus::selectableCases()) {
        MenuEntry entry = MenuEntry::action(status.germanLabel(), [self, id, status] {
            if (self)
                self->changeStatus(id, status);
        });
        // An unknown stored status checks and disables none of them.
        if (status == row.status) {
            entry.symbolName = u"checkmark"_s;
            entry.enabled = false;
        }
        statuses.append(entry);
    }
    entries.append(MenuEntry::submenu(u"Status ändern"_s, statuses));
    entries.append(MenuEntry::separator());
    entries.append(tagEntries(id, quickTagOwnerName(row.date), row.tags));
    entries.append(MenuEntry::separator());
    entries.append(deleteEntry(u"Besuch löschen …"_s, id));
    return entries;
}

void VisitListModel::changeStatus(const QUuid &visitID, const VisitStatus &status)
{
    const QPointer<VisitListModel> self(this);
    try {
        repository().setVisitStatus(visitID, status);
    } catch (...) {
        if (self)
            setMenuFailure(UserFacingMessage::text(std::current_exception()));
    }
}

QString VisitListModel::quickTagOwnerName(const std::optional<CalendarDate> &date)
{
    return u"Besuch "_s + (date ? date->germanDisplay() : u"ohne Datum"_s);
}

void VisitListModel::newVisit()
{
    Q_EMIT formRequested({std::nullopt, clock().now()});
}

void VisitListModel::editVisit(const QUuid &visitID)
{
    Q_EMIT formRequested({visitID, clock().now()});
}

void VisitListModel::formSaved(const FormRequest &request, const QUuid &savedID)
{
    // Edits show through the reload their save brings.
    if (request.isCreate())
        select(DetailRoute::visit(savedID));
}


#include "moc_VisitListModel.cpp"
