/*
 * Pairs the fact kinds with their text forms and adds a German label to the open enum built on
 * them.
 */
#pragma once

#include "base/text/EnumText.h"

/* A new kind also needs a table row, a label in germanLabel and a case in PetFactDraft::issues,
   which otherwise checks it as free text. */
enum class PetFactKindValue { Weight, Age, Rabies, BookingNote, CalendarNote, Note, Behavior };

template <>
struct EnumTexts<PetFactKindValue>
{
    static constexpr std::pair<PetFactKindValue, const char *> table[] = {
        {PetFactKindValue::Weight, "weight"},
        {PetFactKindValue::Age, "age"},
        {PetFactKindValue::Rabies, "rabies"},
        {PetFactKindValue::BookingNote, "bookingNote"},
        {PetFactKindValue::CalendarNote, "calendarNote"},
        {PetFactKindValue::Note, "note"},
        {PetFactKindValue::Behavior, "behavior"},
    };
};

/** What a pet fact states; unknown kind texts are kept and written back. */
class PetFactKind : public OpenEnum<PetFactKind, PetFactKindValue>
{
public:
    using OpenEnum::OpenEnum;

    QString germanLabel() const;
};
