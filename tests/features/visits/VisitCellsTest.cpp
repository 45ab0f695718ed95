/*
 * Checks the small widgets and the width calculation behind the lists of visits. Money cells and
 * summary rows are built from plain values and checked by their texts, and the money cell also by
 * the pixels it paints. The column tests call VisitTableColumns::fitted() on hand-made
 * measurements, without a table: one set uses round numbers to show how width is shared, the other
 * widths measured in the tests' font. The last test takes pictures of the summary rows.
 */
#include "features/ViewShots.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/visits/MoneyCell.h"
#include "features/visits/VisitSummaryRow.h"
#include "features/visits/VisitTableColumns.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

struct MoneyCellCase
{
    // Empty means the amount is unknown, which is different from zero.
    std::optional<qint64> cents;
    QString text;
    QString spoken;
};

class MoneyCellCases : public testing::TestWithParam<MoneyCellCase>
{
};

TEST_P(MoneyCellCases, UnknownIsADashNeverZero)
{
    const MoneyCell cell(GetParam().cents);
    EXPECT_EQ(cell.text(), GetParam().text);
    EXPECT_EQ(cell.accessibleText(), GetParam().spoken);
    EXPECT_EQ(cell.isKnown(), GetParam().cents.has_value());

    // Known amounts draw in the primary colour, unknown ones in the secondary one.
    QImage picture(120, 24, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&picture);
        // Red is handed in as the primary colour and blue as the secondary, so the colour found
        // tells which of them the cell used.
        cell.paint(painter, picture.rect(), QApplication::font(), Qt::red, Qt::blue);
    }
    bool red = false;
    bool blue = false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The white ground has both red and blue at 255 and so matches neither test; pale edge
            // pixels of the letters drop out the same way.
            red = red || (pixel.red() > 200 && pixel.blue() < 80);
            blue = blue || (pixel.blue() > 200 && pixel.red() < 80);
        }
    }
    EXPECT_EQ(red, cell.isKnown());
    EXPECT_EQ(blue, !cell.isKnown());
}

// -305 cents keep sign and leading zero as "-3,05 €". 123456789 cents are 1234567 euros and 89
// cents, grouped as "1.234.567,89 €".
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyCellCases,
                         testing::Values(MoneyCellCase{std::nullopt, u"–"_s, u"unbekannt"_s},
                                         MoneyCellCase{0, u"0,00 €"_s, u"0,00 €"_s},
                                         MoneyCellCase{-305, u"-3,05 €"_s, u"-3,05 €"_s},
                                         MoneyCellCase{123'456'789, u"1.234.567,89 €"_s, u"1.234.567,89 €"_s}));

struct SummaryCase
{
    std::optional<CalendarDate> date;
    std::optional<QString> service;
    VisitStatus status;
    std::optional<QString> secondary;
    // Expected texts from top to bottom: date, status, the secondary line if there is one, then
    // the service.
    QStringList lines;
};

class VisitSummaryRowCases : public testing::TestWithParam<SummaryCase>
{
};

TEST_P(VisitSummaryRowCases, ShowsDateStatusAndService)
{
    const SummaryCase &c = GetParam();
    VisitSummaryRow row(c.date, c.service, c.status, c.secondary);
    row.resize(400, 80);
    row.show();
    QStringList lines{row.dateLabel()->text(), row.statusLabel()->text()};
    // Without a secondary text there is no such label, so the pointer has to be checked.
    if (row.secondaryLabel())
        lines.append(row.secondaryLabel()->text());
    lines.append(row.serviceLabel()->text());
    EXPECT_EQ(lines, c.lines);
    // Plain text keeps stored markup such as "<b>" visible as typed; a QLabel left to detect the
    // format could render it.
    EXPECT_EQ(row.dateLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.serviceLabel()->textFormat(), Qt::PlainText);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, VisitSummaryRowCases,
    testing::Values(
        SummaryCase{std::nullopt, std::nullopt, VisitStatusValue::NeedsReview, std::nullopt,
                    {u"Ohne Datum"_s, u"Noch zu ergänzen"_s, u"Keine Leistung eingetragen"_s}},
        // A service recorded as empty is an empty line, not the placeholder.
        SummaryCase{CalendarDate::fromYearMonthDay(2025, 3, 3), u""_s, VisitStatusValue::Completed, std::nullopt,
                    {u"03.03.2025"_s, u"Abgeschlossen"_s, u""_s}},
        SummaryCase{CalendarDate::fromYearMonthDay(2026, 2, 14), u"Baden & <b>Schneiden</b>"_s,
                    VisitStatus::fromRawValue(u"planned"_s), u"Bello · Pudel"_s,
                    {u"14.02.2026"_s, u"Unbekannter Status (planned)"_s, u"Bello · Pudel"_s,
                     u"Baden & <b>Schneiden</b>"_s}},
        // Typed on several lines: joined as the visit table joins them.
        SummaryCase{CalendarDate::fromYearMonthDay(2025, 3, 3), u"Baden\n  Schneiden komplett \n\nKrallen"_s,
                    VisitStatusValue::Completed, std::nullopt,
                    {u"03.03.2025"_s, u"Abgeschlossen"_s, u"Baden · Schneiden komplett · Krallen"_s}}));

