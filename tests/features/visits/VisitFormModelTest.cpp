/*
 * Tests the model behind the visit form without widgets: how it opens a new or stored visit,
 * tracks a draft against its original, and saves through the repository or refuses. A
 * VisitFormStore supplies the pet Bello and one dated visit, and also plays the other writer who
 * changes, trashes or erases rows. Two parameterised suites separate failures found while loading,
 * which block saving from the start, from failures found by save, which must leave both draft and
 * store as they were. Expected messages are put together from the constants shared by the case
 * tables.
 */
#include "VisitFormStore.h"

#include "features/visits/VisitFormModel.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using VisitMode = VisitFormModel::Mode;

// Follows "Tier" or "Besuch". While a form loads, a trashed row and an erased row both give this
// text.
const QString notFoundTail = u" wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;
// Used when the row went to the trash after the form had opened, so that save is what finds out. A
// row erased in that time gets the tail above.
const QString trashedTail = u" wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s;

// The result is dereferenced unchecked, so pass real calendar days; 30 February would have no
// value to give.
CalendarDate visitFormDay(int year, int month, int day)
{
    return *CalendarDate::fromYearMonthDay(year, month, day);
}

class VisitFormModelTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so changes to this store do not carry over to
    // the next one.
    VisitFormStore visits;
    // Fixed opening time, 1 March 2026 in Berlin, which makes the default day of a new visit
    // predictable.
    const QDateTime now = VisitFormStore::openedAt();
};

TEST_F(VisitFormModelTest, ANewVisitOfAGivenPetStartsCompletedOnTheSalonDay)
{
    // 20:00 on 1 March ten hours behind UTC is already 2 March in Berlin.
    const QDateTime evening(QDate(2026, 3, 1), QTime(20, 0), QTimeZone(-36000));
    VisitFormModel form(visits.repository, VisitMode::create(visits.bello), evening);
    EXPECT_EQ(form.title(), u"Neuer Besuch"_s);
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);
    EXPECT_EQ(form.fixedPetLabel(), u"Bello · Anna Muster"_s);
    EXPECT_TRUE(form.petChoices().isEmpty());
    EXPECT_EQ(form.provenance(), std::nullopt);

    VisitDraft expected;
    expected.petID = visits.bello;
    // 20:00 plus ten hours is 06:00 UTC on 2 March, or 07:00 in Berlin. Taking the date straight
    // from the given time would yield 1 March.
    expected.visitDate = visitFormDay(2026, 3, 2);
    expected.status = VisitStatusValue::Completed;
    EXPECT_EQ(form.draft(), expected);
    // The prefilled values belong to the original too, so an untouched new form reports no changes
    // and can still be saved.
    EXPECT_EQ(form.original(), expected);
    EXPECT_EQ(form.pickerDate(), QDate(2026, 3, 2));
    EXPECT_FALSE(form.hasChanges());
    EXPECT_TRUE(form.canSave());
    // The id is made per model: the same mode and the same moment still give two different ids.
    EXPECT_NE(VisitFormModel(visits.repository, VisitMode::create(visits.bello), evening).id(), form.id());
}

TEST_F(VisitFormModelTest, AnEditShowsTheStoredVisitWithItsPetAndOrigin)
{
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    EXPECT_EQ(form.title(), u"Besuch bearbeiten"_s);
    EXPECT_EQ(form.mode(), VisitMode::edit(visits.visit));
    // The same id under another kind of mode must not compare equal, as creating for a pet and
    // editing a visit both carry a plain id.
    EXPECT_NE(form.mode(), VisitMode::create(visits.visit));
    EXPECT_EQ(form.fixedPetLabel(), u"Bello · Anna Muster"_s);
    EXPECT_EQ(form.provenance(), (Provenance{u"notion"_s, u"page-7f3a"_s}));
    EXPECT_EQ(form.draft().visitDate, visitFormDay(2026, 2, 14));
    // The draft holds text as the user would type it: 4550 stored cents become "45,50" and 500
    // become "5,00".
    EXPECT_EQ(form.draft().amountText, u"45,50"_s);
    EXPECT_EQ(form.draft().tipText, u"5,00"_s);
    // The 90 stored minutes are split into 1 hour and 30 minutes, one text for each input field.
    EXPECT_EQ(form.draft().duration, (DurationDraft{u"1"_s, u"30"_s}));
    EXPECT_EQ(form.draft().paymentMethod, PaymentMethod(PaymentMethodValue::Card));
    EXPECT_EQ(form.draft(), form.original());
    EXPECT_TRUE(form.canSave());
}

