/*
 * Checks how a pet observation row turns into the two shapes the program reads from it and how a
 * payload is written back. The fixture puts one observation into an in-memory store; tests set its
 * stored texts, then compare makeRecord, which interprets values, with makePayload, which passes
 * them on as stored. What the record can't interpret is missing or marked there but still intact
 * in the payload. The last tests cover apply, which takes over part of a payload, and rows lacking
 * a required value, which both readers refuse.
 */
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include "persistence/errors/CRMError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ObservationMapping : public testing::Test
{
protected:
    // Declared first because members are initialised in this order: addPetObservation below needs
    // both the open store and petID.
    std::unique_ptr<StoreContext> context = openInMemoryStore();
    const QUuid petID = QUuid::createUuid();
    PetObservationMO *observation = addPetObservation(*context, petID);
};

// The date 2026-02-30 has the right form but is no calendar day, so the record has no observedOn
// while the payload keeps the text. In the same way "microchip" is no known kind: the record holds
// it as unrecognized text instead of refusing the row.
TEST_F(ObservationMapping, RecordInterpretsWhatThePayloadCarriesAsStored)
{
    const QUuid intakeID = QUuid::createUuid();
    observation->setKind(u"microchip"_s);
    observation->setStatus(u"proposed"_s);
    observation->setSourceKind(u"booking"_s);
    observation->setSourceLabel(u"Online-Buchung"_s);
    observation->setIntakeID(intakeID);
    observation->setObservedOn(u"2026-02-30"_s);
    observation->setServerRevision(3);

    const PetFactRecord record = observation->makeRecord();
    EXPECT_EQ(record.petID, petID);
    EXPECT_EQ(record.kind.unrecognizedText(), u"microchip"_s);
    EXPECT_EQ(record.status, PetFactStatusValue::Proposed);
    EXPECT_EQ(record.source, PetFactSourceValue::Booking);
    EXPECT_EQ(record.sourceLabel, u"Online-Buchung"_s);
    EXPECT_EQ(record.intakeID, intakeID);
    EXPECT_EQ(record.observedOn, std::nullopt);
    EXPECT_EQ(record.textValue, u"Mag keine Föhne"_s);
    // The two instants and local version 1 come from addPetObservation, as does the text value
    // above; only server revision 3 was set in this test.
    EXPECT_EQ(record.sync, (SyncMetadata{testInstant(), testInstant(60), 1, 3}));

    const PetObservationPayloadV5 payload = observation->makePayload();
    EXPECT_EQ(payload.kind, u"microchip"_s);
    EXPECT_EQ(payload.status, u"proposed"_s);
    EXPECT_EQ(payload.sourceKind, u"booking"_s);
    EXPECT_EQ(payload.observedOn, u"2026-02-30"_s);
    EXPECT_EQ(payload.intakeID, intakeID);
    EXPECT_EQ(payload.textValue, u"Mag keine Föhne"_s);
}

// A weight needs a known qualifier and both bounds; the payload carries each value alone.
struct WeightCase
{
    const char *name;
    std::optional<QString> qualifier;
    std::optional<qint64> minGrams;
    std::optional<qint64> maxGrams;
    // What the record should hold; nullopt means that the stored parts don't add up to a weight,
    // which is not an error.
    std::optional<WeightValue> weight;
};

