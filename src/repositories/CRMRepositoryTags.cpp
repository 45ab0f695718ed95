/*
 * Reads and writes the coloured markers, flags and groups that can be put on a client, pet or
 * visit card. Definitions describe a tag, and assignments tie one definition to one card. The
 * public writes open a commit and call the stage functions inside it, so that one user action can
 * change several rows and still report one outcome. A staged write changes the row first and then
 * queues the matching outbox entry, whose payload is built from that row. The reads take the same
 * definition list through one shared function, which also serves lookups made inside a running
 * commit.
 */
#include "repositories/CRMRepository.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/tags/TagDefinitionDraft.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "domain/tags/TagIcon.h"
#include "domain/values/TextInput.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/KeptTagIndex.h"
#include "repositories/RowMerge.h"
#include "sync/fields/TagFieldNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives no ID for a missing pet, for a pet without a client and for a client without an ID alike,
// so callers need just one check.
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

/** The stored scope texts with the wanted ones added; none when they are all there. */
std::optional<QString> scopesWidenedTo(const TagDefinitionMO &definition, const QStringList &wanted)
{
    // A definition without scope text is read as an empty string, so it covers only an empty
    // wanted list. With A and B stored and B and C wanted, C is not covered, and B, C, A, B goes
    // to canonical, whose result is the new text. Stored scopes are added to and not replaced, so
    // the tag keeps the card kinds it already had.
    const QStringList stored = TagScope::decode(definition.scopes().value_or(QString()));
    const bool covered = std::all_of(wanted.begin(), wanted.end(),
                                     [&](const QString &scope) { return stored.contains(scope); });
    if (covered)
        return std::nullopt;
    return TagScope::canonical(wanted + stored).join(u',');
}

/**
 * Makes a definition that is about to be given to a card usable there again: active, and
 * scoped to `wanted`. Lists what it changed.
 */
QStringList reviveForCards(TagDefinitionMO &definition, const QStringList &wanted)
{
    // Holds the sync field names of what really changed. An empty list tells the caller to queue
    // nothing, so a definition that is already usable causes no outbox entry.
    QStringList changed;
    if (definition.isArchived()) {
        definition.setIsArchived(false);
        changed.append(u"isArchived"_s);
    }
    if (const std::optional<QString> widened = scopesWidenedTo(definition, wanted)) {
        definition.setScopes(*widened);
        changed.append(u"scopes"_s);
    }
    return changed;
}

} // namespace

bool CRMRepository::definitionOrder(const TagDefinitionRecord &a, const TagDefinitionRecord &b)
{
    return TagDefinitionOrder::before(a, b);
}

QList<TagDefinitionRecord> CRMRepository::tagDefinitions(bool includeArchived,
                                                         bool includeDeleted) const
{
    return readTagDefinitions(m_persistence.context(), includeArchived, includeDeleted);
}

// Fetches every definition row and filters in memory, because deletion is asked of the finished
// record. The two switches are independent: a definition that is both archived and deleted appears
// only if both are set. The context is a parameter so that code inside a commit reads through that
// commit's own context.
QList<TagDefinitionRecord> CRMRepository::readTagDefinitions(StoreContext &context,
                                                             bool includeArchived,
                                                             bool includeDeleted)
{
    QList<TagDefinitionRecord> kept;
    for (const TagDefinitionMO *row :
         context.fetch<TagDefinitionMO>(FetchRequest(TagDefinitionMO::entityName))) {
        TagDefinitionRecord record = row->makeRecord();
        if ((includeArchived || !record.isArchived) && (includeDeleted || !record.isDeleted()))
            kept.append(std::move(record));
    }
    return TagDefinitionOrder::sorted(std::move(kept));
}

std::optional<TagDefinitionRecord> CRMRepository::tagDefinition(const QUuid &id) const
{
    const TagDefinitionMO *row = fetchDefinition(m_persistence.context(), id);
    return row ? std::optional(row->makeRecord()) : std::nullopt;
}

std::optional<TagDefinitionRecord> CRMRepository::existingDefinition(const QString &name,
                                                                     const TagKind &kind) const
{
    return findExistingDefinition(name, kind, m_persistence.context());
}

