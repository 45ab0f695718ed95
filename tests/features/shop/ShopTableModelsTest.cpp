/*
 * The two table models, products and stock, run here against a fake store without any widget. A
 * test changes the store, signals a commit and lets the event loop run; the model then reads again
 * and its rows, summary text and placeholder are checked. Models read while shown, so
 * setShown(true) comes before the checks. Without processEvents() after a commit, the checks would
 * look at the state from before the reload.
 */
#include "FakeShopStore.h"

#include "features/shop/products/ShopProductsModel.h"
#include "features/shop/stock/ShopStockModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList shopRowNames(const QList<ShopProductRow> &rows)
{
    QStringList names;
    for (const ShopProductRow &row : rows)
        names.append(row.item.product.name);
    return names;
}

// A separator becomes a dash so that it keeps its place in the list, and the positions in the
// expected titles match the indexes used to trigger entries.
QStringList shopEntryTitles(const QList<MenuEntry> &entries)
{
    QStringList titles;
    for (const MenuEntry &entry : entries)
        titles.append(entry.kind == MenuEntry::Kind::Separator ? u"—"_s : entry.title);
    return titles;
}

// The store is declared before the models that are built on it, so it is created first and
// destroyed last. The gate is handed over as a function that returns the current member, which
// lets a test replace it while the model lives.
class ShopTableModelsTest : public testing::Test
{
protected:
    FakeShopStore store;
    ShopGate gate = FakeShopStore::closedGate();
    ShopProductsModel products{store, [this] { return gate; }};
    ShopStockModel stock{store};
};

TEST_F(ShopTableModelsTest, CountTextAndPlaceholdersFollowTheLoadedProducts)
{
    products.setShown(true);
    EXPECT_EQ(products.countText(), u"0 aktiv"_s);
    // The following lines dereference the optional, so the test has to stop here if there is no
    // placeholder.
    ASSERT_TRUE(products.overlay());
    EXPECT_EQ(products.overlay()->title, u"Noch keine Produkte"_s);
    EXPECT_EQ(products.overlay()->actionTitle, u"Neues Produkt"_s);

    store.addProduct(u"Kamm"_s, 0, std::nullopt, false);
    store.addProduct(u"Bürste"_s, 0, std::nullopt, false);
    store.commitElsewhere();
    QCoreApplication::processEvents();
    // Both products are inactive and hidden. The table is as empty as before, but the placeholder
    // changes from having no products to having none that match, and it points to the switch that
    // would reveal them.
    EXPECT_EQ(products.countText(), u"0 aktiv · 2 inaktiv"_s);
    EXPECT_EQ(products.overlay()->title, u"Keine passenden Produkte"_s);
    EXPECT_EQ(products.overlay()->description, u"Suche ändern – oder „Inaktive anzeigen“."_s);

    products.setShowInactive(true);
    EXPECT_EQ(shopRowNames(products.rows()), (QStringList{u"Bürste"_s, u"Kamm"_s}));
    EXPECT_EQ(products.overlay(), std::nullopt);
    // Inactive products are already shown, so the hint shrinks to changing the search.
    products.setQuery(u"schere"_s);
    EXPECT_EQ(products.overlay()->description, u"Suche ändern."_s);
}

TEST_F(ShopTableModelsTest, AFailedReadEmptiesTheTableShowsItsMessageAndReadsAgainLater)
{
    store.addProduct(u"Kamm"_s, 3);
    products.setShown(true);
    // One row must be present first, otherwise the empty table after the failure would prove
    // nothing.
    ASSERT_EQ(products.rows().size(), 1);

    store.failReads = std::make_exception_ptr(CRMError::storeClosed());
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_TRUE(products.rows().isEmpty());
    const QString message = UserFacingMessage::text(CRMError::storeClosed());
    EXPECT_EQ(products.overlay(),
              (ShopTableOverlay{u"Produkte konnten nicht geladen werden"_s,
                                u"exclamationmark.triangle"_s, message, {}}));

    // The stock model was hidden during the commit. Its first read happens on being shown, meets
    // the same error and reports it under its own title.
    stock.setShown(true);
    EXPECT_EQ(stock.overlay(), (ShopTableOverlay{u"Bestand konnte nicht geladen werden"_s,
                                                 u"exclamationmark.triangle"_s, message, {}}));

    // Recovery needs no user action: the next commit makes both models read again, which clears
    // the error and brings the row back.
    store.failReads = nullptr;
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(products.loadError(), std::nullopt);
    EXPECT_EQ(stock.overlay(), std::nullopt);
    EXPECT_EQ(products.rows().size(), 1);
}

