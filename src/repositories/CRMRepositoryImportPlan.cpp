/*
 * Supplies the inputs for planning an import and writes a finished plan to the store. The inputs
 * are a baseline of known records, sections, clients and pets, plus the stored answers to
 * disputes. Applying reads the same baseline again and goes on only if its fingerprint equals the
 * one in the plan. Checks that merely read run before the commit; inside it, clients are staged
 * before pets and pets before visits, because each step looks up the rows of the one before. One
 * trash index serves the baseline, the visibility check and the sections.
 */
#include "repositories/CRMRepository.h"

#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "domain/importplan/ImportApplyResult.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/importplan/ImportPlanInputs.h"
#include "domain/pets/PetFields.h"
#include "domain/sections/CustomSectionFields.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/ReadTransaction.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/ImportPayloadFields.h"
#include "repositories/RowMerge.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/**
 * A species nobody stored, or stored empty, is one nobody decided: "unknown". The baseline and
 * the apply's check of a species update read it alike, so that an update planned for such a
 * pet can pass.
 */
PetSpecies importPlanSpecies(const std::optional<QString> &stored)
{
    if (!stored || stored->isEmpty())
        return PetSpeciesValue::Unknown;
    return PetSpecies::fromRawValue(*stored);
}

// Fills the baseline's records by source key and collects the pets they link to. It has to run
// before readImportPets(), which uses that set to choose whose species to record.
void readImportKnownRecords(StoreContext &context, ImportBaseline &baseline,
                            QSet<QUuid> &linkedPets)
{
    RowScan scan =
        context.scan(ImportSourceRecordMO::entityName, ImportSourceRecordMO::scanColumns());
    while (scan.next()) {
        ImportSourceRecordSnapshot record = ImportSourceRecordMO::makeSnapshot(scan);
        // The link is noted for each row, even one whose record is replaced by a later row with
        // the same key.
        if (record.petID)
            linkedPets.insert(*record.petID);
        // Copied out first because the KnownRecord below moves record.sourceKey away, and the
        // order in which function arguments are evaluated is not fixed.
        const QString key = record.sourceKey;
        // A later row with the same key replaces the earlier one.
        baseline.records.insert(
            key, ImportBaseline::KnownRecord{record.id, std::move(record.sourceKey),
                                             std::move(record.contentHash), record.resolution,
                                             std::move(record.deferReason), record.clientID,
                                             record.petID, record.visitID,
                                             scan.text(ImportSourceRecordMO::PendingChangeHash),
                                             std::move(record.interpretation)});
    }
}

