#pragma once

#include "sync/protocol/BookingHealth.h"
#include "sync/protocol/ProtocolRange.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

class JsonObjectReader;

/** The server's answer to a session request. */
struct SessionResponse
{
    QString environment;
    qint64 protocolVersion = 0;
    /** Named in the header "X-CRM-Instance" of every later request of the pass. */
    QString instanceID;
    QString datasetID;
    qint64 epoch = 0;
    QString deviceID;
    QString deviceLabel;
    QList<qint64> payloadSchemas;
    qint64 highWatermark = 0;
    /** Absent and null alike read as none. */
    std::optional<QStringList> features;
    std::optional<BookingHealth> bookingHealth;
    std::optional<ProtocolRange> protocolRange;

    /** Throws DecodingError when a required member is missing or of the wrong type. */
    static SessionResponse fromJson(const JsonObjectReader &object);
    static SessionResponse decode(const QByteArray &utf8);

    friend bool operator==(const SessionResponse &, const SessionResponse &) = default;
};
