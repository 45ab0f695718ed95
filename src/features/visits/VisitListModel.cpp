#include "features/visits/VisitListModel.h"

#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagMenuModel.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/menus/TagContextMenuItems.h"
#include "features/trash/DeleteMenuButton.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitTableModel.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

VisitListModel::VisitListModel(CRMRepository &repository, const TrashSyncState &sync,
                               ListStateStore *listState, MainNavigation *navigation,
                               SalonDayClock::Now now, QObject *parent)
    : ListScreenModel(ListKind::Visits, repository, sync, listState, navigation, std::move(now), parent),
      m_tableModel(new VisitTableModel(this))
{
}

VisitListModel::~VisitListModel() = default;

ListScreenModel::Texts VisitListModel::texts() const
{
    return {u"Besuche"_s, u"Tier, Rasse, Besitzer, Leistung"_s, u"Neuer Besuch"_s, u"Neuen Besuch anlegen"_s};
}

void VisitListModel::reload()
{
    // The tag definitions read before stay for the filter bar when this fails.
    const std::optional<CRMDataset> data =
        readDataset([this] { m_definitions = repository().tagDefinitions(true, false); });
    m_data = data.value_or(CRMDataset::empty());
    if (!data) {
        m_index = VisitListIndex();
        recomputeWhenShown();
        return;
    }
    if (takeNewRevision())
        m_index = VisitListIndex(m_data);

    // A visit deleted or trashed elsewhere is gone, not merely filtered out.
    if (const std::optional<QUuid> selected = selectedVisit(); selected && !m_index.positionOf(*selected))
        clearSelection();
    recomputeWhenShown();
}

void VisitListModel::recompute()
{
    m_result = m_index.query(filter(), clock().today());
    regroup();
}

void VisitListModel::regroup()
{
    // The sort keys apply inside each section; the sections keep their own order.
    m_tableModel->setGroups(m_index.group(m_index.sortedForTable(m_result.rows, m_sortOrder),
                                          filter().grouping, ListQuery::GroupRows::AsGiven));
    Q_EMIT changed();
}

void VisitListModel::showUndated()
{
    ListFilter undated = filter();
    undated.undatedOnly = true;
    setFilter(undated);
    ListFilter whole = filter();
    whole.period = PeriodSelection::all();
    setFilter(whole);
}

void VisitListModel::setSortOrder(const QList<VisitColumnSort> &order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    Q_EMIT sortOrderChanged();
    // The rows found stay; only their order and sections change.
    if (isShown())
        regroup();
    else
        recomputeWhenShown();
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

std::optional<VisitListModel::Overlay> VisitListModel::overlay() const
{
    if (loadError())
        return Overlay{u"Besuche konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, *loadError(), {}};
    if (m_data.visits().isEmpty())
        return Overlay{u"Noch keine Besuche"_s, u"calendar"_s,
                       u"Ein Besuch wird immer einem bestehenden Tier zugeordnet."_s, u"Besuch erfassen"_s};
    if (m_result.rows.isEmpty())
        return Overlay{u"Keine passenden Besuche"_s, u"line.3.horizontal.decrease.circle"_s,
                       u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s, {}};
    return std::nullopt;
}

std::optional<QUuid> VisitListModel::selectedVisit() const
{
    const std::optional<DetailRoute> selected = selection();
    if (!selected || selected->kind() != DetailRoute::Kind::Visit)
        return std::nullopt;
    return selected->id();
}

bool VisitListModel::isSelectionStale() const
{
    const std::optional<QUuid> selected = selectedVisit();
    if (!selected || m_data.visits().isEmpty())
        return false;
    const std::optional<int> position = m_index.positionOf(*selected);
    return !position || !m_result.rows.positions().contains(*position);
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

QList<MenuEntry> VisitListModel::contextMenu(const VisitRowModel &row)
{
    // Every action holds the id and this model by a guarded pointer: a reload under the open
    // menu, or the list going away, leaves nothing dangling.
    const QPointer<VisitListModel> self(this);
    const QUuid id = row.id;
    const DetailRoute route = DetailRoute::visit(id);

    QList<MenuEntry> entries = CardOpenMenuItems::entries(route, [self, route] {
        if (self)
            self->select(route);
    }, openWindow());
    entries.append(MenuEntry::action(u"Bearbeiten …"_s, [self, id] {
        if (self)
            self->editVisit(id);
    }));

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

    entries.append(TagContextMenuItems::entries(
        TagMenuModel(SectionOwner::visit(id), m_definitions, row.tags),
        [self, id, name = quickTagOwnerName(row.date)](const TagMenuAction &action) {
            if (self)
                self->runTagAction(id, name, action);
        }));
    entries.append(MenuEntry::separator());
    entries.append(DeleteMenuButton::entry(u"Besuch löschen …"_s, TrashRootType::Visit, id, deletion()));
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

void VisitListModel::runTagAction(const QUuid &visitID, const QString &ownerName,
                                  const TagMenuAction &action)
{
    ListScreenModel::runTagAction(SectionOwner::visit(visitID), ownerName, action);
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

