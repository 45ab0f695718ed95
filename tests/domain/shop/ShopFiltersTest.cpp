/*
 * Exercises what the shop lists show: filters for products, stock and sales, the client and visit
 * choices, and the diagnostics text. Small builders create records in memory, and the filters are
 * then applied to complete lists, so the tests check which entries remain and in which sequence.
 * The day taken as today is passed in, which keeps the period tests independent of the clock.
 */
#include "domain/dataset/CRMDataset.h"
#include "domain/shop/ShopChoices.h"
#include "domain/shop/ShopDiagnosticsState.h"
#include "domain/shop/ShopProductFilter.h"
#include "domain/shop/ShopSalesFilter.h"
#include "domain/shop/ShopStockFilter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A missing minimum means that no lower limit is set for the product. An empty note leaves the
// field untouched.
ShopProductStock filterProduct(const QString &name, qint64 stock, std::optional<qint64> minimum,
                               bool active = true, const QString &note = {})
{
    ShopProductStock item;
    item.product.id = QUuid::createUuid();
    item.product.name = name;
    item.product.minimumStock = minimum;
    item.product.isActive = active;
    if (!note.isEmpty())
        item.product.note = note;
    item.stock = stock;
    return item;
}

QStringList filterNames(const QList<ShopProductStock> &items)
{
    QStringList names;
    for (const ShopProductStock &item : items)
        names.append(item.product.name);
    return names;
}

CalendarDate filterDay(int day)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, day);
}

// Total and creation time are the same for each sale built here, so the amount search and the sort
// keys can be checked against fixed texts.
ShopSaleDetail filterSale(std::optional<CalendarDate> day, ShopPaymentMethodValue method,
                          const std::optional<QUuid> &client = std::nullopt)
{
    ShopSaleDetail detail;
    detail.sale.id = QUuid::createUuid();
    detail.sale.saleDate = day;
    detail.sale.paymentMethod = method;
    detail.sale.clientID = client;
    detail.sale.totalCents = 123456;
    detail.sale.sync.createdAt = QDateTime::fromMSecsSinceEpoch(1'773'480'000'123, Qt::UTC);
    return detail;
}

} // namespace

TEST(ShopProductFilter, HidesInactiveProductsAndSearchesNotes)
{
    const QList<ShopProductStock> items = {filterProduct(u"Shampoo"_s, 1, std::nullopt, false),
                                           filterProduct(u"Bürste"_s, 1, std::nullopt, true, u"Regal Nord"_s)};
    // An inactive product stays hidden even when the search names it; the second value of the
    // filter lets it in. Lower-case search texts find capitalised names and notes.
    EXPECT_EQ(filterNames(ShopProductFilter{u"shampoo"_s, false}.apply(items)), QStringList());
    EXPECT_EQ(filterNames(ShopProductFilter{u"shampoo"_s, true}.apply(items)), QStringList({u"Shampoo"_s}));
    EXPECT_EQ(filterNames(ShopProductFilter{u"nord"_s, false}.apply(items)), QStringList({u"Bürste"_s}));
}

TEST(ShopStockFilter, KeepsActiveProductsThatNeedAttention)
{
    // "low" needs attention because 2 is under its minimum of 3, "negative" because it is below
    // zero even without a minimum. The inactive product is left out with either setting, although
    // its stock is -4.
    const QList<ShopProductStock> items = {
        filterProduct(u"low"_s, 2, 3), filterProduct(u"negative"_s, -1, std::nullopt),
        filterProduct(u"fine"_s, 5, 3), filterProduct(u"inactive"_s, -4, 3, false)};
    EXPECT_EQ(filterNames(ShopStockFilter{true}.apply(items)), QStringList({u"low"_s, u"negative"_s}));
    EXPECT_EQ(filterNames(ShopStockFilter{false}.apply(items)),
              QStringList({u"low"_s, u"negative"_s, u"fine"_s}));
}

