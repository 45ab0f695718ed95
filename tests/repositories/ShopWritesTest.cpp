/*
 * Drives the shop's write operations through the repository and checks what they leave behind:
 * products, stock movements, sales and voided sales. A test usually writes with openGate() and
 * reads the result back as stored record, as stock and as entries of savedMutations(). Stock is
 * checked as the sum of signed movements, so a sale takes away and a void gives back. Refused
 * writes go through expectRefused() with the store, the call and the exact error. Order matters in
 * several tests, because the mutation list keeps growing and is read by position.
 */
#include "ShopFixture.h"
#include "WriteChecks.h"

#include "domain/shop/ShopIdentity.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "sync/fields/ShopFieldNames.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts with a space because it is appended straight to a sentence that already ends in a full
// stop.
const QString nothingSaved = u" Es wurde nichts gespeichert."_s;

// Gives the Storno test its full text from literals, so the wording is not compared with what the
// error says about itself.
QString shopInvalidText(const QString &sentence)
{
    return sentence + nothingSaved;
}

// A version 5 UUID is a hash of namespace and name, so the same name yields the same id each time.
// A test can therefore work out a movement's id from the product and sale alone.
QUuid expectedMovementID(const QString &name)
{
    return TagAssignmentIdentity::uuidV5(ShopIdentity::namespaceUuid(), name);
}

// toString() gives lower-case hex digits, but the names hashed for movement ids hold them in upper
// case. The hash depends on letter case, so a lower-case id would lead to a different movement id.
QString upperID(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

class ShopWrites : public ShopFixture
{
protected:
    // Tests take first() of this list as the latest movement, so bookings that must be told apart
    // need different times.
    QList<ShopStockMovementRecord> movementsOf(const QUuid &product)
    {
        return repository().shopMovements(product);
    }
};

} // namespace

