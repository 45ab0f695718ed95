/*
 * Feeds small archives built by the fixture to NotionExportReader::read and checks the parsed
 * records, warnings, failures and content hashes. The reader joins three sources: the overview
 * page with its rows, one page per record, and a CSV table whose rows are paired by their texts.
 * The later tests use a generated export of some hundred records, change the markup of its
 * overview, and require the same result from both ways of reading the rows. That export is built
 * once and shared, so a test has to work on a copy of its entries.
 */
#include "import/source/NotionExportReader.h"

#include "import/NotionExportFixture.h"
#include "import/planner/GeneratedExport.h"
#include "support/TestSupport.h"

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using Fixture = NotionExportFixture;
using Failure = NotionExportReader::Failure;

namespace {

// Returns a changed copy, so one base row can serve several variants. The keys are positions that
// must already exist in the row; nothing is appended.
QStringList with(QStringList cells, const QMap<qsizetype, QString> &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        cells[it.key()] = it.value();
    return cells;
}

const QStringList notionExportReaderHeaders = Fixture::allHeaders();
// Defined after the header list on purpose: objects at namespace scope in one source file are
// initialised in the order of their definitions, and this one reads the list.
const qsizetype phone = notionExportReaderHeaders.indexOf(u"Tel"_s);

} // namespace

// Record A is the same in all three sources; record B differs in the overview and in the CSV. The
// page ID in the overview is in upper case and B's file ends in ".HTM", so neither comparison may
// depend on case. The CSV lists B first, while the records have to keep the order of the overview.
TEST(NotionExportReader, PairsPagesOverviewRowsAndCsvRows)
{
    const QStringList cellsA = Fixture::cells(u"-a"_s);
    const QStringList cellsB = Fixture::cells(u"-b"_s);
    const QList<ZipArchive::Entry> entries{
        Fixture::entry(u"Export/Kunden.html"_s,
                       Fixture::overviewPage(notionExportReaderHeaders, {{u"AAAA-1"_s, cellsA, u"2023-03-12"_s},
                                                       {u"bbbb-2"_s, with(cellsB, {{phone, u"x"_s}})}})),
        Fixture::entry(u"Export/Kunden/A.html"_s,
                       Fixture::recordPage(u"aaaa-1"_s, notionExportReaderHeaders, cellsA, u"2023-03-12"_s, u"Notiz"_s)),
        Fixture::entry(u"Export/Kunden/B.HTM"_s, Fixture::recordPage(u"bbbb-2"_s, notionExportReaderHeaders, cellsB)),
        Fixture::entry(u"Export/Kunden.csv"_s,
                       Fixture::csv(notionExportReaderHeaders, {with(cellsB, {{0, u"o"_s}, {phone, u"p"_s}}), cellsA})),
        Fixture::entry(u"Export/bild.png"_s, QByteArray("\x89PNG")),
    };

    const ParsedExport parsed = NotionExportReader::read(entries);
    EXPECT_EQ(parsed.spaceID, u"space-1"_s);
    EXPECT_EQ(parsed.collectionID, u"coll-1"_s);
    EXPECT_EQ(parsed.collectionTitle, u"Kunden"_s);
    EXPECT_EQ(parsed.csvRowCount, 2);
    EXPECT_EQ(parsed.unmatchedCSVRows, 0);
    EXPECT_TRUE(parsed.warnings.isEmpty()) << parsed.warnings.join(u" / "_s).toStdString();
    ASSERT_EQ(parsed.records.size(), 2);

    // A's overview row says the same as its page, so no separate overview values are kept.
    const ExportedRecord &a = parsed.records[0];
    EXPECT_EQ(a.pageID, u"aaaa-1"_s);
    EXPECT_EQ(a.pagePath, u"Export/Kunden/A.html"_s);
    EXPECT_EQ(a.html[LegacyField::Name], u"Name-a"_s);
    EXPECT_EQ(a.html.fields(), LegacyFields::all());
    EXPECT_EQ(a.overview, std::nullopt);
    EXPECT_EQ(a.csvMatch, CSVMatch::exact());
    EXPECT_EQ(a.csv, a.html);
    EXPECT_EQ(a.dateISO, u"2023-03-12"_s);
    EXPECT_EQ(a.bodyText, u"Notiz"_s);
    // The stored hash has to be reproducible from the record's own page values, date and body.
    EXPECT_EQ(a.contentHash, NotionExportReader::contentHash(a.html.values(), a.dateISO, a.bodyText));

    // B's phone is "Tel-b" on its page, "x" in the overview and "p" in the CSV. The page wins in
    // `html`, and the overview's values are kept beside it because they differ. The CSV row
    // differs in column 0 and the phone, so 12 of 14 fields agree and the match is approximate
    // with exactly those two fields.
    const ExportedRecord &b = parsed.records[1];
    ASSERT_TRUE(b.overview.has_value());
    EXPECT_EQ((*b.overview)[LegacyField::Phone], u"x"_s);
    EXPECT_EQ(b.html[LegacyField::Phone], u"Tel-b"_s);
    EXPECT_EQ(b.csvMatch, CSVMatch::approximate({LegacyField::Owner, LegacyField::Phone}));
    EXPECT_EQ(b.dateISO, std::nullopt);
    EXPECT_EQ(b.bodyText, std::nullopt);
}

