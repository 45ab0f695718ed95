/*
 * Tests the visit card's model from loading to deletion. Most tests prepare rows through the
 * fixture, show a model and compare its state, texts and notices with what the repository itself
 * answers or throws. The text tests skip the store and call the model's static formatters on
 * records built by hand. Showing and hiding matter throughout: a shown card follows commits, a
 * hidden one keeps its old state until it is shown again. The deletion tests run over several
 * store environments, since the environment decides whether the trash is allowed.
 */
#include "VisitCardFixture.h"

#include "domain/navigation/DetailRoute.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitCardModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include "repositories/QueryCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Load states

struct VisitLoadCase
{
    // Becomes the end of the test's name through the generator lambda, so it must be unique in the
    // suite and free of blanks and punctuation.
    const char *name;
    enum class Setup { Saved, Undated, Missing, InTheTrash, StoreClosed } setup;
    LoadPhase phase;
    QString title;
    QString notFoundTitle;
};

class VisitCardLoad : public VisitCardFixture, public testing::WithParamInterface<VisitLoadCase>
{
};

TEST_P(VisitCardLoad, ShowsTheVisitOrSaysWhyNot)
{
    using Setup = VisitLoadCase::Setup;
    const VisitLoadCase &row = GetParam();
    // A fresh random ID stands for a visit that was never stored; the other cases use the
    // fixture's saved visit.
    const QUuid id = row.setup == Setup::Missing ? QUuid::createUuid() : visit;
    if (row.setup == Setup::Undated) {
        visitRow().setVisitDate(std::nullopt);
        store.context().save();
    }
    if (row.setup == Setup::InTheTrash)
        moveToTrash(TrashRootType::Visit, visit);
    // The store is closed before the model exists, so its very first read is the one that fails.
    if (row.setup == Setup::StoreClosed)
        store.persistence.close();
    // The repository is asked directly for the same ID, which gives the exact text a failed load
    // must show. Loaded and NotFound expect an empty message, whatever this call gave.
    const QString failure = thrownMessage([&] { store.repository.visitRecord(id); });
    VisitCardModel &model = shownCard(id);

    EXPECT_EQ(model.state().phase(), row.phase);
    EXPECT_EQ(model.state().failureMessage(), row.phase == LoadPhase::Failed ? failure : QString());
    EXPECT_EQ(model.title(), row.title);
    EXPECT_EQ(model.notFoundTitle(), row.notFoundTitle);
    EXPECT_EQ(model.deleteLook().enabled, row.phase == LoadPhase::Loaded);
}

// Without a loaded visit the title falls back to "Besuch". A visit in the trash and an unknown one
// are both NotFound; notFoundTitle() is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisitCardLoad,
    testing::Values(
        VisitLoadCase{"Loaded", VisitLoadCase::Setup::Saved, LoadPhase::Loaded,
                      u"Besuch 01.03.2026"_s, u"Besuch nicht gefunden"_s},
        VisitLoadCase{"Undated", VisitLoadCase::Setup::Undated, LoadPhase::Loaded,
                      u"Besuch ohne Datum"_s, u"Besuch nicht gefunden"_s},
        VisitLoadCase{"Missing", VisitLoadCase::Setup::Missing, LoadPhase::NotFound, u"Besuch"_s,
                      u"Besuch nicht gefunden"_s},
        VisitLoadCase{"InTheTrash", VisitLoadCase::Setup::InTheTrash, LoadPhase::NotFound,
                      u"Besuch"_s, u"Besuch im Papierkorb"_s},
        VisitLoadCase{"StoreClosed", VisitLoadCase::Setup::StoreClosed, LoadPhase::Failed,
                      u"Besuch"_s, u"Besuch nicht gefunden"_s}),
    [](const testing::TestParamInfo<VisitLoadCase> &row) { return std::string(row.param.name); });

// Texts

struct VisitTextCase
{
    const char *name;
    // Edits the complete record built by the test, so a case states just its differences; the
    // expected texts below still cover all the formatters.
    std::function<void(VisitRecord &)> change;
    QString date;
    QString service;
    QString duration;
    QString amount;
    QString payment;
    QString status;
    QString petAndBreed;
};

// Derives from the plain gtest base, not the fixture: the formatters are static and need no store.
class VisitCardTexts : public testing::TestWithParam<VisitTextCase>
{
};