TEST_F(ShopTableModelsTest, ReadsOncePerBurstOfCommitsAndNotWhileHidden)
{
    products.setShown(true);
    const int afterShow = store.productReads;
    // Three commits before the event loop runs lead to one read, not three.
    store.commitElsewhere();
    store.commitElsewhere();
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.productReads, afterShow + 1);

    products.setShown(false);
    // A commit while hidden costs no read. Showing the table again makes up for it with one, so
    // the total goes from one to two after the first show.
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.productReads, afterShow + 1);
    products.setShown(true);
    EXPECT_EQ(store.productReads, afterShow + 2);
    // Typing a search filters what was read.
    products.setQuery(u"k"_s);
    products.setQuery(u"ka"_s);
    EXPECT_EQ(store.productReads, afterShow + 2);
}

TEST_F(ShopTableModelsTest, TheMenuHoldsIdsAndTheClosedGateRefusesDeactivating)
{
    const QUuid kamm = store.addProduct(u"Kamm"_s, 3);
    products.setShown(true);
    // A menu needs exactly one known product. No id, two ids (even the same one twice) and an id
    // the store does not hold all give an empty list.
    EXPECT_TRUE(products.menuEntries({}, [](const ShopProductSheet &) {}).isEmpty());
    EXPECT_TRUE(products.menuEntries({kamm, kamm}, [](const ShopProductSheet &) {}).isEmpty());
    EXPECT_TRUE(products.menuEntries({QUuid::createUuid()}, [](const ShopProductSheet &) {}).isEmpty());

    std::optional<ShopProductSheet> opened;
    const QList<MenuEntry> entries
        = products.menuEntries({kamm}, [&opened](const ShopProductSheet &sheet) { opened = sheet; });
    EXPECT_EQ(shopEntryTitles(entries),
              (QStringList{u"Bearbeiten …"_s, u"Wareneingang …"_s, u"Bestand korrigieren …"_s,
                           u"Verlauf"_s, u"—"_s, u"Inaktiv setzen"_s}));
    // Index 2 is the stock correction. The entry passes on a sheet for the product's id, which the
    // callback above catches.
    entries[2].trigger(false);
    EXPECT_EQ(opened, ShopProductSheet::correct(kamm));

    // Index 5 is the deactivation, as the separator takes index 4. With the closed gate it leaves
    // a message in failure() and writes nothing.
    entries[5].trigger(false);
    EXPECT_EQ(products.failure(),
              UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled)));
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(store.storedProducts.first().isActive);

    // With the gate open the flag flips, and the table follows through the revision.
    gate = FakeShopStore::openGate();
    // The same entries, built while the gate was closed, now succeed: the gate is asked when an
    // entry is triggered, not when the menu is built.
    entries[5].trigger(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(products.countText(), u"0 aktiv · 1 inaktiv"_s);
    // The product is now inactive and filtered from the table, yet its id still finds a menu,
    // whose last entry offers the way back.
    EXPECT_EQ(shopEntryTitles(products.menuEntries({kamm}, [](const ShopProductSheet &) {})).last(),
              u"Aktivieren"_s);
}

TEST_F(ShopTableModelsTest, StockSummaryHintsAndPlaceholders)
{
    stock.setShown(true);
    EXPECT_EQ(stock.overlay()->title, u"Keine aktiven Produkte"_s);
    EXPECT_EQ(stock.summaryText(), u"0 aktive Produkte · 0 Hinweise"_s);

    // Neither product gives a hint: a stock of 5 meets its minimum of 5, and the inactive one is
    // not counted at all.
    store.addProduct(u"Kamm"_s, 5, 5);
    store.addProduct(u"Bürste"_s, 3, std::nullopt, false);
    store.commitElsewhere();
    QCoreApplication::processEvents();
    stock.setOnlyHints(true);
    EXPECT_EQ(stock.overlay()->title, u"Keine Hinweise"_s);
    EXPECT_EQ(stock.summaryText(), u"1 aktive Produkte · 0 Hinweise"_s);

    // A stock of -2 is one hint, which also takes the singular word in the summary.
    store.addProduct(u"Schere"_s, -2);
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(stock.summaryText(), u"2 aktive Produkte · 1 Hinweis"_s);
    store.addProduct(u"Spray"_s, 4, 5);
    store.commitElsewhere();
    QCoreApplication::processEvents();
    // The hints filter is still on, so Kamm is missing here and returns once it is switched off.
    EXPECT_EQ(shopRowNames(stock.rows()), (QStringList{u"Schere"_s, u"Spray"_s}));
    EXPECT_EQ(stock.summaryText(), u"3 aktive Produkte · 2 Hinweise"_s);
    stock.setOnlyHints(false);
    EXPECT_EQ(shopRowNames(stock.rows()), (QStringList{u"Kamm"_s, u"Schere"_s, u"Spray"_s}));

    const QUuid kamm = store.storedProducts.first().id;
    // The stock menu offers stock actions and the history, but neither editing nor deactivating.
    EXPECT_EQ(shopEntryTitles(stock.menuEntries({kamm}, [](const ShopProductSheet &) {})),
              (QStringList{u"Wareneingang …"_s, u"Bestand korrigieren …"_s, u"Verlauf"_s}));
}

} // namespace
