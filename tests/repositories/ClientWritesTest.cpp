/*
 * Tests creating and updating clients with their contacts through the repository, looking at the
 * stored rows and at the outbox entries queued for them. An update takes two drafts, the edited
 * one and the baseline the form was loaded from, and is merged with what the rows hold by then.
 * Tests play a sync by changing the rows directly after the baseline was taken. Refused writes go
 * through expectRefused, which is given the error and the German text they must produce.
 */
#include "RepositoryStore.h"
#include "WriteChecks.h"

#include "domain/clients/ClientDraft.h"
#include "domain/clients/ClientFields.h"
#include "domain/clients/ContactFields.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The id is chosen here in the draft, and the stored contact has to keep it, so tests can find the
// row again by the draft's id.
ContactDraft newContact(ContactKindValue kind, const QString &value, const QString &label = {})
{
    return {QUuid::createUuid(), false, kind, value, label};
}

/** Which row an outbox entry is about and what it lists. */
struct Queued
{
    SyncEntityType entity;
    MutationOperation operation;
    QStringList changedFields;

    friend bool operator==(const Queued &, const Queued &) = default;
};

// GoogleTest finds this function through the type's namespace and uses it in failure messages, so
// a mismatch shows the entity, the operation and the field names.
void PrintTo(const Queued &queued, std::ostream *out)
{
    *out << enumRawValue(queued.entity).toStdString() << ' '
         << enumRawValue(queued.operation).toStdString() << " ["
         << queued.changedFields.join(u',').toStdString() << ']';
}

// Keeps the order in which the entries were saved, because the list comparison in the merge test
// checks that order too.
QList<Queued> queued(StoreContext &context)
{
    QList<Queued> result;
    for (const SavedMutation &mutation : savedMutations(context))
        result.append({mutation.payload.entityType(), mutation.operation, mutation.changedFields});
    return result;
}

class ClientWrites : public testing::Test
{
protected:
    // Anna from Köln with a phone number and an e-mail address, saved without outbox rows.
    ClientWrites()
    {
        client = addClient(context(), u"Anna"_s);
        client->setCity(u"Köln"_s);
        client->setNote(u"Ruhig"_s);
        phone = addContact(client, u"12 34"_s, 0);
        phone->setLabel(u"Mobil"_s);
        // These rows bypass the repository, so the normalised values have to be supplied by hand:
        // "12 34" is stored as "1234".
        phone->setNormalizedValue(u"1234"_s);
        email = addContact(client, u"anna@example.de"_s, 1);
        email->setKind(u"email"_s);
        email->setNormalizedValue(u"anna@example.de"_s);
        context().save();
        // Stands for the form as the user opened it. Contacts follow their positions, so
        // contacts[0] is the phone number and contacts[1] the e-mail address; the edits below rely
        // on these indices.
        baseline = ClientDraft::fromRecord(client->makeRecord());
    }

    StoreContext &context() { return store.context(); }
    QUuid id() const { return *client->id(); }
    SaveOutcome update(const ClientDraft &draft)
    {
        // Passes the baseline along so that the repository can tell the user's edits from changes
        // that reached the row in the meantime.
        return store.repository.updateClient(id(), draft, baseline);
    }
    ContactDraft &phoneRow(ClientDraft &draft) { return draft.contacts[0]; }
    ContactDraft &emailRow(ClientDraft &draft) { return draft.contacts[1]; }

    RepositoryStore store;
    // These point at the live rows in the store's context, so tests can change them as a sync
    // would and see at once what an update did.
    ClientMO *client = nullptr;
    ContactMO *phone = nullptr;
    ContactMO *email = nullptr;
    ClientDraft baseline;
};

