/*
 * Checks how the history model turns a pet's stored facts into sections by kind, and how its
 * actions change them. Facts are seeded through PetFactStore, then setShown(true) brings them into
 * the model, and perform() applies an action to one fact by its id. Whole sections are compared as
 * lines of text, single rows through historyRow(). Errors come out in two ways: a failed action
 * leaves a message beside the sections, a failed read leaves a load error in their place.
 */
#include "PetFactStore.h"

#include "features/pets/PetFactHistoryModel.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FactAction = PetFactHistoryModel::Action;
using HistoryRow = PetFactHistoryModel::Row;

/** "12 kg [aktuell] gültig | manuell, Stand 01.03.2025 | Verwerfen, Korrigieren" */
QStringList historyRowTexts(const PetFactHistoryModel::Section &section)
{
    QStringList texts;
    for (const HistoryRow &row : section.rows) {
        QStringList actions;
        for (const FactAction action : row.actions)
            actions.append(PetFactHistoryModel::actionTitle(action));
        // The current value is marked in brackets and a struck-through row gets a "~" before its
        // status, as in "9 kg ~verworfen"; a plain row has just a space there.
        texts.append(row.value + (row.isCurrent ? u" [aktuell] "_s : u" "_s)
                     + (row.isStruckThrough ? u"~"_s : QString()) + row.statusText + u" | "_s + row.details
                     + u" | "_s + actions.join(u", "_s));
    }
    return texts;
}

// Returns the address of a row, so it relies on sections() handing out the model's own list. The
// tests look a row up again after each action instead of keeping the pointer, and null means that
// no section holds the fact.
const HistoryRow *historyRow(const PetFactHistoryModel &model, const QUuid &id)
{
    for (const auto &section : model.sections()) {
        for (const HistoryRow &row : section.rows) {
            if (row.factID == id)
                return &row;
        }
    }
    return nullptr;
}

class PetFactHistoryModelTest : public testing::Test
{
protected:
    PetFactStore facts;
    // Has to follow facts, since it is initialised from the repository and the pet id in there.
    PetFactHistoryModel model{facts.repository, facts.bello};
};

TEST_F(PetFactHistoryModelTest, EveryFactByKindInAFixedOrderWithStatusOriginAndActions)
{
    // Seeded in an order unlike the expected one, so neither the sections nor the rows can match
    // by order of insertion.
    facts.add({.kind = PetFactKindValue::Note, .value = u"alt"_s, .day = u"2020-01-01"_s,
               .status = PetFactStatusValue::Withdrawn, .source = PetFactSourceValue::Booking});
    facts.add({.value = u"11"_s, .day = u"2025-01-01"_s});
    facts.add({.value = u"12"_s, .day = u"2025-03-01"_s, .sourceLabel = u"Waage"_s, .note = u"<b>nüchtern</b> & ruhig"_s});
    facts.add({.value = u"14"_s, .day = u"2025-04-01"_s, .status = PetFactStatusValue::Proposed,
               .source = PetFactSourceValue::Booking});
    facts.add({.value = u"9"_s, .day = u"2024-01-01"_s, .status = PetFactStatusValue::Rejected,
               .source = PetFactSourceValue::Import});
    // A status the program does not know is shown by its raw text, and Correct is the one action
    // left for it.
    facts.add({.kind = PetFactKindValue::Behavior, .value = u"ruhig"_s,
               .status = PetFactStatus::fromRawValue(u"archived"_s)});
    // A fact of an unknown kind gets no section: four kinds are stored, three titles are expected.
    facts.add({.kind = PetFactKind::fromRawValue(u"microchip"_s), .value = u"276"_s});
    model.setShown(true);

    QStringList titles;
    for (const auto &section : model.sections())
        titles.append(section.title);
    EXPECT_EQ(titles, (QStringList{u"Gewicht"_s, u"Verhalten beim Termin"_s, u"Notiz"_s}));
    // Newest day first: April, March and January 2025, then 2024. The April value is on top but
    // still a proposal, so the marker stays with the 12 kg from March.
    EXPECT_EQ(historyRowTexts(model.sections()[0]),
              (QStringList{
                  u"14 kg Abweichung prüfen | laut Buchung zum Termin 01.04.2025 · Eingabe: 14 | Übernehmen, "
                  u"Verwerfen, Korrigieren"_s,
                  u"12 kg [aktuell] gültig | manuell, Stand 01.03.2025 · Waage · Eingabe: 12 · <b>nüchtern</b> "
                  u"& ruhig | Verwerfen, Korrigieren"_s,
                  u"11 kg gültig | manuell, Stand 01.01.2025 · Eingabe: 11 | Verwerfen, Korrigieren"_s,
                  u"9 kg ~verworfen | aus Altdaten, Besuch 01.01.2024 · Eingabe: 9 | Wieder gültig, "
                  u"Korrigieren"_s}));
    EXPECT_TRUE(model.sections()[0].rows[0].isProposed);
    EXPECT_EQ(historyRowTexts(model.sections()[1]),
              QStringList{u"ruhig archived | manuell (ohne Datum) | Korrigieren"_s});
    // Notes are never current; a withdrawn one is struck through like any other.
    EXPECT_EQ(historyRowTexts(model.sections()[2]),
              QStringList{u"alt ~in der Buchung entfernt | laut Buchung zum Termin 01.01.2020 | Korrigieren"_s});
}

