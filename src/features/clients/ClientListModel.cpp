/*
 * Turns the clients of the dataset into list rows and builds the menu for a row. indexDataset()
 * fills the index, and query() filters it into a result that is both kept and handed to the row
 * model, so positions in the two agree. Menu entries and newClient() open no form themselves:
 * their requests go through requestForm() and leave as formRequested, and formSaved() takes the id
 * of what was saved.
 */
#include "features/clients/ClientListModel.h"

#include "domain/clients/ContactCopyChoices.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/shared/menus/ContactCopyMenuItems.h"

using namespace Qt::StringLiterals;

namespace {

ListScreenModel::Kind clientListKind()
{
    return {ListKind::Clients, DetailRoute::Kind::Client, TrashRootType::Client,
            {u"Kunden konnten nicht geladen werden"_s, u"exclamationmark.triangle"_s, {}, {}},
            {u"Noch keine Kunden"_s, u"person.2"_s, u"Legen Sie den ersten Kunden an."_s, u"Kunde anlegen"_s},
            {u"Keine passenden Kunden"_s, u"line.3.horizontal.decrease.circle"_s,
             ListScreenModel::noMatchDescription(), {}}};
}

} // namespace

ClientListModel::ClientListModel(CRMRepository &repository, const TrashSyncState &sync,
                                 ListStateStore *listState, MainNavigation *navigation,
                                 SalonDayClock::Now now, QObject *parent)
    : ListScreenModel(clientListKind(), repository, sync, listState, navigation, std::move(now), parent),
      m_rowModel(new ClientRowListModel(this))
{
}

ClientListModel::~ClientListModel() = default;

bool ClientListModel::indexDataset(const CRMDataset &data, qint64 revision)
{
    return makeIndex(data, revision, m_index);
}

void ClientListModel::query(const ListFilter &filter, CalendarDate today)
{
    m_result = m_index.query(filter, today);
    // The closure keeps its own copy of the index, so a height asked for later still fits the rows
    // set here, even after m_index has been refilled. For more than three pets it gives no height.
    m_rowModel->setRows(m_result.rows, [index = m_index](int position, const QFont &body) {
        return ClientRow::shapeHeight(index.rowShape(position), body);
    });
}

bool ClientListModel::holds(const QUuid &id) const
{
    // Looks in the whole dataset, so a client the filter hides is still held.
    return data().clientsByID().contains(id);
}

bool ClientListModel::hasRecords() const
{
    return !data().clients().isEmpty();
}

int ClientListModel::rowOf(const QUuid &id) const
{
    return m_rowModel->rowOf(id);
}

std::optional<ClientRowModel> ClientListModel::menuRow(const QList<DetailRoute> &routes) const
{
    const std::optional<QUuid> id = menuID(routes);
    if (!id)
        return std::nullopt;
    // The position is used without a check, so menuID() must give an id only when that client is
    // among the listed rows.
    return m_result.rows[rowOf(*id)];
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
    const auto asked = [self](FormRequest request) {
        return [self, request] {
            if (self)
                self->requestForm(request);
        };
    };

    QList<MenuEntry> entries = openEntries(id, asked({FormRequest::Kind::EditClient, id, {}}));
    entries.append(MenuEntry::separator());

    // The contacts come from the dataset, not from the row; a client not found there is passed on
    // as null.
    const auto client = data().clientsByID().constFind(id);
    entries.append(ContactCopyMenuItems::entries(
        ContactCopyChoices(client != data().clientsByID().cend() ? &*client : nullptr)));
    entries.append(MenuEntry::separator());

    entries.append(MenuEntry::action(u"Neues Tier …"_s, asked({FormRequest::Kind::NewPet, id, {}})));
    const auto newVisit = [self](const QUuid &petID) {
        return [self, petID] {
            if (self)
                self->requestForm({FormRequest::Kind::NewVisit, petID, {}});
        };
    };
    // One pet gets a direct entry, several get a submenu with a line for each, and a client
    // without pets gets no visit entry. The request carries the pet's id, not the client's.
    if (row.pets.size() == 1) {
        entries.append(MenuEntry::action(u"Neuer Besuch …"_s, newVisit(row.pets.first().id)));
    } else if (row.pets.size() > 1) {
        QList<MenuEntry> pets;
        for (const ClientRowPet &pet : row.pets)
            pets.append(MenuEntry::action(ClientRow::menuLabel(pet) + u" …"_s, newVisit(pet.id)));
        entries.append(MenuEntry::submenu(u"Neuer Besuch"_s, pets));
    }
    entries.append(MenuEntry::separator());
    entries.append(tagEntries(id, DisplayText::clientName(row.displayName), row.tags));
    entries.append(MenuEntry::separator());
    entries.append(deleteEntry(u"Kunde löschen …"_s, id));
    return entries;
}

void ClientListModel::newClient()
{
    requestForm({FormRequest::Kind::NewClient, std::nullopt, {}});
}

void ClientListModel::requestForm(FormRequest request)
{
    // The time is taken when the entry is chosen, not when the menu is built: a menu opened at
    // 23:59 and used at 00:01 asks for a visit on the new day. The other kinds leave it unset.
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

#include "moc_ClientListModel.cpp"
