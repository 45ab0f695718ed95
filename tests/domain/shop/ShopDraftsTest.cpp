/*
 * Checks how typed shop input for products, counts, stock corrections and sales turns into
 * validated values or into German messages. A draft's validated returns a variant holding either
 * the finished values or a ShopInputError with its issues. The table tests start from a draft that
 * passes, let each row change it, and compare the whole list of messages, so both wording and
 * order are fixed here. Prices are typed in German notation and come out as whole cents, for
 * example "12,50" as 1250.
 */
#include "domain/shop/ShopCountInput.h"
#include "domain/shop/ShopProductDraft.h"
#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopSaleDraft.h"
#include "domain/shop/ShopStockCorrection.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These sentences are compared character by character with the messages from validation, including
// the German quotation marks and dashes. A change of wording there has to be repeated here.
const QString nameMissing = u"Bitte einen Namen für das Produkt eingeben."_s;
const QString nameTooLong = u"Der Name ist zu lang (höchstens 200 Zeichen)."_s;
const QString salePriceInvalid = u"Der Verkaufspreis ist ungültig (z. B. „12,50“)."_s;
const QString salePriceMissing = u"Bitte einen Verkaufspreis eingeben (z. B. „12,50“)."_s;
const QString purchaseInvalid = u"Der Einkaufspreis ist ungültig (z. B. „8,40“) – oder leer lassen."_s;
const QString minimumInvalid =
    u"Der Mindestbestand muss eine ganze Zahl ab 0 sein – oder leer bleiben."_s;
const QString openingInvalid =
    u"Der Anfangsbestand muss eine ganze Zahl ab 0 sein – oder leer bleiben."_s;
const QString brandTooLong = u"Die Marke ist zu lang (höchstens 2000 Zeichen)."_s;
const QString noteTooLong = u"Die Notiz ist zu lang (höchstens 2000 Zeichen)."_s;
const QString noProduct = u"Bitte mindestens ein Produkt auswählen."_s;
const QString tooManyProducts = u"Höchstens 50 verschiedene Produkte je Verkauf."_s;
const QString quantityOut = u"Die Menge muss zwischen 1 und 999 liegen."_s;
const QString priceInvalid =
    u"Bitte für jedes Produkt einen gültigen Preis angeben (z. B. „12,50“)."_s;
const QString sumTooLarge = u"Die Summe ist zu groß."_s;
const QString paymentMissing = u"Bitte die Zahlungsart wählen."_s;
const QString visitWithoutClient = u"Ein Besuch kann nur zusammen mit dem Kunden zugeordnet werden."_s;
const QString futureDate = u"Das Verkaufsdatum darf nicht in der Zukunft liegen."_s;

// Days lie in March 2026, so only 1 to 31 may be passed; the result is dereferenced at once.
CalendarDate shopDay(int day)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, day);
}

// Fills just the name and the sale price, the two fields a new product cannot do without. The
// remaining fields stay at their defaults, which validation accepts.
ShopProductDraft validProduct()
{
    ShopProductDraft draft;
    draft.name = u"Shampoo"_s;
    draft.salePrice = u"12,50"_s;
    return draft;
}

// An empty list stands for a draft that passed, because the issues are read only when the variant
// holds an error.
QStringList productIssues(const ShopProductDraft &draft, bool isNew = true)
{
    const auto result = draft.validated(isNew);
    if (const auto *error = std::get_if<ShopInputError>(&result))
        return error->issues;
    return {};
}

// Fixed ids let several lines name the same product, which the merging tests rely on.
const QUuid productA = QUuid::fromString(u"00000000-0000-0000-0000-00000000000a"_s);
const QUuid productB = QUuid::fromString(u"00000000-0000-0000-0000-00000000000b"_s);
const QUuid productC = QUuid::fromString(u"00000000-0000-0000-0000-00000000000c"_s);

// A line without a product stands for a row where nothing has been chosen yet. The price stays as
// typed text, because reading it is part of what the draft is tested for.
ShopSaleLineDraft saleLine(const std::optional<QUuid> &product, qint64 quantity, const QString &price)
{
    return {QUuid::createUuid(), product, quantity, price};
}

