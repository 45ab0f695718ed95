/*
 * Covers the editable draft of a pet fact and the summary that sorts stored facts into views. The
 * draft tests check which input each kind accepts, with the German message for the rest, and how a
 * stored record fills the draft again. The summary test builds one mixed set of records and asks
 * each view for its share, so filtering by kind and status and ordering by date are checked
 * against the same data.
 */
#include "domain/pets/facts/PetFactDraft.h"
#include "domain/pets/facts/PetFactSummary.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

CalendarDate petFactDraftDay(int month, int dayOfMonth)
{
    return *CalendarDate::fromYearMonthDay(2025, month, dayOfMonth);
}

// Creation time is the same for each record, so observedOn is what sets dated records apart in the
// summary.
PetFactRecord fact(PetFactKind kind, PetFactStatus status = PetFactStatusValue::Active,
                   std::optional<CalendarDate> observedOn = std::nullopt)
{
    PetFactRecord record;
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.status = status;
    record.observedOn = observedOn;
    record.sync.createdAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0), QTimeZone::utc());
    return record;
}

PetFactDraft draftOf(PetFactKind kind)
{
    PetFactDraft draft;
    draft.kind = kind;
    return draft;
}

} // namespace

TEST(PetFactDraft, IssuesByKind)
{
    const QString weightMessage = u"Gewicht nicht erkannt (z. B. „12,5“, „ca. 6“, „6–7 kg“)."_s;
    const QString textMessage = u"Bitte einen Text eingeben."_s;
    const QString rabiesMessage = u"Bitte Ja oder Nein wählen."_s;
    struct Row
    {
        PetFactKind kind;
        QString value; // goes into the field the kind reads
        QStringList issues;
    };
    // The unknown kind "allergy" is refused although its text is filled in. Rabies takes the exact
    // raw answer, so "no" passes and "Yes" with a capital gets the same message as no answer.
    const Row rows[] = {
        {PetFactKindValue::Weight, u"12,5"_s, {}},
        {PetFactKindValue::Weight, u"schwer"_s, {weightMessage}},
        {PetFactKindValue::Age, u"3 Jahre"_s, {}},
        {PetFactKindValue::Note, u" \n "_s, {textMessage}},
        {PetFactKindValue::Behavior, QString(), {textMessage}},
        {PetFactKindValue::Rabies, u"no"_s, {}},
        {PetFactKindValue::Rabies, QString(), {rabiesMessage}},
        {PetFactKindValue::Rabies, u"Yes"_s, {rabiesMessage}},
        {PetFactKind::fromRawValue(u"allergy"_s), u"Gräser"_s, {u"Unbekannte Art."_s}},
    };
    for (const auto &row : rows) {
        PetFactDraft draft = draftOf(row.kind);
        // The value goes into all three fields, which spares the table a column for the field.
        // Only the one the kind reads may influence the result.
        draft.weightText = draft.text = draft.rabies = row.value;
        EXPECT_EQ(draft.issues(), row.issues) << row.kind.rawValue().toStdString() << " " << row.value.toStdString();
    }
}

TEST(PetFactDraft, FromRecordFillsTheFieldOfTheKind)
{
    auto range = fact(PetFactKindValue::Weight, PetFactStatusValue::Active, petFactDraftDay(3, 1));
    range.weight = WeightValue{WeightQualifier::Range, 6000, 7000};
    range.note = u"nach dem Baden"_s;
    // Differs from range only in rawText, which shows that the typed wording takes precedence over
    // the formatted weight: "6 bis 7" instead of "6–7 kg".
    auto typed = range;
    typed.rawText = u"6 bis 7"_s;
    auto age = fact(PetFactKindValue::Age);
    age.textValue = u"3 Jahre"_s;
    auto answered = fact(PetFactKindValue::Rabies);
    answered.textValue = u"no"_s;

    PetFactDraft rangeDraft = draftOf(PetFactKindValue::Weight);
    rangeDraft.weightText = u"6–7 kg"_s;
    rangeDraft.observedOn = petFactDraftDay(3, 1);
    rangeDraft.note = u"nach dem Baden"_s;
    PetFactDraft typedDraft = rangeDraft;
    typedDraft.weightText = u"6 bis 7"_s;
    PetFactDraft ageDraft = draftOf(PetFactKindValue::Age);
    // For Age the stored text lands in both fields, whereas the Rabies draft below fills only
    // rabies and leaves text untouched.
    ageDraft.text = ageDraft.rabies = u"3 Jahre"_s;
    PetFactDraft answeredDraft = draftOf(PetFactKindValue::Rabies);
    answeredDraft.rabies = u"no"_s;

    EXPECT_EQ(PetFactDraft::fromRecord(range), rangeDraft);
    EXPECT_EQ(PetFactDraft::fromRecord(typed), typedDraft);
    EXPECT_EQ(PetFactDraft::fromRecord(age), ageDraft);
    EXPECT_EQ(PetFactDraft::fromRecord(answered), answeredDraft);
}

