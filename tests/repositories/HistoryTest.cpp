/*
 * Tests how local changes that are not yet confirmed are listed, and how each is given names and a
 * link to a card. Some tests place outbox rows directly to control state and sequence, others go
 * through the repository's own create and update calls to get real payloads. Damaged rows must
 * make the whole listing fail. The name tests share one scene of cards, build a mutation record
 * from a compact case row and compare subject, related cards and link.
 */
#include "QueryCounter.h"
#include "ReadsFixture.h"

#include "base/text/UuidText.h"
#include "domain/clients/ClientDraft.h"
#include "domain/history/ChangeHistoryPresentation.h"
#include "domain/pets/PetDraft.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/PendingMutationMO.h"

using namespace Qt::StringLiterals;

namespace {

using LocalNames = ChangeHistoryPresentation::LocalNames;

class History : public ReadsFixture
{
};

TEST_F(History, UnconfirmedMutationsAreTheOpenRowsNewestFirst)
{
    EXPECT_TRUE(repository().unconfirmedMutations(500).isEmpty());
    write([&](StoreContext &context) {
        // Sequences run from 1 in this order, so Pending is 1, Sending 3, Failed 4 and Conflict 6.
        // Acknowledged and Superseded, at 2 and 5, are settled and must be missing from the
        // result.
        const MutationState states[] = {MutationState::Pending, MutationState::Acknowledged,
                                        MutationState::Sending, MutationState::Failed,
                                        MutationState::Superseded, MutationState::Conflict};
        qint64 sequence = 0;
        for (const MutationState state : states)
            addOutboxRow(context, ++sequence, state);
    });
    EXPECT_EQ(sequences(repository().unconfirmedMutations(500)), (QList<qint64>{6, 4, 3, 1}));
}

TEST_F(History, UnconfirmedMutationsStopAtTheLimit)
{
    write([&](StoreContext &context) {
        for (qint64 sequence = 1; sequence <= 600; ++sequence)
            addOutboxRow(context, sequence, MutationState::Pending);
    });
    const QList<qint64> newest = sequences(repository().unconfirmedMutations(500));
    ASSERT_EQ(newest.size(), 500);
    EXPECT_EQ(newest.first(), 600);
    // The limit cuts off the oldest rows: of 1 to 600 the newest 500 remain, which end at 101.
    EXPECT_EQ(newest.last(), 101);
}

TEST_F(History, UnconfirmedEntriesAreTheNamedChangesNewestFirst)
{
    EXPECT_TRUE(repository().unconfirmedHistoryEntries(u"Dieses Gerät"_s).isEmpty());
    ClientDraft client;
    client.displayName = u"Anna"_s;
    client.city = u"Köln"_s;
    // Created through the repository instead of addOutboxRow, because titles, names and field
    // changes are derived from the mutations these calls record.
    const QUuid annaID = repository().createClient(client);
    PetDraft pet;
    pet.ownerID = annaID;
    pet.name = u"Bello"_s;
    pet.species = PetSpeciesValue::Dog;
    const QUuid bello = repository().createPet(pet);
    PetDraft noted = pet;
    noted.note = u"beißt"_s;
    // The unchanged draft is passed along with the edited one. They differ in the note alone,
    // which is why the entry below lists a single field.
    repository().updatePet(bello, noted, pet);

    const QList<ChangeHistoryEntry> entries =
        repository().unconfirmedHistoryEntries(u"Dieses Gerät"_s);

    ASSERT_EQ(entries.size(), 3);
    QStringList titles;
    QList<qint64> order;
    for (const ChangeHistoryEntry &entry : entries) {
        titles.append(entry.title);
        order.append(std::get<ChangeHistoryEntry::LocalSource>(entry.source).sequence);
        EXPECT_EQ(entry.deviceText, u"Dieses Gerät"_s);
    }
    EXPECT_EQ(titles, (QStringList{u"Tier geändert"_s, u"Tier angelegt"_s, u"Kunde angelegt"_s}));
    // Checked on the sequences as well as the titles, so the order is shown to come from the
    // outbox and not merely to look right.
    EXPECT_GT(order.at(0), order.at(1));
    EXPECT_GT(order.at(1), order.at(2));

    EXPECT_EQ(entries.at(0).subject, u"Tier: Bello"_s);
    EXPECT_EQ(entries.at(0).related, QStringList{u"Kunde: Anna"_s});
    EXPECT_EQ(entries.at(0).link, ChangeHistoryCardLink::pet(bello));
    // For an update the earlier value is expected as unknown, not as none. The creation below
    // expects none, since nothing existed before it.
    EXPECT_EQ(entries.at(0).fields,
              (QList<ChangeHistoryFieldChange>{{u"note"_s, u"Besonderheiten"_s,
                                                ChangeHistoryFieldChange::Old::unknown(),
                                                u"beißt"_s}}));

    // What a new client shows: its filled-in fields, none of the bookkeeping.
    EXPECT_EQ(entries.at(2).subject, u"Kunde: Anna"_s);
    EXPECT_TRUE(entries.at(2).related.isEmpty());
    EXPECT_EQ(entries.at(2).link, ChangeHistoryCardLink::client(annaID));
    // List comparison includes the order, so city has to come before displayName.
    EXPECT_EQ(entries.at(2).fields,
              (QList<ChangeHistoryFieldChange>{
                  {u"city"_s, u"Ort"_s, ChangeHistoryFieldChange::Old::none(), u"Köln"_s},
                  {u"displayName"_s, u"Name"_s, ChangeHistoryFieldChange::Old::none(), u"Anna"_s}}));
}

TEST_F(History, UnconfirmedEntriesAreTheNewest500)
{
    write([&](StoreContext &context) {
        for (qint64 sequence = 1; sequence <= 600; ++sequence)
            addOutboxRow(context, sequence, MutationState::Pending);
    });
    // No limit is passed here: the cut at 500 belongs to this read itself.
    const QList<ChangeHistoryEntry> entries = repository().unconfirmedHistoryEntries(u"Gerät"_s);
    ASSERT_EQ(entries.size(), 500);
    EXPECT_EQ(std::get<ChangeHistoryEntry::LocalSource>(entries.first().source).sequence, 600);
    EXPECT_EQ(std::get<ChangeHistoryEntry::LocalSource>(entries.last().source).sequence, 101);
}

// One way to spoil the data and the error it must lead to. The damage is a plain function pointer,
// so the lambdas in the cases cannot capture anything.
struct HistoryDamage
{
    // Becomes part of the test name, so it has to be unique and made of letters and digits.
    const char *name;
    /** Spoils the newest of two outbox rows, or the visit it names. */
    void (*damage)(PendingMutationMO *row, VisitMO *visit);
    CRMError error;
};

class DamagedHistory : public ReadsFixture, public testing::WithParamInterface<HistoryDamage>
{
};

TEST_P(DamagedHistory, FailsAsAWhole)
{
    write([&](StoreContext &context) {
        // This row stays healthy. The call must throw all the same and not return a list with the
        // spoiled entry left out.
        addOutboxRow(context, 1, MutationState::Pending);
        PendingMutationMO *row = addOutboxRow(context, 2, MutationState::Failed);
        VisitMO *visit = addVisit(addPet(addClient(context, u"Anna"_s), u"Bello"_s));
        row->setEntityType(u"visit"_s);
        // The row points at a real visit, so naming the entry has to read that visit. Without the
        // link, a spoiled date on it would go unnoticed.
        row->setEntityID(*visit->id());
        GetParam().damage(row, visit);
    });
    const auto error = thrownBy<CRMError>([&] { repository().unconfirmedHistoryEntries(u"Gerät"_s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, GetParam().error);
}

// "2026-02-30" has the shape of a date but names a day that does not exist, so a check of the
// format alone would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedHistory,
    testing::Values(
        HistoryDamage{"OutboxRowWithUnknownOperation",
                      [](PendingMutationMO *row, VisitMO *) { row->setOperationType(u"delete"_s); },
                      CRMError::corruptOutboxEntry()},
        HistoryDamage{"NamedVisitOnNoRealDay",
                      [](PendingMutationMO *, VisitMO *visit) { visit->setVisitDate(u"2026-02-30"_s); },
                      CRMError::corruptRecord(SyncEntityType::Visit)}),
    [](const testing::TestParamInfo<HistoryDamage> &row) { return row.param.name; });

// The scene every case names: Anna with Bello (a poodle) and Minka (breed left blank);
// Bello has a dated and an undated visit.
struct Scene
{
    QUuid anna, bello, minka, dated, undated;
};

// A row in compact form: letters stand for the scene's ids, because those ids do not exist yet
// when the cases are built.
struct NamesCase
{
    const char *name;
    SyncEntityType type;
    /** Which id the row changes: 'c'lient, 'p'et Bello, 'm'inka, 'v'isit dated, 'u'ndated, 'x' none. */
    char entity;
    /** The entity object under the type's key; %C, %P, %M, %V stand for the scene's ids. */
    const char *payload;
    // None when no card can be named. The related list is then empty and the link 0 in the cases
    // below.
    std::optional<QString> subject;
    QStringList related;
    /** The card the entry opens, by the same letters; 0 for none. */
    char link;
};

// Display texts, not ids: the ids of the same cards are reached through scene. The stored breed "
// Pudel \n" must appear trimmed, and Minka's blank breed must add no separator.
const QString anna = u"Kunde: Anna"_s;
const QString bello = u"Tier: Bello · Pudel"_s;
const QString datedVisit = u"Besuch vom 01.03.2026"_s;

class HistoryNames : public ReadsFixture, public testing::WithParamInterface<NamesCase>
{
protected:
    void SetUp() override
    {
        write([&](StoreContext &context) {
            ClientMO *client = addClient(context, u"Anna"_s);
            PetMO *pet = addPet(client, u"Bello"_s);
            pet->setBreed(u" Pudel \n"_s);
            PetMO *minka = addPet(client, u"Minka"_s);
            minka->setBreed(u"  "_s);
            VisitMO *undated = addVisit(pet);
            undated->setVisitDate(std::nullopt);
            // Filled by position, so the order must match the members of Scene. The dated visit is
            // created inside the list and keeps the date addVisit gives it, while the other one
            // had its date removed above.
            scene = {*client->id(), *pet->id(), *minka->id(), *addVisit(pet)->id(), *undated->id()};
        });
    }

    QUuid idOf(char letter) const
    {
        switch (letter) {
        case 'c': return scene.anna;
        case 'p': return scene.bello;
        case 'm': return scene.minka;
        case 'v': return scene.dated;
        case 'u': return scene.undated;
        // A new random id on each call, so 'x' matches no card in the scene. Two calls with 'x'
        // give different ids.
        default: return QUuid::createUuid();
        }
    }

    PendingMutationRecord record(const NamesCase &row) const
    {
        QString entity = QString::fromUtf8(row.payload);
        // Each placeholder is its letter in upper case, so 'c' replaces %C. There is none for the
        // undated visit, so a payload that needed it would have to extend this list.
        for (const char letter : {'c', 'p', 'm', 'v'})
            entity.replace(u"%"_s + QChar::fromLatin1(letter).toUpper(), uuidUpperText(idOf(letter)));
        PendingMutationRecord result;
        result.entityType = row.type;
        result.entityID = idOf(row.entity);
        // Joined as text and never parsed here, which lets a case pass broken JSON through. A
        // payload of {} ends up as an empty object under the key of the type.
        result.payload = (u"{\""_s + enumRawValue(row.type) + u"\":"_s + entity + u'}').toUtf8();
        return result;
    }

    Scene scene;
};

TEST_P(HistoryNames, NameTheCardsTheChangeConcerns)
{
    const NamesCase &row = GetParam();
    const LocalNames names = repository().localHistoryNames(record(row));
    EXPECT_EQ(names.subject, row.subject);
    EXPECT_EQ(names.related, row.related);
    std::optional<ChangeHistoryCardLink> link;
    // The letters mean the same as for the entity. A 0 falls to the default and leaves the link
    // empty.
    switch (row.link) {
    case 'c': link = ChangeHistoryCardLink::client(idOf('c')); break;
    case 'p': case 'm': link = ChangeHistoryCardLink::pet(idOf(row.link)); break;
    case 'v': case 'u': link = ChangeHistoryCardLink::visit(idOf(row.link)); break;
    default: break;
    }
    EXPECT_EQ(names.link, link);
}

// PayloadPetWinsOverTheVisitsPet names Minka in the payload and a visit of Bello: the subject is
// Minka, yet the visit stays related and is what the link opens. UnreadablePayload is still named,
// because the row's own id leads to the visit. TagDefinition carries a client id that must be
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, HistoryNames,
    testing::Values(
        NamesCase{"DatedVisit", SyncEntityType::Visit, 'v', "{}", bello, {anna, datedVisit}, 'v'},
        NamesCase{"UndatedVisit", SyncEntityType::Visit, 'u', "{}", bello,
                  {anna, u"Besuch ohne Datum"_s}, 'u'},
        NamesCase{"PetWithBlankBreed", SyncEntityType::Pet, 'm', "{}", u"Tier: Minka"_s, {anna}, 'm'},
        NamesCase{"Client", SyncEntityType::Client, 'c', "{}", anna, {}, 'c'},
        NamesCase{"Contact", SyncEntityType::Contact, 'x', R"({"clientID":"%C"})", anna, {}, 'c'},
        NamesCase{"SectionOnVisit", SyncEntityType::CustomSection, 'x',
                  R"({"ownerType":"visit","ownerID":"%V"})", bello, {anna, datedVisit}, 'v'},
        NamesCase{"SectionOfUnknownOwner", SyncEntityType::CustomSection, 'x',
                  R"({"ownerType":"shop","ownerID":"%C"})", std::nullopt, {}, 0},
        NamesCase{"TrashEntryOfPet", SyncEntityType::TrashEntry, 'x',
                  R"({"rootType":"pet","rootID":"%P"})", bello, {anna}, 'p'},
        NamesCase{"FactOnVisit", SyncEntityType::PetObservation, 'x',
                  R"({"petID":"%P","visitID":"%V"})", bello, {anna, datedVisit}, 'v'},
        NamesCase{"PayloadPetWinsOverTheVisitsPet", SyncEntityType::PetObservation, 'x',
                  R"({"petID":"%M","visitID":"%V"})", u"Tier: Minka"_s, {anna, datedVisit}, 'v'},
        NamesCase{"IntakeOfClient", SyncEntityType::BookingIntake, 'x', R"({"clientID":"%C"})",
                  anna, {}, 'c'},
        NamesCase{"IdThatIsNoUuid", SyncEntityType::Contact, 'x', R"({"clientID":"Anna"})",
                  std::nullopt, {}, 0},
        NamesCase{"ClientDeletedForGood", SyncEntityType::Client, 'x', "{}", std::nullopt, {}, 0},
        NamesCase{"UnreadablePayload", SyncEntityType::Visit, 'v', "{nicht json", bello,
                  {anna, datedVisit}, 'v'},
        NamesCase{"TagDefinition", SyncEntityType::TagDefinition, 'x', R"({"clientID":"%C"})",
                  std::nullopt, {}, 0}),
    [](const testing::TestParamInfo<NamesCase> &row) { return row.param.name; });

// Trashing Anna must not change the names: subject and related are expected exactly as in the
// DatedVisit case.
TEST_F(HistoryNames, CardsInTheTrashAreStillNamed)
{
    write([&](StoreContext &context) {
        addTrashEntry(context, TrashRootType::Client, scene.anna);
    });
    const LocalNames names = repository().localHistoryNames(
        record(NamesCase{"", SyncEntityType::Visit, 'v', "{}", std::nullopt, {}, 0}));
    EXPECT_EQ(names.subject, bello);
    EXPECT_EQ(names.related, (QStringList{anna, datedVisit}));
}

TEST_F(HistoryNames, ManyRowsAreNamedWithAFewFetches)
{
    const auto selectsFor = [&](int rows) {
        QList<PendingMutationRecord> records;
        // Rows alternate between the undated and the dated visit, starting with the undated one.
        // Two rows already cover both visits, so 40 rows name the same cards again.
        for (int i = 0; i < rows; ++i)
            records.append(record(NamesCase{"", SyncEntityType::Visit, i % 2 ? 'v' : 'u', "{}",
                                            std::nullopt, {}, 0}));
        // Set up after the records are built and before the names are read, so it counts the
        // selects of that one call.
        const QueryCounter queries(context());
        EXPECT_EQ(repository().localHistoryNames(records).size(), rows);
        return queries.selects();
    };
    // Compares two sizes instead of fixing a number, so the queries may change as long as their
    // count does not grow with the rows.
    EXPECT_EQ(selectsFor(40), selectsFor(2));
}

} // namespace
