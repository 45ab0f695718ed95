/*
 * Checks applying the server's complete copy of a record, where a left-out field means that it is
 * empty. localPayload reads a row as JSON, wholeRecord settles what the missing keys mean for a
 * session's features, and a forced apply writes the result. One table goes through optional fields
 * of many kinds and expects each to be emptied. A second one varies the session's features for a
 * visit, because a server that does not know a field leaves it out without meaning to clear it.
 */
#include "engine/applier/SnapshotApplier.h"

#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncCapabilities.h"
#include "domain/trash/TrashRootType.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"

#include "support/ModelStore.h"
#include "sync/SamplePayloads.h"

#include "ApplierStores.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

JSONValue wholeText(const QString &value)
{
    return JSONValue::fromString(value);
}

/** The payload's member, null when it has none. */
JSONValue wholeMember(const JSONValue &payload, const QString &name)
{
    // The payload has to be an object, as localPayload's results are here; the optional is read
    // without a check.
    const JSONValue::Object &members = *payload.asObject();
    const auto found = members.find(name);
    return found == members.end() ? JSONValue() : found->second;
}

/** A local record of the kind, with the parents it needs. */
StoredObject *wholeLocalRecord(SyncEntityType type, StoreContext &context)
{
    // Kinds that hang on others get their whole chain first, for example a client and a pet before
    // a visit, so that the store can be saved and later applies find the parents.
    switch (type) {
    case SyncEntityType::Client:
        return addClient(context, u"Anna"_s);
    case SyncEntityType::Contact:
        return addContact(addClient(context, u"Anna"_s), u"0171 555"_s);
    case SyncEntityType::Pet:
        return addPet(addClient(context, u"Anna"_s), u"Bello"_s);
    case SyncEntityType::TagDefinition:
        return addTagDefinition(context, u"flag"_s);
    case SyncEntityType::TagAssignment:
        return addTagAssignment(addTagDefinition(context, u"flag"_s),
                                SectionOwner::client(*addClient(context, u"Anna"_s)->id()));
    case SyncEntityType::PetObservation:
        return addPetObservation(context, *addPet(addClient(context, u"Anna"_s), u"Bello"_s)->id());
    case SyncEntityType::TrashEntry:
        return addTrashEntry(context, TrashRootType::Pet, QUuid::createUuid());
    case SyncEntityType::BookingIntake:
        return addBookingIntake(context);
    case SyncEntityType::ImportSourceRecord: {
        ImportSourceRecordMO *record = addImportRecord(context);
        // One batch serves as first and as last, which is enough for the record to name batches
        // that exist.
        const QUuid batchID = *addImportBatch(context)->id();
        record->setFirstBatchID(batchID);
        record->setLastBatchID(batchID);
        return record;
    }
    case SyncEntityType::Visit:
        return addVisit(addPet(addClient(context, u"Anna"_s), u"Bello"_s));
    default:
        break;
    }
    ADD_FAILURE() << "no local record of kind " << enumRawValue(type).toStdString();
    return nullptr;
}

/** A session of every capability this build declares. */
QSet<QString> wholeEveryFeature()
{
    // With every declared feature the session's server counts as knowing all the fields, so no
    // missing key is excused and each one has to clear its field.
    return QSet<QString>(SyncCapabilities::declared().cbegin(), SyncCapabilities::declared().cend());
}

// One optional field of one kind, with a value that the row can hold before the field is left out.
struct WholeRecordRow
{
    SyncEntityType type;
    QString field;
    // Has to be written the way localPayload gives it back, because the test compares the encoded
    // texts.
    JSONValue value;
};

class SnapshotApplierWholeRecord : public testing::TestWithParam<WholeRecordRow>
{
};

// Applies twice to the same row: first with the field filled, then with its key left out. For a
// visit's durationMinutes the payload shows 90 after the first apply and null after the second.
TEST_P(SnapshotApplierWholeRecord, AFieldTheServersCopyLeavesOutBecomesEmpty)
{
    const WholeRecordRow &row = GetParam();
    const std::unique_ptr<StoreContext> local = openInMemoryStore();
    StoredObject *record = wholeLocalRecord(row.type, *local);
    // Read through the generic attribute, since the record's concrete type differs from row to
    // row.
    const QUuid id = *record->value(u"id").toUuid();
    ASSERT_TRUE(local->save());
    // The row's own payload stands for the server's copy, so the tested field is the one member
    // that may differ.
    const JSONValue held = withValue(SnapshotApplier::localPayload(row.type, *record), row.field, row.value);
    // Forced, as is the second apply, so the outcome does not hang on the revision the row holds.
    SnapshotApplier::apply(row.type, id, 2, held, *local, true);
    // Makes sure that the value really arrived. Otherwise the null at the end would prove nothing,
    // as the field could have been empty all along. Comparing encoded text works alike for
    // strings, numbers, objects and arrays.
    ASSERT_EQ(wholeMember(SnapshotApplier::localPayload(row.type, *record), row.field).encoded(),
              row.value.encoded());

    // The key is removed before wholeRecord runs, because that step has to see it missing to
    // decide that the field is to be emptied.
    SnapshotApplier::apply(row.type, id, 3,
                           SnapshotApplier::wholeRecord(row.type, without(held, row.field), wholeEveryFeature()),
                           *local, true);

    // A null member and an absent one look the same here, since wholeMember returns null for both.
    EXPECT_EQ(wholeMember(SnapshotApplier::localPayload(row.type, *record), row.field).encoded(), "null");
    // The emptied row must still be storable, which shows that the field is optional for the store
    // too.
    EXPECT_TRUE(local->save());
}