// Each case leads to another failure: only a record page, two overviews, an overview without the
// column "Tip", and an overview whose single row is blank.
TEST(NotionExportReader, RefusesExportsWithoutOneUsableTable)
{
    const QStringList withoutTip = [] {
        QStringList list = notionExportReaderHeaders;
        list.removeAll(u"Tip"_s);
        return list;
    }();
    const QString overview = Fixture::overviewPage(notionExportReaderHeaders, {{u"a"_s, Fixture::cells(u"-a"_s)}});
    const QString emptyRow = Fixture::overviewPage(notionExportReaderHeaders, {{u"a"_s, QStringList(notionExportReaderHeaders.size())}});
    const std::vector<std::pair<QList<ZipArchive::Entry>, Failure>> rows{
        {{Fixture::entry(u"a.html"_s, Fixture::recordPage(u"a"_s, notionExportReaderHeaders, Fixture::cells(u"-a"_s)))},
         Failure::noCollectionTable()},
        {{Fixture::entry(u"1.html"_s, overview), Fixture::entry(u"2.html"_s, overview)},
         Failure::multipleCollectionTables(2)},
        {{Fixture::entry(u"1.html"_s,
                         Fixture::overviewPage(withoutTip, {{u"a"_s, Fixture::cells(u"-a"_s, withoutTip)}}))},
         Failure::missingColumns({u"Tip"_s})},
        {{Fixture::entry(u"1.html"_s, emptyRow)}, Failure::noRecords()},
    };
    for (const auto &[entries, expected] : rows) {
        // read() reports these cases by throwing, so the line after the call is reached only when
        // an export was wrongly accepted. An exception of another type is not caught here and
        // fails the test through GoogleTest.
        try {
            NotionExportReader::read(entries);
            ADD_FAILURE() << "read without failure, expected " << expected.code();
        } catch (const Failure &failure) {
            EXPECT_EQ(failure, expected) << failure.code();
        }
    }
    EXPECT_EQ(Failure::missingColumns({u"Tel"_s, u"Zeit"_s}).germanReason(),
              u"Es fehlen Spalten: Tel, Zeit"_s);
    EXPECT_EQ(Failure::multipleCollectionTables(2).germanReason(),
              u"Der Export enthält 2 Tabellen; erwartet wird genau eine"_s);
}

