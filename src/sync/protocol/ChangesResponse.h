#pragma once

#include "sync/protocol/ChangeEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

/** One page of the server's change feed. */
struct ChangesResponse
{
    qint64 highWatermark = 0;
    /** The cursor to ask after for the next page. */
    qint64 nextCursor = 0;
    bool hasMore = false;
    QList<ChangeEvent> events;

    /** Throws DecodingError; one unreadable event fails the whole page. */
    static ChangesResponse fromJson(const JsonObjectReader &object);
    static ChangesResponse decode(const QByteArray &utf8);

    friend bool operator==(const ChangesResponse &, const ChangesResponse &) = default;
};
