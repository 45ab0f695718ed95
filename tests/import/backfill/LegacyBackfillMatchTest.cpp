/*
 * Checks how the planner ties a legacy row to today's pet and visit, and which day it takes for
 * the observation. Each case starts from the same dog's row, lets arrange change the pet, the
 * visit or the row, and compares the kind, reason and day returned by
 * LegacyBackfillPlanner::match. Unmatched and ambiguous rows carry a reason; matches by visit or
 * by pet alone have an empty one.
 */
#include "BackfillInputBuilder.h"

#include "import/backfill/LegacyBackfillPlanner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using BackfillMatchKind = LegacyMatch::Kind;

struct BackfillMatchCase
{
    const char *name;
    // Gets the builder as well as the row, since some cases change the pets or add a visit.
    std::function<void(BackfillInputBuilder &, LegacySourceRow &)> arrange;
    BackfillMatchKind kind;
    QString reason;
    // Without a value the match must have no day at all.
    std::optional<QString> day;
};

class LegacyBackfillMatch : public testing::TestWithParam<BackfillMatchCase>
{
};

// The row: dogs table, pet Bello (a dog), visit date read by the import 2024-03-01.
TEST_P(LegacyBackfillMatch, DecidesHowTheRowMeetsTodaysPetAndVisit)
{
    BackfillInputBuilder builder;
    const QUuid dog = builder.addPet();
    LegacySourceRow &row = builder.addRow(u"k1"_s, dog);
    // Set before arrange runs, so a case can overwrite it.
    BackfillInputBuilder::interpretation(row).visitDate = u"2024-03-01"_s;
    GetParam().arrange(builder, row);
    // Taken after arrange, so that it contains the changes of the case.
    const LegacySourceRow copy = row;

    const LegacyRowMatch match = LegacyBackfillPlanner::match(copy, builder.input);

    EXPECT_EQ(match.match.kind, GetParam().kind);
    EXPECT_EQ(match.match.reason, GetParam().reason);
    const std::optional<CalendarDate> day =
        GetParam().day ? std::optional(BackfillInputBuilder::day(*GetParam().day)) : std::nullopt;
    EXPECT_EQ(match.observedOn, day);
}

// The visit's own date wins over the imported one: 2024-03-05 replaces 2024-03-01. A visit without
// a date, one that is gone or one of another pet leaves the imported date in place. The date is
// read even for unmatched rows, and "2024-3-1" gives no day without affecting the match. Titles
// are compared with their case, and a row whose title is no known table skips the species check.
const BackfillMatchCase backfillMatchCases[] = {
    {"deferred", [](auto &, auto &row) { row.resolution = SourceResolution::Deferred; },
     BackfillMatchKind::Unmatched, u"zurückgestellt (nie importiert)"_s, u"2024-03-01"_s},
    {"emptyPage", [](auto &, auto &row) { row.resolution = SourceResolution::EmptyPage; },
     BackfillMatchKind::Unmatched, u"leere Seite"_s, u"2024-03-01"_s},
    {"withoutPet", [](auto &, auto &row) { row.petID.reset(); }, BackfillMatchKind::Unmatched, u"ohne Tier"_s,
     u"2024-03-01"_s},
    // A pet in the trash is absent from the input just as a deleted one.
    {"petGone", [](auto &b, auto &) { b.input.pets.clear(); }, BackfillMatchKind::Unmatched,
     u"Tier nicht mehr vorhanden"_s, u"2024-03-01"_s},
    {"speciesMismatch", [](auto &, auto &row) { row.collection = u"Katzen"_s; }, BackfillMatchKind::Ambiguous,
     u"Tierart der Karte passt nicht zur Tabelle Katzen"_s, u"2024-03-01"_s},
    {"unknownSpeciesDiffersToo",
     [](auto &b, auto &row) { b.input.pets[*row.petID].species = PetSpeciesValue::Unknown; },
     BackfillMatchKind::Ambiguous, u"Tierart der Karte passt nicht zur Tabelle Hunde"_s, u"2024-03-01"_s},
    {"tableWithoutTitle", [](auto &, auto &row) { row.collection.reset(); }, BackfillMatchKind::PetOnly, QString(),
     u"2024-03-01"_s},
    {"lowerCaseTitleIsNoTable", [](auto &, auto &row) { row.collection = u"katzen"_s; }, BackfillMatchKind::PetOnly,
     QString(), u"2024-03-01"_s},
    {"visitOfThePet", [](auto &b, auto &row) { row.visitID = b.addVisit(*row.petID, u"2024-03-05"_s); },
     BackfillMatchKind::Visit, QString(), u"2024-03-05"_s},
    {"visitWithoutDate", [](auto &b, auto &row) { row.visitID = b.addVisit(*row.petID); }, BackfillMatchKind::Visit,
     QString(), u"2024-03-01"_s},
    {"visitMovedToAnotherPet",
     [](auto &b, auto &row) { row.visitID = b.addVisit(b.addPet(), u"2024-03-05"_s); }, BackfillMatchKind::Ambiguous,
     u"Besuch gehört inzwischen zu einem anderen Tier"_s, u"2024-03-01"_s},
    {"visitGone", [](auto &, auto &row) { row.visitID = BackfillInputBuilder::id(77); }, BackfillMatchKind::PetOnly,
     QString(), u"2024-03-01"_s},
    {"unreadableSourceDate",
     [](auto &, auto &row) { BackfillInputBuilder::interpretation(row).visitDate = u"2024-3-1"_s; },
     BackfillMatchKind::PetOnly, QString(), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, LegacyBackfillMatch, testing::ValuesIn(backfillMatchCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
