/*
 * Checks which single fields SnapshotApplier::applyFields() may write into an existing row, how it
 * converts their JSON values, and what localPayload() reads back out of a row. A backfill is all
 * or nothing: the tests save the row first and then use hasChanges() to see that a refused call
 * left no trace. A successful one raises localVersion but leaves updatedAt and serverRevision
 * alone. The names an ordinary update may change are covered by a separate test of SyncFieldRules.
 */
#include "engine/applier/SnapshotApplier.h"
#include "engine/applier/SyncFieldRules.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/fields/TagFieldNames.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "sync/SamplePayloads.h"

#include "ApplierStores.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A saved row of the kind with a value in each attribute the rows below write.
StoredObject *backfillTarget(SyncEntityType type, StoreContext &context)
{
    // The client is inserted for whatever kind is asked for, because contacts, pets and the trash
    // entry are built on it.
    ClientMO *client = addClient(context, u"Anna"_s);
    switch (type) {
    case SyncEntityType::Contact:
        return addContact(client, u"0171 555"_s);
    case SyncEntityType::Visit: {
        VisitMO *visit = addVisit(addPet(client, u"Bello"_s));
        // A value has to be there beforehand, or clearing it with null and passing over an absent
        // member would look the same.
        visit->setCareProducts(u"Hafermilch"_s);
        return visit;
    }
    case SyncEntityType::PetObservation:
        return addPetObservation(context, *addPet(client, u"Bello"_s)->id());
    case SyncEntityType::TagDefinition:
        return addTagDefinition(context, u"flag"_s);
    case SyncEntityType::TrashEntry:
        return addTrashEntry(context, TrashRootType::Client, *client->id());
    case SyncEntityType::BookingIntake:
        return addBookingIntake(context);
    default:
        // A kind without a case of its own gets the client row, so a new kind in the table needs a
        // case here first.
        return client;
    }
}

// One field offered to applyFields(). The two optionals are independent: an absent value means the
// snapshot lacks the member, an absent stored value means the call must throw.
struct ApplierBackfillRow
{
    const char *name;
    SyncEntityType type;
    QString field;
    /** No member at all when absent. */
    std::optional<JSONValue> value;
    /** What the attribute holds afterwards; no value when the backfill is refused. */
    std::optional<StoreValue> stored;
};

class SnapshotApplierBackfill : public testing::TestWithParam<ApplierBackfillRow>
{
};

// Applies one field to a saved row and compares the row before and after. A refusal must name the
// kind and leave the context unchanged.
TEST_P(SnapshotApplierBackfill, WritesTheConvertedValueOrNothing)
{
    const ApplierBackfillRow &row = GetParam();
    ApplierStores stores;
    StoredObject *target = backfillTarget(row.type, *stores.local);
    // Saving first empties the list of changes, so hasChanges() below speaks for applyFields()
    // alone.
    ASSERT_TRUE(stores.local->save());
    const StoreValue updatedAt = target->value(u"updatedAt");
    const qint64 version = *target->value(u"localVersion").toInt64();
    // The snapshot carries a later updatedAt in addition to the tested field. As it is not among
    // the names passed in, it must not reach the row.
    JSONValue::Object members{{u"updatedAt"_s, JSONValue::fromString(u"2030-01-01T00:00:00Z"_s)}};
    if (row.value)
        members[row.field] = *row.value;

    const auto error = thrownBy<SyncLedgerError>([&] {
        SnapshotApplier::applyFields({row.field}, JSONValue::fromObject(members), *target, row.type);
    });
    // The refused rows end here, since the checks further down assume a value was accepted or
    // passed over.
    if (!row.stored) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), SyncLedgerError::Kind::InvalidSnapshot);
        EXPECT_EQ(error->entity(), row.type);
        EXPECT_FALSE(stores.local->hasChanges());
        return;
    }
    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(target->value(row.field), *row.stored);
    // The version rises by one if the member was present. For AbsentMemberIsPassedOver nothing is
    // written, so it stays as it was.
    EXPECT_EQ(*target->value(u"localVersion").toInt64(), row.value ? version + 1 : version);
    EXPECT_EQ(target->value(u"updatedAt"), updatedAt);
    // A backfill is no new revision from the server, so the row still has none.
    EXPECT_EQ(target->value(u"serverRevision"), StoreValue());
}

JSONValue backfillText(const QString &text)
{
    return JSONValue::fromString(text);
}

// One id serves two rows: it is accepted as visitID of an observation but refused as petID, so the
// field and not the value decides.
const QUuid backfillVisitID = QUuid::fromString(u"0e9d8c7b-6a5f-4e3d-9c1b-0a9f8e7d6c5b");

