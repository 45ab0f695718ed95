/*
 * Checks what the fact sections of a pet show: rows with current values and proposals, behaviour
 * and visit note histories, notes, and the menu for recording facts. Facts come from the
 * repository once setShown(true) is called, while visits are handed in with setVisits(). The tests
 * then accept, reject or copy facts through the model and look both at its rows and at what was
 * stored. The last one counts database reads, to fix when the model may read again.
 */
#include "PetFactStore.h"

#include "features/pets/PetFactsSectionsModel.h"

#include "repositories/QueryCounter.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FactRow = PetFactsSectionsModel::FactRow;

/** "Gewicht: 12,5 kg | manuell, Stand 01.03.2025 | Abweichung prüfen: …" */
QStringList sectionsRowTexts(const PetFactsSectionsModel &model)
{
    // The caption and the proposals are appended just where they exist, so a row without a fact
    // ends after its value, as in "Alter: Unbekannt".
    QStringList texts;
    for (const FactRow &row : model.factRows()) {
        QString text = row.title + u": "_s + row.value;
        if (row.caption)
            text += u" | "_s + *row.caption;
        for (const auto &proposal : row.proposals)
            text += u" | "_s + proposal.text;
        texts.append(text);
    }
    return texts;
}

QStringList sectionsHistoryTexts(const PetFactsSectionsModel::History &history)
{
    QStringList texts;
    for (const PetHistoryEntry &entry : history.entries)
        texts.append(entry.text());
    return texts;
}

class PetFactsSectionsModelTest : public testing::Test
{
protected:
    PetFactStore facts;
    PetFactsSectionsModel model{facts.repository, facts.bello, {}};
};

TEST_F(PetFactsSectionsModelTest, APetWithoutFactsShowsWhatIsUnknown)
{
    model.setShown(true);
    // The three rows stay without any fact, each with its own wording for "unknown", and without a
    // caption because there is no origin to name.
    EXPECT_EQ(sectionsRowTexts(model), (QStringList{u"Gewicht: Unbekannt"_s, u"Alter: Unbekannt"_s,
                                                    u"Tollwutimpfung (Angabe Kunde): Nicht angegeben"_s}));
    EXPECT_EQ(model.loadError(), std::nullopt);
    EXPECT_FALSE(model.canShowHistory());
    EXPECT_EQ(model.behavior().total, 0);
    EXPECT_EQ(model.visitNotes().total, 0);
    EXPECT_TRUE(model.notes().isEmpty());
    QStringList menu;
    for (const auto &[title, sheet] : PetFactsSectionsModel::recordChoices())
        menu.append(title + u" → "_s + sheet.id());
    // The id of each choice tells which form it opens, so a title tied to the wrong kind would
    // show up here.
    EXPECT_EQ(menu, (QStringList{u"Gewicht → record-weight"_s, u"Alter → record-age"_s,
                                 u"Tollwutimpfung → record-rabies"_s,
                                 u"Verhalten beim Termin → record-behavior"_s, u"Notiz → record-note"_s}));
}

TEST_F(PetFactsSectionsModelTest, CurrentValuesWithTheirOriginAndTheProposalsUnderThem)
{
    facts.add({.value = u"12,5"_s, .day = u"2025-03-01"_s, .sourceLabel = u"Waage <b>&</b>"_s});
    facts.add({.value = u"11"_s, .day = u"2025-01-01"_s});
    const QUuid proposal = facts.add({.value = u"ca. 13"_s, .day = u"2025-04-02"_s,
                                      .status = PetFactStatusValue::Proposed,
                                      .source = PetFactSourceValue::Booking});
    facts.add({.kind = PetFactKindValue::Age, .value = u"4 Jahre"_s});
    // An answer that was never given still has an origin.
    facts.add({.kind = PetFactKindValue::Rabies, .day = u"2025-02-01"_s});
    facts.add({.kind = PetFactKindValue::Behavior, .value = u"ruhig"_s, .status = PetFactStatusValue::Proposed});
    model.setShown(true);

    // Of the two valid weights the one from March is shown and the 11 kg from January appears
    // nowhere. The proposal is newer than both, yet it remains a line below the value until it is
    // accepted.
    EXPECT_EQ(sectionsRowTexts(model),
              (QStringList{u"Gewicht: 12,5 kg | manuell, Stand 01.03.2025 · Waage <b>&</b> | Abweichung "
                           u"prüfen: ca. 13 kg – laut Buchung zum Termin 02.04.2025"_s,
                           u"Alter: „4 Jahre“ (ohne Datum) | manuell (ohne Datum)"_s,
                           u"Tollwutimpfung (Angabe Kunde): Nicht angegeben | manuell, Stand 01.02.2025"_s}));
    EXPECT_EQ(model.factRows().first().proposals.first().factID, proposal);
    EXPECT_TRUE(model.canShowHistory());
    // A proposed behaviour gets no accept line but is part of the behaviour history.
    EXPECT_EQ(sectionsHistoryTexts(model.behavior()), QStringList{u"ruhig"_s});
}