TEST(NotionExportReader, WarnsAboutOddRowsAndPages)
{
    // "Status" may be missing, unlike "Tip" in the test above: the reader accepts this overview,
    // and its records then carry exactly the required fields.
    QStringList withoutStatus = notionExportReaderHeaders;
    withoutStatus.removeAll(u"Status"_s);
    const QStringList blank(withoutStatus.size());
    // In order: a good row, one without a page ID, one repeating the first ID, one without a page
    // of its own, and one that is blank and has no page either.
    const QList<Fixture::Row> rows{
        {u"c1"_s, Fixture::cells(u"-c"_s, withoutStatus), std::nullopt, true},
        {u""_s, Fixture::cells(u"-x"_s, withoutStatus)},
        {u"c1"_s, Fixture::cells(u"-d"_s, withoutStatus)},
        {u"nopage"_s, Fixture::cells(u"-n"_s, withoutStatus), u"2024-01-02"_s},
        {u"blank"_s, blank},
    };
    // "C1" belongs to the row "c1" despite its case. "zz" has content but no row, and "ee" has
    // neither. The last page bears the ID of the collection itself; although it has body text, it
    // must give no record, no warning and no empty page ID.
    const QList<ZipArchive::Entry> entries{
        Fixture::entry(u"o.html"_s, Fixture::overviewPage(withoutStatus, rows)),
        Fixture::entry(u"c1.html"_s, Fixture::recordPage(u"C1"_s, withoutStatus,
                                                         Fixture::cells(u"-c"_s, withoutStatus))),
        Fixture::entry(u"z.html"_s, Fixture::recordPage(u"zz"_s, notionExportReaderHeaders, Fixture::cells(u"-z"_s))),
        Fixture::entry(u"e.html"_s, Fixture::recordPage(u"ee"_s, withoutStatus, blank)),
        Fixture::entry(u"coll.html"_s, Fixture::recordPage(u"coll-1"_s, withoutStatus, blank, {}, u"x"_s)),
    };

    // The list is compared with its order: problems of overview rows first, in row order, then the
    // page without a row, then the missing CSV. Row numbers start at 1 and leave out the header,
    // so "Zeile 2" is the second element of `rows`.
    const ParsedExport parsed = NotionExportReader::read(entries);
    // Each warning names its row of the overview by title, number and file, or its page; a
    // row without a title by number and file alone.
    EXPECT_EQ(parsed.warnings,
              (QStringList{
                  u"Eine Zeile der Übersicht hat keine Seiten-ID und wurde nicht übernommen "
                  u"(„Name-x“, Zeile 2 in „o.html“)."_s,
                  u"Eine Seiten-ID kommt in der Übersicht doppelt vor; der zweite Eintrag wurde ignoriert "
                  u"(„Name-d“, Zeile 3 in „o.html“, zuerst in Zeile 1)."_s,
                  u"Zu einer Zeile der Übersicht fehlt die eigene Seite; die Werte der Übersicht wurden "
                  u"verwendet („Name-n“, Zeile 4 in „o.html“)."_s,
                  u"Zu einer Zeile der Übersicht fehlt die eigene Seite; die Werte der Übersicht wurden "
                  u"verwendet (Zeile 5 in „o.html“)."_s,
                  u"Eine Seite mit Inhalt fehlt in der Übersicht; sie wurde trotzdem gelesen "
                  u"(„Name-z“, Seite „z.html“)."_s,
                  u"Keine passende CSV-Datei gefunden; es wurden nur die HTML-Seiten gelesen."_s}));
    // Two of the five rows give a record, "c1" and "nopage", and the page "zz" adds the third
    // after them.
    ASSERT_EQ(parsed.records.size(), 3);
    EXPECT_EQ(parsed.records[0].pageID, u"c1"_s);
    EXPECT_EQ(parsed.records[0].html.fields(), LegacyFields::required());
    // Without a page the record takes its values and date from the overview row, and its page path
    // stays unset.
    EXPECT_EQ(parsed.records[1].pageID, u"nopage"_s);
    EXPECT_EQ(parsed.records[1].pagePath, std::nullopt);
    EXPECT_EQ(parsed.records[1].dateISO, u"2024-01-02"_s);
    EXPECT_EQ(parsed.records[1].html[LegacyField::Owner], u"Besitzer-n"_s);
    // A page outside the overview keeps the "Status" column the overview lacks.
    EXPECT_EQ(parsed.records[2].pageID, u"zz"_s);
    EXPECT_TRUE(parsed.records[2].html.has(LegacyField::SourceStatus));
    // A blank row and a blank page both end up here instead of among the records, the row first.
    EXPECT_EQ(parsed.emptyPageIDs, (QStringList{u"blank"_s, u"ee"_s}));
    EXPECT_EQ(parsed.csvRowCount, 0);
}

