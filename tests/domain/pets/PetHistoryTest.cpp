/*
 * Exercises how PetHistory merges behaviour facts and the behaviour notes of visits into one list,
 * and how it lists visit notes. Small builders make records with predictable ids, so a test can
 * state the expected result as a list of entry ids, which checks selection, merging and order in
 * one comparison. Further checks look at the German captions, where date, origin and visit status
 * are joined by a middle dot.
 */
#include "domain/pets/PetHistory.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pads n with zeros to twelve decimal digits to fill the last UUID group: 10 becomes 000000000010.
// A shorter group would not parse and would give a null id.
QUuid uuid(int n)
{
    return QUuid(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

// Repeats the pattern as text because entry ids carry the UUID without braces, which
// QUuid::toString() adds by default.
QString uuidText(int n)
{
    return u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

const auto march1 = *CalendarDate::fromYearMonthDay(2025, 3, 1);
const auto march8 = *CalendarDate::fromYearMonthDay(2025, 3, 8);

VisitRecord visit(int n, std::optional<CalendarDate> date, std::optional<QString> behaviorNote,
                  VisitStatus status = VisitStatusValue::Completed)
{
    VisitRecord record;
    record.id = uuid(n);
    record.visitDate = date;
    record.behaviorNote = std::move(behaviorNote);
    record.status = std::move(status);
    // The same creation time for each visit keeps it from deciding the order by accident. A test
    // that needs a ranking among undated visits has to change it.
    record.sync.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc());
    return record;
}

PetFactRecord behavior(int n, std::optional<QString> text, std::optional<int> visitNumber = std::nullopt,
                       std::optional<CalendarDate> observedOn = std::nullopt,
                       PetFactStatusValue status = PetFactStatusValue::Active)
{
    PetFactRecord record;
    record.id = uuid(n);
    record.kind = PetFactKindValue::Behavior;
    record.status = status;
    record.textValue = std::move(text);
    record.observedOn = observedOn;
    // The number need not belong to a visit in the list handed to PetHistory; one test links to a
    // missing visit on purpose.
    if (visitNumber)
        record.visitID = uuid(*visitNumber);
    return record;
}

QStringList ids(const QList<PetHistoryEntry> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result.append(entry.id());
    return result;
}

QString factID(int n)
{
    return u"fact-"_s + uuidText(n);
}

QString behaviorID(int n)
{
    return u"visit-behavior-"_s + uuidText(n);
}

} // namespace

TEST(PetHistory, BehaviourWrittenInBothPlacesIsListedOnceAsTheFact)
{
    // The two texts differ in spacing, in letter case including the umlaut, and by a line break,
    // yet count as the same. The visit's copy is dropped and leaves its trace in alsoInVisit() and
    // the end of the caption.
    const auto entries = PetHistory::behavior({behavior(1, u"Ruhig,  lässt sich gut föhnen"_s, 10, march1)},
                                              {visit(10, march1, u" ruhig, LÄSST sich gut\nföhnen "_s)});
    ASSERT_EQ(ids(entries), QStringList{factID(1)});
    EXPECT_TRUE(entries[0].alsoInVisit());
    EXPECT_EQ(entries[0].visitID(), uuid(10));
    EXPECT_EQ(entries[0].captionText(), u"01.03.2025 · manuell, Stand 01.03.2025 · auch im Besuch notiert"_s);
}

TEST(PetHistory, DifferingTextsGiveTwoEntriesVisitFirst)
{
    const auto entries =
        PetHistory::behavior({behavior(1, u"unruhig"_s, 10, march1)}, {visit(10, march1, u"ruhig"_s)});
    // Both entries share date and visit, so the visit's own note goes ahead of the fact.
    EXPECT_EQ(ids(entries), (QStringList{behaviorID(10), factID(1)}));
    EXPECT_FALSE(entries[1].alsoInVisit());
    EXPECT_EQ(entries[0].text(), u"ruhig"_s);
    EXPECT_EQ(entries[0].source(), PetHistoryEntry::Source::visit(std::nullopt));
}

TEST(PetHistory, FactOfUnknownVisitKeepsItsDayAndFollowsKnownVisits)
{
    // Visit 99 is not in the list. The fact stays, but without any visit data, and on the same day
    // it ranks behind entries whose visit is known.
    const auto entries =
        PetHistory::behavior({behavior(1, u"bissig"_s, 99, march1)}, {visit(10, march1, u"ruhig"_s)});
    EXPECT_EQ(ids(entries), (QStringList{behaviorID(10), factID(1)}));
    EXPECT_EQ(entries[1].date(), march1);
    EXPECT_EQ(entries[1].visitID(), std::nullopt);
    EXPECT_EQ(entries[1].visitDate(), std::nullopt);
    EXPECT_EQ(entries[1].visitStatus(), std::nullopt);
}

TEST(PetHistory, UndatedFactTakesItsVisitsDay)
{
    // Visit 10 has no behaviour note and so gives no entry itself, yet it lends 8 March to the
    // fact. Newest comes first, which puts the fact ahead of visit 11 on 1 March.
    const auto entries = PetHistory::behavior({behavior(1, u"ruhig"_s, 10)},
                                              {visit(10, march8, std::nullopt), visit(11, march1, u"x"_s)});
    ASSERT_EQ(ids(entries), (QStringList{factID(1), behaviorID(11)}));
    EXPECT_EQ(entries[0].date(), march8);
    EXPECT_TRUE(entries[0].captionText().startsWith(u"08.03.2025 · "_s));
}

TEST(PetHistory, KeepsProposedButDropsRejectedWithdrawnAndOtherKinds)
{
    using Status = PetFactStatusValue;
    // Five facts and visits are left out for different reasons: two by status, one by kind, and
    // the visit because its note is blank. Only the proposed fact remains.
    auto weight = behavior(5, u"12 kg"_s);
    weight.kind = PetFactKindValue::Weight;
    const auto entries = PetHistory::behavior({behavior(1, u"a"_s, std::nullopt, march1, Status::Proposed),
                                               behavior(2, u"b"_s, std::nullopt, march1, Status::Rejected),
                                               behavior(3, u"c"_s, std::nullopt, march1, Status::Withdrawn), weight},
                                              {visit(10, march1, u"   "_s)});
    EXPECT_EQ(ids(entries), QStringList{factID(1)});
}

TEST(PetHistory, CaptionNamesAVisitThatIsNotCompleted)
{
    // The visit has no note, so the single entry is the fact. It still looks up the visit, since
    // the caption ends with the visit's status when that is not Completed.
    auto fact = behavior(1, u"ängstlich"_s, 10, march1);
    fact.source = PetFactSourceValue::Booking;
    const auto entries = PetHistory::behavior({fact}, {visit(10, march1, std::nullopt, VisitStatusValue::Cancelled)});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].captionText(), u"01.03.2025 · laut Buchung zum Termin 01.03.2025 · Besuch abgesagt"_s);
}

