#include "repositories/CRMRepository.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/OutboxWriter.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/RowMerge.h"
#include "sync/fields/TagFieldNames.h"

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

QString quoted(const TagDefinitionRecord &definition)
{
    return u"„"_s + definition.displayName() + u"“"_s;
}

TagDefinitionMO *fetchDefinition(StoreContext &context, const QUuid &id)
{
    return context.fetchObject<TagDefinitionMO>(TagDefinitionMO::entityName, id);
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

// Writes

SaveOutcome CRMRepository::setTag(const QUuid &definitionID, const SectionOwner &owner,
                                  bool active)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        return stageSetTag(definitionID, owner, active, commit);
    });
}

SaveOutcome CRMRepository::setCardColor(const std::optional<TagColor> &color,
                                        const SectionOwner &owner)
{
    if (color && !StandardColor::palette().contains(*color))
        throw CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s});
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // A card the trash hides gets no colour, just as it gets no tag: it would not show it.
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        bool saved = false;
        std::optional<QUuid> target;
        if (color) {
            target = StandardColor::definitionID(*color);
            saved = stageStandardColor(*color, commit) == SaveOutcome::Saved;
        }
        const QList<TagAssignmentMO *> active = commit.context.fetch<TagAssignmentMO>(
            FetchRequest(TagAssignmentMO::entityName,
                         Condition::equals(u"ownerID"_s, owner.id())
                             && Condition::equals(u"ownerType"_s, enumRawValue(owner.entityType()))
                             && Condition::equals(u"isActive"_s, true)));
        const QString markerKind = TagKind(TagKindValue::Marker).rawValue();
        for (const TagAssignmentMO *assignment : active) {
            const std::optional<QUuid> definitionID = assignment->definitionID();
            if (!definitionID || definitionID == target)
                continue;
            // Every marker goes, standard colour or not; groups, flags and unknown kinds stay.
            const TagDefinitionMO *definition = fetchDefinition(commit.context, *definitionID);
            if (!definition || definition->kind() != markerKind)
                continue;
            if (stageSetTag(*definitionID, owner, false, commit) == SaveOutcome::Saved)
                saved = true;
        }
        if (target && stageSetTag(*target, owner, true, commit) == SaveOutcome::Saved)
            saved = true;
        return saved ? SaveOutcome::Saved : SaveOutcome::Unchanged;
    });
}

SaveOutcome CRMRepository::stageSetTag(const QUuid &definitionID, const SectionOwner &owner,
                                       bool active, const CommitContext &commit)
{
    const TagDefinitionMO *definitionRow = fetchDefinition(commit.context, definitionID);
    if (!definitionRow)
        throw CRMError::notFound(SyncEntityType::TagDefinition);
    const TagDefinitionRecord definition = definitionRow->makeRecord();
    if (isDeleted(definition)) {
        if (!active)
            return SaveOutcome::Unchanged;
        requireNotDeleted(definition);
    }
    fetchOwner(owner, commit.context);

    const QUuid id = TagAssignmentIdentity::id(definitionID, owner);
    if (auto *assignment =
            commit.context.fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, id)) {
        // No check when nothing changes: an archived tag already on the card stays there.
        if (assignment->isActive() == active)
            return SaveOutcome::Unchanged;
        if (active)
            requireAssignable(definition, owner);
        assignment->setIsActive(active);
        enqueueDefinitionUpdate(*assignment, {u"isActive"_s}, commit);
        return SaveOutcome::Saved;
    }
    if (!active)
        return SaveOutcome::Unchanged;
    requireAssignable(definition, owner);
    auto &assignment = NewRow::insert<TagAssignmentMO>(commit.context);
    assignment.setId(id);
    assignment.setDefinitionID(definitionID);
    assignment.setOwner(owner);
    assignment.setIsActive(true);
    assignment.setNote(std::nullopt);
    assignment.stampNew(commit.now);
    assignment.setIsDemoRecord(false);
    OutboxWriter::enqueue(assignment.makePayload(), MutationOperation::Create,
                          TagFieldNames::assignmentAll(), std::nullopt, 1, commit);
    return SaveOutcome::Saved;
}

