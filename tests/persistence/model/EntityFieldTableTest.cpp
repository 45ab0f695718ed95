/*
 * Pins the column layout of the store's entities: a hand-written table says which name, type and
 * optionality belongs to each attribute enumerator of the MO classes, and which name and target
 * belongs to each relationship enumerator. One test walks the table and looks each row up in the
 * matching describe() result by its enumerator's value. Size comparisons catch attributes and
 * relationships that have no row, and a last comparison of entity names catches entities that have
 * no block. Changing an enum, a describe() or the model therefore means changing the table in the
 * same step.
 */
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/model/sync/SyncServerCopyMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/EntityDescription.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two values map onto the description's optional flag in the test: Optional expects true and
// Required expects false. A named value keeps the long table readable where a bare true or false
// at the end of each row would not say which way it counts.
enum class FieldPresence { Optional, Required };

// The classes read and write attributes by enum value, i.e. by position in describe(): a
// swapped pair of one type would land in the other's column and still round-trip.
struct FieldRow
{
    // Value of the class's enumerator, used as an index into description.attributes(). Rows
    // initialise this int directly from the enumerators inside braces, so those must convert to
    // int implicitly; a scoped enum would not compile here.
    int position;
    // Expected attribute name, written out as a literal in the table instead of being taken from
    // the class. That independence is what gives the check its force: a rename in describe() fails
    // until the literal here is changed too.
    QString column;
    // Compared along with the name, because a column can keep its name and position while its type
    // changes.
    AttributeType type;
    // Checked in both directions: a column that becomes optional fails just as one that stops
    // being optional does.
    FieldPresence presence;
};

// The relationship counterpart of FieldRow. It carries no type or presence; the entity a
// relationship points to is what gets checked besides its name.
struct LinkRow
{
    // Index into description.relationships(), a list separate from the attributes. Link
    // enumerators are therefore counted on their own, and a link position can equal a field
    // position of the same class without the two clashing.
    int position;
    QString name;
    // Name of the entity the relationship leads to. The table fills it from the target class's
    // entityName, so it follows a renamed entity, while the relationship's own name is a literal
    // and does not.
    QString target;
};

// One entity's block in the table: what the class reports about itself, next to what is expected
// of it. The members are filled by position in entityFieldTable(), so their order here must stay
// description, fields, links.
struct EntityFieldRows
{
    EntityDescription description;
    // Must cover each attribute once, the sync columns included. The order of the rows does not
    // matter for the lookup, since each row carries its own position.
    QList<FieldRow> fields;
    // Defaults to empty, so an entity without relationships leaves the third part of its block
    // out. Leaving it out is still a claim: the test then expects relationships() to have size 0,
    // and adding a relationship to that class fails until a LinkRow is added.
    QList<LinkRow> links = {};
};

// The entity's own rows and the four sync columns, which every synced class has from its
// CreatedAt on.
template <typename MO>
QList<FieldRow> synced(QList<FieldRow> rows)
{
    using enum AttributeType;
    using enum FieldPresence;
    // The positions come from MO's own enumerators, because the same four columns start at a
    // different index in each class depending on how many attributes precede them. A class that
    // lacks one of these enumerators does not compile with synced(). ClientMO passes 5 rows and
    // gets 9 back; VisitMO passes 17 and gets 21. These rows must not also be listed by the
    // caller, or the size comparison in the test fails.
    rows.append({
        {MO::CreatedAt, u"createdAt"_s, Instant, Optional},
        {MO::UpdatedAt, u"updatedAt"_s, Instant, Optional},
        {MO::LocalVersion, u"localVersion"_s, Int64, Required},
        {MO::ServerRevision, u"serverRevision"_s, Int64, Optional},
    });
    // rows is a by-value parameter, so the append above works on this function's own list, and
    // returning it moves that list out to the caller's block.
    return rows;
}

