/*
 * Turns a row of the contact editor into the values to store, or into nothing when its value is
 * blank.
 */
#include "domain/clients/ContactFields.h"

#include "domain/clients/ContactDraft.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

std::optional<ContactFields> ContactFields::fromDraft(const ContactDraft &draft)
{
    auto value = TextInput::optional(draft.value);
    if (!value)
        return std::nullopt;
    // The draft's id is kept, so a stored contact stays the same one.
    return ContactFields{draft.id, draft.kind, *std::move(value), TextInput::optional(draft.label)};
}

const QStringList &ContactFields::allFieldNames()
{
    static const QStringList names{u"clientID"_s, u"kind"_s,  u"rawValue"_s,
                                   u"normalizedValue"_s, u"label"_s, u"sortIndex"_s};
    return names;
}
