#include "features/statistics/DataFreshnessNote.h"
#include "features/statistics/KPITile.h"
#include "features/statistics/StatisticsTable.h"

#include "features/ViewShots.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

KnownSum buildingBlocksSum(qint64 cents, qint64 unknown, bool overflow = false)
{
    KnownSum sum;
    sum.cents = cents;
    sum.knownCount = 1;
    sum.unknownCount = unknown;
    sum.overflow = overflow;
    return sum;
}

TEST(StatisticsTable, CellTextsToolTipsAndFootnote)
{
    struct Case
    {
        KnownSum sum;
        QString text;
        QString toolTip;
    };
    const Case cases[] = {
        {buildingBlocksSum(4550, 0), u"45,50 €"_s, QString()},
        {buildingBlocksSum(4550, 2), u"45,50 €*"_s, u"2 ohne Betrag"_s},
        {buildingBlocksSum(-300, 0), u"-3,00 €"_s, QString()},
        {buildingBlocksSum(100, 1, true), u"Summe zu groß"_s, u"1 ohne Betrag"_s},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(StatisticsTable::sumText(row.sum), row.text);
        EXPECT_EQ(StatisticsTable::revenueToolTip(row.sum), row.toolTip);
    }

    StatisticsRow complete{u"dog"_s, u"Hund"_s, 1234, buildingBlocksSum(100, 0), buildingBlocksSum(0, 0)};
    StatisticsRow tipsMissing = complete;
    tipsMissing.tips.unknownCount = 1;
    EXPECT_FALSE(StatisticsTable::needsFootnote({}));
    EXPECT_FALSE(StatisticsTable::needsFootnote({complete}));
    // Missing tips count even where the tip column is not shown.
    EXPECT_TRUE(StatisticsTable::needsFootnote({complete, tipsMissing}));
}

TEST(StatisticsTable, LinesOpenByIdAndShowTheirColumns)
{
    StatisticsTable table(false);
    StatisticsRow row{u"cat"_s, u"Katze & Co"_s, 1234, buildingBlocksSum(4550, 2), buildingBlocksSum(0, 1)};
    table.setRows({row});
    table.show();

    const QList<QToolButton *> lines = table.findChildren<QToolButton *>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->text(), u"Katze && Co"_s);
    QStringList figures;
    for (const QLabel *label : table.findChildren<QLabel *>())
        if (label->isVisibleTo(&table))
            figures.append(label->text());
    EXPECT_EQ(figures, (QStringList{u"* bekannte Summe, einzelne Angaben fehlen"_s, u"Besuche"_s,
                                    u"Leistungen"_s, u"1234"_s, u"45,50 €*"_s}));

    QSignalSpy opened(&table, &StatisticsTable::opened);
    lines.first()->setFocus();
    QTest::keyClick(lines.first(), Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), u"cat"_s);
}

SyncStatusSnapshot freshnessSnapshot(bool synced, qint64 pending, qint64 failed, qint64 conflicts,
                                     qint64 parked)
{
    SyncStatusSnapshot status;
    status.phaseText = u"Bereit."_s;
    status.phaseSymbol = u"network"_s;
    if (synced)
        status.lastCompletedSyncAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7), QTimeZone("Europe/Berlin"));
    status.pending = pending;
    status.failed = failed;
    status.conflicts = conflicts;
    status.parkedEvents = parked;
    return status;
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
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(200, 120));
    QTest::keyClick(&tile, Qt::Key_Return);
    QTest::keyClick(&tile, Qt::Key_Space);
    QTest::keyClick(&tile, Qt::Key_A);
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(tile.toolTip(), u"Besuche anzeigen, aus denen sich der Wert ergibt"_s);
}

TEST(KPITile, ALongValueShrinksThenElidesWhileTheNoteWraps)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *tile = new KPITile(&page);
    auto *shortTile = new KPITile(&page);
    const QString longValue = u"92.233.720.368.547.758,07 €"_s;
    tile->setContent({u"Erfasster Gesamtbetrag"_s, longValue,
                      u"Bekannte Summe – ein Teil der Beträge/Trinkgelder ist unbekannt"_s, std::nullopt});
    shortTile->setContent({u"Tiere im Zeitraum"_s, u"12"_s, u"Hunde 8 · Katzen 3 · Unbekannt 1"_s,
                           u"+25 % – Vergleich mit gestern"_s});
    layout->addWidget(tile);
    layout->addWidget(shortTile);
    page.resize(230, 340);
    page.show();
    QCoreApplication::processEvents();

    QList<QLabel *> labels = tile->findChildren<QLabel *>();
    const auto value = std::find_if(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text().startsWith(u"92."_s);
    });
    ASSERT_NE(value, labels.end());
    EXPECT_NE((*value)->text(), longValue);
    EXPECT_TRUE((*value)->text().endsWith(u"…"_s));
    const QList<QLabel *> shortLabels = shortTile->findChildren<QLabel *>();
    EXPECT_GT((*value)->font().pointSizeF(), 0);
    EXPECT_LT((*value)->font().pointSizeF(), shortLabels[1]->font().pointSizeF());
    ViewShots::shoot(page, u"statistics-kpi-tiles"_s, false);
}

} // namespace
