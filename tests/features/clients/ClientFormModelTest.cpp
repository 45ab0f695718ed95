/*
 * Exercises the model behind the client form without any widget. A model either starts blank or
 * loads a client into a draft, takes edits through its setters and writes on save(). The draft is
 * measured against the original it started from, and the tests read the result back from the
 * store. Two tables cover the failures, one for loading and one for saving, with a new store for
 * every row. The store's revision and queue length show whether a refused save left a trace.
 */
#include "ClientFormStore.h"

#include "domain/clients/ClientDetail.h"
#include "domain/trash/TrashGate.h"
#include "features/clients/ClientFormModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Used for loading and for saving alike. The messages here are compared as whole strings, so a
// change of wording in the model has to be repeated here.
const QString clientFormNotFound =
    u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s;
// For a client that was never stored. Blanking the name of a stored one is refused with the next
// message instead.
const QString clientFormNameMissing = u"Bitte einen Namen für den Kunden eingeben."_s;
const QString clientFormNameCleared =
    u"Der Name eines gespeicherten Kunden darf nicht geleert werden."_s;
const QString clientFormContactCleared =
    u"Ein gespeicherter Kontakt darf nicht geleert werden. Löschen ist in dieser Version noch "
    u"nicht möglich – bitte den Wert korrigieren."_s;
// Applies to new rows only. A stored contact that is emptied gets the message above, even if its
// label is still filled.
const QString clientFormContactValueMissing =
    u"Ein neuer Kontakt hat eine Bezeichnung, aber keinen Wert. Bitte Wert eintragen oder die "
    u"Zeile entfernen."_s;

using ClientModelMode = ClientFormModel::Mode;

// The fixture offers one stored client, Anna, with two contacts. The order of the members matters:
// they are initialised from top to bottom, and anna is created through clients.
class ClientFormModelTest : public testing::Test
{
protected:
    ClientFormStore clients;
    QUuid anna = clients.addAnna();
};

TEST_F(ClientFormModelTest, ANewClientStartsEmptyAndIsStoredWithItsFilledRows)
{
    ClientFormModel form(clients.repository, ClientModelMode::create());
    EXPECT_EQ(form.title(), u"Neuer Kunde"_s);
    EXPECT_EQ(form.draft(), ClientDraft());
    EXPECT_EQ(form.original(), ClientDraft());
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);
    EXPECT_FALSE(form.hasChanges());
    EXPECT_TRUE(form.canSave());
    // Every blank form gets an id of its own, so two new clients opened side by side cannot be
    // mixed up.
    EXPECT_NE(ClientFormModel(clients.repository, ClientModelMode::create()).id(), form.id());

    // Markup and ampersands are the user's text, stored as typed.
    form.setDisplayName(u"  <b>Familie</b> Muster & Co "_s);
    form.setNote(u"<i>Vorsicht</i> & Geduld"_s);
    const QUuid phone = form.addContactRow();
    form.setContactValue(phone, u"040 123"_s);
    // Left without value and label on purpose, between two filled rows, to see what saving does
    // with it.
    form.addContactRow();
    const QUuid mail = form.addContactRow();
    form.setContactKind(mail, ContactKindValue::Email);
    form.setContactValue(mail, u"muster@example.org"_s);
    form.setContactLabel(mail, u"Büro"_s);
    QSignalSpy saved(&form, &ClientFormModel::saved);
    // Keeps the text as typed, spaces around the name included. After the save the draft must
    // still equal it, although the store holds the trimmed name.
    const ClientDraft edited = form.draft();

    ASSERT_TRUE(form.save());
    // The id is optional and is dereferenced below, so the test stops here if it is not set.
    ASSERT_TRUE(form.savedClientID());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toUuid(), *form.savedClientID());
    EXPECT_EQ(form.draft(), edited);
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    const ClientRecord stored = *clients.stored(*form.savedClientID());
    EXPECT_EQ(stored.displayName, u"<b>Familie</b> Muster & Co"_s);
    EXPECT_EQ(stored.note, u"<i>Vorsicht</i> & Geduld"_s);
    // A city that was never filled in is stored as no value at all, not as an empty string.
    EXPECT_EQ(stored.city, std::nullopt);
    // The row left completely empty is dropped without a word.
    ASSERT_EQ(stored.contacts.size(), 2);
    // The id given to the row in the form is the id of the stored contact. No new one is made on
    // saving.
    EXPECT_EQ(stored.contacts.at(0).id, phone);
    EXPECT_EQ(stored.contacts.at(0).rawValue, u"040 123"_s);
    EXPECT_EQ(stored.contacts.at(1).kind, ContactKind(ContactKindValue::Email));
    EXPECT_EQ(stored.contacts.at(1).label, u"Büro"_s);
}

