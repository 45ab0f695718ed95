/*
 * Checks the texts shown for imported source records: the headline, the observed age and the list
 * of changed columns. Two parameterized suites turn plain table rows into snapshots, pass them to
 * ImportDataFormatting and compare the results. Dates come from two places, the interpretation and
 * the page's originals, and the first table is largely about which one may be used where.
 */
#include "domain/legacy/ImportDataFormatting.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Cells = QMap<QString, QString>;

struct RecordCase
{
    const char *name;
    Cells page;
    /** Absent: no interpretation at all. */
    std::optional<QString> visitDate;
    std::optional<QString> dateISO;
    std::optional<QString> ageText;
    // False leaves the interpretation unset, which is not the same as one whose members are empty.
    bool interpreted;
    QString headline;
    std::optional<QString> age;
};

// Builds the snapshot from a row. The visit date and the age text reach it only when interpreted
// is true.
ImportSourceRecordSnapshot recordOf(const RecordCase &row)
{
    ImportSourceRecordSnapshot record;
    record.originals.html = LegacyValues(row.page);
    record.originals.dateISO = row.dateISO;
    if (row.interpreted) {
        SourceInterpretation interpretation;
        interpretation.visitDate = row.visitDate;
        interpretation.ageText = row.ageText;
        record.interpretation = interpretation;
    }
    return record;
}

class ImportRecordTexts : public testing::TestWithParam<RecordCase>
{
};

TEST_P(ImportRecordTexts, HeadlineAndAge)
{
    const ImportSourceRecordSnapshot record = recordOf(GetParam());
    // The visit day goes first, and the page date steps in when it is absent, not when it is
    // invalid: 2023-02-30 gives "ohne Datum" although 2022-11-30 is at hand.
    EXPECT_EQ(ImportDataFormatting::headline(record), GetParam().headline);
    // A valid visit day follows the age in brackets; otherwise the age stands alone.
    EXPECT_EQ(ImportDataFormatting::ageObservation(record), GetParam().age);
}

const std::nullopt_t none = std::nullopt;

// Row names become part of the test names, so they have to be unique and free of spaces. Years are
// shown without padding: 0987-06-01 reads 01.06.987.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImportRecordTexts,
    testing::Values(
        RecordCase{"VisitDayDatesBoth", {{u"Besitzer"_s, u" Anna Meier\n"_s}, {u"Name"_s, u"Bello"_s}},
                   u"2023-03-05"_s, u"2022-01-01"_s, u"3 Jahre"_s, true,
                   u"Anna Meier · Bello · 05.03.2023"_s, u"3 Jahre (05.03.2023)"_s},
        // The page's date names the record but never dates the age.
        RecordCase{"PageDateForHeadlineOnly", {{u"Besitzer"_s, u"Anna"_s}, {u"Name"_s, u"Bello"_s}},
                   none, u"2022-11-30"_s, u"3 Jahre"_s, true, u"Anna · Bello · 30.11.2022"_s,
                   u"3 Jahre"_s},
        RecordCase{"InvalidVisitDay", {{u"Name"_s, u"Bello"_s}}, u"2023-02-30"_s, u"2022-11-30"_s,
                   u"3 Jahre"_s, true, u"(kein Besitzer) · Bello · ohne Datum"_s, u"3 Jahre"_s},
        RecordCase{"VisitDayWithoutAge", {{u"Besitzer"_s, u"Anna"_s}}, u"2023-03-05"_s, none, none,
                   true, u"Anna · Ohne Namen · 05.03.2023"_s, none},
        RecordCase{"NothingKnown", {{u"Besitzer"_s, u"  "_s}, {u"Name"_s, u""_s}}, none, none, none,
                   false, u"(kein Besitzer) · Ohne Namen · ohne Datum"_s, none},
        RecordCase{"PlainYearDigits", {}, u"0987-06-01"_s, none, u"1 Jahr"_s, true,
                   u"(kein Besitzer) · Ohne Namen · 01.06.987"_s, u"1 Jahr (01.06.987)"_s}),
    [](const testing::TestParamInfo<RecordCase> &row) { return std::string(row.param.name); });

struct ChangeCase
{
    const char *name;
    std::optional<Cells> pending;
    QStringList changed;
};

class ImportChangedFields : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(ImportChangedFields, NamesTheColumnsInColumnOrder)
{
    ImportSourceRecordSnapshot record;
    // Measured against these three columns, the second row drops Name, changes Tätigkeit and adds
    // Notizen. Besitzer stays equal and is not listed.
    record.originals.html = LegacyValues(
        {{u"Name"_s, u"Bello"_s}, {u"Tätigkeit"_s, u"Baden"_s}, {u"Besitzer"_s, u"Anna"_s}});
    if (const std::optional<Cells> &pending = GetParam().pending) {
        SourceOriginals changed;
        changed.html = LegacyValues(*pending);
        record.pendingChange = PendingSourceChange{u"new"_s, changed};
    }
    // Without a pending change the list is empty. When there is one but its columns read the same,
    // Seiteninhalt is returned instead, so the change does not look like none.
    EXPECT_EQ(ImportDataFormatting::changedFields(record), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportChangedFields,
    testing::Values(
        ChangeCase{"NoPendingChange", std::nullopt, {}},
        ChangeCase{"ChangedAddedAndDropped",
                   Cells{{u"Tätigkeit"_s, u"Scheren"_s}, {u"Besitzer"_s, u"Anna"_s},
                         {u"Notizen"_s, u"neu"_s}},
                   {u"Name"_s, u"Tätigkeit"_s, u"Notizen"_s}},
        // An empty column on one side and none on the other reads the same.
        ChangeCase{"OnlyThePageOutsideTheColumns",
                   Cells{{u"Name"_s, u"Bello"_s}, {u"Tätigkeit"_s, u"Baden"_s},
                         {u"Besitzer"_s, u"Anna"_s}, {u"Tel"_s, u""_s}},
                   {u"Seiteninhalt"_s}}),
    [](const testing::TestParamInfo<ChangeCase> &row) { return std::string(row.param.name); });

} // namespace
