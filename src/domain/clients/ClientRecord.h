#pragma once

#include "domain/clients/ContactRecord.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** A client, the pet owner. */
struct ClientRecord
{
    QUuid id;
    /** As entered; may be blank in old data. */
    QString displayName;
    std::optional<QString> city;
    std::optional<QString> note;
    /** In the order of their sort index. */
    QList<ContactRecord> contacts;
    bool isDemoRecord = false;
    SyncMetadata sync;

    friend bool operator==(const ClientRecord &, const ClientRecord &) = default;
};