TEST_F(ClientFormModelTest, EditingLoadsTheClientAndCountsEveryDifference)
{
    ClientFormModel form(clients.repository, ClientModelMode::edit(anna));
    EXPECT_EQ(form.title(), u"Kunde bearbeiten"_s);
    EXPECT_EQ(form.mode(), ClientModelMode::edit(anna));
    EXPECT_NE(form.mode(), ClientModelMode::create());
    EXPECT_EQ(form.loadErrorMessage(), std::nullopt);
    EXPECT_EQ(form.draft(), form.original());
    EXPECT_EQ(form.draft(), ClientDraft::fromRecord(*clients.stored(anna)));
    ASSERT_EQ(form.draft().contacts.size(), 2);
    EXPECT_TRUE(form.draft().contacts.at(0).isPersisted);
    EXPECT_FALSE(form.hasChanges());

    QSignalSpy state(&form, &EditFormModel::stateChanged);
    // Differences are counted on the raw text. The added space makes the form changed, even though
    // saving trims names, and taking it away makes the form unchanged again.
    form.setDisplayName(u"Anna Berger "_s);
    EXPECT_TRUE(form.hasChanges());
    form.setDisplayName(u"Anna Berger"_s);
    EXPECT_FALSE(form.hasChanges());
    // The same value again is no edit and tells nobody.
    form.setDisplayName(u"Anna Berger"_s);
    // Three calls but two signals: one for adding the space, one for removing it, none for the
    // repeated value.
    EXPECT_EQ(state.count(), 2);

    const QUuid added = form.addContactRow();
    const ContactDraft &row = form.draft().contacts.last();
    EXPECT_EQ(row.id, added);
    EXPECT_FALSE(row.isPersisted);
    EXPECT_EQ(row.kind, ContactKind(ContactKindValue::Phone));
    EXPECT_TRUE(row.value.isEmpty() && row.label.isEmpty());
    // Even an empty row counts as a change, although saving would drop it. Removing the row brings
    // the draft back to the original.
    EXPECT_TRUE(form.hasChanges());
    form.removeContactRow(added);
    EXPECT_FALSE(form.hasChanges());

    // Stored contacts can be changed, never removed here.
    const QUuid storedPhone = form.draft().contacts.at(0).id;
    // For a stored row the call has no effect: the draft still equals the original afterwards, and
    // no error has to be handled.
    form.removeContactRow(storedPhone);
    EXPECT_EQ(form.draft(), form.original());
    form.setContactKind(storedPhone, ContactKindValue::Other);
    EXPECT_TRUE(form.hasChanges());
}

TEST_F(ClientFormModelTest, SavingUnchangedReportsTheClientAndWritesNothing)
{
    ClientFormModel form(clients.repository, ClientModelMode::edit(anna));
    // Read before the save, so an equal number afterwards shows that nothing was committed. The
    // save still succeeds and names the client, just as after a real write.
    const qint64 revision = clients.repository.revision();
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.savedClientID(), anna);
    EXPECT_EQ(clients.repository.revision(), revision);
}

