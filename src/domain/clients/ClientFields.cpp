/*
 * Cleans a client form's draft into the values to store; a fresh demo flag is reported by name but
 * not carried here.
 */
#include "domain/clients/ClientFields.h"

#include "domain/clients/ClientDraft.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

ClientFields ClientFields::fromDraft(const ClientDraft &draft)
{
    return {draft.displayName.trimmed(), TextInput::optional(draft.city),
            TextInput::optional(draft.note)};
}

const QStringList &ClientFields::allFieldNames()
{
    // Built on the first call and then shared by reference.
    static const QStringList names{u"displayName"_s, u"city"_s, u"note"_s, u"isDemoRecord"_s};
    return names;
}
