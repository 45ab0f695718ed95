/*
 * Holds one table from record kind to the names of the payload fields that an update may change,
 * and answers lookups in it. Some sets are spelled out here and the others come from the field
 * name classes of the sync payloads.
 */
#include "engine/applier/SyncFieldRules.h"

#include "sync/fields/BookingFieldNames.h"
#include "sync/fields/ShopFieldNames.h"
#include "sync/fields/TagFieldNames.h"
#include "sync/fields/TrashFieldNames.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

const QSet<QString> &SyncFieldRules::updatable(SyncEntityType type)
{
    // Built once, on the first call, and constant afterwards, so the returned references stay
    // valid. For import source records the set leaves out the source key, system, namespace, page
    // and first batch, which SnapshotWriters::applySource likewise sets only at insertion; the two
    // must be changed together.
    static const QHash<SyncEntityType, QSet<QString>> fields{
        {SyncEntityType::Client, {u"displayName"_s, u"city"_s, u"note"_s}},
        {SyncEntityType::Contact,
         {u"kind"_s, u"rawValue"_s, u"normalizedValue"_s, u"label"_s, u"sortIndex"_s}},
        {SyncEntityType::Pet, {u"name"_s, u"species"_s, u"breed"_s, u"sex"_s, u"note"_s}},
        {SyncEntityType::Visit,
         {u"visitDate"_s, u"serviceText"_s, u"visitNote"_s, u"behaviorNote"_s,
          u"durationMinutes"_s, u"durationSourceText"_s, u"amountCents"_s, u"tipCents"_s,
          u"paymentMethod"_s, u"status"_s, u"careProducts"_s, u"clipperBlades"_s}},
        {SyncEntityType::CustomSection, {u"title"_s, u"text"_s}},
        {SyncEntityType::ImportSourceRecord,
         {u"collectionID"_s, u"collectionTitle"_s, u"contentHash"_s, u"originals"_s,
          u"interpretation"_s, u"resolution"_s, u"deferReason"_s, u"clientID"_s, u"petID"_s,
          u"visitID"_s, u"lastBatchID"_s, u"pendingChange"_s, u"pendingChangeBatchID"_s}},
        {SyncEntityType::TagDefinition, TagFieldNames::definitionUpdatable()},
        {SyncEntityType::TagAssignment, TagFieldNames::assignmentUpdatable()},
        {SyncEntityType::PetObservation, BookingFieldNames::observationUpdatable()},
        {SyncEntityType::BookingIntake, BookingFieldNames::intakeUpdatable()},
        {SyncEntityType::ShopProduct, ShopFieldNames::productUpdatable()},
        {SyncEntityType::ShopSale,
         QSet<QString>(ShopFieldNames::saleVoid().begin(), ShopFieldNames::saleVoid().end())},
        {SyncEntityType::TrashEntry, TrashFieldNames::updatable()},
    };
    // Import batches, sale lines and stock movements never change after creation.
    static const QSet<QString> none;
    // The iterator gives access to the stored set itself. QHash::value would return a copy, and a
    // reference to that would dangle. A kind without an entry gets the shared empty set.
    const auto found = fields.constFind(type);
    return found == fields.cend() ? none : *found;
}
