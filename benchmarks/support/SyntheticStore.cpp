/*
 * Fills an SQLite store with made-up clients, pets, visits, tags, facts and shop records, all
 * derived from running indexes, so equal sizes give equal ids and field values. generate() drives
 * a Writer: tag definitions first, then each client with everything below it, then products, sales
 * and stock movements. Later steps pick their references from the id lists that earlier steps
 * appended to the SyntheticStore, so this order matters. shared() does this once per process, and
 * open() puts a new PersistenceController on the resulting file.
 */
#include "SyntheticStore.h"

#include "domain/tags/TagAssignmentIdentity.h"

#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QUuid idNamespace(u"8C1D5E0A-7B42-4F6E-9A31-5D2C7E9B1F00"_s);

// A version 5 UUID is a hash of namespace and name, so the same kind and index give the same id in
// every run. The kind keeps client 0 and pet 0 apart; changing the namespace changes every id made
// here.
QUuid syntheticID(QLatin1StringView kind, int index)
{
    return QUuid::createUuidV5(idNamespace, QString(kind + QString::number(index)));
}

// The share of `total` that part `index` of `parts` gets; the first parts get the remainder.
int share(int total, int parts, int index)
{
    // Over all indexes from 0 to parts - 1 the shares add up to the total. With 8,000 pets for
    // 5,000 clients, clients 0 to 2,999 get two and the other 2,000 get one. parts must not be 0;
    // the callers ask only for an index below parts, which rules that out.
    return total / parts + (index < total % parts ? 1 : 0);
}

// The length of each of these arrays is repeated as a literal modulus where it is read (10, 5, 11,
// 6 or 4), so an array and its modulus have to change together.
const QString firstNames[] = {u"Anna"_s, u"Ben"_s, u"Carla"_s, u"David"_s, u"Eva"_s, u"Felix"_s,
                              u"Greta"_s, u"Hannes"_s, u"Ida"_s, u"Jonas"_s};
const QString lastNames[] = {u"Berg"_s, u"Schmidt"_s, u"Müller"_s, u"Weber"_s, u"Wagner"_s,
                             u"Becker"_s, u"Hoffmann"_s, u"Schäfer"_s, u"Koch"_s, u"Richter"_s};
const QString cities[] = {u"Bonn"_s, u"Köln"_s, u"Siegburg"_s, u"Troisdorf"_s, u"Hennef"_s};
const QString petNames[] = {u"Bello"_s, u"Luna"_s, u"Max"_s, u"Balu"_s, u"Emma"_s, u"Sammy"_s,
                            u"Kira"_s, u"Rocky"_s, u"Lotte"_s, u"Paul"_s, u"Nala"_s};
const QString breeds[] = {u"Pudel"_s, u"Malteser"_s, u"Golden Retriever"_s, u"Yorkshire Terrier"_s,
                          u"Cocker Spaniel"_s, u"Mischling"_s};
const QString services[] = {u"Baden, Schneiden, Krallen"_s, u"Scheren komplett"_s,
                            u"Trimmen und Baden"_s, u"Krallen schneiden"_s};
const QString factKinds[] = {u"weight"_s, u"behavior"_s, u"note"_s, u"age"_s};
const QString tagNames[] = {u"Stammkunde"_s, u"Neukunde"_s, u"Empfehlung"_s, u"Beißt"_s,
                            u"Ängstlich"_s, u"Allergie"_s, u"Rot"_s, u"Blau"_s, u"Grün"_s,
                            u"Gelb"_s};
const QString tagColors[] = {u"red"_s, u"blue"_s, u"green"_s, u"yellow"_s};

// Whether card `index` of `total` carries a tag when `tagged` of them do, spread evenly.
bool carriesTag(int index, int total, int tagged)
{
    // True where the running quota steps up to the next whole number. With 3 tagged of 10, the
    // quota (index + 1) * 3 / 10 steps at indexes 3, 6 and 9. The products are taken in 64 bits
    // because cards times tags can exceed an int.
    return total > 0 && qint64(index + 1) * tagged / total > qint64(index) * tagged / total;
}