TEST(ShopSalesFilter, FiltersByPeriodAndSearchesEveryShownField)
{
    const QUuid client = QUuid::createUuid();
    ShopSaleDetail undated = filterSale(std::nullopt, ShopPaymentMethodValue::Cash);
    ShopSaleDetail card = filterSale(filterDay(14), ShopPaymentMethodValue::Card, client);
    // This client id is absent from the names map, so the row must come back without a client
    // name.
    ShopSaleDetail voided = filterSale(filterDay(20), ShopPaymentMethodValue::Transfer, QUuid::createUuid());
    voided.sale.voidNote = u"Kunde hat zurückgegeben"_s;
    const QList<ShopSaleDetail> sales = {undated, card, voided};
    const QHash<QUuid, QString> names = {{client, u"Anna Schmidt"_s}};
    // Applies the filter with 14 March as today and reduces the rows to ids, which keeps their
    // order visible in the comparison.
    const auto ids = [&](const ShopSalesFilter &filter) {
        QList<QUuid> result;
        for (const ShopSaleRow &row : filter.apply(sales, names, filterDay(14)))
            result.append(row.id());
        return result;
    };
    // An undated sale appears when the period is unlimited, but not under "today" or a custom
    // range.
    EXPECT_EQ(ids({PeriodSelection::all(), {}}), (QList<QUuid>{undated.id(), card.id(), voided.id()}));
    EXPECT_EQ(ids({PeriodSelection(PeriodPreset::Today), {}}), QList<QUuid>{card.id()});
    // The range from 15 to 20 March includes its last day, as the sale of the 20th is found.
    EXPECT_EQ(ids({PeriodSelection(PeriodPreset::Custom, filterDay(15), filterDay(20)), {}}),
              QList<QUuid>{voided.id()});
    // Card sales are found by the German word for the payment method.
    EXPECT_EQ(ids({PeriodSelection::all(), u"karte"_s}), QList<QUuid>{card.id()});
    EXPECT_EQ(ids({PeriodSelection::all(), u"schmidt"_s}), QList<QUuid>{card.id()});
    EXPECT_EQ(ids({PeriodSelection::all(), u"zurückgegeben"_s}), QList<QUuid>{voided.id()});
    // The amount is searched in its displayed form with separators, and the three sales share the
    // same total.
    EXPECT_EQ(ids({PeriodSelection::all(), u"1.234,56"_s}).size(), 3);

    const QList<ShopSaleRow> rows = ShopSalesFilter{}.apply(sales, names, filterDay(14));
    EXPECT_EQ(rows[1].clientName, u"Anna Schmidt"_s);
    EXPECT_EQ(rows[2].clientName, std::nullopt);
    // Without a day the key starts with zeros, so as text it sorts before any dated sale. The
    // creation time in milliseconds follows and separates sales of the same day.
    EXPECT_EQ(rows[0].sortKey(), u"0000-00-00|1773480000123"_s);
    EXPECT_EQ(rows[1].sortKey(), u"2026-03-14|1773480000123"_s);
}

