/*
 * Exercises the sales widgets as a user would: typing into fields, clicking buttons, opening the
 * sheet and the void dialog, then reading labels and enabled states. The views work on an
 * in-memory port whose fields the tests change between steps, mostly followed by reload(). Message
 * boxes are answered without a user and collected, so a test can read their title and text
 * afterwards. The last test renders the screens as pictures from one prepared set of sales.
 */
#include "FakeShopSalesPort.h"
#include "features/ViewShots.h"
#include "features/shared/sync/SyncStatusSource.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/forms/DateField.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shop/purchases/ShopCardPurchases.h"
#include "features/shop/ShopFreshnessNote.h"
#include "features/shop/purchases/ShopPurchasesSection.h"
#include "features/shop/sales/ShopSaleDetailModel.h"
#include "features/shop/sales/ShopSaleDetailView.h"
#include "features/shop/sales/ShopSaleFormModel.h"
#include "features/shop/sales/ShopSaleFormView.h"
#include "features/shop/sales/ShopSaleLineEditor.h"
#include "features/shop/sales/ShopSaleSheet.h"
#include "features/shop/sales/ShopSalesTableModel.h"
#include "features/shop/sales/ShopSalesSummary.h"
#include "features/shop/sales/ShopSalesView.h"
#include "features/shop/ShopSearchField.h"
#include "features/shop/sales/ShopVoidDialog.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>

using namespace Qt::StringLiterals;

namespace {

// The form's "today" is fixed to 10 March 2026, which the tests on future days and default periods
// depend on.
QDateTime shopScreensNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
}

// Message boxes get a preset answer because nobody is there to click them. The destructor resets
// this shared setting so that it does not reach tests outside this fixture.
class ShopSalesScreensTest : public ::testing::Test
{
protected:
    ShopSalesScreensTest()
    {
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        // The names contain angle brackets and an ampersand, which Qt can take for markup or a
        // shortcut marker. Expected texts further down hold the brackets unchanged. The stock of 1
        // makes a warning easy to trigger.
        shampoo = FakeShopSalesPort::product(u"Shampoo <mild>"_s, 1250, 1);
        port.productList = {shampoo, FakeShopSalesPort::product(u"Bürste & Kamm"_s, 890, 4)};
        client = ShopClientChoice{QUuid::createUuid(), u"Anna Berg"_s, u"Lübeck · Bello"_s};
        port.peopleData.clients = {client};
        port.peopleData.clientNames.insert(client.id, client.name);
        port.peopleData.visitsByClient.insert(client.id,
                                              {ShopVisitChoice{QUuid::createUuid(), u"01.03.2026 · Bello · Baden"_s}});
    }
    ~ShopSalesScreensTest() override { MessageBox::reset(); }

    // The day is one of March 2026, the month of the fixed clock. The sale belongs to the
    // fixture's client, so views can resolve the name.
    ShopSaleFacts storedSale(qint64 cents, int day)
    {
        ShopSaleFacts sale = FakeShopSalesPort::facts(u"Shampoo <mild>"_s, cents, CalendarDate::fromYearMonthDay(2026, 3, day));
        sale.sale.clientID = client.id;
        sale.sale.note = u"Geschenk"_s;
        return sale;
    }

    FakeShopSalesPort port;
    ShopProductStock shampoo;
    ShopClientChoice client;
};