TEST_F(PetFactsSectionsModelTest, AcceptingAnOlderProposalMakesItCurrent)
{
    const QUuid current = facts.add({.value = u"12"_s, .day = u"2025-03-01"_s});
    const QUuid proposal = facts.add({.value = u"14"_s, .day = u"2025-02-01"_s,
                                      .status = PetFactStatusValue::Proposed,
                                      .source = PetFactSourceValue::Booking});
    model.setShown(true);
    // Set up after the model was shown, so that signals from the first read are not counted. The
    // check asks for at least one, as the number of signals per action is not fixed.
    QSignalSpy changed(&model, &PetFactsSectionsModel::changed);

    model.accept(proposal);

    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.factRows().first().value, u"14 kg"_s);
    EXPECT_TRUE(model.factRows().first().proposals.isEmpty());
    // The old value has the later day and would win again if it were still valid, so accepting has
    // to reject it in the store too.
    EXPECT_EQ(facts.stored(current)->status, PetFactStatusValue::Rejected);
    EXPECT_EQ(model.message(), std::nullopt);
}

TEST_F(PetFactsSectionsModelTest, AnActionOnAFactRemovedMeanwhileSaysSoUntilOneSucceeds)
{
    const QUuid gone = facts.add({.value = u"14"_s, .status = PetFactStatusValue::Proposed});
    const QUuid kept = facts.add({.value = u"13"_s, .status = PetFactStatusValue::Proposed});
    const QUuid hint = facts.add({.kind = PetFactKindValue::BookingNote, .value = u"Allergie"_s,
                                  .source = PetFactSourceValue::Booking});
    model.setShown(true);
    // Both facts vanish after the model has read them, so the ids it is given below were good a
    // moment ago.
    facts.remove(gone);
    facts.remove(hint);
    const QString notFound = UserFacingMessage::text(CRMError::notFound(SyncEntityType::PetObservation));
    EXPECT_EQ(notFound, u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                        u"aktualisiert."_s);

    // Each of the three ways to act on a fact has to report the same message. The wrapper type is
    // needed because every lambda has a type of its own and the list takes one type.
    for (const auto &action : {std::function<void()>([&] { model.accept(gone); }),
                               std::function<void()>([&] { model.setStatus(gone, PetFactStatusValue::Rejected); }),
                               std::function<void()>([&] { model.appendToPetNote(hint); })}) {
        action();
        EXPECT_EQ(model.message(), notFound);
    }
    // Reading again after a commit from elsewhere is no success of the user's action, so the
    // message stays.
    facts.commitElsewhere();
    EXPECT_EQ(model.message(), notFound);

    // The first action that goes through clears the message, and it has to reach the store as
    // well.
    model.setStatus(kept, PetFactStatusValue::Rejected);
    EXPECT_EQ(model.message(), std::nullopt);
    EXPECT_EQ(facts.stored(kept)->status, PetFactStatusValue::Rejected);
}

// One length of history and what it should look like before anything is expanded; no toggle text
// means that nothing is hidden.
struct HistoryCase
{
    int entries;
    QStringList shownAtFirst;
    std::optional<QString> toggle;
};

TEST_F(PetFactsSectionsModelTest, HistoriesShowFiveEntriesUntilExpanded)
{
    // The two sides of the limit: five entries fit and need no toggle, a sixth is hidden and
    // brings one that names the full count.
    const HistoryCase cases[] = {
        {5, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, std::nullopt},
        {6, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, u"Alle 6 Einträge anzeigen"_s},
    };
    for (const HistoryCase &row : cases) {
        SCOPED_TRACE(row.entries);
        QList<VisitRecord> visits;
        // Days run backwards while the numbers go up: entry 1 is from 2025-03-09, entry 6 from
        // 2025-03-04. Newest first therefore reads 1 to 5, and the oldest is cut off. The day is
        // built from a single digit, so this works for at most nine entries.
        for (int day = 1; day <= row.entries; ++day)
            visits.append(PetFactStore::visit(u"2025-03-0"_s + QString::number(10 - day), QString::number(day),
                                              u"Notiz "_s + QString::number(day)));
        model.setVisits(visits);
        model.setShown(true);
        EXPECT_EQ(sectionsHistoryTexts(model.behavior()), row.shownAtFirst);
        EXPECT_EQ(model.behavior().toggleText, row.toggle);
        // Holds in both cases: five notes are all there are, or the first five of six.
        EXPECT_EQ(model.visitNotes().entries.size(), 5);
        if (!row.toggle)
            continue;
        EXPECT_EQ(model.visitNotes().toggleText, u"Alle 6 Notizen anzeigen"_s);
        // The histories expand separately: behaviour grows to six entries while the visit notes
        // stay at five.
        model.toggleAllBehavior();
        EXPECT_EQ(model.behavior().entries.size(), 6);
        EXPECT_EQ(model.behavior().toggleText, u"Weniger anzeigen"_s);
        EXPECT_EQ(model.visitNotes().entries.size(), 5);
    }
}

