/*
 * Checks the rules that turn records into what a list shows: substitute names, combined labels,
 * the search for entries that share a name, and the order of visits. A last test makes sure that
 * records compare by content, down to nested values. The helpers fill in just the fields these
 * rules look at and leave the rest at their defaults.
 */
#include "domain/ClientDetail.h"
#include "domain/CustomSectionRecord.h"
#include "domain/DisplayText.h"
#include "domain/OwnerChoice.h"
#include "domain/PetChoice.h"
#include "domain/PetDetail.h"
#include "domain/PetListItem.h"
#include "domain/VisitOrder.h"

#include "support/TestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writes n in decimal, padded with zeros to twelve digits: uuid(2) ends in 002 and uuid(0xa) in
// 010. For numbers that are not negative, the order of the id texts is therefore the order of the
// numbers.
QUuid uuid(int n)
{
    return QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

// The hour must be 0 to 23.
QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, 0), Qt::UTC);
}

// Sets the three fields that the visit order depends on. An empty date makes an undated visit.
VisitRecord visit(int id, std::optional<CalendarDate> date, int createdHour)
{
    VisitRecord record;
    record.id = uuid(id);
    record.visitDate = date;
    record.sync.createdAt = at(createdHour);
    return record;
}

// Dereferences the optional without a check, so d must be a day of March, 1 to 31.
CalendarDate day(int d)
{
    return *CalendarDate::fromYearMonthDay(2026, 3, d);
}

} // namespace

TEST(DisplayText, NamesFallBackOnlyWhenBlank)
{
    // Blank means nothing but whitespace, line breaks included. Any other name is passed on
    // untouched, so " Max " keeps its spaces.
    EXPECT_EQ(DisplayText::clientName(u"  "_s), u"Ohne Namen"_s);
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
    // The breed is trimmed and takes the place of the species. The species label appears only when
    // the breed is absent or blank.
    EXPECT_EQ(DisplayText::petIdentity(u"Bello"_s, u"  Pudel "_s, PetSpecies(PetSpeciesValue::Dog)),
              u"Bello · Pudel"_s);
    EXPECT_EQ(DisplayText::petIdentity(std::nullopt, std::nullopt, cat), u"Ohne Namen · Katze"_s);
    EXPECT_EQ(DisplayText::petIdentity(u"Mia"_s, u"   "_s, PetSpecies::fromRawValue(u"bird"_s)),
              u"Mia · Unbekannter Wert (bird)"_s);

    // An unknown sex is left out together with its separator, while an unrecognized text such as
    // "x" stays visible.
    EXPECT_EQ(DisplayText::petKind(PetSpecies(PetSpeciesValue::Dog), PetSex(PetSexValue::Unknown)),
              u"Hund"_s);
    EXPECT_EQ(DisplayText::petKind(cat, PetSex(PetSexValue::Female)), u"Katze · Weiblich"_s);
    EXPECT_EQ(DisplayText::petKind(cat, PetSex::fromRawValue(u"x"_s)),
              u"Katze · Unbekannter Wert (x)"_s);
}

TEST(DisplayText, AmbiguousIDsIgnoreCaseAndWhitespaceButNotAccents)
{
    const QList<std::pair<QUuid, QString>> entries{
        {uuid(1), u"Bello"_s}, {uuid(2), u"bello "_s}, {uuid(3), u"Bel lo"_s},
        {uuid(4), u"BELLO"_s}, {uuid(5), u"Bélló"_s},  {uuid(6), u"Rex"_s}};
    // Entries 1, 2 and 4 become equal once case and the trailing space are ignored. "Bel lo" keeps
    // its inner space and "Bélló" its accents, so neither joins them.
    EXPECT_EQ(DisplayText::ambiguousIDs(entries), (QSet<QUuid>{uuid(1), uuid(2), uuid(4)}));
    EXPECT_TRUE(DisplayText::ambiguousIDs({{uuid(1), u"Bello"_s}}).isEmpty());
    EXPECT_TRUE(DisplayText::ambiguousIDs({}).isEmpty());
}

// Each rule decides only where the one before it ties. Visits 3, 2 and 0xa share a date, so the
// later creation hour puts 3 first; 2 and 0xa also share the hour, so the larger id text goes
// first. Undated visits follow all dated ones, again with the latest creation first.
TEST(VisitOrder, DatedNewestFirstThenCreationThenIdText)
{
    // Expected order; shuffled below.
    const QList<VisitRecord> expected{
        visit(9, day(20), 1),
        visit(3, day(10), 12),
        visit(2, day(10), 8),
        visit(0xa, day(10), 8), // "...00A" > "...002" as upper-case text
        visit(4, std::nullopt, 15),
        visit(5, std::nullopt, 3),
    };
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
    // std::sort needs a strict order: an element that came before itself would make its behaviour
    // undefined.
    EXPECT_FALSE(VisitOrder::comesBefore(expected[0], expected[0]));
}

TEST(Records, CompareByValue)
{
    SyncMetadata confirmed{at(1), at(2), 3, 7};
    SyncMetadata unconfirmed = confirmed;
    // A missing server revision must not compare equal to a present one.
    unconfirmed.serverRevision.reset();
    EXPECT_NE(confirmed, unconfirmed);

    EXPECT_EQ(SectionOwner::pet(uuid(1)), SectionOwner::pet(uuid(1)));
    EXPECT_NE(SectionOwner::pet(uuid(1)), SectionOwner::visit(uuid(1)));
    // Kind and id both count, so the client and the pet with the same id stay apart while the
    // repeated client collapses, leaving two.
    const QSet<SectionOwner> owners{SectionOwner::client(uuid(1)), SectionOwner::pet(uuid(1)),
                                    SectionOwner::client(uuid(1))};
    EXPECT_EQ(owners.size(), 2);

    PetDetail detail{PetRecord(), {visit(1, day(1), 1)}};
    PetDetail changed = detail;
    // The change sits two levels down, so this fails if the visits are compared by id alone.
    changed.visits[0].sync.localVersion = 2;
    EXPECT_NE(detail, changed);
    EXPECT_NE((PetChoice{uuid(1), u"Bello"_s}), (PetChoice{uuid(1), u"Rex"_s}));
}