// Payment method and date are already valid, so a failing sale points to its lines or to what a
// row changed.
ShopSaleDraft saleOf(QList<ShopSaleLineDraft> lines)
{
    ShopSaleDraft draft;
    draft.id = QUuid::createUuid();
    draft.lines = std::move(lines);
    draft.paymentMethod = ShopPaymentMethod(ShopPaymentMethodValue::Cash);
    draft.saleDate = shopDay(14);
    return draft;
}

QStringList saleIssues(const ShopSaleDraft &draft)
{
    // The argument plays the part of today. It equals the date set by saleOf, so an unchanged
    // draft sits exactly on the limit and day 15 already lies in the future.
    const auto result = draft.validated(shopDay(14));
    if (const auto *error = std::get_if<ShopInputError>(&result))
        return error->issues;
    return {};
}

} // namespace

TEST(ShopProductDraft, CollectsEverySentenceInOrder)
{
    struct Row
    {
        const char *what;
        std::function<void(ShopProductDraft &)> change;
        // Decides whether the opening stock is checked: "abc" is reported for a new product and
        // ignored when an existing one is edited.
        bool isNew;
        QStringList issues;
    };
    // The name length counts after trimming: 200 letters with blanks around them pass, 201 letters
    // fail. An empty sale price and an unreadable one have different messages, whereas for the
    // minimum a number above 100000, a sign and a decimal all lead to the same one.
    const Row rows[] = {
        {"valid", [](ShopProductDraft &) {}, true, {}},
        {"200 characters", [](ShopProductDraft &d) { d.name = u"  "_s + QString(200, u'x') + u" "_s; }, true, {}},
        {"201 characters", [](ShopProductDraft &d) { d.name = QString(201, u'x'); }, true, {nameTooLong}},
        {"blank name", [](ShopProductDraft &d) { d.name = u"   "_s; }, true, {nameMissing}},
        {"prices", [](ShopProductDraft &d) { d.salePrice.clear(); d.purchasePrice = u"x"_s; }, true,
         {salePriceMissing, purchaseInvalid}},
        {"unreadable sale price", [](ShopProductDraft &d) { d.salePrice = u"12,5,0"_s; }, true, {salePriceInvalid}},
        {"minimum 100001", [](ShopProductDraft &d) { d.minimumStock = u"100001"_s; }, true, {minimumInvalid}},
        {"minimum negative", [](ShopProductDraft &d) { d.minimumStock = u"-1"_s; }, true, {minimumInvalid}},
        {"minimum with plus", [](ShopProductDraft &d) { d.minimumStock = u"+3"_s; }, true, {minimumInvalid}},
        {"minimum decimal", [](ShopProductDraft &d) { d.minimumStock = u"2,5"_s; }, true, {minimumInvalid}},
        {"opening abc", [](ShopProductDraft &d) { d.openingStock = u"abc"_s; }, true, {openingInvalid}},
        {"opening abc on edit", [](ShopProductDraft &d) { d.openingStock = u"abc"_s; }, false, {}},
        {"brand too long", [](ShopProductDraft &d) { d.brand = QString(2001, u'b'); }, true, {brandTooLong}},
        {"note too long", [](ShopProductDraft &d) { d.note = QString(2001, u'n'); }, true, {noteTooLong}},
        {"everything", [](ShopProductDraft &d) {
             // Resetting the draft also removes the valid name and price, so both "missing"
             // messages come first, followed by purchase price, minimum and opening stock.
             d = {};
             d.purchasePrice = u"x"_s;
             d.minimumStock = u"x"_s;
             d.openingStock = u"x"_s;
         }, true, {nameMissing, salePriceMissing, purchaseInvalid, minimumInvalid, openingInvalid}},
    };
    for (const Row &row : rows) {
        // A fresh draft per row keeps one row's changes from reaching the next.
        ShopProductDraft draft = validProduct();
        row.change(draft);
        EXPECT_EQ(productIssues(draft, row.isNew), row.issues) << row.what;
    }
}

