/*
 * Sorts a client's contacts into phone numbers and e-mail addresses, as typed.
 */
#include "domain/clients/ContactCopyChoices.h"

#include "domain/dataset/DatasetClient.h"

ContactCopyChoices::ContactCopyChoices(const DatasetClient *client)
{
    if (!client)
        return;
    for (const DatasetContact &contact : client->contacts) {
        // Other kinds, unrecognized ones included, land in neither list.
        if (contact.kind == ContactKindValue::Phone)
            phones.append(contact.value);
        else if (contact.kind == ContactKindValue::Email)
            emails.append(contact.value);
    }
}
