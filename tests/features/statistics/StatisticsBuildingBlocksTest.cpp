/*
 * Tests the parts a statistics page is put together from: the table model and its widget, the time
 * and value axes of the charts, the note on data freshness and the KPI tile. Rules for texts and
 * axes are compared against tables of cases. The widgets are shown, clicked and measured, so their
 * tests need events to be processed first and take widths from the font in use. Amounts come in as
 * KnownSum, which keeps the cents apart from the number of entries without an amount; that number
 * is what stars, tooltips and the footnote go by.
 */
#include "domain/dataset/CRMDataset.h"
#include "domain/statistics/StatisticsEngine.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/statistics/DataFreshnessNote.h"
#include "features/statistics/KPITile.h"
#include "features/statistics/StatisticsTable.h"
#include "features/statistics/StatisticsTableModel.h"
#include "features/statistics/StatisticsTimeAxis.h"
#include "features/statistics/StatisticsValueAxis.h"

#include "features/ViewShots.h"

#include <QtCharts/QValueAxis>
#include <QtCore/QTimeZone>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// knownCount is fixed at 1, so even 0 cents stands for a known amount, and the tests vary just the
// unknown entries and the overflow.
KnownSum buildingBlocksSum(qint64 cents, qint64 unknown, bool overflow = false)
{
    KnownSum sum;
    sum.cents = cents;
    sum.knownCount = 1;
    sum.unknownCount = unknown;
    sum.overflow = overflow;
    return sum;
}

TEST(StatisticsTableModel, CellTextsToolTipsAndFootnote)
{
    struct Case
    {
        KnownSum sum;
        QString text;
        QString toolTip;
    };
    // Unknown entries add a star to the amount and a count to the tooltip. An overflow replaces
    // the amount together with its star, yet the tooltip still counts what is missing.
    const Case cases[] = {
        {buildingBlocksSum(4550, 0), u"45,50 €"_s, QString()},
        {buildingBlocksSum(4550, 2), u"45,50 €*"_s, u"2 ohne Betrag"_s},
        {buildingBlocksSum(-300, 0), u"-3,00 €"_s, QString()},
        {buildingBlocksSum(100, 1, true), u"Summe zu groß"_s, u"1 ohne Betrag"_s},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(StatisticsTableModel::sumText(row.sum), row.text);
        EXPECT_EQ(StatisticsTableModel::revenueToolTip(row.sum), row.toolTip);
    }

    StatisticsTableModel model(false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Both sums are fully known here. The copy below differs by its id and one unknown tip, so the
    // footnote can come from nothing else.
    StatisticsRow complete{u"dog"_s, u"Hund"_s, 1234, buildingBlocksSum(100, 0), buildingBlocksSum(0, 0)};
    StatisticsRow tipsMissing = complete;
    tipsMissing.id = u"cat"_s;
    tipsMissing.tips.unknownCount = 1;
    EXPECT_FALSE(model.needsFootnote());
    model.setRows({complete});
    EXPECT_FALSE(model.needsFootnote());
    // Missing tips count even where the tip column is not shown.
    model.setRows({complete, tipsMissing});
    EXPECT_TRUE(model.needsFootnote());
    model.setRows({});
    EXPECT_FALSE(model.needsFootnote());
}

TEST(StatisticsTableModel, ColumnsWithAndWithoutTips)
{
    // The label holds tags and an ampersand, which the cell has to return as stored. Revenue lacks
    // 2 amounts and tips lack 1, so both cells carry the star.
    const StatisticsRow row{u"cat"_s, u"<b>Katze</b> & Co"_s, 1234, buildingBlocksSum(4550, 2),
                            buildingBlocksSum(700, 1)};
    // The same row runs through both settings: the tip column may add a fourth cell but must leave
    // the first three as they are.
    for (const bool showTips : {false, true}) {
        StatisticsTableModel model(showTips);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows({row});
        QStringList captions;
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            captions.append(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            cells.append(model.index(0, column).data().toString());
        }
        QStringList expectedCaptions{QString(), u"Besuche"_s, u"Leistungen"_s};
        QStringList expectedCells{row.label, u"1234"_s, u"45,50 €*"_s};
        if (showTips) {
            expectedCaptions.append(u"Trinkgeld"_s);
            expectedCells.append(u"7,00 €*"_s);
        }
        EXPECT_EQ(captions, expectedCaptions);
        EXPECT_EQ(cells, expectedCells);
        const QModelIndex label = model.index(0, StatisticsTableModel::LabelColumn);
        EXPECT_EQ(label.data(StatisticsTableModel::RowIdRole).toString(), u"cat"_s);
        // Stored text: the label's tooltip shows its tags as typed.
        EXPECT_EQ(label.data(Qt::ToolTipRole).toString(), PlainToolTip::html(row.label));
        EXPECT_EQ(model.index(0, StatisticsTableModel::RevenueColumn).data(Qt::ToolTipRole).toString(),
                  u"2 ohne Betrag"_s);
        EXPECT_FALSE(model.index(0, StatisticsTableModel::CompletedColumn).data(Qt::ToolTipRole).isValid());
    }
}

class StatisticsTableTest : public testing::Test
{
protected:
    StatisticsTableTest()
    {
        // The first row lacks two amounts, which is what brings up the footnote.
        table.setRows({{u"cat"_s, u"Katze"_s, 3, buildingBlocksSum(4550, 2), {}},
                       {u"dog"_s, u"Hund"_s, 1, buildingBlocksSum(1000, 0), {}}});
        table.resize(400, 300);
        table.show();
        // Lets the table lay itself out, so that centreOf gets real cell positions.
        QCoreApplication::processEvents();
    }
    QPoint centreOf(int row, int column) const
    {
        return table.view()->visualRect(table.model()->index(row, column)).center();
    }

    StatisticsTable table{false};
    QSignalSpy opened{&table, &StatisticsTable::opened};
};

TEST_F(StatisticsTableTest, ALabelOpensItsLineByClickOrReturn)
{
    EXPECT_TRUE(table.footnote()->isVisibleTo(&table));
    QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {},
                      centreOf(1, StatisticsTableModel::LabelColumn));
    // Only the label is pressable.
    QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {},
                      centreOf(0, StatisticsTableModel::RevenueColumn));
    table.view()->setFocus();
    // Return works from the revenue column too, where the click did nothing: it opens the line of
    // the current cell. Three inputs therefore give two openings, dog by click and then cat by
    // key.
    table.view()->setCurrentIndex(table.model()->index(0, StatisticsTableModel::RevenueColumn));
    QTest::keyClick(table.view(), Qt::Key_Return);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[0].first().toString(), u"dog"_s);
    EXPECT_EQ(opened[1].first().toString(), u"cat"_s);
}

