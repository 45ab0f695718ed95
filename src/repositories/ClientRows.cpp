#include "repositories/ClientRows.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/store/StoreContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A missing species or sex reads as unknown.
template <typename E>
E storedOrUnknown(const std::optional<QByteArrayView> &utf8, TextMemo<E> &parsed)
{
    if (!utf8)
        return E(E::Value::Unknown);
    return parsed.get(*utf8, [](const QString &text) { return E::fromRawValue(text); });
}

} // namespace

QList<ClientRow> scanClients(StoreContext &context)
{
    enum Column { Id, CreatedAt, DisplayName, City };
    QList<ClientRow> rows;
    rows.reserve(context.count(ClientMO::entityName));
    RowScan scan = context.scan(ClientMO::entityName,
                                {u"id"_s, u"createdAt"_s, u"displayName"_s, u"city"_s});
    SharedTexts cities;
    while (scan.next()) {
        rows.append(ClientRow{scan.rowId(), scan.uuid(Id), scan.instant(CreatedAt),
                              scan.text(DisplayName), cities.get(scan.utf8(City))});
    }
    return rows;
}

RowsByClient<ContactRow> scanContacts(StoreContext &context)
{
    enum Column { Client, SortIndex, Kind, RawValue, Label };
    QList<std::pair<qint64, ContactRow>> scanned;
    scanned.reserve(context.count(ContactMO::entityName));
    RowScan scan = context.scan(ContactMO::entityName,
                                {u"client"_s, u"sortIndex"_s, u"kind"_s, u"rawValue"_s, u"label"_s});
    SharedTexts kinds;
    while (scan.next()) {
        scanned.append({scan.link(Client),
                        ContactRow{ContactMO::sortIndexOf(scan.int64(SortIndex)),
                                   kinds.get(scan.utf8(Kind)), scan.text(RawValue), scan.text(Label)}});
    }
    RowsByClient<ContactRow> contacts(std::move(scanned));
    contacts.changeEachGroup([](std::span<ContactRow> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ContactRow &a, const ContactRow &b) { return a.sortIndex < b.sortIndex; });
    });
    return contacts;
}

QList<PetRow> scanPets(StoreContext &context)
{
    enum Column { Id, Client, CreatedAt, Name, Species, Breed, Sex };
    QList<PetRow> rows;
    rows.reserve(context.count(PetMO::entityName));
    RowScan scan = context.scan(PetMO::entityName, {u"id"_s, u"client"_s, u"createdAt"_s, u"name"_s,
                                                    u"species"_s, u"breed"_s, u"sex"_s});
    TextMemo<PetSpecies> species;
    TextMemo<PetSex> sexes;
    SharedTexts breeds;
    while (scan.next()) {
        rows.append(PetRow{scan.rowId(), scan.uuid(Id), scan.link(Client),
                           scan.instant(CreatedAt), scan.text(Name),
                           storedOrUnknown(scan.utf8(Species), species), breeds.get(scan.utf8(Breed)),
                           storedOrUnknown(scan.utf8(Sex), sexes)});
    }
    return rows;
}

RowsByClient<std::optional<QString>> visiblePetNames(StoreContext &context,
                                                     const QSet<QUuid> &hiddenPets)
{
    enum Column { Id, Client, Name };
    QList<std::pair<qint64, std::optional<QString>>> scanned;
    scanned.reserve(context.count(PetMO::entityName));
    RowScan scan = context.scan(PetMO::entityName, {u"id"_s, u"client"_s, u"name"_s});
    SharedTexts names;
    while (scan.next()) {
        const auto id = scan.uuid(Id);
        if (!id || !hiddenPets.contains(*id))
            scanned.append({scan.link(Client), names.get(scan.utf8(Name))});
    }
    return RowsByClient<std::optional<QString>>(std::move(scanned));
}

RowsByClient<const PetRow *> petsByClient(const QList<PetRow> &pets)
{
    QList<std::pair<qint64, const PetRow *>> byClient;
    byClient.reserve(pets.size());
    for (const PetRow &pet : pets)
        byClient.append({pet.client, &pet});
    return RowsByClient<const PetRow *>(std::move(byClient));
}