TEST(ShopChoices, OffersClientsWithCityAndPetsAndVisitsNewestFirst)
{
    // Two clients share the name Anna. The one with the smaller id is expected first, although it
    // is handed to the dataset last.
    const QUuid anna = QUuid::fromString(u"00000000-0000-0000-0000-000000000002"_s);
    const QUuid namesake = QUuid::fromString(u"00000000-0000-0000-0000-000000000001"_s);
    const QUuid blank = QUuid::createUuid();
    const QUuid bello = QUuid::createUuid();
    const QUuid anton = QUuid::createUuid();
    // The third pet id belongs to no pet in the dataset and must simply be missing from the label.
    // The other two are given as Bello, Anton but shown alphabetically.
    DatasetClient annaClient{anna, u"Anna"_s, u"Lübeck"_s, {}, {}, {}, {bello, anton, QUuid::createUuid()}, {}};
    DatasetClient namesakeClient{namesake, u"Anna"_s, std::nullopt, {}, {}, {}, {}, {}};
    // A name made only of blanks counts as missing and is shown as "Ohne Namen".
    DatasetClient blankClient{blank, u"  "_s, std::nullopt, {}, {}, {}, {}, {}};
    DatasetPet belloPet{bello, anna, u"Bello"_s, PetSpeciesValue::Dog, {}, {}, PetSexValue::Unknown};
    DatasetPet antonPet{anton, anna, u"Anton"_s, PetSpeciesValue::Dog, {}, {}, PetSexValue::Unknown};
    // Visits differ only in day, creation second and service; pet and client are always the same.
    const auto visit = [&](std::optional<CalendarDate> day, int second, std::optional<QString> service) {
        DatasetVisit v;
        v.id = QUuid::createUuid();
        v.petID = bello;
        v.clientID = anna;
        v.date = day;
        v.serviceText = service;
        v.createdAt = QDateTime::fromSecsSinceEpoch(second, Qt::UTC);
        return v;
    };
    // Creation times deliberately contradict the days: the undated visit was created last but must
    // be listed last, and the one from 9 March was created first but must lead. Creation decides
    // only between the two visits of 1 March, where second 20 comes before second 10.
    const DatasetVisit undated = visit(std::nullopt, 50, std::nullopt);
    const DatasetVisit older = visit(filterDay(1), 10, u"Baden"_s);
    const DatasetVisit newer = visit(filterDay(1), 20, std::nullopt);
    const DatasetVisit latest = visit(filterDay(9), 0, u"Scheren"_s);
    const CRMDataset dataset({annaClient, blankClient, namesakeClient}, {belloPet, antonPet},
                             {undated, older, newer, latest}, {});

    const QList<ShopClientChoice> clients = ShopChoices::clients(dataset);
    ASSERT_EQ(clients.size(), 3);
    EXPECT_EQ(clients[0], (ShopClientChoice{namesake, u"Anna"_s, QString()}));
    EXPECT_EQ(clients[1], (ShopClientChoice{anna, u"Anna"_s, u"Lübeck · Anton, Bello"_s}));
    EXPECT_EQ(clients[2].name, u"Ohne Namen"_s);

    QStringList labels;
    for (const ShopVisitChoice &choice : ShopChoices::visits(dataset, anna))
        labels.append(choice.label);
    // A missing service drops out along with its separator, while a missing day is spelled out.
    EXPECT_EQ(labels, QStringList({u"09.03.2026 · Bello · Scheren"_s, u"01.03.2026 · Bello"_s,
                                   u"01.03.2026 · Bello · Baden"_s, u"Ohne Datum · Bello"_s}));
    EXPECT_TRUE(ShopChoices::visits(dataset, blank).isEmpty());
}

TEST(ShopDiagnosticsState, ListsItsCountsOnlyWhenEnabled)
{
    // The values are matched to the lines by position. The stock sum may be negative, and the
    // turnover is given in cents, so 123456 appears as 1.234,56 €.
    const ShopDiagnosticsState enabled =
        ShopDiagnosticsState::enabled({3, 1, 10, 2, 14, 40, -5, 123456, 1});
    EXPECT_EQ(enabled.textLines(),
              QStringList({u"Shop: freigeschaltet"_s, u"  Produkte aktiv / inaktiv: 3 / 1"_s,
                           u"  Verkäufe abgeschlossen / storniert: 10 / 2"_s, u"  Positionen: 14"_s,
                           u"  Bestandsbewegungen: 40"_s, u"  Σ Bestand: -5"_s,
                           u"  Σ Umsatz (abgeschlossen): 1.234,56 €"_s,
                           u"  Unvollständig übertragen: 1"_s}));
    EXPECT_EQ(ShopDiagnosticsState::notEnabled().textLines(), QStringList{u"Shop: nicht freigeschaltet"_s});
    // The two states without counts give a single line, and notEnabled is also checked to have no
    // rows.
    EXPECT_EQ(ShopDiagnosticsState::notAvailable().textLines(),
              QStringList{u"Shop: nicht verfügbar (Importprüfung)"_s});
    EXPECT_TRUE(ShopDiagnosticsState::notEnabled().rows().isEmpty());
}