TEST_F(StatisticsTableTest, FiguresKeepTheirWidthWhereTheLabelIsCut)
{
    const QString label = u"Ein sehr langer Name eines Kunden, der nie ganz in die Spalte passt"_s;
    // The largest qint64 in cents reads 92.233.720.368.547.758,07 €, and the 3 unknown amounts add
    // a star, which makes for a very wide figure.
    const StatisticsRow huge{u"big"_s, label, 123456789, buildingBlocksSum(9223372036854775807, 3), {}};
    table.setRows({huge});
    // At its minimum width the table has no room to spare, so the label column has to give way:
    // the figures keep more than the width of their text, the label gets less.
    table.resize(table.minimumSizeHint().width(), 300);
    QCoreApplication::processEvents();

    const QFontMetrics metrics = table.view()->fontMetrics();
    for (int column = StatisticsTableModel::CompletedColumn; column < table.model()->columnCount(); ++column) {
        const QString text = table.model()->index(0, column).data().toString();
        EXPECT_GT(table.view()->columnWidth(column), metrics.horizontalAdvance(text)) << text.toStdString();
    }
    EXPECT_LT(table.view()->columnWidth(StatisticsTableModel::LabelColumn), metrics.horizontalAdvance(label));
    EXPECT_FALSE(table.footnote()->isHidden());
    ViewShots::shoot(table, u"statistics-table-narrow"_s, false);
}

SyncStatusSnapshot freshnessSnapshot(bool synced, qint64 pending, qint64 failed, qint64 conflicts,
                                     qint64 parked)
{
    SyncStatusSnapshot status;
    status.phaseText = u"Bereit."_s;
    status.phaseSymbol = u"network"_s;
    // Without a completed sync the time stays unset, which selects the line about preliminary
    // figures.
    if (synced)
        status.lastCompletedSyncAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7), QTimeZone("Europe/Berlin"));
    status.pending = pending;
    status.failed = failed;
    status.conflicts = conflicts;
    status.parkedEvents = parked;
    return status;
}

