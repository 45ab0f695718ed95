/*
 * Holds one object's attribute values and its to-one links, the latter as row ids, and compares
 * them with the last saved state. A setter tells the context of the coming change, checks the
 * input, returns if nothing differs, has the object marked dirty and only then stores. The saved
 * copies count only once the object is touched; until then the current values are the saved ones.
 * To-many sides are not stored here but fetched through the context.
 */
#include "persistence/store/StoredObject.h"

#include "persistence/store/EntityDescription.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

StoredObject::~StoredObject() = default;

bool StoredObject::hasChanges() const
{
    if (m_detached)
        return false;
    if (m_deleted)
        return m_saved; // a new object deleted again changes nothing
    // A new object counts as a change even if no value was ever set.
    if (!m_saved)
        return true;
    // Touched alone is not enough: a value set from 1 to 2 and back to 1 leaves nothing to save.
    return m_touched && (m_values != m_savedValues || m_links != m_savedLinks);
}

StoreValue StoredObject::value(QStringView attribute) const
{
    return value(requireAttribute(attribute));
}

void StoredObject::setValue(int attribute, const StoreValue &value)
{
    // The context hears of the attempt first, even if the value is then refused or turns out to be
    // the same.
    m_context->willChange(this);
    const AttributeDescription &description = m_entity->attributes()[attribute];
    // Null passes for every attribute, mandatory ones too; those are checked only by
    // checkRequiredValues(), so an object may be incomplete while it is being filled. Types must
    // match exactly: an integer for a Double attribute throws.
    if (!value.isNull() && value.type() != description.type)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         m_entity->name() + u'.' + description.name + u" is "_s
                             + attributeTypeName(description.type));
    // Setting an equal value does not mark the object dirty.
    if (m_values[size_t(attribute)] == value)
        return;
    m_context->markDirty(this, attribute); // keeps the saved value first
    m_values[size_t(attribute)] = value;
}

void StoredObject::setValue(QStringView attribute, const StoreValue &value)
{
    setValue(requireAttribute(attribute), value);
}

StoredObject *StoredObject::related(int relationship) const
{
    // 0 stands for no target.
    const qint64 target = m_links[size_t(relationship)];
    if (target == 0)
        return nullptr;
    return m_context->loadObject(m_entity->relationships()[relationship].targetIndex, target);
}

StoredObject *StoredObject::related(QStringView relationship) const
{
    return related(requireRelationship(relationship));
}

void StoredObject::setRelated(int relationship, StoredObject *target)
{
    m_context->willChange(this);
    const RelationshipDescription &description = m_entity->relationships()[relationship];
    if (target) {
        // A link is only a row id that this context resolves later, so the target must belong to
        // the same context and still be there.
        if (target->m_context != m_context || target->m_deleted || target->m_detached)
            throw StoreError(StoreError::Kind::InvalidRequest,
                             m_entity->name() + u'.' + description.name
                                 + u": target deleted or of another context"_s);
        if (target->m_entity->index() != description.targetIndex)
            throw StoreError(StoreError::Kind::InvalidRequest,
                             m_entity->name() + u'.' + description.name + u" cannot point at "_s
                                 + target->m_entity->name());
    }
    const qint64 link = target ? target->m_rowId : 0;
    if (m_links[size_t(relationship)] == link)
        return;
    // Properties are numbered with the attributes first and the relationships after them: with
    // three attributes, relationship 1 is property 4. As in setValue(), marking comes before the
    // assignment so that the old link can be kept.
    m_context->markDirty(this, int(m_values.size()) + relationship);
    m_links[size_t(relationship)] = link;
}

void StoredObject::setRelated(QStringView relationship, StoredObject *target)
{
    setRelated(requireRelationship(relationship), target);
}

QList<StoredObject *> StoredObject::relatedObjects(QStringView inverseName) const
{
    // The name is looked up before the detached check, so an unknown one throws even on a detached
    // object.
    const InverseRelationship &inverse = m_entity->inverseRelationships()[requireInverse(inverseName)];
    if (m_detached)
        return {};
    // The inverse leads back to the entity that holds the link; the result is its objects whose
    // relationship points at this one.
    const EntityDescription &source = m_context->schema().entityAt(inverse.sourceEntity);
    return m_context->runFetch(
        source, Condition::relatedTo(source.relationships()[inverse.sourceRelationship].name, this),
        {}, 0);
}

qint64 StoredObject::relatedCount(QStringView inverseName) const
{
    const InverseRelationship &inverse = m_entity->inverseRelationships()[requireInverse(inverseName)];
    if (m_detached)
        return 0;
    const EntityDescription &source = m_context->schema().entityAt(inverse.sourceEntity);
    // Uses the same condition as relatedObjects(), so that both speak of the same objects.
    return m_context->runCount(
        source, Condition::relatedTo(source.relationships()[inverse.sourceRelationship].name, this));
}

QStringList StoredObject::changedPropertyNames() const
{
    QStringList names;
    // A new object has no saved state to differ from and gives an empty list, although
    // hasChanges() is true for it.
    if (!m_saved || !m_touched)
        return names;
    // Attributes come first, then relationships, each in the entity's order. A property set back
    // to its saved value is not named.
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (!(m_values[i] == m_savedValues[i]))
            names.append(m_entity->attributes()[qsizetype(i)].name);
    }
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i] != m_savedLinks[i])
            names.append(m_entity->relationships()[qsizetype(i)].name);
    }
    return names;
}

StoreValue StoredObject::savedValue(QStringView property) const
{
    // A new object gives null for whatever name is asked, without checking it.
    if (!m_saved)
        return {};
    // Attributes are tried first, so a name that is neither is reported as a missing relationship.
    if (const int attribute = m_entity->attributeIndex(property); attribute >= 0)
        return (m_touched ? m_savedValues : m_values)[size_t(attribute)];
    const qint64 link = (m_touched ? m_savedLinks : m_links)[size_t(requireRelationship(property))];
    // A link comes back as the target's row id in an Int64 value, and no target as null.
    return link == 0 ? StoreValue() : StoreValue(link);
}

void StoredObject::validateForInsert() const
{
    checkRequiredValues();
}

void StoredObject::validateForUpdate() const
{
    checkRequiredValues();
}

// Throws for the first missing attribute in the entity's order. An empty text is not null and
// passes; relationships are not looked at.
void StoredObject::checkRequiredValues() const
{
    const auto &attributes = m_entity->attributes();
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (!attributes[i].optional && m_values[size_t(i)].isNull())
            throw StoreError(StoreError::Kind::MandatoryValueMissing,
                             m_entity->name() + u'.' + attributes[i].name);
    }
}

namespace {

// Takes the result of a lookup by name, where a negative index means not found, and hands a valid
// one through so that callers can use it directly as a subscript.
int requireIndex(int index, const EntityDescription &entity, QLatin1StringView what, QStringView name)
{
    if (index < 0)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no "_s + what + u' ' + name);
    return index;
}

} // namespace

int StoredObject::requireAttribute(QStringView name) const
{
    return requireIndex(m_entity->attributeIndex(name), *m_entity, "attribute"_L1, name);
}

int StoredObject::requireRelationship(QStringView name) const
{
    return requireIndex(m_entity->relationshipIndex(name), *m_entity, "relationship"_L1, name);
}

int StoredObject::requireInverse(QStringView name) const
{
    return requireIndex(m_entity->inverseRelationshipIndex(name), *m_entity,
                        "to-many relationship"_L1, name);
}
