/*
 * Runs the product form, the stock form and the history model against FakeShopStore and checks
 * what they show, refuse and book. A test seeds the store with addProduct, builds a model with an
 * open or closed gate, types into it and compares messages, previews and the store's `writes`.
 * Where a model has to follow a later commit, the test lets the event loop run before it reads the
 * model again.
 */
#include "FakeShopStore.h"

#include "features/shared/sync/SyncStatusSource.h"
#include "features/shop/products/ShopProductFormModel.h"
#include "features/shop/stock/ShopHistoryModel.h"
#include "features/shop/stock/ShopStockFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the wording from UserFacingMessage, so the tests compare which error is told and need no
// change when its text does.
QString shopNotEnabledText()
{
    return UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled));
}

QString shopFormInvalidText(const QString &issue)
{
    return UserFacingMessage::text(CRMError::shopInvalid({issue}));
}

class ShopFormModelsTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each starts with no products, no movements
    // and `writes` at 0.
    FakeShopStore store;
};

TEST_F(ShopFormModelsTest, ProductFormLoadsEditsAndKeepsTheDraftWhenTheGateRefuses)
{
    // Without an id the form is for a new product. The closed gate hinders neither typing nor
    // canSave(); it is met in save(), where the store throws and the form turns the error into its
    // message.
    ShopProductFormModel fresh(store, FakeShopStore::closedGate(), std::nullopt);
    EXPECT_TRUE(fresh.isNew());
    EXPECT_FALSE(fresh.hasChanges());
    EXPECT_TRUE(fresh.canSave());
    fresh.edit([](ShopProductDraft &d) { d.name = u"Kamm "_s; });
    EXPECT_TRUE(fresh.hasChanges());
    EXPECT_FALSE(fresh.save());
    EXPECT_EQ(fresh.errorMessage(), shopNotEnabledText());
    EXPECT_TRUE(fresh.isShowingError());
    // The draft keeps even the trailing blank, so a refused save costs the user nothing that was
    // typed.
    EXPECT_EQ(fresh.draft().name, u"Kamm "_s);
    EXPECT_EQ(store.writes, 0);

    // Seeding does not count as a write. The form shows the stored values as text: 1250 cents as
    // "12,50" and the minimum 2 as "2".
    const QUuid kamm = store.addProduct(u"Kamm"_s, 4, 2, true, u"Mela"_s, 1250);
    ShopProductFormModel edit(store, FakeShopStore::openGate(), kamm);
    EXPECT_EQ(edit.title(), u"Produkt bearbeiten"_s);
    EXPECT_EQ(edit.draft().salePrice, u"12,50"_s);
    EXPECT_EQ(edit.draft().minimumStock, u"2"_s);
    EXPECT_EQ(edit.draft().brand, u"Mela"_s);
    EXPECT_FALSE(edit.hasChanges());
    edit.edit([](ShopProductDraft &d) { d.name = u"Kamm fein"_s; });
    EXPECT_TRUE(edit.save());
    // The first product is the seeded one, because the refused save above created none.
    EXPECT_EQ(store.storedProducts.first().name, u"Kamm fein"_s);

    // A random id is in no list, so loading ends in notFound, and a form that could not load must
    // not save.
    ShopProductFormModel missing(store, FakeShopStore::openGate(), QUuid::createUuid());
    EXPECT_EQ(missing.loadErrorMessage(),
              UserFacingMessage::text(CRMError::notFound(SyncEntityType::ShopProduct)));
    EXPECT_FALSE(missing.canSave());
    EXPECT_FALSE(missing.hasChanges());

    // Set last, because the forms above need reads that work.
    store.failReads = std::make_exception_ptr(CRMError::storeClosed());
    ShopProductFormModel unreadable(store, FakeShopStore::openGate(), kamm);
    EXPECT_EQ(unreadable.loadErrorMessage(), UserFacingMessage::text(CRMError::storeClosed()));
    // The product exists, but the read failed, so the draft stays at its defaults.
    EXPECT_EQ(unreadable.draft(), ShopProductDraft());
}