TEST(NotionExportReader, PairsCsvRowsApproximatelyOnlyWithAClearLead)
{
    const QStringList first = Fixture::cells(u"-1"_s);
    const QStringList row = with(first, {{0, u"x"_s}, {1, u"x"_s}, {2, u"x"_s}});
    // a.csv comes first in the archive but lacks the first column, so the reader has to choose by
    // the headers and take b.csv. The rows have no pages of their own, so the values of both
    // records come from the overview.
    const auto read = [&](const QStringList &second, const QList<QStringList> &csvRows) {
        return NotionExportReader::read({
            Fixture::entry(u"o.html"_s, Fixture::overviewPage(notionExportReaderHeaders, {{u"r1"_s, first}, {u"r2"_s, second}})),
            Fixture::entry(u"a.csv"_s, Fixture::csv(notionExportReaderHeaders.mid(1), {})),
            Fixture::entry(u"b.csv"_s, Fixture::csv(notionExportReaderHeaders, csvRows)),
        });
    };
    // The row agrees with r1 in 11 columns; with r2 in 8, then in 9.
    const ParsedExport clear = read(with(first, {{5, u"y"_s}, {6, u"y"_s}, {7, u"y"_s}}), {row});
    // 11 against 8 is a lead of 3, just enough for a match.
    EXPECT_EQ(clear.records[0].csvMatch,
              CSVMatch::approximate({LegacyField::Owner, LegacyField::Phone, LegacyField::Name}));
    EXPECT_EQ(clear.unmatchedCSVRows, 0);
    // Only the last warning is compared, since the missing pages of r1 and r2 are reported before
    // it.
    EXPECT_EQ(clear.warnings.last(),
              u"Das Archiv enthält mehrere CSV-Dateien; verwendet wurde die Tabelle mit allen 13 Spalten."_s);

    // With one change fewer in r2 the lead is 11 - 9 = 2. The row still agrees with r1 in 11
    // columns, but it is left unmatched rather than guessed.
    const ParsedExport close = read(with(first, {{5, u"y"_s}, {6, u"y"_s}}), {row});
    EXPECT_EQ(close.records[0].csvMatch, CSVMatch::none());
    EXPECT_EQ(close.unmatchedCSVRows, 1);

    // Identical rows pair one to one; the third finds no free record.
    const ParsedExport twins = read(first, {first, first, first});
    EXPECT_EQ(twins.records[0].csvMatch, CSVMatch::exact());
    EXPECT_EQ(twins.records[1].csvMatch, CSVMatch::exact());
    EXPECT_EQ(twins.csvRowCount, 3);
    EXPECT_EQ(twins.unmatchedCSVRows, 1);
}

TEST(NotionExportReader, ContentHashIsSha256OfTheSortedCompactJson)
{
    // The hash depends on every byte of this text: no spaces, sorted keys, the slash written as
    // "\/", and the empty "Tel" cell kept. Another way of writing the JSON would change the hash
    // of unchanged content.
    const QByteArray json = R"({"body":"b","dateISO":"2023-03-12","values":{"Name":"a\/b","Tel":""}})";
    EXPECT_EQ(NotionExportReader::contentHash({{u"Tel"_s, u""_s}, {u"Name"_s, u"a/b"_s}},
                                              u"2023-03-12"_s, u"b"_s),
              QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex()));
    // A missing date or body leaves its key out altogether.
    const QString withoutBody = NotionExportReader::contentHash({}, std::nullopt, std::nullopt);
    EXPECT_EQ(withoutBody, QString::fromLatin1(QCryptographicHash::hash(R"({"values":{}})",
                                                                        QCryptographicHash::Sha256)
                                                   .toHex()));
    // An empty body is not a missing one, so the two must hash differently.
    EXPECT_NE(NotionExportReader::contentHash({}, std::nullopt, u""_s), withoutBody);
    // Cells in the writer's key order (case ignored), not in the map's.
    const QByteArray sorted = R"({"dateISO":"2023","values":{"alter":"x","Name":"a\"b","Tel":"1"}})";
    // A QMap with QString keys iterates by code unit, which puts "Name" and "Tel" before "alter";
    // the expected text has "alter" first.
    EXPECT_EQ(NotionExportReader::contentHash({{u"Tel"_s, u"1"_s}, {u"alter"_s, u"x"_s}, {u"Name"_s, u"a\"b"_s}},
                                              u"2023"_s, std::nullopt),
              QString::fromLatin1(QCryptographicHash::hash(sorted, QCryptographicHash::Sha256).toHex()));
}

