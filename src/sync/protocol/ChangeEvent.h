#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * One change of another device or of the server. Texts are kept exactly as received: an
 * entity kind this build does not know stays as it is, ids are not parsed.
 */
struct ChangeEvent
{
    qint64 cursor = 0;
    QString entityType;
    QString entityID;
    qint64 revision = 0;
    QString operation;
    QString operationID;
    QString originDeviceID;
    QStringList changedFields;
    qint64 payloadSchemaVersion = 0;
    QString recordedAt;
    /** Any JSON value, null included. */
    JSONValue entity;
    /** "fields" when the event carries only the fields named in `backfillFields`. */
    std::optional<QString> backfillScope;
    std::optional<QStringList> backfillFields;

    static ChangeEvent fromJson(const JsonObjectReader &object);
    /** Every member under its own name; the two backfill keys only when present. */
    JsonObjectWriter toJson() const;

    /**
     * Folds the later event `b` of a record into the earlier `a`, which is parked already:
     * b's members win in an entity that is always an object, the changed fields are united,
     * and a fields backfill survives only when both events are one.
     */
    static ChangeEvent merging(const ChangeEvent &a, const ChangeEvent &b);

    friend bool operator==(const ChangeEvent &, const ChangeEvent &) = default;
};