// Conversion is strict: 4500.0 is taken as the integer 4500 but 2.5 is refused, the number 1 is
// neither text nor a flag, and a day without a time is no instant. The position 40,000 fits into
// 32 bits, 5,000,000,000 exceeds the largest signed value 2,147,483,647. Null clears careProducts
// but is refused for the required isArchived. The rows from Bookkeeping to Relationship are
// refused for the field itself, although the values of most of them would be readable. An unknown
// name is an error and is not skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, SnapshotApplierBackfill,
    testing::Values(
        ApplierBackfillRow{"NullClearsAnOptionalText", SyncEntityType::Visit, u"careProducts"_s, JSONValue(), StoreValue()},
        ApplierBackfillRow{"AbsentMemberIsPassedOver", SyncEntityType::Visit, u"careProducts"_s, std::nullopt,
                    StoreValue(u"Hafermilch"_s)},
        ApplierBackfillRow{"Text", SyncEntityType::Client, u"city"_s, backfillText(u"Kiel"_s), StoreValue(u"Kiel"_s)},
        ApplierBackfillRow{"TextFromANumber", SyncEntityType::Client, u"city"_s, JSONValue::fromInt(1), std::nullopt},
        ApplierBackfillRow{"Integer", SyncEntityType::Visit, u"amountCents"_s, JSONValue::fromInt(4500), StoreValue(4500)},
        ApplierBackfillRow{"WholeNumberWrittenWithAFraction", SyncEntityType::Visit, u"amountCents"_s,
                    JSONValue::fromDoubleLiteral(4500.0, 4500), StoreValue(4500)},
        ApplierBackfillRow{"FractionIntoAnInteger", SyncEntityType::Visit, u"amountCents"_s, JSONValue::fromDouble(2.5),
                    std::nullopt},
        ApplierBackfillRow{"PositionWithin32Bits", SyncEntityType::Contact, u"sortIndex"_s, JSONValue::fromInt(40'000),
                    StoreValue(40'000)},
        ApplierBackfillRow{"PositionBeyond32Bits", SyncEntityType::Contact, u"sortIndex"_s,
                    JSONValue::fromInt(5'000'000'000), std::nullopt},
        ApplierBackfillRow{"Flag", SyncEntityType::TagDefinition, u"isArchived"_s, JSONValue::fromBool(true), StoreValue(true)},
        ApplierBackfillRow{"FlagFromANumber", SyncEntityType::TagDefinition, u"isArchived"_s, JSONValue::fromInt(1),
                    std::nullopt},
        ApplierBackfillRow{"NullIntoARequiredAttribute", SyncEntityType::TagDefinition, u"isArchived"_s, JSONValue(),
                    std::nullopt},
        ApplierBackfillRow{"Instant", SyncEntityType::TrashEntry, u"restoredAt"_s,
                    backfillText(u"2024-05-01T09:30:00Z"_s),
                    StoreValue(QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc()))},
        ApplierBackfillRow{"DayIntoAnInstant", SyncEntityType::TrashEntry, u"restoredAt"_s, backfillText(u"2024-05-01"_s),
                    std::nullopt},
        ApplierBackfillRow{"Uuid", SyncEntityType::PetObservation, u"visitID"_s,
                    backfillText(backfillVisitID.toString(QUuid::WithoutBraces)), StoreValue(backfillVisitID)},
        ApplierBackfillRow{"UnreadableUuid", SyncEntityType::PetObservation, u"visitID"_s, backfillText(u"visit-1"_s),
                    std::nullopt},
        ApplierBackfillRow{"BinaryDocument", SyncEntityType::BookingIntake, u"snapshotJSON"_s, backfillText(u"{}"_s),
                    std::nullopt},
        ApplierBackfillRow{"Bookkeeping", SyncEntityType::Visit, u"updatedAt"_s, backfillText(u"2030-01-01T00:00:00Z"_s),
                    std::nullopt},
        ApplierBackfillRow{"CreateOnlyField", SyncEntityType::Visit, u"sourceSystem"_s, backfillText(u"notion"_s),
                    std::nullopt},
        ApplierBackfillRow{"IdentityOfAFact", SyncEntityType::PetObservation, u"petID"_s,
                    backfillText(backfillVisitID.toString(QUuid::WithoutBraces)), std::nullopt},
        ApplierBackfillRow{"RootOfATrashEntry", SyncEntityType::TrashEntry, u"rootType"_s, backfillText(u"pet"_s),
                    std::nullopt},
        ApplierBackfillRow{"KindOfADefinition", SyncEntityType::TagDefinition, u"kind"_s, backfillText(u"group"_s),
                    std::nullopt},
        ApplierBackfillRow{"Relationship", SyncEntityType::Visit, u"pet"_s, JSONValue(), std::nullopt},
        ApplierBackfillRow{"UnknownName", SyncEntityType::Client, u"shoeSize"_s, JSONValue::fromInt(42), std::nullopt}),
    sample::RowName());

// The text in serviceText would be valid by itself, but amountCents receives a word. Values
// therefore have to be converted before the first one is written.
TEST(SnapshotApplierBackfill, OneRefusedNameWritesNothingAtAll)
{
    ApplierStores stores;
    StoredObject *visit = backfillTarget(SyncEntityType::Visit, *stores.local);
    ASSERT_TRUE(stores.local->save());
    const JSONValue snapshot = JSONValue::fromObject(
        {{u"serviceText"_s, backfillText(u"Baden"_s)}, {u"amountCents"_s, backfillText(u"viel"_s)}});

    const auto error = thrownBy<SyncLedgerError>([&] {
        SnapshotApplier::applyFields({u"serviceText"_s, u"amountCents"_s}, snapshot, *visit, SyncEntityType::Visit);
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(stores.local->hasChanges());
}

// The field lists are empty, so these refusals come from checking kind, row and snapshot and not
// from a field.
TEST(SnapshotApplierBackfill, RefusesShopKindsRowsOfAnotherKindAndNonObjects)
{
    ApplierStores stores;
    StoredObject *client = backfillTarget(SyncEntityType::Client, *stores.local);
    const JSONValue object = JSONValue::fromObject({});
    const auto shop = thrownBy<SyncLedgerError>(
        [&] { SnapshotApplier::applyFields({}, object, *client, SyncEntityType::ShopProduct); });
    ASSERT_TRUE(shop.has_value());
    // The client row does not match the shop kind either, yet the excluded kind is what gets
    // reported, so that check has to come first.
    EXPECT_EQ(shop->kind(), SyncLedgerError::Kind::ExcludedEntityType);
    // The first pair has a proper object but asks for a pet while the row is a client. The second
    // has the right kind but an array in place of an object.
    for (const auto &[snapshot, type] : {std::pair{object, SyncEntityType::Pet},
                                         std::pair{JSONValue::fromArray({}), SyncEntityType::Client}}) {
        const auto error = thrownBy<SyncLedgerError>(
            [&] { SnapshotApplier::applyFields({}, snapshot, *client, type); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), SyncLedgerError::Kind::InvalidSnapshot);
    }
}

TEST(SyncFieldRules, NamesWhatAnUpdateMayChange)
{
    // These kinds have no updatable field: once created, an update cannot change them.
    for (const SyncEntityType type :
         {SyncEntityType::ImportBatch, SyncEntityType::ShopSaleLine, SyncEntityType::ShopStockMovement})
        EXPECT_TRUE(SyncFieldRules::updatable(type).isEmpty()) << enumRawValue(type).toStdString();
    EXPECT_EQ(SyncFieldRules::updatable(SyncEntityType::BookingIntake), QSet<QString>{u"decision"_s});
    EXPECT_EQ(SyncFieldRules::updatable(SyncEntityType::TagDefinition), TagFieldNames::definitionUpdatable());
    EXPECT_EQ(SyncFieldRules::updatable(SyncEntityType::ShopSale),
              (QSet<QString>{u"status"_s, u"voidNote"_s, u"voidedAt"_s}));
    // A fixed count, so adding or removing an updatable visit field fails here until the number is
    // adapted on purpose.
    EXPECT_EQ(SyncFieldRules::updatable(SyncEntityType::Visit).size(), 12);
    EXPECT_TRUE(SyncFieldRules::updatable(SyncEntityType::ImportSourceRecord).contains(u"originals"_s));
}

TEST(SnapshotApplierLocalPayload, ContactKeepsAnUnknownKindText)
{
    ApplierStores stores;
    ContactMO *contact = addContact(addClient(*stores.local, u"Anna"_s), u"0171 555"_s);
    // The text fax has to come through unchanged. Replacing it with a known kind would alter the
    // contact once the payload is sent.
    contact->setKind(u"fax"_s);

    const JSONValue payload = SnapshotApplier::localPayload(SyncEntityType::Contact, *contact);
    EXPECT_EQ(payload.asObject()->at(u"kind"_s), backfillText(u"fax"_s));
    // Ids are written in capitals and without braces, so a comparison by text has to use the same
    // form.
    EXPECT_EQ(payload.asObject()->at(u"clientID"_s),
              backfillText(contact->client()->id()->toString(QUuid::WithoutBraces).toUpper()));
}

TEST(SnapshotApplierLocalPayload, VisitCarriesOnlyTheCareFieldsItHolds)
{
    ApplierStores stores;
    // The cast holds because backfillTarget() returns a VisitMO for this kind.
    auto *visit = static_cast<VisitMO *>(backfillTarget(SyncEntityType::Visit, *stores.local));

    const JSONValue::Object payload = *SnapshotApplier::localPayload(SyncEntityType::Visit, *visit).asObject();
    EXPECT_EQ(payload.at(u"careProducts"_s), backfillText(u"Hafermilch"_s));
    // The unset field is left out altogether and not sent as null, which a backfill would
    // understand as clearing it.
    EXPECT_FALSE(payload.contains(u"clipperBlades"_s));
    EXPECT_EQ(payload.at(u"localVersion"_s), JSONValue::fromInt(1));
}

TEST(SnapshotApplierLocalPayload, RefusesARowOfAnotherKind)
{
    ApplierStores stores;
    StoredObject *client = backfillTarget(SyncEntityType::Client, *stores.local);
    const auto error = thrownBy<SyncLedgerError>(
        [&] { SnapshotApplier::localPayload(SyncEntityType::Pet, *client); });
    ASSERT_TRUE(error.has_value());
    // The error names the kind that was asked for, not the kind of the row.
    EXPECT_EQ(error->entity(), SyncEntityType::Pet);
}

} // namespace
