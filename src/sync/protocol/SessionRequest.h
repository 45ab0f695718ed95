#pragma once

#include "sync/protocol/SessionClientInfo.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectWriter;

/** The body that opens a sync session: what the client offers. */
struct SessionRequest
{
    qint64 protocolVersion = 0;
    QUuid localStoreID;
    QList<qint64> payloadSchemas;
    /** Left out of the body when absent. */
    std::optional<QStringList> capabilities;
    /** Left out of the body when absent. */
    std::optional<SessionClientInfo> client;

    JsonObjectWriter toJson() const;
    QByteArray encoded() const;

    friend bool operator==(const SessionRequest &, const SessionRequest &) = default;
};
