/*
 * Feeds sales to the table model through setSales and then lets period, query and sort order
 * decide which rows remain and where they stand. The fixture loads five sales that differ in day,
 * payment, client and validity, with today pinned to 10 March 2026. Results are read back mainly
 * as cell texts, so formatting and filtering are checked together.
 */
#include "features/shop/sales/ShopSalesTableModel.h"

#include "FakeShopSalesPort.h"

#include <gtest/gtest.h>

#include <QtTest/QAbstractItemModelTester>

using namespace Qt::StringLiterals;

namespace {

// The day has to exist in March 2026, because the result is dereferenced without a check.
CalendarDate salesTableDay(int day)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, day);
}

// The date stays 1 March whatever day the sale is booked on; the hour ranks sales that share a
// day.
QDateTime salesTableTime(int hour)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, 0), QTimeZone::utc());
}

QStringList salesTableItems(const ShopSalesTableModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row, ShopSalesTableModel::ProductsColumn).data().toString());
    return result;
}

class ShopSalesTableModelTest : public ::testing::Test
{
protected:
    ShopSalesTableModelTest()
    {
        // As the repository delivers them: newest first.
        ShopSaleFacts card = FakeShopSalesPort::facts(u"Shampoo"_s, 1250, salesTableDay(9), salesTableTime(10));
        card.sale.paymentMethod = ShopPaymentMethodValue::Card;
        card.sale.clientID = client;
        ShopSaleFacts same = FakeShopSalesPort::facts(u"Bürste"_s, 1250, salesTableDay(9), salesTableTime(9));
        ShopSaleFacts voided = FakeShopSalesPort::voided(
            FakeShopSalesPort::facts(u"Spray"_s, 500, salesTableDay(2), salesTableTime(8)), u"falsch gebucht"_s);
        ShopSaleFacts lastMonth = FakeShopSalesPort::facts(u"Kamm"_s, 300, *CalendarDate::fromYearMonthDay(2026, 2, 27));
        ShopSaleFacts undated = FakeShopSalesPort::facts(u"Leine"_s, 2000, std::nullopt);
        sales = {card, same, voided, lastMonth, undated};
        model.setSales(sales, {{client, u"Anna Berg"_s}});
    }

