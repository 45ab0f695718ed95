/*
 * Keeps one answered import question as a key, a choice and a time. The row derives from
 * StoredObject directly, so it carries no sync metadata.
 */
#pragma once

#include "persistence/store/StoredObject.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

class EntityDescription;

/** A review question of the import answered on this device; one row per key, never synchronised. */
class ImportDecisionMO : public StoredObject
{
public:
    static inline const QString entityName = QStringLiteral("ImportDecision");
    /* Positions follow the order in describe(). */
    enum Attribute : int { Key, Choice, UpdatedAt };
    static EntityDescription describe();

    std::optional<QString> key() const { return value(Key).toText(); }
    void setKey(const QString &key) { setValue(Key, key); }
    std::optional<QString> choice() const { return value(Choice).toText(); }
    /* Leaves updatedAt alone; the caller sets the time itself. */
    void setChoice(const QString &choice) { setValue(Choice, choice); }
    std::optional<QDateTime> updatedAt() const { return value(UpdatedAt).toInstant(); }
    void setUpdatedAt(const QDateTime &instant) { setValue(UpdatedAt, instant); }

private:
    friend class EntityDescription;
    ImportDecisionMO() = default;
};