TEST(StatisticsTimeAxis, ALongTimeIsLabelledAtRoundYearsOrEveryNthBar)
{
    const auto day = [](int year, int month, int d) { return *CalendarDate::fromYearMonthDay(year, month, d); };
    const auto bars = [](CalendarDate from, CalendarDate to, BucketGranularity granularity) {
        // Empty input still gives a bar for each month or week in the range.
        QList<StatisticsBucket> buckets = StatisticsEngine::buckets({}, DayRange(from, to), granularity, false);
        // The bar without a date stands last and is named by its colour and note.
        buckets.append({u"undated"_s, u"Ohne Datum"_s, std::nullopt, {}, 0});
        return buckets;
    };
    using Label = StatisticsTimeAxis::Label;
    // The bars are months, so each year lies 12 places after the one before. With April 1997 at
    // place 0, January 1998 is at 9 and January 2000 at 33; the next label, 2005, follows at 93.
    const auto years = [](int first, int last, int step, qsizetype firstPlace) {
        QList<Label> labels;
        for (int year = first; year <= last; year += step)
            labels.append({firstPlace + qsizetype(year - first) * 12, QString::number(year)});
        return labels;
    };

    // Eleven years, each under its January.
    EXPECT_EQ(StatisticsTimeAxis::labels(bars(day(2016, 1, 15), day(2026, 3, 1), BucketGranularity::Month),
                                         BucketGranularity::Month),
              years(2016, 2026, 1, 0));
    // Thirty years would crowd: every fifth, from its January on.
    EXPECT_EQ(StatisticsTimeAxis::labels(bars(day(1997, 4, 1), day(2026, 12, 31), BucketGranularity::Month),
                                         BucketGranularity::Month),
              years(2000, 2025, 5, 33));

    // Seventy weeks: every sixth bar's own label, twelve in all.
    const QList<StatisticsBucket> weeks = bars(day(2026, 1, 5), day(2027, 5, 9), BucketGranularity::Week);
    // 5 January 2026 to 9 May 2027 is 490 days or 70 weeks, and the undated bar makes 71.
    ASSERT_EQ(weeks.size(), 71);
    const QList<Label> weekLabels = StatisticsTimeAxis::labels(weeks, BucketGranularity::Week);
    ASSERT_EQ(weekLabels.size(), StatisticsTimeAxis::maxLabels);
    // Labelling every fifth bar would give more than the twelve allowed. Every sixth runs from
    // place 0 to 66, which is exactly twelve, and leaves the undated bar at place 70 without a
    // label.
    for (qsizetype index = 0; index < weekLabels.size(); ++index)
        EXPECT_EQ(weekLabels[index], (Label{index * 6, weeks[index * 6].label}));
}

TEST(StatisticsValueAxis, RoundsAsANewAxisDoesWhateverCameBefore)
{
    struct Case
    {
        qreal lowest;
        qreal highest;
    };
    // Ranges above, below and across zero, from fractions to trillions, follow each other on one
    // axis, so that leftovers of one case would show in the next.
    const Case cases[] = {{0, 37}, {0, 1093}, {-12.5, 1093}, {0, 99999.99}, {-250, -10}, {0, 0.3}, {0, 7e12}};
    QValueAxis axis;
    // Every range after a different one: Qt's own rounding would start from the last tick count.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lowest) + " " + std::to_string(c.highest));
        // A new axis for each case starts from Qt's default tick count and serves as the
        // yardstick; the shared one must reach the same ends and number of ticks.
        QValueAxis fresh;
        fresh.setRange(c.lowest, c.highest);
        fresh.applyNiceNumbers();
        StatisticsValueAxis::fit(axis, c.lowest, c.highest);
        EXPECT_DOUBLE_EQ(axis.min(), fresh.min());
        EXPECT_DOUBLE_EQ(axis.max(), fresh.max());
        EXPECT_EQ(axis.tickCount(), fresh.tickCount());
    }
    // Nothing to show still gives an axis with steps, not "0", "1", "1".
    StatisticsValueAxis::fit(axis, 0, 0);
    EXPECT_EQ(axis.min(), 0);
    EXPECT_EQ(axis.max(), 100);
}