TEST_F(VisitFormModelTest, ANewVisitWithoutPetOffersEveryPetAndNeedsOneChosen)
{
    // With Bello from the store this makes two pets to choose from.
    const QUuid luna = visits.addPet(u"Luna"_s);
    VisitFormModel form(visits.repository, VisitMode::create(std::nullopt), now);
    EXPECT_EQ(form.fixedPetLabel(), std::nullopt);
    ASSERT_EQ(form.petChoices().size(), 2);
    EXPECT_EQ(form.petChoices(), visits.repository.petChoices());
    EXPECT_EQ(form.draft().petID, std::nullopt);
    // Saving is offered before a pet is picked; the repository says what is missing.
    EXPECT_TRUE(form.canSave());
    // The refused attempt leaves its message in the model; the save further down must clear it
    // again.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.errorMessage(), u"Bitte ein bestehendes Tier auswählen."_s);
    EXPECT_TRUE(form.isShowingError());
    EXPECT_EQ(form.savedVisitID(), std::nullopt);

    // Attached after the refused attempt, so the count of one below belongs to the successful save
    // alone.
    QSignalSpy saved(&form, &VisitFormModel::saved);
    form.setPetID(luna);
    // A whole number means euros: "38" is stored as 3800 cents.
    form.setAmountText(u"38"_s);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    EXPECT_FALSE(form.isShowingError());
    ASSERT_TRUE(form.savedVisitID());
    ASSERT_EQ(saved.count(), 1);
    // The signal carries the id of the saved visit, the same one the model reports afterwards.
    EXPECT_EQ(saved.at(0).at(0).value<QUuid>(), *form.savedVisitID());
    const VisitRecord stored = *visits.stored(*form.savedVisitID());
    EXPECT_EQ(stored.petID, luna);
    // The day was not touched, so the default taken from the opening time is what gets stored.
    EXPECT_EQ(stored.visitDate, visitFormDay(2026, 3, 1));
    EXPECT_EQ(stored.amountCents, 3800);
    EXPECT_EQ(stored.status, VisitStatus(VisitStatusValue::Completed));
}

TEST_F(VisitFormModelTest, WithoutAnyPetNothingCanBeSaved)
{
    // Bello is the only pet in the store, and a trashed pet is no longer offered.
    visits.trash(TrashRootType::Pet, visits.bello);
    VisitFormModel form(visits.repository, VisitMode::create(std::nullopt), now);
    EXPECT_TRUE(form.petChoices().isEmpty());
    // Having no pets is not a load failure, so there is no message, yet saving stays blocked. With
    // at least one pet saving would be offered even before one is chosen.
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);
    EXPECT_FALSE(form.canSave());
}

TEST_F(VisitFormModelTest, EmptyFieldsAreSavedAsUnknownNotZero)
{
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    form.setAmountText({});
    // Spaces count as an empty field and not as an invalid amount.
    form.setTipText(u"  "_s);
    form.setDuration({});
    form.setPaymentMethod(std::nullopt);
    form.setStatus(VisitStatusValue::NoShow);
    ASSERT_TRUE(form.save());
    const VisitRecord stored = *visits.stored(visits.visit);
    // An empty optional means that the amount is unknown. A stored 0 would claim that the visit
    // cost nothing.
    EXPECT_EQ(stored.amountCents, std::nullopt);
    EXPECT_EQ(stored.tipCents, std::nullopt);
    EXPECT_EQ(stored.durationMinutes, std::nullopt);
    EXPECT_EQ(stored.paymentMethod, std::nullopt);
    EXPECT_EQ(stored.status, VisitStatus(VisitStatusValue::NoShow));
    // An edit reports the id it was opened with; no second visit is created.
    EXPECT_EQ(form.savedVisitID(), visits.visit);
}