WholeRecordRow wholeRow(SyncEntityType type, const QString &field, JSONValue value)
{
    return {type, field, std::move(value)};
}

// Text members use this overload. Numbers, objects and arrays are passed as a JSONValue to the one
// above.
WholeRecordRow wholeRow(SyncEntityType type, const QString &field, const QString &text)
{
    return wholeRow(type, field, wholeText(text));
}

// Whole seconds with a Z, the form in which an instant has to come back from localPayload for the
// comparison to match.
const QString wholeInstant = u"2026-03-05T10:00:00Z"_s;
// Upper case without braces, because the comparison is by text. No client, pet or visit is created
// under this id; an import record may name it all the same.
const QString wholeID = u"6F1B3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C"_s;

// A new optional field belongs here together with a value that its kind accepts by itself, since
// every row fills just one field on top of the sample record.
INSTANTIATE_TEST_SUITE_P(
    Fields, SnapshotApplierWholeRecord,
    testing::Values(
        wholeRow(SyncEntityType::Client, u"city"_s, u"Kiel"_s),
        wholeRow(SyncEntityType::Client, u"note"_s, u"Zahlt bar"_s),
        wholeRow(SyncEntityType::Contact, u"normalizedValue"_s, u"+49171555"_s),
        wholeRow(SyncEntityType::Contact, u"label"_s, u"Mobil"_s),
        wholeRow(SyncEntityType::Pet, u"name"_s, u"Bello"_s),
        wholeRow(SyncEntityType::Pet, u"breed"_s, u"Pudel"_s),
        wholeRow(SyncEntityType::Pet, u"note"_s, u"Beißt"_s),
        wholeRow(SyncEntityType::Visit, u"visitDate"_s, u"2026-03-04"_s),
        wholeRow(SyncEntityType::Visit, u"serviceText"_s, u"Baden"_s),
        wholeRow(SyncEntityType::Visit, u"visitNote"_s, u"Ruhig"_s),
        wholeRow(SyncEntityType::Visit, u"behaviorNote"_s, u"Zappelig"_s),
        wholeRow(SyncEntityType::Visit, u"durationMinutes"_s, JSONValue::fromInt(90)),
        wholeRow(SyncEntityType::Visit, u"durationSourceText"_s, u"1,5 h"_s),
        wholeRow(SyncEntityType::Visit, u"amountCents"_s, JSONValue::fromInt(4500)),
        wholeRow(SyncEntityType::Visit, u"tipCents"_s, JSONValue::fromInt(300)),
        wholeRow(SyncEntityType::Visit, u"paymentMethod"_s, u"cash"_s),
        wholeRow(SyncEntityType::Visit, u"careProducts"_s, u"Pflege Hafermilch"_s),
        wholeRow(SyncEntityType::Visit, u"clipperBlades"_s, u"10"_s),
        wholeRow(SyncEntityType::TagDefinition, u"colorKey"_s, u"red"_s),
        wholeRow(SyncEntityType::TagDefinition, u"iconName"_s, u"scissors"_s),
        wholeRow(SyncEntityType::TagDefinition, u"importance"_s, u"hint"_s),
        wholeRow(SyncEntityType::TagAssignment, u"note"_s, u"Seit März"_s),
        wholeRow(SyncEntityType::PetObservation, u"observedOn"_s, u"2026-03-01"_s),
        wholeRow(SyncEntityType::PetObservation, u"sourceLabel"_s, u"Termin"_s),
        wholeRow(SyncEntityType::PetObservation, u"weightMinGrams"_s, JSONValue::fromInt(8000)),
        wholeRow(SyncEntityType::PetObservation, u"weightMaxGrams"_s, JSONValue::fromInt(9000)),
        wholeRow(SyncEntityType::PetObservation, u"weightQualifier"_s, u"about"_s),
        wholeRow(SyncEntityType::PetObservation, u"textValue"_s, u"Allergie"_s),
        wholeRow(SyncEntityType::PetObservation, u"rawText"_s, u"allergisch"_s),
        wholeRow(SyncEntityType::PetObservation, u"note"_s, u"Tierarzt fragen"_s),
        wholeRow(SyncEntityType::TrashEntry, u"restoredAt"_s, wholeInstant),
        wholeRow(SyncEntityType::TrashEntry, u"purgedAt"_s, wholeInstant),
        wholeRow(SyncEntityType::ImportSourceRecord, u"collectionID"_s, u"c-1"_s),
        wholeRow(SyncEntityType::ImportSourceRecord, u"collectionTitle"_s, u"Kunden"_s),
        wholeRow(SyncEntityType::ImportSourceRecord, u"deferReason"_s, u"unklar"_s),
        wholeRow(SyncEntityType::ImportSourceRecord, u"clientID"_s, wholeID),
        wholeRow(SyncEntityType::ImportSourceRecord, u"petID"_s, wholeID),
        wholeRow(SyncEntityType::ImportSourceRecord, u"visitID"_s, wholeID),
        wholeRow(SyncEntityType::BookingIntake, u"reasonCode"_s, u"late"_s),
        wholeRow(SyncEntityType::BookingIntake, u"sourceStatus"_s, u"confirmed"_s),
        wholeRow(SyncEntityType::BookingIntake, u"snapshot"_s,
                 JSONValue::fromObject({{u"service"_s, wholeText(u"Baden"_s)}})),
        wholeRow(SyncEntityType::BookingIntake, u"visitDate"_s, u"2026-03-06"_s),
        wholeRow(SyncEntityType::BookingIntake, u"startAt"_s, wholeInstant),
        wholeRow(SyncEntityType::BookingIntake, u"endAt"_s, wholeInstant),
        wholeRow(SyncEntityType::BookingIntake, u"linkKind"_s, u"existing"_s),
        wholeRow(SyncEntityType::BookingIntake, u"changeReason"_s, u"moved"_s),
        wholeRow(SyncEntityType::BookingIntake, u"changedFields"_s,
                 JSONValue::fromArray({wholeText(u"startAt"_s)})),
        wholeRow(SyncEntityType::BookingIntake, u"decisionResult"_s, u"applied"_s)),
    [](const testing::TestParamInfo<WholeRecordRow> &row) {
        // Kind and field together make the name, as in one ending in "_city". Test names must be
        // unique in a suite, so a pair may occur only once, and the underscore is a character they
        // allow.
        return QString(enumRawValue(row.param.type) + u'_' + row.param.field).toStdString();
    });

