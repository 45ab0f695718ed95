/*
 * Checks how a booking intake record is sorted into sections, which of its suggestions count as
 * open, and how its title is put together. The section test fills a record from a table row and
 * passes in two facts as arguments: whether the visit needs completion and whether facts are
 * proposed. A record can land in two sections at once, so the results are compared as sets.
 */
#include "domain/intake/BookingIntakeRecord.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

IntakeSuggestion suggestionInState(const QString &state, int number)
{
    IntakeSuggestion suggestion;
    // The number is padded to twelve decimal digits for the last group, so 3 gives
    // 00000000-0000-0000-0000-000000000003 and equal numbers give equal ids.
    suggestion.id = QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(number, 12, 10, QChar(u'0')));
    suggestion.entity = u"pet"_s;
    suggestion.field = u"breed"_s;
    suggestion.state = state;
    return suggestion;
}

} // namespace

TEST(IntakeSection, TravelsByItsNameInPickerOrder)
{
    QStringList names;
    // Each name must read back to the section it came from, and the list built on the way pins the
    // order of allIntakeSections.
    for (const IntakeSection section : allIntakeSections) {
        names.append(enumRawValue(section));
        EXPECT_EQ(enumFromRawValue<IntakeSection>(names.last()), section);
    }
    EXPECT_EQ(names, (QStringList{u"toComplete"_s, u"toAssign"_s, u"changes"_s, u"done"_s}));
    for (const QString &text : {u"ToAssign"_s, u"to_assign"_s, QString()})
        EXPECT_EQ(enumFromRawValue<IntakeSection>(text), std::nullopt) << text.toStdString();
}

TEST(BookingIntakeRecord, SortsIntoSectionsByStateAndWhatIsOpen)
{
    using S = IntakeSection;
    // The defaults describe a salon booking with booking data and nothing open, so a row names
    // only what differs. Designated initializers must follow the order of the members, which
    // matters when a member is added or moved.
    const struct
    {
        const char *name;
        QString state;
        QString privacy = u"salon"_s;
        bool snapshot = true;
        bool visitNeedsCompletion = false;
        bool hasProposedFacts = false;
        bool sourceChanged = false;
        QStringList suggestionStates = {};
        std::optional<QString> decisionResult = std::nullopt;
        QSet<S> sections;
    } rows[] = {
        {.name = "captured", .state = u"captured"_s, .sections = {S::ToAssign}},
        {.name = "needs match", .state = u"needs_match"_s, .sections = {S::ToAssign}},
        {.name = "linked, visit complete", .state = u"linked"_s, .sections = {S::Done}},
        {.name = "linked, visit to complete", .state = u"linked"_s, .visitNeedsCompletion = true,
         .sections = {S::ToComplete}},
        {.name = "linked with an open suggestion", .state = u"linked"_s,
         .suggestionStates = {u"accepted"_s, u"open"_s}, .sections = {S::Done, S::Changes}},
        {.name = "linked with decided suggestions only", .state = u"linked"_s,
         .suggestionStates = {u"accepted"_s, u"Open"_s, u"dismissed"_s}, .sections = {S::Done}},
        {.name = "linked with proposed facts", .state = u"linked"_s, .visitNeedsCompletion = true,
         .hasProposedFacts = true, .sections = {S::ToComplete, S::Changes}},
        {.name = "linked, changed in the calendar", .state = u"linked"_s, .sourceChanged = true,
         .sections = {S::Done, S::Changes}},
        {.name = "review of a salon booking", .state = u"needs_review"_s, .sections = {S::ToAssign}},
        {.name = "review without booking data", .state = u"needs_review"_s, .snapshot = false,
         .sections = {S::Changes}},
        {.name = "review of a private booking", .state = u"needs_review"_s, .privacy = u"private"_s,
         .sections = {S::Changes}},
        {.name = "review, privacy in capitals", .state = u"needs_review"_s, .privacy = u"Salon"_s,
         .sections = {S::Changes}},
        {.name = "ignored private", .state = u"ignored_private"_s, .snapshot = false, .sections = {S::Done}},
        {.name = "out of range", .state = u"out_of_range"_s, .sections = {S::Done}},
        {.name = "withdrawn", .state = u"withdrawn"_s, .sections = {S::Done}},
        {.name = "dismissed", .state = u"dismissed"_s, .sections = {S::Done}},
        {.name = "error", .state = u"error"_s, .sections = {S::Changes}},
        {.name = "id reused", .state = u"id_reused"_s, .sections = {S::Changes}},
        {.name = "unknown state", .state = u"Needs_Match"_s, .sections = {S::Changes}},
        {.name = "refused decision", .state = u"dismissed"_s, .decisionResult = u"rejected:not_eligible"_s,
         .sections = {S::Done, S::Changes}},
        {.name = "refusal without a code", .state = u"captured"_s, .decisionResult = u"rejected:"_s,
         .sections = {S::ToAssign, S::Changes}},
        {.name = "other decision result", .state = u"captured"_s, .decisionResult = u"applied"_s,
         .sections = {S::ToAssign}},
        {.name = "refusal not at the start", .state = u"linked"_s, .decisionResult = u"not rejected:x"_s,
         .sections = {S::Done}},
    };
    // In these rows a linked record goes to Done, or to ToComplete while its visit needs
    // completion. Changes is added for an open suggestion, proposed facts, a changed source or a
    // decision result that starts with rejected:, even with no code after it. A review goes to
    // ToAssign only with booking data and the exact privacy salon; otherwise it lands in Changes,
    // as do error, id_reused and unknown states.
    for (const auto &row : rows) {
        BookingIntakeRecord record;
        record.state = IntakeState::fromRawValue(row.state);
        record.privacy = row.privacy;
        if (row.snapshot)
            record.snapshot = JSONValue::fromObject({});
        record.sourceChanged = row.sourceChanged;
        // The index serves as the id number, so suggestions within one record stay distinct.
        for (int i = 0; i < row.suggestionStates.size(); ++i)
            record.suggestions.append(suggestionInState(row.suggestionStates.at(i), i));
        record.decisionResult = row.decisionResult;
        EXPECT_EQ(record.sections(row.visitNeedsCompletion, row.hasProposedFacts), row.sections) << row.name;
    }
}

