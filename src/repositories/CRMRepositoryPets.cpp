/*
 * Creates pets and edits their rows, each inside one performCommit, so that the row and its outbox
 * entry belong to the same commit. A new pet is validated, tied to an existing owner and queued as
 * a Create. An edit is merged field by field from the draft, the caller's baseline and the stored
 * row, and is queued only if something changed. Both check the trash before fetching and throw
 * notFound for a missing row.
 */
#include "repositories/CRMRepository.h"

#include "domain/pets/PetFields.h"
#include "domain/values/DraftValidation.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

using namespace Qt::StringLiterals;

QUuid CRMRepository::createPet(const PetDraft &draft)
{
    const QList<ValidationIssue> issues = DraftValidation::validate(draft, true);
    if (!issues.isEmpty())
        throw CRMError::validation(issues);
    const QUuid id = QUuid::createUuid();
    // Must stay below the validation: reading an empty optional is undefined, so this line relies
    // on a draft without an owner being rejected there.
    const QUuid ownerID = *draft.ownerID;
    const PetFields fields = PetFields::fromDraft(draft);

    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireNotDeleted(SyncEntityType::Client, ownerID, commit.context);
        auto *owner = commit.context.fetchObject<ClientMO>(ClientMO::entityName, ownerID);
        if (!owner)
            throw CRMError::notFound(SyncEntityType::Client);
        stageNewPet(id, fields, *owner, commit);
    });
    return id;
}

PetMO &CRMRepository::stageNewPet(const QUuid &id, const PetFields &fields, ClientMO &owner,
                                  const CommitContext &commit)
{
    auto &pet = NewRow::insert<PetMO>(commit.context);
    pet.setId(id);
    pet.setName(fields.name);
    pet.setSpecies(fields.species.rawValue());
    pet.setBreed(fields.breed);
    pet.setSex(fields.sex.rawValue());
    pet.setNote(fields.note);
    pet.stampNew(commit.now);
    pet.setIsDemoRecord(false);
    // The owner link, like the setters above, has to come before makePayload, which reads the row
    // as it stands at that moment.
    pet.setClient(&owner);
    OutboxWriter::enqueue(pet.makePayload(), MutationOperation::Create, PetFields::allFieldNames(),
                          std::nullopt, 1, commit);
    return pet;
}

SaveOutcome CRMRepository::updatePet(const QUuid &id, const PetDraft &draft, const PetDraft &baseline)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireNotDeleted(SyncEntityType::Pet, id, commit.context);
        auto *pet = commit.context.fetchObject<PetMO>(PetMO::entityName, id);
        if (!pet)
            throw CRMError::notFound(SyncEntityType::Pet);
        // The owner is fixed at creation: the draft's ownerID takes no part in the merge.
        const PetDraft current = PetDraft::fromRecord(pet->makeRecord());
        EditMerge merge;
        RowMerge row(merge);
        // Text fields also hand over the row's own text beside the record's value; species and sex
        // pass draft and current again in those places.
        row.optionalText(u"name"_s, draft.name, baseline.name, current.name, pet->name(),
                         [&](const std::optional<QString> &name) { pet->setName(name); });
        row.field(u"species"_s, draft.species, baseline.species, current.species, draft.species,
                  current.species, [&](const PetSpecies &species) { pet->setSpecies(species.rawValue()); });
        row.optionalText(u"breed"_s, draft.breed, baseline.breed, current.breed, pet->breed(),
                         [&](const std::optional<QString> &breed) { pet->setBreed(breed); });
        row.field(u"sex"_s, draft.sex, baseline.sex, current.sex, draft.sex, current.sex,
                  [&](const PetSex &sex) { pet->setSex(sex.rawValue()); });
        row.optionalText(u"note"_s, draft.note, baseline.note, current.note, pet->note(),
                         [&](const std::optional<QString> &note) { pet->setNote(note); });
        // Placed after all five fields so that one exception can cover every conflict, and before
        // queueUpdate so that a conflicting edit queues nothing.
        merge.throwIfConflicting(SyncEntityType::Pet);
        if (!row.hasChanges())
            return SaveOutcome::Unchanged;
        row.queueUpdate(*pet, commit, [&] { return EntityPayload(pet->makePayload()); });
        return SaveOutcome::Saved;
    });
}