// The next free number for pets, visits and facts across the whole store. One Cursor must go
// through all clients: starting again at 0 would repeat ids, since these are made from the
// numbers.
struct Cursor
{
    int pet = 0;
    int visit = 0;
    int fact = 0;
};

// Inserts objects into the context and notes the ids that later records refer to; saving and
// resetting are left to generate(). It holds only references, so the context, size and store must
// outlive it.
class Writer
{
public:
    Writer(StoreContext &context, const SyntheticStoreSize &size, SyntheticStore &store)
        : m_context(context), m_size(size), m_store(store)
    {
    }

    void writeTagDefinitions()
    {
        for (int index = 0; index < m_size.tagDefinitions; ++index) {
            auto *definition = m_context.insert<TagDefinitionMO>(TagDefinitionMO::entityName);
            stamp(definition, syntheticID("tagDefinition"_L1, index), index);
            m_store.tagDefinitionIDs.append(*definition->id());
            // Groups, flags and colour markers in turn.
            const int kind = index % 3;
            definition->setKind(kind == 0 ? u"group"_s : kind == 1 ? u"flag"_s : u"marker"_s);
            // The index is appended because the ten names repeat; it keeps the names distinct.
            definition->setName(tagNames[index % 10] + u' ' + QString::number(index));
            if (kind == 1)
                definition->setImportance(index % 2 == 0 ? u"important"_s : u"hint"_s);
            // Markers sit at indexes 2, 5, 8, 11 and so on, which modulo 4 gives 2, 1, 0, 3, so
            // all four colours come up.
            if (kind == 2)
                definition->setColorKey(tagColors[index % 4]);
            definition->setScopes(u"client,pet,visit"_s);
            definition->setIsArchived(false);
            definition->setSortIndex(index);
            definition->setIsDemoRecord(false);
        }
    }

    void writeClient(int index, Cursor &cursor)
    {
        auto *client = m_context.insert<ClientMO>(ClientMO::entityName);
        stamp(client, syntheticID("client"_L1, index), index);
        m_store.clientIDs.append(*client->id());
        // The last name moves on after every ten clients, giving 100 pairs before the index alone
        // tells them apart. Client 37 gets first name 7, last name 3 and the suffix 37.
        client->setDisplayName(firstNames[index % 10] + u' ' + lastNames[(index / 10) % 10]
                               + u' ' + QString::number(index));
        client->setCity(cities[index % 5]);
        for (int c = 0; c < m_size.contactsPerClient; ++c) {
            auto *contact = m_context.insert<ContactMO>(ContactMO::entityName);
            // Numbers the contacts without a counter: at two per client, client 3 has contacts 6
            // and 7. The last argument is the client's index, so contacts share the client's
            // creation time.
            stamp(contact, syntheticID("contact"_L1, index * m_size.contactsPerClient + c), index);
            contact->setKind(c == 0 ? u"phone"_s : u"email"_s);
            contact->setRawValue(c == 0 ? QString(u"0170 "_s + QString::number(1'000'000 + index))
                                        : QString(u"kunde"_s + QString::number(index) + u"@example.org"_s));
            contact->setSortIndex(c);
            contact->setClient(client);
        }
        if (carriesTag(index, m_size.clients, m_size.clientTags))
            writeTag(SectionOwner::client(*client->id()), index);
        // Pets are written while the client object is still at hand, because they link to the
        // object itself and not to its id.
        for (int p = share(m_size.pets, m_size.clients, index); p > 0; --p)
            writePet(client, cursor);
    }

    void writeShopProducts()
    {
        for (int index = 0; index < m_size.shopProducts; ++index) {
            auto *product = m_context.insert<ShopProductMO>(ShopProductMO::entityName);
            stamp(product, syntheticID("shopProduct"_L1, index), index);
            m_store.shopProductIDs.append(*product->id());
            product->setName(u"Produkt "_s + QString::number(index));
            // Prices run from 500 to 5,400 cents. writeShopSale works out both prices again from
            // the product number instead of reading the product, so the formulas there must stay
            // the same as these.
            product->setSalePriceCents(500 + index % 50 * 100);
            // A third of the products have no purchase price, and their sale lines leave the
            // snapshot unset by the same test.
            if (index % 3 != 0)
                product->setPurchasePriceCents(300 + index % 50 * 50);
            if (index % 4 == 0)
                product->setMinimumStock(5);
            product->setIsActive(index % 20 != 0);
            product->setIsDemoRecord(false);
        }
    }

