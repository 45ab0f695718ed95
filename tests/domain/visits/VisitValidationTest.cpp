/*
 * Pins visit validation, which returns both a list of issues and the parsed amount, tip and
 * duration. Rows start from a valid stored draft, change single members and compare the result for
 * a new visit or an edit. The remaining tests cover the duration preview, drafts made from
 * records, and the fields built from a draft together with its parsed input.
 */
#include "domain/values/DraftValidation.h"
#include "domain/visits/VisitDraft.h"
#include "domain/visits/VisitFields.h"
#include "domain/visits/VisitRecord.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using VisitValidationIssues = QList<ValidationIssue>;

// Each call draws a new pet id, so the draft and original of an edit row refer to different pets.
// The expected issues hold regardless.
VisitDraft stored()
{
    VisitDraft draft;
    draft.petID = QUuid::createUuid();
    draft.visitDate = CalendarDate::fromYearMonthDay(2026, 3, 5);
    draft.amountText = u"45,50"_s;
    draft.tipText = u"5,00"_s;
    draft.duration = {u"1"_s, u"30"_s};
    return draft;
}

struct VisitRow
{
    const char *name;
    VisitDraft draft;
    // std::nullopt stands for a new visit. With an original, only texts that differ from it are
    // parsed.
    std::optional<VisitDraft> original;
    VisitValidationIssues issues;
    ParsedVisitInput parsed;
};

void PrintTo(const VisitRow &row, std::ostream *out)
{
    *out << row.name;
}

class VisitValidation : public testing::TestWithParam<VisitRow>
{
};

// Applies the change to a fresh draft by reference, so a row names only what differs from the
// valid baseline.
template <typename Change>
VisitDraft storedWith(Change change)
{
    VisitDraft draft = stored();
    change(draft);
    return draft;
}

VisitDraft undated()
{
    return storedWith([](VisitDraft &d) { d.visitDate.reset(); });
}

} // namespace

TEST_P(VisitValidation, Table)
{
    const auto result = DraftValidation::validate(GetParam().draft, GetParam().original);
    // Issues and parsed values are checked separately, so one mismatch does not hide the other.
    EXPECT_EQ(result.issues, GetParam().issues);
    EXPECT_EQ(result.parsed, GetParam().parsed);
}

// On a new visit "45,50", "5,00" and 1:30 become 4550, 500 and 90. On an edit unchanged texts stay
// absent in the parsed input, even if they are readable. In "same amount, other text" the amount
// text "45,5" differs from "45,50", so it is parsed to 4550 while tip and duration stay absent. A
// date missing on both sides is no issue, but removing one is.
INSTANTIATE_TEST_SUITE_P(
    Rows, VisitValidation,
    testing::Values(
        VisitRow{"new and valid", stored(), std::nullopt, {}, {4550, 500, 90}},
        VisitRow{"new, empty texts give absent values",
                 storedWith([](VisitDraft &d) {
                     d.amountText.clear();
                     d.tipText = u"  "_s;
                     d.duration = {};
                 }),
                 std::nullopt, {}, {}},
        VisitRow{"new with everything wrong",
                 VisitDraft{std::nullopt, std::nullopt, {}, {}, {}, {u"1a"_s, u"5"_s}, {},
                            u"abc"_s, u"5,001"_s, std::nullopt, VisitStatusValue::Completed, {}, {}},
                 std::nullopt,
                 {ValidationIssue::PetMissing, ValidationIssue::VisitDateMissing,
                  ValidationIssue::AmountInvalid, ValidationIssue::TipInvalid,
                  ValidationIssue::DurationInvalid},
                 {}},
        VisitRow{"undated stays undated", undated(), undated(), {}, {}},
        VisitRow{"date removed", undated(), stored(), {ValidationIssue::VisitDateMissing}, {}},
        VisitRow{"edit keeps a pet-less baseline", storedWith([](VisitDraft &d) { d.petID.reset(); }),
                 stored(), {}, {}},
        VisitRow{"unreadable stored amount left alone",
                 storedWith([](VisitDraft &d) {
                     // The same unreadable text stands in the original, so it raises no issue;
                     // only the note has changed.
                     d.amountText = u"ca. 40"_s;
                     d.visitNote = u"neu"_s;
                 }),
                 storedWith([](VisitDraft &d) { d.amountText = u"ca. 40"_s; }), {}, {}},
        VisitRow{"same amount, other text",
                 storedWith([](VisitDraft &d) { d.amountText = u"45,5"_s; }), stored(), {},
                 {4550, std::nullopt, std::nullopt}},
        VisitRow{"changed minutes are parsed",
                 storedWith([](VisitDraft &d) { d.duration.minutesText = u"75"_s; }), stored(),
                 {ValidationIssue::DurationInvalid}, {}}));