TEST_F(VisitFormModelTest, AnUnchangedEditSavesWithoutWriting)
{
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    // Read before the save so that a commit would show as a higher or otherwise different number.
    // The save still counts as successful and names its visit, which lets the form close normally.
    const qint64 revision = visits.repository.revision();
    EXPECT_TRUE(form.save());
    EXPECT_EQ(form.savedVisitID(), visits.visit);
    EXPECT_EQ(visits.repository.revision(), revision);
}

TEST_F(VisitFormModelTest, DatesGoThroughTheDayAndBackToUnchanged)
{
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    // Counts the edits that really changed the draft. Of the four calls below two do: to the 20th
    // and back to the 14th. Setting the 14th again and passing an invalid date emit nothing.
    QSignalSpy edits(&form, &VisitFormModel::draftChanged);
    form.setPickerDate(QDate(2026, 2, 20));
    EXPECT_EQ(form.draft().visitDate, visitFormDay(2026, 2, 20));
    EXPECT_TRUE(form.hasChanges());
    form.setPickerDate(QDate(2026, 2, 14));
    // Changes are judged against the original and not remembered as a flag, so returning to the
    // stored day makes the form unchanged again.
    EXPECT_FALSE(form.hasChanges());
    form.setPickerDate(QDate(2026, 2, 14));
    form.setPickerDate(QDate());
    EXPECT_EQ(edits.count(), 2);

    // An undated visit stays undated until a day is set; the picker meanwhile shows today.
    visits.changeUnderneath([](VisitMO &row) { row.setVisitDate(std::nullopt); });
    // A second model is needed because the first one read the visit while it still had its date.
    VisitFormModel undated(visits.repository, VisitMode::edit(visits.visit), now);
    QDateTime clock = now;
    // The lambda refers to the variable itself, so assigning a later time to it moves the model's
    // clock while the form is open.
    undated.setClock([&clock] { return clock; });
    EXPECT_EQ(undated.draft().visitDate, std::nullopt);
    EXPECT_EQ(undated.pickerDate(), now.toLocalTime().date());
    EXPECT_FALSE(undated.hasChanges());
    // The sheet stayed open for two days: "Datum setzen" takes the day of the click.
    clock = now.addDays(2);
    undated.setDateToToday();
    // Opened on 1 March, plus two days. The opening time would have given the 1st.
    EXPECT_EQ(undated.draft().visitDate, visitFormDay(2026, 3, 3));
    EXPECT_TRUE(undated.hasChanges());
}

TEST_F(VisitFormModelTest, AStatusOrMethodOfANewerVersionStaysOfferedUntilReplaced)
{
    // Writes raw texts that match no known status or payment method, as a store shared with a
    // newer program might hold.
    visits.changeUnderneath([](VisitMO &row) {
        row.setStatus(u"rescheduled"_s);
        row.setPaymentMethod(u"voucher"_s);
    });
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    const QList<VisitStatus> statuses = form.statusChoices();
    // The four selectable statuses plus the stored unknown one, which is put at the end.
    ASSERT_EQ(statuses.size(), 5);
    EXPECT_EQ(statuses.last().germanLabel(), u"Unbekannter Status (rescheduled)"_s);
    const QList<std::optional<PaymentMethod>> methods = form.paymentChoices();
    // No entry, the three known methods and the stored unknown one. The empty choice is first, so
    // the known methods start at index 1.
    ASSERT_EQ(methods.size(), 5);
    EXPECT_EQ(methods.first(), std::nullopt);
    EXPECT_EQ(PaymentMethod::germanLabel(methods.last()), u"Unbekannter Wert (voucher)"_s);

    // Index 4 is the unknown entry, so the form opens on the stored value and not on a default.
    EXPECT_EQ(form.paymentChoiceIndex(), 4);

    form.setStatus(VisitStatusValue::Completed);
    // Index 1 is cash. Once the draft no longer holds the unknown values, their entries disappear
    // and both lists are back at four.
    form.choosePayment(1);
    EXPECT_EQ(form.draft().paymentMethod, PaymentMethod(PaymentMethodValue::Cash));
    EXPECT_EQ(form.statusChoices(), VisitStatus::selectableCases());
    EXPECT_EQ(form.paymentChoices().size(), 4);
    EXPECT_EQ(form.paymentChoiceIndex(), 1);
}

