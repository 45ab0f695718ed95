/*
 * Tests the form that records or corrects one fact about a pet, such as weight, age, behaviour or
 * rabies vaccination. Each test fills a PetFactStore, opens a form with recordForm() or
 * editForm(), types into it as the view would, and compares the form's hints with what the store
 * holds after save(). A form remembers what it loaded, and this decides whether there are changes
 * and whether a save conflicts with one made elsewhere. Refused saves must leave both the store
 * and the typed text as they were.
 */
#include "PetFactStore.h"

#include "features/pets/PetFactFormModel.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FormStoredFact = PetFactStore::Fact;

// A fixed day handed to every form as its "today", so no result depends on the real calendar.
const CalendarDate formToday = *CalendarDate::fromIsoString(u"2025-06-15");

// Opens the form for a new fact on the pet that facts.bello names at this moment. A test that
// wants another pet must change that id before calling.
std::unique_ptr<PetFactFormModel> recordForm(PetFactStore &facts, PetFactKindValue kind)
{
    return std::make_unique<PetFactFormModel>(facts.repository, facts.bello, PetFactSheet::record(kind),
                                              formToday);
}

// Opens the form on a stored fact. The day passed in is not the fact's own: it only fills the date
// control when the fact has none.
std::unique_ptr<PetFactFormModel> editForm(PetFactStore &facts, const QUuid &factID)
{
    return std::make_unique<PetFactFormModel>(facts.repository, facts.bello, PetFactSheet::edit(factID),
                                              formToday);
}

/** The one fact the store holds after a save. */
PetFactRecord onlyFact(PetFactStore &facts)
{
    // A wrong count marks the test as failed but does not stop it. value(0) then returns an empty
    // record for an empty list instead of reading past its end.
    const QList<PetFactRecord> all = facts.repository.petFacts(facts.bello).facts;
    EXPECT_EQ(all.size(), 1);
    return all.value(0);
}

TEST(PetFactFormRecord, StartsOnTheSalonDayWithNothingChanged)
{
    PetFactStore facts;
    const auto form = recordForm(facts, PetFactKindValue::Weight);

    EXPECT_EQ(form->title(), u"Wert erfassen"_s);
    EXPECT_EQ(form->sectionTitle(), u"Gewicht"_s);
    EXPECT_EQ(form->valueTitle(), u"Gewicht (kg)"_s);
    EXPECT_EQ(form->valuePrompt(), u"z. B. 12,5 · ca. 6 · 6–7"_s);
    EXPECT_TRUE(form->hasDate());
    EXPECT_EQ(form->date(), formToday);
    EXPECT_EQ(form->loadError(), std::nullopt);
    // The preset day does not count as a change, so closing a fresh form has nothing to lose.
    EXPECT_FALSE(form->hasChanges());
    EXPECT_FALSE(form->canSave());
    // An empty field nobody touched asks for nothing yet.
    EXPECT_EQ(form->valueIssue(), std::nullopt);
    EXPECT_EQ(form->recognizedWeight(), std::nullopt);
}

// What the weight field makes of a typed text. At most one of the two results is set; with an
// empty field it is neither.
struct WeightCase
{
    const char16_t *typed;
    std::optional<QString> recognized;
    std::optional<QString> issue;
};

TEST(PetFactFormRecord, WeightTextsAreReadAsTheyAreTyped)
{
    const QString notRead = u"Nicht als Gewicht erkannt."_s;
    // The texts "0,001" and "300" are proper numbers but lie outside the weights the form takes,
    // so they get the same message as "abc". Blanks alone count as a wrong entry, while an empty
    // field gives no message and still cannot be saved.
    const WeightCase cases[] = {
        {u"12,5", u"12,5 kg (genau)"_s, std::nullopt},
        {u"ca. 6", u"ca. 6 kg (ungefähr)"_s, std::nullopt},
        {u"6–7 kg", u"6–7 kg (Bereich)"_s, std::nullopt},
        {u"abc", std::nullopt, notRead},
        {u"12,5,3", std::nullopt, notRead},
        {u"6–", std::nullopt, notRead},
        {u"0,001", std::nullopt, notRead},
        {u"300", std::nullopt, notRead},
        {u"   ", std::nullopt, notRead},
        {u"", std::nullopt, std::nullopt},
    };
    PetFactStore facts;
    const auto form = recordForm(facts, PetFactKindValue::Weight);
    // One form serves all rows, each text replacing the one before. No message or recognized
    // weight may linger from the previous row.
    for (const WeightCase &row : cases) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        form->setValueText(typed);
        EXPECT_EQ(form->valueText(), typed);
        EXPECT_EQ(form->recognizedWeight(), row.recognized);
        EXPECT_EQ(form->valueIssue(), row.issue);
        EXPECT_EQ(form->canSave(), row.recognized.has_value());
    }
}