std::optional<TagDefinitionRecord>
CRMRepository::findExistingDefinition(const QString &name, const TagKind &kind,
                                      StoreContext &context)
{
    // Both names go through matchingKey, so the comparison is between keys and not between the
    // texts as typed. A name whose key is empty matches nothing, which keeps it from being paired
    // with some other definition that also has an empty key.
    const QString key = TagDefinitionDraft::matchingKey(name);
    if (key.isEmpty())
        return std::nullopt;
    // The first in definition order, so that every device and every caller picks the same one.
    for (const TagDefinitionRecord &definition : readTagDefinitions(context, true, false)) {
        // The kind must match too, so a flag and a group may share a name. Archived definitions
        // are searched as well, which lets quickCreateTag bring one back in place of making a
        // second with the same name; deleted ones are left out.
        if (definition.kind == kind && TagDefinitionDraft::matchingKey(definition.name) == key)
            return definition;
    }
    return std::nullopt;
}

TagIndex CRMRepository::tagIndex() const
{
    // The definitions are passed as a function and not as a finished list, so the index reads them
    // at the time it asks. Archived ones are included because a tag that was archived later can
    // still be on a card.
    StoreContext &context = m_persistence.context();
    const auto definitions = [&] { return readTagDefinitions(context, true, false); };
    if (!storeIsClean()) {
        // What a commit has not saved yet is read whole and kept nowhere.
        KeptTagIndex once;
        return once.current(context, deletionIndex(), definitions);
    }
    return m_keptTagIndex->current(context, deletionIndex(), definitions);
}

CardTags CRMRepository::cardTags(const SectionOwner &owner) const
{
    // Gathers the cards above the owner and leaves the choice of inherited tags to the index. A
    // client has none above it, a pet has its client, and a visit has its pet followed by its
    // client, nearest first. If a pet or its client cannot be found, the pet simply has no
    // ancestors and the call still succeeds.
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
    // The deletion check comes first, so a hidden card is refused even when the requested state is
    // the one already stored.
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        return stageSetTag(definitionID, owner, active, commit);
    });
}

// Leaves the card with at most the one wanted marker: stages the colour's definition, switches off
// each other active marker, then switches the wanted one on. No colour means that every marker
// goes. If a card carries red and blue and red is chosen, the loop skips red and turns blue off,
// and the last step finds red already on; the outcome is still Saved because of blue.
SaveOutcome CRMRepository::setCardColor(const std::optional<TagColor> &color,
                                        const SectionOwner &owner)
{
    if (color && !StandardColor::palette().contains(*color))
        throw CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s});
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // A card the trash hides gets no colour, just as it gets no tag: it would not show it.
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        // Collects over all steps, since one of them alone may report Unchanged while another
        // wrote something.
        bool saved = false;
        std::optional<QUuid> target;
        // The definition has to be staged before the tag is set. stageSetTag throws for a
        // definition that does not exist, is archived or is not scoped to this card, and
        // stageStandardColor settles these three points.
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
            // Without a wanted colour the target is empty, and a definition ID that is present
            // never equals an empty one, so no marker is spared.
            if (!definitionID || definitionID == target)
                continue;
            // Every marker goes, standard colour or not; groups, flags and unknown kinds stay.
            const TagDefinitionMO *definition = fetchDefinition(commit.context, *definitionID);
            // An assignment may point to a definition that is no longer there. It must be skipped
            // here, because stageSetTag would throw notFound for it and the whole colour change
            // would fail.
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

// Switches one tag on one card on or off within a running commit. The row is kept when a tag is
// taken off: only isActive changes, and setting the tag again flips the same row back. Callers
// must have checked that the card is not in the trash, as this function looks only at the
// definition and the owner.
SaveOutcome CRMRepository::stageSetTag(const QUuid &definitionID, const SectionOwner &owner,
                                       bool active, const CommitContext &commit)
{
    const TagDefinitionRecord definition =
        requireTagDefinition(definitionID, commit.context).makeRecord();
    // Taking a deleted tag off a card is a quiet no-op, while putting it on is refused with a
    // message.
    if (definition.isDeleted()) {
        if (!active)
            return SaveOutcome::Unchanged;
        requireNotDeleted(definition);
    }
    fetchOwner(owner, commit.context);

    // The ID is derived from the definition and the card and not drawn at random, so the same pair
    // leads to the same row each time. That is what lets the fetch below find an earlier
    // assignment, and it prevents a second one for the pair.
    const QUuid id = TagAssignmentIdentity::id(definitionID, owner);
    if (auto *assignment =
            commit.context.fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, id)) {
        // No check when nothing changes: an archived tag already on the card stays there.
        if (assignment->isActive() == active)
            return SaveOutcome::Unchanged;
        // The check applies only when switching on, and it precedes the write. An archived tag, or
        // one no longer scoped to this card, can therefore still be taken off.
        if (active)
            requireAssignable(definition, owner);
        assignment->setIsActive(active);
        enqueueDefinitionUpdate(*assignment, {u"isActive"_s}, commit);
        return SaveOutcome::Saved;
    }
    // Nothing was ever assigned, so there is nothing to switch off, and no inactive row is made
    // for it.
    if (!active)
        return SaveOutcome::Unchanged;
    requireAssignable(definition, owner);
    // Inserted only after the check, so a refused tag leaves no half-filled row. The fields must
    // all be set before makePayload is called below, as the payload is taken from the row and a
    // create sends the full field list.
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

