#pragma once

#include "sync/protocol/PushResult.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

/** The server's answer to a push request: one result per pushed operation. */
struct PushResponse
{
    QList<PushResult> results;

    /** Throws DecodingError; one unreadable result fails the whole answer. */
    static PushResponse fromJson(const JsonObjectReader &object);
    static PushResponse decode(const QByteArray &utf8);

    friend bool operator==(const PushResponse &, const PushResponse &) = default;
};
