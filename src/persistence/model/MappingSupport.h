#pragma once

#include "base/error/EncodingError.h"
#include "base/text/UnicodeText.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/sync/SyncMetadata.h"
#include "persistence/errors/CRMError.h"
#include "persistence/store/EntityDescription.h"
#include "persistence/store/StoredObject.h"
#include "sync/payloads/ImportJSON.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>

// Shared by the entity classes' conversions of rows into records and payloads.

/**
 * A loaded object's attributes, or a scanned row's values copied out in column order, read the
 * way RowScan reads a scanned row's columns, so that one mapping, written over either, serves
 * all when the scan asks for the columns in Attribute order.
 */
template <typename Row>
struct ValueColumns
{
    const Row &row;
    std::optional<QString> text(int a) const { return row.value(a).toText(); }
    std::optional<QUuid> uuid(int a) const { return row.value(a).toUuid(); }
    std::optional<QDateTime> instant(int a) const { return row.value(a).toInstant(); }
    std::optional<QByteArray> blob(int a) const { return row.value(a).toBlob(); }
    std::optional<bool> flag(int a) const { return row.value(a).toBool(); }
    std::optional<qint64> int64(int a) const { return row.value(a).toInt64(); }
};
using StoredObjectColumns = ValueColumns<StoredObject>;
using CopiedColumns = ValueColumns<QList<StoreValue>>;

/** The sync columns from `createdAt` on; CRMError::corruptRecord without both dates. */
template <typename Columns>
SyncMetadata requireSyncMetadata(const Columns &row, int createdAt, SyncEntityType kind)
{
    const auto created = row.instant(createdAt);
    const auto updated = row.instant(createdAt + 1);
    if (!created || !updated)
        throw CRMError::corruptRecord(kind);
    return SyncMetadata{*created, *updated, row.int64(createdAt + 2).value_or(0),
                        row.int64(createdAt + 3)};
}

/** The value, or CRMError::corruptRecord of the row's kind when the row lacks it. */
template <typename T>
T requireValue(std::optional<T> value, SyncEntityType kind)
{
    if (!value)
        throw CRMError::corruptRecord(kind);
    return *std::move(value);
}

/**
 * For comparing a row with a payload: both absent, or both present and canonically equal (an
 * empty text and an absent one differ).
 */
inline bool sameText(const std::optional<QString> &stored, const std::optional<QString> &other)
{
    if (!stored || !other)
        return !stored && !other;
    return UnicodeText::canonicallyEqual(*stored, *other);
}

/** The stored JSON text of an import value; CRMError::payloadEncodingFailed when it cannot be written. */
template <typename T>
QString importJSONText(const T &value)
{
    try {
        return ImportJSON::encode(value);
    } catch (const EncodingError &) {
        throw CRMError::payloadEncodingFailed();
    }
}

/** The object as its entity's class; null stays null. CRMError::modelMisconfigured otherwise. */
template <typename T>
T *objectOfClass(StoredObject *object)
{
    if (!object)
        return nullptr;
    T *typed = dynamic_cast<T *>(object);
    if (!typed)
        throw CRMError::modelMisconfigured(object->entity().name());
    return typed;
}

template <typename T>
QList<T *> objectsOfClass(const QList<StoredObject *> &objects)
{
    QList<T *> typed;
    typed.reserve(objects.size());
    for (StoredObject *object : objects)
        typed.append(objectOfClass<T>(object));
    return typed;
}