// Makes sure that the definition behind a standard colour exists and can be used on all kinds of
// card. An existing one keeps its name, importance and position; only its archived state and its
// scopes are touched. A deleted one is refused and not brought back.
SaveOutcome CRMRepository::stageStandardColor(const TagColor &color, const CommitContext &commit)
{
    const QUuid id = StandardColor::definitionID(color);
    // A standard colour belongs to no single card kind, so every scope is wanted, not just that of
    // the card being coloured.
    QStringList everyCard;
    for (const TagScope scope : TagScope::allCases())
        everyCard.append(scope.rawValue());

    if (TagDefinitionMO *definition = fetchDefinition(commit.context, id)) {
        if (definition->makeRecord().isDeleted())
            throw CRMError::tagInvalid({u"Diese Farbe ist nicht verfügbar."_s});
        const QStringList changed = reviveForCards(*definition, everyCard);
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
    // The first palette colour has index 0 and gets position 1. A colour outside the palette has
    // index -1 and gets the palette size plus 1, which puts it behind the last palette colour.
    definition.setSortIndex(position >= 0 ? position + 1 : StandardColor::palette().size() + 1);
    definition.stampNew(commit.now);
    definition.setIsDemoRecord(false);
    OutboxWriter::enqueue(definition.makePayload(), MutationOperation::Create,
                          TagFieldNames::definitionAll(), std::nullopt, 1, commit);
    return SaveOutcome::Saved;
}

// Puts a flag or group with the given name on the card, reusing a definition of the same kind and
// name if there is one. Returns the ID of the definition that was used, which is a new one only if
// none matched. The arguments are checked before the commit starts, so a bad name or colour throws
// without touching the store.
QUuid CRMRepository::quickCreateTag(const TagKind &kind, const QString &name,
                                    const std::optional<QString> &iconName,
                                    const std::optional<TagColor> &color,
                                    const SectionOwner &owner)
{
    const bool isFlag = kind == TagKindValue::Flag;
    if (!isFlag && kind != TagKindValue::Group)
        throw CRMError::tagInvalid({u"Nur Flags und Gruppen werden so angelegt."_s});
    // An absent or unlisted icon falls back to the flag symbol and raises no error. The colour
    // check that follows is for groups only; a colour passed for a flag is ignored.
    const QString icon =
        iconName && TagIcon::choices().contains(*iconName) ? *iconName : u"flag"_s;
    if (!isFlag && color && !TagColor::palette().contains(*color))
        throw CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s});
    QString wantedName = TagDefinitionDraft::normalizedName(name);
    // A flag without a name is named after its symbol.
    if (wantedName.isEmpty() && isFlag)
        wantedName = TagIcon::label(icon);
    // Checked after the fallback above, so an unnamed flag is judged by its symbol's label, while
    // an unnamed group is judged by its empty name.
    if (const std::optional<QString> issue = TagDefinitionDraft::nameIssue(wantedName))
        throw CRMError::tagInvalid({*issue});
    const QUuid newID = QUuid::createUuid();

    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        QUuid given = newID;
        // The search runs inside the commit and uses the normalized name. On a match the icon and
        // colour passed in are dropped, as the definition may already be in use on other cards.
        if (const std::optional<TagDefinitionRecord> existing =
                findExistingDefinition(wantedName, kind, commit.context)) {
            // Reused as it is; only what keeps it from this card changes.
            given = existing->id;
            TagDefinitionMO &definition = requireTagDefinition(given, commit.context);
            // Only the scope of this card is asked for. A group archived and scoped to clients,
            // when given to a pet, becomes active and gains the pet scope, and both field names
            // are queued.
            const QStringList changed =
                reviveForCards(definition, {TagScope::forOwner(owner).rawValue()});
            if (!changed.isEmpty())
                enqueueDefinitionUpdate(definition, changed, commit);
        } else {
            // The draft carries what depends on the kind: a flag gets an icon and an importance, a
            // group gets neither but may have a colour. No scopes are set here by hand, and
            // stageSetTag below still checks those of the finished definition against the card.
            TagDefinitionDraft draft(kind);
            draft.name = wantedName;
            draft.iconName = isFlag ? std::optional(icon) : std::nullopt;
            draft.importance = isFlag ? std::optional(TagImportance(TagImportanceValue::Hint))
                                      : std::nullopt;
            if (!isFlag && color)
                draft.color = color;
            auto &definition = NewRow::insert<TagDefinitionMO>(commit.context);
            definition.setId(newID);
            definition.setKind(kind.rawValue());
            apply(draft, definition);
            definition.setIsArchived(false);
            definition.setSortIndex(nextTagSortIndex(kind.rawValue(), commit.context));
            definition.stampNew(commit.now);
            definition.setIsDemoRecord(false);
            OutboxWriter::enqueue(definition.makePayload(), MutationOperation::Create,
                                  TagFieldNames::definitionAll(), std::nullopt, 1, commit);
        }
        // Has to come after both branches, because it fetches the definition by ID and refuses one
        // that is missing, archived or out of scope. Its outcome is not needed: if the tag is
        // already on the card, the ID is returned all the same.
        stageSetTag(given, owner, true, commit);
        return given;
    });
}

