/*
 * Checks a schema description once, on construction, and fills in what can be derived from it:
 * entity positions, relationship targets, the to-many sides and an index on `id`. The passes build
 * on each other, so their order matters: positions come before targets, targets before inverses.
 * Any violation throws, so a StoreSchema that exists has passed every check, and the lookups at
 * the end rely on that.
 */
#include "persistence/store/StoreSchema.h"

#include "persistence/store/StoreError.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Being noreturn, it lets callers go on after a failed check without an else, as with the null
// target in the constructor.
[[noreturn]] void invalid(const QString &detail)
{
    throw StoreError(StoreError::Kind::InvalidSchema, detail);
}

// Names become quoted SQL identifiers; the leading underscore is kept for our own columns.
void checkName(const QString &name)
{
    // A letter and up to 62 more characters; an empty name fails too.
    static const QRegularExpression pattern(u"^[A-Za-z][A-Za-z0-9_]{0,62}$"_s);
    if (!pattern.match(name).hasMatch())
        invalid(u"bad name: "_s + name);
}

} // namespace

StoreSchema::StoreSchema(int version, QList<EntityDescription> entities,
                         QList<SchemaUpgradeStep> upgrades)
    : m_version(version), m_entities(std::move(entities)), m_upgrades(std::move(upgrades))
{
    if (m_version < 1)
        invalid(u"schema version must be at least 1"_s);

    // Every entity gets its position before any relationship is resolved, because a relationship
    // may point at an entity further down the list.
    QSet<QString> entityNames;
    for (int i = 0; i < m_entities.size(); ++i) {
        EntityDescription &entity = m_entities[i];
        checkName(entity.m_name);
        // SQLite compares identifiers without regard to ASCII case, so "Item" and "item" would be
        // the same table.
        if (entityNames.contains(entity.m_name.toLower()))
            invalid(u"duplicate entity: "_s + entity.m_name);
        entityNames.insert(entity.m_name.toLower());
        entity.m_index = i;
        // The inverses are derived below; entries that came in with the description would
        // otherwise appear twice.
        entity.m_inverses.clear();
    }

    for (EntityDescription &entity : m_entities) {
        QSet<QString> columns;
        // Attributes and relationships share one set of names, as both become columns of the
        // entity's table.
        const auto addColumn = [&](const QString &name) {
            checkName(name);
            if (columns.contains(name.toLower()))
                invalid(entity.m_name + u": duplicate name "_s + name);
            columns.insert(name.toLower());
        };
        for (const AttributeDescription &attribute : std::as_const(entity.m_attributes)) {
            addColumn(attribute.name);
            // A null default has no type and passes for every attribute.
            if (!attribute.defaultValue.isNull() && attribute.defaultValue.type() != attribute.type)
                invalid(entity.m_name + u'.' + attribute.name + u": default of another type"_s);
        }
        for (RelationshipDescription &relationship : entity.m_relationships) {
            addColumn(relationship.name);
            const EntityDescription *target = this->entity(relationship.targetEntity);
            if (!target)
                invalid(entity.m_name + u'.' + relationship.name + u": unknown target"_s);
            relationship.targetIndex = target->m_index;
        }
    }

    // The to-many sides; their names must not clash with anything on the target.
    for (const EntityDescription &source : std::as_const(m_entities)) {
        for (int r = 0; r < source.m_relationships.size(); ++r) {
            const RelationshipDescription &relationship = source.m_relationships[r];
            // May be the source itself when a relationship points at its own entity; only the
            // inverses grow here, not the relationships being walked.
            EntityDescription &target = m_entities[relationship.targetIndex];
            checkName(relationship.inverseName);
            // The last test catches two relationships that give the same target the same inverse
            // name, since the first one has already been appended.
            if (target.attributeIndex(relationship.inverseName) >= 0
                || target.relationshipIndex(relationship.inverseName) >= 0
                || target.inverseRelationshipIndex(relationship.inverseName) >= 0)
                invalid(target.m_name + u": inverse name in use: "_s + relationship.inverseName);
            // Keeps positions, not names: the source entity and the relationship's place in it,
            // from which StoredObject finds the column to search by.
            target.m_inverses.append({relationship.inverseName, source.m_index, r});
        }
    }

    for (EntityDescription &entity : m_entities) {
        // Rows are looked up by their id all the time; make sure it is indexed.
        const bool idIndexed =
            std::any_of(entity.m_indexes.cbegin(), entity.m_indexes.cend(), [](const auto &index) {
                // Only the first column counts: an index over (id, x) serves a lookup by id, one
                // over (x, id) does not.
                return !index.columns.isEmpty() && index.columns.first() == u"id"_s;
            });
        if (entity.attributeIndex(u"id") >= 0 && !idIndexed)
            entity.m_indexes.append({{u"id"_s}, false});
        for (const IndexDescription &index : std::as_const(entity.m_indexes)) {
            if (index.columns.isEmpty())
                invalid(entity.m_name + u": empty index"_s);
            for (const QString &column : index.columns) {
                if (entity.attributeIndex(column) < 0 && entity.relationshipIndex(column) < 0)
                    invalid(entity.m_name + u": index over unknown column "_s + column);
            }
        }
        for (const QStringList &retired : std::as_const(entity.m_retiredIndexes)) {
            // Column lists are compared whole and in order, so (a, b) can be retired while (b, a)
            // is declared. The `id` index added above counts as declared and cannot be retired.
            const bool declared = std::any_of(entity.m_indexes.cbegin(), entity.m_indexes.cend(),
                                              [&](const auto &index) { return index.columns == retired; });
            const bool known = std::all_of(retired.cbegin(), retired.cend(), [&](const QString &column) {
                return entity.attributeIndex(column) >= 0 || entity.relationshipIndex(column) >= 0;
            });
            // all_of() is true for an empty list, hence the separate test for one.
            if (retired.isEmpty() || declared || !known)
                invalid(entity.m_name + u": retired index "_s + retired.join(u',') + u" not retirable"_s);
        }
    }

    std::sort(m_upgrades.begin(), m_upgrades.end(),
              [](const auto &a, const auto &b) { return a.fromVersion < b.fromVersion; });
    for (int i = 0; i < m_upgrades.size(); ++i) {
        // The sorted steps must end just below the current version: version 5 with three steps
        // expects 2, 3 and 4. A gap or a duplicate breaks the match, and version 2 with two steps
        // fails because the first would start at 0.
        const int expected = m_version - int(m_upgrades.size()) + i;
        if (m_upgrades[i].fromVersion != expected || expected < 1 || !m_upgrades[i].apply)
            invalid(u"upgrade steps must lead one version at a time to the current one"_s);
    }
}

// The match is case-sensitive, unlike the duplicate check. The pointer leads into this schema's
// own list and must not outlive it.
const EntityDescription *StoreSchema::entity(QStringView name) const
{
    for (const EntityDescription &entity : m_entities) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}

int StoreSchema::oldestUpgradableVersion() const
{
    // Counting is enough because the constructor admits only steps without gaps: version 5 with
    // three steps reaches back to 2, and without steps the result is the current version.
    return m_version - int(m_upgrades.size());
}

// Null for the current version and for versions older than the first step.
const SchemaUpgradeStep *StoreSchema::upgradeFrom(int version) const
{
    for (const SchemaUpgradeStep &step : m_upgrades) {
        if (step.fromVersion == version)
            return &step;
    }
    return nullptr;
}
