/*
 * Reads the client, contact and pet tables straight into plain row structs, with one loop per
 * table over a RowScan cursor. Each scan lists the properties it wants, and a local enum gives
 * their positions in that list, so the accessors in the loop ask for a column by number. The
 * optional row ids pass through scanOf() and expectedRows(), which choose between some rows and
 * the whole table.
 */
#include "repositories/ClientRows.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace {

// A missing species or sex reads as unknown.
template <typename E>
E storedOrUnknown(const std::optional<QByteArrayView> &utf8, TextMemo<E> &parsed)
{
    if (!utf8)
        return E(E::Value::Unknown);
    // Only an absent value skips the memo; text that is present, even empty, is passed on with
    // fromRawValue() as its parser.
    return parsed.get(*utf8, [](const QString &text) { return E::fromRawValue(text); });
}

RowScan scanOf(StoreContext &context, const QString &entity, const QStringList &properties,
               const std::optional<QList<qint64>> &rowIds)
{
    // An empty list is still a present one and is passed on as it is; only std::nullopt asks for
    // the whole table.
    return rowIds ? context.scan(entity, properties, *rowIds) : context.scan(entity, properties);
}

// Serves only to reserve space, so ids without a stored row cost spare capacity and nothing else.
qsizetype expectedRows(StoreContext &context, const QString &entity,
                       const std::optional<QList<qint64>> &rowIds)
{
    return rowIds ? rowIds->size() : context.count(entity);
}

} // namespace

QList<ClientTableRow> scanClients(StoreContext &context, const std::optional<QList<qint64>> &rowIds)
{
    // The order must match the property list below: City is 3 because "city" stands fourth there.
    enum Column { Id, CreatedAt, DisplayName, City };
    QList<ClientTableRow> rows;
    rows.reserve(expectedRows(context, ClientMO::entityName, rowIds));
    RowScan scan = scanOf(context, ClientMO::entityName,
                          {u"id"_s, u"createdAt"_s, u"displayName"_s, u"city"_s}, rowIds);
    SharedTexts cities;
    while (scan.next()) {
        rows.append(ClientTableRow{scan.rowId(), scan.uuid(Id), scan.instant(CreatedAt),
                              scan.text(DisplayName), cities.get(scan.utf8(City))});
    }
    return rows;
}

QList<ContactRow> scanContacts(StoreContext &context, const std::optional<QList<qint64>> &rowIds)
{
    enum Column { Client, SortIndex, Kind, RawValue, Label };
    QList<ContactRow> rows;
    rows.reserve(expectedRows(context, ContactMO::entityName, rowIds));
    RowScan scan = scanOf(context, ContactMO::entityName,
                          {u"client"_s, u"sortIndex"_s, u"kind"_s, u"rawValue"_s, u"label"_s},
                          rowIds);
    SharedTexts kinds;
    while (scan.next()) {
        // Fields are filled by position, and swapping RawValue and Label would still compile.
        rows.append(ContactRow{scan.rowId(), scan.link(Client),
                               ContactMO::sortIndexOf(scan.int64(SortIndex)),
                               kinds.get(scan.utf8(Kind)), scan.text(RawValue), scan.text(Label)});
    }
    return rows;
}

QList<PetRow> scanPets(StoreContext &context, const std::optional<QList<qint64>> &rowIds)
{
    enum Column { Id, Client, CreatedAt, Name, Species, Breed, Sex };
    QList<PetRow> rows;
    rows.reserve(expectedRows(context, PetMO::entityName, rowIds));
    RowScan scan = scanOf(context, PetMO::entityName,
                          {u"id"_s, u"client"_s, u"createdAt"_s, u"name"_s, u"species"_s,
                           u"breed"_s, u"sex"_s},
                          rowIds);
    // Declared outside the loop, so that one memo serves the whole scan.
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