TEST_F(ShopFormModelsTest, DuplicateHintIgnoresCaseBlanksAccentsAndWidthButNotItself)
{
    const QUuid shampoo = store.addProduct(u"Mela Grün Shampoo"_s);
    store.addProduct(u"Alte Bürste"_s, 0, std::nullopt, false);
    ShopProductFormModel form(store, FakeShopStore::closedGate(), std::nullopt);
    // Sets the name through edit(), as typing does, and then asks for the hint.
    const auto hintFor = [&form](const QString &name) {
        form.edit([&name](ShopProductDraft &d) { d.name = name; });
        return form.duplicateHint();
    };
    const QString shampooHint = u"Auf diesem Gerät gibt es bereits ein Produkt „Mela Grün Shampoo“. "
                                u"Bitte prüfen, ob es dasselbe ist – zwei gleichnamige Produkte "
                                u"werden nicht zusammengeführt."_s;
    // The first four rows vary case, blanks with a tab, the accent and the width of the letters.
    // "Mela Grün" shows that a shared beginning is no match, and the last row that inactive
    // products count too and are marked as such.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {u"mela grün shampoo"_s, shampooHint},
        {u"  Mela   Grün\tShampoo "_s, shampooHint},
        {u"Mela Grun Shampoo"_s, shampooHint},
        {u"Ｍｅｌａ Grün Shampoo"_s, shampooHint},
        {u"Mela Grün"_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"alte bürste"_s,
         u"Auf diesem Gerät gibt es bereits ein Produkt „Alte Bürste“ (inaktiv). Bitte prüfen, ob "
         u"es dasselbe ist – zwei gleichnamige Produkte werden nicht zusammengeführt."_s},
    };
    // Taken after the form is built, so only the reads made for hints are measured: seven names
    // may cost one read.
    const int readsBefore = store.productReads;
    for (const auto &[name, hint] : cases)
        EXPECT_EQ(hintFor(name), hint) << name.toStdString();
    // Typing reads the products once, not once per keystroke.
    EXPECT_EQ(store.productReads, readsBefore + 1);

    // The loaded name equals a stored one, but that is the product being edited, which has to be
    // left out of the comparison.
    ShopProductFormModel editing(store, FakeShopStore::closedGate(), shampoo);
    EXPECT_EQ(editing.duplicateHint(), std::nullopt);
}

TEST_F(ShopFormModelsTest, BadQuantitiesAreRefusedAndTheTypedValuesStay)
{
    const QUuid kamm = store.addProduct(u"Kamm"_s, 4);
    using Kind = ShopStockFormModel::Kind;
    const QString restockOwn = u"Bitte die gelieferte Menge als ganze Zahl eingeben."_s;
    const QString countOwn = u"Bitte den gezählten Bestand als ganze Zahl eingeben."_s;
    struct Case
    {
        Kind kind;
        QString typed;
        bool gateOpen;
        QString message;
    };
    // The closed-gate rows fix the order of the checks. Text that is no count gets the form's own
    // message whatever the gate, and 100001 is treated like such text. A 0 can be read and goes on
    // to the store, which looks at the gate before the range: with the gate open it gets the range
    // message, with it closed the gate's.
    const QList<Case> cases{
        {Kind::Restock, u""_s, false, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"+5"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"-5"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"5,0"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"1.000"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"٥"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"100001"_s, true, shopFormInvalidText(restockOwn)},
        {Kind::Restock, u"0"_s, true,
         shopFormInvalidText(u"Die Menge muss zwischen 1 und 100000 liegen."_s)},
        {Kind::Restock, u"0"_s, false, shopNotEnabledText()},
        {Kind::Restock, u"6"_s, false, shopNotEnabledText()},
        {Kind::Correction, u"-1"_s, true, shopFormInvalidText(countOwn)},
        {Kind::Correction, u"100001"_s, true, shopFormInvalidText(countOwn)},
        {Kind::Correction, u"abc"_s, false, shopFormInvalidText(countOwn)},
        {Kind::Correction, u"3"_s, false, shopNotEnabledText()},
    };
    for (const Case &c : cases) {
        // Each row gets a new form, so no message or text of an earlier row can make a later one
        // pass.
        ShopStockFormModel form(store, c.gateOpen ? FakeShopStore::openGate()
                                                  : FakeShopStore::closedGate(),
                                kamm, c.kind);
        form.setQuantityText(c.typed);
        form.setNote(u"Lieferung"_s);
        EXPECT_FALSE(form.save()) << c.typed.toStdString();
        EXPECT_EQ(form.errorMessage(), c.message) << c.typed.toStdString();
        EXPECT_EQ(form.quantityText(), c.typed);
        EXPECT_EQ(form.note(), u"Lieferung"_s);
    }
    // The store counts a write only after its checks, so 0 means that none of the rows was booked.
    EXPECT_EQ(store.writes, 0);
}

