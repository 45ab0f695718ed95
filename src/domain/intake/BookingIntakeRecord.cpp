/*
 * Derives from a booking what the intake lists show: its title, its open suggestions and the
 * sections it belongs to. The state alone picks one base section, and sections() then adds Changes
 * when something still needs a look. Nothing is stored, so the results follow the current fields
 * and the flags passed in.
 */
#include "domain/intake/BookingIntakeRecord.h"

#include "domain/calendar/TimestampFormatting.h"
#include "domain/values/DisplayText.h"

using namespace Qt::StringLiterals;

QString BookingIntakeRecord::title() const
{
    QString title = u"Buchung Nr. "_s + QString::number(sourceBookingID);
    // A known start wins over the visit date; with neither, the title ends after the number.
    if (startAt)
        title += DisplayText::separator + TimestampFormatting::display(*startAt);
    else if (visitDate)
        title += DisplayText::separator + visitDate->germanDisplay();
    return title;
}

QList<IntakeSuggestion> BookingIntakeRecord::openSuggestions() const
{
    QList<IntakeSuggestion> open;
    for (const IntakeSuggestion &suggestion : suggestions) {
        if (suggestion.isOpen())
            open.append(suggestion);
    }
    return open;
}

IntakeSection BookingIntakeRecord::stateSection(bool visitNeedsCompletion) const
{
    const std::optional<IntakeStateValue> known = state.known();
    // A state without a known value goes to Changes, where it stays visible, rather than to Done.
    if (!known)
        return IntakeSection::Changes;
    switch (*known) {
    case IntakeStateValue::Captured:
    case IntakeStateValue::NeedsMatch:
        return IntakeSection::ToAssign;
    case IntakeStateValue::Linked:
        // The only state for which the caller's flag matters.
        return visitNeedsCompletion ? IntakeSection::ToComplete : IntakeSection::Done;
    case IntakeStateValue::NeedsReview:
        // Only a salon appointment with booking data can be assigned; the rest needs a look.
        return privacy == u"salon" && snapshot ? IntakeSection::ToAssign : IntakeSection::Changes;
    case IntakeStateValue::IgnoredPrivate:
    case IntakeStateValue::OutOfRange:
    case IntakeStateValue::Withdrawn:
    case IntakeStateValue::Dismissed:
        return IntakeSection::Done;
    case IntakeStateValue::Error:
    case IntakeStateValue::IdReused:
        return IntakeSection::Changes;
    }
    return IntakeSection::Changes;
}

QSet<IntakeSection> BookingIntakeRecord::sections(bool visitNeedsCompletion, bool hasProposedFacts) const
{
    // A linked, complete booking that changed in the calendar ends up in both Done and Changes;
    // being a set, it holds Changes once even when the state already chose it.
    QSet<IntakeSection> sections{stateSection(visitNeedsCompletion)};
    const bool wasRefused = decisionResult && decisionResult->startsWith(u"rejected:");
    if (sourceChanged || !openSuggestions().isEmpty()
        || hasProposedFacts || wasRefused)
        sections.insert(IntakeSection::Changes);
    return sections;
}
