/*
 * Checks which pet fact counts as current, how facts are ordered, and which German texts a record
 * shows. PetFactOrderKey condenses a record into id, observation day, source rank and creation
 * second, and PetFacts::isMoreCurrent compares two such keys. The tests for current and ordered
 * work on whole records instead, built by the helpers with fresh random ids, so expectations refer
 * to a fact by its position in the list rather than by a written id.
 */
#include "domain/pets/facts/PetFacts.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The result is dereferenced at once, so the three numbers must form a real calendar day.
CalendarDate petFactsDay(int year, int month, int dayOfMonth)
{
    return *CalendarDate::fromYearMonthDay(year, month, dayOfMonth);
}

// Gives each record its own random id, so two facts built from the same arguments are still
// different facts. Fields not set here keep the defaults of PetFactRecord.
PetFactRecord petFactsFact(PetFactKind kind, std::optional<QString> textValue = std::nullopt)
{
    PetFactRecord record;
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.textValue = std::move(textValue);
    return record;
}

// The creation time is fixed at 09:00 UTC plus createdMinute, which must stay within 0 to 59 for
// QTime to be valid. Facts with equal minutes therefore tie on creation, leaving day and source to
// decide.
PetFactRecord weightFact(PetFactSourceValue source, std::optional<CalendarDate> observedOn,
                         PetFactStatusValue status = PetFactStatusValue::Active, int createdMinute = 0)
{
    auto record = petFactsFact(PetFactKindValue::Weight);
    record.source = source;
    record.observedOn = observedOn;
    record.status = status;
    record.sync.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, createdMinute), QTimeZone::utc());
    return record;
}

} // namespace

TEST(PetFactOrderKey, IsMadeOfUpperCaseIdIsoDayRankAndUtcSecond)
{
    auto record = weightFact(PetFactSourceValue::Booking, petFactsDay(2025, 3, 1));
    record.id = QUuid(u"{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"_s);
    // The offset of 3600 seconds puts this time at UTC+1, so 10:30:00.250 must come out as
    // 09:30:00Z: shifted by an hour and without its milliseconds.
    record.sync.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 250), QTimeZone(3600));
    // The id loses its braces and turns upper case; the 2 is the rank of a booking.
    const PetFactOrderKey expected{u"6F9619FF-8B86-D011-B42D-00CF4FC964FF"_s, u"2025-03-01"_s, 2,
                                   u"2025-03-01T09:30:00Z"_s};
    EXPECT_EQ(PetFactOrderKey::of(record), expected);
}

