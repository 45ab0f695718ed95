/*
 * Makes editor rows; a stored contact without a label gets an empty one, as the row's label is not
 * optional.
 */
#include "domain/clients/ContactDraft.h"

#include "domain/clients/ContactRecord.h"

ContactDraft ContactDraft::fromRecord(const ContactRecord &record)
{
    return {record.id, true, record.kind, record.rawValue, record.label.value_or(QString())};
}

ContactDraft ContactDraft::newRow()
{
    return {QUuid::createUuid(), false, ContactKindValue::Phone, {}, {}};
}