// A text for one of the kinds without a number, with the message expected for it; no message means
// that it can be saved.
struct TextCase
{
    PetFactKindValue kind;
    const char16_t *typed;
    std::optional<QString> issue;
};

TEST(PetFactFormRecord, TextsAndTheRabiesAnswerSayWhatIsMissing)
{
    const QString noText = u"Bitte einen Text eingeben."_s;
    const TextCase cases[] = {
        {PetFactKindValue::Age, u"  4 Jahre  ", std::nullopt},
        {PetFactKindValue::Age, u" \n ", noText},
        {PetFactKindValue::Behavior, u"", noText},
        {PetFactKindValue::Note, u"<b>beißt</b> & kratzt", std::nullopt},
    };
    for (const TextCase &row : cases) {
        SCOPED_TRACE(QString::fromUtf16(row.typed).toStdString());
        PetFactStore facts;
        const auto form = recordForm(facts, row.kind);
        // Typing something first makes the empty row a real change from "x" to nothing. The form
        // then asks for a text, whereas a field nobody has touched stays silent.
        form->setValueText(u"x"_s);
        form->setValueText(QString::fromUtf16(row.typed));
        EXPECT_EQ(form->valueIssue(), row.issue);
        EXPECT_EQ(form->canSave(), !row.issue);
    }

    PetFactStore facts;
    const auto rabies = recordForm(facts, PetFactKindValue::Rabies);
    EXPECT_EQ(rabies->control(), PetFactFormModel::Control::Rabies);
    EXPECT_EQ(rabies->valueTitle(), u"Tollwutimpfung (Angabe Kunde)"_s);
    // A new entry starts on "Ja" and can be saved at once.
    EXPECT_EQ(rabies->valueIssue(), std::nullopt);
    EXPECT_TRUE(rabies->canSave());
    ASSERT_TRUE(rabies->save());
    const PetFactRecord stored = onlyFact(facts);
    // The answer is stored as "yes", not as the "Ja" the user sees, and the day is the one the
    // form started on.
    EXPECT_EQ(stored.textValue, u"yes"_s);
    EXPECT_EQ(stored.observedOn, formToday);
}

TEST(PetFactFormRecord, SavesTheDayAsTheDateControlsSetIt)
{
    const auto day = [](const char16_t *iso) { return *CalendarDate::fromIsoString(QStringView(iso)); };
    // Each row gives a label, what is done to the date controls, and the day that must be stored.
    // Switching the day off stores none at all, not the day the control last showed.
    const std::tuple<const char *, std::function<void(PetFactFormModel &)>, std::optional<CalendarDate>> rows[] = {
        {"today", [](PetFactFormModel &) {}, formToday},
        {"another day", [&](PetFactFormModel &form) { form.setDate(day(u"2025-01-31")); }, day(u"2025-01-31")},
        {"without day", [](PetFactFormModel &form) { form.setHasDate(false); }, std::nullopt},
    };
    for (const auto &[label, dateControls, expected] : rows) {
        SCOPED_TRACE(label);
        PetFactStore facts;
        const auto form = recordForm(facts, PetFactKindValue::Age);
        form->setValueText(u"  4 Jahre "_s);
        form->setNote(u"laut Impfpass"_s);
        dateControls(*form);
        ASSERT_TRUE(form->save());
        const PetFactRecord stored = onlyFact(facts);
        EXPECT_EQ(stored.kind, PetFactKindValue::Age);
        // Blanks around the text are cut on saving: "  4 Jahre " becomes "4 Jahre".
        EXPECT_EQ(stored.textValue, u"4 Jahre"_s);
        EXPECT_EQ(stored.note, u"laut Impfpass"_s);
        EXPECT_EQ(stored.observedOn, expected);
        EXPECT_EQ(stored.source, PetFactSourceValue::Manual);
    }
}