// Builds the expected layout, one block per entity. The blocks must stand in the order of
// StoreModel::entityNames(), since the test compares the collected names as a list and not as a
// set. Inside the function the type and presence names are used unqualified, while enumerators of
// the classes are always qualified; that keeps CustomSectionMO::Text, a column, apart from Text,
// the attribute type.
QList<EntityFieldRows> entityFieldTable()
{
    using enum AttributeType;
    using enum FieldPresence;
    // Blocks without synced() list all their columns themselves, even where a name matches a sync
    // column, as createdAt does in StoreMetadataMO. VisitMO::describe() is the one call that takes
    // a model version, so its rows state the layout at StoreModel::currentVersion. Do not copy
    // rows between entities unchecked: entityID is a Uuid in most blocks but Text in
    // SyncInboxEventMO, serverRevision is Optional from synced() but Required in SyncConflictMO,
    // and JSON columns are Text in the import entities but Blob in BookingIntakeMO. Required
    // occurs only on Bool and Int64 rows; even id columns are Optional.
    return {
        {ClientMO::describe(),
         synced<ClientMO>({
             {ClientMO::Id, u"id"_s, Uuid, Optional},
             {ClientMO::DisplayName, u"displayName"_s, Text, Optional},
             {ClientMO::City, u"city"_s, Text, Optional},
             {ClientMO::Note, u"note"_s, Text, Optional},
             {ClientMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {ContactMO::describe(),
         synced<ContactMO>({
             {ContactMO::Id, u"id"_s, Uuid, Optional},
             {ContactMO::Kind, u"kind"_s, Text, Optional},
             {ContactMO::RawValue, u"rawValue"_s, Text, Optional},
             {ContactMO::NormalizedValue, u"normalizedValue"_s, Text, Optional},
             {ContactMO::Label, u"label"_s, Text, Optional},
             {ContactMO::SortIndex, u"sortIndex"_s, Int64, Required},
         }),
         {{ContactMO::ClientLink, u"client"_s, ClientMO::entityName}}},
        {PetMO::describe(),
         synced<PetMO>({
             {PetMO::Id, u"id"_s, Uuid, Optional},
             {PetMO::Name, u"name"_s, Text, Optional},
             {PetMO::Species, u"species"_s, Text, Optional},
             {PetMO::Breed, u"breed"_s, Text, Optional},
             {PetMO::Sex, u"sex"_s, Text, Optional},
             {PetMO::Note, u"note"_s, Text, Optional},
             {PetMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         }),
         {{PetMO::ClientLink, u"client"_s, ClientMO::entityName}}},
        {VisitMO::describe(StoreModel::currentVersion),
         synced<VisitMO>({
             {VisitMO::Id, u"id"_s, Uuid, Optional},
             {VisitMO::VisitDate, u"visitDate"_s, Text, Optional},
             {VisitMO::ServiceText, u"serviceText"_s, Text, Optional},
             {VisitMO::VisitNote, u"visitNote"_s, Text, Optional},
             {VisitMO::BehaviorNote, u"behaviorNote"_s, Text, Optional},
             {VisitMO::DurationMinutes, u"durationMinutes"_s, Int64, Optional},
             {VisitMO::DurationSourceText, u"durationSourceText"_s, Text, Optional},
             {VisitMO::AmountCents, u"amountCents"_s, Int64, Optional},
             {VisitMO::TipCents, u"tipCents"_s, Int64, Optional},
             {VisitMO::PaymentMethodText, u"paymentMethod"_s, Text, Optional},
             {VisitMO::CurrencyCode, u"currencyCode"_s, Text, Optional},
             {VisitMO::Status, u"status"_s, Text, Optional},
             {VisitMO::SourceSystem, u"sourceSystem"_s, Text, Optional},
             {VisitMO::SourceRecordID, u"sourceRecordID"_s, Text, Optional},
             {VisitMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
             {VisitMO::CareProducts, u"careProducts"_s, Text, Optional},
             {VisitMO::ClipperBlades, u"clipperBlades"_s, Text, Optional},
         }),
         {{VisitMO::PetLink, u"pet"_s, PetMO::entityName}}},
        {CustomSectionMO::describe(),
         synced<CustomSectionMO>({
             {CustomSectionMO::Id, u"id"_s, Uuid, Optional},
             {CustomSectionMO::Title, u"title"_s, Text, Optional},
             {CustomSectionMO::Text, u"text"_s, Text, Optional},
             {CustomSectionMO::SortIndex, u"sortIndex"_s, Int64, Required},
             {CustomSectionMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         }),
         {
             {CustomSectionMO::ClientLink, u"client"_s, ClientMO::entityName},
             {CustomSectionMO::PetLink, u"pet"_s, PetMO::entityName},
             {CustomSectionMO::VisitLink, u"visit"_s, VisitMO::entityName},
         }},
        {PendingMutationMO::describe(),
         {
             {PendingMutationMO::OperationID, u"operationID"_s, Uuid, Optional},
             {PendingMutationMO::EntityType, u"entityType"_s, Text, Optional},
             {PendingMutationMO::EntityID, u"entityID"_s, Uuid, Optional},
             {PendingMutationMO::OperationType, u"operationType"_s, Text, Optional},
             {PendingMutationMO::Payload, u"payload"_s, Blob, Optional},
             {PendingMutationMO::PayloadSchemaVersion, u"payloadSchemaVersion"_s, Int64, Required},
             {PendingMutationMO::LocalSequence, u"localSequence"_s, Int64, Required},
             {PendingMutationMO::EnqueuedAt, u"enqueuedAt"_s, Instant, Optional},
             {PendingMutationMO::BaseServerRevision, u"baseServerRevision"_s, Int64, Optional},
             {PendingMutationMO::EntityLocalVersion, u"entityLocalVersion"_s, Int64, Required},
             {PendingMutationMO::State, u"state"_s, Text, Optional},
             {PendingMutationMO::Origin, u"origin"_s, Text, Optional},
             {PendingMutationMO::AttemptCount, u"attemptCount"_s, Int64, Required},
             {PendingMutationMO::LastAttemptAt, u"lastAttemptAt"_s, Instant, Optional},
         }},
        {StoreMetadataMO::describe(),
         {
             {StoreMetadataMO::Key, u"key"_s, Text, Optional},
             {StoreMetadataMO::Environment, u"environment"_s, Text, Optional},
             {StoreMetadataMO::ModelVersion, u"modelVersion"_s, Text, Optional},
             {StoreMetadataMO::NextMutationSequence, u"nextMutationSequence"_s, Int64, Required},
             {StoreMetadataMO::CreatedAt, u"createdAt"_s, Instant, Optional},
             {StoreMetadataMO::DemoDataLoadedAt, u"demoDataLoadedAt"_s, Instant, Optional},
         }},
        {TagDefinitionMO::describe(),
         synced<TagDefinitionMO>({
             {TagDefinitionMO::Id, u"id"_s, Uuid, Optional},
             {TagDefinitionMO::Kind, u"kind"_s, Text, Optional},
             {TagDefinitionMO::Name, u"name"_s, Text, Optional},
             {TagDefinitionMO::ColorKey, u"colorKey"_s, Text, Optional},
             {TagDefinitionMO::IconName, u"iconName"_s, Text, Optional},
             {TagDefinitionMO::Importance, u"importance"_s, Text, Optional},
             {TagDefinitionMO::Scopes, u"scopes"_s, Text, Optional},
             {TagDefinitionMO::IsArchived, u"isArchived"_s, Bool, Required},
             {TagDefinitionMO::SortIndex, u"sortIndex"_s, Int64, Required},
             {TagDefinitionMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {TagAssignmentMO::describe(),
         synced<TagAssignmentMO>({
             {TagAssignmentMO::Id, u"id"_s, Uuid, Optional},
             {TagAssignmentMO::DefinitionID, u"definitionID"_s, Uuid, Optional},
             {TagAssignmentMO::OwnerType, u"ownerType"_s, Text, Optional},
             {TagAssignmentMO::OwnerID, u"ownerID"_s, Uuid, Optional},
             {TagAssignmentMO::IsActive, u"isActive"_s, Bool, Required},
             {TagAssignmentMO::Note, u"note"_s, Text, Optional},
             {TagAssignmentMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {TrashEntryMO::describe(),
         synced<TrashEntryMO>({
             {TrashEntryMO::Id, u"id"_s, Uuid, Optional},
             {TrashEntryMO::RootType, u"rootType"_s, Text, Optional},
             {TrashEntryMO::RootID, u"rootID"_s, Uuid, Optional},
             {TrashEntryMO::State, u"state"_s, Text, Optional},
             {TrashEntryMO::DeletedAt, u"deletedAt"_s, Instant, Optional},
             {TrashEntryMO::RestoredAt, u"restoredAt"_s, Instant, Optional},
             {TrashEntryMO::PurgedAt, u"purgedAt"_s, Instant, Optional},
             {TrashEntryMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {TombstoneMO::describe(),
         {
             {TombstoneMO::Key, u"key"_s, Text, Optional},
             {TombstoneMO::EntityType, u"entityType"_s, Text, Optional},
             {TombstoneMO::EntityID, u"entityID"_s, Uuid, Optional},
             {TombstoneMO::RecordedAt, u"recordedAt"_s, Instant, Optional},
         }},
        {ImportSourceRecordMO::describe(),
         synced<ImportSourceRecordMO>({
             {ImportSourceRecordMO::Id, u"id"_s, Uuid, Optional},
             {ImportSourceRecordMO::SourceKey, u"sourceKey"_s, Text, Optional},
             {ImportSourceRecordMO::SourceSystem, u"sourceSystem"_s, Text, Optional},
             {ImportSourceRecordMO::SourceNamespace, u"sourceNamespace"_s, Text, Optional},
             {ImportSourceRecordMO::SourcePageID, u"sourcePageID"_s, Text, Optional},
             {ImportSourceRecordMO::CollectionID, u"collectionID"_s, Text, Optional},
             {ImportSourceRecordMO::CollectionTitle, u"collectionTitle"_s, Text, Optional},
             {ImportSourceRecordMO::ContentHash, u"contentHash"_s, Text, Optional},
             {ImportSourceRecordMO::OriginalsJSON, u"originalsJSON"_s, Text, Optional},
             {ImportSourceRecordMO::InterpretationJSON, u"interpretationJSON"_s, Text, Optional},
             {ImportSourceRecordMO::Resolution, u"resolution"_s, Text, Optional},
             {ImportSourceRecordMO::DeferReason, u"deferReason"_s, Text, Optional},
             {ImportSourceRecordMO::ClientID, u"clientID"_s, Uuid, Optional},
             {ImportSourceRecordMO::PetID, u"petID"_s, Uuid, Optional},
             {ImportSourceRecordMO::VisitID, u"visitID"_s, Uuid, Optional},
             {ImportSourceRecordMO::FirstBatchID, u"firstBatchID"_s, Uuid, Optional},
             {ImportSourceRecordMO::LastBatchID, u"lastBatchID"_s, Uuid, Optional},
             {ImportSourceRecordMO::PendingChangeHash, u"pendingChangeHash"_s, Text, Optional},
             {ImportSourceRecordMO::PendingChangeJSON, u"pendingChangeJSON"_s, Text, Optional},
             {ImportSourceRecordMO::PendingChangeBatchID, u"pendingChangeBatchID"_s, Uuid, Optional},
         })},
        {ImportBatchMO::describe(),
         synced<ImportBatchMO>({
             {ImportBatchMO::Id, u"id"_s, Uuid, Optional},
             {ImportBatchMO::SourceSystem, u"sourceSystem"_s, Text, Optional},
             {ImportBatchMO::SourceNamespace, u"sourceNamespace"_s, Text, Optional},
             {ImportBatchMO::SourceFileName, u"sourceFileName"_s, Text, Optional},
             {ImportBatchMO::SourceFileSHA256, u"sourceFileSHA256"_s, Text, Optional},
             {ImportBatchMO::SourceFileSize, u"sourceFileSize"_s, Int64, Required},
             {ImportBatchMO::AppliedAt, u"appliedAt"_s, Instant, Optional},
             {ImportBatchMO::SummaryJSON, u"summaryJSON"_s, Text, Optional},
             {ImportBatchMO::DecisionsJSON, u"decisionsJSON"_s, Text, Optional},
         })},
        {ImportDecisionMO::describe(),
         {
             {ImportDecisionMO::Key, u"key"_s, Text, Optional},
             {ImportDecisionMO::Choice, u"choice"_s, Text, Optional},
             {ImportDecisionMO::UpdatedAt, u"updatedAt"_s, Instant, Optional},
         }},
        {BookingIntakeMO::describe(),
         synced<BookingIntakeMO>({
             {BookingIntakeMO::Id, u"id"_s, Uuid, Optional},
             {BookingIntakeMO::ConnectorID, u"connectorID"_s, Uuid, Optional},
             {BookingIntakeMO::SourceBookingID, u"sourceBookingID"_s, Int64, Required},
             {BookingIntakeMO::State, u"state"_s, Text, Optional},
             {BookingIntakeMO::ReasonCode, u"reasonCode"_s, Text, Optional},
             {BookingIntakeMO::Privacy, u"privacy"_s, Text, Optional},
             {BookingIntakeMO::SourceStatus, u"sourceStatus"_s, Text, Optional},
             {BookingIntakeMO::SourcePresence, u"sourcePresence"_s, Text, Optional},
             {BookingIntakeMO::SnapshotJSON, u"snapshotJSON"_s, Blob, Optional},
             {BookingIntakeMO::VisitDate, u"visitDate"_s, Text, Optional},
             {BookingIntakeMO::StartAt, u"startAt"_s, Instant, Optional},
             {BookingIntakeMO::EndAt, u"endAt"_s, Instant, Optional},
             {BookingIntakeMO::ClientID, u"clientID"_s, Uuid, Optional},
             {BookingIntakeMO::PetID, u"petID"_s, Uuid, Optional},
             {BookingIntakeMO::VisitID, u"visitID"_s, Uuid, Optional},
             {BookingIntakeMO::SectionID, u"sectionID"_s, Uuid, Optional},
             {BookingIntakeMO::LinkKind, u"linkKind"_s, Text, Optional},
             {BookingIntakeMO::CandidatesJSON, u"candidatesJSON"_s, Blob, Optional},
             {BookingIntakeMO::SuggestionsJSON, u"suggestionsJSON"_s, Blob, Optional},
             {BookingIntakeMO::SourceChanged, u"sourceChanged"_s, Bool, Required},
             {BookingIntakeMO::ChangeReason, u"changeReason"_s, Text, Optional},
             {BookingIntakeMO::ChangedFieldsJSON, u"changedFieldsJSON"_s, Blob, Optional},
             {BookingIntakeMO::DecisionJSON, u"decisionJSON"_s, Blob, Optional},
             {BookingIntakeMO::DecisionResult, u"decisionResult"_s, Text, Optional},
         })},
        {PetObservationMO::describe(),
         synced<PetObservationMO>({
             {PetObservationMO::Id, u"id"_s, Uuid, Optional},
             {PetObservationMO::PetID, u"petID"_s, Uuid, Optional},
             {PetObservationMO::Kind, u"kind"_s, Text, Optional},
             {PetObservationMO::Status, u"status"_s, Text, Optional},
             {PetObservationMO::ObservedOn, u"observedOn"_s, Text, Optional},
             {PetObservationMO::SourceKind, u"sourceKind"_s, Text, Optional},
             {PetObservationMO::SourceLabel, u"sourceLabel"_s, Text, Optional},
             {PetObservationMO::IntakeID, u"intakeID"_s, Uuid, Optional},
             {PetObservationMO::VisitID, u"visitID"_s, Uuid, Optional},
             {PetObservationMO::WeightMinGrams, u"weightMinGrams"_s, Int64, Optional},
             {PetObservationMO::WeightMaxGrams, u"weightMaxGrams"_s, Int64, Optional},
             {PetObservationMO::WeightQualifier, u"weightQualifier"_s, Text, Optional},
             {PetObservationMO::TextValue, u"textValue"_s, Text, Optional},
             {PetObservationMO::RawText, u"rawText"_s, Text, Optional},
             {PetObservationMO::Note, u"note"_s, Text, Optional},
             {PetObservationMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {ShopProductMO::describe(),
         synced<ShopProductMO>({
             {ShopProductMO::Id, u"id"_s, Uuid, Optional},
             {ShopProductMO::Name, u"name"_s, Text, Optional},
             {ShopProductMO::Brand, u"brand"_s, Text, Optional},
             {ShopProductMO::SalePriceCents, u"salePriceCents"_s, Int64, Required},
             {ShopProductMO::PurchasePriceCents, u"purchasePriceCents"_s, Int64, Optional},
             {ShopProductMO::MinimumStock, u"minimumStock"_s, Int64, Optional},
             {ShopProductMO::IsActive, u"isActive"_s, Bool, Required},
             {ShopProductMO::Note, u"note"_s, Text, Optional},
             {ShopProductMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {ShopSaleMO::describe(),
         synced<ShopSaleMO>({
             {ShopSaleMO::Id, u"id"_s, Uuid, Optional},
             {ShopSaleMO::SaleDate, u"saleDate"_s, Text, Optional},
             {ShopSaleMO::Status, u"status"_s, Text, Optional},
             {ShopSaleMO::PaymentMethodText, u"paymentMethod"_s, Text, Optional},
             {ShopSaleMO::ClientID, u"clientID"_s, Uuid, Optional},
             {ShopSaleMO::VisitID, u"visitID"_s, Uuid, Optional},
             {ShopSaleMO::TotalCents, u"totalCents"_s, Int64, Required},
             {ShopSaleMO::LineCount, u"lineCount"_s, Int64, Required},
             {ShopSaleMO::Note, u"note"_s, Text, Optional},
             {ShopSaleMO::VoidedAt, u"voidedAt"_s, Instant, Optional},
             {ShopSaleMO::VoidNote, u"voidNote"_s, Text, Optional},
             {ShopSaleMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {ShopSaleLineMO::describe(),
         synced<ShopSaleLineMO>({
             {ShopSaleLineMO::Id, u"id"_s, Uuid, Optional},
             {ShopSaleLineMO::SaleID, u"saleID"_s, Uuid, Optional},
             {ShopSaleLineMO::ProductID, u"productID"_s, Uuid, Optional},
             {ShopSaleLineMO::ProductNameSnapshot, u"productNameSnapshot"_s, Text, Optional},
             {ShopSaleLineMO::Quantity, u"quantity"_s, Int64, Required},
             {ShopSaleLineMO::UnitPriceCents, u"unitPriceCents"_s, Int64, Required},
             {ShopSaleLineMO::LineTotalCents, u"lineTotalCents"_s, Int64, Required},
             {ShopSaleLineMO::PurchasePriceCentsSnapshot, u"purchasePriceCentsSnapshot"_s, Int64, Optional},
             {ShopSaleLineMO::SortIndex, u"sortIndex"_s, Int64, Required},
             {ShopSaleLineMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {ShopStockMovementMO::describe(),
         synced<ShopStockMovementMO>({
             {ShopStockMovementMO::Id, u"id"_s, Uuid, Optional},
             {ShopStockMovementMO::ProductID, u"productID"_s, Uuid, Optional},
             {ShopStockMovementMO::OccurredAt, u"occurredAt"_s, Instant, Optional},
             {ShopStockMovementMO::DeltaQuantity, u"deltaQuantity"_s, Int64, Required},
             {ShopStockMovementMO::Reason, u"reason"_s, Text, Optional},
             {ShopStockMovementMO::SaleID, u"saleID"_s, Uuid, Optional},
             {ShopStockMovementMO::Note, u"note"_s, Text, Optional},
             {ShopStockMovementMO::IsDemoRecord, u"isDemoRecord"_s, Bool, Required},
         })},
        {SyncStateMO::describe(),
         {
             {SyncStateMO::Key, u"key"_s, Text, Optional},
             {SyncStateMO::LocalStoreID, u"localStoreID"_s, Uuid, Optional},
             {SyncStateMO::BoundOrigin, u"boundOrigin"_s, Text, Optional},
             {SyncStateMO::InstanceID, u"instanceID"_s, Text, Optional},
             {SyncStateMO::DatasetID, u"datasetID"_s, Text, Optional},
             {SyncStateMO::Epoch, u"epoch"_s, Int64, Required},
             {SyncStateMO::DeviceID, u"deviceID"_s, Text, Optional},
             {SyncStateMO::DeviceLabel, u"deviceLabel"_s, Text, Optional},
             {SyncStateMO::Cursor, u"cursor"_s, Int64, Required},
             {SyncStateMO::LastHighWatermark, u"lastHighWatermark"_s, Int64, Required},
             {SyncStateMO::LastCompletedSyncAt, u"lastCompletedSyncAt"_s, Instant, Optional},
             {SyncStateMO::CreatedAt, u"createdAt"_s, Instant, Optional},
             {SyncStateMO::CapabilityCoverage, u"capabilityCoverage"_s, Text, Optional},
         }},
        {SyncDeliveryMO::describe(),
         {
             {SyncDeliveryMO::OperationID, u"operationID"_s, Uuid, Optional},
             {SyncDeliveryMO::ExpectedRevision, u"expectedRevision"_s, Int64, Optional},
             {SyncDeliveryMO::RequestHash, u"requestHash"_s, Text, Optional},
             {SyncDeliveryMO::FrozenAt, u"frozenAt"_s, Instant, Optional},
             {SyncDeliveryMO::AttemptCount, u"attemptCount"_s, Int64, Required},
             {SyncDeliveryMO::LastAttemptAt, u"lastAttemptAt"_s, Instant, Optional},
             {SyncDeliveryMO::NextAttemptAt, u"nextAttemptAt"_s, Instant, Optional},
             {SyncDeliveryMO::AckRevision, u"ackRevision"_s, Int64, Optional},
             {SyncDeliveryMO::AckCursor, u"ackCursor"_s, Int64, Optional},
             {SyncDeliveryMO::LastErrorCode, u"lastErrorCode"_s, Text, Optional},
             {SyncDeliveryMO::ConflictID, u"conflictID"_s, Uuid, Optional},
             {SyncDeliveryMO::SupersededAt, u"supersededAt"_s, Instant, Optional},
         }},
        {SyncConflictMO::describe(),
         {
             {SyncConflictMO::Id, u"id"_s, Uuid, Optional},
             {SyncConflictMO::EntityType, u"entityType"_s, Text, Optional},
             {SyncConflictMO::EntityID, u"entityID"_s, Uuid, Optional},
             {SyncConflictMO::OperationID, u"operationID"_s, Uuid, Optional},
             {SyncConflictMO::Code, u"code"_s, Text, Optional},
             {SyncConflictMO::ServerRevision, u"serverRevision"_s, Int64, Required},
             {SyncConflictMO::ServerSnapshot, u"serverSnapshot"_s, Blob, Optional},
             {SyncConflictMO::LocalSnapshot, u"localSnapshot"_s, Blob, Optional},
             {SyncConflictMO::DetectedAt, u"detectedAt"_s, Instant, Optional},
             {SyncConflictMO::ResolvedAt, u"resolvedAt"_s, Instant, Optional},
             {SyncConflictMO::Resolution, u"resolution"_s, Text, Optional},
             {SyncConflictMO::ResolutionOperationID, u"resolutionOperationID"_s, Uuid, Optional},
         }},
        {SyncShadowMO::describe(),
         {
             {SyncShadowMO::Key, u"key"_s, Text, Optional},
             {SyncShadowMO::EntityType, u"entityType"_s, Text, Optional},
             {SyncShadowMO::EntityID, u"entityID"_s, Uuid, Optional},
             {SyncShadowMO::Revision, u"revision"_s, Int64, Required},
             {SyncShadowMO::Cursor, u"cursor"_s, Int64, Required},
             {SyncShadowMO::Snapshot, u"snapshot"_s, Blob, Optional},
             {SyncShadowMO::ReceivedAt, u"receivedAt"_s, Instant, Optional},
         }},
        {SyncInboxEventMO::describe(),
         {
             {SyncInboxEventMO::Cursor, u"cursor"_s, Int64, Required},
             {SyncInboxEventMO::EntityType, u"entityType"_s, Text, Optional},
             {SyncInboxEventMO::EntityID, u"entityID"_s, Text, Optional},
             {SyncInboxEventMO::Event, u"event"_s, Blob, Optional},
             {SyncInboxEventMO::Reason, u"reason"_s, Text, Optional},
             {SyncInboxEventMO::ReceivedAt, u"receivedAt"_s, Instant, Optional},
         }},
        {SyncServerCopyMO::describe(),
         {
             {SyncServerCopyMO::Key, u"key"_s, Text, Optional},
             {SyncServerCopyMO::EntityType, u"entityType"_s, Text, Optional},
             {SyncServerCopyMO::EntityID, u"entityID"_s, Uuid, Optional},
             {SyncServerCopyMO::Revision, u"revision"_s, Int64, Required},
             {SyncServerCopyMO::Snapshot, u"snapshot"_s, Blob, Optional},
         }},
    };
}

// Uses only non-fatal checks, so one run reports all mismatches across the entities instead of
// stopping at the first. Take two Text columns such as city and note of ClientMO: if their
// enumerators were swapped against describe(), type and presence would still match, and the name
// comparison is what fails, once for each of the two rows.
TEST(EntityFieldTable, EveryEnumValueNamesItsColumnTypeAndPresence)
{
    // Collects the names in table order for the comparison with the model after the loop. Without
    // it, an entity that has no block would go unnoticed, because the loop visits only what the
    // table contains.
    QStringList entities;
    // The list returned by entityFieldTable() is a temporary that the range-for keeps alive until
    // the loop ends, so the references taken from entity inside the body stay valid for the whole
    // iteration.
    for (const EntityFieldRows &entity : entityFieldTable()) {
        const QString &name = entity.description.name();
        // Recorded before any check, so an entity whose rows fail still counts as present and does
        // not cause a second, misleading failure in the final comparison.
        entities.append(name);
        const QList<AttributeDescription> &attributes = entity.description.attributes();
        // Catches what the row loop cannot see: an attribute added to describe() without a row
        // here. For ContactMO the expected size is 6 own rows plus 4 sync rows, 10 in all. A
        // mismatch does not end the iteration; the rows are still checked one by one, which helps
        // to show where the two sides drift apart.
        EXPECT_EQ(attributes.size(), entity.fields.size())
            << "attributes of " << name.toStdString();
        for (const FieldRow &row : entity.fields) {
            // Adds the entity and column name to any failure reported in this iteration; the
            // checks below do not name the row themselves. The explicit QString matters where
            // operator+ is configured to yield a QStringBuilder expression, so that toStdString()
            // is called on a real string.
            SCOPED_TRACE(QString(name + u'.' + row.column).toStdString());
            // Has to come before at(), which requires a valid index. Positions run from 0 to size
            // - 1: if describe() of ClientMO returned 8 attributes instead of 9, a row at position
            // 8 would be reported here and not read past the end.
            if (row.position < 0 || row.position >= attributes.size()) {
                ADD_FAILURE() << "no attribute at position " << row.position;
                // Goes on with the next row, since there is no attribute to compare. The failure
                // is already recorded, so the test still ends as failed.
                continue;
            }
            // Looks the attribute up by position and not by name. A search by name would find the
            // column wherever it stands and so would miss a wrong enum value, which is the error
            // this test exists to find.
            const AttributeDescription &attribute = attributes.at(row.position);
            EXPECT_EQ(attribute.name, row.column);
            // Compares the types through their names, so the check relies on attributeTypeName()
            // giving each type a name of its own; two types sharing one would count as equal here.
            // A newly added type needs a distinct name there.
            EXPECT_EQ(QString(attributeTypeName(attribute.type)),
                      QString(attributeTypeName(row.type)));
            // The right side turns the presence into a bool: an Optional row requires optional to
            // be true, a Required row requires it to be false.
            EXPECT_EQ(attribute.optional, row.presence == FieldPresence::Optional);
        }
        // From here the same steps run for the relationships: compare the sizes, guard the index,
        // then compare by position.
        const QList<RelationshipDescription> &relationships = entity.description.relationships();
        // Also runs for entities without links, where both sizes must be 0. CustomSectionMO has
        // the most, with 3: client, pet and visit. References kept as plain Uuid columns, such as
        // saleID in ShopSaleLineMO, are attributes and do not count here.
        EXPECT_EQ(relationships.size(), entity.links.size())
            << "relationships of " << name.toStdString();
        for (const LinkRow &row : entity.links) {
            SCOPED_TRACE(QString(name + u'.' + row.name).toStdString());
            // Same guard as for the attributes, but against the size of the relationship list. An
            // attribute enumerator put into a LinkRow by mistake can end up here when its value is
            // too large for this shorter list.
            if (row.position < 0 || row.position >= relationships.size()) {
                ADD_FAILURE() << "no relationship at position " << row.position;
                continue;
            }
            // The name has to be checked besides the target: two relationships of one entity could
            // lead to the same target, and then only their names would tell a swapped pair apart.
            EXPECT_EQ(relationships.at(row.position).name, row.name);
            // Guards against a relationship that keeps its name and position but is pointed at
            // another entity, for instance pet of VisitMO no longer leading to PetMO.
            EXPECT_EQ(relationships.at(row.position).targetEntity, row.target);
        }
    }
    // A new entity of the model needs its rows here too.
    EXPECT_EQ(entities, StoreModel::entityNames());
}

} // namespace
