/*
 * The tests compare the shop's value-level rules with expected tables, without opening a store or
 * a widget. Sorting, stock badges, sheet routes, tabs and the sync note each get input built in
 * memory, and the result is read back as names, texts or ids. Most expectations are the German
 * texts a user sees, so a changed wording fails here as well as a changed rule. The cases share no
 * state, and the tests can run in any order.
 */
#include "features/shop/ShopFreshnessNote.h"
#include "features/shop/ShopTab.h"
#include "features/shop/products/ShopProductRow.h"
#include "features/shop/products/ShopProductSheet.h"
#include "features/shop/stock/ShopStockBadges.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each row gets its own random product id, so rows with the same name still count as different
// products. Price is in cents, and a row without a brand holds nullopt rather than an empty text.
ShopProductRow shopRow(const QString &name, std::optional<QString> brand = {}, qint64 price = 0,
                       qint64 stock = 0)
{
    ShopProductRow row;
    row.item.product.id = QUuid::createUuid();
    row.item.product.name = name;
    row.item.product.brand = std::move(brand);
    row.item.product.salePriceCents = price;
    row.item.stock = stock;
    return row;
}

QStringList shopSortedNames(const QList<ShopProductRow> &rows)
{
    QStringList names;
    for (const ShopProductRow &row : rows)
        names.append(row.item.product.name);
    return names;
}

using ShopSortKey = ShopProductSortKey::Key;

// The input order matters: "Shampoo 2" stands before "SHAMPOO 2", which lets the cases see whether
// equal names stay in the order they came in. No key has its rows already sorted, so a sort that
// does nothing fails.
TEST(ShopProductSortTest, EachKeySortsAsItsColumnReads)
{
    const QList<ShopProductRow> rows{shopRow(u"Shampoo 10"_s, u"Mela"_s, 900, 3),
                                     shopRow(u"bürste"_s, std::nullopt, 1500, -2),
                                     shopRow(u"Shampoo 2"_s, u"Aloe"_s, 120, 0),
                                     shopRow(u"SHAMPOO 2"_s, u"zeta"_s, 5000, 7)};
    struct Case
    {
        QList<ShopProductSortKey> order;
        QStringList names;
    };
    // Descending is not ascending read backwards: the two names equal but for case keep their
    // input order in both directions. Stock ascending goes by number, -2, 0, 3, 7, with the
    // negative value first.
    const QList<Case> cases{
        // Digits by value; two names equal but for case keep the store's order.
        {ShopProductSort::initial(), {u"bürste"_s, u"Shampoo 2"_s, u"SHAMPOO 2"_s, u"Shampoo 10"_s}},
        {{{ShopSortKey::Name, Qt::DescendingOrder}},
         {u"Shampoo 10"_s, u"Shampoo 2"_s, u"SHAMPOO 2"_s, u"bürste"_s}},
        // Without a brand first.
        {{{ShopSortKey::Brand, Qt::AscendingOrder}},
         {u"bürste"_s, u"Shampoo 2"_s, u"Shampoo 10"_s, u"SHAMPOO 2"_s}},
        {{{ShopSortKey::Price, Qt::AscendingOrder}},
         {u"Shampoo 2"_s, u"Shampoo 10"_s, u"bürste"_s, u"SHAMPOO 2"_s}},
        {{{ShopSortKey::Stock, Qt::AscendingOrder}},
         {u"bürste"_s, u"Shampoo 2"_s, u"Shampoo 10"_s, u"SHAMPOO 2"_s}},
        // A second key decides where the first does not.
        {{{ShopSortKey::Name, Qt::AscendingOrder}, {ShopSortKey::Stock, Qt::DescendingOrder}},
         {u"bürste"_s, u"SHAMPOO 2"_s, u"Shampoo 2"_s, u"Shampoo 10"_s}},
    };
    for (const Case &c : cases) {
        // sort() works in place, so each case starts from a fresh copy. Reusing the list would let
        // one case's result decide the ties of the next.
        QList<ShopProductRow> sorted = rows;
        ShopProductSort::sort(sorted, c.order);
        EXPECT_EQ(shopSortedNames(sorted), c.names);
    }
}

// A click moves a key to the front with its new direction and keeps the remaining keys behind it
// as tie-breakers.
TEST(ShopProductSortTest, AClickedColumnComesFirstAndTheOthersFollow)
{
    QList<ShopProductSortKey> order = ShopProductSort::initial();
    order = ShopProductSort::clicked(order, ShopSortKey::Stock, Qt::DescendingOrder);
    EXPECT_EQ(order, (QList<ShopProductSortKey>{{ShopSortKey::Stock, Qt::DescendingOrder},
                                                {ShopSortKey::Name, Qt::AscendingOrder}}));
    // Name is already second in the order. Clicking it moves that entry forward and replaces its
    // direction, so the list stays at two keys and Stock keeps its descending order.
    order = ShopProductSort::clicked(order, ShopSortKey::Name, Qt::DescendingOrder);
    EXPECT_EQ(order, (QList<ShopProductSortKey>{{ShopSortKey::Name, Qt::DescendingOrder},
                                                {ShopSortKey::Stock, Qt::DescendingOrder}}));
}

