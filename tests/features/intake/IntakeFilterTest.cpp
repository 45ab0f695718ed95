/*
 * Checks, without a store, which intake items a filter lets through, and the labels and tones that
 * go with them. A helper builds a bare list item, and the time is passed into the filter as an
 * argument, so no result depends on the day the tests run. Section, state, species and period are
 * separate conditions that an item has to meet together. Raw strings are compared exactly, letter
 * case included.
 */
#include "features/intake/IntakeChangeLabels.h"
#include "features/intake/IntakeFilter.h"

#include "domain/calendar/SalonTime.h"
#include "domain/intake/IntakeOverview.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Noon in UTC, used both as the filter's clock and as the default start of an item.
const QDateTime intakeFilterNow = QDateTime::fromString(u"2026-06-15T12:00:00Z"_s, Qt::ISODate);

// Creation lies ten days before the fixed time, so an item without a start falls outside seven
// days. Passing nullopt for the start is therefore different from leaving the argument out, which
// means "starts now".
IntakeListItem intakeFilterItem(QSet<IntakeSection> sections, const QString &state = u"needs_match"_s,
                                std::optional<PetSpecies> species = std::nullopt,
                                std::optional<QDateTime> start = intakeFilterNow)
{
    IntakeListItem item;
    item.sections = std::move(sections);
    item.record.state = IntakeState::fromRawValue(state);
    item.species = species;
    item.record.startAt = start;
    item.record.sync.createdAt = intakeFilterNow.addDays(-10);
    return item;
}

// A new filter stands on the section to assign and limits neither state, species nor period: a
// booking from three years ago matches, one that is done does not.
TEST(IntakeFilterTest, ANewFilterShowsTheWholeAssignSection)
{
    const IntakeFilter filter;
    EXPECT_TRUE(filter.matches(intakeFilterItem({IntakeSection::ToAssign}, u"captured"_s, std::nullopt,
                                                intakeFilterNow.addYears(-3)),
                               intakeFilterNow));
    EXPECT_FALSE(filter.matches(intakeFilterItem({IntakeSection::Done}), intakeFilterNow));
}

// An empty filter state accepts any state, and a state this program does not know can still be
// filtered by its raw text. An absent or unknown species passes under All but never counts as a
// cat.
TEST(IntakeFilterTest, StateAndSpecies)
{
    const PetSpecies dog(PetSpeciesValue::Dog);
    const PetSpecies cat(PetSpeciesValue::Cat);
    const PetSpecies unknown(PetSpeciesValue::Unknown);
    struct Case
    {
        QString filterState;
        IntakeFilter::Species filterSpecies;
        QString itemState;
        std::optional<PetSpecies> itemSpecies;
        bool shown;
    };
    const QList<Case> cases = {
        {u"needs_match"_s, IntakeFilter::Species::All, u"needs_match"_s, std::nullopt, true},
        {u"needs_match"_s, IntakeFilter::Species::All, u"captured"_s, std::nullopt, false},
        {u"NEEDS_MATCH"_s, IntakeFilter::Species::All, u"needs_match"_s, std::nullopt, false},
        {u"from_the_future"_s, IntakeFilter::Species::All, u"from_the_future"_s, std::nullopt, true},
        {u""_s, IntakeFilter::Species::Cat, u"captured"_s, cat, true},
        {u""_s, IntakeFilter::Species::Cat, u"captured"_s, dog, false},
        {u""_s, IntakeFilter::Species::Cat, u"captured"_s, std::nullopt, false},
        {u""_s, IntakeFilter::Species::Cat, u"captured"_s, unknown, false},
        {u""_s, IntakeFilter::Species::All, u"captured"_s, unknown, true},
        {u""_s, IntakeFilter::Species::Dog, u"captured"_s, dog, true},
    };
    for (const Case &c : cases) {
        IntakeFilter filter;
        filter.state = c.filterState;
        filter.species = c.filterSpecies;
        EXPECT_EQ(filter.matches(intakeFilterItem({IntakeSection::ToAssign}, c.itemState, c.itemSpecies),
                                 intakeFilterNow),
                  c.shown)
            << c.filterState.toStdString() << " " << c.itemState.toStdString();
    }
}