TEST_P(VisitCardTexts, ShowStoredValuesAndSayWhatIsUnknown)
{
    VisitRecord visit;
    visit.visitDate = CalendarDate::fromIsoString(u"2026-03-05"_s);
    visit.serviceText = u"Baden"_s;
    visit.durationMinutes = 90;
    visit.amountCents = 4500;
    visit.paymentMethod = PaymentMethod(PaymentMethodValue::Cash);
    visit.status = VisitStatusValue::Completed;
    visit.petName = u"Bello"_s;
    visit.petBreed = u"  Pudel "_s;
    // Must run after the defaults are set, or they would overwrite the case's changes.
    GetParam().change(visit);

    EXPECT_EQ(VisitCardModel::dateText(visit), GetParam().date);
    EXPECT_EQ(VisitCardModel::textOrDash(visit.serviceText), GetParam().service);
    EXPECT_EQ(VisitCardModel::durationText(visit), GetParam().duration);
    EXPECT_EQ(VisitCardModel::centsText(visit.amountCents), GetParam().amount);
    EXPECT_EQ(PaymentMethod::germanLabel(visit.paymentMethod), GetParam().payment);
    EXPECT_EQ(visit.status.germanLabel(), GetParam().status);
    EXPECT_EQ(VisitCardModel::petNameAndBreed(visit), GetParam().petAndBreed);
}

// The unchanged record gives the reference texts: 90 minutes become "1 Std. 30 Min.", 4500 cents
// become "45,00 €", and the breed "  Pudel " is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisitCardTexts,
    testing::Values(
        VisitTextCase{"Known", [](VisitRecord &) {}, u"05.03.2026"_s, u"Baden"_s, u"1 Std. 30 Min."_s,
                      u"45,00 €"_s, u"Bar"_s, u"Abgeschlossen"_s, u"Bello · Pudel"_s},
        VisitTextCase{"Unknown",
                      [](VisitRecord &visit) {
                          visit.visitDate.reset();
                          visit.serviceText.reset();
                          visit.durationMinutes.reset();
                          visit.amountCents.reset();
                          visit.paymentMethod.reset();
                          // A name of blanks counts as no name and gives "Ohne Namen"; the blank
                          // breed is dropped together with its " · ".
                          visit.petName = u"  "_s;
                          visit.petBreed = u" "_s;
                      },
                      u"Ohne Datum"_s, u"—"_s, u"unbekannt"_s, u"unbekannt"_s, u"Nicht angegeben"_s,
                      u"Abgeschlossen"_s, u"Ohne Namen"_s},
        VisitTextCase{"StoredTextsKeptAsTheyAre",
                      [](VisitRecord &visit) {
                          // Unlike names, a service text of blanks is shown untouched; it is not
                          // turned into a dash.
                          visit.serviceText = u"   "_s;
                          // Zero is a known amount and reads "0,00 €"; just an absent one reads
                          // "unbekannt".
                          visit.amountCents = 0;
                          // Raw values outside the known set must survive reading and appear in
                          // brackets, so that nobody takes them for a known method or status.
                          visit.paymentMethod = PaymentMethod::fromRawValue(u"voucher"_s);
                          visit.status = VisitStatus::fromRawValue(u"archived"_s);
                          visit.petName = u"<b>Bello</b> & Co"_s;
                      },
                      u"05.03.2026"_s, u"   "_s, u"1 Std. 30 Min."_s, u"0,00 €"_s,
                      u"Unbekannter Wert (voucher)"_s, u"Unbekannter Status (archived)"_s,
                      u"<b>Bello</b> & Co · Pudel"_s},
        VisitTextCase{"EmptyTextAndStoredNone",
                      [](VisitRecord &visit) {
                          // An empty text does become a dash, in contrast to the three blanks of
                          // the case before.
                          visit.serviceText = QString();
                          // A stored "none" reads the same as no payment method at all.
                          visit.paymentMethod = PaymentMethod::fromRawValue(u"none"_s);
                      },
                      u"05.03.2026"_s, u"—"_s, u"1 Std. 30 Min."_s, u"45,00 €"_s,
                      u"Nicht angegeben"_s, u"Abgeschlossen"_s, u"Bello · Pudel"_s}),
    [](const testing::TestParamInfo<VisitTextCase> &row) { return std::string(row.param.name); });

