#pragma once

#include "domain/clients/ContactKind.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One phone number, e-mail address or other contact of a client. */
struct ContactRecord
{
    QUuid id;
    QUuid clientID;
    ContactKind kind = ContactKindValue::Phone;
    /** As the user typed it. */
    QString rawValue;
    /** Digits of a phone number, lower-case e-mail; see ContactNormalizer. */
    std::optional<QString> normalizedValue;
    std::optional<QString> label;
    int sortIndex = 0;
    SyncMetadata sync;

    friend bool operator==(const ContactRecord &, const ContactRecord &) = default;
};
