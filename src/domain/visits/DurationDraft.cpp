/*
 * Connects the two duration text fields with DurationInput, which does the splitting, parsing and
 * formatting. The preview uses the same parser as any other caller, and parse errors end here as
 * hint texts.
 */
#include "domain/visits/DurationDraft.h"

#include "domain/visits/DurationInput.h"

using namespace Qt::StringLiterals;

DurationDraft DurationDraft::fromMinutes(std::optional<qint64> minutes)
{
    auto [hours, rest] = DurationInput::editableParts(minutes);
    return {std::move(hours), std::move(rest)};
}

QString DurationDraft::preview() const
{
    try {
        const auto minutes = DurationInput::parseMinutes(hoursText, minutesText);
        return minutes ? u"= "_s + DurationInput::display(*minutes) : u"unbekannt"_s;
    } catch (const DurationInput::ParseError &error) {
        switch (error.reason()) {
        case DurationInput::ParseError::OutOfRange:
            return u"Bitte prüfen: 1 Min. bis 24 Std."_s;
        case DurationInput::ParseError::MinutesOverflow:
            return u"Bitte prüfen: Minuten 0–59"_s;
        case DurationInput::ParseError::InvalidFormat:
            break;
        }
        // InvalidFormat leaves the switch and lands here, as would any reason code without a case.
        return u"Bitte prüfen: nur ganze Zahlen"_s;
    }
}