TEST(PetFactFormRecord, APetInTheTrashOrGoneIsRefusedWithItsReason)
{
    const std::tuple<const char *, std::function<void(PetFactStore &)>, QString> rows[] = {
        {"in the trash", [](PetFactStore &facts) { facts.trashBello(); },
         u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {"gone", [](PetFactStore &facts) { facts.bello = QUuid::createUuid(); },
         u"Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
    };
    for (const auto &[label, lose, text] : rows) {
        SCOPED_TRACE(label);
        PetFactStore facts;
        // The pet is lost before the form opens. The form can still be opened and filled in, and
        // the refusal only comes from save().
        lose(facts);
        const auto form = recordForm(facts, PetFactKindValue::Weight);
        form->setValueText(u"12"_s);
        EXPECT_FALSE(form->save());
        EXPECT_EQ(form->errorMessage(), text);
        EXPECT_TRUE(form->isShowingError());
        // The entry survives the refusal, so the user does not have to type it again, and nothing
        // is left waiting to be sent.
        EXPECT_EQ(form->draft().weightText, u"12"_s);
        EXPECT_EQ(facts.queued(), 0);
    }
}

TEST(PetFactFormEdit, LoadsTheFactAndCountsADayChangeAsAChange)
{
    PetFactStore facts;
    const QUuid id = facts.add({.value = u"12,5 kg"_s, .day = u"2025-03-01"_s, .note = u"nüchtern"_s});
    const auto form = editForm(facts, id);
    // Attached after loading, so the three signals counted below are exactly the three date calls:
    // day off, day on, other day.
    QSignalSpy state(form.get(), &EditFormModel::stateChanged);

    EXPECT_EQ(form->title(), u"Angabe korrigieren"_s);
    EXPECT_EQ(form->valueText(), u"12,5 kg"_s);
    EXPECT_EQ(form->recognizedWeight(), u"12,5 kg (genau)"_s);
    EXPECT_EQ(form->draft().note, u"nüchtern"_s);
    EXPECT_TRUE(form->hasDate());
    EXPECT_EQ(form->date(), CalendarDate::fromIsoString(u"2025-03-01"));
    EXPECT_FALSE(form->hasChanges());
    // A correction can be saved without any change, unlike a new entry, which first needs a value.
    EXPECT_TRUE(form->canSave());

    form->setHasDate(false);
    EXPECT_TRUE(form->hasChanges());
    // Switching the day back on brings back 2025-03-01 and not today, so the form equals what it
    // loaded and has no changes.
    form->setHasDate(true);
    EXPECT_FALSE(form->hasChanges());
    form->setDate(*CalendarDate::fromIsoString(u"2025-03-02"));
    EXPECT_TRUE(form->hasChanges());
    EXPECT_EQ(state.count(), 3);

    ASSERT_TRUE(form->save());
    EXPECT_EQ(facts.stored(id)->observedOn, CalendarDate::fromIsoString(u"2025-03-02"));
    // Weights are kept in grams: 12,5 kg is stored as 12500.
    EXPECT_EQ(facts.stored(id)->weight->minGrams, 12500);
}

TEST(PetFactFormEdit, AnUndatedFactOpensWithoutDayAndSavingUnchangedWritesNothing)
{
    PetFactStore facts;
    const QUuid id = facts.add({.kind = PetFactKindValue::Behavior, .value = u"ruhig"_s});
    const auto form = editForm(facts, id);

    EXPECT_FALSE(form->hasDate());
    // The control needs some day to show, so it offers today, but hasDate() stays false and that
    // day is not part of the fact.
    EXPECT_EQ(form->date(), formToday);
    EXPECT_EQ(form->valueTitle(), u"Verhalten (wie beobachtet)"_s);
    EXPECT_TRUE(form->save());
    // facts.add() leaves the revision at 0, so a write by save() would show here. Saving without
    // changes succeeds and writes nothing.
    EXPECT_EQ(facts.repository.revision(), 0);
    EXPECT_EQ(facts.queued(), 0);
}

TEST(PetFactFormEdit, AFactChangedMeanwhileIsAConflictNotOverwritten)
{
    PetFactStore facts;
    const QUuid id = facts.add({.value = u"12"_s, .day = u"2025-03-01"_s});
    const auto form = editForm(facts, id);
    form->setValueText(u"13"_s);
    // Sync corrects the same weight on another device while the form is open.
    PetFactDraft elsewhere = PetFactDraft::fromRecord(*facts.stored(id));
    // Three values meet here: the form loaded 12 and now holds 13, while the store goes from 12 to
    // 14. The form's starting value no longer matches the store, so its save must be refused
    // instead of replacing 14 with 13.
    const PetFactDraft loaded = elsewhere;
    elsewhere.weightText = u"14"_s;
    facts.repository.editFact(id, elsewhere, loaded);

    EXPECT_FALSE(form->save());
    EXPECT_EQ(form->errorMessage(),
              UserFacingMessage::text(CRMError::editConflict(SyncEntityType::PetObservation, {u"weightMinGrams"_s})));
    // Besides matching the general conflict text, the message has to name the field in the user's
    // words, "Gewicht" for weightMinGrams.
    EXPECT_TRUE(form->errorMessage()->startsWith(
        u"Nicht gespeichert: Angabe zum Tier wurde inzwischen an anderer Stelle geändert (Gewicht)."_s));
    EXPECT_EQ(facts.stored(id)->rawText, u"14"_s);
    // The user's 13 stays in the field and can be compared with the stored 14.
    EXPECT_EQ(form->valueText(), u"13"_s);
}

TEST(PetFactFormEdit, AFactThatCannotBeReadShowsWhyAndCannotBeSaved)
{
    const QString notFound = UserFacingMessage::text(CRMError::notFound(SyncEntityType::PetObservation));
    const std::tuple<const char *, std::function<QUuid(PetFactStore &)>, QString> rows[] = {
        {"no such fact", [](PetFactStore &) { return QUuid::createUuid(); }, notFound},
        {"damaged",
         [](PetFactStore &facts) { return facts.add({.kind = PetFactKindValue::Age, .value = u"4"_s, .damaged = true}); },
         UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::PetObservation))},
    };
    for (const auto &[label, make, text] : rows) {
        SCOPED_TRACE(label);
        PetFactStore facts;
        const auto form = editForm(facts, make(facts));
        // The failure is known as soon as the form is opened, before anything is typed.
        EXPECT_EQ(form->loadError(), text);
        EXPECT_EQ(form->title(), u"Angabe korrigieren"_s);
        form->setValueText(u"12"_s);
        // With nothing loaded there is nothing to compare with, so typing does not count as a
        // change. The field gives no hint of its own either, and save() repeats the load error.
        EXPECT_FALSE(form->hasChanges());
        EXPECT_FALSE(form->canSave());
        EXPECT_EQ(form->valueIssue(), std::nullopt);
        EXPECT_FALSE(form->save());
        EXPECT_EQ(form->errorMessage(), text);
        EXPECT_EQ(facts.queued(), 0);
    }
}

