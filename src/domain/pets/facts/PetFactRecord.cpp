/*
 * Builds the German texts that show a fact's value and its origin. valueDisplay picks the value by
 * kind, datedValueDisplay adds the day to it for ages, and provenanceDisplay words the source with
 * or without a day.
 */
#include "domain/pets/facts/PetFactRecord.h"

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    return u'\u201E' + text + u'\u201C';
}

} // namespace

QString PetFactRecord::valueDisplay() const
{
    // A weight without a parsed value shows a dash, even when rawText holds what was written.
    if (kind == PetFactKindValue::Weight)
        return weight ? weight->germanDisplay() : u"\u2013"_s;
    if (kind == PetFactKindValue::Age)
        return quoted(textValue.value_or(QString()));
    if (kind == PetFactKindValue::Rabies) {
        if (!textValue)
            return u"Nicht angegeben"_s;
        if (*textValue == u"yes")
            return u"Ja"_s;
        if (*textValue == u"no")
            return u"Nein"_s;
        // An answer other than exactly "yes" or "no" is quoted as stored instead of being read as
        // either.
        return quoted(*textValue);
    }
    return textValue.value_or(QString());
}

QString PetFactRecord::datedValueDisplay() const
{
    // An age holds for one day, so „3 Jahre“ becomes „3 Jahre“ am 01.03.2025.
    if (kind != PetFactKindValue::Age)
        return valueDisplay();
    if (!observedOn)
        return valueDisplay() + u" (ohne Datum)"_s;
    return valueDisplay() + u" am "_s + observedOn->germanDisplay();
}

QString PetFactRecord::provenanceDisplay() const
{
    const std::optional<QString> day =
        observedOn ? std::optional(observedOn->germanDisplay()) : std::nullopt;
    // An unrecognized source has no German wording, so its stored text stands in, followed by the
    // day if there is one.
    if (!source.isRecognized())
        return day ? source.unrecognizedText() + u", "_s + *day : source.unrecognizedText();
    switch (*source.known()) {
    case PetFactSourceValue::Booking:
        return day ? u"laut Buchung zum Termin "_s + *day : u"laut Buchung (ohne Datum)"_s;
    case PetFactSourceValue::Manual:
        return day ? u"manuell, Stand "_s + *day : u"manuell (ohne Datum)"_s;
    case PetFactSourceValue::Import:
        return day ? u"aus Altdaten, Besuch "_s + *day : u"aus Altdaten (ohne Datum)"_s;
    }
    return {};
}
