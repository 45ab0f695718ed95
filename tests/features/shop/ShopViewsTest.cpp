/*
 * Real shop widgets are shown on a fake store and driven by keys, clicks and direct calls. Input
 * goes through a view to its model and back into the table, labels, sheets or recorded message
 * boxes, where the checks read it. Several tests also take pictures of the views along the way.
 * The last two tests cover the section that switches between the tab pages and hands them its
 * gate, its sync status and its jump to the stock hints. Queued reloads and deferred deletions
 * have to be run by the tests before their results can be checked.
 */
#include "FakeShopStore.h"

#include "features/LayoutChecks.h"
#include "features/ViewShots.h"

#include "features/shared/forms/LabeledTextField.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shop/ShopView.h"
#include "features/shop/products/ShopProductFormModel.h"
#include "features/shop/products/ShopProductFormView.h"
#include "features/shop/products/ShopProductTable.h"
#include "features/shop/products/ShopProductsModel.h"
#include "features/shop/products/ShopProductsView.h"
#include "features/shop/stock/ShopHistorySheet.h"
#include "features/shop/stock/ShopRestockSheet.h"
#include "features/shop/stock/ShopStockFormModel.h"
#include "features/shop/stock/ShopStockModel.h"
#include "features/shop/stock/ShopStockView.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The gate starts closed, so a write attempted through a view ends in a refusal unless a test
// swaps the gate.
class ShopViewsTest : public testing::Test
{
protected:
    // A modal box would wait forever for a person. The preset answer lets it return at once, and
    // the destructor resets this shared setting so that it does not leak into other tests.
    ShopViewsTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~ShopViewsTest() override { MessageBox::reset(); }