// Follows the form from empty to ready to sell and checks at each step which controls are enabled.
// The quantity field waits for a product and the visit picker for a client.
TEST_F(ShopSalesScreensTest, TheSaleFormEnablesWhatTheInputAllows)
{
    ShopSaleFormView view(port, shopScreensNow);
    view.reload();
    EXPECT_FALSE(view.clearButton()->isEnabled());
    EXPECT_FALSE(view.sellButton()->isEnabled());
    EXPECT_FALSE(view.visitPicker()->isEnabled());
    ASSERT_EQ(view.lineEditors().size(), 1);
    ShopSaleLineEditor *line = view.lineEditors().first();
    EXPECT_FALSE(line->quantityField()->isEnabled());
    EXPECT_EQ(line->totalLabel()->text(), u"–"_s);
    EXPECT_EQ(view.clientField()->accessibleName(), u"Kunde: kein Kunde"_s);

    line->productField()->openPopup();
    // The digits 1250 are the shampoo's price in cents and do not occur in its name. One hit is
    // left, and Return takes it without selecting it first.
    line->productField()->searchField()->setText(u"1250"_s);
    ASSERT_EQ(line->productField()->list()->count(), 1);
    QTest::keyClick(line->productField()->searchField(), Qt::Key_Return);
    EXPECT_TRUE(view.sellButton()->isEnabled());
    EXPECT_TRUE(line->quantityField()->isEnabled());
    EXPECT_EQ(line->priceField()->text(), u"12,50"_s);
    // The sell button is already enabled although no payment method is chosen; the hint tells the
    // user what is still open.
    EXPECT_FALSE(view.paymentHint()->isHidden());
    EXPECT_TRUE(view.noProductsHint()->isHidden());

    // One in stock minus 3 gives -2 in the warning, and 3 times 12,50 gives the total of 37,50 €.
    line->quantityField()->setValue(3);
    EXPECT_EQ(view.stockWarning()->text(),
              u"Bestand unter 0 – Shampoo <mild>: nach dem Verkauf -2. Der Verkauf ist trotzdem möglich."_s);
    view.paymentButtons()->button(1)->click();
    EXPECT_TRUE(view.paymentHint()->isHidden());
    EXPECT_EQ(view.totalLabel()->text(), u"37,50 €"_s);

    // The form starts with one line, so 48 clicks make 49 and the button is still enabled. One
    // more reaches 50, where it turns off.
    for (int i = 1; i < 49; ++i)
        view.addLineButton()->click();
    EXPECT_TRUE(view.addLineButton()->isEnabled());
    view.addLineButton()->click();
    EXPECT_FALSE(view.addLineButton()->isEnabled());
}

TEST_F(ShopSalesScreensTest, TheSaleDayIsTakenAsTypedAndNeverAfterToday)
{
    ShopSaleFormView view(port, shopScreensNow);
    view.reload();
    // The view is shown before the field gets the focus and the simulated keys.
    view.show();
    QLineEdit *edit = view.dateField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"1.2.2026"_s);
    // The short form must stay as typed and not be rewritten to 01.02.2026 under the user's hands,
    // while the draft already holds the parsed day.
    EXPECT_EQ(edit->text(), u"1.2.2026"_s);
    EXPECT_EQ(view.model().draft().saleDate, *CalendarDate::fromYearMonthDay(2026, 2, 1));
    Q_EMIT edit->editingFinished();

    edit->selectAll();
    QTest::keyClicks(edit, u"11.03.2026"_s);
    // A future day is reported in the field and does not reach the draft, which keeps 1 February.
    // The model alone would have pulled the day back to today, 10 March.
    EXPECT_EQ(view.dateField()->problem(), u"Der 11.03.2026 liegt in der Zukunft."_s);
    EXPECT_EQ(view.model().draft().saleDate, *CalendarDate::fromYearMonthDay(2026, 2, 1));
}

TEST_F(ShopSalesScreensTest, TheClientSearchOffersNoClientAndSaysWhenNothingMatches)
{
    ShopSaleFormView view(port, shopScreensNow);
    view.reload();
    ShopSearchField *field = view.clientField();
    field->openPopup();
    field->searchField()->setText(u"zzz"_s);
    // Two entries remain without a match: the choice of no client, which is offered regardless of
    // the search, and the note that nothing was found.
    ASSERT_EQ(field->list()->count(), 2);
    EXPECT_EQ(field->list()->item(0)->text(), u"Kein Kunde"_s);
    EXPECT_EQ(field->list()->item(1)->text(), u"Keine Treffer"_s);
    // Opening the popup again must clear the old search text, or the list would still be filtered
    // by it.
    field->openPopup();
    EXPECT_EQ(field->searchField()->text(), QString());
    field->searchField()->setText(u"lübeck"_s);
    // Entry 0 is "Kein Kunde", so the hit is entry 1. The search word appears only in the client's
    // detail text, not in the name, and is typed in lower case.
    Q_EMIT field->list()->itemActivated(field->list()->item(1));
    EXPECT_EQ(view.model().draft().clientID, client.id);
    EXPECT_TRUE(view.visitPicker()->isEnabled());
}