TEST_F(ClientFormModelTest, ChangesMadeElsewhereToOtherFieldsStay)
{
    // Both models must load before either one saves. Only then does this one hold an outdated name
    // when its turn comes.
    ClientFormModel form(clients.repository, ClientModelMode::edit(anna));
    ClientFormModel other(clients.repository, ClientModelMode::edit(anna));
    other.setDisplayName(u"Anna Berger-Lind"_s);
    ASSERT_TRUE(other.save());

    form.setCity(u"Lübeck"_s);
    const QUuid added = form.addContactRow();
    form.setContactValue(added, u" 0431 55 "_s);
    // Only what this form changed may be written. If save() wrote the whole draft, the name would
    // fall back from "Anna Berger-Lind" to the one loaded earlier.
    ASSERT_TRUE(form.save());
    const ClientRecord stored = *clients.stored(anna);
    EXPECT_EQ(stored.displayName, u"Anna Berger-Lind"_s);
    EXPECT_EQ(stored.city, u"Lübeck"_s);
    // Two contacts from the fixture and one added here. The new one comes last, and its value is
    // stored without the surrounding spaces.
    ASSERT_EQ(stored.contacts.size(), 3);
    EXPECT_EQ(stored.contacts.at(2).rawValue, u"0431 55"_s);
}

TEST_F(ClientFormModelTest, AKindOfANewerVersionIsOfferedAndKeptOnSave)
{
    const QUuid fax = clients.stored(anna)->contacts.at(1).id;
    // The kind has to be changed before the form is opened, since the form keeps the state it
    // loaded.
    clients.setStoredKind(fax, u"fax"_s);
    ClientFormModel form(clients.repository, ClientModelMode::edit(anna));
    const ContactKind stored = form.draft().contacts.at(1).kind;
    EXPECT_EQ(stored.rawValue(), u"fax"_s);
    QStringList labels;
    // The choices are the three known kinds, followed by the stored kind if it is none of them.
    // "fax" therefore gives four entries, and Email gives three.
    for (const ContactKind &kind : ClientFormModel::kindChoices(stored))
        labels.append(kind.germanLabel());
    EXPECT_EQ(labels, (QStringList{u"Telefon"_s, u"E-Mail"_s, u"Sonstiges"_s,
                                   u"Unbekannte Art (fax)"_s}));
    EXPECT_EQ(ClientFormModel::kindChoices(ContactKindValue::Email).size(), 3);
    // A kind the form does not know gets the same general prompt as Other.
    EXPECT_EQ(ClientFormModel::valuePrompt(stored), u"Wert"_s);
    EXPECT_EQ(ClientFormModel::valuePrompt(ContactKindValue::Phone), u"Telefonnummer"_s);
    EXPECT_EQ(ClientFormModel::valuePrompt(ContactKindValue::Email), u"E-Mail-Adresse"_s);
    EXPECT_EQ(ClientFormModel::valuePrompt(ContactKindValue::Other), u"Wert"_s);

    // Only the label is edited, so the save has a real change to write to this contact and must
    // still leave its unknown kind alone.
    form.setContactLabel(fax, u"Praxis"_s);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(clients.stored(anna)->contacts.at(1).kind.rawValue(), u"fax"_s);
    EXPECT_EQ(clients.stored(anna)->contacts.at(1).label, u"Praxis"_s);
}

// One way in which loading fails. The prepare step gets a store that already holds Anna, may
// damage it, and names the client that the form is then asked to edit.
struct ClientLoadFailure
{
    const char *label;
    /** Returns the id the form is opened for. */
    std::function<QUuid(ClientFormStore &, const QUuid &anna)> prepare;
    /** Empty: the store's own message, which must not read as "not found". */
    QString text;
};

