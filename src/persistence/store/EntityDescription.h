#pragma once

#include "persistence/store/StoreValue.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class StoredObject;

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Text;
    bool optional = true;
    /** What a new object starts with; required numbers and flags default to 0 and false. */
    StoreValue defaultValue;
};

/** What deleting the target of a to-one relationship does to the objects that point at it. */
enum class DeleteRule {
    /** They are deleted too (and so on down). */
    Cascade,
    /** Their link is cleared; their own save-time checks decide whether they may stay. */
    Nullify,
};

/**
 * A to-one relationship, stored as a column holding the target's row id. Its inverse is the
 * to-many relationship `inverseName` on the target entity; both are always in step because the
 * to-many side is read from the column.
 */
struct RelationshipDescription
{
    QString name;
    QString targetEntity;
    QString inverseName;
    DeleteRule deleteRule = DeleteRule::Cascade;
    int targetIndex = -1; // filled by StoreSchema
};

/** The to-many side of a to-one relationship of another entity. */
struct InverseRelationship
{
    QString name;
    int sourceEntity = -1;
    int sourceRelationship = -1;
};

struct IndexDescription
{
    QStringList columns;
    bool unique = false;
};

/**
 * One entity of the schema table: its table, attributes (columns), to-one relationships,
 * indexes and the class its objects are made of. Built with the chaining methods, then handed
 * to StoreSchema, which checks and links the entities.
 */
class EntityDescription
{
public:
    using ObjectFactory = std::function<std::unique_ptr<StoredObject>()>;

    explicit EntityDescription(QString name);

    /** An attribute that may be absent. */
    EntityDescription &optional(const QString &name, AttributeType type);
    /** An attribute every saved row must have; numbers and flags start at 0/false. */
    EntityDescription &required(const QString &name, AttributeType type,
                                StoreValue defaultValue = {});
    EntityDescription &toOne(const QString &name, const QString &targetEntity,
                             const QString &inverseName, DeleteRule deleteRule);
    /** A lookup index over attribute or relationship names. */
    EntityDescription &index(const QStringList &columns, bool unique = false);
    /** An index that stores made by earlier programs may hold and that is dropped where found. */
    EntityDescription &retiredIndex(const QStringList &columns);
    /** Objects of this entity are made as T (derived from StoredObject). */
    template <typename T>
    EntityDescription &objectClass()
    {
        m_factory = [] { return std::unique_ptr<StoredObject>(new T()); };
        return *this;
    }

    const QString &name() const { return m_name; }
    int index() const { return m_index; }
    const QList<AttributeDescription> &attributes() const { return m_attributes; }
    const QList<RelationshipDescription> &relationships() const { return m_relationships; }
    const QList<InverseRelationship> &inverseRelationships() const { return m_inverses; }
    /** Declared lookups, one index per relationship column, and one over "id" if there is one. */
    const QList<IndexDescription> &indexes() const { return m_indexes; }
    /** The columns of each retired index. */
    const QList<QStringList> &retiredIndexes() const { return m_retiredIndexes; }

    /** -1 when there is no such attribute. */
    int attributeIndex(QStringView name) const;
    int relationshipIndex(QStringView name) const;
    int inverseRelationshipIndex(QStringView name) const;

    std::unique_ptr<StoredObject> makeObject() const;

private:
    friend class StoreSchema;

    QString m_name;
    int m_index = -1;
    QList<AttributeDescription> m_attributes;
    QList<RelationshipDescription> m_relationships;
    QList<InverseRelationship> m_inverses;
    QList<IndexDescription> m_indexes;
    QList<QStringList> m_retiredIndexes;
    QHash<QString, int> m_attributeByName;
    ObjectFactory m_factory;
};