TEST_F(ShopSalesScreensTest, ARefusedSaleShowsNichtGespeichertAndASaleStartsOver)
{
    // With the port closed, loading still works and only sell() throws, so the refusal shows up at
    // the click and not before.
    port.open = false;
    ShopSaleFormView view(port, shopScreensNow);
    view.reload();
    view.model().choose(shampoo.id(), view.model().draft().lines.first().id);
    // Empties the record of earlier boxes so that the count below covers this click alone.
    MessageBox::takeShown();
    view.sellButton()->click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, u"Nicht gespeichert"_s);
    EXPECT_EQ(shown.first().text, UserFacingMessage::text(CRMError::plain(CRMError::Kind::ShopNotEnabled)));
    // The entered line survives the refusal, so after the port opens the same input can be sold
    // once a payment method is set.
    EXPECT_EQ(view.lineEditors().first()->priceField()->text(), u"12,50"_s);

    port.open = true;
    view.paymentButtons()->button(0)->click();
    view.sellButton()->click();
    EXPECT_EQ(view.savedNotice()->text(), u"Verkauf gespeichert: 12,50 € · Bar."_s);
    ASSERT_EQ(view.lineEditors().size(), 1);
    // After the sale the form holds a single empty line again, and with no product there is
    // nothing to sell.
    EXPECT_FALSE(view.sellButton()->isEnabled());
}

// A status source under the test's control: it edits snapshot and then emits changed() itself, as
// changing the field alone sends no signal.
class ShopSalesScreensSyncSource final : public SyncStatusSource
{
public:
    std::optional<SyncStatusSnapshot> status() const override { return snapshot; }
    std::optional<SyncStatusSnapshot> snapshot;
};

TEST_F(ShopSalesScreensTest, TheFiguresTellHowCurrentTheyAreAcrossReloadsAndSyncChanges)
{
    ShopSalesScreensSyncSource source;
    source.snapshot = SyncStatusSnapshot{};
    source.snapshot->pending = 1;
    ShopSalesView view(port, [] { return *CalendarDate::fromYearMonthDay(2026, 3, 10); }, source);
    view.reload();
    ASSERT_NE(view.freshnessNote(), nullptr);
    EXPECT_TRUE(view.freshnessNote()->isVisibleTo(&view));
    // While a change is pending the note must match the lines built from the same snapshot, joined
    // by line breaks.
    EXPECT_EQ(view.freshnessNote()->text(), ShopFreshnessNote::lines(source.snapshot).join(u'\n'));

    source.snapshot->pending = 0;
    source.snapshot->lastCompletedSyncAt = QDateTime(QDate(2026, 3, 10), QTime(8, 0), Qt::UTC);
    Q_EMIT source.changed();
    view.reload();
    // The sync ended at 08:00 UTC, shown as 09:00, which is German time in winter.
    EXPECT_EQ(view.freshnessNote()->text(), u"Stand dieses Geräts – letzter Abgleich: 10.03.2026, 09:00"_s);
}

TEST_F(ShopSalesScreensTest, TheSalesTableOpensASaleByReturnAndSaysWhyItIsEmpty)
{
    ShopSalesView view(port, [] { return *CalendarDate::fromYearMonthDay(2026, 3, 10); },
                       SyncStatusSource::localOnly());
    view.reload();
    EXPECT_FALSE(view.emptyView()->isHidden());
    // Two different empty texts are checked: this one for a port without sales, and below another
    // for sales that exist but are filtered out.
    EXPECT_EQ(view.emptyView()->title(), u"Noch keine Verkäufe"_s);

    port.stored = {storedSale(1250, 9), storedSale(700, 2)};
    view.reload();
    EXPECT_TRUE(view.emptyView()->isHidden());
    view.search()->setText(u"nichts"_s);
    EXPECT_EQ(view.emptyView()->title(), u"Keine Verkäufe im Zeitraum"_s);
    // Escape clears the search, which brings both sales back for the checks that follow.
    QTest::keyClick(view.search(), Qt::Key_Escape);
    EXPECT_EQ(view.search()->text(), QString());

    // The actions are triggered by position below, so the order of the titles is checked first.
    // The view starts with the current month.
    auto *periods = view.periodButton()->findChild<QMenu *>();
    ASSERT_NE(periods, nullptr);
    QStringList titles;
    for (QAction *action : periods->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Heute"_s, u"Diese Woche"_s, u"Dieser Monat"_s, u"Dieses Jahr"_s,
                                   u"Gesamter Zeitraum"_s, u"Von – Bis …"_s}));
    EXPECT_EQ(view.periodButton()->text(), u"März 2026"_s);
    periods->actions().first()->trigger();
    // The sales are from the 9th and the 2nd while today is the 10th, so "Heute" shows none. Entry
    // 4, the whole period, shows both.
    EXPECT_EQ(view.model().rowCount(), 0);
    periods->actions().at(4)->trigger();
    EXPECT_EQ(view.model().rowCount(), 2);

    int hintsOpened = 0;
    view.setOpenStockHints([&hintsOpened] { ++hintsOpened; });
    // The hints button is expected to be enabled once a product is below zero, and its click must
    // reach the callback set from outside.
    port.figures.belowZero = 1;
    view.reload();
    auto *summary = qobject_cast<ShopSalesSummary *>(view.summary());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->hintsButton()->isEnabled());
    summary->hintsButton()->click();
    EXPECT_EQ(hintsOpened, 1);

    // A failed read shows its message above the rows loaded before. The empty view stays hidden,
    // because a failure does not mean that there are no sales.
    port.salesError = std::make_exception_ptr(CRMError::storeClosed());
    view.reload();
    EXPECT_TRUE(view.emptyView()->isHidden());
    EXPECT_EQ(view.loadErrorNotice()->text(), UserFacingMessage::text(port.salesError));
    EXPECT_EQ(view.model().rowCount(), 2);

    // Row 1 is the second stored sale. The activated signal is emitted directly in place of a key
    // press. The sheet can still load its sale, since salesError does not affect the lookup by id.
    view.table()->setCurrentIndex(view.model().index(1, 0));
    Q_EMIT view.table()->activated(view.model().index(1, 0));
    ASSERT_NE(view.openSheet(), nullptr);
    EXPECT_EQ(view.openSheet()->detail().model().saleID(), port.stored[1].sale.id);
    view.openSheet()->close();
}