TEST(ClientFormLoad, AClientThatCannotBeLoadedShowsWhyAndCannotBeSaved)
{
    const ClientLoadFailure rows[] = {
        {"no such client", [](ClientFormStore &, const QUuid &) { return QUuid::createUuid(); },
         clientFormNotFound},
        {"in the trash",
         [](ClientFormStore &clients, const QUuid &anna) {
             // When loading, a client in the trash reads as not found. If it goes there while the
             // form is open, saving reports the trash instead, as the other table shows.
             clients.repository.moveToTrash(TrashRootType::Client, anna, TrashGate{});
             return anna;
         },
         clientFormNotFound},
        {"store closed",
         [](ClientFormStore &clients, const QUuid &anna) {
             clients.store.persistence.close();
             return anna;
         },
         u"Die lokale Datenbank ist geschlossen."_s},
    };
    for (const ClientLoadFailure &row : rows) {
        SCOPED_TRACE(row.label);
        // Each row needs its own store, because a closed store or a client in the trash would
        // spoil the rows after it.
        ClientFormStore clients;
        const QUuid id = row.prepare(clients, clients.addAnna());
        // Counted after the preparation, which may write to the store itself. The comparison at
        // the end then covers the form alone.
        const qint64 queued = clients.queued();
        ClientFormModel form(clients.repository, ClientModelMode::edit(id));
        ASSERT_TRUE(form.loadErrorMessage());
        EXPECT_EQ(form.loadErrorMessage(), row.text);
        // After a failed load both draft and original are blank, so the form counts as unchanged.
        EXPECT_EQ(form.draft(), ClientDraft());
        EXPECT_EQ(form.original(), ClientDraft());
        EXPECT_FALSE(form.hasChanges());
        EXPECT_FALSE(form.canSave());
        // Typing must not turn the failed form into a new client: the save is still refused and
        // the queue does not grow.
        form.setDisplayName(u"Neu"_s);
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.savedClientID(), std::nullopt);
        EXPECT_EQ(clients.queued(), queued);
    }
}

// One reason for save() to refuse. The edit step runs after the form has loaded, so whatever it
// does to the store happens behind the form's back.
struct ClientSaveRefusal
{
    const char *label;
    /** A new client; else Anna is edited. */
    bool isNew;
    /** Edits the form and, for some rows, changes the store behind it. */
    std::function<void(ClientFormModel &, ClientFormStore &, const QUuid &anna)> edit;
    QString text;
};

// Two spaces count as empty, so this is a cleared contact and not a new value. It relies on the
// first contact being a stored one.
void clientFormClearStoredPhone(ClientFormModel &form)
{
    form.setContactValue(form.draft().contacts.at(0).id, u"  "_s);
}

// The label is what makes the row a problem, since a row with neither label nor value is dropped
// on saving without a message.
void clientFormAddLabelOnlyRow(ClientFormModel &form)
{
    form.setContactLabel(form.addContactRow(), u"Tochter"_s);
}