namespace {

/** A generated export of a few hundred records as pages and CSV, and its overview page. */
struct GeneratedPages
{
    // Holds the record pages and the CSV but not the overview, so that a test can add its own
    // variant of that page.
    QList<ZipArchive::Entry> entries;
    QString overview;
};

const GeneratedPages &generatedPages()
{
    // A local static is built on the first call and reused by the parameterised cases, which would
    // otherwise each generate the whole export again.
    static const GeneratedPages made = [] {
        GeneratedPages pages;
        QList<Fixture::Row> rows;
        QList<QStringList> csvRows;
        for (const ExportedRecord &record : GeneratedExport::make({.records = 300, .owners = 90}).records) {
            QStringList cells;
            // Cells are looked up by header name so that they line up with the header row; a name
            // without a value gives an empty cell.
            for (const QString &header : notionExportReaderHeaders)
                cells.append(record.html.values().value(header));
            // The size is read before the row is appended, so the flag is set for the rows at
            // positions 3, 10, 17 and so on.
            rows.append({record.pageID, cells, record.dateISO, rows.size() % 7 == 3});
            csvRows.append(cells);
            pages.entries.append(Fixture::entry(
                u"Hunde/"_s + record.pageID + u".html"_s,
                Fixture::recordPage(record.pageID, notionExportReaderHeaders, cells, record.dateISO,
                                    record.bodyText)));
        }
        pages.entries.append(Fixture::entry(u"Hunde.csv"_s, Fixture::csv(notionExportReaderHeaders, csvRows)));
        pages.overview = Fixture::overviewPage(notionExportReaderHeaders, rows, u"coll-1"_s, u"Hunde"_s);
        return pages;
    }();
    return made;
}

/** The text with the n-th occurrence of `from` replaced. */
QString replacedOnce(QString text, const QString &from, const QString &to, int n = 0)
{
    // `n` counts from 0, so 40 means the 41st occurrence. The search resumes one character after
    // the last hit and stops as soon as nothing is found.
    qsizetype at = text.indexOf(from);
    for (int k = 0; k < n && at >= 0; ++k)
        at = text.indexOf(from, at + 1);
    // Returning the text unchanged would test the ordinary page under another name, so a missing
    // occurrence fails the test.
    if (at < 0) {
        ADD_FAILURE() << "nothing to replace";
        return text;
    }
    return text.replace(at, from.size(), to);
}

struct OverviewShape
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits, as
    // GoogleTest requires.
    const char *name;
    std::function<QString(const QString &)> change;
};

// The shapes disturb the places where a reader could miscount rows: missing end tags, a row inside
// a cell, a row outside the body, a body split in two, a self-closing row and a heading within a
// row. What each should yield is not written down; the two ways of reading only have to agree.
const OverviewShape overviewShapes[] = {
    {"AsExported", [](const QString &html) { return html; }},
    {"RowsWithoutEndTags", [](QString html) { return html.remove(u"</tr>"_s); }},
    {"TableInACell",
     [](const QString &html) {
         return replacedOnce(html, u"</td><td>"_s, u"</td><td><table><tr><td>x</td></tr></table>"_s, 40);
     }},
    {"RowBesideTheBody",
     [](const QString &html) { return replacedOnce(html, u"<tbody>"_s, u"<tr><td>x</td></tr><tbody>"_s); }},
    {"SecondBody",
     [](const QString &html) { return replacedOnce(html, u"</tr><tr"_s, u"</tr></tbody><tbody><tr"_s, 50); }},
    {"SelfClosingRow", [](const QString &html) { return replacedOnce(html, u"</tr><tr"_s, u"</tr><tr/><tr"_s, 9); }},
    {"HeadingInARow",
     [](const QString &html) { return replacedOnce(html, u"</td></tr>"_s, u"<h1>x</h1></td></tr>"_s, 5); }},
};

class NotionExportOverviewShape : public testing::TestWithParam<OverviewShape>
{
};

} // namespace

// The overview's rows are read while its page is parsed; a class spelt with a character
// reference hides the table from that, so the rows come from the whole tree instead.
TEST_P(NotionExportOverviewShape, ReadsTheRowsAsTheWholeTreeHasThem)
{
    // The shared pages are const; the lambda below copies their entries before it inserts the
    // overview.
    const GeneratedPages &pages = generatedPages();
    const QString overview = GetParam().change(pages.overview);
    const auto read = [&](const QString &page) {
        QList<ZipArchive::Entry> entries = pages.entries;
        // The overview goes into the middle of the archive, so record pages stand before and after
        // it and the reader cannot count on meeting it first.
        entries.insert(entries.size() / 2, Fixture::entry(u"Hunde.html"_s, page));
        return NotionExportReader::read(entries);
    };
    const ParsedExport fromRows = read(overview);
    // "&#45;" is the hyphen, so the parsed class is the same and only its spelling in the source
    // differs. The fixture must write the attribute exactly as searched for here; otherwise
    // nothing is replaced and both reads take the same path.
    const ParsedExport fromTree = read(QString(overview).replace(u"class=\"collection-content\""_s,
                                                                 u"class=\"collection&#45;content\""_s));
    EXPECT_EQ(fromRows, fromTree);
    EXPECT_EQ(fromRows.collectionTitle, u"Hunde"_s);
    // Two nearly empty results would also be equal, so a minimum number of records is required as
    // well.
    EXPECT_GE(fromRows.records.size(), 290);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NotionExportOverviewShape, testing::ValuesIn(overviewShapes),
                         [](const auto &shape) { return std::string(shape.param.name); });
