/*
 * Exercises the shop rows (products, sales, sale lines, stock movements) at two points: when a
 * context saves changes to rows already stored, and when rows are turned into records and payloads
 * or compared with payloads. The add helpers fill rows with fixed sample values that later
 * expectations repeat as literals, so a changed sample value has to be changed there too.
 * ShopIntegrity saves its rows in the constructor and then applies one table case per test.
 * ShopMapping works on rows in an in-memory context that are never saved, so the save-time checks
 * play no part there.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "base/app/AppIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/ShopIntegrityError.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives a new row the values the helpers share: a random id, two instants 60 apart and local
// version 1. The server revision stays unset, so tests that expect one set it themselves. The
// context hands out the row, and nothing here deletes it.
template <typename T>
T *stamped(StoreContext &context, const QString &entity)
{
    T *row = context.insert<T>(entity);
    row->setId(QUuid::createUuid());
    row->setCreatedAt(testInstant());
    row->setUpdatedAt(testInstant(60));
    row->setLocalVersion(1);
    return row;
}

// Brand, purchase price and minimum stock are left unset on purpose of the tests: the record test
// expects the purchase price to read as nullopt.
ShopProductMO *addProduct(StoreContext &context, const QString &name)
{
    auto *product = stamped<ShopProductMO>(context, ShopProductMO::entityName);
    product->setName(name);
    product->setSalePriceCents(1290);
    product->setIsActive(true);
    return product;
}

// The total of 2580 and the line count of 1 agree with the single line addLine builds, 2 x 1290.
// The client id is random and no client row is inserted for it. Status and payment method are
// written as raw texts, the form in which the row stores them.
ShopSaleMO *addSale(StoreContext &context)
{
    auto *sale = stamped<ShopSaleMO>(context, ShopSaleMO::entityName);
    sale->setSaleDate(u"2026-03-01"_s);
    sale->setStatus(u"completed"_s);
    sale->setPaymentMethod(u"card"_s);
    sale->setClientID(QUuid::createUuid());
    sale->setTotalCents(2580);
    sale->setLineCount(1);
    sale->setNote(u"Stammkundin"_s);
    return sale;
}

// Takes its context from the sale, so both rows must come from the same context. The ids and the
// product name are optionals dereferenced without a check, so sale and product need them before
// this call. The name is copied, which is why later tests can expect "Shampoo" on the line itself.
ShopSaleLineMO *addLine(ShopSaleMO *sale, ShopProductMO *product)
{
    auto *line = stamped<ShopSaleLineMO>(sale->context(), ShopSaleLineMO::entityName);
    line->setSaleID(*sale->id());
    line->setProductID(*product->id());
    line->setProductNameSnapshot(*product->name());
    line->setQuantity(2);
    line->setUnitPriceCents(1290);
    line->setLineTotalCents(2580);
    line->setPurchasePriceCentsSnapshot(700);
    return line;
}

// The delta is signed: -2 takes two pieces out for a sale, 12 brings a dozen in as a restock. The
// sale id stays unset; a caller that wants the link sets it afterwards.
ShopStockMovementMO *addMovement(ShopProductMO *product, const QString &reason, qint64 delta)
{
    auto *movement = stamped<ShopStockMovementMO>(product->context(), ShopStockMovementMO::entityName);
    movement->setProductID(*product->id());
    movement->setOccurredAt(testInstant(10));
    movement->setReason(reason);
    movement->setDeltaQuantity(delta);
    return movement;
}

// Plain pointers to the rows the fixture has already saved, handed to the table cases so that they
// can be defined outside the fixture class. The rows belong to the context.
struct SavedShop
{
    ShopProductMO *product = nullptr;
    ShopSaleMO *sale = nullptr;
    ShopSaleLineMO *line = nullptr;
    ShopStockMovementMO *movement = nullptr;
};

struct ShopEntitiesIntegrityCase
{
    const char *name;
    // Runs between the fixture's save and the save under test. The context is passed for cases
    // that insert rows of their own.
    std::function<void(StoreContext &, const SavedShop &)> change;
    int code = 0; // 0 when the change saves
};

// The expected code depends on the kind of row, not on the attribute: 1 for a sale, 2 for a line,
// 3 for a movement, 4 for a product whose id changed. A case without a code must save.
const ShopEntitiesIntegrityCase shopEntitiesIntegrityCases[] = {
    {"SaleStorno",
     [](StoreContext &, const SavedShop &shop) {
         // Voiding is the change a saved sale still allows: status, void time and void note may
         // move together with the bookkeeping values, while total, client, day, payment method and
         // note are refused with code 1 in the cases below.
         shop.sale->setStatus(u"voided"_s);
         shop.sale->setVoidedAt(testInstant(900));
         shop.sale->setVoidNote(u"Falsch gebucht"_s);
         shop.sale->setUpdatedAt(testInstant(900));
         shop.sale->setLocalVersion(2);
         shop.sale->setServerRevision(5);
     }},
    {"SaleNote", [](StoreContext &, const SavedShop &shop) { shop.sale->setNote(std::nullopt); }, 1},
    {"SaleTotal", [](StoreContext &, const SavedShop &shop) { shop.sale->setTotalCents(1); }, 1},
    {"SaleClient", [](StoreContext &, const SavedShop &shop) { shop.sale->setClientID(QUuid::createUuid()); }, 1},
    {"SaleDay", [](StoreContext &, const SavedShop &shop) { shop.sale->setSaleDate(u"2026-03-02"_s); }, 1},
    {"SalePaymentMethod", [](StoreContext &, const SavedShop &shop) { shop.sale->setPaymentMethod(u"cash"_s); }, 1},
    {"SaleDemoFlag", [](StoreContext &, const SavedShop &shop) { shop.sale->setIsDemoRecord(true); }, 1},
    {"SaleCreatedAt", [](StoreContext &, const SavedShop &shop) { shop.sale->setCreatedAt(testInstant(1)); }, 1},
    {"SaleTotalChangedAndBack",
     [](StoreContext &, const SavedShop &shop) {
         // The total goes 2580, 1, 2580 before the save. The save must succeed, so what counts is
         // the value at save time compared with the stored one, not the fact that a setter ran.
         shop.sale->setTotalCents(1);
         shop.sale->setTotalCents(2580);
     }},
    {"ProductEverythingButId",
     [](StoreContext &, const SavedShop &shop) {
         // A product has no frozen price or name, because lines carry their own snapshot of both.
         // The next case shows that its id is still fixed.
         shop.product->setName(u"Shampoo mild"_s);
         shop.product->setBrand(u"Fellfein"_s);
         shop.product->setSalePriceCents(1490);
         shop.product->setPurchasePriceCents(800);
         shop.product->setMinimumStock(3);
         shop.product->setIsActive(false);
         shop.product->setNote(u"ausgelaufen"_s);
         shop.product->setIsDemoRecord(true);
     }},
    {"ProductId", [](StoreContext &, const SavedShop &shop) { shop.product->setId(QUuid::createUuid()); }, 4},
    {"LineSortIndex", [](StoreContext &, const SavedShop &shop) { shop.line->setSortIndex(1); }, 2},
    {"LineQuantity", [](StoreContext &, const SavedShop &shop) { shop.line->setQuantity(3); }, 2},
    {"LinePurchasePriceCleared",
     [](StoreContext &, const SavedShop &shop) { shop.line->setPurchasePriceCentsSnapshot(std::nullopt); }, 2},
    {"LineBookkeeping",
     [](StoreContext &, const SavedShop &shop) {
         // Bookkeeping has to stay writable on a line whose quantity, sort index and prices are
         // fixed; otherwise a server revision could not be recorded after the first save.
         shop.line->setLocalVersion(2);
         shop.line->setUpdatedAt(testInstant(900));
         shop.line->setServerRevision(6);
     }},
    {"MovementTimeAndNote",
     [](StoreContext &, const SavedShop &shop) {
         // A movement is looser than a sale here: its creation time and demo flag may change,
         // while the same two attributes on a sale give code 1.
         shop.movement->setOccurredAt(testInstant(20));
         shop.movement->setNote(u"Lieferschein 17"_s);
         shop.movement->setIsDemoRecord(true);
         shop.movement->setCreatedAt(testInstant(2));
     }},
    {"MovementDelta", [](StoreContext &, const SavedShop &shop) { shop.movement->setDeltaQuantity(-3); }, 3},
    {"MovementReason", [](StoreContext &, const SavedShop &shop) { shop.movement->setReason(u"restock"_s); }, 3},
    {"MovementProduct",
     [](StoreContext &, const SavedShop &shop) { shop.movement->setProductID(QUuid::createUuid()); }, 3},
    {"MovementSale", [](StoreContext &, const SavedShop &shop) { shop.movement->setSaleID(std::nullopt); }, 3},
    {"NewRowsChangeFreelyBeforeTheirFirstSave",
     [](StoreContext &context, const SavedShop &shop) {
         // These rows have never been saved, so there is no stored value to hold them to. The sale
         // ends at 99 with a line of 2580, and the delta goes from -1 to -2; both pass, which also
         // shows that the save does not compare a sale's total with its lines.
         ShopSaleMO *sale = addSale(context);
         sale->setTotalCents(99);
         ShopSaleLineMO *line = addLine(sale, shop.product);
         line->setSortIndex(7);
         addMovement(shop.product, u"sale"_s, -1)->setDeltaQuantity(-2);
     }},
};

// Runs one table case per test against freshly saved rows. GoogleTest builds a new fixture for
// each case, so a change from one case cannot reach the next.
class ShopIntegrity : public testing::TestWithParam<ShopEntitiesIntegrityCase>
{
protected:
    ShopIntegrity() : context(store.open())
    {
        shop.product = addProduct(*context, u"Shampoo"_s);
        shop.sale = addSale(*context);
        shop.line = addLine(shop.sale, shop.product);
        shop.movement = addMovement(shop.product, u"sale"_s, -2);
        // Gives the movement a stored sale id, so that clearing it in the MovementSale case is a
        // real change from a value to none.
        shop.movement->setSaleID(*shop.sale->id());
        brush = addProduct(*context, u"Bürste"_s);
        // Without this save the rows would still be new, and new rows may change freely, so the
        // cases that expect an error would not get one.
        context->save();
    }

    // Must be declared before the context: members are built in this order, and the context is
    // opened from the store. On destruction the context goes first.
    ModelStore store;
    std::unique_ptr<StoreContext> context;
    SavedShop shop;
    // A second product outside SavedShop, so no case touches it and its rename can serve as a
    // witness for the whole save.
    ShopProductMO *brush = nullptr;
};

TEST_P(ShopIntegrity, FixedAttributesAreCheckedAtSave)
{
    const ShopEntitiesIntegrityCase &row = GetParam();
    // Every commit also renames the brush, which must be stored only when the save goes through.
    brush->setName(u"Bürste weich"_s);
    // Applied after the rename, so a refused change and a permitted one wait in the same save.
    row.change(*context, shop);
    const auto renamed = Condition::equals(u"name"_s, u"Bürste weich"_s);

    if (row.code == 0) {
        EXPECT_TRUE(context->save());
        EXPECT_EQ(store.savedCount(ShopProductMO::entityName, renamed), 1);
        return;
    }
    // thrownBy runs the save and hands back the error as an optional, empty if none of that type
    // was thrown. The assertion after it stops the test before the optional is dereferenced.
    const auto error = thrownBy<ShopIntegrityError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AppIdentity::errorDomain(ShopIntegrityError::domainSuffix));
    // Repeats the domain as a literal, because the comparison above would still hold if the prefix
    // or the suffix changed on both sides.
    EXPECT_EQ(error->domain(), u"de.tandor.crm.ShopIntegrity"_s);
    EXPECT_EQ(error->code(), row.code);
    EXPECT_FALSE(error->germanDescription());
    // The rename is allowed on its own, so a count of 0 shows that a refused row holds back the
    // other changes of the same save as well.
    EXPECT_EQ(store.savedCount(ShopProductMO::entityName, renamed), 0);
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique within the
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ShopIntegrity, testing::ValuesIn(shopEntitiesIntegrityCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The members are public because the corrupt-row table further down reaches them from plain
// lambdas through a ShopMapping reference. Their order matters: each initializer uses members
// declared above it, starting with the context.
class ShopMapping : public testing::Test
{
public:
    std::unique_ptr<StoreContext> context = openInMemoryStore();
    ShopProductMO *product = addProduct(*context, u"Shampoo"_s);
    ShopSaleMO *sale = addSale(*context);
    ShopSaleLineMO *line = addLine(sale, product);
    ShopStockMovementMO *movement = addMovement(product, u"restock"_s, 12);
};

// Follows one product from row to record, from row to payload, and back from a changed payload
// through apply.
TEST_F(ShopMapping, ProductRecordPayloadAndApply)
{
    product->setMinimumStock(2);
    product->setServerRevision(4);
    const ShopProductRecord record = product->makeRecord();
    EXPECT_EQ(record.name, u"Shampoo"_s);
    EXPECT_EQ(record.salePriceCents, 1290);
    EXPECT_EQ(record.purchasePriceCents, std::nullopt);
    EXPECT_EQ(record.minimumStock, 2);
    EXPECT_TRUE(record.isActive);
    // Created and updated instants, local version 1 from the helper, and the server revision 4 set
    // above.
    EXPECT_EQ(record.sync, (SyncMetadata{testInstant(), testInstant(60), 1, 4}));

    ShopProductPayloadV6 payload = product->makePayload();
    EXPECT_EQ(payload.id, record.id);
    EXPECT_EQ(payload.minimumStock, 2);
    EXPECT_EQ(payload.createdAt, testInstant());

    // The payload now differs in values that apply takes over and in three it must leave alone:
    // id, demo flag and local version.
    payload.id = QUuid::createUuid();
    payload.name = u"Shampoo mild"_s;
    payload.brand = u"Fellfein"_s;
    payload.minimumStock = std::nullopt;
    payload.isActive = false;
    payload.isDemoRecord = true;
    payload.localVersion = 9;
    product->apply(payload);
    EXPECT_EQ(product->id(), record.id);
    EXPECT_EQ(product->name(), u"Shampoo mild"_s);
    EXPECT_EQ(product->brand(), u"Fellfein"_s);
    // The minimum stock was 2 and the payload has none, so apply clears a value instead of
    // treating an absent one as "keep".
    EXPECT_EQ(product->minimumStock(), std::nullopt);
    EXPECT_FALSE(product->isActive());
    EXPECT_FALSE(product->isDemoRecord());
    EXPECT_EQ(product->localVersion(), 1);
}

// Texts outside the known values must survive: the record keeps them as unrecognized values with
// their text, and the payload passes them on letter for letter instead of failing or falling back
// to a default.
TEST_F(ShopMapping, SaleTextsStayAsStored)
{
    sale->setStatus(u"refunded"_s);
    sale->setPaymentMethod(u"voucher"_s);
    const ShopSaleRecord record = sale->makeRecord();
    EXPECT_EQ(record.saleDate, CalendarDate::fromYearMonthDay(2026, 3, 1));
    EXPECT_EQ(record.status, ShopSaleStatus::fromRawValue(u"refunded"_s));
    EXPECT_FALSE(record.status.isRecognized());
    EXPECT_EQ(record.paymentMethod.unrecognizedText(), u"voucher"_s);
    EXPECT_EQ(record.totalCents, 2580);
    const ShopSalePayloadV6 payload = sale->makePayload();
    EXPECT_EQ(payload.status, u"refunded"_s);
    EXPECT_EQ(payload.paymentMethod, u"voucher"_s);
    EXPECT_EQ(payload.note, u"Stammkundin"_s);

    // A day that is no day reads as none but travels unchanged; a missing one blocks the payload.
    sale->setSaleDate(u"2026-02-30"_s);
    EXPECT_EQ(sale->makeRecord().saleDate, std::nullopt);
    EXPECT_EQ(sale->makePayload().saleDate, u"2026-02-30"_s);
    // Empties the attribute through the generic setter. The record tolerates a missing day, but
    // the payload needs the text and throws the corrupt-record error for a sale.
    sale->setValue(ShopSaleMO::SaleDate, {});
    EXPECT_EQ(sale->makeRecord().saleDate, std::nullopt);
    EXPECT_EQ(thrownBy<CRMError>([&] { sale->makePayload(); }), CRMError::corruptRecord(SyncEntityType::ShopSale));
}

// applyStorno copies the status, void time and void note from the payload. The total of 1 and the
// missing note are planted to show that it ignores the rest: the row keeps 2580 and its own note.
TEST_F(ShopMapping, SaleStornoFromAServerSnapshot)
{
    ShopSalePayloadV6 payload = sale->makePayload();
    payload.status = u"voided"_s;
    payload.voidedAt = testInstant(900);
    payload.voidNote = u"Retoure"_s;
    payload.totalCents = 1;
    payload.note = std::nullopt;
    sale->applyStorno(payload);
    EXPECT_EQ(sale->makeRecord().status, ShopSaleStatusValue::Voided);
    EXPECT_EQ(sale->voidedAt(), testInstant(900));
    EXPECT_EQ(sale->voidNote(), u"Retoure"_s);
    EXPECT_EQ(sale->totalCents(), 2580);
    EXPECT_EQ(sale->note(), u"Stammkundin"_s);

    // A second snapshot without time and note must clear both again, so absent values are copied
    // and not skipped.
    payload.voidedAt = std::nullopt;
    payload.voidNote = std::nullopt;
    sale->applyStorno(payload);
    EXPECT_EQ(sale->voidedAt(), std::nullopt);
    EXPECT_EQ(sale->voidNote(), std::nullopt);
}

TEST_F(ShopMapping, LineAndMovementRecords)
{
    line->setIsDemoRecord(true);
    const ShopSaleLineRecord lineRecord = line->makeRecord();
    EXPECT_EQ(lineRecord.saleID, *sale->id());
    EXPECT_EQ(lineRecord.productNameSnapshot, u"Shampoo"_s);
    EXPECT_EQ(lineRecord.purchasePriceCentsSnapshot, 700);
    // The demo flag was set on the row after creation; payloads are built from the row's current
    // values on each call.
    EXPECT_TRUE(line->makePayload().isDemoRecord);
    EXPECT_EQ(line->makePayload().lineTotalCents, 2580);

    // "gift" is no known reason, so the record offers it as unrecognized text, whereas "restock"
    // further down maps to its enum value.
    movement->setReason(u"gift"_s);
    const ShopStockMovementRecord movementRecord = movement->makeRecord();
    EXPECT_EQ(movementRecord.occurredAt, testInstant(10));
    EXPECT_EQ(movementRecord.reason.unrecognizedText(), u"gift"_s);
    EXPECT_EQ(movementRecord.deltaQuantity, 12);
    EXPECT_EQ(movement->makePayload().reason, u"gift"_s);
    movement->setReason(u"restock"_s);
    EXPECT_EQ(movement->makeRecord().reason, StockMovementReasonValue::Restock);
}

// How a server snapshot compares with the row: each case changes a copy of the row's payload.
TEST_F(ShopMapping, SaleFixedFieldsComparison)
{
    // The unchanged payload must match first; otherwise the mismatches expected below would prove
    // nothing.
    const ShopSalePayloadV6 same = sale->makePayload();
    EXPECT_TRUE(sale->hasSameFixedFields(same));

    struct Row { const char *name; std::function<void(ShopSalePayloadV6 &)> change; bool same; };
    // The first case changes several values at once and still matches, so none of them takes part
    // in the comparison. The others change one value each. "Card" against the stored "card" counts
    // as different, so payment texts are compared with regard to case.
    const Row rows[] = {
        {"storno and bookkeeping",
         [](auto &p) {
             p.status = u"voided"_s;
             p.voidNote = u"Retoure"_s;
             p.localVersion = 7;
             p.isDemoRecord = true;
         },
         true},
        {"day", [](auto &p) { p.saleDate = u"2026-03-02"_s; }, false},
        {"payment", [](auto &p) { p.paymentMethod = u"Card"_s; }, false},
        {"visit", [](auto &p) { p.visitID = QUuid::createUuid(); }, false},
        {"client absent", [](auto &p) { p.clientID = std::nullopt; }, false},
        {"line count", [](auto &p) { p.lineCount = 2; }, false},
        {"note absent", [](auto &p) { p.note = std::nullopt; }, false},
    };
    for (const Row &row : rows) {
        // Starts again from the unchanged payload, so that a mismatch from one case does not carry
        // over into the next.
        ShopSalePayloadV6 payload = same;
        row.change(payload);
        EXPECT_EQ(sale->hasSameFixedFields(payload), row.same) << row.name;
    }

    // Canonically equal notes match; an empty stored note differs from an absent one.
    sale->setNote(u"Gr\u00fc\u00df"_s);
    ShopSalePayloadV6 decomposed = sale->makePayload();
    // Spells the umlaut as u followed by a combining diaeresis, while the row holds the single
    // character. The code points differ, so a plain string comparison would report a mismatch.
    decomposed.note = u"Gru\u0308\u00df"_s;
    EXPECT_TRUE(sale->hasSameFixedFields(decomposed));
    sale->setNote(QString());
    decomposed.note = std::nullopt;
    EXPECT_FALSE(sale->hasSameFixedFields(decomposed));
}

// The demo flag and the update time do not count for a line match, but the sort index does. For a
// movement, time and note do not count, while sale id and reason do.
TEST_F(ShopMapping, LineMatchesAndMovementIdentity)
{
    ShopSaleLinePayloadV6 linePayload = line->makePayload();
    linePayload.isDemoRecord = true;
    linePayload.updatedAt = testInstant(999);
    EXPECT_TRUE(line->matches(linePayload));
    linePayload.sortIndex = 1;
    EXPECT_FALSE(line->matches(linePayload));
    line->setPurchasePriceCentsSnapshot(std::nullopt);
    // Taken anew from the row, because the old payload still has sort index 1 and would fail for
    // that reason alone. Two absent purchase prices match; absent against 700 does not.
    linePayload = line->makePayload();
    EXPECT_TRUE(line->matches(linePayload));
    linePayload.purchasePriceCentsSnapshot = 700;
    EXPECT_FALSE(line->matches(linePayload));

    ShopStockMovementPayloadV6 movementPayload = movement->makePayload();
    movementPayload.occurredAt = testInstant(500);
    movementPayload.note = u"später erfasst"_s;
    EXPECT_TRUE(movement->hasSameIdentity(movementPayload));
    movementPayload.saleID = QUuid::createUuid();
    EXPECT_FALSE(movement->hasSameIdentity(movementPayload));
    // Resets the sale id changed above, so that the reason alone decides the next result.
    movementPayload = movement->makePayload();
    movementPayload.reason = u"correctionPlus"_s;
    EXPECT_FALSE(movement->hasSameIdentity(movementPayload));
}

// A row without a value its mapping needs is refused as corrupt of its kind.
struct ShopEntitiesCorruptCase
{
    const char *name;
    // Does both steps, because the cases differ in which conversion they call after emptying the
    // value. The conversion must come last, as it is expected to throw.
    std::function<void(ShopMapping &)> damageAndConvert;
    SyncEntityType kind;
};

// Joins the mapping fixture with a parameter, so the test can pass itself to the case as a
// ShopMapping.
class CorruptShopRows : public ShopMapping, public testing::WithParamInterface<ShopEntitiesCorruptCase>
{
};

// Each case empties one attribute and calls one conversion, so a row here says nothing about how
// the other conversion treats the same gap.
const ShopEntitiesCorruptCase shopEntitiesCorruptCases[] = {
    {"ProductWithoutName",
     [](ShopMapping &f) { f.product->setValue(ShopProductMO::Name, {}); f.product->makePayload(); },
     SyncEntityType::ShopProduct},
    {"ProductWithoutUpdatedAt",
     [](ShopMapping &f) { f.product->setValue(ShopProductMO::UpdatedAt, {}); f.product->makeRecord(); },
     SyncEntityType::ShopProduct},
    {"SaleWithoutStatus",
     [](ShopMapping &f) { f.sale->setValue(ShopSaleMO::Status, {}); f.sale->makeRecord(); },
     SyncEntityType::ShopSale},
    {"SaleWithoutPaymentMethod",
     [](ShopMapping &f) { f.sale->setValue(ShopSaleMO::PaymentMethodText, {}); f.sale->makePayload(); },
     SyncEntityType::ShopSale},
    {"SaleWithoutCreatedAt",
     [](ShopMapping &f) { f.sale->setValue(ShopSaleMO::CreatedAt, {}); f.sale->makePayload(); },
     SyncEntityType::ShopSale},
    {"LineWithoutProductName",
     [](ShopMapping &f) { f.line->setValue(ShopSaleLineMO::ProductNameSnapshot, {}); f.line->makeRecord(); },
     SyncEntityType::ShopSaleLine},
    {"LineWithoutSale",
     [](ShopMapping &f) { f.line->setValue(ShopSaleLineMO::SaleID, {}); f.line->makePayload(); },
     SyncEntityType::ShopSaleLine},
    {"MovementWithoutTime",
     [](ShopMapping &f) { f.movement->setValue(ShopStockMovementMO::OccurredAt, {}); f.movement->makeRecord(); },
     SyncEntityType::ShopStockMovement},
    {"MovementWithoutReason",
     [](ShopMapping &f) { f.movement->setValue(ShopStockMovementMO::Reason, {}); f.movement->makePayload(); },
     SyncEntityType::ShopStockMovement},
};

TEST_P(CorruptShopRows, AreRefusedWithTheirKind)
{
    const auto error = thrownBy<CRMError>([&] { GetParam().damageAndConvert(*this); });
    // Compares the optional directly with the expected error, so a conversion that throws nothing
    // fails here too, as does an error naming another kind.
    EXPECT_EQ(error, CRMError::corruptRecord(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Rows, CorruptShopRows, testing::ValuesIn(shopEntitiesCorruptCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
