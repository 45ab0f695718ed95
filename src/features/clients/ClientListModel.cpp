#include "features/clients/ClientListModel.h"

#include "base/app/Logging.h"
#include "domain/clients/ContactCopyChoices.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagMenuModel.h"
#include "domain/trash/DeletionPreview.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/ListStateStore.h"
#include "features/organisation/TagQuickMenuModel.h"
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
    : QObject(parent),
      m_repository(repository),
      m_clock(new SalonDayClock(std::move(now), this)),
      // Without the window's list state the filter lives here and is never stored.
      m_listState(listState ? listState : new ListStateStore(u"clients.local"_s, nullptr, this)),
      m_sharedListState(listState != nullptr),
      m_navigation(navigation),
      m_deletion(new TrashDeletionFlow(repository, sync, this)),
      m_rowModel(new ClientRowListModel(this))
{
    connect(&repository, &CRMRepository::revisionChanged, this, &ClientListModel::revisionChanged);
    connect(m_listState, &ListStateStore::filterChanged, this, [this](ListKind kind) {
        if (kind == ListKind::Clients)
            recompute();
    });
    connect(m_clock, &SalonDayClock::dayChanged, this, &ClientListModel::recompute);
    if (m_navigation) {
        connect(m_navigation, &MainNavigation::selectionChanged, this, [this] {
            Q_EMIT selectionChanged();
            Q_EMIT changed();
        });
    }
    connect(m_deletion, &TrashDeletionFlow::deleted, this, [this](const DeletionPreview &preview) {
        if (selection() == DetailRoute::client(preview.rootID))
            clearSelection();
    });
}

ClientListModel::~ClientListModel() = default;

void ClientListModel::setShown(bool shown)
{
    m_shown = shown;
    if (!shown)
        return;
    if (m_loadedRevision != m_repository.revision())
        reload();
    else if (std::exchange(m_recomputePending, false))
        recompute();
}

void ClientListModel::revisionChanged()
{
    // A hidden list reads when it is shown again.
    if (m_shown)
        reload();
}

void ClientListModel::reload()
{
    const qint64 revision = m_repository.revision();
    try {
        m_data = m_repository.dataset();
    } catch (...) {
        qCWarning(lcApp, "The client list could not be read");
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_data = CRMDataset::empty();
        m_index = ClientListIndex();
        m_indexRevision.reset();
        m_loadedRevision.reset();
        recompute();
        return;
    }
    m_loadError.reset();
    if (m_indexRevision != revision) {
        m_index = ClientListIndex(m_data);
        m_indexRevision = revision;
    }
    m_loadedRevision = revision;
    try {
        m_definitions = m_repository.tagDefinitions(true, false);
        m_definitionsNotice.reset();
    } catch (...) {
        // The clients are fine; filters and menus keep the tags read before.
        qCWarning(lcApp, "The tag definitions of the client list could not be read");
        m_definitionsNotice = definitionsNoticeText(UserFacingMessage::text(std::current_exception()));
        m_loadedRevision.reset();
    }

    // A client deleted or trashed elsewhere is gone, not merely filtered out.
    const std::optional<DetailRoute> selected = selection();
    if (selected && selected->kind() == DetailRoute::Kind::Client
        && !m_data.clientsByID().contains(selected->id()))
        clearSelection();
    recompute();
}

void ClientListModel::recompute()
{
    if (!m_shown) {
        m_recomputePending = true;
        return;
    }
    m_recomputePending = false;
    m_result = m_index.query(filter(), m_clock->today());
    m_rowModel->setRows(m_result.rows);
    Q_EMIT changed();
}

const ListFilter &ClientListModel::filter() const
{
    return m_listState->clients();
}

void ClientListModel::setFilter(const ListFilter &filter)
{
    // The list state tells when the value changed, and the list follows.
    m_listState->setFilter(ListKind::Clients, filter);
}

void ClientListModel::setQuery(const QString &query)
{
    ListFilter changed = filter();
    changed.query = query;
    setFilter(changed);
}

void ClientListModel::resetFilter()
{
    setFilter(filter().withoutConditions());
}

std::optional<ClientListModel::Overlay> ClientListModel::overlay() const
{
    if (m_loadError)
        return Overlay{u"Kunden konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, *m_loadError, {}};
    if (m_data.clients().isEmpty())
        return Overlay{u"Noch keine Kunden"_s, u"person.2"_s, u"Legen Sie den ersten Kunden an."_s,
                       u"Kunde anlegen"_s};
    if (m_result.rows.isEmpty())
        return Overlay{u"Keine passenden Kunden"_s, u"line.3.horizontal.decrease.circle"_s,
                       u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s, {}};
    return std::nullopt;
}

std::optional<DetailRoute> ClientListModel::selection() const
{
    return m_navigation ? m_navigation->selection() : m_ownSelection;
}

void ClientListModel::select(const DetailRoute &route)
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

void ClientListModel::clearSelection()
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
    }, m_openWindow);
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
    entries.append(DeleteMenuButton::entry(u"Kunde löschen …"_s, TrashRootType::Client, id, *m_deletion));
    return entries;
}

void ClientListModel::runTagAction(const QUuid &clientID, const QString &clientName,
                                   const TagMenuAction &action)
{
    const QPointer<ClientListModel> self(this);
    const TagQuickMenuModel::Outcome outcome =
        TagQuickMenuModel(m_repository, SectionOwner::client(clientID), clientName).run(action);
    // The write's reload may have ended the list.
    if (!self)
        return;
    if (outcome.quickTag)
        Q_EMIT quickTagRequested(*outcome.quickTag);
    if (outcome.failure)
        setMenuFailure(*outcome.failure);
}

void ClientListModel::newClient()
{
    requestForm({FormRequest::Kind::NewClient, std::nullopt, {}});
}

void ClientListModel::requestForm(FormRequest request)
{
    if (request.kind == FormRequest::Kind::NewVisit)
        request.now = m_clock->now();
    Q_EMIT formRequested(request);
}

void ClientListModel::formSaved(const FormRequest &request, const QUuid &savedID)
{
    // Edits, pets and visits show through the reload their save brings.
    if (request.kind == FormRequest::Kind::NewClient)
        select(DetailRoute::client(savedID));
}

void ClientListModel::setMenuFailure(const QString &message)
{
    m_menuFailure = message;
    Q_EMIT menuFailureChanged();
}

void ClientListModel::dismissMenuFailure()
{
    if (std::exchange(m_menuFailure, std::nullopt))
        Q_EMIT menuFailureChanged();
}

void ClientListModel::showUndated()
{
    if (!m_sharedListState || !m_navigation)
        return;
    ListFilter visits;
    visits.species = filter().species;
    visits.undatedOnly = true;
    m_listState->setFilter(ListKind::Visits, visits);
    m_navigation->selectSection(SidebarSection::Visits, false);
}

QString ClientListModel::title()
{
    return u"Kunden"_s;
}

QString ClientListModel::searchPrompt()
{
    return u"Name, Ort, Tier, Rasse, Telefon, E-Mail"_s;
}

QString ClientListModel::newClientTitle()
{
    return u"Neuer Kunde"_s;
}

QString ClientListModel::newClientHelp()
{
    return u"Neuen Kunden anlegen"_s;
}

QString ClientListModel::definitionsNoticeText(const QString &message)
{
    return u"Markierungen konnten nicht geladen werden: "_s + message;
}