SaveOutcome CRMRepository::stageStandardColor(const TagColor &color, const CommitContext &commit)
{
    const QUuid id = StandardColor::definitionID(color);
    QStringList everyCard;
    for (const TagScope scope : TagScope::allCases())
        everyCard.append(scope.rawValue());

    if (TagDefinitionMO *definition = fetchDefinition(commit.context, id)) {
        if (isDeleted(definition->makeRecord()))
            throw CRMError::tagInvalid({u"Diese Farbe ist nicht verfügbar."_s});
        QStringList changed;
        if (definition->isArchived()) {
            definition->setIsArchived(false);
            changed.append(u"isArchived"_s);
        }
        const QStringList stored = TagScope::decode(definition->scopes().value_or(QString()));
        const bool coversEveryCard = std::all_of(
            everyCard.begin(), everyCard.end(),
            [&](const QString &scope) { return stored.contains(scope); });
        if (!coversEveryCard) {
            definition->setScopes(TagScope::canonical(everyCard + stored).join(u','));
            changed.append(u"scopes"_s);
        }
        if (changed.isEmpty())
            return SaveOutcome::Unchanged;
        enqueueDefinitionUpdate(*definition, changed, commit);
        return SaveOutcome::Saved;
    }

    auto &definition = NewRow::insert<TagDefinitionMO>(commit.context);
    definition.setId(id);
    definition.setKind(TagKind(TagKindValue::Marker).rawValue());
    definition.setName(color.germanLabel());
    definition.setColorKey(color.rawValue());
    definition.setIconName(std::nullopt);
    definition.setImportance(std::nullopt);
    definition.setScopes(TagScope::canonical(everyCard).join(u','));
    definition.setIsArchived(false);
    // Palette position from 1; anything else would follow the palette.
    const qsizetype position = StandardColor::palette().indexOf(color);
    definition.setSortIndex(position >= 0 ? position + 1 : StandardColor::palette().size() + 1);
    definition.stampNew(commit.now);
    definition.setIsDemoRecord(false);
    OutboxWriter::enqueue(definition.makePayload(), MutationOperation::Create,
                          TagFieldNames::definitionAll(), std::nullopt, 1, commit);
    return SaveOutcome::Saved;
}

// Helpers

void CRMRepository::requireNotDeleted(const TagDefinitionRecord &definition)
{
    if (isDeleted(definition))
        throw CRMError::tagInvalid({quoted(definition) + u" wurde gelöscht."_s});
}

void CRMRepository::requireAssignable(const TagDefinitionRecord &definition,
                                      const SectionOwner &owner)
{
    requireNotDeleted(definition);
    if (definition.isArchived)
        throw CRMError::tagInvalid(
            {quoted(definition) + u" ist archiviert und kann nicht neu zugeordnet werden."_s});
    if (!definition.scopes().contains(TagScope::forOwner(owner)))
        throw CRMError::tagInvalid({quoted(definition) + u" ist für "_s
                                    + germanLabel(owner.entityType())
                                    + u"-Karten nicht vorgesehen."_s});
}

void CRMRepository::enqueueDefinitionUpdate(TagDefinitionMO &definition,
                                            const QStringList &changed,
                                            const CommitContext &commit)
{
    RowMerge::queueUpdate(definition, changed, commit,
                          [&] { return EntityPayload(definition.makePayload()); });
}

void CRMRepository::enqueueDefinitionUpdate(TagAssignmentMO &assignment,
                                            const QStringList &changed,
                                            const CommitContext &commit)
{
    RowMerge::queueUpdate(assignment, changed, commit,
                          [&] { return EntityPayload(assignment.makePayload()); });
}
