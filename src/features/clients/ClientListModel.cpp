#include "features/clients/ClientListModel.h"

#include "base/app/Logging.h"
#include "domain/clients/ContactCopyChoices.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagMenuModel.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/menus/ContactCopyMenuItems.h"
#include "features/shared/menus/TagContextMenuItems.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/DeleteMenuButton.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

ClientListModel::ClientListModel(CRMRepository &repository, const TrashSyncState &sync,
                                 ListStateStore *listState, MainNavigation *navigation,
                                 SalonDayClock::Now now, QObject *parent)
    : ListScreenModel(ListKind::Clients, repository, sync, listState, navigation, std::move(now), parent),
      m_rowModel(new ClientRowListModel(this))
{
}

ClientListModel::~ClientListModel() = default;

ListScreenModel::Texts ClientListModel::texts() const
{
    return {u"Kunden"_s, u"Name, Ort, Tier, Rasse, Telefon, E-Mail"_s, u"Neuer Kunde"_s, u"Neuen Kunden anlegen"_s};
}

void ClientListModel::reload()
{
    const std::optional<CRMDataset> data = readDataset();
    m_data = data.value_or(CRMDataset::empty());
    if (!data) {
        m_index = ClientListIndex();
        recomputeWhenShown();
        return;
    }
    if (takeNewRevision())
        m_index = ClientListIndex(m_data);
    try {
        m_definitions = repository().tagDefinitions(true, false);
        m_definitionsNotice.reset();
    } catch (...) {
        // The clients are fine; filters and menus keep the tags read before.
        qCWarning(lcApp, "The tag definitions of the client list could not be read");
        m_definitionsNotice = definitionsNoticeText(UserFacingMessage::text(std::current_exception()));
        setLoadedRevision(std::nullopt);
    }

    // A client deleted or trashed elsewhere is gone, not merely filtered out.
    const std::optional<DetailRoute> selected = selection();
    if (selected && selected->kind() == DetailRoute::Kind::Client
        && !m_data.clientsByID().contains(selected->id()))
        clearSelection();
    recomputeWhenShown();
}

void ClientListModel::recompute()
{
    m_result = m_index.query(filter(), clock().today());
    m_rowModel->setRows(m_result.rows);
    Q_EMIT changed();
}

std::optional<ClientListModel::Overlay> ClientListModel::overlay() const
{
    if (loadError())
        return Overlay{u"Kunden konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, *loadError(), {}};
    if (m_data.clients().isEmpty())
        return Overlay{u"Noch keine Kunden"_s, u"person.2"_s, u"Legen Sie den ersten Kunden an."_s,
                       u"Kunde anlegen"_s};
    if (m_result.rows.isEmpty())
        return Overlay{u"Keine passenden Kunden"_s, u"line.3.horizontal.decrease.circle"_s,
                       u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s, {}};
    return std::nullopt;
}

bool ClientListModel::isSelectionStale() const
{
    const std::optional<DetailRoute> selected = selection();
    return selected && selected->kind() == DetailRoute::Kind::Client && !m_data.clients().isEmpty()
        && m_rowModel->rowOf(selected->id()) < 0;
}

std::optional<ClientRowModel> ClientListModel::menuRow(const QList<DetailRoute> &routes) const
{
    if (routes.size() != 1 || routes.first().kind() != DetailRoute::Kind::Client)
        return std::nullopt;
    const int row = m_rowModel->rowOf(routes.first().id());
    if (row < 0)
        return std::nullopt;
    return m_result.rows[row];
}

QList<MenuEntry> ClientListModel::contextMenu(const QList<DetailRoute> &routes)
{
    const std::optional<ClientRowModel> row = menuRow(routes);
    return row ? contextMenu(*row) : QList<MenuEntry>();
}

QList<MenuEntry> ClientListModel::contextMenu(const ClientRowModel &row)
{
    // Every action holds ids and this model by a guarded pointer: a reload under the open menu,
    // or the list going away, leaves nothing dangling.
    const QPointer<ClientListModel> self(this);
    const QUuid id = row.id;
    const DetailRoute route = DetailRoute::client(id);
    const auto asked = [self](FormRequest request) {
        return [self, request] {
            if (self)
                self->requestForm(request);
        };
    };

    QList<MenuEntry> entries = CardOpenMenuItems::entries(route, [self, route] {
        if (self)
            self->select(route);
    }, openWindow());
    entries.append(MenuEntry::action(u"Bearbeiten …"_s, asked({FormRequest::Kind::EditClient, id, {}})));
    entries.append(MenuEntry::separator());

    const auto client = m_data.clientsByID().constFind(id);
    entries.append(ContactCopyMenuItems::entries(
        ContactCopyChoices(client != m_data.clientsByID().cend() ? &*client : nullptr)));
    entries.append(MenuEntry::separator());

    entries.append(MenuEntry::action(u"Neues Tier …"_s, asked({FormRequest::Kind::NewPet, id, {}})));
    const auto newVisit = [self](const QUuid &petID) {
        return [self, petID] {
            if (self)
                self->requestForm({FormRequest::Kind::NewVisit, petID, {}});
        };
    };
    if (row.pets.size() == 1) {
        entries.append(MenuEntry::action(u"Neuer Besuch …"_s, newVisit(row.pets.first().id)));
    } else if (row.pets.size() > 1) {
        QList<MenuEntry> pets;
        for (const ClientRowPet &pet : row.pets)
            pets.append(MenuEntry::action(ClientRow::menuLabel(pet) + u" …"_s, newVisit(pet.id)));
        entries.append(MenuEntry::submenu(u"Neuer Besuch"_s, pets));
    }
    entries.append(MenuEntry::separator());

    entries.append(TagContextMenuItems::entries(
        TagMenuModel(SectionOwner::client(id), m_definitions, row.tags),
        [self, id, name = DisplayText::clientName(row.displayName)](const TagMenuAction &action) {
            if (self)
                self->runTagAction(id, name, action);
        }));
    entries.append(MenuEntry::separator());
    entries.append(DeleteMenuButton::entry(u"Kunde löschen …"_s, TrashRootType::Client, id, deletion()));
    return entries;
}

void ClientListModel::runTagAction(const QUuid &clientID, const QString &clientName,
                                   const TagMenuAction &action)
{
    ListScreenModel::runTagAction(SectionOwner::client(clientID), clientName, action);
}

void ClientListModel::newClient()
{
    requestForm({FormRequest::Kind::NewClient, std::nullopt, {}});
}

void ClientListModel::requestForm(FormRequest request)
{
    if (request.kind == FormRequest::Kind::NewVisit)
        request.now = clock().now();
    Q_EMIT formRequested(request);
}

void ClientListModel::formSaved(const FormRequest &request, const QUuid &savedID)
{
    // Edits, pets and visits show through the reload their save brings.
    if (request.kind == FormRequest::Kind::NewClient)
        select(DetailRoute::client(savedID));
}

void ClientListModel::showUndated()
{
    if (!sharesListState() || !navigation())
        return;
    ListFilter visits;
    visits.species = filter().species;
    visits.undatedOnly = true;
    listState().setFilter(ListKind::Visits, visits);
    navigation()->selectSection(SidebarSection::Visits, false);
}

QString ClientListModel::definitionsNoticeText(const QString &message)
{
    return u"Markierungen konnten nicht geladen werden: "_s + message;
}