TEST_F(ShopFormModelsTest, GoodQuantitiesAreBookedWithTheGateOpen)
{
    const QUuid kamm = store.addProduct(u"Kamm"_s, 4);
    ShopStockFormModel restock(store, FakeShopStore::openGate(), kamm,
                               ShopStockFormModel::Kind::Restock);
    // Outer blanks and leading zeros are accepted: this reads as 7, and 4 + 7 gives the 11 below.
    restock.setQuantityText(u" 007 "_s);
    restock.setNote(u"  "_s);
    EXPECT_TRUE(restock.hasChanges());
    EXPECT_TRUE(restock.save());
    EXPECT_EQ(store.stock(kamm), 11);
    // A note of nothing but blanks is stored as no note, not as an empty text.
    EXPECT_EQ(store.storedMovements.last().note, std::nullopt);

    // The count that matches books nothing and closes the sheet.
    ShopStockFormModel same(store, FakeShopStore::openGate(), kamm,
                            ShopStockFormModel::Kind::Correction);
    same.setQuantityText(u"11"_s);
    EXPECT_EQ(same.correctionPreview(), u"Keine Änderung – der Bestand stimmt."_s);
    EXPECT_TRUE(same.save());
    // The 1 is the restock. correctStock returns before it counts a write when there is no
    // difference, and the form still takes that as success.
    EXPECT_EQ(store.writes, 1);
}

TEST_F(ShopFormModelsTest, TheCorrectionPreviewIsWhatTheCorrectionBooks)
{
    const QUuid kamm = store.addProduct(u"Kamm"_s, 4);
    ShopStockFormModel form(store, FakeShopStore::openGate(), kamm,
                            ShopStockFormModel::Kind::Correction);
    // The difference is the count minus the stock of 4, so 6 gives +2 and 1 gives -3. Text that is
    // no count has no preview at all.
    const QList<std::pair<QString, std::optional<QString>>> previews{
        {u"6"_s, u"Korrektur: +2 (von 4 auf 6)"_s},
        {u"1"_s, u"Korrektur: -3 (von 4 auf 1)"_s},
        {u"4"_s, u"Keine Änderung – der Bestand stimmt."_s},
        {u""_s, std::nullopt},
        {u"x"_s, std::nullopt},
    };
    for (const auto &[typed, preview] : previews) {
        form.setQuantityText(typed);
        EXPECT_EQ(form.correctionPreview(), preview) << typed.toStdString();
    }

    // Another device's sale arrives while the sheet is open: preview and booking move with it.
    store.addMovement(kamm, -6, StockMovementReasonValue::Sale, QDateTime::currentDateTimeUtc());
    // Gives the form a turn of the event loop to take up the raised revision; its stock is then 4
    // - 6 = -2.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.stock(), -2);
    form.setQuantityText(u"0"_s);
    EXPECT_EQ(form.correctionPreview(), u"Korrektur: +2 (von -2 auf 0)"_s);
    EXPECT_TRUE(form.save());
    // The booked +2 is measured from the new stock: 4 - 6 + 2 = 0. Measured from the old 4, a
    // count of 0 would have booked -4.
    EXPECT_EQ(store.stock(kamm), 0);

    ShopStockFormModel restock(store, FakeShopStore::openGate(), kamm,
                               ShopStockFormModel::Kind::Restock);
    restock.setQuantityText(u"6"_s);
    // A restock adds to the stock and is not compared with it, so even a valid quantity has no
    // preview.
    EXPECT_EQ(restock.correctionPreview(), std::nullopt);
}

