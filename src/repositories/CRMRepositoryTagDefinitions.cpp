// Writing tag definitions: edit, archive, order and delete, and the steps quick tagging and
// the organisation reset share with them.

#include "repositories/CRMRepository.h"

#include "base/text/UuidText.h"
#include "domain/tags/StandardColor.h"
#include "domain/tags/TagDefinitionDraft.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

/** The stored form of a definition's scopes: known ones first, then the unknown texts. */
QString definitionScopesText(const QSet<TagScope> &scopes, const QStringList &unknownScopes)
{
    QStringList texts;
    // A QSet has no fixed iteration order, so the texts go through TagScope::canonical before they
    // are joined. The merge in updateTagDefinition compares this text with the stored one, and a
    // changing order would look like an edit.
    for (const TagScope scope : scopes)
        texts.append(scope.rawValue());
    return TagScope::canonical(texts + unknownScopes).join(u',');
}

// An unset colour stays nullopt, which is how a cleared colour reaches the row. The overload below
// does the same for importance, and both updateTagDefinition and apply() write through them.
std::optional<QString> tagValueText(const std::optional<TagColor> &color)
{
    return color ? std::optional(color->rawValue()) : std::nullopt;
}

std::optional<QString> tagValueText(const std::optional<TagImportance> &importance)
{
    return importance ? std::optional(importance->rawValue()) : std::nullopt;
}

/** A definition row with its record, for sorting a kind. */
using DefinitionSibling = std::pair<TagDefinitionMO *, TagDefinitionRecord>;

/** The rows of the definition's kind text that are not deleted, in definition order. */
QList<DefinitionSibling> definitionSiblings(const TagDefinitionMO &definition,
                                            StoreContext &context)
{
    // Fetches all definitions and filters them in memory. The pairs keep the row next to its
    // record: the record serves for sorting and the archived check, the row for writing the new
    // index.
    QList<DefinitionSibling> siblings;
    for (TagDefinitionMO *row :
         context.fetch<TagDefinitionMO>(FetchRequest(TagDefinitionMO::entityName))) {
        if (row->kind() != definition.kind())
            continue;
        // A row that cannot be read keeps its place out of the numbering.
        try {
            TagDefinitionRecord record = row->makeRecord();
            // Deleted definitions are left out, so they neither take a position nor get
            // renumbered.
            if (!record.isDeleted())
                siblings.append({row, std::move(record)});
        } catch (const CRMError &) {
        }
    }
    std::sort(siblings.begin(), siblings.end(),
              [](const DefinitionSibling &a, const DefinitionSibling &b) {
                  return TagDefinitionOrder::before(a.second, b.second);
              });
    return siblings;
}

/** Whether the trash hides the client, pet or visit the tag is on; other owners never. */
bool tagOwnerHidden(const TagAssignmentMO &assignment, const DeletionIndex &hidden)
{
    const std::optional<QUuid> id = assignment.ownerID();
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(assignment.ownerType().value_or(QString()));
    // A missing owner id or a type text this version does not know counts as not hidden, so
    // stageTagsOff switches such a tag off.
    if (!id || !type)
        return false;
    switch (*type) {
    case SyncEntityType::Client:
        return hidden.clientIDs.contains(*id);
    case SyncEntityType::Pet:
        return hidden.petIDs.contains(*id);
    case SyncEntityType::Visit:
        return hidden.visitIDs.contains(*id);
    default:
        return false;
    }
}

} // namespace

// Merges an edit into the stored definition field by field, comparing draft, baseline and stored
// state. The input is checked before the commit opens, while the deletion check needs the row and
// therefore runs inside it.
SaveOutcome CRMRepository::updateTagDefinition(const QUuid &id, const TagDefinitionDraft &draft,
                                               const TagDefinitionDraft &baseline)
{
    if (const QStringList issues = draft.issues(); !issues.isEmpty())
        throw CRMError::tagInvalid(issues);
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        TagDefinitionMO &definition = requireTagDefinition(id, commit.context);
        const TagDefinitionRecord record = definition.makeRecord();
        requireNotDeleted(record);
        const TagDefinitionDraft current(record);

        EditMerge merge;
        RowMerge fields(merge);
        // The merge gets the names as the drafts hold them, but the normalized form is what is
        // stored. A row without a name is compared as an empty text.
        fields.field(u"name"_s, draft.name, baseline.name, current.name,
                     TagDefinitionDraft::normalizedName(draft.name),
                     definition.name().value_or(QString()),
                     [&](const QString &name) { definition.setName(name); });
        fields.field(u"colorKey"_s, draft.color, baseline.color, current.color,
                     tagValueText(draft.color), definition.colorKey(),
                     [&](const std::optional<QString> &key) { definition.setColorKey(key); });
        fields.field(u"iconName"_s, draft.iconName, baseline.iconName, current.iconName,
                     draft.iconName, definition.iconName(),
                     [&](const std::optional<QString> &icon) { definition.setIconName(icon); });
        fields.field(u"importance"_s, draft.importance, baseline.importance, current.importance,
                     tagValueText(draft.importance), definition.importance(),
                     [&](const std::optional<QString> &text) { definition.setImportance(text); });
        // Scopes another device added that this version does not know are those stored now.
        fields.field(u"scopes"_s, draft.scopes, baseline.scopes, current.scopes,
                     definitionScopesText(draft.scopes, current.unknownScopes),
                     definition.scopes().value_or(QString()),
                     [&](const QString &scopes) { definition.setScopes(scopes); });
        // Stands before queueUpdate, so a conflicting edit is refused before an update is queued.
        merge.throwIfConflicting(SyncEntityType::TagDefinition);
        fields.queueUpdate(definition, commit, [&] { return definition.makePayload(); });
        return fields.hasChanges() ? SaveOutcome::Saved : SaveOutcome::Unchanged;
    });
}

