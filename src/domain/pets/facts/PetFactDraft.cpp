/*
 * Fills the fact form from a stored fact and tells whether the form's contents can be saved.
 * fromRecord puts the stored value into the member that issues inspects for that kind: weightText
 * for weights, rabies for rabies answers, text for the other known kinds.
 */
#include "domain/pets/facts/PetFactDraft.h"

#include "domain/pets/facts/PetFactRecord.h"
#include "domain/pets/WeightValue.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

PetFactDraft PetFactDraft::fromRecord(const PetFactRecord &record)
{
    PetFactDraft draft;
    draft.kind = record.kind;
    // The text the weight was read from wins over the parsed weight, so the user corrects the
    // original wording. With neither present, weightText stays empty.
    if (record.rawText)
        draft.weightText = *record.rawText;
    else if (record.weight)
        draft.weightText = record.weight->germanDisplay();
    const bool ownValueField = record.kind == PetFactKindValue::Weight || record.kind == PetFactKindValue::Rabies;
    if (!ownValueField)
        draft.text = record.textValue.value_or(QString());
    // Copied whatever the kind is, but issues reads it just for rabies facts.
    draft.rabies = record.textValue.value_or(QString());
    draft.observedOn = record.observedOn;
    draft.note = record.note.value_or(QString());
    return draft;
}

QStringList PetFactDraft::issues() const
{
    if (!kind.isRecognized())
        return {u"Unbekannte Art."_s};
    switch (*kind.known()) {
    case PetFactKindValue::Weight:
        if (WeightValue::parse(weightText))
            return {};
        return {u"Gewicht nicht erkannt (z. B. „12,5“, „ca. 6“, „6–7 kg“)."_s};
    case PetFactKindValue::Rabies:
        if (rabies == u"yes" || rabies == u"no")
            return {};
        return {u"Bitte Ja oder Nein wählen."_s};
    case PetFactKindValue::Age:
    case PetFactKindValue::BookingNote:
    case PetFactKindValue::CalendarNote:
    case PetFactKindValue::Note:
    case PetFactKindValue::Behavior:
        break;
    }
    // Ages, notes and behaviour arrive here; weight and rabies have already returned their own
    // verdict.
    if (TextInput::isBlank(text))
        return {u"Bitte einen Text eingeben."_s};
    return {};
}