    /** Sale `index` with its share of the lines and a sale movement per line; whether to save. */
    void writeShopSale(int index, int &line, int &movement)
    {
        auto *sale = m_context.insert<ShopSaleMO>(ShopSaleMO::entityName);
        stamp(sale, syntheticID("shopSale"_L1, index), index);
        m_store.shopSaleIDs.append(*sale->id());
        // Three years of sales up to 2026-03-14, some of them voided.
        sale->setSaleDate(QDate(2026, 3, 14).addDays(-(index % 1'095)).toString(Qt::ISODate));
        sale->setStatus(index % 25 == 0 ? u"voided"_s : u"completed"_s);
        sale->setPaymentMethod(index % 2 == 0 ? u"cash"_s : u"card"_s);
        if (!m_store.clientIDs.isEmpty())
            sale->setClientID(m_store.clientIDs[index % m_store.clientIDs.size()]);
        // Client and visit are each picked by the sale's index alone, so the visit need not belong
        // to a pet of that client.
        if (!m_store.visitIDs.isEmpty() && index % 3 == 0)
            sale->setVisitID(m_store.visitIDs[index % m_store.visitIDs.size()]);
        sale->setIsDemoRecord(false);
        const int lines = share(m_size.shopSaleLines, m_size.shopSales, index);
        qint64 total = 0;
        for (int position = 0; position < lines; ++position, ++line) {
            const int product = (index * 7 + position * 13) % m_size.shopProducts;
            const qint64 quantity = 1 + line % 3;
            auto *row = m_context.insert<ShopSaleLineMO>(ShopSaleLineMO::entityName);
            stamp(row, syntheticID("shopSaleLine"_L1, line), index);
            row->setSaleID(*sale->id());
            row->setProductID(m_store.shopProductIDs[product]);
            row->setProductNameSnapshot(u"Produkt "_s + QString::number(product));
            row->setQuantity(quantity);
            row->setUnitPriceCents(500 + product % 50 * 100);
            row->setLineTotalCents(quantity * (500 + product % 50 * 100));
            if (product % 3 != 0)
                row->setPurchasePriceCentsSnapshot(300 + product % 50 * 50);
            row->setSortIndex(position);
            row->setIsDemoRecord(false);
            total += row->lineTotalCents();
            // The movement is negative because a sale takes goods out of stock. Its number comes
            // from a counter that runs on through all sales and into the restocks.
            writeShopMovement(movement++, m_store.shopProductIDs[product], -quantity, u"sale"_s,
                              *sale->id());
        }
        // Set only now, as the total is summed from the lines just written.
        sale->setLineCount(lines);
        sale->setTotalCents(total);
    }

    void writeShopMovement(int index, const QUuid &productID, qint64 delta, const QString &reason,
                           const std::optional<QUuid> &saleID)
    {
        auto *movement = m_context.insert<ShopStockMovementMO>(ShopStockMovementMO::entityName);
        stamp(movement, syntheticID("shopMovement"_L1, index), index);
        movement->setProductID(productID);
        // Reads back the time that stamp() set, so stamp() has to come first.
        movement->setOccurredAt(*movement->createdAt());
        movement->setDeltaQuantity(delta);
        movement->setReason(reason);
        movement->setSaleID(saleID);
        movement->setIsDemoRecord(false);
    }

private:
    // Sets the fields the typed records share. Creation times lie one hour apart per index, so
    // index 24 is a day after index 0; no clock is read, which keeps runs alike.
    template <typename T>
    void stamp(T *object, const QUuid &id, int index)
    {
        const QDateTime created =
            QDateTime::fromSecsSinceEpoch(1'600'000'000 + qint64(index) * 3'600, QTimeZone::utc());
        object->setId(id);
        object->setCreatedAt(created);
        object->setUpdatedAt(created);
        object->setLocalVersion(1);
    }

    // One active assignment of a definition chosen by the card's index.
    void writeTag(const SectionOwner &owner, int index)
    {
        // Without definitions there is nothing to assign, and the modulo below would divide by
        // zero.
        if (m_store.tagDefinitionIDs.isEmpty())
            return;
        const QUuid definitionID =
            m_store.tagDefinitionIDs[int(qint64(index) * 7 % m_store.tagDefinitionIDs.size())];
        auto *assignment = m_context.insert<TagAssignmentMO>(TagAssignmentMO::entityName);
        // The id comes from the definition and the owner, not from a running number as with the
        // other records.
        stamp(assignment, TagAssignmentIdentity::id(definitionID, owner), index);
        assignment->setDefinitionID(definitionID);
        assignment->setOwner(owner);
        assignment->setIsActive(true);
        assignment->setIsDemoRecord(false);
    }

    void writePet(ClientMO *client, Cursor &cursor)
    {
        // Pets are numbered in client order and their visits follow without gaps. With 100,000
        // visits for 8,000 pets, the first 4,000 pets get 13 and the rest 12: pet 0 has visits 0
        // to 12, pet 1 has 13 to 25.
        const int index = cursor.pet++;
        auto *pet = m_context.insert<PetMO>(PetMO::entityName);
        stamp(pet, syntheticID("pet"_L1, index), index);
        m_store.petIDs.append(*pet->id());
        pet->setName(petNames[index % 11]);
        pet->setSpecies(index % 7 == 0 ? u"cat"_s : u"dog"_s);
        pet->setSex(index % 2 == 0 ? u"female"_s : u"male"_s);
        pet->setBreed(breeds[index % 6]);
        pet->setClient(client);
        if (carriesTag(index, m_size.pets, m_size.petTags))
            writeTag(SectionOwner::pet(*pet->id()), index);
        for (int v = share(m_size.visits, m_size.pets, index); v > 0; --v)
            writeVisit(pet, cursor.visit++);
        for (int f = share(m_size.petFacts, m_size.pets, index); f > 0; --f)
            writeFact(*pet->id(), cursor.fact++);
    }

    void writeVisit(PetMO *pet, int index)
    {
        auto *visit = m_context.insert<VisitMO>(VisitMO::entityName);
        stamp(visit, syntheticID("visit"_L1, index), index);
        m_store.visitIDs.append(*visit->id());
        // The first earlyVisits visits fall in the years 21, 22 and onwards, so visit 0 is stored
        // as 0021-05-12. The others cycle through 2,500 days from 2019-01-01, which ends at
        // 2025-11-04.
        const QDate day = index < m_size.earlyVisits ? QDate(21 + index, 5, 12)
                                                     : QDate(2019, 1, 1).addDays(index % 2'500);
        visit->setVisitDate(day.toString(Qt::ISODate));
        visit->setServiceText(services[index % 4]);
        visit->setVisitNote(u"Ruhig, frisst gern Leckerli"_s);
        visit->setDurationMinutes(30 + index % 5 * 15);
        visit->setAmountCents(2'500 + index % 40 * 100);
        visit->setPaymentMethod(index % 3 == 0 ? u"card"_s : u"cash"_s);
        visit->setCurrencyCode(u"EUR"_s);
        visit->setStatus(u"completed"_s);
        visit->setPet(pet);
        if (carriesTag(index, m_size.visits, m_size.visitTags))
            writeTag(SectionOwner::visit(*visit->id()), index);
    }

    void writeFact(const QUuid &petID, int index)
    {
        // Written by field name through the untyped insert, so stamp() does not apply and the id,
        // times and version are set by hand with the same one-hour spacing.
        StoredObject *fact = m_context.insert(u"PetObservation");
        const QString kind = factKinds[index % 4];
        const QDateTime created =
            QDateTime::fromSecsSinceEpoch(1'600'000'000 + qint64(index) * 3'600, QTimeZone::utc());
        fact->setValue(u"id", syntheticID("fact"_L1, index));
        fact->setValue(u"petID", petID);
        fact->setValue(u"kind", kind);
        fact->setValue(u"status", u"active"_s);
        fact->setValue(u"observedOn", QDate(2020, 1, 1).addDays(index % 1'500).toString(Qt::ISODate));
        fact->setValue(u"sourceKind", u"manual"_s);
        // Every fourth fact is a weight. An exact weight has equal bounds: fact 8 gets 8,000 grams
        // for both. The other three kinds carry text instead.
        if (kind == "weight"_L1) {
            fact->setValue(u"weightQualifier", u"exact"_s);
            fact->setValue(u"weightMinGrams", 4'000 + index % 30 * 500);
            fact->setValue(u"weightMaxGrams", 4'000 + index % 30 * 500);
        } else {
            fact->setValue(u"textValue", u"Lässt sich gut bürsten"_s);
        }
        fact->setValue(u"createdAt", created);
        fact->setValue(u"updatedAt", created);
        fact->setValue(u"localVersion", 1);
    }

    StoreContext &m_context;
    const SyntheticStoreSize &m_size;
    SyntheticStore &m_store;
};

} // namespace

SyntheticStore SyntheticStore::generate(const QString &path, const SyntheticStoreSize &size)
{
    constexpr int clientsPerCommit = 250;
    SyntheticStore store;
    store.path = path;
    StoreContext context(StoreModel::schema(), path);
    auto *metadata = context.insert<StoreMetadataMO>(StoreMetadataMO::entityName);
    metadata->setKey(StoreMetadataMO::mainKey);
    metadata->setEnvironment(u"test"_s);
    metadata->setModelVersion(StoreModel::currentVersionName());
    metadata->setNextMutationSequence(1);
    metadata->setCreatedAt(QDateTime::fromSecsSinceEpoch(1'600'000'000, QTimeZone::utc()));

    Writer writer(context, size, store);
    writer.writeTagDefinitions();
    Cursor cursor;
    for (int index = 0; index < size.clients; ++index) {
        writer.writeClient(index, cursor);
        // A client is written whole, with its pets, visits and facts, before this test, so no
        // object pointer is carried across a reset; what later clients and sales need is kept as
        // ids in the store.
        if ((index + 1) % clientsPerCommit == 0) {
            context.save();
            context.reset(); // keeps memory flat; the written objects are not needed again
        }
    }
    // Takes in the clients after the last full batch of 250, and the tag definitions too when
    // there are fewer clients than that.
    context.save();
    // Sales and restocks pick products modulo shopProducts, so without products the whole shop
    // part is left out.
    if (size.shopProducts > 0) {
        context.reset();
        writer.writeShopProducts();
        int line = 0;
        int movement = 0;
        for (int index = 0; index < size.shopSales; ++index) {
            writer.writeShopSale(index, line, movement);
            if ((index + 1) % (clientsPerCommit * 4) == 0) {
                context.save();
                context.reset();
            }
        }
        // Tops the movements up to shopMovements with restocks of 20, product by product. After
        // 900 sale lines and a target of 1,000, movements 900 to 999 are restocks; if the sales
        // have already reached the target, none is added.
        for (int index = 0; movement < size.shopMovements; ++index)
            writer.writeShopMovement(movement++, store.shopProductIDs[index % size.shopProducts],
                                     20, u"restock"_s, std::nullopt);
        context.save();
    }
    return store;
}

const SyntheticStore &SyntheticStore::shared()
{
    // Declared before the store because generate() needs the directory. It is removed with its
    // files when the process ends.
    static const QTemporaryDir dir;
    // Built on the first call, which therefore bears the whole cost. Only the path and id lists
    // are const: what one benchmark writes to the file, the next one in the same process finds
    // there.
    static const SyntheticStore store = generate(dir.filePath(u"Store/Tandor.sqlite"_s));
    return store;
}

std::unique_ptr<PersistenceController> SyntheticStore::open() const
{
    // Each call gives the caller a controller of its own, yet all of them work on the same file.
    return std::make_unique<PersistenceController>(
        StoreModel::schema(), StoreLocation::onDisk(path), StoreEnvironment::Test,
        QDateTime::currentDateTimeUtc(), AppFlavor::Development,
        PersistenceController::MissingStorePolicy::Refuse);
}
