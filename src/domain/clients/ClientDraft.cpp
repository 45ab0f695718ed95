/*
 * Fills the form's draft from a stored client, turning a missing city or note into empty text.
 */
#include "domain/clients/ClientDraft.h"

#include "domain/clients/ClientRecord.h"

ClientDraft ClientDraft::fromRecord(const ClientRecord &record)
{
    ClientDraft draft{record.displayName, record.city.value_or(QString()),
                      record.note.value_or(QString()), {}};
    draft.contacts.reserve(record.contacts.size());
    // Contacts keep the record's order, each converted by its own draft type.
    for (const ContactRecord &contact : record.contacts)
        draft.contacts.append(ContactDraft::fromRecord(contact));
    return draft;
}
