// The organisation reset: every group, flag and colour marker off every card, every group,
// flag and old colour marker deleted; the standard colours stay for the next colour.

#include "repositories/CRMRepository.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QSet<QUuid> resetStandardColorIDs()
{
    QSet<QUuid> ids;
    for (const TagColor &color : StandardColor::palette())
        ids.insert(StandardColor::definitionID(color));
    return ids;
}

/** Definitions of an unknown kind are another version's business and stay as they are. */
bool resetTouches(const TagDefinitionRecord &definition)
{
    return definition.kind.isRecognized() && !definition.isDeleted();
}

/** Adds the definition to the count of its kind; standard colours count as none. */
void resetCount(OrganisationResetPreview &counts, const TagDefinitionRecord &definition,
                const QSet<QUuid> &standardColors)
{
    switch (*definition.kind.known()) {
    case TagKindValue::Group:
        ++counts.groups;
        break;
    case TagKindValue::Flag:
        ++counts.flags;
        break;
    case TagKindValue::Marker:
        if (!standardColors.contains(definition.id))
            ++counts.legacyColors;
        break;
    }
}

QList<TagAssignmentMO *> resetActiveAssignments(StoreContext &context, const QSet<QUuid> &of)
{
    QList<TagAssignmentMO *> rows = context.fetch<TagAssignmentMO>(
        FetchRequest(TagAssignmentMO::entityName, Condition::equals(u"isActive"_s, true)));
    rows.removeIf([&](const TagAssignmentMO *row) {
        const std::optional<QUuid> definitionID = row->definitionID();
        return !definitionID || !of.contains(*definitionID);
    });
    return rows;
}

} // namespace

OrganisationResetPreview CRMRepository::organisationResetPreview() const
{
    StoreContext &context = m_persistence.context();
    const QSet<QUuid> standardColors = resetStandardColorIDs();
    OrganisationResetPreview preview;
    QSet<QUuid> touched;
    for (const TagDefinitionRecord &definition : readTagDefinitions(context, true, false)) {
        if (!resetTouches(definition))
            continue;
        resetCount(preview, definition, standardColors);
        touched.insert(definition.id);
    }
    // Tags on cards in the trash count too: the sheet tells what the store holds.
    preview.activeAssignments = resetActiveAssignments(context, touched).size();
    return preview;
}

OrganisationResetPreview CRMRepository::resetOrganisation(const OrganisationDeletionGate &gate)
{
    requireDeletionAllowed(gate);
    if (organisationResetPreview().isEmpty())
        return {};
    // The commit reads the store again, so that a stale preview does not decide what goes.
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        const QSet<QUuid> standardColors = resetStandardColorIDs();
        QList<std::pair<TagDefinitionMO *, TagDefinitionRecord>> definitions;
        QSet<QUuid> touched;
        for (TagDefinitionMO *row :
             commit.context.fetch<TagDefinitionMO>(FetchRequest(TagDefinitionMO::entityName))) {
            TagDefinitionRecord record = row->makeRecord();
            if (!resetTouches(record))
                continue;
            touched.insert(record.id);
            definitions.append({row, std::move(record)});
        }
        std::sort(definitions.begin(), definitions.end(), [](const auto &a, const auto &b) {
            return TagDefinitionOrder::before(a.second, b.second);
        });

        const DeletionIndex hidden = TrashStore::index(commit.context);
        OrganisationResetPreview done;
        done.activeAssignments =
            stageTagsOff(resetActiveAssignments(commit.context, touched), hidden, commit);
        for (auto &[row, record] : definitions) {
            if (standardColors.contains(record.id))
                continue;
            stageDeletion(*row, hidden, commit);
            resetCount(done, record, standardColors);
        }
        return done;
    });
}
