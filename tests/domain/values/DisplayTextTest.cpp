/*
 * Checks how names and kinds are turned into display text, how visits are sorted, and that records
 * compare by their contents. The helpers give predictable ids, dates and creation times, all in
 * March 2026, so that each expected order can be read from the test data. Stored text is left as
 * it was typed, and placeholders appear only where there is nothing to show.
 */
#include "domain/clients/ClientDetail.h"
#include "domain/clients/OwnerChoice.h"
#include "domain/pets/PetChoice.h"
#include "domain/pets/PetDetail.h"
#include "domain/pets/PetListItem.h"
#include "domain/sections/CustomSectionRecord.h"
#include "domain/values/DisplayText.h"
#include "domain/visits/VisitOrder.h"

#include "support/TestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writes n in decimal, padded with zeros to the last 12 digits: 1 ends in "000000000001" and 10 in
// "000000000010".
QUuid displayTextUuid(int n)
{
    return QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, 0), Qt::UTC);
}

// Without a date the visit is undated. The creation hour must lie between 0 and 23 to give a valid
// time.
VisitRecord displayTextVisit(int id, std::optional<CalendarDate> date, int createdHour)
{
    VisitRecord record;
    record.id = displayTextUuid(id);
    record.visitDate = date;
    record.sync.createdAt = at(createdHour);
    return record;
}

// The result is dereferenced unchecked, so d must be a real day of March.
CalendarDate displayTextDay(int d)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, d);
}

} // namespace

TEST(DisplayText, NamesFallBackOnlyWhenBlank)
{
    EXPECT_EQ(DisplayText::clientName(u"  "_s), u"Ohne Namen"_s);
    // Blankness is tested on the trimmed text, but a name with content comes back with its spaces.
    EXPECT_EQ(DisplayText::clientName(u" Max "_s), u" Max "_s);
    EXPECT_EQ(DisplayText::petName(std::nullopt), u"Ohne Namen"_s);
    EXPECT_EQ(DisplayText::petName(u" \n"_s), u"Ohne Namen"_s);

    PetListItem item;
    item.name = u" Bello "_s;
    EXPECT_EQ(item.displayName(), u" Bello "_s);
    EXPECT_EQ(PetRecord().displayName(), u"Ohne Namen"_s);
}

TEST(DisplayText, PetIdentityAndKind)
{
    const PetSpecies cat(PetSpeciesValue::Cat);
    // The breed, here trimmed, replaces the species. A missing or blank breed lets the species
    // label step in, and an unknown species shows its raw value.
    EXPECT_EQ(DisplayText::petIdentity(u"Bello"_s, u"  Pudel "_s, PetSpecies(PetSpeciesValue::Dog)),
              u"Bello · Pudel"_s);
    EXPECT_EQ(DisplayText::petIdentity(std::nullopt, std::nullopt, cat), u"Ohne Namen · Katze"_s);
    EXPECT_EQ(DisplayText::petIdentity(u"Mia"_s, u"   "_s, PetSpecies::fromRawValue(u"bird"_s)),
              u"Mia · Unbekannter Wert (bird)"_s);

    // The value Unknown is a known case and is left out, while a sex text that is not recognised
    // is shown.
    EXPECT_EQ(DisplayText::petKind(PetSpecies(PetSpeciesValue::Dog), PetSex(PetSexValue::Unknown)),
              u"Hund"_s);
    EXPECT_EQ(DisplayText::petKind(cat, PetSex(PetSexValue::Female)), u"Katze · Weiblich"_s);
    EXPECT_EQ(DisplayText::petKind(cat, PetSex::fromRawValue(u"x"_s)),
              u"Katze · Unbekannter Wert (x)"_s);
}

TEST(DisplayText, AmbiguousIDsIgnoreCaseAndWhitespaceButNotAccents)
{
    const QList<std::pair<QUuid, QString>> entries{
        {displayTextUuid(1), u"Bello"_s}, {displayTextUuid(2), u"bello "_s}, {displayTextUuid(3), u"Bel lo"_s},
        {displayTextUuid(4), u"BELLO"_s}, {displayTextUuid(5), u"Bélló"_s},  {displayTextUuid(6), u"Rex"_s}};
    // Every card of a clashing group is reported, the first one included. Only whitespace at the
    // ends is ignored: "bello " clashes with "Bello", but "Bel lo" does not, and neither does
    // "Bélló".
    EXPECT_EQ(DisplayText::ambiguousIDs(entries), (QSet<QUuid>{displayTextUuid(1), displayTextUuid(2), displayTextUuid(4)}));
    EXPECT_TRUE(DisplayText::ambiguousIDs({{displayTextUuid(1), u"Bello"_s}}).isEmpty());
    EXPECT_TRUE(DisplayText::ambiguousIDs({}).isEmpty());
}

TEST(VisitOrder, DatedNewestFirstThenCreationThenIdText)
{
    // Expected order; shuffled below.
    const QList<VisitRecord> expected{
        displayTextVisit(9, displayTextDay(20), 1),
        displayTextVisit(3, displayTextDay(10), 12),
        displayTextVisit(2, displayTextDay(10), 8),
        displayTextVisit(0xa, displayTextDay(10), 8), // "...00A" > "...002" as upper-case text
        displayTextVisit(4, std::nullopt, 15),
        displayTextVisit(5, std::nullopt, 3),
    };
    // The starting order differs from the expected one at every position but the third to last
    // swap, so the sort has to do real work.
    QList<VisitRecord> visits{expected[4], expected[2], expected[5],
                              expected[0], expected[3], expected[1]};
    std::sort(visits.begin(), visits.end(),
              [](const VisitRecord &a, const VisitRecord &b) { return VisitOrder::comesBefore(a, b); });
    QList<QUuid> ids;
    for (const auto &v : visits)
        ids.append(v.id);
    QList<QUuid> expectedIDs;
    for (const auto &v : expected)
        expectedIDs.append(v.id);
    EXPECT_EQ(ids, expectedIDs);
    // std::sort requires a strict order, in which no element comes before itself.
    EXPECT_FALSE(VisitOrder::comesBefore(expected[0], expected[0]));
}

TEST(Records, CompareByValue)
{
    SyncMetadata confirmed{at(1), at(2), 3, 7};
    SyncMetadata unconfirmed = confirmed;
    // Only the revision is cleared, so a missing value must count as different from a present one.
    unconfirmed.serverRevision.reset();
    EXPECT_NE(confirmed, unconfirmed);

    EXPECT_EQ(SectionOwner::pet(displayTextUuid(1)), SectionOwner::pet(displayTextUuid(1)));
    EXPECT_NE(SectionOwner::pet(displayTextUuid(1)), SectionOwner::visit(displayTextUuid(1)));
    // The same id under two owner types makes two entries, and the repeated client collapses, so
    // three inputs leave 2. Hashing and equality must agree for this.
    const QSet<SectionOwner> owners{SectionOwner::client(displayTextUuid(1)), SectionOwner::pet(displayTextUuid(1)),
                                    SectionOwner::client(displayTextUuid(1))};
    EXPECT_EQ(owners.size(), 2);

    PetDetail detail{PetRecord(), {displayTextVisit(1, displayTextDay(1), 1)}};
    PetDetail changed = detail;
    // A change deep inside one visit must make the whole detail unequal.
    changed.visits[0].sync.localVersion = 2;
    EXPECT_NE(detail, changed);
    EXPECT_NE((PetChoice{displayTextUuid(1), u"Bello"_s}), (PetChoice{displayTextUuid(1), u"Rex"_s}));
}
