/*
 * Builds records and CSV rows from field texts, runs NotionCSVPairing::pair on them, and compares
 * the match of each record and the two row counts. One test traces a table written by hand; the
 * other draws random tables and checks them against referencePairing(), a slow version of the same
 * rule in plain loops. Both send their rows through the local pair(), which wraps them into a CSV
 * entry, so the header order and LegacyFields::all() have to agree.
 */
#include "import/source/NotionCSVPairing.h"

#include "import/NotionExportFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;
using Fixture = NotionExportFixture;
using F = LegacyField;

namespace {

const QStringList headers = Fixture::allHeaders();

/** Every column's text is its name followed by `suffix`, then the changes. */
QMap<LegacyField, QString> cells(const QString &suffix, const QMap<LegacyField, QString> &changes = {})
{
    QMap<LegacyField, QString> result;
    for (const LegacyField field : LegacyFields::all())
        result.insert(field, LegacyFields::name(field) + suffix);
    // The changes go in last, because a second insert replaces the default text already stored for
    // a field.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

// A field left out of `fields` is missing from the record's values, which is a different input
// from a field with an empty text. Only `html` is filled here; the pairing writes csvMatch later.
ExportedRecord record(const QMap<LegacyField, QString> &texts, const QList<LegacyField> &fields = LegacyFields::all())
{
    ExportedRecord result;
    QMap<LegacyField, QString> kept;
    for (const LegacyField field : fields)
        kept.insert(field, texts.value(field));
    result.html = LegacyValues::fromFields(kept, fields);
    return result;
}

// Cells follow LegacyFields::all(), because referencePairing() reads cell i as field i. A field
// missing from `texts` becomes an empty cell.
QStringList csvRow(const QMap<LegacyField, QString> &texts)
{
    QStringList row;
    for (const LegacyField field : LegacyFields::all())
        row.append(texts.value(field));
    return row;
}

// The matches stand in record order, not in the order of the CSV rows.
struct NotionCSVPairingOutcome
{
    QList<CSVMatch> matches;
    int rowCount = 0;
    int unmatchedRows = 0;
};

// The records are taken by value: the pairing writes its matches into the list it gets, and the
// caller's list has to stay as it was.
NotionCSVPairingOutcome pair(QList<ExportedRecord> records, const QList<QStringList> &rows)
{
    const ZipArchive::Entry file = Fixture::entry(u"t.csv"_s, Fixture::csv(headers, rows));
    const auto counts = NotionCSVPairing::pair(records, {&file}, LegacyFields::all());
    NotionCSVPairingOutcome outcome;
    for (const ExportedRecord &paired : std::as_const(records))
        outcome.matches.append(paired.csvMatch);
    // Without counts both numbers become -1, which no real count equals, so the comparison fails
    // instead of reading a missing result.
    outcome.rowCount = counts ? counts->rowCount : -1;
    outcome.unmatchedRows = counts ? counts->unmatchedRows : -1;
    return outcome;
}

/** The pairing rule spelt out plainly: exact by match key, then every free record scored. */
NotionCSVPairingOutcome referencePairing(const QList<ExportedRecord> &records, const QList<QStringList> &csvRows)
{
    const QList<LegacyField> &fields = LegacyFields::all();
    QList<LegacyValues> rows;
    for (const QStringList &cellsOfRow : csvRows) {
        LegacyValues row;
        for (qsizetype i = 0; i < fields.size(); ++i)
            row.set(fields[i], cellsOfRow.value(i));
        // A row of blank cells counts neither in rowCount nor as unmatched.
        if (!row.isCompletelyEmpty())
            rows.append(row);
    }
    NotionCSVPairingOutcome outcome{QList<CSVMatch>(records.size(), CSVMatch::none()), int(rows.size()), 0};
    QList<bool> taken(records.size(), false);
    QStringList keys;
    for (const ExportedRecord &record : records)
        keys.append(record.html.matchKey());
    QList<LegacyValues> waiting;
    for (const LegacyValues &row : std::as_const(rows)) {
        // The first record with the key wins, so identical records are taken in record order.
        const qsizetype i = keys.indexOf(row.matchKey());
        if (i < 0) {
            waiting.append(row);
            continue;
        }
        // With the key cleared, the next identical row moves on to the next record that has it.
        // Three equal rows against two equal records give two exact matches, and the third row
        // goes to the scoring.
        keys[i].clear(); // taken
        taken[i] = true;
        outcome.matches[i] = CSVMatch::exact();
    }
    // Scoring starts after the exact pass, so a nearly matching row cannot take a record that a
    // later row matches fully. The waiting rows are then served in file order, and a record taken
    // by one is gone for the next.
    for (const LegacyValues &row : std::as_const(waiting)) {
        QList<std::pair<int, qsizetype>> scored; // (-score, record position): best first, ties in record order
        for (qsizetype i = 0; i < records.size(); ++i) {
            // The score is the number of agreeing fields: with 14 fields and 3 differing it is 11,
            // stored as -11 so that the ascending sort puts the best first.
            if (!taken[i])
                scored.append({-int(fields.size() - row.differingFields(records[i].html).size()), i});
        }
        std::sort(scored.begin(), scored.end());
        // The best record must agree in at least 11 of 14 fields and lead the second by 3 or more.
        // 13 against 10 is taken, 13 against 12 is not; a single free record needs only the 11.
        const bool taking = !scored.isEmpty() && -scored[0].first >= fields.size() - 3
                            && (scored.size() == 1 || -scored[0].first - 3 >= -scored[1].first);
        if (!taking) {
            ++outcome.unmatchedRows;
            continue;
        }
        taken[scored[0].second] = true;
        outcome.matches[scored[0].second] = CSVMatch::approximate(row.differingFields(records[scored[0].second].html));
    }
    return outcome;
}

} // namespace

TEST(NotionCSVPairing, PairsATrickyTableRowByRow)
{
    // One name in two Unicode spellings, a single code point and a letter with a combining mark,
    // which the pairing has to treat as equal.
    const QString composed = u"M\u00FCller"_s;
    const QString decomposed = u"Mu\u0308ller"_s;
    QList<LegacyField> withoutStatus = LegacyFields::all();
    withoutStatus.removeAll(F::SourceStatus);
    const QList<ExportedRecord> records{
        record(cells(u"a"_s)),
        record(cells(u"a"_s, {{F::Age, u"y"_s}, {F::Date, u"y"_s}, {F::Service, u"y"_s}, {F::Duration, u"y"_s}})),
        record(cells(u"b"_s)),
        record(cells(u"b"_s, {{F::Notes, u"N-b2"_s}})),
        record(cells(u"c"_s), withoutStatus),
        record(cells(u"d"_s, {{F::Notes, composed}})),
        record(cells(u"e"_s)),
        record(cells(u"e"_s, {{F::Owner, u"z"_s}, {F::Phone, u"z"_s}, {F::Breed, u"z"_s}})),
        record(cells(u"f"_s)),
        record(cells(u"f"_s, {{F::Notes, u"N2"_s}})),
    };
    const QMap<LegacyField, QString> threeOff{{F::Owner, u"x"_s}, {F::Phone, u"x"_s}, {F::Name, u"x"_s}};
    const QList<QStringList> rows{
        csvRow(cells(u"d"_s, {{F::Notes, decomposed}})),                // exact, canonically equal
        csvRow(cells(u"a"_s, threeOff)),                                // 11 against 7
        csvRow(cells(u"a"_s, threeOff)),                                // its record is taken: unmatched
        csvRow(cells(u"b"_s, {{F::Owner, u"x"_s}})),                    // the exact row below took b first
        csvRow(cells(u"f"_s, {{F::Owner, u"x"_s}})),                    // 13 against 12: unmatched
        csvRow(cells(u"c"_s, {{F::Owner, u"x"_s}, {F::SourceStatus, u""_s}})), // absent column counts as ""
        csvRow(cells(u"e"_s, {{F::Date, u"@x"_s}})),                    // 13 against 10
        csvRow(cells(u"e"_s, {{F::Owner, u"z"_s}, {F::Date, u"@x"_s}})), // 11, the 12 already taken
        QStringList(headers.size()),                                   // empty: not a row
        csvRow(cells(u"b"_s)),                                          // exact
    };

    const NotionCSVPairingOutcome outcome = pair(records, rows);
    EXPECT_EQ(outcome.matches,
              (QList<CSVMatch>{CSVMatch::approximate({F::Owner, F::Phone, F::Name}), CSVMatch::none(),
                               CSVMatch::exact(), CSVMatch::approximate({F::Owner, F::Notes}),
                               CSVMatch::approximate({F::Owner}), CSVMatch::exact(),
                               CSVMatch::approximate({F::Date}),
                               CSVMatch::approximate({F::Phone, F::Breed, F::Date}), CSVMatch::none(),
                               CSVMatch::none()}));
    EXPECT_EQ(outcome.rowCount, 9);
    // These are the second "a" row, whose nearest free record agrees in only 14 - 3 - 4 = 7
    // fields, and the "f" row, whose lead is only 1.
    EXPECT_EQ(outcome.unmatchedRows, 2);
}

TEST(NotionCSVPairing, AgreesWithScoringEveryFreeRecord)
{
    // Few distinct texts, so that near ties and shared cells are everywhere.
    const QStringList choices{u"a"_s, u"b"_s, u"\u00E4"_s, u"a\u0308"_s, u""_s};
    QList<LegacyField> withoutStatus = LegacyFields::all();
    withoutStatus.removeAll(F::SourceStatus);
    // The fixed seed repeats the same draws on every run, so a reported world can be looked at
    // again.
    std::mt19937 random(7);
    const auto text = [&](int spread) { return choices[int(random() % unsigned(spread))]; };
    for (int world = 0; world < 60; ++world) {
        // The spread runs through 2, 3 and 4. At 4 both spellings of the umlaut occur in records;
        // the empty text comes in only through changed cells, which draw from one choice more.
        const int spread = 2 + world % 3;
        QList<ExportedRecord> records;
        QList<QStringList> rows;
        for (int i = 0; i < 14; ++i) {
            QMap<LegacyField, QString> texts;
            for (const LegacyField field : LegacyFields::all())
                texts.insert(field, text(spread));
            records.append(record(texts, random() % 4 == 0 ? withoutStatus : LegacyFields::all()));
            // Rows copy a record with a few cells changed, or are drawn afresh.
            for (int changes = int(random() % 8); changes > 0; --changes)
                texts.insert(LegacyFields::all()[int(random() % 14)], text(spread + 1));
            // A fresh row holds texts such as a column name followed by "3", which no record
            // contains, so it agrees nowhere and must stay unmatched.
            rows.append(random() % 5 == 0 ? csvRow(cells(QString::number(i))) : csvRow(texts));
        }
        // Shuffling separates row order from record order, so the pairing cannot succeed by
        // position alone.
        std::shuffle(rows.begin(), rows.end(), random);

        const NotionCSVPairingOutcome expected = referencePairing(records, rows);
        const NotionCSVPairingOutcome outcome = pair(records, rows);
        EXPECT_EQ(outcome.matches, expected.matches) << "world " << world;
        EXPECT_EQ(outcome.rowCount, expected.rowCount) << "world " << world;
        EXPECT_EQ(outcome.unmatchedRows, expected.unmatchedRows) << "world " << world;
    }
}