// The switch must be on in each open case. With it on, Development and Test need no server
// features, SyncTest and Production need "shop" in the list, and ImportReview stays closed even
// with it.
TEST_F(ShopWrites, TheGateOpensByEnvironmentSwitchAndServerFeature)
{
    const QSet<QString> shop = {u"shop"_s, u"photos"_s};
    struct Row
    {
        StoreEnvironment environment;
        // nullopt stands for having no feature list at all, which is not the same as a list that
        // lacks "shop".
        std::optional<QSet<QString>> features;
        bool productSwitch;
        bool open;
    };
    // The first two rows have the feature, so only the missing switch can close them. The two
    // Production rows with the switch on differ only in the list, and "photos" alone is not
    // enough.
    const Row rows[] = {
        {StoreEnvironment::Development, shop, false, false},
        {StoreEnvironment::Production, shop, false, false},
        {StoreEnvironment::Development, std::nullopt, true, true},
        {StoreEnvironment::Test, std::nullopt, true, true},
        {StoreEnvironment::ImportReview, shop, true, false},
        {StoreEnvironment::SyncTest, std::nullopt, true, false},
        {StoreEnvironment::Production, QSet<QString>{u"photos"_s}, true, false},
        {StoreEnvironment::Production, shop, true, true},
        {StoreEnvironment::SyncTest, shop, true, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(repository().isShopOpen({row.environment, row.features, row.productSwitch}), row.open)
            << int(row.environment) << row.productSwitch;
}

TEST_F(ShopWrites, StoredProductsAloneDoNotOpenASyncedShop)
{
    // A sale made while the server lacks the feature could never leave this device.
    createProduct(u"Shampoo"_s);
    // A missing list and an empty one must both keep Production closed, although a product is
    // already stored.
    EXPECT_FALSE(repository().isShopOpen({StoreEnvironment::Production, std::nullopt, true}));
    EXPECT_FALSE(repository().isShopOpen({StoreEnvironment::Production, QSet<QString>{}, true}));
}

TEST_F(ShopWrites, AClosedGateRefusesEveryWriteAndSavesNothing)
{
    // Product and sale are made while the gate is open, so the refused calls below address real
    // records and cannot fail merely because nothing is found.
    const QUuid product = createProduct(u"Shampoo"_s, u"5"_s);
    const QUuid sale = repository().sellShop(saleDraft({{product, 1}}), openGate(), today());
    // Development needs nothing but the switch, so turning that off is enough to close it.
    const ShopGate closed{StoreEnvironment::Development, std::nullopt, false};
    const QString text = u"Der Shop ist auf diesem Gerät noch nicht freigeschaltet (der Server wird "
                         u"erst umgestellt, wenn beide Geräte 1.8.0 verwenden). Es wurde nichts "
                         u"gespeichert."_s;
    // Some calls also carry amounts that an open gate would refuse, a restock of 0 and a count of
    // -1. They must still fail with ShopNotEnabled, which shows that the gate is tested before the
    // input.
    const std::function<void()> writes[] = {
        [&] { repository().createShopProduct(productDraft(u"Neu"_s), closed); },
        [&] { repository().updateShopProduct(product, productDraft(u"B"_s), productDraft(u"Shampoo"_s), closed); },
        [&] { repository().setShopProductActive(product, false, closed); },
        [&] { repository().recordShopRestock(product, 0, {}, closed); },
        [&] { repository().correctShopStock(product, -1, {}, closed); },
        [&] { repository().sellShop(saleDraft({{product, 1}}), closed, today()); },
        [&] { repository().voidShopSale(sale, {}, closed); },
    };
    for (const auto &write : writes)
        expectRefused(store, ShopStockMovementMO::entityName, write,
                      CRMError::plain(CRMError::Kind::ShopNotEnabled), text);
}

TEST_F(ShopWrites, CreatesAProductWithItsOpeningStock)
{
    // The name is stored without its outer spaces. An opening stock of 0 books no movement, so the
    // product alone makes up the single mutation.
    const QUuid plain = createProduct(u"  Kamm  "_s, u"0"_s);
    EXPECT_EQ(savedMutations(context()).size(), 1);
    EXPECT_EQ(repository().shopProduct(plain)->name, u"Kamm"_s);
    EXPECT_TRUE(movementsOf(plain).isEmpty());

    const QUuid stocked = createProduct(u"Shampoo"_s, u"5"_s);
    // The whole list so far comes back: index 0 is still the comb, 1 the shampoo and 2 its opening
    // movement. The product is queued before the movement that refers to it.
    const QList<SavedMutation> mutations = savedMutations(context());
    ASSERT_EQ(mutations.size(), 3);
    EXPECT_EQ(mutations[1].changedFields, ShopFieldNames::productAll());
    EXPECT_EQ(mutations[2].changedFields, ShopFieldNames::movementAll());
    const QList<ShopStockMovementRecord> movements = movementsOf(stocked);
    ASSERT_EQ(movements.size(), 1);
    // The id follows from the product id alone, so a product has just one possible id for its
    // opening movement.
    EXPECT_EQ(movements[0].id, expectedMovementID(u"openingBalance|"_s + upperID(stocked)));
    EXPECT_EQ(movements[0].deltaQuantity, 5);
    EXPECT_EQ(movements[0].reason, StockMovementReasonValue::OpeningBalance);
    EXPECT_EQ(repository().shopStock(stocked), 5);
}

// An update compares three states of a field: the draft, the baseline the form was loaded with,
// and the stored row. A draft equal to the baseline means untouched, a draft equal to the row
// means nothing left to write, and a field where all three differ is a conflict.
TEST_F(ShopWrites, UpdatesMergeEachFieldAgainstTheFormsBaseline)
{
    const QUuid id = createProduct(u"Shampoo"_s);
    const ShopProductDraft baseline(*repository().shopProduct(id));
    // Taken before the empty edit, so the check after it can show that nothing was committed.
    const qint64 revision = repository().revision();
    EXPECT_EQ(repository().updateShopProduct(id, baseline, baseline, openGate()), SaveOutcome::Unchanged);
    EXPECT_EQ(repository().revision(), revision);

    // Someone else changed the note meanwhile; the price edit goes through and leaves it.
    ShopProductDraft underneath = baseline;
    underneath.note = u"Regal 2"_s;
    ASSERT_EQ(repository().updateShopProduct(id, underneath, baseline, openGate()), SaveOutcome::Saved);
    // Built from the old baseline, so it still carries the earlier note. As that equals the
    // baseline, the note counts as untouched and "Regal 2" survives.
    ShopProductDraft edit = baseline;
    edit.salePrice = u"13,00"_s;
    edit.brand = u"Kent"_s;
    edit.name = u"Shampoo mild"_s;
    ASSERT_EQ(repository().updateShopProduct(id, edit, baseline, openGate()), SaveOutcome::Saved);
    const ShopProductRecord stored = *repository().shopProduct(id);
    // The form holds the price as German decimal text; "13,00" becomes 1300 cents.
    EXPECT_EQ(stored.salePriceCents, 1300);
    EXPECT_EQ(stored.note, u"Regal 2"_s);
    // Creation gives version 1, the note edit 2 and this edit 3. The unchanged save added none.
    EXPECT_EQ(stored.sync.localVersion, 3);
    // The fields are listed as brand, name, price, although the draft above set the price first.
    EXPECT_EQ(savedMutations(context()).last().changedFields,
              QStringList({u"brand"_s, u"name"_s, u"salePriceCents"_s}));

    // A value that equals the stored one is skipped even against an old baseline.
    ShopProductDraft same = baseline;
    same.note = u"Regal 2"_s;
    EXPECT_EQ(repository().updateShopProduct(id, same, baseline, openGate()), SaveOutcome::Unchanged);

    // Name and price have both changed since the baseline, to "Shampoo mild" and 1300, and this
    // draft wants a third value for each. The error must name both fields.
    ShopProductDraft conflicting = baseline;
    conflicting.name = u"Shampoo extra"_s;
    conflicting.salePrice = u"99"_s;
    expectRefused(store, ShopProductMO::entityName,
                  [&] { repository().updateShopProduct(id, conflicting, baseline, openGate()); },
                  CRMError::editConflict(SyncEntityType::ShopProduct, {u"name"_s, u"salePriceCents"_s}),
                  *CRMError::editConflict(SyncEntityType::ShopProduct, {u"name"_s, u"salePriceCents"_s})
                       .germanDescription());
    EXPECT_EQ(repository().shopProduct(id)->salePriceCents, 1300);
}

TEST_F(ShopWrites, DeactivatesOnceAndReportsUnchangedAfter)
{
    const QUuid id = createProduct(u"Shampoo"_s);
    // A new product starts out active, so switching it on changes nothing.
    EXPECT_EQ(repository().setShopProductActive(id, true, openGate()), SaveOutcome::Unchanged);
    EXPECT_EQ(repository().setShopProductActive(id, false, openGate()), SaveOutcome::Saved);
    EXPECT_EQ(savedMutations(context()).last().changedFields, QStringList{u"isActive"_s});
    EXPECT_FALSE(repository().shopProduct(id)->isActive);
    EXPECT_EQ(repository().setShopProductActive(id, false, openGate()), SaveOutcome::Unchanged);
}

TEST_F(ShopWrites, BooksGoodsReceiptsWithinTheLimits)
{
    const QUuid id = createProduct(u"Shampoo"_s);
    // These are the two ends of the range for one receipt. The limit applies to a booking and not
    // to the stock, which ends at 1 + 100000 = 100001.
    for (const qint64 quantity : {qint64(1), qint64(100000)})
        repository().recordShopRestock(id, quantity, u" Lieferung "_s, openGate());
    EXPECT_EQ(repository().shopStock(id), 100001);
    // Both receipts have the same note and reason, so it does not matter which of them comes
    // first.
    EXPECT_EQ(movementsOf(id).first().note, u"Lieferung"_s);
    EXPECT_EQ(movementsOf(id).first().reason, StockMovementReasonValue::Restock);
}

TEST_F(ShopWrites, CorrectsToTheCountedStock)
{
    const QUuid id = createProduct(u"Shampoo"_s, u"7"_s);
    // The argument is the counted stock, not a difference. Counting 7 when 7 are booked leaves
    // nothing to correct, so no movement id comes back.
    EXPECT_EQ(repository().correctShopStock(id, 7, {}, openGate()), std::nullopt);
    // Puts the correction a minute after the opening balance, so that first() below returns the
    // correction.
    store.now = store.now.addSecs(60);
    const std::optional<QUuid> booked = repository().correctShopStock(id, 4, u"Inventur"_s, openGate());
    ASSERT_TRUE(booked);
    const ShopStockMovementRecord movement = movementsOf(id).first();
    EXPECT_EQ(movement.id, *booked);
    // Counted 4 minus booked 7 gives -3, and the negative sign goes with the reason
    // CorrectionMinus.
    EXPECT_EQ(movement.deltaQuantity, -3);
    EXPECT_EQ(movement.reason, StockMovementReasonValue::CorrectionMinus);
    EXPECT_EQ(repository().shopStock(id), 4);
}

TEST_F(ShopWrites, RefusesBadInputAndKeepsTheStoreAsItWas)
{
    const QUuid product = createProduct(u"Shampoo"_s);
    // Stock -2 after the sale below: counting 100000 would book 100002 pieces at once.
    repository().correctShopStock(product, 0, {}, openGate());
    addShopMovement(product, -1, u"sale"_s);
    ClientMO *anna = addClient(context(), u"Anna"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    VisitMO *annasVisit = addVisit(bello);
    ClientMO *bernd = addClient(context(), u"Bernd"_s);
    PetMO *rex = addPet(bernd, u"Rex"_s);
    VisitMO *berndsVisit = addVisit(rex);
    ClientMO *trashed = addClient(context(), u"Weg"_s);
    // Only the visit of this pet goes into the trash, and the pet belongs to Anna. A sale to her
    // with this visit therefore fails because of the trash and not because of ownership.
    PetMO *trashedPet = addPet(anna, u"Mia"_s);
    VisitMO *trashedVisit = addVisit(trashedPet);
    addTrashEntry(context(), TrashRootType::Client, *trashed->id());
    addTrashEntry(context(), TrashRootType::Visit, *trashedVisit->id());
    context().save();
    // Takes the stock from -1 to -2 and goes through, so a lack of stock does not block a sale.
    // The id is used again below for the draft that is stored already.
    const QUuid sold = repository().sellShop(saleDraft({{product, 1}}), openGate(), today());

    const auto invalid = [](const QString &sentence) { return CRMError::shopInvalid({sentence}); };
    // The product line is valid here, so a refusal must come from the client or the visit.
    const auto withClient = [&](const std::optional<QUuid> &client, const std::optional<QUuid> &visit) {
        ShopSaleDraft draft = saleDraft({{product, 1}});
        draft.clientID = client;
        draft.visitID = visit;
        return draft;
    };
    // A new draft that takes over the id of the sale just made. Selling it must be refused, or one
    // sale would be booked twice.
    const ShopSaleDraft stored = [&] {
        ShopSaleDraft draft = saleDraft({{product, 1}});
        draft.id = sold;
        return draft;
    }();
    struct Row
    {
        const char *what;
        std::function<void()> run;
        CRMError error;
    };
    // Expected for a count of 100000, which passes the range check and fails only on the
    // difference.
    const QString tooLarge =
        u"Die Abweichung zum Bestand ist zu groß (höchstens 100000). Es wurde nichts gebucht."_s;
    // The rows with numbers sit one step outside the limits: 0 and 100001 for a receipt, -1 and
    // 100001 for a count, 2001 characters for a note, 1000 pieces for a sale line.
    const Row rows[] = {
        {"restock 0", [&] { repository().recordShopRestock(product, 0, {}, openGate()); },
         invalid(u"Die Menge muss zwischen 1 und 100000 liegen."_s)},
        {"restock 100001", [&] { repository().recordShopRestock(product, 100001, {}, openGate()); },
         invalid(u"Die Menge muss zwischen 1 und 100000 liegen."_s)},
        {"restock note", [&] { repository().recordShopRestock(product, 1, QString(2001, u'n'), openGate()); },
         invalid(u"Die Notiz ist zu lang (höchstens 2000 Zeichen)."_s)},
        {"counted -1", [&] { repository().correctShopStock(product, -1, {}, openGate()); },
         invalid(u"Der gezählte Bestand muss eine ganze Zahl zwischen 0 und 100000 sein."_s)},
        {"counted 100001", [&] { repository().correctShopStock(product, 100001, {}, openGate()); },
         invalid(u"Der gezählte Bestand muss eine ganze Zahl zwischen 0 und 100000 sein."_s)},
        {"difference too large", [&] { repository().correctShopStock(product, 100000, {}, openGate()); },
         invalid(tooLarge)},
        {"correction of a missing product", [&] { repository().correctShopStock(QUuid::createUuid(), 1, {}, openGate()); },
         CRMError::notFound(SyncEntityType::ShopProduct)},
        {"restock of a missing product", [&] { repository().recordShopRestock(QUuid::createUuid(), 1, {}, openGate()); },
         CRMError::notFound(SyncEntityType::ShopProduct)},
        {"draft invalid", [&] { repository().sellShop(saleDraft({{product, 1000}}), openGate(), today()); },
         invalid(u"Die Menge muss zwischen 1 und 999 liegen."_s)},
        {"stored already", [&] { repository().sellShop(stored, openGate(), today()); },
         invalid(u"Dieser Verkauf wurde bereits gespeichert."_s)},
        {"missing client", [&] { repository().sellShop(withClient(QUuid::createUuid(), std::nullopt), openGate(), today()); },
         CRMError::notFound(SyncEntityType::Client)},
        {"missing visit", [&] { repository().sellShop(withClient(*anna->id(), QUuid::createUuid()), openGate(), today()); },
         CRMError::notFound(SyncEntityType::Visit)},
        {"other client's visit", [&] { repository().sellShop(withClient(*anna->id(), *berndsVisit->id()), openGate(), today()); },
         invalid(u"Der Besuch gehört nicht zu einem Tier dieses Kunden."_s)},
        {"client in the trash", [&] { repository().sellShop(withClient(*trashed->id(), std::nullopt), openGate(), today()); },
         CRMError::recordDeleted(SyncEntityType::Client)},
        {"visit in the trash", [&] { repository().sellShop(withClient(*anna->id(), *trashedVisit->id()), openGate(), today()); },
         CRMError::recordDeleted(SyncEntityType::Visit)},
        {"missing product", [&] { repository().sellShop(saleDraft({{QUuid::createUuid(), 1}}), openGate(), today()); },
         CRMError::notFound(SyncEntityType::ShopProduct)},
        {"missing sale", [&] { repository().voidShopSale(QUuid::createUuid(), {}, openGate()); },
         CRMError::notFound(SyncEntityType::ShopSale)},
    };
    for (const Row &row : rows) {
        // Adds the row's label to a failure message, since all rows run through the same call.
        SCOPED_TRACE(row.what);
        expectRefused(store, ShopStockMovementMO::entityName, row.run, row.error,
                      *row.error.germanDescription());
    }
    // Still the value from the setup, so no refused row has left a movement behind.
    EXPECT_EQ(repository().shopStock(product), -2);
    // The visit of Anna's own pet is accepted.
    EXPECT_NO_THROW(repository().sellShop(withClient(*anna->id(), *annasVisit->id()), openGate(), today()));
}

TEST_F(ShopWrites, SellsWithLinesMovementsAndOutboxEntriesInOrder)
{
    const QUuid shampoo = createProduct(u"Shampoo"_s, u"5"_s, u"1,20"_s);
    const QUuid comb = createProduct(u"Kamm"_s);
    const QUuid brush = createProduct(u"Bürste"_s);
    // Four entries exist by now: the shampoo with its opening movement, the comb and the brush.
    // They are cut off below so that only those of the sale remain.
    const qint64 before = savedMutations(context()).size();
    // Shampoo appears twice. The sale merges both entries into one line of 2 + 1 = 3, at the place
    // of the first.
    ShopSaleDraft draft = saleDraft({{shampoo, 2}, {comb, 1}, {brush, 3}, {shampoo, 1}});
    const QUuid sale = repository().sellShop(draft, openGate(), today());
    EXPECT_EQ(sale, draft.id);

    const QList<SavedMutation> mutations = savedMutations(context()).mid(before);
    // One sale, three lines and three movements make seven.
    ASSERT_EQ(mutations.size(), 7);
    // The sale comes first, then its lines, then the movements, so no entry precedes the sale it
    // belongs to.
    const SyncEntityType kinds[] = {SyncEntityType::ShopSale, SyncEntityType::ShopSaleLine,
                                    SyncEntityType::ShopSaleLine, SyncEntityType::ShopSaleLine,
                                    SyncEntityType::ShopStockMovement, SyncEntityType::ShopStockMovement,
                                    SyncEntityType::ShopStockMovement};
    for (qsizetype i = 0; i < mutations.size(); ++i)
        EXPECT_EQ(mutations[i].payload.entityType(), kinds[i]) << i;

    const ShopSaleDetail detail = *repository().shopSale(sale);
    // 3 + 1 + 3 = 7 pieces for 1400 cents, which is 200 cents a piece.
    EXPECT_EQ(detail.sale.totalCents, 1400);
    EXPECT_EQ(detail.sale.lineCount, 3);
    EXPECT_EQ(detail.itemsText(), u"3 × Shampoo, 1 × Kamm, 3 × Bürste"_s);
    // The line keeps its own copy of the purchase price, "1,20" as 120 cents.
    EXPECT_EQ(detail.lines[0].purchasePriceCentsSnapshot, 120);
    EXPECT_EQ(detail.lines[2].sortIndex, 2);
    EXPECT_EQ(detail.transferState(), ShopTransferState::Complete);
    // 5 in stock minus the merged 3.
    EXPECT_EQ(repository().shopStock(shampoo), 2);
    EXPECT_EQ(movementsOf(comb).first().id,
              expectedMovementID(u"sale|"_s + upperID(sale) + u'|' + upperID(comb)));

    // Renaming the product later leaves the line as sold.
    ShopProductDraft renamed = productDraft(u"Shampoo mild"_s);
    // The baseline is read from the store in the same call, so the rename has nothing to conflict
    // with.
    repository().updateShopProduct(shampoo, renamed, ShopProductDraft(*repository().shopProduct(shampoo)), openGate());
    EXPECT_EQ(repository().shopSale(sale)->lines[0].productNameSnapshot, u"Shampoo"_s);
}

TEST_F(ShopWrites, VoidsWithOneReturnMovementPerProduct)
{
    const QUuid product = createProduct(u"Shampoo"_s);
    // Two lines of one product, as another device may have stored them.
    ShopSaleMO *sale = addShopSale(2);
    addShopLine(*sale, product, 2, 0);
    addShopLine(*sale, product, 3, 1);
    // One movement of -5 covers both lines, 2 + 3.
    addShopMovement(product, -5, u"sale"_s, *sale->id());
    context().save();
    const QUuid id = *sale->id();

    repository().voidShopSale(id, u" Retoure "_s, openGate());
    const ShopSaleDetail detail = *repository().shopSale(id);
    EXPECT_EQ(detail.sale.status, ShopSaleStatusValue::Voided);
    EXPECT_EQ(detail.sale.voidNote, u"Retoure"_s);
    // These are the sale's own movement and a single return of +5. A return for each line would
    // make three.
    EXPECT_EQ(detail.movements.size(), 2);
    EXPECT_EQ(repository().shopStock(product), 0);
    const QList<SavedMutation> mutations = savedMutations(context());
    // The change to the sale is queued first and the return movement last.
    EXPECT_EQ(mutations[mutations.size() - 2].changedFields, ShopFieldNames::saleVoid());
    // The hashed name holds the sale and the product but no line. Separate returns for the two
    // lines would get the same id, so they have to be added up into one.
    EXPECT_EQ(mutations.last().payload.entityID(),
              expectedMovementID(u"saleVoid|"_s + upperID(id) + u'|' + upperID(product)));
    EXPECT_EQ(detail.statusDisplay().text, u"Storniert"_s);
}

TEST_F(ShopWrites, RefusesAStornoItCannotBook)
{
    const QUuid product = createProduct(u"Shampoo"_s);
    ShopSaleMO *voided = addShopSale(0, u"voided"_s);
    // A status other than the known ones is refused with the same sentence as a voided sale.
    ShopSaleMO *unknown = addShopSale(0, u"parked"_s);
    // Claims two lines but has only one. Voiding it now would return only part of what was sold.
    ShopSaleMO *incomplete = addShopSale(2);
    addShopLine(*incomplete, product, 1, 0);
    // Complete and not marked as voided, yet its return is already booked. That movement alone
    // must be enough to refuse, or the stock would go up twice.
    ShopSaleMO *returned = addShopSale(1);
    addShopLine(*returned, product, 1, 0);
    addShopMovement(product, -1, u"sale"_s, *returned->id());
    addShopMovement(product, 1, u"saleVoid"_s, *returned->id());
    context().save();
    const std::pair<QUuid, QString> rows[] = {
        {*voided->id(), u"Dieser Verkauf ist bereits storniert."_s},
        {*unknown->id(), u"Dieser Verkauf ist bereits storniert."_s},
        {*incomplete->id(), u"Der Verkauf ist noch nicht vollständig übertragen – Storno ist erst danach möglich."_s},
        {*returned->id(), u"Für diesen Verkauf gibt es bereits eine Rückbuchung."_s},
    };
    // The lambda captures a structured binding by reference, which the language allows from C++20
    // on.
    for (const auto &[id, sentence] : rows)
        expectRefused(store, ShopStockMovementMO::entityName,
                      [&] { repository().voidShopSale(id, {}, openGate()); },
                      CRMError::shopInvalid({sentence}), shopInvalidText(sentence));
}
