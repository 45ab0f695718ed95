#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

/** One event of the server's change history, kept whole; only its entity type is read. */
struct ChangeHistoryEvent
{
    /** The raw text of a SyncEntityType, or one this program does not know. */
    QString entityType;
    JSONValue members;

    friend bool operator==(const ChangeHistoryEvent &, const ChangeHistoryEvent &) = default;
};

/** One page of the server's change history: its events and whatever else the page carries. */
struct ChangeHistoryPage
{
    QList<ChangeHistoryEvent> events;
    /** Every member but "events", passed on unchanged. */
    JSONValue::Object rest;

    /** Throws DecodingError: an object with "events", each an object with a text "entityType". */
    static ChangeHistoryPage decode(const QByteArray &utf8);

    friend bool operator==(const ChangeHistoryPage &, const ChangeHistoryPage &) = default;
};