TEST(PetFacts, IsMoreCurrentDecidesByDayThenSourceThenCreationThenId)
{
    const auto key = [](const char16_t *id, std::optional<QString> observedOn, int rank, const char16_t *createdAt) {
        return PetFactOrderKey{QString::fromUtf16(id), std::move(observedOn), rank, QString::fromUtf16(createdAt)};
    };
    // ISO texts of equal form sort chronologically as plain text, so these two can stand in for
    // real times.
    const auto early = u"2025-01-01T08:00:00Z";
    const auto late = u"2025-06-01T08:00:00Z";
    struct Row
    {
        PetFactOrderKey a;
        PetFactOrderKey b;
        bool aWins;
    };
    // Each row lets one criterion decide while later ones often point the other way. A dated
    // import beats an undated manual fact, a later day beats a higher rank, and a higher rank
    // beats a later creation, also when neither side has a day. With everything else equal the
    // greater id wins, here "b" over "A".
    const Row rows[] = {
        {key(u"A", u"2025-03-01"_s, 1, early), key(u"B", std::nullopt, 3, late), true},
        {key(u"A", u"2025-03-02"_s, 1, early), key(u"B", u"2025-03-01"_s, 3, late), true},
        {key(u"A", u"2025-03-01"_s, 3, early), key(u"B", u"2025-03-01"_s, 2, late), true},
        {key(u"A", std::nullopt, 3, early), key(u"B", std::nullopt, 2, late), true},
        {key(u"A", std::nullopt, 0, late), key(u"B", std::nullopt, 0, early), true},
        {key(u"b", std::nullopt, 1, early), key(u"A", std::nullopt, 1, early), true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(PetFacts::isMoreCurrent(row.a, row.b), row.aWins) << row.a.id.toStdString();
        // Swapping the arguments has to flip the answer, otherwise two facts could each claim to
        // be the more current one.
        EXPECT_EQ(PetFacts::isMoreCurrent(row.b, row.a), !row.aWins) << row.a.id.toStdString();
    }
    // A key is not more current than itself; sorting algorithms such as std::sort need this
    // strictness.
    EXPECT_FALSE(PetFacts::isMoreCurrent(rows[0].a, rows[0].a));
}

TEST(PetFacts, CurrentIsTheMostCurrentActiveFact)
{
    using Source = PetFactSourceValue;
    using Status = PetFactStatusValue;
    const auto march = petFactsDay(2025, 3, 1);
    const auto april = petFactsDay(2025, 4, 1);
    struct Row
    {
        const char *scenario;
        QList<PetFactRecord> facts;
        // Position of the expected fact within the row's own list, or empty when no fact may be
        // current.
        std::optional<qsizetype> currentIndex;
    };
    const Row rows[] = {
        {"manual beats booking on the same day",
         {weightFact(Source::Booking, march, Status::Active, 5), weightFact(Source::Manual, march)}, 1},
        {"manual beats booking without days",
         {weightFact(Source::Manual, std::nullopt), weightFact(Source::Booking, std::nullopt, Status::Active, 5)}, 0},
        {"a dated booking beats an undated manual fact",
         {weightFact(Source::Manual, std::nullopt), weightFact(Source::Booking, march)}, 1},
        {"a later creation wins among equals",
         {weightFact(Source::Import, march, Status::Active, 1), weightFact(Source::Import, march, Status::Active, 2)},
         1},
        {"a newer proposal is never current",
         {weightFact(Source::Manual, march), weightFact(Source::Manual, april, Status::Proposed)}, 0},
        {"proposed and rejected facts leave none",
         {weightFact(Source::Manual, march, Status::Proposed), weightFact(Source::Manual, april, Status::Rejected)},
         std::nullopt},
        {"an unknown status is never current",
         {[&] {
             // weightFact accepts only the enum cases, so an unknown status has to be put in
             // afterwards from its raw text.
             auto unknown = weightFact(Source::Manual, april);
             unknown.status = PetFactStatus::fromRawValue(u"archived"_s);
             return unknown;
         }()},
         std::nullopt},
        {"no facts", {}, std::nullopt},
    };
    for (const auto &row : rows) {
        const auto expected = row.currentIndex ? std::optional(row.facts[*row.currentIndex]) : std::nullopt;
        EXPECT_EQ(PetFacts::current(row.facts), expected) << row.scenario;
    }
}

TEST(PetFacts, OrderedDoesNotDependOnInputOrder)
{
    using Source = PetFactSourceValue;
    // The proposed fact shows that ordered keeps facts that are not active. It stands before the
    // undated import because neither has a day and manual (3) outranks import (1).
    QList<PetFactRecord> facts = {
        weightFact(Source::Import, std::nullopt),
        weightFact(Source::Booking, petFactsDay(2025, 3, 1)),
        weightFact(Source::Manual, petFactsDay(2025, 3, 1)),
        weightFact(Source::Manual, petFactsDay(2024, 12, 24)),
        weightFact(Source::Manual, std::nullopt, PetFactStatusValue::Proposed),
    };
    // Must be built before the sort below, since the indices refer to the order in which the facts
    // were written down.
    const QList<PetFactRecord> expected = {facts[2], facts[1], facts[3], facts[4], facts[0]};
    // std::next_permutation stops once it wraps round to ascending order, so starting from the
    // sorted list is what makes the loop visit all 5! = 120 arrangements. Both calls need the same
    // comparison by id.
    std::sort(facts.begin(), facts.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    do {
        // ASSERT ends the test at the first wrong arrangement instead of reporting up to 120
        // failures.
        ASSERT_EQ(PetFacts::ordered(facts), expected);
    } while (std::next_permutation(facts.begin(), facts.end(),
                                   [](const auto &a, const auto &b) { return a.id < b.id; }));
}

TEST(PetFactRecord, ValueTexts)
{
    auto weighed = petFactsFact(PetFactKindValue::Weight);
    // The figures are grams, as 8000 is displayed as 8 kg.
    weighed.weight = WeightValue{WeightQualifier::Approx, 8000, 8000};
    const auto age = petFactsFact(PetFactKindValue::Age, u"3 Jahre"_s);
    auto datedAge = age;
    datedAge.observedOn = petFactsDay(2025, 3, 1);
    struct Row
    {
        PetFactRecord fact;
        QString value;
        QString datedValue;
    };
    // Among these kinds only the age text changes between the two columns, gaining its day or
    // "(ohne Datum)". Rabies translates just the exact texts "yes" and "no"; "YES" is quoted as it
    // stands, and a missing answer has a wording of its own. A missing weight shows a dash, a
    // missing age shows empty quotation marks, and a missing note shows nothing.
    const Row rows[] = {
        {weighed, u"ca. 8 kg"_s, u"ca. 8 kg"_s},
        {petFactsFact(PetFactKindValue::Weight), u"\u2013"_s, u"\u2013"_s},
        {petFactsFact(PetFactKindValue::Rabies, u"yes"_s), u"Ja"_s, u"Ja"_s},
        {petFactsFact(PetFactKindValue::Rabies, u"no"_s), u"Nein"_s, u"Nein"_s},
        {petFactsFact(PetFactKindValue::Rabies, u"YES"_s), u"\u201EYES\u201C"_s, u"\u201EYES\u201C"_s},
        {petFactsFact(PetFactKindValue::Rabies), u"Nicht angegeben"_s, u"Nicht angegeben"_s},
        {datedAge, u"\u201E3 Jahre\u201C"_s, u"\u201E3 Jahre\u201C am 01.03.2025"_s},
        {age, u"\u201E3 Jahre\u201C"_s, u"\u201E3 Jahre\u201C (ohne Datum)"_s},
        {petFactsFact(PetFactKindValue::Age), u"\u201E\u201C"_s, u"\u201E\u201C (ohne Datum)"_s},
        {petFactsFact(PetFactKindValue::Behavior, u"ruhig"_s), u"ruhig"_s, u"ruhig"_s},
        {petFactsFact(PetFactKind::fromRawValue(u"allergy"_s), u"Gräser"_s), u"Gräser"_s, u"Gräser"_s},
        {petFactsFact(PetFactKindValue::Note), QString(), QString()},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.fact.valueDisplay(), row.value) << row.value.toStdString();
        EXPECT_EQ(row.fact.datedValueDisplay(), row.datedValue) << row.value.toStdString();
    }
}

TEST(PetFactRecord, ProvenanceTexts)
{
    struct Row
    {
        PetFactSource source;
        QString withDay;
        QString withoutDay;
    };
    // An unknown source is shown by its raw text. Unlike the known ones it gets no "(ohne Datum)"
    // when the day is missing.
    const Row rows[] = {
        {PetFactSourceValue::Booking, u"laut Buchung zum Termin 01.03.2025"_s, u"laut Buchung (ohne Datum)"_s},
        {PetFactSourceValue::Manual, u"manuell, Stand 01.03.2025"_s, u"manuell (ohne Datum)"_s},
        {PetFactSourceValue::Import, u"aus Altdaten, Besuch 01.03.2025"_s, u"aus Altdaten (ohne Datum)"_s},
        {PetFactSource::fromRawValue(u"Tierarzt"_s), u"Tierarzt, 01.03.2025"_s, u"Tierarzt"_s},
    };
    for (const auto &row : rows) {
        auto record = petFactsFact(PetFactKindValue::Weight);
        record.source = row.source;
        // The undated text is checked before the day is set on the same record, so the second call
        // must reflect the change.
        EXPECT_EQ(record.provenanceDisplay(), row.withoutDay);
        record.observedOn = petFactsDay(2025, 3, 1);
        EXPECT_EQ(record.provenanceDisplay(), row.withDay);
    }
}