TEST_F(ShopFormModelsTest, ACountTooFarFromTheStockIsPreviewedAndRefusedAsSuch)
{
    // Counts end at 100000, so from a stock of 0 or more no count could lie more than 100000 above
    // it. From -5, a count of 99995 is exactly 100000 away and allowed, while 100000 is 100005
    // away and refused.
    const QUuid kamm = store.addProduct(u"Kamm"_s, -5);
    ShopStockFormModel form(store, FakeShopStore::openGate(), kamm,
                            ShopStockFormModel::Kind::Correction);
    form.setQuantityText(u"99995"_s);
    EXPECT_EQ(form.correctionPreview(), u"Korrektur: +100000 (von -5 auf 99995)"_s);
    form.setQuantityText(u"100000"_s);
    EXPECT_EQ(form.correctionPreview(),
              u"Die Abweichung zum Bestand ist zu groß (höchstens 100000)."_s);
    EXPECT_FALSE(form.save());
    // The fake store words this refusal differently, so the text shows that the form tells it in
    // its own words.
    EXPECT_EQ(form.errorMessage(),
              u"Die Abweichung zum Bestand ist zu groß (höchstens 100000). Es wurde nichts "
              u"gebucht."_s);
    EXPECT_EQ(store.writes, 0);

    // With the gate closed, the gate is what the alert tells.
    ShopStockFormModel closed(store, FakeShopStore::closedGate(), kamm,
                              ShopStockFormModel::Kind::Correction);
    // The same count as above, so only the gate can account for the other message.
    closed.setQuantityText(u"100000"_s);
    EXPECT_FALSE(closed.save());
    EXPECT_EQ(closed.errorMessage(), shopNotEnabledText());
}

TEST_F(ShopFormModelsTest, StockFormLoadFailuresBlockSaving)
{
    ShopStockFormModel missing(store, FakeShopStore::openGate(), QUuid::createUuid(),
                               ShopStockFormModel::Kind::Restock);
    EXPECT_EQ(missing.loadErrorMessage(),
              UserFacingMessage::text(CRMError::notFound(SyncEntityType::ShopProduct)));
    EXPECT_FALSE(missing.canSave());

    store.failReads = std::make_exception_ptr(CRMError::storeClosed());
    // The id is unknown here too, yet the message is that of the failed read, because the fake
    // throws before it looks for the product.
    ShopStockFormModel unreadable(store, FakeShopStore::openGate(), QUuid::createUuid(),
                                  ShopStockFormModel::Kind::Correction);
    EXPECT_EQ(unreadable.loadErrorMessage(), UserFacingMessage::text(CRMError::storeClosed()));
    EXPECT_FALSE(unreadable.canSave());
}

TEST_F(ShopFormModelsTest, CorrectionFooterNamesTheLastCompletedSync)
{
    EXPECT_EQ(ShopStockFormModel::correctionFooter(std::nullopt),
              u"Bezieht sich auf den Stand dieses Geräts (letzter Abgleich: nur lokal) – am besten "
              u"nach dem Synchronisieren zählen."_s);
    // A snapshot without a completed sync reads the same as no snapshot: "nur lokal".
    SyncStatusSnapshot status;
    EXPECT_EQ(ShopStockFormModel::correctionFooter(status),
              ShopStockFormModel::correctionFooter(std::nullopt));
    // Given in UTC but expected as 10:05, so the footer shows the time in a zone one hour ahead,
    // not the stored UTC time.
    status.lastCompletedSyncAt = QDateTime(QDate(2026, 3, 1), QTime(9, 5), QTimeZone::utc());
    EXPECT_EQ(ShopStockFormModel::correctionFooter(status),
              u"Bezieht sich auf den Stand dieses Geräts (letzter Abgleich: 01.03.2026, 10:05) – "
              u"am besten nach dem Synchronisieren zählen."_s);
}