/** The visible clients that are not demo records, with their phone numbers in contact order. */
QList<ImportBaseline::CRMClient> readImportClients(StoreContext &context,
                                                   const DeletionIndex &hidden,
                                                   QHash<qint64, QUuid> &clientIDsByRow)
{
    // The enumerators are positions in the column list passed to scan() below, so the two must
    // change together. The same holds for the other column enums here.
    enum ClientColumn { ClientID, DisplayName, IsDemo };
    QList<std::pair<qint64, ImportBaseline::CRMClient>> kept;
    RowScan clients =
        context.scan(ClientMO::entityName, {u"id"_s, u"displayName"_s, u"isDemoRecord"_s});
    while (clients.next()) {
        const std::optional<QUuid> id = clients.uuid(ClientID);
        if (!id)
            continue;
        // The row map is filled before the next test, so it also holds clients that the test
        // drops; the test narrows the kept list alone. Contacts and pets refer to their client by
        // row id, not by UUID, hence the map.
        clientIDsByRow.insert(clients.rowId(), *id);
        if (clients.flag(IsDemo).value_or(false) || hidden.clientIDs.contains(*id))
            continue;
        kept.append({clients.rowId(),
                     {*id, clients.text(DisplayName).value_or(QString()), QStringList()}});
    }

    enum ContactColumn { Client, SortIndex, Kind, RawValue };
    // The kind column is compared as UTF-8 bytes, so no QString is built for contacts that are not
    // phones.
    const QByteArray phone = ContactKind(ContactKindValue::Phone).rawValue().toUtf8();
    // Row order is the relationship's order, which equal sort indexes keep.
    QHash<qint64, std::vector<std::pair<qint64, QString>>> phonesByClient;
    RowScan contacts = context.scan(ContactMO::entityName,
                                    {u"client"_s, u"sortIndex"_s, u"kind"_s, u"rawValue"_s});
    while (contacts.next()) {
        const std::optional<QByteArrayView> kind = contacts.utf8(Kind);
        if (!kind || *kind != phone)
            continue;
        // Phones are grouped by client row for the whole store in one scan, instead of one query
        // per client. A missing sort index counts as 0, and a phone row without a value is left
        // out.
        if (std::optional<QString> value = contacts.text(RawValue))
            phonesByClient[contacts.link(Client)].emplace_back(
                contacts.int64(SortIndex).value_or(0), std::move(*value));
    }

    QList<ImportBaseline::CRMClient> result;
    result.reserve(kept.size());
    // Clients stay in scan order. One without phones keeps its empty number list.
    for (auto &[row, client] : kept) {
        auto phones = phonesByClient.find(row);
        if (phones != phonesByClient.end()) {
            // The sort must be stable to keep row order among equal indexes: numbers scanned as A
            // with 2, B with 0 and C with 0 come out as B, C, A.
            std::stable_sort(phones->begin(), phones->end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            for (auto &[sortIndex, number] : *phones)
                client.phoneNumbers.append(std::move(number));
        }
        result.append(std::move(client));
    }
    return result;
}

/**
 * The pets of visible clients that are not demo records, and the species of the visible pets
 * the known records link to: what the trash hides is left out, so that the plan puts nothing
 * under a card in the trash.
 */
void readImportPets(StoreContext &context, const DeletionIndex &hidden,
                    const QHash<qint64, QUuid> &clientIDsByRow, const QSet<QUuid> &linkedPets,
                    ImportBaseline &baseline)
{
    enum Column { PetID, Client, Name, Species, IsDemo };
    RowScan pets = context.scan(PetMO::entityName, {u"id"_s, u"client"_s, u"name"_s,
                                                    u"species"_s, u"isDemoRecord"_s});
    while (pets.next()) {
        const std::optional<QUuid> id = pets.uuid(PetID);
        // Hidden pets stop here, before the species step, so a known record that links to one
        // finds no species for it in the baseline.
        if (!id || hidden.petIDs.contains(*id))
            continue;
        // Normalised on reading: a null and an empty species give the same baseline text as a
        // stored "unknown".
        const QString species = importPlanSpecies(pets.text(Species)).rawValue();
        // Demo pets keep their species here: only the known records decide which are listed.
        if (linkedPets.contains(*id))
            baseline.petSpecies.insert(*id, species);
        // A pet whose link has no entry in the row map is not listed, but its species may already
        // have been recorded above for a known record.
        const auto client = clientIDsByRow.constFind(pets.link(Client));
        if (pets.flag(IsDemo).value_or(false) || client == clientIDsByRow.cend())
            continue;
        baseline.crmPets.append({*id, *client, pets.text(Name), species});
    }
}

/** Row scans of the whole store; the trash index is built once by the caller. */
ImportBaseline readImportBaseline(StoreContext &context, const DeletionIndex &hidden)
{
    // The order of the reads matters: the records yield linkedPets, the clients yield
    // clientIDsByRow, and the pets need both.
    ImportBaseline baseline;
    QSet<QUuid> linkedPets;
    readImportKnownRecords(context, baseline, linkedPets);

    // Section ids are collected without consulting the trash index.
    RowScan sections = context.scan(CustomSectionMO::entityName, {u"id"_s});
    while (sections.next()) {
        if (const std::optional<QUuid> id = sections.uuid(0))
            baseline.existingSectionIDs.insert(*id);
    }

    QHash<qint64, QUuid> clientIDsByRow;
    baseline.crmClients = readImportClients(context, hidden, clientIDsByRow);
    readImportPets(context, hidden, clientIDsByRow, linkedPets, baseline);
    return baseline;
}

/**
 * A plan whose existing clients or pets the trash hides was made before they went there: its
 * writes would land under a card in the trash.
 */
void requireImportCardsVisible(const ImportPlan &plan, const DeletionIndex &hidden)
{
    // With nothing in the trash there is nothing to compare, so the loops are skipped.
    if (hidden.isEmpty())
        return;
    const auto outdated = [] { return CRMError::plain(CRMError::Kind::ImportPlanOutdated); };
    // New clients and pets are not looked up, because the question is whether a card that existed
    // at planning time has since been hidden.
    for (const PlannedClient &client : plan.clients) {
        if (client.isExisting && hidden.clientIDs.contains(client.id))
            throw outdated();
    }
    for (const PlannedPet &pet : plan.pets) {
        if (pet.isExisting && hidden.petIDs.contains(pet.id))
            throw outdated();
    }
    // A species update has no isExisting flag. It targets a stored pet, which applyImportPlan()
    // fetches, so each one is checked.
    for (const PlannedSpeciesUpdate &update : plan.speciesUpdates) {
        if (hidden.petIDs.contains(update.petID))
            throw outdated();
    }
}

/**
 * A visit's source may be written once: refused when the plan names it twice or the store
 * holds it already. One count per source system, not one per visit.
 */
void requireNewImportSources(const ImportPlan &plan, StoreContext &context)
{
    // Repeats within the plan are caught first, without asking the store. Visits without
    // provenance take no part in either check.
    QSet<Provenance> planned;
    QMap<QString, QList<StoreValue>> recordIDsBySystem;
    for (const PlannedVisit &visit : plan.visits) {
        if (!visit.fields.provenance)
            continue;
        const Provenance &source = *visit.fields.provenance;
        if (planned.contains(source))
            throw CRMError::plain(CRMError::Kind::ImportDuplicate);
        planned.insert(source);
        // Grouping keeps the queries few: 300 visits from one source system lead to one count over
        // 300 record ids, and visits from two systems lead to two counts.
        recordIDsBySystem[source.sourceSystem].append(source.sourceRecordID);
    }
    for (auto it = recordIDsBySystem.cbegin(); it != recordIDsBySystem.cend(); ++it) {
        // Both parts must match, so the same record id stored under another source system is no
        // duplicate.
        const Condition stored = Condition::equals(u"sourceSystem"_s, it.key())
                                 && Condition::in(u"sourceRecordID"_s, it.value());
        if (context.count(VisitMO::entityName, stored) != 0)
            throw CRMError::plain(CRMError::Kind::ImportDuplicate);
    }
}

// Inserts the row that stands for this run and queues its creation in the outbox. Source records
// refer to it through batchID, which the caller chose beforehand.
void stageImportBatch(const ImportPlan &plan, const QUuid &batchID, const CommitContext &commit)
{
    // Dispute ids are meant to be distinct; of a repeated one the first answer is kept.
    QMap<QString, QString> decisions;
    for (const ImportDispute &dispute : plan.disputes) {
        if (!decisions.contains(dispute.id))
            decisions.insert(dispute.id, dispute.chosen);
    }
    auto &batch = NewRow::insert<ImportBatchMO>(commit.context);
    batch.setId(batchID);
    batch.setSourceSystem(plan.sourceSystem);
    batch.setSourceNamespace(plan.sourceNamespace);
    batch.setSourceFileName(plan.source.fileName);
    batch.setSourceFileSHA256(plan.source.sha256);
    batch.setSourceFileSize(plan.source.byteCount);
    batch.setAppliedAt(commit.now);
    batch.setSummary(plan.summary);
    batch.setDecisions(decisions);
    batch.stampNew(commit.now);
    // The payload is made from the row, so this has to follow the setters and stampNew(); a value
    // set afterwards would be missing from the queued operation.
    OutboxWriter::enqueue(batch.makePayload(), MutationOperation::Create,
                          ImportPayloadFields::batch(), std::nullopt, 1, commit);
}

/**
 * Writes one source record: a new row, or the stored one. A pending change leaves the stored
 * content as it is until the change is taken over.
 */
void stageSourceRecord(const PlannedSourceRecord &record, const ImportPlan &plan,
                       const QUuid &batchID, const CommitContext &commit)
{
    ImportSourceRecordMO *row = nullptr;
    if (record.isExisting) {
        // An existing record is found by id, not by source key. If it has gone since, the
        // exception leaves the commit's callback.
        row = commit.context.fetchObject<ImportSourceRecordMO>(ImportSourceRecordMO::entityName,
                                                               record.id);
        if (!row)
            throw CRMError::notFound(SyncEntityType::ImportSourceRecord);
    } else {
        row = &NewRow::insert<ImportSourceRecordMO>(commit.context);
        // Identity, first batch and creation time are set on new rows alone, so an existing record
        // keeps the batch that first brought it in.
        row->setId(record.id);
        row->setSourceKey(record.sourceKey);
        row->setSourceSystem(plan.sourceSystem);
        row->setSourceNamespace(plan.sourceNamespace);
        row->setSourcePageID(record.pageID);
        row->setFirstBatchID(batchID);
        row->setCreatedAt(commit.now);
    }
    // Example: a record stored with content hash h1 whose page now has h2 keeps h1 as contentHash
    // and gets h2 as pendingChangeHash. The baseline reads both hashes back. Resolution and the
    // links to client, pet and visit stay as they were too.
    if (record.pendingChange) {
        row->setPendingChangeHash(record.pendingChange->contentHash);
        row->setPendingChange(record.pendingChange);
        row->setPendingChangeBatchID(batchID);
    } else {
        row->setCollectionID(plan.collectionID);
        row->setCollectionTitle(plan.collectionTitle);
        row->setContentHash(record.contentHash);
        row->setOriginals(record.originals);
        row->setInterpretation(record.interpretation);
        row->setResolution(record.resolution);
        row->setDeferReason(record.deferReason);
        row->setClientID(record.clientID);
        row->setPetID(record.petID);
        row->setVisitID(record.visitID);
    }
    // Set on both paths, so a record that merely gained a pending change also names this run as
    // its last.
    row->setLastBatchID(batchID);
    // The lambda holds the row pointer, not a copy of its values, so a payload shows the row as it
    // is when the lambda is called.
    const auto payload = [row] { return EntityPayload(row->makePayload()); };
    if (record.isExisting) {
        RowMerge::queueUpdate(*row, ImportPayloadFields::changedSourceRecordFields(*row), commit,
                              payload);
        return;
    }
    // Reached by new rows alone. Both values must be set before payload() is called below, or the
    // queued creation would lack them.
    row->setUpdatedAt(commit.now);
    row->setLocalVersion(1);
    OutboxWriter::enqueue(payload(), MutationOperation::Create, ImportPayloadFields::sourceRecord(),
                          std::nullopt, 1, commit);
}

/** The answers to source-species disputes are stored once; a stored one stays. */
void stageSourceSpeciesDecisions(const ImportPlan &plan, const CommitContext &commit)
{
    for (const ImportDispute &dispute : plan.disputes) {
        if (dispute.kind != ImportDispute::Kind::SourceSpecies)
            continue;
        // The dispute's id serves as the decision's key, the same column setImportDecision()
        // searches. Only existence matters here: a stored choice stays even if the plan's dispute
        // was answered differently.
        const FetchRequest stored(ImportDecisionMO::entityName,
                                  Condition::equals(u"key"_s, dispute.id), {}, 1);
        if (commit.context.fetchFirst(stored))
            continue;
        // Unlike the batch and the source records, a decision is written here without an outbox
        // entry.
        auto &decision = NewRow::insert<ImportDecisionMO>(commit.context);
        decision.setKey(dispute.id);
        decision.setChoice(dispute.chosen);
        decision.setUpdatedAt(commit.now);
    }
}

ImportDecisions readImportDecisions(StoreContext &context)
{
    enum Column { Key, Choice };
    ImportDecisions decisions;
    RowScan scan = context.scan(ImportDecisionMO::entityName, {u"key"_s, u"choice"_s});
    while (scan.next()) {
        // A row lacking its key or its choice is passed over and does not block a later complete
        // row with the same key.
        const std::optional<QString> key = scan.text(Key);
        const std::optional<QString> choice = scan.text(Choice);
        // Of rows sharing a key the first counts, the one setImportDecision() writes.
        if (key && choice && !decisions.choices.contains(*key))
            decisions.choices.insert(*key, *choice);
    }
    return decisions;
}

} // namespace