TEST(ShopProductDraft, GivesTrimmedValuesAndReadsTheFormBack)
{
    ShopProductDraft draft = validProduct();
    draft.name = u"  Shampoo  "_s;
    draft.brand = u"  "_s;
    draft.purchasePrice = u"8,40"_s;
    draft.minimumStock = u" 12 "_s;
    draft.openingStock = u"007"_s;
    draft.note = u" Regal 2 "_s;
    const auto result = draft.validated(true);
    ASSERT_TRUE(std::holds_alternative<ShopProductValues>(result));
    // The blank brand becomes no brand at all, "8,40" becomes 840 cents, and "007" becomes 7.
    const ShopProductValues expected{u"Shampoo"_s, std::nullopt, 1250, 840, 12, 7, true, u"Regal 2"_s};
    EXPECT_EQ(std::get<ShopProductValues>(result), expected);
    // Blank counts are not treated alike: a blank minimum means there is none, while a blank
    // opening stock means 0.
    EXPECT_EQ(std::get<ShopProductValues>(validProduct().validated(true)).minimumStock, std::nullopt);
    EXPECT_EQ(std::get<ShopProductValues>(validProduct().validated(true)).openingStock, 0);

    ShopProductRecord record;
    record.name = u"Bürste"_s;
    record.brand = u"Kent"_s;
    record.salePriceCents = 123456;
    record.minimumStock = 3;
    record.isActive = false;
    const ShopProductDraft form(record);
    // The form text has no thousands separator: 123456 cents become "1234,56". An unset purchase
    // price turns into an empty field.
    EXPECT_EQ(form.salePrice, u"1234,56"_s);
    EXPECT_EQ(form.purchasePrice, QString());
    EXPECT_EQ(form.minimumStock, u"3"_s);
    EXPECT_EQ(form.brand, u"Kent"_s);
    EXPECT_FALSE(form.isActive);
    EXPECT_EQ(record.displayName(), u"Bürste (Kent)"_s);
}

