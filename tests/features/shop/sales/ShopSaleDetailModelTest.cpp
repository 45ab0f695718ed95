/*
 * Checks what the sale detail model shows and offers for a sale that is complete, missing, voided,
 * still arriving or unreadable. The tests change the public fields of an in-memory port and then
 * call reload() or performVoid(), so the model's answers can be compared with what the port held
 * or threw at that moment. Refusals are compared with the text that UserFacingMessage makes of the
 * same exception.
 */
#include "features/shop/sales/ShopSaleDetailModel.h"

#include "FakeShopSalesPort.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The port stores a copy of sale. A test may edit port.stored and still use sale as the untouched
// expected value, with the same id for the lookup.
class ShopSaleDetailModelTest : public ::testing::Test
{
protected:
    ShopSaleDetailModelTest()
    {
        sale = FakeShopSalesPort::facts(u"Shampoo"_s, 1250, CalendarDate::fromYearMonthDay(2026, 3, 1));
        port.stored = {sale};
    }

    FakeShopSalesPort port;
    ShopSaleFacts sale;
};

// The sale first points to ids that peopleData does not know: the client falls back to a
// placeholder name, the visit to no label at all. Once both ids have entries, a second reload
// picks them up.
TEST_F(ShopSaleDetailModelTest, NamesTheClientAndVisitFromTheDataset)
{
    const QUuid trashed = QUuid::createUuid();
    const QUuid visit = QUuid::createUuid();
    port.stored.first().sale.clientID = trashed;
    port.stored.first().sale.visitID = visit;
    ShopSaleDetailModel model(port, sale.sale.id);
    model.reload();
    EXPECT_EQ(model.title(), u"Verkauf vom 01.03.2026"_s);
    EXPECT_EQ(model.clientName(), u"Ohne Namen"_s);
    EXPECT_FALSE(model.visitLabel().has_value());

    port.peopleData.clientNames.insert(trashed, u"Anna Berg"_s);
    port.peopleData.visitLabels.insert(visit, u"Ohne Datum · Bello"_s);
    model.reload();
    EXPECT_EQ(model.clientName(), u"Anna Berg"_s);
    EXPECT_EQ(model.visitLabel(), u"Ohne Datum · Bello"_s);
}

// Separates two cases: a random id makes the port return an empty result, which means not found,
// while a thrown error is a failed read. The failed read must report its text, keep the sale
// loaded before and not claim that the sale is missing.
TEST_F(ShopSaleDetailModelTest, AMissingSaleSaysSoAndAFailedReadKeepsWhatWasShown)
{
    ShopSaleDetailModel missing(port, QUuid::createUuid());
    missing.reload();
    EXPECT_TRUE(missing.showsNotFound());
    EXPECT_EQ(missing.title(), u"Verkauf"_s);

    ShopSaleDetailModel model(port, sale.sale.id);
    model.reload();
    port.saleError = std::make_exception_ptr(CRMError::storeClosed());
    model.reload();
    EXPECT_EQ(model.loadError(), UserFacingMessage::text(port.saleError));
    EXPECT_EQ(model.detail(), sale);
    EXPECT_FALSE(model.showsNotFound());
}

TEST_F(ShopSaleDetailModelTest, OffersTheStornoOnlyForACompleteCompletedSale)
{
    // The incomplete and the booked-back sale both have canVoid off. The transfer state sets them
    // apart and decides which hint appears.
    ShopSaleFacts partial = sale;
    partial.canVoid = false;
    partial.transfer = ShopSaleFacts::Transfer::Incomplete;
    partial.sale.lineCount = 3;
    ShopSaleFacts bookedBack = sale;
    bookedBack.canVoid = false;
    const struct
    {
        const char *what;
        ShopSaleFacts facts;
        ShopSaleDetailModel::VoidOffer offer;
    } rows[] = {
        {"complete", sale, ShopSaleDetailModel::VoidOffer::Button},
        {"voided", FakeShopSalesPort::voided(sale), ShopSaleDetailModel::VoidOffer::Nothing},
        {"incomplete", partial, ShopSaleDetailModel::VoidOffer::TransferHint},
        {"booked back", bookedBack, ShopSaleDetailModel::VoidOffer::NotPossibleHint},
    };
    // Each variant is copied from sale and keeps its id, so the lookup by sale.sale.id finds it. A
    // new model per row keeps state from one row out of the next.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        port.stored = {row.facts};
        ShopSaleDetailModel model(port, sale.sale.id);
        model.reload();
        EXPECT_EQ(model.voidOffer(), row.offer);
    }
    EXPECT_EQ(ShopSaleDetailModel::voidOfferText(ShopSaleDetailModel::VoidOffer::TransferHint),
              u"Der Verkauf wird noch übertragen – Storno ist erst möglich, wenn alle Positionen auf "
              "diesem Gerät angekommen sind."_s);
    port.stored = {partial};
    ShopSaleDetailModel model(port, sale.sale.id);
    model.reload();
    // The partial sale announces 3 lines through lineCount but carries just the one built by
    // facts(), hence 1 of 3.
    EXPECT_EQ(model.arrivalHint(), u"1 von 3 Positionen angekommen – wird übertragen …"_s);
}

// One model goes through all refusals in turn, so dismissError() has to clear the message before
// the next row. The error is planted in voidError, which is thrown before the port records
// anything.
TEST_F(ShopSaleDetailModelTest, ARefusedStornoShowsTheReasonAndChangesNothing)
{
    const struct
    {
        const char *what;
        std::exception_ptr error;
    } rows[] = {
        {"missing sale", std::make_exception_ptr(CRMError::notFound(SyncEntityType::ShopSale))},
        {"already voided", std::make_exception_ptr(CRMError::shopInvalid({u"Dieser Verkauf ist bereits storniert."_s}))},
        {"incomplete",
         std::make_exception_ptr(CRMError::shopInvalid(
             {u"Der Verkauf ist noch nicht vollständig übertragen – Storno ist erst danach möglich."_s}))},
        {"booked back",
         std::make_exception_ptr(CRMError::shopInvalid({u"Für diesen Verkauf gibt es bereits eine Rückbuchung."_s}))},
        {"gate closed", std::make_exception_ptr(CRMError::plain(CRMError::Kind::ShopNotEnabled))},
    };
    ShopSaleDetailModel model(port, sale.sale.id);
    model.reload();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        port.voidError = row.error;
        EXPECT_FALSE(model.performVoid(u"falsch gebucht"_s));
        EXPECT_EQ(model.errorMessage(), UserFacingMessage::text(row.error));
        EXPECT_EQ(model.detail(), sale);
        model.dismissError();
        EXPECT_FALSE(model.errorMessage().has_value());
    }
    // With the error gone the same model can void. The note of two blanks must reach the port
    // unchanged, so the model does not trim it. Exactly one entry in voids also proves that the
    // refused attempts above recorded nothing.
    port.voidError = {};
    EXPECT_TRUE(model.performVoid(u"  "_s));
    ASSERT_EQ(port.voids.size(), 1);
    EXPECT_EQ(port.voids.first().second, u"  "_s);
}

} // namespace