TEST_F(PetFactsSectionsModelTest, BookingHintsListNotRejectedNotesAndCopyOnlyThoseFromBookings)
{
    const QUuid booked = facts.add({.kind = PetFactKindValue::BookingNote, .value = u"<b>Allergie</b> & Co"_s,
                                    .day = u"2025-03-01"_s, .source = PetFactSourceValue::Booking});
    // A rejected note is left out, whereas the withdrawn one below is still listed; hence two
    // blocks from three facts.
    facts.add({.kind = PetFactKindValue::Note, .value = u"verworfen"_s, .status = PetFactStatusValue::Rejected});
    facts.add({.kind = PetFactKindValue::CalendarNote, .value = u"zurückgezogen"_s,
               .status = PetFactStatusValue::Withdrawn, .source = PetFactSourceValue::Booking,
               .sourceLabel = u"Kalender"_s});
    model.setShown(true);

    const QList<PetFactsSectionsModel::NoteBlock> notes = model.notes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], (PetFactsSectionsModel::NoteBlock{
                            booked, u"<b>Allergie</b> & Co"_s,
                            u"Hinweis aus der Buchung · laut Buchung zum Termin 01.03.2025"_s, true}));
    EXPECT_EQ(notes[1].caption, u"Interne Notiz (Kalender) · laut Buchung (ohne Datum) · Kalender"_s);

    // The second call must change nothing: the text is in the pet's note once, followed by its
    // origin, and the revision stands at 1. The facts added above do not count, as they were saved
    // past the repository.
    model.appendToPetNote(booked);
    model.appendToPetNote(booked);
    EXPECT_EQ(facts.repository.petDetail(facts.bello)->pet.note,
              u"<b>Allergie</b> & Co (laut Buchung zum Termin 01.03.2025)"_s);
    EXPECT_EQ(facts.repository.revision(), 1);
}

TEST_F(PetFactsSectionsModelTest, FactsOfAnUnknownKindShowNowhereButOpenTheHistory)
{
    facts.add({.kind = PetFactKind::fromRawValue(u"microchip"_s), .value = u"276…"_s});
    model.setShown(true);

    // The unknown kind fills no row, so the first one, the weight, still reads as unknown. The
    // history can be opened all the same, because a fact does exist.
    EXPECT_EQ(model.factRows().first().value, u"Unbekannt"_s);
    EXPECT_TRUE(model.notes().isEmpty());
    EXPECT_EQ(model.behavior().total, 0);
    EXPECT_TRUE(model.canShowHistory());
}

TEST_F(PetFactsSectionsModelTest, AFailedReadShowsItsErrorNotAPetWithoutFacts)
{
    facts.add({.value = u"12"_s});
    // The damaged row is a behaviour, but the read fails as a whole, so the intact weight is
    // missing too. No rows at all is the point: three rows reading "unknown" would pass off an
    // error as a pet without facts.
    facts.add({.kind = PetFactKindValue::Behavior, .value = u"ruhig"_s, .damaged = true});
    model.setVisits({PetFactStore::visit(u"2025-03-01"_s, u"bellt"_s, u"gebadet"_s)});
    model.setShown(true);

    EXPECT_EQ(model.loadError(), UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::PetObservation)));
    EXPECT_TRUE(model.factRows().isEmpty());
    // The visit handed in has a behaviour of its own ("bellt"), yet that history stays empty,
    // since it is made from visits and facts together.
    EXPECT_EQ(model.behavior().total, 0);
    EXPECT_TRUE(model.notes().isEmpty());
    EXPECT_FALSE(model.canShowHistory());
    // The visit notes do not come from the facts.
    EXPECT_EQ(sectionsHistoryTexts(model.visitNotes()), QStringList{u"gebadet"_s});
}

TEST_F(PetFactsSectionsModelTest, ReadsOncePerRevisionAndAHiddenOneWhenShownAgain)
{
    // Counts the selects on the table of facts, to tell a real read from a mere refresh.
    QueryCounter reads(facts.store.context(), "PetObservation");
    const auto commitSomething = [&] { facts.commitElsewhere(); };
    model.setVisits({PetFactStore::visit(u"2025-03-01"_s, u"ruhig"_s)});
    model.toggleAllNotes();
    model.setShown(true);
    // Taken after the first showing, so the checks below count additional reads and do not depend
    // on how many the start needed.
    const qint64 atStart = reads.selects();

    // While shown, one commit costs one read.
    commitSomething();
    EXPECT_EQ(reads.selects(), atStart + 1);
    model.setShown(false);
    // Two commits while hidden cause no read. Showing the model again catches up on both with a
    // single one.
    commitSomething();
    commitSomething();
    EXPECT_EQ(reads.selects(), atStart + 1);
    model.setShown(true);
    EXPECT_EQ(reads.selects(), atStart + 2);
    // Already shown and nothing committed since, so there is no reason to read.
    model.setShown(true);
    EXPECT_EQ(reads.selects(), atStart + 2);
}

} // namespace