TEST(ShopCountInput, ReadsOnlyPlainAsciiCounts)
{
    // Blanks and line breaks around the number are dropped, but a blank inside makes it invalid.
    // Leading zeros do not count towards the limit, so the long zero-padded text still reads as
    // 100000, and a number too big for 64 bits is invalid rather than wrapped. Arabic-Indic and
    // full-width digits are refused although they are digits in Unicode, and so is the German
    // grouping in "1.000".
    const std::pair<QString, ShopCountInput> rows[] = {
        {u""_s, ShopCountInput::empty()},
        {u"  \n"_s, ShopCountInput::empty()},
        {u"0"_s, ShopCountInput::value(0)},
        {u"007"_s, ShopCountInput::value(7)},
        {u" 12 "_s, ShopCountInput::value(12)},
        {u"100000"_s, ShopCountInput::value(100000)},
        {u"0000000000000000000000100000"_s, ShopCountInput::value(100000)},
        {u"100001"_s, ShopCountInput::invalid()},
        {u"99999999999999999999999"_s, ShopCountInput::invalid()},
        {u"-1"_s, ShopCountInput::invalid()},
        {u"+1"_s, ShopCountInput::invalid()},
        {u"1,5"_s, ShopCountInput::invalid()},
        {u"1.000"_s, ShopCountInput::invalid()},
        {u"1e3"_s, ShopCountInput::invalid()},
        {u"١٢"_s, ShopCountInput::invalid()},
        {u"１２"_s, ShopCountInput::invalid()},
        {u"1 000"_s, ShopCountInput::invalid()},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(ShopCountInput(text), expected) << text.toStdString();
}

TEST(ShopStockCorrection, BooksOnlyDifferencesItCanCarry)
{
    using Delta = ShopStockCorrection::Delta;
    const qint64 most = std::numeric_limits<qint64>::max();
    // The difference is counted minus current: 3 - 5 gives -2 and a minus correction, 4 - (-3)
    // gives 7 and a plus correction. At most 100000 can be booked, so 100000 - (-1) is one too
    // many. In the last row 0 minus the smallest qint64 does not fit into a qint64, so the limit
    // has to be recognised without relying on that subtraction.
    const std::tuple<qint64, qint64, std::optional<Delta>, bool> rows[] = {
        {5, 5, std::nullopt, false},
        {3, 5, Delta{StockMovementReasonValue::CorrectionMinus, -2}, false},
        {4, -3, Delta{StockMovementReasonValue::CorrectionPlus, 7}, false},
        {100000, 0, Delta{StockMovementReasonValue::CorrectionPlus, 100000}, false},
        {100000, -1, std::nullopt, true},
        {0, most, std::nullopt, true},
        {0, std::numeric_limits<qint64>::min(), std::nullopt, true},
    };
    for (const auto &[counted, current, delta, exceeds] : rows) {
        EXPECT_EQ(ShopStockCorrection::delta(counted, current), delta) << counted << " " << current;
        // An empty delta has two meanings, nothing to correct or too much to book; this second
        // answer tells them apart.
        EXPECT_EQ(ShopStockCorrection::exceedsLimit(counted, current), exceeds) << counted << " " << current;
    }
}

TEST(ShopSaleDraft, MergesLinesPerProductBeforeChecking)
{
    // The two lines for productA merge into 600 pieces at the first line's price: 600 x 200 =
    // 120000 cents, and the later "9,99" has no effect. The line without a product is skipped
    // together with its empty price. One piece of productB at 100 brings the sum to 120100.
    const ShopSaleDraft draft = saleOf({saleLine(productA, 300, u"2,00"_s), saleLine(std::nullopt, 5, u""_s),
                                        saleLine(productB, 1, u"1"_s), saleLine(productA, 300, u"9,99"_s)});
    const auto result = draft.validated(shopDay(14));
    // Stops here on an error result, since std::get would throw on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<ShopSaleValues>(result));
    const ShopSaleValues expected{{{productA, 600, 200, 120000}, {productB, 1, 100, 100}}, 120100};
    EXPECT_EQ(std::get<ShopSaleValues>(result), expected);
}

TEST(ShopSaleDraft, CollectsEverySentenceOnce)
{
    struct Row
    {
        const char *what;
        std::function<void(ShopSaleDraft &)> change;
        QStringList issues;
    };
    // Each line gets a product of its own, because lines for the same product would merge and stay
    // under the limit of 50.
    QList<ShopSaleLineDraft> fiftyOne;
    for (int i = 0; i < 51; ++i)
        fiftyOne.append(saleLine(QUuid::createUuid(), 1, u"1"_s));
    // A client without a visit is accepted, while a visit without a client is not. A total of
    // exactly ten million euros still passes.
    const Row rows[] = {
        {"valid", [](ShopSaleDraft &) {}, {}},
        {"only a line without product", [](ShopSaleDraft &d) { d.lines = {saleLine(std::nullopt, 1, u"1"_s)}; }, {noProduct}},
        {"51 products", [&](ShopSaleDraft &d) { d.lines = fiftyOne; }, {tooManyProducts}},
        {"merged over 999", [](ShopSaleDraft &d) {
             // Each line alone is within 999, but merged they make 1200, so the check has to
             // follow the merging.
             d.lines = {saleLine(productA, 600, u"1"_s), saleLine(productA, 600, u"1"_s)};
         }, {quantityOut}},
        {"quantity 0", [](ShopSaleDraft &d) { d.lines[0].quantity = 0; }, {quantityOut}},
        {"three bad prices", [](ShopSaleDraft &d) {
             // Three unreadable prices still yield a single message.
             d.lines = {saleLine(productA, 1, u"x"_s), saleLine(productB, 1, u""_s), saleLine(productC, 1, u"-1"_s)};
         }, {priceInvalid}},
        {"ten million exactly", [](ShopSaleDraft &d) { d.lines = {saleLine(productA, 1, u"10.000.000,00"_s)}; }, {}},
        {"above ten million", [](ShopSaleDraft &d) {
             // One cent above the limit, reached only by the sum: neither line is too large by
             // itself.
             d.lines = {saleLine(productA, 1, u"10.000.000,00"_s), saleLine(productB, 1, u"0,01"_s)};
         }, {sumTooLarge}},
        {"line above ten million", [](ShopSaleDraft &d) { d.lines = {saleLine(productA, 2, u"6.000.000"_s)}; }, {sumTooLarge}},
        {"client without visit", [](ShopSaleDraft &d) { d.clientID = QUuid::createUuid(); }, {}},
        {"tomorrow", [](ShopSaleDraft &d) { d.saleDate = shopDay(15); }, {futureDate}},
        {"note too long", [](ShopSaleDraft &d) { d.note = QString(2001, u'n'); }, {noteTooLong}},
        {"order", [](ShopSaleDraft &d) {
             // Three faults at once fix the order of the messages: payment, then visit, then date.
             d.paymentMethod.reset();
             d.visitID = QUuid::createUuid();
             d.saleDate = shopDay(15);
         }, {paymentMissing, visitWithoutClient, futureDate}},
    };
    for (const Row &row : rows) {
        // Rows that edit lines[0] depend on this first line being there.
        ShopSaleDraft draft = saleOf({saleLine(productA, 2, u"12,50"_s)});
        row.change(draft);
        EXPECT_EQ(saleIssues(draft), row.issues) << row.what;
    }
}

TEST(ShopSaleDraft, PreviewsTheRunningTotalOnlyWhenEveryLineReads)
{
    // The preview takes each line at its own price: 2 x 150 + 1 x 100 = 400, whereas validated
    // would apply the first price to all three pieces. No total is given when no line has a
    // product, a price is unreadable, a quantity is above 999 or the sum passes ten million euros.
    const std::pair<QList<ShopSaleLineDraft>, std::optional<qint64>> rows[] = {
        {{}, std::nullopt},
        {{saleLine(std::nullopt, 1, u"1"_s)}, std::nullopt},
        {{saleLine(productA, 2, u"1,50"_s), saleLine(productA, 1, u"1"_s)}, 400},
        {{saleLine(productA, 2, u"1,50"_s), saleLine(productB, 1, u""_s)}, std::nullopt},
        {{saleLine(productA, 1000, u"1"_s)}, std::nullopt},
        {{saleLine(productA, 1, u"10.000.000"_s), saleLine(productB, 1, u"0,01"_s)}, std::nullopt},
    };
    for (const auto &[lines, total] : rows)
        EXPECT_EQ(saleOf(lines).previewTotal(), total);
}

TEST(ShopSaleDraft, WarnsAboutStockBelowZeroByName)
{
    const ShopSaleDraft draft = saleOf({saleLine(productA, 2, u"1"_s), saleLine(productB, 3, u"1"_s),
                                        saleLine(productC, 1, u"1"_s), saleLine(productB, 1, u"1"_s)});
    // productA is missing from both maps, so it counts as stock 0 and is called "Produkt": 0 - 2 =
    // -2. The two productB lines are added up first, 3 - (3 + 1) = -1.
    const QHash<QUuid, std::optional<qint64>> stock = {{productB, 3}, {productC, 0}};
    const QHash<QUuid, QString> names = {{productB, u"Bürste 10"_s}, {productC, u"Bürste 2"_s}};
    // The lowest result comes first. The two at -1 are listed with "Bürste 2" before "Bürste 10",
    // so the numbers in names compare by value, not digit by digit.
    EXPECT_EQ(draft.stockWarnings(stock, names),
              QStringList({u"Produkt: nach dem Verkauf -2"_s, u"Bürste 2: nach dem Verkauf -1"_s,
                           u"Bürste 10: nach dem Verkauf -1"_s}));
    // An entry holding no number means the stock is unknown and gives no warning, unlike an absent
    // entry. Ending at exactly 0, as productC does, gives none either.
    EXPECT_EQ(draft.stockWarnings({{productA, std::nullopt}, {productB, 10}, {productC, 1}}, names), QStringList());
}