/**
 * Columns in their default order: date, pet, owner, service, amount, tip, payment, status, markers;
 * the owner dragged to 200 when asked.
 */
QList<VisitTableColumns::Fit> visitColumnFits(const QList<bool> &hidden, bool ownerWidened)
{
    // The ideals add up to 890 and the minimums to 540, or 990 for the ideals with the owner at
    // 200. The cases below are set around these sums.
    const int ideals[] = {80, 140, ownerWidened ? 200 : 100, 100, 90, 70, 110, 120, 80};
    const int minimums[] = {80, 48, 48, 48, 90, 70, 52, 64, 40};
    QList<VisitTableColumns::Fit> fits;
    for (int column = 0; column < 9; ++column)
        fits.append({minimums[column], minimums[column], ideals[column], hidden[column], ownerWidened && column == 2});
    return fits;
}

struct VisitFitRow
{
    const char *name;
    int available;
    QList<bool> hidden;
    QList<int> widths;
    bool ownerWidened = false;
};

class VisitTableFit : public testing::TestWithParam<VisitFitRow>
{
};

TEST_P(VisitTableFit, DatesAndAmountsKeepTheirWidthTextsShareTheRest)
{
    const VisitFitRow &row = GetParam();
    // The case's name is a sentence, so it goes into the failure message and not into the gtest
    // name.
    EXPECT_EQ(VisitTableColumns::fitted(visitColumnFits(row.hidden, row.ownerWidened), row.available), row.widths)
        << row.name;
}

// The parentheses choose the constructor for size and value: nine entries of false, one per
// column.
const QList<bool> visitNothingHidden(9, false);

// Spare width is split evenly: 1000 - 890 = 110 gives 37, 37 and 36. A shortage is shared by the
// room above the minimum: at 870, 20 are lacking and 350 could be given; the pet has 92 of those
// and loses 6, the owner has 52 and loses 3. Date, amount and tip have ideal equal to minimum and
// lose nothing. In the last case 560 is 20 above the minimums, and the dragged owner gets all of
// it.
INSTANTIATE_TEST_SUITE_P(
    Widths, VisitTableFit,
    testing::Values(
        VisitFitRow{"room to spare goes to pet, owner and service", 1000, visitNothingHidden,
                    {80, 177, 137, 136, 90, 70, 110, 120, 80}},
        VisitFitRow{"exactly the ideals", 890, visitNothingHidden, {80, 140, 100, 100, 90, 70, 110, 120, 80}},
        VisitFitRow{"every text gives way by its share", 870, visitNothingHidden,
                    {80, 134, 97, 97, 90, 70, 107, 117, 78}},
        VisitFitRow{"down to the minimums, none far before the others", 700, visitNothingHidden,
                    {80, 90, 71, 71, 90, 70, 79, 90, 59}},
        VisitFitRow{"past the minimums the table scrolls, and dates and amounts never give way", 300,
                    visitNothingHidden, {80, 48, 48, 48, 90, 70, 52, 64, 40}},
        VisitFitRow{"a hidden column takes nothing", 900, {false, false, false, true, false, false, false, false, false},
                    {80, 195, 155, 0, 90, 70, 110, 120, 80}},
        VisitFitRow{"a column dragged wider gives way last", 900, visitNothingHidden,
                    {80, 112, 200, 84, 90, 70, 92, 104, 68}, true},
        VisitFitRow{"then it too gives way", 560, visitNothingHidden, {80, 48, 68, 48, 90, 70, 52, 64, 40}, true}));

/**
 * Columns as the table measures them in the tests' font: minimum, kept and ideal widths; the
 * markers showing nothing when asked, with room left for "M…".
 */
QList<VisitTableColumns::Fit> visitMeasuredFits(bool markersEmpty)
{
    // These add up to 701, the narrowest width that holds every column at its minimum while the
    // markers are not empty.
    const int minimums[] = {94, 70, 70, 70, 87, 68, 61, 111, 70};
    // The width a column tries to keep before it shrinks to its minimum; for the pet, 103 against
    // 70.
    const int kept[] = {94, 103, 88, 88, 87, 87, 124, 111, 119};
    const int ideals[] = {94, 162, 111, 116, 87, 87, 124, 145, 119};
    QList<VisitTableColumns::Fit> fits;
    for (int column = 0; column < 9; ++column)
        fits.append({minimums[column], kept[column], ideals[column]});
    fits.last().empty = markersEmpty;
    // Set in both variants, but it takes effect just when the column is empty: the minimums then
    // need 701 - 70 + 30 = 661.
    fits.last().stub = 30;
    return fits;
}

struct VisitMeasuredFitRow
{
    const char *name;
    int available;
    QList<int> widths;
    bool markersEmpty = false;
};