SaveOutcome CRMRepository::setTagDefinitionArchived(const QUuid &id, bool archived)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        TagDefinitionMO &definition = requireTagDefinition(id, commit.context);
        requireNotDeleted(definition.makeRecord());
        // Asking for the state the row already has queues nothing.
        if (definition.isArchived() == archived)
            return SaveOutcome::Unchanged;
        definition.setIsArchived(archived);
        enqueueDefinitionUpdate(definition, {u"isArchived"_s}, commit);
        return SaveOutcome::Saved;
    });
}

// Moves a definition one visible place within its kind by swapping it with its neighbour, then
// renumbers the whole list. Returns Unchanged at either end of the list.
SaveOutcome CRMRepository::moveTagDefinition(const QUuid &id, TagMoveDirection direction,
                                             bool includeArchived)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        TagDefinitionMO &definition = requireTagDefinition(id, commit.context);
        requireNotDeleted(definition.makeRecord());
        QList<DefinitionSibling> siblings = definitionSiblings(definition, commit.context);
        // Compares row addresses, which works because the list holds the context's own row objects
        // and not copies.
        const auto moved = std::find_if(siblings.begin(), siblings.end(),
                                        [&](const DefinitionSibling &s) { return s.first == &definition; });
        if (moved == siblings.end())
            return SaveOutcome::Unchanged;

        // The neighbour the list shows: with archived rows hidden the move passes over them, so
        // that every move changes what the user sees.
        const qsizetype step = direction == TagMoveDirection::Up ? -1 : 1;
        qsizetype target = (moved - siblings.begin()) + step;
        // In the list A, B (archived), C, moving C up starts at index 1, skips B and ends at 0.
        // With includeArchived the loop does not run and the target stays at 1.
        while (target >= 0 && target < siblings.size() && !includeArchived
               && siblings[target].second.isArchived)
            target += step;
        // The search ran off the list, so there is no visible neighbour on that side.
        if (target < 0 || target >= siblings.size())
            return SaveOutcome::Unchanged;
        // A swap and not a shift: archived rows that were passed over keep their places. The
        // example above becomes C, B, A.
        std::swap(*moved, siblings[target]);

        // Positions from 1 in list order; rows already in place are not written.
        for (qsizetype position = 0; position < siblings.size(); ++position) {
            TagDefinitionMO &row = *siblings[position].first;
            // Renumbering also closes gaps and duplicates. If A, B, C have the indexes 1, 1, 5 and
            // C moves up, the order is A, C, B: A keeps 1, C gets 2 and B gets 3, so two updates
            // are queued.
            if (row.sortIndex() == position + 1)
                continue;
            row.setSortIndex(position + 1);
            enqueueDefinitionUpdate(row, {u"sortIndex"_s}, commit);
        }
        return SaveOutcome::Saved;
    });
}

// The gate and the built-in colours are checked before a commit is opened. The row itself stays in
// the store; stageDeletion only changes its fields and switches its tags off.
SaveOutcome CRMRepository::deleteTagDefinition(const QUuid &id,
                                               const OrganisationDeletionGate &gate)
{
    requireDeletionAllowed(gate);
    // Built-in colours are recognised by their id, so renaming one does not make it deletable.
    if (StandardColor::color(id))
        throw CRMError::tagInvalid({u"Die eingebauten Farben können nicht gelöscht werden."_s});
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        TagDefinitionMO &definition = requireTagDefinition(id, commit.context);
        // False means the definition was already deleted, which is reported as Unchanged and not
        // as an error.
        const bool changed =
            stageDeletion(definition, TrashStore::index(commit.context), commit);
        return changed ? SaveOutcome::Saved : SaveOutcome::Unchanged;
    });
}

