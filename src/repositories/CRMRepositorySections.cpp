/*
 * Reads, creates and edits the custom sections attached to a client, a pet or a visit. fetchOwner
 * turns a SectionOwner into the SectionParent through which existing sections are listed and new
 * ones attached. Creating and updating each run in one performCommit, which takes in the row and
 * its outbox entry together. Creation refuses an owner in the trash, while the reads do not
 * consult the trash.
 */
#include "repositories/CRMRepository.h"

#include "domain/sections/CustomSectionDraft.h"
#include "domain/sections/CustomSectionFields.h"
#include "domain/sections/PositionOrder.h"
#include "domain/values/DraftValidation.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Throws one validation error carrying all issues found, and returns silently when there are none.
void requireTitle(const CustomSectionDraft &draft)
{
    if (const auto issues = DraftValidation::validate(draft); !issues.isEmpty())
        throw CRMError::validation(issues);
}

} // namespace

std::optional<CustomSectionRecord> CRMRepository::customSection(const QUuid &id) const
{
    const auto *section =
        persistence().context().fetchObject<CustomSectionMO>(CustomSectionMO::entityName, id);
    if (!section)
        return std::nullopt;
    return section->makeRecord();
}

// An owner that does not exist makes fetchOwner throw notFound, whereas an owner without sections
// gives an empty list.
QList<CustomSectionRecord> CRMRepository::customSections(const SectionOwner &owner) const
{
    const SectionParent parent = fetchOwner(owner, persistence().context());
    QList<CustomSectionRecord> records;
    for (const CustomSectionMO *section : parent.sections())
        records.append(section->makeRecord());
    // std::sort promises no order among equals, so PositionOrder::before itself has to separate
    // sections that share a position.
    std::sort(records.begin(), records.end(), PositionOrder::before<CustomSectionRecord>);
    return records;
}

QUuid CRMRepository::createCustomSection(const SectionOwner &owner,
                                         const CustomSectionDraft &draft)
{
    // Checked before the commit starts, so an invalid draft never opens one.
    requireTitle(draft);
    const QUuid id = QUuid::createUuid();
    const CustomSectionFields fields = CustomSectionFields::fromDraft(draft);
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // Needed besides fetchOwner, which looks only for the row and would accept an owner in the
        // trash.
        requireNotDeleted(owner.entityType(), owner.id(), commit.context);
        stageNewCustomSection(id, fields, fetchOwner(owner, commit.context), false, commit);
    });
    return id;
}

SaveOutcome CRMRepository::updateCustomSection(const QUuid &id, const CustomSectionDraft &draft,
                                               const CustomSectionDraft &baseline)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        // A section of a card in the trash may still be edited: no trash check here.
        auto *section =
            commit.context.fetchObject<CustomSectionMO>(CustomSectionMO::entityName, id);
        if (!section)
            throw CRMError::notFound(SyncEntityType::CustomSection);
        // Comes after the fetch, so a missing section is reported as notFound even when the draft
        // is invalid too.
        requireTitle(draft);
        // Taken before any setter runs, so that the merge compares against the stored values and
        // not against those it has just written.
        const CustomSectionRecord current = section->makeRecord();

        EditMerge merge;
        RowMerge fields(merge);
        fields.requiredText(u"title"_s, draft.title, baseline.title, current.title,
                            section->title(),
                            [section](const QString &title) { section->setTitle(title); });
        fields.requiredText(u"text"_s, draft.text, baseline.text, current.text, section->text(),
                            [section](const QString &text) { section->setText(text); });
        merge.throwIfConflicting(SyncEntityType::CustomSection);
        fields.queueUpdate(*section, commit, [section] { return section->makePayload(); });
        return fields.hasChanges() ? SaveOutcome::Saved : SaveOutcome::Unchanged;
    });
}

// Resolves the owner within the given context, so a caller inside a commit must pass the commit's
// own context. Each kind either returns its row or falls through to nullopt, which leaves one
// place to throw notFound.
SectionParent CRMRepository::fetchOwner(const SectionOwner &owner, StoreContext &context)
{
    const auto fetched = [&]() -> std::optional<SectionParent> {
        switch (owner.kind()) {
        case SectionOwner::Kind::Pet:
            if (auto *pet = context.fetchObject<PetMO>(PetMO::entityName, owner.id()))
                return SectionParent(pet);
            break;
        case SectionOwner::Kind::Visit:
            if (auto *visit = context.fetchObject<VisitMO>(VisitMO::entityName, owner.id()))
                return SectionParent(visit);
            break;
        case SectionOwner::Kind::Client:
            if (auto *client = context.fetchObject<ClientMO>(ClientMO::entityName, owner.id()))
                return SectionParent(client);
            break;
        }
        return std::nullopt;
    }();
    if (!fetched)
        throw CRMError::notFound(owner.entityType());
    return *fetched;
}

// Fills a new row, attaches it to its parent and queues the Create. The owner's existence and
// trash state are the caller's business; isDemo is stored as given.
CustomSectionMO &CRMRepository::stageNewCustomSection(const QUuid &id,
                                                      const CustomSectionFields &fields,
                                                      const SectionParent &parent, bool isDemo,
                                                      const CommitContext &commit)
{
    // Read before the new row is attached, so that its own sortIndex plays no part in finding the
    // highest one.
    const QList<CustomSectionMO *> siblings = parent.sections();
    auto &section = NewRow::insert<CustomSectionMO>(commit.context);
    section.setId(id);
    section.setTitle(fields.title);
    section.setText(fields.text);
    // Positions start at 1, and a new section goes after the highest one in use. Siblings at 1, 2
    // and 5 give 6; the gap at 3 and 4 is not filled.
    qint64 sortIndex = 1;
    if (!siblings.isEmpty()) {
        const auto last = std::max_element(
            siblings.begin(), siblings.end(),
            [](const CustomSectionMO *a, const CustomSectionMO *b) {
                return a->sortIndex() < b->sortIndex();
            });
        // At the very top the new section shares the position instead of overflowing.
        const qint64 highest = (*last)->sortIndex();
        sortIndex = highest < std::numeric_limits<qint64>::max() ? highest + 1 : highest;
    }
    section.setSortIndex(sortIndex);
    section.stampNew(commit.now);
    section.setIsDemoRecord(isDemo);
    // Has to precede makePayload below, so that the payload is made from a row that already has
    // its parent.
    parent.attach(section);
    OutboxWriter::enqueue(section.makePayload(), MutationOperation::Create,
                          CustomSectionFields::allFieldNames(), std::nullopt, 1, commit);
    return section;
}