class VisitTableMeasuredFit : public testing::TestWithParam<VisitMeasuredFitRow>
{
};

TEST_P(VisitTableMeasuredFit, ShortNamesAndLabelsGiveWayBeforeTheTableScrolls)
{
    const VisitMeasuredFitRow &row = GetParam();
    const QList<int> widths = VisitTableColumns::fitted(visitMeasuredFits(row.markersEmpty), row.available);
    EXPECT_EQ(widths, row.widths) << row.name;
    // Where the minimums leave room, nothing scrolls; beside a card at least the status is in view.
    const int total = std::accumulate(widths.cbegin(), widths.cend(), 0);
    // From 701 on the columns must fill the width exactly. The cases with empty markers lie above
    // their own limit of 661 and must do so too.
    if (row.available >= 701 || row.markersEmpty) {
        EXPECT_EQ(total, row.available) << row.name;
    } else if (row.available >= 688) {
        // At 688 the widths add up to 734, so the table scrolls; without the markers they are 664,
        // which leaves the status in view.
        EXPECT_LE(total - widths.last(), row.available) << row.name;
    }
}

// At 720 there are 19 to share above the minimums, and the payment, with most room up to its kept
// width, gets 6 of them. Once the table has to scroll anyway, the pet goes back to its kept 103,
// and narrowing from 688 to 460 changes nothing more.
INSTANTIATE_TEST_SUITE_P(
    Widths, VisitTableMeasuredFit,
    testing::Values(
        VisitMeasuredFitRow{"the table alone in a 1280 wide window: spare to pet, owner and service", 1050,
                            {94, 164, 113, 117, 87, 87, 124, 145, 119}},
        VisitMeasuredFitRow{"short names, the payment's labels and titles give way before it scrolls", 720,
                            {94, 73, 71, 72, 87, 70, 67, 111, 75}},
        VisitMeasuredFitRow{"beside a card it scrolls: the pet keeps a short name, the status is still in view",
                            688, {94, 103, 70, 70, 87, 68, 61, 111, 70}},
        VisitMeasuredFitRow{"the smallest window scrolls, dates, amounts and the pet's short name whole", 460,
                            {94, 103, 70, 70, 87, 68, 61, 111, 70}},
        VisitMeasuredFitRow{"markers without any give way first, below their minimum, and nothing scrolls", 680,
                            {94, 74, 72, 72, 87, 71, 69, 111, 30}, true},
        VisitMeasuredFitRow{"with room to spare they keep their title", 1050,
                            {94, 164, 113, 117, 87, 87, 124, 145, 119}, true}));

TEST(VisitSummaryRow, ALongServiceStaysOneLine)
{
    const QString service = u"Baden, Schneiden, Krallen kürzen, Ohren reinigen\nund Zähne putzen"_s;
    VisitSummaryRow row(std::nullopt, service, VisitStatusValue::Completed);
    // Far narrower than the text, so the row has to shorten it.
    row.resize(160, 80);
    row.show();
    const QString shown = row.serviceLabel()->text();
    EXPECT_FALSE(shown.contains(u'\n'));
    // The ellipsis must be in the label's own text, which shows that the row cut it and the label
    // did not simply clip it.
    EXPECT_TRUE(shown.endsWith(u"…"_s)) << shown.toStdString();
    // Measured in the label's own font, the shortened text must fit its width.
    EXPECT_LE(row.serviceLabel()->fontMetrics().horizontalAdvance(shown), row.serviceLabel()->width());
}

TEST(VisitSummaryRow, Screenshot)
{
    ViewShots::shootLightAndDark([](const QString &suffix) {
        // Built anew in each call, so no picture depends on widgets of an earlier one. The rows
        // have the card as parent and are destroyed with it.
        QWidget card;
        auto *column = new QVBoxLayout(&card);
        auto *first = new VisitSummaryRow(CalendarDate::fromYearMonthDay(2026, 2, 14), u"Baden & Schneiden"_s,
                                          VisitStatusValue::Completed, std::nullopt, &card);
        column->addWidget(first);
        column->addWidget(new VisitSummaryRow(CalendarDate::fromYearMonthDay(2026, 1, 3),
                                              u"Komplettpflege mit Unterwolle auskämmen und Krallen kürzen"_s,
                                              VisitStatusValue::NoShow, u"Bello · Pudel"_s, &card));
        column->addWidget(new VisitSummaryRow(std::nullopt, std::nullopt, VisitStatusValue::NeedsReview,
                                              std::nullopt, &card));
        // Takes the height left over, so the rows stay together at the top.
        column->addStretch(1);
        card.resize(300, 200);
        card.show();
        EXPECT_EQ(first->dateLabel()->text(), VisitSummaryRow::dateText(CalendarDate::fromYearMonthDay(2026, 2, 14)));
        EXPECT_EQ(first->serviceLabel()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(first->serviceLabel()->text().contains(u"Baden & Schneiden"_s));
        ViewShots::shoot(card, u"visit-summary-rows"_s + suffix, false);
    });
}

} // namespace
