/*
 * Gives typed access to the metadata row, with each accessor reading or writing one column by its
 * position in the Attribute enum. StoreMetadataAccess::prepare fills a new row through these
 * setters, all but demoDataLoadedAt.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

class EntityDescription;

/** The one bookkeeping row of a store, found by its key "main". */
class StoreMetadataMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("StoreMetadata");
    static inline const QString mainKey = QStringLiteral("main");
    /* These are positions, from Key at 0 to DemoDataLoadedAt at 5, and must follow the order in
       describe(); a new attribute needs the same place in both. */
    enum Attribute : int {
        Key, Environment, ModelVersion, NextMutationSequence, CreatedAt, DemoDataLoadedAt,
    };
    static EntityDescription describe();

    std::optional<QString> key() const { return value(Key).toText(); }
    void setKey(const QString &key) { setValue(Key, key); }
    /** The stored text of the StoreEnvironment; never changed after the row is made. */
    std::optional<QString> environment() const { return value(Environment).toText(); }
    void setEnvironment(const QString &environment) { setValue(Environment, environment); }
    std::optional<QString> modelVersion() const { return value(ModelVersion).toText(); }
    void setModelVersion(const QString &version) { setValue(ModelVersion, version); }
    /** The local sequence the next outbox row receives. */
    qint64 nextMutationSequence() const { return value(NextMutationSequence).toInt64().value_or(0); }
    void setNextMutationSequence(qint64 sequence) { setValue(NextMutationSequence, sequence); }
    std::optional<QDateTime> createdAt() const { return value(CreatedAt).toInstant(); }
    void setCreatedAt(const QDateTime &instant) { setValue(CreatedAt, instant); }
    std::optional<QDateTime> demoDataLoadedAt() const { return value(DemoDataLoadedAt).toInstant(); }
    /* Takes an optional, unlike the other setters, so the instant can be cleared again with
       std::nullopt. */
    void setDemoDataLoadedAt(const std::optional<QDateTime> &instant)
    {
        setValue(DemoDataLoadedAt, StoreValue::fromOptional(instant));
    }

private:
    /* With the constructor private, ordinary code cannot make a loose row; prepare gets its one
       from StoreContext::insert. */
    friend class EntityDescription;
    StoreMetadataMO() = default;
};
