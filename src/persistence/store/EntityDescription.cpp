/*
 * Describes one entity of the store: its attributes, relationships and indexes. The building
 * functions return the description itself, so a schema can be written as one chain of calls. The
 * lookups turn a name into a position in the matching list, or -1 when there is none, and
 * makeObject() creates an instance for a row.
 */
#include "persistence/store/EntityDescription.h"

#include "persistence/store/StoredObject.h"

EntityDescription::EntityDescription(QString name) : m_name(std::move(name)) {}

EntityDescription &EntityDescription::optional(const QString &name, AttributeType type)
{
    // The size before the append is the new attribute's position, so the third one gets 2;
    // swapping the two lines would shift every index by one.
    m_attributeByName.insert(name, int(m_attributes.size()));
    m_attributes.append({name, type, true, {}});
    return *this;
}

EntityDescription &EntityDescription::required(const QString &name, AttributeType type,
                                               StoreValue defaultValue)
{
    // Numbers and booleans fall back to zero or false; for other types a null default stays null.
    if (defaultValue.isNull()) {
        if (type == AttributeType::Int64)
            defaultValue = StoreValue(0);
        else if (type == AttributeType::Double)
            defaultValue = StoreValue(0.0);
        else if (type == AttributeType::Bool)
            defaultValue = StoreValue(false);
    }
    m_attributeByName.insert(name, int(m_attributes.size()));
    m_attributes.append({name, type, false, std::move(defaultValue)});
    return *this;
}

EntityDescription &EntityDescription::toOne(const QString &name, const QString &targetEntity,
                                            const QString &inverseName, DeleteRule deleteRule)
{
    m_relationships.append({name, targetEntity, inverseName, deleteRule});
    // Every to-one relationship also gets a non-unique index on its own name.
    m_indexes.append({{name}, false});
    return *this;
}

EntityDescription &EntityDescription::index(const QStringList &columns, bool unique)
{
    m_indexes.append({columns, unique});
    return *this;
}

EntityDescription &EntityDescription::retiredIndex(const QStringList &columns)
{
    m_retiredIndexes.append(columns);
    return *this;
}

int EntityDescription::attributeIndex(QStringView name) const
{
    return m_attributeByName.value(name.toString(), -1);
}

int EntityDescription::relationshipIndex(QStringView name) const
{
    for (int i = 0; i < m_relationships.size(); ++i) {
        if (m_relationships[i].name == name)
            return i;
    }
    return -1;
}

int EntityDescription::inverseRelationshipIndex(QStringView name) const
{
    for (int i = 0; i < m_inverses.size(); ++i) {
        if (m_inverses[i].name == name)
            return i;
    }
    return -1;
}

std::unique_ptr<StoredObject> EntityDescription::makeObject() const
{
    // Without a factory the entity's rows are plain StoredObject instances.
    if (m_factory)
        return m_factory();
    return std::unique_ptr<StoredObject>(new StoredObject());
}