TEST_F(VisitFormModelTest, AStoredNoneIsTheOneEntryNichtAngegebenAndStaysAsStored)
{
    // A stored "none" and a missing value are different in the store but mean the same to the
    // user, so they must share one entry.
    visits.changeUnderneath([](VisitMO &row) { row.setPaymentMethod(u"none"_s); });
    VisitFormModel form(visits.repository, VisitMode::edit(visits.visit), now);
    QStringList labels;
    for (const std::optional<PaymentMethod> &method : form.paymentChoices())
        labels.append(PaymentMethod::germanLabel(method));
    EXPECT_EQ(labels, (QStringList{u"Nicht angegeben"_s, u"Bar"_s, u"Karte (EC)"_s, u"PayPal"_s}));
    EXPECT_EQ(form.paymentChoiceIndex(), 0);
    // Choosing the entry already shown must not turn "none" into an empty value, otherwise merely
    // opening the list would count as an edit.
    form.choosePayment(0);
    EXPECT_FALSE(form.hasChanges());
    // After a real change to PayPal and back, the draft holds an empty value; the stored "none" is
    // not brought back.
    form.choosePayment(3);
    form.choosePayment(0);
    EXPECT_EQ(form.draft().paymentMethod, std::nullopt);
}

// One way in which a form fails to load. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct VisitFormLoadCase
{
    const char *name;
    // True opens the stored visit, false starts a new one for Bello.
    bool editing;
    // Changes the store before the model is built.
    std::function<void(VisitFormStore &)> before;
    QString message;
};

// Holds no store of its own; the test body builds one for its row.
class VisitFormLoadFailure : public testing::TestWithParam<VisitFormLoadCase>
{
};

TEST_P(VisitFormLoadFailure, ShowsWhyAndBlocksSaving)
{
    const VisitFormLoadCase &row = GetParam();
    VisitFormStore visits;
    // Must come before the model is created, since the constructor is what loads the pet or the
    // visit and records the failure.
    row.before(visits);
    const VisitMode mode = row.editing ? VisitMode::edit(visits.visit) : VisitMode::create(visits.bello);
    VisitFormModel form(visits.repository, mode, VisitFormStore::openedAt());
    EXPECT_EQ(form.loadErrorMessage(), row.message);
    EXPECT_FALSE(form.canSave());
    // No label is offered even for a new visit, although the draft below still holds the pet's id.
    EXPECT_EQ(form.fixedPetLabel(), std::nullopt);

    // After a failed edit the draft has neither pet nor day, just the default status. Nothing of
    // the visit that could not be loaded may appear in it.
    VisitDraft expected;
    expected.status = VisitStatusValue::Completed;
    if (!row.editing) {
        // A new visit keeps its pet and day, so the form still says what was meant.
        expected.petID = visits.bello;
        expected.visitDate = visitFormDay(2026, 3, 1);
    }
    EXPECT_EQ(form.draft(), expected);
    // Counted after the row's change, because erasing the pet has already removed its visit. What
    // matters is that save adds or removes nothing.
    const qint64 rows = visits.visitRows();
    EXPECT_FALSE(form.save());
    EXPECT_EQ(visits.visitRows(), rows);
}

INSTANTIATE_TEST_SUITE_P(
    VisitFormModel, VisitFormLoadFailure,
    testing::Values(
        VisitFormLoadCase{"PetInTrash", false,
                          [](VisitFormStore &visits) { visits.trash(TrashRootType::Pet, visits.bello); },
                          u"Tier"_s + notFoundTail},
        VisitFormLoadCase{"PetMissing", false,
                          [](VisitFormStore &visits) { visits.erase(PetMO::entityName, visits.bello); },
                          u"Tier"_s + notFoundTail},
        VisitFormLoadCase{"VisitInTrash", true,
                          [](VisitFormStore &visits) { visits.trash(TrashRootType::Visit, visits.visit); },
                          u"Besuch"_s + notFoundTail},
        VisitFormLoadCase{"VisitMissing", true,
                          [](VisitFormStore &visits) { visits.erase(VisitMO::entityName, visits.visit); },
                          u"Besuch"_s + notFoundTail}),
    [](const testing::TestParamInfo<VisitFormLoadCase> &tested) { return tested.param.name; });

// The starting points for a refusal: the pet fixed from the start, the pet still to be chosen, or
// the stored visit.
enum class VisitFormOpening { NewForBello, NewWithoutPet, Edit };