// One session: the features it has and which of the two visit fields must survive being left out.
struct WholeVisitRow
{
    const char *name;
    QStringList features;
    // True when the session lacks the feature for this field, so that a missing key says nothing
    // about it.
    bool keepsCareProducts;
    bool keepsClipperBlades;
};

class SnapshotApplierWholeVisit : public testing::TestWithParam<WholeVisitRow>
{
};

// The session's capabilities decide what a left-out key means, whatever schema the event names.
TEST_P(SnapshotApplierWholeVisit, KeepsOnlyTheFieldsTheSessionsServerWouldNotHaveSent)
{
    const WholeVisitRow &row = GetParam();
    const std::unique_ptr<StoreContext> local = openInMemoryStore();
    VisitMO *visit = addVisit(addPet(addClient(*local, u"Anna"_s), u"Bello"_s));
    // All three fields are filled first, so that kept and cleared can be told apart at the end.
    visit->setPaymentMethod(u"cash"_s);
    visit->setCareProducts(u"Hafermilch"_s);
    visit->setClipperBlades(u"10"_s);
    ASSERT_TRUE(local->save());
    // The payload is that of the visit itself, and all three keys are removed in every row. The
    // features are thus the only thing that differs between the cases.
    JSONValue snapshot = SnapshotApplier::localPayload(SyncEntityType::Visit, *visit);
    for (const QString &key : {u"paymentMethod"_s, u"careProducts"_s, u"clipperBlades"_s})
        snapshot = without(snapshot, key);

    const QSet<QString> features(row.features.cbegin(), row.features.cend());
    SnapshotApplier::apply(SyncEntityType::Visit, *visit->id(), 2,
                           SnapshotApplier::wholeRecord(SyncEntityType::Visit, snapshot, features),
                           *local, true);

    // No feature governs the payment method, so leaving it out clears it in every session.
    EXPECT_EQ(visit->paymentMethod(), std::nullopt) << "every schema a server sends carries it";
    // The expected value is either the stored text, untouched, or nothing. The line below does the
    // same for the clipper blades.
    EXPECT_EQ(visit->careProducts(), row.keepsCareProducts ? std::optional(u"Hafermilch"_s) : std::nullopt);
    EXPECT_EQ(visit->clipperBlades(), row.keepsClipperBlades ? std::optional(u"10"_s) : std::nullopt);
}

// Each feature speaks for its own field alone. With just visitCareProducts the missing care
// products are cleared and the blades "10" stay; with just visitClipperBlades it is the other way
// round. An unrelated feature such as trash keeps both.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SnapshotApplierWholeVisit,
    testing::Values(WholeVisitRow{"NoVisitCapability", {u"trash"_s}, true, true},
                    WholeVisitRow{"CareProducts", {u"visitCareProducts"_s}, false, true},
                    WholeVisitRow{"ClipperBladesAlone", {u"visitClipperBlades"_s}, true, false},
                    WholeVisitRow{"Both", {u"visitCareProducts"_s, u"visitClipperBlades"_s}, false, false}),
    sample::RowName());

} // namespace