// The view asks for the day through a lambda that holds today by reference, so the test can move
// the date while the view stays open.
TEST_F(ShopSalesScreensTest, TodayAndThisMonthMoveOnAtMidnightWithoutAReload)
{
    CalendarDate today = *CalendarDate::fromYearMonthDay(2026, 3, 31);
    port.stored = {storedSale(1250, 31)};
    ShopSalesView view(port, [&today] { return today; }, SyncStatusSource::localOnly());
    view.reload();
    EXPECT_EQ(view.model().rowCount(), 1);
    auto *periods = view.periodButton()->findChild<QMenu *>();
    ASSERT_NE(periods, nullptr);
    periods->actions().first()->trigger();
    ASSERT_EQ(view.model().rowCount(), 1);

    today = *CalendarDate::fromYearMonthDay(2026, 4, 1);
    // Stands in for midnight. The sale of 31 March leaves "Heute" without a reload(), and the
    // period label is renewed with the new day.
    view.followToday();
    EXPECT_EQ(view.model().rowCount(), 0);
    EXPECT_EQ(view.periodButton()->text(), PeriodSelection(PeriodPreset::Today).germanLabel(today));

    // Entry 2 is the current month, which is now April, so the March sale stays out here too.
    periods->actions().at(2)->trigger();
    EXPECT_EQ(view.model().rowCount(), 0);
    EXPECT_EQ(view.periodButton()->text(), u"April 2026"_s);
}

// Closing the port affects sell(), voidSale() and isShopOpen() but not the lookup by id, so the
// view keeps its sale while voiding is refused.
TEST_F(ShopSalesScreensTest, TheStornoAsksForAReasonAndShowsARefusal)
{
    port.stored = {storedSale(1250, 9)};
    ShopSaleDetailView view(port, port.stored.first().sale.id);
    view.reload();
    auto *button = view.findChild<QPushButton *>(u"voidButton"_s);
    ASSERT_NE(button, nullptr);
    button->click();
    auto *dialog = view.findChild<ShopVoidDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->reasonField()->text().isEmpty());
    dialog->reasonField()->setText(u"falsch gebucht"_s);
    port.open = false;
    MessageBox::takeShown();
    dialog->voidButton()->click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, u"Nicht gespeichert"_s);

    port.open = true;
    // Carries out pending deleteLater() calls now. Without this, findChild() could return the
    // first dialog again instead of the one opened next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.askVoid();
    dialog = view.findChild<ShopVoidDialog *>();
    ASSERT_NE(dialog, nullptr);
    dialog->reasonField()->setText(u"falsch gebucht"_s);
    dialog->voidButton()->click();
    // Only the second attempt is recorded: the closed port threw before it noted anything.
    ASSERT_EQ(port.voids.size(), 1);
    EXPECT_EQ(port.voids.first().second, u"falsch gebucht"_s);
}