// Three rules are checked: an inactive product shows just its inactive badge, a stock below zero
// wins over the minimum, and the active badge appears on request, after a stock badge.
TEST(ShopStockBadgesTest, StockBadgeOnlyForActiveProductsAndBelowZeroFirst)
{
    struct Case
    {
        bool active;
        qint64 stock;
        std::optional<qint64> minimum;
        bool showActive;
        QStringList texts;
    };
    // The minimum itself is still enough: 3 of 3 gives no badge, 2 of 3 does. A stock of -1 with
    // minimum 5 meets both conditions but yields one stock badge, and without a minimum a stock of
    // 0 yields none.
    const QList<Case> cases{
        {false, -3, 5, true, {u"Inaktiv"_s}},
        {true, -1, 5, false, {u"Bestand unter 0"_s}},
        {true, -1, 5, true, {u"Bestand unter 0"_s, u"Aktiv"_s}},
        {true, 3, 3, false, {}},
        {true, 2, 3, false, {u"Unter Mindestbestand"_s}},
        {true, 0, std::nullopt, false, {}},
        {true, 0, std::nullopt, true, {u"Aktiv"_s}},
    };
    for (const Case &c : cases) {
        ShopProductStock item;
        item.product.isActive = c.active;
        item.product.minimumStock = c.minimum;
        item.stock = c.stock;
        QStringList texts;
        for (const ShopStockBadges::Badge &badge : ShopStockBadges::badges(item, c.showActive))
            texts.append(badge.text);
        EXPECT_EQ(texts, c.texts) << c.stock;
    }
}

TEST(ShopProductSheetTest, RoutesAreToldApartByKindAndProduct)
{
    const QUuid id = QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
    // The id joins the kind and the UUID in upper case without braces, although the UUID was
    // parsed from lower case. Two sheets for one product therefore differ by their prefix.
    EXPECT_EQ(ShopProductSheet::edit(id).id(), u"edit-0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    EXPECT_EQ(ShopProductSheet::history(id).id(),
              u"history-0F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    EXPECT_NE(ShopProductSheet::edit(id), ShopProductSheet::history(id));
    EXPECT_EQ(ShopProductSheet::create().id(), u"create"_s);
    EXPECT_EQ(ShopProductSheet::create(), ShopProductSheet::create());
}

TEST(ShopTabTest, RawValuesLabelsAndOrder)
{
    QStringList labels;
    // Each tab must survive the way to its raw value and back. The labels are collected in the
    // order of allCases(), so the comparison below checks that order too.
    for (const ShopTab tab : ShopTabs::allCases()) {
        labels.append(ShopTabs::label(tab));
        EXPECT_EQ(ShopTabs::fromRawValue(ShopTabs::rawValue(tab)), tab);
    }
    EXPECT_EQ(labels, (QStringList{u"Produkte"_s, u"Verkauf"_s, u"Verkäufe"_s, u"Bestand"_s}));
    // Text that is no tab's raw value gives nullopt, not some default tab.
    EXPECT_EQ(ShopTabs::fromRawValue(u"Products"), std::nullopt);
    EXPECT_EQ(ShopTabs::fromRawValue(u""), std::nullopt);
}

TEST(ShopFreshnessNoteTest, LinesTellHowCurrentThisDevicesFiguresAre)
{
    EXPECT_EQ(ShopFreshnessNote::lines(std::nullopt),
              QStringList{u"Stand dieses Geräts (nur lokal gespeichert)."_s});
    EXPECT_EQ(ShopFreshnessNote::symbolName(std::nullopt), u"internaldrive"_s);
    const QString unsent = u"Enthält Änderungen dieses Geräts, die noch nicht übertragen sind."_s;
    const QString incomplete
        = u"Abgleich unvollständig – Zahlen des anderen Geräts fehlen eventuell."_s;
    struct Case
    {
        qint64 pending, failed, conflicts, parked;
        QStringList extra;
    };
    // Failed or pending changes add the unsent line, conflicts or parked events the incomplete
    // one. With 3 pending and 1 conflict both appear, unsent first.
    const QList<Case> cases{{0, 0, 0, 0, {}},
                            {0, 1, 0, 0, {unsent}},
                            {0, 0, 0, 2, {incomplete}},
                            {3, 0, 1, 0, {unsent, incomplete}}};
    for (const Case &c : cases) {
        SyncStatusSnapshot status;
        status.pending = c.pending;
        status.failed = c.failed;
        status.conflicts = c.conflicts;
        status.parkedEvents = c.parked;
        EXPECT_EQ(ShopFreshnessNote::lines(status),
                  QStringList{u"Stand dieses Geräts – letzter Abgleich: noch keiner"_s} + c.extra);
    }
    SyncStatusSnapshot synced;
    // The time is stored as 12:30 UTC and must read 14:30, so the line shows it in a zone two
    // hours ahead of UTC on that day.
    synced.lastCompletedSyncAt = QDateTime(QDate(2026, 7, 1), QTime(12, 30), Qt::UTC);
    EXPECT_EQ(ShopFreshnessNote::lines(synced).first(),
              u"Stand dieses Geräts – letzter Abgleich: 01.07.2026, 14:30"_s);
}

} // namespace