// An exact weight repeats its value as both bounds, 12500 and 12500. Qualifiers match by exact
// spelling: "Exact" with a capital counts as unknown, just like "circa".
const WeightCase weightCases[] = {
    {"Exact", u"exact"_s, 12500, 12500, WeightValue{WeightQualifier::Exact, 12500, 12500}},
    {"Range", u"range"_s, 10000, 12000, WeightValue{WeightQualifier::Range, 10000, 12000}},
    {"ApproxWithoutUpperBound", u"approx"_s, 8000, std::nullopt, std::nullopt},
    {"UnknownQualifier", u"circa"_s, 8000, 8000, std::nullopt},
    {"QualifierCapitalised", u"Exact"_s, 8000, 8000, std::nullopt},
    {"BoundsWithoutQualifier", std::nullopt, 8000, 8000, std::nullopt},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from ObservationMapping.
class ObservationWeights : public ObservationMapping, public testing::WithParamInterface<WeightCase>
{
};

TEST_P(ObservationWeights, AreReadOnlyWhenComplete)
{
    const WeightCase &row = GetParam();
    observation->setKind(u"weight"_s);
    observation->setWeightQualifier(row.qualifier);
    observation->setWeightMinGrams(row.minGrams);
    observation->setWeightMaxGrams(row.maxGrams);
    EXPECT_EQ(observation->makeRecord().weight, row.weight);
    const PetObservationPayloadV5 payload = observation->makePayload();
    // The parts come back one by one even where the record has no weight, so "circa" with 8000 and
    // 8000 is not lost to the payload.
    EXPECT_EQ(payload.weightQualifier, row.qualifier);
    EXPECT_EQ(payload.weightMinGrams, row.minGrams);
    EXPECT_EQ(payload.weightMaxGrams, row.maxGrams);
}

INSTANTIATE_TEST_SUITE_P(Rows, ObservationWeights, testing::ValuesIn(weightCases),
                         [](const auto &row) { return std::string(row.param.name); });

// Starts from the row's own payload, so a field not edited here keeps its stored value. The fields
// from id to localVersion get new values that apply must ignore; those from status to visitID must
// arrive.
TEST_F(ObservationMapping, ApplyWritesOnlyTheChangeableFields)
{
    observation->setNote(u"alt"_s);
    PetObservationPayloadV5 payload = observation->makePayload();
    payload.id = QUuid::createUuid();
    payload.petID = QUuid::createUuid();
    payload.kind = u"behavior"_s;
    payload.sourceKind = u"import"_s;
    payload.intakeID = QUuid::createUuid();
    payload.isDemoRecord = true;
    payload.localVersion = 9;
    payload.status = u"rejected"_s;
    // An absent note in the payload clears the stored "alt"; it doesn't mean "leave unchanged".
    payload.note.reset();
    payload.weightMinGrams = 4000;
    payload.visitID = QUuid::createUuid();
    observation->apply(payload);

    const PetObservationPayloadV5 stored = observation->makePayload();
    // "note" and "manual" are the values addPetObservation gave the row, so neither "behavior" nor
    // "import" got through.
    EXPECT_EQ(stored.kind, u"note"_s);
    EXPECT_EQ(stored.petID, petID);
    EXPECT_EQ(stored.sourceKind, u"manual"_s);
    EXPECT_EQ(stored.intakeID, std::nullopt);
    EXPECT_FALSE(stored.isDemoRecord);
    EXPECT_EQ(stored.localVersion, 1);
    EXPECT_EQ(stored.status, u"rejected"_s);
    EXPECT_EQ(stored.note, std::nullopt);
    EXPECT_EQ(stored.weightMinGrams, 4000);
    EXPECT_EQ(stored.visitID, payload.visitID);
}

TEST_F(ObservationMapping, RowsWithoutARequiredValueAreRefused)
{
    const auto corrupt = std::optional(CRMError::corruptRecord(SyncEntityType::PetObservation));
    for (const auto attribute : {PetObservationMO::Id, PetObservationMO::PetID, PetObservationMO::Kind,
                                 PetObservationMO::Status, PetObservationMO::SourceKind,
                                 PetObservationMO::CreatedAt, PetObservationMO::UpdatedAt}) {
        SCOPED_TRACE(attribute);
        // A new row for each attribute, so that exactly one value is missing at a time and an
        // earlier removal can't cause the refusal.
        PetObservationMO *damaged = addPetObservation(*context, petID);
        damaged->setValue(attribute, StoreValue());
        EXPECT_EQ(thrownBy<CRMError>([&] { damaged->makeRecord(); }), corrupt);
        EXPECT_EQ(thrownBy<CRMError>([&] { damaged->makePayload(); }), corrupt);
    }
}

} // namespace