    QUuid client = QUuid::createUuid();
    QList<ShopSaleFacts> sales;
    ShopSalesTableModel model{salesTableDay(10)};
    // Declared after the model it points to and built before the constructor body runs, so it
    // already watches the first setSales. In Fatal mode a broken model contract aborts the run.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ShopSalesTableModelTest, StartsWithThisMonthNewestFirst)
{
    EXPECT_EQ(salesTableItems(model), (QStringList{u"1 × Shampoo"_s, u"1 × Bürste"_s, u"1 × Spray"_s}));
    EXPECT_EQ(model.countText(), u"3 Verkäufe"_s);
    EXPECT_EQ(model.index(0, ShopSalesTableModel::ClientColumn).data().toString(), u"Anna Berg"_s);
    EXPECT_EQ(model.index(1, ShopSalesTableModel::ClientColumn).data().toString(), u"–"_s);
    EXPECT_EQ(model.index(0, ShopSalesTableModel::TotalColumn).data().toString(), u"12,50 €"_s);
    // A voided sale stays in the list and in the count of three, but its total is struck out.
    EXPECT_TRUE(model.index(2, ShopSalesTableModel::TotalColumn).data(Qt::FontRole).value<QFont>().strikeOut());
}

TEST_F(ShopSalesTableModelTest, PeriodsListUndatedSalesOnlyForEverything)
{
    // Today is the 10th, which has no sale. The year drops just the undated Leine, leaving 4 of 5.
    // The custom period is given backwards, from the 9th to the 2nd, and still finds the three
    // sales in it.
    const struct
    {
        PeriodSelection period;
        int rows;
    } rows[] = {
        {PeriodSelection(PeriodPreset::All), 5},
        {PeriodSelection(PeriodPreset::Today), 0},
        {PeriodSelection(PeriodPreset::Year), 4},
        {PeriodSelection(PeriodPreset::Custom, salesTableDay(9), salesTableDay(2)), 3},
    };
    for (const auto &row : rows) {
        model.setPeriod(row.period, salesTableDay(10));
        EXPECT_EQ(model.rowCount(), row.rows);
    }
    model.setPeriod(PeriodSelection(PeriodPreset::Custom, salesTableDay(2), salesTableDay(2)), salesTableDay(10));
    EXPECT_EQ(model.countText(), u"1 Verkauf"_s);
}

TEST_F(ShopSalesTableModelTest, SearchesItemsClientPaymentTotalAndStornoReason)
{
    model.setPeriod(PeriodSelection::all(), salesTableDay(10));
    // Words are matched one by one and must all occur in the same sale: "bar leine" finds Leine,
    // "karte leine" finds nothing, as Shampoo alone was paid by card. A total matches with or
    // without its comma.
    const struct
    {
        QString query;
        QStringList items;
    } rows[] = {
        {u"karte"_s, {u"1 × Shampoo"_s}},
        {u"anna"_s, {u"1 × Shampoo"_s}},
        {u"1250"_s, {u"1 × Shampoo"_s, u"1 × Bürste"_s}},
        {u"12,50"_s, {u"1 × Shampoo"_s, u"1 × Bürste"_s}},
        {u"falsch"_s, {u"1 × Spray"_s}},
        {u"bar leine"_s, {u"1 × Leine"_s}},
        {u"karte leine"_s, {}},
    };
    for (const auto &row : rows) {
        model.setQuery(row.query);
        EXPECT_EQ(salesTableItems(model), row.items) << row.query.toStdString();
    }
}

TEST_F(ShopSalesTableModelTest, SortingByTotalKeepsNewestFirstAmongEqualTotals)
{
    model.setPeriod(PeriodSelection::all(), salesTableDay(10));
    model.sort(ShopSalesTableModel::TotalColumn, Qt::DescendingOrder);
    EXPECT_EQ(salesTableItems(model),
              (QStringList{u"1 × Leine"_s, u"1 × Shampoo"_s, u"1 × Bürste"_s, u"1 × Spray"_s, u"1 × Kamm"_s}));
    model.sort(ShopSalesTableModel::TotalColumn, Qt::AscendingOrder);
    // Equal totals don't swap with the direction: ascending gives 300, 500, 1250, 1250, 2000, and
    // Shampoo at 10:00 still stands before Bürste at 9:00.
    EXPECT_EQ(salesTableItems(model).mid(2, 2), (QStringList{u"1 × Shampoo"_s, u"1 × Bürste"_s}));
    // "Datum" stays as the second key.
    EXPECT_EQ(model.sortOrder().size(), 2);
    model.sort(ShopSalesTableModel::DateColumn, Qt::AscendingOrder);
    EXPECT_EQ(salesTableItems(model).first(), u"1 × Leine"_s);
    // The undated sale leads when ascending, so the newest one, first in the input, ends at row 4.
    EXPECT_EQ(model.saleIdAt(4), sales.first().sale.id);
}

TEST_F(ShopSalesTableModelTest, AKeystrokeOverThirtyThousandSalesOnlyWalksPreparedTexts)
{
    QList<ShopSaleFacts> many;
    many.reserve(30'000);
    // The days run from 1 to 10, so the whole list falls in the month the model starts with.
    for (int i = 0; i < 30'000; ++i)
        many.append(FakeShopSalesPort::facts(u"Produkt "_s + QString::number(i), i, salesTableDay(1 + i % 10)));
    model.setSales(many, {});
    model.setQuery(u"produkt 29999"_s);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, ShopSalesTableModel::ProductsColumn).data().toString(), u"1 × Produkt 29999"_s);
}

} // namespace