// Merges an edited note with the stored one. The baseline is the text the user started from, and
// comparing it with the stored text shows whether the note was changed elsewhere in the meantime.
// A deleted definition refuses the edit; an inactive assignment does not.
SaveOutcome CRMRepository::updateTagNote(const QUuid &assignmentID,
                                         const std::optional<QString> &note,
                                         const std::optional<QString> &baseline)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        auto *assignment =
            commit.context.fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, assignmentID);
        if (!assignment)
            throw CRMError::notFound(SyncEntityType::TagAssignment);
        // A definition that vanished does not keep the note from being edited.
        if (const std::optional<QUuid> definitionID = assignment->definitionID()) {
            if (const TagDefinitionMO *definition = fetchDefinition(commit.context, *definitionID))
                requireNotDeleted(definition->makeRecord());
        }

        // Blank and absent are the same note, so a first note finds the baseline it was typed on.
        const std::optional<QString> stored = assignment->note();
        // EditMerge gathers the conflicts, while RowMerge compares the fields and records which
        // ones changed. Conflicts have to be thrown before queueUpdate, or an edit that is about
        // to be refused would already have been queued.
        EditMerge merge;
        RowMerge fields(merge);
        fields.optionalText(u"note"_s, note.value_or(QString()), baseline.value_or(QString()),
                            stored.value_or(QString()), stored,
                            [assignment](const std::optional<QString> &text) {
                                assignment->setNote(text);
                            });
        merge.throwIfConflicting(SyncEntityType::TagAssignment);
        fields.queueUpdate(*assignment, commit, [assignment] { return assignment->makePayload(); });
        return fields.hasChanges() ? SaveOutcome::Saved : SaveOutcome::Unchanged;
    });
}

// Helpers

TagDefinitionMO &CRMRepository::requireTagDefinition(const QUuid &id, StoreContext &context)
{
    // Returns the live row and not a copy, so what the caller sets on it is part of the running
    // commit. A deleted definition is still returned; callers that mind must check for it.
    TagDefinitionMO *definition = fetchDefinition(context, id);
    if (!definition)
        throw CRMError::notFound(SyncEntityType::TagDefinition);
    return *definition;
}

void CRMRepository::requireNotDeleted(const TagDefinitionRecord &definition)
{
    if (definition.isDeleted())
        throw CRMError::tagInvalid({quoted(definition) + u" wurde gelöscht."_s});
}

void CRMRepository::requireAssignable(const TagDefinitionRecord &definition,
                                      const SectionOwner &owner)
{
    // The order decides which message the user sees when several reasons apply: deletion first,
    // then the archive, then the card kind.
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
    // The payload is built from the row itself, so callers must set the new values before calling
    // this. The names in the changed list must match the fields that were set, as they tell the
    // queue what the update is about.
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