TEST(PetFactFormEdit, BadStoredValuesAskForWhatIsMissing)
{
    PetFactStore facts;
    // Added here but used only after the loop, for the fact that disappears while its form is
    // open.
    const QUuid removed = facts.add({.kind = PetFactKindValue::Age, .value = u"4 Jahre"_s});
    // Values the form would not produce itself but may find in the store. An unknown kind is
    // refused although its text "276" is filled in, because it is the kind that is wrong. Unlike a
    // new entry, a stored fact shows its message at once, before anyone touches the field.
    const std::tuple<const char *, FormStoredFact, QString, QString> rows[] = {
        {"an unknown kind", {.kind = PetFactKind::fromRawValue(u"microchip"_s), .value = u"276"_s},
         u"Text"_s, u"Unbekannte Art."_s},
        {"a rabies answer that is neither", {.kind = PetFactKindValue::Rabies, .value = u"vielleicht"_s},
         u"Tollwutimpfung (Angabe Kunde)"_s, u"Bitte Ja oder Nein wählen."_s},
        {"a booking hint without text", {.kind = PetFactKindValue::BookingNote, .source = PetFactSourceValue::Booking},
         u"Text"_s, u"Bitte einen Text eingeben."_s},
    };
    for (const auto &[label, fact, title, issue] : rows) {
        SCOPED_TRACE(label);
        const auto form = editForm(facts, facts.add(fact));
        EXPECT_EQ(form->valueTitle(), title);
        EXPECT_EQ(form->valueIssue(), issue);
        EXPECT_FALSE(form->canSave());
    }

    const auto form = editForm(facts, removed);
    form->setValueText(u"5 Jahre"_s);
    // The fact goes after the form has loaded it and been changed, so only save() can notice. It
    // reports that the fact was not found and does not create it again.
    facts.remove(removed);
    EXPECT_FALSE(form->save());
    EXPECT_EQ(form->errorMessage(),
              u"Angabe zum Tier wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
}

} // namespace