TEST_F(PetFactHistoryModelTest, AcceptingAnOlderProposalMovesTheMarker)
{
    const QUuid current = facts.add({.value = u"12"_s, .day = u"2025-03-01"_s});
    const QUuid older = facts.add({.value = u"11"_s, .day = u"2025-01-01"_s});
    const QUuid proposal = facts.add({.value = u"14"_s, .day = u"2025-02-01"_s,
                                      .status = PetFactStatusValue::Proposed,
                                      .source = PetFactSourceValue::Booking});
    model.setShown(true);

    // The proposal is from February, the current value from March. Making it valid would not be
    // enough, as the later day would keep the marker, so accepting also rejects the March value.
    // The January value is older and stays valid.
    model.perform(FactAction::Accept, proposal);
    EXPECT_TRUE(historyRow(model, proposal)->isCurrent);
    EXPECT_EQ(historyRow(model, proposal)->statusText, u"gültig"_s);
    EXPECT_TRUE(historyRow(model, current)->isStruckThrough);
    EXPECT_EQ(historyRow(model, current)->statusText, u"verworfen"_s);
    EXPECT_EQ(historyRow(model, older)->statusText, u"gültig"_s);

    // Without the proposal the January value is the last valid one and becomes current;
    // reactivating the March value takes the marker back by its later day.
    model.perform(FactAction::Reject, proposal);
    EXPECT_TRUE(historyRow(model, older)->isCurrent);
    model.perform(FactAction::Reactivate, current);
    EXPECT_TRUE(historyRow(model, current)->isCurrent);
    const qint64 revision = facts.repository.revision();
    // Correct by itself writes nothing here, so the revision must not move.
    model.perform(FactAction::Correct, current);
    EXPECT_EQ(facts.repository.revision(), revision);
}

TEST_F(PetFactHistoryModelTest, AFailedActionStaysAboveTheSectionsUntilOneSucceeds)
{
    const QUuid gone = facts.add({.value = u"12"_s});
    const QUuid kept = facts.add({.value = u"13"_s});
    model.setShown(true);
    // Removed after the model was shown, so the action below meets a row that no longer exists.
    facts.remove(gone);

    model.perform(FactAction::Reject, gone);
    const QString notFound = u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                             u"aktualisiert."_s;
    EXPECT_EQ(model.message(), notFound);
    // A commit from elsewhere updates the sections, and the removed fact disappears from them, but
    // it must not wipe the message before it was read.
    facts.commitElsewhere();
    EXPECT_EQ(model.message(), notFound);
    EXPECT_EQ(historyRow(model, gone), nullptr);

    // The next action that succeeds clears the message.
    model.perform(FactAction::Reject, kept);
    EXPECT_EQ(model.message(), std::nullopt);
}

TEST_F(PetFactHistoryModelTest, AFailedReadShowsItsErrorAndNoSections)
{
    facts.add({.value = u"12"_s});
    // One unreadable row fails the whole read: the intact weight is not shown either, because a
    // partial history would look complete.
    facts.add({.kind = PetFactKindValue::Age, .value = u"4"_s, .damaged = true});
    model.setShown(true);

    EXPECT_EQ(model.loadError(), UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::PetObservation)));
    EXPECT_TRUE(model.sections().isEmpty());
}

} // namespace