TEST(DurationDraft, Preview)
{
    const struct
    {
        QString hours, minutes, preview;
    } rows[] = {
        {u"1"_s, u"30"_s, u"= 1 Std. 30 Min."_s},
        {{}, u" "_s, u"unbekannt"_s},
        {u"1,5"_s, {}, u"Bitte prüfen: nur ganze Zahlen"_s},
        {u"25"_s, {}, u"Bitte prüfen: 1 Min. bis 24 Std."_s},
        {u"1"_s, u"75"_s, u"Bitte prüfen: Minuten 0–59"_s},
    };
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    for (const auto &row : rows)
        EXPECT_EQ((DurationDraft{row.hours, row.minutes}.preview()), row.preview) << row.hours.toStdString();
}

TEST(VisitDraft, MadeFromRecord)
{
    VisitRecord record;
    record.petID = QUuid::createUuid();
    record.amountCents = 4550;
    record.durationMinutes = 45;
    record.careProducts = u"Shampoo"_s;
    record.paymentMethod = PaymentMethod::fromRawValue(u"voucher"_s);

    const VisitDraft draft = VisitDraft::fromRecord(record);
    EXPECT_EQ(draft.petID, record.petID);
    EXPECT_EQ(draft.amountText, u"45,50"_s);
    // The record has no tip, which gives an empty text and not "0,00".
    EXPECT_EQ(draft.tipText, QString());
    EXPECT_EQ(draft.duration, (DurationDraft{u"0"_s, u"45"_s}));
    EXPECT_EQ(draft.careProducts, u"Shampoo"_s);
    EXPECT_EQ(draft.paymentMethod, record.paymentMethod);
}

TEST(VisitFields, BuiltFromDraftAndParsedInput)
{
    VisitDraft draft = stored();
    draft.serviceText = u" \n "_s;
    draft.visitNote = u"\n Zeile 1\nZeile 2 "_s;
    draft.careProducts = u"   "_s;
    draft.amountText = u"999"_s; // never read: the parsed value counts
    // The parsed values are passed separately, so the amount must come out as 4550 despite the
    // draft's "999".
    const VisitFields fields = VisitFields::fromDraft(draft, {4550, std::nullopt, 90});

    EXPECT_EQ(fields.visitDate, draft.visitDate);
    EXPECT_EQ(fields.serviceText, std::nullopt);
    EXPECT_EQ(fields.visitNote, u"Zeile 1\nZeile 2"_s);
    EXPECT_EQ(fields.amountCents, 4550);
    // The draft still holds the tip text "5,00", so an absent result shows that the parsed input
    // decides here too.
    EXPECT_EQ(fields.tipCents, std::nullopt);
    EXPECT_EQ(fields.durationMinutes, 90);
    EXPECT_EQ(fields.provenance, std::nullopt);

    VisitDraft emptyCare = draft;
    emptyCare.careProducts.clear();
    // The first draft had only spaces in its care products, and equal fields show that blank and
    // empty texts are treated alike.
    EXPECT_EQ(VisitFields::fromDraft(emptyCare, {4550, std::nullopt, 90}), fields);

    EXPECT_EQ(VisitFields::allFieldNames(),
              (QStringList{u"petID"_s, u"visitDate"_s, u"serviceText"_s, u"visitNote"_s,
                           u"behaviorNote"_s, u"durationMinutes"_s, u"durationSourceText"_s,
                           u"amountCents"_s, u"tipCents"_s, u"currencyCode"_s, u"paymentMethod"_s,
                           u"status"_s, u"sourceSystem"_s, u"sourceRecordID"_s, u"isDemoRecord"_s}));
}