TEST(ClientFormSave, RefusalsKeepTheInputAndWriteNothing)
{
    const ClientSaveRefusal rows[] = {
        {"new client without a name", true,
         [](ClientFormModel &form, ClientFormStore &, const QUuid &) {
             form.setCity(u"Kiel"_s);
         },
         clientFormNameMissing},
        {"name blanked", false,
         [](ClientFormModel &form, ClientFormStore &, const QUuid &) {
             // A name made of nothing but white space, line breaks included, is treated like an
             // empty one.
             form.setDisplayName(u" \n"_s);
         },
         clientFormNameCleared},
        {"stored contact cleared", false,
         [](ClientFormModel &form, ClientFormStore &, const QUuid &) {
             clientFormClearStoredPhone(form);
         },
         clientFormContactCleared},
        {"new row with a label but no value", false,
         [](ClientFormModel &form, ClientFormStore &, const QUuid &) {
             clientFormAddLabelOnlyRow(form);
         },
         clientFormContactValueMissing},
        {"every problem at once, one line each", false,
         [](ClientFormModel &form, ClientFormStore &, const QUuid &) {
             // Two rows of this sort and two cleared contacts still give one line for each sort of
             // problem, three in all. The lines come in the order name, stored contact, new row,
             // whatever the order of the edits.
             clientFormAddLabelOnlyRow(form);
             clientFormAddLabelOnlyRow(form);
             clientFormClearStoredPhone(form);
             // New rows are appended at the end, so index 1 is still Anna's second stored contact.
             form.setContactValue(form.draft().contacts.at(1).id, QString());
             form.setDisplayName(QString());
         },
         clientFormNameCleared + u'\n' + clientFormContactCleared + u'\n'
             + clientFormContactValueMissing},
        {"name changed elsewhere too", false,
         [](ClientFormModel &form, ClientFormStore &clients, const QUuid &anna) {
             // Both forms started from the same name and both change it, which makes this a
             // conflict. Had the other form changed a different field, the two edits would have
             // been merged.
             ClientFormModel other(clients.repository, ClientModelMode::edit(anna));
             other.setDisplayName(u"Anna Lind"_s);
             ASSERT_TRUE(other.save());
             form.setDisplayName(u"Anna Berger-Lind"_s);
         },
         u"Nicht gespeichert: Kunde wurde inzwischen an anderer Stelle geändert (Name). Es wurde "
         u"nichts überschrieben, Ihre Eingaben bleiben in diesem Formular erhalten. Bitte prüfen "
         u"Sie den aktuellen Stand: Formular abbrechen, Datensatz neu öffnen und die Änderung "
         u"erneut eintragen."_s},
        {"moved to the trash meanwhile", false,
         [](ClientFormModel &form, ClientFormStore &clients, const QUuid &anna) {
             clients.repository.moveToTrash(TrashRootType::Client, anna, TrashGate{});
             // The form needs a change of its own here, since the loop expects one and an
             // unchanged form would have nothing to write.
             form.setCity(u"Lübeck"_s);
         },
         u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s},
        {"gone meanwhile", false,
         [](ClientFormModel &form, ClientFormStore &clients, const QUuid &anna) {
             // With the row gone altogether there is no trash state left to report, so the message
             // is the plain "not found".
             clients.removeRow(anna);
             form.setCity(u"Lübeck"_s);
         },
         clientFormNotFound},
        {"store closed meanwhile", false,
         [](ClientFormModel &form, ClientFormStore &clients, const QUuid &) {
             clients.store.persistence.close();
             form.setCity(u"Lübeck"_s);
         },
         UserFacingMessage::text(CRMError::storeClosed())},
    };
    for (const ClientSaveRefusal &row : rows) {
        SCOPED_TRACE(row.label);
        ClientFormStore clients;
        const QUuid anna = clients.addAnna();
        ClientFormModel form(clients.repository,
                             row.isNew ? ClientModelMode::create() : ClientModelMode::edit(anna));
        // Runs before the draft, the revision and the queue are noted. Some rows write to the
        // store themselves, and those writes must not be counted against save().
        row.edit(form, clients, anna);
        const ClientDraft edited = form.draft();
        const qint64 revision = clients.repository.revision();
        const qint64 queued = clients.queued();
        QSignalSpy saved(&form, &ClientFormModel::saved);

        // The form offers saving even with faulty input. The checks are made in save(), which can
        // then tell the user what is wrong.
        EXPECT_TRUE(form.canSave());
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.errorMessage(), row.text);
        EXPECT_TRUE(form.isShowingError());
        EXPECT_EQ(form.savedClientID(), std::nullopt);
        EXPECT_EQ(saved.count(), 0);
        // A refusal must cost the user nothing: the draft stays as it was, still counts as changed
        // and can be corrected and saved again.
        EXPECT_EQ(form.draft(), edited);
        EXPECT_TRUE(form.hasChanges());
        EXPECT_EQ(clients.repository.revision(), revision);
        EXPECT_EQ(clients.queued(), queued);
    }
}

TEST_F(ClientFormModelTest, ASecondSaveStartsWithoutTheLastError)
{
    ClientFormModel form(clients.repository, ClientModelMode::create());
    // The blank form has no name, so this first attempt is refused and leaves an error behind for
    // the second one.
    ASSERT_FALSE(form.save());
    EXPECT_EQ(form.errorMessage(), clientFormNameMissing);
    // Created after the first refusal, so it records only what follows. The one signal is the
    // error going away.
    QSignalSpy errors(&form, &EditFormModel::errorChanged);
    form.setDisplayName(u"Familie Muster"_s);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.errorMessage(), std::nullopt);
    EXPECT_FALSE(form.isShowingError());
    EXPECT_EQ(errors.count(), 1);
}

} // namespace
