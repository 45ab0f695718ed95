/*
 * Turns a loaded booking into plain comparable values for the changes section: the calendar
 * change, the open suggestions and the proposed facts. Texts are composed here and the ids travel
 * along, so the widgets only display them and can name the right entry when a button is pressed.
 */
#include "features/intake/IntakeChangesContent.h"

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeDisplayText.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/intake/IntakeSuggestion.h"
#include "domain/intake/IntakeTexts.h"
#include "features/intake/IntakeChangeLabels.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

QString changesContentFactValue(const PetFactRecord &fact)
{
    return IntakeDisplayText::line(fact.valueDisplay() + u" ("_s + fact.provenanceDisplay() + u")"_s);
}

} // namespace

std::optional<IntakeChangesContent::CalendarChange> IntakeChangesContent::calendarChange(const BookingIntakeRecord &record)
{
    // No value means the whole calendar block is left out, not shown empty.
    if (!record.sourceChanged)
        return std::nullopt;
    CalendarChange change;
    change.reason = IntakeDisplayText::line(IntakeTexts::reason(record.changeReason.value_or(u"changed"_s)));
    // The keys "phone" and "breed" become "Geändert: Telefon, Rasse" before block() is applied.
    if (!record.changedFields.isEmpty()) {
        QStringList labels;
        labels.reserve(record.changedFields.size());
        for (const QString &field : record.changedFields)
            labels.append(IntakeChangeLabels::german(field));
        change.changedFields = IntakeDisplayText::block(u"Geändert: "_s + labels.join(u", "_s));
    }
    return change;
}

IntakeChangesContent::Blocks IntakeChangesContent::blocks(const IntakeListItem &item, const CurrentFact &currentFact)
{
    Blocks blocks;
    blocks.calendarChange = calendarChange(item.record);
    for (const IntakeSuggestion &suggestion : item.record.openSuggestions()) {
        // Filled by position, and the last three members are all strings: swapping the card's
        // value with the booking's would still compile.
        blocks.suggestions.append({suggestion.id, IntakeDisplayText::line(suggestion.germanFieldLabel()),
                                   IntakeDisplayText::line(IntakeSuggestion::display(suggestion.crmValue, suggestion.field)),
                                   IntakeDisplayText::line(IntakeSuggestion::display(suggestion.sourceValue, suggestion.field))});
    }
    for (const PetFactRecord &fact : item.proposedFacts) {
        std::optional<QString> current;
        // Called once for each proposed fact, so the function passed in must not be empty.
        if (const auto found = currentFact(fact.id))
            current = changesContentFactValue(*found);
        blocks.facts.append({fact.id, fact.kind.germanLabel() + u" – Abweichung prüfen"_s, current,
                             changesContentFactValue(fact)});
    }
    return blocks;
}