TEST_F(ClientWrites, CreateStoresTheClientAndItsFilledContactsWithOneCreateEach)
{
    // Covers the clean-up of input: the name and note lose their outer white space, a blank city
    // becomes no city, and the second contact, with neither value nor label, is dropped.
    const ClientDraft draft{u"  Bert Meier "_s, u" "_s, u"Ruhig\n"_s,
                            {newContact(ContactKindValue::Phone, u" +49 171 22 "_s, u"Mobil"_s),
                             newContact(ContactKindValue::Email, u" "_s),
                             newContact(ContactKindValue::Email, u"Bert@Example.de"_s)}};

    const QUuid created = store.repository.createClient(draft);

    // Three rows are written, yet the revision rises by one only, as the creation is a single
    // change.
    EXPECT_EQ(store.repository.revision(), 1);
    const ClientRecord record =
        context().fetchObject<ClientMO>(ClientMO::entityName, created)->makeRecord();
    EXPECT_EQ(record.displayName, u"Bert Meier"_s);
    EXPECT_EQ(record.city, std::nullopt);
    EXPECT_EQ(record.note, u"Ruhig"_s);
    // Both times come from the store's clock, the local version starts at 1, and there is no
    // server revision yet.
    EXPECT_EQ(record.sync, (SyncMetadata{store.now, store.now, 1, std::nullopt}));
    ASSERT_EQ(record.contacts.size(), 2);
    EXPECT_EQ(record.contacts[0].id, draft.contacts[0].id);
    EXPECT_EQ(record.contacts[0].rawValue, u"+49 171 22"_s);
    // Normalising removes the spaces but keeps the leading plus; for the e-mail address it turns
    // capitals into small letters.
    EXPECT_EQ(record.contacts[0].normalizedValue, u"+4917122"_s);
    EXPECT_EQ(record.contacts[0].label, u"Mobil"_s);
    EXPECT_EQ(record.contacts[1].id, draft.contacts[2].id);
    EXPECT_EQ(record.contacts[1].normalizedValue, u"bert@example.de"_s);
    EXPECT_EQ(record.contacts[1].label, std::nullopt);
    // Positions are given to the contacts that remain, so the dropped one leaves no gap: the
    // draft's third contact is stored at position 1.
    EXPECT_EQ(record.contacts[1].sortIndex, 1);

    const QList<SavedMutation> mutations = savedMutations(context());
    ASSERT_EQ(mutations.size(), 3);
    // The client's entry comes first, then those of its contacts in draft order.
    const QUuid expectedIDs[] = {created, draft.contacts[0].id, draft.contacts[2].id};
    for (qsizetype row = 0; row < mutations.size(); ++row) {
        EXPECT_EQ(mutations[row].payload.entityID(), expectedIDs[row]);
        EXPECT_EQ(mutations[row].operation, MutationOperation::Create);
        EXPECT_EQ(mutations[row].changedFields, row == 0 ? ClientFields::allFieldNames()
                                                         : ContactFields::allFieldNames());
        EXPECT_EQ(mutations[row].schemaVersion, 2);
        EXPECT_EQ(mutations[row].baseServerRevision, std::nullopt);
        EXPECT_EQ(mutations[row].entityLocalVersion, 1);
    }
}

TEST_F(ClientWrites, ClockOutsideTheWritableYearsStoresNothing)
{
    const ClientDraft draft{u"Bert Meier"_s, {}, {}, {}};
    // The days just outside the years 1 to 9999. QDate has no year 0, so 31 December of year -1 is
    // the day before year 1 begins.
    for (const QDate &day : {QDate(10000, 1, 1), QDate(-1, 12, 31)}) {
        store.now = QDateTime(day, QTime(12, 0), QTimeZone::utc());
        // The timestamp goes into the queued payload, and when that cannot be encoded the client
        // must not be stored either. A row without an outbox entry would never be sent.
        expectRefused(store, ClientMO::entityName, [&] { store.repository.createClient(draft); },
                      CRMError::payloadEncodingFailed(),
                      u"Die Änderung konnte nicht für die Warteschlange vorbereitet werden. Es wurde "
                      u"nichts gespeichert."_s);
    }
}

