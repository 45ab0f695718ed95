#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

struct ContactRecord;

/** One row of the contact editor. */
struct ContactDraft
{
    QUuid id;
    /** True for rows made from a stored contact, false for rows added in the form. */
    bool isPersisted = false;
    ContactKind kind = ContactKindValue::Phone;
    QString value;
    QString label;

    static ContactDraft fromRecord(const ContactRecord &record);
    /** A row added in the form: a fresh id, not persisted, a phone number. */
    static ContactDraft newRow();

    friend bool operator==(const ContactDraft &, const ContactDraft &) = default;
};
