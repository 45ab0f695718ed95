/*
 * Supplies the tag write tests with saved starting data, expected outbox rows and a runner for
 * refused calls. The constructor saves a client, its pet and a visit; a test adds definitions and
 * assignments, calls the repository and compares queued() with rows built by the free functions.
 * Assignment ids are derived from definition and card, so an expected row can be written down
 * without reading the store.
 */
#include "TagWritesFixture.h"

#include "WriteChecks.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "sync/fields/TagFieldNames.h"

using namespace Qt::StringLiterals;

// Gives failure messages a readable row in the form: entity, operation, id, then the fields in
// brackets separated by commas.
void PrintTo(const TagWritesQueued &queued, std::ostream *out)
{
    *out << enumRawValue(queued.entity).toStdString() << ' '
         << enumRawValue(queued.operation).toStdString() << ' '
         << queued.id.toString(QUuid::WithoutBraces).toStdString() << " ["
         << queued.fields.join(u',').toStdString() << ']';
}

TagWritesQueued definitionCreate(const QUuid &id)
{
    // A create lists every field of the definition, an update just the changed ones.
    return {SyncEntityType::TagDefinition, MutationOperation::Create, id,
            TagFieldNames::definitionAll()};
}

TagWritesQueued definitionUpdate(const QUuid &id, const QStringList &fields)
{
    // The lists are compared in order, so `fields` must be given in the order in which the
    // repository queues them.
    return {SyncEntityType::TagDefinition, MutationOperation::Update, id, fields};
}

TagWritesQueued assignmentCreate(const QUuid &definitionID, const SectionOwner &owner)
{
    return {SyncEntityType::TagAssignment, MutationOperation::Create,
            TagAssignmentIdentity::id(definitionID, owner), TagFieldNames::assignmentAll()};
}

TagWritesQueued switched(const QUuid &definitionID, const SectionOwner &owner)
{
    return {SyncEntityType::TagAssignment, MutationOperation::Update,
            TagAssignmentIdentity::id(definitionID, owner), {u"isActive"_s}};
}

Refusal tagRefusal(const char *label, const QString &entity,
                   std::function<void(CRMRepository &)> run, const QString &message)
{
    // The text shown to the user is the message plus a fixed sentence, so "Bitte einen Namen
    // eingeben." is expected with " Es wurde nichts gespeichert." after it.
    return {label, entity, std::move(run), CRMError::tagInvalid({message}),
            message + u" Es wurde nichts gespeichert."_s};
}

void expectRefusals(RepositoryStore &store, const QList<Refusal> &rows)
{
    // The rows share one store and run in order, so each one starts from what the previous refusal
    // left.
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.label);
        expectRefused(store, row.entity, [&] { row.run(store.repository); }, row.error, row.text);
    }
}

// The store is declared before the other members and therefore exists when context() is first used
// here. The ids are already set before the save, which is why the cards can be built in the
// initialiser list.
TagWrites::TagWrites()
    : anna(addClient(context(), u"Anna"_s))
    , bello(addPet(anna, u"Bello"_s))
    , visit(addVisit(bello))
    , client(SectionOwner::client(*anna->id()))
    , pet(SectionOwner::pet(*bello->id()))
    , visitCard(SectionOwner::visit(*visit->id()))
{
    context().save();
}

TagDefinitionMO *TagWrites::define(const QString &kind, const QString &name,
                                   const QString &scopes, bool archived)
{
    TagDefinitionMO *definition = addTagDefinition(context(), kind);
    definition->setName(name);
    definition->setScopes(scopes);
    definition->setIsArchived(archived);
    // Changes made to the returned object afterwards, such as a sort index, need another save by
    // the test.
    context().save();
    return definition;
}

TagDefinitionMO *TagWrites::standardColor(TagColorValue color, const QString &scopes,
                                          bool archived)
{
    TagDefinitionMO *definition = addTagDefinition(context(), u"marker"_s);
    // Replaces the id before the first save, so the row is stored under the fixed id of its
    // colour.
    definition->setId(StandardColor::definitionID(color));
    definition->setName(TagColor(color).germanLabel());
    definition->setColorKey(TagColor(color).rawValue());
    definition->setScopes(scopes);
    definition->setIsArchived(archived);
    context().save();
    return definition;
}

TagAssignmentMO *TagWrites::assign(TagDefinitionMO *definition, const SectionOwner &owner)
{
    TagAssignmentMO *assignment = addTagAssignment(definition, owner);
    context().save();
    return assignment;
}

std::optional<TagAssignmentRecord> TagWrites::assignment(const QUuid &definitionID,
                                                         const SectionOwner &owner)
{
    const auto *row = context().fetchObject<TagAssignmentMO>(
        TagAssignmentMO::entityName, TagAssignmentIdentity::id(definitionID, owner));
    // An assignment that is switched off still gives a record, with isActive false; an empty
    // result means there is no such row.
    return row ? std::optional(row->makeRecord()) : std::nullopt;
}

QList<TagWritesQueued> TagWrites::queued(qsizetype from)
{
    QList<TagWritesQueued> result;
    // A `from` equal to the number of rows gives an empty list, which means nothing was queued
    // since.
    for (const SavedMutation &mutation : savedMutations(context()).mid(from))
        result.append({mutation.payload.entityType(), mutation.operation,
                       mutation.payload.entityID(), mutation.changedFields});
    return result;
}

QStringList TagWrites::names(const QList<AppliedTag> &tags)
{
    QStringList result;
    for (const AppliedTag &tag : tags)
        result.append(tag.definition.name);
    return result;
}

QStringList TagWrites::names(const QList<TagDefinitionRecord> &definitions)
{
    QStringList result;
    for (const TagDefinitionRecord &definition : definitions)
        result.append(definition.name);
    return result;
}