// One reason for save to refuse a form that loaded without trouble, with the complete message
// expected for it.
struct VisitFormRefusalCase
{
    const char *name;
    VisitFormOpening opening;
    /** The user's input, and for some rows a change elsewhere after the form opened. */
    std::function<void(VisitFormModel &, VisitFormStore &)> edit;
    QString message;
};

// Like the load failures, these cases share no state; a row gets a store of its own in the test
// body.
class VisitFormRefusal : public testing::TestWithParam<VisitFormRefusalCase>
{
};

TEST_P(VisitFormRefusal, KeepsTheInputAndWritesNothing)
{
    const VisitFormRefusalCase &row = GetParam();
    VisitFormStore visits;
    // This pet remains when a row trashes or erases Bello.
    visits.addPet(u"Luna"_s);
    // An edit carries the visit's id. A new visit carries Bello's id or, when the pet is still to
    // be chosen, no id at all.
    const VisitMode mode = row.opening == VisitFormOpening::Edit
        ? VisitMode::edit(visits.visit)
        : VisitMode::create(row.opening == VisitFormOpening::NewForBello
                           ? std::optional<QUuid>(visits.bello)
                           : std::nullopt);
    VisitFormModel form(visits.repository, mode, VisitFormStore::openedAt());
    // The form must be ready to save here, so that the refusal below comes from save and not from
    // a form that was blocked anyway.
    ASSERT_TRUE(form.canSave());
    // Runs before the snapshots because some rows write to the store themselves. Taken earlier,
    // the revision would differ even though save wrote nothing.
    row.edit(form, visits);
    const VisitDraft input = form.draft();
    const qint64 revision = visits.repository.revision();
    const qint64 rows = visits.visitRows();
    // Empty in the rows that erase the visit or its pet; comparing the optionals then checks that
    // save did not bring the visit back.
    const std::optional<VisitRecord> before = visits.stored(visits.visit);

    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.errorMessage(), row.message);
    EXPECT_TRUE(form.isShowingError());
    EXPECT_EQ(form.draft(), input);
    EXPECT_EQ(form.savedVisitID(), std::nullopt);
    // Revision, row count and stored record together rule out a commit, an added visit and a
    // changed one.
    EXPECT_EQ(visits.repository.revision(), revision);
    EXPECT_EQ(visits.visitRows(), rows);
    EXPECT_EQ(visits.stored(visits.visit), before);
}

// One text covers the different mistakes in an amount: letters, a third decimal, a minus sign or
// too large a sum.
const QString amountInvalid =
    u"Betrag: ungültige Eingabe. Beispiel: 45,50 – leer lassen, wenn unbekannt."_s;
const QString tipInvalid =
    u"Trinkgeld: ungültige Eingabe. Beispiel: 5,00 – leer lassen, wenn unbekannt."_s;
// Also one text for several mistakes: no digits, a total of 0 minutes, or more than a day. 24
// hours and 1 minute make 1441 minutes, one above the 1440 allowed.
const QString durationInvalid =
    u"Tatsächliche Dauer: bitte Stunden und Minuten als ganze Zahlen eingeben, z. B. 1 Std. "
    u"30 Min. – insgesamt 1 Min. bis 24 Std., neben Stunden höchstens 59 Min. Beide Felder "
    u"leer = unbekannt."_s;

// Builds the input step for rows that differ in the typed amount alone. The text is captured by
// value, since the step runs long after the argument is gone.
std::function<void(VisitFormModel &, VisitFormStore &)> typedAmount(const QString &text)
{
    return [text](VisitFormModel &form, VisitFormStore &) { form.setAmountText(text); };
}

// The same for the two duration fields; an empty string leaves its field blank.
std::function<void(VisitFormModel &, VisitFormStore &)> typedDuration(const QString &hours,
                                                                       const QString &minutes)
{
    return [hours, minutes](VisitFormModel &form, VisitFormStore &) {
        form.setDuration({hours, minutes});
    };
}