// Reads through the repository's own context and opens no ReadTransaction, unlike
// importPlanInputs().
ImportBaseline CRMRepository::importBaseline() const
{
    StoreContext &context = m_persistence.context();
    return readImportBaseline(context, TrashStore::index(context));
}

ImportDecisions CRMRepository::importDecisions() const
{
    return readImportDecisions(m_persistence.context());
}

ImportPlanInputs CRMRepository::importPlanInputs(StoreContext &context)
{
    // One snapshot: a decision stored meanwhile must not meet a baseline of before.
    const ReadTransaction snapshot(context);
    // The trash index, the baseline and the decisions are all read while the transaction is still
    // open, since the return value is built before the snapshot goes out of scope.
    return {readImportBaseline(context, TrashStore::index(context)), readImportDecisions(context)};
}

// Stores the answer for a key, or removes it when no choice is given. The environment is checked
// before the commit starts, so a refusal stages nothing.
void CRMRepository::setImportDecision(const QString &key, const std::optional<QString> &choice)
{
    const StoreEnvironment environment = m_persistence.environment();
    if (!allowsImport(environment))
        throw CRMError::importNotAllowed(environment);
    performCommit(MutationOrigin::Importer, [&](const CommitContext &commit) {
        const QList<ImportDecisionMO *> rows = commit.context.fetch<ImportDecisionMO>(
            FetchRequest(ImportDecisionMO::entityName, Condition::equals(u"key"_s, key)));
        if (!choice) {
            // Every row goes, so that no second row of the key comes forward.
            for (ImportDecisionMO *row : rows)
                commit.context.deleteObject(row);
            return;
        }
        // With several rows for a key the first is changed and the others stay, matching
        // readImportDecisions(), which lets the first one count.
        ImportDecisionMO *row = rows.isEmpty() ? nullptr : rows.first();
        if (!row) {
            row = &NewRow::insert<ImportDecisionMO>(commit.context);
            row->setKey(key);
        }
        // Giving the same answer again leaves the row and its updatedAt as they are.
        if (row->choice() == choice)
            return;
        row->setChoice(*choice);
        row->setUpdatedAt(commit.now);
    });
}

