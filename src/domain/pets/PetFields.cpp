/*
 * Turns the form's draft into storable values, passing each free text through TextInput::optional.
 * The owner is not carried over, although clientID is among the reported field names.
 */
#include "domain/pets/PetFields.h"

#include "domain/pets/PetDraft.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

PetFields PetFields::fromDraft(const PetDraft &draft)
{
    return {TextInput::optional(draft.name), draft.species, TextInput::optional(draft.breed),
            draft.sex, TextInput::optional(draft.note)};
}

const QStringList &PetFields::allFieldNames()
{
    static const QStringList names{u"clientID"_s, u"name"_s, u"species"_s,     u"breed"_s,
                                   u"sex"_s,      u"note"_s, u"isDemoRecord"_s};
    return names;
}