TEST(VisitCardFactTexts, StatusNotesFollowTheValueExceptForActiveFacts)
{
    // Active facts show the bare value. A status without a wording of its own, here "disputed",
    // puts its raw text in the brackets.
    const struct
    {
        QString status;
        QString shown;
    } rows[] = {
        {u"active"_s, u"12 kg"_s},
        {u"proposed"_s, u"12 kg (Abweichung prüfen)"_s},
        {u"rejected"_s, u"12 kg (verworfen)"_s},
        {u"withdrawn"_s, u"12 kg (in der Buchung entfernt)"_s},
        {u"disputed"_s, u"12 kg (disputed)"_s},
    };
    for (const auto &row : rows) {
        PetFactRecord fact;
        fact.status = PetFactStatus::fromRawValue(row.status);
        EXPECT_EQ(VisitCardModel::valueWithStatus(fact, u"12 kg"_s), row.shown) << row.status.toStdString();
    }
}

// Reading

class VisitCardModelTest : public VisitCardFixture
{
};

TEST_F(VisitCardModelTest, ReadsTheFurnishedCard)
{
    furnish();
    VisitCardModel &model = shownCard(visit);
    const VisitRecord *loaded = model.visit();
    // Stops the test here, because the pointer is dereferenced in the lines that follow.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(VisitCardModel::petNameAndBreed(*loaded), u"Bello · Pudel"_s);
    EXPECT_EQ(VisitCardModel::headerSubtitle(*loaded), u"Anna Muster · Abgeschlossen"_s);
    EXPECT_EQ(VisitCardModel::amountsTitle(*loaded), u"Beträge (EUR)"_s);
    ASSERT_TRUE(model.intake());
    EXPECT_EQ(VisitCardModel::intakeLinkText(*model.intake()), u"Buchung Nr. 4711 im Termineingang"_s);
    // furnish() books with the default presence "present", so there is no note about a deleted
    // calendar entry.
    EXPECT_EQ(VisitCardModel::intakeGoneNote(*model.intake()), std::nullopt);

    // Booking facts whatever their status, in the order read; own facts without the rejected one.
    const QList<VisitCardModel::FactRow> booking = model.bookingFactRows();
    ASSERT_EQ(booking.size(), 2);
    EXPECT_EQ(booking[0].label, u"Gewicht"_s);
    EXPECT_EQ(booking[1].label, u"Alter"_s);
    // The rejected age stays among the booking's facts and is merely marked.
    EXPECT_TRUE(booking[1].value.endsWith(u" (verworfen)"_s));
    const QList<VisitCardModel::FactRow> own = model.visitFactRows();
    // The visit has two facts of its own, a note and a behaviour; the rejected behaviour is left
    // out, which leaves one.
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].value, u"Ohren <b>gereinigt</b>"_s);
    EXPECT_FALSE(own[0].origin.isEmpty());

    EXPECT_EQ(model.importRecords().size(), 1);
    EXPECT_EQ(model.tags().flags.size(), 1);
    EXPECT_TRUE(model.showsCareProducts());
    EXPECT_TRUE(model.notices().isEmpty());
}

TEST_F(VisitCardModelTest, ABookingGoneFromTheCalendarSaysSo)
{
    // addBooking() does not save, hence the separate save before the card reads.
    addBooking(u"missing"_s);
    store.context().save();
    VisitCardModel &model = shownCard(visit);
    ASSERT_TRUE(model.intake());
    EXPECT_EQ(VisitCardModel::intakeGoneNote(*model.intake()),
              u"Im Online-Kalender bereits gelöscht (7-Tage-Löschung) – alle Angaben bleiben hier erhalten."_s);
    EXPECT_TRUE(model.bookingFactRows().isEmpty());
    EXPECT_TRUE(model.visitFactRows().isEmpty());
}