// Writes a plan in one commit and returns what was created, updated and queued. The checks ahead
// of performCommit() only read, so a plan refused there has staged nothing; those inside the
// callback throw out of it.
ImportApplyResult CRMRepository::applyImportPlan(const ImportPlan &plan)
{
    const StoreEnvironment environment = m_persistence.environment();
    if (!allowsImport(environment))
        throw CRMError::importNotAllowed(environment);
    if (!plan.hasChanges())
        throw CRMError::plain(CRMError::Kind::ImportNothingToApply);
    // Tested before the context is first used below.
    if (m_persistence.isClosed())
        throw CRMError::storeClosed();
    StoreContext &context = m_persistence.context();
    // A single demo client is enough to refuse the import. The count does not consult the trash
    // index, so a demo client in the trash is included.
    if (context.count(ClientMO::entityName, Condition::equals(u"isDemoRecord"_s, true)) != 0)
        throw CRMError::plain(CRMError::Kind::ImportStoreContainsDemoData);
    // Built once and used for the baseline, for the visibility check and, inside the commit, for
    // the sections.
    const DeletionIndex hidden = TrashStore::index(context);
    // The baseline comes from the same function that importBaseline() and importPlanInputs() use,
    // which makes the fingerprints comparable. A mismatch means the plan was made for another
    // state, so it is refused as a whole and has to be planned again.
    if (readImportBaseline(context, hidden).fingerprint() != plan.baselineFingerprint)
        throw CRMError::plain(CRMError::Kind::ImportPlanOutdated);
    requireImportCardsVisible(plan, hidden);
    requireNewImportSources(plan, context);
    const StoreMetadataMO *metadata = StoreMetadataAccess::fetch(context);
    if (!metadata)
        throw CRMError::storeMetadataMissing();
    // Noted before anything is queued; the end of the commit subtracts it to count the operations.
    const qint64 firstSequence = metadata->nextMutationSequence();
    const QUuid batchID = QUuid::createUuid();

    return performCommit(MutationOrigin::Importer, [&](const CommitContext &commit) {
        StoreContext &store = commit.context;
        ImportApplyResult result;
        result.batchID = batchID;
        stageImportBatch(plan, batchID, commit);

        // Maps planned ids to rows, existing and new alike, so that pets and sections can find
        // their client without another fetch.
        QHash<QUuid, ClientMO *> clients;
        for (const PlannedClient &planned : plan.clients) {
            QList<ContactFields> contacts;
            for (const PlannedContact &contact : planned.newContacts)
                contacts.append({contact.id, contact.kind, contact.rawValue, std::nullopt});
            ClientMO *client = nullptr;
            if (planned.isExisting) {
                client = store.fetchObject<ClientMO>(ClientMO::entityName, planned.id);
                if (!client)
                    throw CRMError::notFound(SyncEntityType::Client);
                // New contacts go after the stored ones: with 2 stored and 2 new, they get
                // positions 2 and 3. The count is taken once before the loop, because reading it
                // again inside could count contacts just added on top of i.
                const qint64 first = client->relatedCount(u"contacts");
                for (qsizetype i = 0; i < contacts.size(); ++i)
                    stageNewContact(contacts[i], first + i, *client, commit);
            } else {
                // A new client's contacts are staged along with it, so there is no loop here. The
                // total below covers both paths.
                client = &stageNewClient(planned.id, {planned.displayName, std::nullopt, std::nullopt},
                                         contacts, false, commit);
                ++result.clientsCreated;
            }
            clients.insert(planned.id, client);
            result.contactsCreated += int(contacts.size());
        }

        QHash<QUuid, PetMO *> pets;
        for (const PlannedPet &planned : plan.pets) {
            PetMO *pet = nullptr;
            if (planned.isExisting) {
                pet = store.fetchObject<PetMO>(PetMO::entityName, planned.id);
                if (!pet)
                    throw CRMError::notFound(SyncEntityType::Pet);
            } else {
                // The owner is looked up among the plan's clients alone. A plan that adds a pet to
                // a stored client must therefore list that client too, marked as existing.
                ClientMO *owner = clients.value(planned.clientID);
                if (!owner)
                    throw CRMError::notFound(SyncEntityType::Client);
                pet = &stageNewPet(planned.id,
                                   {planned.name, planned.species, planned.breed, planned.sex,
                                    std::nullopt},
                                   *owner, commit);
                ++result.petsCreated;
            }
            pets.insert(planned.id, pet);
        }

        for (const PlannedVisit &visit : plan.visits) {
            // The same rule holds for visits: their pet must be among the plan's pets, whether new
            // or existing.
            PetMO *pet = pets.value(visit.petID);
            if (!pet)
                throw CRMError::notFound(SyncEntityType::Pet);
            stageNewVisit(visit.id, visit.fields, *pet, false, commit);
            ++result.visitsCreated;
        }

        for (const PlannedSpeciesUpdate &update : plan.speciesUpdates) {
            // Fetched from the store, so the pet need not be listed in plan.pets.
            auto *pet = store.fetchObject<PetMO>(PetMO::entityName, update.petID);
            if (!pet)
                throw CRMError::notFound(SyncEntityType::Pet);
            // The stored species must still be the one the planner saw, or the update would
            // overwrite a newer choice. A planned previous value of unknown passes for a null,
            // empty or "unknown" species.
            if (importPlanSpecies(pet->species()) != update.previous)
                throw CRMError::plain(CRMError::Kind::ImportPlanOutdated);
            pet->setSpecies(update.species.rawValue());
            // Names species as the sole changed field of this update.
            RowMerge::queueUpdate(*pet, {u"species"_s}, commit,
                                  [pet] { return EntityPayload(pet->makePayload()); });
            ++result.speciesUpdated;
        }

        for (const PlannedSection &section : plan.sections) {
            // A section already stored under this id is left as it is and not counted, so its text
            // is not overwritten by the plan.
            if (store.fetchObject(CustomSectionMO::entityName, section.id))
                continue;
            // The plan's own clients come first, which covers those created a moment ago; the
            // store is asked only for others that the trash does not hide.
            ClientMO *client = clients.value(section.clientID);
            // A remark of a client in the trash, or removed for good since, waits: it neither
            // lands under the card nor blocks the import.
            if (!client && !hidden.clientIDs.contains(section.clientID))
                client = store.fetchObject<ClientMO>(ClientMO::entityName, section.clientID);
            if (!client)
                continue;
            stageNewCustomSection(section.id, {section.title, section.text}, SectionParent(client),
                                  false, commit);
            ++result.sectionsCreated;
        }

        for (const PlannedSourceRecord &record : plan.sourceRecords) {
            stageSourceRecord(record, plan, batchID, commit);
            // Counts new and existing records alike, including those that merely received a
            // pending change.
            ++result.sourceRecordsWritten;
        }
        stageSourceSpeciesDecisions(plan, commit);
        // Has to follow the last staging step. If the next sequence was 41 before the commit and
        // is 48 now, 7 operations were queued.
        result.operationsQueued = int(commit.metadata.nextMutationSequence() - firstSequence);
        return result;
    });
}
