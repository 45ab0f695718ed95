/*
 * Pins down how CSVTable turns bytes into rows, and rows into records keyed by header text. A
 * table of inputs drives the row parser; further tests check the kind of failure for unreadable
 * input, the pairing of cells with headers, and a very wide header over many short rows. The
 * failure tests catch only CSVTable::Failure, so an exception of another type escapes and fails
 * the test.
 */
#include "import/archive/CSVTable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Row = CSVTable::Row;
using Kind = CSVTable::Failure::Kind;

namespace {

struct RowsCase
{
    const char *name;
    QByteArray input;
    QList<Row> expected;
};

// A line with a single empty cell leaves no row, while a lone comma makes two empty cells and
// stays. After a closing quote the rest is taken literally: "ab"cd"e reads as abcd"e.
const RowsCase rowsCases[] = {
    {"Plain", "a,b\nc,d\n", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
    {"MixedLineEnds", "a\r\nb\rc\nd", {{u"a"_s}, {u"b"_s}, {u"c"_s}, {u"d"_s}}},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFName,Tel\n", {{u"Name"_s, u"Tel"_s}}},
    {"OnlyTheFirstByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBFx", {{u"\uFEFFx"_s}}},
    {"QuotedSeparatorsAndLineEnds", "\"a,b\",\"c\r\nd\",\"e\rf\"\n", {{u"a,b"_s, u"c\r\nd"_s, u"e\rf"_s}}},
    {"DoubledQuotes", "\"sagte \"\"Hallo\"\"\",x", {{u"sagte \"Hallo\""_s, u"x"_s}}},
    {"QuoteInsideAnUnquotedCell", "ab\"c,d", {{u"ab\"c"_s, u"d"_s}}},
    {"TextAfterAClosingQuote", "\"ab\"cd\"e,f", {{u"abcd\"e"_s, u"f"_s}}},
    {"BlankAndEmptyQuotedLinesLeaveNoRow", "a\n\n\"\"\r\n\r\nb", {{u"a"_s}, {u"b"_s}}},
    {"CommaOnlyLine", ",\n", {{QString(), QString()}}},
    {"FinalCommaAddsAnEmptyCell", "a,", {{u"a"_s, QString()}}},
    {"NoTrimming", " a , b ", {{u" a "_s, u" b "_s}}},
    {"Umlauts", "Größe,Süß\n", {{u"Größe"_s, u"Süß"_s}}},
    {"Empty", "", {}},
};

class CSVTableRows : public testing::TestWithParam<RowsCase>
{
};

} // namespace

TEST_P(CSVTableRows, ParsesTheRows)
{
    EXPECT_EQ(CSVTable::rows(QByteArrayView(GetParam().input)), GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CSVTableRows, testing::ValuesIn(rowsCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CSVTable, RefusesWhatItCannotRead)
{
    // In the last case the two final quotes count as one escaped quote, so the cell is still open
    // when the input ends.
    const std::pair<QByteArray, Kind> cases[] = {
        {"a,\xFF", Kind::NotUTF8},
        {"\xC0\xAF", Kind::NotUTF8},     // overlong "/"
        {"\xED\xA0\x80", Kind::NotUTF8}, // an encoded surrogate
        {"a,\xC3", Kind::NotUTF8},       // cut inside a sequence
        {"a,\"open\nstill open", Kind::UnterminatedQuote},
        {"\"ends in a doubled quote\"\"", Kind::UnterminatedQuote},
    };
    for (const auto &[input, kind] : cases) {
        SCOPED_TRACE(input.toStdString());
        try {
            CSVTable::rows(QByteArrayView(input));
            ADD_FAILURE() << "read without failure";
        } catch (const CSVTable::Failure &failure) {
            EXPECT_EQ(failure.kind(), kind);
        }
    }
}

TEST(CSVTable, KeysRecordsByTheHeader)
{
    // In the first record, "Bello" from the first column gives way to "Wuff" from the third, since
    // both columns are headed Name.
    const QByteArray csv = "Name, Tel,Name,Rasse\nBello,0171,Wuff\nMiez,1,Katze,EKH,surplus\n";
    const CSVTable::Records result = CSVTable::records(csv);

    EXPECT_EQ(result.header, Row({u"Name"_s, u" Tel"_s, u"Name"_s, u"Rasse"_s}));
    ASSERT_EQ(result.records.size(), 2);
    // The later of two equal header texts wins; missing cells are empty; surplus cells dropped.
    using Cells = QHash<QString, QString>;
    EXPECT_EQ(result.records[0].toHash(), (Cells{{u"Name"_s, u"Wuff"_s}, {u" Tel"_s, u"0171"_s}, {u"Rasse"_s, QString()}}));
    EXPECT_EQ(result.records[1].toHash(), (Cells{{u"Name"_s, u"Katze"_s}, {u" Tel"_s, u"1"_s}, {u"Rasse"_s, u"EKH"_s}}));
    EXPECT_EQ(result.records[1].value(u"Rasse"_s), u"EKH"_s);
    // value() gives an empty string for an unknown key; contains() tells a missing column from an
    // empty cell.
    EXPECT_EQ(result.records[1].value(u"surplus"_s), QString());
    // Header texts keep their blanks, so the key is " Tel" with the leading space.
    EXPECT_FALSE(result.records[0].contains(u"Tel"_s));
}

TEST(CSVTable, KeepsAWideHeaderOverManyShortRowsCheap)
{
    // 100,000 columns over 50,000 one-cell rows would be five billion cells spelled out.
    QByteArrayList header;
    for (int column = 0; column < 100'000; ++column)
        header.append("c" + QByteArray::number(column));
    const QByteArray csv = header.join(',') + "\n" + QByteArray("x\n").repeated(50'000);
    const CSVTable::Records result = CSVTable::records(csv);
    EXPECT_EQ(result.header.size(), 100'000);
    ASSERT_EQ(result.records.size(), 50'000);
    EXPECT_EQ(result.records.constLast().value(u"c0"_s), u"x"_s);
    EXPECT_EQ(result.records.constLast().value(u"c99999"_s), QString());
    // Each row was written with one cell, yet it answers for the last column as present and empty.
    EXPECT_TRUE(result.records.constLast().contains(u"c99999"_s));
}

TEST(CSVTable, HeaderAloneGivesNoRecordsAndNoRowsNoHeader)
{
    EXPECT_TRUE(CSVTable::records(QByteArrayView("Name,Tel\r\n")).records.isEmpty());
    // Blank lines, empty quoted lines and a lone byte order mark make no row, so there is nothing
    // to take as the header.
    for (const QByteArray &input : {QByteArray(), QByteArray("\n\r\n\"\"\n"), QByteArray("\xEF\xBB\xBF")}) {
        try {
            CSVTable::records(input);
            ADD_FAILURE() << "read without failure";
        } catch (const CSVTable::Failure &failure) {
            EXPECT_EQ(failure.kind(), Kind::MissingHeader);
        }
    }
}