TEST(DataFreshnessNote, LinesBySyncState)
{
    const QString first = u"Berechnet aus den lokalen Karten. Abgleich: Bereit."_s;
    const QString preliminary =
        u"Erster vollständiger Abgleich noch nicht abgeschlossen – die Zahlen sind vorläufig."_s;
    const QString last = u"Letzter vollständiger Abgleich: 05.03.2026, 14:07"_s;
    const QString unsent = u"Enthält lokale, noch nicht übertragene Änderungen."_s;
    const QString incomplete = u"Unvollständig: offene Konflikte oder nicht anwendbare Ereignisse – "
                               u"Zahlen nicht vollständig aktuell."_s;
    struct Case
    {
        std::optional<SyncStatusSnapshot> status;
        QStringList lines;
        QString symbol;
    };
    // Without a status the data counts as local only. With one, the first line repeats its phase,
    // the symbol is taken from it, and further lines follow in a fixed order. One failed change is
    // enough for the unsent line with nothing pending, and parked events bring the incomplete line
    // without any conflict.
    const Case cases[] = {
        {std::nullopt,
         {u"Berechnet aus den Karten auf diesem Gerät (nur lokal gespeichert)."_s},
         u"internaldrive"_s},
        {freshnessSnapshot(false, 0, 0, 0, 0), {first, preliminary}, u"network"_s},
        {freshnessSnapshot(true, 0, 0, 0, 0), {first, last}, u"network"_s},
        {freshnessSnapshot(true, 0, 1, 0, 0), {first, last, unsent}, u"network"_s},
        {freshnessSnapshot(false, 2, 0, 0, 3), {first, preliminary, unsent, incomplete}, u"network"_s},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(DataFreshnessNote::lines(row.status), row.lines);
        EXPECT_EQ(DataFreshnessNote::symbolName(row.status), row.symbol);
    }
}

TEST(KPITile, PressedByClickReturnAndSpace)
{
    KPITile tile;
    tile.setContent({u"Erfasster Leistungsumsatz"_s, u"1.234,50 €"_s, u"Summe"_s, u"+25 % – Vergleich"_s});
    tile.resize(220, 140);
    tile.show();
    QSignalSpy pressed(&tile, &KPITile::pressed);
    // A point near the lower right corner of the 220 by 140 tile, so the press isn't tied to its
    // centre.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(200, 120));
    QTest::keyClick(&tile, Qt::Key_Return);
    QTest::keyClick(&tile, Qt::Key_Space);
    QTest::keyClick(&tile, Qt::Key_A);
    // Click, Return and Space count; the letter A must not.
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(tile.toolTip(), u"Besuche anzeigen, aus denen sich der Wert ergibt"_s);
}

TEST(KPITile, ALongValueIsNeverCutAndWidensTheTileWhereALongNoteWraps)
{
    QWidget page;
    // The page owns the layout and both tiles, so nothing is deleted here.
    auto *layout = new QVBoxLayout(&page);
    auto *tile = new KPITile(&page);
    auto *shortTile = new KPITile(&page);
    const QString longValue = u"92.233.720.368.547.758,07 €"_s;
    // Both tiles carry this long note. One needs more than 230 pixels because of its value, the
    // other stays below that, which shows that the note wraps instead of widening its tile.
    const QString note = u"Bekannte Summe – ein Teil der Beträge/Trinkgelder ist unbekannt"_s;
    tile->setContent({u"Erfasster Gesamtbetrag"_s, longValue, note, std::nullopt});
    shortTile->setContent({u"Tiere im Zeitraum"_s, u"12"_s, note, u"+25 % – Vergleich mit gestern"_s});
    layout->addWidget(tile);
    layout->addWidget(shortTile);
    page.resize(230, 340);
    page.show();
    QCoreApplication::processEvents();

    const QLabel *value = tile->valueLabel();
    EXPECT_EQ(value->text(), longValue);
    EXPECT_LE(value->fontMetrics().horizontalAdvance(longValue), value->width());
    EXPECT_GT(tile->minimumSizeHint().width(), 230);
    // Equal fonts show that the long value was given more room, not smaller letters.
    EXPECT_EQ(value->font(), shortTile->valueLabel()->font());
    EXPECT_LT(shortTile->minimumSizeHint().width(), 230);
    ViewShots::shoot(page, u"statistics-kpi-tiles"_s, false);
}

} // namespace
