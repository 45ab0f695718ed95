/*
 * Builds the short detail texts for a linked client and pet from nothing but the record passed in.
 */
#include "domain/intake/IntakeLinkedCards.h"

#include "domain/values/DisplayText.h"

#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

QString IntakeLinkedCards::clientDetail(const ClientRecord &client)
{
    std::optional<QString> contact;
    // min_element returns the end iterator for an empty list, which must not be dereferenced.
    // Among equal sort indexes the contact that comes first in the list wins.
    if (!client.contacts.isEmpty()) {
        // Only the first contact counts, even when it is blank.
        const auto first = std::min_element(client.contacts.cbegin(), client.contacts.cend(),
                                            [](const ContactRecord &a, const ContactRecord &b) {
                                                return a.sortIndex < b.sortIndex;
                                            });
        contact = first->rawValue;
    }
    QStringList parts;
    // Trimming serves only the blank test; the text itself is added untrimmed.
    for (const std::optional<QString> &value : {client.city, contact})
        if (value && !value->trimmed().isEmpty())
            parts.append(*value);
    return parts.join(DisplayText::separator);
}

QString IntakeLinkedCards::petDetail(const PetRecord &pet)
{
    return DisplayText::petKind(pet.species, pet.sex);
}