// Shared steps

void CRMRepository::apply(const TagDefinitionDraft &draft, TagDefinitionMO &definition)
{
    // Only fills the row from the draft; nothing is queued here, so the caller has to do that. A
    // flag gets defaults for a missing icon and importance, while other kinds keep them empty.
    const bool isFlag = draft.kind == TagKindValue::Flag;
    definition.setName(TagDefinitionDraft::normalizedName(draft.name));
    definition.setColorKey(tagValueText(draft.color));
    // The condition reads as "an icon is given, or this is no flag". Only a flag without an icon
    // falls through to the default, and the importance below follows the same pattern.
    definition.setIconName(draft.iconName || !isFlag ? draft.iconName : u"flag"_s);
    definition.setImportance(draft.importance || !isFlag ? tagValueText(draft.importance)
                                                          : std::optional(u"hint"_s));
    // Here the unknown scopes come from the draft, as no stored state is merged in.
    definition.setScopes(definitionScopesText(draft.scopes, draft.unknownScopes));
}

// Gives the position after the last one of a kind. Archived and deleted rows count too, so a new
// definition does not share an index with them: 1, 2 and 5 give 6, and a kind without rows gives
// 1.
qint64 CRMRepository::nextTagSortIndex(const QString &kind, StoreContext &context)
{
    qint64 highest = 0;
    for (const TagDefinitionMO *row :
         context.fetch<TagDefinitionMO>(FetchRequest(TagDefinitionMO::entityName))) {
        if (row->kind() == kind)
            highest = std::max(highest, row->sortIndex());
    }
    return highest + 1;
}

// The gate supplies the reason as text, and no text means the deletion may go ahead. stageDeletion
// does not ask the gate itself, so callers do this first.
void CRMRepository::requireDeletionAllowed(const OrganisationDeletionGate &gate)
{
    if (const std::optional<QString> refusal = gate.refusal())
        throw CRMError::tagInvalid({*refusal});
}

// Switches the definition's tags off, then archives it and empties its scopes; no separate deleted
// flag is set. The caller passes the trash index in, so one index can serve several deletions in
// the same commit.
bool CRMRepository::stageDeletion(TagDefinitionMO &definition, const DeletionIndex &hidden,
                                  const CommitContext &commit)
{
    const TagDefinitionRecord record = definition.makeRecord();
    if (record.isDeleted())
        return false;

    // Only active assignments of this definition are fetched; those already off need no update.
    stageTagsOff(commit.context.fetch<TagAssignmentMO>(FetchRequest(
                     TagAssignmentMO::entityName, Condition::equals(u"definitionID"_s, record.id)
                                                      && Condition::equals(u"isActive"_s, true))),
                 hidden, commit);

    // Lists just the fields that really change. A definition archived earlier queues only its
    // scopes.
    QStringList changed;
    if (!definition.isArchived()) {
        definition.setIsArchived(true);
        changed.append(u"isArchived"_s);
    }
    if (!definition.scopes().value_or(QString()).isEmpty()) {
        definition.setScopes(QString());
        changed.append(u"scopes"_s);
    }
    enqueueDefinitionUpdate(definition, changed, commit);
    return true;
}

// Takes the list by value because it sorts it. Returns how many tags were switched off, without
// those skipped for a hidden owner.
qint64 CRMRepository::stageTagsOff(QList<TagAssignmentMO *> assignments,
                                   const DeletionIndex &hidden, const CommitContext &commit)
{
    // By id text, so that every device queues the same changes in the same order.
    std::sort(assignments.begin(), assignments.end(),
              [](const TagAssignmentMO *a, const TagAssignmentMO *b) {
                  // Rows without an id sort before those with one, and two without an id count as
                  // equal, which keeps the comparison consistent as std::sort requires.
                  const std::optional<QUuid> aID = a->id();
                  const std::optional<QUuid> bID = b->id();
                  return bID && (!aID || uuidTextLess(*aID, *bID));
              });
    qint64 switchedOff = 0;
    for (TagAssignmentMO *assignment : assignments) {
        // A card in the trash keeps its tags, so that restoring it brings them back as they were.
        if (tagOwnerHidden(*assignment, hidden))
            continue;
        // The assignment stays as an inactive row, so the change travels as an ordinary field
        // update.
        assignment->setIsActive(false);
        enqueueDefinitionUpdate(*assignment, {u"isActive"_s}, commit);
        ++switchedOff;
    }
    return switchedOff;
}