    // The arguments after the name are stock, minimum, active flag, brand and price in cents. Of
    // the three active products two give hints: 4 is under its minimum of 5, and -1 is below zero.
    // The spray is at -3 but inactive, so it must stay out of the hints. One name contains markup
    // to show that stored text is displayed literally. Tests rely on the insertion order: index 1
    // is the Zeckenzange.
    void addShelf()
    {
        store.addProduct(u"Mela Verde Shampoo 500 ml"_s, 12, 5, true, u"Mela"_s, 1250);
        store.addProduct(u"Zeckenzange <b>&Co</b>"_s, 4, 5, true, std::nullopt, 690);
        store.addProduct(u"Fellbürste"_s, -1, std::nullopt, true, u"Groomy"_s, 1990);
        store.addProduct(u"Altes Spray"_s, -3, std::nullopt, false, std::nullopt, 450);
    }
    // Focus, key input and row positions need a window that is really on screen, hence the wait. A
    // failed ASSERT leaves this helper but not the calling test.
    static void show(QWidget &widget, QSize size = {760, 420})
    {
        widget.resize(size);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // Reads the display text through the model in its current row order, so the result reflects
    // sorting and filtering.
    static QStringList columnTexts(const QTableView &table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            texts.append(table.model()->index(row, column).data().toString());
        return texts;
    }

    FakeShopStore store;
    ShopGate gate = FakeShopStore::closedGate();
};

TEST_F(ShopViewsTest, TableModelPassesTheModelTesterThroughReloadsAndSorts)
{
    addShelf();
    ShopProductsModel products(store, [this] { return gate; });
    // The table is tested without its view, so the menu and the activation callback do nothing.
    // The placeholder still comes from the real model.
    ShopProductTable table(products, ShopProductTableModel::Layout::Products,
                           [&products] { return products.overlay(); },
                           [](const QList<QUuid> &) { return QList<MenuEntry>(); },
                           [](const QUuid &) {});
    // The tester is attached before the first load, so it watches the reset or inserts of that
    // load and the later changes. In Fatal mode a broken model rule aborts the run at the point
    // where it happens.
    QAbstractItemModelTester tester(&table.tableModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    products.setShown(true);
    products.setShowInactive(true);
    table.table()->sortByColumn(3, Qt::AscendingOrder);
    // The numbers are compared by value. Sorted as text, "12" would come before "4".
    EXPECT_EQ(columnTexts(*table.table(), 3), (QStringList{u"-3"_s, u"-1"_s, u"4"_s, u"12"_s}));
    // The status column does not sort: the order and the indicator stay with "Bestand".
    table.table()->sortByColumn(4, Qt::DescendingOrder);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnTexts(*table.table(), 3), (QStringList{u"-3"_s, u"-1"_s, u"4"_s, u"12"_s}));
    EXPECT_EQ(table.table()->horizontalHeader()->sortIndicatorSection(), 3);
    // The other columns must have moved with the stock order: spray, Fellbürste, Zeckenzange,
    // shampoo. A missing brand reads as a dash, and 450 cents as 4,50 €.
    EXPECT_EQ(columnTexts(*table.table(), 1),
              (QStringList{u"–"_s, u"Groomy"_s, u"–"_s, u"Mela"_s}));
    EXPECT_EQ(columnTexts(*table.table(), 2),
              (QStringList{u"4,50 €"_s, u"19,90 €"_s, u"6,90 €"_s, u"12,50 €"_s}));
}

TEST_F(ShopViewsTest, ProductsTabMenusKeyboardAndTheRefusedDeactivation)
{
    addShelf();
    // The view is built anew for each picture, so every shot starts from a fresh widget in the
    // mode being captured.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        ShopProductsView shown(store, [this] { return gate; }, SyncStatusSource::localOnly());
        show(shown);
        ViewShots::shoot(shown, u"shop-products"_s + suffix, false);
    });
    ShopProductsView view(store, [this] { return gate; }, SyncStatusSource::localOnly());
    show(view);
    QTableView *table = view.table()->table();
    // The count covers the whole store, while the table below lists just the three active
    // products.
    EXPECT_EQ(view.countLabel()->text(), u"3 aktiv · 1 inaktiv"_s);
    EXPECT_EQ(columnTexts(*table, 0), (QStringList{u"Fellbürste"_s, u"Mela Verde Shampoo 500 ml"_s,
                                                   u"Zeckenzange <b>&Co</b>"_s}));
    EXPECT_FALSE(view.table()->placeholder()->isVisible());

    // Empty space has no menu; a row's menu shows stored names as text.
    view.table()->openRowMenu(QPoint(20, table->viewport()->height() - 4));
    EXPECT_EQ(view.table()->menuHost().menu(), nullptr);
    // Row 2 is the Zeckenzange in name order. The menu key acts on the current row, so the row is
    // set and the table focused first.
    table->setCurrentIndex(table->model()->index(2, 0));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Menu);
    QMenu *menu = view.table()->menuHost().menu();
    ASSERT_NE(menu, nullptr);
    // A separator action has an empty text, which is the QString() in the expected list.
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Bearbeiten …"_s, u"Wareneingang …"_s,
                                   u"Bestand korrigieren …"_s, u"Verlauf"_s, QString(),
                                   u"Inaktiv setzen"_s}));
    // The gate is closed, so deactivating ends in a message box with the refusal text and no write
    // reaches the store.
    menu->actions().last()->trigger();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{
                  {u"Nicht gespeichert"_s,
                   UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled)),
                   {u"OK"_s}}}));
    EXPECT_EQ(store.writes, 0);

    // Return opens the product form of the current row; Esc closes it unchanged.
    QTest::keyClick(table, Qt::Key_Return);
    auto *form = qobject_cast<ShopProductFormView *>(view.openSheet());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), u"Zeckenzange <b>&Co</b>"_s);
    // The opening stock belongs to creating a product. When editing, the field does not exist, so
    // code using it has to expect a null pointer.
    EXPECT_EQ(form->openingStockField(), nullptr);
    form->reject();
    // The closed sheet is deleted later, and processEvents() does not carry out deferred deletes
    // here. Sending them explicitly removes the form, after which the view must report no open
    // sheet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.openSheet(), nullptr);

    // Ctrl+F searches; Esc clears the search.
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(view.searchField()->hasFocus());
    QTest::keyClicks(view.searchField(), u"xyz"_s);
    EXPECT_EQ(view.table()->placeholder()->title(), u"Keine passenden Produkte"_s);
    // The placeholder has its title at once but may not be visible on screen yet, so the test
    // waits for it instead of checking a single time.
    EXPECT_TRUE(QTest::qWaitFor([&view] { return LayoutChecks::seen(*view.table()->placeholder()); }, 30'000));
    QTest::keyClick(view.searchField(), Qt::Key_Escape);
    // Escape has emptied the search, so all three active products are back.
    EXPECT_EQ(view.model().rows().size(), 3);
}

TEST_F(ShopViewsTest, TheSelectionFollowsItsProductThroughAReload)
{
    addShelf();
    ShopProductsView view(store, [this] { return gate; }, SyncStatusSource::localOnly());
    show(view);
    QTableView *table = view.table()->table();
    table->setCurrentIndex(table->model()->index(2, 0));
    // Storage index 1 and table row 2 are the same product: storage keeps insertion order, the
    // table sorts by name.
    const QUuid zange = store.storedProducts[1].id;
    EXPECT_EQ(view.table()->selection(), zange);

    // "Ahle" sorts before everything else and pushes the selected product from row 2 to row 3. A
    // selection kept by row number would now sit on the shampoo.
    store.addProduct(u"Ahle"_s, 1);
    store.commitElsewhere();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->currentIndex().row(), 3);
    EXPECT_EQ(table->currentIndex().data(ShopProductTableModel::IdRole).toUuid(), zange);
}