TEST(PetHistory, UndatedEntriesComeLastByVisitRankThenVisitBeforeFactThenId)
{
    auto older = visit(10, std::nullopt, u"alt"_s);
    auto newer = visit(11, std::nullopt, u"neu"_s);
    // With no visit date to go by, creation time ranks the visits, and the later one comes first.
    newer.sync.createdAt = newer.sync.createdAt.addDays(1);
    const auto entries = PetHistory::behavior(
        {behavior(3, u"ohne Besuch"_s), behavior(2, u"x"_s, 10), behavior(1, u"y"_s, 11), behavior(4, u"z"_s)},
        {older, newer, visit(12, march1, u"datiert"_s)});
    // The dated visit 12 leads. Visit 11 follows with its fact 1, then the older visit 10 with
    // fact 2. Facts 3 and 4 have no visit, so they close the list in id order, although 4 was
    // passed in before the end of the visits.
    EXPECT_EQ(ids(entries), (QStringList{behaviorID(12), behaviorID(11), factID(1), behaviorID(10), factID(2),
                                         factID(3), factID(4)}));
    EXPECT_EQ(entries[6].captionText(), u"ohne Datum · manuell (ohne Datum)"_s);
}

TEST(PetHistory, VisitNotesInVisitOrderWithTheirOrigin)
{
    // Sets a behaviour note as well, which visitNotes() must not turn into entries.
    const auto withNote = [](int n, std::optional<CalendarDate> date, const char16_t *note,
                             std::optional<Provenance> provenance, VisitStatusValue status) {
        auto record = visit(n, date, u"ignoriert"_s, status);
        record.visitNote = QString::fromUtf16(note);
        record.provenance = std::move(provenance);
        return record;
    };
    // Visit 12 disappears because its note is only white space. The two undated visits go last.
    // Known import sources get a German label, while "papier" is shown as it stands.
    const auto entries = PetHistory::visitNotes({
        withNote(10, march1, u"  Krallen geschnitten", Provenance{u"notion-html-export"_s, u"r1"_s},
                 VisitStatusValue::Completed),
        withNote(11, march8, u"Termin verschoben", std::nullopt, VisitStatusValue::NeedsReview),
        withNote(12, march8, u" \n", std::nullopt, VisitStatusValue::Completed),
        withNote(13, std::nullopt, u"Altnotiz", Provenance{u"korvanis-termine"_s, u"7"_s}, VisitStatusValue::NoShow),
        withNote(14, std::nullopt, u"Fremd", Provenance{u"papier"_s, u"7"_s}, VisitStatusValue::Completed),
    });
    QStringList captions;
    for (const auto &entry : entries)
        captions.append(entry.captionText());
    EXPECT_EQ(captions, (QStringList{
                            u"08.03.2025 · im Besuch erfasst · Besuch noch zu ergänzen"_s,
                            u"01.03.2025 · im Besuch · Altdaten-Import"_s,
                            u"ohne Datum · im Besuch · Terminübernahme · Besuch nicht erschienen"_s,
                            u"ohne Datum · im Besuch · papier"_s,
                        }));
    EXPECT_EQ(entries[1].id(), u"visit-note-"_s + uuidText(10));
    // Blank notes are filtered, but a note that is kept is not trimmed: the leading spaces
    // survive.
    EXPECT_EQ(entries[1].text(), u"  Krallen geschnitten"_s);
}

TEST(PetHistoryEntry, FactOriginListsSourceLabel)
{
    auto fact = behavior(1, u"ruhig"_s, std::nullopt, march1);
    fact.source = PetFactSourceValue::Import;
    fact.sourceLabel = u"Hunde/Verhalten"_s;
    // An empty visit list is valid input; the day in the source text comes from the fact itself.
    const auto entries = PetHistory::behavior({fact}, {});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].sourceText(), u"aus Altdaten, Besuch 01.03.2025 · Hunde/Verhalten"_s);
}
