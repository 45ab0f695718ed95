#pragma once

#include "persistence/store/StoreValue.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <vector>

class EntityDescription;
class StoreContext;

/**
 * One row of the store as an object of its context. The context keeps exactly one object per
 * row and owns it; pointers stay valid until StoreContext::reset() or the context's end.
 *
 * Writes change only the object; the context writes them into its open transaction before
 * the next read and on save. Every attribute and to-one relationship keeps its value as last
 * saved, so "changed" means "differs from the saved value": writing an equal value is no
 * change.
 *
 * Entity classes derive from it (EntityDescription::objectClass<T>()), read and write through
 * value()/setValue() with their attribute indexes, and add their save-time checks by
 * overriding validateForInsert() and validateForUpdate(), calling the base first.
 */
class StoredObject
{
public:
    virtual ~StoredObject();
    StoredObject(const StoredObject &) = delete;
    StoredObject &operator=(const StoredObject &) = delete;

    const EntityDescription &entity() const { return *m_entity; }
    StoreContext &context() const { return *m_context; }
    qint64 rowId() const { return m_rowId; }

    /** New in the current commit and not deleted. */
    bool isInserted() const { return !m_saved && !m_deleted && !m_detached; }
    /** Deleted in the current commit. */
    bool isDeleted() const { return m_deleted && !m_detached; }
    /** Stands for no row any more: its insert was rolled back or its deletion saved. */
    bool isDetached() const { return m_detached; }
    /** Inserted, deleted after being saved, or with a property that differs from its saved value. */
    bool hasChanges() const;

    StoreValue value(int attribute) const { return m_values[size_t(attribute)]; }
    StoreValue value(QStringView attribute) const;
    /** Throws StoreError(InvalidRequest) for a value of another type or a deleted object. */
    void setValue(int attribute, const StoreValue &value);
    void setValue(QStringView attribute, const StoreValue &value);

    /** The target of a to-one relationship, or null. */
    StoredObject *related(int relationship) const;
    StoredObject *related(QStringView relationship) const;
    /** Whether the to-one relationship is set, without loading its target. */
    bool hasRelated(int relationship) const { return m_links[size_t(relationship)] != 0; }
    /** Null clears the link. The target must belong to the same context and not be deleted. */
    void setRelated(int relationship, StoredObject *target);
    void setRelated(QStringView relationship, StoredObject *target);
    /** The objects whose to-one relationship has this inverse name and points here, by row id. */
    QList<StoredObject *> relatedObjects(QStringView inverseName) const;
    /** Their number, counted without loading them. */
    qint64 relatedCount(QStringView inverseName) const;

    /** Names of the attributes and to-one relationships that differ from their saved values. */
    QStringList changedPropertyNames() const;
    /** An attribute's saved value, or a relationship's saved target row id; null when new. */
    StoreValue savedValue(QStringView property) const;

protected:
    StoredObject() = default;

    /**
     * Save-time checks of a new object and of a changed saved one. Throw to refuse the save;
     * the base refuses absent required attributes with StoreError(MandatoryValueMissing).
     */
    virtual void validateForInsert() const;
    virtual void validateForUpdate() const;

private:
    friend class StoreContext;
    friend class EntityDescription;

    void checkRequiredValues() const;
    int requireAttribute(QStringView name) const;
    int requireRelationship(QStringView name) const;
    int requireInverse(QStringView name) const;

    StoreContext *m_context = nullptr;
    const EntityDescription *m_entity = nullptr;
    qint64 m_rowId = 0;
    std::vector<StoreValue> m_values;
    std::vector<qint64> m_links; // target row ids, 0 for none
    // The saved state, held only while the object is touched in a commit; untouched objects
    // hold their saved state in m_values, which keeps large fetches at one copy per row.
    std::vector<StoreValue> m_savedValues;
    std::vector<qint64> m_savedLinks;
    bool m_saved = false;      // the row is in the store as of the last save
    bool m_deleted = false;    // deleted in the current commit
    bool m_detached = false;   // stands for no row any more
    bool m_touched = false;    // in the context's list for the current commit
    bool m_dirty = false;      // not yet written into the open transaction
    std::vector<bool> m_unwrittenColumns; // attributes, then relationships
    bool m_inDatabase = false; // the row exists in the database as the connection sees it
};
