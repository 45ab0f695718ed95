#pragma once

#include "domain/clients/ContactKind.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

struct ContactDraft;

/** One contact as the repository stores it. */
struct ContactFields
{
    QUuid id;
    ContactKind kind = ContactKindValue::Phone;
    /** Trimmed, never blank. */
    QString rawValue;
    std::optional<QString> label;

    /** No value for a row whose value is blank: such a row is not stored. */
    static std::optional<ContactFields> fromDraft(const ContactDraft &draft);

    /** The stored fields a create reports as changed. */
    static const QStringList &allFieldNames();

    friend bool operator==(const ContactFields &, const ContactFields &) = default;
};