// Seven days are 7 * 86,400 = 604,800 seconds. A start exactly that old still counts, one second
// more does not, and a start in the future passes too.
TEST(IntakeFilterTest, PeriodsCountElapsedSecondsAndTheSalonYear)
{
    // Half past midnight on New Year's Day in the salon's time zone. 3,600 seconds earlier is
    // 23:30 on 31 December, so the old year; 1,200 seconds earlier is 00:10, so the new one.
    const QDateTime newYear = QDateTime(QDate(2027, 1, 1), QTime(0, 30), SalonTime::timeZone());
    struct Case
    {
        IntakeFilter::Period period;
        std::optional<QDateTime> start;
        QDateTime now;
        bool shown;
    };
    const QList<Case> cases = {
        {IntakeFilter::Period::Last7, intakeFilterNow.addSecs(-604'800), intakeFilterNow, true},
        {IntakeFilter::Period::Last7, intakeFilterNow.addSecs(-604'801), intakeFilterNow, false},
        {IntakeFilter::Period::Last30, intakeFilterNow.addSecs(-604'801), intakeFilterNow, true},
        {IntakeFilter::Period::Last7, intakeFilterNow.addDays(1), intakeFilterNow, true},
        // Without a start the record's creation counts, not the booked day.
        {IntakeFilter::Period::Last7, std::nullopt, intakeFilterNow, false},
        {IntakeFilter::Period::ThisYear, newYear.addSecs(-3600), newYear, false},
        {IntakeFilter::Period::ThisYear, newYear.addSecs(-1200), newYear, true},
    };
    for (const Case &c : cases) {
        IntakeFilter filter;
        filter.period = c.period;
        EXPECT_EQ(filter.matches(intakeFilterItem({IntakeSection::ToAssign}, u"captured"_s, std::nullopt, c.start),
                                 c.now),
                  c.shown)
            << IntakeFilter::rawValue(c.period).toStdString();
    }
}

TEST(IntakeFilterTest, PickerValuesRoundTripAndStateTones)
{
    // The picker stores raw values, so each period has to survive the way there and back. An
    // unknown raw value gives nullopt, as "Cat" with a capital letter does.
    for (const IntakeFilter::Period period : IntakeFilter::allPeriods())
        EXPECT_EQ(IntakeFilter::periodFromRaw(IntakeFilter::rawValue(period)), period);
    EXPECT_EQ(IntakeFilter::speciesFromRaw(u"cat"_s), IntakeFilter::Species::Cat);
    EXPECT_EQ(IntakeFilter::speciesFromRaw(u"Cat"_s), std::nullopt);
    EXPECT_EQ(IntakeFilter::label(IntakeFilter::Species::All), u"Hund und Katze"_s);

    // An item can be in several sections at once; here the open change outweighs Done, and the
    // tone asks for attention.
    EXPECT_EQ(IntakeFilter::stateTone(intakeFilterItem({IntakeSection::Done, IntakeSection::Changes})),
              StatusTone::Attention);
    EXPECT_EQ(IntakeFilter::stateTone(intakeFilterItem({IntakeSection::ToComplete})), StatusTone::Neutral);
    EXPECT_EQ(IntakeFilter::stateTone(intakeFilterItem({IntakeSection::Done})), StatusTone::Ok);
    EXPECT_EQ(IntakeFilter::stateTone(intakeFilterItem({})), StatusTone::Neutral);
}

TEST(IntakeFilterTest, ChangeLabels)
{
    // A field name without a label is returned unchanged, so "WeightKg" stays as it is, and an
    // empty name stays empty.
    EXPECT_EQ(IntakeChangeLabels::german(u"weightKg"_s), u"Gewicht"_s);
    EXPECT_EQ(IntakeChangeLabels::german(u"endAtUtc"_s), u"Termin"_s);
    EXPECT_EQ(IntakeChangeLabels::german(u"WeightKg"_s), u"WeightKg"_s);
    EXPECT_EQ(IntakeChangeLabels::german(u""_s), u""_s);
}

} // namespace