TEST_F(ClientWrites, ValidationRefusalsStoreNothing)
{
    const auto blankName = [](ClientDraft &draft) { draft.displayName = u" \n"_s; };
    // A blank contact is normally skipped on creation, but here the label shows that something was
    // entered, so the missing value is reported.
    const auto labelWithoutValue = [](ClientDraft &draft) {
        draft.contacts.append(newContact(ContactKindValue::Phone, u" "_s, u"Privat"_s));
    };
    // The same edit is reported differently by operation: a blank name is missing on creation but
    // cleared on update. Blanking a stored contact's value counts as cleared, while a newly added
    // contact without a value counts as missing.
    const struct
    {
        std::function<void(ClientDraft &)> edit;
        bool creates;
        ValidationIssue issue;
    } rows[] = {
        {blankName, true, ValidationIssue::ClientNameMissing},
        {labelWithoutValue, true, ValidationIssue::ContactValueMissing},
        {blankName, false, ValidationIssue::ClientNameCleared},
        {[](ClientDraft &draft) { draft.contacts[0].value = u" "_s; }, false,
         ValidationIssue::ContactValueCleared},
        {labelWithoutValue, false, ValidationIssue::ContactValueMissing},
    };
    for (const auto &row : rows) {
        // Each row edits a fresh copy, so one row's mistake cannot carry over into the next.
        ClientDraft draft = baseline;
        row.edit(draft);
        const auto run = [&] {
            if (row.creates)
                store.repository.createClient(draft);
            else
                update(draft);
        };
        expectRefused(store, ContactMO::entityName, run, CRMError::validation({row.issue}),
                      germanText(row.issue));
    }
    // The live object is checked too, since a refused update must not leave its changes behind in
    // memory.
    EXPECT_EQ(client->makeRecord().displayName, u"Anna"_s);
}

// One situation for the merge. The sync step runs first and the edit is applied to the old
// baseline; then either the listed conflicts are expected or the queued entries. With no conflicts
// and an empty queue the update has to report Unchanged.
struct UpdateCase
{
    const char *what;
    /** What a sync pass wrote into the rows after the form loaded. */
    std::function<void(ClientMO &, ContactMO &phone, ContactMO &email)> sync;
    std::function<void(ClientDraft &)> edit;
    /** The fields of the edit conflict, or none when the update goes through. */
    std::optional<QStringList> conflicts;
    QList<Queued> queued;
};

void PrintTo(const UpdateCase &row, std::ostream *out)
{
    *out << row.what;
}

class ClientUpdateMerge : public ClientWrites, public testing::WithParamInterface<UpdateCase>
{
};

TEST_P(ClientUpdateMerge, WritesWhatOnlyTheUserChangedAndRefusesConcurrentChanges)
{
    const UpdateCase &row = GetParam();
    if (row.sync) {
        // Writes the rows directly and saves them without the repository, so neither its revision
        // nor the outbox moves; the counts below depend on that.
        row.sync(*client, *phone, *email);
        ASSERT_TRUE(context().save());
    }
    const ClientDraft synced = ClientDraft::fromRecord(client->makeRecord());
    // Starts from the baseline and not from the synced rows, because the form was opened before
    // the sync came in.
    ClientDraft draft = baseline;
    row.edit(draft);

    if (row.conflicts) {
        const CRMError conflict = CRMError::editConflict(SyncEntityType::Client, *row.conflicts);
        expectRefused(store, ContactMO::entityName, [&] { update(draft); }, conflict,
                      *conflict.germanDescription());
        // A conflict in one field refuses the entire update: edits that would have gone through
        // alone are not written either, and the values from the sync stay.
        EXPECT_EQ(ClientDraft::fromRecord(client->makeRecord()), synced);
        return;
    }
    const SaveOutcome outcome = update(draft);
    EXPECT_EQ(outcome, row.queued.isEmpty() ? SaveOutcome::Unchanged : SaveOutcome::Saved);
    EXPECT_EQ(store.repository.revision(), row.queued.isEmpty() ? 0 : 1);
    EXPECT_EQ(queued(context()), row.queued);
}

// Has to be an empty std::function, as the test skips the sync step only when the function holds
// no target; a lambda that does nothing would count as a sync.
const auto noSync = std::function<void(ClientMO &, ContactMO &, ContactMO &)>();
constexpr auto clientUpdate = [](QStringList fields) {
    return Queued{SyncEntityType::Client, MutationOperation::Update, std::move(fields)};
};
// The normalised value depends on both the raw value and the kind, so changing either lists
// normalizedValue as well, whereas a new label is listed alone.
constexpr auto contactUpdate = [](QStringList fields) {
    return Queued{SyncEntityType::Contact, MutationOperation::Update, std::move(fields)};
};

