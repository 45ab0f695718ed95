#include "features/import/ImportGroupsModel.h"

#include "base/text/UnicodeText.h"
#include "base/thread/OffThread.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/values/DisplayText.h"
#include "domain/values/TextInput.h"

#include <QtCore/QHash>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QString groupsPetLine(const PlannedPet &pet, int visits)
{
    QString line = u"• "_s + DisplayText::petName(pet.name) + u" – "_s + QString::number(visits)
                   + (visits == 1 ? u" Besuch"_s : u" Besuche"_s);
    if (pet.breed && !TextInput::isBlank(*pet.breed))
        line += DisplayText::separator + *pet.breed;
    return line;
}

// Only spaces and tabs count as padding of a search text.
QStringView groupsTrimmedQuery(QStringView query)
{
    const auto padding = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!query.isEmpty() && padding(query.front()))
        query = query.sliced(1);
    while (!query.isEmpty() && padding(query.back()))
        query.chop(1);
    return query;
}

} // namespace

ImportGroupsModel::ImportGroupsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ImportGroupsModel::setPlan(const ImportPlan &plan)
{
    // A thousand rows take longer to make than a frame: they are made on the pool, from copies
    // that share the plan's lists, and the newest plan's rows replace the shown ones.
    const quint64 token = ++m_planToken;
    OffThread::run<std::shared_ptr<Built>>(
        this,
        [clients = plan.clients, pets = plan.pets, visits = plan.visits, shown = m_planned,
         before = m_entries] { return build(clients, pets, visits, shown, before); },
        [this, token](std::optional<std::shared_ptr<Built>> built, const std::exception_ptr &) {
            if (token != m_planToken)
                return;
            if (built && *built)
                show(std::move(**built));
            Q_EMIT planShown();
        });
}

std::shared_ptr<ImportGroupsModel::Built> ImportGroupsModel::build(
    const QList<PlannedClient> &clients, const QList<PlannedPet> &plannedPets,
    const QList<PlannedVisit> &visits, const std::optional<Planned> &shown,
    const QList<Entry> &previous)
{
    QHash<QUuid, int> visitCounts;
    for (const PlannedVisit &visit : visits)
        ++visitCounts[visit.petID];
    // Most answers leave the clients as they were: the list is not made anew, and it keeps its
    // place.
    if (shown && clients == shown->clients && plannedPets == shown->pets
        && visitCounts == shown->visitCounts)
        return nullptr;
    QHash<QUuid, QList<const PlannedPet *>> petsByClient;
    for (const PlannedPet &pet : plannedPets)
        petsByClient[pet.clientID].append(&pet);
    QHash<QUuid, const Entry *> before;
    before.reserve(previous.size());
    for (const Entry &entry : previous)
        before.insert(entry.row.client.id, &entry);
    const auto unchanged = [&visitCounts](const Entry &entry, const PlannedClient &client,
                                          const QList<const PlannedPet *> &pets) {
        if (!(entry.row.client == client) || entry.pets.size() != pets.size())
            return false;
        for (qsizetype index = 0; index < pets.size(); ++index) {
            if (!(entry.pets[index] == *pets[index])
                || entry.visits[index] != visitCounts.value(pets[index]->id))
                return false;
        }
        return true;
    };

    QList<Entry> entries;
    entries.reserve(clients.size());
    for (const PlannedClient &client : clients) {
        const QList<const PlannedPet *> pets = petsByClient.value(client.id);
        // An answer changes few clients: the others keep their texts and sort keys.
        if (const Entry *kept = before.value(client.id); kept && unchanged(*kept, client, pets)) {
            entries.append(*kept);
            continue;
        }
        Entry entry{{client,
                     client.isExisting ? client.displayName + u" (bereits vorhanden)"_s
                                       : client.displayName,
                     {}, {}, {}},
                    client.displayName.toCaseFolded(), {},
                    UnicodeText::germanSortKey(client.displayName), {}, {}};
        if (client.nameVariants.size() >= 2)
            entry.row.variants = u"Schreibweisen: "_s + client.nameVariants.join(u" / "_s);
        QStringList contacts;
        for (const PlannedContact &contact : client.newContacts)
            contacts.append(contact.rawValue);
        entry.row.contacts = contacts.join(u", "_s);
        for (const PlannedPet *pet : pets) {
            const int visitCount = visitCounts.value(pet->id);
            entry.row.petLines.append(groupsPetLine(*pet, visitCount));
            entry.searchPetNames.append(pet->name.value_or(QString()).toCaseFolded());
            entry.pets.append(*pet);
            entry.visits.append(visitCount);
        }
        entries.append(std::move(entry));
    }

    // Equal names keep their plan order.
    QList<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&entries](int a, int b) {
        return entries[a].sortKey.compare(entries[b].sortKey) < 0;
    });
    auto built = std::make_shared<Built>();
    built->planned = Planned{clients, plannedPets, std::move(visitCounts)};
    built->entries.reserve(entries.size());
    for (const int index : std::as_const(order))
        built->entries.append(std::move(entries[index]));
    return built;
}

void ImportGroupsModel::show(Built built)
{
    beginResetModel();
    m_planned = std::move(built.planned);
    // The old rows are freed on the pool, where their milliseconds hold nothing up.
    OffThread::release(std::exchange(m_entries, std::move(built.entries)));
    m_shown = matching(m_query);
    endResetModel();
}

void ImportGroupsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    QList<int> shown = matching(query);
    if (shown == m_shown)
        return;
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
}

QList<int> ImportGroupsModel::matching(const QString &query) const
{
    const QString needle = groupsTrimmedQuery(query).toString().toCaseFolded();
    QList<int> shown;
    shown.reserve(m_entries.size());
    for (int index = 0; index < m_entries.size(); ++index) {
        const Entry &entry = m_entries[index];
        const bool matches = needle.isEmpty() || entry.searchName.contains(needle)
                             || std::any_of(entry.searchPetNames.cbegin(), entry.searchPetNames.cend(),
                                            [&needle](const QString &name) { return name.contains(needle); });
        if (matches)
            shown.append(index);
    }
    return shown;
}

QString ImportGroupsModel::title() const
{
    return u"Zuordnung anzeigen ("_s + QString::number(m_entries.size()) + u" Kunden)"_s;
}

QList<PlannedClient> ImportGroupsModel::filteredClients() const
{
    QList<PlannedClient> clients;
    clients.reserve(m_shown.size());
    for (const int index : m_shown)
        clients.append(m_entries[index].row.client);
    return clients;
}

const ImportGroupsModel::Row *ImportGroupsModel::rowOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ImportGroupsModel *>(index.model());
    if (!model || !model->checkIndex(index, CheckIndexOption::IndexIsValid))
        return nullptr;
    return &model->m_entries[model->m_shown[index.row()]].row;
}

int ImportGroupsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ImportGroupsModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowOf(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->title;
    case Qt::AccessibleDescriptionRole: {
        QStringList lines{row->variants, row->contacts};
        lines += row->petLines;
        lines.removeAll(QString());
        return lines.join(u"; "_s);
    }
    case ClientIDRole:
        return row->client.id;
    case VariantsRole:
        return row->variants;
    case ContactsRole:
        return row->contacts;
    case PetLinesRole:
        return row->petLines;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportGroupsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ClientIDRole, "clientID");
    names.insert(VariantsRole, "variants");
    names.insert(ContactsRole, "contacts");
    names.insert(PetLinesRole, "petLines");
    return names;
}

#include "moc_ImportGroupsModel.cpp"