TEST_F(ShopFormModelsTest, HistoryListsMovementsNewestFirstAndFollowsCommits)
{
    // With a stock of 0 no opening movement is booked, so the history starts empty.
    const QUuid kamm = store.addProduct(u"Kamm"_s, 0, std::nullopt, true, u"Mela"_s);
    ShopHistoryModel history(store, kamm);
    history.setShown(true);
    EXPECT_EQ(history.productText(), u"Kamm (Mela)"_s);
    EXPECT_EQ(history.stock(), 0);
    EXPECT_TRUE(history.rows().isEmpty());

    const QDateTime march = QDateTime(QDate(2026, 3, 1), QTime(9, 5), QTimeZone::utc());
    // The times lie a minute apart to fix the order; at equal times the store would sort by the
    // random ids.
    store.addMovement(kamm, 6, StockMovementReasonValue::Restock, march, u"Lieferung"_s);
    store.addMovement(kamm, -2, StockMovementReasonValue::Sale, march.addSecs(60));
    store.addMovement(kamm, 2, StockMovementReasonValue::SaleVoid, march.addSecs(120));
    // A raw value outside the known reasons is kept and shown in brackets, so the movement is
    // still listed and still counts towards the stock.
    store.addMovement(kamm, 1, StockMovementReason::fromRawValue(u"gift"_s), march.addSecs(180));
    QCoreApplication::processEvents();
    const QList<ShopHistoryModel::Row> rows = history.rows();
    // Stops the test on a wrong size, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].reason, u"Unbekannt (gift)"_s);
    EXPECT_EQ(rows[1].reason, u"Storno"_s);
    EXPECT_EQ(rows[1].quantity, u"+2"_s);
    EXPECT_EQ(rows[2].reason, u"Verkauf"_s);
    EXPECT_EQ(rows[2].quantity, u"-2"_s);
    EXPECT_TRUE(rows[2].isNegative);
    EXPECT_EQ(rows[3].detail, u"01.03.2026, 10:05 · Lieferung"_s);
    EXPECT_EQ(rows[2].detail, u"01.03.2026, 10:06"_s);
    // 6 - 2 + 2 + 1 = 7.
    EXPECT_EQ(history.stock(), 7);

    // The model notices the failure only when a commit makes it read again. It then reports the
    // error and keeps the four rows it already had.
    store.failReads = std::make_exception_ptr(CRMError::storeClosed());
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(history.loadError(), UserFacingMessage::text(CRMError::storeClosed()));
    EXPECT_EQ(history.rows().size(), 4);
    // A null pointer lets reads succeed again, and the next reload clears the error.
    store.failReads = nullptr;
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(history.loadError(), std::nullopt);
}

TEST_F(ShopFormModelsTest, HistoryLabelsEveryReason)
{
    using R = StockMovementReasonValue;
    // Both corrections share one label; the sign of the quantity tells them apart.
    const QList<std::pair<StockMovementReason, QString>> labels{
        {R::OpeningBalance, u"Anfangsbestand"_s}, {R::Restock, u"Wareneingang"_s},
        {R::Sale, u"Verkauf"_s},                  {R::SaleVoid, u"Storno"_s},
        {R::CorrectionPlus, u"Korrektur"_s},      {R::CorrectionMinus, u"Korrektur"_s}};
    for (const auto &[reason, label] : labels)
        EXPECT_EQ(ShopHistoryModel::reasonLabel(reason), label);
    // Zero carries no sign, unlike the "+2" of a positive quantity.
    EXPECT_EQ(ShopHistoryModel::quantityText(0), u"0"_s);
    EXPECT_EQ(ShopHistoryModel::quantityText(-4), u"-4"_s);
}

} // namespace