TEST_F(ShopViewsTest, StockTabShowsHintsAndOpensTheHistoryOnDoubleClick)
{
    addShelf();
    // The last argument opens the view with the hints filter on.
    ShopStockView view(store, [this] { return gate; }, SyncStatusSource::localOnly(), true);
    show(view);
    QTableView *table = view.table()->table();
    // The summary counts all three active products although the filter leaves two rows.
    EXPECT_EQ(view.summaryLabel()->text(), u"3 aktive Produkte · 2 Hinweise"_s);
    EXPECT_EQ(columnTexts(*table, 0),
              (QStringList{u"Fellbürste (Groomy)"_s, u"Zeckenzange <b>&Co</b>"_s}));
    // This column holds the minimum: a dash where none is set, although the product is listed for
    // its negative stock.
    EXPECT_EQ(columnTexts(*table, 2), (QStringList{u"–"_s, u"5"_s}));
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        ShopStockView shown(store, [this] { return gate; }, SyncStatusSource::localOnly(), true);
        show(shown);
        ViewShots::shoot(shown, u"shop-stock"_s + suffix, false);
    });
    // Without the filter the shampoo joins the list. The inactive spray still does not.
    view.hintsSwitch()->setChecked(false);
    EXPECT_EQ(table->model()->rowCount(), 3);

    // The row's position is taken after the filter change, since that moved the rows. Mouse events
    // go to the viewport, whose coordinates visualRect() uses.
    const QRect row = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row.center());
    auto *history = qobject_cast<ShopHistorySheet *>(view.openSheet());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->productLabel()->text(), u"Fellbürste (Groomy)"_s);
    EXPECT_EQ(history->stockLabel()->text(), u"-1"_s);
    QCoreApplication::processEvents();
    ViewShots::shoot(*history, u"shop-history"_s);
    history->doneButton()->click();
}

TEST_F(ShopViewsTest, SheetsShowTheirFieldsAndAlerts)
{
    addShelf();
    const QUuid zange = store.storedProducts[1].id;
    // The sheet is given its product by id and takes the counted total, not a difference: 6 typed
    // against a stock of 4 previews as +2.
    ShopRestockSheet correct(std::make_unique<ShopStockFormModel>(
                                 store, gate, zange, ShopStockFormModel::Kind::Correction),
                             SyncStatusSource::localOnly());
    EXPECT_EQ(correct.windowTitle(), u"Bestand korrigieren"_s);
    EXPECT_EQ(correct.productLabel()->text(), u"Zeckenzange <b>&Co</b>"_s);
    // A label left on automatic format would read the tags in this name as markup and show bold
    // text.
    EXPECT_EQ(correct.productLabel()->textFormat(), Qt::PlainText);
    QTest::keyClicks(correct.quantityField()->field(), u"6"_s);
    EXPECT_EQ(correct.previewLabel()->text(), u"Korrektur: +2 (von 4 auf 6)"_s);
    ViewShots::shoot(correct, u"shop-correction"_s);
    // Saving with the closed gate raises one message and keeps the typed 6, so the user loses no
    // input.
    correct.requestSave();
    EXPECT_EQ(MessageBox::takeShown().size(), 1);
    EXPECT_EQ(correct.quantityField()->text(), u"6"_s);

    // Without a product id the form creates a new product, which is why the opening stock field
    // exists here.
    ShopProductFormView create(
        std::make_unique<ShopProductFormModel>(store, gate, std::nullopt));
    // The typed name differs from the stored "Fellbürste" in case and umlaut, and the duplicate
    // hint must still appear.
    QTest::keyClicks(create.nameField()->field(), u"fellburste"_s);
    // The form has not been shown, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the label would show with its form.
    EXPECT_TRUE(create.duplicateHintLabel()->isVisibleTo(&create));
    EXPECT_NE(create.openingStockField(), nullptr);
    ViewShots::shoot(create, u"shop-product-form"_s);
}