TEST(BookingIntakeRecord, OpenSuggestionsKeepTheirStoredOrder)
{
    BookingIntakeRecord record;
    // Only the exact state open counts, so accepted and open with a trailing space drop out. The
    // matching ids run 3 then 1, which a sort by id would turn around.
    record.suggestions = {suggestionInState(u"open"_s, 3), suggestionInState(u"accepted"_s, 2),
                          suggestionInState(u"open"_s, 1), suggestionInState(u"open "_s, 4)};
    EXPECT_EQ(record.openSuggestions(), (QList<IntakeSuggestion>{record.suggestions[0], record.suggestions[2]}));
}

TEST(BookingIntakeRecord, TitleNamesTheNumberAndTheStartOrElseTheDay)
{
    // 07:30 UTC is 09:30 in the salon in May.
    const QDateTime start = QDateTime(QDate(2025, 5, 3), QTime(7, 30), Qt::UTC);
    // The start wins over the visit date even when they disagree, as with 3 and 4 May. The visit
    // date stands in only without a start and brings no time; with neither, the title ends after
    // the number, which keeps its sign.
    const struct
    {
        qint64 number;
        std::optional<QDateTime> startAt;
        std::optional<CalendarDate> visitDate;
        QString title;
    } rows[] = {
        {4711, start, std::nullopt, u"Buchung Nr. 4711 · 03.05.2025, 09:30"_s},
        {4711, start, CalendarDate::fromYearMonthDay(2025, 5, 4), u"Buchung Nr. 4711 · 03.05.2025, 09:30"_s},
        {17, std::nullopt, CalendarDate::fromYearMonthDay(2025, 1, 9), u"Buchung Nr. 17 · 09.01.2025"_s},
        {17, std::nullopt, std::nullopt, u"Buchung Nr. 17"_s},
        {-3, std::nullopt, std::nullopt, u"Buchung Nr. -3"_s},
    };
    for (const auto &row : rows) {
        BookingIntakeRecord record;
        record.sourceBookingID = row.number;
        record.startAt = row.startAt;
        record.visitDate = row.visitDate;
        EXPECT_EQ(record.title(), row.title);
    }
}