TEST_F(VisitCardModelTest, ReadsOncePerRevisionAndOnlyWhileShown)
{
    VisitCardModel &model = shownCard(visit);
    int stateSignals = 0;
    // Connected after the card was first shown, so the initial load is not counted.
    QObject::connect(&model, &VisitCardModel::stateChanged, [&] { ++stateSignals; });

    // A commit anywhere else refreshes the shown card without changing what it shows.
    commitElsewhere();
    EXPECT_EQ(stateSignals, 0);
    {
        const QueryCounter reads(store.context());
        // No commit lies between hiding and showing, so the revision already read is still current
        // and no select may run.
        model.setShown(false);
        model.setShown(true);
        EXPECT_EQ(reads.selects(), 0);
    }

    model.setShown(false);
    // Committed while the card is hidden: the model must still say Completed afterwards and pick
    // up NoShow when shown.
    store.repository.setVisitStatus(visit, VisitStatusValue::NoShow);
    EXPECT_EQ(model.visit()->status, VisitStatusValue::Completed);
    model.setShown(true);
    EXPECT_EQ(model.visit()->status, VisitStatusValue::NoShow);
    // The count runs over the whole test so far: nothing for the unrelated commit, nothing for the
    // bare hide and show, one for the changed status.
    EXPECT_EQ(stateSignals, 1);

    // The card is shown here, so the move reaches it without another setShown().
    moveToTrash(TrashRootType::Visit, visit);
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_EQ(model.notFoundTitle(), u"Besuch im Papierkorb"_s);
}

TEST_F(VisitCardModelTest, AReloadReadsTheVisitNotTheStore)
{
    VisitCardModel &model = shownCard(visit);
    // Hides the card before committing, so the reload falls into setShown(true), where the counter
    // is running. The commit's own queries stay outside the count.
    const auto readsAfterCommit = [&] {
        model.setShown(false);
        commitElsewhere();
        const QueryCounter reads(store.context());
        model.setShown(true);
        return reads.selects();
    };
    // The first result is thrown away so that one-time reads cannot raise the baseline taken next.
    readsAfterCommit();
    const qint64 before = readsAfterCommit();
    // Adds 30 clients, each with a pet and a visit. If a reload went through the whole store row
    // by row, its number of selects would grow and differ from the baseline.
    for (int index = 0; index < 30; ++index)
        addVisit(addPet(addClient(store.context(), u"Kunde "_s + QString::number(index)), u"Rex"_s));
    store.context().save();
    // Again one uncounted round, so both measurements are taken under the same conditions.
    readsAfterCommit();
    EXPECT_EQ(readsAfterCommit(), before);
}

TEST_F(VisitCardModelTest, FailedSideReadsAreShownAndKeepTheFlags)
{
    furnish();
    VisitCardModel &model = shownCard(visit);
    ASSERT_EQ(model.tags().flags.size(), 1);

    TagDefinitionMO *damaged = addTagDefinition(store.context(), u"group"_s);
    // A tag definition without a kind makes reading the tags throw, although it is not assigned to
    // this visit.
    damaged->setValue(TagDefinitionMO::Kind, StoreValue());
    BookingIntakeMO *booking = store.context().fetchObject<BookingIntakeMO>(
        BookingIntakeMO::entityName, model.intake()->id);
    // Likewise, a booking without a state makes reading the intake throw.
    booking->setValue(BookingIntakeMO::State, StoreValue());
    store.context().save();
    // The damage was saved past the repository; this commit is what makes the shown card read
    // again and meet it.
    commitElsewhere();

    const QString tagError = thrownMessage([&] { store.repository.cardTags(SectionOwner::visit(visit)); });
    const QString intakeError = thrownMessage([&] { store.repository.intakeItem(visit); });
    ASSERT_FALSE(tagError.isEmpty());
    ASSERT_FALSE(intakeError.isEmpty());
    // The order is part of the check: the tags' failure comes before the booking's.
    EXPECT_EQ(model.notices(), (QStringList{u"Markierungen konnten nicht geladen werden: "_s + tagError,
                                            u"Buchung konnte nicht geladen werden: "_s + intakeError}));
    // The two failures differ in what remains: the flags keep their last good reading, the booking
    // is dropped. The visit itself stays loaded.
    EXPECT_EQ(model.tags().flags.size(), 1);
    EXPECT_EQ(model.intake(), std::nullopt);
    EXPECT_EQ(model.state().phase(), LoadPhase::Loaded);
}