INSTANTIATE_TEST_SUITE_P(
    VisitFormModel, VisitFormRefusal,
    testing::Values(
        VisitFormRefusalCase{"AmountText", VisitFormOpening::NewForBello, typedAmount(u"abc"_s),
                             amountInvalid},
        VisitFormRefusalCase{"AmountThreeDecimals", VisitFormOpening::NewForBello,
                             typedAmount(u"12,345"_s), amountInvalid},
        VisitFormRefusalCase{"AmountNegative", VisitFormOpening::Edit, typedAmount(u"-5"_s),
                             amountInvalid},
        VisitFormRefusalCase{"AmountAboveLimit", VisitFormOpening::Edit,
                             typedAmount(u"10000000,01"_s), amountInvalid},
        VisitFormRefusalCase{"TipText", VisitFormOpening::Edit,
                             [](VisitFormModel &form, VisitFormStore &) {
                                 form.setTipText(u"fünf"_s);
                             },
                             tipInvalid},
        VisitFormRefusalCase{"DurationZero", VisitFormOpening::NewForBello,
                             typedDuration({}, u"0"_s), durationInvalid},
        VisitFormRefusalCase{"DurationOneMinuteOverADay", VisitFormOpening::Edit,
                             typedDuration(u"24"_s, u"1"_s), durationInvalid},
        VisitFormRefusalCase{"DurationText", VisitFormOpening::Edit,
                             typedDuration(u"eine"_s, {}), durationInvalid},
        VisitFormRefusalCase{"SeveralAtOnce", VisitFormOpening::NewWithoutPet,
                             [](VisitFormModel &form, VisitFormStore &) {
                                 // With the missing pet this makes three problems. They are
                                 // reported together, one to a line, in the order pet, amount,
                                 // tip.
                                 form.setAmountText(u"abc"_s);
                                 form.setTipText(u"-1"_s);
                             },
                             u"Bitte ein bestehendes Tier auswählen.\n"_s + amountInvalid
                                 + u'\n' + tipInvalid},
        VisitFormRefusalCase{"PetTrashedMeanwhile", VisitFormOpening::NewForBello,
                             [](VisitFormModel &, VisitFormStore &visits) {
                                 // The pet is still in the store but in the trash, so the message
                                 // says so instead of calling it not found.
                                 visits.trash(TrashRootType::Pet, visits.bello);
                             },
                             u"Tier"_s + trashedTail},
        VisitFormRefusalCase{"ChosenPetMissingMeanwhile", VisitFormOpening::NewWithoutPet,
                             [](VisitFormModel &form, VisitFormStore &visits) {
                                 // The pet is chosen while it exists and erased afterwards, so the
                                 // choice was valid when it was made.
                                 form.setPetID(visits.bello);
                                 visits.erase(PetMO::entityName, visits.bello);
                             },
                             u"Tier"_s + notFoundTail},
        VisitFormRefusalCase{"VisitTrashedMeanwhile", VisitFormOpening::Edit,
                             [](VisitFormModel &form, VisitFormStore &visits) {
                                 form.setServiceText(u"Baden"_s);
                                 visits.trash(TrashRootType::Visit, visits.visit);
                             },
                             u"Besuch"_s + trashedTail},
        VisitFormRefusalCase{"VisitMissingMeanwhile", VisitFormOpening::Edit,
                             [](VisitFormModel &, VisitFormStore &visits) {
                                 // The form itself is unchanged here. An unchanged edit normally
                                 // saves without writing, but it must still notice that its visit
                                 // is gone.
                                 visits.erase(VisitMO::entityName, visits.visit);
                             },
                             u"Besuch"_s + notFoundTail},
        VisitFormRefusalCase{
            "AmountChangedElsewhere", VisitFormOpening::Edit,
            [](VisitFormModel &form, VisitFormStore &visits) {
                // The form opened with 4550 cents, the user types 50 euros, and the other writer
                // stores 4800. Both sides changed the same field, so save names it and leaves the
                // 4800 in place.
                form.setAmountText(u"50"_s);
                visits.changeUnderneath([](VisitMO &row) { row.setAmountCents(4800); });
            },
            u"Nicht gespeichert: Besuch wurde inzwischen an anderer Stelle geändert (Betrag). "
            u"Es wurde nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. "
            u"Bitte prüfen Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen "
            u"und die Änderung erneut eintragen."_s}),
    [](const testing::TestParamInfo<VisitFormRefusalCase> &tested) { return tested.param.name; });

} // namespace