// Each field is compared three ways: baseline, draft and stored row. With Köln as the baseline and
// Bonn in the draft, a stored Köln is overwritten, a stored Bonn leaves nothing to do, and a
// stored Berlin is a conflict. A field that only the sync changed keeps the synced value and is
// not queued. Blanks at the end are no change, and a contact left out of the draft is not deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientUpdateMerge,
    testing::Values(
        UpdateCase{"unchanged form", noSync, [](ClientDraft &) {}, std::nullopt, {}},
        UpdateCase{"blank appended to the city", noSync,
                   [](ClientDraft &draft) { draft.city += u' '; }, std::nullopt, {}},
        UpdateCase{"city set to what a sync already set",
                   [](ClientMO &client, ContactMO &, ContactMO &) { client.setCity(u"Bonn"_s); },
                   [](ClientDraft &draft) { draft.city = u"Bonn"_s; }, std::nullopt, {}},
        UpdateCase{"city while a sync changed the note",
                   [](ClientMO &client, ContactMO &, ContactMO &) { client.setNote(u"Bissig"_s); },
                   [](ClientDraft &draft) { draft.city = u"Bonn"_s; }, std::nullopt,
                   {clientUpdate({u"city"_s})}},
        UpdateCase{"name and city while a sync changed the city",
                   [](ClientMO &client, ContactMO &, ContactMO &) { client.setCity(u"Berlin"_s); },
                   [](ClientDraft &draft) {
                       // Nobody else touched the name, yet it is not saved either, because the
                       // city conflicts; only the city is named in the error.
                       draft.displayName = u"Anna Berg"_s;
                       draft.city = u"Bonn"_s;
                   },
                   QStringList{u"city"_s}, {}},
        UpdateCase{"only a contact's label", noSync,
                   [](ClientDraft &draft) { draft.contacts[0].label = u"Privat"_s; }, std::nullopt,
                   {contactUpdate({u"label"_s})}},
        UpdateCase{"a phone number with its normalised value", noSync,
                   [](ClientDraft &draft) { draft.contacts[0].value = u"+1 234"_s; },
                   std::nullopt, {contactUpdate({u"rawValue"_s, u"normalizedValue"_s})}},
        UpdateCase{"a contact's kind", noSync,
                   [](ClientDraft &draft) { draft.contacts[0].kind = ContactKindValue::Other; },
                   std::nullopt, {contactUpdate({u"kind"_s, u"normalizedValue"_s})}},
        UpdateCase{"a stored contact left out of the draft", noSync,
                   [](ClientDraft &draft) { draft.contacts.removeFirst(); }, std::nullopt, {}},
        UpdateCase{"a contact label that a sync changed too",
                   [](ClientMO &, ContactMO &phone, ContactMO &) { phone.setLabel(u"Arbeit"_s); },
                   [](ClientDraft &draft) { draft.contacts[0].label = u"Privat"_s; },
                   QStringList{u"contact.label"_s}, {}},
        UpdateCase{"conflicts of client and contact in merge order",
                   [](ClientMO &client, ContactMO &, ContactMO &email) {
                       client.setCity(u"Berlin"_s);
                       email.setRawValue(u"anna@berg.de"_s);
                   },
                   [](ClientDraft &draft) {
                       // The edits are made in reverse on purpose: the conflicts are still listed
                       // with the client's fields first and the contact's after them. The note is
                       // absent, since the sync left it alone.
                       draft.contacts[1].value = u"anna@web.de"_s;
                       draft.note = u"Neu"_s;
                       draft.city = u"Bonn"_s;
                   },
                   QStringList{u"city"_s, u"contact.rawValue"_s}, {}},
        UpdateCase{"client, contact and a new contact together", noSync,
                   [](ClientDraft &draft) {
                       // Entries are queued as client, changed contact, new contact. The updates
                       // list only what changed, the new contact all its fields.
                       draft.displayName = u"Anna Berg"_s;
                       draft.contacts[1].label = u"Arbeit"_s;
                       draft.contacts.append(newContact(ContactKindValue::Other, u"@anna"_s));
                   },
                   std::nullopt,
                   {clientUpdate({u"displayName"_s}), contactUpdate({u"label"_s}),
                    Queued{SyncEntityType::Contact, MutationOperation::Create,
                           ContactFields::allFieldNames()}}}));