TEST(PetFactDraft, RabiesFactWithoutAnswerAsksForOne)
{
    // A record without a text value must not turn into a default answer; the draft stays open and
    // reports the issue.
    const PetFactDraft draft = PetFactDraft::fromRecord(fact(PetFactKindValue::Rabies));
    EXPECT_EQ(draft.rabies, QString());
    EXPECT_EQ(draft.issues(), QStringList{u"Bitte Ja oder Nein wählen."_s});
}

TEST(PetFactSummary, ViewsByKindAndStatus)
{
    using Status = PetFactStatusValue;
    const auto oldWeight = fact(PetFactKindValue::Weight, Status::Active, petFactDraftDay(2, 1));
    const auto newWeight = fact(PetFactKindValue::Weight, Status::Active, petFactDraftDay(3, 1));
    const auto proposedWeight = fact(PetFactKindValue::Weight, Status::Proposed, petFactDraftDay(4, 1));
    const auto undatedWeight = fact(PetFactKindValue::Weight);
    const auto withdrawnNote = fact(PetFactKindValue::BookingNote, Status::Withdrawn, petFactDraftDay(1, 1));
    const auto rejectedNote = fact(PetFactKindValue::Note, Status::Rejected, petFactDraftDay(5, 1));
    const auto calendarNote = fact(PetFactKindValue::CalendarNote, Status::Proposed, petFactDraftDay(2, 2));
    const auto behavior = fact(PetFactKindValue::Behavior, Status::Active, petFactDraftDay(5, 5));
    const auto allergy = fact(PetFactKind::fromRawValue(u"allergy"_s));
    // Deliberately not in date order, so views that come out newest first must have sorted.
    const PetFactSummary summary{{oldWeight, proposedWeight, undatedWeight, withdrawnNote, newWeight,
                                  rejectedNote, calendarNote, behavior, allergy}};

    // The proposed weight of 1 April is later but does not count as current. Among active ones, 1
    // March beats 1 February and the undated record.
    EXPECT_EQ(summary.current(PetFactKindValue::Weight), newWeight);
    EXPECT_EQ(summary.current(PetFactKind::fromRawValue(u"allergy"_s)), allergy);
    EXPECT_EQ(summary.current(PetFactKindValue::Age), std::nullopt);
    // Unlike current(), the history includes the proposed weight. The undated one goes last.
    EXPECT_EQ(summary.history(PetFactKindValue::Weight),
              (QList<PetFactRecord>{proposedWeight, newWeight, oldWeight, undatedWeight}));
    // The withdrawn note is still listed and the rejected one is not. Behaviour has text too but
    // is no note.
    EXPECT_EQ(summary.notes(), (QList<PetFactRecord>{calendarNote, withdrawnNote}));
    EXPECT_EQ(summary.proposed(), (QList<PetFactRecord>{proposedWeight, calendarNote}));

    // With no dated active weight left, the undated one is current; a proposed fact does not step
    // in even though it has a date.
    const PetFactSummary undatedOnly{{undatedWeight, proposedWeight}};
    EXPECT_EQ(undatedOnly.current(PetFactKindValue::Weight), undatedWeight);
}