TEST_F(VisitCardModelTest, RemovingAFlagKeepsItsFailureUntilOneSucceeds)
{
    const QUuid bites = furnish();
    VisitCardModel &model = shownCard(visit);
    const QUuid unknown = QUuid::createUuid();
    // No tag has this ID, so the removal fails; the same call made directly on the repository
    // yields the text to expect.
    model.removeFlag(unknown, model.owner());
    const QString failure = thrownMessage([&] { store.repository.setTag(unknown, model.owner(), false); });
    EXPECT_EQ(model.notices(), QStringList{failure});
    commitElsewhere();
    // A reload after an unrelated commit must not wipe the message, or the user could miss why the
    // flag is still there.
    EXPECT_EQ(model.tagMessage(), failure);

    // A successful removal clears the earlier failure and takes the flag off the card without a
    // further commit.
    model.removeFlag(bites, model.owner());
    EXPECT_EQ(model.tagMessage(), std::nullopt);
    EXPECT_TRUE(model.tags().flags.isEmpty());
}

// Care fields

struct VisitCareCase
{
    const char *name;
    StoreEnvironment environment;
    std::optional<QString> careProducts;
    bool shown;
};

class VisitCardCare : public VisitCardFixture, public testing::WithParamInterface<VisitCareCase>
{
protected:
    // gtest sets the parameter before it constructs the test object, so GetParam() can already
    // choose the store here.
    VisitCardCare() : VisitCardFixture(GetParam().environment) {}
};

TEST_P(VisitCardCare, AStoredValueIsNeverHidden)
{
    // One value goes into both fields, as the two share the same rule for being shown.
    visitRow().setCareProducts(GetParam().careProducts);
    visitRow().setClipperBlades(GetParam().careProducts);
    store.context().save();
    VisitCardModel &model = shownCard(visit);
    EXPECT_EQ(model.showsCareProducts(), GetParam().shown);
    EXPECT_EQ(model.showsClipperBlades(), GetParam().shown);
}

// The development store shows the fields even when empty. The sync test store hides them when
// empty, but a stored value brings them back.
INSTANTIATE_TEST_SUITE_P(
    Stores, VisitCardCare,
    testing::Values(VisitCareCase{"Development", StoreEnvironment::Development, std::nullopt, true},
                    VisitCareCase{"SyncTestEmpty", StoreEnvironment::SyncTest, std::nullopt, false},
                    VisitCareCase{"SyncTestStored", StoreEnvironment::SyncTest, u"Shampoo"_s, true}),
    [](const testing::TestParamInfo<VisitCareCase> &row) { return std::string(row.param.name); });

// Deleting

class VisitCardGate : public VisitCardFixture, public testing::WithParamInterface<StoreEnvironment>
{
protected:
    VisitCardGate() : VisitCardFixture(GetParam()) {}
};

TEST_P(VisitCardGate, DeleteFollowsTheTrashGate)
{
    // Of the three environments tested, Production alone refuses the trash.
    const bool allowed = GetParam() != StoreEnvironment::Production;
    VisitCardModel &model = shownCard(visit);
    // When deletion is refused, the button's text gives the reason in place of the usual offer.
    EXPECT_EQ(model.deleteLook(),
              (VisitCardModel::DeleteLook{allowed, allowed ? u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s
                                                           : serverTrashRefusal()}));
    // Asking despite a disabled button must not open a request: it leaves a failure text instead.
    // Where deletion is allowed it is the other way round.
    model.requestDeletion();
    EXPECT_EQ(model.deletionFlow().request().has_value(), allowed);
    EXPECT_EQ(model.deleteFailure(),
              allowed ? std::nullopt
                      : std::optional(UserFacingMessage::text(CRMError::trashNotAllowed(serverTrashRefusal()))));
}

INSTANTIATE_TEST_SUITE_P(Stores, VisitCardGate,
                         testing::Values(StoreEnvironment::Development, StoreEnvironment::ImportReview,
                                         StoreEnvironment::Production));

TEST_F(VisitCardModelTest, ConfirmingMovesTheVisitToTheTrashAndLeavesTheSelection)
{
    VisitCardModel &model = shownCard(visit);
    model.requestDeletion();
    ASSERT_TRUE(model.deletionFlow().request());
    // requestDeletion() merely opens the request; the visit moves when that request is confirmed.
    model.deletionFlow().confirm(*model.deletionFlow().request());
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_TRUE(model.inTrash());
    EXPECT_FALSE(model.deleteLook().enabled);

    MainNavigation navigation(SidebarSection::Visits);
    // Selects the same visit first, since otherwise an empty selection at the end would prove
    // nothing.
    navigation.selectEntry(DetailRoute::visit(visit), false);
    model.leaveCard(&navigation);
    EXPECT_EQ(navigation.selection(), std::nullopt);
}

} // namespace