TEST_F(ClientWrites, UpdateBooksEachChangedRowAgainstItsServerRevision)
{
    // Two different revisions, so that an entry booked against the wrong row's revision would
    // show.
    client->setServerRevision(7);
    phone->setServerRevision(3);
    context().save();
    ClientDraft draft = baseline;
    draft.note = u"Kommt mit Hund"_s;
    draft.contacts[0].label = u"Privat"_s;

    EXPECT_EQ(update(draft), SaveOutcome::Saved);

    const QList<SavedMutation> mutations = savedMutations(context());
    ASSERT_EQ(mutations.size(), 2);
    EXPECT_EQ(mutations[0].baseServerRevision, 7);
    // The local version rises from 1 to 2 for the rows that changed; the e-mail address was not
    // edited and stays at 1.
    EXPECT_EQ(mutations[0].entityLocalVersion, 2);
    EXPECT_EQ(mutations[0].schemaVersion, 2);
    EXPECT_EQ(mutations[0].payload.get<ClientPayloadV1>()->note, u"Kommt mit Hund"_s);
    EXPECT_EQ(mutations[1].baseServerRevision, 3);
    EXPECT_EQ(mutations[1].entityLocalVersion, 2);
    // The payload carries the new time, not the one the row had before the update.
    EXPECT_EQ(mutations[1].payload.get<ContactPayloadV1>()->updatedAt, store.now);
    EXPECT_EQ(client->localVersion(), 2);
    EXPECT_EQ(client->updatedAt(), store.now);
    EXPECT_EQ(email->localVersion(), 1);
}

TEST_F(ClientWrites, NewContactsFollowTheHighestStoredPosition)
{
    // Position 5 leaves a gap after 0 and 1. New contacts continue from the highest position, so
    // they get 6 and 7; counting the three stored rows would have given 3 and 4.
    addContact(client, u"0221 5"_s, 5);
    context().save();
    // The baseline has to be taken again, as the one from the constructor does not know the added
    // contact.
    baseline = ClientDraft::fromRecord(client->makeRecord());
    ClientDraft draft = baseline;
    draft.contacts.append(newContact(ContactKindValue::Phone, u"0221 6"_s));
    draft.contacts.append(newContact(ContactKindValue::Phone, u"0221 7"_s));

    update(draft);

    const ClientRecord record = client->makeRecord();
    ASSERT_EQ(record.contacts.size(), 5);
    EXPECT_EQ(record.contacts[3].sortIndex, 6);
    EXPECT_EQ(record.contacts[4].sortIndex, 7);
    EXPECT_EQ(record.contacts[4].id, draft.contacts[4].id);
}

TEST_F(ClientWrites, UpdateRefusesMissingAndTrashedRows)
{
    ClientDraft unknownContact = baseline;
    // A contact loaded from the store whose id no longer matches a row is refused, not stored as a
    // new contact.
    unknownContact.contacts[0].id = QUuid::createUuid();
    expectRefused(store, ClientMO::entityName,
                  [&] { store.repository.updateClient(QUuid::createUuid(), baseline, baseline); },
                  CRMError::notFound(SyncEntityType::Client),
                  u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                  u"aktualisiert."_s);
    expectRefused(store, ContactMO::entityName, [&] { update(unknownContact); },
                  CRMError::notFound(SyncEntityType::Contact),
                  u"Kontakt wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                  u"aktualisiert."_s);

    // The client's row still exists and only a trash entry is added, so the error says deleted and
    // not missing.
    addTrashEntry(context(), TrashRootType::Client, id());
    context().save();
    ClientDraft renamed = baseline;
    // A real change is needed here, so that the refusal is tested on an update that has something
    // to write.
    renamed.displayName = u"Anna Berg"_s;
    expectRefused(store, ClientMO::entityName, [&] { update(renamed); },
                  CRMError::recordDeleted(SyncEntityType::Client),
                  u"Kunde wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
}

} // namespace
