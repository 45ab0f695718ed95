/*
 * Starts a contact row either from a stored record, keeping its id, or blank under a fresh id.
 */
#include "domain/ContactDraft.h"

#include "domain/ContactRecord.h"

ContactDraft ContactDraft::fromRecord(const ContactRecord &record)
{
    return {record.id, true, record.kind, record.rawValue, record.label.value_or(QString())};
}

ContactDraft ContactDraft::newRow()
{
    return {QUuid::createUuid(), false, ContactKindValue::Phone, {}, {}};
}