TEST_F(ShopViewsTest, SectionKeepsTheHintSwitchAcrossTabsAndBuildsAClosedGate)
{
    addShelf();
    // The sale pages live in their own tests; here they only have to be there.
    ShopView section(
        store, StoreEnvironment::Development, TrashSyncState::notYetKnown(), SyncStatusSource::localOnly(),
        [](ShopView::GateSource, QWidget *parent) { return new QLabel(u"Verkauf"_s, parent); },
        [](ShopView::GateSource, SyncStatusSource &, std::function<void()>, QWidget *parent) {
            return new QLabel(u"Verkäufe"_s, parent);
        });
    show(section, {860, 520});
    // The session does not know the server's features yet, and the gate carries that as nullopt
    // rather than as an empty set.
    EXPECT_EQ(section.gate(), (ShopGate{StoreEnvironment::Development, std::nullopt, false}));
    EXPECT_EQ(ShopView::gateFor(StoreEnvironment::Production, QSet<QString>{u"shop"_s}),
              (ShopGate{StoreEnvironment::Production, QSet<QString>{u"shop"_s}, false}));
    ASSERT_NE(qobject_cast<ShopProductsView *>(section.page()), nullptr);

    section.setTab(ShopTab::Sales);
    EXPECT_EQ(qobject_cast<QLabel *>(section.page())->text(), u"Verkäufe"_s);
    // The jump selects the stock tab, its button and the hints filter together.
    section.openStockHints();
    auto *stock = qobject_cast<ShopStockView *>(section.page());
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->hintsSwitch()->isChecked());
    EXPECT_TRUE(section.tabButtons()->button(int(ShopTab::Stock))->isChecked());
    ViewShots::shoot(section, u"shop-section"_s, false);

    section.tabButtons()->button(int(ShopTab::Products))->click();
    section.tabButtons()->button(int(ShopTab::Stock))->click();
    // The page is fetched again after changing tabs, because the earlier pointer need not belong
    // to the page now shown.
    stock = qobject_cast<ShopStockView *>(section.page());
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->hintsSwitch()->isChecked());
    // The switched-off state must survive a tab change just as the switched-on one did, so
    // returning to the tab does not turn the filter on again.
    stock->hintsSwitch()->setChecked(false);
    section.setTab(ShopTab::Products);
    section.setTab(ShopTab::Stock);
    EXPECT_FALSE(qobject_cast<ShopStockView *>(section.page())->hintsSwitch()->isChecked());
}

// A session whose server features the test can change at any moment through the public member. It
// reports no coverage.
class ShopViewsSession final : public TrashSyncState
{
public:
    std::optional<QSet<QString>> serverFeatures() const override { return features; }
    std::optional<QSet<QString>> coverage() const override { return std::nullopt; }
    std::optional<QSet<QString>> features;
};

TEST_F(ShopViewsTest, SectionHandsItsGateAndTheHintActionToTheSalesPages)
{
    ShopViewsSession session;
    // These receive what the section passes to its page factories. They are declared before the
    // section because the factories write to them by reference, so they must outlive it.
    ShopView::GateSource saleGate;
    ShopView::GateSource salesGate;
    std::function<void()> openHints;
    SyncStatusSource *salesStatus = nullptr;
    ShopView section(
        store, StoreEnvironment::Test, session, SyncStatusSource::localOnly(),
        [&saleGate](ShopView::GateSource gate, QWidget *parent) {
            saleGate = std::move(gate);
            return new QLabel(u"Verkauf"_s, parent);
        },
        [&openHints, &salesStatus, &salesGate](ShopView::GateSource gate, SyncStatusSource &status,
                                               std::function<void()> hints, QWidget *parent) {
            salesGate = std::move(gate);
            salesStatus = &status;
            openHints = std::move(hints);
            return new QLabel(u"Verkäufe"_s, parent);
        });
    section.setTab(ShopTab::Sale);
    // Calling an empty std::function throws, so the test stops here if the page factory never ran.
    ASSERT_TRUE(saleGate);
    EXPECT_EQ(saleGate(), (ShopGate{StoreEnvironment::Test, std::nullopt, false}));
    // A session that starts while the tab is open reaches the gate of its next write.
    session.features = QSet<QString>{u"shop"_s};
    EXPECT_EQ(saleGate(), (ShopGate{StoreEnvironment::Test, session.features, false}));
    section.setTab(ShopTab::Sales);
    ASSERT_TRUE(salesGate);
    // Losing the features must reach the gate as well, so the sales page cannot keep working with
    // an earlier answer.
    session.features.reset();
    EXPECT_EQ(salesGate(), (ShopGate{StoreEnvironment::Test, std::nullopt, false}));
    // The addresses are compared: the page gets the very status source given to the section, not a
    // copy.
    EXPECT_EQ(salesStatus, &SyncStatusSource::localOnly());
    ASSERT_TRUE(openHints);
    // The handed-over action has the same effect as openStockHints(): it leaves the sales tab and
    // turns the filter on.
    openHints();
    EXPECT_EQ(section.tab(), ShopTab::Stock);
    EXPECT_TRUE(section.stockHintsOnly());
}

} // namespace