// Six sales are one more than the section lists, so the button for the rest appears and names the
// full count of 6, not the number hidden.
TEST_F(ShopSalesScreensTest, TheClientSectionListsFiveAndOffersTheRest)
{
    ShopCardPurchases purchases;
    for (int day = 1; day <= 6; ++day)
        purchases.sales.append(storedSale(100 * day, day));
    ShopPurchasesSection section(purchases, ShopPurchasesSection::Card::Client);
    const auto buttons = section.findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), u"Alle (6)"_s);

    // A failed load is passed in as a text with no sales, and the section shows it as a single
    // notice.
    ShopCardPurchases failed;
    failed.loadError = ShopCardPurchases::loadErrorText();
    ShopPurchasesSection failing(failed, ShopPurchasesSection::Card::Visit);
    const auto notices = failing.findChildren<InlineNotice *>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first()->text(), u"Shop-Käufe konnten nicht geladen werden."_s);
}

// Prepares a completed, a still arriving and a voided sale so that the pictures cover the
// different states.
TEST_F(ShopSalesScreensTest, Screens)
{
    ShopSaleFacts voided = FakeShopSalesPort::voided(storedSale(890, 3), u"Kundin hat es zurückgebracht"_s);
    // The arriving sale announces two lines but holds one. Its status text, symbol and tone are
    // set by hand because facts() fills in those of a completed sale.
    ShopSaleFacts arriving = storedSale(2500, 8);
    arriving.transfer = ShopSaleFacts::Transfer::Incomplete;
    arriving.canVoid = false;
    arriving.sale.lineCount = 2;
    arriving.statusText = u"Wird übertragen …"_s;
    arriving.statusSymbol = u"clock.arrow.circlepath"_s;
    arriving.statusTone = StatusTone::Attention;
    port.stored = {storedSale(1250, 9), arriving, voided};
    port.figures.today.revenue.cents = 1250;
    port.figures.today.sales = 1;
    // 1250 and 2500 make 3750 from two sales; the voided 890 is left out of the figures, although
    // the list still shows that sale.
    port.figures.month.revenue.cents = 3750;
    port.figures.month.sales = 2;
    // Copies the month first, so the line count set next belongs to the year alone.
    port.figures.year = port.figures.month;
    port.figures.year.lines = 2;
    port.figures.topProducts = {ShopTopProduct{shampoo.id(), u"Shampoo <mild>"_s, 3, 3750}};
    port.figures.belowZero = 1;

    // The widgets are built anew inside the callback, so each run starts from fresh widgets, and
    // the suffix keeps its pictures apart by name.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        ShopSaleFormView form(port, shopScreensNow);
        form.reload();
        form.model().choose(shampoo.id(), form.model().draft().lines.first().id);
        // Two of a product with one in stock, and no payment method: the picture therefore
        // includes the stock warning and the payment hint.
        form.model().setQuantity(form.model().draft().lines.first().id, 2);
        form.model().chooseClient(client.id);
        form.resize(720, 980);
        ViewShots::shoot(form, u"shop-sale-form"_s + suffix, false);

        ShopSalesView sales(port, [] { return *CalendarDate::fromYearMonthDay(2026, 3, 10); },
                            SyncStatusSource::localOnly());
        sales.reload();
        sales.resize(1000, 640);
        // The voided sale of the month is listed with the others.
        EXPECT_EQ(sales.model().rowCount(), 3);
        EXPECT_TRUE(sales.emptyView()->isHidden());
        ViewShots::shoot(sales, u"shop-sales"_s + suffix, false);

        ShopSaleDetailView detail(port, arriving.sale.id);
        detail.reload();
        detail.resize(560, 640);
        ViewShots::shoot(detail, u"shop-sale-detail"_s + suffix, false);

        ShopSaleDetailView cancelled(port, voided.sale.id);
        cancelled.reload();
        cancelled.resize(560, 640);
        ViewShots::shoot(cancelled, u"shop-sale-voided"_s + suffix, false);

        // Gets the sales directly and needs no port; the empty second value means that loading did
        // not fail.
        ShopPurchasesSection section(ShopCardPurchases{port.stored, std::nullopt}, ShopPurchasesSection::Card::Client);
        section.resize(520, 260);
        ViewShots::shoot(section, u"shop-purchases"_s + suffix, false);

        ShopVoidDialog dialog;
        ViewShots::shoot(dialog, u"shop-void-dialog"_s + suffix);
    });
}

} // namespace
