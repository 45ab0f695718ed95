#include "repositories/CRMRepository.h"

#include "domain/TagDefinitionOrder.h"
#include "persistence/ClientMO.h"
#include "persistence/PersistenceController.h"
#include "persistence/PetMO.h"
#include "persistence/StoreContext.h"
#include "persistence/TagAssignmentMO.h"
#include "persistence/TagDefinitionMO.h"
#include "persistence/VisitMO.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** Names that differ only in case and whitespace are the same name. */
QString matchingKey(const QString &name)
{
    return name.toLower().simplified();
}

bool isDeleted(const TagDefinitionRecord &definition)
{
    return definition.isArchived && definition.scopeRaw.isEmpty();
}

std::optional<QUuid> clientIDOf(const PetMO *pet)
{
    const ClientMO *client = pet ? pet->client() : nullptr;
    return client ? client->id() : std::nullopt;
}

} // namespace

bool CRMRepository::definitionOrder(const TagDefinitionRecord &a, const TagDefinitionRecord &b)
{
    return TagDefinitionOrder::before(a, b);
}

QList<TagDefinitionRecord> CRMRepository::tagDefinitions(bool includeArchived,
                                                         bool includeDeleted) const
{
    QList<TagDefinitionRecord> kept;
    for (const TagDefinitionMO *row :
         m_persistence.context().fetch<TagDefinitionMO>(FetchRequest(TagDefinitionMO::entityName))) {
        TagDefinitionRecord record = row->makeRecord();
        if ((includeArchived || !record.isArchived) && (includeDeleted || !isDeleted(record)))
            kept.append(std::move(record));
    }
    return TagDefinitionOrder::sorted(std::move(kept));
}

std::optional<TagDefinitionRecord> CRMRepository::tagDefinition(const QUuid &id) const
{
    const TagDefinitionMO *row =
        m_persistence.context().fetchObject<TagDefinitionMO>(TagDefinitionMO::entityName, id);
    return row ? std::optional(row->makeRecord()) : std::nullopt;
}

std::optional<TagDefinitionRecord> CRMRepository::existingDefinition(const QString &name,
                                                                     const TagKind &kind) const
{
    const QString key = matchingKey(name);
    if (key.isEmpty())
        return std::nullopt;
    for (const TagDefinitionRecord &definition : tagDefinitions(true, false)) {
        if (definition.kind == kind && matchingKey(definition.name) == key)
            return definition;
    }
    return std::nullopt;
}

TagIndex CRMRepository::tagIndex() const
{
    StoreContext &context = m_persistence.context();
    QHash<QUuid, TagDefinitionRecord> definitions;
    for (TagDefinitionRecord &definition : tagDefinitions(true, false))
        definitions.insert(definition.id, std::move(definition));

    const QList<TagAssignmentMO *> rows = context.fetch<TagAssignmentMO>(
        FetchRequest(TagAssignmentMO::entityName, Condition::equals(u"isActive"_s, true)));
    const DeletionIndex hidden = deletionIndex();
    QList<TagAssignmentRecord> assignments;
    assignments.reserve(rows.size());
    for (const TagAssignmentMO *row : rows) {
        TagAssignmentRecord assignment = row->makeRecord();
        if (!hidden.contains(assignment.owner))
            assignments.append(std::move(assignment));
    }
    return TagIndex(std::move(definitions), assignments);
}

CardTags CRMRepository::cardTags(const SectionOwner &owner) const
{
    const TagIndex index = tagIndex();
    StoreContext &context = m_persistence.context();
    QList<SectionOwner> ancestors;
    switch (owner.kind()) {
    case SectionOwner::Kind::Client:
        break;
    case SectionOwner::Kind::Pet: {
        const PetMO *pet = context.fetchObject<PetMO>(PetMO::entityName, owner.id());
        if (const std::optional<QUuid> clientID = clientIDOf(pet))
            ancestors = {SectionOwner::client(*clientID)};
        break;
    }
    case SectionOwner::Kind::Visit: {
        // Both links or none: a visit without its client inherits nothing.
        const VisitMO *visit = context.fetchObject<VisitMO>(VisitMO::entityName, owner.id());
        const PetMO *pet = visit ? visit->pet() : nullptr;
        const std::optional<QUuid> petID = pet ? pet->id() : std::nullopt;
        const std::optional<QUuid> clientID = clientIDOf(pet);
        if (petID && clientID)
            ancestors = {SectionOwner::pet(*petID), SectionOwner::client(*clientID)};
        break;
    }
    }
    return index.cardTags(owner, ancestors);
}
